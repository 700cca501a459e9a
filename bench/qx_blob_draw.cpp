// Blob drawing at 320 x 240 beside SDL2's software blitter doing the same work: 64 sprites of 32 x 32
// (a disc, transparent around it) drawn opaque, masked (keyed), at half alpha, additively and flipped; and
// the same disc with an alpha channel (RGBA 4444) drawn by its own alpha and scaled by a constant one.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "bench/bench_minimum.h"
#include "platform/qx_blob.h"
#include "platform/qx_raster.h"
#include "tools/lib/resbuild_qbst.h"

namespace {

// Times rounds of 64 sprite draws onto a 16-bit screen, through QXBlitBlob on one side and SDL on
// the other. Both sides start from the pixels of discPicture and share spriteX and spriteY, so
// paired cases do the same work at the same places. Pictures and surfaces are created before the
// timed loops; only sdlFlipped also rewrites its sprite inside one. The screen is not cleared
// between rounds, so each round draws over the last, and the rates count sprites.
constexpr int W = 320;
constexpr int H = 240;
constexpr int SPRITE = 32;
constexpr int COUNT = 64;

std::vector<u16> discPicture() {
  std::vector<u16> px;
  for (int y = 0; y < SPRITE; ++y) {
    for (int x = 0; x < SPRITE; ++x) {
      const int dx = x - 15;
      const int dy = y - 15;
      // Zero is the key for "transparent", so no pixel of the disc may be 0. The factor runs from
      // 0 to 63; from 61 on the sum passes 16 bits and wraps, to 0x002E, 0x043F and 0x0850, but
      // never to 0. The disc is centred on (15, 15) and reaches from 0 to 30, which leaves the
      // last row and column empty.
      px.push_back(dx * dx + dy * dy <= 15 * 15 ? static_cast<u16>(0x0821 + ((x * 3 + y * 5) & 0x3F) * 0x411) : 0);
    }
  }
  return px;
}

// The remainder keeps the whole sprite on the screen, so no case measures clipping: x stays within
// 0 to 287 and y within 0 to 207. Sprite 8, for instance, lands at x = 296 % 288 = 8 and y = 424 %
// 208 = 8.
int spriteX(int i) { return (i * 37) % (W - SPRITE); }
int spriteY(int i) { return (i * 53) % (H - SPRITE); }

// The order of the blobs matters, since ours() picks them by position: in set, 0 is the full
// square and 1 the masked disc; set4444 holds one blob, at 0.
struct Blobs {
  QXBlobSet set;
  QXBlobSet set4444;
  Blobs() {
    QXBstSet made;
    made.packing = QX_BLOB_PACK_ZLIB;
    std::vector<u16> opaque = discPicture();
    made.blobs.push_back({1, SPRITE, SPRITE, {}, opaque});
    made.blobs.push_back(QXBstMaskedBlob(2, SPRITE, SPRITE, opaque, 0));
    set.loadFromMemory(QXWriteBst(made), false);
    // Every alpha from faint to opaque across the disc.
    QXBstSet made4444;
    made4444.format = QX_BLOB_FORMAT_RGBA4444;
    made4444.packing = QX_BLOB_PACK_ZLIB;
    std::vector<u16> translucent = opaque;
    for (size_t i = 0; i < translucent.size(); ++i)
      if (translucent[i] != 0) translucent[i] = static_cast<u16>((translucent[i] & 0xFFF0) | (1 + i % 15));
    made4444.blobs.push_back(QXBstMaskedBlob(3, SPRITE, SPRITE, translucent, 0));
    set4444.loadFromMemory(QXWriteBst(made4444), false);
  }
};

// The argument which is 0 for the opaque square, 1 for the masked disc and 2 for the RGBA 4444
// disc, which sits in a set of its own.
void ours(benchmark::State& state, int which, u16 flags, i32 alpha) {
  // Static, so the sets are packed and loaded once, by the first case that runs, and before its
  // timed loop.
  static Blobs blobs;
  std::vector<u16> screen(W * H, 0x4208);
  const QXBlobTarget target{screen.data(), nullptr, W, W, H};
  const QXBlob* blob = which == 2 ? blobs.set4444.blob(0) : blobs.set.blob(which);
  for (auto _ : state) {
    for (int i = 0; i < COUNT; ++i) QXBlitBlob(target, blob, spriteX(i), spriteY(i), nullptr, flags, alpha);
    // Makes the compiler treat the screen's pixels as read, so that it cannot drop the drawing.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * COUNT);
}

struct SdlScene {
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, W, H, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(0, SPRITE, SPRITE, 16, SDL_PIXELFORMAT_RGB565);
  SdlScene() {
    const std::vector<u16> px = discPicture();
    SDL_LockSurface(sprite);
    for (int y = 0; y < SPRITE; ++y)
      std::copy(px.begin() + y * SPRITE, px.begin() + (y + 1) * SPRITE,
                reinterpret_cast<u16*>(static_cast<u8*>(sprite->pixels) + y * sprite->pitch));
    SDL_UnlockSurface(sprite);
    SDL_FillRect(screen, nullptr, 0x4208);
  }
  ~SdlScene() {
    SDL_FreeSurface(sprite);
    SDL_FreeSurface(screen);
  }
};

enum class SdlMode { Opaque, Keyed, Alpha, Additive };

void sdl(benchmark::State& state, SdlMode mode) {
  SdlScene scene;
  // Without the key, the opaque case copies the full square, the zeros around the disc included,
  // as blob 0 does.
  if (mode != SdlMode::Opaque) {
    SDL_SetColorKey(scene.sprite, SDL_TRUE, 0);
    SDL_SetSurfaceRLE(scene.sprite, 1);
  }
  SDL_SetSurfaceBlendMode(scene.sprite, mode == SdlMode::Additive ? SDL_BLENDMODE_ADD
                                        : mode == SdlMode::Alpha  ? SDL_BLENDMODE_BLEND
                                                                  : SDL_BLENDMODE_NONE);
  // The counterpart of the alpha 128 passed to ours().
  if (mode == SdlMode::Alpha) SDL_SetSurfaceAlphaMod(scene.sprite, 128);
  for (auto _ : state) {
    for (int i = 0; i < COUNT; ++i) {
      // Set up anew for each blit, because SDL_BlitSurface writes the clipped rectangle back into
      // it.
      SDL_Rect dst{spriteX(i), spriteY(i), SPRITE, SPRITE};
      SDL_BlitSurface(scene.sprite, nullptr, scene.screen, &dst);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * COUNT);
}

// SDL's surfaces cannot flip: a flipped blit there mirrors the sprite into a keyed surface of its own
// and blits that, which is what sdl/flipped times (beside it sdl/masked, the keyed blit alone, is the
// unflipped cost). SDL's software renderer can flip, but its copy costs many times a blit flipped or
// not: the renderer pair shows how much of it is the flip.
void sdlFlipped(benchmark::State& state) {
  SdlScene scene;
  SDL_Surface* mirrored = SDL_CreateRGBSurfaceWithFormat(0, SPRITE, SPRITE, 16, SDL_PIXELFORMAT_RGB565);
  // Keyed but not run-length encoded, as its pixels are rewritten before every blit.
  SDL_SetColorKey(mirrored, SDL_TRUE, 0);
  for (auto _ : state) {
    for (int i = 0; i < COUNT; ++i) {
      SDL_LockSurface(mirrored);
      for (int y = 0; y < SPRITE; ++y) {
        // Row y comes from row 31 - y and is reversed as it is copied, so the pixel at (0, 0) goes
        // to (31, 31): both flips in one pass.
        const u16* from = reinterpret_cast<const u16*>(static_cast<const u8*>(scene.sprite->pixels) +
                                                       (SPRITE - 1 - y) * scene.sprite->pitch);
        u16* to = reinterpret_cast<u16*>(static_cast<u8*>(mirrored->pixels) + y * mirrored->pitch);
        std::reverse_copy(from, from + SPRITE, to);
      }
      SDL_UnlockSurface(mirrored);
      SDL_Rect dst{spriteX(i), spriteY(i), SPRITE, SPRITE};
      SDL_BlitSurface(mirrored, nullptr, scene.screen, &dst);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * COUNT);
  SDL_FreeSurface(mirrored);
}

void sdlRenderer(benchmark::State& state, SDL_RendererFlip flip) {
  SdlScene scene;
  // The key has to be set before the texture is made, since the texture takes its transparency
  // from the surface at that moment.
  SDL_SetColorKey(scene.sprite, SDL_TRUE, 0);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(scene.screen);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, scene.sprite);
  for (auto _ : state) {
    for (int i = 0; i < COUNT; ++i) {
      SDL_Rect dst{spriteX(i), spriteY(i), SPRITE, SPRITE};
      SDL_RenderCopyEx(renderer, texture, nullptr, &dst, 0.0, nullptr, flip);
    }
    // The renderer may queue its copies; flushing makes them happen within the timed round.
    SDL_RenderFlush(renderer);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * COUNT);
  // The texture goes before its renderer, and both before the scene's destructor frees the surface
  // the renderer draws on.
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
}

// Both axes, to match the mirroring in sdlFlipped and the flags of the flipped renderer case.
const u16 FLIPPED = QX_BLOB_FLIP_HORIZONTAL | QX_BLOB_FLIP_VERTICAL;

BENCHMARK_CAPTURE(ours, opaque, 0, 0, QX_ALPHA_OPAQUE)->Apply(BenchMinimum);
BENCHMARK_CAPTURE(sdl, opaque, SdlMode::Opaque)->Apply(BenchMinimum);
BENCHMARK_CAPTURE(ours, masked, 1, 0, QX_ALPHA_OPAQUE)->Apply(BenchMinimum);
BENCHMARK_CAPTURE(sdl, masked, SdlMode::Keyed)->Apply(BenchMinimum);
BENCHMARK_CAPTURE(ours, alpha, 1, 0, 128)->Apply(BenchMinimum);
BENCHMARK_CAPTURE(sdl, alpha, SdlMode::Alpha)->Apply(BenchMinimum);
BENCHMARK_CAPTURE(ours, additive, 1, QX_BLOB_ADDITIVE, QX_ALPHA_OPAQUE)->Apply(BenchMinimum);
BENCHMARK_CAPTURE(sdl, additive, SdlMode::Additive)->Apply(BenchMinimum);
BENCHMARK_CAPTURE(ours, flipped, 1, FLIPPED, QX_ALPHA_OPAQUE)->Apply(BenchMinimum);
BENCHMARK(sdlFlipped)->Name("sdl/flipped")->Apply(BenchMinimum);
BENCHMARK_CAPTURE(sdlRenderer, keyed, SDL_FLIP_NONE)->Name("sdl/renderer_keyed")->Apply(BenchMinimum);
BENCHMARK_CAPTURE(sdlRenderer, flipped, static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL))
    ->Name("sdl/renderer_flipped")->Apply(BenchMinimum);
BENCHMARK_CAPTURE(ours, own4444, 2, 0, QX_ALPHA_OPAQUE)->Apply(BenchMinimum);
// The constant 200 applies on top of each pixel's own alpha, where the case above leaves that
// alpha as it is.
BENCHMARK_CAPTURE(ours, scaled4444, 2, 0, 200)->Apply(BenchMinimum);

}  // namespace
