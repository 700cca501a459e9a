// The base of every creature in the tank: its body and overlay animations, hunger, the behaviour timer
// that chooses between seeking and swimming about, the six swimming moves, the seeking steer with
// eating on contact, the startle dart, dropping in from the top, death and the creature's record.
#pragma once

#include "game/world/app_object_anim_base.h"
#include "game/world/app_object_base.h"

// Creature kinds as bits, so that one search asks for several.
enum CreatureKind : u32 {
  CREATURE_NONE = 0,
  CREATURE_GUPPY = 1,
  CREATURE_CARNIVORE = 2,
  CREATURE_STARCATCHER = 4,
  CREATURE_GUPPYCRUNCHER = 8,
  CREATURE_BEETLEMUNCHER = 16,
  CREATURE_BREEDER = 32,
  CREATURE_ULTRAVORE = 64,
  CREATURE_PET = 256,
  CREATURE_ALIEN = 512,  // aliens and the bilaterus bones
};

// The animation states every creature shows; pets add 7.
enum FishState : u32 {
  FISH_STATE_SWIM = 1,
  FISH_STATE_TURN = 2,
  FISH_STATE_EAT = 3,
  FISH_STATE_HUNGRY_SWIM = 4,
  FISH_STATE_HUNGRY_TURN = 5,
  FISH_STATE_DEAD = 6,
};

constexpr i16 FISH_TYPE_ID = 4098;
constexpr i32 FISH_STARTLE_SPEED = 3072;
constexpr i32 FISH_SPEED_CLASSES = 7;
// Speed, acceleration and animation frame time by speed class.
constexpr i32 FISH_SPEED[FISH_SPEED_CLASSES] = {32, 300, 500, 800, 1000, 1280, 1536};
constexpr i32 FISH_ACCELERATION[FISH_SPEED_CLASSES] = {2, 4, 12, 32, 48, 80, 120};
constexpr i16 FISH_FRAME_TIME[FISH_SPEED_CLASSES] = {18, 15, 12, 9, 6, 6, 1};

class CFish : public CBase {
 public:
  explicit CFish(CQXFObject* owner);
  CFish();
  ~CFish() override;

  i32 serialise(CQXFStateStream& stream) override;
  void draw(i32 layer) override;
  void update() override;
  void reset() override;
  bool wantsShelter() override;
  void die(bool withSound) override;
  QXBlobSize getSize() override;
  void getEatValue(i16& foodValue, i32& capLevel, i16& growth) override;

  // The operations that creatures add to the tank object's table.
  virtual void seekTarget();
  virtual void eat(CBase* target) = 0;
  virtual u32 getPetId();
  virtual void think();
  virtual void startle(i32 direction);
  virtual bool isBottomWalker();
  virtual i16 getHungerThreshold(i32 level) = 0;
  virtual i32 getHungerState() = 0;
  virtual CBase* findTarget(i32 x, i32 y) = 0;
  virtual bool isStarving();
  virtual i16 getSeekInterval();
  virtual i16 getWanderInterval();
  // What the tank's searches filter a kind by: a guppy's stage, a pet's id, an alien's type.
  virtual u32 getKindValue();
  // Whether this is the shape-changing pet.
  virtual bool isPresto();
  // Growth points toward the next stage, for the kinds that grow; the level start gives each two.
  virtual void setGrowth(i8 growth);

  void initFish(u32 kind, u8 dropIn);
  void placeRandomly();
  // Moves the creature back into the swim area where it has left it; landing on the floor ends a drop-in.
  // Gives the screen position it is at then.
  struct ScreenPoint {
    i16 x, y;
  };
  ScreenPoint keepInSwimArea() { return keepInSwimArea(getSize()); }
  // The same for the picture's size that the caller has at hand.
  ScreenPoint keepInSwimArea(QXBlobSize picture);
  void setMoveMode(i32 mode);
  void pickRandomMove();
  void setHungerLevel(i32 level);
  // A pet's shout at screen position x, y startles the creatures it reaches.
  void handleStartleTap(i32 direction, i16 x, i16 y);
  void emitDropInBubbles();

  u32 getCreatureKind() const { return m_kind; }
  i16 getHunger() const { return m_hunger; }
  void setHunger(i16 hunger) { m_hunger = hunger; }
  // After a meal or a revival outside the creature's own step of the picture: marks its place when its
  // hunger sign comes or goes.
  void noteHungerSign();
  u32 getState() const { return m_state; }
  i32 getMoveMode() const { return m_moveMode; }
  i16 getBehaviourTimer() const { return m_behaviourTimer; }
  void setBehaviourTimer(i16 timer) { m_behaviourTimer = timer; }
  i8 getSpeedClass() const { return m_speedClass; }
  void setSpeedClass(i8 speedClass) { m_speedClass = speedClass; }
  // The speed class most kinds take: 1 to 3, at random.
  static i8 randomSpeedClass();
  i16 getStartleCooldown() const { return m_startleCooldown; }
  u8 isDroppingIn() const { return m_dropIn; }
  CAnimFrames& body() { return m_body; }
  CAnimFrames& overlay() { return m_overlay; }

  // The mouth box in screen pixels: the middle three quarters of the picture at screen x, y.
  Box mouthBox();

 protected:
  // The picture, widened to the crosshair while a missile is locked on the fish, and grown by the room of
  // the hunger sign while the pet that shows it is in the tank.
  Box coveredBox(Box box) override;
  // Whether the sign of a hungry creature shows over it: while the pet that shows it is in the tank.
  bool showsHungerSign();

  CAnimFrames m_body;
  CAnimFrames m_overlay;
  u32 m_kind = CREATURE_NONE;
  i16 m_hunger = 1;
  u32 m_state = FISH_STATE_SWIM;
  i32 m_moveMode = 0;
  i16 m_behaviourTimer = 0;
  i8 m_speedClass = 0;
  i16 m_startleCooldown = 0;
  u8 m_dropIn = 0;
  i16 m_bubbleTimer = 0;  // not saved
  bool m_hungerSign = false;  // whether the sign showed when last marked; not saved
};
