// The game world of one level: the tank owns every object that swims, walks, falls or flies in it and
// the five members beside them (money counter, clock, hints, alien predictor, shop bar); it steps them
// in a fixed order, draws them by layer, takes the stylus and keys, answers the objects' searches and
// saves itself whole. It owns too the game's decorations and keypad cursor grid, which are not saved.
#pragma once

#include <array>
#include <memory>

#include "framework/qxf_pointer_list.h"
#include "game/world/app_alien_types.h"
#include "game/world/app_game_mode.h"
#include "game/world/app_object_base.h"
#include "game/world/app_object_cash.h"
#include "game/world/app_object_index.h"
#include "game/world/app_object_predictor.h"
#include "game/world/app_object_timer.h"
#include "game/world/app_pets.h"

struct KeyEvent;
struct PenEvent;
class CAppWorldScreens;
class CDecorationManager;
class CEvents;
class CHud;
class CKeyGrid;
class UserProfile;

constexpr i16 TANK_TYPE_ID = 4096;
constexpr i32 TANK_ELAPSED_MAX = 0x40000000;
constexpr i32 TANK_ID_WRAP = 0x10000000;
constexpr i32 TANK_PEN_REPEAT_TIME = 20;
constexpr i16 TANK_STRIP_PLANE = 13;
// The music order while aliens are in the tank; otherwise the tank plays its own, its index.
constexpr i16 TANK_ALIEN_MUSIC = 10;
// The shop's caps: pellets at once, the weapon's level, the egg's pieces (the last one ends the level).
constexpr i16 TANK_TOP_FOOD_COUNT = 9;
constexpr i16 TANK_TOP_WEAPON = 10;
constexpr i16 TANK_EGG_PIECES = 3;
// The alien timer: a wave comes TANK_WAVE_TIME after the last (TANK_FINAL_WAVE_TIME on the final tank)
// and is announced when the timer falls below TANK_WAVE_WARNING.
constexpr i16 TANK_WAVE_TIME = 7500;
constexpr i16 TANK_FINAL_WAVE_TIME = 750;
constexpr i16 TANK_WAVE_WARNING = 690;
// The creature kinds that are fish: 1 to 64, the pets and the aliens left out.
constexpr u32 FISH_KINDS = 0x7F;

// The missile type of an object of category 8; the missiles define it.
u32 AppMissileTypeOf(const CBase& missile);

// Sound pan 15 (left) to 0 (right) of a world x, and of a screen x.
i16 AppPanFromPosition(const CQXFApplication* application, i32 x);
i16 AppPanFromPositionUnscaled(const CQXFApplication* application, i32 x);

// A level of the tank that the shop bar raises, a purchase a step of one, up to its last: the button
// that sells it, the level, its last, whether a step past the first level goes to the last (the food's
// quality, 1, 2, then 4), whether the button goes at the last, what the tank does after a step and at the
// last, and the hints they fire (NO_HINT).
struct TankUpgrade {
  i32 kind;
  i32 (*level)(const CTank& tank);
  void (*setLevel)(CTank& tank, i32 level);
  i32 last;
  bool skipsToLast;
  bool hidesAtLast;
  void (CTank::*afterStep)();
  void (CTank::*atLast)();
  i32 stepHint;
  i32 lastHint;
};

// A fish the sandbox adds, by its digit key or by its item (1 << i) on the fish panel, and the spawn
// that adds it.
struct SandboxFish {
  char key;
  u32 item;
  CBase* (*spawn)(CTank& tank);
};
constexpr size_t SANDBOX_FISH_KINDS = 8;

class CTank : public CQXFObject {
 public:
  // The sandbox's fish, by panel item.
  static const std::array<SandboxFish, SANDBOX_FISH_KINDS> SANDBOX_FISH;

  explicit CTank(CQXFObject* owner);
  CTank();
  ~CTank() override;

