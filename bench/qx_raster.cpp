// Raster operations on a 320 x 240 RGB 5-6-5 plane, each beside a fair comparison: memcpy or memset of
// the same bytes, SDL's software blitter on RGB 5-6-5 surfaces with the matching blend mode, and
// presenting the frame against copying it.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_minimum.h"
#include "host/host_gdi.h"
#include "host/host_reset.h"
#include "host/host_screen.h"
#include "host/host_settings.h"
#include "platform/qx_blob.h"
#include "platform/qx_plane.h"
#include "platform/qx_raster.h"
#include "platform/qx_rotate.h"
#include "platform/qx_screen.h"
#include "platform/qx_shell.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr u16 kColour = 0x7BEF;

// The graphics core on the headless host, logical screen laid out on a physical one of the given size,
// with a source plane 1 the size of the screen.
struct Graphics {
  // The resets and the start take no handle: they work on state shared by the whole process, so
  // only one Graphics may live at a time. Each benchmark builds its own and begins from the same
  // state, whatever ran before it.
  Graphics(int physicalWidth, int physicalHeight) {
    HostSettings settings;
    settings.backend = HostBackend::Headless;
    settings.screenWidth = physicalWidth;
    settings.screenHeight = physicalHeight;
    HostSetSettings(settings);
    HostReset();
    QXResetShell();
    QXResetGraphics();
    QXResetBlobGlobals();
    QXStartGraphics();
    QXSetScreenMode(16, kWidth, kHeight);
    // Only the physical size varies; the mode, the screen buffer and plane 1 stay at 320 x 240. A
    // physical size other than that makes presenting scale.
    QXLayoutScreen(QXLayoutInput{static_cast<i16>(physicalWidth), static_cast<i16>(physicalHeight), true, false, 0, 0,
                                 false},
                   false);
    QXCreateScreenBuffer(kWidth, kHeight);
    QXCreatePlane(1, kWidth, kHeight, false);
    u16* bits = QXGetPlaneBits(QXGetPlane(1, false), 0);
    // Multiplies in wrapping 32 bits and keeps the upper half, so neighbouring pixels differ:
    // pixel 1 gives 0x9E37, pixel 2 gives 0x3C6E. The plane is filled as one run of 76800 pixels,
    // which relies on rows that follow each other without padding.
    for (int i = 0; i < kWidth * kHeight; ++i) bits[i] = static_cast<u16>(i * 2654435761u >> 16);
  }
  ~Graphics() {
    // The graphics state goes first, while the host it was started on is still there.
    QXResetGraphics();
    QXResetBlobGlobals();
    HostResetGdi();
    HostReset();
  }
};

struct SdlSurfaces {
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 16, SDL_PIXELFORMAT_RGB565);
  // Both surfaces already exist here, made by the member initialisers. SDL takes blend mode and
  // alpha from the source of a blit, so nothing is set on the destination.
  SdlSurfaces(SDL_BlendMode mode, u8 alpha) {
    SDL_FillRect(src, nullptr, kColour);
    SDL_FillRect(dst, nullptr, 0x1234);
    SDL_SetSurfaceBlendMode(src, mode);
    SDL_SetSurfaceAlphaMod(src, alpha);
  }
  ~SdlSurfaces() {
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
  }
};

void SetFrameBytes(benchmark::State& state) {
  // 320 x 240 x 2 = 153600 bytes a pass. The cast comes first so that the whole product is worked
  // out in 64 bits.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 2);
}

void BM_CopyPlaneOpaque(benchmark::State& state) {
  Graphics g(kWidth, kHeight);
  const QXPlane* src = QXGetPlane(1, false);
  for (auto _ : state) {
    QXCopyPlane16(src, QXGetBackBuffer(), 0, 0, kWidth, kHeight, 0, 0);
    // Makes the compiler take the written pixels as read, so it can't drop or merge the passes.
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state);
}
BENCHMARK(BM_CopyPlaneOpaque)->Apply(BenchMinimum);

// The in-game screen's background restored in the rectangles a busy frame redraws, about three
// quarters of the screen, against one memcpy of as many bytes.
constexpr QXRect kRestored[] = {{48, 24, 17, 13},  {48, 36, 241, 13},  {64, 48, 225, 13},  {0, 60, 289, 13},
                                {0, 72, 241, 13},  {0, 84, 225, 13},   {80, 96, 209, 25},  {96, 120, 193, 13},
                                {64, 132, 225, 25}, {16, 156, 273, 13}, {16, 168, 289, 49}, {48, 216, 257, 13},
                                {48, 228, 65, 12},  {0, 0, 320, 37}};
