// One segment of the Bilaterus chain: the head sits on the invisible leader, every other bone chases
// the bone ahead of it, and every bone eats the fish it touches.
#pragma once

#include "game/world/app_object_fish.h"

enum BoneStyle : i32 {
  BONE_MIDDLE = 0,
  BONE_LEADING_END = 1,
  BONE_TRAILING_END = 2,
};

class CBilaterusBone final : public CFish {
 public:
  explicit CBilaterusBone(CQXFObject* owner);
  CBilaterusBone();
  ~CBilaterusBone() override;
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void draw(i32 layer) override;
  void update() override;
  void reset() override;
  void setAnimState(i32 state) override;
  QXBlobSize getSize() override;
  void eat(CBase* target) override;
  i16 getHungerThreshold(i32 level) override;
  i32 getHungerState() override;
  CBase* findTarget(i32 x, i32 y) override;
  u32 getKindValue() override;

  void init(i32 style, i32 x, i32 y, i16 index);
  bool isHead() const { return m_index == 0; }
  i32 getStyle() const { return m_style; }
  void setFollowDelay(i16 index);
  void followLeader(const CBilaterusBone& leader);
  // Eats the nearest fish whose inner box meets the bone's; true when it ate one.
  bool tryEatFish();

 private:
  u16 bodyBlob() const;

  u8 m_flag = 0;
  i32 m_style = BONE_MIDDLE;
  i16 m_followDelay = 0;
  i16 m_index = 0;
  i32 m_prevVx = 0;
  i32 m_prevVy = 0;
  i16 m_frame = 1;
};
