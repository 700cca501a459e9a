#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/qx_blob.h"
#include "platform/qx_blob_local.h"
#include "platform/qx_plane.h"
#include "platform/qx_raster.h"
#include "platform/qx_screen.h"
#include "platform/qx_wide.h"
#include "base/qx_status.h"

// Compilers with vector types draw masked blobs from their layout in pieces of 16 or 8 pixels: on x86-64
// where the processor has 256-bit vectors, the functions that use them marked QX_PIECES, elsewhere on
// every processor.
#if defined(__GNUC__) || defined(__clang__)
#define QX_PIECE_SPANS 1
#ifdef __x86_64__
#define QX_PIECES [[gnu::target("avx2"), gnu::always_inline]] inline
#define QX_PIECES_ENTRY [[gnu::target("avx2"), gnu::noinline]]
#else
#define QX_PIECES [[gnu::always_inline]] inline
#define QX_PIECES_ENTRY [[gnu::noinline]]
#endif
#endif

namespace {

#ifdef QX_PIECE_SPANS
bool piecesSupported() {
#ifdef __x86_64__
  static const bool supported = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return supported;
#else
  return true;
#endif
}
#endif

struct BlobClip {
  i32 mode = QX_BLOB_CLIP_PLANE;
  QXRect rect{0, 0, 0, 0};
};

BlobClip clip;
bool qxBlobLayoutDrawing = true;

// The part of a placed blob that is drawn: destination pixel (x0 + i, y0 + j) for i in sx .. sx + dw - 1
// and j in sy .. sy + dh - 1 shows the blob as flipped.
struct BlobArea {
  i32 sx;
  i32 sy;
  i32 dw;
  i32 dh;
};

// Cuts the area to the bounds left .. right - 1, top .. bottom - 1.
void cutArea(BlobArea& a, i32 x0, i32 y0, i32 left, i32 top, i32 right, i32 bottom) {
  if (x0 + a.sx < left) {
    const i32 d = left - (x0 + a.sx);
    a.sx += d;
    a.dw -= d;
  }
  if (x0 + a.sx + a.dw > right) a.dw = right - (x0 + a.sx);
  if (y0 + a.sy < top) {
    const i32 d = top - (y0 + a.sy);
    a.sy += d;
    a.dh -= d;
  }
  if (y0 + a.sy + a.dh > bottom) a.dh = bottom - (y0 + a.sy);
}

// The area of a blob placed at (x0, y0) cut to the clip's bounds: 0 when nothing of it can show, 1 when
// it was cut, 2 when it shows whole. One that ends just at the left or top bound is cut to nothing.
i32 _ClipBlob(BlobArea& a, i32 x0, i32 y0, i32 left, i32 top, i32 right, i32 bottom) {
  const i32 x = x0 + a.sx, y = y0 + a.sy;
  if (x + a.dw < left || y + a.dh < top || x >= right || y >= bottom) return 0;
  const BlobArea whole = a;
  cutArea(a, x0, y0, left, top, right, bottom);
  return a.sx == whole.sx && a.sy == whole.sy && a.dw == whole.dw && a.dh == whole.dh ? 2 : 1;
}

u16 convert4444(u16 s) {
  const u32 r = s >> 12;
  const u32 gr = (s >> 8) & 15;
  const u32 b = (s >> 4) & 15;
  return QXMake565((r << 1) | (r >> 3), (gr << 2) | ((gr >> 3) << 1), (b << 1) | (b >> 3));
}

// d + floor((s - d) k / 16) per channel for the weight k of 0..15, the colour itself at 15. Without
// branches, so that the loops over a row vectorise.
u16 blend4444(u16 d, u16 s, u32 k) {
  const u16 c = convert4444(s);
  const u16 mixed = QXMix565(d, c, k, 4);
  return k == 15 ? c : mixed;
}

struct Copy565 {
  u16 operator()(u16, u16 s) const { return s; }
};
// Below opaque the weight is at most 31, in the range where the blend goes channel by channel.
struct Blend565 {
  u32 a;
  u16 operator()(u16 d, u16 s) const { return QXMix565(d, s, a, 5); }
};
template <bool lanes>
struct Add565 {
  u32 b;
  u16 operator()(u16 d, u16 s) const { return lanes ? QXAddLanes565(d, s, b) : QXAdd565(d, s, b); }
};
struct Own4444 {
  u16 operator()(u16 d, u16 s) const { return blend4444(d, s, s & 15u); }
};
struct Scaled4444 {
  u32 alpha;
  u16 operator()(u16 d, u16 s) const {
    const u32 a = s & 15u;
    const u16 mixed = blend4444(d, s, (a * alpha) >> 8);
    return a == 15 && alpha == 255 ? convert4444(s) : mixed;
  }
};

// Copies count pixels between buffers that do not overlap. A sprite's runs are short, too short for a
// call to memcpy to pay, so they go in blocks of a fixed size, the last one overlapping the one before.
inline void copySpan(u16* dst, const u16* src, i32 count) {
  auto block = [&](i32 at, size_t n) { std::memcpy(dst + at, src + at, n * 2); };
  auto blocks = [&](i32 n) {
    block(0, n);
    for (i32 at = n; at < count - n; at += n) block(at, n);
    block(count - n, n);
  };
  if (count >= 16)
    blocks(16);
  else if (count >= 8)
    blocks(8);
  else if (count >= 4)
    blocks(4);
  else if (count >= 2)
    blocks(2);
  else if (count == 1)
    *dst = *src;
}

// The same for a mirrored sprite, dst[i] = src[-i]: eight or four pixels at a time reversed in a
// register, the last block again overlapping the one before. A loop over single pixels reverses them four at a time
// at best.
inline void copySpanReversed(u16* dst, const u16* src, i32 count) {
#ifdef __SSE2__
  if (count >= 8) {
    auto eight = [&](i32 at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src - at - 7));
      const __m128i halves = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), _mm_shuffle_epi32(halves, 0x4E));
    };
    eight(0);
    for (i32 at = 8; at < count - 8; at += 8) eight(at);
    eight(count - 8);
    return;
  }
  if (count >= 4) {
    auto four = [&](i32 at) {
      const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src - at - 3));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + at), _mm_shufflelo_epi16(v, 0x1B));
    };
    four(0);
    four(count - 4);
    return;
  }
