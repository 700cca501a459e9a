/*
 * Lets the player choose, create, rename, delete or take over a player through dialogs built on
 * one common base. The base finds the application and form handler on loading and keeps the
 * parameter as a player index; each dialog then turns its button commands into one action.
 * Creating, renaming and switching check their input and leave a request with the application,
 * while deleting and starting afresh change the player list or database directly. Refusals are
 * mostly handed to the application as a message code. A row number in the selection list is the
 * index in the preferences' player list, and code throughout relies on that.
 */
#include "game/screens/app_forms_user_setup.h"

#include <new>
#include <vector>

#include "base/qx_status.h"
#include "framework/qxf_database.h"
#include "framework/qxf_error.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_gadget_list.h"
#include "framework/qxf_gadget_textentry.h"
#include "framework/qxf_resource.h"
#include "framework/qxf_utils.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_preferences.h"
#include "game/world/app_fonts.h"
#include "platform/qx_database.h"
#include "platform/qx_system.h"
#include "app_text_names.h"
#include "app_form_names.h"
#include "app_gadget_names.h"

namespace {

constexpr size_t kLabelChars = 64;
constexpr u16 kPromptChars = 160;
constexpr u16 kListFont = APP_FONT_MAIN;

// Whether the name entry left out letters it was given.
bool LeftOutChars(CQXFForm& form, u16 entryId) {
  // An entry that is absent or of another kind counts as having left nothing out.
  const auto* entry = dynamic_cast<const CQXFGadgetTextEntry*>(form.getGadget(entryId));
  return entry && entry->leftOutChars();
}

// The names under which the save folder holds a database, whatever their case.
std::vector<QXString> StoredAnyCase(const QXString& database) {
  // The name serves as a search pattern, so a player called A* would also list Ab-GMUser; the
  // comparison below drops such a match.
  std::vector<QXString> stored = QXListSaveFolder(database.c_str());
  // The name itself may hold the pattern's '*' and '?'.
  std::erase_if(stored, [&](const QXString& name) { return !AppSameDatabaseName(name, database); });
  return stored;
}

}  // namespace

// Letters left out by the entry are refused before the name itself is looked at, because what
// remains is not what the player typed. The index of the player being renamed lets that player
// change only the case: player 2 going from max to MAX is found as holder 2 and passes.
bool AppCheckUserName(CAppApplication& application, const QXChar* name, bool leftOut, i16 renamed) {
  if (const u32 refusal = leftOut ? APP_USER_MESSAGE_NAME_UNSHOWN : AppRefuseUserName(application, name)) {
    application.setUserMessage(refusal);
    return false;
  }
  const i16 holder = application.preferences() ? application.preferences()->findUserAnyCase(name) : APP_NO_USER;
  if (holder >= 0 && holder != renamed) {
    application.setUserMessage(APP_USER_MESSAGE_NAME_TAKEN);
    return false;
  }
  return true;
}

// The form is pushed first and adjusted afterwards, as its gadgets can be removed only once it is
// loaded. Without a cancel button there must be a first player, and CAppCreateUserForm::onCommand
// checks for that same gadget before it cancels.
i32 AppOpenCreateUserForm(CQXFFormHandler& forms, bool withCancel) {
  const i32 status = forms.pushForm(APP_FORM_CREATE_USER, new (std::nothrow) CAppCreateUserForm, 0);
  if (status != QX_OK) return status;
  CQXFForm* form = forms.findForm(APP_FORM_CREATE_USER);
  if (!form) return QX_ERR_MISSING_OBJECT;
  if (!withCancel) {
    form->removeGadget(APP_GADGET_CANCEL);
    form->setMenuId(APP_MENU_CREATE_FIRST_USER);
  }
  return QX_OK;
}

// --- the common part ---

i32 CAppUserDialog::loadFromResource(u16 id, u32 param) {
  const i32 status = CAppShoulderForm::loadFromResource(id, param);
  if (status != QX_OK) return QXFReport(*this, status);
  m_application = AppApplicationOf(*this);
  // The line number is passed on so that the report names the check that failed and not the
  // helper.
  if (!m_application) return missing(__LINE__);
  m_formHandler = m_application->formHandler();
  if (!m_formHandler) return missing(__LINE__);
  // Renaming and deleting are pushed with the marked row as parameter. Choosing and creating are
  // pushed with 0 and do not use the index.
  m_userIndex = static_cast<i16>(param);
  return QX_OK;
}

