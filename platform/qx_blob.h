// Sprite sets ("qBST" resources) loaded into blob sets, the global blob map that turns a blob id into a
// loaded blob, and drawing blobs into the drawing plane.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "base/qx_types.h"

struct QXRect;

// The 16-bit blob reference word: the low 11 bits index the blob map, the bits above are drawing flags.
constexpr u16 QX_BLOB_INDEX_MASK = 0x07FF;
constexpr u16 QX_BLOB_FLIP_VERTICAL = 0x0800;
constexpr u16 QX_BLOB_FLIP_HORIZONTAL = 0x1000;
constexpr u16 QX_BLOB_NO_CLIP = 0x2000;
constexpr u16 QX_BLOB_ADDITIVE = 0x4000;

constexpr u8 QX_BLOB_FORMAT_RGB565 = 17;
constexpr u8 QX_BLOB_FORMAT_RGBA4444 = 19;

constexpr u32 QX_TYPE_QBST = QXFourCC("qBST");

// "qBST" packings; any value other than 0 and 8 means the LZ codec.
constexpr u8 QX_BLOB_PACK_NONE = 0;
constexpr u8 QX_BLOB_PACK_ZLIB = 8;

constexpr u16 QX_BLOB_MAP_DEFAULT_SIZE = 64;
constexpr u16 QX_BLOB_SET_LIST_DEFAULT_SIZE = 32;

// Blob clip modes.
constexpr i32 QX_BLOB_CLIP_NONE = 0;
constexpr i32 QX_BLOB_CLIP_PLANE = 1;
constexpr i32 QX_BLOB_CLIP_RECT = 2;

// A row of a laid-out blob: count columns from left (none for a row without an opaque pixel), their
// pixels from offset in each plane of the layout; solid when every one of them is opaque, without holes.
struct QXBlobSpan {
  u32 offset = 0;
  u16 left = 0;
  u16 count : 15 = 0;
  u16 solid : 1 = 0;
};

struct QXBlob {
  u8 active = 0;
  u8 loadFlag = 0;
  i16 width = 0;
  i16 height = 0;
  u8 format = 0;
  u8 hasMask = 0;
  // Pixel words in the blob's format: all width x height when unmasked, else only the opaque runs' pixels.
  u16* pixels = nullptr;
  // Run lengths, alternating transparent and opaque, the first transparent.
  u8* mask = nullptr;
  u32 pixelBytes = 0;
  u32 maskOffset = 0;
  i16 blobId = 0;
  // Bytes of the mask, so that a walk over it never reads past its end.
  u16 maskBytes = 0;
  // The colour of a laid-out blob's holes, one that none of its opaque pixels has, so that a row with
  // holes needs no mask (0 for RGBA 4-4-4-4, where alpha 0 draws nothing).
  u16 spanHole = 0;
  // A masked blob laid out for drawing by rows, by its set (none: drawn by its runs): for each row its
  // span, from its first opaque column to its last, every pixel of the span in place (transparent ones
  // spanHole), the rows back to back from spanPixels. An RGBA 4-4-4-4 blob has a second plane of the
  // same geometry, spanPlaneWords on, of its pixels converted to 5-6-5, so that drawing them by their
  // own alpha does not work each colour out again. The planes, and the layouts of a set's blobs, lie
  // back to back: a whole piece loaded at either end of a span reaches into the ones beside it, or into
  // the QX_BLOB_SPAN_MARGIN words before and after the set's layouts, and only its lanes on the span are
  // drawn.
  const QXBlobSpan* spans = nullptr;
  const u16* spanPixels = nullptr;
  size_t spanPlaneWords = 0;
};

constexpr size_t QX_BLOB_SPAN_MARGIN = 32;
// Records and words of a blob's layout; none without a mask, or on a processor that cannot draw from it.
struct QXBlobLayoutSize {
  size_t spans = 0;
  size_t pixels = 0;
};
QXBlobLayoutSize QXBlobLayoutSizeOf(const QXBlob& blob);
// Lays the blob out into storage of the sizes above and points it there; QX_BLOB_SPAN_MARGIN words
// before and after the pixels' storage must be readable.
void QXLayBlob(QXBlob& blob, QXBlobSpan* spans, u16* pixels);

class QXBlobSet {
 public:
  QXBlobSet() = default;
  ~QXBlobSet();
  QXBlobSet(const QXBlobSet&) = delete;
  QXBlobSet& operator=(const QXBlobSet&) = delete;

  i32 loadSet(u16 setId, bool prepare, bool exactId);
  i32 load(u16 setId, bool prepare, bool exactId);
  // Parses a whole "qBST" resource; registers the blobs in the blob map only once every check passed.
  i32 loadFromMemory(std::span<const u8> data, bool prepare);
  i32 unload();
  // A copy with its own pixels whose blobs take the ids firstBlobId, firstBlobId + 1, ...; null when
  // memory runs out. The copy's blobs are registered in the map.
  std::unique_ptr<QXBlobSet> clone(i16 firstBlobId) const;
  i32 tint(i8 red, i8 green, i8 blue, const QXBlobSet* reference, u16 keyColour);
  i32 query(i32 value);

  u16 setId() const { return setId_; }
  void setSetId(u16 id) { setId_ = id; }
  i16 count() const { return count_; }
  QXBlob* blob(i32 index) { return index >= 0 && index < count_ ? &blobs_[index] : nullptr; }
  const QXBlob* blob(i32 index) const { return index >= 0 && index < count_ ? &blobs_[index] : nullptr; }
  u32 blockSize() const { return blockSize_; }

 private:
  void registerBlobs();
  // Lays out every masked blob for drawing (QXLayBlob) after its pixels changed; when memory runs out
  // the blobs are left without, to be drawn by their runs.
  void layOut();

