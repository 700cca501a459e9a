// The deferred drawing pipe: fixed-size drawing commands queued into one buffer and executed in order
// into the drawing plane when flushed. A full pipe flushes itself (auto-flush) and takes the new command.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/qx_plane.h"
#include "base/qx_types.h"

struct QXBlob;
class QXBlobPainter;

// Command kinds. Every record starts with the header (type, 0, the record's length in bytes) and is
// copied in and out of the buffer, in the machine's own layout: the buffer never leaves memory.
// The pointer fields are pointer-sized, so the blob, rotated-plane and plane-rectangle records are
// longer than 32-bit records; fill and gradient records hold no pointer.
enum QXPipeCommand : u16 {
  QX_PIPE_BLOB = 1,
  QX_PIPE_FILL = 2,
  QX_PIPE_ROTATED_PLANE = 3,
  QX_PIPE_PLANE_RECT = 4,
  QX_PIPE_GRADIENT = 5,
};

struct QXPipeHeader {
  u16 type;
  u16 zero;
  u32 length;
};
struct QXPipeBlob {
  QXPipeHeader header;
  union {
    u16 id;
    const QXBlob* pointer;  // with QX_PIPE_BLOB_POINTER in the flags
  } blob;
  u16 flags;
  i16 x, y;
  u16 alpha;
};
struct QXPipeFill {
  QXPipeHeader header;
  u32 colour;
  i16 x, y, width, height;
  u16 flags, alpha;
};
struct QXPipeRotatedPlane {
  QXPipeHeader header;
  const QXPlane* plane;
  i16 x, y;  // the centre
  u16 flags, alpha;
  i16 sine, cosine;  // x 256
  i16 angle;
};
struct QXPipePlaneRect {
  QXPipeHeader header;
  const QXPlane* plane;
  i16 srcX, srcY, dstX, dstY, width, height;
  u16 flags;  // not used when executed
};
struct QXPipeGradient {
  QXPipeHeader header;
  u32 topColour, bottomColour;
  i16 x, y, width, height;
  u16 flags, alpha;
};

constexpr size_t QX_PIPE_BLOB_SIZE = sizeof(QXPipeBlob);
constexpr size_t QX_PIPE_FILL_SIZE = sizeof(QXPipeFill);
constexpr size_t QX_PIPE_ROTATED_PLANE_SIZE = sizeof(QXPipeRotatedPlane);
constexpr size_t QX_PIPE_PLANE_RECT_SIZE = sizeof(QXPipePlaneRect);
constexpr size_t QX_PIPE_GRADIENT_SIZE = sizeof(QXPipeGradient);

// Blob flag bit 0 in a queued blob command: the reference is a blob record pointer.
constexpr u16 QX_PIPE_BLOB_POINTER = 0x0001;

class QXGraphicsPipe {
 public:
  explicit QXGraphicsPipe(size_t size);
  ~QXGraphicsPipe();
  QXGraphicsPipe(const QXGraphicsPipe&) = delete;
  QXGraphicsPipe& operator=(const QXGraphicsPipe&) = delete;

  void rewind();
  // The place for n bytes; none when they do not fit and auto-flush is off.
  u8* reserve(size_t n);

  i32 addBlob(u16 blobId, i16 x, i16 y, u16 flags, u16 alpha);
  i32 addBlobPtr(const QXBlob* blob, i16 x, i16 y, u16 flags, u16 alpha);
  i32 addFillRect(u32 colour, i16 x, i16 y, i16 width, i16 height, u16 flags, u16 alpha);
  i32 addFillRectR(u32 colour, const QXRect& rect, u16 flags, u16 alpha);
  i32 addSprite(u16 planeId, i16 x, i16 y, u16 flags, u16 alpha, i16 angle);
  i32 addPlaneRect(u16 planeId, i16 srcX, i16 srcY, i16 dstX, i16 dstY, i16 width, i16 height, u16 flags);
  i32 addPlaneRectR(u16 planeId, const QXRect& src, i16 dstX, i16 dstY, u16 flags);
  i32 addGradient(u32 topColour, u32 bottomColour, i16 x, i16 y, i16 width, i16 height, u16 flags, u16 alpha);
  i32 addGradientR(u32 topColour, u32 bottomColour, const QXRect& rect, u16 flags, u16 alpha);
  i32 flush();

  size_t size() const { return size_; }
  size_t freeBytes() const { return free_; }
  size_t used() const { return size_ - free_; }
  void setAutoFlush(bool on) { autoFlush_ = on; }

 private:
  // Copies the record, its header filled in, to the write position.
  template <typename Record>
  i32 put(u16 type, Record record);
  // A blob command by id or by pointer.
  template <typename Reference>
  i32 putBlob(Reference reference, i16 x, i16 y, u16 flags, u16 alpha);
  template <typename Reference>
  i32 putBlobAfterFlush(Reference reference, i16 x, i16 y, u16 flags, u16 alpha);
  void execute(const u8* command, u16 type, const QXBlobPainter& painter) const;

  std::unique_ptr<u8[]> buffer_;
  u8* write_ = nullptr;
  size_t size_ = 0;
  size_t free_ = 0;
  bool autoFlush_ = true;
};