// Looked up on each call and not kept, since the user form may have begun to close in the
// meantime.
CAppUserForm* CAppUserDialog::userForm() const { return AppFindUserForm(*this); }

// Serves both dialogs with a name field, each under its own gadget id. A dialog with neither gets
// null, and its keys go straight to the base class.
CQXFGadget* CAppUserDialog::nameEntry() {
  CQXFGadget* entry = getGadget(APP_GADGET_CREATE_ENTRY);
  return entry ? entry : getGadget(APP_GADGET_RENAME_ENTRY);
}

i32 CAppUserDialog::onKey(const KeyEvent& event) {
  CQXFGadget* entry = nameEntry();
  if (entry && event.navigation) {
    // Enter confirms only while the name field has the focus; on another gadget it keeps its
    // ordinary meaning.
    if (event.key == QXF_VK_ENTER && gadgetHandler && gadgetHandler->focusedId() == entry->id()) {
      return AppPressButton(*this, APP_COMMAND_LEFT_SOFT_KEY);
    }
    // The name field takes Back as a backspace wherever the focus is, so an empty name is the
    // dialog's to answer.
    const QXChar* name = entry->getText();
    // With letters in the field Back goes on to the base class, so it leaves the dialog only when
    // there is nothing left to erase.
    if (event.key == QXF_VK_BACK && (!name || name[0] == 0)) return AppPressButton(*this, APP_COMMAND_RIGHT_SOFT_KEY);
  }
  return CAppShoulderForm::onKey(event);
}

i32 CAppUserDialog::onBack() { return AppPressButton(*this, APP_COMMAND_RIGHT_SOFT_KEY); }

i32 CAppUserDialog::missing(i32 line) const {
  return QXFReport(*this, QX_ERR_MISSING_OBJECT, __FILE__, line);
}

// --- choosing a player (1191) ---

i32 CAppSelectUserForm::loadFromResource(u16 id, u32 param) {
  const i32 status = CAppUserDialog::loadFromResource(id, param);
  if (status != QX_OK) return status;
  // The later methods work on this list, so a layout without it is refused at loading.
  if (!dynamic_cast<CQXFGadgetList*>(getGadget(APP_GADGET_USER_LIST))) return missing(__LINE__);
  CAppPreferences* preferences = m_application->preferences();
  if (!preferences) return missing(__LINE__);
  const i16 current = preferences->getCurrentUser();
  if (preferences->isValidUser(current)) {
    // The current progress is saved before the player can choose, rename or delete anyone. With no
    // valid current player there is nothing to save.
    if (CAppUserForm* user = userForm()) user->saveProfile(current);
  }
  fillList();
  return QX_OK;
}

void CAppSelectUserForm::fillList() {
  auto* list = dynamic_cast<CQXFGadgetList*>(getGadget(APP_GADGET_USER_LIST));
  CAppPreferences* preferences = m_application ? m_application->preferences() : nullptr;
  if (!list || !preferences) return;
  list->clearRows();
  for (i16 i = 0; i < preferences->getUserCount(); ++i) {
    // The row id is the player's index, which is why the marked row can be passed on as a user
    // index.
    list->addLabelRow(static_cast<u16>(i), 0, kListFont, preferences->userName(i));
  }
  const i16 current = preferences->getCurrentUser();
  // Without a valid current player the first row is marked instead.
  const u16 row = static_cast<u16>(preferences->isValidUser(current) ? current : 0);
  list->highlightRow(row);
  // The choice starts on the current player, so that choosing at once keeps them.
  list->selectRow(row);
  nameMarkedUser();
}

