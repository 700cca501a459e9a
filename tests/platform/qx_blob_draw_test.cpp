#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/qx_status.h"
#include "platform/qx_blob.h"
#include "platform/qx_plane.h"
#include "platform/qx_raster.h"
#include "platform/qx_shell.h"
#include "platform/qx_wide.h"
#include "tools/lib/resbuild_qbst.h"

namespace {

constexpr u16 CLEAR = 0;  // the transparent colour of the test pictures

// A blob record over pixels, mask and layout the test owns, laid out as its set would lay it.
struct TestBlob {
  std::vector<u16> pixels;
  std::vector<u8> mask;
  std::vector<QXBlobSpan> spans;
  std::vector<u16> layout;
  QXBlob blob;

  TestBlob(i16 width, i16 height, std::vector<u16> px, std::vector<u8> runs = {}, u8 format = QX_BLOB_FORMAT_RGB565)
      : pixels(std::move(px)), mask(std::move(runs)) {
    blob.active = 1;
    blob.width = width;
    blob.height = height;
    blob.format = format;
    blob.hasMask = mask.empty() ? 0 : 1;
    blob.pixels = pixels.data();
    blob.mask = mask.empty() ? nullptr : mask.data();
    blob.maskBytes = static_cast<u16>(mask.size());
    blob.pixelBytes = static_cast<u32>(pixels.size() * 2);
    const QXBlobLayoutSize size = QXBlobLayoutSizeOf(blob);
    spans.resize(size.spans);
    layout.resize(size.pixels + 2 * QX_BLOB_SPAN_MARGIN);
    if (size.spans != 0) QXLayBlob(blob, spans.data(), layout.data() + QX_BLOB_SPAN_MARGIN);
  }
  // A masked blob from a whole picture in which CLEAR is transparent.
  static TestBlob masked(i16 width, i16 height, const std::vector<u16>& picture, u8 format = QX_BLOB_FORMAT_RGB565) {
    QXBstBlob b = QXBstMaskedBlob(1, width, height, picture, CLEAR);
    return TestBlob(width, height, b.pixels, b.mask, format);
  }
};

struct Canvas {
  i32 width;
  i32 height;
  std::vector<u16> pixels;
  std::vector<u16> mask;

