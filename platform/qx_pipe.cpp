#include "platform/qx_pipe.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/qx_blob.h"
#include "platform/qx_raster.h"
#include "platform/qx_rotate.h"
#include "base/qx_status.h"
#include "platform/qx_system.h"

namespace {

// Fields are written and read at their offsets in the machine's own byte order; the buffer never
// leaves memory.
template <typename T>
void Put(u8* command, size_t offset, T value) {
  std::memcpy(command + offset, &value, sizeof value);
}

template <typename T>
T Get(const u8* command, size_t offset) {
  T value;
  std::memcpy(&value, command + offset, sizeof value);
  return value;
}

// The rectangle x, y, width, height clipped to the drawing plane as exclusive corners.
void ClipToPlane(const u8* c, size_t at, i32& x0, i32& y0, i32& x1, i32& y1) {
  const QXPlane* plane = QXGetDrawPlane();
  const i32 x = Get<i16>(c, at), y = Get<i16>(c, at + 2), w = Get<i16>(c, at + 4), h = Get<i16>(c, at + 6);
  x0 = std::max(x, 0);
  y0 = std::max(y, 0);
  x1 = std::min<i32>(plane->width, x + w);
  y1 = std::min<i32>(plane->height, y + h);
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

u8* QXGraphicsPipe::start(u16 type, size_t length) {
  u8* c = reserve(length);
  if (!c) return nullptr;
  std::memset(c, 0, length);
  Put<u16>(c, 0, type);
  Put<u32>(c, 4, static_cast<u32>(length));
  return c;
}

u8* QXGraphicsPipe::startBlob(i16 x, i16 y, u16 flags, u16 alpha) {
  u8* c = start(QX_PIPE_BLOB, QX_PIPE_BLOB_SIZE);
  if (!c) return nullptr;
  Put<u16>(c, 16, flags);
  Put<i16>(c, 18, x);
  Put<i16>(c, 20, y);
  Put<u16>(c, 22, alpha);
  return c;
}

i32 QXGraphicsPipe::addBlob(u16 blobId, i16 x, i16 y, u16 flags, u16 alpha) {
  if (alpha == 0) return QX_OK;
  u8* c = startBlob(x, y, static_cast<u16>(flags & ~QX_PIPE_BLOB_POINTER), alpha);
  if (!c) return QX_ERR_FULL;
  Put<u16>(c, 8, blobId);
  return QX_OK;
}

i32 QXGraphicsPipe::addBlobPtr(const QXBlob* blob, i16 x, i16 y, u16 flags, u16 alpha) {
  if (alpha == 0) return QX_OK;
  u8* c = startBlob(x, y, static_cast<u16>(flags | QX_PIPE_BLOB_POINTER), alpha);
  if (!c) return QX_ERR_FULL;
  Put<const QXBlob*>(c, 8, blob);
  return QX_OK;
}

i32 QXGraphicsPipe::addFillRect(u32 colour, i16 x, i16 y, i16 width, i16 height, u16 flags, u16 alpha) {
  if (alpha == 0) return QX_OK;
  u8* c = start(QX_PIPE_FILL, QX_PIPE_FILL_SIZE);
  if (!c) return QX_ERR_FULL;
  Put<u32>(c, 8, colour);
  Put<i16>(c, 12, x);
  Put<i16>(c, 14, y);
  Put<i16>(c, 16, width);
  Put<i16>(c, 18, height);
  Put<u16>(c, 20, flags);
  Put<u16>(c, 22, alpha);
  return QX_OK;
}

i32 QXGraphicsPipe::addFillRectR(u32 colour, const QXRect& rect, u16 flags, u16 alpha) {
  return addFillRect(colour, rect.x, rect.y, rect.width, rect.height, flags, alpha);
}

i32 QXGraphicsPipe::addSprite(u16 planeId, i16 x, i16 y, u16 flags, u16 alpha, i16 angle) {
  if (alpha == 0 || angle < 0 || angle > 255) return QX_OK;
  const QXPlane* plane = QXGetPlane(planeId, false);
  if (!plane) return QX_OK;
  u8* c = start(QX_PIPE_ROTATED_PLANE, QX_PIPE_ROTATED_PLANE_SIZE);
  if (!c) return QX_ERR_FULL;
  Put<const QXPlane*>(c, 8, plane);
  Put<i16>(c, 16, x);
  Put<i16>(c, 18, y);
  Put<u16>(c, 20, flags);
  Put<u16>(c, 22, alpha);
  Put<i16>(c, 24, QXAngleTable[angle].sine);
  Put<i16>(c, 26, static_cast<i16>(-QXAngleTable[angle].negCosine));
  Put<i16>(c, 28, angle);
  return QX_OK;
}

i32 QXGraphicsPipe::addPlaneRect(u16 planeId, i16 srcX, i16 srcY, i16 dstX, i16 dstY, i16 width, i16 height,
                                 u16 flags) {
  const QXPlane* plane = QXGetPlane(planeId, false);
  if (!plane) return QX_OK;
  u8* c = start(QX_PIPE_PLANE_RECT, QX_PIPE_PLANE_RECT_SIZE);
  if (!c) return QX_ERR_FULL;
  Put<const QXPlane*>(c, 8, plane);
  Put<i16>(c, 16, srcX);
  Put<i16>(c, 18, srcY);
  Put<i16>(c, 20, dstX);
  Put<i16>(c, 22, dstY);
  Put<i16>(c, 24, width);
  Put<i16>(c, 26, height);
  Put<u16>(c, 28, flags);
  return QX_OK;
}

i32 QXGraphicsPipe::addPlaneRectR(u16 planeId, const QXRect& src, i16 dstX, i16 dstY, u16 flags) {
  return addPlaneRect(planeId, src.x, src.y, dstX, dstY, src.width, src.height, flags);
}

i32 QXGraphicsPipe::addGradient(u32 topColour, u32 bottomColour, i16 x, i16 y, i16 width, i16 height, u16 flags,
                                u16 alpha) {
  if (alpha == 0) return QX_OK;
  u8* c = start(QX_PIPE_GRADIENT, QX_PIPE_GRADIENT_SIZE);
  if (!c) return QX_ERR_FULL;
  Put<u32>(c, 8, topColour);
  Put<u32>(c, 12, bottomColour);
  Put<i16>(c, 16, x);
  Put<i16>(c, 18, y);
  Put<i16>(c, 20, width);
  Put<i16>(c, 22, height);
  Put<u16>(c, 24, flags);
  Put<u16>(c, 26, alpha);
  return QX_OK;
}

i32 QXGraphicsPipe::addGradientR(u32 topColour, u32 bottomColour, const QXRect& rect, u16 flags, u16 alpha) {
  return addGradient(topColour, bottomColour, rect.x, rect.y, rect.width, rect.height, flags, alpha);
}

i32 QXGraphicsPipe::flush() {
  const u8* end = write_;
  for (const u8* c = buffer_.get(); c && c < end;) {
    const u32 length = Get<u32>(c, 4);
    // The next blob's record is asked for now, so that it has arrived from memory when its turn comes.
    const u8* next = c + length;
    if (next < end && Get<u16>(next, 0) == QX_PIPE_BLOB && (Get<u16>(next, 16) & QX_PIPE_BLOB_POINTER))
      __builtin_prefetch(Get<const QXBlob*>(next, 8));
    execute(c, Get<u16>(c, 0));
    c = next;
  }
  rewind();
  return QX_OK;
}

void QXGraphicsPipe::execute(const u8* c, u16 type) const {
  switch (type) {
    case QX_PIPE_BLOB: {
      const u16 flags = Get<u16>(c, 16);
      const i16 x = Get<i16>(c, 18), y = Get<i16>(c, 20);
      const u16 alpha = Get<u16>(c, 22);
      if (flags & QX_PIPE_BLOB_POINTER) {
        QXDrawBlobPtr(Get<const QXBlob*>(c, 8), x, y, flags, alpha);
      } else {
        QXDrawBlob(Get<u16>(c, 8), x, y, flags, alpha);
      }
      break;
    }
    case QX_PIPE_FILL: {
      i32 x0, y0, x1, y1;
      ClipToPlane(c, 12, x0, y0, x1, y1);
      QXLLFill16BPP(x0, y0, x1, y1, static_cast<u16>(Get<u32>(c, 8)), Get<u16>(c, 20), Get<u16>(c, 22));
      break;
    }
    case QX_PIPE_ROTATED_PLANE: {
      const QXPlane* plane = Get<const QXPlane*>(c, 8);
      const i16 x = Get<i16>(c, 16), y = Get<i16>(c, 18), sine = Get<i16>(c, 24), cosine = Get<i16>(c, 26);
      const u16 flags = Get<u16>(c, 20), alpha = Get<u16>(c, 22);
      if (sine == 0 && cosine == 256 && alpha >= 255 && flags == 0) {
        QXSpriteDraw(plane, 0, 0, static_cast<i16>(x - plane->width / 2),
                     static_cast<i16>(y - plane->height / 2), plane->width, plane->height);
      } else {
        QXDrawRotatedPlanePtr(plane, x, y, Get<i16>(c, 28), sine, cosine, alpha, flags);
      }
      break;
    }
    case QX_PIPE_PLANE_RECT:
      QXSpriteDraw(Get<const QXPlane*>(c, 8), Get<i16>(c, 16), Get<i16>(c, 18),
                   Get<i16>(c, 20), Get<i16>(c, 22), Get<i16>(c, 24), Get<i16>(c, 26));
      break;
    case QX_PIPE_GRADIENT: {
      i32 x0, y0, x1, y1;
      ClipToPlane(c, 16, x0, y0, x1, y1);
      QXGradientFillRect16(x0, y0, x1, y1, static_cast<u16>(Get<u32>(c, 8)), static_cast<u16>(Get<u32>(c, 12)),
                           Get<u16>(c, 24), Get<u16>(c, 26));
      break;
    }
    default:
      break;
  }
}
