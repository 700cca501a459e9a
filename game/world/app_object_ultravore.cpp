/*
 * Fills in the carnivore's shared routines for one kind of creature: each override passes on its
 * own creature kind, first animation, coin or prey, and the tank's spawn function makes one
 * through the AppSpawnFish template.
 */
#include "game/world/app_object_ultravore.h"

#include <new>

#include "game/world/app_object_carnivore_life.h"
#include "game/world/app_object_coin.h"
#include "app_anim_names.h"

namespace {

constexpr i32 FIRST_ANIM = ANIM_ULTRAVORE_SWIM;

}  // namespace

CUltravore::CUltravore(CQXFObject* owner) : CCarnivore(owner) { setName("objultra"); }

CUltravore::CUltravore() = default;

// Answers null when memory runs out, since nothrow new does not throw.
CQXFObject* CUltravore::createInstance() { return new (std::nothrow) CUltravore(); }

void CUltravore::init(u8 dropIn) { initKind(CREATURE_ULTRAVORE, dropIn, 1500, 625, 500); }

void CUltravore::update() { step(COIN_TREASURE, 0); }

void CUltravore::setAnimState(i32 state) { showState(state, FIRST_ANIM); }

CBase* CUltravore::findTarget(i32 x, i32 y) { return findPrey(CREATURE_CARNIVORE, 0, x, y); }

CBase* CTank::spawnUltravore(u8 dropIn) { return AppSpawnFish<CUltravore>(*this, dropIn); }