  // Reads (modes 1, 3), writes (2, 4) or counts (0) the whole tank; 0 or the first failure.
  i32 serialise(CQXFStateStream& stream) override;
  i32 writeObjectList(CQXFStateStream& stream);
  i32 readObjectList(CQXFStateStream& stream);
  i32 serialiseFields(CQXFStateStream& stream);
  i32 serialiseParts(CQXFStateStream& stream);

  // Life and level start.
  void attach();
  // The game form the tank plays in, through its door to the screens, and the player it plays for (the
  // user form's profile, which the game form found).
  void setGameForm(CAppWorldScreens* form, UserProfile* player) {
    m_screens = form;
    m_profile = player;
  }
  void resetState();
  void init(i8 tank, i8 newLevel);
  void start();
  void clearObjects();
  i32 nextObjectId();

  // Per frame; dt in hundredths of a second, 1 to 20.
  void update(i32 dt);
  void drawBackground();
  void draw();

  // Input.
  i32 onPen(const PenEvent* event);
  i32 onKey(const KeyEvent* event);
  i32 onSandboxKey(const KeyEvent* event);
  i32 onTap(i16 x, i16 y, u8 repeat, i16 width, i16 height, u8 fromPen);
  void onDrag(i16 x, i16 y, u8 repeat);

  // Backgrounds.
  void applyBackground();
  void setBackground(i8 index);
  void nextBackground();
  void prevBackground();

  // Forwarders for the objects and screens.
  void fireEvent(i32 id);
  void showMessage(i16 textId, u8 blink);
  void showTooltip(i32 buttonKind, i16 textId);
  void showHudButtonKind(i32 kind);
  void showAllHudButtons();
  void restoreHudPrices();
  void setCash(i32 value);
  // Money a coin brings, and a purchase's price paid, both through setCash.
  void earn(i32 value);
  void pay(i32 price);
  void notEnoughMoney();
  void adjustCoinBoost(i16 delta);
  // The final enemy's count; the last one gone brings its shop button back.
  void setAlienCountType128(i16 count);

  // Alien waves.
  void updateAlienTimer(i32 dt);
  void chooseAliens();
  void spawnAlienWave();
  CBase* spawnAlien(u32 type, i32 x, i32 y);
  void onAlienGone();

  // Searches (query points in screen units; -1, -1 asks for the first candidate in list order).
  CBase* findObject(u32 categoryMask, u32 kindMask, u32 stageMask, u32 petMask, u32 alienMask, u32 foodMask,
                    u32 coinMask, u32 missileMask, i32 x, i32 y);
  CBase* findTargetFish(i32 x, i32 y);
  CBase* findNearestFish(u32 kindMask, i32 minimumHunger, i32 x, i32 y);
  CBase* findNearestPrey(u32 stageMask, i32 x, i32 y);
  CBase* findByLink(i32 id);
  CBase* findById(i32 id);
  CBase* findPresto();
  CBase* findPetById(u32 id);
  bool hasUnshelteredGuppy();
  bool hasShooterTarget();

  // Group operations.
  void notifyPets(u32 petMask);
  void turnGuppiesToCoins();
  void broadcastToFish(i32 direction, i16 x, i16 y, const CBase* except);
  void releaseProtectedGuppies(i32 petLinkId);
  void transformPresto(u32 newId);

