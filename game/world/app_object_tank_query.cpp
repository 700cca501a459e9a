/*
 * Answers what the tank holds at the moment and carries out the changes that go to a whole group
 * of its objects. The choosing searches filter candidates by bit masks, taken from m_index or the
 * m_objects list, and pass them to a Choice, which keeps the winner. The lookups by id or link and
 * the yes-or-no questions walk on their own and return a plain match. The last group changes what
 * it walks over: it notifies pets, startles creatures, swaps guppies for diamonds or lets
 * sheltered guppies out. A null result means that nothing matched.
 */
#include "framework/qxf_graphics.h"
#include "framework/qxf_application.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_fish.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_tank.h"

#include "app_blob_names.h"

namespace {

// Bit 0 is left out, so hasShooterTarget can put guppies through a separate test for being hidden.
constexpr u32 SHOOTER_TARGET_KINDS = 0xFE;  // creature kinds 2 to 128
constexpr u32 SMALL_GUPPIES = 1 | 2;
constexpr i32 PET_NOTIFIED_STATE = 7;

// The category decides whether the downcast is valid, so callers test the result for null instead
// of casting themselves. The object itself must not be null.
CFish* AsCreature(CBase* object) {
  return object->getCategory() == OBJECT_CREATURE ? static_cast<CFish*>(object) : nullptr;
}

CGuppy* AsGuppy(CBase* object) {
  CFish* fish = AsCreature(object);
  return fish && fish->getCreatureKind() == CREATURE_GUPPY ? static_cast<CGuppy*>(fish) : nullptr;
}

CFish* AsPet(CBase* object) {
  CFish* fish = AsCreature(object);
  return fish && fish->getCreatureKind() == CREATURE_PET ? fish : nullptr;
}

// |dx × dy| of the object's centre in screen units from the point.
i64 Score(CBase* object, i32 x, i32 y) {
  const QXBlobSize size = object->getSize();
  const i32 cx = object->screenX() + size.width / 2;
  const i32 cy = object->screenY() + size.height / 2;
  // One factor is widened before the multiplication, so the product is formed in 64 bits. It is a
  // product and not a distance: offsets of 10 and 10 score 100, while 0 and 200 score 0.
  const i64 product = static_cast<i64>(cx - x) * (cy - y);
  return product < 0 ? -product : product;
}

// The walk every choosing search shares: the first candidate for the point -1, -1; otherwise the
// smallest score (largest when asked), the earlier one on a tie.
class Choice {
 public:
  // A search for the largest score never stops early: with it, -1, -1 is scored as an ordinary
  // point.
  Choice(i32 x, i32 y, bool largest = false)
      : m_x(x), m_y(y), m_largest(largest), m_takesFirst(x == -1 && y == -1 && !largest) {}
  // Asked after every candidate, so whether the point asks for the first one is settled once.
  bool done() const { return m_best && m_takesFirst; }
  // The first offer is taken whatever its score, so the starting m_score of 0 never competes.
  // Halving favours a candidate: a score of 100 competes as 50 and beats an unhalved 60.
  void offer(CBase* object, bool halve = false) {
    i64 score = Score(object, m_x, m_y);
    if (halve) score /= 2;
    if (!m_best || (m_largest ? score > m_score : score < m_score)) {
      m_best = object;
      m_score = score;
    }
  }
  CBase* best() const { return m_best; }

 private:
  i32 m_x;
  i32 m_y;
  bool m_largest;
  bool m_takesFirst;
  CBase* m_best = nullptr;
  i64 m_score = 0;
};

}  // namespace

// Walks the live list in order, skipping nodes without an object. The next node is read after the
// body has run, so a body must not free the node it stands on. Inside a body, continue goes to the
// next object and break ends the walk.
#define TANK_FOR_EACH(object)                                                                        \
  for (PointerListNode* node_ = m_objects.first; node_ && node_ != m_objects.end; node_ = node_->next) \
    if (CBase* object = node_->as<CBase>(); object)