  Canvas(i32 w, i32 h, u16 fill = 0x1111, bool withMask = false)
      : width(w), height(h), pixels(static_cast<size_t>(w * h), fill), mask(withMask ? static_cast<size_t>(w * h) : 0, 0xFFFF) {}
  QXBlobTarget target() { return {pixels.data(), mask.empty() ? nullptr : mask.data(), width, width, height}; }
  u16 at(i32 x, i32 y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// A 5 x 4 picture with transparent holes, rows of different run structure (one starts opaque, one is
// all transparent, one all opaque).
std::vector<u16> holedPicture() {
  return {0, 11, 12, 0,  14,  //
          21, 22, 0, 0,  0,   //
          0, 0,  0, 0,  0,    //
          41, 42, 43, 44, 45};
}

// Runs a check with the blobs drawn run by run, from their layout in pieces of 16 or 8 and, where the
// processor has masked stores, from their layout 32 pixels at a time: every way must give the same
// pixels. The defaults come back after.
template <class Check>
void forEachSpanWay(Check check) {
  struct Way {
    const char* name;
    bool layout;
    bool wide;
  };
  for (const Way& way : {Way{"run by run", false, false}, Way{"in pieces", true, false}, Way{"32 at a time", true, true}}) {
    if (!QXSetWideDrawing(way.wide)) continue;
    QXSetBlobLayoutDrawing(way.layout);
    SCOPED_TRACE(way.name);
    check();
  }
  QXSetWideDrawing(true);
  QXSetBlobLayoutDrawing(true);
}

// Draws the picture at (x, y) pixel by pixel within the bound, each shown pixel through op(d, s); the
// plane's mask, when the canvas has one, becomes opaque under every pixel drawn.
template <class Op>
void drawReference(Canvas& c, const std::vector<u16>& picture, i32 w, i32 h, i32 x, i32 y, u16 flags, QXRect bound,
                   Op op) {
  for (i32 j = 0; j < h; ++j) {
    for (i32 i = 0; i < w; ++i) {
      const i32 dx = x + i;
      const i32 dy = y + j;
      if (dx < std::max<i32>(0, bound.x) || dy < std::max<i32>(0, bound.y) ||
          dx >= std::min(c.width, bound.x + bound.width) || dy >= std::min(c.height, bound.y + bound.height))
        continue;
      const i32 u = flags & QX_BLOB_FLIP_HORIZONTAL ? w - 1 - i : i;
      const i32 v = flags & QX_BLOB_FLIP_VERTICAL ? h - 1 - j : j;
      const u16 p = picture[static_cast<size_t>(v * w + u)];
      if (p == CLEAR) continue;
      u16& d = c.pixels[static_cast<size_t>(dy * c.width + dx)];
      d = op(d, p);
      if (!c.mask.empty()) c.mask[static_cast<size_t>(dy * c.width + dx)] = 0;
    }
  }
}

// What drawing the picture at (x, y) must give, pixel by pixel, within the bound.
Canvas reference(const std::vector<u16>& picture, i32 w, i32 h, i32 x, i32 y, u16 flags, i32 canvasW, i32 canvasH,
                 QXRect bound) {
  Canvas c(canvasW, canvasH);
  drawReference(c, picture, w, h, x, y, flags, bound, [](u16, u16 s) { return s; });
  return c;
}

// Every position around and across a small canvas, every flip, masked and unmasked: the blitter, which
// walks the mask without decoding it, matches a plain per-pixel rendering.
TEST(QXBlobDraw, MatchesPerPixelRenderingAtEveryPositionAndFlip) {
  const std::vector<u16> picture = holedPicture();
  std::vector<u16> opaque = picture;
  std::replace(opaque.begin(), opaque.end(), CLEAR, u16{7});
  const TestBlob maskedBlob = TestBlob::masked(5, 4, picture);
  const TestBlob plainBlob(5, 4, opaque);
  forEachSpanWay([&] {
    for (u16 flags : {u16{0}, QX_BLOB_FLIP_HORIZONTAL, QX_BLOB_FLIP_VERTICAL,
                      static_cast<u16>(QX_BLOB_FLIP_HORIZONTAL | QX_BLOB_FLIP_VERTICAL)}) {
      for (i32 y = -5; y <= 7; ++y) {
        for (i32 x = -6; x <= 8; ++x) {
          for (const TestBlob* b : {&maskedBlob, &plainBlob}) {
            Canvas canvas(7, 6);
            ASSERT_EQ(QXBlitBlob(canvas.target(), &b->blob, x, y, nullptr, flags, QX_ALPHA_OPAQUE), QX_OK);
            const Canvas expected =
                reference(b == &maskedBlob ? picture : opaque, 5, 4, x, y, flags, 7, 6, QXRect{0, 0, 7, 6});
            ASSERT_EQ(canvas.pixels, expected.pixels) << "at " << x << "," << y << " flags " << flags;
          }
        }
      }
    }
  });
}

// A source rectangle (as the clip modes make it) cuts the picture as shown, after the flips.
TEST(QXBlobDraw, SourceRectangleCutsTheShownPicture) {
  const std::vector<u16> picture = holedPicture();
  const TestBlob b = TestBlob::masked(5, 4, picture);
  for (u16 flags : {u16{0}, QX_BLOB_FLIP_HORIZONTAL, QX_BLOB_FLIP_VERTICAL}) {
    Canvas canvas(8, 8);
    const QXRect source{1, 1, 3, 2};
    QXBlitBlob(canvas.target(), &b.blob, 2, 2, &source, flags, QX_ALPHA_OPAQUE);
    const Canvas expected = reference(picture, 5, 4, 2, 2, flags, 8, 8, QXRect{3, 3, 3, 2});
    EXPECT_EQ(canvas.pixels, expected.pixels) << flags;
  }
}

TEST(QXBlobDraw, RowOfRunsZeroAndWidthIsWholeAndTheNextStartsTransparent) {
  const TestBlob b(3, 2, {5, 6, 7}, {0, 3, 3});
  Canvas canvas(3, 2, 0x1111, true);
  QXBlitBlob(canvas.target(), &b.blob, 0, 0, nullptr, 0, QX_ALPHA_OPAQUE);
  EXPECT_EQ(canvas.pixels, (std::vector<u16>{5, 6, 7, 0x1111, 0x1111, 0x1111}));
  EXPECT_EQ(canvas.mask, (std::vector<u16>{0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF})) << "opaque pixels clear the plane's mask";

  const TestBlob plain(3, 1, {1, 2, 3});
  Canvas masked(3, 1, 0, true);
  QXBlitBlob(masked.target(), &plain.blob, 0, 0, nullptr, QX_BLOB_FLIP_HORIZONTAL, QX_ALPHA_OPAQUE);
  EXPECT_EQ(masked.pixels, (std::vector<u16>{3, 2, 1}));
  EXPECT_EQ(masked.mask, (std::vector<u16>{0xFFFF, 0xFFFF, 0xFFFF})) << "a blob without a mask leaves it";
}

// Masks the asset tools never write but a walk must take as they are: a run past the width (its overhang
// is skipped in the pixels), zero runs within a row, a mask that ends before the last row (the rows
// after it are left as they were) and one that ends with a lone transparent run. Drawn whole onto planes
// with and without a mask, which take different loops.
TEST(QXBlobDraw, UnusualMasksDrawTheSameWithAndWithoutAPlaneMask) {
  constexpr u16 B = 0x1111;
  struct Case {
    i16 width;
    i16 height;
    std::vector<u8> mask;
    std::vector<u16> pixels;
    std::vector<u16> shown;
  };
  const std::vector<Case> cases = {
      {3, 2, {1, 4, 0, 2}, {1, 2, 3, 4, 5, 6}, {B, 1, 2, 5, 6, B}},
      {2, 3, {0, 2, 2}, {7, 8}, {7, 8, B, B, B, B}},
      {4, 1, {1, 1, 0, 0, 1, 2}, {9, 10, 11}, {B, 9, B, 10}},
      {2, 2, {0, 1, 0, 1, 2, 0}, {12, 13}, {12, 13, B, B}},
  };
  forEachSpanWay([&] {
    for (const Case& c : cases) {
      const TestBlob b(c.width, c.height, c.pixels, c.mask);
      for (bool withMask : {false, true}) {
        Canvas canvas(c.width, c.height, B, withMask);
        QXBlitBlob(canvas.target(), &b.blob, 0, 0, nullptr, 0, QX_ALPHA_OPAQUE);
        EXPECT_EQ(canvas.pixels, c.shown) << c.width << " x " << c.height << (withMask ? " with" : " without")
                                          << " a mask";
        for (size_t i = 0; withMask && i < c.shown.size(); ++i)
          EXPECT_EQ(canvas.mask[i], c.shown[i] == B ? 0xFFFF : 0) << i;
      }
    }
  });
}

// The per-channel results, computed channel by channel.
i32 floorDiv(i32 a, i32 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
u16 perChannel(u16 d, u16 s, auto op) {
  const i32 dr = d >> 11, dg = (d >> 5) & 63, db = d & 31;
  const i32 sr = s >> 11, sg = (s >> 5) & 63, sb = s & 31;
  return static_cast<u16>(op(dr, sr, 31) << 11 | op(dg, sg, 63) << 5 | op(db, sb, 31));
}
u16 blendRef(u16 d, u16 s, i32 a) {
  return perChannel(d, s, [&](i32 dc, i32 sc, i32) { return dc + floorDiv((sc - dc) * a, 32); });
}
u16 addRef(u16 d, u16 s, i32 b) {
  return perChannel(d, s, [&](i32 dc, i32 sc, i32 max) { return std::min(max, dc + floorDiv(sc * b, 16)); });
}
u16 convert4444Ref(u16 s) {
  const i32 r = s >> 12, g = (s >> 8) & 15, b = (s >> 4) & 15;
  return static_cast<u16>(((r << 1) | (r >> 3)) << 11 | ((g << 2) | ((g >> 3) << 1)) << 5 | ((b << 1) | (b >> 3)));
}
u16 blend4444Ref(u16 d, u16 s, i32 k) {
  if (k == 15) return convert4444Ref(s);
  return perChannel(d, convert4444Ref(s), [&](i32 dc, i32 sc, i32) { return dc + floorDiv((sc - dc) * k, 16); });
}

u16 drawOne(u16 d, u16 s, u8 format, u16 flags, i32 alpha) {
  const TestBlob b(1, 1, {s}, {}, format);
  Canvas canvas(1, 1, d);
  EXPECT_EQ(QXBlitBlob(canvas.target(), &b.blob, 0, 0, nullptr, flags, alpha), QX_OK);
  return canvas.at(0, 0);
}

TEST(QXBlobDraw, PixelOperationsMatchTheChannelFormulas) {
  const std::vector<u16> values = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x8410, 0x1234, 0xC618, 0x39E7, 0x0821};
  for (u16 d : values) {
    for (u16 s : values) {
      EXPECT_EQ(drawOne(d, s, 17, 0, 256), s);
      EXPECT_EQ(drawOne(d, s, 17, 0, 0), d) << "alpha 0 draws nothing";
      for (i32 alpha : {1, 8, 100, 128, 255})
        EXPECT_EQ(drawOne(d, s, 17, 0, alpha), blendRef(d, s, alpha >> 3)) << d << " " << s << " " << alpha;
      for (i32 alpha : {16, 100, 200, 256})
        EXPECT_EQ(drawOne(d, s, 17, QX_BLOB_ADDITIVE, alpha), addRef(d, s, alpha >> 4)) << d << " " << s << " " << alpha;
      const u16 rgba = static_cast<u16>((s & 0xFFF0) | (d & 0xF));
      EXPECT_EQ(drawOne(d, rgba & 0xFFF0, 19, 0, 256), d) << "alpha nibble 0 never changes the pixel";
      EXPECT_EQ(drawOne(d, rgba | 0xF, 19, 0, 256), convert4444Ref(rgba)) << "alpha 15 lands as its conversion";
      EXPECT_EQ(drawOne(d, rgba, 19, QX_BLOB_ADDITIVE, 100), blend4444Ref(d, rgba, rgba & 15));
      EXPECT_EQ(drawOne(d, rgba | 0xF, 19, 0, 255), convert4444Ref(rgba));
      EXPECT_EQ(drawOne(d, rgba, 19, 0, 200), blend4444Ref(d, rgba, ((rgba & 15) * 200) >> 8));
    }
  }
}

// Masks of every run shape (runs longer than 255, single pixels, rows wholly transparent or opaque,
// rows that end opaque or transparent, odd widths, every run length up to 40, rows with holes), drawn at places that cut
// them on each side and on both sides at once or that touch the plane's edges, flipped every way, by
// every pixel operation, on planes with and without a mask: the blitter matches a plain per-pixel
// rendering.
void checkEveryRunShape() {
  struct Shape {
    const char* name;
    i16 width;
    i16 height;
    bool (*opaque)(i32 x, i32 y);
  };
  const std::vector<Shape> shapes = {
      {"long runs", 300, 3, [](i32 x, i32 y) { return y == 0 || (y == 1 && x >= 260) || (y == 2 && x < 270); }},
      {"single pixels", 9, 5, [](i32 x, i32 y) { return ((x + y) & 1) != 0; }},
      {"transparent rows", 7, 6, [](i32 x, i32 y) { return y != 0 && y != 2 && y != 5 && x > 0 && x < 6; }},
      // Narrower than a piece, so that one reaches past it into the plane; the roomy canvas is a piece wide.
      {"narrow with holes", 4, 5, [](i32 x, i32 y) { return y == 4 ? x == 3 : x != y && x != 3 - y; }},
      {"opaque edges", 13, 4, [](i32 x, i32 y) { return x == 12 || (y > 1 && x < 3) || x == 6; }},
      {"whole rows", 33, 2, [](i32, i32) { return true; }},
      {"whole pieces", 16, 3, [](i32 x, i32 y) { return x != y * 5; }},
      // Rows with holes that end off a whole piece, and short ones at either edge of a wide blob.
      {"holes in wide rows", 45, 6,
       [](i32 x, i32 y) {
         if (y == 4) return x >= 36 && x != 40;
         if (y == 5) return x >= 1 && x < 6 && x != 3;
         return x >= y * 3 && x < 45 - y && (x + 2 * y) % 7 != 0;
       }},
      {"every run length", 41, 41, [](i32 x, i32 y) { return x >= (y * 7) % (42 - y) && x < (y * 7) % (42 - y) + y; }},
  };
  struct Operation {
    const char* name;
    u8 format;
    u16 flags;
    i32 alpha;
    u16 (*pixel)(u16 d, u16 s);
  };
  const std::vector<Operation> operations = {
      {"copy", QX_BLOB_FORMAT_RGB565, 0, QX_ALPHA_OPAQUE, [](u16, u16 s) { return s; }},
      {"blend", QX_BLOB_FORMAT_RGB565, 0, 100, [](u16 d, u16 s) { return blendRef(d, s, 100 >> 3); }},
      {"add", QX_BLOB_FORMAT_RGB565, QX_BLOB_ADDITIVE, 200, [](u16 d, u16 s) { return addRef(d, s, 200 >> 4); }},
      {"add past opaque", QX_BLOB_FORMAT_RGB565, QX_BLOB_ADDITIVE, 400, [](u16 d, u16 s) { return QXAdd565(d, s, 400 >> 4); }},
      {"4444", QX_BLOB_FORMAT_RGBA4444, 0, QX_ALPHA_OPAQUE, [](u16 d, u16 s) { return blend4444Ref(d, s, s & 15); }},
      {"4444 at 200", QX_BLOB_FORMAT_RGBA4444, 0, 200,
       [](u16 d, u16 s) { return blend4444Ref(d, s, ((s & 15) * 200) >> 8); }},
  };
  for (const Shape& shape : shapes) {
    const i32 w = shape.width;
    const i32 h = shape.height;
    std::vector<u16> picture;
    for (i32 y = 0; y < h; ++y)
      for (i32 x = 0; x < w; ++x)
        picture.push_back(shape.opaque(x, y) ? static_cast<u16>((x * 73 + y * 151 + 1) * 0x0843 | 0x0100) : CLEAR);
    for (const Operation& operation : operations) {
      const TestBlob b = TestBlob::masked(shape.width, shape.height, picture, operation.format);
      // A canvas with room around the blob, and one smaller than it.
      for (const auto& [cw, ch] : {std::pair{w + 4, h + 4}, std::pair{std::max(1, w - 4), std::max(1, h - 2)}}) {
        for (u16 flip : {u16{0}, QX_BLOB_FLIP_HORIZONTAL, QX_BLOB_FLIP_VERTICAL,
                         static_cast<u16>(QX_BLOB_FLIP_HORIZONTAL | QX_BLOB_FLIP_VERTICAL)}) {
          // Also against the right and bottom edges, where the last row ends at the plane's last pixel.
          for (i32 y : {-h / 2, -1, 0, 2, ch - h, ch - h / 2}) {
            for (i32 x : {-w / 2, -2, 0, 2, cw - w, cw - w / 2}) {
              for (bool withMask : {false, true}) {
                Canvas canvas(cw, ch, 0, withMask);
                for (size_t i = 0; i < canvas.pixels.size(); ++i) canvas.pixels[i] = static_cast<u16>(i * 0x3B1 + 0x1234);
                Canvas expected = canvas;
                const u16 flags = static_cast<u16>(flip | operation.flags);
                ASSERT_EQ(QXBlitBlob(canvas.target(), &b.blob, x, y, nullptr, flags, operation.alpha), QX_OK);
                drawReference(expected, picture, w, h, x, y, flip, QXRect{0, 0, static_cast<i16>(cw), static_cast<i16>(ch)},
                              operation.pixel);
                ASSERT_EQ(canvas.pixels, expected.pixels) << shape.name << ", " << operation.name << " on " << cw << " x "
                                                          << ch << " at " << x << "," << y << " flags " << flags;
                ASSERT_EQ(canvas.mask, expected.mask) << shape.name << ", " << operation.name << " at " << x << "," << y;
              }
            }
          }
        }
      }
    }
  }
}

TEST(QXBlobDraw, EveryRunShapeMatchesPerPixelRendering) { forEachSpanWay(checkEveryRunShape); }

// A 5-6-5 layout marks its rows' holes with a colour that none of the blob's opaque pixels has: with
// holes in every row and the opaque pixels taking the lowest colours, or every colour there is, each
// opaque pixel is drawn and each hole leaves the plane as it was, by every way and 5-6-5 operation.
TEST(QXBlobDraw, HolesStayHolesWhateverColoursTheOpaquePixelsTake) {
  struct Case {
    const char* name;
    i16 width;
    i16 height;
    size_t opaquePixels;
  };
  // Every fifth pixel of a row is a hole; the opaque ones count up from colour 0 in row order.
  const std::vector<Case> cases = {{"the lowest colours", 40, 6, 192}, {"every colour", 300, 280, 67200}};
  struct Operation {
    u16 flags;
    i32 alpha;
    u16 (*pixel)(u16 d, u16 s);
  };
  const std::vector<Operation> operations = {
      {0, QX_ALPHA_OPAQUE, [](u16, u16 s) { return s; }},
      {0, 100, [](u16 d, u16 s) { return blendRef(d, s, 100 >> 3); }},
      {QX_BLOB_ADDITIVE, 200, [](u16 d, u16 s) { return addRef(d, s, 200 >> 4); }},
  };
  auto opaque = [](i32 x, i32 y) { return (x + y) % 5 != 0; };
  for (const Case& c : cases) {
    std::vector<u16> picture;
    for (i32 y = 0; y < c.height; ++y)
      for (i32 x = 0; x < c.width; ++x) picture.push_back(opaque(x, y) ? 1 : CLEAR);
    QXBstBlob made = QXBstMaskedBlob(1, c.width, c.height, picture, CLEAR);
    ASSERT_EQ(made.pixels.size(), c.opaquePixels) << c.name;
    for (size_t i = 0; i < made.pixels.size(); ++i) made.pixels[i] = static_cast<u16>(i);
    const TestBlob b(c.width, c.height, made.pixels, made.mask);
    for (const Operation& operation : operations) {
      forEachSpanWay([&] {
        Canvas canvas(c.width + 4, c.height + 2);
        for (size_t i = 0; i < canvas.pixels.size(); ++i) canvas.pixels[i] = static_cast<u16>(i * 0x3B1 + 0x1234);
        Canvas expected = canvas;
        u16 colour = 0;
        for (i32 y = 0; y < c.height; ++y) {
          for (i32 x = 0; x < c.width; ++x) {
            if (!opaque(x, y)) continue;
            u16& d = expected.pixels[static_cast<size_t>((y + 1) * canvas.width + x + 2)];
            d = operation.pixel(d, colour++);
          }
        }
        ASSERT_EQ(QXBlitBlob(canvas.target(), &b.blob, 2, 1, nullptr, operation.flags, operation.alpha), QX_OK);
        ASSERT_EQ(canvas.pixels, expected.pixels) << c.name << " at alpha " << operation.alpha << " flags "
                                                  << operation.flags;
      });
    }
  }
}

class QXBlobPlaneTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QXStartGraphics(), QX_OK);
    ASSERT_EQ(QXCreatePlane(1, 12, 8, false), QX_OK);
    ASSERT_EQ(QXDrawToPlane(1), QX_OK);
    plane = QXGetPlane(1, false);
    pixels = QXGetPlaneBits(plane, 0);
    ASSERT_NE(pixels, nullptr);
    std::fill(pixels, pixels + 12 * 8, u16{0x1111});
  }
  std::vector<u16> shown() const { return {pixels, pixels + 12 * 8}; }

