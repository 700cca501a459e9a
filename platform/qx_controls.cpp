/*
 * Turns the state of the device's keys into a bit mask of buttons. A map of one byte per key names
 * the button that key drives; it is filled from defaults or the application's callback, then
 * replaced by the stored preferences if they can be read. Key messages and polling both write one
 * table of key states, and each poll folds that table through the map into a mask, keeping the
 * mask before it. Initialisation has to clear and snapshot the key states before the first poll,
 * so that keys already down do not count as presses.
 */
#include "platform/qx_controls.h"

#include <algorithm>
#include <cstring>

#include "host/host_input.h"
#include "host/host_registry.h"
#include "platform/qx_prefs.h"
#include "base/qx_status.h"
#include "platform/qx_system.h"

namespace {

bool ValidButton(u32 button) { return button < QX_BUTTON_COUNT || button == QX_NO_BUTTON; }

// Keys whose state polling keeps: 0 to 4 (the mouse buttons), Page Up, the Windows key, the two soft
// keys and the action key.
bool PollSkips(u32 key) {
  return key <= 4 || key == VK_PRIOR || key == VK_LWIN || key == VK_F1 || key == VK_F2 || key == QX_KEY_ACTION;
}

// Enter also counts as down through the action key, unless that key is still held from start-up.
bool Reported(u32 key, const u8* states) {
  if (key == VK_RETURN && GetAsyncKeyState(VK_RETURN) != 0) return true;
  if (key == VK_RETURN) return states[QX_KEY_ACTION] != QX_KEY_HELD && GetAsyncKeyState(QX_KEY_ACTION) != 0;
  return GetAsyncKeyState(static_cast<int>(key)) != 0;
}

constexpr const QXChar* kPhoneDigitsKey = u"Software\\Microsoft\\Shell\\PhoneKeyMatch\\PhoneDigits";
constexpr const QXChar* kKeyboardMappingsKey = u"Security\\Phone\\PhoneKeyMatch\\KeyboardMappings";
constexpr DWORD kPairValueBytes = 29;

bool KeyOpens(const QXChar* path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The paired key that the value of that name holds; false when the key or the value is missing.
bool LookUpPair(const QXChar* path, REGSAM access, const QXChar* name, u32& paired) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, access, &key) != ERROR_SUCCESS) return false;
  // 29 / 2 + 1 gives 15 characters, enough for the 29 bytes offered to the query. The zero fill
  // ends the text for the parser when the stored value has no terminator of its own.
  QXChar value[kPairValueBytes / 2 + 1] = {};
  DWORD size = kPairValueBytes;
  DWORD type = 0;
  bool found = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  // Written only on success, so a failed lookup leaves the caller's earlier result in place.
  if (found) paired = QXParseHexKey(value);
  return found;
}

}  // namespace

bool QXHasPhoneKeyMatch() { return KeyOpens(kPhoneDigitsKey) || KeyOpens(kKeyboardMappingsKey); }

// Looks the key up twice: as a character, then as two hex digits. For key 0x32 the names are "2"
// and "32". A hit in the second table replaces one from the first, and 0 means neither had a pair.
u32 QXGetMatchedKey(u32 key) {
  u32 paired = 0;
  const QXChar character[] = {static_cast<QXChar>(key), 0};
  LookUpPair(kPhoneDigitsKey, KEY_ALL_ACCESS, character, paired);
  static const char kHex[] = "0123456789abcdef";
  const QXChar code[] = {static_cast<QXChar>(kHex[(key >> 4) & 15]), static_cast<QXChar>(kHex[key & 15]), 0};
  LookUpPair(kKeyboardMappingsKey, KEY_READ, code, paired);
  return paired;
}

