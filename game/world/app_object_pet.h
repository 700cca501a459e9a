// The base of the four pet classes: a pet is a creature that never hungers, works a single trade for the
// player and may be Zadezi wearing another pet's form, with the bar under it that shows how long the
// form lasts. Each class implements every pet of its group and switches on the pet id.
#pragma once

#include "game/world/app_object_fish.h"

// One bit per pet.
enum PetId : u32 {
  PET_FLOOR_COLLECTOR = 0x1,
  PET_CHEST_HOLDER = 0x2,
  PET_RAMMER = 0x4,
  PET_GUPPY_MOTHER = 0x8,
  PET_FEEDER = 0x10,
  PET_SWIM_COLLECTOR = 0x20,
  PET_GOLD_MAKER = 0x40,
  PET_STRIKER = 0x80,
  PET_BOOSTER = 0x100,
  PET_GUPPY_SHELTER = 0x200,
  PET_SLOW_COINS = 0x400,
  PET_KILLER_COIN_MAKER = 0x800,
  PET_LEADER = 0x1000,
  PET_SEER = 0x2000,
  PET_FLINGER = 0x4000,
  PET_BOUNCER = 0x8000,
  PET_COIN_CHANGER = 0x10000,
  PET_BRUTE = 0x20000,
  PET_REVIVER = 0x40000,
  PET_PRESTO = 0x80000,
  PET_PELLET_EATER = 0x100000,
  PET_CHARM = 0x200000,
  PET_GUNNER = 0x400000,
  PET_ARM = 0x800000,
};

constexpr i32 PET_KINDS = 24;
constexpr u32 PET_ALL = 0xFFFFFF;
// The pets of each class.
constexpr u32 PET_CREATORS = 0x60085A;
constexpr u32 PET_UNIVERSALS = 0x3700;
constexpr u32 PET_TAPPABLES = 0x890000;
constexpr u32 PET_SEEKERS = 0x16C0A5;
// The pets' own action state, beside the fish's swim (1) and turn (2).
constexpr u32 PET_STATE_ACTION = 7;
// How long Zadezi keeps a form, hundredths of a second.
constexpr i16 PET_PRESTO_TIME = 900;
constexpr u16 PET_BLOB_BAR_EMPTY = 1242;
constexpr u16 PET_BLOB_BAR_FULL = 1243;

// The class of a pet id, by the class masks; the pet spawner's choice.
enum PetClass { PET_CLASS_NONE, PET_CLASS_CREATOR, PET_CLASS_UNIVERSAL, PET_CLASS_TAPPABLE, PET_CLASS_SEEKER };
PetClass AppPetClassOf(u32 petId);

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
  bool underAttack() const;
  i16 frameDelta() const;
  // The pet's box grown to hold Zadezi's bar while the flag is set.
  Box coveredBox(Box box, bool invalidating) override;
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

