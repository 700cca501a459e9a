// The base of the four pet classes: a pet is a creature that never hungers, works a single trade for the
// player and may be Zadezi wearing another pet's form, with the bar under it that shows how long the
// form lasts. Each class implements every pet of its group: what sets one pet apart from the others is
// its row (app_pets.h) where that is a value, its class's code where it is behaviour.
#pragma once

#include "game/world/app_object_fish.h"
#include "game/world/app_pets.h"

// The pets' own action state, beside the fish's swim (1) and turn (2).
constexpr u32 PET_STATE_ACTION = 7;
// How long Zadezi keeps a form, hundredths of a second.
constexpr i16 PET_PRESTO_TIME = 900;

class CPet : public CFish {
 public:
  explicit CPet(CQXFObject* owner);
  CPet();
  ~CPet() override;

  i32 serialise(CQXFStateStream& stream) override;
  void draw(i32 layer) override;
  void update() override;
  void reset() override;
  i32 handleTap(i32 layer, const TapRect& rect, i32 repeat) override;
  bool wantsGuppyShelter() override;
  u32 getPetId() override;
  bool isBottomWalker() override;
  i16 getHungerThreshold(i32 level) override;
  i32 getHungerState() override;
  bool isStarving() override;
  u32 getKindValue() override;
  bool isPresto() override;

  // Called by the tank's spawner right after construction; x, y world units, -1, -1 a random place.
  virtual void initPet(u32 petId, i32 x, i32 y);
  // What a tap does to the pet.
  virtual void onTapped();
  // What the pet undoes when Zadezi leaves its form.
  virtual void onRemoved();

  // Makes this pet Zadezi in its present form, with a full bar.
  void beginPrestoForm();

  i16 getPrestoTimer() const { return m_prestoTimer; }
  void setPrestoTimer(i16 timer) { m_prestoTimer = timer; }

 protected:
  // The world point at the middle of the pet's picture, where it makes what it makes.
  i32 centreX();
  i32 centreY();
  bool inFinalTank() const;
  // The body animation of the pet's row in a state (swim, turn or action); -1 in another state or none.
  i32 bodyAnim(i32 state) const;
  bool underAttack() const;
  i16 frameDelta() const;
  // The pet's box grown to hold Zadezi's bar while the flag is set.
  Box coveredBox(Box box) override;
  // Shows a body animation (row < 0 keeps the present one) and an overlay (row < 0 hides it) in the
  // present state, each with the given frame time, mirrored for a pet moving right.
  void showAnim(i32 bodyRow, i16 frameTime, i32 overlayRow, bool mirrored = true, bool touchOverlay = true);
  // The frame time of the pet's speed class.
  i16 speedFrameTime() const;
  // The common end of a class's frame: a finished body animation brings back swimming, a change of
  // direction turns; the animation follows when anything changed.
  static bool Turned(i32 before, i32 after) { return (before < 0) != (after < 0); }
  // Refuses a record just read whose pet is not one of the class's or whose Zadezi state is out of range.
  void refuseDamaged(AppFieldRecord& record, PetClass petClass, i32 line);

  u32 m_petId = 0;
  u8 m_presto = 0;
  i16 m_prestoTimer = 0;
};