#endif
  for (i32 i = 0; i < count; ++i) dst[i] = src[-i];
}

template <i32 step, class Op>
void drawSpan(u16* __restrict dst, const u16* __restrict src, i32 count, Op op) {
  if constexpr (std::is_same_v<Op, Copy565> && step == 1) {
    copySpan(dst, src, count);
  } else if constexpr (std::is_same_v<Op, Copy565> && step == -1) {
    copySpanReversed(dst, src, count);
  } else {
    for (i32 i = 0; i < count; ++i) dst[i] = op(dst[i], src[i * step]);
  }
}

// The common case, a masked blob drawn whole onto a plane without a mask, has a loop of its own that
// only draws and skips runs. Runs come in transparent-opaque pairs across the rows; a row ends at the
// run that reaches or passes the width, and the pairs go on in the next row. A last transparent run
// without its pair would draw nothing. Each opaque run goes to draw(row, column, pixels, count), the
// row counted from the blob's first.
// The drawing closure goes by reference: passed by value it is copied onto the stack at every blob.
template <class Draw>
void walkMaskedRuns(const QXBlob& b, const Draw& draw) {
  const u8* run = b.mask;
  const u8* const end = run + b.maskBytes;
  const u16* px = b.pixels;
  const i32 width = b.width;
  i32 row = 0;
  i32 column = 0;
  // Moves on to the next row; true when no row is left.
  auto endRow = [&] {
    column = 0;
    return ++row == b.height;
  };
  if (b.height <= 0) return;
  while (end - run >= 2) {
    column += run[0];
    const i32 length = run[1];
    run += 2;
    if (column >= width && endRow()) return;
    if (length != 0) draw(row, column, px, std::min(length, width - column));
    px += length;
    column += length;
    if (column >= width && endRow()) return;
  }
}

// Top is the plane offset of the first row's left end, pitch negative when the blob is flipped;
// mirrored, source column c lands width - 1 - c along the row. Rows are offsets into the plane, so that
// no pointer is made past its end.
template <bool mirror, class Op>
[[gnu::noinline]] void drawMaskedRuns(u16* pixels, ptrdiff_t top, ptrdiff_t pitch, const QXBlob& b, Op op) {
  const i32 width = b.width;
  walkMaskedRuns(b, [&](i32 row, i32 column, const u16* src, i32 n) {
    const ptrdiff_t at = top + row * pitch;
    if constexpr (mirror)
      drawSpan<-1>(pixels + at + (width - column - n), src + n - 1, n, op);
    else
      drawSpan<1>(pixels + at + column, src, n, op);
  });
}

// Whether a hole of the layout leaves the plane's pixel as it is under the operation: a 4-4-4-4 blob's
// holes are 0, of alpha 0, and are drawn as they are; a 5-6-5 blob's are of its hole colour, which no
// opaque pixel has, and are kept out by comparing with it.
template <class Op>
constexpr bool kKeepsUnderHoles = std::is_same_v<Op, Own4444> || std::is_same_v<Op, Scaled4444>;

// A laid-out blob as its rows are drawn, read from its record once: for all the compiler knows, a store
// into the plane could change the record, which it would then read again at every piece.
struct SpanRows {
  explicit SpanRows(const QXBlob& b)
      : spans(b.spans), pixels(b.spanPixels), plane(b.spanPlaneWords), width(b.width), hole(b.spanHole) {}
  const QXBlobSpan* spans;
  const u16* pixels;
  size_t plane;
  i32 width;
  u16 hole;
};

// Where the N source words shown at destination columns q .. q + N - 1 of a row start in the first
// plane; mirrored, those columns show source columns width - N - q .. width - 1 - q reversed.
template <i32 N, bool mirror>
[[gnu::always_inline]] inline const u16* pieceSource(const SpanRows& l, const QXBlobSpan& span, i32 q) {
  const i32 column = mirror ? l.width - N - q : q;
  return l.pixels + static_cast<ptrdiff_t>(span.offset) + (column - span.left);
}

#ifdef QX_WIDE_SPANS
// The pixel operations on 32 pixels at once, each lane exactly as the operation gives it.
QX_WIDE QXLanes field(QXLanes p, u32 shift, u32 bits) {
  return _mm512_and_si512(_mm512_srli_epi16(p, shift), QXSplatLanes(bits));
}

