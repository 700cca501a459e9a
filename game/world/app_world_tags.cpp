/*
 * Ties each object tag to the static function that makes such an object, in one table that
 * AppWorldTagFactories hands out as a read-only view. The headers above are needed for the
 * addresses of those functions; no object is made here. A caller walks the span in its order and
 * matches or registers each pair itself, so the order of the lines is part of the result.
 */
#include "game/world/app_world_tags.h"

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

// Each restorable object adds its line here, in this order of tags: objbil, objaseek, objasht,
// objbmnch, objbbone, objbreed, objcarn, objcoin, objfood, objguppy, objgupcr, objmiss, objpcr,
// objpseek, objptap, objpuni, objstar, objultra, objafrme; with its header above, e.g.
// {"objcoin", CCoin::createInstance}.
std::span<const TagFactoryEntry> AppWorldTagFactories() {
  // Static storage is what lets the returned span stay valid after the call; a plain local array
  // would be gone by then. Being constexpr, the table is ready before any start-up code could ask
  // for it.
  static constexpr TagFactoryEntry entries[] = {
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
  // The span takes its length, now 19, from the array, so a new line needs no count changed.
  return entries;
}
