// The deferred drawing pipe: fixed-size drawing commands queued into one buffer and executed in order
// into the drawing plane when flushed. A full pipe flushes itself (auto-flush) and takes the new command.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/qx_plane.h"
#include "base/qx_types.h"

struct QXBlob;

// Command kinds and their record lengths in bytes. The pointer fields are pointer-sized, so the blob,
// rotated-plane and plane-rectangle records are longer than 32-bit records; fill and gradient records
// hold no pointer.
enum QXPipeCommand : u16 {
  QX_PIPE_BLOB = 1,
  QX_PIPE_FILL = 2,
  QX_PIPE_ROTATED_PLANE = 3,
  QX_PIPE_PLANE_RECT = 4,
  QX_PIPE_GRADIENT = 5,
};
constexpr size_t QX_PIPE_HEADER_SIZE = 8;
constexpr size_t QX_PIPE_BLOB_SIZE = 24;
constexpr size_t QX_PIPE_FILL_SIZE = 24;
constexpr size_t QX_PIPE_ROTATED_PLANE_SIZE = 32;
constexpr size_t QX_PIPE_PLANE_RECT_SIZE = 32;
constexpr size_t QX_PIPE_GRADIENT_SIZE = 28;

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
  bool autoFlush() const { return autoFlush_; }
  void setAutoFlush(bool on) { autoFlush_ = on; }

 private:
  u8* start(u16 type, size_t length);
  // A blob command with every field but its blob reference.
  u8* startBlob(i16 x, i16 y, u16 flags, u16 alpha);
  void execute(const u8* command, u16 type) const;

  std::unique_ptr<u8[]> buffer_;
  u8* write_ = nullptr;
  size_t size_ = 0;
  size_t free_ = 0;
  bool autoFlush_ = true;
};
