// The JPEG-style format decoded plainly, for holding the decoder to it on any data: the tables taken
// from libjpeg's defaults, codes matched bit by bit against the canonical code list, the butterflies on
// every column and row in 64-bit arithmetic, each pixel converted on its own. Like the decoder it
// reads zero bits past the end of the data, stops at the first macroblock that would start there and
// below the destination, and leaves the pixels it does not reach as they were.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

// libjpeg takes FILE and size_t from <cstdio>.
#include <cstdio>
#include <jpeglib.h>

#include "base/qx_types.h"

// The constructor prepares the tables from the header's quality, and decode() then walks the bit
// stream. An object serves for one decode: the read position is never set back.
class QXTestJpegReference {
 public:
  // data: the whole stream, header included.
  explicit QXTestJpegReference(const std::vector<u8>& data) : data_(data) {
    // The header is six bytes, three little-endian 16-bit numbers: width, height and quality. The
    // data must be at least that long.
    width_ = data[0] | data[1] << 8;
    height_ = data[2] | data[3] << 8;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    c.in_color_space = JCS_RGB;
    c.input_components = 3;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, std::clamp(data[4] | data[5] << 8, 1, 100), TRUE);
    for (int t = 0; t < 2; ++t) {
      for (int i = 0; i < 64; ++i) {
        // Each frequency k other than 0 has the factor sqrt(2) * cos(k * pi / 16), for the row and
        // the column. Building it into the multipliers spares the butterflies these products.
        const double f[2] = {i / 8 ? std::sqrt(2.0) * std::cos(i / 8 * std::numbers::pi / 16) : 1.0,
                             i % 8 ? std::sqrt(2.0) * std::cos(i % 8 * std::numbers::pi / 16) : 1.0};
        const i64 aan = std::llround(16384 * f[0] * f[1]);
        // The factor has 14 fraction bits and the shift drops 12, so two remain: a quantiser of 16
        // at index 0 becomes 64.
        multipliers_[t][i] = (c.quant_tbl_ptrs[t]->quantval[i] * aan + 2048) >> 12;
      }
      codes_[t][0] = codeList(*c.dc_huff_tbl_ptrs[t]);
      codes_[t][1] = codeList(*c.ac_huff_tbl_ptrs[t]);
    }
    jpeg_destroy_compress(&c);
    // A run can carry the index from 63 up to 78. The 16 extra entries send such positions to the
    // last coefficient instead of outside the block.
    for (int n = 0; n < 80; ++n) zigzag_.push_back(n < 64 ? naturalOrder(n) : 63);
  }

  void decode(u16* out, int outWidth, int outHeight, int pitch) {
    const int shownWidth = std::min(width_, outWidth);
    const int shownHeight = std::min(height_, outHeight);
    i16 predictors[3] = {0, 0, 0};
    for (int my = 0; my < (shownHeight + 15) / 16; ++my) {
      // Runs over the full picture width even when less is shown, because the blocks to the right
      // must be read to keep the bit position and the predictors correct.
      for (int mx = 0; mx < (width_ + 15) / 16; ++mx) {
        if (bit_ >= 8 * (data_.size() - 6)) return;
        u8 samples[6][64];
        // Four luma blocks share table 0 and predictor 0; the two chroma blocks use table 1, each
        // with its own predictor.
        for (int b = 0; b < 6; ++b) block(b < 4 ? 0 : 1, predictors[b < 4 ? 0 : b - 3], samples[b]);
        for (int y = 0; y < 16 && 16 * my + y < shownHeight; ++y) {
          for (int x = 0; x < 16 && 16 * mx + x < shownWidth; ++x) {
            // Pixel (10, 3) comes from luma block 1, sample 3 * 8 + 2 = 26. Chroma has half the
            // resolution both ways, so one sample serves 2 by 2 pixels.
            const int luma = samples[2 * (y >= 8) + (x >= 8)][y % 8 * 8 + x % 8];
            const i64 cb = samples[4][y / 2 * 8 + x / 2] - 128;
            const i64 cr = samples[5][y / 2 * 8 + x / 2] - 128;
            const int r = clamp(luma + ((91881 * cr + 32768) >> 16));
            // Both products are summed before the single shift; rounding each alone could change
            // the result by one.
            const int g = clamp(luma + ((-22554 * cb + 32768 - 46802 * cr) >> 16));
            const int b = clamp(luma + ((116130 * cb + 32768) >> 16));
            out[(16 * my + y) * pitch + 16 * mx + x] = static_cast<u16>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
          }
        }
      }
    }
  }

 private:
  using Codes = std::map<std::pair<int, u32>, u8>;  // (length, code) -> symbol

  // Codes count up within a length and double on the way to the next. One code of two bits and
  // five of three give 00, 010, 011, 100, 101, 110.
  static Codes codeList(const JHUFF_TBL& table) {
    Codes codes;
    u32 code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length, code <<= 1)
      for (int k = 0; k < table.bits[length]; ++k) codes[{length, code++}] = table.huffval[index++];
    return codes;
  }

  static int naturalOrder(int n) {
    int k = 0;
    for (int diagonal = 0; diagonal < 15; ++diagonal)
      for (int i = 0; i <= diagonal; ++i) {
        // Odd diagonals run downwards and even ones upwards. Places outside the 8 by 8 block are
        // passed over without being counted.
        const int row = diagonal % 2 ? i : diagonal - i;
        const int column = diagonal - row;
        if (row < 8 && column < 8 && k++ == n) return row * 8 + column;
      }
    return 63;
  }

  static int clamp(i64 v) { return static_cast<int>(std::clamp<i64>(v, 0, 255)); }

  u32 bits(int count) {
    u32 v = 0;
    for (int i = 0; i < count; ++i, ++bit_) {
      const size_t byte = 6 + bit_ / 8;
      v = v << 1 | (byte < data_.size() ? (data_[byte] >> (7 - bit_ % 8)) & 1 : 0);
    }
    return v;
  }

  // No code is the beginning of another, so the first match is the right one. Without a match, 16
  // bits are used up and the symbol is 0.
  u8 symbol(const Codes& codes) {
    u32 code = 0;
    for (int length = 1; length <= 16; ++length) {
      code = code << 1 | bits(1);
      const auto found = codes.find({length, code});
      if (found != codes.end()) return found->second;
    }
    return 0;
  }

  i64 value(u32 size) {
    const i64 v = bits(static_cast<int>(size));
    // A leading 0 bit marks a negative number: with size 3, 101 is 5, and 010 is 2 - 8 + 1 = -5.
    return size == 0 ? 0 : v < (1 << (size - 1)) ? v - (1 << size) + 1 : v;
  }

  void block(int table, i16& predictor, u8* samples) {
    i64 c[64] = {};
    predictor = static_cast<i16>(predictor + value(symbol(codes_[table][0]) & 15u));
    c[0] = predictor;
    for (u32 k = 1; k < 64; ++k) {
      const u8 rs = symbol(codes_[table][1]);
      if (rs & 15) {
        // The high half counts the zeros to skip: 0x32 at k = 1 moves to 4 and reads two bits.
        k += rs >> 4;
        c[zigzag_[k]] = value(rs & 15);
      } else if (rs >> 4 == 15) {
        // With the loop's own step this skips 16 zeros.
        k += 15;
      } else {
        break;
      }
    }
    for (int i = 0; i < 64; ++i) c[i] *= multipliers_[table][i];
    for (int column = 0; column < 8; ++column) butterflies(c + column, 8);
    for (int row = 0; row < 8; ++row) butterflies(c + 8 * row, 1);
    for (int i = 0; i < 64; ++i) {
      // The shift removes the two fraction bits and divides by 8. Only ten bits are kept, so large
      // values wrap before clamping: 600 becomes -424 and ends as 0, not 255.
      const i64 low = (c[i] >> 5) & 1023;
      samples[i] = static_cast<u8>(clamp((low < 512 ? low : low - 1024) + 128));
    }
  }

  static void butterflies(i64* v, int step) {
    auto at = [&](int i) -> i64& { return v[i * step]; };
    // Constants are scaled by 256, so 362 stands for about 1.414. The shift rounds down, so the
    // order of the products and of the two passes affects the result.
    auto times = [](i64 x, i64 constant) { return (x * constant) >> 8; };
    const i64 tmp10 = at(0) + at(4), tmp11 = at(0) - at(4), tmp13 = at(2) + at(6);
    const i64 tmp12 = times(at(2) - at(6), 362) - tmp13;
    const i64 e0 = tmp10 + tmp13, e3 = tmp10 - tmp13, e1 = tmp11 + tmp12, e2 = tmp11 - tmp12;
    const i64 z13 = at(5) + at(3), z10 = at(5) - at(3), z11 = at(1) + at(7), z12 = at(1) - at(7);
    const i64 o7 = z11 + z13;
    const i64 z5 = times(z10 + z12, 473);
    const i64 o6 = times(z10, -669) + z5 - o7;
    const i64 o5 = times(z11 - z13, 362) - o6;
    const i64 o4 = times(z12, 277) - z5 + o5;
    at(0) = e0 + o7, at(7) = e0 - o7, at(1) = e1 + o6, at(6) = e1 - o6;
    at(2) = e2 + o5, at(5) = e2 - o5, at(4) = e3 + o4, at(3) = e3 - o4;
  }

  std::vector<u8> data_;
  int width_ = 0;
  int height_ = 0;
  std::array<std::array<i64, 64>, 2> multipliers_{};
  std::array<std::array<Codes, 2>, 2> codes_;
  std::vector<int> zigzag_;
  // Counted in bits from the end of the header.
  size_t bit_ = 0;
};
