/*
 * Loads pictures through the plane slots and checks the pixels, the masks and the errors that come
 * out. Each test writes a picture with QXWritePln, puts the bytes into an in-memory resource
 * source under an id, calls QXLoadPlane with that id and reads the plane's bitmaps back. The slots
 * and the resource manager are shared by the whole program, while each test adds a source of its
 * own. A slot that is already loaded is not loaded again, which the tests on slots and on failures
 * depend on.
 */
#include <gtest/gtest.h>

#include <vector>


#include "base/qx_bytes.h"
#include "base/qx_status.h"
#include "host/host_gdi.h"
#include "platform/qx_jpeg.h"
#include "platform/qx_picture.h"
#include "platform/qx_plane.h"
#include "tests/platform/qx_memory_source.h"
#include "tools/lib/resbuild_lz.h"
#include "tools/lib/resbuild_qpln.h"

namespace {

class QXPictureTest : public testing::Test {
 protected:
  // Graphics must be up before a plane can be loaded. The resource manager owns the source, so the
  // fixture keeps a plain pointer and deletes nothing.
  void SetUp() override {
    ASSERT_EQ(QXStartGraphics(), QX_OK);
    source = &QXAddMemorySource();
  }

  // The plane must be loaded, as a null one is not caught here. The rows are read as one block,
  // which relies on the pitch being equal to the width.
  std::vector<u16> image(u16 id) const {
    const QXPlane* p = QXGetPlane(id, false);
    const u16* bits = QXGetPlaneBits(p, 0);
    return {bits, bits + static_cast<size_t>(p->width) * p->height};
  }
  std::vector<u16> mask(u16 id) const {
    const QXPlane* p = QXGetPlane(id, false);
    const u16* bits = QXGetPlaneBits(p, 1);
    return {bits, bits + static_cast<size_t>(p->width) * p->height};
  }

