/*
 * Runs the main menu as a form whose callbacks share a little state: the composed greeting, the
 * name it was made for, its vertical offset and the tick of the last activation. Loading composes
 * the greeting and closing marks the player as returning, so the order of these two events decides
 * which greeting is read. Mode buttons and the sandbox menu item meet in startMode, which either
 * asks about a saved game or starts a new one. The update callback compares the current name with
 * the greeted one and composes the greeting again when they differ.
 */
#include "game/screens/app_form_title.h"

#include <new>

#include "base/qx_status.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_error.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_list.h"
#include "framework/qxf_resource.h"
#include "framework/qxf_utils.h"
#include "game/screens/app_application.h"
#include "game/screens/app_start_game.h"
#include "game/world/app_fonts.h"
#include "game/screens/app_form_alert.h"
#include "game/screens/app_form_help.h"
#include "game/screens/app_form_hscore_display.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/screens/app_preferences.h"
#include "platform/qx_system.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_text_names.h"
#include "app_menu_names.h"
#include "app_form_names.h"
#include "app_gadget_names.h"

namespace {

// A start counts only when more than this many ticks have passed since activation: with activation
// at 1000, a press at 1050 is dropped and one at 1051 goes through.
constexpr u32 kStartGuardTicks = 50;
constexpr size_t kAlertTextSize = 250;
constexpr u16 kGreetingFont = APP_FONT_LARGE;

}  // namespace

CAppTitleForm::CAppTitleForm() { setName("frmtitle"); }

CQXFObject* CAppTitleForm::createInstance() { return new (std::nothrow) CAppTitleForm(); }

i32 CAppTitleForm::loadFromResource(u16 id, u32 param) {
  const i32 status = CQXFForm::loadFromResource(id, param);
  return status != QX_OK ? QXFReport(*this, status) : QX_OK;
}

// The application gaining or losing focus sends the title no activation events.
i32 CAppTitleForm::onAppActivate(i32) { return QX_OK; }

// Empty while no player is current.
void CAppTitleForm::currentName(QXChar out[APP_USER_NAME_SIZE]) const {
  // Cleared first, so that the caller reads an empty string when the application or its
  // preferences are absent.
  out[0] = 0;
  const CAppApplication* app = AppApplicationOf(*this);
  if (app && app->preferences()) app->preferences()->getUserName(app->preferences()->getCurrentUser(), out);
}

void CAppTitleForm::makeGreeting() {
  CAppApplication* app = AppApplicationOf(*this);
  CAppUserForm* user = AppFindUserForm(*this);
  if (!app) return;
  // The name is kept in the member because onUpdate compares against it to notice a change of
  // player.
  currentName(m_greetedName);
  const bool back = user && user->profile().returning();
  // Before the first player is made, behind the new-player dialog, there is no name to greet.
  const u16 greeting = m_greetedName[0] == 0 ? TEXT_GREETING_NO_NAME : back ? TEXT_GREETING_BACK : TEXT_GREETING_NEW;
  m_greeting[0] = 0;
  app->getResources()->loadString(greeting, m_greeting, APP_GREETING_SIZE);
  // The name goes in before the measuring below, since its length decides how the text wraps.
  QXFStrReplace(m_greeting, APP_GREETING_SIZE, u"#a", m_greetedName);
  QXRect size{};
  i32 longest = 0;
  fonts()->measureWrapped(m_greeting, kGreetingFont, LayoutTable[LAYOUT_GREETING_WIDTH], &size, &longest);
  // Centres the wrapped text in its box: in a box 60 high, text 40 high starts 10 below the top.
  // Text taller than the box gives a negative offset and starts above it.
  m_greetingOffset = static_cast<i16>((LayoutTable[LAYOUT_GREETING_HEIGHT] - size.height) / 2);
}

i32 CAppTitleForm::onEvent(const FormEvent& event) {
  switch (event.type) {
    case QXF_FORM_LOADED:
      // The plane has to stay loaded until the form closes, because drawBackground fills the
      // screen from it.
      graphics()->loadPlane(APP_TITLE_PLANE);
      makeGreeting();
      break;
    case QXF_FORM_CLOSING:
      // Set on closing and not on loading, so that makeGreeting still sees a first visit as new.
      if (CAppUserForm* user = AppFindUserForm(*this)) user->profile().setReturning();
      graphics()->unloadPlane(APP_TITLE_PLANE);
      break;
    case QXF_FORM_ACTIVATED:
      // Restarts the time that both startMode and onBack measure their guards from.
      m_activationTick = QXGetTicks();
      if (CAppApplication* app = AppApplicationOf(*this); app && app->getAudio()) {
        app->getAudio()->changeMusic(APP_MUSIC_MENU, false);
      }
      break;
    default:
      break;
  }
  return QX_HANDLED;
}