// Stops at the first character that is not a hex digit, the terminator included, so empty text
// gives 0. "0x1F" skips the prefix, then yields 1 and 1 * 16 + 15 = 31. With more than eight
// digits only the low 32 bits remain.
u32 QXParseHexKey(const QXChar* text) {
  if (text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) text += 2;
  u32 value = 0;
  for (;; ++text) {
    QXChar c = *text;
    u32 digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else if (c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else {
      return value;
    }
    value = (value << 4) + digit;
  }
}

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

// The order matters: the base call stores the callback that loadMap reaches through setDefaultMap,
// and pairing_ must be set by then because setKey reads it. A failed loadMap is not an error here,
// since the defaults remain.
i32 QXWindowsControlsManager::init(const QXAppInfo* info, QXDefaultKeysCallback callback) {
  i32 status = QXControlsManager::init(info, callback);
  if (status < 0) return status;
  pairing_ = deviceKind_ == QX_DEVICE_KIND_SMARTPHONE && QXHasPhoneKeyMatch() ? 1 : 0;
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
  // Any answer but QX_NOT_HANDLED makes the callback's map final. Otherwise the defaults below are
  // laid over whatever it set.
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
    // The digits act as a direction pad around 5, with the corners as the four application
    // buttons. They add to the arrow keys set above.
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
  // Defaults go in first so that a failed read still leaves a usable map. A successful read
  // overwrites every entry.
  setDefaultMap();
  u8 stored[QX_KEY_COUNT];
  if (QXReadPreferencesExact(QX_PREFS_ID_KEY_MAP, 1, stored, QX_KEY_COUNT) < 0) {
    if (QXPreferenceLost(QX_PREFS_ID_KEY_MAP, 1)) QXKeepSettingsCopy("the key map", " and the default keys stand");
    return QX_ERR_GENERAL;
  }
  // Every key holds a button or none: a key with anything else is damaged, and is left unmapped.
  const auto button = [](u8 b) { return b < QX_BUTTON_COUNT || b == QX_NO_BUTTON; };
  if (!std::all_of(stored, stored + QX_KEY_COUNT, button)) {
    QXKeepSettingsCopy("the key map", "; the keys it holds whole stay, the others are not mapped");
  }
  for (u32 key = 0; key < QX_KEY_COUNT; ++key) map_[key] = button(stored[key]) ? stored[key] : QX_NO_BUTTON;
  return QX_OK;
}

i32 QXWindowsControlsManager::saveMap() {
  return QXWritePreferences(QX_PREFS_ID_KEY_MAP, 1, map_, QX_KEY_COUNT) < 0 ? QX_ERR_GENERAL : QX_OK;
}

// The first pass settles each key's state, the second builds the mask. A key held since the
// snapshot stays out of the mask until it is released, and a latched press is left alone by the
// first pass so that the second can count it.
i32 QXWindowsControlsManager::poll() {
  for (u32 key = 0; key < QX_KEY_COUNT; ++key) {
    u8& state = states_[key];
    if (PollSkips(key)) {
      // A skipped key that was down at the snapshot must still be let go once released.
      if (state == QX_KEY_HELD && !Reported(key, states_)) state = QX_KEY_UP;
    } else if (state == QX_KEY_HELD) {
      if (!Reported(key, states_)) state = QX_KEY_UP;
    } else if (state != QX_KEY_PRESSED) {
      state = Reported(key, states_) ? QX_KEY_DOWN : QX_KEY_UP;
    }
  }
  u32 mask = 0;
  for (u32 key = 0; key < QX_KEY_COUNT; ++key) {
    // The range test also keeps unmapped keys out of the shift. Two keys on the same button set
    // the same bit, so releasing one leaves the button down.
    if ((states_[key] == QX_KEY_PRESSED || states_[key] == QX_KEY_DOWN) && map_[key] < QX_BUTTON_COUNT) {
      mask |= 1u << map_[key];
    }
    // A latched press lasts for one mask even if the key is already up again; the next poll reads
    // its real state.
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
  if (pairing_ != 0) {
    // The pair is cut to its low byte before it serves as an index, and 0 means the key has no
    // pair.
    u32 paired = QXGetMatchedKey(key) & 0xFF;
    if (paired != 0) map_[paired] = static_cast<u8>(button);
  }
  map_[key] = static_cast<u8>(button);
  return QX_OK;
}

// Unlike setKey, this leaves the paired key alone. The exclusive sweep must run before the
// assignment, or it would wipe the new entry too.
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

// The lowest key wins when several share the button. A result of 0 also stands for no key at all.
u32 QXWindowsControlsManager::getKeyForButton(u32 button) {
  for (u32 key = 0; key < QX_KEY_COUNT; ++key) {
    if (map_[key] == button) return key;
  }
  return 0;
}

// Fills out in ascending key order and stops at maximum, so a full result does not tell whether
// more keys match.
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
  // Latching catches a tap that begins and ends between two polls. Releases are not taken from
  // messages; poll finds them.
  if (down == 1 && latched) states_[key] = QX_KEY_PRESSED;
}

void QXWindowsControlsManager::snapshotKeys() {
  for (u32 key = 5; key < QX_KEY_COUNT; ++key) {
    // Key 33 is Page Up, which poll skips as well; it and keys 0 to 4 keep the state
    // clearKeyStates gave them.
    if (key != 33) states_[key] = GetAsyncKeyState(static_cast<int>(key)) != 0 ? QX_KEY_HELD : QX_KEY_UP;
  }
  current_ = 0;
  last_ = 0;
}
