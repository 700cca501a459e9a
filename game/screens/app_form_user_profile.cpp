// The user form's ties to the preferences' player list and to storage: a new or renamed profile, the
// save of the whole stack into the player's database, and the records offered to the best-record table.
#include "base/qx_status.h"
#include "framework/qxf_error.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_resource.h"
#include "framework/qxf_utils.h"
#include "game/screens/app_application.h"
#include "game/world/app_fonts.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_preferences.h"
#include "platform/qx_database.h"
#include "platform/qx_system.h"
#include "app_text_names.h"

namespace {


}  // namespace

QXString AppUserDatabaseName(const CAppPreferences& preferences, i16 userIndex) {
  QXChar name[QX_DATABASE_NAME_MAX + 1] = {};
  return preferences.getUserDatabaseName(userIndex, name, QX_DATABASE_NAME_MAX + 1) ? QXString(name) : QXString();
}

bool AppSameDatabaseName(const QXString& a, const QXString& b) {
  QXString x = a, y = b;
  QXFStrUpper(x.data());
  QXFStrUpper(y.data());
  return x == y;
}

u32 AppRefuseUserName(const CAppApplication& application, const QXChar* name) {
  const u16 length = name ? QXFStrLen(name) : 0;
  if (length == 0 || length >= APP_USER_NAME_SIZE) return APP_USER_MESSAGE_BAD_NAME;
  if (!QXIsValidDatabaseName((QXString(name) + APP_USER_DB_SUFFIX).c_str())) return APP_USER_MESSAGE_BAD_NAME;
  // A file whose name starts with a dot is hidden from the folder's listing.
  if (name[0] == u'.') return APP_USER_MESSAGE_NAME_DOT;
  // A space at either end cannot be seen in the list, and the handheld's storage drops a trailing one.
  if (name[0] == u' ' || name[length - 1] == u' ') return APP_USER_MESSAGE_NAME_SPACES;
  const CQXFFontManager* fonts = application.getFonts();
  for (u16 i = 0; i < length; ++i) {
    // A lone half of a surrogate pair has no file name of its own.
    const bool surrogate = name[i] >= 0xD800 && name[i] <= 0xDFFF;
    if (surrogate || (name[i] != u' ' && fonts && fonts->glyphIndex(name[i], APP_FONT_MAIN) == QX_NONE)) {
      return APP_USER_MESSAGE_NAME_UNSHOWN;
    }
  }
  return APP_USER_MESSAGE_NONE;
}

void CAppUserForm::checkSandboxName(bool upperCase) {
  QXChar special[APP_USER_NAME_SIZE] = {};
  if (m_application && m_application->getResources()) {
    m_application->getResources()->loadString(TEXT_SANDBOX_NAME, special, APP_USER_NAME_SIZE);
  }
  QXChar name[APP_USER_NAME_SIZE] = {};
  QXFStrCopy(name, APP_USER_NAME_SIZE, m_profile.name());
  if (upperCase) QXFStrUpper(name);
  if (special[0] != 0 && QXFStrCompare(name, special) == 0) m_profile.openSandbox();
}

i32 CAppUserForm::initProfile(i16 userIndex) {
  resetProfile();
  CAppPreferences* preferences = m_application ? m_application->preferences() : nullptr;
  QXChar name[APP_USER_NAME_SIZE] = {};
  if (!preferences || !preferences->getUserName(userIndex, name)) return QX_ERR_GENERAL;
  m_profile.setName(name);
  checkSandboxName(true);
  return saveProfile(userIndex);
}

i32 CAppUserForm::renameProfile(i16 userIndex, const QXChar* newName) {
  m_profile.setName(newName);
  CAppPreferences* preferences = m_application ? m_application->preferences() : nullptr;
  if (!preferences || !preferences->setUserName(userIndex, newName)) return QX_ERR_GENERAL;
  checkSandboxName(false);
  return saveProfile(userIndex);
}

i32 CAppUserForm::saveProfile(i16 userIndex) {
  CAppPreferences* preferences = m_application ? m_application->preferences() : nullptr;
  const QXString database = preferences ? AppUserDatabaseName(*preferences, userIndex) : QXString();
  if (!m_formHandler || database.empty()) return QX_ERR_GENERAL;
  const QXChar* name = preferences->userName(userIndex);
  if (!name || name[0] == 0) return QX_ERR_GENERAL;
  if (!keepDamagedCopy()) {
    // The line on stderr was said; the player hears why the copy could not be kept.
    if (m_application) m_application->tellSaveFailed(QXString(), nullptr);
    return QX_ERR_GENERAL;
  }
  const i32 status = m_formHandler->saveForms(QXGetCreatorId(), database.c_str());
  if (status < 0 && m_application) m_application->tellSaveFailed(QXDatabaseSavePath(database.c_str()), name);
  return status;
}

bool CAppUserForm::keepDamagedCopy() {
  if (m_damage.empty()) return true;
  // Every save tries again; stderr hears of the refusal once.
  if (QXKeepDamagedFile(m_restoredFrom, false, "the player database", m_damage,
                        "; the game goes on with what could be read",
                        "; it is left as it is, and nothing is saved into it until a copy can be kept", !m_copyRefused)
          .empty()) {
    m_copyRefused = true;
    return false;
  }
  m_damage.clear();
  return true;
}

void CAppUserForm::recordResult(u32 mode, i32 tank, i32 level, i32 value) {
  const std::optional<i16> offer = m_profile.recordResult(mode, tank, level, value);
  CAppPreferences* preferences = m_application ? m_application->preferences() : nullptr;
  if (offer && preferences) preferences->submitBestRecord(tank, level, m_profile.name(), *offer);
}
