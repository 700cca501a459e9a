/*
 * Queues drawing commands in a byte buffer of fixed size and reads back-buffer pixels to check
 * when they run, in which order and within which bounds. Nothing is drawn until a flush, explicit
 * or forced by a full buffer, so the tests queue, flush and then compare. The back buffer and the
 * clip rectangle are shared graphics state, so the drawing tests start from FillBack(0).
 */
#include "platform/qx_pipe.h"

#include <gtest/gtest.h>

#include "base/qx_status.h"
#include "qx_plane_fixture.h"

namespace {

class QXPipeTest : public QXPlaneFixture {};

TEST_F(QXPipeTest, FillRecordsKeepTheirSizeSo341FitAndThe342ndFlushes) {
  QXGraphicsPipe pipe(8192);
  FillBack(0);
  // A fill record takes 24 bytes, so 341 of them use 8184 of the 8192. The modulo keeps x on the
  // 320 wide plane.
  for (int i = 0; i < 341; ++i) ASSERT_EQ(pipe.addFillRect(0xFFFF, static_cast<i16>(i % 320), 0, 1, 1, 0, 256), 0);
  EXPECT_EQ(pipe.freeBytes(), 8u);
  EXPECT_EQ(BackPixel(0, 0), 0);  // nothing ran yet
  // Eight free bytes cannot hold this record, so the pipe runs the 341 queued fills first and then
  // stores it alone; 5, 5 waits for the explicit flush.
  ASSERT_EQ(pipe.addFillRect(0x1234, 5, 5, 1, 1, 0, 256), 0);
  EXPECT_EQ(pipe.used(), QX_PIPE_FILL_SIZE);
  EXPECT_EQ(BackPixel(0, 0), 0xFFFF);
  EXPECT_EQ(BackPixel(5, 5), 0);
  pipe.flush();
  EXPECT_EQ(BackPixel(5, 5), 0x1234);
  EXPECT_EQ(pipe.used(), 0u);
}

TEST_F(QXPipeTest, CommandsRunInTheOrderQueued) {
  MakePlane(1, 2, 2, {7, 7, 7, 7});
  QXGraphicsPipe pipe(8192);
  FillBack(0);
  pipe.addFillRect(0x1111, 0, 0, 4, 4, 0, 256);
  // The copy covers 1, 1 to 2, 2 and the gradient then repaints 2, 2, the pixel that would differ
  // if the two swapped places.
  pipe.addPlaneRect(1, 0, 0, 1, 1, 2, 2, 0);
  pipe.addGradient(0x2222, 0x2222, 2, 2, 1, 1, 0, 256);
  pipe.flush();
  EXPECT_EQ(BackPixel(0, 0), 0x1111);
  EXPECT_EQ(BackPixel(1, 1), 7);
  EXPECT_EQ(BackPixel(2, 1), 7);
  EXPECT_EQ(BackPixel(2, 2), 0x2222);
  EXPECT_EQ(BackPixel(3, 3), 0x1111);
}

TEST_F(QXPipeTest, NothingIsQueuedForAlphaZeroMissingPlanesOrBadAngles) {
  QXGraphicsPipe pipe(8192);
  EXPECT_EQ(pipe.addFillRect(1, 0, 0, 1, 1, 0, 0), 0);
  EXPECT_EQ(pipe.addGradient(1, 1, 0, 0, 1, 1, 0, 0), 0);
  EXPECT_EQ(pipe.addBlob(3, 0, 0, 0, 0), 0);
  EXPECT_EQ(pipe.addSprite(9, 0, 0, 0, 256, 0), 0);
  EXPECT_EQ(pipe.addPlaneRect(9, 0, 0, 0, 0, 1, 1, 0), 0);
  MakePlane(1, 1, 1, {1});
  // Angles run from 0 to 255; others are dropped with 0, not reported as an error.
  EXPECT_EQ(pipe.addSprite(1, 0, 0, 0, 256, 256), 0);
  EXPECT_EQ(pipe.addSprite(1, 0, 0, 0, 256, -1), 0);
  EXPECT_EQ(pipe.used(), 0u);
  EXPECT_EQ(pipe.addSprite(1, 0, 0, 0, 256, 255), 0);
  EXPECT_EQ(pipe.used(), QX_PIPE_ROTATED_PLANE_SIZE);
}

TEST_F(QXPipeTest, WithoutAutoFlushAFullPipeRefuses) {
  // Room for exactly two fills, so afterwards not even one byte can be reserved.
  QXGraphicsPipe pipe(QX_PIPE_FILL_SIZE * 2);
  pipe.setAutoFlush(false);
  EXPECT_EQ(pipe.addFillRect(1, 0, 0, 1, 1, 0, 256), 0);
  EXPECT_EQ(pipe.addFillRect(1, 0, 0, 1, 1, 0, 256), 0);
  EXPECT_EQ(pipe.addFillRect(1, 0, 0, 1, 1, 0, 256), QX_ERR_FULL);
  EXPECT_EQ(pipe.reserve(1), nullptr);
}

TEST_F(QXPipeTest, FillsAndGradientsAreClippedToTheDrawingPlane) {
  QXGraphicsPipe pipe(8192);
  FillBack(0);
  pipe.addFillRect(0xFFFF, -10, 0, 30, 1, 0, 256);
  // A gradient starting 20 rows above the plane starts its top colour at row 0.
  pipe.addGradient(0xF800, 0x0000, 0, -20, 1, 40, 0, 256);
  pipe.flush();
  EXPECT_EQ(BackPixel(19, 0), 0xFFFF);
  EXPECT_EQ(BackPixel(20, 0), 0);
  EXPECT_EQ(BackPixel(1, 0), 0xFFFF);
  EXPECT_EQ(BackPixel(0, 0), 0xF800);
  EXPECT_EQ(BackPixel(0, 19), 0x0800);  // 248 - 19 x 248 / 20 = 13, so red 1: the last of 20 visible rows
  EXPECT_EQ(BackPixel(0, 20), 0);
}

// A fill flushed while the clip rectangle is set stays inside it, as the blobs and plane copies beside
// it do; once the clip is cleared it reaches the whole plane again.
TEST_F(QXPipeTest, FillsKeepInsideTheClipRectangle) {
  QXGraphicsPipe pipe(8192);
  FillBack(0);
  QXSetClipRectXYWH(5, 2, 10, 3);
  pipe.addFillRect(0xFFFF, 0, 0, 30, 8, 0, 256);
  pipe.flush();
  // Two opposite corners inside columns 5 to 14 and rows 2 to 4, then one pixel just outside each
  // side.
  const struct {
    int x, y;
    u16 colour;
  } cases[] = {{5, 2, 0xFFFF}, {14, 4, 0xFFFF}, {4, 2, 0}, {15, 2, 0}, {5, 1, 0}, {5, 5, 0}};
  for (const auto& c : cases) EXPECT_EQ(BackPixel(c.x, c.y), c.colour) << c.x << ", " << c.y;
  QXClearClipRect();
  pipe.addFillRect(0xF800, 0, 0, 30, 8, 0, 256);
  pipe.flush();
  EXPECT_EQ(BackPixel(0, 0), 0xF800);
}

TEST_F(QXPipeTest, UnturnedOpaqueSpriteIsAPlainCentredCopy) {
  // A 3 x 2 plane with a mask: a plain copy honours the mask; at alpha 254 the turned drawing blends.
  MakePlane(1, 3, 2, {1, 2, 3, 4, 5, 6}, {0, 0, 0xFFFF, 0, 0, 0});
  QXGraphicsPipe pipe(8192);
  FillBack(0);
  // The top left corner is 100 - 3 / 2 = 99 and 50 - 2 / 2 = 49.
  pipe.addSprite(1, 100, 50, 0, 256, 0);
  pipe.flush();
  EXPECT_EQ(BackPixel(99, 49), 1);
  EXPECT_EQ(BackPixel(100, 49), 2);
  EXPECT_EQ(BackPixel(101, 49), 0);
  EXPECT_EQ(BackPixel(101, 50), 6);
  FillBack(0);
  pipe.addSprite(1, 100, 50, 0, 255, 0);
  pipe.flush();
  EXPECT_EQ(BackPixel(99, 49), 1);
  FillBack(0);
  pipe.addSprite(1, 100, 50, 0, 254, 0);
  pipe.flush();
  EXPECT_EQ(BackPixel(101, 50), QXBlend565(0, 6, 254 >> 3));
}

}  // namespace