// The 4444 colour's channels widened as convert4444 widens them, each mixed with the pixel's by the
// weight w of 0..16: 16, the colour itself, stands for alpha 15.
QX_WIDE QXLanes blend4444(QXLanes d, QXLanes s, QXLanes w) {
  const QXLanes r = _mm512_srli_epi16(s, 12), g = field(s, 8, 15), b = field(s, 4, 15);
  const QXLanes cr = _mm512_or_si512(_mm512_slli_epi16(r, 1), _mm512_srli_epi16(r, 3));
  const QXLanes cg = _mm512_or_si512(_mm512_slli_epi16(g, 2), _mm512_slli_epi16(_mm512_srli_epi16(g, 3), 1));
  const QXLanes cb = _mm512_or_si512(_mm512_slli_epi16(b, 1), _mm512_srli_epi16(b, 3));
  const QXLanes keep = _mm512_sub_epi16(QXSplatLanes(16), w);
  return QXMake565Lanes(QXMixChannelLanes<4>(QXRedLanes(d), cr, keep, w),
                        QXMixChannelLanes<4>(QXGreenLanes(d), cg, keep, w),
                        QXMixChannelLanes<4>(QXBlueLanes(d), cb, keep, w));
}
// Lanes of alpha 15 get the weight 16.
QX_WIDE QXLanes opaqueAt15(QXLanes w, QXLanes a) {
  return _mm512_mask_mov_epi16(w, _mm512_cmpeq_epi16_mask(a, QXSplatLanes(15)), QXSplatLanes(16));
}

// A channel of QXAddLanes565, min(max, dc + (cc b) >> 4).
QX_WIDE QXLanes addChannel(QXLanes dc, QXLanes cc, QXLanes b, u32 max) {
  return _mm512_min_epu16(_mm512_add_epi16(dc, _mm512_srli_epi16(_mm512_mullo_epi16(cc, b), 4)), QXSplatLanes(max));
}

// QXAddSpread on 32-bit lanes, each holding a pixel in its low half.
using Words = u32 __attribute__((vector_size(64)));
QX_WIDE Words spread565(Words p) {
  p &= 0xFFFF;
  return (p | p << 16) & QX_SPREAD_MASK;
}
QX_WIDE Words addSpread(Words d, Words c, u32 b) {
  const Words w = spread565(d) + ((spread565(c) * b) >> 4);
  const Words saturate = ((w >> 5) & 1) * 0x1Fu | ((w >> 16) & 1) * 0xF800u | ((w >> 27) & 1) * 0x07E00000u;
  const Words x = (w | saturate) & QX_SPREAD_MASK;
  return (x | x >> 16) & 0xFFFF;
}

QX_WIDE QXLanes onLanes(Blend565 op, QXLanes d, QXLanes s) { return QXMix565Lanes(d, s, op.a); }
QX_WIDE QXLanes onLanes(Add565<true> op, QXLanes d, QXLanes s) {
  const QXLanes b = QXSplatLanes(op.b);
  return QXMake565Lanes(addChannel(QXRedLanes(d), QXRedLanes(s), b, 31),
                        addChannel(QXGreenLanes(d), QXGreenLanes(s), b, 63),
                        addChannel(QXBlueLanes(d), QXBlueLanes(s), b, 31));
}
// The even pixels, then the odd ones.
QX_WIDE QXLanes onLanes(Add565<false> op, QXLanes d, QXLanes s) {
  const Words dw = reinterpret_cast<Words>(d), sw = reinterpret_cast<Words>(s);
  return reinterpret_cast<QXLanes>(addSpread(dw, sw, op.b) | addSpread(dw >> 16, sw >> 16, op.b) << 16);
}
QX_WIDE QXLanes onLanes(Own4444, QXLanes d, QXLanes s) {
  const QXLanes a = _mm512_and_si512(s, QXSplatLanes(15));
  return blend4444(d, s, opaqueAt15(a, a));
}
// Below opaque the weight stays under 15; lanes of alpha 15 at 255 are shown as their colour.
QX_WIDE QXLanes onLanes(Scaled4444 op, QXLanes d, QXLanes s) {
  const QXLanes a = _mm512_and_si512(s, QXSplatLanes(15));
  const QXLanes w = _mm512_srli_epi16(_mm512_mullo_epi16(a, QXSplatLanes(op.alpha)), 8);
  return blend4444(d, s, op.alpha == 255 ? opaqueAt15(w, a) : w);
}

// Source rows v0 .. v0 + rows - 1 of a laid-out blob 32 columns at a time with the processor's masked
// loads and stores, top the plane offset of the first one's left end: each row's span from its first
// column, the last piece under a mask of the columns left.
template <bool mirror>
QX_WIDE QXLanes wideSource(const u16* p) {
  const __m512i reversed = _mm512_set_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                            21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  return mirror ? _mm512_permutexvar_epi16(reversed, _mm512_loadu_si512(p)) : _mm512_loadu_si512(p);
}

template <bool mirror, class Op>
QX_WIDE void drawSpansWide(u16* pixels, ptrdiff_t top, ptrdiff_t pitch, const QXBlob& b, i32 v0, i32 rows, Op op) {
  const SpanRows l(b);
  for (i32 r = 0; r < rows; ++r, top += pitch) {
    const QXBlobSpan span = l.spans[v0 + r];
    const i32 n = span.count;
    const i32 left = mirror ? l.width - span.left - n : span.left;
    const bool holes = !kKeepsUnderHoles<Op> && !span.solid;
    for (i32 q = left; q < left + n; q += 32) {
      const i32 columns = left + n - q;
      __mmask32 k = columns >= 32 ? ~0u : (1u << columns) - 1;
      const QXLanes s = wideSource<mirror>(pieceSource<32, mirror>(l, span, q));
      if (holes) k &= _mm512_cmpneq_epi16_mask(s, QXSplatLanes(l.hole));
      u16* const dst = pixels + top + q;
      if constexpr (std::is_same_v<Op, Copy565>)
        _mm512_mask_storeu_epi16(dst, k, s);
      else
        _mm512_mask_storeu_epi16(dst, k, onLanes(op, _mm512_maskz_loadu_epi16(k, dst), s));
    }
  }
}
#endif

