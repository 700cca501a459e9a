/*
 * Checks how the base object moves, resets and is saved, using a probe object that stands in for
 * the real kinds. Motion is checked against a table of single steps, reset by what it clears and
 * what it leaves, and the record by writing, reading and writing again.
 */
#include <gtest/gtest.h>

#include "base/qx_status.h"
#include "game/world/app_object_base.h"
#include "tests/world/app_world_records.h"

namespace {

using Probe = app_world::StillObject;

// One step of motion: velocity, target velocity, acceleration and time going in, velocity and
// distance coming out. Both axes get the same numbers.
struct Step {
  i32 v, target, a;
  i16 dt;
  i32 vAfter, moved;
};

TEST(ObjectBase, IntegratorApproachesTheTargetAndRoundsTowardZero) {
  // The velocity moves towards the target by a * dt, and the new velocity gives the distance v *
  // dt / 32. So 300 towards 100 with 15 over 10 becomes 150, and 1500 / 32 is cut to 46. Division
  // matters for negative values: -31 shifted right by 5 would give -1, not 0.
  const Step steps[] = {
      {0, 800, 48, 20, 800, 500},     // 960 capped at the target
      {-31, -31, 0, 1, -31, 0},       // -31 / 32 rounds to 0
      {-32, -32, 0, 1, -32, -1},
      {100, 500, 0, 20, 100, 62},     // no acceleration: the velocity stays
      {300, 100, 15, 10, 150, 46},
      {300, 100, 30, 10, 100, 31},    // would pass the target: held there
  };
  for (const Step& s : steps) {
    Probe probe;
    probe.setPosition(1000, 2000);
    probe.setVelocity(s.v, s.v);
    probe.setTargetVelocity(s.target, s.target);
    probe.setAcceleration(s.a, s.a);
    probe.integrate(s.dt);
    EXPECT_EQ(probe.getVx(), s.vAfter) << s.v << " " << s.target;
    EXPECT_EQ(probe.getVy(), s.vAfter);
    EXPECT_EQ(probe.getX(), 1000 + s.moved) << s.v << " " << s.target;
    EXPECT_EQ(probe.getY(), 2000 + s.moved);
  }
}

TEST(ObjectBase, ResetKeepsIdPositionAndMotion) {
  Probe probe;
  probe.setPosition(5, 6);
  probe.setVelocity(7, 8);
  probe.setLinkId(42);
  probe.setLayer(0);
  probe.setRemove(1);
  probe.reset();
  EXPECT_EQ(probe.getX(), 5);
  EXPECT_EQ(probe.getVy(), 8);
  EXPECT_EQ(probe.getLinkId(), -1);
  EXPECT_EQ(probe.getLayer(), BASE_BACK_LAYER);
  EXPECT_FALSE(probe.isFlagged());
  EXPECT_EQ(probe.getCategory(), OBJECT_NONE);
  TapRect tap{1, 2, 3, 4};
  EXPECT_EQ(probe.handleTap(3, tap, 0), QX_NOT_HANDLED);
}

TEST(ObjectBase, RecordRestoresTheFourteenFields) {
  Probe probe;
  probe.setLayer(1);
  probe.setAlpha(200);
  probe.setLinkId(77);
  probe.setPosition(-5, 123456);
  probe.setVelocity(-800, 32);
  probe.setTargetVelocity(1, -1);
  probe.setAcceleration(48, 12);
  const std::vector<u8> bytes = app_world::WriteRecord(probe);
  ASSERT_EQ(bytes.size(), 4u + 1 + 1 + 4 + 2 + 4 + 8 * 4);
  Probe copy;
  // Starts from another layer than the saved 1, so that the restored value shows.
  copy.setLayer(0);
  ASSERT_EQ(app_world::ReadRecord(copy, bytes), QX_OK);
  EXPECT_EQ(app_world::WriteRecord(copy), bytes);
  EXPECT_EQ(copy.getLayer(), 1);
  EXPECT_EQ(copy.getAx(), 48);
  // The first six fields take 16 bytes, so 20 bytes end after the first of the eight motion
  // values.
  std::vector<u8> cut(bytes.begin(), bytes.begin() + 20);
  EXPECT_EQ(app_world::ReadRecord(copy, cut), QX_ERR_STREAM);
}

}  // namespace