// The buttons act on the marked row (the one last tapped, or last pressed Enter on), which the list
// keeps in its highlight whether it has the focus or not; the keys' cursor only moves over the rows.
// The label says whom: the current player, or the one marked in its place.
void CAppSelectUserForm::nameMarkedUser() {
  auto* list = dynamic_cast<CQXFGadgetList*>(getGadget(APP_GADGET_USER_LIST));
  CAppPreferences* preferences = m_application ? m_application->preferences() : nullptr;
  CQXFResourceManager* resources = m_application ? m_application->getResources() : nullptr;
  if (!list || !preferences || !resources) return;
  const i16 current = preferences->getCurrentUser();
  const u16 marked = list->highlightedRow();
  QXChar name[APP_USER_NAME_SIZE] = {};
  u16 text = TEXT_PLAYING_AS;
  // The order of the tests matters: getUserName fills the name as a side effect, and only when
  // another player is marked. Otherwise the current player's name is fetched, or the text for
  // nobody if there is none.
  if (marked != QX_NONE && static_cast<i16>(marked) != current && preferences->getUserName(static_cast<i16>(marked), name)) {
    text = TEXT_MARKED_PLAYER;
  } else if (!preferences->getUserName(current, name)) {
    resources->loadString(TEXT_NOBODY, name, APP_USER_NAME_SIZE);
  }
  QXChar label[kLabelChars] = {};
  resources->loadString(text, label, kLabelChars);
  // The whole label is set again before the name goes in. The previous call has used up the #a, so
  // replacing alone would find nothing to replace.
  setGadgetText(APP_GADGET_USER_NAME_TEXT, label);
  replaceGadgetText(APP_GADGET_USER_NAME_TEXT, u"#a", name);
}

i32 CAppSelectUserForm::onEvent(const FormEvent& event) {
  if (event.type != QXF_FORM_ACTIVATED) return QX_NOT_HANDLED;
  // Returning from a dialog above activates this form, and the list may have changed by then.
  // Filling it again also moves the mark back to the current player.
  fillList();
  return QX_HANDLED;
}

i32 CAppSelectUserForm::onCommand(const ControlEvent& event) {
  auto* list = dynamic_cast<CQXFGadgetList*>(getGadget(APP_GADGET_USER_LIST));
  if (!list || !m_formHandler) return missing(__LINE__);
  if (event.code == QXF_CONTROL_LIST_ROW) {
    // A tap on a row only marks it; the switch waits for a button.
    list->highlightRow(event.listRow);
    nameMarkedUser();
    return QX_HANDLED;
  }
  if (event.code != QXF_CONTROL_BUTTON) return QX_NOT_HANDLED;
  const u16 selected = list->highlightedRow();
  const bool any = selected != QX_NONE;
  switch (event.gadgetId) {
    // These two answer as handled even with nothing marked, whereas the named buttons below then
    // pass the command on.
    case 1:
    case 2:
      if (any) switchToSelected();
      return QX_HANDLED;
    case APP_GADGET_CHOOSE:
      if (!any) return QX_NOT_HANDLED;
      switchToSelected();
      return QX_HANDLED;
    case APP_GADGET_RENAME:
      if (!any) return QX_NOT_HANDLED;
      // The marked row becomes the dialog's m_userIndex.
      m_formHandler->pushForm(APP_FORM_RENAME_USER, new (std::nothrow) CAppRenameUserForm, selected);
      return QX_HANDLED;
    case APP_GADGET_DELETE:
      if (!any) return QX_NOT_HANDLED;
      m_formHandler->pushForm(APP_FORM_DELETE_USER, new (std::nothrow) CAppDeleteUserForm, selected);
      return QX_HANDLED;
    case APP_GADGET_NEW_USER:
      // The limit is checked before the dialog opens, so that nobody types a name that cannot be
      // added.
      if (m_application->preferences()->getUserCount() >= APP_MAX_USERS) {
        m_application->setUserMessage(APP_USER_MESSAGE_LIST_FULL);
      } else {
        AppOpenCreateUserForm(*m_formHandler, true);
      }
      return QX_HANDLED;
    default:
      return QX_NOT_HANDLED;
  }
}

