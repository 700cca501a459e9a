/*
 * Lets the player pick one of four tanks for a time-trial or challenge game and writes the choice
 * into the game form and the profile. setup removes the gadgets of tanks the profile has not
 * opened, and chooseTank applies the same limits again when a button arrives through onCommand. An
 * accepted tank closes the form and uncovers the game; a refused one raises an alert and leaves
 * the form open. The game form must already exist, because chooseTank looks it up and does nothing
 * without it.
 */
#include "game/screens/app_form_tank_select.h"

#include <new>

#include "base/qx_status.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_error.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_list.h"
#include "framework/qxf_utils.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_alert.h"
#include "game/screens/app_form_shoulder.h"
#include "game/screens/app_form_stories.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "app_text_names.h"
#include "app_menu_names.h"
#include "app_sprite_set_names.h"

namespace {

// Loaded and unloaded as a group in onEvent, so a set added here is handled at both ends.
constexpr u16 kBlobSets[] = {SPRITE_SET_TANK_CHOICE, SPRITE_SET_TANK_CHOICE_PRESSED, SPRITE_SET_TANK_CHOICE_FOCUSED};
// Three gadget ids stand for each tank, and the column is the tank: 1310 is in column 1 and picks
// tank 1. The literal ids have to match the form's resource.
constexpr u16 kTankButtons[3][4] = {
    {APP_GADGET_TANK_FIRST, APP_GADGET_TANK_FIRST + 1, APP_GADGET_TANK_FIRST + 2, APP_GADGET_TANK_FIRST + 3},
    {1309, 1310, 1311, 1312},
    {1314, 1315, 1316, 1317}};
constexpr u16 kMenuHidden[] = {MENU_GAME_SETTINGS, MENU_SPARE_B, MENU_PRESTO, MENU_PET_PANEL, MENU_FISH_PANEL, MENU_NOTHING,
                               MENU_ALIEN_PANEL, MENU_SANDBOX, MENU_SPARE_A};

}  // namespace

CAppTankSelectForm::CAppTankSelectForm() { setName("frmtsel"); }

CQXFObject* CAppTankSelectForm::createInstance() { return new (std::nothrow) CAppTankSelectForm(); }

i32 CAppTankSelectForm::tankOfGadget(u16 gadgetId) {
  for (const auto& set : kTankButtons) {
    for (i32 tank = 0; tank < 4; ++tank) {
      if (set[tank] == gadgetId) return tank;
    }
  }
  return -1;
}

// The user form has to be found before setup runs, since setup reads the profile without checking
// for it.
i32 CAppTankSelectForm::loadFromResource(u16 id, u32 param) {
  const i32 status = CQXFForm::loadFromResource(id, param);
  if (status != QX_OK) return QXFReport(*this, status);
  m_application = AppApplicationOf(*this);
  if (!m_application || !m_application->formHandler()) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  m_userForm = AppFindUserForm(*this);
  if (!m_userForm) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  setup();
  return QX_OK;
}

// Loads the resource again before removing anything, so a repeated call starts from the full set
// of gadgets and follows the profile as it is now.
i32 CAppTankSelectForm::setup() {
  const i32 status = CQXFForm::loadFromResource(formId, parameter);
  if (status != QX_OK) return QXFReport(*this, status);
  const UserProfile& profile = m_userForm->profile();
  i32 open = 0;
  if (profile.getGameMode() == GAME_MODE_CHALLENGE) {
    // The count of challenge tanks leaves one more open: 0 opens tank 0 alone, 3 opens all four.
    open = profile.challengeTanks() + 1;
    setGadgetValue(APP_GADGET_TANK_HEADING, TEXT_CHALLENGE_HEADING);
  } else if (profile.getGameMode() == GAME_MODE_TIME_TRIAL) {
    // One completion opens every tank. Before that furthestTank is itself the number of open
    // tanks, so 2 leaves tanks 0 and 1. The stories button is removed in this mode.
    open = profile.completions() >= 1 ? 4 : profile.furthestTank();
    removeGadget(APP_GADGET_TANK_STORIES);
  }
  for (i32 tank = 0; tank < 4; ++tank) {
    // In any other mode open is still 0, so all four of these gadgets go.
    if (tank >= open) removeGadget(static_cast<u16>(APP_GADGET_TANK_OPEN_FIRST + tank));
  }
  return QX_OK;
}

