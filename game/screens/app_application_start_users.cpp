// The user list and the form stack rebuilt at start-up, the save of the current player, and the user
// operations that the user dialogs leave for the next frame.
#include <algorithm>
#include <new>

#include "base/qx_status.h"
#include "framework/qxf_database.h"
#include "framework/qxf_error.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_ui.h"
#include "framework/qxf_utils.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/screens/app_preferences.h"
#include "host/host_files.h"
#include "host/host_message_box.h"
#include "host/host_text.h"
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
    default: return TEXT_MESSAGE_TITLE;
  }
}

// A refused name or a full list changes nothing: the player stays, and so does the stack.
bool OnlyARefusal(u32 code) {
  return code == APP_USER_MESSAGE_BAD_NAME || code == APP_USER_MESSAGE_NAME_TAKEN ||
         code == APP_USER_MESSAGE_LIST_FULL || code == APP_USER_MESSAGE_NAME_UNSHOWN || code == APP_USER_MESSAGE_NAME_DOT;
}

// The player a database name stands for: the name before the suffix that ends it; empty for a
// database of no player. Names map to files one to one: a name that itself ends in the suffix
// keeps it.
QXString PlayerOfDatabase(const QXString& database) {
  const QXString suffix(APP_USER_DB_SUFFIX);
  if (database.size() <= suffix.size() || database.compare(database.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return {};
  }
  return database.substr(0, database.size() - suffix.size());
}

// The profile at the end of the user form's record, read even when the record's checksum or the
// forms after it are damaged: it stands when it names its own player and its counts are in range.
bool SalvageProfile(const CQXFObject& reporter, CQXFRsrcDatabase& database, const QXString& player, UserProfile& out) {
  const u32 size = database.getResourceSize(QXF_RES_SAVED_FORM, 0);
  u8* data = size >= APP_USER_PROFILE_SIZE ? database.getResource(QXF_RES_SAVED_FORM, 0) : nullptr;
  if (!data) return false;
  CQXFStateStream stream;
  stream.mode = QXF_STREAM_READ_MEMORY;
  stream.data = data + size - APP_USER_PROFILE_SIZE;
  stream.size = static_cast<u16>(APP_USER_PROFILE_SIZE);
  UserProfile profile;
  const bool read = UserProfileSerialise(reporter, stream, profile) == QX_OK;
  database.releaseResource(QXF_RES_SAVED_FORM, 0);
  profile.name[APP_USER_NAME_SIZE - 1] = 0;
  QXString name(profile.name), wanted(player);
  QXFStrUpper(name.data());
  QXFStrUpper(wanted.data());
  const bool whole = read && name == wanted && (profile.petSlots == 3 || profile.petSlots == 4) &&
                     profile.shopStage <= 5 && profile.furthestTank >= 0 && profile.furthestTank <= 4 &&
                     profile.furthestLevel >= 0 && profile.furthestLevel <= 4;
  if (whole) out = profile;
  return whole;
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

  // A player's file whose header alone hides it from the list is mended first, a copy of it kept.
  const std::vector<QXString> files = QXListSaveFolder((QXString(u"*") + APP_USER_DB_SUFFIX).c_str());
  std::vector<QXString> said;
  for (const QXString& file : files) {
    switch (QXMendDatabaseHeader(file.c_str(), creator, QXF_DB_USER, "the player database")) {
      case QX_MEND_MENDED: tellPlayer(TEXT_HEADER_MENDED); break;
      case QX_MEND_NOT_KEPT:
        said.push_back(file);
        tellPlayer(TEXT_UNREADABLE_LEFT);
        break;
      default: break;
    }
  }

  prefs->clearUsers();
  CQXFRsrcDatabase finder;
  QXChar found[QX_DATABASE_NAME_MAX + 1] = {};
  std::vector<QXString> listed;
  for (u8 restart = 1; finder.findDatabase(creator, QXF_DB_USER, restart, found) == QX_OK; restart = 0) {
    listed.emplace_back(found);
    const QXString name = PlayerOfDatabase(found);
    if (name.empty()) continue;
    i16 index = -1;
    prefs->addUser(name.c_str(), &index);
  }
  // A player's file that is not a player database any more is left as it is, and said so: creating
  // the player again keeps it aside before anything is saved under its name.
  for (const QXString& file : files) {
    if (std::find(listed.begin(), listed.end(), file) != listed.end() ||
        std::find(said.begin(), said.end(), file) != said.end()) {
      continue;
    }
    HostReportProblem("the player database " + HostNativePath(QXDatabaseSavePath(file.c_str())) +
                      " cannot be read; it is left as it is and its player is not listed");
    tellPlayer(TEXT_UNREADABLE_LEFT);
  }

  bool restored = false;
  if (remember) {
    const i16 index = prefs->findUser(remembered);
    prefs->setCurrentUser(index);
    const QXString database = AppUserDatabaseName(*prefs, index);
    if (!database.empty()) restored = restorePlayer(database) == QX_OK;
  }
  if (!restored) {
    ClearStack(*this);
    const i32 status = forms->pushForm(APP_FORM_USER, new (std::nothrow) CAppUserForm, 0);
    if (status != QX_OK) return QXFReport(*this, status);
  }
  // Without the title the game has nothing to show: the start ends rather than wait for good.
  if (forms->topFormId() == APP_FORM_USER) {
    const i32 status = forms->pushForm(APP_FORM_TITLE, new (std::nothrow) CAppTitleForm, 0);
    if (status != QX_OK) return QXFReport(*this, status);
  }
  if (restored) return QX_OK;
  if (prefs->getUserCount() == 0) return AppOpenCreateUserForm(*forms, false);
  prefs->setCurrentUser(APP_NO_USER);
  return forms->pushForm(APP_FORM_SELECT_USER, new (std::nothrow) CAppSelectUserForm, 0);
}

i32 CAppApplication::restorePlayer(const QXString& database, bool making) {
  CQXFFormHandler* forms = formHandler();
  if (!forms) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  i32 status = forms->restoreForms(QXGetCreatorId(), database.c_str(), false, APP_FORM_USER);
  CAppUserForm* user = AppFindUserForm(*forms);
  bool partial = false;
  if (status == QXF_RESTORE_CUT_BACK) {
    partial = user && user->profileRead();
    status = partial ? QX_OK : QX_ERR_RECORD;
  }
  if (status == QX_OK && !user) status = QX_ERR_MISSING_OBJECT;
  if (status != QX_OK) {
    // Whatever of the stack did not read goes; the profile may still stand on its own.
    ClearStack(*this);
    user = nullptr;
    CQXFRsrcDatabase source;
    UserProfile profile;
    if (source.open(database.c_str(), QXGetCreatorId(), QXF_DB_USER, 0) != QX_OK ||
        !SalvageProfile(*this, source, PlayerOfDatabase(database), profile) ||
        forms->pushForm(APP_FORM_USER, new (std::nothrow) CAppUserForm, 0) != QX_OK ||
        !(user = AppFindUserForm(*forms))) {
      source.discard();
      ClearStack(*this);
      const QXString file = making ? QXString() : QXDatabaseFileInSaveFolder(database.c_str());
      if (!file.empty()) {
        HostReportProblem("the player database " + HostNativePath(file) + " cannot be read; it is left as it is");
        tellPlayer(TEXT_UNREADABLE_LEFT);
      }
      return status;
    }
    user->profile() = profile;
    user->readSavedGames(&source);
    source.discard();
    partial = true;
  }
  if (!partial && !user->lostSavedGame()) return QX_OK;
  // The next save writes only what was read: the file as it is now is kept beside it first, and
  // while no copy can be kept the file is not written at all.
  user->noteDamage(partial ? "is damaged past the player's profile" : "holds a damaged saved game");
  if (user->keepDamagedCopy()) tellPlayer(partial ? TEXT_PROFILE_ONLY : TEXT_SAVED_GAME_UNREADABLE);
  else tellPlayer(TEXT_DAMAGE_NOT_KEPT);
  return QX_OK;
}

void CAppApplication::tellPlayer(u16 textId) {
  if (std::find(m_notices.begin(), m_notices.end(), textId) == m_notices.end()) m_notices.push_back(textId);
}

void CAppApplication::tellSaveFailed(const QXString& path, const QXChar* player) {
  if (player) {
    const std::string where = path.empty() ? std::string("the save folder, which is not set") : HostNativePath(path);
    HostReportProblem("the progress of " + HostToUtf8(player) + " could not be saved to " + where + " (" +
                      QXLastFileError() + "); the file there is kept as it was");
  }
  switch (QXLastFileProblem()) {
    case QX_FILE_READ_ONLY: tellPlayer(TEXT_NOT_SAVED_READ_ONLY); break;
    case QX_FILE_FULL: tellPlayer(TEXT_NOT_SAVED_FULL); break;
    case QX_FILE_NO_FOLDER: tellPlayer(TEXT_NOT_SAVED_NO_FOLDER); break;
    default: tellPlayer(TEXT_NOT_SAVED_OTHER); break;
  }
}

void CAppApplication::showNotices() {
  if (m_notices.empty() || !formHandler()) return;
  const std::vector<u16> notices = std::move(m_notices);
  m_notices.clear();
  for (const u16 text : notices) showAlert(TEXT_MESSAGE_TITLE, text, TEXT_OK);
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

  ClearStack(*this);
  // The old database goes only once the profile is safe under the new name.
  i32 status = restorePlayer(oldDatabase);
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
  ClearStack(*this);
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
  ClearStack(*this);
  PushUserTitleAndSelect(*forms);
  showAlert(TEXT_MESSAGE_TITLE, MessageText(code), TEXT_OK);
  return QX_OK;
}
