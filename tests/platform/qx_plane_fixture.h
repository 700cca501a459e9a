// A started graphics core on the headless host with a back buffer of the given logical size.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "framework/qxf_reset.h"
#include "host/host_settings.h"
#include "platform/qx_blob.h"
#include "platform/qx_memory_source.h"
#include "platform/qx_plane.h"
#include "platform/qx_raster.h"
#include "platform/qx_resource.h"
#include "platform/qx_screen.h"
#include "platform/qx_shell.h"

class QXPlaneFixture : public ::testing::Test {
 protected:
  void SetUp() override { Start(320, 240, 320, 240); }

  // Starts again from fresh layers on a screen of that size.
  void Start(int screenWidth, int screenHeight, u16 logicalWidth, u16 logicalHeight) {
    QXFResetAll();
    HostSettings settings = HostGetSettings();
    settings.screenWidth = screenWidth;
    settings.screenHeight = screenHeight;
    HostSetSettings(settings);
    ASSERT_EQ(QXStartGraphics(), 0);
    ASSERT_EQ(QXSetScreenMode(16, logicalWidth, logicalHeight), 0);
    LayOut(static_cast<i16>(screenWidth), static_cast<i16>(screenHeight));
    ASSERT_EQ(QXCreateScreenBuffer(static_cast<i16>(logicalWidth), static_cast<i16>(logicalHeight)), 0);
  }

  // Lays the logical screen out on a full-screen physical screen of the given size.
  static void LayOut(i16 width, i16 height) {
    QXLayoutScreen(QXLayoutInput{width, height, true, false, 0, 0, false}, false);
  }

  // A plane of the table filled from a list of pixels, row by row; a mask when given.
  static QXPlane* MakePlane(u16 id, i16 width, i16 height, const std::vector<u16>& pixels,
                            const std::vector<u16>& mask = {}) {
    EXPECT_EQ(QXCreatePlane(id, width, height, !mask.empty()), 0);
    QXPlane* plane = QXGetPlane(id, false);
    u16* bits = QXGetPlaneBits(plane, 0);
    for (size_t i = 0; i < pixels.size(); ++i) bits[i] = pixels[i];
    if (!mask.empty()) {
      u16* m = QXGetPlaneBits(plane, 1);
      for (size_t i = 0; i < mask.size(); ++i) m[i] = mask[i];
    }
    return plane;
  }

  static u16 BackPixel(int x, int y) {
    const QXPlane* back = QXGetBackBuffer();
    return QXGetPlaneBits(back, 0)[static_cast<size_t>(y) * back->pitch + x];
  }
  static void FillBack(u16 value) {
    QXDrawToScreen();
    QXFillPlane16(value, 0);
  }
};
