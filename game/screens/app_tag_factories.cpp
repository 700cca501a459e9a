#include "game/screens/app_tag_factories.h"

#include <vector>

#include "game/screens/app_form_game.h"
#include "game/screens/app_form_gamecomplete.h"
#include "game/screens/app_form_paused.h"
#include "game/screens/app_form_presto_select.h"
#include "game/screens/app_form_tank_select.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_alien_bilaterus.h"
#include "game/world/app_object_alien_seeker.h"
#include "game/world/app_object_alien_shooter.h"
#include "game/world/app_object_anim_base.h"
#include "game/world/app_object_beetlemuncher.h"
#include "game/world/app_object_bilaterus_bone.h"
#include "game/world/app_object_breeder.h"
#include "game/world/app_object_carnivore.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_guppycruncher.h"
#include "game/world/app_object_missile.h"
#include "game/world/app_object_pet_creator.h"
#include "game/world/app_object_pet_seeker.h"
#include "game/world/app_object_pet_tappable.h"
#include "game/world/app_object_pet_universal.h"
#include "game/world/app_object_starcatcher.h"
#include "game/world/app_object_ultravore.h"

// Each restorable class adds its line here, in this order of tags: frmgame, frmcomp, frmtitle,
// frmuser, frmprsel, frmtsel, frmpau, objbil, objaseek, objasht, objbmnch, objbbone, objbreed,
// objcarn, objcoin, objfood, objguppy, objgupcr, objmiss, objpcr, objpseek, objptap, objpuni,
// objstar, objultra, objafrme; with its header above, e.g. {"frmtitle", CAppTitleForm::createInstance}.
std::span<const TagFactoryEntry> AppTagFactories() {
  static const std::vector<TagFactoryEntry> entries = {
      {"frmgame", CAppGameForm::createInstance},
      {"frmcomp", CAppGameCompleteForm::createInstance},
      {"frmtitle", CAppTitleForm::createInstance},
      {"frmuser", CAppUserForm::createInstance},
      {"frmprsel", CAppPrestoSelectForm::createInstance},
      {"frmtsel", CAppTankSelectForm::createInstance},
      {"frmpau", CAppPausedForm::createInstance},
      {"objbil", CAlienBilaterus::createInstance},
      {"objaseek", CAlienSeeker::createInstance},
      {"objasht", CAlienShooter::createInstance},
      {"objbmnch", CBeetlemuncher::createInstance},
      {"objbbone", CBilaterusBone::createInstance},
      {"objbreed", CBreeder::createInstance},
      {"objcarn", CCarnivore::createInstance},
      {"objcoin", CCoin::createInstance},
      {"objfood", CFood::createInstance},
      {"objguppy", CGuppy::createInstance},
      {"objgupcr", CGuppycruncher::createInstance},
      {"objmiss", CMissile::createInstance},
      {"objpcr", CPetCreator::createInstance},
      {"objpseek", CPetSeeker::createInstance},
      {"objptap", CPetTappable::createInstance},
      {"objpuni", CPetUniversal::createInstance},
      {"objstar", CStarcatcher::createInstance},
      {"objultra", CUltravore::createInstance},
      {"objafrme", CAnimFrames::createInstance},
  };
  return entries;
}
