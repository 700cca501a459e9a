#include "game/screens/app_application_tags.h"

#include <vector>

#include "game/screens/app_form_game.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_anim_base.h"
#include "game/world/app_object_beetlemuncher.h"
#include "game/world/app_object_breeder.h"
#include "game/world/app_object_carnivore.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_guppycruncher.h"
#include "game/world/app_object_starcatcher.h"
#include "game/world/app_object_ultravore.h"

// Each restorable class adds its line here, in this order of tags: frmgame, frmcomp, frmtitle,
// frmuser, frmprsel, frmtsel, frmpau, objbil, objaseek, objasht, objbmnch, objbbone, objbreed,
// objcarn, objcoin, objfood, objguppy, objgupcr, objmiss, objpcr, objpseek, objptap, objpuni,
// objstar, objultra, objafrme; with its header above, e.g. {"frmtitle", CAppTitleForm::createInstance}.
std::span<const TagFactoryEntry> AppTagFactories() {
  static const std::vector<TagFactoryEntry> entries = {
      {"frmgame", CAppGameForm::createInstance},
      {"frmtitle", CAppTitleForm::createInstance},
      {"frmuser", CAppUserForm::createInstance},
      {"objbmnch", CBeetlemuncher::createInstance},
      {"objbreed", CBreeder::createInstance},
      {"objcarn", CCarnivore::createInstance},
      {"objcoin", CCoin::createInstance},
      {"objfood", CFood::createInstance},
      {"objguppy", CGuppy::createInstance},
      {"objgupcr", CGuppycruncher::createInstance},
      {"objstar", CStarcatcher::createInstance},
      {"objultra", CUltravore::createInstance},
      {"objafrme", CAnimFrames::createInstance},
  };
  return entries;
}