#ifdef QX_PIECE_SPANS
// The same drawing from the layout in pieces of 16 or 8 pixels, in the compiler's vector types, for
// the processors without masked stores: each piece is worked out from the plane's pixels and stored
// whole, the lanes outside the span or on its holes keeping what the plane had, so that a piece never
// reaches past the blob's row.
template <i32 N>
struct PieceTypes;
template <>
struct PieceTypes<16> {
  using Pixels = u16 __attribute__((vector_size(32)));
};
template <>
struct PieceTypes<8> {
  using Pixels = u16 __attribute__((vector_size(16)));
};

template <i32 N>
using Piece = typename PieceTypes<N>::Pixels;

template <i32 N>
QX_PIECES Piece<N> loadPiece(const u16* p) {
  Piece<N> v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <i32 N>
QX_PIECES void storePiece(u16* p, Piece<N> v) {
  std::memcpy(p, &v, sizeof v);
}
QX_PIECES Piece<16> reversePiece(Piece<16> v) {
  return __builtin_shufflevector(v, v, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
}
QX_PIECES Piece<8> reversePiece(Piece<8> v) {
  return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
}
// All ones or all zeros in each lane, as a comparison of pieces gives them.
template <i32 N>
using Lanes = decltype(Piece<N>{} == Piece<N>{});
// Lane i all ones where bit i of bits is set.
template <i32 N>
QX_PIECES Lanes<N> lanesOf(u32 bits) {
  Piece<N> lane;
  for (i32 i = 0; i < N; ++i) lane[i] = static_cast<u16>(1u << i);
  return (static_cast<u16>(bits) & lane) != 0;
}

// (d (2^shift - a) + c a) >> shift on each channel, weights a per lane or for all, as QXMix565 gives it,
// the colour c given by its channels.
template <class V, class W>
QX_PIECES V mixPieces(V d, V cr, V cg, V cb, W a, W keep, i32 shift) {
  const V r = ((d >> 11) * keep + cr * a) >> shift;
  const V g = (((d >> 5) & 63) * keep + cg * a) >> shift;
  const V b = ((d & 31) * keep + cb * a) >> shift;
  return r << 11 | g << 5 | b;
}
// The 4444 colour's channels widened as convert4444 widens them, each mixed with the pixel's by the
// weight w of 0..16: 16, the colour itself, stands for alpha 15.
template <class V>
QX_PIECES V blend4444Pieces(V d, V s, V w) {
  const V r = s >> 12, g = (s >> 8) & 15, b = (s >> 4) & 15;
  return mixPieces(d, r << 1 | r >> 3, g << 2 | (g >> 3) << 1, b << 1 | b >> 3, w, 16 - w, 4);
}
// Lanes of alpha 15 get the weight 16.
template <class V>
QX_PIECES V opaqueAt15(V w, V a) {
  return a == 15 ? V{} + 16 : w;
}

template <class V>
QX_PIECES V onPieces(Copy565, V, V s) {
  return s;
}
template <class V>
QX_PIECES V onPieces(Blend565 op, V d, V s) {
  return mixPieces(d, s >> 11, (s >> 5) & 63, s & 31, static_cast<u16>(op.a), static_cast<u16>(32 - op.a), 5);
}
template <class V>
QX_PIECES V addPieces(V dc, V cc, u16 b, u16 max) {
  const V sum = dc + ((cc * b) >> 4);
  return sum < max ? sum : V{} + max;
}
template <class V>
QX_PIECES V onPieces(Add565<true> op, V d, V s) {
  const u16 b = static_cast<u16>(op.b);
  return addPieces(d >> 11, s >> 11, b, 31) << 11 | addPieces((d >> 5) & 63, (s >> 5) & 63, b, 63) << 5 |
         addPieces(d & 31, s & 31, b, 31);
}
// Below opaque the weight stays under 15; lanes of alpha 15 at 255 are shown as their colour.
template <class V>
QX_PIECES V onPieces(Scaled4444 op, V d, V s) {
  const V a = s & 15;
  const V w = (a * static_cast<u16>(op.alpha)) >> 8;
  return blend4444Pieces(d, s, op.alpha == 255 ? opaqueAt15(w, a) : w);
}
template <class Op>
constexpr bool kOnPieces = !std::is_same_v<Op, Add565<false>>;

// Everything a piece is drawn with is inlined into the function that has the vector instructions: a
// function or lambda left on its own would be compiled without them.
template <i32 N, bool mirror>
QX_PIECES Piece<N> sourcePiece(const u16* src) {
  return mirror ? reversePiece(loadPiece<N>(src)) : loadPiece<N>(src);
}
// What the piece at dst becomes from the layout at src, only the lanes of `lanes` drawn (every lane: all
// N bits). holes: the operation needs the row's holes, the lanes of the blob's hole colour, kept out.
template <i32 N, bool mirror, bool holes, class Op>
QX_PIECES Piece<N> spanPiece(const SpanRows& l, const u16* dst, const u16* src, u32 lanes, Op op) {
  constexpr u32 kAll = (1u << N) - 1;
  const bool whole = lanes == kAll;
  const Piece<N> s = sourcePiece<N, mirror>(src);
  // A whole piece of an opaque sprite without holes leaves nothing of the plane to keep.
  if (std::is_same_v<Op, Copy565> && !holes && whole) return s;
  const Piece<N> d = loadPiece<N>(dst);
  Piece<N> v;
  if constexpr (std::is_same_v<Op, Own4444>) {
    // By the pixels' own alpha, their colours read from the converted plane.
    const Piece<N> c = sourcePiece<N, mirror>(src + l.plane);
    const Piece<N> a = s & 15;
    const Piece<N> w = opaqueAt15(a, a);
    v = mixPieces(d, c >> 11, (c >> 5) & 63, c & 31, w, 16 - w, 4);
  } else {
    v = onPieces(op, d, s);
  }
  if (!holes && whole) return v;
  Lanes<N> drawn;
  if constexpr (holes) {
    drawn = s != l.hole;
    if (!whole) drawn &= lanesOf<N>(lanes);
  } else {
    drawn = lanesOf<N>(lanes);
  }
  return drawn ? v : d;
}

// Bits a .. b - 1 set, 0 <= a <= b <= 16.
QX_PIECES u32 bitsBetween(i32 a, i32 b) { return ((1u << b) - 1) & ~((1u << a) - 1); }

// One row's span, left its first destination column. The pieces go from the span's start; where it
// does not end on a whole piece, the last one ends at its end, over part of the one before. Both are
// worked out from the plane as it was before either is stored, so that the pixels they share come out
// the same from each and none is drawn twice; a read of pixels partly stored just before would also
// wait for the store. A span shorter than a piece has one that starts at it, or that ends at column
// room + N where that is nearer, the sprite's right edge or, for a sprite narrower than the piece, the
// plane's: the plane's pixels beside the sprite are stored back as they were.
template <i32 N, bool mirror, bool holes, class Op>
QX_PIECES void drawRowSpan(const SpanRows& l, u16* line, const QXBlobSpan& span, i32 left, i32 room, Op op) {
  constexpr u32 kAll = (1u << N) - 1;
  constexpr ptrdiff_t kStep = mirror ? -N : N;
  const i32 n = span.count;
  const i32 end = left + n;
  if (n < N) {
    const i32 q = std::min(left, room);
    storePiece<N>(line + q, spanPiece<N, mirror, holes>(l, line + q, pieceSource<N, mirror>(l, span, q),
                                                        bitsBetween(left - q, end - q), op));
    return;
  }
  const i32 rest = n % N;
  u16* dst = line + left;
  const u16* src = pieceSource<N, mirror>(l, span, left);
  for (i32 k = n / N - (rest != 0); k > 0; --k, dst += N, src += kStep)
    storePiece<N>(dst, spanPiece<N, mirror, holes>(l, dst, src, kAll, op));
  if (rest != 0) {
    u16* const last = line + end - N;
    const Piece<N> previous = spanPiece<N, mirror, holes>(l, dst, src, kAll, op);
    const Piece<N> tail = spanPiece<N, mirror, holes>(l, last, pieceSource<N, mirror>(l, span, end - N), kAll, op);
    storePiece<N>(dst, previous);
    storePiece<N>(last, tail);
  }
}

// Source rows v0 .. v0 + rows - 1 of a laid-out blob, top the plane offset of the first one's left end,
// no piece ending past column room + N of the row.
template <i32 N, bool mirror, class Op>
QX_PIECES void drawSpans(u16* pixels, ptrdiff_t top, ptrdiff_t pitch, const QXBlob& b, i32 v0, i32 rows, i32 room,
                         Op op) {
  const SpanRows l(b);
  for (i32 r = 0; r < rows; ++r, top += pitch) {
    const QXBlobSpan span = l.spans[v0 + r];
    if (span.count == 0) continue;
    const i32 left = mirror ? l.width - span.left - span.count : span.left;
    if (kKeepsUnderHoles<Op> || span.solid)
      drawRowSpan<N, mirror, false>(l, pixels + top, span, left, room, op);
    else
      drawRowSpan<N, mirror, true>(l, pixels + top, span, left, room, op);
  }
}

// right: the plane's columns from the sprite's left end. A sprite narrower than a piece has its rows
// drawn in one piece each that reaches into the plane beside it, which costs less than its runs. False
// when the blob and the plane from it to the right are narrower than a piece: it is drawn by its runs
// then.
template <bool mirror, class Op>
QX_PIECES_ENTRY bool drawLayout(u16* pixels, ptrdiff_t top, ptrdiff_t pitch, const QXBlob& b, i32 v0, i32 rows,
                                i32 right, Op op) {
  if (b.width >= 16)
    drawSpans<16, mirror>(pixels, top, pitch, b, v0, rows, b.width - 16, op);
  else if (b.width >= 8)
    drawSpans<8, mirror>(pixels, top, pitch, b, v0, rows, b.width - 8, op);
  else if (right >= 8)
    drawSpans<8, mirror>(pixels, top, pitch, b, v0, rows, right - 8, op);
  else
    return false;
  return true;
}
#endif

// clearMask: the plane has a mask and the blob a mask of its own, so that what it draws becomes opaque.
template <bool mirror, bool clearMask, class Op>
[[gnu::noinline]] void blit(const QXBlobTarget& t, const QXBlob& b, i32 x0, i32 y0, const BlobArea& a, bool flip, Op op) {
  const i32 width = b.width;
  // The source columns u0 .. u1 - 1 and rows v0 .. v0 + a.dh - 1 that the area shows.
  const i32 u0 = mirror ? width - a.sx - a.dw : a.sx;
  const i32 u1 = u0 + a.dw;
  const i32 v0 = flip ? b.height - a.sy - a.dh : a.sy;
  // Source column u of the row being drawn lands at plane offset row + u, or row - u when mirrored; the
  // rows go down, or up when flipped.
  const ptrdiff_t pitch = flip ? -t.pitch : t.pitch;
  ptrdiff_t row = static_cast<ptrdiff_t>(flip ? y0 + b.height - 1 - v0 : y0 + v0) * t.pitch +
                  (mirror ? x0 + width - 1 : x0);

  u16* const pixels = t.pixels;
  u16* const mask = t.mask;
  // Draws source columns c .. c + n - 1 of the row from src.
  auto span = [&](i32 c, const u16* src, i32 n) {
    const ptrdiff_t at = mirror ? row - (c + n - 1) : row + c;
    if constexpr (mirror)
      drawSpan<-1>(pixels + at, src + n - 1, n, op);
    else
      drawSpan<1>(pixels + at, src, n, op);
    if constexpr (clearMask) std::fill_n(mask + at, n, u16{0});
  };

  if (!b.hasMask) {
    ptrdiff_t src = static_cast<ptrdiff_t>(v0) * width + u0;
    for (i32 v = 0; v < a.dh; ++v, row += pitch, src += width) span(u0, b.pixels + src, a.dw);
    return;
  }
  QXMaskWalk walk(b);
  const u16* px = b.pixels;
  for (i32 v = 0; v < v0; ++v)
    if (!walk.row(width, [&](i32, i32 length, bool opaque) {
          if (opaque) px += length;
        }))
      return;
  for (i32 v = 0; v < a.dh; ++v, row += pitch) {
    if (!walk.row(width, [&](i32 start, i32 length, bool opaque) {
          if (!opaque) return;
          const i32 c0 = std::max(start, u0);
          const i32 c1 = std::min(start + length, u1);
          if (c0 < c1) span(c0, px + (c0 - start), c1 - c0);
          px += length;
        }))
      return;
  }
}

// The ways of drawing that do not take the common one are calls of their own, so that the common one
// does not set up their registers and stack at every sprite.
template <class Op>
void blitWith(const QXBlobTarget& t, const QXBlob& b, i32 x0, i32 y0, const BlobArea& a, u16 flags, Op op) {
  const bool mirror = (flags & QX_BLOB_FLIP_HORIZONTAL) != 0;
  const bool flip = (flags & QX_BLOB_FLIP_VERTICAL) != 0;
  // A masked blob on a plane without a mask, its rows drawn whole: from its layout, or when it is drawn
  // whole, by its runs alone.
  if (b.hasMask && !t.mask && a.sx == 0 && a.dw == b.width) {
    // The first source row drawn, and where its left end lands.
    const i32 v0 = flip ? b.height - a.sy - a.dh : a.sy;
    const ptrdiff_t top = static_cast<ptrdiff_t>(flip ? y0 + b.height - 1 - v0 : y0 + v0) * t.pitch + x0;
    const ptrdiff_t pitch = flip ? -t.pitch : t.pitch;
#ifdef QX_WIDE_SPANS
    if (qxWideDrawing && qxBlobLayoutDrawing && b.spans) {
      if (mirror)
        drawSpansWide<true>(t.pixels, top, pitch, b, v0, a.dh, op);
      else
        drawSpansWide<false>(t.pixels, top, pitch, b, v0, a.dh, op);
      return;
    }
#endif
#ifdef QX_PIECE_SPANS
    if constexpr (kOnPieces<Op>) {
      if (qxBlobLayoutDrawing && b.spans &&
          (mirror ? drawLayout<true>(t.pixels, top, pitch, b, v0, a.dh, t.width - x0, op)
                  : drawLayout<false>(t.pixels, top, pitch, b, v0, a.dh, t.width - x0, op)))
        return;
    }
#endif
    if (a.sy == 0 && a.dh == b.height) {
      if (mirror)
        drawMaskedRuns<true>(t.pixels, top, pitch, b, op);
      else
        drawMaskedRuns<false>(t.pixels, top, pitch, b, op);
      return;
    }
  }
  // A blob without a mask leaves the plane's mask as it is.
  const bool clearMask = t.mask && b.hasMask;
  if (mirror && clearMask)
    blit<true, true>(t, b, x0, y0, a, flip, op);
  else if (mirror)
    blit<true, false>(t, b, x0, y0, a, flip, op);
  else if (clearMask)
    blit<false, true>(t, b, x0, y0, a, flip, op);
  else
    blit<false, false>(t, b, x0, y0, a, flip, op);
}

QXBlobTarget drawTarget() {
  QXBlobTarget t;
  QXPlane* plane = QXGetDrawPlane();
  if (!plane) return t;
  t.pixels = QXGetPlaneBits(plane, 0);
  t.mask = plane->mask ? QXGetPlaneBits(plane, 1) : nullptr;
  t.pitch = plane->pitch;
  t.width = plane->width;
  t.height = plane->height;
  return t;
}

}  // namespace

void QXNoBlobClipping() { clip.mode = QX_BLOB_CLIP_NONE; }
void QXClipBlobsToPlane() { clip.mode = QX_BLOB_CLIP_PLANE; }
void QXClipBlobsToRectangle(const QXRect& rect) {
  clip.rect = rect;
  clip.mode = QX_BLOB_CLIP_RECT;
}
void QXClipBlobsToRectangleXYWH(i16 x, i16 y, i16 width, i16 height) {
  QXClipBlobsToRectangle(QXRect{x, y, width, height});
}
i32 QXGetBlobClipMode() { return clip.mode; }

bool QXSetBlobLayoutDrawing(bool on) {
  const bool was = qxBlobLayoutDrawing;
  qxBlobLayoutDrawing = on;
  return was;
}

namespace {

// Each row's first opaque column and the column after its last, and whether the row has a hole: the
// spans without their offsets.
std::vector<QXBlobSpan> rowSpans(const QXBlob& blob) {
  std::vector<QXBlobSpan> spans(static_cast<size_t>(blob.height));
  std::vector<i32> opaque(spans.size(), 0);
  walkMaskedRuns(blob, [&](i32 row, i32 column, const u16*, i32 n) {
    QXBlobSpan& span = spans[static_cast<size_t>(row)];
    if (span.count == 0) span.left = static_cast<u16>(column);
    span.count = static_cast<u16>(column + n - span.left);
    opaque[static_cast<size_t>(row)] += n;
  });
  for (size_t r = 0; r < spans.size(); ++r) spans[r].solid = opaque[r] == spans[r].count;
  return spans;
}

// The colour of the layout's holes: 0 for RGBA 4-4-4-4, for RGB 5-6-5 the lowest that no opaque pixel
// has; none when a row has a hole and every colour is taken.
std::optional<u16> holeColour(const QXBlob& blob, const std::vector<QXBlobSpan>& spans) {
  if (blob.format == QX_BLOB_FORMAT_RGBA4444 ||
      std::all_of(spans.begin(), spans.end(), [](const QXBlobSpan& span) { return span.solid; }))
    return u16{0};
  // Nearly always one of the 64 lowest colours is free: those are looked for first, so that laying out
  // the sets at the start needs no table of every colour for each blob.
  u64 low = 0;
  walkMaskedRuns(blob, [&](i32, i32, const u16* src, i32 n) {
    for (i32 i = 0; i < n; ++i)
      if (src[i] < 64) low |= u64{1} << src[i];
  });
  if (~low != 0) return static_cast<u16>(std::countr_one(low));
  std::vector<bool> taken(size_t{1} << 16);
  walkMaskedRuns(blob, [&](i32, i32, const u16* src, i32 n) {
    for (i32 i = 0; i < n; ++i) taken[src[i]] = true;
  });
  const auto free = std::find(taken.begin(), taken.end(), false);
  if (free == taken.end()) return std::nullopt;
  return static_cast<u16>(free - taken.begin());
}

}  // namespace

QXBlobLayoutSize QXBlobLayoutSizeOf(const QXBlob& blob) {
  // Only a processor that draws from the layout is given one.
#ifdef QX_PIECE_SPANS
  if (!QXWideSupported() && !piecesSupported()) return {};
#else
  if (!QXWideSupported()) return {};
#endif
  if (!blob.hasMask || blob.width <= 0 || blob.height <= 0) return {};
  const std::vector<QXBlobSpan> spans = rowSpans(blob);
  // A blob of fewer pixels than there are colours always leaves one free for its holes.
  if (static_cast<i64>(blob.width) * blob.height >= i64{1} << 16 && !holeColour(blob, spans)) return {};
  size_t words = 0;
  for (const QXBlobSpan& span : spans) words += span.count;
  return {static_cast<size_t>(blob.height), QXBlobSpanPlanes(blob) * words};
}

void QXLayBlob(QXBlob& blob, QXBlobSpan* spans, u16* pixels) {
  const QXBlobLayoutSize size = QXBlobLayoutSizeOf(blob);
  const std::vector<QXBlobSpan> rows = rowSpans(blob);
  const u16 hole = *holeColour(blob, rows);
  std::fill_n(pixels, size.pixels, hole);
  u32 offset = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    spans[r] = rows[r];
    spans[r].offset = offset;
    offset += rows[r].count;
  }
  walkMaskedRuns(blob, [&](i32 row, i32 column, const u16* src, i32 n) {
    std::copy_n(src, n, pixels + spans[row].offset + (column - spans[row].left));
  });
  blob.spans = spans;
  blob.spanPixels = pixels;
  blob.spanHole = hole;
  blob.spanPlaneWords = offset;
  if (blob.format != QX_BLOB_FORMAT_RGBA4444) return;
  for (size_t i = 0; i < offset; ++i) pixels[offset + i] = convert4444(pixels[i]);
}

