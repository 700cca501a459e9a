#include "framework/qxf_graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "host/headless/headless_hooks.h"
#include "host/host_screen.h"
#include "platform/qx_rotate.h"
#include "platform/qx_screen.h"
#include "base/qx_status.h"
#include "qxf_graphics_stand.h"

using qxf_stand::Stand;

namespace {

constexpr u16 kBlue = 0x001F;
constexpr u16 kRed = 0xF800;
constexpr u16 kGreen = 0x07E0;

// A stand-in for a form: an opaque rectangle (empty for a form that covers nothing) and what it draws
// where it is dirty and uncovered.
struct FakeForm {
  QXRect opaque;
  std::function<void(CQXFGraphics&)> draw;
  size_t redrawRects = 0;
};

// One frame in the application's order, with the form stack's cover and draw passes.
void Frame(CQXFGraphics& g, std::vector<FakeForm>& stack) {
  g.drawToScreen();
  g.buildPresentList();
  for (auto form = stack.rbegin(); form != stack.rend(); ++form) g.coverRect(form->opaque);
  for (FakeForm& form : stack) {
    g.ageCovers();
    form.redrawRects = 0;
    if (!g.computeUncovered()) continue;
    g.buildRedrawList();
    form.redrawRects = g.grid().redrawList().size();
    form.draw(g);
  }
  g.flush();
  g.presentDirty();
  g.clearDirty();
}

// Where the presentation puts a logical point or rectangle on the host's screen (scaled or centred as
// the layout says).
int Scale(int v) {
  const QXScreenLayout& layout = QXGetScreenLayout();
  return layout.scaling ? (v * layout.scale + 2047) / 2048 : v;
}

u16 Screen(int x, int y) {
  const QXScreenLayout& layout = QXGetScreenLayout();
  const HostScreen& screen = HostGetScreen();
  const int px = Scale(x) - layout.offsetX;
  const int py = Scale(y) - layout.offsetY;
  return screen.pixels[static_cast<size_t>(py * screen.width + px)];
}

bool PresentedAt(const RECT& r, int x, int y) {
  const QXScreenLayout& layout = QXGetScreenLayout();
  return r.left == Scale(x) - layout.offsetX && r.top == Scale(y) - layout.offsetY;
}

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(stand.app->init(), 0);
    HostHeadlessWatchPresents([this](const RECT& r) { presented.push_back(r); });
  }
  void TearDown() override { HostHeadlessWatchPresents(nullptr); }

  Stand stand;
  std::vector<RECT> presented;
};

}  // namespace

TEST_F(FrameTest, OnlyTheDirtyCellsAreDrawnAndPresented) {
  CQXFGraphics& g = stand.graphics();
  u16 background = kBlue;
  std::vector<FakeForm> stack = {
      {QXRect{0, 0, 240, 240}, [&background](CQXFGraphics& gr) { gr.restoreBackground(background); }},
      {QXRect{60, 60, 120, 120}, [](CQXFGraphics& gr) {
         if (gr.isRectDirty(60, 60, 120, 120)) gr.fillArea(60, 60, 120, 120, 0, 255, kRed);
       }},
  };
  Frame(g, stack);  // the first frame is drawn whole
  EXPECT_EQ(Screen(0, 0), kBlue);
  EXPECT_EQ(Screen(100, 100), kRed);
  EXPECT_EQ(Screen(230, 230), kBlue);
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_TRUE(PresentedAt(presented[0], 0, 0));

  presented.clear();
  background = kGreen;
  g.invalidateRect(10, 10, 5, 5);
  Frame(g, stack);
  ASSERT_EQ(presented.size(), 1u) << "only the dirty rectangle";
  EXPECT_TRUE(PresentedAt(presented[0], 0, 0));
  EXPECT_LE(presented[0].right - presented[0].left, Scale(25));
  EXPECT_EQ(Screen(0, 0), kGreen);
  EXPECT_EQ(Screen(20, 20), kGreen);
  EXPECT_EQ(Screen(30, 30), kBlue) << "outside the dirty cells nothing changed";
  EXPECT_EQ(stack[1].redrawRects, 1u);

  // Inside the opaque form only the top form draws; the one below is fully covered there.
  presented.clear();
  g.invalidateRect(100, 100, 5, 5);
  Frame(g, stack);
  EXPECT_EQ(stack[0].redrawRects, 0u);
  EXPECT_EQ(stack[1].redrawRects, 1u);
  EXPECT_EQ(Screen(100, 100), kRed);
  ASSERT_EQ(presented.size(), 1u);

  // Nothing dirty: nothing drawn, nothing presented.
  presented.clear();
  Frame(g, stack);
  EXPECT_TRUE(presented.empty());
}

