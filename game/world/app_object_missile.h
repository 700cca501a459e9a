// The tank's projectile: shooter aliens fire it at the fish, a pet fires it at the aliens. It locks one
// target through the target's link id, steers toward it, hits what it touches and explodes.
#pragma once

#include "game/world/app_object_anim_base.h"
#include "game/world/app_object_base.h"

enum MissileType : u32 {
  MISSILE_HOMING = 1,  // a type-8 alien's
  MISSILE_THROWN = 2,  // a type-32 alien's
  MISSILE_PET = 4,
};

constexpr i16 MISSILE_TYPE_ID = 4107;
constexpr i16 MISSILE_STEER_TIME = 100;
constexpr i32 MISSILE_SPEED = 1000;

class CMissile final : public CBase {
 public:
  explicit CMissile(CQXFObject* owner);
  CMissile();
  ~CMissile() override;
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void draw(i32 layer) override;
  void update() override;
  void reset() override;
  i32 handleTap(i32 layer, const TapRect& rect, i32 repeat) override;
  void invalidateBox(const Box& picture) override;
  void setAnimState(i32 state) override;
  QXBlobSize getSize() override;
  void getEatValue(i16& foodValue, i32& capLevel, i16& growth) override;

  void init(u32 type, i32 x, i32 y, u8 facingRight);
  void acquireTarget();
  void explode();
  // Gives the linked target it looked up, or null when it found none or did not look.
  CBase* steerToTarget();

  u32 getMissileType() const { return m_type; }
  CAnimFrames& animation() { return m_animation; }

 private:
  void smokePuff();
  void keepInside();
  // The hit test at the picture's box; `linked` is the linked target when the caller has it, else null.
  void checkHit(const Box& box, CBase* linked);

  CAnimFrames m_animation;
  u32 m_type = 0;
  i16 m_steerTimer = MISSILE_STEER_TIME;
  i16 m_variant = 0;
  u8 m_spent = 0;
  i16 m_trailTimer = -1;  // not saved
};