i32 CAppTitleForm::drawBackground() {
  graphics()->flush();
  graphics()->fillBackground(APP_TITLE_PLANE);
  return QX_HANDLED;
}

i32 CAppTitleForm::drawForeground() {
  CQXFGraphics* g = graphics();
  const i16 x = LayoutTable[LAYOUT_GREETING_X], y = LayoutTable[LAYOUT_GREETING_Y];
  const i16 width = LayoutTable[LAYOUT_GREETING_WIDTH], height = LayoutTable[LAYOUT_GREETING_HEIGHT];
  // Only the greeting depends on its rectangle being dirty; an earned award is drawn on every
  // call.
  if (g->isRectDirty(x, y, width, height)) {
    fonts()->drawWrapped(m_greeting, x, static_cast<i16>(y + m_greetingOffset), width, height, 1, kGreetingFont, 255);
  }
  const CAppUserForm* user = AppFindUserForm(*this);
  // At most one award is shown. The stories go first, so a player who has earned both sees only
  // their picture.
  if (user && user->profile().allStories()) {
    g->drawBlob(BLOB_AWARD_STORIES, LayoutTable[LAYOUT_STORIES_AWARD_X], LayoutTable[LAYOUT_STORIES_AWARD_Y], 0,
                255);
  } else if (user && user->profile().allShopPets()) {
    g->drawBlob(BLOB_AWARD_SHOP, LayoutTable[LAYOUT_SHOP_AWARD_X], LayoutTable[LAYOUT_SHOP_AWARD_Y], 0, 255);
  }
  return QX_HANDLED;
}

i32 CAppTitleForm::onCommand(const ControlEvent& event) {
  if (event.code != QXF_CONTROL_BUTTON) return QX_NOT_HANDLED;
  CAppApplication* app = AppApplicationOf(*this);
  CAppUserForm* user = AppFindUserForm(*this);
  switch (event.gadgetId) {
    case APP_GADGET_ADVENTURE:
      startMode(GAME_MODE_ADVENTURE);
      return QX_HANDLED;
    case APP_GADGET_TIME_TRIAL:
      // AppFindUserForm reaches the user form through the application, so past this check app is
      // not null either and showAlert can be called on it.
      if (!user) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
      // Either one completion or a furthest tank of at least 1 opens the mode; a profile with 0
      // for both gets the locked alert.
      if (user->profile().completions() >= 1 || user->profile().furthestTank() >= 1) startMode(GAME_MODE_TIME_TRIAL);
      else app->showAlert(TEXT_LOCKED_TITLE, TEXT_TIME_TRIAL_LOCKED, TEXT_OK);
      return QX_HANDLED;
    case APP_GADGET_CHALLENGE:
      if (!user) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
      // Stricter than the time trial: the furthest tank does not count here, only a completion.
      if (user->profile().completions() >= 1) startMode(GAME_MODE_CHALLENGE);
      else app->showAlert(TEXT_LOCKED_TITLE, TEXT_CHALLENGE_LOCKED, TEXT_OK);
      return QX_HANDLED;
    case APP_GADGET_HELP:
      if (app && app->formHandler()) app->formHandler()->pushForm(APP_FORM_HELP, new (std::nothrow) CAppHelpForm, 0);
      return QX_NOT_HANDLED;
    case APP_GADGET_CHOOSE_USER:
      if (app && app->formHandler()) {
        app->formHandler()->pushForm(APP_FORM_SELECT_USER, new (std::nothrow) CAppSelectUserForm, 0);
      }
      return QX_NOT_HANDLED;
    default:
      return QX_NOT_HANDLED;
  }
}

