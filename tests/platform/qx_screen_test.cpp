/*
 * Checks the way from the back buffer to the physical screen, and the choice of a graphics mode.
 * Start sets a physical size and a game size, and the layout then settles whether the picture is
 * centred or scaled; presenting follows that layout, so it has to be made first. The presentation
 * tests fill the back buffer with a pattern, present all or part of it and compare the host's
 * screen with the buffer. The mode tests put a mode list into the global resource manager and let
 * a table of modes compete for it.
 */
#include "platform/qx_screen.h"

#include <gtest/gtest.h>

#include "host/headless/headless_hooks.h"
#include "host/host_screen.h"
#include "platform/qx_resource.h"
#include "base/qx_status.h"
#include "qx_plane_fixture.h"

namespace {

class QXScreenTest : public QXPlaneFixture {
 protected:
  // Fills the back buffer with a different value in every pixel.
  static void PatternBack() {
    const QXPlane* back = QXGetBackBuffer();
    u16* bits = QXGetPlaneBits(back, 0);
    for (int y = 0; y < back->height; ++y) {
      // On a 320 x 240 buffer no value becomes 0, even after the cut to 16 bits: row 163 ends at
      // 65520 and row 164 starts at 65601, which is stored as 65. A screen pixel of 0 therefore
      // means it was not presented.
      for (int x = 0; x < back->width; ++x) bits[y * back->pitch + x] = static_cast<u16>(1 + x + 400 * y);
    }
  }
  static u16 ScreenPixel(int x, int y) {
    const HostScreen& s = HostGetScreen();
    // The host's rows follow each other without padding, so the width serves as the pitch.
    return s.pixels[static_cast<size_t>(y) * s.width + x];
  }
  static void ClearScreen() {
    HostScreen& s = HostGetScreen();
    std::fill(s.pixels.begin(), s.pixels.end(), 0);
  }
};

bool SameRect(const QXRect& a, const QXRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST_F(QXScreenTest, AFailedBackBufferFailsAndLeavesNothingToDrawInto) {
  // A failed creation leaves no old buffer behind: the plane's bits become null, and drawing and
  // presenting must cope with that.
  EXPECT_EQ(QXCreateScreenBuffer(-5, 240), QX_ERR_FULL);
  EXPECT_FALSE(QXBackBufferAddressable());
  EXPECT_EQ(QXGetPlaneBits(QXGetBackBuffer(), 0), nullptr);
  QXLLFill16BPP(0, 0, 320, 240, 0xFFFF, 0, QX_ALPHA_OPAQUE);  // harmless without a buffer
  EXPECT_EQ(QXUpdateScreenRect(nullptr), 0);
  // A valid size afterwards must bring the buffer back.
  ASSERT_EQ(QXCreateScreenBuffer(320, 240), 0);
  EXPECT_TRUE(QXBackBufferAddressable());
  EXPECT_EQ(QXGetBackBuffer()->pitch, 320);
}

TEST_F(QXScreenTest, SquareScreenOnATallerPhysicalScreenIsCentredWithBorders) {
  Start(240, 268, 240, 240);
  LayOut(240, 268);
  const QXScreenLayout& l = QXGetScreenLayout();
  EXPECT_FALSE(l.scaling);
  EXPECT_EQ(l.offsetX, 0);
  // Half of the 28 spare rows is 14. The offset is negative because it is subtracted: game row 0
  // appears on screen row 0 + 14.
  EXPECT_EQ(l.offsetY, -14);
  EXPECT_EQ(l.borders[0].width, 0);
  EXPECT_EQ(l.borders[1].width, 0);
  // Borders are 16 rows high, not 14. The upper one reaches two rows into the picture, and the
  // lower one starts right below it at 14 + 240 = 254.
  EXPECT_TRUE(SameRect(l.borders[2], QXRect{0, 0, 240, 16}));
  EXPECT_TRUE(SameRect(l.borders[3], QXRect{0, 254, 240, 16}));
}

TEST_F(QXScreenTest, LargeScreenWithoutInputPanelIsScaled) {
  Start(480, 640, 240, 240);
  QXLayoutScreen(QXLayoutInput{480, 640, false, false, 0, 0, false}, false);
  const QXScreenLayout& l = QXGetScreenLayout();
  EXPECT_EQ(l.physicalHeight, 536);
  EXPECT_TRUE(l.scaling);
  // The scale is in 2048ths, so 480 / 240 = 2 becomes 4096. The 536 - 480 = 56 rows left over are
  // halved into the offset of -28.
  EXPECT_EQ(l.scale, 4096);
  EXPECT_TRUE(SameRect(l.picture, QXRect{0, 0, 480, 480}));
  EXPECT_EQ(l.offsetY, -28);
  EXPECT_EQ(QXGetScaleBuffer()->width, 480);
}

TEST_F(QXScreenTest, SlightlySmallerIsScaledSlightlyLargerIsCentred) {
  Start(400, 400, 200, 200);
  // Even half a percent too small calls for scaling, since a centred picture would lose its edges.
  LayOut(199, 199);  // 0.5 % smaller
  EXPECT_TRUE(QXGetScreenLayout().scaling);
  LayOut(238, 238);  // 19 % larger
  EXPECT_FALSE(QXGetScreenLayout().scaling);
  // The 38 spare columns are halved, with the sign that moves the picture to the right.
  EXPECT_EQ(QXGetScreenLayout().offsetX, -19);
}

TEST_F(QXScreenTest, PresentingUnscaledCopiesOnlyTheRectangleGiven) {
  std::vector<RECT> updates;
  HostHeadlessWatchPresents([&](const RECT& r) { updates.push_back(r); });
  PatternBack();
  ClearScreen();
  // The call takes a width and a height, while the host is told edges: 10 + 5 = 15 and 20 + 3 =
  // 23, both exclusive.
  ASSERT_EQ(QXUpdateScreenXYWH(10, 20, 5, 3), 0);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].left, 10);
  EXPECT_EQ(updates[0].top, 20);
  EXPECT_EQ(updates[0].right, 15);
  EXPECT_EQ(updates[0].bottom, 23);
  EXPECT_EQ(ScreenPixel(10, 20), BackPixel(10, 20));
  EXPECT_EQ(ScreenPixel(14, 22), BackPixel(14, 22));
  // The pixels just past the right and bottom edges must still be clear.
  EXPECT_EQ(ScreenPixel(15, 22), 0);
  EXPECT_EQ(ScreenPixel(14, 23), 0);
  // A null rectangle stands for the whole picture.
  ASSERT_EQ(QXUpdateScreenRect(nullptr), 0);
  EXPECT_EQ(ScreenPixel(319, 239), BackPixel(319, 239));
}

