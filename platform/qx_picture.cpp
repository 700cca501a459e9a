/*
 * Decodes picture resources into plane bitmaps. The header is parsed first, then the image and
 * optional mask bitmaps are created to its size, and last the encoding bits pick the decoder that
 * fills the pixel memory. Only the palette decoder writes a mask, since only it has indices to
 * compare with the transparent one. A decoding failure after the bitmaps exist goes back through
 * the plane's own clean-up.
 */
#include "platform/qx_picture.h"

#include <zlib.h>

#include "base/qx_bytes.h"
#include "platform/qx_jpeg.h"
#include "platform/qx_lz.h"
#include "platform/qx_resource.h"
#include "base/qx_status.h"

namespace {

// The header's values after parsing, not an overlay of its 17 bytes: they are read one by one,
// big-endian, and four bytes after dataOffset are skipped.
struct PlnHeader {
  u16 dataOffset;
  u32 dataLength;
  u16 width;
  u16 height;
  u8 flags;
  u8 transparentIndex;
  u8 paletteCount;
};

i32 decodePaletteLz(u16* pixels, u16* mask, size_t count, std::span<const u8> palette, u32 paletteCount,
                    std::span<const u8> stream, u8 transparentIndex) {
  u8* bytes = reinterpret_cast<u8*>(pixels);
  u32 n = 0;
  // Anything but one index a pixel is refused: fewer would leave pixels unset, more write before them.
  if (QXLzDecompress(stream, {bytes, count * 2}, n) != QX_OK || n != count) return QX_ERR_GENERAL;
  // Widened in place from the end, so each 16-bit pixel overwrites only index bytes already read.
  for (size_t k = count; k-- > 0;) {
    // With count 4 the indices lie in bytes 0 to 3: k = 3 writes bytes 6 and 7, k = 1 writes bytes
    // 2 and 3 once indices 2 and 3 have been used.
    const u8 index = bytes[k];
    // An index past the palette is refused, not read from the bytes after it.
    if (index >= paletteCount) return QX_ERR_GENERAL;
    // Without a mask the transparent index is looked up in the palette like any other colour.
    const bool clear = mask && index == transparentIndex;
    QXByteReader colour(palette);
    if (!clear) colour.seek(2u * index);
    const u16 value = clear ? 0 : colour.u16le();
    if (!colour.ok()) return QX_ERR_GENERAL;
    pixels[k] = value;
    if (mask) mask[k] = clear ? 0xFFFF : 0;
  }
  return QX_OK;
}

i32 decodeJpeg(u16* pixels, i32 width, i32 height, i32 pitch, std::span<const u8> stream) {
  QXPlnDecoder decoder;
  u16 w = 0;
  u16 h = 0;
  size_t offset = 0;
  if (!decoder.readHeader(stream.data(), stream.size(), w, h, offset)) return QX_ERR_GENERAL;
  return decoder.decodeImage(stream.data() + offset, pixels, width, height, pitch) ? QX_OK : QX_ERR_GENERAL;
}

// The little-endian words at the start of the pixel memory become native pixels.
void wordsToPixels(u16* pixels, size_t count) {
  // The reader runs over the memory being written, which works because each word is read before
  // its own slot is stored: bytes 34 12 become 0x1234.
  QXByteReader words(pixels, count * 2);
  for (size_t i = 0; i < count; ++i) pixels[i] = words.u16le();
}

i32 decodeZlib(u16* pixels, size_t count, std::span<const u8> stream) {
  // Passed in as the room available and returned as the bytes produced, so a stream that unpacks
  // to too much or too little is refused.
  uLongf length = static_cast<uLongf>(count * 2);
  if (uncompress(reinterpret_cast<u8*>(pixels), &length, stream.data(), static_cast<uLong>(stream.size())) != Z_OK ||
      length != count * 2)
    return QX_ERR_GENERAL;
  wordsToPixels(pixels, count);
  return QX_OK;
}

i32 decodeRaw(u16* pixels, size_t count, std::span<const u8> data) {
  if (data.size() > count * 2) return QX_ERR_GENERAL;
  std::copy(data.begin(), data.end(), reinterpret_cast<u8*>(pixels));
  wordsToPixels(pixels, data.size() / 2);
  return QX_OK;
}

i32 _Load16BPPPlaneFromPLNMemPtr(QXPlane* plane, bool withMask, const PlnHeader& h, std::span<const u8> resource) {
  u16* pixels = QXGetPlaneBits(plane, 0);
  u16* mask = withMask ? QXGetPlaneBits(plane, 1) : nullptr;
  // A bitmap that is not a DIB section has no addressable pixels, so there is nothing to decode
  // into.
  if (!pixels || (withMask && !mask)) return QX_ERR_GENERAL;
  const size_t count = static_cast<size_t>(plane->pitch) * plane->height;
  const u8 encoding = h.flags & QX_PLN_ENCODING_MASK;
  // A count byte of 0 stands for 256, which a byte cannot hold. Other encodings have no palette,
  // so their data starts right at dataOffset; with 16 colours at offset 17 it starts at 17 + 32 =
  // 49.
  const u32 paletteCount = encoding == QX_PLN_PALETTE_LZ ? (h.paletteCount ? h.paletteCount : 256u) : 0u;
  QXByteReader reader(resource);
  reader.seek(h.dataOffset);
  const std::span<const u8> palette = reader.view(2 * paletteCount);
  const std::span<const u8> data = reader.view(h.dataLength);
  if (!reader.ok()) return QX_ERR_GENERAL;
  switch (encoding) {
    case QX_PLN_PALETTE_LZ:
      return decodePaletteLz(pixels, mask, count, palette, paletteCount, data, h.transparentIndex);
    case QX_PLN_JPEG:
      return decodeJpeg(pixels, plane->width, plane->height, plane->pitch, data);
    case QX_PLN_ZLIB:
      return decodeZlib(pixels, count, data);
    default:
      return decodeRaw(pixels, count, data);
  }
}

}  // namespace

