/*
 * Checks the table of pixel planes and the drawing calls that work on them: creating and finding
 * planes by id, filling, clipping, copying, rotating and stamping. Fills go to a current drawing
 * plane, switched between a table plane and the back buffer, so a test that draws into a plane
 * goes back to the screen afterwards. The results are read as 16-bit pixels, or as clipped
 * coordinates where only the geometry matters.
 */
#include "platform/qx_plane.h"

#include <gtest/gtest.h>

#include "platform/qx_raster.h"
#include "base/qx_status.h"
#include "qx_plane_fixture.h"

namespace {

class QXPlaneTest : public QXPlaneFixture {};

// Valid ids run from 0 to the table size less one. A size set in the application info takes effect
// at the next QXStartGraphics, so the planes are deleted and graphics started again before 20 is
// expected.
TEST_F(QXPlaneTest, TableSizeComesFromTheApplicationInfoOrDefaults) {
  EXPECT_EQ(QXGetPlaneTableSize(), 32);
  EXPECT_EQ(QXCreatePlane(31, 2, 2, false), 0);
  EXPECT_EQ(QXCreatePlane(32, 2, 2, false), QX_ERR_NO_PLANE);
  QXDeleteAllPlanes();
  QXGetAppInfo().planeTableSize = 20;
  ASSERT_EQ(QXStartGraphics(), 0);
  EXPECT_EQ(QXGetPlaneTableSize(), 20);
  EXPECT_EQ(QXCreatePlane(20, 2, 2, false), QX_ERR_NO_PLANE);
}

TEST_F(QXPlaneTest, IdsAndTheirAliasesNameOneSlot) {
  ASSERT_EQ(QXCreatePlane(7, 4, 3, true), 0);
  QXPlane* plane = QXGetPlane(7, false);
  ASSERT_NE(plane, nullptr);
  // 2007 and 0x4007 both lead to slot 7, so deleting through an alias frees the plane for the
  // plain id as well.
  EXPECT_EQ(QXGetPlane(2007, false), plane);
  EXPECT_EQ(QXGetPlane(0x4000 + 7, false), plane);
  EXPECT_EQ(plane->pitch, 4);
  EXPECT_NE(QXGetPlaneBits(plane, 1), nullptr);
  EXPECT_EQ(QXLoadPlane(2007), 0);  // already in use: untouched
  EXPECT_EQ(QXGetPlane(7, false), plane);
  EXPECT_EQ(QXDeletePlane(2007), 0);
  EXPECT_EQ(QXGetPlane(7, false), nullptr);
  // With true the slot itself is handed out even though it holds no plane; with false an empty
  // slot answers null.
  EXPECT_NE(QXGetPlane(7, true), nullptr);
  EXPECT_EQ(QXDeletePlane(7), QX_ERR_NO_PLANE);
  EXPECT_EQ(QXLoadPlane(40), QX_ERR_NO_PLANE);
}

TEST_F(QXPlaneTest, DrawingPlaneSwitchesBetweenPlaneAndScreen) {
  MakePlane(3, 2, 2, {0, 0, 0, 0});
  ASSERT_EQ(QXDrawToPlane(3), 0);
  EXPECT_EQ(QXGetDrawPlane(), QXGetPlane(3, false));
  QXFillRect(RGB(255, 255, 255), QXRect{0, 0, 1, 1});
  EXPECT_EQ(QXGetPlanePixel(3, 0, 0), 0xFFFF);
  EXPECT_EQ(QXGetPlanePixel(3, 1, 0), 0);
  EXPECT_EQ(QXDrawToPlane(9), QX_ERR_NO_PLANE);
  EXPECT_EQ(QXDrawToPlaneObject(nullptr), QX_ERR_NO_PLANE);
  QXDrawToScreen();
  EXPECT_EQ(QXGetDrawPlane(), QXGetBackBuffer());
}

TEST_F(QXPlaneTest, GdiFillsUseTheColourTableAndStayInsideThePlane) {
  FillBack(0);
  // The rectangle is x, y, width, height: from -5 a width of 10 ends before column 5, so 4, 4 is
  // painted and 5, 5 is not.
  QXFillRectIndex(226, QXRect{-5, -5, 10, 10});  // 80,00,00
  EXPECT_EQ(BackPixel(0, 0), QXMake565(0x80 >> 3, 0, 0));
  EXPECT_EQ(BackPixel(4, 4), QXMake565(0x80 >> 3, 0, 0));
  EXPECT_EQ(BackPixel(5, 5), 0);
  QXFillRect(RGB(0, 0, 0xFF), QXRect{315, 235, 50, 50});
  EXPECT_EQ(BackPixel(319, 239), 0x001F);
  QXFillScreenIndex(0);
  EXPECT_EQ(BackPixel(160, 120), 0xFFFF);
}

TEST_F(QXPlaneTest, PixelReadsOutsideThePlaneAnswerZero) {
  MakePlane(1, 3, 2, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(QXGetPlanePixel(1, 2, 1), 6);
  EXPECT_EQ(QXGetPlanePixel(1, 0, 0), 1);
  // Each coordinate needs its own check: in a plane 3 wide, 3, 0 taken as a plain offset would
  // read the 4 that starts the next row.
  for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {1000, 1000}}) {
    EXPECT_EQ(QXGetPlanePixel(1, static_cast<i16>(x), static_cast<i16>(y)), 0) << x << "," << y;
  }
  EXPECT_EQ(QXGetPlanePixel(2, 0, 0), 0);
}

