// The game's application object: its start-up and shut-down order, the frame-rate throttle, the
// per-frame user operations, the players' saved files, the menu commands and the screen switching that
// forms and game objects ask of it; and what the platform asks of the game before it starts: the
// application info record, the application factory, the default keys and the hook answers.
#pragma once

#include <vector>

#include "framework/qxf_application.h"
#include "framework/qxf_entry.h"
#include "game/world/app_layout.h"
#include "game/world/app_user_profile.h"
#include "game/world/app_world_screens.h"
#include "platform/qx_controls.h"
#include "app_form_names.h"

struct QXAppInfo;
class CAppAlertForm;
class CAppPreferences;
class CAppUserForm;
class CQXFForm;
class CQXFFormHandler;
class CQXFHighscores;

// String ids of the executable's string table that the application info record names.
constexpr i16 APP_STRING_TITLE = 7420;
constexpr i16 APP_STRING_CLASS_NAME = 7421;
constexpr i16 APP_STRING_KEY_TEXT_B = 7422;
constexpr i16 APP_STRING_KEY_TEXT_A = 7423;

// The forms the application opens or looks for are named in their descriptions (app_form_names.h);
// the user form's (1190) is APP_FORM_USER. An alert's id alone decides what its soft keys and buttons
// do.

// The one user operation a user dialog leaves for the next frame.
enum PendingUserOp : u32 {
  APP_USER_OP_NONE = 0,
  APP_USER_OP_SWITCH = 1,
  APP_USER_OP_RENAME = 2,
  APP_USER_OP_CREATE = 3,
};

// The message the next frame shows in alert 1194 (TEXT_MESSAGE_TITLE, TEXT_OK) before anything else.
enum UserMessageCode : u32 {
  APP_USER_MESSAGE_NONE = 0,
  APP_USER_MESSAGE_RENAME_FAILED = 1,
  APP_USER_MESSAGE_ADD_FAILED = 3,
  APP_USER_MESSAGE_SWITCH_FAILED = 4,
  APP_USER_MESSAGE_BAD_NAME = 6,
  APP_USER_MESSAGE_NAME_TAKEN = 7,
  APP_USER_MESSAGE_LIST_FULL = 8,
  APP_USER_MESSAGE_NAME_UNSHOWN = 9,
  APP_USER_MESSAGE_NAME_DOT = 10,
  APP_USER_MESSAGE_NAME_SPACES = 11,
};

constexpr size_t APP_USER_TARGET_SIZE = APP_USER_NAME_SIZE;
// The music order of the title and the screens between the levels; the start-up starts the song there.
constexpr i16 APP_MUSIC_MENU = 4;
// Below this many frames since the last activity a frame lasts 2 hundredths of a second, from it on 10.
constexpr u32 APP_IDLE_FRAMES = 25;

class CAppApplication : public CQXFApplication {
 public:
  CAppApplication();
  ~CAppApplication() override;

  i32 getScreenModes(const QXFScreenMode** table) override;
  // Installs the screen type's scalers; a type without a table gets the factor 128 and no table.
  std::span<const i16> selectLayout(u16 screenType) override;
  void beginFrame() override;
  i32 runFrameLogic() override;
  i32 registerFactories() override;
  i32 init() override;
  i32 shutdown() override;
  i32 onMenuCommand(const MenuEvent& event) override;
  void reportError(const char* file, i32 line, i32 status) override;

  // Screen switching.
  // Opens a new alert under the id on top of the stack; null when it could not be opened.
  CAppAlertForm* openAlert(u16 alertId);
  i32 saveCurrentProfile();
  // The general message box 1194 with its title, text and button strings; null when it cannot open.
  CAppAlertForm* showAlert(u16 titleId, u16 textId, u16 buttonId);
  void openPauseForm();
  void autoPause(bool flag);
  i32 resumeSavedGame(u32 gameMode);
  i32 saveGameAndQuitToTitle();
  i32 resetBestRecords();
  CAppAlertForm* showFatalAlert();
  // Closes every form above the user form and opens the title; the title push's status.
  i32 returnToTitle();

  // User operations, carried out by the next frame (built with the user dialogs).
  void requestUserSwitch(i16 userIndex, u16 closeDownToFormId);
  void requestUserRename(const QXChar* newName, i16 userIndex);
  void requestUserCreate(const QXChar* name, i16 newUserIndex, u16 returnFormId);
  void setUserMessage(u32 code);
  // Tells the player something about their data (a string id) in alert 1194, once the frame's user
  // operation is done, without changing the player or the stack; each text once.
  void tellPlayer(u16 textId);
  // A failed save of the player's progress: one line on stderr with the path and the system's reason
  // (unless the player is null: the line was said already), and the player is told why.
  void tellSaveFailed(const QXString& path, const QXChar* player);
  i32 runUserSwitch();
  i32 runUserRename();
  i32 runUserCreate();
  i32 showUserMessage();
  i32 restoreUsersAndForms(bool preferencesLoaded);

  u32 pendingUserMessage() const { return m_userMessage; }
  // The texts tellPlayer queued and the next frame has yet to show.
  const std::vector<u16>& pendingNotices() const { return m_notices; }

  CAppPreferences* preferences() const { return m_preferences; }
  CQXFHighscores* highscores() const { return m_highscores; }
  // The input translator's form stack, or null before start-up.
  CQXFFormHandler* formHandler() const;
  // The open form of that id, or null.
  CQXFForm* findForm(u16 formId) const;

 private:
  i32 preloadGraphics();
  void loadMusic();
  void advanceLoadScreen();
  // Restores a player's stack from the database, keeping whatever of it is whole: the profile alone
  // when the rest is damaged (the file is then kept aside, or while it cannot be, never written, and
  // the player told). A file that does not open is said to be left as it is, unless a player of its
  // name is being made (its save keeps the file aside and says so). The restore's status.
  i32 restorePlayer(const QXString& database, bool making = false);
  void showNotices();
  // The user form at the bottom of the stack, or null.
  CAppUserForm* userForm() const;
  // Empties the stack at once, so that what is pushed next is alone on it.
  void clearStack();

  // The pending user operation (PendingUserOp) and message (UserMessageCode).
  u32 m_pendingUserOp = APP_USER_OP_NONE;
  i16 m_pendingUserIndex = 0;
  // A rename's or create's name; a switch's form id in its first element.
  QXChar m_pendingUserTarget[APP_USER_TARGET_SIZE] = {};
  u16 m_pendingReturnForm = 0;
  u32 m_userMessage = APP_USER_MESSAGE_NONE;
  std::vector<u16> m_notices;
  // The current player at the start whose file the system would not let the game read: he stays the
  // current one for the next start unless another is chosen.
  QXString m_refusedCurrent;
  CQXFHighscores* m_highscores = nullptr;
  CAppPreferences* m_preferences = nullptr;
};

i32 AppFillAppInfo(QXAppInfo& info);
// Installs the game's default key map; 0 so that the manager applies none of its own.
i32 AppSetDefaultKeys(QXControlsManager& manager);
// A new application object without a parent, or null without memory.
CQXFApplication* AppCreateApplication();
// The game's filler, factory and hook answers, as the program installs them.
QXAppHooks AppHooks();
