/*
 * Ties controls to keys through the platform's controls manager and turns those keys into text for
 * display. The manager exists from init to shutdown; outside that span key messages are dropped
 * and no key reads as pressed. Key names come from the resource manager of the application found
 * among this object's ancestors, so both naming methods need one there.
 */
#include "framework/qxf_controls.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "framework/qxf_application.h"
#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_resource.h"
#include "host/host_input.h"
#include "platform/qx_shell.h"
#include "base/qx_status.h"
#include "platform/qx_system.h"

namespace {

// Also the name of key 0, which buttonName uses when there is no manager.
constexpr u16 kNoKeyString = 25;
constexpr size_t kMaxListedKeys = 5;

// The string naming a key, or 0 when the key is shown by its character or number.
u16 KeyStringId(u32 key) {
  switch (key) {
    case 0: return kNoKeyString;
    case VK_UP: return 10;
    case VK_DOWN: return 11;
    case VK_LEFT: return 12;
    case VK_RIGHT: return 13;
    case VK_RETURN: return 14;
    case QXF_VK_TALK: return 21;
    case QXF_VK_END: return 22;
    case QXF_VK_VOLUME_UP: return 23;
    case QXF_VK_VOLUME_DOWN: return 24;
    default: break;
  }
  // These keys take consecutive strings: VK_APP1 gives 15, VK_APP1 + 2 gives 17.
  if (key >= VK_APP1 && key <= 198) return static_cast<u16>(15 + (key - VK_APP1));
  return 0;
}

bool ShownAsCharacter(u32 key) {
  return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

QXString LoadText(CQXFResourceManager& resources, u16 id, size_t maximum) {
  // Zeroed, so a load that writes nothing gives an empty name. The size passed on counts the
  // terminator: a maximum of 20 asks for 21.
  QXChar text[QXF_BUTTON_NAME_CHARS + 1] = {};
  resources.loadString(id, text, static_cast<u16>(std::min(maximum, QXF_BUTTON_NAME_CHARS) + 1));
  return text;
}

// A named string wins over the character, and the number is the last resort: an otherwise unnamed
// key 200 with "Btn %d" becomes "Btn 200". The pattern must take exactly one int.
QXString KeyName(CQXFResourceManager& resources, u32 key, const char* numbered, size_t maximum) {
  if (u16 id = KeyStringId(key)) return LoadText(resources, id, maximum);
  if (ShownAsCharacter(key)) return QXString(1, static_cast<QXChar>(key));
  char text[32];
  std::snprintf(text, sizeof(text), numbered, static_cast<int>(key));
  QXString name(text, text + std::strlen(text));
  return name.substr(0, maximum);
}

CQXFResourceManager* Resources(const CQXFObject& from) {
  auto* application = static_cast<CQXFApplication*>(from.findAncestor(QXF_TYPE_APPLICATION));
  return application != nullptr ? application->getResources() : nullptr;
}

}  // namespace

CQXFControls::CQXFControls(CQXFObject* parent) : CQXFObject(parent) { setType(QXF_TYPE_CONTROLS, this); }

CQXFControls::~CQXFControls() {
  // Stops a manager that is still running before its memory is freed.
  if (m_manager) shutdown();
}

i32 CQXFControls::init(u8 keyReading, QXDefaultKeysCallback defaultKeys) {
  m_keyReading = keyReading;
  m_manager.reset(new (std::nothrow) QXWindowsControlsManager);
  if (!m_manager) return QXFReport(*this, QX_ERR_NO_MEMORY);
  i32 status = m_manager->init(&QXGetAppInfo(), defaultKeys);
  if (status < 0) return QXFReport(*this, status);
  if (QXDeviceFamily(QXGetDeviceType()) == QX_FAMILY_POCKETPC) m_manager->openInput();
  return QX_OK;
}

i32 CQXFControls::shutdown() {
  if (m_manager) {
    m_manager->stop();
    m_manager.reset();
  }
  return QX_OK;
}

void CQXFControls::clearKeyStates() {
  if (m_manager) m_manager->clearKeyStates();
}

void CQXFControls::noteKeyMessage(u32 key, std::intptr_t parameter, u32 down) {
  if (m_manager) m_manager->onKeyMessage(key, parameter, down);
}

bool CQXFControls::isReservedKey(u32 key) {
  // Tested both when assigning and when reading, so a reserved key reads as up even if the manager
  // has it assigned.
  return key == QXF_VK_END || key == 131 || key == 132 || key == 145 || key == 176 || key == 177 || key == 179;
}

i32 CQXFControls::assignButton(u32 control, u32 key, bool exclusive) {
  if (!m_manager) return 0;
  if (isReservedKey(key)) return QX_NOT_HANDLED;
  return m_manager->assignKey(control, key, exclusive);
}

// Takes a key code, not a control number, so assignments play no part.
u8 CQXFControls::isControlPressed(u32 key) const {
  if (m_keyReading == 0 || isReservedKey(key) || !m_manager) return 0;
  return m_manager->getKeyState(key);
}

void CQXFControls::buttonName(QXString& out, u32 control) const {
  CQXFResourceManager* resources = Resources(*this);
  if (resources == nullptr) return;
  u32 key = m_manager ? m_manager->getKeyForButton(control) : 0;
  out = KeyName(*resources, key, "Button %d", QXF_BUTTON_NAME_CHARS);
}

void CQXFControls::buttonList(QXString& out, u32 control, size_t capacity) const {
  out.clear();
  CQXFResourceManager* resources = Resources(*this);
  if (!m_manager || resources == nullptr) return;
  u16 keys[kMaxListedKeys];
  u32 count = m_manager->getKeysForButton(control, kMaxListedKeys, keys);
  if (count == 0) {
    out = LoadText(*resources, kNoKeyString, QXF_BUTTON_LIST_KEY_CHARS);
  }
  // The test comes before the decrement, so the unsigned index ends at 0 without wrapping, and a
  // count of 0 skips the loop. Three keys give keys[2]/keys[1]/keys[0], with no slash before the
  // first.
  for (u32 i = count; i-- > 0;) {
    // The action key has no string of its own here, so it is shown under the Return key's name.
    u32 key = keys[i] == QX_KEY_ACTION ? VK_RETURN : keys[i];
    if (i + 1 < count) out += u'/';
    out += KeyName(*resources, key, "Btn %d", QXF_BUTTON_LIST_KEY_CHARS);
  }
  // The cut may fall inside a key's name.
  if (out.size() > capacity) out.resize(capacity);
}
