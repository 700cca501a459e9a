/*
 * Checks planes drawn turned, scaled or both, and the glow plane made from a mask. The fixture
 * makes a plane of 3 x 2 different pixels and clears the back buffer; tests draw it about (50, 50)
 * and compare the pixels around that point. The source pixel at half the size rounded down, here
 * (1, 1) with value 5, lands on the point drawn at. Angles count 256 steps to a full turn and
 * index QXAngleTable.
 */
#include "platform/qx_rotate.h"

#include <gtest/gtest.h>

#include "base/qx_status.h"
#include "qx_plane_fixture.h"

namespace {

// A plane whose every pixel differs, so that each turn is told apart:
//   1 2 3
//   4 5 6
const std::vector<u16> kAsymmetric = {1, 2, 3, 4, 5, 6};

class QXRotateTest : public QXPlaneFixture {
 protected:
  void SetUp() override {
    // The base class goes first, as the plane and the back buffer are used right after it.
    QXPlaneFixture::SetUp();
    MakePlane(1, 3, 2, kAsymmetric);
    FillBack(0);
  }
  // The 5 x 4 block of the back buffer around (50, 50), from (48, 48).
  static std::vector<u16> Around() {
    // Pixels are gathered row by row, so the expected lists of 20 values can be read as small
    // pictures.
    std::vector<u16> out;
    for (int y = 48; y < 52; ++y) {
      for (int x = 48; x < 53; ++x) out.push_back(BackPixel(x, y));
    }
    return out;
  }
};

// Sines are scaled by 256 and cut toward zero: row 8 is 11.25 degrees, whose 49.94 is stored as
// 49. The cosine is stored negated.
TEST(QXAngleTable, KnownRows) {
  EXPECT_EQ(QXAngleTable[0].sine, 0);
  EXPECT_EQ(QXAngleTable[0].negCosine, -256);
  EXPECT_EQ(QXAngleTable[1].sine, 6);
  EXPECT_EQ(QXAngleTable[1].negCosine, -255);
  EXPECT_EQ(QXAngleTable[8].sine, 49);
  EXPECT_EQ(QXAngleTable[8].negCosine, -251);
  EXPECT_EQ(QXAngleTable[32].sine, 181);
  EXPECT_EQ(QXAngleTable[64].sine, 256);
  EXPECT_EQ(QXAngleTable[64].negCosine, 0);
  EXPECT_EQ(QXAngleTable[128].negCosine, 256);
  EXPECT_EQ(QXAngleTable[192].sine, -256);
}

TEST_F(QXRotateTest, TurnsOfAnAsymmetricPlane) {
  struct Case {
    i16 angle;
    std::vector<u16> want;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0, 0,  //
           0, 1, 2, 3, 0,  //
           0, 4, 5, 6, 0,  //
           0, 0, 0, 0, 0}},
      // Upside down: (50 + u, 50 + v) shows (1 - u, 1 - v).
      {128, {0, 0, 0, 0, 0,  //
             0, 0, 0, 0, 0,  //
             0, 6, 5, 4, 0,  //
             0, 3, 2, 1, 0}},
      // A quarter turn clockwise: (50 + u, 50 + v) shows (1 + v, 1 - u).
      {64, {0, 0, 0, 0, 0,  //
            0, 0, 4, 1, 0,  //
            0, 0, 5, 2, 0,  //
            0, 0, 6, 3, 0}},
  };
  for (const Case& c : cases) {
    FillBack(0);
    ASSERT_EQ(QXDrawRotatedPlane(1, 50, 50, c.angle, 256, false), 0);
    EXPECT_EQ(Around(), c.want) << "angle " << c.angle;
  }
}

TEST_F(QXRotateTest, SourcePositionsAreDividedTowardZero) {
  // At angle 32, destination (49, 49) has a source column of -106 / 256: toward zero that is column 0
  // (row 1), where a shift would give -1 and leave the pixel alone.
  ASSERT_EQ(QXDrawRotatedPlane(1, 50, 50, 32, 256, false), 0);
  // The source column is 256 - 181 - 181 = -106 and the row 256 + 181 - 181 = 256, both in 256ths,
  // so column 0 of row 1 is shown, the value 4.
  EXPECT_EQ(BackPixel(49, 49), 4);
}

TEST_F(QXRotateTest, AdditiveNeedsTheMaskOtherwiseItBlends) {
  FillBack(QXMake565(10, 10, 10));
  const QXAngleEntry& a = QXAngleTable[0];
  // The table holds the negated cosine, so it is negated again for the drawing call.
  QXDrawRotatedPlanePtr(QXGetPlane(1, false), 50, 50, 0, a.sine, static_cast<i16>(-a.negCosine), 128,
                        QX_ROTATE_ADDITIVE);
  EXPECT_EQ(BackPixel(51, 50), QXBlend565(QXMake565(10, 10, 10), 6, 128 >> 3));
  // A mask word of 0 lets the pixel through; only the last pixel is hidden, and it falls on (51,
  // 50).
  MakePlane(2, 3, 2, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0, 0, 0, 0xFFFF});
  FillBack(QXMake565(10, 10, 10));
  QXDrawRotatedPlanePtr(QXGetPlane(2, false), 50, 50, 0, a.sine, static_cast<i16>(-a.negCosine), 128,
                        QX_ROTATE_ADDITIVE);
  EXPECT_EQ(BackPixel(50, 50), QXAdd565(QXMake565(10, 10, 10), 0xFFFF, 128 >> 4));
  EXPECT_EQ(BackPixel(51, 50), QXMake565(10, 10, 10));  // masked
}

