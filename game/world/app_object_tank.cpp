/*
 * Owns the objects of a level and runs their frame. The linked list holds them and m_index mirrors
 * it as an array for fast walks, so both must be told of each addition and removal. adopt appends
 * and counts an object, update walks the array and then sweeps out flagged objects, and draw sorts
 * them by layer. The counts decide when the tank is empty, so each object has to be counted out
 * once, at its death or in the sweep. init runs attach, start, the background and the user's pets
 * in that order.
 */
#include "game/world/app_object_tank.h"

#include <algorithm>

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_ui.h"
#include "game/world/app_keygrid.h"
#include "game/world/app_object_alien.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_fish.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_hud.h"
#include "game/world/app_user_profile.h"
#include "game/world/app_world_screens.h"
#include "app_layout_names.h"
#include "app_sound_names.h"

namespace {

constexpr i16 TANK_START_MONEY = 200;

// Pan of q sixteenths of the screen from the left edge.
i16 PanOfSixteenths(i32 x, i32 sixteenth) {
  if (sixteenth == 0) return 8;
  // The pan falls from 15 at the left edge to 0 at the right: with a step of 20, x = 100 gives 5
  // and a pan of 10, and x = 300 gives 0. A step of zero would divide by zero, so it yields 8
  // above.
  const i8 q = static_cast<i8>(x / sixteenth);
  return static_cast<i16>(15 - (q < 15 ? q : 15));
}

}  // namespace

i16 AppPanFromPosition(const CQXFApplication* application, i32 x) {
  // The step is converted to world units to match an x in world units; the unscaled variant below
  // leaves it as the layout gives it.
  const i32 sixteenth =
      application ? application->toWorldX(AppLayoutValue(LAYOUT_PAN_STEP)) : AppLayoutValue(LAYOUT_PAN_STEP);
  return PanOfSixteenths(x, sixteenth);
}

i16 AppPanFromPositionUnscaled(const CQXFApplication*, i32 x) {
  return PanOfSixteenths(x, AppLayoutValue(LAYOUT_PAN_STEP));
}

CTank::CTank(CQXFObject* owner)
    : CQXFObject(owner),
      m_events(std::make_unique<CEvents>()),
      m_hud(std::make_unique<CHud>()),
      m_decorations(std::make_unique<CDecorationManager>(this)),
      m_keyGrid(std::make_unique<CKeyGrid>(this, this)) {
  setType(TANK_TYPE_ID, this);
}

CTank::CTank() : CTank(nullptr) {}

CTank::~CTank() { clearObjects(); }

void CTank::attach() {
  m_application = AppFindApplication(*this);
  resetState();
  // Parents are set before the resets because a reset may search its ancestors, as the predictor's
  // does for the application.
  m_hud->setParent(this);
  m_events->setParent(this);
  m_cash.setParent(this);
  m_timer.setParent(this);
  m_predictor.setParent(this);
  m_hud->reset();
  m_cash.reset();
  m_events->reset();
  m_timer.reset();
  m_predictor.reset();
  clearObjects();
}

// Clears the tank index and level too, so callers that need them must save them or set them
// afterwards.
void CTank::resetState() {
  m_foodPrice = 5;
  m_penRepeatTimer = TANK_PEN_REPEAT_TIME;
  m_foodQuality = 1;
  m_foodCount = 1;
  m_alienTimer = -1;
  m_reservedB = -1;
  m_reservedA = 400;
  m_tankIndex = 0;
  m_level = 0;
  m_waveFlags = 0;
  m_waveCount = 0;
  m_elapsedTime = 0;
  m_objectIdCounter = 0;
  m_penRepeat = 0;
  m_lastPenX = 0;
  m_lastPenY = 0;
  m_weapon = 0;
  m_eggPieces = 0;
  m_potion = 0;
  m_fishCount = 0;
  m_pelletCount = 0;
  m_alienCount = 0;
  m_petCount = 0;
  m_starcatcherCount = 0;
  m_coinBoost = 0;
  m_petCounts.fill(0);
  m_alienCounts.fill(0);
  m_missileCount = 0;
  m_levelEnded = 0;
}

