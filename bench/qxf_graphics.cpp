// A frame of the tank through the dirty-cell grid and the pipe, as the application draws it and cell by
// cell however much is dirty, beside a plain redraw of the whole scene every frame; the grid's own calls;
// and bitmap text drawn through the font manager, in characters per second, with its
// glyph lookup beside the linear search per character it replaces.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "bench/bench_minimum.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_graphics_grid.h"
#include "host/host_settings.h"
#include "tests/framework/qxf_graphics_stand.h"

namespace {

using qxf_stand::Solid;
using qxf_stand::Stand;

constexpr u16 kBackground = 1;
constexpr u16 kSpriteSet = 5;
constexpr u16 kSprite = 300;  // 24 x 16
constexpr u16 kScenery = 301;  // 8 x 8
constexpr int kSceneryCount = 200;

struct Sprite {
  i16 x, y, dx, dy;
};

// Benchmarks run on the headless backend, as the tests do: its clock is virtual, so the audio
// manager's pause at each shutdown costs nothing.
struct HeadlessHost {
  HeadlessHost() {
    HostSettings settings = HostGetSettings();
    settings.backend = HostBackend::Headless;
    HostSetSettings(settings);
  }
};

// The stand with a background plane and a sheet of two blobs.
class Scene {
 public:
  explicit Scene(int moving) {
    stand.source().put(QXFourCC("qBST"), kSpriteSet,
                       qxf_stand::SpriteSet(kSprite, {Solid(24, 16, 0xF800), Solid(8, 8, 0x07E0)}));
    stand.app->init();
    graphics = &stand.graphics();
    graphics->loadBlobSet(kSpriteSet);
    QXCreatePlane(kBackground, 240, 240, false);
    u16* bits = QXGetPlaneBits(QXGetPlane(kBackground, false), 0);
    for (int i = 0; i < 240 * 240; ++i) bits[i] = static_cast<u16>(i * 7);
    for (int i = 0; i < moving; ++i)
      sprites.push_back(Sprite{static_cast<i16>((i * 37) % 216), static_cast<i16>((i * 53) % 224),
                               static_cast<i16>(1 + i % 3), static_cast<i16>(1 + i % 2)});
    for (int i = 0; i < kSceneryCount; ++i)
      scenery.push_back(Sprite{static_cast<i16>((i * 29) % 232), static_cast<i16>(200 + (i * 11) % 32), 0, 0});
  }

  void move(bool invalidate) {
    for (Sprite& s : sprites) {
      if (invalidate) graphics->invalidateRect(s.x, s.y, 24, 16);
      s.x = static_cast<i16>(s.x + s.dx);
      s.y = static_cast<i16>(s.y + s.dy);
      if (s.x < 0 || s.x > 216) s.dx = static_cast<i16>(-s.dx);
      if (s.y < 0 || s.y > 224) s.dy = static_cast<i16>(-s.dy);
      if (invalidate) graphics->invalidateRect(s.x, s.y, 24, 16);
    }
  }

  // One frame as the application draws it, one opaque form holding the tank.
  void dirtyFrame() {
    move(true);
    graphics->drawToScreen();
    for (int r = 0; r < CQXFDirtyGrid::kCells; ++r) lastDirty[r] = graphics->grid().rowMask(r);
    graphics->buildPresentList();
    if (graphics->grid().fullRedraw()) lastDirty.fill(~0u >> (32 - CQXFDirtyGrid::kCells));
    graphics->coverRect(QXRect{0, 0, 240, 240});
    graphics->ageCovers();
    if (graphics->computeUncovered()) {
      graphics->buildRedrawList();
      graphics->fillBackground(kBackground);
      for (const Sprite& s : scenery)
        if (graphics->isRectDirty(s.x, s.y, 8, 8)) graphics->drawBlob(kScenery, s.x, s.y, 0, 255);
      for (const Sprite& s : sprites)
        if (graphics->isRectDirty(s.x, s.y, 24, 16)) graphics->drawBlob(kSprite, s.x, s.y, 0, 255);
    }
    graphics->flush();
    graphics->presentDirty();
    graphics->clearDirty();
  }

  // The same scene drawn whole and presented whole.
  void fullFrame() {
    move(false);
    graphics->drawToScreen();
    graphics->drawPlane(kBackground, 0, 0, 240, 240, 0, 0);
    for (const Sprite& s : scenery) graphics->drawBlob(kScenery, s.x, s.y, 0, 255);
    for (const Sprite& s : sprites) graphics->drawBlob(kSprite, s.x, s.y, 0, 255);
    graphics->flush();
    graphics->presentRect(nullptr);
  }

