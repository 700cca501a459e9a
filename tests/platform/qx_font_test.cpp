#include "platform/qx_font.h"

#include <gtest/gtest.h>

#include "base/qx_status.h"
#include "qx_plane_fixture.h"

namespace {

class QXFontTest : public QXPlaneFixture {
 protected:
  void SetUp() override {
    QXPlaneFixture::SetUp();
    ASSERT_EQ(QXStartFont(), 0);
  }
  void TearDown() override {
    QXStopFont();
    QXPlaneFixture::TearDown();
  }
  static SIZE Measure(const QXChar* text) {
    SIZE extent{};
    GetTextExtentPoint32(QXGetDrawDC(), text, static_cast<int>(std::char_traits<QXChar>::length(text)), &extent);
    return extent;
  }
};

TEST_F(QXFontTest, DefaultFontsHaveTheirCellHeights) {
  const i16 heights[8] = {14, 14, 18, 18, 28, 28, 36, 36};
  for (i32 slot = 0; slot < 8; ++slot) {
    ASSERT_NE(QXGetFont(slot), nullptr) << slot;
    QXSwitchFont(slot);
    EXPECT_EQ(QXGetFontHeight(), heights[slot]) << slot;
  }
  for (i32 slot = 8; slot < 16; ++slot) EXPECT_EQ(QXGetFont(slot), nullptr);
  // Bold is wider than normal at the same size.
  QXSwitchFont(0);
  const SIZE normal = Measure(u"Guppy food");
  QXSwitchFont(1);
  EXPECT_GT(Measure(u"Guppy food").cx, normal.cx);
}

TEST_F(QXFontTest, MeasuringIsStable) {
  QXSwitchFont(0);
  const SIZE first = Measure(u"Feed the fish 0123456789");
  for (int i = 0; i < 3; ++i) {
    const SIZE again = Measure(u"Feed the fish 0123456789");
    EXPECT_EQ(again.cx, first.cx);
    EXPECT_EQ(again.cy, first.cy);
  }
  // The same after the fonts are made again, and the width is the sum of its parts.
  QXStopFont();
  ASSERT_EQ(QXStartFont(), 0);
  QXSwitchFont(0);
  EXPECT_EQ(Measure(u"Feed the fish 0123456789").cx, first.cx);
  EXPECT_EQ(Measure(u"Feed the fish ").cx + Measure(u"0123456789").cx, first.cx);
  EXPECT_EQ(Measure(u"").cx, 0);
  // DejaVu Sans at a 14-pixel cell: the widths the game measures in play.
  EXPECT_EQ(first.cx, 162);
  EXPECT_EQ(first.cy, 14);
}

TEST_F(QXFontTest, WideScreensUseTheLargerHalf) {
  QXSetFont(0);
  EXPECT_EQ(QXGetFontHeight(), 14);
  QXRestoreFont();
  Start(480, 640, 480, 640);
  ASSERT_EQ(QXStartFont(), 0);
  QXSetFont(0);
  EXPECT_EQ(QXGetFontHeight(), 28);
  // Slot 12 + 4 lies past the table.
  EXPECT_EQ(QXSetFont(12), QX_ERR_GENERAL);
  EXPECT_EQ(QXGetFontHeight(), 28);
}

TEST_F(QXFontTest, TheStackHoldsSixteenFonts) {
  QXSwitchFont(7);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(QXSetFont(i % 8), 0);
  EXPECT_EQ(QXSetFont(2), QX_ERR_GENERAL);
  EXPECT_EQ(QXGetFontHeight(), 18);  // the seventeenth is still selected
  const i16 heights[8] = {14, 14, 18, 18, 28, 28, 36, 36};
  // Each restore brings back what was selected before the matching set: i - 1, and 7 for the first.
  for (int i = 15; i >= 0; --i) {
    QXRestoreFont();
    EXPECT_EQ(QXGetFontHeight(), heights[i == 0 ? 7 : (i - 1) % 8]) << i;
  }
  QXRestoreFont();  // depth 0: nothing changes
  EXPECT_EQ(QXGetFontHeight(), 36);
}

TEST_F(QXFontTest, SlotsOutsideTheTableAreRefused) {
  for (i32 slot : {-1, 16, 1000}) {
    EXPECT_EQ(QXCreateFont(slot, u"Tahoma", 14, 0, 0), QX_ERR_GENERAL) << slot;
    EXPECT_EQ(QXDeleteFont(slot), QX_ERR_GENERAL) << slot;
    EXPECT_EQ(QXSetFont(slot), QX_ERR_GENERAL) << slot;
    EXPECT_EQ(QXGetFont(slot), nullptr);
  }
  EXPECT_EQ(QXSwitchFont(16), 0);
  // A face name longer than the field is cut to 31 characters.
  const QXChar* longName = u"A face name that runs on well past thirty-one characters";
  EXPECT_EQ(QXCreateFont(15, longName, 20, 1, 1), 0);
  ASSERT_NE(QXGetFont(15), nullptr);
  QXSwitchFont(15);
  EXPECT_EQ(QXGetFontHeight(), 20);
}

TEST_F(QXFontTest, DrawTextPlacesTheTextByItsAlignment) {
  QXSwitchFont(0);
  const SIZE extent = Measure(u"Fish");
  // Left, centred and right-aligned text at x = 160 on rows of their own.
  FillBack(0);
  QXDrawText(u"Fish", 160, 0, 0, 0);
  QXDrawText(u"Fish", 160, 20, 1, 0);
  QXDrawText(u"Fish", 160, 40, 2, 0);
  auto span = [](int top) {
    int first = 320, last = -1;
    for (int y = top; y < top + 14; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (BackPixel(x, y) != 0) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
      }
    }
    return std::pair{first, last};
  };
  const auto [leftFirst, leftLast] = span(0);
  const auto [centreFirst, centreLast] = span(20);
  const auto [rightFirst, rightLast] = span(40);
  ASSERT_LE(leftFirst, leftLast);
  EXPECT_GE(leftFirst, 160);
  EXPECT_EQ(centreFirst - leftFirst, -(extent.cx / 2));
  EXPECT_EQ(rightFirst - leftFirst, -extent.cx);
  EXPECT_EQ(rightLast - leftLast, -extent.cx);
  EXPECT_EQ(centreLast - leftLast, -(extent.cx / 2));
  // Drawn in the colour of the colour table: white is index 0, and the stems are fully covered.
  bool white = false;
  for (int y = 0; y < 14; ++y) {
    for (int x = leftFirst; x <= leftLast; ++x) white = white || BackPixel(x, y) == 0xFFFF;
  }
  EXPECT_TRUE(white);
}

}  // namespace