// Takes the tank only if the mode allows it, by the same limits as setup: below furthestTank in
// time trial, up to and including challengeTanks in challenge. The choice goes to the game as its
// mode index and to the profile as the last tank of that mode.
i32 CAppTankSelectForm::chooseTank(i32 tank) {
  CQXFFormHandler* forms = m_application ? m_application->formHandler() : nullptr;
  auto* game = forms ? dynamic_cast<CAppGameForm*>(forms->findForm(APP_FORM_GAME)) : nullptr;
  if (!game || !m_userForm) return 0;
  UserProfile& profile = m_userForm->profile();
  u16 refusal = 0;
  i32 shown = 0;
  if (profile.getGameMode() == GAME_MODE_TIME_TRIAL) {
    if (profile.completions() >= 1 || profile.furthestTank() > tank) {
      game->setModeIndex(static_cast<u8>(tank));
      profile.setLastTank(GAME_MODE_TIME_TRIAL, static_cast<u8>(tank));
      return 1;
    }
    refusal = TEXT_TIME_TRIAL_TANK_LOCKED;
    // The number put into the alert counts from 1, so this names the locked tank itself: tank 2 is
    // shown as 3.
    shown = tank + 1;
  } else if (profile.getGameMode() == GAME_MODE_CHALLENGE) {
    if (tank <= profile.challengeTanks()) {
      game->setModeIndex(static_cast<u8>(tank));
      profile.setLastTank(GAME_MODE_CHALLENGE, static_cast<u8>(tank));
      return 1;
    }
    refusal = TEXT_CHALLENGE_TANK_LOCKED;
    // Here the number is that of the tank before the locked one, again counted from 1: tank 2 is
    // refused with a 2.
    shown = tank;
  } else {
    return 0;
  }
  // If no alert comes back there is no text to fill in, and the tank is still refused.
  if (CAppAlertForm* alert = m_application->showAlert(TEXT_LOCKED_TITLE, refusal, TEXT_OK)) {
    QXChar number[QXF_INT_TEXT_SIZE] = {};
    alert->replaceGadgetText(APP_GADGET_ALERT_TEXT, u"#a", QXFIntToStr(number, QXF_INT_TEXT_SIZE, shown));
  }
  return 0;
}

i32 CAppTankSelectForm::openStories() {
  if (m_userForm && m_application) {
    // With no story unlocked, showFirst would close the book straight away, so the player gets an
    // alert instead.
    if (!m_userForm->profile().hasAnyStory()) {
      m_application->showAlert(TEXT_LOCKED_TITLE, TEXT_NO_STORIES, TEXT_OK);
    } else if (auto* stories = new (std::nothrow) CAppStoriesForm()) {
      // showFirst must wait until the push has succeeded, because it reloads the form's gadgets
      // and changes them.
      if (m_application->formHandler()->pushForm(APP_FORM_STORIES, stories, 0) == QX_OK) stories->showFirst();
    }
  }
  return QX_HANDLED;
}

// Only an accepted tank closes the form; after a refusal the player can pick again.
i32 CAppTankSelectForm::onCommand(const ControlEvent& event) {
  if (event.code != QXF_CONTROL_BUTTON) return QX_NOT_HANDLED;
  if (event.gadgetId == APP_GADGET_TANK_STORIES) return openStories();
  const i32 tank = tankOfGadget(event.gadgetId);
  if (tank >= 0 && chooseTank(tank) == 1) {
    invalidate();
    closing = 1;
  }
  return QX_NOT_HANDLED;
}

// Keys and pen are left alone here, as a choice arrives as a button event in onCommand.
i32 CAppTankSelectForm::onKey(const KeyEvent&) { return QX_NOT_HANDLED; }

i32 CAppTankSelectForm::onPen(const PenEvent&) { return QX_NOT_HANDLED; }

i32 CAppTankSelectForm::onEvent(const FormEvent& event) {
  CQXFGraphics* g = graphics();
  switch (event.type) {
    case QXF_FORM_LOADED:
      g->loadPlane(APP_TANK_SELECT_PLANE);
      for (u16 set : kBlobSets) g->loadBlobSet(set);
      break;
    case QXF_FORM_CLOSING:
      g->unloadPlane(APP_TANK_SELECT_PLANE);
      for (u16 set : kBlobSets) g->unloadBlobSet(set);
      break;
    case QXF_FORM_ACTIVATED:
      if (m_application && m_application->getAudio()) m_application->getAudio()->changeMusic(APP_MUSIC_MENU, false);
      break;
    default:
      break;
  }
  return QX_HANDLED;
}

i32 CAppTankSelectForm::onMenu(const MenuEvent& event) {
  if (!m_application) return QX_ERR_GENERAL;
  if (event.code == QXF_MENU_SHOWN) {
    for (u16 item : kMenuHidden) setMenuItemFlags(item, QXF_ITEM_HIDDEN);
  } else if (event.code == QXF_MENU_CHOSEN && event.itemId == MENU_STORE_AND_QUIT) {
    // The game being set up is abandoned: nothing is stored for the mode.
    CQXFFormHandler* forms = m_application->formHandler();
    forms->closeFormsAbove(APP_FORM_USER, false);
    forms->pushForm(APP_FORM_TITLE, new (std::nothrow) CAppTitleForm, 0);
    return QX_HANDLED;
  }
  return m_application->onMenuCommand(event);
}

i32 CAppTankSelectForm::onUpdate() { return QX_NOT_HANDLED; }

i32 CAppTankSelectForm::drawBackground() {
  graphics()->flush();
  graphics()->fillBackground(APP_TANK_SELECT_PLANE);
  return QX_HANDLED;
}

i32 CAppTankSelectForm::drawForeground() { return QX_HANDLED; }

// Uses the menu item, so that leaving by Back and leaving by the menu share the branch in onMenu.
i32 CAppTankSelectForm::onBack() { return AppChooseMenuItem(*this, MENU_STORE_AND_QUIT); }