i32 CAppTitleForm::startMode(u32 mode) {
  CAppApplication* app = AppApplicationOf(*this);
  CQXFFormHandler* forms = app ? app->formHandler() : nullptr;
  CAppUserForm* user = AppFindUserForm(*this);
  if (!forms || !user) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  // Checked before the profile is touched, so a dropped press leaves the game mode as it was.
  if (QXGetTicks() - m_activationTick <= kStartGuardTicks) return QX_NOT_HANDLED;
  // Set before the alert opens, so the profile already holds the chosen mode while the player
  // decides.
  user->profile().setGameMode(mode);
  const u16 slot = static_cast<u16>(AppModeIndex(mode));
  // The sandbox does not ask about a saved game; another mode asks only when its slot holds a
  // state of non-zero size.
  if (mode != GAME_MODE_SANDBOX && user->hasSavedGame(slot)) {
    if (forms->pushForm(APP_ALERT_CONTINUE_OR_NEW, new (std::nothrow) CAppAlertForm, 0) != QX_OK) return QX_NOT_HANDLED;
    CQXFForm* alert = forms->findForm(APP_ALERT_CONTINUE_OR_NEW);
    // Only the adventure replaces the alert's texts; the other modes keep those the form was
    // loaded with.
    if (alert && mode == GAME_MODE_ADVENTURE) {
      QXChar text[kAlertTextSize] = {};
      app->getResources()->loadString(TEXT_NEW_ADVENTURE, text, kAlertTextSize);
      alert->setGadgetText(APP_GADGET_NEW_GAME, text);
      text[0] = 0;
      app->getResources()->loadString(TEXT_CONTINUE_OR_NEW, text, kAlertTextSize);
      QXChar number[QXF_INT_TEXT_SIZE] = {};
      // The profile counts tanks and levels from 0 and the screen from 1, so tank 0 and level 2
      // read as 1 and 3. Each number is in the text before the next conversion reuses the buffer.
      QXFStrReplace(text, kAlertTextSize, u"#a", QXFIntToStr(number, QXF_INT_TEXT_SIZE, user->profile().currentTank() + 1));
      QXFStrReplace(text, kAlertTextSize, u"#b", QXFIntToStr(number, QXF_INT_TEXT_SIZE, user->profile().currentLevel() + 1));
      alert->setGadgetText(APP_GADGET_ALERT_TEXT, text);
    }
    return QX_NOT_HANDLED;
  }
  user->profile().setNewGame(1);
  AppStartGame(*this);
  return QX_NOT_HANDLED;
}

i32 CAppTitleForm::onMenu(const MenuEvent& event) {
  CAppApplication* app = AppApplicationOf(*this);
  if (!app) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  if (event.code == QXF_MENU_SHOWN) {
    setMenuItemFlags(MENU_GAME_SETTINGS, QXF_ITEM_HIDDEN);
    const CAppUserForm* user = AppFindUserForm(*this);
    if (!user || !user->profile().sandbox()) setMenuItemFlags(MENU_SANDBOX, QXF_ITEM_HIDDEN);
  } else if (event.code == QXF_MENU_CHOSEN && event.itemId == MENU_SANDBOX) {
    startMode(GAME_MODE_SANDBOX);
  } else if (event.code == QXF_MENU_CHOSEN && event.itemId == MENU_HIGH_SCORES && app->formHandler()) {
    invalidate();
    // The title marks itself as closing here, so it does not stay beneath the high scores.
    closing = 1;
    app->formHandler()->pushForm(APP_FORM_HSCORE_DISPLAY, new (std::nothrow) CAppHScoreDisplayForm, 0);
  }
  // Menu events go on to the application even when they were acted on above.
  return app->onMenuCommand(event);
}

i32 CAppTitleForm::onKey(const KeyEvent&) {
  if (!AppFindUserForm(*this)) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  return QX_NOT_HANDLED;
}

i32 CAppTitleForm::onPen(const PenEvent&) { return QX_NOT_HANDLED; }

i32 CAppTitleForm::onBack() {
  // Applies only once guardBack has been called. A Back inside the guard time is swallowed as
  // handled; a later one takes the form's ordinary way.
  if (m_backGuarded && QXGetTicks() - m_activationTick <= APP_ALERT_GUARD_TICKS) return QX_HANDLED;
  return CQXFForm::onBack();
}

// The current player can change while the title stands beneath the players' dialogs (the last one
// deleted): the greeting follows, so that it never greets a player who is not playing.
i32 CAppTitleForm::onUpdate() {
  QXChar name[APP_USER_NAME_SIZE] = {};
  currentName(name);
  if (QXFStrCompare(name, m_greetedName) != 0) {
    // This also renews m_greetedName, so the next update finds the names equal and does not redraw
    // again.
    makeGreeting();
    invalidate();
  }
  return QX_NOT_HANDLED;
}
