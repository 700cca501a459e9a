// The ultravore: a larger carnivore that eats carnivores and drops treasure chests. Its record is the
// carnivore's.
#pragma once

#include "game/world/app_object_carnivore.h"

class CUltravore final : public CCarnivore {
 public:
  explicit CUltravore(CQXFObject* owner);
  CUltravore();
  static CQXFObject* createInstance();

  void update() override;
  void setAnimState(i32 state) override;
  CBase* findTarget(i32 x, i32 y) override;

  void init(u8 dropIn);
};
