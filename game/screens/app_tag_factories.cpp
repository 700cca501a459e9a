#include "game/screens/app_tag_factories.h"

#include <vector>

#include "game/screens/app_form_game.h"
#include "game/screens/app_form_gamecomplete.h"
#include "game/screens/app_form_paused.h"
#include "game/screens/app_form_presto_select.h"
#include "game/screens/app_form_tank_select.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_world_tags.h"

// Each restorable screen adds its line here, in this order of tags: frmgame, frmcomp, frmtitle,
// frmuser, frmprsel, frmtsel, frmpau; with its header above, e.g. {"frmtitle", CAppTitleForm::createInstance}.
// The game world's objects follow.
std::span<const TagFactoryEntry> AppTagFactories() {
  static const std::vector<TagFactoryEntry> entries = [] {
    std::vector<TagFactoryEntry> screens = {
        {"frmgame", CAppGameForm::createInstance},
        {"frmcomp", CAppGameCompleteForm::createInstance},
        {"frmtitle", CAppTitleForm::createInstance},
        {"frmuser", CAppUserForm::createInstance},
        {"frmprsel", CAppPrestoSelectForm::createInstance},
        {"frmtsel", CAppTankSelectForm::createInstance},
        {"frmpau", CAppPausedForm::createInstance},
    };
    const std::span<const TagFactoryEntry> world = AppWorldTagFactories();
    screens.insert(screens.end(), world.begin(), world.end());
    return screens;
  }();
  return entries;
}