void CTank::init(i8 tank, i8 newLevel) {
  attach();
  // Set after attach, which has just zeroed both.
  m_tankIndex = tank;
  m_level = newLevel;
  start();
  applyBackground();
  // In the final tank start has already put in the pets.
  if (m_tankIndex != TANK_FINAL) spawnUserPets();
}

void CTank::start() {
  // Saved here because resetState sets both to 0.
  const i8 tank = m_tankIndex;
  const i8 startLevel = m_level;
  const i32 mode = gameMode();
  clearObjects();
  resetState();
  m_tankIndex = tank;
  // Modes other than adventure play at the last level, whatever level was asked for.
  m_level = mode == GAME_MODE_ADVENTURE ? startLevel : TANK_LEVELS - 1;

  m_hud->setup(m_tankIndex, m_level, static_cast<u32>(mode));
  m_cash.resetTo(TANK_START_MONEY);
  m_events->attach();
  m_predictor.reset();
  if (mode == GAME_MODE_TIME_TRIAL) m_timer.set(m_tankIndex == 0 ? 30000 : m_tankIndex == TANK_FINAL ? 0 : 60000);

  // -1 leaves the very first level without a wave timer.
  m_alienTimer = m_tankIndex == 0 && m_level == 0 ? -1 : TANK_WAVE_TIME;
  if (m_tankIndex == TANK_FINAL) {
    m_weapon = 8;
    m_alienTimer = TANK_FINAL_WAVE_TIME;
  }

  if (m_tankIndex <= 2) {
    spawnGuppy(1, 0, -1, -1);
    spawnGuppy(1, 0, -1, -1);
  } else if (m_tankIndex == 3) {
    spawnBreeder(1, 0);
  } else {
    // Pet ids are single bits, so the loop spawns ids 1, 2, 4 and so on, one of each.
    for (i32 bit = 0; bit < PET_FINAL_TANK_PETS; ++bit) spawnPet(1u << bit, -1, -1, 0);
  }

  // The list was emptied above, so this reaches just the fish spawned here. The category is tested
  // before the cast, as other objects need not be a CFish.
  for (PointerListNode* node = m_objects.first; node && node != m_objects.end; node = node->next) {
    auto* object = node->as<CBase>();
    if (object->getCategory() != OBJECT_CREATURE) continue;
    auto* fish = static_cast<CFish*>(object);
    if (fish->getCreatureKind() == CREATURE_GUPPY || fish->getCreatureKind() == CREATURE_BREEDER) fish->setGrowth(2);
  }
  fireEvent(HINT_LEVEL_START);
}

void CTank::clearObjects() {
  // Tells a walk in update that its objects are gone; without it the walk would go on to freed
  // memory.
  ++m_listGeneration;
  m_index.invalidate();
  // Deletes the objects but not the nodes, so node->next can still be read; the nodes go in clear.
  for (PointerListNode* node = m_objects.first; node && node != m_objects.end; node = node->next)
    delete node->as<CBase>();
  m_objects.clear();
}

i32 CTank::nextObjectId() {
  // At the maximum the counter goes back to TANK_ID_WRAP instead of overflowing.
  m_objectIdCounter = m_objectIdCounter >= TANK_ELAPSED_MAX ? TANK_ID_WRAP : m_objectIdCounter + 1;
  return m_objectIdCounter;
}

CBase* CTank::adopt(CBase* object) {
  // On failure append has already deleted the object, so the caller must not use its pointer
  // again.
  if (append(object) == nullptr) return nullptr;
  count(*object, 1);
  // One adopted after the frame's update (a tap) is drawn before an update of its own has marked its place.
  object->invalidate(-1, -1);
  return object;
}

// Takes ownership in every case: an object that the list cannot hold is deleted here. It leaves
// the counts alone, which is why adopt adds to them.
CBase* CTank::append(CBase* object) {
  if (!object) return nullptr;
  if (!m_objects.append(object)) {
    delete object;
    return nullptr;
  }
  m_index.appended(object);
  return object;
}