i32 CAppSelectUserForm::onMenu(const MenuEvent& event) {
  // The menu item and the button share an id, so the item is turned into a press and onCommand
  // holds the only copy of the rule.
  if (event.code == QXF_MENU_CHOSEN && event.itemId == APP_GADGET_NEW_USER) return AppPressButton(*this, event.itemId);
  return CAppUserDialog::onMenu(event);
}

i32 CAppSelectUserForm::onBack() {
  CAppPreferences* preferences = m_application ? m_application->preferences() : nullptr;
  // Without a valid current player Back is swallowed, and the dialog stays until someone is chosen
  // or created.
  if (preferences && preferences->isValidUser(preferences->getCurrentUser())) close();
  return QX_HANDLED;
}

i32 CAppSelectUserForm::switchToSelected() {
  auto* list = dynamic_cast<CQXFGadgetList*>(getGadget(APP_GADGET_USER_LIST));
  CAppUserForm* user = userForm();
  if (!m_formHandler || !user || !list) return missing(__LINE__);
  // Read before the forms are closed, because the list belongs to this dialog, which is among
  // them. Callers have already made sure that a row is marked.
  const u16 selected = list->highlightedRow();
  m_formHandler->closeFormsAbove(APP_FORM_USER, false);
  // Every form above the user form is closing, so this writes the profile alone.
  user->saveProfile(m_application->preferences()->getCurrentUser());
  // Comes after the save, which still has to write the profile of the player who is leaving. The
  // preferences need no check here, as loading refuses the dialog without them.
  m_application->requestUserSwitch(static_cast<i16>(selected), APP_FORM_TITLE);
  return QX_OK;
}

// --- a new player (1195) ---

i32 CAppCreateUserForm::onCommand(const ControlEvent& event) {
  if (event.code != QXF_CONTROL_BUTTON) return QX_NOT_HANDLED;
  if (event.gadgetId == APP_COMMAND_LEFT_SOFT_KEY || event.gadgetId == APP_GADGET_CREATE) {
    // A refused name gives an error and leaves the dialog open, so that the name can be corrected.
    if (createUser() >= 0) close();
  } else if (event.gadgetId == APP_GADGET_CANCEL && getGadget(APP_GADGET_CANCEL)) {
    // Reached only while the button exists, so a first player cannot be cancelled.
    close();
  }
  return QX_HANDLED;
}

i32 CAppCreateUserForm::createUser() {
  const QXChar* name = getGadget(APP_GADGET_CREATE_ENTRY) ? getGadgetText(APP_GADGET_CREATE_ENTRY) : nullptr;
  if (!getGadget(APP_GADGET_CREATE_ENTRY) || !userForm()) return missing(__LINE__);
  if (!AppCheckUserName(*m_application, name, LeftOutChars(*this, APP_GADGET_CREATE_ENTRY))) return QX_ERR_GENERAL;
  i16 index = -1;
  // The name joins the list before the request, which needs the index that addUser hands back.
  if (!m_application->preferences()->addUser(name, &index)) {
    m_application->setUserMessage(APP_USER_MESSAGE_ADD_FAILED);
    // Reported as success on purpose of the caller's test: the dialog closes and the message tells
    // of the failure.
    return QX_OK;
  }
  // Goes back to the selection if that dialog is in the stack, otherwise to the title, as when the
  // first player is made.
  const u16 back = m_formHandler->findForm(APP_FORM_SELECT_USER) ? APP_FORM_SELECT_USER : APP_FORM_TITLE;
  m_application->requestUserCreate(name, index, back);
  return QX_OK;
}

// --- renaming (1192) ---

i32 CAppRenameUserForm::loadFromResource(u16 id, u32 param) {
  const i32 status = CAppUserDialog::loadFromResource(id, param);
  if (status != QX_OK) return status;
  const QXChar* name = m_application->preferences() ? m_application->preferences()->userName(m_userIndex) : nullptr;
  // An index without a name puts in an empty string, so that the placeholder itself is not shown.
  replaceGadgetText(APP_GADGET_USER_NAME_TEXT, u"#a", name ? name : u"");
  return QX_OK;
}