namespace {

// Draws the area a, already inside the blob and the target, by the blob's format, flags and alpha.
void blitArea(const QXBlobTarget& target, const QXBlob& blob, i32 x, i32 y, const BlobArea& a, u16 flags,
              i32 alpha) {
  if (blob.format == QX_BLOB_FORMAT_RGBA4444) {
    if ((flags & QX_BLOB_ADDITIVE) || alpha >= QX_ALPHA_OPAQUE)
      blitWith(target, blob, x, y, a, flags, Own4444{});
    else
      blitWith(target, blob, x, y, a, flags, Scaled4444{static_cast<u32>(alpha)});
  } else if (flags & QX_BLOB_ADDITIVE) {
    const u32 b = static_cast<u32>(alpha) >> 4;
    if (b <= 16)
      blitWith(target, blob, x, y, a, flags, Add565<true>{b});
    else
      blitWith(target, blob, x, y, a, flags, Add565<false>{b});
  } else if (alpha >= QX_ALPHA_OPAQUE) {
    blitWith(target, blob, x, y, a, flags, Copy565{});
  } else {
    blitWith(target, blob, x, y, a, flags, Blend565{static_cast<u32>(alpha) >> 3});
  }
}

}  // namespace

i32 QXBlitBlob(const QXBlobTarget& target, const QXBlob* blob, i32 x, i32 y, const QXRect* source, u16 flags,
               i32 alpha) {
  if (!target.pixels) return QX_ERR_GENERAL;
  if (!blob || !blob->active || alpha <= 0) return QX_OK;
  BlobArea a{0, 0, blob->width, blob->height};
  if (source) a = BlobArea{source->x, source->y, source->width, source->height};
  // Never outside the blob, and never outside the target whatever the clip mode said.
  cutArea(a, 0, 0, 0, 0, blob->width, blob->height);
  cutArea(a, x, y, 0, 0, target.width, target.height);
  if (a.dw <= 0 || a.dh <= 0) return QX_OK;
  blitArea(target, *blob, x, y, a, flags, alpha);
  return QX_OK;
}

