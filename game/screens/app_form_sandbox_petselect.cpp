/*
 * Offers all 24 pets to the running tank, except that a tank with a Zadezi gets no second one
 * here: build leaves its cover in place and its animation unstarted, and choose refuses it.
 */
#include "base/qx_status.h"
#include "game/screens/app_form_sandbox.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_tank.h"
#include "app_layout_names.h"

// The x entry directly follows the y entry and is computed from it, so y must be written first.
void CAppSandboxPetSelectForm::getPetOffset(u32 pet, u16* xEntry, u16* yEntry) {
  *yEntry = AppPetSlotOffsetEntry(pet);
  *xEntry = static_cast<u16>(*yEntry + 1);
}

void CAppSandboxPetSelectForm::itemOffset(u16 item, u16* xEntry, u16* yEntry) const {
  getPetOffset(1u << item, xEntry, yEntry);
}

void CAppSandboxPetSelectForm::build(CTank& tank) {
  // Stops before the last cover, which depends on the tank.
  for (u16 i = 0; i < APP_PANEL_COVERS - 1; ++i) removeGadget(static_cast<u16>(APP_GADGET_PANEL_COVER + i));
  const bool prestoHere = tank.findPresto() != nullptr;
  if (!prestoHere) removeGadget(APP_GADGET_PANEL_PRESTO_COVER);
  for (u16 i = 0; i < APP_PANEL_BUTTONS; ++i) {
    const u32 pet = 1u << i;
    if (pet == PET_PRESTO && prestoHere) continue;
    i16 animation = 0;
    CAppUserForm::getPetInfo(pet, &animation, nullptr);
    startAnim(i, animation);
  }
}

i32 CAppSandboxPetSelectForm::choose(CTank& tank, u16 item, bool* done) {
  const u32 pet = 1u << item;
  if (pet == PET_PRESTO && tank.findPresto()) return QX_NOT_HANDLED;
  tank.spawnPet(pet, -1, -1, 0);
  *done = true;
  return QX_NOT_HANDLED;
}
