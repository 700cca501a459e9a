#include "game/screens/app_start_game.h"

#include <new>

#include "base/qx_status.h"
#include "framework/qxf_error.h"
#include "framework/qxf_form_handler.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_tank_select.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_hud.h"
#include "game/world/app_object_tank.h"
#include "app_text_names.h"

namespace {

constexpr i32 kSandboxCash = 999999;
constexpr i32 kHudKindLeave = 6;

}  // namespace

i32 AppStartGame(CQXFForm& caller) {
  CAppApplication* app = AppApplicationOf(caller);
  if (!app) return QXFReport(caller, QX_ERR_MISSING_OBJECT);
  CQXFFormHandler* forms = app->formHandler();
  if (!forms) return QXFReport(*app, QX_ERR_MISSING_OBJECT);
  CAppUserForm* user = AppFindUserForm(*forms);
  if (!user) return QXFReport(*app, QX_ERR_MISSING_OBJECT);

  forms->closeFormsAbove(APP_FORM_USER, false);
  i32 status = forms->pushForm(APP_FORM_GAME, new (std::nothrow) CAppGameForm, 0);
  if (status != QX_OK) return QXFReport(*app, status);
  auto* game = dynamic_cast<CAppGameForm*>(forms->findForm(APP_FORM_GAME));
  CTank* tank = game ? game->getTank() : nullptr;
  if (!tank) return QXFReport(*app, QX_ERR_MISSING_OBJECT);

  const UserProfile& profile = user->profile();
  const u32 mode = profile.getGameMode();
  if (!user->profile().isNewGame()) return app->resumeSavedGame(mode);

  // A player with as many pets as slots chooses them first; the pet choice starts the level.
  // When the pet choice cannot be opened, the level starts as it would without it, so that the
  // player is never left in a tank that does not run.
  const i32 pets = user->profile().countUnlockedPets();
  bool choosePets = pets >= profile.petSlots() && mode != GAME_MODE_SANDBOX;
  if (choosePets) {
    status = forms->pushForm(APP_FORM_PET_SELECT, AppNewScreen(*app, APP_FORM_PET_SELECT), 0);
    if (status == QX_OK && !forms->findForm(APP_FORM_PET_SELECT)) status = QX_ERR_GENERAL;
    choosePets = status == QX_OK;
  }
  if (!choosePets && mode == GAME_MODE_SANDBOX) {
    tank->init(0, 0);
    tank->setEggPieces(2);
    tank->hud().showAllButtons();
    tank->hud().setButtonPrice(kHudKindLeave, 0);
    tank->setCash(kSandboxCash);
  } else if (!choosePets) {
    i32 furthestTank = 0, furthestLevel = 0;
    user->profile().getFurthestLevel(&furthestTank, &furthestLevel);
    tank->init(static_cast<i8>(furthestTank), static_cast<i8>(furthestLevel));
  }
  if (mode == GAME_MODE_TIME_TRIAL || mode == GAME_MODE_CHALLENGE) {
    status = forms->pushForm(APP_FORM_TANK_SELECT, new (std::nothrow) CAppTankSelectForm, 0);
  }
  // The note on one pet more than the slots goes on top of everything, the tank choice included, so
  // that the player reads it first.
  if (choosePets && pets == profile.petSlots() + 1 && profile.completions() == 0) {
    app->showAlert(TEXT_MORE_PETS_TITLE, TEXT_MORE_PETS, TEXT_OK);
  }
  return status;
}