TEST_F(QXPlaneTest, ClipCopyReportsWhetherItClipped) {
  // The planes have sizes but no pixels, as QXClipCopy only works out coordinates. It answers 2
  // for an unclipped copy, 1 for a clipped one and 0 when nothing overlaps, and changes its
  // arguments in place; in the 0 rows they stay as given. For example, x -3 with width 5 becomes
  // source x 3, destination x 0, width 2.
  QXPlane src{1, 10, 10, 10, 0, nullptr, nullptr};
  QXPlane dst{1, 20, 20, 20, 0, nullptr, nullptr};
  struct Case {
    i16 sx, sy, dx, dy, w, h;
    i32 result;
    i16 wantSx, wantSy, wantDx, wantDy, wantW, wantH;
  };
  const Case cases[] = {
      {0, 0, 5, 5, 4, 4, 2, 0, 0, 5, 5, 4, 4},      // inside with room to spare
      {0, 0, 0, 0, 10, 10, 1, 0, 0, 0, 0, 10, 10},  // fits the source exactly: counts as clipped
      {0, 0, -3, 2, 5, 5, 1, 3, 0, 0, 2, 2, 5},     // left edge of the destination
      {0, 0, 17, 2, 5, 5, 1, 0, 0, 17, 2, 3, 5},    // right edge
      {0, 0, 2, -4, 5, 5, 1, 0, 4, 2, 0, 5, 1},     // top edge
      {0, 0, 2, 18, 5, 5, 1, 0, 0, 2, 18, 5, 2},    // bottom edge
      {-2, -1, 4, 4, 5, 5, 1, 0, 0, 6, 5, 3, 4},    // source corner outside
      {0, 0, 20, 0, 5, 5, 0, 0, 0, 20, 0, 5, 5},    // past the right edge
      {0, 0, -6, 0, 5, 5, 0, 0, 0, -6, 0, 5, 5},    // wholly left
      {10, 0, 0, 0, 5, 5, 0, 10, 0, 0, 0, 5, 5},    // source past its right edge
  };
  for (const Case& c : cases) {
    i16 sx = c.sx, sy = c.sy, dx = c.dx, dy = c.dy, w = c.w, h = c.h;
    EXPECT_EQ(QXClipCopy(src, dst, sx, sy, dx, dy, w, h), c.result) << c.dx << "," << c.dy;
    EXPECT_EQ((std::vector<i16>{sx, sy, dx, dy, w, h}),
              (std::vector<i16>{c.wantSx, c.wantSy, c.wantDx, c.wantDy, c.wantW, c.wantH}))
        << c.dx << "," << c.dy;
  }
  // Far-off values that would wrap in 16 bits leave an empty copy.
  i16 sx = 5, sy = 0, dx = -32000, dy = 0, w = 32767, h = 5;
  // 5 + 32767 is 32772, more than an i16 holds. The answer is still 1 here, so a caller has to
  // cope with a width of 0.
  EXPECT_EQ(QXClipCopy(src, dst, sx, sy, dx, dy, w, h), 1);
  EXPECT_EQ(w, 0);
}

TEST_F(QXPlaneTest, SpriteDrawHonoursTheClipRectangle) {
  QXPlane* plane = MakePlane(1, 4, 1, {1, 2, 3, 4});
  FillBack(0);
  QXSetClipRectXYWH(10, 0, 100, 100);
  // Columns 8 and 9 lie left of the clip, so drawing starts at 10 with the third source pixel.
  EXPECT_EQ(QXSpriteDraw(plane, 0, 0, 8, 0, 4, 1), 0);
  EXPECT_EQ(BackPixel(9, 0), 0);
  EXPECT_EQ(BackPixel(10, 0), 3);
  EXPECT_EQ(BackPixel(11, 0), 4);
  EXPECT_EQ(QXSpriteDraw(plane, 0, 0, 200, 0, 4, 1), 0);  // past the clip: nothing
  EXPECT_EQ(BackPixel(200, 0), 0);
  QXClearClipRect();
  EXPECT_EQ(QXSpriteDraw(nullptr, 0, 0, 0, 0, 1, 1), QX_ERR_NO_PLANE);
  EXPECT_EQ(QXDrawPlane(5), QX_ERR_NO_PLANE);
  EXPECT_EQ(QXDrawPlane(1), 0);
  EXPECT_EQ(BackPixel(0, 0), 1);
  // After the leading 1 come source x 2 and y 0, width 2, height 1, then destination 50, 60;
  // pixels 3 and 4 land there.
  const i16 records[12] = {1, 2, 0, 2, 1, 50, 60};
  EXPECT_EQ(QXDrawPlaneRectList(1, records), 0);
  EXPECT_EQ(BackPixel(50, 60), 3);
  EXPECT_EQ(BackPixel(51, 60), 4);
  EXPECT_EQ(BackPixel(52, 60), 0);
}

