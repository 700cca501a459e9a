/*
 * Drives the queue of warning points and the timer each on its own, with no tank running. Points
 * go in with warn and come out with pop, while the timer is stepped one update at a time. Both are
 * also written to raw record bytes and read back, so a changed field size or order shows here.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "game/world/app_object_predictor.h"
#include "game/world/app_object_timer.h"
#include "platform/qx_system.h"
#include "tests/world/app_world_records.h"

namespace {

class Predictor : public ::testing::Test {
 protected:
  app_world::WideTankLayout layout;
};

TEST_F(Predictor, QueuesTwoPointsOldestFirstAndDropsTheThird) {
  QXSeedRandom(5);
  CAlienPredictor predictor;
  predictor.reset();
  predictor.warn(1);
  predictor.warn(8);
  predictor.warn(2);
  ASSERT_EQ(predictor.getCount(), 2);
  // Kept before the pops, since pop takes the point out of the queue.
  const i32 firstX = predictor.getX(0);
  EXPECT_EQ(predictor.getY(1), 225);  // floor walkers stand on the floor line
  EXPECT_GE(predictor.getY(0), 37);
  EXPECT_LT(predictor.getY(0), 37 + 188);
  i32 x = 0;
  i32 y = 0;
  ASSERT_TRUE(predictor.pop(x, y));
  EXPECT_EQ(x, firstX);
  ASSERT_TRUE(predictor.pop(x, y));
  EXPECT_EQ(y, 225);
  EXPECT_FALSE(predictor.pop(x, y));  // outside the sandbox an empty queue gives nothing
}

TEST_F(Predictor, RecordRestoresThePointsAndRefusesACountPastTheQueue) {
  CAlienPredictor predictor;
  predictor.reset();
  predictor.warn(4);
  predictor.warn(16);
  const std::vector<u8> bytes = app_world::WriteRecord(predictor);
  // A two-byte count, then 8 bytes for each point: 18 bytes for two.
  ASSERT_EQ(bytes.size(), 2u + 2 * 8);
  CAlienPredictor copy;
  ASSERT_EQ(app_world::ReadRecord(copy, bytes), QX_OK);
  EXPECT_EQ(app_world::WriteRecord(copy), bytes);
  // The count is stored high byte first, so 3 becomes 00 03. One past the queue, a negative and
  // the largest value must all be refused.
  for (i16 count : {i16{3}, i16{-1}, i16{0x7FFF}}) {
    std::vector<u8> damaged = bytes;
    damaged[0] = static_cast<u8>(count >> 8);
    damaged[1] = static_cast<u8>(count);
    // Padding leaves room for the 26 bytes that a count of 3 needs, so that refusal cannot come
    // from a short record.
    damaged.resize(0x8000);
    EXPECT_EQ(app_world::ReadRecord(copy, damaged), QX_ERR_RECORD) << count;
    // The good read above left two points in the copy; a refused record empties it.
    EXPECT_EQ(copy.getCount(), 0);
  }
}

TEST_F(Predictor, ResetClearsThePoints) {
  CAlienPredictor predictor;
  predictor.reset();
  predictor.warn(64);
  predictor.reset();
  EXPECT_EQ(predictor.getCount(), 0);
  EXPECT_EQ(predictor.getX(0), 0);
  EXPECT_EQ(predictor.getY(0), 0);
}

// Without a frame clock the clock steps by 1 hundredth per update.
TEST(Timer, WarnsOnceBlinksFourTimesThenSteadyThenBlinksToTheEnd) {
  CTimer timer;
  timer.reset();
  timer.set(2100);
  std::vector<i32> blinkStarts;
  i32 hiddenInSteady = 0;
  i16 lastBlink = 0;
  while (timer.getTime() > 0) {
    timer.update(1);
    // The blink timer runs down, so a rise marks the frame in which a new blink starts.
    if (timer.getBlinkTimer() > lastBlink) blinkStarts.push_back(timer.getTime());
    lastBlink = timer.getBlinkTimer();
    if (timer.getTime() < 1700 && timer.getTime() >= 1000 && !timer.isTextShown()) ++hiddenInSteady;
  }
  ASSERT_GE(blinkStarts.size(), 4u);
  EXPECT_EQ(blinkStarts[0], 1999);
  // A blink shows 60 hundredths and the next one starts in the frame after it ran out.
  EXPECT_EQ(blinkStarts[1], 1939);
  EXPECT_EQ(blinkStarts[3], 1939 - 2 * 61);
  EXPECT_EQ(hiddenInSteady, 0);
  EXPECT_LT(blinkStarts[4], 1000);
  // Below 1000 a blink starts every 61 steps; 1000 / 61 rounded up gives 17, which makes 21 starts
  // with the first four.
  EXPECT_EQ(blinkStarts.size(), 4u + (1000 + 60) / 61);
  timer.update(1);
  EXPECT_EQ(timer.getTime(), 0);
}

TEST(Timer, RecordHoldsTimeAndBlink) {
  CTimer timer;
  timer.reset();
  timer.set(30000);
  const std::vector<u8> bytes = app_world::WriteRecord(timer);
  // 30000 is 0x7530, held in four bytes high byte first; the last two bytes are the blink timer at
  // rest.
  EXPECT_EQ(bytes, (std::vector<u8>{0x00, 0x00, 0x75, 0x30, 0x00, 0x00}));
  CTimer copy;
  ASSERT_EQ(app_world::ReadRecord(copy, bytes), QX_OK);
  EXPECT_EQ(copy.getTime(), 30000);
}

}  // namespace
