// The JPEG-style decoder against libjpeg-turbo: pictures encoded as baseline 4:2:0 JPEG by the library
// are stripped to the header-less layout and must decode to exactly the library's own fast-integer,
// non-fancy-upsampled result after the conversion to RGB 5-6-5.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "platform/qx_jpeg.h"
#include "tests/platform/qx_fuzz_seeds.h"
#include "tests/platform/qx_jpeg_encode.h"
#include "tests/platform/qx_jpeg_reference.h"
#include "tools/lib/resbuild_qpln.h"

namespace {

// Builds the same picture on every call with the same size, because the generator starts from a
// fixed seed. Red rises with x, green with y, both shaken by noise, and blue is a hard
// checkerboard, so the decoders meet smooth areas, fine detail and sharp edges together. A width
// or height of 1 divides by 1 instead of 0.
std::vector<u8> testPicture(int width, int height) {
  std::vector<u8> rgb(static_cast<size_t>(width) * height * 3);
  u32 seed = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      // The remainder is 0 to 63, so the noise runs from -32 to 31. Red adds it and green
      // subtracts it, and the clamp keeps the sums within a byte: at x = 0 a noise of -20 gives 0,
      // not 236.
      const int noise = static_cast<int>((seed >> 16) % 64) - 32;
      u8* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<u8>(std::clamp(x * 255 / std::max(1, width - 1) + noise, 0, 255));
      p[1] = static_cast<u8>(std::clamp(y * 255 / std::max(1, height - 1) - noise, 0, 255));
      // Cells are 4 pixels wide: x = 3, y = 0 gives 30 and x = 4, y = 0 gives 220, so each 8 x 8
      // block has edges inside it.
      p[2] = static_cast<u8>(((x / 4 + y / 4) % 2) ? 220 : 30);
    }
  }
  return rgb;
}

// The quality must be the one the picture was encoded with, because the stream carries it in its
// own header and the decoder gets it from there.
std::vector<u8> stripJpeg(const std::vector<u8>& jpeg, int width, int height, int quality) {
  std::vector<u8> stream =
      QXPlnStreamFromJpeg(jpeg, static_cast<u16>(width), static_cast<u16>(height), static_cast<u16>(quality));
  EXPECT_FALSE(stream.empty());
  return stream;
}

// Errors go to libjpeg's standard handler, which ends the process on a fatal one, so no result is
// checked here. The input must be a complete JPEG, not the stripped stream.
std::vector<u16> decodeWithLibjpeg(const std::vector<u8>& jpeg) {
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&d, TRUE);
  // These choices must stand between jpeg_read_header, which sets the defaults, and
  // jpeg_start_decompress, which fixes them. With another transform or smoothed chroma the pixels
  // would no longer match exactly.
  d.dct_method = JDCT_IFAST;
  d.do_fancy_upsampling = FALSE;
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  std::vector<u8> row(static_cast<size_t>(d.output_width) * 3);
  std::vector<u16> pixels;
  while (d.output_scanline < d.output_height) {
    JSAMPROW r = row.data();
    jpeg_read_scanlines(&d, &r, 1);
    // Low bits are cut off, not rounded: red 255, green 128, blue 30 become 0xF800 | 0x0400 |
    // 0x0003 = 0xFC03.
    for (size_t x = 0; x < d.output_width; ++x)
      pixels.push_back(static_cast<u16>((row[3 * x] & 0xF8) << 8 | (row[3 * x + 1] & 0xFC) << 3 | row[3 * x + 2] >> 3));
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return pixels;
}

// The header comes first, since decodeImage works on the state readHeader left in the same decoder
// and on the data from the offset it reported. The buffer is sized from the arguments, not from
// the header's w and h.
std::vector<u16> decodeWithOurs(const std::vector<u8>& stripped, int width, int height) {
  QXPlnDecoder decoder;
  u16 w = 0;
  u16 h = 0;
  size_t offset = 0;
  EXPECT_TRUE(decoder.readHeader(stripped.data(), stripped.size(), w, h, offset));
  std::vector<u16> pixels(static_cast<size_t>(width) * height);
  EXPECT_EQ(decoder.decodeImage(stripped.data() + offset, pixels.data(), width, height, width), 1);
  return pixels;
}

