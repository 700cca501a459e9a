/*
 * Loads sets of 16-bit images from resources and finds single images by id. A load unpacks the
 * resource, checks its entries, copies masks and pixels into one block, lays the images out as
 * spans and enters them in a global map; the set itself goes into a global list that owns it.
 * Copying a set gives its images new ids, and tinting rewrites pixels in place; both rebuild the
 * spans. QXAllocBlobTables must run before a load, since without tables there is no free list
 * slot.
 */
#include "platform/qx_blob.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "platform/qx_blob_local.h"
#include "base/qx_bytes.h"
#include "platform/qx_lz.h"
#include "platform/qx_raster.h"
#include "platform/qx_resource.h"
#include "platform/qx_screen.h"
#include "platform/qx_shell.h"
#include "base/qx_status.h"

namespace {

// zlib's deflate cannot pack better than about 1032 to 1.
constexpr u64 ZLIB_MAX_EXPANSION = 1032;

// The list owns its sets, while the map merely points into their blob arrays. Both hold raw
// pointers, so dropping an array frees no set.
struct BlobGlobals {
  std::unique_ptr<QXBlob*[]> map;
  // The size of each mapped blob beside the map: the sizes are asked for far more often than the
  // blobs are drawn, and a small table of them stays in the cache.
  std::unique_ptr<QXBlobSize[]> sizes;
  // 0 while no tables exist, which makes the id checks fail before the map is touched.
  u16 mapSize = 0;
  std::unique_ptr<QXBlobSet*[]> list;
  u16 listSize = 0;
  // The default sizes survive QXStopGraphicsBlob and go back to the constants in
  // QXResetBlobGlobals.
  u16 defaultMapSize = QX_BLOB_MAP_DEFAULT_SIZE;
  u16 defaultListSize = QX_BLOB_SET_LIST_DEFAULT_SIZE;
};

BlobGlobals g;

// 5 becomes 6 and 6 stays 6. It keeps the 16-bit pixels that follow a mask on an even offset.
u32 roundEven(u32 n) { return (n + 1) & ~1u; }

// An id outside the map is skipped without an error, and a later blob replaces an earlier one of
// the same id. Map and sizes must change together.
void registerBlob(QXBlob* blob) {
  if (blob->blobId < 0 || blob->blobId >= g.mapSize) return;
  g.map[blob->blobId] = blob;
  g.sizes[blob->blobId] = QXBlobSize{blob->width, blob->height};
}

// One entry of the resource, with what it needs in memory.
struct BlobEntry {
  i16 id;
  i16 width;
  i16 height;
  bool hasMask;
  // Bytes of mask in the data, counted only when hasMask is set.
  u16 maskSize;
  // Bytes of pixel data: two for a raw pixel, one for a palette index.
  u16 pixelSize;
};

// Counts the opaque pixels of a mask over height rows; false when the mask ends early.
bool maskOpaquePixels(const u8* mask, size_t size, i32 width, i32 height, u64& opaque) {
  QXMaskWalk walk(mask, size);
  opaque = 0;
  for (i32 y = 0; y < height; ++y) {
    if (!walk.row(width, [&](i32, i32 length, bool isOpaque) {
          if (isOpaque) opaque += static_cast<u64>(length);
        }))
      return false;
  }
  return true;
}

// Unpacks the blob data into buffer; data is left pointing at what the blobs are read from.
i32 unpackData(u8 packing, u32 unpackedSize, std::span<const u8> stored, std::unique_ptr<u8[]>& buffer,
               std::span<const u8>& data) {
  if (packing == QX_BLOB_PACK_NONE) {
    // The view points into the caller's bytes, so they must outlive it; unpackedSize is not used
    // here.
    data = stored;
    return QX_OK;
  }
  // The declared size is held against what the stored bytes could yield before memory is taken for
  // it: 100 zlib bytes allow 100 * 1032 + 64 = 103264.
  const u64 bound = packing == QX_BLOB_PACK_ZLIB ? stored.size() * ZLIB_MAX_EXPANSION + 64
                                                 : stored.size() * QX_LZ_MAX_EXPANSION;
  if (unpackedSize > bound) return QX_ERR_GENERAL;
  buffer.reset(new (std::nothrow) u8[std::max<u32>(unpackedSize, 1)]);
  if (!buffer) return QX_ERR_NO_MEMORY;
  if (packing == QX_BLOB_PACK_ZLIB) {
    // Goes in as the room in the buffer and comes back as the bytes written, which must match the
    // declared size.
    uLongf length = unpackedSize;
    if (uncompress(buffer.get(), &length, stored.data(), static_cast<uLong>(stored.size())) != Z_OK ||
        length != unpackedSize)
      return QX_ERR_GENERAL;
    data = {buffer.get(), unpackedSize};
    return QX_OK;
  }
  u32 produced = 0;
  if (QXLzDecompress(stored, {buffer.get(), unpackedSize}, produced) != QX_OK) return QX_ERR_GENERAL;
  // The LZ path accepts a shorter result, so the view covers just the bytes produced and the entry
  // checks run against those.
  data = {buffer.get(), produced};
  return QX_OK;
}

}  // namespace

