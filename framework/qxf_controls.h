// The framework's owner of the controls manager: starts it with the application's default keys,
// forwards key messages, names the keys of a control for display and assigns keys for the
// key-assignment screens, keeping a fixed set of system keys out of reach.
#pragma once

#include <memory>

#include "framework/qxf_object.h"
#include "platform/qx_controls.h"

// At most this many characters of a control's name (buttonName) and of each key's name (buttonList).
constexpr size_t QXF_BUTTON_NAME_CHARS = 100;
constexpr size_t QXF_BUTTON_LIST_KEY_CHARS = 20;

class CQXFControls : public CQXFObject {
 public:
  explicit CQXFControls(CQXFObject* parent);
  ~CQXFControls() override;

  // keyReading 0 makes isControlPressed answer 0 for every key. The callback is the application's
  // default keys.
  i32 init(u8 keyReading, QXDefaultKeysCallback defaultKeys);
  i32 shutdown();
  void clearKeyStates();
  // down: 1 for WM_KEYDOWN, 0 for WM_KEYUP.
  void noteKeyMessage(u32 key, std::intptr_t parameter, u32 down);
  static bool isReservedKey(u32 key);
  // 0 without a manager, 2 for a reserved key, else the manager's assignment.
  i32 assignButton(u32 control, u32 key, bool exclusive);
  // The key's state (0 up, 2 or 3 pressed, 4 held since start); 0 for reserved keys.
  u8 isControlPressed(u32 key) const;
  // The name of the lowest key assigned to the control; unchanged without an application.
  void buttonName(QXString& out, u32 control) const;
  // The names of the control's keys, highest key first, joined by "/", cut to capacity characters.
  void buttonList(QXString& out, u32 control, size_t capacity) const;

  QXWindowsControlsManager* manager() const { return m_manager.get(); }

 private:
  std::unique_ptr<QXWindowsControlsManager> m_manager;
  u8 m_keyReading = 0;
};
