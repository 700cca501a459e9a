// The pets that go after something and act on contact: coin collectors, alien fighters, a fish flinger,
// a coin and food bouncer, a reviver of dead fish and a pellet eater that pays in coins.
#pragma once

#include "game/world/app_object_pet.h"

class CPetSeeker final : public CPet {
 public:
  explicit CPetSeeker(CQXFObject* owner);
  CPetSeeker();
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void update() override;
  void reset() override;
  void setAnimState(i32 state) override;
  void eat(CBase* target) override;
  void startle(i32 direction) override;
  bool isBottomWalker() override;
  i32 getHungerState() override;
  CBase* findTarget(i32 x, i32 y) override;
  void initPet(u32 petId, i32 x, i32 y) override;

  // Contact tests of the alien fighters, with the contact sound at most once a second.
  bool isTouchingTarget();
  void touchOrSeek();

  i16 getMeals() const { return m_meals; }
  void setGuppyTimer(i16 timer) { m_guppyTimer = timer; }

 private:
  // The target at the middle of the pet's box, and whether the two boxes overlap.
  CBase* targetAtCentre(bool& overlapping, Box& targetBox);
  void contactSound();

  i16 m_meals = 0;
  i16 m_guppyTimer = 0;
  u8 m_pulseFalling = 0;  // not saved
  i16 m_pulseAlpha = 0;   // not saved
  i32 m_touchCooldown = 0;
};