TEST_F(FrameTest, WhatIsInvalidatedWhileDrawingIsDrawnNextFrame) {
  CQXFGraphics& g = stand.graphics();
  int frame = 0;
  std::vector<FakeForm> stack = {
      {QXRect{0, 0, 240, 240}, [&frame](CQXFGraphics& gr) {
         gr.restoreBackground(frame == 0 ? kBlue : kGreen);
         // An animation that asks for its next picture while it draws.
         if (frame == 0) gr.invalidateRect(200, 200, 4, 4);
       }},
  };
  Frame(g, stack);
  presented.clear();
  frame = 1;
  Frame(g, stack);
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_TRUE(PresentedAt(presented[0], 192, 192));
  EXPECT_EQ(Screen(200, 200), kGreen);
  EXPECT_EQ(Screen(100, 100), kBlue);
}

TEST_F(FrameTest, QueuedCommandsRunInOrderWithAlphaAndOutlines) {
  CQXFGraphics& g = stand.graphics();
  std::vector<FakeForm> stack = {
      {QXRect{0, 0, 0, 0}, [](CQXFGraphics& gr) {
         gr.fillArea(0, 0, 240, 240, 0, 255, kBlue);
         gr.fillArea(0, 0, 20, 20, 0, 0, kRed);  // alpha 0 queues nothing
         gr.drawRectOutline(40, 40, 20, 10, 2, 255, kRed);
       }},
  };
  Frame(g, stack);
  EXPECT_EQ(Stand::Pixel(5, 5), kBlue);
  EXPECT_EQ(Stand::Pixel(40, 40), kRed);
  EXPECT_EQ(Stand::Pixel(59, 49), kRed);
  EXPECT_EQ(Stand::Pixel(50, 45), kBlue) << "inside the outline";
  EXPECT_EQ(CQXFGraphics::makeColour(255, 255, 255), 0xFFFF);
  EXPECT_EQ(CQXFGraphics::makeColour(8, 4, 8), 0x0821);
}

TEST(Graphics, InitChoosesTheModeAndSetsUpTheGrid) {
  Stand stand(320, 240);
  ASSERT_EQ(stand.app->init(), 0);
  CQXFGraphics& g = stand.graphics();
  EXPECT_EQ(g.getScreenType(), 69);
  EXPECT_EQ(g.screenWidth(), 320);
  EXPECT_EQ(g.grid().cellWidth(), 16);
  EXPECT_TRUE(g.grid().fullRedraw());
}

TEST(Graphics, NoScreenModeIsAQuit) {
  Stand stand;
  CQXFGraphics graphics(stand.app.get());
  const QXFScreenMode modes[] = {{67, 8, 240, 240, 0}};  // the device draws 16 bits deep
  EXPECT_EQ(graphics.init(1, modes), QX_ERR_QUIT);
  EXPECT_EQ(stand.app->lastError, QX_ERR_QUIT);
}

// The target goes whatever happens; a failure leaves it gone and is reported; success puts the
// source's glow, in the widened colour, in the target's slot.
TEST(Graphics, DerivedPlaneReplacesItsTargetByTheSourcesGlow) {
  Stand stand;
  ASSERT_EQ(stand.app->init(), 0);
  CQXFGraphics& g = stand.graphics();
  constexpr u16 kSource = 4, kTarget = 5;
  constexpr u16 kNoSlot = 40;  // past the 32 slots of the plane table
  struct Case {
    bool withSource;
    u16 target;
    i16 width;
    i32 status;
  };
  const Case failures[] = {{false, kTarget, 3, QX_ERR_MISSING_OBJECT},
                           {true, kTarget, 0, QX_ERR_NO_MEMORY},
                           {true, kNoSlot, 3, QX_ERR_NO_PLANE}};
  for (const Case& c : failures) {
    QXDeletePlane(kSource);
    if (c.withSource) {
      ASSERT_EQ(QXCreatePlane(kSource, 3, 2, true), 0);
    }
    QXDeletePlane(kTarget);
    ASSERT_EQ(QXCreatePlane(kTarget, 2, 2, false), 0);
    stand.app->lastError = 0;
    EXPECT_EQ(g.createDerivedPlane(c.target, kSource, 0, 0, c.width, 2, 2, kRed, 0, 100), c.status);
    EXPECT_EQ(stand.app->lastError, c.status);
    EXPECT_EQ(g.planeExists(kTarget), c.target != kTarget) << "status " << c.status;
  }

  ASSERT_EQ(g.createDerivedPlane(kTarget, kSource, 0, 0, 3, 2, 2, kRed, 0, 100), QX_OK);
  std::unique_ptr<QXPlane> expected = QXCreateGlowPlane(QXGetPlane(kSource, false), 0, 0, 3, 2, 2, RGB(248, 0, 0), 0, 100);
  ASSERT_NE(expected, nullptr);
  const QXPlane* derived = QXGetPlane(kTarget, false);
  ASSERT_NE(derived, nullptr);
  ASSERT_EQ(derived->width, 7);
  ASSERT_EQ(derived->height, 6);
  for (int which : {0, 1}) {
    const u16* want = QXGetPlaneBits(expected.get(), which);
    const u16* got = QXGetPlaneBits(derived, which);
    EXPECT_TRUE(std::equal(want, want + 7 * 6, got)) << (which == 0 ? "image" : "mask");
  }
  const u16 middle = QXGetPlaneBits(derived, 0)[2 * 7 + 3];
  EXPECT_NE(middle, 0);
  EXPECT_EQ(middle & ~kRed, 0) << "a shade of red alone";
  QXDeletePlaneBitmaps(expected.get());
}