QXBlobPainter::QXBlobPainter() : target_(drawTarget()) {
  status_ = !target_.pixels ? QX_ERR_GENERAL : QXGetScreenDepth() != 16 ? QX_ERR_NOT_16BIT : QX_OK;
  plane_ = Bounds{0, 0, target_.width, target_.height};
  clipped_ = plane_;
  // Cutting to the clip and then to the plane cuts to where the two overlap.
  if (clip.mode == QX_BLOB_CLIP_RECT) {
    const QXRect& r = clip.rect;
    clipped_ = Bounds{std::max<i32>(r.x, 0), std::max<i32>(r.y, 0), std::min<i32>(r.x + r.width, target_.width),
                      std::min<i32>(r.y + r.height, target_.height)};
  }
}

i32 QXBlobPainter::draw(const QXBlob* blob, i32 x, i32 y, u16 flags, i32 alpha) const {
  if (!blob || !blob->active) return QX_ERR_GENERAL;
  if (status_ != QX_OK) return status_;
  const Bounds& bounds = flags & QX_BLOB_NO_CLIP ? plane_ : clipped_;
  BlobArea a{0, 0, blob->width, blob->height};
  if (_ClipBlob(a, x, y, bounds.left, bounds.top, bounds.right, bounds.bottom) == 0 || a.dw <= 0 || a.dh <= 0 ||
      alpha <= 0)
    return QX_OK;
  blitArea(target_, *blob, x, y, a, flags, alpha);
  return QX_OK;
}