  // Spawners: positions in world units; each answers the new object, or null when none was made.
  CBase* spawnGuppy(i32 stage, u8 dropIn, i32 x, i32 y);
  CBase* spawnCarnivore(u8 dropIn);
  CBase* spawnStarcatcher(u8 dropIn);
  CBase* spawnBeetlemuncher(u8 dropIn);
  CBase* spawnUltravore(u8 dropIn);
  CBase* spawnBreeder(i32 stage, u8 dropIn);
  CBase* spawnGuppycruncher(u8 dropIn);
  CBase* dropFood(u32 kind, i32 x, i32 y);
  CBase* addFood(i32 x, i32 y, u8 rightward);
  CBase* spawnCoin(u32 kind, i32 motion, i32 x, i32 y, i8 layer);
  CBase* spawnMissile(u32 type, i32 x, i32 y, i32 linkId, u8 facingRight);
  CBase* spawnPet(u32 id, i32 x, i32 y, u8 asPresto);
  void spawnUserPets();
  bool addRandomPet();
  // Appends a new object to the list and counts it; without memory for its node the object is deleted
  // and null answered.
  CBase* adopt(CBase* object);
  // CBase::setLinkId tells the tank of every link it sets.
  void onLinkSet(const CBase& object) { m_index.linkSet(object); }

  // Level end.
  void onNoFishLeft();
  void endLevel();
  i32 getEarnings();
  void saveProgress();
  void advanceLevel();

  // What the tank is attached to; null until attach and setGameForm.
  CQXFApplication* application() const { return m_application; }
  CAppWorldScreens* screens() const { return m_screens; }
  // The game's mode, 0 without the screens.
  i32 gameMode() const;
  // The player's progress (null without a player), its keypad-cursor option and completed games.
  UserProfile* profile() const { return m_profile; }
  bool keypadCursorOn() const;
  i32 gamesCompleted() const;
  // The bubbles, smoke and sparkles over the tank, and the keypad cursor grid; the game form steps and
  // draws them after the tank.
  CDecorationManager& decorations() const { return *m_decorations; }
  CKeyGrid& keyGrid() const { return *m_keyGrid; }

  PointerList& objects() { return m_objects; }
  CCash& cash() { return m_cash; }
  CTimer& timer() { return m_timer; }
  CEvents& events() { return *m_events; }
  CAlienPredictor& predictor() { return m_predictor; }
  CHud& hud() { return *m_hud; }

  // The level's state; everything but the pen repeat and the last pen position is saved.
  i8 tankIndex() const { return m_tankIndex; }
  i8 level() const { return m_level; }
  i16 waveFlags() const { return m_waveFlags; }
  i16 waveCount() const { return m_waveCount; }
  i16 foodPrice() const { return m_foodPrice; }
  i32 elapsedTime() const { return m_elapsedTime; }
  i32 objectIdCounter() const { return m_objectIdCounter; }
  i32 penRepeatTimer() const { return m_penRepeatTimer; }
  u8 penRepeat() const { return m_penRepeat; }
  i16 alienTimer() const { return m_alienTimer; }
  i16 reservedA() const { return m_reservedA; }
  i16 reservedB() const { return m_reservedB; }
  // Set when the level has ended and its flow screens took over; the update stops short of the
  // emptied tank. Not saved.
  u8 levelEnded() const { return m_levelEnded; }

  // What the shop bar has raised (see TankUpgrade).
  u32 foodQuality() const { return m_foodQuality; }
  i16 foodCount() const { return m_foodCount; }
  i16 weapon() const { return m_weapon; }
  i16 eggPieces() const { return m_eggPieces; }
  u8 potion() const { return m_potion; }
  // The row of the level a shop button of the kind sells; null for a kind that raises none.
  static const TankUpgrade* upgradeOf(i32 kind);
  // Raises that level by one step; true when that reached its last. Nothing (false) for a kind that
  // raises no level, or one already at its last.
  bool buyUpgrade(i32 kind);
  bool upgradeFull(i32 kind) const;
  // The sandbox's leave button shows the egg of this many pieces.
  void setEggPieces(i16 pieces) { m_eggPieces = pieces; }