// The plane's record is overwritten without freeing its bitmaps, so it must hold none on entry.
i32 QXLoadPlaneFromPLNMemPtr(QXPlane* plane, std::span<const u8> resource, i32, bool noMask) {
  QXByteReader reader(resource);
  PlnHeader h{};
  h.dataOffset = reader.u16be();
  reader.skip(4);
  h.dataLength = reader.u32be();
  h.width = reader.u16be();
  h.height = reader.u16be();
  h.flags = reader.u8v();
  h.transparentIndex = reader.u8v();
  h.paletteCount = reader.u8v();
  // Height stops one short of the 16-bit limit because the mask has one row more: 32766 + 1 still
  // fits.
  if (!reader.ok() || h.width > INT16_MAX || h.height >= INT16_MAX) return QX_ERR_GENERAL;
  const i16 width = static_cast<i16>(h.width);
  const i16 height = static_cast<i16>(h.height);
  const bool withMask = (h.flags & QX_PLN_TRANSPARENT) && !noMask;

  *plane = QXPlane{};
  if (const i32 status = QXCreatePlaneBitmap(&plane->image, width, height); status < 0) return status;
  if (withMask) {
    if (const i32 status = QXCreatePlaneBitmap(&plane->mask, width, static_cast<i16>(height + 1)); status < 0) {
      QXDeletePlaneBitmap(&plane->image);
      return status;
    }
  }
  // Set before decoding because QXDeletePlaneBitmaps skips a plane not in use, and a failed decode
  // relies on it to free both bitmaps.
  plane->inUse = 1;
  QXSetPlaneSize(plane, width, height);
  plane->transparentIndex = (h.flags & QX_PLN_TRANSPARENT) ? h.transparentIndex : 0;
  const i32 status = _Load16BPPPlaneFromPLNMemPtr(plane, withMask, h, resource);
  // A half-decoded picture must not stay "in use", or the next load would accept it as loaded.
  if (status < 0) QXDeletePlaneBitmaps(plane);
  return status;
}

i32 QXLoadPlaneFromPln(QXPlane* plane, u16 id, i32 hookArg, bool noMask) {
  QXResource* resource = QXGetResourceManager().findResource(QX_TYPE_QPLN, id, 0);
  if (!resource) return QX_ERR_NOT_FOUND;
  const u8* data = static_cast<const u8*>(resource->getData());
  const i32 status = data ? QXLoadPlaneFromPLNMemPtr(plane, {data, resource->getSize()}, hookArg, noMask)
                          : QX_ERR_GENERAL;
  QXDisposeResource(resource);
  return status;
}

i32 QXLoadPlaneFromPlnId(QXPlane* plane, u16 id, bool noMask) { return QXLoadPlaneFromPln(plane, id, 0, noMask); }

i32 QXPlaneDepthHook(i32) { return QX_OK; }
