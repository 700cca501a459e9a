// The JPEG-style picture decoder: a stripped baseline JPEG (6-byte header, one entropy-coded stream with
// no markers and no byte stuffing, standard tables scaled by a quality, 16 x 16 macroblocks with 4:2:0
// chroma) decoded to RGB 5-6-5 with the arithmetic of the IJG library's fast integer path.
#pragma once

#include <array>

#include "base/qx_types.h"

constexpr size_t QX_PLN_IMAGE_HEADER_SIZE = 6;

// Little-endian on disk: width, height, quality.
struct QXPlnImageHeader {
  u16 width;
  u16 height;
  u16 quality;
};

class QXPlnDecoder {
 public:
  // Reads the header of size bytes; false when they cannot hold one or the width or height is 0.
  bool readHeader(const u8* data, size_t size, u16& width, u16& height, size_t& dataOffset);
  void init();
  // Decodes the picture from the entropy-coded data (the bytes readHeader counted after the header)
  // into output, rows pitch pixels apart, keeping only the part inside outWidth x outHeight. Decoding
  // ends where the data does (the pixels after it keep their values) and below the destination.
  // 1, or 0 when a pointer is missing or the decoder has no header.
  i32 decodeImage(const u8* data, u16* output, i32 outWidth, i32 outHeight, i32 pitch);

 private:
  // The look-ahead reads this many bits at once.
  static constexpr u32 LOOK_BITS = 10;
  // What the next LOOK_BITS bits begin with: a code and, when its value's bits follow within them too,
  // the value already extended, so that most coefficients take one lookup. An entry packs, from the
  // low byte up, the bits that code and value take (0: they run past the look-ahead), the symbol, and
  // the value in the high half; the code's own length is kept apart, for the codes whose value runs
  // past the look-ahead.
  struct HuffmanTable {
    std::array<i32, 18> maxCode;  // by code length, a sentinel above 16
    std::array<i32, 17> valueOffset;
    std::array<u8, 256> values;
    std::array<u32, 1 << LOOK_BITS> look;
    std::array<u8, 1 << LOOK_BITS> lookCodeLength;  // 0: the code is longer than LOOK_BITS
  };

  void setQuality(u16 quality);
  void buildHuffmanTables();
  static void buildTable(HuffmanTable& table, const u8* counts, const u8* values, size_t valueCount);
  void fillBits();
  u32 peekBits(u32 count) const;
  void dropBits(u32 count);
  u8 decodeLongCode(const HuffmanTable& table);
  // The next symbol and the value its low four bits give the size of.
  i32 decodeCoded(const HuffmanTable& table, u32& symbol);
  // decodeCoded for the codes and values that the look-ahead does not hold whole.
  i32 decodeCodedSlowly(const HuffmanTable& table, u32& symbol);
  // False when only the DC coefficient is set.
  bool decodeBlock(i16* coefficients, const HuffmanTable& dc, const HuffmanTable& ac, i16& predictor);
  void decodeBlockSamples(const HuffmanTable& dc, const HuffmanTable& ac, i16& predictor, const u16* multipliers,
                          u8* out);
  void inverseDct(const i16* coefficients, const u16* multipliers, u8* out);
  void convertMcu(const u8 (*blocks)[64], u16* mcu);

  u16 quality_ = 0;
  i32 scale_ = 0;
  std::array<i32, 256> crToR_{};
  std::array<i32, 256> cbToB_{};
  std::array<i32, 256> crToG_{};
  std::array<i32, 256> cbToG_{};
  std::array<u16, 64> lumaMultipliers_{};
  std::array<u16, 64> chromaMultipliers_{};
  HuffmanTable dcLuma_{};
  HuffmanTable acLuma_{};
  HuffmanTable dcChroma_{};
  HuffmanTable acChroma_{};
  u16 width_ = 0;
  u16 height_ = 0;
  i16 predictorY_ = 0;
  i16 predictorCb_ = 0;
  i16 predictorCr_ = 0;
  // The next bits, the first at the top; bitCount_ of them came from the input, the rest are zero.
  u64 bitBuffer_ = 0;
  u32 bitCount_ = 0;
  const u8* input_ = nullptr;
  size_t inputLeft_ = 0;
  bool ready_ = false;
};