  QXPlane* plane = nullptr;
  u16* pixels = nullptr;
};

// Whatever the clip mode or flag says, a blit never leaves the drawing plane (whose pixel memory is
// exactly 12 x 8 words, so an overrun would be caught), and mode 2's rectangle is cut to the plane.
TEST_F(QXBlobPlaneTest, ClipModesAndTheBoundToThePlane) {
  const std::vector<u16> picture = holedPicture();
  const TestBlob b = TestBlob::masked(5, 4, picture);
  struct Case {
    i32 mode;
    u16 flags;
    QXRect rect;
  };
  const std::vector<Case> cases = {
      {QX_BLOB_CLIP_PLANE, 0, {}},
      {QX_BLOB_CLIP_NONE, 0, {}},
      {QX_BLOB_CLIP_PLANE, QX_BLOB_NO_CLIP, {}},
      {QX_BLOB_CLIP_RECT, 0, {2, 1, 6, 5}},
      {QX_BLOB_CLIP_RECT, 0, {-20, -20, 100, 100}},
      {QX_BLOB_CLIP_RECT, QX_BLOB_NO_CLIP, {2, 1, 6, 5}},
  };
  for (const Case& c : cases) {
    if (c.mode == QX_BLOB_CLIP_NONE) QXNoBlobClipping();
    if (c.mode == QX_BLOB_CLIP_PLANE) QXClipBlobsToPlane();
    if (c.mode == QX_BLOB_CLIP_RECT) QXClipBlobsToRectangle(c.rect);
    EXPECT_EQ(QXGetBlobClipMode(), c.mode);
    const bool rect = c.mode == QX_BLOB_CLIP_RECT && !(c.flags & QX_BLOB_NO_CLIP);
    for (i32 y : {-3, 0, 2, 6, 9}) {
      for (i32 x : {-4, -1, 3, 9, 13, -30}) {
        std::fill(pixels, pixels + 12 * 8, u16{0x1111});
        EXPECT_EQ(QXDrawBlobPtr(&b.blob, static_cast<i16>(x), static_cast<i16>(y), c.flags, QX_ALPHA_OPAQUE), QX_OK);
        const Canvas expected = reference(picture, 5, 4, x, y, 0, 12, 8, rect ? c.rect : QXRect{0, 0, 12, 8});
        ASSERT_EQ(shown(), expected.pixels) << "mode " << c.mode << " at " << x << "," << y;
      }
    }
  }
  QXClipBlobsToRectangleXYWH(4, 4, 0, 3);
  EXPECT_EQ(QXDrawBlobPtr(&b.blob, 4, 4, 0, QX_ALPHA_OPAQUE), QX_OK);
  EXPECT_EQ(shown(), std::vector<u16>(12 * 8, 0x1111));
}