// Adds delta to the counts the object belongs to, 1 on arrival and -1 on leaving. The kind is read
// from the object itself, so it has to be alive still.
void CTank::count(CBase& object, i16 delta) {
  if (object.getCategory() == OBJECT_FOOD) {
    // Thrown food is left out of the pellet count on arrival and on leaving alike.
    if (!static_cast<const CFood&>(object).isThrown()) m_pelletCount = static_cast<i16>(m_pelletCount + delta);
  } else if (object.getCategory() == OBJECT_MISSILE) {
    m_missileCount = static_cast<i16>(m_missileCount + delta);
  } else if (object.getCategory() == OBJECT_CREATURE) {
    auto& creature = static_cast<CFish&>(object);
    if (creature.getCreatureKind() == CREATURE_PET) {
      m_petCount = static_cast<i16>(m_petCount + delta);
      // The signs and bars it shows go while it is still counted and come once it is.
      const bool seer = creature.getPetId() == PET_SEER;
      if (seer && delta < 0) markSeerSights();
      if (AppPetHas(creature.getPetId(), PET_FLAG_COUNTED)) petCounter(creature.getPetId()) += delta;
      if (seer && delta > 0) markSeerSights();
    } else if (creature.getCreatureKind() == CREATURE_ALIEN) {
      const u32 type = static_cast<const CAlien&>(object).getAlienType();
      m_alienCount = static_cast<i16>(m_alienCount + delta);
      // Only these two types have a count of their own; the others appear in the total alone.
      if (type == ALIEN_GLUTTON || type == ALIEN_FINAL) alienCounter(type) += delta;
    } else {
      countFish(object, delta);
    }
  }
}

void CTank::markSeerSights() {
  for (CBase* object : m_index.all()) {
    if (object->getCategory() == OBJECT_CREATURE && static_cast<CFish*>(object)->getCreatureKind() != CREATURE_PET)
      object->invalidate(-1, -1);
  }
  m_predictor.invalidate();
}

void CTank::countFish(const CBase& fish, i16 delta) {
  m_fishCount = static_cast<i16>(m_fishCount + delta);
  if (static_cast<const CFish&>(fish).getCreatureKind() == CREATURE_STARCATCHER) {
    m_starcatcherCount = static_cast<i16>(m_starcatcherCount + delta);
  }
}

// Lowers the total only. A starcatcher's own count is lowered by onStarcatcherDied, while a
// revival raises both through countFish.
void CTank::onFishDied() { m_fishCount = static_cast<i16>(m_fishCount - 1); }

void CTank::onStarcatcherDied() { m_starcatcherCount = static_cast<i16>(m_starcatcherCount - 1); }

void CTank::onFishRevived(const CBase& fish) { countFish(fish, 1); }

void CTank::onMissileGone() { m_missileCount = static_cast<i16>(m_missileCount - 1); }

void CTank::onAlienDied(const CBase& alien) {
  m_alienCount = static_cast<i16>(m_alienCount - 1);
  onAlienGone();
  if (m_alienCount == 0) m_application->getAudio()->changeMusic(m_tankIndex, false);
  const u32 type = static_cast<const CAlien&>(alien).getAlienType();
  if (type == ALIEN_GLUTTON) --alienCounter(ALIEN_GLUTTON);
  if (type == ALIEN_FINAL) {
    // Goes through the setter, which shows a HUD button when the last one is gone.
    setAlienCountType128(static_cast<i16>(alienCountOf(ALIEN_FINAL) - 1));
    if (alienCountOf(ALIEN_FINAL) <= 0) m_alienTimer = -1;
  }
}

