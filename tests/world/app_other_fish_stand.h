// The fish kinds beyond the guppy on a running level of the world on the asset pack: finding them and their coins, holding a guppy
// still where a test puts it, and running frames until something happens.
#pragma once

#include <functional>

#include "game/world/app_object_coin.h"
#include "game/world/app_object_guppy.h"
#include "tests/world/app_world_pack_stand.h"
#include "app_layout_names.h"

class OtherFishStand : public PackWorldStand {
 protected:
  bool Alive(i32 id) const {
    for (CBase* object : Objects<CBase>(OBJECT_CREATURE)) {
      if (object->getId() == id) return true;
    }
    return false;
  }
  i32 CountCoins(u32 kind, i32 motion = -1) const {
    i32 n = 0;
    for (CCoin* coin : Objects<CCoin>(OBJECT_COIN)) {
      if (coin->getCoinKind() == kind && (motion < 0 || coin->getMotion() == motion)) ++n;
    }
    return n;
  }
  i32 CountGuppies() const {
    i32 n = 0;
    for (CFish* fish : Objects<CFish>(OBJECT_CREATURE)) n += fish->getCreatureKind() == CREATURE_GUPPY ? 1 : 0;
    return n;
  }
  // A well-fed small guppy at the world position that stays there.
  CGuppy* StillGuppy(i32 x, i32 y) {
    auto* guppy = static_cast<CGuppy*>(Tank().spawnGuppy(1, 0, x, y));
    guppy->setHunger(3400);
    HoldStill(*guppy);
    return guppy;
  }
  static void HoldStill(CFish& fish) {
    fish.setVelocity(0, 0);
    fish.setTargetVelocity(0, 0);
    fish.setAcceleration(0, 0);
    fish.setBehaviourTimer(30000);
  }
  // Runs single frames until the condition holds; the number of frames run, or -1 after the limit.
  i32 RunUntil(const std::function<bool()>& done, i32 limit) {
    for (i32 frame = 1; frame <= limit; ++frame) {
      RunFrames(1);
      if (done()) return frame;
    }
    return -1;
  }
  i16 FloorY(CFish& fish) const { return static_cast<i16>(LayoutTable[LAYOUT_SWIM_FLOOR] - fish.getHeight()); }
};
