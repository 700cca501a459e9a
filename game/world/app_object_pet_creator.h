// The pets that make something on a timer: coins, a guppy, food, or missiles against the aliens.
#pragma once

#include "game/world/app_object_pet.h"

class CPetCreator final : public CPet {
 public:
  explicit CPetCreator(CQXFObject* owner);
  CPetCreator();
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void update() override;
  void reset() override;
  void setAnimState(i32 state) override;
  void eat(CBase* target) override;
  void startle(i32 direction) override;
  CBase* findTarget(i32 x, i32 y) override;
  void initPet(u32 petId, i32 x, i32 y) override;
  void onRemoved() override;

  // The time between two creations of this pet, hundredths of a second; 0 for a pet that makes nothing.
  i16 getCreateInterval();
  // Takes back the coin the pet holds out, unless it is already flying to the counter.
  void removeHeldCoin();

  void setCreateTimer(i16 timer) { m_createTimer = timer; }

 private:
  // Counts the timer down; true when it passed n (was n or more, is now below n).
  bool countDown(i16 dt, i16 n);

  i16 m_createTimer = -1;
};