  HeadlessHost host;
  Stand stand;
  CQXFGraphics* graphics = nullptr;
  std::vector<Sprite> sprites;
  std::vector<Sprite> scenery;
  std::array<u32, CQXFDirtyGrid::kCells> lastDirty{};  // the rows' dirty cells of the last frame
};

// The dirty cells of the frames measured, on average, beside the time.
void FramesThroughTheGrid(benchmark::State& state, int wholeRedrawCells) {
  Scene scene(static_cast<int>(state.range(0)));
  scene.graphics->setWholeRedrawCells(wholeRedrawCells);
  scene.graphics->invalidateAll();
  scene.dirtyFrame();
  u64 cells = 0;
  for (auto _ : state) {
    scene.dirtyFrame();
    state.PauseTiming();
    for (int r = 0; r < CQXFDirtyGrid::kCells; ++r) cells += std::popcount(scene.lastDirty[r]);
    state.ResumeTiming();
  }
  state.counters["dirty_cells"] =
      static_cast<double>(cells) / static_cast<double>(std::max<u64>(state.iterations(), 1));
  state.SetItemsProcessed(state.iterations());
}

// As the application draws: cell by cell, and whole from CQXFDirtyGrid::kWholeRedrawCells dirty cells on.
void BM_FrameDirtyGrid(benchmark::State& state) { FramesThroughTheGrid(state, CQXFDirtyGrid::kWholeRedrawCells); }

// Cell by cell however much is dirty: where this and the whole redraw cross is where the threshold pays.
void BM_FrameCellByCell(benchmark::State& state) {
  FramesThroughTheGrid(state, CQXFDirtyGrid::kCells * CQXFDirtyGrid::kCells + 1);
}

void BM_FrameFullRedraw(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.fullFrame();
  state.SetItemsProcessed(state.iterations());
}

// Moving sprites: each gives two invalidations per frame beside the 200 scenery draws.
BENCHMARK(BM_FrameDirtyGrid)->Arg(10)->Arg(40)->Arg(60)->Arg(80)->Arg(120)->Apply(BenchMinimum);
BENCHMARK(BM_FrameCellByCell)->Arg(10)->Arg(40)->Arg(60)->Arg(80)->Arg(120)->Apply(BenchMinimum);
BENCHMARK(BM_FrameFullRedraw)->Arg(10)->Arg(40)->Arg(60)->Arg(80)->Arg(120)->Apply(BenchMinimum);

// The grid alone on the in-game screen's 320 x 240, per call: the boxes of a busy frame's objects
// (16 to 64 pixels, a few reaching past the screen's edges) invalidated, then asked whether they are
// dirty, and the keypad-cursor grid's one-pixel lines asked for their redrawn parts.
class GridScene {
 public:
  static constexpr int kBoxes = 120;

  GridScene() {
    u32 seed = 7;
    const auto next = [&seed](int n) {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<int>((seed >> 8) % static_cast<u32>(n));
    };
    for (QXRect& box : boxes)
      box = QXRect{static_cast<i16>(next(360) - 20), static_cast<i16>(next(270) - 15), static_cast<i16>(16 + next(49)),
                   static_cast<i16>(16 + next(49))};
    for (i16 x = 0; x < 320; x = static_cast<i16>(x + 20)) lines.push_back(QXRect{x, 0, 1, 240});
    for (i16 y = 0; y < 240; y = static_cast<i16>(y + 20)) lines.push_back(QXRect{0, y, 320, 1});
    grid.setup(320, 240);
    grid.setWholeRedrawCells(CQXFDirtyGrid::kCells * CQXFDirtyGrid::kCells + 1);
    grid.buildPresentList();
    grid.clear();
  }

  void invalidate() {
    for (const QXRect& box : boxes) grid.invalidateRectR(box);
  }

  // The boxes' frame up to its draw pass, the screen's top half under an opaque form.
  void openDrawPass() {
    invalidate();
    grid.buildPresentList();
    grid.coverRect(QXRect{0, 0, 320, 120});
    grid.coverRect(QXRect{0, 0, 0, 0});
    grid.ageCovers();
    grid.computeUncovered();
  }

