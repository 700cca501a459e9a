// The controls manager: maps hardware keys (virtual-key codes 0 to 255) to the game's logical buttons,
// keeps the state of every key for the key-assignment screens and stores the key map as the 'CM'
// preference block. Ordinary game input arrives as window messages instead.
#pragma once

#include "base/qx_types.h"

struct QXAppInfo;
class QXControlsManager;

// Buttons; a button's bit in a button mask is 1 << button.
constexpr u32 QX_BUTTON_UP = 0;
constexpr u32 QX_BUTTON_DOWN = 1;
constexpr u32 QX_BUTTON_LEFT = 2;
constexpr u32 QX_BUTTON_RIGHT = 3;
constexpr u32 QX_BUTTON_APP1 = 4;  // 4 to 7: the four application keys
constexpr u32 QX_BUTTON_ACTION = 8;
constexpr u32 QX_BUTTON_COUNT = 9;
constexpr u8 QX_NO_BUTTON = 0xFF;

// Key states.
constexpr u8 QX_KEY_UP = 0;
constexpr u8 QX_KEY_PRESSED = 2;  // latched from a key-down message until the next poll
constexpr u8 QX_KEY_DOWN = 3;     // seen down by a poll
constexpr u8 QX_KEY_HELD = 4;     // held since start-up or the last snapshot; ignored until released

constexpr u16 QX_PREFS_ID_KEY_MAP = 0x434D;  // 'CM'
constexpr u32 QX_KEY_COUNT = 256;
constexpr u32 QX_KEY_ACTION = 134;  // the action (centre) key, which Enter also reads through

constexpr u32 QX_DEVICE_KIND_POCKETPC = 4;
constexpr u32 QX_DEVICE_KIND_SMARTPHONE = 5;

// Smartphone keyboards on which one physical key yields two codes. The registry names the pairs.
bool QXHasPhoneKeyMatch();
// The key paired with the given one, 0 when none.
u32 QXGetMatchedKey(u32 key);
// Hexadecimal digits after an optional "0x", up to a comma, the end or any other character.
u32 QXParseHexKey(const QXChar* text);

// The application's default keys: maps keys through the manager and answers 2 to have the built-in
// defaults applied instead.
using QXDefaultKeysCallback = i32 (*)(QXControlsManager& manager);

class QXControlsManager {
 public:
  virtual ~QXControlsManager() = default;
  virtual i32 init(const QXAppInfo* info, QXDefaultKeysCallback callback);
  virtual i32 stop();
  virtual i32 setDefaultMap();
  virtual i32 loadMap() = 0;
  virtual i32 saveMap() = 0;
  virtual i32 poll() = 0;
  virtual void setButtons(u32 mask);
  // Non-zero: the default keys put left, right and Enter on buttons 2, 3 and 8.
  virtual i32 returnsOne() = 0;
  virtual i32 returnsZero() = 0;
  // The default key of control 0 to 8 (up, down, the four application keys, Enter, left, right).
  virtual u32 getDefaultKey(u32 control) = 0;
  // -1 for a key above 255 or a button that is neither 0 to 8 nor QX_NO_BUTTON. With pairing on, the
  // key's paired key is mapped too.
  virtual i32 setKey(u32 key, u32 button) = 0;
  virtual i32 assignKey(u32 button, u32 key, bool exclusive) = 0;
  // The lowest key mapped to the button; 0 also when none is.
  virtual u32 getKeyForButton(u32 button) = 0;
  // The keys mapped to the button in ascending order, at most maximum; their count.
  virtual u32 getKeysForButton(u32 button, u32 maximum, u16* out) = 0;
  virtual u8 getKeyState(u32 key) = 0;
  virtual void openInput() {}
  virtual void closeInput() {}
  virtual i32 detectDevice() = 0;

  u32 currentButtons() const { return current_; }
  u32 lastButtons() const { return last_; }
  u32 deviceKind() const { return deviceKind_; }

 protected:
  u32 current_ = 0;
  u32 last_ = 0;
  u32 deviceKind_ = QX_DEVICE_KIND_POCKETPC;
  QXDefaultKeysCallback callback_ = nullptr;
};

class QXWindowsControlsManager : public QXControlsManager {
 public:
  // Pairing is on for a Smartphone whose registry names key pairs.
  i32 init(const QXAppInfo* info, QXDefaultKeysCallback callback) override;
  i32 stop() override;
  i32 setDefaultMap() override;
  // -1 when no 'CM' block of exactly 256 bytes is stored (the default map stays). Stored entries that
  // name no button are read as unmapped.
  i32 loadMap() override;
  i32 saveMap() override;
  i32 poll() override;
  i32 returnsOne() override { return 1; }
  i32 returnsZero() override { return 0; }
  u32 getDefaultKey(u32 control) override;
  i32 setKey(u32 key, u32 button) override;
  i32 assignKey(u32 button, u32 key, bool exclusive) override;
  u32 getKeyForButton(u32 button) override;
  u32 getKeysForButton(u32 button, u32 maximum, u16* out) override;
  u8 getKeyState(u32 key) override;
  i32 detectDevice() override;

  void clearKeyStates();
  // A key-down (down 1) of an application key or Enter latches it as pressed until the next poll.
  void onKeyMessage(u32 key, std::intptr_t parameter, u32 down);
  // Keys down now count as held until released; both button masks become 0.
  void snapshotKeys();
  u8 mapEntry(u32 key) const { return key < QX_KEY_COUNT ? map_[key] : QX_NO_BUTTON; }

 private:
  u8 map_[QX_KEY_COUNT] = {};
  u8 states_[QX_KEY_COUNT] = {};
  u8 pairing_ = 0;
};
