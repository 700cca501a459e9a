// The framework's one serialisation channel. Every serialise body calls the field operations in a fixed
// order, and the stream's mode decides whether they count, read or write; fields are big-endian with no
// tags of their own. A field names the stream version that introduced it, so older records read back
// with the newer fields left at their defaults.
#pragma once

#include "base/qx_types.h"

class CQXFDatabase;

constexpr u16 QXF_STREAM_VERSION = 3;

enum : u32 {
  QXF_STREAM_COUNT = 0,
  QXF_STREAM_READ_DB = 1,
  QXF_STREAM_WRITE_DB = 2,
  QXF_STREAM_READ_MEMORY = 3,
  QXF_STREAM_WRITE_MEMORY = 4,
};

class CQXFStateStream {
 public:
  u16 version = QXF_STREAM_VERSION;
  u32 mode = QXF_STREAM_COUNT;
  u8* data = nullptr;  // the memory buffer (modes 3, 4) or the database record (modes 1, 2)
  u16 size = 0;
  u16 position = 0;
  u16 savedPosition = 0;
  CQXFDatabase* database = nullptr;  // modes 1 and 2

  // 0; -14 for a field newer than the stream (nothing moves); -10 when an element does not fit.
  static i32 serialiseBytes(CQXFStateStream& stream, u16 count, void* data, u16 fieldVersion);
  static i32 serialiseWideChars(CQXFStateStream& stream, u16 count, QXChar* data, u16 fieldVersion);
  static i32 serialiseInt8(CQXFStateStream& stream, u8* data, u16 count, u16 fieldVersion);
  static i32 serialiseInt8(CQXFStateStream& stream, i8* data, u16 count, u16 fieldVersion);
  static i32 serialiseInt16(CQXFStateStream& stream, u16* data, u16 count, u16 fieldVersion);
  static i32 serialiseInt16(CQXFStateStream& stream, i16* data, u16 count, u16 fieldVersion);
  static i32 serialiseInt32(CQXFStateStream& stream, u32* data, u16 count, u16 fieldVersion);
  static i32 serialiseInt32(CQXFStateStream& stream, i32* data, u16 count, u16 fieldVersion);
};
