// What the tank calls of creatures and screens that are not in the game yet. Each body stands in for
// the real one only until its class lands (which then defines it in its own file and drops it here):
// a spawner makes nothing, a wave brings no alien.
#include "game/world/app_keygrid.h"
#include "game/world/app_object_tank.h"

CBase* CTank::spawnMissile(u32, i32, i32, i32, u8) { return nullptr; }
CBase* CTank::spawnPet(u32, i32, i32, u8) { return nullptr; }
void CTank::spawnUserPets() {}
bool CTank::addRandomPet() { return false; }
void CTank::transformPresto(u32) {}
void CTank::updateAlienTimer(i32) {}
void CTank::chooseAliens() {}
void CTank::spawnAlienWave() {}
CBase* CTank::spawnAlien(u32, i32, i32) { return nullptr; }
void CTank::onAlienGone() {}
i32 AppBonusRoundTap(CQXFForm*, i16, i16, i16, i16) { return 0; }
u32 AppMissileTypeOf(const CBase&) { return 0; }
