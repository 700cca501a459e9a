#include "platform/qx_controls.h"

#include <cstring>

#include "host/host_input.h"
#include "platform/qx_prefs.h"
#include "platform/qx_status.h"
#include "platform/qx_system.h"

namespace {

constexpr u32 kActionKey = 134;

bool ValidButton(u32 button) { return button < QX_BUTTON_COUNT || button == QX_NO_BUTTON; }

// Keys that polling leaves alone: mouse buttons and the like (0 to 4), Page Up (33), the Windows key,
// the two soft keys and the action key, which reach the program as messages.
bool PollSkips(u32 key) {
  return key <= 4 || key == 33 || key == 91 || key == 112 || key == 113 || key == kActionKey;
}

bool Reported(u32 key) {
  if (key == VK_RETURN) return GetAsyncKeyState(VK_RETURN) != 0 || GetAsyncKeyState(kActionKey) != 0;
  return GetAsyncKeyState(static_cast<int>(key)) != 0;
}

}  // namespace

i32 QXControlsManager::init(const QXAppInfo*, QXDefaultKeysCallback callback) {
  callback_ = callback;
  return detectDevice();
}

i32 QXControlsManager::stop() { return QX_OK; }

i32 QXControlsManager::setDefaultMap() {
  if (callback_ != nullptr) callback_(*this);
  return QX_OK;
}

void QXControlsManager::setButtons(u32 mask) {
  last_ = current_;
  current_ = mask;
}

i32 QXWindowsControlsManager::init(const QXAppInfo* info, QXDefaultKeysCallback callback) {
  i32 status = QXControlsManager::init(info, callback);
  if (status < 0) return status;
  std::memset(map_, QX_NO_BUTTON, sizeof(map_));
  clearKeyStates();
  snapshotKeys();
  loadMap();
  return QX_OK;
}

i32 QXWindowsControlsManager::stop() {
  closeInput();
  saveMap();
  return QX_OK;
}

i32 QXWindowsControlsManager::setDefaultMap() {
  std::memset(map_, QX_NO_BUTTON, sizeof(map_));
  if (callback_ != nullptr && callback_(*this) != QX_NOT_HANDLED) return QX_OK;
  setKey(VK_UP, QX_BUTTON_UP);
  setKey(VK_DOWN, QX_BUTTON_DOWN);
  setKey(VK_LEFT, QX_BUTTON_LEFT);
  setKey(VK_RIGHT, QX_BUTTON_RIGHT);
  setKey(VK_RETURN, QX_BUTTON_ACTION);
  u32 family = QXDeviceFamily(QXGetDeviceType());
  if (family == QX_FAMILY_POCKETPC) {
    for (u32 i = 0; i < 4; ++i) setKey(VK_APP1 + i, QX_BUTTON_APP1 + i);
  } else if (family == QX_FAMILY_SMARTPHONE) {
    const struct {
      char key;
      u32 button;
    } digits[] = {{'2', QX_BUTTON_UP},       {'8', QX_BUTTON_DOWN},     {'4', QX_BUTTON_LEFT},
                  {'6', QX_BUTTON_RIGHT},    {'5', QX_BUTTON_ACTION},   {'1', QX_BUTTON_APP1},
                  {'3', QX_BUTTON_APP1 + 1}, {'7', QX_BUTTON_APP1 + 2}, {'9', QX_BUTTON_APP1 + 3}};
    for (const auto& digit : digits) setKey(static_cast<u32>(digit.key), digit.button);
  }
  return QX_OK;
}

i32 QXWindowsControlsManager::loadMap() {
  setDefaultMap();
  u8 stored[QX_KEY_COUNT];
  if (QXReadPreferencesExact(QX_PREFS_ID_KEY_MAP, 1, stored, QX_KEY_COUNT) < 0) return QX_ERR_GENERAL;
  for (u32 key = 0; key < QX_KEY_COUNT; ++key) map_[key] = stored[key] < QX_BUTTON_COUNT ? stored[key] : QX_NO_BUTTON;
  return QX_OK;
}

