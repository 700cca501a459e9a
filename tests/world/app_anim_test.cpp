/*
 * Checks the table of animation rows and the object that plays them. The table tests load rows by
 * number and compare the resulting frames with literal lists and with the offsets stored in the
 * row. The fixture tests fill an animation by hand or from a row, step it with update, and look at
 * the frame index, the state and the answer of each step. The record tests write an animation to
 * bytes, read them into a new object and compare the two, then damage or shorten the bytes and
 * expect a particular error.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/qx_status.h"
#include "game/world/app_anim_table.h"
#include "game/world/app_object_anim_base.h"
#include "tests/framework/qxf_graphics_stand.h"
#include "tests/world/app_world_records.h"
#include "app_anim_names.h"

namespace {

// Collects the frames through the getters so that a whole list is compared in one check; an
// animation without frames gives an empty list.
std::vector<i16> Frames(const CAnimFrames& anim) {
  std::vector<i16> frames;
  for (i32 i = 0; i < anim.getFrameCount(); ++i) frames.push_back(anim.getFrame(i));
  return frames;
}

TEST(AnimTable, HoldsEveryRowWithItsFrames) {
  ASSERT_EQ(std::size(AnimDefTable), 243u);
  struct Row {
    i32 number;
    i8 frameTime;
    u32 loopMode;
    std::vector<i16> frames;
  };
  // The sample takes in the first and last rows, an empty one, single frames and lists that mix
  // signs. A negative number means the blob of that number mirrored, so row 175 shows three blobs
  // and then the same three mirrored in reverse order.
  const Row rows[] = {
      {0, -1, ANIM_ONCE, {}},
      {1, -1, ANIM_LOOP, {2600, 2601, 2602, 2603, 2604, 2602}},
      {2, -1, ANIM_ONCE, {-2605, -2606, -2607, -2608}},
      {30, -1, ANIM_ONCE, {2810, 2811, 2810}},
      {86, 0, ANIM_PING_PONG, {2308}},
      {99, 18, ANIM_HOLD, {2503, 2502, 2501, 2500}},
      {114, -1, ANIM_ONCE, {1080, 1081, -1082}},
      {175, -1, ANIM_PING_PONG, {1668, 1669, 1670, -1670, -1669, -1668}},
      {179, -1, ANIM_ONCE, {-1656, -1657, -1658, 1657, 1656}},
      {189, -1, ANIM_ONCE, {-1730, -1731, -1730}},
      {230, 18, ANIM_LOOP, {2248}},
      {242, 15, ANIM_ONCE, {3010, 3011, 3012, 3013, 3014, 3015, 3016, 3017, 3018, 3019, 3020, 3021, 3021, 3021}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.number);
    CAnimFrames anim;
    anim.setAnim(row.number);
    EXPECT_EQ(anim.getFrameTime(), row.frameTime);
    EXPECT_EQ(anim.getLoopMode(), row.loopMode);
    EXPECT_EQ(Frames(anim), row.frames);
    // Loading a row also starts it, even row 0 with no frames; only a number outside the table
    // leaves the animation idle.
    EXPECT_EQ(anim.getState(), ANIM_PLAYING);
  }
}

TEST(AnimTable, OffsetsNameBaseBlobsAndMirrorNegativeOnes) {
  i32 longest = 0;
  for (i32 n = 0; n < ANIM_ROW_COUNT; ++n) {
    const AnimDef& row = AnimDefTable[n];
    CAnimFrames anim;
    anim.setAnim(n);
    // An offset of 0 ends the row's list. The bound on the count is for a row that fills all its
    // places and has no 0 at the end.
    i32 count = 0;
    while (count < ANIM_ROW_OFFSETS && row.offsets[count] != 0) ++count;
    ASSERT_LE(count, ANIM_MAX_FRAMES) << n;
    ASSERT_EQ(anim.getFrameCount(), count) << n;
    for (i32 i = 0; i < count; ++i) {
      const i32 k = row.offsets[i];
      // Offsets count from 1, because 0 ends the list and could carry no sign. With a base blob of
      // 2600, offset 3 gives 2602 and offset -3 gives -2602.
      const i32 expected = k > 0 ? row.baseBlob + k - 1 : -(row.baseBlob - k - 1);
      EXPECT_EQ(anim.getFrame(i), expected) << n << " frame " << i;
    }
    longest = std::max(longest, count);
  }
  // Row 242 has 14 frames, which leaves the longest row one short of the limit of 15.
  EXPECT_EQ(longest, 14);
}

// -1 and 243 lie directly on either side of the valid rows 0 to 242.
TEST(AnimTable, RowOutsideTheTableLeavesAnEmptyIdleAnimation) {
  CAnimFrames anim;
  for (i32 n : {-1, 243, 1000}) {
    anim.setAnim(n);
    EXPECT_EQ(anim.getFrameCount(), 0);
    EXPECT_EQ(anim.getState(), ANIM_IDLE);
  }
}

// Frames step through an application whose clock has never run: every step is 1 hundredth.
class AnimFrames : public ::testing::Test {
 protected:
  // Notes the frame index before each step, so the list starts with the opening frame and the
  // effect of the last step is not in it.
  std::vector<i32> Play(CAnimFrames& anim, i32 steps) {
    std::vector<i32> shown;
    for (i32 i = 0; i < steps; ++i) {
      shown.push_back(anim.getFrameIndex());
      anim.update(*stand.app);
    }
    return shown;
  }
  // Builds an animation of frames 100, 101 and so on. The default frame time of -1 makes it move
  // at each update, with no countdown between.
  static void Make(CAnimFrames& anim, u32 loopMode, i32 frames, i16 frameTime = -1) {
    for (i32 i = 0; i < frames; ++i) anim.addFrame(static_cast<i16>(100 + i));
    anim.setLoopMode(loopMode);
    anim.setFrameTime(frameTime);
    anim.play();
  }
  qxf_stand::Stand stand;
};

// After the opening frame the indexes repeat in fives: 1, 2, 3, 2, 1. Index 0 does not come back,
// and the turn at the bottom shows index 1 twice in a row.
TEST_F(AnimFrames, PingPongTurnsAtTheTopAndRepeatsFrameOneAtTheBottom) {
  CAnimFrames anim;
  Make(anim, ANIM_PING_PONG, 4);
  EXPECT_EQ(Play(anim, 12), (std::vector<i32>{0, 1, 2, 3, 2, 1, 1, 2, 3, 2, 1, 1}));
}

// With three frames, two steps reach index 2. The third has no frame to go to and finishes the
// animation, yet still answers 1; from then on the answer is 0.
TEST_F(AnimFrames, OnceFinishesOnItsLastFrameAndAnswersTheStep) {
  CAnimFrames anim;
  Make(anim, ANIM_ONCE, 3);
  EXPECT_EQ(anim.update(*stand.app), 1);
  EXPECT_EQ(anim.update(*stand.app), 1);
  EXPECT_FALSE(anim.isFinished());
  EXPECT_EQ(anim.update(*stand.app), 1);  // the step that finishes it
  EXPECT_TRUE(anim.isFinished());
  EXPECT_EQ(anim.getFrameIndex(), 2);
  EXPECT_EQ(anim.update(*stand.app), 0);
}

// The state becomes ANIM_FINISHED on the last frame while isFinished stays false, so code waiting
// for a held animation to end has to ask getState.
TEST_F(AnimFrames, HoldNeverReportsFinishedAndStopsAnswering) {
  CAnimFrames anim;
  Make(anim, ANIM_HOLD, 2);
  EXPECT_EQ(anim.update(*stand.app), 1);
  EXPECT_EQ(anim.update(*stand.app), 0);
  EXPECT_EQ(anim.getState(), ANIM_FINISHED);
  EXPECT_FALSE(anim.isFinished());
  EXPECT_EQ(anim.getFrameIndex(), 1);
}

TEST_F(AnimFrames, FrameTimeCountsDownBeforeEachStep) {
  CAnimFrames loop;
  Make(loop, ANIM_LOOP, 2, 2);
  // A frame time of 2 keeps each frame for three updates: two count down and the third steps.
  EXPECT_EQ(Play(loop, 7), (std::vector<i32>{0, 0, 0, 1, 1, 1, 0}));
  CAnimFrames still;
  still.setAnim(ANIM_COIN_CHEST);
  EXPECT_EQ(still.update(*stand.app), 0);
  CAnimFrames empty;
  empty.setAnim(ANIM_EMPTY);
  EXPECT_EQ(empty.update(*stand.app), 0);
  EXPECT_EQ(empty.getWidth(*stand.app), 0);
}

// The jump to the last frame happens in both modes, but a looping animation keeps playing from
// there.
TEST_F(AnimFrames, FinishJumpsToTheLastFrameAndEndsOnlyAOnceAnimation) {
  CAnimFrames once;
  Make(once, ANIM_ONCE, 4);
  once.finish();
  EXPECT_EQ(once.getFrameIndex(), 3);
  EXPECT_TRUE(once.isFinished());
  CAnimFrames loop;
  Make(loop, ANIM_LOOP, 4);
  loop.finish();
  EXPECT_EQ(loop.getFrameIndex(), 3);
  EXPECT_EQ(loop.getState(), ANIM_PLAYING);
}

TEST_F(AnimFrames, AddFrameStopsAtFifteen) {
  CAnimFrames anim;
  Make(anim, ANIM_LOOP, 20);
  EXPECT_EQ(anim.getFrameCount(), ANIM_MAX_FRAMES);
}

TEST_F(AnimFrames, RecordRestoresEverythingButTheRowNumber) {
  CAnimFrames anim;
  anim.setAnim(ANIM_BONE_BREAK);
  // Replaces the row's own frame time, so that the five steps below each move a frame.
  anim.setFrameTime(-1);
  Play(anim, 5);
  anim.setAlpha(120);
  anim.setMirror(1);
  const std::vector<u8> bytes = app_world::WriteRecord(anim);
  // Two bytes, twelve bytes of fixed fields, and six frames of two bytes each.
  ASSERT_EQ(bytes.size(), 2u + 12u + 2u * 6u);
  CAnimFrames copy;
  ASSERT_EQ(app_world::ReadRecord(copy, bytes), QX_OK);
  EXPECT_EQ(Frames(copy), Frames(anim));
  EXPECT_EQ(copy.getFrameIndex(), anim.getFrameIndex());
  EXPECT_EQ(copy.getCountdown(), anim.getCountdown());
  EXPECT_EQ(copy.getFrameTime(), -1);
  EXPECT_EQ(copy.getLoopMode(), ANIM_PING_PONG);
  EXPECT_EQ(copy.isForward(), anim.isForward());
  EXPECT_EQ(copy.getAlpha(), 120);
  EXPECT_TRUE(copy.isMirrored());
  EXPECT_EQ(copy.getState(), ANIM_PLAYING);
  // The row number is not in the record, so a restored animation answers 0 although its frames are
  // those of another row.
  EXPECT_EQ(copy.getAnimNumber(), 0u);
  EXPECT_EQ(app_world::WriteRecord(copy), bytes);
}

TEST_F(AnimFrames, RecordWithAFrameListPastItsPlacesIsRefused) {
  CAnimFrames anim;
  anim.setAnim(ANIM_GUPPY_SMALL_SWIM);
  const std::vector<u8> good = app_world::WriteRecord(anim);
  // The pairs are a count above the limit of 15, a negative count, an index equal to the count, a
  // negative index, and an index into an empty list.
  struct Damage {
    i8 index;
    i8 count;
  };
  // Index and count are the third and fourth bytes.
  for (const Damage& damage : {Damage{0, 16}, Damage{0, -1}, Damage{6, 6}, Damage{-1, 6}, Damage{1, 0}}) {
    std::vector<u8> bytes = good;
    bytes[2] = static_cast<u8>(damage.index);
    bytes[3] = static_cast<u8>(damage.count);
    // The extra bytes make room for the claimed 16 frames. Without them the read would run out of
    // data, and the error would be the stream's and not the record's.
    bytes.resize(bytes.size() + 40);
    CAnimFrames copy;
    EXPECT_EQ(app_world::ReadRecord(copy, bytes), QX_ERR_RECORD) << int{damage.index} << " " << int{damage.count};
    EXPECT_EQ(copy.getFrameCount(), 0);
  }
}

TEST_F(AnimFrames, ShortRecordFailsInItsFields) {
  CAnimFrames anim;
  anim.setAnim(ANIM_GUPPY_SMALL_SWIM);
  std::vector<u8> bytes = app_world::WriteRecord(anim);
  // Six bytes hold the index and count but end within the fixed fields, so the read fails for want
  // of data and not for a bad value.
  bytes.resize(6);
  CAnimFrames copy;
  EXPECT_EQ(app_world::ReadRecord(copy, bytes), QX_ERR_STREAM);
}

}  // namespace