QXBlobSet::~QXBlobSet() { unload(); }

void QXBlobSet::registerBlobs() {
  for (i32 i = 0; i < count_; ++i) registerBlob(&blobs_[i]);
}

// Works in two passes: the first adds up what the blobs need, the second hands them consecutive
// slices of two shared arrays. If either allocation fails, the blobs keep null spans and no error
// is returned.
void QXBlobSet::layOut() {
  size_t spans = 0, pixels = 0;
  for (i32 i = 0; i < count_; ++i) {
    QXBlob& blob = blobs_[i];
    // The old pointers lead into arrays about to be replaced or, in a fresh clone, into the source
    // set's arrays. A blob without spans is skipped below and would keep them.
    blob.spans = nullptr;
    blob.spanPixels = nullptr;
    const QXBlobLayoutSize size = QXBlobLayoutSizeOf(blob);
    spans += size.spans;
    pixels += size.pixels;
  }
  layoutSpans_.reset(new (std::nothrow) QXBlobSpan[std::max<size_t>(spans, 1)]);
  // The zeroed margin lies before the first blob's pixels and after the last one's.
  layoutPixels_.reset(new (std::nothrow) u16[pixels + 2 * QX_BLOB_SPAN_MARGIN]());
  if (!layoutSpans_ || !layoutPixels_) {
    layoutSpans_.reset();
    layoutPixels_.reset();
    return;
  }
  spans = pixels = 0;
  for (i32 i = 0; i < count_; ++i) {
    QXBlob& blob = blobs_[i];
    const QXBlobLayoutSize size = QXBlobLayoutSizeOf(blob);
    if (size.spans == 0) continue;
    QXLayBlob(blob, layoutSpans_.get() + spans, layoutPixels_.get() + QX_BLOB_SPAN_MARGIN + pixels);
    spans += size.spans;
    pixels += size.pixels;
  }
}