i32 CAppRenameUserForm::onCommand(const ControlEvent& event) {
  if (event.code != QXF_CONTROL_BUTTON) return QX_NOT_HANDLED;
  if (event.gadgetId == APP_COMMAND_LEFT_SOFT_KEY || event.gadgetId == APP_GADGET_RENAME_OK) {
    // The result is not looked at: unlike the creation dialog, this one closes after a refusal
    // too.
    renameUser();
    close();
  } else if (event.gadgetId == APP_GADGET_CANCEL) {
    close();
  }
  return QX_HANDLED;
}

i32 CAppRenameUserForm::renameUser() {
  if (!userForm() || !getGadget(APP_GADGET_RENAME_ENTRY)) return missing(__LINE__);
  const QXChar* name = getGadgetText(APP_GADGET_RENAME_ENTRY);
  // Passing the player's own index keeps a change of case from being refused as a name already
  // taken.
  if (!AppCheckUserName(*m_application, name, LeftOutChars(*this, APP_GADGET_RENAME_ENTRY), m_userIndex)) {
    return QX_ERR_GENERAL;
  }
  // A file under the new name, in any case, belongs to a player not on the list unless it is the
  // player's own file itself: the rename would save over it.
  const QXString database = QXString(name) + APP_USER_DB_SUFFIX;
  const QXString own = m_application->preferences() ? AppUserDatabaseName(*m_application->preferences(), m_userIndex) : QXString();
  const std::vector<QXString> stored = StoredAnyCase(database);
  // Going from Max to MAX finds only the player's own Max-GMUser and passes. If max-GMUser is
  // stored beside it, two files match and the rename is refused.
  if (!stored.empty() && !(stored.size() == 1 && stored.front() == own)) {
    m_application->setUserMessage(APP_USER_MESSAGE_NAME_TAKEN);
    return QX_ERR_GENERAL;
  }
  m_application->requestUserRename(name, m_userIndex);
  return QX_OK;
}

// --- deleting (1193) ---

i32 CAppDeleteUserForm::loadFromResource(u16 id, u32 param) {
  const i32 status = CAppUserDialog::loadFromResource(id, param);
  if (status != QX_OK) return status;
  const QXChar* name = m_application->preferences() ? m_application->preferences()->userName(m_userIndex) : nullptr;
  replaceGadgetText(APP_GADGET_USER_NAME_TEXT, u"#a", name ? name : u"");
  return QX_OK;
}

i32 CAppDeleteUserForm::onCommand(const ControlEvent& event) {
  if (event.code != QXF_CONTROL_BUTTON) return QX_NOT_HANDLED;
  if (event.gadgetId == APP_COMMAND_LEFT_SOFT_KEY || event.gadgetId == APP_GADGET_DELETE_OK) {
    deleteUser();
    close();
  } else if (event.gadgetId == APP_GADGET_CANCEL) {
    close();
  }
  return QX_HANDLED;
}

i32 CAppDeleteUserForm::deleteUser() {
  CAppPreferences* preferences = m_application->preferences();
  if (!userForm() || !preferences) return missing(__LINE__);
  // Count, current player and database name are all taken before the removal, because afterwards
  // the same index may stand for another player or for none.
  const i16 count = preferences->getUserCount();
  const i16 current = preferences->getCurrentUser();
  const QXString database = AppUserDatabaseName(*preferences, m_userIndex);
  // An empty name means the index is not valid, and then neither the list nor any file is touched.
  if (!database.empty()) {
    preferences->removeUser(m_userIndex);
    deleteUserDatabase(database.c_str());
  }
  if (count > 1) {
    // The count is from before the removal, so more than one means somebody is left. If the
    // current player was deleted, the first one takes over; otherwise the preferences are asked
    // again, since the old index belonged to the longer list.
    m_application->requestUserSwitch(m_userIndex == current ? 0 : preferences->getCurrentUser(), APP_FORM_SELECT_USER);
    return QX_OK;
  }
  // The last player is gone, so no one is current and the creation dialog opens without a way to
  // cancel.
  preferences->setCurrentUser(APP_NO_USER);
  return AppOpenCreateUserForm(*m_formHandler, false) == QX_OK ? QX_OK : missing(__LINE__);
}