void CTank::update(i32 dt) {
  m_cash.update(dt);
  m_hud->update(static_cast<i16>(dt));
  m_events->updateMessage(static_cast<i16>(dt));
  m_predictor.update();

  if (keypadCursorOn()) m_keyGrid->repeatTap();

  // Compares before adding, so the sum cannot overflow; the time stops at the maximum.
  m_elapsedTime = m_elapsedTime > TANK_ELAPSED_MAX - dt ? TANK_ELAPSED_MAX : m_elapsedTime + dt;

  // While the pen repeats, the last tap is sent again each time the timer runs out, at most once
  // per update.
  if (m_penRepeat) {
    m_penRepeatTimer -= dt;
    if (m_penRepeatTimer <= 0) {
      m_penRepeatTimer = TANK_PEN_REPEAT_TIME;
      onTap(m_lastPenX, m_lastPenY, 1, 0, 0, 1);
    }
  }

  if (gameMode() == GAME_MODE_TIME_TRIAL) {
    m_timer.update(1);
    if (m_timer.getTime() <= 0) endLevel();
  }
  // After the end of a level the cash, HUD, messages and predictor keep running, but the objects
  // stand still.
  if (m_levelEnded) return;

  updateAlienTimer(dt);

  // The walk goes through the index's array in the list's order, so that no object waits for the load
  // of a list link: objects appended by an update join its end and are reached in the same walk. A walk
  // whose list was cleared under it (the level ended) stops rather than follow freed objects.
  const u32 generation = m_listGeneration;
  const std::vector<CBase*>& objects = m_index.all();
  // Uses an index and reads the size afresh on each pass, because a spawn during an update can
  // move the array and would break an iterator.
  for (size_t i = 0; i < objects.size(); ++i) {
    objects[i]->update();
    if (generation != m_listGeneration) break;
  }

  sweepRemoved();

  // The final tank is judged by its pets, the others by their fish.
  if ((m_tankIndex == TANK_FINAL ? m_petCount : m_fishCount) <= 0) onNoFishLeft();
}

void CTank::sweepRemoved() {
  // Most frames remove nothing: the array's objects are read without following the list's links. The
  // list is followed only as far as its last flagged object.
  const std::vector<CBase*>& objects = m_index.all();
  auto flagged = std::count_if(objects.begin(), objects.end(), [](const CBase* object) { return object->isFlagged(); });
  PointerListNode* node = m_objects.first;
  while (flagged > 0 && node && node != m_objects.end) {
    // Read now, as unlink deletes the node.
    PointerListNode* next = node->next;
    auto* object = node->as<CBase>();
    if (object->isFlagged()) {
      --flagged;
      // Pellets and pets are counted out as they go; the rest was counted out when it died.
      const bool pet = object->getCategory() == OBJECT_CREATURE &&
                       static_cast<CFish*>(object)->getCreatureKind() == CREATURE_PET;
      // Counting and the index both need the object, so they come before the delete.
      if (object->getCategory() == OBJECT_FOOD || pet) count(*object, -1);
      m_index.removing(object);
      delete object;
      unlink(node);
    }
    node = next;
  }
}

void CTank::unlink(PointerListNode* node) {
  if (node->previous) {
    node->previous->next = node->next;
  } else {
    m_objects.first = node->next;
  }
  // The sweep stops at the end node, so a node passed in has one after it. A node without a
  // previous one was the first, and the list's start moves on instead.
  node->next->previous = node->previous;
  --m_objects.count;
  delete node;
}

void CTank::onNoFishLeft() {
  if (gameMode() == GAME_MODE_ADVENTURE && m_tankIndex == 0 && m_level == 0) {
    // Spawned after the objects' walk, the free guppy is drawn before any update has moved it from its
    // drop-in start above the top line, over the shop bar, where the alert that follows would keep it.
    if (CBase* guppy = spawnGuppy(1, 1, -1, -1)) static_cast<CFish*>(guppy)->keepInSwimArea();
  }
  // Fired in every mode and level, also when the free guppy has just been spawned.
  fireEvent(HINT_NO_FISH_LEFT);
}

void CTank::draw() {
  m_hud->draw();
  m_cash.draw();
  if (gameMode() == GAME_MODE_TIME_TRIAL) m_timer.draw();
  // One walk over the objects sorts them by layer in their order; no draw moves an object to another layer.
  for (i32 layer = 0; layer < BASE_LAYER_COUNT; ++layer) m_drawLayers[layer].clear();
  for (CBase* object : m_index.all()) {
    if (object->drawsOffItsLayer()) {
      // Such an object is entered in each layer and its draw is called once for each, with the
      // layer telling it which pass this is.
      for (std::vector<CBase*>& list : m_drawLayers) list.push_back(object);
    } else if (const i32 layer = object->getLayer(); layer >= 0 && layer < BASE_LAYER_COUNT) {
      m_drawLayers[layer].push_back(object);
    }
  }
  // Goes from the highest layer down, so layer 0 is painted last and lies on top.
  for (i32 layer = BASE_LAYER_COUNT - 1; layer >= 0; --layer) {
    for (CBase* object : m_drawLayers[layer]) object->draw(layer);
  }
  m_events->drawMessage();
  m_predictor.draw();
}