TEST_F(QXScreenTest, PresentingFromARotatedPlaneShowsThePictureTurned) {
  PatternBack();
  ClearScreen();
  QXPlane* turned = MakePlane(4, 320, 240, std::vector<u16>(320 * 240, 0));
  ASSERT_EQ(QXCopyPlaneRotated180(QXGetBackBuffer(), turned, QXRect{0, 0, 320, 240}), 0);
  ASSERT_EQ(QXUpdateScreenFromPlane(nullptr, 4), 0);
  EXPECT_EQ(ScreenPixel(0, 0), BackPixel(319, 239));
  EXPECT_EQ(ScreenPixel(10, 20), BackPixel(309, 219));
  ClearScreen();
  const QXRect part{10, 20, 5, 3};
  // A part is turned within itself. The rectangle at (10, 20) is read from the turned plane at 320
  // - 10 - 5 = 305 and 240 - 20 - 3 = 217, which holds back buffer pixel (14, 22).
  ASSERT_EQ(QXUpdateScreenFromPlane(&part, 4), 0);
  EXPECT_EQ(ScreenPixel(10, 20), BackPixel(14, 22));  // the rectangle's own picture, turned
  EXPECT_EQ(ScreenPixel(14, 22), BackPixel(10, 20));
  EXPECT_EQ(ScreenPixel(15, 22), 0);
  EXPECT_EQ(QXUpdateScreenFromPlane(nullptr, 9), QX_ERR_NO_PLANE);
}

