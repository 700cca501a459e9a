// A treasure of the bonus round: it falls from the top of the play area, lies on the floor fading if
// nobody takes it, and flies to the round's counter when tapped. The round owns, steps and scores it.
#pragma once

#include "framework/qxf_object.h"
#include "game/world/app_object_anim_base.h"

class CQXFApplication;

constexpr i16 BONUS_ITEM_TYPE_ID = 4117;
constexpr i32 BONUS_ITEM_TIERS = 5;

class CBonusItem : public CQXFObject {
 public:
  explicit CBonusItem(CQXFObject* owner);
  CBonusItem();

  i32 serialise(CQXFStateStream& stream) override;

  void reset();
  void init();
  void update();
  i32 onTap(i16 x, i16 y, i16 width, i16 height);
  void draw();

  i32 getTier() const { return m_tier; }
  i32 getX() const { return m_x; }
  i32 getY() const { return m_y; }
  i32 getVx() const { return m_vx; }
  i32 getVy() const { return m_vy; }
  bool isGone() const { return m_gone != 0; }
  bool isCollected() const { return m_collected != 0; }
  i16 getPoints() const { return m_points; }
  void setPoints(i16 points) { m_points = points; }
  void setPosition(i32 x, i32 y) {
    m_x = x;
    m_y = y;
  }
  CAnimFrames& animation() { return m_animation; }

  // A tier drawn from a value below 100: 20 % each of tiers 1, 3 and 5, 10 % tier 2, 30 % tier 4.
  static i32 tierOfDraw(u32 draw);

 private:
  void invalidateAt(i16 x, i16 y, i16 width, i16 height);

  CQXFApplication* m_application = nullptr;
  CAnimFrames m_animation;
  i32 m_tier = 0;
  i32 m_x = 0;
  i32 m_y = 0;
  i32 m_vx = 0;
  i32 m_vy = 0;
  u8 m_gone = 0;
  u8 m_collected = 0;
  i16 m_points = 0;
};