// Each mask is tested only against the objects it belongs to: stageMask against guppies, petMask
// against pets, alienMask against aliens. A mask of 0 therefore shuts out its own group and leaves
// the others alone. Flagged objects, starving creatures and coins already collected are never
// offered.
CBase* CTank::findObject(u32 categoryMask, u32 kindMask, u32 stageMask, u32 petMask, u32 alienMask, u32 foodMask,
                         u32 coinMask, u32 missileMask, i32 x, i32 y) {
  Choice choice(x, y);
  for (CBase* object : m_index.ofKinds(categoryMask, kindMask)) {
    if (object->isFlagged() || !(object->getCategory() & categoryMask)) continue;
    // Inside the switch, continue rejects the object and moves the loop on, while break only
    // leaves the switch and lets the object reach the offer below.
    switch (object->getCategory()) {
      case OBJECT_CREATURE: {
        auto* fish = static_cast<CFish*>(object);
        const u32 kind = fish->getCreatureKind();
        if (!(kind & kindMask) || fish->isStarving()) continue;
        if (kind == CREATURE_GUPPY && !(fish->getKindValue() & stageMask)) continue;
        if (kind == CREATURE_PET && !(fish->getPetId() & petMask)) continue;
        if (kind == CREATURE_ALIEN && !(fish->getKindValue() & alienMask)) continue;
        break;
      }
      case OBJECT_COIN: {
        auto* coin = static_cast<CCoin*>(object);
        if (!(coin->getCoinKind() & coinMask) || coin->getMotion() == COIN_COLLECTED) continue;
        break;
      }
      case OBJECT_FOOD:
        if (!(static_cast<CFood*>(object)->getFoodKind() & foodMask)) continue;
        break;
      case OBJECT_MISSILE:
        if (!(AppMissileTypeOf(*object) & missileMask)) continue;
        break;
      default:
        break;
    }
    choice.offer(object);
    if (choice.done()) break;
  }
  return choice.best();
}

// Picks the largest score, so the whole index range has to be walked. Fish that hold a link or are
// starving are passed over; in the final tank only pets qualify.
CBase* CTank::findTargetFish(i32 x, i32 y) {
  const u32 kinds = m_tankIndex == TANK_FINAL ? CREATURE_PET : FISH_KINDS;
  Choice choice(x, y, true);
  for (CBase* object : m_index.ofKinds(OBJECT_CREATURE, kinds)) {
    CFish* fish = AsCreature(object);
    if (!fish || fish->isFlagged() || !(fish->getCreatureKind() & kinds)) continue;
    if (fish->getLinkId() != -1 || fish->isStarving()) continue;
    choice.offer(fish);
  }
  return choice.best();
}

CBase* CTank::findNearestFish(u32 kindMask, i32 minimumHunger, i32 x, i32 y) {
  Choice choice(x, y);
  for (CBase* object : m_index.ofKinds(OBJECT_CREATURE, kindMask)) {
    CFish* fish = AsCreature(object);
    if (!fish || fish->isFlagged() || !(fish->getCreatureKind() & kindMask)) continue;
    // Hunger is the only condition tested here besides kind and flag: unlike findObject, this
    // search does not turn away starving fish.
    if (fish->getHungerState() < minimumHunger) continue;
    choice.offer(fish);
    if (choice.done()) break;
  }
  return choice.best();
}

CBase* CTank::findNearestPrey(u32 stageMask, i32 x, i32 y) {
  Choice choice(x, y);
  TANK_FOR_EACH(object) {
    if (object->isFlagged()) continue;
    if (object->getCategory() == OBJECT_FOOD) {
      if (!(static_cast<CFood*>(object)->getFoodKind() & FOOD_KINDS)) continue;
      // Food is offered at half its score, so it wins over a fish unless the fish scores less than
      // half as much. The stage mask plays no part for food.
      choice.offer(object, true);
    } else if (CFish* fish = AsCreature(object)) {
      if (!(fish->getCreatureKind() & FISH_KINDS) || fish->isStarving()) continue;
      if (fish->getCreatureKind() == CREATURE_GUPPY && !(fish->getKindValue() & stageMask)) continue;
      choice.offer(fish);
    } else {
      continue;
    }
    if (choice.done()) break;
  }
  return choice.best();
}

// Runs to the end, so when several objects share a link the last one walked is returned.
CBase* CTank::findByLink(i32 id) {
  CBase* found = nullptr;
  // Every object without a link holds -1.
  for (CBase* object : id == -1 ? m_index.all() : m_index.linked()) {
    if (!object->isFlagged() && object->getLinkId() == id) found = object;
  }
  return found;
}

// Flagged objects are ignored, and the last match in list order wins.
CBase* CTank::findById(i32 id) {
  CBase* found = nullptr;
  TANK_FOR_EACH(object) {
    if (!object->isFlagged() && object->getId() == id) found = object;
  }
  return found;
}

CBase* CTank::findPresto() {
  // A Zadezi already flagged for removal is on its way out: transforming it again would spawn a second.
  TANK_FOR_EACH(object) {
    CFish* pet = AsPet(object);
    if (pet && !pet->isFlagged() && pet->isPresto()) return pet;
  }
  return nullptr;
}