struct JpegCase {
  int width;
  int height;
  int quality;
};

class QXJpegCrossCheck : public testing::TestWithParam<JpegCase> {};

// Both decoders start from the same compressed data, so what the encoder lost does not matter; the
// result is compared with the library's output and never with the source picture.
TEST_P(QXJpegCrossCheck, MatchesLibjpegPixelForPixel) {
  const JpegCase& c = GetParam();
  const std::vector<u8> rgb = testPicture(c.width, c.height);
  const std::vector<u8> jpeg = QXTestEncodeJpeg(rgb, c.width, c.height, c.quality);
  const std::vector<u16> expected = decodeWithLibjpeg(jpeg);
  const std::vector<u16> ours = decodeWithOurs(stripJpeg(jpeg, c.width, c.height, c.quality), c.width, c.height);
  // Equal sizes are required before the loop, which indexes both vectors with one counter.
  ASSERT_EQ(expected.size(), ours.size());
  for (size_t i = 0; i < ours.size(); ++i)
    ASSERT_EQ(ours[i], expected[i]) << "pixel " << i % c.width << "," << i / c.width;
}

// A 4:2:0 macroblock covers 16 x 16 pixels, so 17 x 9 takes two of them side by side, both only
// partly shown. Sizes that are not multiples of 16 test this cropping, and the qualities span 1 to
// 100.
INSTANTIATE_TEST_SUITE_P(Pictures, QXJpegCrossCheck,
                         testing::Values(JpegCase{16, 16, 50}, JpegCase{17, 9, 75}, JpegCase{100, 75, 90},
                                         JpegCase{64, 48, 100}, JpegCase{33, 40, 10}, JpegCase{48, 32, 1},
                                         JpegCase{320, 240, 85}));

TEST(QXJpeg, QualityZeroIsQualityOne) {
  const std::vector<u8> rgb = testPicture(24, 16);
  const std::vector<u8> jpeg = QXTestEncodeJpeg(rgb, 24, 16, 1);
  std::vector<u8> stream = stripJpeg(jpeg, 24, 16, 1);
  const std::vector<u16> one = decodeWithOurs(stream, 24, 16);
  // Byte 4 is the low byte of the quality; the high byte is 0 already, so this makes the whole
  // field 0 and leaves the picture data as it was.
  stream[4] = 0;
  EXPECT_EQ(decodeWithOurs(stream, 24, 16), one);
  EXPECT_EQ(one, decodeWithLibjpeg(jpeg));
}

TEST(QXJpeg, HeaderNeedsSixBytesAndASize) {
  QXPlnDecoder decoder;
  u16 w = 0;
  u16 h = 0;
  size_t offset = 0;
  const u8 header[6] = {4, 0, 3, 0, 50, 0};
  EXPECT_FALSE(decoder.readHeader(header, 5, w, h, offset));
  EXPECT_FALSE(decoder.readHeader(nullptr, 6, w, h, offset));
  const u8 noWidth[6] = {0, 0, 3, 0, 50, 0};
  EXPECT_FALSE(decoder.readHeader(noWidth, 6, w, h, offset));
  u16 pixel = 0;
  // After a refused header decodeImage returns 0. The pointer stands just past the six bytes, so
  // there is no picture data behind it.
  EXPECT_EQ(decoder.decodeImage(noWidth + 6, &pixel, 1, 1, 1), 0);
  ASSERT_TRUE(decoder.readHeader(header, 6, w, h, offset));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(offset, 6u);
}

