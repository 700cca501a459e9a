#include "platform/qx_pipe.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "platform/qx_blob.h"
#include "platform/qx_raster.h"
#include "platform/qx_rotate.h"
#include "base/qx_status.h"
#include "platform/qx_system.h"

namespace {

// A field stored straight into a record being queued, which may lie at any alignment.
template <typename Field>
void Store(u8* record, size_t offset, Field value) {
  std::memcpy(record + offset, &value, sizeof value);
}

// A record, or a field of one, read from the buffer where it lies, at any alignment.
template <typename Field>
Field Load(const u8* record, size_t offset = 0) {
  Field value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// The blob of the command at c when it is one queued by pointer. Its fields are read one by one: a
// record copied whole goes through the stack, and the pointer read back from there waits on the copy.
const QXBlob* BlobAt(const u8* c, const u8* end) {
  if (c >= end || Load<u16>(c, offsetof(QXPipeHeader, type)) != QX_PIPE_BLOB ||
      !(Load<u16>(c, offsetof(QXPipeBlob, flags)) & QX_PIPE_BLOB_POINTER))
    return nullptr;
  return Load<const QXBlob*>(c, offsetof(QXPipeBlob, blob));
}

// A blob command at c, by id or by pointer.
template <typename Reference>
void StoreBlob(u8* c, Reference reference, i16 x, i16 y, u16 flags, u16 alpha) {
  Store(c, offsetof(QXPipeBlob, header), QXPipeHeader{QX_PIPE_BLOB, 0, static_cast<u32>(QX_PIPE_BLOB_SIZE)});
  Store(c, offsetof(QXPipeBlob, blob), reference);
  Store(c, offsetof(QXPipeBlob, flags), flags);
  Store(c, offsetof(QXPipeBlob, x), x);
  Store(c, offsetof(QXPipeBlob, y), y);
  Store(c, offsetof(QXPipeBlob, alpha), alpha);
}

// The rectangle x, y, width, height clipped to the drawing plane as exclusive corners.
void ClipToPlane(i32 x, i32 y, i32 w, i32 h, i32& x0, i32& y0, i32& x1, i32& y1) {
  const QXPlane* plane = QXGetDrawPlane();
  x0 = std::max(x, 0);
  y0 = std::max(y, 0);
  x1 = std::min<i32>(plane->width, x + w);
  y1 = std::min<i32>(plane->height, y + h);
}

// The same, inside the clip rectangle too while one is set, as for the blobs and plane copies drawn
// beside it: what is drawn under a clip stays inside it whatever its kind.
void ClipToPlaneAndClip(i32 x, i32 y, i32 w, i32 h, i32& x0, i32& y0, i32& x1, i32& y1) {
  ClipToPlane(x, y, w, h, x0, y0, x1, y1);
  if (const QXRect* clip = QXGetClipRect()) {
    x0 = std::max<i32>(x0, clip->x);
    y0 = std::max<i32>(y0, clip->y);
    x1 = std::min<i32>(x1, clip->x + clip->width);
    y1 = std::min<i32>(y1, clip->y + clip->height);
  }
}

}  // namespace

QXGraphicsPipe::QXGraphicsPipe(size_t size) : buffer_(new (std::nothrow) u8[size]) {
  QXTrace(0, "QXGraphicsPipe::QXGraphicsPipe enters (this=%lx)", reinterpret_cast<long>(this));
  if (buffer_) size_ = size;
  rewind();
}

QXGraphicsPipe::~QXGraphicsPipe() = default;

void QXGraphicsPipe::rewind() {
  write_ = buffer_.get();
  free_ = size_;
}

u8* QXGraphicsPipe::reserve(size_t n) {
  if (n > free_) {
    if (!autoFlush_ || n > size_) return nullptr;
    flush();
  }
  u8* place = write_;
  write_ += n;
  free_ -= n;
  return place;
}

template <typename Record>
i32 QXGraphicsPipe::put(u16 type, Record record) {
  u8* c = reserve(sizeof record);
  if (!c) return QX_ERR_FULL;
  record.header = QXPipeHeader{type, 0, static_cast<u32>(sizeof record)};
  std::memcpy(c, &record, sizeof record);
  return QX_OK;
}

// Written in place, field by field: a sprite is the command queued most, and a record built aside and
// copied whole costs it more than its drawing's set-up. The flush that a full pipe needs first is a call
// of its own, so that queueing into room saves no registers for it.
template <typename Reference>
i32 QXGraphicsPipe::putBlob(Reference reference, i16 x, i16 y, u16 flags, u16 alpha) {
  if (QX_PIPE_BLOB_SIZE > free_) return putBlobAfterFlush(reference, x, y, flags, alpha);
  StoreBlob(reserve(QX_PIPE_BLOB_SIZE), reference, x, y, flags, alpha);
  return QX_OK;
}

template <typename Reference>
[[gnu::noinline]] i32 QXGraphicsPipe::putBlobAfterFlush(Reference reference, i16 x, i16 y, u16 flags, u16 alpha) {
  u8* c = reserve(QX_PIPE_BLOB_SIZE);
  if (!c) return QX_ERR_FULL;
  StoreBlob(c, reference, x, y, flags, alpha);
  return QX_OK;
}

i32 QXGraphicsPipe::addBlob(u16 blobId, i16 x, i16 y, u16 flags, u16 alpha) {
  if (alpha == 0) return QX_OK;
  return putBlob(blobId, x, y, static_cast<u16>(flags & ~QX_PIPE_BLOB_POINTER), alpha);
}

i32 QXGraphicsPipe::addBlobPtr(const QXBlob* blob, i16 x, i16 y, u16 flags, u16 alpha) {
  if (alpha == 0) return QX_OK;
  return putBlob(blob, x, y, static_cast<u16>(flags | QX_PIPE_BLOB_POINTER), alpha);
}

i32 QXGraphicsPipe::addFillRect(u32 colour, i16 x, i16 y, i16 width, i16 height, u16 flags, u16 alpha) {
  if (alpha == 0) return QX_OK;
  return put(QX_PIPE_FILL, QXPipeFill{{}, colour, x, y, width, height, flags, alpha});
}

i32 QXGraphicsPipe::addFillRectR(u32 colour, const QXRect& rect, u16 flags, u16 alpha) {
  return addFillRect(colour, rect.x, rect.y, rect.width, rect.height, flags, alpha);
}

i32 QXGraphicsPipe::addSprite(u16 planeId, i16 x, i16 y, u16 flags, u16 alpha, i16 angle) {
  if (alpha == 0 || angle < 0 || angle > 255) return QX_OK;
  const QXPlane* plane = QXGetPlane(planeId, false);
  if (!plane) return QX_OK;
  return put(QX_PIPE_ROTATED_PLANE,
             QXPipeRotatedPlane{{}, plane, x, y, flags, alpha, QXAngleTable[angle].sine,
                                static_cast<i16>(-QXAngleTable[angle].negCosine), angle});
}

i32 QXGraphicsPipe::addPlaneRect(u16 planeId, i16 srcX, i16 srcY, i16 dstX, i16 dstY, i16 width, i16 height,
                                 u16 flags) {
  const QXPlane* plane = QXGetPlane(planeId, false);
  if (!plane) return QX_OK;
  return put(QX_PIPE_PLANE_RECT, QXPipePlaneRect{{}, plane, srcX, srcY, dstX, dstY, width, height, flags});
}

i32 QXGraphicsPipe::addPlaneRectR(u16 planeId, const QXRect& src, i16 dstX, i16 dstY, u16 flags) {
  return addPlaneRect(planeId, src.x, src.y, dstX, dstY, src.width, src.height, flags);
}

i32 QXGraphicsPipe::addGradient(u32 topColour, u32 bottomColour, i16 x, i16 y, i16 width, i16 height, u16 flags,
                                u16 alpha) {
  if (alpha == 0) return QX_OK;
  return put(QX_PIPE_GRADIENT, QXPipeGradient{{}, topColour, bottomColour, x, y, width, height, flags, alpha});
}

i32 QXGraphicsPipe::addGradientR(u32 topColour, u32 bottomColour, const QXRect& rect, u16 flags, u16 alpha) {
  return addGradient(topColour, bottomColour, rect.x, rect.y, rect.width, rect.height, flags, alpha);
}

i32 QXGraphicsPipe::flush() {
  const u8* end = write_;
  if (end == buffer_.get()) return QX_OK;
  // No command moves the drawing plane or the clip, so the blobs are all drawn under one reading of them.
  const QXBlobPainter painter;
  for (const u8* c = buffer_.get(); c && c < end;) {
    const QXPipeHeader header = Load<QXPipeHeader>(c);
    // Sprites ahead are asked for from memory while this command is drawn: the record of the one after
    // next, and where the next one's rows begin, its record asked for a command before.
    const u8* next = c + header.length;
    if (const QXBlob* blob = BlobAt(next, end)) {
      QXPrefetchBlobRows(*blob);
      if (const QXBlob* after = BlobAt(next + Load<QXPipeHeader>(next).length, end)) __builtin_prefetch(after);
    }
    execute(c, header.type, painter);
    c = next;
  }
  rewind();
  return QX_OK;
}

void QXGraphicsPipe::execute(const u8* c, u16 type, const QXBlobPainter& painter) const {
  switch (type) {
    case QX_PIPE_BLOB: {
      // Field by field, as BlobAt reads it. An id past the map draws nothing, as QXDrawBlob gives it.
      const u16 flags = Load<u16>(c, offsetof(QXPipeBlob, flags));
      const QXBlob* blob = flags & QX_PIPE_BLOB_POINTER ? Load<const QXBlob*>(c, offsetof(QXPipeBlob, blob))
                                                        : QXGetBlob(Load<u16>(c, offsetof(QXPipeBlob, blob)));
      painter.draw(blob, Load<i16>(c, offsetof(QXPipeBlob, x)), Load<i16>(c, offsetof(QXPipeBlob, y)), flags,
                   Load<u16>(c, offsetof(QXPipeBlob, alpha)));
      break;
    }
    case QX_PIPE_FILL: {
      const QXPipeFill r = Load<QXPipeFill>(c);
      i32 x0, y0, x1, y1;
      ClipToPlaneAndClip(r.x, r.y, r.width, r.height, x0, y0, x1, y1);
      QXLLFill16BPP(x0, y0, x1, y1, static_cast<u16>(r.colour), r.flags, r.alpha);
      break;
    }
    case QX_PIPE_ROTATED_PLANE: {
      const QXPipeRotatedPlane r = Load<QXPipeRotatedPlane>(c);
      if (r.sine == 0 && r.cosine == 256 && r.alpha >= 255 && r.flags == 0) {
        QXSpriteDraw(r.plane, 0, 0, static_cast<i16>(r.x - r.plane->width / 2),
                     static_cast<i16>(r.y - r.plane->height / 2), r.plane->width, r.plane->height);
      } else {
        QXDrawRotatedPlanePtr(r.plane, r.x, r.y, r.angle, r.sine, r.cosine, r.alpha, r.flags);
      }
      break;
    }
    case QX_PIPE_PLANE_RECT: {
      const QXPipePlaneRect r = Load<QXPipePlaneRect>(c);
      QXSpriteDraw(r.plane, r.srcX, r.srcY, r.dstX, r.dstY, r.width, r.height);
      break;
    }
    case QX_PIPE_GRADIENT: {
      // Only the plane bounds it: rows cut by a clip would move its ramp, and none is drawn under one.
      const QXPipeGradient r = Load<QXPipeGradient>(c);
      i32 x0, y0, x1, y1;
      ClipToPlane(r.x, r.y, r.width, r.height, x0, y0, x1, y1);
      QXGradientFillRect16(x0, y0, x1, y1, static_cast<u16>(r.topColour), static_cast<u16>(r.bottomColour), r.flags,
                           r.alpha);
      break;
    }
    default:
      break;
  }
}