  std::array<QXRect, kBoxes> boxes{};
  std::vector<QXRect> lines;
  CQXFDirtyGrid grid;
};

void BM_GridInvalidate(benchmark::State& state) {
  GridScene scene;
  for (auto _ : state) {
    scene.invalidate();
    benchmark::ClobberMemory();
    scene.grid.clear();
  }
  state.SetItemsProcessed(state.iterations() * GridScene::kBoxes);
}
BENCHMARK(BM_GridInvalidate)->Apply(BenchMinimum);

void BM_GridIsRectDirty(benchmark::State& state) {
  GridScene scene;
  scene.openDrawPass();
  for (auto _ : state) {
    int dirty = 0;
    for (const QXRect& box : scene.boxes) dirty += scene.grid.isRectDirtyR(box);
    benchmark::DoNotOptimize(dirty);
  }
  state.SetItemsProcessed(state.iterations() * GridScene::kBoxes);
}
BENCHMARK(BM_GridIsRectDirty)->Apply(BenchMinimum);

void BM_GridRedrawnParts(benchmark::State& state) {
  GridScene scene;
  scene.openDrawPass();
  std::vector<QXRect> parts;
  for (auto _ : state) {
    for (const QXRect& line : scene.lines) {
      scene.grid.redrawnParts(line, parts);
      benchmark::DoNotOptimize(parts.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<i64>(scene.lines.size()));
}
BENCHMARK(BM_GridRedrawnParts)->Apply(BenchMinimum);

const QXChar kGameSet[] =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$%'-,.?:/+()={}@abcdefghijklmnopqrstuvwxyz\u00C0\u00C8\u00CC\u00D2"
    u"\u00D9\u00E0\u00E8\u00EC\u00F2\u00F9\u00C1\u00C9\u00CD\u00D3\u00DA\u00DD\u00E1\u00E9\u00ED\u00F3\u00FA"
    u"\u00FD\u00C2\u00CA\u00CE\u00D4\u00DB\u00E2\u00EA\u00EE\u00F4\u00FB\u00C3\u00D1\u00D5\u00E3\u00F1\u00F5"
    u"\u00C4\u00CB\u00CF\u00D6\u00DC\u0178\u00E4\u00EB\u00EF\u00F6\u00FC\u00FF\u00C5\u00E5\u00C6\u00E6\u00EE"
    u"\u00A3\u00C7\u00E7\u00D0\u00F0\u00D8\u00F8\u00BF\u00A1\u00DF";
const QXChar kLine[] = u"Feed your guppies: 1250 coins, \u00E9t\u00E9 \u00FCber!";
constexpr u16 kFont = 1000;

class TextScene {
 public:
  TextScene() {
    std::vector<qxf_stand::GlyphDesc> glyphs;
    for (int i = 0; kGameSet[i]; ++i) glyphs.push_back(Solid(static_cast<i16>(4 + i % 4), 9, 0xFFFF));
    stand.source().put(QXFourCC("qBST"), 7, qxf_stand::SpriteSet(kFont, glyphs));
    stand.app->init();
    stand.graphics().loadBlobSet(7);
    stand.graphics().drawToScreen();
    fonts = std::make_unique<CQXFFontManager>(stand.app.get());
    fonts->init(kGameSet);
  }
  HeadlessHost host;
  Stand stand;
  std::unique_ptr<CQXFFontManager> fonts;
};

constexpr int kLineLength = sizeof(kLine) / sizeof(kLine[0]) - 1;

void BM_TextDraw(benchmark::State& state) {
  TextScene scene;
  for (auto _ : state) {
    for (int row = 0; row < 20; ++row)
      scene.fonts->drawText(kLine, 0, static_cast<i16>(row * 11), 240, QXF_ALIGN_LEFT, kFont, 255);
    scene.stand.graphics().flush();
  }
  state.SetItemsProcessed(state.iterations() * 20 * kLineLength);
}
BENCHMARK(BM_TextDraw)->Apply(BenchMinimum);

void BM_GlyphLookupTable(benchmark::State& state) {
  TextScene scene;
  for (auto _ : state) {
    u32 sum = 0;
    for (const QXChar* p = kLine; *p; ++p) sum += scene.fonts->glyphIndex(*p, kFont);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLineLength);
}
BENCHMARK(BM_GlyphLookupTable)->Apply(BenchMinimum);

// The search the table replaces: linear from the character's class start.
int IndexIn(const QXChar* set, QXChar ch) {
  for (int i = 0; set[i]; ++i)
    if (set[i] == ch) return i;
  return 0;
}

u16 LinearGlyph(QXChar ch, u16 font) {
  static const int lower = IndexIn(kGameSet, u'a'), digit = IndexIn(kGameSet, u'0'), other = 1;
  int start = other;
  if (ch >= u'a' && ch <= u'z') start = lower;
  else if (ch >= u'A' && ch <= u'Z') start = 0;
  else if (ch >= u'0' && ch <= u'9') start = digit;
  for (int i = start; kGameSet[i]; ++i)
    if (kGameSet[i] == ch) return static_cast<u16>(font + i);
  return QX_NONE;
}

void BM_GlyphLinearSearch(benchmark::State& state) {
  for (auto _ : state) {
    u32 sum = 0;
    for (const QXChar* p = kLine; *p; ++p) sum += LinearGlyph(*p, kFont);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLineLength);
}
BENCHMARK(BM_GlyphLinearSearch)->Apply(BenchMinimum);

}  // namespace
