/*
 * Checks the drawing of 5-6-5 pixels: fills, blends, gradients and plane copies, and two rectangle
 * helpers beside them. Expected values come from plain per-channel integer arithmetic kept apart
 * from the packed arithmetic under test. The fixture tests prepare the back buffer or a plane,
 * call one drawing function and read the pixels back, while the pixel and rectangle tests work on
 * bare values. The wide-drawing switch and the drawing target outlive a test, so the tests that
 * change them set them again at their end.
 */
#include "platform/qx_raster.h"

#include <gtest/gtest.h>

#include "platform/qx_wide.h"
#include "qx_plane_fixture.h"

namespace {

struct Channels {
  int r, g, b;
};
Channels Split(u16 p) { return {p >> 11, (p >> 5) & 0x3F, p & 0x1F}; }
// Nothing is masked here, so a channel beyond its 5, 6 or 5 bits would spill into its neighbour;
// callers clamp first.
u16 Join(Channels c) { return static_cast<u16>((c.r << 11) | (c.g << 5) | c.b); }

// Rounds toward minus infinity, where plain division rounds toward zero; d must be positive.
// FloorDiv(-496, 32) is -(527 / 32) = -16, not -15.
int FloorDiv(int n, int d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

// The per-channel definitions, independent of the spread-word arithmetic.
u16 ReferenceBlend(u16 d, u16 c, int alpha) {
  // Alpha 0 to 255 becomes a weight of 0 to 31 thirty-seconds, so even alpha 255 stops short of
  // the full colour.
  const int a = alpha >> 3;
  const Channels dc = Split(d), cc = Split(c);
  // The floor matters when the colour is darker than the destination: from 31 to 0 at weight 16
  // the result is 31 - 16 = 15, where truncation would give 16.
  auto one = [a](int dv, int cv) { return dv + FloorDiv((cv - dv) * a, 32); };
  return Join({one(dc.r, cc.r), one(dc.g, cc.g), one(dc.b, cc.b)});
}

// The colour is scaled by 0 to 15 sixteenths and cut before it is added, then the sum is clamped.
// White at alpha 255 adds 31 * 15 / 16 = 29 to red and 63 * 15 / 16 = 59 to green.
u16 ReferenceAdd(u16 d, u16 c, int alpha) {
  const int a = alpha >> 4;
  const Channels dc = Split(d), cc = Split(c);
  return Join({std::min(31, dc.r + cc.r * a / 16), std::min(63, dc.g + cc.g * a / 16), std::min(31, dc.b + cc.b * a / 16)});
}

// A fixed pseudo-random sequence, so every run checks the same pairs.
struct Lcg {
  u32 state = 12345;
  u16 next() {
    state = state * 1103515245u + 12345u;
    // Bits 8 to 23 are taken because the lowest bits of such a generator repeat after very few
    // steps.
    return static_cast<u16>(state >> 8);
  }
};

class QXRasterTest : public QXPlaneFixture {};

// Rows of whole vectors and of a part of one, and columns of whole vectors and with a rest, each drawn
// the wide way where the processor has it and the plain way.
TEST_F(QXRasterTest, BlendAndAddMatchThePerChannelFormulasForEveryAlpha) {
  Lcg random;
  // Black, white and single full channels come first, since a carry or borrow leaking between
  // channels shows up best at these extremes.
  std::vector<u16> colours = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F};
  std::vector<u16> pixels = {0x0000, 0xFFFF, 0x7BEF, 0x0841, 0xF81F};
  while (colours.size() < 24) colours.push_back(random.next());
  while (pixels.size() < 64) pixels.push_back(random.next());
  QXPlane* back = QXGetBackBuffer();
  u16* bits = QXGetPlaneBits(back, 0);
  struct Shape {
    i32 x, y, width, height;
  };
  // No shape has more than 64 pixels, the length of the pixel list that at(i) is filled from.
  for (const Shape& shape : {Shape{0, 0, 64, 1}, Shape{3, 1, 37, 1}, Shape{7, 2, 1, 64}, Shape{9, 1, 1, 13}}) {
    const i32 n = shape.width * shape.height;
    // Turns a running index into a place inside the shape, row by row. The pitch counts pixels,
    // not bytes, as it indexes a u16 pointer.
    auto at = [&](i32 i) -> u16& { return bits[(shape.y + i / shape.width) * back->pitch + shape.x + i % shape.width]; };
    for (bool wide : {false, true}) {
      if (!QXSetWideDrawing(wide)) continue;
      for (int alpha = 0; alpha < 256; ++alpha) {
        for (u16 c : colours) {
          for (u16 flags : {u16{0}, QX_RASTER_ADDITIVE}) {
            // The fill reads what it draws over, so the starting pixels must be put back before
            // each combination.
            for (i32 i = 0; i < n; ++i) at(i) = pixels[i];
            QXLLFill16BPP(shape.x, shape.y, shape.x + shape.width, shape.y + shape.height, c, flags, alpha);
            for (i32 i = 0; i < n; ++i) {
              // The formulas hold at the ends of the range too: alpha 255 must still give the
              // weight-31 blend, not a plain store of the colour.
              const u16 want = flags ? ReferenceAdd(pixels[i], c, alpha) : ReferenceBlend(pixels[i], c, alpha);
              ASSERT_EQ(at(i), want) << shape.width << " x " << shape.height << (wide ? " wide" : " plain") << " alpha "
                                     << alpha << " colour " << c << " pixel " << pixels[i] << " flags " << flags;
            }
          }
        }
      }
    }
  }
  QXSetWideDrawing(true);
}

TEST(QXRasterPixel, ExamplesOfBlendAndAdd) {
  // Weight 16 of 32 gives 31 * 16 / 32 = 15 and 63 * 16 / 32 = 31, which pack to 0x7BEF.
  EXPECT_EQ(QXBlend565(0x0000, 0xFFFF, 128 >> 3), 0x7BEF);
  EXPECT_EQ(QXBlend565(0x0000, 0xFFFF, 255 >> 3), Join({30, 61, 30}));
  EXPECT_EQ(QXBlend565(0xFFFF, 0x0000, 128 >> 3), Join({15, 31, 15}));
  EXPECT_EQ(QXAdd565(0x0000, 0xFFFF, 255 >> 4), Join({29, 59, 29}));
  EXPECT_EQ(Split(QXAdd565(Join({20, 0, 0}), 0xFFFF, 255 >> 4)).r, 31);
  u16 pixel = Join({20, 10, 5});
  // The sums are 20 + 29 = 49, 10 + 59 = 69 and 5 + 29 = 34, so the three channels all clamp.
  QXAddPixel16(&pixel, 0xFFFF, 255);
  EXPECT_EQ(pixel, Join({31, 63, 31}));
}

// The channel-by-channel forms that the loops use against the spread-word arithmetic they stand for,
// over every destination pixel with a spread of colours, at every weight of their range.
TEST(QXRasterPixel, ChannelFormsGiveTheSpreadWordsResults) {
  for (u32 d = 0; d < 0x10000; ++d) {
    for (u32 k = 0; k < 3; ++k) {
      // The multiplier is odd, so for a fixed k the colour also runs through all 65536 values as d
      // does.
      const u16 c = static_cast<u16>(d * 40503u + k * 0x5A5Bu);
      const u32 dw = QXSpread565(static_cast<u16>(d)), cw = QXSpread565(c);
      for (u32 a = 0; a <= 32; ++a) {
        ASSERT_EQ(QXMix565(static_cast<u16>(d), c, a, 5), QXBlendSpread(dw, cw, a)) << d << " " << c << " " << a;
        // Weights for adding are sixteenths and end at 16, while the blend's thirty-seconds go on
        // to 32.
        if (a > 16) continue;
        ASSERT_EQ(QXAddLanes565(static_cast<u16>(d), c, a), QXAddSpread(dw, (cw * a) >> 4)) << d << " " << c << " " << a;
        // The unsigned difference wraps where the colour is below the destination; the channel
        // form must agree with what is left after narrowing.
        ASSERT_EQ(QXMix565(static_cast<u16>(d), c, a, 4), QXNarrow565(dw + (((cw - dw) * a) >> 4))) << d << " " << c << " " << a;
      }
    }
  }
  // Beyond their range the blend and the add keep the spread words' results.
  EXPECT_EQ(QXBlend565(0x1234, 0xFEDC, 40), QXBlendSpread(QXSpread565(0x1234), QXSpread565(0xFEDC), 40));
  EXPECT_EQ(QXAdd565(0x1234, 0xFEDC, 20), QXAddSpread(QXSpread565(0x1234), (QXSpread565(0xFEDC) * 20) >> 4));
}

// Short rows and long ones (which go as one string store), and whole rows of the plane filled as one
// run, all stop at their edges.
TEST_F(QXRasterTest, OpaqueFillGivesTheSamePixelsOnEveryAlignment) {
  for (int x0 : {0, 1, 2, 3}) {
    // The widths lie on both sides of 8 and 64, and 317 starting at 3 ends exactly on the plane's
    // last column.
    for (int width : {1, 2, 5, 8, 9, 63, 64, 65, 317}) {
      FillBack(0x1234);
      QXLLFill16BPP(x0, 3, x0 + width, 5, 0xABCD, 0, QX_ALPHA_OPAQUE);
      for (int x = 0; x < 320; ++x) {
        const bool inside = x >= x0 && x < x0 + width;
        ASSERT_EQ(BackPixel(x, 3), inside ? 0xABCD : 0x1234) << x0 << " " << width << " " << x;
        ASSERT_EQ(BackPixel(x, 4), inside ? 0xABCD : 0x1234) << x0 << " " << width << " " << x;
        ASSERT_EQ(BackPixel(x, 5), 0x1234);
        ASSERT_EQ(BackPixel(x, 2), 0x1234);
      }
    }
  }
  FillBack(0x1234);
  // Rows 0 and 239 stay out of the fill, so a run that is one row too long at either end is seen.
  QXLLFill16BPP(0, 1, 320, 239, 0xABCD, 0, QX_ALPHA_OPAQUE);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(BackPixel(x, y), y >= 1 && y < 239 ? 0xABCD : 0x1234) << x << "," << y;
  }
}

