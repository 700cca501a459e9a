#include "framework/qxf_ui.h"

#include <algorithm>

#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "host/host_input.h"
#include "host/host_waveout.h"
#include "host/host_window.h"
#include "base/qx_status.h"
#include "platform/qx_controls.h"
#include "platform/qx_system.h"
#include "platform/qx_window.h"

namespace {

constexpr UINT kImeEndComposition = 0x10E;
constexpr UINT kImeComposition = 0x10F;
constexpr LPARAM kKeyWasDown = 0x40000000;  // a key message's previous-state bit: a held key's repeat

constexpr u32 kHotKeyInterval = 50;  // hundredths of a second
constexpr u32 kVolumeStep = 16384;

bool isSmartphone(u32 deviceType) { return (deviceType >> 8) == QX_FAMILY_SMARTPHONE; }

}  // namespace

CQXFUI::CQXFUI(CQXFObject* parent)
    : CQXFObject(parent), m_lastHotKey(QXGetTicks()), m_deviceType(QXGetDeviceType()) {
  setType(QXF_TYPE_UI, this);
}

CQXFUI::~CQXFUI() { shutdown(); }

i32 CQXFUI::init() {
  m_forms = std::make_unique<CQXFFormHandler>(this);
  return QX_OK;
}

i32 CQXFUI::shutdown() {
  if (m_forms) m_forms->closeAllForms();
  m_forms.reset();
  return QX_OK;
}

void CQXFUI::updateForms() {
  if (m_forms) m_forms->update();
}

void CQXFUI::broadcastActivate(i32 flag) {
  if (m_forms) m_forms->broadcastActivate(flag);
}

i32 CQXFUI::routePen(u32 action, i16 x, i16 y) { return m_forms ? m_forms->routePen(action, x, y) : QX_NOT_HANDLED; }

i32 CQXFUI::routeKey(u16 key, u16 data, u8 navigation) {
  return m_forms ? m_forms->routeKey(key, data, navigation) : QX_NOT_HANDLED;
}

void CQXFUI::drawForms() {
  if (m_forms) m_forms->drawForms();
}

// A held key's repeats act only as the arrows: the cursor and the focus move on while they are held,
// but every other key acts once per press, or a held key would walk on through the screens it opens.
i32 CQXFUI::keyDown(u16 key, bool repeat) {
  if (key == QXF_VK_END && !repeat) QXCloseMainWindow();
  if (key == QX_KEY_ACTION && !isSmartphone(m_deviceType)) {
    m_enterPending = 1;
    return QX_NOT_HANDLED;
  }
  if (key == QXF_VK_ENTER) {
    m_enterPending = 1;
    return repeat ? QX_NOT_HANDLED : routeKey(QXF_VK_ENTER, 0, 1);
  }
  if (key == QXF_VK_SOFT_LEFT || key == QXF_VK_SOFT_RIGHT) {
    m_softKeyPending = 1;
    return QX_NOT_HANDLED;
  }
  if (key >= QXF_VK_LEFT && key <= QXF_VK_DOWN) {
    // The forms may step at their own pace while an arrow is held: the host repeats at a desktop's.
    m_keyRepeating = repeat ? 1 : 0;
    const i32 answer = routeKey(key, 0, 1);
    m_keyRepeating = 0;
    return answer;
  }
  // Back comes as a key only from a desktop keyboard's Escape; a Smartphone's comes as a hot key.
  if (key == QXF_VK_BACK && !isSmartphone(m_deviceType) && !repeat) return routeKey(QXF_VK_BACK, 0, 1);
  return QX_NOT_HANDLED;
}

i32 CQXFUI::keyUp(u16 key) {
  if (key != QXF_VK_VOLUME_UP && key != QXF_VK_VOLUME_DOWN) return QX_NOT_HANDLED;
  QXCloseInputMode();
  DWORD volume = 0;
  waveOutGetVolume(nullptr, &volume);
  const u32 v = volume & 0xFFFF;
  const u32 level =
      key == QXF_VK_VOLUME_UP ? std::min<u32>(v + kVolumeStep, 0xFFFF) : (v > kVolumeStep ? v - kVolumeStep : 0);
  // Both channels take the new level: the low word alone would silence the right one.
  waveOutSetVolume(nullptr, static_cast<DWORD>(level | (level << 16)));
  QXRestoreInputMode();
  return QX_HANDLED;
}

