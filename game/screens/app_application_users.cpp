// The user operations that the user dialogs leave for the next frame (switch, rename, create), the
// message that answers a failed one, and the notices the player is told about their data.
#include <algorithm>
#include <new>

#include "base/qx_status.h"
#include "framework/qxf_error.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_utils.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/screens/app_preferences.h"
#include "platform/qx_database.h"
#include "platform/qx_system.h"
#include "app_text_names.h"

namespace {


u16 MessageText(u32 code) {
  switch (code) {
    case APP_USER_MESSAGE_RENAME_FAILED: return TEXT_USER_RENAME_FAILED;
    case APP_USER_MESSAGE_ADD_FAILED: return TEXT_USER_ADD_FAILED;
    case APP_USER_MESSAGE_SWITCH_FAILED: return TEXT_USER_SWITCH_FAILED;
    case APP_USER_MESSAGE_BAD_NAME: return TEXT_BAD_NAME;
    case APP_USER_MESSAGE_NAME_TAKEN: return TEXT_NAME_TAKEN;
    case APP_USER_MESSAGE_LIST_FULL: return TEXT_USER_LIST_FULL;
    case APP_USER_MESSAGE_NAME_UNSHOWN: return TEXT_NAME_UNSHOWN;
    case APP_USER_MESSAGE_NAME_DOT: return TEXT_NAME_DOT;
    case APP_USER_MESSAGE_NAME_SPACES: return TEXT_NAME_SPACES;
    default: return TEXT_MESSAGE_TITLE;
  }
}

// A refused name or a full list changes nothing: the player stays, and so does the stack.
bool OnlyARefusal(u32 code) {
  return code == APP_USER_MESSAGE_BAD_NAME || code == APP_USER_MESSAGE_NAME_TAKEN ||
         code == APP_USER_MESSAGE_LIST_FULL || code == APP_USER_MESSAGE_NAME_UNSHOWN || code == APP_USER_MESSAGE_NAME_DOT ||
         code == APP_USER_MESSAGE_NAME_SPACES;
}

i32 PushUserTitleAndSelect(CQXFFormHandler& forms) {
  i32 status = forms.pushForm(APP_FORM_USER, new (std::nothrow) CAppUserForm, 0);
  if (status == QX_OK) status = forms.pushForm(APP_FORM_TITLE, new (std::nothrow) CAppTitleForm, 0);
  if (status == QX_OK) status = forms.pushForm(APP_FORM_SELECT_USER, new (std::nothrow) CAppSelectUserForm, 0);
  return status;
}

i32 PushTitleAndSelect(CQXFFormHandler& forms) {
  i32 status = forms.pushForm(APP_FORM_TITLE, new (std::nothrow) CAppTitleForm, 0);
  if (status == QX_OK) status = forms.pushForm(APP_FORM_SELECT_USER, new (std::nothrow) CAppSelectUserForm, 0);
  return status;
}

}  // namespace

void CAppApplication::tellPlayer(u16 textId) {
  if (std::find(m_notices.begin(), m_notices.end(), textId) == m_notices.end()) m_notices.push_back(textId);
}

void CAppApplication::showNotices() {
  if (m_notices.empty() || !formHandler()) return;
  const std::vector<u16> notices = std::move(m_notices);
  m_notices.clear();
  for (const u16 text : notices) showAlert(TEXT_MESSAGE_TITLE, text, TEXT_OK);
}

void CAppApplication::requestUserSwitch(i16 userIndex, u16 closeDownToFormId) {
  m_pendingUserOp = APP_USER_OP_SWITCH;
  m_pendingUserIndex = userIndex;
  m_pendingUserTarget[0] = closeDownToFormId;
  m_pendingUserTarget[1] = 0;
}

void CAppApplication::requestUserRename(const QXChar* newName, i16 userIndex) {
  m_pendingUserOp = APP_USER_OP_RENAME;
  m_pendingUserIndex = userIndex;
  QXFStrCopy(m_pendingUserTarget, APP_USER_TARGET_SIZE, newName);
}

void CAppApplication::requestUserCreate(const QXChar* name, i16 newUserIndex, u16 returnFormId) {
  m_pendingUserOp = APP_USER_OP_CREATE;
  m_pendingUserIndex = newUserIndex;
  QXFStrCopy(m_pendingUserTarget, APP_USER_TARGET_SIZE, name);
  m_pendingReturnForm = returnFormId;
}

void CAppApplication::setUserMessage(u32 code) { m_userMessage = code; }

i32 CAppApplication::runUserSwitch() {
  m_pendingUserOp = APP_USER_OP_NONE;
  const i16 index = m_pendingUserIndex;
  const u16 downTo = m_pendingUserTarget[0];
  CQXFFormHandler* forms = formHandler();
  const QXString database = m_preferences ? AppUserDatabaseName(*m_preferences, index) : QXString();
  if (!forms || database.empty()) return QX_ERR_GENERAL;

  clearStack();
  const i32 status = restorePlayer(database);
  if (status == QX_OK) {
    m_preferences->setCurrentUser(index);
    forms->closeFormsAbove(APP_FORM_USER, false);
    PushTitleAndSelect(*forms);
    forms->closeFormsAbove(downTo, false);
    return QX_OK;
  }
  // The player's database stays as it is; the stack is built again around the user choice. The current
  // player's own database failing, too, gets message 4 and the user choice, not the fatal alert: that
  // would end the game over one damaged player, while the other players and a new one stay playable.
  const i16 current = m_preferences->getCurrentUser();
  if (index != current && m_preferences->isValidUser(current)) requestUserSwitch(current, APP_FORM_SELECT_USER);
  else setUserMessage(APP_USER_MESSAGE_SWITCH_FAILED);
  return status == QX_OK ? QX_ERR_MISSING_OBJECT : status;
}

