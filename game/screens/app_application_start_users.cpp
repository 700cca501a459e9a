// The user list and the form stack rebuilt at start-up, the save of the current player, and the user
// operations that the user dialogs leave for the next frame.
#include <new>

#include "base/qx_status.h"
#include "framework/qxf_database.h"
#include "framework/qxf_error.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_ui.h"
#include "framework/qxf_utils.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/screens/app_preferences.h"
#include "platform/qx_database.h"
#include "platform/qx_system.h"

namespace {


u16 MessageText(u32 code) {
  switch (code) {
    case APP_USER_MESSAGE_RENAME_FAILED: return 2238;
    case APP_USER_MESSAGE_ADD_FAILED: return 2236;
    case APP_USER_MESSAGE_SWITCH_FAILED: return 2239;
    case APP_USER_MESSAGE_BAD_NAME: return 2241;
    case APP_USER_MESSAGE_NAME_TAKEN: return 2243;
    case APP_USER_MESSAGE_LIST_FULL: return 2242;
    default: return APP_STRING_MESSAGE_TITLE;
  }
}

// Database names compare without regard to case, as storage finds them.
bool SameDatabase(const QXString& a, const QXString& b) {
  QXString x = a, y = b;
  QXFStrUpper(x.data());
  QXFStrUpper(y.data());
  return x == y;
}

// Empties the stack at once, so that what is pushed next is alone on it.
void ClearStack(CAppApplication& app) {
  app.formHandler()->closeAllForms();
  app.getInput()->updateForms();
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

// --- the user list and the stack at start-up ---

i32 CAppApplication::restoreUsersAndForms(bool preferencesLoaded) {
  CQXFFormHandler* forms = formHandler();
  CAppPreferences* prefs = m_preferences;
  if (!forms || !prefs) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  const u32 creator = QXGetCreatorId();

  QXChar remembered[APP_NAME_SIZE] = {};
  const bool remember = preferencesLoaded && prefs->getUserName(prefs->getCurrentUser(), remembered);

  prefs->clearUsers();
  CQXFRsrcDatabase finder;
  QXChar found[QX_DATABASE_NAME_MAX + 1] = {};
  for (u8 restart = 1; finder.findDatabase(creator, QXF_DB_USER, restart, found) == QX_OK; restart = 0) {
    const QXChar* suffix = QXFStrFind(found, APP_USER_DB_SUFFIX);
    if (!suffix) continue;
    const QXString name(found, static_cast<size_t>(suffix - found));
    i16 index = -1;
    prefs->addUser(name.c_str(), &index);
  }

  bool restored = false;
  if (remember) {
    const i16 index = prefs->findUser(remembered);
    prefs->setCurrentUser(index);
    const QXString database = AppUserDatabaseName(*prefs, index);
    if (!database.empty()) {
      restored = forms->restoreForms(creator, database.c_str(), false, QX_NONE) == QX_OK;
    }
  }
  if (!(restored && forms->formCount() > 0 && preferencesLoaded)) {
    ClearStack(*this);
    const i32 status = forms->pushForm(APP_FORM_USER, new (std::nothrow) CAppUserForm, 0);
    if (status != QX_OK) return QXFReport(*this, status);
  }
  if (forms->topFormId() == APP_FORM_USER) {
    forms->pushForm(APP_FORM_TITLE, new (std::nothrow) CAppTitleForm, 0);
  }
  if (restored) return QX_OK;
  if (prefs->getUserCount() == 0) return AppOpenCreateUserForm(*forms, false);
  prefs->setCurrentUser(APP_NO_USER);
  return forms->pushForm(APP_FORM_SELECT_USER, new (std::nothrow) CAppSelectUserForm, 0);
}

// --- the user operations ---

i32 CAppApplication::saveCurrentProfile() {
  CQXFFormHandler* forms = formHandler();
  CAppUserForm* user = forms ? AppFindUserForm(*forms) : nullptr;
  if (!user || !m_preferences) return QX_OK;
  return user->saveProfile(m_preferences->getCurrentUser());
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

  ClearStack(*this);
  const i32 status = forms->restoreForms(QXGetCreatorId(), database.c_str(), false, QX_NONE);
  if (status == QX_OK && AppFindUserForm(*forms)) {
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

  ClearStack(*this);
  // The old database goes only once the profile is safe under the new name.
  i32 status = forms->restoreForms(QXGetCreatorId(), oldDatabase.c_str(), false, QX_NONE);
  CAppUserForm* user = status == QX_OK ? AppFindUserForm(*forms) : nullptr;
  if (user) {
    status = user->renameProfile(index, newName);
    const QXString newDatabase = AppUserDatabaseName(*m_preferences, index);
    if (status == QX_OK && !SameDatabase(oldDatabase, newDatabase)) {
      CAppDeleteUserForm::deleteUserDatabase(oldDatabase.c_str());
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
  ClearStack(*this);
  const i32 restored = forms->restoreForms(QXGetCreatorId(), database.c_str(), false, QX_NONE);
  if (restored == QX_OK && AppFindUserForm(*forms)) {
    m_preferences->setCurrentUser(index);
    forms->closeFormsAbove(APP_FORM_USER, false);
    PushTitleAndSelect(*forms);
    forms->closeFormsAbove(back, false);
    return forms->pushForm(APP_FORM_IMPORT_USER, new (std::nothrow) CAppImportUserForm, index);
  }

  // No database of that name: a fresh profile, saved under it.
  ClearStack(*this);
  i32 status = forms->pushForm(APP_FORM_USER, new (std::nothrow) CAppUserForm, 0);
  CAppUserForm* user = status == QX_OK ? AppFindUserForm(*forms) : nullptr;
  if (!user) {
    showFatalAlert();
    return status == QX_OK ? QX_ERR_MISSING_OBJECT : status;
  }
  status = user->initProfile(index);
  requestUserSwitch(index, back);
  return status;
}

i32 CAppApplication::showUserMessage() {
  const u32 code = m_userMessage;
  CQXFFormHandler* forms = formHandler();
  m_userMessage = APP_USER_MESSAGE_NONE;
  m_pendingUserOp = APP_USER_OP_NONE;
  if (!forms || !m_preferences) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  m_preferences->setCurrentUser(APP_NO_USER);
  ClearStack(*this);
  PushUserTitleAndSelect(*forms);
  showAlert(APP_STRING_MESSAGE_TITLE, MessageText(code), APP_STRING_OK);
  return QX_OK;
}
