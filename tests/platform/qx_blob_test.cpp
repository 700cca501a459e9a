/*
 * Checks how blob sets are read from QBST bytes, entered in the global blob map and set list,
 * copied, tinted, deleted and drawn. The tests build a QXBstSet in memory, turn it into bytes with
 * QXWriteBst, and either hand these to a QXBlobSet directly or put them in the memory source and
 * load them by set id. The map, the list and the app info are global state, so the fixture sizes
 * them before a test body runs. Several sets share blob ids, and a later load takes over the map
 * entry that an earlier one filled.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <vector>

#include "base/qx_bytes.h"
#include "base/qx_status.h"
#include "platform/qx_blob.h"
#include "platform/qx_shell.h"
#include "platform/qx_wide.h"
#include "tests/platform/qx_memory_source.h"
#include "tools/lib/resbuild_lz.h"
#include "tools/lib/resbuild_qbst.h"

namespace {

class QXBlobSetTest : public testing::Test {
 protected:
  void SetUp() override {
    // The sizes have to be in the app info before QXAllocBlobTables reads them. With 4000 entries
    // the map covers ids 0 to 3999, so the sample blob 4000 falls just outside it, and four slots
    // let a test fill the set list with four loads.
    QXGetAppInfo().blobMapSize = 4000;
    QXGetAppInfo().blobSetSlots = 4;
    ASSERT_EQ(QXAllocBlobTables(), QX_OK);
    source = &QXAddMemorySource();
  }

  // Not owned by the fixture: it points at the object QXAddMemorySource returned by reference.
  QXMemorySource* source = nullptr;
};

// A masked 5 x 2 blob with an odd mask size and an odd pixel count: runs 1 3 1 | 2 3, five pixels.
QXBstBlob maskedBlob(i16 id, u16 base) {
  // 0 is passed on below as the transparent value, so neither base nor the four values after it
  // may be 0, or a pixel would join a skipped run.
  const std::vector<u16> picture = {0, base, static_cast<u16>(base + 1), static_cast<u16>(base + 2), 0,
                                    static_cast<u16>(base + 3), static_cast<u16>(base + 4), 0, 0, 0};
  return QXBstMaskedBlob(id, 5, 2, picture, 0);
}

// The ids cover the lookup limits: 10 and 11 are ordinary, 2100 fits the map but not the id range
// of a reference word, and 4000 lies past the end of the map. Blob 11 is the one with a mask, and
// its five run bytes make padding necessary before the pixels of blob 2100.
QXBstSet sampleSet(u8 format, u8 packing) {
  const u16 base = format == QX_BLOB_FORMAT_RGBA4444 ? 0x123F : 0x1234;
  QXBstSet set;
  set.format = format;
  set.packing = packing;
  set.blobs.push_back({10, 3, 2, {}, {base, 2, 3, 4, 5, 6}});
  set.blobs.push_back(maskedBlob(11, 0x7000));
  set.blobs.push_back({2100, 1, 1, {}, {0xFFFF}});
  set.blobs.push_back({4000, 1, 1, {}, {0x0841}});
  return set;
}

// Compares a loaded set with its source field by field and adds up the expected block size on the
// way. In the sample, blob 10 takes 12 bytes, blob 11 takes 10 for pixels plus 5 run bytes rounded
// up to 6, and the last two take 2 each, so blockSize must be 32.
void expectLoaded(const QXBlobSet& loaded, const QXBstSet& made) {
  // A failed ASSERT leaves just this helper, which keeps the loop from indexing blobs that were
  // not loaded; the calling test carries on.
  ASSERT_EQ(loaded.count(), static_cast<i16>(made.blobs.size()));
  u32 block = 0;
  for (size_t i = 0; i < made.blobs.size(); ++i) {
    const QXBlob& b = *loaded.blob(static_cast<i32>(i));
    const QXBstBlob& m = made.blobs[i];
    EXPECT_EQ(b.active, 1);
    EXPECT_EQ(b.blobId, m.id);
    EXPECT_EQ(b.width, m.width);
    EXPECT_EQ(b.height, m.height);
    EXPECT_EQ(b.format, made.format);
    EXPECT_EQ(b.hasMask, m.mask.empty() ? 0 : 1);
    EXPECT_EQ(b.pixelBytes, 2 * m.pixels.size());
    EXPECT_EQ(b.maskOffset, (b.pixelBytes + 1) & ~1u);
    // Pixels are read as u16, so they have to start on an even address even where the blob before
    // them ends in an odd number of mask bytes.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.pixels) % 2, 0u) << "blob " << i;
    EXPECT_EQ(std::vector<u16>(b.pixels, b.pixels + m.pixels.size()), m.pixels);
    if (!m.mask.empty()) {
      EXPECT_EQ(std::vector<u8>(b.mask, b.mask + m.mask.size()), m.mask);
    }
    block += b.maskOffset + ((static_cast<u32>(m.mask.size()) + 1) & ~1u);
  }
  EXPECT_EQ(loaded.blockSize(), block);
}

struct Packing {
  u8 format;
  u8 packing;
};

class QXBlobPackings : public QXBlobSetTest, public testing::WithParamInterface<Packing> {};

TEST_P(QXBlobPackings, LoadsAndRegistersEveryBlobInsideTheMap) {
  const QXBstSet made = sampleSet(GetParam().format, GetParam().packing);
  // These two guards fail if sampleSet changes so that the odd sizes, and with them the padding
  // cases, are no longer covered.
  ASSERT_EQ(made.blobs[1].mask.size() % 2, 1u);
  ASSERT_EQ(made.blobs[1].pixels.size() % 2, 1u);
  const std::vector<u8> bytes = QXWriteBst(made);
  QXBlobSet set;
  ASSERT_EQ(set.loadFromMemory(bytes, true), QX_OK);
  expectLoaded(set, made);
  EXPECT_EQ(QXGetBlobById(10), set.blob(0));
  EXPECT_EQ(QXGetBlobById(11), set.blob(1));
  EXPECT_EQ(QXGetBlobById(2100), set.blob(2)) << "ids past 2047 are in the map";
  EXPECT_EQ(QXGetBlob(2100), nullptr) << "but a reference word cannot reach them";
  EXPECT_EQ(QXGetBlobById(4000), nullptr);
  // A reference word joins an id with draw flags, so QXGetBlob has to strip the flags to find blob
  // 11, whereas QXGetBlobById takes the bare id.
  EXPECT_EQ(QXGetBlob(11 | QX_BLOB_FLIP_VERTICAL | QX_BLOB_ADDITIVE), set.blob(1));
  EXPECT_EQ(QXGetBlobSizeById(10).width, 3);
  EXPECT_EQ(QXGetBlobSizeById(10).height, 2);
  EXPECT_EQ(QXGetBlobSizeById(11).width, 5);
  EXPECT_EQ(QXGetBlobSizeById(4000).width, 0) << "outside the map";
  // Unloading has to clear the map entries too, since they point at blobs that belong to the set.
  set.unload();
  EXPECT_EQ(QXGetBlobById(10), nullptr);
  EXPECT_EQ(QXGetBlobById(2100), nullptr);
  EXPECT_EQ(QXGetBlobSizeById(10).width, 0) << "an unloaded blob has no size";
  EXPECT_EQ(QXGetBlobSizeById(2100).height, 0);
}

// The second number is the packing code, 1 being the LZ form that lzSetWith builds. The packing
// must not show in the result: each pair has to load to the same blobs its source set describes.
INSTANTIATE_TEST_SUITE_P(Sets, QXBlobPackings,
                         testing::Values(Packing{17, 0}, Packing{19, 0}, Packing{17, 8}, Packing{19, 8}, Packing{17, 1},
                                         Packing{19, 1}, Packing{17, 77}));

TEST_F(QXBlobSetTest, PaletteCountZeroMeansAFullPalette) {
  QXBstSet made;
  made.packing = QX_BLOB_PACK_NONE;
  QXBstBlob blob{1, 16, 16, {}, {}};
  // The factor 257 repeats the index in both bytes, 1 giving 0x0101 and 255 giving 0xFFFF, so all
  // 256 pixels differ and need a palette entry each. The counter is wider than a byte because it
  // has to reach 256 to end the loop.
  for (u16 i = 0; i < 256; ++i) blob.pixels.push_back(static_cast<u16>(i * 257));
  made.blobs.push_back(blob);
  const std::vector<u8> bytes = QXWriteBst(made);
  // 256 does not fit the one-byte count and is stored as 0, which the loader must not take for an
  // empty palette.
  ASSERT_EQ(bytes[14], 0);
  QXBlobSet set;
  ASSERT_EQ(set.loadFromMemory(bytes, false), QX_OK);
  expectLoaded(set, made);
}

// Neither blob stores a pixel: the first is 0 x 0, and both pixels of the second equal its
// transparent value 7, so its mask consists of skipped pixels alone. Pixel size and mask offset
// are therefore expected to be 0 for both.
TEST_F(QXBlobSetTest, ASetWithoutAColourLoads) {
  QXBstSet made;
  made.packing = QX_BLOB_PACK_NONE;
  made.blobs.push_back({1, 0, 0, {}, {}});
  made.blobs.push_back(QXBstMaskedBlob(2, 2, 1, {7, 7}, 7));
  QXBlobSet set;
  ASSERT_EQ(set.loadFromMemory(QXWriteBst(made), false), QX_OK);
  expectLoaded(set, made);
}

TEST_F(QXBlobSetTest, EmptySetAndCountBelowOne) {
  QXBstSet made;
  QXBlobSet set;
  EXPECT_EQ(set.loadFromMemory(QXWriteBst(made), false), QX_OK);
  EXPECT_EQ(set.count(), 0);
  std::vector<u8> negative = QXWriteBst(sampleSet(17, 0));
  // Sets the high byte of the big-endian count, turning 4 into 0x8004, which is negative as an
  // i16. The loader accepts this as an empty set instead of reporting an error.
  negative[10] = 0x80;
  EXPECT_EQ(set.loadFromMemory(negative, false), QX_OK);
  EXPECT_EQ(set.count(), 0);
  // Tinting needs at least one blob, so a set that loaded as empty reports an error here.
  EXPECT_EQ(set.tint(1, 1, 1, nullptr, 0), QX_ERR_GENERAL);
}

// Offsets within the sample set made with packing 0: header 15, palette, 4 entries of 12, data.
struct Layout {
  size_t palette = 15;
  size_t entries;
  size_t data;
  explicit Layout(const std::vector<u8>& bytes) {
    // A count byte of 0 means 256 colours, except with zlib packing, where no palette precedes the
    // entries. A count of 13 puts the entries at 15 + 26 = 41 and the data at 41 + 48 = 89; a zlib
    // set with count 0 has them at 15 and 63.
    const size_t count = bytes[14] ? bytes[14] : bytes[13] == QX_BLOB_PACK_ZLIB ? 0 : 256;
    entries = palette + 2 * count;
    data = entries + 4 * 12;
  }
};

// Makes a zlib set that lies about its unpacked size, has a damaged stream, or both. With 0 and
// false it would be an intact set.
std::vector<u8> zlibSet(size_t announcedExtra, bool corrupt) {
  std::vector<u8> bytes = QXWriteBst(sampleSet(17, QX_BLOB_PACK_ZLIB));
  QXStoreU32be(&bytes[2], QXLoadU32be(&bytes[2]) + static_cast<u32>(announcedExtra));
  // Flips a byte behind the two-byte zlib header, so the damage sits in the compressed data and
  // shows up while unpacking.
  if (corrupt) bytes[Layout(bytes).data + 4] ^= 0xFF;
  return bytes;
}

// Keeps the header, palette and entries of an unpacked sample set and swaps its data for an LZ
// stream. The entries go on describing the same blobs, so the caller decides through the two
// arguments whether the stream yields enough for them and whether the announced size is true.
std::vector<u8> lzSetWith(const std::vector<u8>& unpacked, u32 announced) {
  std::vector<u8> bytes = QXWriteBst(sampleSet(17, QX_BLOB_PACK_NONE));
  const size_t data = Layout(bytes).data;
  bytes.resize(data);
  const std::vector<u8> packed = QXLzCompress(unpacked);
  bytes.insert(bytes.end(), packed.begin(), packed.end());
  bytes[13] = 1;
  QXStoreU32be(&bytes[2], announced);
  // The packed size must match the new stream, because a set with less data than it states is
  // refused before the unpacked content matters.
  QXStoreU32be(&bytes[6], static_cast<u32>(packed.size()));
  return bytes;
}

// Damaged sets give a clear status, allocate nothing absurd and leave the map as it was.
TEST_F(QXBlobSetTest, RejectsDamagedSets) {
  const std::vector<u8> good = QXWriteBst(sampleSet(17, QX_BLOB_PACK_NONE));
  const Layout at(good);
  const std::vector<u8> goodData(good.begin() + static_cast<std::ptrdiff_t>(at.data), good.end());
  // Works on a fresh copy of the good bytes for each case, so one kind of damage does not hide
  // another.
  auto patched = [&](auto change) {
    std::vector<u8> bytes = good;
    change(bytes);
    return bytes;
  };
  struct Bad {
    const char* name;
    std::vector<u8> bytes;
  };
  // Entries are 12 bytes apart, with the width at offset 2 and the height at 4. Height 3 makes
  // blob 10 want 3 x 3 = 9 pixels of its six, and gives blob 11 a third row that its runs do not
  // reach. The unpacked data starts with the six index bytes of blob 10, followed by the runs 1 3
  // 1 2 3 of blob 11; turning the 3 at offset 7 into 4 asks for six pixels where five are stored.
  const std::vector<Bad> cases = {
      {"shorter than the header", {good.begin(), good.begin() + 14}},
      {"header length past the end", patched([](auto& b) { QXStoreU16be(&b[0], 0x7000); })},
      {"palette past the end", {good.begin(), good.begin() + 17}},
      {"entries past the end", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at.data - 3)}},
      {"data shorter than its packed size", {good.begin(), good.end() - 1}},
      {"negative width", patched([&](auto& b) { QXStoreU16be(&b[at.entries + 2], 0xFFFE); })},
      {"negative height", patched([&](auto& b) { QXStoreU16be(&b[at.entries + 4], 0x8000); })},
      {"too few pixels for the size", patched([&](auto& b) { QXStoreU16be(&b[at.entries + 4], 3); })},
      {"pixel data past the data", patched([&](auto& b) { QXStoreU16be(&b[at.entries + 12 * 3 + 10], 9); })},
      {"mask past the data", patched([&](auto& b) { QXStoreU16be(&b[at.entries + 12 + 8], 0x4000); })},
      {"mask ends before the last row", patched([&](auto& b) { QXStoreU16be(&b[at.entries + 12 + 4], 3); })},
      {"mask wants more pixels than stored", patched([&](auto& b) { b[at.data + 6 + 1] = 4; })},
      {"palette index beyond the palette", patched([&](auto& b) { b[at.data] = 200; })},
      {"zlib output shorter than announced", zlibSet(1, false)},
      {"zlib data damaged", zlibSet(0, true)},
      {"LZ output shorter than the blobs need", lzSetWith({goodData.begin(), goodData.end() - 2}, 4096)},
      {"LZ announcing more than its stream can hold", lzSetWith(goodData, 0xFFFFFFF0)},
      {"zlib announcing more than its stream can hold", zlibSet(0x7FFFFFFF, false)},
  };
  // Fills the map before the loop and has to outlive it, so that a damaged set which touched entry
  // 10 would be noticed. The blobs enter the map although the second argument is false.
  QXBlobSet other;
  ASSERT_EQ(other.loadFromMemory(QXWriteBst(sampleSet(19, 0)), false), QX_OK);
  for (const Bad& c : cases) {
    QXBlobSet set;
    EXPECT_LT(set.loadFromMemory(c.bytes, false), 0) << c.name;
    EXPECT_EQ(set.count(), 0) << c.name;
    EXPECT_EQ(QXGetBlobById(10), other.blob(0)) << c.name;
  }
  QXBlobSet set;
  // The counterpart to the LZ failures: with whole data and a true size the same helper makes a
  // set that loads, so the refusals come from the damage and not from how the bytes were put
  // together.
  EXPECT_EQ(set.loadFromMemory(lzSetWith(goodData, static_cast<u32>(goodData.size())), false), QX_OK);
}

// The failed loads of 4, 7 and 9 must not use up a slot, since sets 5, 6, 8 and 10 have to fit in
// the four slots afterwards.
TEST_F(QXBlobSetTest, LoadListsOnceAndFailsCleanly) {
  source->put(QX_TYPE_QBST, 5, QXWriteBst(sampleSet(17, 0)));
  source->put(QX_TYPE_QBST, 6, QXWriteBst(sampleSet(19, 8)));
  source->put(QX_TYPE_QBST, 7, {1, 2, 3});
  source->put(QX_TYPE_QBST, 8, QXWriteBst(sampleSet(17, 1)));
  source->put(QX_TYPE_QBST, 9, {});
  EXPECT_EQ(QXLoadBlobSet(4, false, false), QX_ERR_NOT_FOUND);
  EXPECT_EQ(QXLoadBlobSet(7, false, false), QX_ERR_GENERAL);
  EXPECT_EQ(QXLoadBlobSet(9, false, false), QX_ERR_GENERAL);
  EXPECT_EQ(QXFindBlobSet(7), nullptr);
  ASSERT_EQ(QXLoadBlobSet(5, true, false), QX_OK);
  QXBlobSet* five = QXFindBlobSet(5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->setId(), 5);
  // Loading a listed id again succeeds without a second object, so pointers to the set and its
  // blobs stay valid.
  EXPECT_EQ(QXLoadBlobSet(5, false, false), QX_OK);
  EXPECT_EQ(QXFindBlobSet(5), five);
  EXPECT_EQ(QXGetBlobById(10), five->blob(0));
  EXPECT_EQ(QXQueryBlobSet(5, 3), QX_OK);
  EXPECT_EQ(QXQueryBlobSet(4, 3), QX_ERR_GENERAL);

  ASSERT_EQ(QXLoadBlobSet(6, false, false), QX_OK);
  ASSERT_EQ(QXLoadBlobSet(8, false, false), QX_OK);
  source->put(QX_TYPE_QBST, 10, QXWriteBst(sampleSet(19, 1)));
  ASSERT_EQ(QXLoadBlobSet(10, false, false), QX_OK);
  // All four listed sets contain a blob 10; the entry now belongs to the set loaded last, and the
  // refused load below must leave it so.
  const QXBlob* ten = QXGetBlobById(10);
  // The list (4 slots) is full: the set is refused before it can take over any map entry.
  source->put(QX_TYPE_QBST, 12, QXWriteBst(sampleSet(19, 0)));
  EXPECT_EQ(QXLoadBlobSet(12, false, false), QX_ERR_FULL);
  EXPECT_EQ(QXFindBlobSet(12), nullptr);
  EXPECT_EQ(QXGetBlobById(10), ten);
  // A copy needs a free slot just as a load does, and must be refused before it enters id 500 in
  // the map.
  EXPECT_EQ(QXCopyBlobSet(5, 13, 500), QX_ERR_FULL);
  EXPECT_EQ(QXGetBlobById(500), nullptr);
}

// Both sets contain a blob 11, and the second one owns the map entry. Deleting the first therefore
// has to check that an entry still points at its own blob before clearing it, or the 1 x 1 blob of
// the second set would vanish from the map.
TEST_F(QXBlobSetTest, DeletingASetClearsOnlyItsOwnMapEntries) {
  QXBstSet second;
  second.blobs.push_back({11, 1, 1, {}, {0x1111}});
  source->put(QX_TYPE_QBST, 1, QXWriteBst(sampleSet(17, 0)));
  source->put(QX_TYPE_QBST, 2, QXWriteBst(second));
  ASSERT_EQ(QXLoadBlobSet(1, false, false), QX_OK);
  ASSERT_EQ(QXLoadBlobSet(2, false, false), QX_OK);
  const QXBlob* later = QXGetBlobById(11);
  EXPECT_EQ(later, QXFindBlobSet(2)->blob(0));
  EXPECT_EQ(QXGetBlobSizeById(11).width, 1) << "the later set's size";
  EXPECT_EQ(QXDeleteBlobSet(1), QX_OK);
  EXPECT_EQ(QXGetBlobById(10), nullptr);
  EXPECT_EQ(QXGetBlobById(11), later) << "the later set's blob stays reachable";
  EXPECT_EQ(QXGetBlobSizeById(11).width, 1);
  EXPECT_EQ(QXGetBlobSizeById(10).width, 0);
  EXPECT_EQ(QXDeleteBlobSet(1), QX_ERR_GENERAL);
  EXPECT_EQ(QXDeleteBlobSet(2), QX_OK);
  EXPECT_EQ(QXGetBlobById(11), nullptr);
  EXPECT_EQ(QXGetBlobSizeById(11).width, 0);
}

// The copy numbers its blobs in sequence from the given first id, whatever the original ids were:
// 10, 11, 2100 and 4000 become 300 to 303.
TEST_F(QXBlobSetTest, CopyTakesNewIdsAndOwnPixels) {
  source->put(QX_TYPE_QBST, 1, QXWriteBst(sampleSet(17, 0)));
  EXPECT_EQ(QXCopyBlobSet(1, 2, 300), QX_ERR_NOT_FOUND);
  ASSERT_EQ(QXLoadBlobSet(1, false, false), QX_OK);
  ASSERT_EQ(QXCopyBlobSet(1, 2, 300), QX_OK);
  QXBlobSet* original = QXFindBlobSet(1);
  QXBlobSet* copy = QXFindBlobSet(2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->setId(), 2);
  for (i32 i = 0; i < 4; ++i) {
    EXPECT_EQ(QXGetBlobById(300 + i), copy->blob(i));
    EXPECT_EQ(copy->blob(i)->blobId, 300 + i);
    EXPECT_NE(copy->blob(i)->pixels, original->blob(i)->pixels);
  }
  // The mask pointer has to be moved into the copy's own block; the equal distance from the pixels
  // shows that it was not left pointing into the original.
  EXPECT_EQ(copy->blob(1)->mask - reinterpret_cast<u8*>(copy->blob(1)->pixels),
            original->blob(1)->mask - reinterpret_cast<u8*>(original->blob(1)->pixels));
  EXPECT_EQ(QXGetBlobById(10), original->blob(0));
  EXPECT_EQ(QXCopyBlobSet(1, 2, 700), QX_OK) << "a listed id is left as it is";
  EXPECT_EQ(QXGetBlobById(700), nullptr);
  ASSERT_EQ(QXTintBlobSet(2, 8, 0, 0, QX_NONE, 0), QX_OK);
  EXPECT_EQ(original->blob(0)->pixels[1], 2);
  // Red +8 is one step of a five-bit channel, so 0x0002 gains 1 << 11 and becomes 0x0802, while
  // the original keeps 2.
  EXPECT_EQ(copy->blob(0)->pixels[1], 0x0802);
}

// Sets 1 and 3 are tinted, set 2 is the reference for set 1, and set 4 has one blob where the
// others have two. The reference holds the key 0xAAAA at pixels 0 and 2, so just these two may
// change.
TEST_F(QXBlobSetTest, TintClampsChannelsAndFollowsTheReference) {
  QXBstSet made;
  made.blobs.push_back({1, 4, 1, {}, {0x0000, 0xFFFF, 0x8410, 0x07E0}});
  made.blobs.push_back({2, 2, 1, {}, {0x1234, 0x4321}});
  source->put(QX_TYPE_QBST, 1, QXWriteBst(made));
  QXBstSet reference = made;
  reference.blobs[0].pixels = {0xAAAA, 0x5555, 0xAAAA, 0x5555};
  reference.blobs[1].pixels = {0xAAAA};  // another size: that blob is left alone
  reference.blobs[1].width = 1;
  source->put(QX_TYPE_QBST, 2, QXWriteBst(reference));
  made.format = QX_BLOB_FORMAT_RGBA4444;
  made.blobs[0].pixels = {0x0005, 0xFFF3, 0x888F, 0x0F00};
  source->put(QX_TYPE_QBST, 3, QXWriteBst(made));
  QXBstSet odd;
  odd.blobs.push_back({9, 1, 1, {}, {0}});
  source->put(QX_TYPE_QBST, 4, QXWriteBst(odd));
  for (u16 id = 1; id <= 4; ++id) ASSERT_EQ(QXLoadBlobSet(id, false, false), QX_OK);

  EXPECT_EQ(QXTintBlobSet(5, 1, 1, 1, QX_NONE, 0), QX_ERR_NOT_FOUND);
  EXPECT_EQ(QXTintBlobSet(1, 1, 1, 1, 5, 0), QX_ERR_NOT_FOUND);
  EXPECT_EQ(QXTintBlobSet(1, 1, 1, 1, 4, 0), QX_ERR_GENERAL) << "reference of another blob count";
  const QXBlob* a = QXFindBlobSet(1)->blob(0);
  EXPECT_EQ(a->pixels[0], 0x0000);

  ASSERT_EQ(QXTintBlobSet(1, 16, -128, 127, 2, 0xAAAA), QX_OK);
  // Only the pixels whose reference pixel is the key: red +16, green -128 (clamped), blue +127 (clamped).
  EXPECT_EQ(a->pixels[0], 0x100F);
  EXPECT_EQ(a->pixels[1], 0xFFFF);
  // The channels widen to 8 bits first: red 16 becomes 0x80, and 144 >> 3 gives 18; green 128 -
  // 128 gives 0; blue 128 + 127 = 255 gives 31. The result is 0x901F.
  EXPECT_EQ(a->pixels[2], (0x80 + 16) >> 3 << 11 | 0x00 << 5 | 0x1F);
  EXPECT_EQ(a->pixels[3], 0x07E0);
  // The reference blob is 1 x 1 and this one 2 x 1, so nothing changes even though the reference
  // pixel equals the key.
  EXPECT_EQ(QXFindBlobSet(1)->blob(1)->pixels[0], 0x1234);

  ASSERT_EQ(QXTintBlobSet(3, -16, 16, 0, QX_NONE, 0), QX_OK);
  const QXBlob* c = QXFindBlobSet(3)->blob(0);
  EXPECT_EQ(c->pixels[0], 0x0105) << "alpha nibble kept, red clamped at 0";
  EXPECT_EQ(c->pixels[1], 0xEFF3);
  // A change of 16 is one step of a four-bit channel: from 0x888F, red 8 drops to 7, green 8 rises
  // to 9, and blue 8 and alpha F stay.
  EXPECT_EQ(c->pixels[2], 0x798F);
  EXPECT_EQ(c->pixels[3], 0x0F00);
  // With a reference, the RGBA key comparison ignores the alpha nibble.
  ASSERT_EQ(QXTintBlobSet(3, 16, 0, 0, 3, 0x0100), QX_OK);
  // The set is its own reference here. 0x0105 without its alpha nibble equals the key 0x0100, so
  // red rises by one step, while 0xEFF3 does not match.
  EXPECT_EQ(c->pixels[0], 0x1105);
  EXPECT_EQ(c->pixels[1], 0xEFF3);
}

// Every blob of the set drawn whole, flipped each way, from its layout and by its runs: the same pixels.
void expectLayoutsDrawAsTheRuns(const QXBlobSet& set) {
  for (i32 i = 0; i < set.count(); ++i) {
    const QXBlob* blob = set.blob(i);
    for (u16 flags : {u16{0}, QX_BLOB_FLIP_HORIZONTAL, QX_BLOB_FLIP_VERTICAL}) {
      // By the runs, from the layout in pieces, and 32 pixels at a time where the processor can.
      std::vector<u16> drawn[3];
      for (i32 way = 0; way < 3; ++way) {
        // The call returns false if the requested mode cannot be had. The buffer for that way then
        // stays empty, which the comparison below uses to skip it.
        if (!QXSetWideDrawing(way == 2)) continue;
        QXSetBlobLayoutDrawing(way != 0);
        // The filler makes gaps visible: a pixel wrongly drawn in a transparent run, or wrongly
        // left out, differs from the result of the runs.
        drawn[way].assign(48 * 4, 0x5555);
        QXBlitBlob(QXBlobTarget{drawn[way].data(), nullptr, 48, 48, 4}, blob, 1, 0, nullptr, flags, 256);
      }
      // Both switches are global, so they are turned back on for whatever draws next.
      QXSetWideDrawing(true);
      QXSetBlobLayoutDrawing(true);
      for (i32 way = 1; way < 3; ++way) {
        if (drawn[way].empty()) continue;
        EXPECT_EQ(drawn[way], drawn[0]) << "blob " << blob->blobId << " flags " << flags << " way " << way;
      }
    }
  }
}

// The layouts the wide drawing reads follow the pixels: made on loading, made again after a tint, and
// a copy's own, still there when its original has gone.
TEST_F(QXBlobSetTest, LayoutsFollowTintsAndCopies) {
  QXBstSet made = sampleSet(17, 0);
  std::vector<u16> wide(40 * 3, 0);
  for (i32 x = 0; x < 40; ++x) {
    for (i32 y = 0; y < 3; ++y) {
      // Diagonal gaps give the rows different runs, and column 33 adds a gap beyond the first 32
      // pixels. The value does not reach the transparent 0: it peaks at 65505 for x = 30 and wraps
      // to 2080 at x = 31.
      if ((x + y) % 7 != 0 && x != 33) wide[static_cast<size_t>(y * 40 + x)] = static_cast<u16>(0x0841 * (x + 1) + y);
    }
  }
  made.blobs.push_back(QXBstMaskedBlob(12, 40, 3, wide, 0));
  source->put(QX_TYPE_QBST, 1, QXWriteBst(made));
  ASSERT_EQ(QXLoadBlobSet(1, false, false), QX_OK);
  const QXBlobSet& original = *QXFindBlobSet(1);
  EXPECT_NE(original.blob(1)->spans, nullptr) << "where it is drawn from";
  EXPECT_EQ(original.blob(0)->spans, nullptr) << "an unmasked blob has none";
  expectLayoutsDrawAsTheRuns(original);
  ASSERT_EQ(QXTintBlobSet(1, 24, -8, 16, QX_NONE, 0), QX_OK);
  expectLayoutsDrawAsTheRuns(original);
  ASSERT_EQ(QXCopyBlobSet(1, 2, 300), QX_OK);
  // The original goes before the copy is tinted and drawn, so a layout still pointing into the
  // original would not survive this step.
  ASSERT_EQ(QXDeleteBlobSet(1), QX_OK);
  ASSERT_EQ(QXTintBlobSet(2, -40, 8, 0, QX_NONE, 0), QX_OK);
  expectLayoutsDrawAsTheRuns(*QXFindBlobSet(2));
}

TEST_F(QXBlobSetTest, TablesTakeTheirSizesFromTheAppInfoOnce) {
  EXPECT_EQ(QXGetBlobMapSize(), 4000);
  EXPECT_EQ(QXGetBlobSetListSize(), 4);
  // 0 asks for no particular size, and the 4000 that SetUp gave stays in force until
  // QXResetBlobGlobals brings back the defaults of 64 and 32.
  QXGetAppInfo().blobMapSize = 0;
  QXGetAppInfo().blobSetSlots = 0;
  ASSERT_EQ(QXAllocBlobTables(), QX_OK);
  EXPECT_EQ(QXGetBlobMapSize(), 4000) << "a size given once replaces the default";
  QXResetBlobGlobals();
  // Between the reset and the next allocation there are no tables, and lookups have to answer with
  // nullptr and -1 instead of reading them.
  EXPECT_EQ(QXGetBlob(1), nullptr);
  EXPECT_EQ(_FindInactiveBlob(), -1);
  ASSERT_EQ(QXAllocBlobTables(), QX_OK);
  EXPECT_EQ(QXGetBlobMapSize(), 64);
  EXPECT_EQ(QXGetBlobSetListSize(), 32);
  EXPECT_EQ(_FindInactiveBlob(), 0);
  EXPECT_EQ(QXGetBlob(64), nullptr);
}

}  // namespace