i32 QXDrawBlobPtr(const QXBlob* blob, i16 x, i16 y, u16 flags, i32 alpha) {
  if (!blob || !blob->active) return QX_ERR_GENERAL;
  return QXBlobPainter().draw(blob, x, y, flags, alpha);
}

i32 QXDrawBlob(u16 reference, i16 x, i16 y, u16 flags, i32 alpha) {
  if ((reference & QX_BLOB_INDEX_MASK) >= QXGetBlobMapSize()) return QX_ERR_GENERAL;
  return QXDrawBlobPtr(QXGetBlob(reference), x, y, flags, alpha);
}

i32 QXDrawBlobs(i32 count, const i16* triples) {
  const QXBlobPainter painter;
  if (!drawTarget().pixels) return QX_ERR_GENERAL;
  if (QXGetScreenDepth() != 16) return QX_ERR_NOT_16BIT;
  for (i32 i = 0; i < count; ++i) {
    const u16 reference = static_cast<u16>(triples[3 * i]);
    if ((reference & QX_BLOB_INDEX_MASK) >= QXGetBlobMapSize()) return QX_ERR_GENERAL;
    if (const QXBlob* blob = QXGetBlob(reference))
      painter.draw(blob, triples[3 * i + 1], triples[3 * i + 2], reference & ~QX_BLOB_INDEX_MASK, QX_ALPHA_OPAQUE);
  }
  return QX_OK;
}