i32 QXWindowsControlsManager::saveMap() {
  return QXWritePreferences(QX_PREFS_ID_KEY_MAP, 1, map_, QX_KEY_COUNT) < 0 ? QX_ERR_GENERAL : QX_OK;
}

i32 QXWindowsControlsManager::poll() {
  for (u32 key = 0; key < QX_KEY_COUNT; ++key) {
    u8& state = states_[key];
    if (PollSkips(key)) {
      // A skipped key that was down at the snapshot must still be let go once released.
      if (state == QX_KEY_HELD && !Reported(key)) state = QX_KEY_UP;
    } else if (state == QX_KEY_HELD) {
      if (!Reported(key)) state = QX_KEY_UP;
    } else if (state != QX_KEY_PRESSED) {
      state = Reported(key) ? QX_KEY_DOWN : QX_KEY_UP;
    }
  }
  u32 mask = 0;
  for (u32 key = 0; key < QX_KEY_COUNT; ++key) {
    if ((states_[key] == QX_KEY_PRESSED || states_[key] == QX_KEY_DOWN) && map_[key] < QX_BUTTON_COUNT) {
      mask |= 1u << map_[key];
    }
    if (states_[key] == QX_KEY_PRESSED) states_[key] = QX_KEY_DOWN;
  }
  setButtons(mask);
  return QX_OK;
}

u32 QXWindowsControlsManager::getDefaultKey(u32 control) {
  static const u32 keys[] = {VK_UP, VK_DOWN, VK_APP1, VK_APP2, VK_APP3, VK_APP4, VK_RETURN, VK_LEFT, VK_RIGHT};
  return control < sizeof(keys) / sizeof(keys[0]) ? keys[control] : 255;
}

i32 QXWindowsControlsManager::setKey(u32 key, u32 button) {
  if (key >= QX_KEY_COUNT || !ValidButton(button)) return QX_ERR_GENERAL;
  map_[key] = static_cast<u8>(button);
  return QX_OK;
}

i32 QXWindowsControlsManager::assignKey(u32 button, u32 key, bool exclusive) {
  if (key >= QX_KEY_COUNT || !ValidButton(button)) return QX_ERR_GENERAL;
  if (exclusive) {
    for (u8& entry : map_) {
      if (entry == button) entry = QX_NO_BUTTON;
    }
  }
  map_[key] = static_cast<u8>(button);
  return QX_OK;
}

u32 QXWindowsControlsManager::getKeyForButton(u32 button) {
  for (u32 key = 0; key < QX_KEY_COUNT; ++key) {
    if (map_[key] == button) return key;
  }
  return 0;
}

u32 QXWindowsControlsManager::getKeysForButton(u32 button, u32 maximum, u16* out) {
  u32 count = 0;
  for (u32 key = 0; key < QX_KEY_COUNT && count < maximum; ++key) {
    if (map_[key] == button) out[count++] = static_cast<u16>(key);
  }
  return count;
}

u8 QXWindowsControlsManager::getKeyState(u32 key) { return key < QX_KEY_COUNT ? states_[key] : QX_KEY_UP; }

i32 QXWindowsControlsManager::detectDevice() {
  deviceKind_ = QXDeviceFamily(QXGetDeviceType()) == QX_FAMILY_SMARTPHONE ? QX_DEVICE_KIND_SMARTPHONE
                                                                           : QX_DEVICE_KIND_POCKETPC;
  return QX_OK;
}

void QXWindowsControlsManager::clearKeyStates() { std::memset(states_, QX_KEY_UP, sizeof(states_)); }

void QXWindowsControlsManager::onKeyMessage(u32 key, std::intptr_t, u32 down) {
  bool latched = key == VK_RETURN || (key >= VK_APP1 && key <= VK_APP1 + 3);
  if (down == 1 && latched) states_[key] = QX_KEY_PRESSED;
}

void QXWindowsControlsManager::snapshotKeys() {
  for (u32 key = 5; key < QX_KEY_COUNT; ++key) {
    if (key != 33) states_[key] = GetAsyncKeyState(static_cast<int>(key)) != 0 ? QX_KEY_HELD : QX_KEY_UP;
  }
  current_ = 0;
  last_ = 0;
}
