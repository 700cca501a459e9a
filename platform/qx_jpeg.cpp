#include "platform/qx_jpeg.h"

#include <algorithm>
#include <cstring>

#include "base/qx_bytes.h"

namespace {

// ITU-T T.81 Annex K, tables K.1 and K.2, natural order.
constexpr u8 LUMA_QUANT[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr u8 CHROMA_QUANT[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The AAN scale factors 16384 x f(row) x f(column), f(0) = 1, f(k) = sqrt(2) cos(k pi / 16).
constexpr u16 AAN_SCALES[64] = {
    16384, 22725, 21407, 19266, 16384, 12873, 8867,  4520,  22725, 31521, 29692, 26722, 22725,
    17855, 12299, 6270,  21407, 29692, 27969, 25172, 21407, 16819, 11585, 5906,  19266, 26722,
    25172, 22654, 19266, 15137, 10426, 5315,  16384, 22725, 21407, 19266, 16384, 12873, 8867,
    4520,  12873, 17855, 16819, 15137, 12873, 10114, 6967,  3552,  8867,  12299, 11585, 10426,
    8867,  6967,  4799,  2446,  4520,  6270,  5906,  5315,  4520,  3552,  2446,  1247};

// Zigzag position to natural position; the positions past 63 that a damaged run reaches count as 63.
constexpr u8 ZIGZAG[80] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                           12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                           35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                           58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
                           63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

i32 extend(i32 v, u32 s) { return s == 0 ? 0 : v < (1 << (s - 1)) ? v - (1 << s) + 1 : v; }

// T.81 Annex K, tables K.3 to K.6: code counts for lengths 1 to 16, then the symbols.
constexpr u8 DC_LUMA_COUNTS[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr u8 DC_CHROMA_COUNTS[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr u8 DC_VALUES[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr u8 AC_LUMA_COUNTS[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D};
constexpr u8 AC_LUMA_VALUES[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3,
    0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3,
    0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2,
    0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA};
constexpr u8 AC_CHROMA_COUNTS[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr u8 AC_CHROMA_VALUES[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
    0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33, 0x52, 0xF0, 0x15, 0x62, 0x72, 0xD1,
    0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1, 0x17, 0x18, 0x19, 0x1A, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A,
    0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA,
    0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA,
    0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA};

// The IDCT's constants, scaled by 256.
constexpr i32 FIX_1_082392200 = 277;
constexpr i32 FIX_1_414213562 = 362;
constexpr i32 FIX_1_847759065 = 473;
constexpr i32 FIX_2_613125930 = 669;

// One pass of the AAN butterflies over eight values spaced step apart, in place. T is i32 where the
// caller knows the products fit (valid data always), else i64: crafted coefficients would overflow 32
// bits, and valid data gives the same values as the library's 32-bit arithmetic.
template <typename T>
inline void butterflies(T* v, size_t step) {
  auto multiply = [](T value, T constant) { return static_cast<T>((value * constant) >> 8); };
  T& v0 = v[0];
  T& v1 = v[step];
  T& v2 = v[2 * step];
  T& v3 = v[3 * step];
  T& v4 = v[4 * step];
  T& v5 = v[5 * step];
  T& v6 = v[6 * step];
  T& v7 = v[7 * step];
  const T tmp10 = v0 + v4;
  const T tmp11 = v0 - v4;
  const T tmp13 = v2 + v6;
  const T tmp12 = multiply(v2 - v6, FIX_1_414213562) - tmp13;
  const T e0 = tmp10 + tmp13;
  const T e3 = tmp10 - tmp13;
  const T e1 = tmp11 + tmp12;
  const T e2 = tmp11 - tmp12;

  const T z13 = v5 + v3;
  const T z10 = v5 - v3;
  const T z11 = v1 + v7;
  const T z12 = v1 - v7;
  const T o7 = z11 + z13;
  const T o11 = multiply(z11 - z13, FIX_1_414213562);
  const T z5 = multiply(z10 + z12, FIX_1_847759065);
  const T o10 = multiply(z12, FIX_1_082392200) - z5;
  const T o12 = multiply(z10, -FIX_2_613125930) + z5;
  const T o6 = o12 - o7;
  const T o5 = o11 - o6;
  const T o4 = o10 + o5;

  v0 = e0 + o7;
  v7 = e0 - o7;
  v1 = e1 + o6;
  v6 = e1 - o6;
  v2 = e2 + o5;
  v5 = e2 - o5;
  v4 = e3 + o4;
  v3 = e3 - o4;
}

// The range limit: the low 10 bits of the shifted value read as a signed number, plus 128, clamped.
template <typename T>
u8 limitSample(T value) {
  const i32 v = static_cast<i32>(static_cast<u32>(value >> 5) << 22) >> 22;
  return static_cast<u8>(std::clamp(v + 128, 0, 255));
}

// Both passes over the products of the coefficients and their multipliers, each result shifted and
// range-limited into out. Each pass runs on the columns of its input, eight at a time, which the
// compiler can vectorise; the rows go through as the columns of the transposed first pass.
template <typename T>
void inverseDctPasses(T* work, u8* out) {
  for (size_t c = 0; c < 8; ++c) butterflies(work + c, 8);
  T transposed[64];
  for (size_t r = 0; r < 8; ++r)
    for (size_t c = 0; c < 8; ++c) transposed[c * 8 + r] = work[r * 8 + c];
  for (size_t r = 0; r < 8; ++r) butterflies(transposed + r, 8);
  for (size_t r = 0; r < 8; ++r)
    for (size_t c = 0; c < 8; ++c) out[r * 8 + c] = limitSample(transposed[c * 8 + r]);
}

// Products of coefficients and multipliers within this bound keep every sum and product of both
// passes inside 32 bits: none exceeds 21552 times the largest of them.
constexpr i32 NARROW_PRODUCT = 65535;

}  // namespace

bool QXPlnDecoder::readHeader(const u8* data, size_t size, u16& width, u16& height, size_t& dataOffset) {
  ready_ = false;
  if (!data || size < QX_PLN_IMAGE_HEADER_SIZE) return false;
  QXByteReader reader(data, size);
  const QXPlnImageHeader header{reader.u16le(), reader.u16le(), reader.u16le()};
  inputLeft_ = size - QX_PLN_IMAGE_HEADER_SIZE;
  dataOffset = QX_PLN_IMAGE_HEADER_SIZE;
  width = header.width;
  height = header.height;
  if (header.width == 0 || header.height == 0) return false;
  width_ = header.width;
  height_ = header.height;
  quality_ = header.quality;
  init();
  ready_ = true;
  return true;
}

void QXPlnDecoder::init() {
  bitBuffer_ = 0;
  bitCount_ = 0;
  predictorY_ = predictorCb_ = predictorCr_ = 0;
  setQuality(quality_);
  buildHuffmanTables();
  for (i32 i = 0; i < 256; ++i) {
    const i32 x = i - 128;
    crToR_[static_cast<size_t>(i)] = (91881 * x + 32768) >> 16;
    cbToB_[static_cast<size_t>(i)] = (116130 * x + 32768) >> 16;
    crToG_[static_cast<size_t>(i)] = -46802 * x;
    cbToG_[static_cast<size_t>(i)] = -22554 * x + 32768;
  }
}

void QXPlnDecoder::setQuality(u16 quality) {
  const i32 q = std::clamp<i32>(quality, 1, 100);
  scale_ = q < 50 ? 5000 / q : 200 - 2 * q;
  for (size_t i = 0; i < 64; ++i) {
    const u32 luma = static_cast<u32>(std::clamp((LUMA_QUANT[i] * scale_ + 50) / 100, 1, 255));
    const u32 chroma = static_cast<u32>(std::clamp((CHROMA_QUANT[i] * scale_ + 50) / 100, 1, 255));
    lumaMultipliers_[i] = static_cast<u16>((luma * AAN_SCALES[i] + 2048) >> 12);
    chromaMultipliers_[i] = static_cast<u16>((chroma * AAN_SCALES[i] + 2048) >> 12);
  }
}

void QXPlnDecoder::buildTable(HuffmanTable& table, const u8* counts, const u8* values, size_t valueCount) {
  table = HuffmanTable{};
  std::copy(values, values + valueCount, table.values.begin());
  i32 code = 0;
  i32 index = 0;
  for (u32 length = 1; length <= 16; ++length) {
    const i32 n = counts[length - 1];
    table.valueOffset[length] = index - code;
    table.maxCode[length] = n ? code + n - 1 : -1;
    for (i32 k = 0; k < n; ++k, ++code, ++index) {
      if (length > LOOK_BITS) continue;
      const u32 rest = LOOK_BITS - length;
      const u32 first = static_cast<u32>(code) << rest;
      const u8 symbol = values[index];
      const u32 size = symbol & 15u;
      for (u32 fill = 0; fill < (1u << rest); ++fill) {
        table.lookCodeLength[first + fill] = static_cast<u8>(length);
        if (size > rest) {
          table.look[first + fill] = 0;
          continue;
        }
        const i32 value = extend(static_cast<i32>((fill >> (rest - size)) & ((1u << size) - 1)), size);
        table.look[first + fill] = static_cast<u32>(static_cast<u16>(value)) << 16 | static_cast<u32>(symbol) << 8 | (length + size);
      }
    }
    code <<= 1;
  }
  table.maxCode[17] = 0x7FFFFFFF;
}

void QXPlnDecoder::buildHuffmanTables() {
  buildTable(dcLuma_, DC_LUMA_COUNTS, DC_VALUES, sizeof DC_VALUES);
  buildTable(acLuma_, AC_LUMA_COUNTS, AC_LUMA_VALUES, sizeof AC_LUMA_VALUES);
  buildTable(dcChroma_, DC_CHROMA_COUNTS, DC_VALUES, sizeof DC_VALUES);
  buildTable(acChroma_, AC_CHROMA_COUNTS, AC_CHROMA_VALUES, sizeof AC_CHROMA_VALUES);
}

// Every read of a symbol and its value takes at most 31 bits, so the buffer is filled to at least 32
// (or to the end of the input) before each. A fuller buffer gives the same bits.
void QXPlnDecoder::fillBits() {
  if (bitCount_ >= 32) return;
  if (inputLeft_ >= 8) {
    // Eight bytes at once. Those that do not fit whole are read again by the next fill; the bits of
    // them already below the count are the same bits in the same places.
    u64 next = 0;
    for (size_t i = 0; i < 8; ++i) next = next << 8 | input_[i];
    bitBuffer_ |= next >> bitCount_;
    const u32 bytes = (63 - bitCount_) >> 3;
    input_ += bytes;
    inputLeft_ -= bytes;
    bitCount_ += 8 * bytes;
    return;
  }
  while (bitCount_ <= 56 && inputLeft_ > 0) {
    bitBuffer_ |= static_cast<u64>(*input_++) << (56 - bitCount_);
    bitCount_ += 8;
    --inputLeft_;
  }
}

// Once the input is exhausted the buffer reads as zero bits.
u32 QXPlnDecoder::peekBits(u32 count) const { return count ? static_cast<u32>(bitBuffer_ >> (64 - count)) : 0; }

void QXPlnDecoder::dropBits(u32 count) {
  bitBuffer_ <<= count;
  bitCount_ = count >= bitCount_ ? 0 : bitCount_ - count;
}

// A code longer than the look-ahead, bit by bit from the length after it.
u8 QXPlnDecoder::decodeLongCode(const HuffmanTable& table) {
  const u32 bits = peekBits(16);
  u32 length = LOOK_BITS + 1;
  i32 code = static_cast<i32>(bits >> (16 - length));
  while (code > table.maxCode[length]) {
    ++length;
    if (length > 16) {
      dropBits(16);
      return 0;
    }
    code = static_cast<i32>(bits >> (16 - length));
  }
  dropBits(length);
  return table.values[static_cast<size_t>(table.valueOffset[length] + code)];
}

inline i32 QXPlnDecoder::decodeCoded(const HuffmanTable& table, u32& symbol) {
  fillBits();
  const u32 e = table.look[peekBits(LOOK_BITS)];
  if (!(e & 0xFF)) return decodeCodedSlowly(table, symbol);
  symbol = (e >> 8) & 0xFF;
  dropBits(e & 0xFF);
  return static_cast<i16>(e >> 16);
}

i32 QXPlnDecoder::decodeCodedSlowly(const HuffmanTable& table, u32& symbol) {
  const u32 codeLength = table.lookCodeLength[peekBits(LOOK_BITS)];
  if (codeLength) {
    symbol = table.values[static_cast<size_t>(table.valueOffset[codeLength] + static_cast<i32>(peekBits(codeLength)))];
    dropBits(codeLength);
  } else {
    symbol = decodeLongCode(table);
  }
  const u32 size = symbol & 15u;
  const i32 v = static_cast<i32>(peekBits(size));
  dropBits(size);
  return extend(v, size);
}

bool QXPlnDecoder::decodeBlock(i16* coefficients, const HuffmanTable& dc, const HuffmanTable& ac, i16& predictor) {
  std::memset(coefficients, 0, 64 * sizeof(i16));
  u32 symbol = 0;
  const i32 difference = decodeCoded(dc, symbol);
  predictor = static_cast<i16>(static_cast<u16>(predictor) + static_cast<u16>(difference));
  coefficients[0] = predictor;
  bool anyAc = false;
  for (u32 k = 1; k < 64; ++k) {
    const i32 value = decodeCoded(ac, symbol);
    const u32 r = symbol >> 4;
    if (symbol & 15u) {
      k += r;
      // Never 0: extend gives 0 for no value of at least one bit.
      coefficients[ZIGZAG[k]] = static_cast<i16>(value);
      anyAc = true;
    } else if (r == 15) {
      k += 15;
    } else {
      break;
    }
  }
  return anyAc;
}

// A block of only its DC coefficient is flat: both passes of the transform carry the DC value through
// unchanged, so the block is that value shifted and range-limited.
void QXPlnDecoder::decodeBlockSamples(const HuffmanTable& dc, const HuffmanTable& ac, i16& predictor,
                                      const u16* multipliers, u8* out) {
  i16 coefficients[64];
  if (decodeBlock(coefficients, dc, ac, predictor)) {
    inverseDct(coefficients, multipliers, out);
    return;
  }
  const i32 value = coefficients[0] * multipliers[0];
  std::memset(out, limitSample(value), 64);
}

void QXPlnDecoder::inverseDct(const i16* coefficients, const u16* multipliers, u8* out) {
  // Two loops the compiler can vectorise; a multiplier fits 16 bits as a signed number too.
  i32 work[64];
  for (size_t i = 0; i < 64; ++i) work[i] = coefficients[i] * static_cast<i16>(multipliers[i]);
  u32 overflows = 0;
  for (size_t i = 0; i < 64; ++i) overflows |= static_cast<u32>(work[i] + NARROW_PRODUCT) > 2u * NARROW_PRODUCT;
  if (!overflows) {
    inverseDctPasses(work, out);
    return;
  }
  i64 wide[64];
  std::copy(work, work + 64, wide);
  inverseDctPasses(wide, out);
}

// Each chroma sample serves a 2 x 2 group of pixels, so the colour offsets of a chroma row are looked
// up once for its two pixel rows; the rows themselves are plain arithmetic that the compiler can
// vectorise.
void QXPlnDecoder::convertMcu(const u8 (*blocks)[64], u16* mcu) {
  for (i32 r2 = 0; r2 < 8; ++r2) {
    i16 red[16];
    i16 green[16];
    i16 blue[16];
    for (i32 c = 0; c < 16; ++c) {
      const u8 cb = blocks[4][r2 * 8 + c / 2];
      const u8 cr = blocks[5][r2 * 8 + c / 2];
      red[c] = static_cast<i16>(crToR_[cr]);
      green[c] = static_cast<i16>((cbToG_[cb] + crToG_[cr]) >> 16);
      blue[c] = static_cast<i16>(cbToB_[cb]);
    }
    for (i32 r = 2 * r2; r < 2 * r2 + 2; ++r) {
      u8 luma[16];
      std::memcpy(luma, blocks[2 * (r >> 3)] + (r & 7) * 8, 8);
      std::memcpy(luma + 8, blocks[2 * (r >> 3) + 1] + (r & 7) * 8, 8);
      u16* dst = mcu + r * 16;
      for (i32 c = 0; c < 16; ++c) {
        const i16 y = luma[c];
        const u16 cr = static_cast<u16>(std::clamp<i16>(static_cast<i16>(y + red[c]), 0, 255));
        const u16 cg = static_cast<u16>(std::clamp<i16>(static_cast<i16>(y + green[c]), 0, 255));
        const u16 cb = static_cast<u16>(std::clamp<i16>(static_cast<i16>(y + blue[c]), 0, 255));
        dst[c] = static_cast<u16>((cr & 0xF8) << 8 | (cg & 0xFC) << 3 | cb >> 3);
      }
    }
  }
}

i32 QXPlnDecoder::decodeImage(const u8* data, u16* output, i32 outWidth, i32 outHeight, i32 pitch) {
  if (!data || !output || !ready_) return 0;
  input_ = data;
  const i32 columns = (width_ + 15) / 16;
  const i32 shownWidth = std::min<i32>(width_, outWidth);
  const i32 shownHeight = std::min<i32>(height_, outHeight);
  // Rows below the destination are never shown, and the stream is read in order: stop there.
  const i32 rows = (std::max(shownHeight, 0) + 15) / 16;
  u8 blocks[6][64];
  u16 mcu[256];
  for (i32 my = 0; my < rows; ++my) {
    for (i32 mx = 0; mx < columns; ++mx) {
      // Every macroblock of valid data takes bits, so none are left only after its end: what follows
      // would be made of padding alone.
      if (bitCount_ == 0 && inputLeft_ == 0) return 1;
      for (size_t b = 0; b < 4; ++b) decodeBlockSamples(dcLuma_, acLuma_, predictorY_, lumaMultipliers_.data(), blocks[b]);
      decodeBlockSamples(dcChroma_, acChroma_, predictorCb_, chromaMultipliers_.data(), blocks[4]);
      decodeBlockSamples(dcChroma_, acChroma_, predictorCr_, chromaMultipliers_.data(), blocks[5]);
      convertMcu(blocks, mcu);
      const i32 x0 = 16 * mx;
      const i32 y0 = 16 * my;
      const i32 w = std::min(16, shownWidth - x0);
      const i32 h = std::min(16, shownHeight - y0);
      for (i32 r = 0; r < h && w > 0; ++r)
        std::memcpy(output + static_cast<ptrdiff_t>(y0 + r) * pitch + x0, mcu + r * 16, static_cast<size_t>(w) * 2);
    }
  }
  return 1;
}