// The old contents go first, so a failed load leaves the set empty. The new ones are taken over
// after the checks and allocations have succeeded.
i32 QXBlobSet::loadFromMemory(std::span<const u8> resource, bool prepare) {
  unload();
  QXByteReader reader(resource);
  const u16 headerLength = reader.u16be();
  const u32 unpackedSize = reader.u32be();
  const u32 packedSize = reader.u32be();
  const i16 count = reader.i16be();
  const u8 format = reader.u8v();
  const u8 packing = reader.u8v();
  const u8 paletteByte = reader.u8v();
  if (!reader.ok()) return QX_ERR_GENERAL;
  if (count <= 0) return prepare ? query(0) : QX_OK;

  // The count is one byte and cannot say 256, so 0 means a full palette, except with zlib packing,
  // where it means none.
  const u32 paletteCount = paletteByte != 0 ? paletteByte : packing == QX_BLOB_PACK_ZLIB ? 0 : 256;
  std::array<u16, 256> palette{};
  // The palette starts where the header says, not where the fields read so far end. Its colours
  // are little-endian, unlike the header and entry fields.
  if (!reader.seek(headerLength)) return QX_ERR_GENERAL;
  for (u32 i = 0; i < paletteCount; ++i) palette[i] = reader.u16le();
  std::vector<BlobEntry> entries(static_cast<size_t>(count));
  for (BlobEntry& e : entries) {
    e.id = reader.i16be();
    e.width = reader.i16be();
    e.height = reader.i16be();
    e.hasMask = reader.u8v() != 0;
    reader.skip(1);
    e.maskSize = reader.u16be();
    e.pixelSize = reader.u16be();
    // A negative side would turn into a huge number in the unsigned size sum below.
    if (e.width < 0 || e.height < 0) return QX_ERR_GENERAL;
  }
  const std::span<const u8> stored = reader.view(packedSize);
  if (!reader.ok()) return QX_ERR_GENERAL;

  std::unique_ptr<u8[]> unpacked;
  std::span<const u8> data;
  if (const i32 status = unpackData(packing, unpackedSize, stored, unpacked, data); status != QX_OK) return status;

  // Check every entry against the data before anything is allocated or registered.
  const bool raw = packing == QX_BLOB_PACK_ZLIB &&
                   (format == QX_BLOB_FORMAT_RGB565 || format == QX_BLOB_FORMAT_RGBA4444);
  u64 blockSize = 0;
  size_t at = 0;
  for (const BlobEntry& e : entries) {
    const size_t maskSize = e.hasMask ? e.maskSize : 0;
    // at never passes the end of data, because earlier entries went through this same check, so
    // the subtraction cannot wrap.
    if (maskSize + e.pixelSize > data.size() - at) return QX_ERR_GENERAL;
    // Pixels the entry supplies: 200 raw bytes are 100 pixels, 200 index bytes are 200.
    const u64 words = raw ? e.pixelSize / 2u : e.pixelSize;
    u64 needed = static_cast<u64>(e.width) * static_cast<u64>(e.height);
    // A masked blob stores its opaque pixels alone, so their count replaces width times height.
    if (e.hasMask && !maskOpaquePixels(data.data() + at, maskSize, e.width, e.height, needed)) return QX_ERR_GENERAL;
    if (needed > words) return QX_ERR_GENERAL;
    if (!raw) {
      const u8* indices = data.data() + at + maskSize;
      // With no palette, paletteCount is 0 and a single pixel byte is enough to refuse the
      // resource.
      if (std::any_of(indices, indices + e.pixelSize, [&](u8 index) { return index >= paletteCount; }))
        return QX_ERR_GENERAL;
    }
    // Must agree with how far storage advances in the fill loop. Five indexed pixels with a 3-byte
    // mask take 10 + 4 = 14 bytes.
    blockSize += roundEven(raw ? e.pixelSize : 2u * e.pixelSize) + roundEven(static_cast<u32>(maskSize));
    at += maskSize + e.pixelSize;
  }
  // The total is kept in the 32-bit blockSize_.
  if (blockSize > UINT32_MAX) return QX_ERR_GENERAL;

  std::unique_ptr<QXBlob[]> blobs(new (std::nothrow) QXBlob[entries.size()]);
  std::unique_ptr<u8[]> block(new (std::nothrow) u8[std::max<u64>(blockSize, 1)]);
  if (!blobs || !block) return QX_ERR_NO_MEMORY;

  // Reads the data in the order the check walked it: an entry's mask, then its pixels.
  QXByteReader source(data);
  u8* storage = block.get();
  for (size_t i = 0; i < entries.size(); ++i) {
    const BlobEntry& e = entries[i];
    QXBlob& blob = blobs[i];
    blob.blobId = e.id;
    blob.format = format;
    blob.pixelBytes = raw ? e.pixelSize : 2u * e.pixelSize;
    blob.maskOffset = roundEven(blob.pixelBytes);
    blob.pixels = reinterpret_cast<u16*>(storage);
    if (e.hasMask) {
      blob.mask = storage + blob.maskOffset;
      blob.maskBytes = e.maskSize;
      source.bytes(blob.mask, e.maskSize);
    }
    QXByteReader pixels(source.view(e.pixelSize));
    // Indices become 16-bit colours here, so drawing needs no palette. 100 index bytes give
    // pixelBytes 200 and 100 turns of the loop.
    for (u32 p = 0; p < blob.pixelBytes / 2; ++p) blob.pixels[p] = raw ? pixels.u16le() : palette[pixels.u8v()];
    blob.active = 1;
    blob.loadFlag = 1;
    blob.width = e.width;
    blob.height = e.height;
    blob.hasMask = e.hasMask ? 1 : 0;
    storage += blob.maskOffset + roundEven(e.hasMask ? e.maskSize : 0u);
  }

  // Moving the owners leaves the memory where it is, so the pixel and mask pointers set above stay
  // valid.
  blobs_ = std::move(blobs);
  block_ = std::move(block);
  blockSize_ = static_cast<u32>(blockSize);
  count_ = count;
  // Laid out before registering, so a blob reached through the map has already been through the
  // layout.
  layOut();
  registerBlobs();
  return prepare ? query(0) : QX_OK;
}