i32 QXBlobHitTest(const QXBlob* blob, i32 x, i32 y) {
  if (!blob) return 0;
  if (!blob->hasMask) return 1;
  QXMaskWalk walk(*blob);
  for (i32 row = 0; row < blob->height; ++row) {
    bool found = false;
    bool hit = false;
    const bool whole = walk.row(blob->width, [&](i32 start, i32 length, bool opaque) {
      if (row == y && !found && start + length >= x) {
        found = true;
        hit = opaque;
      }
    });
    if (!whole) return 0;
    if (row == y) return hit ? 1 : 0;
  }
  return 0;
}

i32 QXCheckForPointInBlobPtr(const QXBlob* blob, i16 blobX, i16 blobY, i16 pointX, i16 pointY) {
  if (!blob || !blob->active) return 0;
  if (QXGetScreenDepth() != 16 && QXGetScreenDepth() != 8) return 0;
  if (pointX < blobX || pointX > blobX + blob->width || pointY < blobY || pointY > blobY + blob->height) return 0;
  return QXBlobHitTest(blob, pointX - blobX, pointY - blobY);
}

i32 QXCheckForPointInBlob(u16 reference, i16 blobX, i16 blobY, i16 pointX, i16 pointY) {
  if ((reference & QX_BLOB_INDEX_MASK) >= QXGetBlobMapSize()) return 0;
  return QXCheckForPointInBlobPtr(QXGetBlob(reference), blobX, blobY, pointX, pointY);
}

void QXLLPlot(i16 x, i16 y, u16 colour) {
  const QXBlobTarget t = drawTarget();
  if (QXGetScreenDepth() == 16 && t.pixels && x >= 0 && y >= 0 && x < t.width && y < t.height)
    t.pixels[static_cast<ptrdiff_t>(y) * t.pitch + x] = colour;
}

void QXLLPlotList(const i16* triples, i32 count) {
  for (i32 i = 0; i < count; ++i) QXLLPlot(triples[3 * i], triples[3 * i + 1], static_cast<u16>(triples[3 * i + 2]));
}

void QXPlot(i16 x, i16 y, u16 colour) { QXLLPlot(x, y, colour); }
void QXPlotList(const i16* triples, i32 count) { QXLLPlotList(triples, count); }

// The host has no pen drawing, so the line is set pixel by pixel as a one-pixel solid pen draws it:
// from the first point up to, but not including, the second.
i32 QXDrawLine(i16 x1, i16 y1, i16 x2, i16 y2, u16 colour) {
  const i32 dx = std::abs(x2 - x1);
  const i32 dy = -std::abs(y2 - y1);
  const i32 stepX = x1 < x2 ? 1 : -1;
  const i32 stepY = y1 < y2 ? 1 : -1;
  i32 err = dx + dy;
  i32 x = x1;
  i32 y = y1;
  while (x != x2 || y != y2) {
    QXLLPlot(static_cast<i16>(x), static_cast<i16>(y), colour);
    const i32 e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      y += stepY;
    }
  }
  return QX_OK;
}