size_t RestoredBytes() {
  size_t bytes = 0;
  // Pixels shared by two rectangles count twice, because they are drawn twice: the first rectangle
  // lies wholly inside the last. The sum is 63124 pixels, or 126248 bytes.
  for (const QXRect& r : kRestored) bytes += static_cast<size_t>(r.width) * r.height * 2;
  return bytes;
}

void BM_CopyPlaneRects(benchmark::State& state) {
  Graphics g(kWidth, kHeight);
  const QXPlane* src = QXGetPlane(1, false);
  for (auto _ : state) {
    // Source and destination positions are the same, so each rectangle gets back the background
    // that belongs under it.
    for (const QXRect& r : kRestored) QXSpriteDraw(src, r.x, r.y, r.x, r.y, r.width, r.height);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * RestoredBytes()));
}
BENCHMARK(BM_CopyPlaneRects)->Apply(BenchMinimum);

void BM_MemcpyRestoredBytes(benchmark::State& state) {
  // One unbroken block, without the cost of starting rectangles and rows that the benchmark above
  // pays. Both vectors are written here, so their memory has been touched before the timing
  // starts.
  std::vector<u8> src(RestoredBytes(), 1), dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}
BENCHMARK(BM_MemcpyRestoredBytes)->Apply(BenchMinimum);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<u16> src(kWidth * kHeight, 1), dst(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 2);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state);
}
BENCHMARK(BM_MemcpyFrame)->Apply(BenchMinimum);

void BM_FillOpaque(benchmark::State& state) {
  Graphics g(kWidth, kHeight);
  for (auto _ : state) {
    // The third and fourth numbers are the right and bottom edges, not a size, and lie just
    // outside the filled area, as the one-pixel lines of BM_FillGameGrid show.
    QXLLFill16BPP(0, 0, kWidth, kHeight, kColour, 0, QX_ALPHA_OPAQUE);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state);
}
BENCHMARK(BM_FillOpaque)->Apply(BenchMinimum);

void BM_MemsetFrame(benchmark::State& state) {
  std::vector<u16> dst(kWidth * kHeight);
  for (auto _ : state) {
    // memset repeats a single byte, so the pixels become 0x4242; kColour, with two different
    // bytes, couldn't be written this way.
    std::memset(dst.data(), 0x42, dst.size() * 2);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state);
}
BENCHMARK(BM_MemsetFrame)->Apply(BenchMinimum);

void BM_SdlFillRect(benchmark::State& state) {
  SdlSurfaces s(SDL_BLENDMODE_NONE, 255);
  for (auto _ : state) {
    // The fill writes the pixel value as it is; the source surface and its blend mode play no
    // part. A null rectangle means the whole surface.
    SDL_FillRect(s.dst, nullptr, kColour);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state);
}
BENCHMARK(BM_SdlFillRect)->Apply(BenchMinimum);

void BM_FillBlend(benchmark::State& state) {
  Graphics g(kWidth, kHeight);
  for (auto _ : state) {
    // Blending has to read each pixel before writing it. The passes build on each other's result,
    // since clearing in between would add a fill to the time.
    QXLLFill16BPP(0, 0, kWidth, kHeight, kColour, 0, 128);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state);
}
BENCHMARK(BM_FillBlend)->Apply(BenchMinimum);

// SDL blends a surface of the same colour at a constant alpha: its 5-6-5 surface-alpha blitter.
void BM_SdlBlitBlend(benchmark::State& state) {
  SdlSurfaces s(SDL_BLENDMODE_BLEND, 128);
  for (auto _ : state) {
    SDL_BlitSurface(s.src, nullptr, s.dst, nullptr);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state);
}
BENCHMARK(BM_SdlBlitBlend)->Apply(BenchMinimum);

// The in-game screen's fills: the frame cleared, then its grid of lines one pixel wide and high and one
// box, blended at alpha 90.
void BM_FillGameGrid(benchmark::State& state) {
  Graphics g(kWidth, kHeight);
  for (auto _ : state) {
    // Without this clear the lines and the box would blend over those of the pass before.
    QXLLFill16BPP(0, 0, kWidth, kHeight, kColour, 0, QX_ALPHA_OPAQUE);
    // Five upright lines, at x = 0, 64, 128, 192 and 256, then six level ones from y = 37 to 237.
    // Pixels where they cross are blended twice.
    for (i32 x = 0; x < kWidth; x += 64) QXLLFill16BPP(x, 37, x + 1, kHeight, 0xFFFF, 0, 90);
    for (i32 y = 37; y < kHeight; y += 40) QXLLFill16BPP(0, y, kWidth, y + 1, 0xFFFF, 0, 90);
    QXLLFill16BPP(0, 37, 64, 77, 0x001F, 0, 90);
    benchmark::ClobberMemory();
  }
  // Counts the cleared frame only; the lines and the box add time but no bytes.
  SetFrameBytes(state);
}
BENCHMARK(BM_FillGameGrid)->Apply(BenchMinimum);