// Leaves setId_ and the global list alone; taking the set off the list is the caller's part.
i32 QXBlobSet::unload() {
  for (i32 i = 0; i < count_; ++i) {
    QXBlob* blob = &blobs_[i];
    // Another set may have registered the same id since, and its entry must stay.
    if (blob->blobId >= 0 && blob->blobId < g.mapSize && g.map[blob->blobId] == blob) {
      g.map[blob->blobId] = nullptr;
      g.sizes[blob->blobId] = QXBlobSize{};
    }
  }
  blobs_.reset();
  block_.reset();
  layoutSpans_.reset();
  layoutPixels_.reset();
  blockSize_ = 0;
  count_ = 0;
  return QX_OK;
}

// The copies are numbered from firstBlobId in order, whatever ids the source used: 500 gives 500,
// 501, 502. They are registered at once, but the caller still has to set the set id and list the
// copy.
std::unique_ptr<QXBlobSet> QXBlobSet::clone(i16 firstBlobId) const {
  std::unique_ptr<QXBlobSet> copy(new (std::nothrow) QXBlobSet);
  if (!copy) return nullptr;
  if (count_ > 0) {
    copy->blobs_.reset(new (std::nothrow) QXBlob[static_cast<size_t>(count_)]);
    copy->block_.reset(new (std::nothrow) u8[std::max<u32>(blockSize_, 1)]);
    if (!copy->blobs_ || !copy->block_) return nullptr;
    std::memcpy(copy->block_.get(), block_.get(), blockSize_);
  }
  copy->blockSize_ = blockSize_;
  // Set after the arrays exist, so a copy given up earlier is destroyed without walking missing
  // blobs.
  copy->count_ = count_;
  const u8* oldBase = block_.get();
  u8* newBase = copy->block_.get();
  for (i32 i = 0; i < count_; ++i) {
    const QXBlob& from = blobs_[i];
    QXBlob& to = copy->blobs_[i];
    to = from;
    to.active = 1;
    to.blobId = static_cast<i16>(firstBlobId + i);
    // The pointer moves to the same offset in the new block: 40 bytes into the old one becomes 40
    // bytes into the new.
    to.pixels = reinterpret_cast<u16*>(newBase + (reinterpret_cast<const u8*>(from.pixels) - oldBase));
    to.mask = from.mask ? newBase + (from.mask - oldBase) : nullptr;
  }
  copy->layOut();
  copy->registerBlobs();
  return copy;
}

namespace {

// Widens the channels to 8 bits, adds the shift and packs them again. Red 31 is 248; with -16 it
// becomes 232, which packs to 29. Small positive shifts can vanish: 128 + 4 = 132 still packs to
// 16.
u16 tint565(u16 p, i8 red, i8 green, i8 blue) {
  const u8 r = QXClampChannel(((p >> 8) & 0xF8) + red);
  const u8 gr = QXClampChannel(((p >> 3) & 0xFC) + green);
  const u8 b = QXClampChannel(((p << 3) & 0xF8) + blue);
  return static_cast<u16>((r >> 3) << 11 | (gr >> 2) << 5 | (b >> 3));
}

// As tint565 with 4-bit channels; the low four bits, the alpha, pass through unchanged.
u16 tint4444(u16 p, i8 red, i8 green, i8 blue) {
  const u8 r = QXClampChannel(((p >> 8) & 0xF0) + red);
  const u8 gr = QXClampChannel(((p >> 4) & 0xF0) + green);
  const u8 b = QXClampChannel((p & 0xF0) + blue);
  return static_cast<u16>((r >> 4) << 12 | (gr >> 4) << 8 | (b & 0xF0) | (p & 0x000F));
}

}  // namespace