CBase* CTank::findPetById(u32 id) {
  TANK_FOR_EACH(object) {
    CFish* pet = AsPet(object);
    if (!pet) continue;
    // A Zadezi answers to PET_PRESTO alone: asking for the id of the pet whose form it has taken
    // does not find it. Flagged pets are not skipped, so a pet on its way out still counts as
    // present.
    if (pet->isPresto() ? id == PET_PRESTO : pet->getPetId() == id) return pet;
  }
  return nullptr;
}

bool CTank::hasUnshelteredGuppy() {
  // Without a sheltering pet the answer is no, however many small guppies swim about.
  if (petCountOf(PET_GUPPY_SHELTER) <= 0) return false;
  TANK_FOR_EACH(object) {
    CGuppy* guppy = AsGuppy(object);
    if (guppy && (guppy->getKindValue() & SMALL_GUPPIES) && !guppy->isHidden()) return true;
  }
  return false;
}

bool CTank::hasShooterTarget() {
  // Guppies can only be out of reach while a sheltering pet is counted, so without one, and in the
  // final tank, the answer is yes without a look at the list.
  if (petCountOf(PET_GUPPY_SHELTER) <= 0 || m_tankIndex == TANK_FINAL) return true;
  TANK_FOR_EACH(object) {
    CFish* fish = AsCreature(object);
    if (!fish) continue;
    if (fish->getCreatureKind() & SHOOTER_TARGET_KINDS) return true;
    CGuppy* guppy = AsGuppy(object);
    if (guppy && !guppy->isHidden()) return true;
  }
  return false;
}

// Petmask may name several pets at once; each one whose id bit is in it is put into the same
// state.
void CTank::notifyPets(u32 petMask) {
  TANK_FOR_EACH(object) {
    CFish* pet = AsPet(object);
    if (pet && (pet->getPetId() & petMask)) pet->setAnimState(PET_NOTIFIED_STATE);
  }
}

void CTank::turnGuppiesToCoins() {
  CQXFGraphics* graphics = m_application ? m_application->getGraphics() : nullptr;
  if (!m_application || !graphics) return;
  const i32 coinWidth = m_application->toWorldX(graphics->blobWidth(BLOB_DEATH_COIN));
  const i32 coinHeight = m_application->toWorldY(graphics->blobHeight(BLOB_DEATH_COIN));
  // The coins are appended behind the guppies: stop at the last object that was there before them.
  PointerListNode* last = m_objects.end ? m_objects.end->previous : nullptr;
  for (PointerListNode* node = m_objects.first; last && node && node != m_objects.end; node = node->next) {
    CGuppy* guppy = AsGuppy(node->as<CBase>());
    // A guppy already dying or flagged was counted out and paid for once: it gives no second coin.
    if (guppy && !guppy->isFlagged() && guppy->getState() != FISH_STATE_DEAD) {
      // Centres the coin on the guppy. Sizes are converted to world units first, since positions
      // are in them: a guppy at 100 that is 80 wide gets a coin 40 wide at 100 + (80 - 40) / 2 =
      // 120.
      const i32 x = guppy->getX() + (m_application->toWorldX(guppy->getWidth()) - coinWidth) / 2;
      const i32 y = guppy->getY() + (m_application->toWorldY(guppy->getHeight()) - coinHeight) / 2;
      guppy->die(true);
      spawnCoin(COIN_DIAMOND, COIN_THROWN_UP, x, y, -1);
    }
    if (node == last) break;
  }
}

// Reaches every creature in the list, pets and aliens included, apart from the one given as
// except; null leaves nobody out.
void CTank::broadcastToFish(i32 direction, i16 x, i16 y, const CBase* except) {
  TANK_FOR_EACH(object) {
    CFish* fish = AsCreature(object);
    if (fish && fish != except) fish->handleStartleTap(direction, x, y);
  }
}

void CTank::releaseProtectedGuppies(i32 petLinkId) {
  // The point -1, -1 takes the first sheltering pet found. With none in the tank, no guppy is
  // released.
  CBase* pet = findObject(OBJECT_CREATURE, CREATURE_PET, 0, PET_GUPPY_SHELTER, 0, 0, 0, 0, -1, -1);
  if (!pet) return;
  TANK_FOR_EACH(object) {
    CGuppy* guppy = AsGuppy(object);
    if (!guppy || !(guppy->getKindValue() & SMALL_GUPPIES) || !guppy->isHidden()) continue;
    // A petLinkId of -1 releases the hidden small guppies of every link; any other value only
    // those that hold it.
    if (petLinkId != -1 && guppy->getLinkId() != petLinkId) continue;
    guppy->setHidden(pet, 0);
    // Clearing the link makes the guppy eligible again for findTargetFish, which passes over
    // linked fish.
    guppy->setLinkId(-1);
  }
}

#undef TANK_FOR_EACH