TEST_F(QXRasterTest, FillsOfAnOddPitchPlaneStoreEveryRowInPlace) {
  // Rows of a 5-pixel plane start at odd 16-bit addresses: every store must suit them (UBSan checks).
  QXPlane* plane = MakePlane(1, 5, 3, std::vector<u16>(15, 0));
  QXDrawToPlane(1);
  // Four of five columns are filled: the fifth stays 0 only if rows advance by the pitch and not
  // by the fill's width.
  QXLLFill16BPP(0, 1, 4, 3, 0xABCD, 0, QX_ALPHA_OPAQUE);
  QXGradientFillRect16(0, 0, 4, 1, 0x1111, 0x1111, 0, QX_ALPHA_OPAQUE);
  const u16* p = QXGetPlaneBits(plane, 0);
  EXPECT_EQ((std::vector<u16>(p, p + 15)),
            (std::vector<u16>{0x1111, 0x1111, 0x1111, 0x1111, 0, 0xABCD, 0xABCD, 0xABCD, 0xABCD, 0, 0xABCD, 0xABCD,
                              0xABCD, 0xABCD, 0}));
  QXDrawToScreen();
}

TEST_F(QXRasterTest, FillsAreClippedAtEveryEdgeOfTheDrawingPlane) {
  struct Case {
    i32 x0, y0, x1, y1;
    int firstX, lastX, firstY, lastY;  // inclusive, -1 for nothing drawn
  };
  const Case cases[] = {
      {-10, 5, 20, 6, 0, 19, 5, 5},        // left
      {310, 5, 400, 6, 310, 319, 5, 5},    // right
      {5, -50, 6, 3, 5, 5, 0, 2},          // top
      {5, 230, 6, 9999, 5, 5, 230, 239},   // bottom
      {-5, -5, 400, 400, 0, 319, 0, 239},  // all four
      {-20, 5, -1, 6, -1, -1, -1, -1},     // wholly outside
  };
  for (const Case& c : cases) {
    FillBack(0);
    QXLLFill16BPP(c.x0, c.y0, c.x1, c.y1, 0xFFFF, 0, QX_ALPHA_OPAQUE);
    // Adding white to white changes nothing, so this second call can only show itself by drawing
    // outside the clipped area.
    QXGradientFillRect16(c.x0, c.y0, c.x1, c.y1, 0xFFFF, 0xFFFF, QX_RASTER_ADDITIVE, QX_ALPHA_OPAQUE);
    int count = 0;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool inside = c.firstX >= 0 && x >= c.firstX && x <= c.lastX && y >= c.firstY && y <= c.lastY;
        if (BackPixel(x, y) != 0) ++count;
        if (inside != (BackPixel(x, y) != 0)) {
          ADD_FAILURE() << "case " << c.x0 << "," << c.y0 << " pixel " << x << "," << y;
          // One wrong pixel ends the test, as a clipping error could otherwise report thousands.
          return;
        }
      }
    }
    if (c.firstX < 0) {
      EXPECT_EQ(count, 0);
    }
  }
}