TEST_F(QXScreenTest, PresentingCentredMovesByTheOffsets) {
  Start(240, 268, 240, 240);
  LayOut(240, 268);
  PatternBack();
  ClearScreen();
  // Only four pixels are presented, and they land 14 rows lower, leaving the rows above them
  // clear.
  QXUpdateScreenXYWH(0, 0, 2, 2);
  EXPECT_EQ(ScreenPixel(0, 14), BackPixel(0, 0));
  EXPECT_EQ(ScreenPixel(1, 15), BackPixel(1, 1));
  EXPECT_EQ(ScreenPixel(0, 0), 0);
  QXSetBorderColour(RGB(255, 255, 255));
  QXPaintBorders();
  EXPECT_EQ(ScreenPixel(0, 0), 0xFFFF);
  EXPECT_EQ(ScreenPixel(239, 267), 0xFFFF);
  EXPECT_EQ(ScreenPixel(0, 15), 0xFFFF);  // the border {0, 0, 240, 16} reaches into the picture
  EXPECT_EQ(ScreenPixel(0, 16), 0);
  // A border plane over the border that starts at 0, 0.
  MakePlane(5, 2, 2, {9, 9, 9, 9});
  // The border is painted at once. The plane covers its own 2 x 2 pixels from the border's corner,
  // and the colour remains beyond them.
  QXSetScreenBorder(5, QX_NONE);
  EXPECT_EQ(ScreenPixel(0, 0), 9);
  EXPECT_EQ(ScreenPixel(1, 1), 9);
  EXPECT_EQ(ScreenPixel(2, 0), 0xFFFF);
}

TEST_F(QXScreenTest, ScaledPresentationCoversEveryPixelTheRectangleFeeds) {
  // 320 x 240 on 400 x 300: a scale of 1.25.
  Start(400, 300, 320, 240);
  LayOut(400, 300);
  ASSERT_TRUE(QXGetScreenLayout().scaling);
  // 400 / 320 * 2048 is 2560.
  ASSERT_EQ(QXGetScreenLayout().scale, 2560);
  PatternBack();
  QXUpdateScreenRect(nullptr);
  // A screen column shows source column dx * 2048 / 2560 rounded down, so column 6 shows 4.8, that
  // is 4.
  for (int dx = 0; dx < 400; ++dx) ASSERT_EQ(ScreenPixel(dx, 0), BackPixel(dx * 2048 / 2560, 0)) << dx;
  // Change columns 3 and 4 and rows 3 and 4, and present just them.
  for (int i = 3; i < 5; ++i) {
    for (int j = 0; j < 240; ++j) QXGetPlaneBits(QXGetBackBuffer(), 0)[j * 320 + i] = 0xFFFF;
    for (int j = 0; j < 320; ++j) QXGetPlaneBits(QXGetBackBuffer(), 0)[i * 320 + j] = 0xFFFF;
  }
  // Source columns 3 and 4 feed screen columns 4 to 6. Rounding the scaled right edge 5 * 1.25 =
  // 6.25 down would end the update before column 6 and leave an old pixel there.
  QXUpdateScreenXYWH(3, 0, 2, 240);
  QXUpdateScreenXYWH(0, 3, 320, 2);
  // The whole first row and column are compared as far as 300, the screen's height, so stale
  // pixels beside the presented bands are found too.
  for (int d = 0; d < 300; ++d) {
    ASSERT_EQ(ScreenPixel(d, 0), BackPixel(d * 2048 / 2560, 0)) << d;
    ASSERT_EQ(ScreenPixel(0, d), BackPixel(0, d * 2048 / 2560)) << d;
  }
  EXPECT_EQ(ScreenPixel(6, 0), 0xFFFF);  // column 6 shows source column 4
  EXPECT_EQ(ScreenPixel(0, 6), 0xFFFF);
}

TEST_F(QXScreenTest, ScalingDownAOnePixelColumnNoDestinationShowsPresentsNothing) {
  Start(160, 120, 320, 240);
  LayOut(160, 120);
  ASSERT_EQ(QXGetScreenLayout().scale, 1024);
  std::vector<RECT> updates;
  HostHeadlessWatchPresents([&](const RECT& r) { updates.push_back(r); });
  // At scale 1024 screen column d shows source column 2 * d. Column 5 feeds none, so the host must
  // not even be given an empty update.
  QXUpdateScreenXYWH(5, 5, 1, 1);  // odd source columns are never shown at half size
  EXPECT_TRUE(updates.empty());
  // Source column 4 is shown by screen column 2 alone, so the edges are 2 and 3.
  QXUpdateScreenXYWH(4, 4, 1, 1);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].left, 2);
  EXPECT_EQ(updates[0].right, 3);
}

