// A food pellet: dropped by the player or thrown by a pet, it sinks to the floor and fades there unless
// a creature eats it first; a potion pellet bursts when it lands.
#pragma once

#include "game/world/app_object_anim_base.h"
#include "game/world/app_object_base.h"

enum FoodKind : u32 {
  FOOD_QUALITY_1 = 1,
  FOOD_QUALITY_2 = 2,
  FOOD_QUALITY_3 = 4,
  FOOD_POTION = 8,
};

constexpr i16 FOOD_TYPE_ID = 4100;

class CFood : public CBase {
 public:
  explicit CFood(CQXFObject* owner);
  CFood();
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void draw(i32 layer) override;
  void update() override;
  void reset() override;
  void invalidate(i16 x, i16 y) override;
  bool isInRedrawArea() override;
  void setAnimState(i32 state) override;
  i16 getWidth() override;
  i16 getHeight() override;
  void getEatValue(i16& foodValue, i32& capLevel, i16& growth) override;

  void init(u32 kind, i32 x, i32 y);
  void initThrown(i32 x, i32 y, u8 rightward);
  void burst();

  u32 getFoodKind() const { return m_kind; }
  bool isThrown() const { return m_thrown != 0; }
  CAnimFrames& animation() { return m_animation; }

 private:
  u32 m_kind = 0;
  u8 m_thrown = 0;
  CAnimFrames m_animation;
};