TEST_F(QXRasterTest, GradientStepsFromTopTowardsBottomColour) {
  FillBack(0);
  // Row y of 4 holds 31 - 31 * y / 4 rounded down, giving 31, 23, 15 and 7. The division is by the
  // height, so the bottom colour itself is not reached.
  QXGradientFillRect16(0, 0, 2, 4, Join({31, 0, 0}), 0, 0, QX_ALPHA_OPAQUE);
  EXPECT_EQ(Split(BackPixel(0, 0)).r, 31);
  EXPECT_EQ(Split(BackPixel(1, 1)).r, 23);
  EXPECT_EQ(Split(BackPixel(0, 2)).r, 15);
  EXPECT_EQ(Split(BackPixel(0, 3)).r, 7);
  // Starting above the plane, the rows keep their place in the gradient.
  FillBack(0);
  QXGradientFillRect16(0, -2, 1, 2, Join({31, 0, 0}), 0, 0, QX_ALPHA_OPAQUE);
  EXPECT_EQ(Split(BackPixel(0, 0)).r, 15);
  EXPECT_EQ(Split(BackPixel(0, 1)).r, 7);
}

TEST_F(QXRasterTest, MaskedCopyKeepsTheDestinationWhereTheMaskIsSet) {
  const std::vector<u16> pixels = {1, 2, 3, 4};
  QXPlane* hidden = MakePlane(1, 2, 2, pixels, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
  QXPlane* shown = MakePlane(2, 2, 2, pixels, {0, 0, 0, 0});
  QXPlane* half = MakePlane(3, 2, 2, pixels, {0, 0xFFFF, 0xFFFF, 0});
  QXPlane* back = QXGetBackBuffer();
  FillBack(9);
  QXCopyPlane16(hidden, back, 0, 0, 2, 2, 0, 0);
  EXPECT_EQ(BackPixel(0, 0), 9);
  EXPECT_EQ(BackPixel(1, 1), 9);
  QXCopyPlane16(shown, back, 0, 0, 2, 2, 0, 0);
  EXPECT_EQ(BackPixel(0, 0), 1);
  EXPECT_EQ(BackPixel(1, 1), 4);
  FillBack(9);
  // The last two arguments are the destination corner, so source pixel (1, 1) lands on (11, 11).
  QXCopyPlane16(half, back, 0, 0, 2, 2, 10, 10);
  EXPECT_EQ(BackPixel(10, 10), 1);
  EXPECT_EQ(BackPixel(11, 10), 9);
  EXPECT_EQ(BackPixel(10, 11), 9);
  EXPECT_EQ(BackPixel(11, 11), 4);
}

TEST_F(QXRasterTest, TintedCopyClampsEachChannel) {
  QXPlane* src = MakePlane(1, 2, 1, {Join({30, 60, 2}), Join({1, 1, 1})});
  // Tints use an 8-bit scale: 100 adds 100 / 8 = 12 to a 5-bit channel and -100 takes 25 from the
  // 6-bit green. So 30 + 12 clamps to 31 and 1 - 25 clamps to 0.
  QXCopyPlane16Tinted(src, QXGetBackBuffer(), 0, 0, 2, 1, 0, 0, 100, -100, 0);
  EXPECT_EQ(BackPixel(0, 0), Join({31, 35, 2}));
  EXPECT_EQ(BackPixel(1, 0), Join({13, 0, 1}));
}

TEST(QXRasterRect, IntersectAndPointTests) {
  QXRect out{};
  QXIntersectRect({0, 0, 10, 10}, {5, 5, 10, 10}, out);
  EXPECT_EQ(out.x, 5);
  EXPECT_EQ(out.width, 5);
  // Rectangles that do not meet give a size of 0, not the negative width 4 - 5.
  QXIntersectRect({0, 0, 4, 4}, {5, 5, 10, 10}, out);
  EXPECT_EQ(out.width, 0);
  EXPECT_EQ(out.height, 0);
  EXPECT_TRUE(QXPointInRect(0, 0, {0, 0, 1, 1}));
  EXPECT_FALSE(QXPointInRect(1, 0, {0, 0, 1, 1}));
}

}  // namespace