TEST_F(QXRotateTest, ClippedToTheDrawingPlaneAndTheClipRectangle) {
  ASSERT_EQ(QXDrawRotatedPlane(1, 0, 0, 0, 256, false), 0);
  // The source's centre lies on the corner, so just pixels 5 and 6 of its lower row remain on the
  // plane.
  EXPECT_EQ(BackPixel(0, 0), 5);
  EXPECT_EQ(BackPixel(1, 0), 6);
  ASSERT_EQ(QXDrawRotatedPlane(1, -10, 319, 0, 256, false), 0);  // wholly off the plane
  ASSERT_EQ(QXDrawRotatedPlane(1, 319, 239, 0, 256, false), 0);
  EXPECT_EQ(BackPixel(318, 238), 1);
  EXPECT_EQ(BackPixel(319, 239), 5);
  FillBack(0);
  QXSetClipRectXYWH(50, 0, 100, 100);
  ASSERT_EQ(QXDrawRotatedPlane(1, 50, 50, 0, 256, false), 0);
  // The clip rectangle stays set until it is cleared.
  QXClearClipRect();
  EXPECT_EQ(Around(), (std::vector<u16>{0, 0, 0, 0, 0, 0, 0, 2, 3, 0, 0, 0, 5, 6, 0, 0, 0, 0, 0, 0}));
}

TEST_F(QXRotateTest, RefusalsAndNothingToDraw) {
  // The table ends at 255, so angle 256 draws nothing, yet it is not reported as an error.
  EXPECT_EQ(QXDrawRotatedPlane(1, 50, 50, 256, 256, false), 0);
  EXPECT_EQ(QXDrawRotatedPlane(9, 50, 50, 0, 256, false), QX_ERR_NO_PLANE);
  EXPECT_EQ(QXDrawRotatedPlanePtr(nullptr, 0, 0, 0, 0, 256, 256, 0), QX_ERR_NO_PLANE);
  QXSetBackBufferAddressable(false);
  EXPECT_EQ(QXDrawRotatedPlane(1, 50, 50, 0, 256, false), QX_ERR_GENERAL);
  EXPECT_EQ(QXDrawPlaneScaled(1, 50, 50, 2048), QX_ERR_GENERAL);
  // The buffer must be addressable again before Around reads it to show that none of these calls
  // drew.
  QXSetBackBufferAddressable(true);
  EXPECT_EQ(Around(), std::vector<u16>(20, 0));
}

TEST_F(QXRotateTest, ScaledDrawingDoublesAboutTheCentre) {
  // A scale of 2048 is one to one, so 4096 makes 6 x 4 pixels, from (48, 48) to (53, 51).
  ASSERT_EQ(QXDrawPlaneScaled(1, 50, 50, 4096), 0);
  EXPECT_EQ(BackPixel(47, 48), 0);
  EXPECT_EQ(BackPixel(48, 48), 1);
  // Rows come from 1 + ((Y - 50) x 2048) / 4096 divided toward zero: row 49 already shows source row 1.
  EXPECT_EQ(BackPixel(49, 48), 1);
  // Column 49 still shows source column 0 although row 49 has moved on to row 1: the two
  // directions round differently before the centre.
  EXPECT_EQ(BackPixel(49, 49), 4);
  EXPECT_EQ(BackPixel(50, 48), 2);
  EXPECT_EQ(BackPixel(53, 51), 6);
  EXPECT_EQ(BackPixel(54, 51), 0);
  EXPECT_EQ(BackPixel(53, 52), 0);
  FillBack(0);
  // A scale of 0 must return before it is used as a divisor.
  EXPECT_EQ(QXDrawPlaneScaled(1, 50, 50, 0), 0);
  EXPECT_EQ(Around(), std::vector<u16>(20, 0));
}

TEST_F(QXRotateTest, RotoZoomAtOneIsTheRotatedDrawing) {
  // Here 256 means one to one, unlike the 2048 of QXDrawPlaneScaled.
  ASSERT_EQ(QXDrawPlaneRotoZoom(1, 50, 50, 64, 256), 0);
  const std::vector<u16> zoomed = Around();
  FillBack(0);
  ASSERT_EQ(QXDrawRotatedPlane(1, 50, 50, 64, 256, false), 0);
  EXPECT_EQ(zoomed, Around());
}

TEST_F(QXRotateTest, GlowOfASinglePixel) {
  QXPlane* dot = MakePlane(3, 1, 1, {0xFFFF}, {0});
  // The radius 4 is added on every side, so one pixel grows to 1 + 2 * 4 = 9 each way.
  std::unique_ptr<QXPlane> glow = QXCreateGlowPlane(dot, 0, 0, 1, 1, 4, RGB(255, 255, 255), 0, 100);
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->width, 9);
  EXPECT_EQ(glow->height, 9);
  const u16* image = QXGetPlaneBits(glow.get(), 0);
  const u16* mask = QXGetPlaneBits(glow.get(), 1);
  EXPECT_EQ(mask[4 * 9 + 4], 0);  // its own place: count 6 - 2 = 4, coloured
  EXPECT_NE(image[4 * 9 + 4], 0);
  EXPECT_EQ(mask[0], 0xFFFF);  // too far away
  EXPECT_EQ(image[0], 0);
  // The bitmaps are given back by their own call while the plane object still exists; the
  // unique_ptr then frees the object.
  QXDeletePlaneBitmaps(glow.get());
}

}  // namespace