TEST_F(QXBlobPlaneTest, DrawingThroughTheMapAndItsFailures) {
  QXBstSet made;
  made.blobs.push_back({3, 2, 1, {}, {0x0F0F, 0xF0F0}});
  QXBlobSet set;
  ASSERT_EQ(set.loadFromMemory(QXWriteBst(made), false), QX_OK);
  EXPECT_EQ(QXDrawBlob(3 | QX_BLOB_FLIP_HORIZONTAL, 1, 1, QX_BLOB_FLIP_HORIZONTAL, QX_ALPHA_OPAQUE), QX_OK);
  EXPECT_EQ(pixels[13], 0xF0F0);
  EXPECT_EQ(pixels[14], 0x0F0F);
  EXPECT_EQ(QXDrawBlob(64, 0, 0, 0, QX_ALPHA_OPAQUE), QX_ERR_GENERAL) << "index at the map size";
  EXPECT_EQ(QXDrawBlob(4, 0, 0, 0, QX_ALPHA_OPAQUE), QX_ERR_GENERAL) << "empty map entry";
  QXBlob inactive = *set.blob(0);
  inactive.active = 0;
  EXPECT_EQ(QXDrawBlobPtr(&inactive, 0, 0, 0, QX_ALPHA_OPAQUE), QX_ERR_GENERAL);
  EXPECT_EQ(QXDrawBlobPtr(nullptr, 0, 0, 0, QX_ALPHA_OPAQUE), QX_ERR_GENERAL);

  const i16 triples[] = {3, 0, 5, 4, 0, 0, static_cast<i16>(3 | QX_BLOB_FLIP_HORIZONTAL), 4, 5, 70, 0, 0, 3, 8, 7};
  EXPECT_EQ(QXDrawBlobs(5, triples), QX_ERR_GENERAL);
  EXPECT_EQ(pixels[5 * 12 + 0], 0x0F0F);
  EXPECT_EQ(pixels[5 * 12 + 4], 0xF0F0);
  EXPECT_EQ(pixels[7 * 12 + 8], 0x1111) << "triples after a bad index are not drawn";

  const i16 plots[] = {0, 0, 0x1234, 11, 7, 0x4321, 12, 0, 0x7777, -1, 3, 0x7777};
  QXLLPlotList(plots, 4);
  EXPECT_EQ(pixels[0], 0x1234);
  EXPECT_EQ(pixels[12 * 8 - 1], 0x4321);
  QXDrawLine(1, 2, 5, 2, 0xAAAA);
  EXPECT_EQ(std::count(pixels + 24, pixels + 36, 0xAAAA), 4) << "the end point is not drawn";
  QXDrawLine(-5, -5, 20, 20, 0xBBBB);
  EXPECT_EQ(pixels[3 * 12 + 3], 0xBBBB);

  QXBlob broken = *set.blob(0);
  QXDeletePlane(1);
  QXDrawToPlaneObject(plane);
  EXPECT_EQ(QXDrawBlobPtr(&broken, 0, 0, 0, QX_ALPHA_OPAQUE), QX_ERR_GENERAL) << "no pixels to draw on";
}

