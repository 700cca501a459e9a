// The players' saved files: the user list and the form stack rebuilt from them at start-up, a player's
// stack restored (or what of it is whole), and the saves of the current player and of the game played.
#include <algorithm>
#include <new>
#include <vector>

#include "base/qx_status.h"
#include "framework/qxf_database.h"
#include "framework/qxf_error.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_utils.h"
#include "game/screens/app_application.h"
#include "game/world/app_fonts.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_tank.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/screens/app_preferences.h"
#include "platform/qx_database.h"
#include "platform/qx_prefs.h"
#include "platform/qx_system.h"
#include "app_text_names.h"

namespace {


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

// The profile in these bytes (APP_USER_PROFILE_SIZE of them): it stands when it names its own player
// and its counts are in range.
bool ProfileIn(const CQXFObject& reporter, u8* data, const QXString& player, UserProfile& out) {
  CQXFStateStream stream;
  stream.mode = QXF_STREAM_READ_MEMORY;
  stream.data = data;
  stream.size = static_cast<u16>(APP_USER_PROFILE_SIZE);
  UserProfile profile;
  const bool read = UserProfileSerialise(reporter, stream, profile) == QX_OK;
  const bool whole = profile.standsFor(player) && read;
  if (whole) out = profile;
  return whole;
}

// The profile at the end of a record, read even when the record's checksum or the forms after it are
// damaged.
bool ProfileAtEnd(const CQXFObject& reporter, CQXFRsrcDatabase& database, u32 type, u16 id, const QXString& player,
                  UserProfile& out) {
  const u32 size = database.getResourceSize(type, id);
  u8* data = size >= APP_USER_PROFILE_SIZE ? database.getResource(type, id) : nullptr;
  if (!data) return false;
  const bool whole = ProfileIn(reporter, data + size - APP_USER_PROFILE_SIZE, player, out);
  database.releaseResource(type, id);
  return whole;
}

// The profile of the user form's record, saved form 0, or, where a damaged entry table lost that
// record's type or id, of whichever record ends in it; where the table leads to no record that ends
// in it, wherever in the file's bytes it stands whole.
bool SalvageProfile(const CQXFObject& reporter, CQXFRsrcDatabase& database, const QXString& player, UserProfile& out) {
  if (ProfileAtEnd(reporter, database, QXF_RES_SAVED_FORM, 0, player, out)) return true;
  u32 type = 0;
  u16 id = 0;
  for (u16 index = 0; database.database() && database.database()->resourceInfo(index, type, id); ++index) {
    if (ProfileAtEnd(reporter, database, type, id, player, out)) return true;
  }
  std::vector<u8> bytes;
  const QXString file = database.database() ? database.database()->filePath() : QXString();
  if (file.empty() || !QXReadFile(file, bytes) || bytes.size() < QX_DATABASE_HEADER_SIZE + APP_USER_PROFILE_SIZE) {
    return false;
  }
  // The last whole one: the user form's record is written after the saved games' forms.
  for (size_t at = bytes.size() - APP_USER_PROFILE_SIZE + 1; at-- > QX_DATABASE_HEADER_SIZE;) {
    if (ProfileIn(reporter, bytes.data() + at, player, out)) return true;
  }
  return false;
}

}  // namespace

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

  // Of files whose names differ only in case, the one whose name the settings hold (the current
  // player's first, then any listed one) stays that player's; without one, the first in name order.
  std::vector<QXString> known;
  for (i16 i = 0; preferencesLoaded && i < prefs->getUserCount(); ++i) known.emplace_back(prefs->userName(i));
  const auto rank = [&](const QXString& name) {
    return name == remembered ? 2 : std::find(known.begin(), known.end(), name) != known.end() ? 1 : 0;
  };
  prefs->clearUsers();
  CQXFRsrcDatabase finder;
  QXChar found[QX_DATABASE_NAME_MAX + 1] = {};
  std::vector<QXString> listed;
  for (u8 restart = 1; finder.findDatabase(creator, QXF_DB_USER, restart, found) == QX_OK; restart = 0) {
    listed.emplace_back(found);
  }
  std::vector<QXString> players;
  for (const QXString& database : listed) players.push_back(PlayerOfDatabase(database));
  for (size_t i = 0; i < listed.size(); ++i) {
    const QXString& name = players[i];
    if (name.empty()) continue;
    // The twin is the one of them that stays: the best ranked, of those the first.
    size_t kept = i;
    for (size_t j = 0; j < players.size(); ++j) {
      const bool before = rank(players[j]) > rank(players[kept]) || (rank(players[j]) == rank(players[kept]) && j < kept);
      if (before && !players[j].empty() && AppSameDatabaseName(players[j], name)) kept = j;
    }
    const QXString* twin = kept != i ? &players[kept] : nullptr;
    i16 index = -1;
    if (!twin && prefs->addUser(name.c_str(), &index)) continue;
    // A player left off the list is said, with the way back, so that his file is not lost from sight.
    const std::string why =
        twin ? "it is the file of " + QXToUtf8(*twin) + " but for case; another file name lists it"
        : name.size() >= APP_NAME_SIZE ? "its player's name is longer than 10 characters; a shorter file name lists it"
                                       : "eight players are listed already; deleting one lists it at the next start";
    const QXString file = QXDatabaseFileInSaveFolder(listed[i].c_str());
    QXReportProblem("the player database " + QXNativePath(file.empty() ? listed[i] : file) +
                    " is not listed: " + why);
    tellPlayer(TEXT_PLAYERS_UNLISTED);
  }
  // A player's file that is not a player database any more is left as it is, and said so: creating
  // the player again keeps it aside before anything is saved under its name.
  for (const QXString& file : files) {
    if (std::find(listed.begin(), listed.end(), file) != listed.end() ||
        std::find(said.begin(), said.end(), file) != said.end()) {
      continue;
    }
    const QXString path = QXDatabaseSavePath(file.c_str());
    QXReportProblem("the player database " + QXNativePath(path) + " cannot be read (" + QXWhyUnreadable(path) +
                    "); it is left as it is and its player is not listed");
    tellPlayer(TEXT_UNREADABLE_LEFT);
  }

  // Settings the system would not let the game read, or that were damaged or cannot be saved, were
  // said on stderr; the player is told too.
  switch (QXSettingsRefused()) {
    case QX_SETTINGS_FILE_REFUSED: tellPlayer(TEXT_SETTINGS_UNREADABLE); break;
    case QX_SETTINGS_FOLDER_REFUSED: tellPlayer(TEXT_SAVE_FOLDER_UNREADABLE); break;
    default: break;
  }
  const u32 settings = QXSettingsNotices();
  if (settings & QX_SETTINGS_NO_COPY) tellPlayer(TEXT_SETTINGS_NOT_KEPT);
  else if (settings & QX_SETTINGS_PUT_ASIDE) tellPlayer(TEXT_SETTINGS_PUT_ASIDE);
  else if (settings & QX_SETTINGS_PART_KEPT) tellPlayer(TEXT_SETTINGS_MENDED);
  if (settings & QX_SETTINGS_NOT_MADE) tellPlayer(TEXT_SETTINGS_NOT_MADE);

  bool restored = false;
  if (remember) {
    const i16 index = prefs->findUserAnyCase(remembered);
    prefs->setCurrentUser(index);
    const QXString database = AppUserDatabaseName(*prefs, index);
    if (!database.empty()) restored = restorePlayer(database) == QX_OK;
  }
  // A remembered player whose file did not load is not playing: the title is built for no one.
  if (remember && !restored) {
    std::vector<u8> bytes;
    const QXString file = QXDatabaseFileInSaveFolder((QXString(remembered) + APP_USER_DB_SUFFIX).c_str());
    if (!file.empty() && !QXReadFile(file, bytes)) m_refusedCurrent = remembered;
  }
  if (!restored) {
    prefs->setCurrentUser(APP_NO_USER);
    clearStack();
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
    clearStack();
    user = nullptr;
    CQXFRsrcDatabase source;
    UserProfile profile;
    if (source.open(database.c_str(), QXGetCreatorId(), QXF_DB_USER, 0) != QX_OK ||
        !SalvageProfile(*this, source, PlayerOfDatabase(database), profile) ||
        forms->pushForm(APP_FORM_USER, new (std::nothrow) CAppUserForm, 0) != QX_OK ||
        !(user = AppFindUserForm(*forms))) {
      source.discard();
      clearStack();
      const QXString file = making ? QXString() : QXDatabaseFileInSaveFolder(database.c_str());
      if (!file.empty()) {
        QXReportProblem("the player database " + QXNativePath(file) + " cannot be read (" + QXWhyUnreadable(file) +
                        "); it is left as it is");
        tellPlayer(TEXT_UNREADABLE_LEFT);
      }
      return status;
    }
    user->profile() = profile;
    user->readSavedGames(&source);
    source.discard();
    partial = true;
  }
  if (!partial && !user->lostSavedGame() && !user->readDamagedTable()) return QX_OK;
  // The next save writes only what was read: the file as it is now is kept beside it first, and
  // while no copy can be kept the file is not written at all. A damaged entry table that cost
  // nothing is mended by that save.
  const u16 told = partial ? TEXT_PROFILE_ONLY : user->lostSavedGame() ? TEXT_SAVED_GAME_UNREADABLE : TEXT_HEADER_MENDED;
  user->noteDamage(partial                  ? "is damaged past the player's profile"
                   : user->lostSavedGame() ? "holds a damaged saved game"
                                           : "has a damaged entry table");
  tellPlayer(user->keepDamagedCopy() ? told : TEXT_DAMAGE_NOT_KEPT);
  return QX_OK;
}