i32 CQXFUI::character(u16 ch, bool repeat) {
  if (m_enterPending && ch == QXF_VK_ENTER) {
    m_enterPending = 0;
    return QX_NOT_HANDLED;
  }
  if (isSmartphone(m_deviceType) && m_enterPending) {
    m_enterPending = 0;
    return QX_NOT_HANDLED;
  }
  if (m_softKeyPending && (ch == QXF_VK_SOFT_LEFT || ch == QXF_VK_SOFT_RIGHT)) {
    m_softKeyPending = 0;
    return QX_NOT_HANDLED;
  }
  // Only a held backspace goes on erasing; a held digit buys once, a held letter types once.
  if (repeat && ch != QXF_VK_BACKSPACE) return QX_NOT_HANDLED;
  if (isSmartphone(m_deviceType) && QXDeviceGeneration(m_deviceType) >= QX_GENERATION_WM5 && m_composing) {
    routeKey(QXF_VK_BACKSPACE, 0, 0);
    m_composing = 0;
  }
  return routeKey(ch, 0, 0);
}

void CQXFUI::composition(LPARAM lParam) {
  if (!(lParam & GCS_COMPSTR) || !m_forms) return;
  HWND window = QXGetMainWindow();
  HIMC context = ImmGetContext(window);
  if (!context) return;
  const LONG bytes = ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0);
  if (bytes >= 0) {
    std::vector<QXChar> buffer(static_cast<size_t>(bytes) / sizeof(QXChar) + 1, 0);
    ImmGetCompositionStringW(context, GCS_COMPSTR, buffer.data(), static_cast<DWORD>(buffer.size() * sizeof(QXChar)));
    const size_t length = std::min<size_t>(static_cast<size_t>(bytes) / sizeof(QXChar), std::size(m_composition) - 1);
    std::copy_n(buffer.begin(), length, m_composition);
    m_composition[length] = 0;
    if (!m_composing) {
      routeKey(QXF_VK_SPACE, 0, 0);
      m_composing = 1;
    }
    m_forms->routeText(m_composition);
  }
  ImmReleaseContext(window, context);
}

i32 CQXFUI::translateMessage(const QXSystemMessage& message) {
  switch (message.message) {
    case WM_KEYDOWN: return keyDown(LOWORD(message.wParam), (message.lParam & kKeyWasDown) != 0);
    case WM_KEYUP: return keyUp(LOWORD(message.wParam));
    case WM_CHAR: return character(LOWORD(message.wParam), (message.lParam & kKeyWasDown) != 0);
    case kImeEndComposition:
      if (m_forms && m_composition[0] && m_composition[1]) {
        m_forms->routeText(nullptr);
        m_forms->routeText(m_composition);
      }
      return QX_NOT_HANDLED;
    case kImeComposition:
      composition(message.lParam);
      return QX_NOT_HANDLED;
    case WM_HOTKEY: {
      // The bar reports a soft key's release too; only its press acts, or a key held past the
      // interval would act again when let go.
      if (LOWORD(static_cast<std::uintptr_t>(message.lParam)) & MOD_KEYUP) return QX_NOT_HANDLED;
      const u32 now = QXGetTicks();
      const u16 key = HIWORD(static_cast<std::uintptr_t>(message.lParam));
      // A soft key within half a second of the last hot key is dropped, and every press, taken or
      // not, starts the half second again. Back is taken at every press, as Escape is on the other
      // devices: in a name field it is the backspace, and a player erasing at typing pace would
      // lose letters.
      const bool softKey = key == QXF_VK_SOFT_LEFT || key == QXF_VK_SOFT_RIGHT;
      if (key == QXF_VK_BACK || (softKey && now - m_lastHotKey > kHotKeyInterval)) {
        routeKey(key, 0, 1);
      }
      m_lastHotKey = now;
      return QX_NOT_HANDLED;
    }
    default: return QX_NOT_HANDLED;
  }
}
