#include "tools/lib/resbuild_qpln.h"

#include <zlib.h>

#include "platform/qx_bytes.h"
#include "platform/qx_picture.h"
#include "tools/lib/resbuild_lz.h"

std::vector<u8> QXWritePln(const QXPlnPicture& picture) {
  QXByteWriter data;
  const u8 encoding = picture.encoding & QX_PLN_ENCODING_MASK;
  size_t dataLength = 0;
  if (encoding == QX_PLN_PALETTE_LZ) {
    for (u16 p : picture.palette) data.u16le(p);
    const std::vector<u8> packed = QXLzCompress(picture.indices);
    data.append(packed.data(), packed.size());
    dataLength = packed.size();
  } else if (encoding == QX_PLN_JPEG) {
    data.append(picture.jpegStream.data(), picture.jpegStream.size());
    dataLength = picture.jpegStream.size();
  } else {
    QXByteWriter words;
    for (u16 p : picture.pixels) words.u16le(p);
    std::vector<u8> bytes = words.bytes();
    if (encoding == QX_PLN_ZLIB) {
      uLongf size = compressBound(static_cast<uLong>(bytes.size()));
      std::vector<u8> packed(size);
      compress2(packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
      packed.resize(size);
      bytes = std::move(packed);
    }
    data.append(bytes.data(), bytes.size());
    dataLength = bytes.size();
  }

  QXByteWriter w;
  w.u16be(static_cast<u16>(QX_PLN_HEADER_SIZE));
  w.zeros(4);
  w.u32be(static_cast<u32>(dataLength));
  w.u16be(picture.width);
  w.u16be(picture.height);
  w.u8v(static_cast<u8>(picture.encoding | (picture.transparentIndex ? QX_PLN_TRANSPARENT : 0)));
  w.u8v(picture.transparentIndex.value_or(0));
  w.u8v(static_cast<u8>(picture.palette.size()));
  w.append(data.bytes().data(), data.size());
  return w.bytes();
}

std::vector<u8> QXPlnStreamFromJpeg(std::span<const u8> jpeg, u16 width, u16 height, u16 quality) {
  QXByteWriter out;
  out.u16le(width);
  out.u16le(height);
  out.u16le(quality);
  // Segments up to and including the scan header.
  size_t at = 2;
  bool scan = false;
  while (!scan && at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    scan = jpeg[at + 1] == 0xDA;
    at += 2 + QXLoadU16be(&jpeg[at + 2]);
  }
  if (!scan) return {};
  for (; at + 1 < jpeg.size(); ++at) {
    if (jpeg[at] != 0xFF) {
      out.u8v(jpeg[at]);
      continue;
    }
    if (jpeg[at + 1] == 0xD9) return out.bytes();
    if (jpeg[at + 1] != 0x00) return {};
    out.u8v(0xFF);
    ++at;
  }
  return {};
}