TEST(QXBlobHit, HitTestFollowsTheRuns) {
  // Row 0: 2 transparent, 2 opaque, 1 transparent; row 1 goes on opaque: 0 opaque, 1 transparent,
  // 4 opaque.
  const TestBlob b(5, 2, std::vector<u16>(6, 1), {2, 2, 1, 0, 1, 4});
  const TestBlob plain(5, 2, std::vector<u16>(10, 1));
  struct Point {
    i16 x;
    i16 y;
    i32 masked;
    i32 unmasked;
  };
  const std::vector<Point> points = {
      {10, 20, 0, 1}, {11, 20, 0, 1}, {12, 20, 0, 1},  // a boundary counts to the run on its left
      {13, 20, 1, 1}, {14, 20, 1, 1}, {15, 20, 0, 1},  // one beyond the right edge: the row's last run
      {10, 21, 1, 1}, {11, 21, 0, 1}, {12, 21, 1, 1}, {15, 21, 1, 1},  //
      {12, 22, 0, 1},                                  // one below the bottom edge
      {9, 20, 0, 0},  {16, 20, 0, 0}, {12, 23, 0, 0}, {12, 19, 0, 0},
  };
  for (const Point& p : points) {
    EXPECT_EQ(QXCheckForPointInBlobPtr(&b.blob, 10, 20, p.x, p.y), p.masked) << p.x << "," << p.y;
    EXPECT_EQ(QXCheckForPointInBlobPtr(&plain.blob, 10, 20, p.x, p.y), p.unmasked) << p.x << "," << p.y;
  }
  TestBlob flat(3, 0, {}, {1});
  EXPECT_EQ(QXBlobHitTest(&flat.blob, 0, 0), 0);
  EXPECT_EQ(QXCheckForPointInBlob(70, 0, 0, 0, 0), 0);
  QXBlob inactive = b.blob;
  inactive.active = 0;
  EXPECT_EQ(QXCheckForPointInBlobPtr(&inactive, 10, 20, 13, 20), 0);
}

}  // namespace
