// The swimming hunters among the aliens: each type's health, pictures, prey, eating and taps, the
// raging cycle of the type that shots heal, and the final enemy that brings minions.
#pragma once

#include "game/world/app_object_alien.h"

constexpr i16 SEEKER_RAGE_TIME = 1000;
constexpr i16 SEEKER_FIRST_RAGE = 500;
constexpr i16 SEEKER_SPAWN_TIME = 188;
constexpr i16 SEEKER_RAGE_HEAL_CAP = 2080;

class CAlienSeeker final : public CAlien {
 public:
  explicit CAlienSeeker(CQXFObject* owner);
  CAlienSeeker();
  ~CAlienSeeker() override;
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void update() override;
  void reset() override;
  i32 handleTap(i32 layer, const TapRect& rect, i32 repeat) override;
  void setAnimState(i32 state) override;
  void die(bool withSound) override;
  void eat(CBase* target) override;
  i16 getHungerThreshold(i32 level) override;
  i32 getHungerState() override;
  CBase* findTarget(i32 x, i32 y) override;
  void takeDamage(i32 amount) override;

  void initType(u32 type, i32 x, i32 y);
  void toggleRage();
  bool isRaging() const { return m_rage != 0; }

 private:
  u8 m_rage = 0;
  u8 m_ragedOnce = 0;
  i16 m_rageTimer = SEEKER_FIRST_RAGE;
  i16 m_spawnTimer = SEEKER_SPAWN_TIME;
};