// Changes the stored pixels, so repeated tints add up. With a reference set, a pixel is tinted
// where the reference's pixel at the same index has the key colour; blobs whose pixel sizes differ
// are left as they are.
i32 QXBlobSet::tint(i8 red, i8 green, i8 blue, const QXBlobSet* reference, u16 keyColour) {
  if (count_ <= 0) return QX_ERR_GENERAL;
  if (reference && reference->count_ != count_) return QX_ERR_GENERAL;
  // The first blob speaks for the set, since a load gives its blobs one format.
  const bool rgba = blobs_[0].format == QX_BLOB_FORMAT_RGBA4444;
  // Leaves alpha out of the comparison: 0xF00F and 0xF008 count as the same key.
  const u16 keyMask = rgba ? 0xFFF0 : 0xFFFF;
  for (i32 i = 0; i < count_; ++i) {
    QXBlob& blob = blobs_[i];
    const QXBlob* ref = reference ? &reference->blobs_[i] : nullptr;
    if (ref && ref->pixelBytes != blob.pixelBytes) continue;
    for (u32 p = 0; p < blob.pixelBytes / 2; ++p) {
      if (ref && (ref->pixels[p] & keyMask) != (keyColour & keyMask)) continue;
      blob.pixels[p] = rgba ? tint4444(blob.pixels[p], red, green, blue) : tint565(blob.pixels[p], red, green, blue);
    }
  }
  // The layout keeps pixels in an array of its own, which would still show the old colours.
  layOut();
  return QX_OK;
}

i32 QXBlobSet::query(i32) { return QX_OK; }

i32 QXBlobSet::loadSet(u16 setId, bool prepare, bool exactId) {
  const i32 status = load(setId, prepare, exactId);
  // Recorded on success alone, as QXFindBlobSet matches on it.
  if (status == QX_OK) setId_ = setId;
  return status;
}

i32 QXBlobSet::load(u16 setId, bool prepare, bool exactId) {
  QXResource* resource = QXGetResourceManager().findResource(QX_TYPE_QBST, setId, exactId ? 1 : 0);
  if (!resource) return QX_ERR_NOT_FOUND;
  const std::span<const u8> data(static_cast<const u8*>(resource->getData()), resource->getData() ? resource->getSize() : 0);
  // Sets load on a 16-bit screen only; an empty resource fails the same way.
  const i32 status = QXGetScreenDepth() == 16 && !data.empty() ? loadFromMemory(data, prepare) : QX_ERR_GENERAL;
  // Must come after the load, which reads unpacked data straight from the resource; the set then
  // has its own copy.
  QXDisposeResource(resource);
  return status;
}

// The tables.

namespace {

i32 firstFreeSlot() {
  for (i32 i = 0; i < g.listSize; ++i)
    if (!g.list[i]) return i;
  return -1;
}

}  // namespace

// Deletes the sets still listed. Non-zero sizes from the application info replace the defaults and
// stay for later calls.
i32 QXAllocBlobTables() {
  QXStopGraphicsBlob();
  const QXAppInfo& info = QXGetAppInfo();
  if (info.blobMapSize != 0) g.defaultMapSize = info.blobMapSize;
  if (info.blobSetSlots != 0) g.defaultListSize = info.blobSetSlots;
  g.map.reset(new (std::nothrow) QXBlob*[g.defaultMapSize]());
  g.sizes.reset(new (std::nothrow) QXBlobSize[g.defaultMapSize]());
  g.list.reset(new (std::nothrow) QXBlobSet*[g.defaultListSize]());
  if (!g.map || !g.sizes || !g.list) {
    g.map.reset();
    g.sizes.reset();
    g.list.reset();
    return QX_ERR_GENERAL;
  }
  // Set once the three arrays exist; after a failure both sizes are still 0 and lookups find
  // nothing.
  g.mapSize = g.defaultMapSize;
  g.listSize = g.defaultListSize;
  return QX_OK;
}

i32 QXStopGraphicsBlob() {
  for (i32 i = 0; i < g.listSize; ++i) {
    // The sets go while the map is still there, because their unload clears their entries in it.
    delete g.list[i];
    g.list[i] = nullptr;
  }
  g.list.reset();
  g.listSize = 0;
  g.map.reset();
  g.sizes.reset();
  g.mapSize = 0;
  return QX_OK;
}

void QXResetBlobGlobals() {
  // Overwriting g would lose the listed sets, so they are deleted first.
  QXStopGraphicsBlob();
  g = BlobGlobals();
  QXClipBlobsToPlane();
}

