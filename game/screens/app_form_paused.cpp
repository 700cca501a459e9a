/*
 * Holds the pause state over a game: the game picture is darkened, the music is matched to the
 * tank and the menu is trimmed to what the current mode allows. Resuming and Back both end in
 * onCommand, which closes the forms above the game. Menu choices that this form does not use up
 * itself go on to the application. The game form and its tank are looked up anew on each event,
 * and either may be absent.
 */
#include "game/screens/app_form_paused.h"

#include <new>

#include "base/qx_status.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_list.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_flow.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_sandbox.h"
#include "game/screens/app_form_shoulder.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_tank.h"
#include "app_menu_names.h"
#include "app_form_names.h"
#include "app_gadget_names.h"

namespace {

constexpr u8 kShade = 120;
constexpr u16 kAlwaysHidden[] = {MENU_GAME_SETTINGS, MENU_SPARE_B};
// Hidden by onMenu unless the game is in sandbox mode; without a game form they are hidden too.
constexpr u16 kSandboxOnly[] = {MENU_PET_PANEL, MENU_FISH_PANEL, MENU_NOTHING, MENU_ALIEN_PANEL, MENU_SANDBOX, MENU_SPARE_A};

}  // namespace

CAppPausedForm::CAppPausedForm() { setName("frmpau"); }

CAppPausedForm::~CAppPausedForm() = default;

CQXFObject* CAppPausedForm::createInstance() { return new (std::nothrow) CAppPausedForm(); }

i32 CAppPausedForm::onCommand(const ControlEvent& event) {
  if (event.code != QXF_CONTROL_BUTTON || event.gadgetId != APP_GADGET_RESUME) return QX_NOT_HANDLED;
  CAppApplication* application = AppApplicationOf(*this);
  CQXFFormHandler* forms = application != nullptr ? application->formHandler() : nullptr;
  if (forms == nullptr) return QX_HANDLED;
  // The game is told before the forms above it close, while this form is still in place.
  if (CAppGameForm* game = AppFindGameForm(application)) game->holdAfterResume();
  // A bonus form lies above the game, so when one is open the closing stops there and the bonus
  // goes on instead of being closed too.
  forms->closeFormsAbove(forms->findForm(APP_FORM_BONUS) != nullptr ? APP_FORM_BONUS : APP_FORM_GAME, false);
  return QX_HANDLED;
}

i32 CAppPausedForm::onEvent(const FormEvent& event) {
  if (event.type != QXF_FORM_ACTIVATED) return QX_HANDLED;
  CAppApplication* application = AppApplicationOf(*this);
  if (application == nullptr || application->getAudio() == nullptr) return QX_HANDLED;
  CAppGameForm* game = AppFindGameForm(application);
  i16 music = APP_MUSIC_MENU;
  // Aliens in the tank take precedence; otherwise the tank index itself serves as the music
  // number. Without a tank the menu music plays.
  if (game != nullptr && game->getTank() != nullptr) {
    music = game->getTank()->alienCount() > 0 ? TANK_ALIEN_MUSIC : game->getTank()->tankIndex();
  }
  application->getAudio()->changeMusic(music, false);
  return QX_HANDLED;
}

i32 CAppPausedForm::onMenu(const MenuEvent& event) {
  CAppApplication* application = AppApplicationOf(*this);
  if (application == nullptr) return QX_ERR_GENERAL;
  CAppGameForm* game = AppFindGameForm(application);
  CTank* tank = game != nullptr ? game->getTank() : nullptr;
  if (event.code == QXF_MENU_SHOWN) {
    for (u16 item : kAlwaysHidden) setMenuItemFlags(item, QXF_ITEM_HIDDEN);
    if (tank == nullptr || tank->findPresto() == nullptr) setMenuItemFlags(MENU_PRESTO, QXF_ITEM_HIDDEN);
    if (game == nullptr || game->getGameMode() != GAME_MODE_SANDBOX) {
      for (u16 item : kSandboxOnly) setMenuItemFlags(item, QXF_ITEM_HIDDEN);
      // A background is the tank index itself: chosen during an adventure it would move the player
      // into another tank's rules and record the level there, so only the sandbox offers them.
      for (u16 item = MENU_BACKGROUND_1; item <= MENU_BACKGROUND_5; ++item) setMenuItemFlags(item, QXF_ITEM_HIDDEN);
    }
  } else if (event.code == QXF_MENU_CHOSEN) {
    CQXFForm* panel = nullptr;
    if (event.itemId == MENU_PET_PANEL) panel = new (std::nothrow) CAppSandboxPetSelectForm();
    if (event.itemId == MENU_FISH_PANEL) panel = new (std::nothrow) CAppSandboxFishSelectForm();
    if (event.itemId == MENU_ALIEN_PANEL) panel = new (std::nothrow) CAppSandboxAlienSelectForm();
    // Other items leave panel null, and so does a failed allocation; both go on to the checks
    // below and then to the application.
    if (panel != nullptr) {
      application->formHandler()->pushForm(APP_FORM_SANDBOX_PANEL, panel, 0);
      return QX_HANDLED;
    }
    if (event.itemId == MENU_NOTHING) return QX_HANDLED;
    if (event.itemId >= MENU_BACKGROUND_1 && event.itemId <= MENU_BACKGROUND_5 && tank != nullptr) {
      // The items are consecutive, so the third background gives index 2. The command still goes
      // on to the application afterwards.
      tank->setBackground(static_cast<i8>(event.itemId - MENU_BACKGROUND_1));
    }
  }
  return application->onMenuCommand(event);
}

i32 CAppPausedForm::drawBackground() {
  CQXFGraphics* g = graphics();
  if (g == nullptr) return QX_HANDLED;
  g->fillArea(0, 0, g->screenWidth(), g->screenHeight(), 0, kShade, 0);
  g->flush();
  return QX_HANDLED;
}

i32 CAppPausedForm::onBack() { return AppPressButton(*this, APP_GADGET_RESUME); }
