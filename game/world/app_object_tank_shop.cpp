// The tank's levels that the shop bar sells, one row each: a purchase raises its level by a step,
// up to the last.
#include "game/world/app_object_events.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_hud_button.h"
#include "game/world/app_object_tank.h"

// The getters widen every level to i32 and the setters narrow it back to the field's own type, so
// buyUpgrade and upgradeFull treat all rows alike.
const TankUpgrade CTank::UPGRADES[] = {
    {HUD_FOOD_QUALITY, [](const CTank& t) { return static_cast<i32>(t.m_foodQuality); },
     [](CTank& t, i32 level) { t.m_foodQuality = static_cast<u32>(level); }, FOOD_QUALITY_3, true, true, nullptr,
     nullptr, HINT_FOOD_QUALITY_BOUGHT, HINT_FOOD_QUALITY_BOUGHT},
    {HUD_FOOD_COUNT, [](const CTank& t) { return static_cast<i32>(t.m_foodCount); },
     [](CTank& t, i32 level) { t.m_foodCount = static_cast<i16>(level); }, TANK_TOP_FOOD_COUNT, false, true, nullptr,
     nullptr, NO_HINT, HINT_FOOD_COUNT_BOUGHT},
    {HUD_WEAPON, [](const CTank& t) { return static_cast<i32>(t.m_weapon); },
     [](CTank& t, i32 level) { t.m_weapon = static_cast<i16>(level); }, TANK_TOP_WEAPON, false, true, nullptr, nullptr,
     NO_HINT, HINT_WEAPON_FULL},
    {HUD_EGG, [](const CTank& t) { return static_cast<i32>(t.m_eggPieces); },
     [](CTank& t, i32 level) { t.m_eggPieces = static_cast<i16>(level); }, TANK_EGG_PIECES, false, true,
     &CTank::restoreHudPrices, &CTank::endLevel, HINT_EGG_PIECE_BOUGHT, NO_HINT},
    {HUD_POTION, [](const CTank& t) { return static_cast<i32>(t.m_potion); },
     [](CTank& t, i32 level) { t.m_potion = static_cast<u8>(level); }, 1, false, false, nullptr, nullptr, NO_HINT,
     HINT_POTION_BOUGHT},
};

// Null means that the kind has no row here; both callers test for it.
const TankUpgrade* CTank::upgradeOf(i32 kind) {
  for (const TankUpgrade& upgrade : UPGRADES) {
    if (upgrade.kind == kind) return &upgrade;
  }
  return nullptr;
}

// A kind without a row counts as not full, so false alone does not show that something can be
// bought.
bool CTank::upgradeFull(i32 kind) const {
  const TankUpgrade* upgrade = upgradeOf(kind);
  return upgrade != nullptr && upgrade->level(*this) >= upgrade->last;
}

// True means that this purchase reached the last level, not merely that it was made. The potion
// goes from 0 to 1, its last level, and returns true; a second call changes nothing and returns
// false, as does an unknown kind.
bool CTank::buyUpgrade(i32 kind) {
  const TankUpgrade* upgrade = upgradeOf(kind);
  if (upgrade == nullptr || upgradeFull(kind)) return false;
  const i32 level = upgrade->level(*this);
  // The food's quality: the first becomes the second, any other the best.
  const bool toLast = upgrade->skipsToLast && level != FOOD_QUALITY_1;
  upgrade->setLevel(*this, toLast ? upgrade->last : level + 1);
  return upgradeFull(kind);
}
