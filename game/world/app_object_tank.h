// The game world of one level: the tank owns every object that swims, walks, falls or flies in it and
// the five members beside them (money counter, clock, hints, alien predictor, shop bar); it steps them
// in a fixed order, draws them by layer, takes the stylus and keys, answers the objects' searches and
// saves itself whole.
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
class CEvents;
class CHud;
class CKeyGrid;
struct UserProfile;

constexpr i16 TANK_TYPE_ID = 4096;
constexpr i8 TANK_COUNT = 5;
constexpr i8 TANK_FINAL = 4;
constexpr i8 TANK_LEVELS = 5;
constexpr i32 TANK_ELAPSED_MAX = 0x40000000;
constexpr i32 TANK_ID_WRAP = 0x10000000;
constexpr i32 TANK_PEN_REPEAT_TIME = 20;
constexpr i16 TANK_STRIP_PLANE = 13;

// The missile type of an object of category 8; the missiles define it.
u32 AppMissileTypeOf(const CBase& missile);

// Sound pan 15 (left) to 0 (right) of a world x, and of a screen x.
i16 AppPanFromPosition(const CQXFApplication* application, i32 x);
i16 AppPanFromPositionUnscaled(const CQXFApplication* application, i32 x);

class CTank : public CQXFObject {
 public:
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
  void setScreens(CAppWorldScreens* screens) { m_screens = screens; }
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
  // Appends a new object to the list; without memory for its node the object is deleted and null
  // answered. The spawners call it before they count.
  CBase* adopt(CBase* object);
  // CBase::setLinkId tells the tank of every link it sets.
  void onLinkSet(const CBase& object) { m_index.linkSet(object); }

  // Level end.
  void onNoFishLeft();
  void endLevel();
  i32 getEarnings();
  void saveProgress();
  void advanceLevel();

  // What the tank is attached to; null until attach and setScreens.
  CQXFApplication* application() const { return m_application; }
  CAppWorldScreens* screens() const { return m_screens; }
  // The game's mode, 0 without the screens.
  i32 gameMode() const;
  // The player's progress (null without a player), its keypad-cursor option and completed games.
  UserProfile* profile() const;
  bool keypadCursorOn() const;
  i32 gamesCompleted() const;
  // The game form's key grid, or null.
  CKeyGrid* keyGrid() const;

  PointerList& objects() { return m_objects; }
  CCash& cash() { return m_cash; }
  CTimer& timer() { return m_timer; }
  CEvents& events() { return *m_events; }
  CAlienPredictor& predictor() { return m_predictor; }
  CHud& hud() { return *m_hud; }

  // The level's state; everything but the pen repeat and the last pen position is saved.
  i8 tankIndex = 0;
  i8 level = 0;
  i16 waveFlags = 0;
  i16 waveCount = 0;
  i16 foodPrice = 0;
  i32 elapsedTime = 0;
  i32 objectIdCounter = 0;
  i32 penRepeatTimer = 0;
  u8 penRepeat = 0;
  i16 lastPenX = 0;
  i16 lastPenY = 0;
  u32 foodQuality = 0;
  i16 foodCount = 0;
  i16 weapon = 0;
  i16 eggPieces = 0;
  u8 potion = 0;
  i16 fishCount = 0;
  i16 pelletCount = 0;
  i16 alienCount = 0;
  i16 petCount = 0;
  i16 starcatcherCount = 0;
  i16 coinBoost = 0;
  i16 missileCount = 0;
  // How many pets of a kind the tank holds, for the pets of PET_FLAG_COUNTED, and aliens of a type, for the
  // glutton and the final enemy.
  i16& petCountOf(u32 petId) { return m_petCounts[AppPetIndex(petId)]; }
  i16 petCountOf(u32 petId) const { return m_petCounts[AppPetIndex(petId)]; }
  i16& alienCountOf(u32 type) { return m_alienCounts[AppAlienIndex(type)]; }
  i16 alienCountOf(u32 type) const { return m_alienCounts[AppAlienIndex(type)]; }
  i16 alienTimer = 0;
  i16 reservedA = 0;
  i16 reservedB = 0;
  // Set when the level has ended and its flow screens took over; the update stops short of the
  // emptied tank. Not saved.
  u8 levelEnded = 0;

 private:
  bool insideTank(i16 x, i16 y) const;
  // Offers the rectangle to the objects layer by layer, front first; true when one took it.
  bool offerTap(const TapRect& rect, i32 repeat);
  void sweepRemoved();
  void unlink(PointerListNode* node);

  CQXFApplication* m_application = nullptr;
  CAppWorldScreens* m_screens = nullptr;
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
};
