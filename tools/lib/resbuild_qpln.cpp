// Manifest form:  resource qPLN <id> {
//                   size <width> <height>
//                   encoding raw|palette|zlib
//                   transparent <colour>     palette pictures: that colour's index is the transparent one
//                   pixels <word>...         RGB 5-6-5, row by row
//                 }
#include "tools/lib/resbuild_qpln.h"

#include <zlib.h>

#include <algorithm>
#include <string>

#include "base/qx_bytes.h"
#include "platform/qx_picture.h"
#include "tools/lib/resbuild.h"
#include "tools/lib/resbuild_lz.h"

// Builds the body for the encoding first, since the header in front of it stores the body's
// length. Only the fields of the chosen encoding are read: palette and indices, jpegStream, or
// pixels.
std::vector<u8> QXWritePln(const QXPlnPicture& picture) {
  QXByteWriter data;
  // The branches look at the masked value, while the header byte further down keeps all the bits
  // the caller gave.
  const u8 encoding = picture.encoding & QX_PLN_ENCODING_MASK;
  size_t dataLength = 0;
  if (encoding == QX_PLN_PALETTE_LZ) {
    for (u16 p : picture.palette) data.u16le(p);
    const std::vector<u8> packed = QXLzCompress(picture.indices);
    data.append(packed.data(), packed.size());
    // Leaves out the palette in front of the packed indices: 10 colours and 300 packed bytes store
    // 300, though 320 bytes follow the header.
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
  // The flag is what tells a transparent index 0 from no transparency, as the index byte is 0 in
  // both cases.
  w.u8v(static_cast<u8>(picture.encoding | (picture.transparentIndex ? QX_PLN_TRANSPARENT : 0)));
  w.u8v(picture.transparentIndex.value_or(0));
  w.u8v(static_cast<u8>(picture.palette.size()));
  w.append(data.bytes().data(), data.size());
  return w.bytes();
}

// Steps over the segments up to the scan header, then copies the entropy-coded bytes until the end
// marker. The tables in the file are dropped, so it must use the standard ones; width, height and
// quality come from the caller and are not compared with the file.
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
    QXByteReader length(jpeg);
    length.seek(at + 2);
    // A segment's length counts its own two bytes but not the marker: a length of 17 moves on by
    // 19. For the scan header this lands on the first entropy-coded byte.
    at += 2 + length.u16be();
  }
  if (!scan) return {};
  // Reads in pairs, as FF has a meaning only with the byte after it: FF 00 is a data byte FF, FF
  // D9 ends the image, and anything else, such as a restart marker, makes the result empty. So
  // does data that runs out before the end marker.
  for (; at + 1 < jpeg.size(); ++at) {
    if (jpeg[at] != 0xFF) {
      out.u8v(jpeg[at]);
      continue;
    }
    if (jpeg[at + 1] == 0xD9) return out.bytes();
    if (jpeg[at + 1] != 0x00) return {};
    out.u8v(0xFF);
    // Skips the stuffed zero; the loop's own step passes the FF.
    ++at;
  }
  return {};
}

namespace {

// Reads pixels as colours for every encoding and turns them into indices only after the last line,
// so the lines may come in any order.
bool writePicture(const QXResManifestEntry& entry, QXResDatabaseBuilder& database, std::string& error) {
  QXPlnPicture picture;
  i64 width = 0;
  i64 height = 0;
  std::optional<u16> transparent;
  for (size_t i = 0; i < entry.lines.size(); ++i) {
    const std::vector<std::string>& t = entry.lines[i];
    auto fail = [&](const std::string& what) { return (error = "line " + std::to_string(entry.lineNumbers[i]) + ": " + what, false); };
    i64 v = 0;
    if (t.size() == 3 && t[0] == "size") {
      if (!QXResParseNumber(t[1], 1, 32767, width) || !QXResParseNumber(t[2], 1, 32766, height))
        return fail("expected size <width> <height>");
    } else if (t.size() == 2 && t[0] == "encoding") {
      if (t[1] != "raw" && t[1] != "palette" && t[1] != "zlib") return fail("encoding is raw, palette or zlib");
      picture.encoding = t[1] == "raw" ? QX_PLN_RAW : t[1] == "palette" ? QX_PLN_PALETTE_LZ : QX_PLN_ZLIB;
    } else if (t.size() == 2 && t[0] == "transparent") {
      if (!QXResParseNumber(t[1], 0, 0xFFFF, v)) return fail("expected transparent <colour>");
      transparent = static_cast<u16>(v);
    } else if (!t.empty() && t[0] == "pixels") {
      for (size_t k = 1; k < t.size(); ++k) {
        if (!QXResParseNumber(t[k], 0, 0xFFFF, v)) return fail("bad pixel '" + t[k] + "'");
        picture.pixels.push_back(static_cast<u16>(v));
      }
    } else {
      return fail("expected size, encoding, transparent or pixels");
    }
  }
  picture.width = static_cast<u16>(width);
  picture.height = static_cast<u16>(height);
  // Without a size line both sides are 0, so any pixel given is then an error.
  if (picture.pixels.size() != static_cast<size_t>(width * height))
    return (error = "the picture needs " + std::to_string(width * height) + " pixels", false);
  if (picture.encoding == QX_PLN_PALETTE_LZ) {
    for (u16 p : picture.pixels) {
      auto at = std::find(picture.palette.begin(), picture.palette.end(), p);
      // Insert returns the place of the new entry, which stays valid even when the palette's
      // storage has moved.
      if (at == picture.palette.end()) at = picture.palette.insert(picture.palette.end(), p);
      picture.indices.push_back(static_cast<u8>(at - picture.palette.begin()));
    }
    // Beyond 256 colours the indices above have already wrapped, but the picture is rejected here
    // before they are used.
    if (picture.palette.size() > 256) return (error = "more than 256 colours in a palette picture", false);
    if (transparent) {
      const auto at = std::find(picture.palette.begin(), picture.palette.end(), *transparent);
      // A colour that no pixel has would get no index, so it is reported instead of ignored.
      if (at == picture.palette.end()) return (error = "the transparent colour is not in the picture", false);
      picture.transparentIndex = static_cast<u8>(at - picture.palette.begin());
    }
    picture.pixels.clear();
  } else if (transparent) {
    return (error = "only palette pictures have a transparent colour", false);
  }
  if (!database.add(entry.type, entry.id, QXWritePln(picture))) return (error = "duplicate resource", false);
  return true;
}

}  // namespace

QX_RES_WRITER("qPLN", writePicture);