class QXModeChoiceTest : public QXScreenTest {
 protected:
  static void List(const std::vector<u16>& modes) {
    // A record is ten bytes: the mode id with its high byte first, then eight bytes left at zero.
    std::vector<u8> bytes;
    for (u16 m : modes) {
      bytes.push_back(static_cast<u8>(m >> 8));
      bytes.push_back(static_cast<u8>(m));
      bytes.insert(bytes.end(), 8, 0);
    }
    // Dropping the old sources makes a second call replace the earlier list instead of adding to
    // it.
    QXGetResourceManager().reset();
    // The mode list is read when the source is added, so it is put in first.
    auto* source = new QXMemorySource;
    source->put(QX_TYPE_QGML, 0, std::move(bytes));
    QXGetResourceManager().addSource(source);
  }
  struct Choice {
    i32 status;
    i16 mode;
    i32 index, firstDepth, firstAvailable;
  };
  template <size_t N>
  static Choice Choose(const QXFScreenMode (&table)[N]) {
    Choice c{};
    c.status = QXChooseGraphicsMode(static_cast<i32>(N), table, &c.mode, &c.index, &c.firstDepth, &c.firstAvailable);
    return c;
  }
};

TEST_F(QXModeChoiceTest, ExactFitBeatsTheSquareMode) {
  const QXFScreenMode game[] = {{67, 16, 240, 240, 0}, {69, 16, 320, 240, 0}};
  Choice c = Choose(game);
  EXPECT_EQ(c.status, QX_ERR_NO_MODE);  // nothing listed yet
  // 99 stands for no mode, both as the chosen id and as the index of the first available entry.
  EXPECT_EQ(c.mode, 99);
  EXPECT_EQ(c.firstDepth, 1);
  EXPECT_EQ(c.firstAvailable, 99);
  List({67, 69});
  c = Choose(game);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.mode, 69);
  // The index points into the game's table and is not the mode id. The first available entry is
  // also 1 although entry 0 is listed too, so "first" counts from the table's end.
  EXPECT_EQ(c.index, 1);
  EXPECT_EQ(c.firstAvailable, 1);
  List({67});
  c = Choose(game);
  EXPECT_EQ(c.mode, 67);
  EXPECT_EQ(c.index, 0);
}

TEST_F(QXModeChoiceTest, TwoExactFitsTheLowerIndexWins) {
  List({68, 69});
  const QXFScreenMode table[] = {{68, 16, 320, 240, 0}, {69, 16, 320, 240, 0}};
  const Choice c = Choose(table);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.index, 0);
  EXPECT_EQ(c.mode, 68);
}

TEST_F(QXModeChoiceTest, EntriesThatCannotWin) {
  // The ids tried below are all listed as available, so each refusal comes from the entry itself.
  List({99, 100, 70, 71, 72});
  const QXFScreenMode highIds[] = {{99, 16, 320, 240, 0}, {100, 16, 320, 240, 0}};
  EXPECT_EQ(Choose(highIds).status, QX_ERR_NO_MODE);
  const QXFScreenMode wrongDepth[] = {{70, 32, 320, 240, 0}};
  EXPECT_EQ(Choose(wrongDepth).status, QX_ERR_NO_MODE);
  // Device -1 takes part only with a sound device of kind 1 or 4; model 7 is not this device.
  const QXFScreenMode otherDevices[] = {{70, 16, 320, 240, -1}, {71, 16, 320, 240, 7}};
  EXPECT_EQ(Choose(otherDevices).status, QX_ERR_NO_MODE);
  // A mode of no width or height is passed over before its ratio is taken.
  const QXFScreenMode noSize[] = {{70, 16, 0, 240, 0}, {71, 16, 320, 0, 0}};
  EXPECT_EQ(Choose(noSize).status, QX_ERR_NO_MODE);
  // Available but far too small to win.
  const QXFScreenMode tiny[] = {{72, 16, 1, 1, 0}};
  const Choice c = Choose(tiny);
  // The status differs from that of a table without usable entries: entry 0 was available, but it
  // did not fit well enough to be chosen.
  EXPECT_EQ(c.status, QX_ERR_STREAM);
  EXPECT_EQ(c.firstAvailable, 0);
}

TEST_F(QXModeChoiceTest, SetScreenModeRefusesAnotherDepth) {
  // The refusal must come before anything is changed, so the width is still 320 afterwards.
  EXPECT_EQ(QXSetScreenMode(32, 320, 240), QX_ERR_NO_MODE);
  EXPECT_EQ(QXGetScreenWidth(), 320);
  // The index is set before the mode, because setting the mode is what turns it into the layout's
  // border colour.
  QXGetAppInfo().borderColourIndex = 226;
  EXPECT_EQ(QXSetScreenMode(16, 240, 240), 0);
  EXPECT_EQ(QXGetScreenWidth(), 240);
  EXPECT_EQ(QXGetScreenLayout().borderColour, QXColourTable[226]);
}

}  // namespace