  QXMemorySource* source = nullptr;
};

// The fields hold only for small pictures: red 2x fits its five bits up to x = 15, and green 3y
// its six bits up to y = 21.
std::vector<u16> gradient(u16 width, u16 height) {
  std::vector<u16> px;
  for (u16 y = 0; y < height; ++y)
    for (u16 x = 0; x < width; ++x) px.push_back(static_cast<u16>((x * 2) << 11 | (y * 3) << 5 | ((x + y) & 31)));
  return px;
}

// Index 2 stands at pixel 2 and fills the whole middle row, pixels 5 to 9, so a transparent index
// of 2 gives both a single hole and a full line.
QXPlnPicture palettePicture(std::optional<u8> transparent) {
  QXPlnPicture p;
  p.width = 5;
  p.height = 3;
  p.encoding = QX_PLN_PALETTE_LZ;
  p.transparentIndex = transparent;
  p.palette = {0x1111, 0x2222, 0x3333};
  p.indices = {0, 1, 2, 1, 0, 2, 2, 2, 2, 2, 1, 1, 0, 0, 1};
  return p;
}

TEST_F(QXPictureTest, DecodesEveryEncoding) {
  QXPlnPicture raw{7, 4, QX_PLN_RAW, {}, {}, {}, gradient(7, 4), {}};
  QXPlnPicture zlib = raw;
  zlib.encoding = QX_PLN_ZLIB;
  source->put(QX_TYPE_QPLN, 1, QXWritePln(raw));
  source->put(QX_TYPE_QPLN, 2, QXWritePln(zlib));
  source->put(QX_TYPE_QPLN, 3, QXWritePln(palettePicture(std::nullopt)));
  source->put(QX_TYPE_QPLN, 4, QXWritePln(palettePicture(2)));
  // Encodings 0x06 and 0x0C must give the same pixels as the raw picture.
  QXPlnPicture sixes = raw;
  sixes.encoding = 0x06;
  source->put(QX_TYPE_QPLN, 5, QXWritePln(sixes));
  sixes.encoding = 0x0C;
  source->put(QX_TYPE_QPLN, 6, QXWritePln(sixes));

  for (u16 id : {1, 2, 5, 6}) {
    ASSERT_EQ(QXLoadPlane(id), QX_OK) << id;
    EXPECT_EQ(image(id), gradient(7, 4)) << id;
    EXPECT_EQ(QXGetPlane(id, false)->pitch, 7);
  }
  ASSERT_EQ(QXLoadPlane(3), QX_OK);
  EXPECT_EQ(image(3), (std::vector<u16>{0x1111, 0x2222, 0x3333, 0x2222, 0x1111, 0x3333, 0x3333, 0x3333, 0x3333,
                                        0x3333, 0x2222, 0x2222, 0x1111, 0x1111, 0x2222}));
  EXPECT_EQ(QXGetPlane(3, false)->mask, nullptr);
  // Without a transparent colour the index reads 0, which is also a valid index, so only the
  // missing mask tells the two apart.
  EXPECT_EQ(QXGetPlane(3, false)->transparentIndex, 0);

  ASSERT_EQ(QXLoadPlane(4), QX_OK);
  const QXPlane* four = QXGetPlane(4, false);
  EXPECT_EQ(four->transparentIndex, 2);
  // Transparent pixels are 0 in the image and 0xFFFF in the mask, and the others are 0 in the
  // mask, so the colour 0x3333 no longer appears.
  EXPECT_EQ(image(4), (std::vector<u16>{0x1111, 0x2222, 0, 0x2222, 0x1111, 0, 0, 0, 0, 0, 0x2222, 0x2222, 0x1111,
                                        0x1111, 0x2222}));
  EXPECT_EQ(mask(4), (std::vector<u16>{0, 0, 0xFFFF, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0, 0}));
  BITMAP info{};
  ASSERT_TRUE(GetObject(four->mask, sizeof info, &info));
  EXPECT_EQ(info.bmHeight, 4) << "the mask is one row taller";
}

TEST_F(QXPictureTest, MaskChoicesAndSlots) {
  source->put(QX_TYPE_QPLN, 7, QXWritePln(palettePicture(2)));
  QXPlnPicture rawWithIndex{2, 2, QX_PLN_RAW, 1, {}, {}, {1, 2, 3, 4}, {}};
  source->put(QX_TYPE_QPLN, 8, QXWritePln(rawWithIndex));

  // The flag travels in the same argument as the id but does not change the slot, which is still
  // 7.
  ASSERT_EQ(QXLoadPlane(QX_PLANE_NO_MASK | 7), QX_OK);
  EXPECT_EQ(QXGetPlane(7, false)->mask, nullptr);
  EXPECT_EQ(image(7)[2], 0x3333) << "without the mask the transparent index shows its colour";
  const u16* before = QXGetPlaneBits(QXGetPlane(2007, false), 0);
  EXPECT_EQ(QXLoadPlane(2007), QX_OK) << "ids 7 and 2007 name one slot, loaded already";
  // An unchanged address shows that the second call kept the plane instead of decoding it again,
  // which would also have added the mask.
  EXPECT_EQ(QXGetPlaneBits(QXGetPlane(7, false), 0), before);
  EXPECT_EQ(QXDeletePlane(2007), QX_OK);
  EXPECT_EQ(QXGetPlane(7, false), nullptr);

  ASSERT_EQ(QXLoadPlane(8), QX_OK);
  EXPECT_NE(QXGetPlane(8, false)->mask, nullptr) << "a raw picture with an index gets a mask";
  EXPECT_EQ(QXGetPlane(8, false)->transparentIndex, 1);
  // A raw picture keeps its pixel values, even 1, which equals the index; only palette pictures
  // have transparent pixels set to 0.
  EXPECT_EQ(image(8), (std::vector<u16>{1, 2, 3, 4}));
}

TEST_F(QXPictureTest, FullPaletteAndJpegStream) {
  QXPlnPicture full;
  full.width = 16;
  full.height = 16;
  full.encoding = QX_PLN_PALETTE_LZ;
  // The indices run backwards through the palette, so the first pixel takes entry 255, 0xFFFF, and
  // the last takes entry 0.
  for (u32 i = 0; i < 256; ++i) {
    full.palette.push_back(static_cast<u16>(i * 0x0101));
    full.indices.push_back(static_cast<u8>(255 - i));
  }
  const std::vector<u8> bytes = QXWritePln(full);
  // The palette count is a single byte, so 256 entries are stored as 0.
  EXPECT_EQ(bytes[16], 0);
  source->put(QX_TYPE_QPLN, 1, bytes);
  ASSERT_EQ(QXLoadPlane(1), QX_OK);
  EXPECT_EQ(image(1)[0], 0xFFFF);
  EXPECT_EQ(image(1)[255], 0x0000);

  // A JPEG-style stream whose own size is larger than the picture's is cut to the picture.
  QXByteWriter stream;
  stream.u16le(32);
  stream.u16le(32);
  stream.u16le(75);
  for (int i = 0; i < 300; ++i) stream.u8v(static_cast<u8>(i * 37));
  QXPlnPicture jpeg{20, 10, QX_PLN_JPEG, {}, {}, {}, {}, stream.bytes()};
  source->put(QX_TYPE_QPLN, 2, QXWritePln(jpeg));
  ASSERT_EQ(QXLoadPlane(2), QX_OK);
  QXPlnDecoder decoder;
  u16 w = 0;
  u16 h = 0;
  size_t offset = 0;
  ASSERT_TRUE(decoder.readHeader(stream.bytes().data(), stream.size(), w, h, offset));
  std::vector<u16> whole(32 * 32);
  // Decoded at the stream's own 32 x 32, this gives the full picture, whose top left 20 x 10
  // pixels the plane must show.
  decoder.decodeImage(stream.bytes().data() + offset, whole.data(), 32, 32, 32);
  const std::vector<u16> shown = image(2);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(shown[static_cast<size_t>(y * 20 + x)], whole[static_cast<size_t>(y * 32 + x)]);
}

// Swaps the packed indices of a palette picture for others of any length. The header's data length
// at byte 6 is stored anew, so that the container stays consistent and only the number of unpacked
// pixels is wrong.
std::vector<u8> withLz(QXPlnPicture p, const std::vector<u8>& indices) {
  std::vector<u8> bytes = QXWritePln(p);
  bytes.resize(QX_PLN_HEADER_SIZE + 2 * p.palette.size());
  const std::vector<u8> packed = QXLzCompress(indices);
  bytes.insert(bytes.end(), packed.begin(), packed.end());
  QXStoreU32be(&bytes[6], static_cast<u32>(packed.size()));
  return bytes;
}

// A picture that does not decode gives a clear status and leaves its slot free, so that a retry fails
// again instead of taking a half-decoded plane as loaded.
TEST_F(QXPictureTest, DamagedPicturesFailAndFreeTheSlot) {
  const QXPlnPicture pal = palettePicture(2);
  const std::vector<u8> good = QXWritePln(pal);
  QXPlnPicture raw{4, 4, QX_PLN_RAW, {}, {}, {}, gradient(4, 4), {}};
  QXPlnPicture zlib = raw;
  zlib.encoding = QX_PLN_ZLIB;
  // Takes the bytes by value, so every case damages a copy and good stays whole for the next one.
  auto patched = [](std::vector<u8> b, auto change) {
    change(b);
    return b;
  };
  std::vector<u8> zlibBytes = QXWritePln(zlib);
  QXPlnPicture badIndex = pal;
  badIndex.indices[4] = 3;
  struct Bad {
    const char* name;
    std::vector<u8> bytes;
  };
  // The palette picture has 15 pixels, so 14 and 16 unpacked bytes miss it by one on either side.
  // Bytes 12 and 13 hold the height: the raw 4 x 4 picture has 32 bytes of data, too many for 3
  // rows of 8 bytes, and its zlib twin unpacks to 32 where 5 rows need 40.
  const std::vector<Bad> cases = {
      {"shorter than the header", {good.begin(), good.begin() + 16}},
      {"data offset past the end", patched(good, [](auto& b) { QXStoreU16be(&b[0], 0x4000); })},
      {"data length past the end", patched(good, [](auto& b) { QXStoreU32be(&b[6], 0x10000); })},
      {"palette past the end", patched(good, [](auto& b) { b[16] = 200; })},
      {"palette index beyond the palette", QXWritePln(badIndex)},
      {"LZ output shorter than the picture", withLz(pal, std::vector<u8>(14, 0))},
      {"LZ output longer than the picture", withLz(pal, std::vector<u8>(16, 0))},
      {"LZ streams beyond the data", patched(good, [](auto& b) { b[QX_PLN_HEADER_SIZE + 6 + 12] = 0x7F; })},
      {"raw data larger than the plane", patched(QXWritePln(raw), [](auto& b) { QXStoreU16be(&b[12], 3); })},
      {"zlib output shorter than the plane", patched(zlibBytes, [](auto& b) { QXStoreU16be(&b[12], 5); })},
      {"zlib data damaged", patched(zlibBytes, [](auto& b) { b[QX_PLN_HEADER_SIZE + 3] ^= 0x55; })},
      {"JPEG-style stream without its header", QXWritePln({4, 4, QX_PLN_JPEG, {}, {}, {}, {}, {4, 0, 4}})},
      {"JPEG-style stream of size 0", QXWritePln({4, 4, QX_PLN_JPEG, {}, {}, {}, {}, {0, 0, 4, 0, 50, 0}})},
      {"width beyond a plane's", patched(QXWritePln(raw), [](auto& b) { QXStoreU16be(&b[10], 0x8000); })},
  };
  for (const Bad& c : cases) {
    source->put(QX_TYPE_QPLN, 3, c.bytes);
    // The second attempt would return success if the first had left its plane in the slot.
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_LT(QXLoadPlane(3), 0) << c.name << " attempt " << attempt;
      EXPECT_EQ(QXGetPlane(3, false), nullptr) << c.name;
    }
  }
  source->put(QX_TYPE_QPLN, 3, {});
  EXPECT_EQ(QXLoadPlane(3), QX_ERR_GENERAL) << "a resource without data";
  EXPECT_EQ(QXLoadPlane(4), QX_ERR_NOT_FOUND);
  EXPECT_EQ(QXLoadPlane(999), QX_ERR_NO_PLANE);
}

}  // namespace