  u16 setId_ = 0;
  i16 count_ = 0;
  std::unique_ptr<QXBlob[]> blobs_;
  std::unique_ptr<u8[]> block_;
  u32 blockSize_ = 0;
  std::unique_ptr<QXBlobSpan[]> layoutSpans_;
  std::unique_ptr<u16[]> layoutPixels_;
};

// Tables, sized from the application info record (0 there keeps the defaults).
i32 QXAllocBlobTables();
i32 QXStopGraphicsBlob();
// Frees everything, forgets the sizes remembered from the application info record and restores the
// clip mode, for tests.
void QXResetBlobGlobals();

i32 QXLoadBlobSet(u16 setId, bool prepare, bool exactId);
i32 QXDeleteBlobSet(u16 setId);
i32 QXCopyBlobSet(u16 sourceSetId, u16 newSetId, i16 firstBlobId);
i32 QXTintBlobSet(u16 setId, i8 red, i8 green, i8 blue, u16 referenceSetId, u16 keyColour);
i32 QXQueryBlobSet(u16 setId, i32 value);

// The map entry of a reference word's low 11 bits.
QXBlob* QXGetBlob(u16 reference);
// The map entry of a whole blob id (the framework's and game's ids run past 2047); null outside the map.
QXBlob* QXGetBlobById(i32 blobId);
struct QXBlobSize {
  i16 width = 0;
  i16 height = 0;
};
// The size of that entry's blob; 0 x 0 where there is none.
QXBlobSize QXGetBlobSizeById(i32 blobId);
u16 QXGetBlobMapSize();
i32 _FindInactiveBlob();

QXBlobSet* QXFindBlobSet(u16 setId);
i32 QXAddBlobSet(QXBlobSet* set);
i32 QXRemoveBlobSet(QXBlobSet* set);
u16 QXGetBlobSetListSize();
// The set in list slot i, or null for a free slot or no list.
QXBlobSet* QXGetBlobSetAt(i32 slot);

// Drawing. The clip mode and rectangle are global; every blit stays inside the drawing plane whatever
// the mode.
void QXNoBlobClipping();
void QXClipBlobsToPlane();
void QXClipBlobsToRectangle(const QXRect& rect);
void QXClipBlobsToRectangleXYWH(i16 x, i16 y, i16 width, i16 height);
i32 QXGetBlobClipMode();
// Whether masked blobs are drawn from their layout (the default) or by their runs; both give the same
// pixels. Answers the setting before.
bool QXSetBlobLayoutDrawing(bool on);

// Where a blit writes: 16-bit pixels (and an optional mask of the same geometry, 0 = opaque) of
// width x height with rows pitch words apart.
struct QXBlobTarget {
  u16* pixels = nullptr;
  u16* mask = nullptr;
  i32 pitch = 0;
  i32 width = 0;
  i32 height = 0;
};

i32 QXDrawBlob(u16 reference, i16 x, i16 y, u16 flags, i32 alpha);
i32 QXDrawBlobPtr(const QXBlob* blob, i16 x, i16 y, u16 flags, i32 alpha);

// The planes of a blob's row layout: the pixels, and for RGBA 4-4-4-4 their 5-6-5 colours.
inline size_t QXBlobSpanPlanes(const QXBlob& blob) { return blob.format == QX_BLOB_FORMAT_RGBA4444 ? 2 : 1; }

// Asks for the start of what drawing the blob reads first, its rows' spans and each plane's first pixels,
// so that they are on their way while the sprite before it is drawn.
inline void QXPrefetchBlobRows(const QXBlob& blob) {
  __builtin_prefetch(blob.spans);
  for (size_t plane = 0; plane < QXBlobSpanPlanes(blob); ++plane)
    __builtin_prefetch(blob.spanPixels + plane * blob.spanPlaneWords);
}

// Blobs drawn one after another as QXDrawBlobPtr draws them, the drawing plane, its depth and the clip
// read once when it is made, and each blob cut once to where it can show: a queue of sprites costs
// each of them less than its drawing's own set-up. Nothing may change the drawing plane, the screen
// depth or the blob clip while one is in use.
class QXBlobPainter {
 public:
  QXBlobPainter();
  i32 draw(const QXBlob* blob, i32 x, i32 y, u16 flags, i32 alpha) const;

 private:
  // Columns left .. right - 1 and rows top .. bottom - 1.
  struct Bounds {
    i32 left = 0;
    i32 top = 0;
    i32 right = 0;
    i32 bottom = 0;
  };
  QXBlobTarget target_;
  i32 status_;
  Bounds plane_;
  // The plane's part inside the clip rectangle, or the whole plane without one.
  Bounds clipped_;
};
// Triples of (reference, x, y).
i32 QXDrawBlobs(i32 count, const i16* triples);
// Draws the source rectangle (the whole blob when null) of the blob placed at x, y; the rectangle is
// cut to the target first.
i32 QXBlitBlob(const QXBlobTarget& target, const QXBlob* blob, i32 x, i32 y, const QXRect* source, u16 flags,
               i32 alpha);

i32 QXCheckForPointInBlob(u16 reference, i16 blobX, i16 blobY, i16 pointX, i16 pointY);
i32 QXCheckForPointInBlobPtr(const QXBlob* blob, i16 blobX, i16 blobY, i16 pointX, i16 pointY);
i32 QXBlobHitTest(const QXBlob* blob, i32 x, i32 y);

i32 QXDrawLine(i16 x1, i16 y1, i16 x2, i16 y2, u16 colour);
void QXLLPlot(i16 x, i16 y, u16 colour);
// Triples of (x, y, colour).
void QXLLPlotList(const i16* triples, i32 count);
void QXPlot(i16 x, i16 y, u16 colour);
void QXPlotList(const i16* triples, i32 count);
