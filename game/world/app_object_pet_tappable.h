// The pets that answer the player's taps: one turns every guppy into a coin after a long wait and three
// taps, one shoots out a long arm that startles whatever it reaches, and Zadezi in its own form.
#pragma once

#include "game/world/app_object_pet.h"

class CPetTappable final : public CPet {
 public:
  explicit CPetTappable(CQXFObject* owner);
  CPetTappable();
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void draw(i32 layer) override;
  void update() override;
  void reset() override;
  void setAnimState(i32 state) override;
  void eat(CBase* target) override;
  void startle(i32 direction) override;
  CBase* findTarget(i32 x, i32 y) override;
  void initPet(u32 petId, i32 x, i32 y) override;
  void onTapped() override;

  void setReadyTimer(i16 timer) { m_readyTimer = timer; }
  i32 getArmPhase() const { return m_armPhase; }
  u8 getUses() const { return m_uses; }

 protected:
  // The pet's box grown by the arm while it reaches, by the rest sign while it rests and by Zadezi's bar.
  Box coveredBox(Box box) override;

 private:
  i32 restReach() const;
  void stepArm(i16 dt, bool& refresh);

  i16 m_readyTimer = 0;
  u8 m_tapCount = 0;
  i16 m_blinkCountdown = 0;  // not saved
  u8 m_blink = 0;            // not saved
  i32 m_armPhase = 0;
  i32 m_armReach = 0;
  i16 m_restTimer = 0;
  u8 m_uses = 0;
};