void BM_FillAdditive(benchmark::State& state) {
  Graphics g(kWidth, kHeight);
  for (auto _ : state) {
    QXLLFill16BPP(0, 0, kWidth, kHeight, kColour, QX_RASTER_ADDITIVE, 128);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state);
}
BENCHMARK(BM_FillAdditive)->Apply(BenchMinimum);

void BM_SdlBlitAdditive(benchmark::State& state) {
  // SDL adds the source, scaled by its alpha, and stops at full brightness, so after a few passes
  // the destination no longer changes.
  SdlSurfaces s(SDL_BLENDMODE_ADD, 128);
  for (auto _ : state) {
    SDL_BlitSurface(s.src, nullptr, s.dst, nullptr);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state);
}
BENCHMARK(BM_SdlBlitAdditive)->Apply(BenchMinimum);

// A plane blended at a constant alpha (the unturned rotated drawing) against SDL's same blit of a
// picture surface.
void BM_DrawPlaneBlend(benchmark::State& state) {
  Graphics g(kWidth, kHeight);
  const QXPlane* src = QXGetPlane(1, false);
  for (auto _ : state) {
    // The plane's middle goes to the middle of the screen. The 0, 0 and 256 are angle, sine and
    // cosine, in the order BM_DrawPlaneRotated passes them: no turn, with 256 as a cosine of one.
    // The 128 is the alpha.
    QXDrawRotatedPlanePtr(src, kWidth / 2, kHeight / 2, 0, 0, 256, 128, QX_ROTATE_NO_MASK);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state);
}
BENCHMARK(BM_DrawPlaneBlend)->Apply(BenchMinimum);

void BM_DrawPlaneRotated(benchmark::State& state) {
  Graphics g(kWidth, kHeight);
  const QXPlane* src = QXGetPlane(1, false);
  const QXAngleEntry& a = QXAngleTable[32];
  for (auto _ : state) {
    // The table holds the cosine negated, so it is turned back here; the minus sign widens it to
    // int, hence the cast. The 256 stands in the alpha's place.
    QXDrawRotatedPlanePtr(src, kWidth / 2, kHeight / 2, 32, a.sine, static_cast<i16>(-a.negCosine), 256,
                          QX_ROTATE_NO_MASK);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state);
}
BENCHMARK(BM_DrawPlaneRotated)->Apply(BenchMinimum);

void BM_PresentFrame(benchmark::State& state) {
  Graphics g(kWidth, kHeight);
  for (auto _ : state) {
    // A null rectangle presents the whole screen. Nothing is drawn between passes, so the time is
    // that of presenting alone.
    QXUpdateScreenRect(nullptr);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state);
}
BENCHMARK(BM_PresentFrame)->Apply(BenchMinimum);

// Presenting scaled to 640 x 480 against SDL's nearest-neighbour scaled blit of the same surfaces.
void BM_PresentFrameScaled(benchmark::State& state) {
  // The physical screen is twice as wide and high as the logical one, so each logical pixel covers
  // four.
  Graphics g(2 * kWidth, 2 * kHeight);
  for (auto _ : state) {
    QXUpdateScreenRect(nullptr);
    benchmark::ClobberMemory();
  }
  // Counts the 153600 bytes of the logical frame, not the four times as many of the scaled one.
  // BM_SdlBlitScaled counts the same way, so the two rates compare.
  SetFrameBytes(state);
}
BENCHMARK(BM_PresentFrameScaled)->Apply(BenchMinimum);

void BM_SdlBlitScaled(benchmark::State& state) {
  // SdlSurfaces makes both surfaces the same size, so this benchmark makes and frees its own.
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 2 * kWidth, 2 * kHeight, 16, SDL_PIXELFORMAT_RGB565);
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  for (auto _ : state) {
    SDL_BlitScaled(src, nullptr, dst, nullptr);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
  SetFrameBytes(state);
}
BENCHMARK(BM_SdlBlitScaled)->Apply(BenchMinimum);

}  // namespace