i32 CAppApplication::runUserRename() {
  m_pendingUserOp = APP_USER_OP_NONE;
  const i16 index = m_pendingUserIndex;
  QXChar newName[APP_USER_TARGET_SIZE] = {};
  QXFStrCopy(newName, APP_USER_TARGET_SIZE, m_pendingUserTarget);
  CQXFFormHandler* forms = formHandler();
  const QXString oldDatabase = m_preferences ? AppUserDatabaseName(*m_preferences, index) : QXString();
  QXChar oldName[APP_NAME_SIZE] = {};
  if (!forms || oldDatabase.empty() || !m_preferences->getUserName(index, oldName)) {
    if (m_preferences) requestUserSwitch(m_preferences->getCurrentUser(), APP_FORM_SELECT_USER);
    return QX_ERR_GENERAL;
  }

  clearStack();
  // The old database goes only once the profile is safe under the new name.
  i32 status = restorePlayer(oldDatabase);
  CAppUserForm* user = status == QX_OK ? AppFindUserForm(*forms) : nullptr;
  if (user) {
    status = user->renameProfile(index, newName);
    const QXString newDatabase = AppUserDatabaseName(*m_preferences, index);
    if (status == QX_OK && !AppSameDatabaseName(oldDatabase, newDatabase)) {
      CAppDeleteUserForm::deleteUserDatabase(oldDatabase.c_str());
    } else if (status == QX_OK && oldDatabase != newDatabase) {
      // The save went into the player's own file, found whatever its case: its name takes the new case,
      // so that the next start lists him as he is named now.
      const QXString from = QXDatabaseSavePath(oldDatabase.c_str()), to = QXDatabaseSavePath(newDatabase.c_str());
      if (!QXRenameFile(from, to)) {
        QXReportProblem("the player database " + QXNativePath(from) + " could not be renamed to " +
                          QXNativePath(to) + " (" + QXLastFileError() + "); the next start lists the player as " +
                          QXToUtf8(oldName));
      }
    } else if (status != QX_OK) {
      m_preferences->setUserName(index, oldName);
      setUserMessage(APP_USER_MESSAGE_RENAME_FAILED);
    }
    m_preferences->setCurrentUser(index);
    requestUserSwitch(m_preferences->getCurrentUser(), APP_FORM_SELECT_USER);
    return status;
  }
  setUserMessage(APP_USER_MESSAGE_RENAME_FAILED);
  requestUserSwitch(m_preferences->getCurrentUser(), APP_FORM_SELECT_USER);
  return status == QX_OK ? QX_ERR_MISSING_OBJECT : status;
}

i32 CAppApplication::runUserCreate() {
  m_pendingUserOp = APP_USER_OP_NONE;
  const i16 index = m_pendingUserIndex;
  const u16 back = m_pendingReturnForm;
  CQXFFormHandler* forms = formHandler();
  if (!forms || !m_preferences) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  const QXString database = QXString(m_pendingUserTarget) + APP_USER_DB_SUFFIX;

  // The stack is emptied first, so that a database found under the name is restored alone.
  clearStack();
  const i32 restored = restorePlayer(database, true);
  if (restored == QX_OK) {
    m_preferences->setCurrentUser(index);
    forms->closeFormsAbove(APP_FORM_USER, false);
    PushTitleAndSelect(*forms);
    forms->closeFormsAbove(back, false);
    return forms->pushForm(APP_FORM_IMPORT_USER, new (std::nothrow) CAppImportUserForm, index);
  }

  // No database of that name: a fresh profile, saved under it. A file there that does not open is
  // kept aside by the save.
  const bool unreadable = !QXDatabaseFileInSaveFolder(database.c_str()).empty();
  clearStack();
  i32 status = forms->pushForm(APP_FORM_USER, new (std::nothrow) CAppUserForm, 0);
  CAppUserForm* user = status == QX_OK ? AppFindUserForm(*forms) : nullptr;
  if (!user) {
    showFatalAlert();
    return status == QX_OK ? QX_ERR_MISSING_OBJECT : status;
  }
  status = user->initProfile(index);
  if (status == QX_OK && unreadable) tellPlayer(TEXT_UNREADABLE_PUT_ASIDE);
  requestUserSwitch(index, back);
  return status;
}

i32 CAppApplication::showUserMessage() {
  const u32 code = m_userMessage;
  CQXFFormHandler* forms = formHandler();
  m_userMessage = APP_USER_MESSAGE_NONE;
  if (OnlyARefusal(code)) {
    showAlert(TEXT_MESSAGE_TITLE, MessageText(code), TEXT_OK);
    return QX_OK;
  }
  m_pendingUserOp = APP_USER_OP_NONE;
  if (!forms || !m_preferences) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  m_preferences->setCurrentUser(APP_NO_USER);
  clearStack();
  PushUserTitleAndSelect(*forms);
  showAlert(TEXT_MESSAGE_TITLE, MessageText(code), TEXT_OK);
  return QX_OK;
}
