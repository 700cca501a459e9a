// The pets whose work is an effect on the whole tank: a coin boost at intervals, a shelter for the small
// guppies during attacks, slow-sinking coins, a leader that the other fish flee to, and a seer that shows
// hidden information and opens the shop early.
#pragma once

#include "game/world/app_object_pet.h"

class CPetUniversal final : public CPet {
 public:
  explicit CPetUniversal(CQXFObject* owner);
  CPetUniversal();
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void update() override;
  void reset() override;
  void setAnimState(i32 state) override;
  void seekTarget() override;
  void eat(CBase* target) override;
  i32 getHungerState() override;
  CBase* findTarget(i32 x, i32 y) override;
  void initPet(u32 petId, i32 x, i32 y) override;
  void onRemoved() override;

  i16 getActionTimer() const { return m_actionTimer; }
  void setActionTimer(i16 timer) { m_actionTimer = timer; }
  i32 getShelterMode() const { return m_shelterMode; }

 private:
  void updateShelter(bool& refresh);

  i16 m_actionTimer = -1;
  i32 m_shelterMode = 0;
};
