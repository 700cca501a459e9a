/*
 * Runs a bare tank, without a level, on probe objects that write each call they get into a shared
 * log. A test adopts probes, calls update, draw or onTap on the tank, and compares the log, so the
 * order of calls is checked as well as their number. TankPeer sets tank fields directly where a
 * test needs a certain starting value. The remaining tests cover ids, the clock, reset values and
 * the sound pan.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/qx_status.h"
#include "game/world/app_object_tank.h"
#include "tests/world/app_world_records.h"
#include "tests/world/app_tank_peer.h"

namespace {

// A list object of no category that logs what the tank asks of it.
class Probe : public app_world::StillObject {
 public:
  // The layer is set after reset, so the one asked for is the one that stands.
  Probe(std::vector<std::string>& log, std::string name, i8 layer) : m_log(log), m_name(std::move(name)) {
    reset();
    setLayer(layer);
  }
  ~Probe() override { m_log.push_back("delete " + m_name); }
  void draw(i32 layer) override {
    // The tank offers the object more than one layer in a draw; logging just its own gives one
    // entry per probe.
    if (layer == getLayer()) m_log.push_back("draw " + m_name);
  }
  void update() override {
    m_log.push_back("update " + m_name);
    // The hook must stay the last step: it may clear the tank and delete this very probe, so no
    // member may be read after it.
    if (onUpdate) onUpdate(*this);
  }
  i32 handleTap(i32 layer, const TapRect&, i32) override {
    if (layer != getLayer()) return QX_NOT_HANDLED;
    m_log.push_back("tap " + m_name);
    // A refused tap passes on to the next object, while a handled one ends the search.
    return takesTaps ? QX_HANDLED : QX_NOT_HANDLED;
  }

  std::function<void(Probe&)> onUpdate;
  bool takesTaps = false;

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
};

class TankCore : public ::testing::Test {
 protected:
  TankCore() { tank.attach(); }
  Probe* Add(const std::string& name, i8 layer = 3) {
    auto* probe = new Probe(log, name, layer);
    // From here the tank holds the probe and deletes it on removal or clearing, so tests must not
    // delete it themselves.
    tank.adopt(probe);
    return probe;
  }
  app_world::WideTankLayout layout;
  // Declared before the tank and so destroyed after it: a probe's destructor writes here and needs
  // the log alive.
  std::vector<std::string> log;
  CTank tank;
};

TEST_F(TankCore, ObjectsSpawnedByAnUpdateMoveInTheSameFrame) {
  Probe* a = Add("a");
  Add("b");
  a->onUpdate = [this](Probe& self) {
    Add("c");
    self.onUpdate = nullptr;
  };
  // The list holds just probes, so the fish count is set by hand and the tank updates as one that
  // still has a fish.
  TankPeer::fishCount(tank) = 1;
  tank.update(5);
  // The new object joins at the end of the list, where the running walk still reaches it.
  EXPECT_EQ(log, (std::vector<std::string>{"update a", "update b", "update c"}));
  EXPECT_EQ(tank.objects().count, 3u);
  EXPECT_EQ(tank.elapsedTime(), 5);
}

TEST_F(TankCore, FlaggedObjectsGoAtTheEndOfTheSameUpdate) {
  Add("a");
  Probe* b = Add("b");
  Add("c");
  b->onUpdate = [this](Probe& self) {
    // This only marks the object. The log shows "update c" before "delete b": deletion waits until
    // the walk is over.
    self.setRemove(1);
    log.push_back("flagged");
  };
  TankPeer::fishCount(tank) = 1;
  tank.update(5);
  EXPECT_EQ(log, (std::vector<std::string>{"update a", "update b", "flagged", "update c", "delete b"}));
  ASSERT_EQ(tank.objects().count, 2u);
  log.clear();
  tank.update(5);
  EXPECT_EQ(log, (std::vector<std::string>{"update a", "update c"}));
}

// However many are flagged and wherever they stand in the list, every one goes, in list order, and the
// rest stay linked.
TEST_F(TankCore, EveryFlaggedObjectGoesWhereverItStands) {
  // Each letter names a probe to flag. The cases cover the head, the tail, both ends, two
  // neighbours and the whole list.
  const struct {
    std::string flagged;
    std::vector<std::string> left;
  } cases[] = {
      {"a", {"b", "c", "d"}}, {"d", {"a", "b", "c"}}, {"ad", {"b", "c"}}, {"bc", {"a", "d"}}, {"abcd", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flagged);
    tank.clearObjects();
    for (const char name : std::string("abcd")) {
      Probe* probe = Add(std::string(1, name));
      if (c.flagged.find(name) != std::string::npos) probe->setRemove(1);
    }
    TankPeer::fishCount(tank) = 1;
    // Clearing the previous case's probes logged their deletions, which must not mix with this
    // case.
    log.clear();
    tank.update(5);
    std::vector<std::string> deleted;
    for (const char name : c.flagged) deleted.push_back("delete " + std::string(1, name));
    // Compares just the tail of the log, as the updates come before the deletions; for "ad" that
    // is the last two entries.
    EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<long>(deleted.size()), log.end()), deleted);
    EXPECT_EQ(tank.objects().count, c.left.size());
    log.clear();
    // A second walk follows the repaired links: a broken one would leave out a name that should
    // remain.
    tank.update(5);
    std::vector<std::string> updated;
    for (const std::string& name : c.left) updated.push_back("update " + name);
    EXPECT_EQ(log, updated);
  }
}

TEST_F(TankCore, DrawsBackLayerFirstAndTapsFrontLayerFirst) {
  Add("back", 3);
  Add("front", 0);
  Probe* middle = Add("middle", 1);
  Add("front2", 0);
  tank.draw();
  // Layers are drawn from 3 down to 0, and objects within one layer in list order, so "front2"
  // lands on top of "front".
  EXPECT_EQ(log, (std::vector<std::string>{"draw back", "draw middle", "draw front", "draw front2"}));
  log.clear();
  middle->takesTaps = true;
  TankPeer::fishCount(tank) = 1;
  tank.onTap(100, 100, 0, 0, 0, 1);
  // "back" is missing because "middle" handled the tap before layer 3 was reached.
  EXPECT_EQ(log, (std::vector<std::string>{"tap front", "tap front2", "tap middle"}));
  // Outside the tank rectangle (left of entry 236, at entry 235) nothing is asked.
  log.clear();
  tank.onTap(6, 100, 0, 0, 0, 1);
  tank.onTap(313, 100, 0, 0, 0, 1);
  tank.onTap(100, 225, 0, 0, 0, 1);
  EXPECT_TRUE(log.empty());
}

TEST_F(TankCore, ObjectIdsWrapFromTheTopToTheSecondRange) {
  EXPECT_EQ(tank.nextObjectId(), 1);
  // The counter holds the last id given, so from one below the top the next call gives the top
  // itself, and the one after goes on at TANK_ID_WRAP instead of 1.
  TankPeer::objectIdCounter(tank) = TANK_ELAPSED_MAX - 1;
  EXPECT_EQ(tank.nextObjectId(), TANK_ELAPSED_MAX);
  EXPECT_EQ(tank.nextObjectId(), TANK_ID_WRAP);
  EXPECT_EQ(tank.nextObjectId(), TANK_ID_WRAP + 1);
}

TEST_F(TankCore, ElapsedTimeHoldsAtItsTop) {
  TankPeer::fishCount(tank) = 1;
  // Three below the top plus 20 would pass it by 17; the clock stays at the top instead of
  // overflowing.
  TankPeer::elapsedTime(tank) = TANK_ELAPSED_MAX - 3;
  tank.update(20);
  EXPECT_EQ(tank.elapsedTime(), TANK_ELAPSED_MAX);
}

TEST_F(TankCore, ClearingTheListDuringTheWalkStopsIt) {
  Probe* a = Add("a");
  Add("b");
  a->onUpdate = [this](Probe&) { tank.clearObjects(); };
  TankPeer::fishCount(tank) = 1;
  tank.update(5);
  // "b" is deleted without an update: the walk must notice the clearing and not follow a link into
  // a deleted object.
  EXPECT_EQ(log, (std::vector<std::string>{"update a", "delete a", "delete b"}));
  EXPECT_EQ(tank.objects().count, 0u);
}

TEST_F(TankCore, ResetStateGivesTheLevelStartValues) {
  // Values other than the expected ones are planted first, so the zeros below prove that the reset
  // wrote these fields.
  TankPeer::weapon(tank) = 7;
  TankPeer::fishCount(tank) = 4;
  TankPeer::penRepeat(tank) = 1;
  tank.resetState();
  EXPECT_EQ(tank.foodPrice(), 5);
  EXPECT_EQ(tank.penRepeatTimer(), 20);
  EXPECT_EQ(tank.foodQuality(), 1u);
  EXPECT_EQ(tank.foodCount(), 1);
  // The alien timer has this same value on a level without aliens.
  EXPECT_EQ(tank.alienTimer(), -1);
  EXPECT_EQ(tank.reservedA(), 400);
  EXPECT_EQ(tank.reservedB(), -1);
  EXPECT_EQ(tank.weapon(), 0);
  EXPECT_EQ(tank.fishCount(), 0);
  EXPECT_EQ(tank.penRepeat(), 0);
}

TEST_F(TankCore, CoinBoostNeverGoesBelowZero) {
  tank.adjustCoinBoost(2);
  // 2 - 5 is held at 0 and the shortfall is forgotten, so the 3 added next counts in full.
  tank.adjustCoinBoost(-5);
  EXPECT_EQ(tank.coinBoost(), 0);
  tank.adjustCoinBoost(3);
  EXPECT_EQ(tank.coinBoost(), 3);
}

}  // namespace

namespace {

// The pan drops by one every 20 units, as 15 - x / 20: 299 gives 15 - 14 = 1, and 300 gives 0.
TEST(TankPan, FifteenAtTheLeftEdgeAndZeroFromTheLastSixteenth) {
  app_world::WideTankLayout layout;
  EXPECT_EQ(AppPanFromPositionUnscaled(nullptr, 0), 15);
  EXPECT_EQ(AppPanFromPositionUnscaled(nullptr, 19), 15);
  EXPECT_EQ(AppPanFromPositionUnscaled(nullptr, 20), 14);
  EXPECT_EQ(AppPanFromPositionUnscaled(nullptr, 299), 1);
  EXPECT_EQ(AppPanFromPositionUnscaled(nullptr, 300), 0);
  EXPECT_EQ(AppPanFromPositionUnscaled(nullptr, 319), 0);
  EXPECT_GT(AppPanFromPositionUnscaled(nullptr, -20), 15);  // played centred
  EXPECT_EQ(AppPanFromPosition(nullptr, 160), 7);
}

}  // namespace