// A set already listed counts as success and is not read again.
i32 QXLoadBlobSet(u16 setId, bool prepare, bool exactId) {
  if (QXFindBlobSet(setId)) return QX_OK;
  // A set only registers its blobs once it loaded, and only when it can be listed.
  if (firstFreeSlot() < 0) return QX_ERR_FULL;
  std::unique_ptr<QXBlobSet> set(new (std::nothrow) QXBlobSet);
  if (!set) return QX_ERR_NO_MEMORY;
  if (const i32 status = set->loadSet(setId, prepare, exactId); status != QX_OK) return status;
  // Until the set is listed the local pointer owns it, so a failure here destroys it and withdraws
  // its blobs.
  if (const i32 status = QXAddBlobSet(set.get()); status != QX_OK) return status;
  set.release();
  return QX_OK;
}

i32 QXDeleteBlobSet(u16 setId) {
  QXBlobSet* set = QXFindBlobSet(setId);
  if (!set) return QX_ERR_GENERAL;
  QXRemoveBlobSet(set);
  delete set;
  return QX_OK;
}

i32 QXCopyBlobSet(u16 sourceSetId, u16 newSetId, i16 firstBlobId) {
  const QXBlobSet* source = QXFindBlobSet(sourceSetId);
  if (!source) return QX_ERR_NOT_FOUND;
  // An existing set under the new id is kept as it is, and firstBlobId is then ignored.
  if (QXFindBlobSet(newSetId)) return QX_OK;
  if (firstFreeSlot() < 0) return QX_ERR_FULL;
  std::unique_ptr<QXBlobSet> copy = source->clone(firstBlobId);
  if (!copy) return QX_ERR_FULL;
  copy->setSetId(newSetId);
  if (const i32 status = QXAddBlobSet(copy.get()); status != QX_OK) return status;
  copy.release();
  return QX_OK;
}

i32 QXTintBlobSet(u16 setId, i8 red, i8 green, i8 blue, u16 referenceSetId, u16 keyColour) {
  QXBlobSet* set = QXFindBlobSet(setId);
  const QXBlobSet* reference = referenceSetId == QX_NONE ? nullptr : QXFindBlobSet(referenceSetId);
  // A reference that is named but not loaded is an error; treating it as none would tint the whole
  // set.
  if (!set || (referenceSetId != QX_NONE && !reference)) return QX_ERR_NOT_FOUND;
  return set->tint(red, green, blue, reference, keyColour);
}

i32 QXQueryBlobSet(u16 setId, i32 value) {
  QXBlobSet* set = QXFindBlobSet(setId);
  return set ? set->query(value) : QX_ERR_GENERAL;
}

QXBlob* QXGetBlob(u16 reference) { return QXGetBlobById(reference & QX_BLOB_INDEX_MASK); }

QXBlob* QXGetBlobById(i32 blobId) { return blobId >= 0 && blobId < g.mapSize ? g.map[blobId] : nullptr; }

QXBlobSize QXGetBlobSizeById(i32 blobId) { return blobId >= 0 && blobId < g.mapSize ? g.sizes[blobId] : QXBlobSize{}; }

u16 QXGetBlobMapSize() { return g.mapSize; }

// A slot counts as free when it is empty or its blob is marked inactive; -1 when neither is found.
i32 _FindInactiveBlob() {
  for (i32 i = 0; i < g.mapSize; ++i)
    if (!g.map[i] || !g.map[i]->active) return i;
  return -1;
}

QXBlobSet* QXFindBlobSet(u16 setId) {
  for (i32 i = 0; i < g.listSize; ++i)
    if (g.list[i] && g.list[i]->setId() == setId) return g.list[i];
  return nullptr;
}

// On success the list owns the set; on QX_ERR_FULL the caller still does.
i32 QXAddBlobSet(QXBlobSet* set) {
  const i32 slot = firstFreeSlot();
  if (slot < 0) return QX_ERR_FULL;
  g.list[slot] = set;
  return QX_OK;
}

// Takes the set off the list without deleting it, and its blobs stay registered until it unloads.
// A set that is not listed gives QX_ERR_FULL.
i32 QXRemoveBlobSet(QXBlobSet* set) {
  for (i32 i = 0; i < g.listSize; ++i) {
    if (g.list[i] == set) {
      g.list[i] = nullptr;
      return QX_OK;
    }
  }
  return QX_ERR_FULL;
}

u16 QXGetBlobSetListSize() { return g.listSize; }

// Null also for a slot that is empty, so a walk over the list must check what it gets.
QXBlobSet* QXGetBlobSetAt(i32 slot) { return slot >= 0 && slot < g.listSize ? g.list[slot] : nullptr; }
