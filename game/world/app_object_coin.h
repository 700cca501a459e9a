// What the creatures drop for the player: a coin falls, is thrown up or rises, lies on the floor for a
// moment and fades unless tapped; a tapped coin flies to the money counter and pays its value.
#pragma once

#include "game/world/app_object_animated_item.h"

enum CoinKind : u32 {
  COIN_SILVER = 1,
  COIN_GOLD = 2,
  COIN_STAR = 4,
  COIN_DIAMOND = 8,
  COIN_CHEST = 16,
  COIN_PET_MAKER = 32,
  COIN_KILLER = 64,
  COIN_BEETLE = 128,
  COIN_PEARL = 256,
  COIN_TREASURE = 512,
};

enum CoinMotion : u32 {
  COIN_HELD = 0,
  COIN_SINKING = 1,
  COIN_COLLECTED = 2,
  COIN_THROWN_UP = 3,
  COIN_RISING = 4,
};

constexpr i16 COIN_TYPE_ID = 4104;

class CCoin final : public CAnimatedItem {
 public:
  explicit CCoin(CQXFObject* owner);
  CCoin();
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void update() override;
  void reset() override;
  i32 handleTap(i32 layer, const TapRect& rect, i32 repeat) override;
  void getEatValue(i16& foodValue, i32& capLevel, i16& growth) override;

  void init(u32 kind, u32 motion, i32 x, i32 y, i32 layer);
  void setMotion(u32 motion);
  i32 getValue() const;
  void burstSparkles();
  void killTouchingFish();

  u32 getCoinKind() const { return m_kind; }
  i32 getMotion() const { return static_cast<i32>(m_motion); }

 private:
  u32 m_kind = 0;
  u32 m_motion = COIN_HELD;
  i16 m_floorTimer = 0;
  i16 m_touchTimer = 0;
};