// The header's size never lets the decoder write outside the destination it is given, and a stream
// that ends early (or is noise) reads no byte past its end.
TEST(QXJpeg, StaysInsideDestinationAndInput) {
  const std::vector<u8> rgb = testPicture(40, 40);
  const std::vector<u8> full = stripJpeg(QXTestEncodeJpeg(rgb, 40, 40, 80), 40, 40, 80);
  const std::vector<u16> whole = decodeWithOurs(full, 40, 40);

  QXPlnDecoder decoder;
  u16 w = 0;
  u16 h = 0;
  size_t offset = 0;
  ASSERT_TRUE(decoder.readHeader(full.data(), full.size(), w, h, offset));
  // One element more than 10 x 7 serves as a guard: it must still hold 0xABCD after the decode.
  std::vector<u16> small(10 * 7 + 1, 0xABCD);
  EXPECT_EQ(decoder.decodeImage(full.data() + offset, small.data(), 10, 7, 10), 1);
  // The small picture is the top left corner of the large one, not a scaled copy: pixel (3, 2) is
  // element 23 here and element 83 there.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(small[y * 10 + x], whole[y * 40 + x]);
  EXPECT_EQ(small.back(), 0xABCD);

  // A cut at 6 leaves the header alone, 7 leaves one byte of data, and the half ends somewhere
  // inside the picture. In each case decodeImage still returns 1, so an early end is not reported
  // as an error, and what was not reached keeps its old pixels.
  for (size_t cut : {size_t{6}, size_t{7}, full.size() / 2}) {
    std::vector<u8> truncated(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    ASSERT_TRUE(decoder.readHeader(truncated.data(), truncated.size(), w, h, offset));
    std::vector<u16> out(40 * 40, 0xABCD);
    EXPECT_EQ(decoder.decodeImage(truncated.data() + offset, out.data(), 40, 40, 40), 1);
    EXPECT_EQ(out.back(), 0xABCD) << "the last macroblock lies beyond the data";
    if (cut == 6) {
      EXPECT_EQ(std::count(out.begin(), out.end(), 0xABCD), 40 * 40);
    }
  }
  std::vector<u8> noise = {16, 0, 16, 0, 1, 0};
  for (u32 i = 0, seed = 7; i < 600; ++i) noise.push_back(static_cast<u8>((seed = seed * 1664525u + 1013904223u) >> 24));
  // The data opens with 34 bytes of ones. JPEG Huffman tables leave the all-ones code unused, so
  // the decoder meets an invalid code at once.
  std::fill(noise.begin() + 6, noise.begin() + 40, 0xFF);
  ASSERT_TRUE(decoder.readHeader(noise.data(), noise.size(), w, h, offset));
  std::vector<u16> out(16 * 16);
  EXPECT_EQ(decoder.decodeImage(noise.data() + offset, out.data(), 16, 16, 16), 1);
}

// Luminance blocks whose 63 AC coefficients all take the largest magnitude (symbol 0/A, 1023) at
// quality 1: their products would overflow 32-bit IDCT arithmetic.
TEST(QXJpeg, LargestCoefficientsDecodeWithoutOverflow) {
  std::vector<u8> stream = {16, 0, 16, 0, 1, 0};
  u32 buffer = 0;
  int bits = 0;
  // Appends the low count bits of value, highest bit first as JPEG reads them, and stores a byte
  // whenever eight have gathered. Bits short of a full byte stay in buffer until more arrive.
  auto put = [&](u32 value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      buffer = buffer << 1 | ((value >> i) & 1u);
      if (++bits == 8) {
        stream.push_back(static_cast<u8>(buffer));
        buffer = 0;
        bits = 0;
      }
    }
  };
  // Four luminance blocks make up one 4:2:0 macroblock. Each is filled up to coefficient 63, so no
  // end-of-block code follows.
  for (int block = 0; block < 4; ++block) {
    put(0b00, 2);  // DC difference 0
    for (int k = 1; k < 64; ++k) {
      put(0b1111111110000011, 16);
      // Ten extra bits with the top bit set stand for themselves, 0x3FF = 1023; with it clear,
      // 1023 is subtracted, so 0 means -1023.
      put(k % 2 ? 0x3FF : 0x000, 10);  // +1023 and -1023 alternately
    }
  }
  put(0, 4 * 2);  // Cb and Cr: DC 0, end of block
  // The luminance takes 4 x (2 + 63 x 26) = 6560 bits, exactly 820 bytes, and the chroma codes
  // fill one more, so nothing is left in buffer; this adds a zero byte after the last code.
  put(0, 8);
  QXPlnDecoder decoder;
  u16 w = 0;
  u16 h = 0;
  size_t offset = 0;
  ASSERT_TRUE(decoder.readHeader(stream.data(), stream.size(), w, h, offset));
  std::vector<u16> out(16 * 16);
  EXPECT_EQ(decoder.decodeImage(stream.data() + offset, out.data(), 16, 16, 16), 1);
}

