// The aliens that walk the bottom of the tank and fire missiles at the fish: fans of three homing
// missiles, or a wound-up throw of two that a tap can knock back.
#pragma once

#include "game/world/app_object_alien.h"

constexpr i16 SHOOTER_FIRST_SHOT = 188;
constexpr i16 SHOOTER_WIND_UP = 48;
// After each fan or throw the next comes SHOOTER_RELOAD plus a random part below SHOOTER_RELOAD_SPREAD later.
constexpr i16 SHOOTER_RELOAD = 375;
constexpr i16 SHOOTER_RELOAD_SPREAD = 125;
constexpr i16 SHOOTER_WANDER = 1000;

class CAlienShooter final : public CAlien {
 public:
  explicit CAlienShooter(CQXFObject* owner);
  CAlienShooter();
  ~CAlienShooter() override;
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void update() override;
  i32 handleTap(i32 layer, const TapRect& rect, i32 repeat) override;
  void setAnimState(i32 state) override;
  void eat(CBase* target) override;
  i16 getHungerThreshold(i32 level) override;
  i32 getHungerState() override;
  CBase* findTarget(i32 x, i32 y) override;
  i16 getSeekInterval() override { return SHOOTER_WANDER; }
  i16 getWanderInterval() override { return SHOOTER_WANDER; }
  void takeDamage(i32 amount) override;

  void initType(u32 type, i32 x, i32 y);
  i16 getShotTimer() const { return m_shotTimer; }

 private:
  void fireFan();
  void throwPair();

  i16 m_shotTimer = SHOOTER_FIRST_SHOT;
  i16 m_reserved = 0;
};
