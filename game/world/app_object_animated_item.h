// What the coin and the food pellet share: an object shown as one animation at its place, whose box is
// the animation's current frame.
#pragma once

#include "game/world/app_object_anim_base.h"
#include "game/world/app_object_base.h"

class CAnimatedItem : public CBase {
 public:
  explicit CAnimatedItem(CQXFObject* owner);
  CAnimatedItem();

  void draw(i32 layer) override;
  void setAnimState(i32 state) override;
  QXBlobSize getSize() override;

  CAnimFrames& animation() { return m_animation; }

 protected:
  CAnimFrames m_animation;
};
