/*
 * Starts a game in the running program and gives tests its tank. The tank is looked up anew
 * through the game form at each use, so StartGame must have answered 0 first. Digests are taken
 * from the saved record.
 */
#include "tests/game/tank_stand.h"

#include "framework/qxf_form_handler.h"
#include "game/screens/app_form_user.h"
#include "tests/game/tank_stand_program.h"
#include "tests/world/app_world_records.h"

int TankStand::StartGame(u32 mode, i8 tank, i8 level, u32 seed) {
  const int started = Start(seed);
  if (started != 0) return started;
  // A null game form, from a missing user form or a failed push, becomes -50.
  if (!AppStartTankGame(*App(), mode, tank, level)) return -50;
  RunFrames(1);
  return 0;
}

CAppGameForm* TankStand::Game() const { return static_cast<CAppGameForm*>(FindForm(APP_FORM_GAME)); }

CTank& TankStand::Tank() const { return *Game()->getTank(); }

std::vector<CBase*> TankStand::Objects() const {
  std::vector<CBase*> objects;
  PointerList& list = Tank().objects();
  // The walk stops before list.end, which is not collected as an object.
  for (PointerListNode* node = list.first; node && node != list.end; node = node->next)
    objects.push_back(node->as<CBase>());
  return objects;
}

u32 TankStand::CountCategory(u32 category) const {
  u32 count = 0;
  // Flagged objects count too, unlike in GameStand's Objects by category.
  for (CBase* object : Objects()) count += object->getCategory() == category ? 1 : 0;
  return count;
}

std::vector<u8> TankStand::SaveTank() const { return app_world::WriteRecord(Tank()); }

i32 TankStand::RestoreTank(const std::vector<u8>& record) { return app_world::ReadRecord(Tank(), record); }

u64 TankStand::TankDigest() const { return app_world::RecordDigest(SaveTank()); }

std::vector<u64> TankStand::TraceTank(u32 frames) {
  std::vector<u64> digests;
  for (u32 i = 0; i < frames; ++i) {
    Tank().update(2);
    Tank().draw();
    // Taken after the draw, so record changes made by either call show.
    digests.push_back(TankDigest());
  }
  return digests;
}

void TankStand::SetKeypadCursor(bool on) {
  if (auto* user = static_cast<CAppUserForm*>(FindForm(1190))) user->profile().setKeypadCursor(on);
}