void CTank::drawBackground() {
  CQXFGraphics* graphics = m_application ? m_application->getGraphics() : nullptr;
  if (!graphics) return;
  graphics->fillBackground(static_cast<u16>(m_tankIndex));
  // Into the cells redrawn only: the others keep the strip and what was drawn over it.
  graphics->drawPlaneRedrawn(TANK_STRIP_PLANE,
                             QXRect{AppLayoutValue(LAYOUT_STRIP_X), AppLayoutValue(LAYOUT_STRIP_Y),
                                    AppLayoutValue(LAYOUT_SCREEN_WIDTH), AppLayoutValue(LAYOUT_STRIP_HEIGHT)},
                             AppLayoutValue(LAYOUT_STRIP_DRAW_X), AppLayoutValue(LAYOUT_STRIP_DRAW_Y));
}

void CTank::applyBackground() {
  CQXFGraphics* graphics = m_application ? m_application->getGraphics() : nullptr;
  if (!graphics) return;
  // Unloads all the tank planes first, so that no more than the current one stays loaded.
  for (u16 plane = 0; plane < TANK_COUNT; ++plane) graphics->unloadPlane(plane);
  graphics->loadPlane(static_cast<u16>(m_tankIndex));
}

void CTank::setBackground(i8 index) {
  // The background follows the tank index, so changing it also changes what else goes by the
  // index, such as the music and the final tank's rules.
  m_tankIndex = index;
  applyBackground();
  if (m_screens && m_application && m_application->getGraphics()) m_application->getGraphics()->invalidateAll();
}

void CTank::nextBackground() {
  if (m_tankIndex != TANK_FINAL) setBackground(static_cast<i8>(m_tankIndex + 1));
}

void CTank::prevBackground() {
  if (m_tankIndex != 0) setBackground(static_cast<i8>(m_tankIndex - 1));
}

void CTank::fireEvent(i32 id) { m_events->fire(id); }

void CTank::showMessage(i16 textId, u8 blink) { m_events->showMessage(textId, blink); }

void CTank::showTooltip(i32 buttonKind, i16 textId) {
  // Tooltips stop once the player has completed a game; without a profile the number is 0 and they
  // still show.
  if (gamesCompleted() == 0) m_hud->showTooltip(buttonKind, static_cast<u16>(textId));
}

void CTank::showHudButtonKind(i32 kind) { m_hud->showButtonKind(kind); }

void CTank::showAllHudButtons() { m_hud->showAllButtons(); }

void CTank::restoreHudPrices() { m_hud->restorePrices(); }

void CTank::setCash(i32 value) {
  m_cash.setValue(value);
  // Fires on each change that leaves less than 1, not just on the first.
  if (value < 1) fireEvent(HINT_NO_MONEY);
}

void CTank::earn(i32 value) { setCash(m_cash.getValue() + value); }

void CTank::pay(i32 price) { setCash(m_cash.getValue() - price); }

void CTank::notEnoughMoney() {
  // With all the egg pieces in hand there is neither flash nor sound.
  if (m_eggPieces == TANK_EGG_PIECES) return;
  m_cash.flash();
  AppPlaySound(m_application, SOUND_NOT_ENOUGH_MONEY, 8);
}

void CTank::adjustCoinBoost(i16 delta) {
  const i32 boost = m_coinBoost + delta;
  // Stops at 0: taking 1 from a boost of 0 leaves 0, so the next booster still raises it to 1.
  m_coinBoost = static_cast<i16>(boost < 0 ? 0 : boost);
}

void CTank::setAlienCountType128(i16 count) {
  // Reads the old count before it is overwritten, so the button appears on the fall from 1 or more
  // to below 1, not when 0 is set again.
  if (alienCountOf(ALIEN_FINAL) >= 1 && count < 1) m_hud->showButtonKind(6);
  alienCounter(ALIEN_FINAL) = count;
}

i32 CTank::gameMode() const { return m_screens ? static_cast<i32>(m_screens->gameMode()) : 0; }

bool CTank::keypadCursorOn() const { return profile() != nullptr && profile()->keypadCursor(); }

i32 CTank::gamesCompleted() const { return profile() != nullptr ? profile()->completions() : 0; }