  // What the tank holds: counted in as it is adopted; pellets and pets are counted out as they are
  // removed, fish, aliens and missiles as they die or leave.
  i16 fishCount() const { return m_fishCount; }
  i16 pelletCount() const { return m_pelletCount; }
  i16 alienCount() const { return m_alienCount; }
  i16 petCount() const { return m_petCount; }
  i16 starcatcherCount() const { return m_starcatcherCount; }
  i16 coinBoost() const { return m_coinBoost; }
  i16 missileCount() const { return m_missileCount; }
  // How many pets of a kind the tank holds, for the pets of PET_FLAG_COUNTED, and aliens of a type, for the
  // glutton and the final enemy.
  i16 petCountOf(u32 petId) const { return m_petCounts[AppPetIndex(petId)]; }
  i16 alienCountOf(u32 type) const { return m_alienCounts[AppAlienIndex(type)]; }
  // A fish (not a pet) that died, a starcatcher that died, and a dead fish brought back to life.
  void onFishDied();
  void onStarcatcherDied();
  void onFishRevived(const CBase& fish);
  // An alien that died: the counts, the pets told when the last one went, the music.
  void onAlienDied(const CBase& alien);
  // A missile that left the tank.
  void onMissileGone();

 private:
  // The tests set up a level's state directly.
  friend struct TankPeer;
  static const TankUpgrade UPGRADES[];

  bool insideTank(i16 x, i16 y) const;
  // Offers the rectangle to the objects layer by layer, front first; true when one took it.
  bool offerTap(const TapRect& rect, i32 repeat);
  void sweepRemoved();
  void unlink(PointerListNode* node);
  // Appends without counting: a saved tank's counters come with its record.
  CBase* append(CBase* object);
  // Counts an object in (+1) or out (-1) of the counters of what it is.
  void count(CBase& object, i16 delta);
  // Marks what the pet that shows hunger signs, health bars and the next aliens' places shows.
  void markSeerSights();
  void countFish(const CBase& fish, i16 delta);
  i16& petCounter(u32 petId) { return m_petCounts[AppPetIndex(petId)]; }
  i16& alienCounter(u32 type) { return m_alienCounts[AppAlienIndex(type)]; }

  CQXFApplication* m_application = nullptr;
  CAppWorldScreens* m_screens = nullptr;
  UserProfile* m_profile = nullptr;
  i8 m_tankIndex = 0;
  i8 m_level = 0;
  i16 m_waveFlags = 0;
  i16 m_waveCount = 0;
  i16 m_foodPrice = 0;
  i32 m_elapsedTime = 0;
  i32 m_objectIdCounter = 0;
  i32 m_penRepeatTimer = 0;
  u8 m_penRepeat = 0;
  i16 m_lastPenX = 0;
  i16 m_lastPenY = 0;
  u32 m_foodQuality = 0;
  i16 m_foodCount = 0;
  i16 m_weapon = 0;
  i16 m_eggPieces = 0;
  u8 m_potion = 0;
  i16 m_fishCount = 0;
  i16 m_pelletCount = 0;
  i16 m_alienCount = 0;
  i16 m_petCount = 0;
  i16 m_starcatcherCount = 0;
  i16 m_coinBoost = 0;
  i16 m_missileCount = 0;
  i16 m_alienTimer = 0;
  i16 m_reservedA = 0;
  i16 m_reservedB = 0;
  u8 m_levelEnded = 0;
  std::array<i16, PET_KINDS> m_petCounts = {};
  std::array<i16, ALIEN_KINDS> m_alienCounts = {};
  PointerList m_objects;
  // Raised whenever the list is emptied, so that a walk over it notices.
  u32 m_listGeneration = 0;
  CObjectIndex m_index{m_objects, *this};
  // The objects each layer's draw pass offers the layer, kept between frames for their storage.
  std::array<std::vector<CBase*>, BASE_LAYER_COUNT> m_drawLayers;
  // Built in this order and destroyed in the reverse one.
  CCash m_cash;
  CTimer m_timer;
  std::unique_ptr<CEvents> m_events;
  CAlienPredictor m_predictor;
  std::unique_ptr<CHud> m_hud;
  std::unique_ptr<CDecorationManager> m_decorations;
  std::unique_ptr<CKeyGrid> m_keyGrid;
};
