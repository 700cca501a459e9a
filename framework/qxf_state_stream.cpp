/*
 * Moves arrays of integers, bytes and wide characters between memory and a stream as big-endian
 * elements. The public operations differ in element type and in where a failure leaves the
 * position; they all go through one array template, which packs each element into bytes and passes
 * it to a single transfer step. That step picks the direction from the stream's mode and moves the
 * shared position, so a reader must make the same calls in the same order as the writer.
 */
#include "framework/qxf_state_stream.h"

#include <algorithm>
#include <type_traits>

#include "framework/qxf_database.h"
#include "base/qx_bytes.h"
#include "base/qx_status.h"

namespace {

// One element of width 1, 2 or 4 at the stream's position, in the stream's direction. The bound is
// checked in 32 bits, so a position near the end of the 16-bit range cannot wrap past it.
i32 transfer(CQXFStateStream* s, u8* element, u32 width, i32& lastWrite) {
  // Counting skips the bound and the data pointer and just moves the position, so it works on a
  // stream without a buffer.
  if (s->mode != QXF_STREAM_COUNT) {
    if (static_cast<u32>(s->position) + width > s->size) return QX_ERR_STREAM;
    u8* at = s->data + s->position;
    // Without a core object a read gives zeros and a write fails, as a database that was never made.
    CQXCoreDatabase* codec = s->database ? s->database->core() : nullptr;
    switch (s->mode) {
      case QXF_STREAM_READ_DB:
        if (!codec) std::fill_n(element, width, u8{0});
        else if (width == 1) *element = codec->getByte(s->data, s->position);
        else if (width == 2) QXStoreU16be(element, codec->getUInt16(s->data, s->position));
        else QXStoreU32be(element, codec->getUInt32(s->data, s->position));
        break;
      case QXF_STREAM_WRITE_DB:
        if (!codec) lastWrite = QX_ERR_NO_MEMORY;
        else if (width == 1) lastWrite = codec->putByte(s->data, s->position, *element);
        else if (width == 2) lastWrite = codec->putUInt16(s->data, s->position, QXByteReader(element, width).u16be());
        else lastWrite = codec->putUInt32(s->data, s->position, QXByteReader(element, width).u32be());
        break;
      case QXF_STREAM_READ_MEMORY:
        for (u32 i = 0; i < width; ++i) element[i] = at[i];
        break;
      case QXF_STREAM_WRITE_MEMORY:
        for (u32 i = 0; i < width; ++i) at[i] = element[i];
        break;
      default:
        return QX_ERR_STREAM;
    }
  }
  s->position = static_cast<u16>(s->position + width);
  return QX_OK;
}

// Elements travel as big-endian bytes; T is the element's type in memory.
template <typename T>
i32 serialiseArray(CQXFStateStream* s, T* data, u16 count, u16 fieldVersion, bool advanceWholeOnFailure) {
  // Checked before anything moves: a version 3 field on a version 2 stream leaves both the
  // position and the caller's data as they were.
  if (fieldVersion > s->version) return QX_ERR_VERSION;
  if (count == 0) return QX_OK;
  constexpr u32 width = sizeof(T);
  i32 lastWrite = QX_OK;
  for (u16 i = 0; i < count; ++i) {
    u8 bytes[4] = {};
    using U = std::make_unsigned_t<T>;
    // Made unsigned first so the shifts work on the plain bit pattern: an i16 of -2 becomes 0xFFFE
    // and travels as FF, FE.
    const U value = static_cast<U>(data[i]);
    for (u32 b = 0; b < width; ++b) bytes[b] = static_cast<u8>(value >> (8 * (width - 1 - b)));
    const i32 status = transfer(s, bytes, width, lastWrite);
    if (status != QX_OK) {
      // Skips the rest of the field, so the position ends where a full transfer would have left
      // it. With 5 wide characters and room for 3, the failure comes at i = 3 and the position
      // moves on by (5 - 3) * 2 = 4 bytes. The integer operations pass false and stay at the
      // element that did not fit.
      if (advanceWholeOnFailure) s->position = static_cast<u16>(s->position + (count - i) * width);
      return status;
    }
    // Only the reading modes store back; counting and writing leave the caller's values unchanged.
    if (s->mode == QXF_STREAM_READ_DB || s->mode == QXF_STREAM_READ_MEMORY) {
      U read = 0;
      // Bytes 12, 34 (hex) build up as 0x12, then 0x1234, whatever the machine's own byte order.
      for (u32 b = 0; b < width; ++b) read = static_cast<U>((read << 8) | bytes[b]);
      data[i] = static_cast<T>(read);
    }
  }
  // A database write answers with the codec's status for the last element; the position has moved
  // past the elements whatever that status is.
  return s->mode == QXF_STREAM_WRITE_DB ? lastWrite : QX_OK;
}

}  // namespace

i32 CQXFStateStream::serialiseBytes(CQXFStateStream& stream, u16 count, void* data, u16 fieldVersion) {
  return serialiseArray(&stream, static_cast<u8*>(data), count, fieldVersion, true);
}

i32 CQXFStateStream::serialiseWideChars(CQXFStateStream& stream, u16 count, QXChar* data, u16 fieldVersion) {
  return serialiseArray(&stream, reinterpret_cast<u16*>(data), count, fieldVersion, true);
}

i32 CQXFStateStream::serialiseInt8(CQXFStateStream& stream, u8* data, u16 count, u16 fieldVersion) {
  return serialiseArray(&stream, data, count, fieldVersion, false);
}

i32 CQXFStateStream::serialiseInt8(CQXFStateStream& stream, i8* data, u16 count, u16 fieldVersion) {
  return serialiseArray(&stream, data, count, fieldVersion, false);
}

i32 CQXFStateStream::serialiseInt16(CQXFStateStream& stream, u16* data, u16 count, u16 fieldVersion) {
  return serialiseArray(&stream, data, count, fieldVersion, false);
}

i32 CQXFStateStream::serialiseInt16(CQXFStateStream& stream, i16* data, u16 count, u16 fieldVersion) {
  return serialiseArray(&stream, data, count, fieldVersion, false);
}

i32 CQXFStateStream::serialiseInt32(CQXFStateStream& stream, u32* data, u16 count, u16 fieldVersion) {
  return serialiseArray(&stream, data, count, fieldVersion, false);
}

i32 CQXFStateStream::serialiseInt32(CQXFStateStream& stream, i32* data, u16 count, u16 fieldVersion) {
  return serialiseArray(&stream, data, count, fieldVersion, false);
}