// A blended fill and a plane drawn into the redrawn part only: every pixel there takes the draw once,
// however the part is cut (a column crossing cells whose first lines belong to the cells above them as
// well), and nothing outside it changes.
TEST_F(FrameTest, RedrawnDrawsReachEachRedrawnPixelOnce) {
  CQXFGraphics& g = stand.graphics();
  constexpr u16 kPlane = 6;
  constexpr i16 kCell = 12;  // 240 / 20
  QXDeletePlane(kPlane);
  ASSERT_EQ(QXCreatePlane(kPlane, 80, 80, false), 0);
  const QXPlane* plane = QXGetPlane(kPlane, false);
  u16* planeBits = QXGetPlaneBits(plane, 0);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x) planeBits[y * plane->pitch + x] = static_cast<u16>(x * 80 + y + 1);
  const QXRect column{3 * kCell, 0, 1, 240};
  const QXRect wide{static_cast<i16>(3 * kCell - 5), 2 * kCell, 30, 40};
  const QXRect src{7, 9, 50, 60};
  const i16 dstX = 5 * kCell + 3, dstY = kCell - 4;
  bool drawing = false;
  std::vector<QXRect> parts;  // the redrawn part of the screen, as the grid gives it
  std::vector<FakeForm> stack = {
      {QXRect{0, 0, 240, 240}, [&](CQXFGraphics& gr) {
         gr.restoreBackground(kBlue);
         if (!drawing) return;
         gr.grid().redrawnParts(QXRect{0, 0, 240, 240}, parts);
         gr.fillRedrawn(column, 0, 100, kRed);
         gr.fillRedrawn(wide, 0, 100, kRed);
         gr.drawPlaneRedrawn(kPlane, src, dstX, dstY);
       }},
  };
  Frame(g, stack);  // whole, the background alone
  drawing = true;
  struct Cell {
    int column, row;
  };
  for (const Cell& c : {Cell{2, 1}, Cell{3, 1}, Cell{3, 2}, Cell{3, 3}, Cell{2, 4}, Cell{3, 6}, Cell{5, 1}, Cell{6, 3}})
    g.invalidateRect(static_cast<i16>(c.column * kCell), static_cast<i16>(c.row * kCell), kCell, kCell);
  Frame(g, stack);
  ASSERT_FALSE(parts.empty());
  const auto inside = [](const QXRect& r, int x, int y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
  };
  const auto redrawn = [&](int x, int y) {
    return std::any_of(parts.begin(), parts.end(), [&](const QXRect& p) { return inside(p, x, y); });
  };
  const u16 blended = QXBlend565(kBlue, kRed, 100 >> 3);
  const QXRect placed{dstX, dstY, src.width, src.height};
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 240; ++x) {
      u16 want = kBlue;
      if (redrawn(x, y)) {
        if (inside(column, x, y)) want = blended;
        if (inside(wide, x, y)) want = inside(column, x, y) ? QXBlend565(blended, kRed, 100 >> 3) : blended;
        if (inside(placed, x, y)) want = planeBits[(y - dstY + src.y) * plane->pitch + x - dstX + src.x];
      }
      ASSERT_EQ(Stand::Pixel(x, y), want) << x << ", " << y;
    }
  }
  QXDeletePlane(kPlane);
}