i32 CAppApplication::saveCurrentProfile() {
  CAppUserForm* user = userForm();
  if (!user || !m_preferences) return QX_OK;
  return user->saveProfile(m_preferences->getCurrentUser());
}

void CAppApplication::tellSaveFailed(const QXString& path, const QXChar* player) {
  if (player) {
    const std::string where = path.empty() ? std::string("the save folder, which is not set") : QXNativePath(path);
    QXReportProblem("the progress of " + QXToUtf8(player) + " could not be saved to " + where + " (" +
                    QXLastFileError() + "); the file there is kept as it was");
  }
  switch (QXLastFileProblem()) {
    case QX_FILE_READ_ONLY: tellPlayer(TEXT_NOT_SAVED_READ_ONLY); break;
    case QX_FILE_FULL: tellPlayer(TEXT_NOT_SAVED_FULL); break;
    case QX_FILE_NO_FOLDER: tellPlayer(TEXT_NOT_SAVED_NO_FOLDER); break;
    default: tellPlayer(TEXT_NOT_SAVED_OTHER); break;
  }
}

i32 CAppApplication::resumeSavedGame(u32 gameMode) {
  CAppUserForm* user = userForm();
  CAppGameForm* game = AppFindGameForm(this);
  i32 status = QX_ERR_GENERAL;
  if (user && game) {
    status = user->restoreSavedGame(static_cast<u16>(AppModeIndex(gameMode)), *game, true);
    if (status >= 0) {
      // As after the pause screen, the player finds the tank again before it runs.
      game->holdAfterResume();
      return status;
    }
  }
  returnToTitle();
  showAlert(TEXT_MESSAGE_TITLE, TEXT_SAVED_GAME_LOST, TEXT_OK);
  return status;
}

i32 CAppApplication::saveGameAndQuitToTitle() {
  CAppUserForm* user = userForm();
  auto* game = static_cast<CAppGameForm*>(findForm(APP_FORM_GAME));
  if (user && game && game->getGameMode() != GAME_MODE_SANDBOX) {
    user->storeSavedGame(static_cast<u16>(AppModeIndex(game->getGameMode())), *game);
  }
  const i32 status = returnToTitle();
  return user ? saveCurrentProfile() : status;
}
