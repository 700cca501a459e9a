// The tank's pet spawners: one pet by id, the user's pets at a level's start, a random pet the user owns
// that is not in the tank yet, and Zadezi's change of form.
#include <new>

#include "game/world/app_object_pet_creator.h"
#include "game/world/app_object_pet_seeker.h"
#include "game/world/app_object_pet_tappable.h"
#include "game/world/app_object_pet_universal.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_user_profile.h"
#include "platform/qx_system.h"

namespace {

// Bits 0 to 24: the 24 pets and the profile's fourth-slot bit, which makes nothing.
constexpr i32 USER_PET_BITS = 25;

CPet* MakePet(CTank* tank, u32 id) {
  switch (AppPetRow(id).petClass) {
    case PET_CLASS_CREATOR: return new (std::nothrow) CPetCreator(tank);
    case PET_CLASS_UNIVERSAL: return new (std::nothrow) CPetUniversal(tank);
    case PET_CLASS_TAPPABLE: return new (std::nothrow) CPetTappable(tank);
    case PET_CLASS_SEEKER: return new (std::nothrow) CPetSeeker(tank);
    default: return nullptr;
  }
}

}  // namespace

CBase* CTank::spawnPet(u32 id, i32 x, i32 y, u8 asPresto) {
  CPet* pet = MakePet(this, id);
  if (pet == nullptr) return nullptr;
  pet->initPet(id, x, y);
  if (adopt(pet) == nullptr) return nullptr;
  if (asPresto != 0) pet->beginPrestoForm();
  return pet;
}

void CTank::spawnUserPets() {
  const UserProfile* user = profile();
  if (user == nullptr || gameMode() == GAME_MODE_SANDBOX) return;
  const bool all = user->countUnlockedPets() <= user->petSlots();
  for (i32 bit = 0; bit < USER_PET_BITS; ++bit) {
    const u32 mask = 1u << bit;
    if (all ? user->isPetUnlocked(mask) : user->isPetChosen(mask)) spawnPet(mask, -1, -1, 0);
  }
}

bool CTank::addRandomPet() {
  const UserProfile* user = profile();
  if (user == nullptr) return false;
  // Both walks ask findPetById, which takes Zadezi in any form as Zadezi, so no second Zadezi is made.
  auto candidate = [&](u32 mask) { return user->isPetUnlocked(mask) && findPetById(mask) == nullptr; };
  i32 count = 0;
  for (i32 bit = 0; bit < PET_KINDS; ++bit) count += candidate(1u << bit) ? 1 : 0;
  if (count == 0) return false;
  const i32 pick = static_cast<i32>(QXRandom(static_cast<u32>(count)));
  i32 number = count;
  for (i32 bit = 0; bit < PET_KINDS; ++bit) {
    const u32 mask = 1u << bit;
    if (!candidate(mask)) continue;
    if (--number == pick) {
      spawnPet(mask, -1, -1, 0);
      break;
    }
  }
  return count > 1;
}

void CTank::transformPresto(u32 newId) {
  auto* presto = static_cast<CPet*>(findPresto());
  if (presto == nullptr) return;
  if (presto->getPetId() == newId) {
    presto->onTapped();
    return;
  }
  // The new form first: a form that cannot be made leaves Zadezi as it was.
  CBase* made = spawnPet(newId, presto->getX(), presto->getY(), 1);
  if (made == nullptr) return;
  const i32 vx = presto->getVx();
  presto->onRemoved();
  presto->invalidate(-1, -1);
  presto->setRemove(1);
  auto* form = static_cast<CPet*>(made);
  form->setVelocity(vx, form->getVy());
  form->setAnimState(FISH_STATE_SWIM);
}