// The decoder against the plain reading of the format on the fuzz target's seeds, encoded pictures,
// noise, and damaged variants of all of them, into destinations larger and smaller than the picture:
// every pixel alike, those it does not reach included.
TEST(QXJpeg, AnyDataDecodesAsThePlainReadingDoes) {
  std::vector<std::vector<u8>> inputs = QXTestFuzzSeeds("qx_jpeg");
  ASSERT_FALSE(inputs.empty());
  for (const JpegCase& c : {JpegCase{40, 24, 75}, JpegCase{17, 33, 3}, JpegCase{24, 16, 100}, JpegCase{33, 17, 50}}) {
    inputs.push_back(stripJpeg(QXTestEncodeJpeg(testPicture(c.width, c.height), c.width, c.height, c.quality), c.width,
                               c.height, c.quality));
  }
  u32 seed = 3;
  for (int i = 0; i < 8; ++i) {
    // Widths grow from 8 to 71 while heights shrink from 30 to 9 and qualities go from 0 to 91, so
    // every noise input has a header with a size that is not zero.
    std::vector<u8> noise = {static_cast<u8>(8 + 9 * i), 0, static_cast<u8>(30 - 3 * i), 0, static_cast<u8>(13 * i), 0};
    for (int k = 0; k < 100 + 150 * i; ++k) noise.push_back(static_cast<u8>((seed = seed * 1664525u + 1013904223u) >> 24));
    inputs.push_back(noise);
  }
  // The count is taken before the loop appends to the same vector; otherwise the variants would be
  // varied in turn and the loop would not end.
  const size_t whole = inputs.size();
  for (size_t i = 0; i < whole; ++i) {
    const std::vector<std::vector<u8>> mutations = QXTestMutations(inputs[i], 120, QX_PLN_IMAGE_HEADER_SIZE, static_cast<u32>(i));
    inputs.insert(inputs.end(), mutations.begin(), mutations.end());
  }
  for (size_t i = 0; i < inputs.size(); ++i) {
    QXPlnDecoder decoder;
    u16 w = 0;
    u16 h = 0;
    size_t offset = 0;
    if (!decoder.readHeader(inputs[i].data(), inputs[i].size(), w, h, offset)) continue;
    for (const auto& [outWidth, outHeight] : {std::pair<int, int>{w, h}, std::pair<int, int>{7, 5}}) {
      // The header is read again before each decode, so the second destination does not start from
      // the state the first one left behind.
      ASSERT_TRUE(decoder.readHeader(inputs[i].data(), inputs[i].size(), w, h, offset));
      std::vector<u16> ours(static_cast<size_t>(outWidth) * outHeight, 0xABCD);
      std::vector<u16> reference = ours;
      EXPECT_EQ(decoder.decodeImage(inputs[i].data() + offset, ours.data(), outWidth, outHeight, outWidth), 1);
      QXTestJpegReference(inputs[i]).decode(reference.data(), outWidth, outHeight, outWidth);
      ASSERT_EQ(ours, reference) << "input " << i << ", " << outWidth << " x " << outHeight;
    }
  }
}

}  // namespace