TEST_F(QXPlaneTest, ColourTableAndNearestColour) {
  // One entry on, green drops from FF to CC; 6 on, blue does; 18 on, red does.
  EXPECT_EQ(QXColourTable[0], RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(QXColourTable[1], RGB(0xFF, 0xCC, 0xFF));
  EXPECT_EQ(QXColourTable[6], RGB(0xFF, 0xFF, 0xCC));
  EXPECT_EQ(QXColourTable[18], RGB(0xCC, 0xFF, 0xFF));
  EXPECT_EQ(QXColourTable[214], RGB(0, 0x33, 0));
  EXPECT_EQ(QXColourTable[215], RGB(0x11, 0x11, 0x11));
  EXPECT_EQ(QXColourTable[229], RGB(0, 0x80, 0x80));
  EXPECT_EQ(QXColourTable[240], RGB(0, 0, 1));
  EXPECT_EQ(QXFindNearestColour(0, 0, 0), 255);
  EXPECT_EQ(QXFindNearestColour(255, 255, 255), 0);
  // Entry 240 holds the same colour, so letting a later equal match win would not give 230.
  EXPECT_EQ(QXFindNearestColour(0, 0, 1), 230);  // the first of the equal entries
  EXPECT_EQ(QXFindNearestColour(0x80, 0, 0), 226);
}

TEST_F(QXPlaneTest, RotatedCopyStaysInsideBothPlanes) {
  QXPlane* src = MakePlane(1, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  QXPlane* dst = MakePlane(2, 320, 240, std::vector<u16>(320 * 240, 0));
  // The turn is about the whole destination: source 0, 0 goes to 319, 239 and source 3, 1 to 316,
  // 238.
  EXPECT_EQ(QXCopyPlaneRotated180(src, dst, QXRect{0, 0, 4, 2}), 0);
  EXPECT_EQ(QXGetPlanePixel(2, 319, 239), 1);
  EXPECT_EQ(QXGetPlanePixel(2, 316, 238), 8);
  // A small destination and a rectangle larger than the source: only what fits is copied.
  QXPlane* small = MakePlane(3, 2, 2, {0, 0, 0, 0});
  EXPECT_EQ(QXCopyPlaneRotated180(src, small, QXRect{-10, -10, 500, 500}), 0);
  EXPECT_EQ(QXGetPlanePixel(3, 0, 0), 0);
  QXPlane empty{};
  EXPECT_EQ(QXCopyPlaneRotated180(src, &empty, QXRect{0, 0, 1, 1}), QX_ERR_GENERAL);
}

TEST_F(QXPlaneTest, StampedPatternRecoloursOnlyTheTwoColours) {
  // Bits from byte 16, least significant first: 1, 0, 1, then no more bits.
  std::vector<u8> pattern(16, 0xEE);
  pattern.push_back(0x05);
  QXAddMemorySource().put(QXFourCC("qPPP"), 1997, pattern);
  const u16 a = QXMake565(31, 63, 31), b = QXMake565(0, 0, 0);
  QXPlane* plane = MakePlane(1, 3, 2, {a, 7, b, b, a, a});
  QXDrawToPlane(1);
  // Visited from the last pixel down to pixel 1; pixel 0 and the other colour stay.
  ASSERT_EQ(QXStampPatternPlane(255, 255, 255, 0, 0, 0), 0);
  const u16* p = QXGetPlaneBits(plane, 0);
  EXPECT_EQ((std::vector<u16>(p, p + 6)), (std::vector<u16>{a, 7, b, a, b, a}));
  QXDrawToScreen();
  QXGetResourceManager().reset();
  EXPECT_EQ(QXStampPatternPlane(255, 255, 255, 0, 0, 0), QX_ERR_NOT_FOUND);
}

TEST_F(QXPlaneTest, TextResourcesAreDrawnOrReportedMissing) {
  QXGetResourceManager().addSource(new CQXResourceSourceEXE());
  EXPECT_EQ(QXDrawTextResource(12345, 0, 0, 0, 0), QX_ERR_NOT_FOUND);
  QXChar text[1024] = {};
  // Proves that string 4006 exists, so that a failure below points to the drawing.
  ASSERT_EQ(QXCopyStringResource1024(text, 4006), 1);
  FillBack(0);
  EXPECT_EQ(QXDrawTextResource(4006, 0, 0, 0, 0), 0);
  bool drawn = false;
  // Any lit pixel in row 7 will do, which keeps the test free of exact glyph shapes.
  for (int x = 0; x < 100; ++x) drawn = drawn || BackPixel(x, 7) != 0;
  EXPECT_TRUE(drawn);
}

}  // namespace