i32 CAppDeleteUserForm::deleteUserDatabase(const QXChar* name) {
  CQXFRsrcDatabase database;
  // The database has to be open before it can delete itself. deleteUser ignores the status, so a
  // failure here does not bring the player back to the list.
  const i32 status = database.open(name, QXGetCreatorId(), QXF_DB_USER, 0);
  if (status != QX_OK) return status;
  return database.deleteDatabase();
}

// --- a new player whose database exists (1197) ---

i32 CAppImportUserForm::loadFromResource(u16 formId, u32 parameter) {
  const i32 status = CAppUserDialog::loadFromResource(formId, parameter);
  if (status != QX_OK) return status;
  const QXString typed = savedDatabase(false), found = savedDatabase(true);
  // The prompt from the layout stays when the stored name is spelled as typed. Only a difference
  // in case needs the text that names the stored player.
  if (found.empty() || found == typed || !resources()) return QX_OK;
  const QXString suffix(APP_USER_DB_SUFFIX);
  QXChar text[kPromptChars + 1] = {};
  resources()->loadString(TEXT_SAVED_BEFORE_AS, text, kPromptChars + 1);
  setGadgetText(APP_GADGET_IMPORT_PROMPT, text);
  // Cuts off the seven characters of the suffix: MAX-GMUser has ten and leaves MAX.
  replaceGadgetText(APP_GADGET_IMPORT_PROMPT, u"#a", found.substr(0, found.size() - suffix.size()).c_str());
  return QX_OK;
}

// Gives the name as the player list spells it, or with asStored as the save folder spells it. It
// is empty when there is no such player or file; of several matches the first is taken.
QXString CAppImportUserForm::savedDatabase(bool asStored) const {
  const QXString database =
      m_application->preferences() ? AppUserDatabaseName(*m_application->preferences(), m_userIndex) : QXString();
  if (!asStored || database.empty()) return database;
  const std::vector<QXString> stored = StoredAnyCase(database);
  return stored.empty() ? QXString() : stored.front();
}

i32 CAppImportUserForm::onCommand(const ControlEvent& event) {
  if (event.code != QXF_CONTROL_BUTTON) return QX_NOT_HANDLED;
  if (event.gadgetId == APP_COMMAND_LEFT_SOFT_KEY || event.gadgetId == APP_GADGET_KEEP) {
    // Keeping needs no further step here, as the stored file is left untouched.
    close();
  } else if (event.gadgetId == APP_GADGET_CANCEL) {
    // In this dialog the cancel gadget means starting afresh, not leaving things as they are.
    CAppUserForm* user = userForm();
    if (!user) {
      m_application->setUserMessage(APP_USER_MESSAGE_ADD_FAILED);
      return QX_HANDLED;
    }
    // What the new profile replaces is the progress of a player saved before: a copy of it stays, and
    // without one nothing is replaced.
    const QXString stored = savedDatabase(true);
    const QXString file = stored.empty() ? QXString() : QXDatabaseFileInSaveFolder(stored.c_str());
    const QXString kept = file.empty() ? QXString() : QXCopyAside(file, u".before-afresh");
    // Only a file that exists needs a copy. If the copy fails, the method returns before
    // initProfile can replace the progress.
    if (!file.empty() && kept.empty()) {
      QXReportProblem("the player database " + QXNativePath(file) + " could not be copied aside (" + QXLastFileError() +
                        "); it keeps its progress and is not started afresh");
      m_application->tellPlayer(TEXT_AFRESH_NOT_KEPT);
      close();
      return QX_HANDLED;
    }
    if (!file.empty()) {
      QXReportProblem("the player database " + QXNativePath(file) + " is started afresh for " +
                        QXToUtf8(m_application->preferences()->userName(m_userIndex)) + "; what it held is kept as " +
                        QXNativePath(kept));
    }
    // Resets the profile and saves it at once, so it has to come after the copy.
    user->initProfile(m_userIndex);
  }
  return QX_HANDLED;
}

// Back presses the key that keeps the stored progress, where the base class would press the right
// one.
i32 CAppImportUserForm::onBack() { return AppPressButton(*this, APP_COMMAND_LEFT_SOFT_KEY); }
