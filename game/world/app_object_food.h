// A food pellet: dropped by the player or thrown by a pet, it sinks to the floor and fades there unless
// a creature eats it first; a potion pellet bursts when it lands.
#pragma once

#include "game/world/app_object_animated_item.h"

enum FoodKind : u32 {
  FOOD_QUALITY_1 = 1,
  FOOD_QUALITY_2 = 2,
  FOOD_QUALITY_3 = 4,
  FOOD_POTION = 8,
};
constexpr u32 FOOD_KINDS = FOOD_QUALITY_1 | FOOD_QUALITY_2 | FOOD_QUALITY_3 | FOOD_POTION;

constexpr i16 FOOD_TYPE_ID = 4100;

class CFood final : public CAnimatedItem {
 public:
  explicit CFood(CQXFObject* owner);
  CFood();
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void update() override;
  void reset() override;
  void getEatValue(i16& foodValue, i32& capLevel, i16& growth) override;

  void init(u32 kind, i32 x, i32 y);
  void initThrown(i32 x, i32 y, u8 rightward);
  void burst();

  u32 getFoodKind() const { return m_kind; }
  bool isThrown() const { return m_thrown != 0; }

 private:
  u32 m_kind = 0;
  u8 m_thrown = 0;
};
