// JPEG-style decoding of a 320 x 240 picture beside libjpeg-turbo decoding the equivalent JPEG to
// RGB 5-6-5 with the same fast integer IDCT and plain upsampling.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "bench/bench_minimum.h"
#include "platform/qx_jpeg.h"
#include "tests/platform/qx_jpeg_encode.h"
#include "tools/lib/resbuild_qpln.h"

namespace {

// Decodes one generated picture again and again with QXPlnDecoder and with libjpeg, each into a
// 16-bit buffer of the same size. Both start from the single file kept by jpegFile; ours() first
// converts it to the decoder's own stream, outside the timed loop. Rates count pixels, 76800 a
// round.
constexpr int W = 320;
constexpr int H = 240;
constexpr int QUALITY = 75;

std::vector<u8> encoded() {
  std::vector<u8> rgb;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      rgb.push_back(static_cast<u8>(x * 255 / W));
      rgb.push_back(static_cast<u8>((x * y) & 255));
      // Tiles of 10 x 10 pixels give hard edges; the product reaches 31 * 12 = 372, which the cast
      // wraps to 116.
      rgb.push_back(static_cast<u8>(((x / 10) ^ (y / 10)) * 12));
    }
  return QXTestEncodeJpeg(rgb, W, H, QUALITY);
}

const std::vector<u8>& jpegFile() {
  static const std::vector<u8> j = encoded();
  return j;
}

void ours(benchmark::State& state) {
  const std::vector<u8> stream = QXPlnStreamFromJpeg(jpegFile(), W, H, QUALITY);
  std::vector<u16> out(W * H);
  for (auto _ : state) {
    // A new decoder each round, so its setup is timed as libjpeg's create and destroy are.
    QXPlnDecoder decoder;
    u16 w = 0;
    u16 h = 0;
    size_t offset = 0;
    decoder.readHeader(stream.data(), stream.size(), w, h, offset);
    decoder.decodeImage(stream.data() + offset, out.data(), W, H, W);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}

void libjpeg(benchmark::State& state) {
  std::vector<u16> out(W * H);
  for (auto _ : state) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    // The error handler must be in place before the create call, which may already report through
    // it.
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpegFile().data(), static_cast<unsigned long>(jpegFile().size()));
    jpeg_read_header(&d, TRUE);
    // These settings belong between the header, whose reading resets them to defaults, and the
    // start, which acts on them.
    d.dct_method = JDCT_IFAST;
    d.do_fancy_upsampling = FALSE;
    d.out_color_space = JCS_RGB565;
    d.dither_mode = JDITHER_NONE;
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
      // output_scanline advances with each row read, so it also gives the row's place in out.
      JSAMPROW row = reinterpret_cast<JSAMPROW>(&out[static_cast<size_t>(d.output_scanline) * W]);
      jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}

BENCHMARK(ours)->Name("jpeg/ours")->Apply(BenchMinimum);
BENCHMARK(libjpeg)->Name("jpeg/libjpeg_turbo_ifast_rgb565")->Apply(BenchMinimum);

}  // namespace
