// The JPEG-style decoder over arbitrary data, into destinations smaller and larger than its header.
#include <cstdint>
#include <vector>

#include "platform/qx_jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QXPlnDecoder decoder;
  u16 width = 0;
  u16 height = 0;
  size_t offset = 0;
  if (!decoder.readHeader(data, size, width, height, offset) || width > 2048) return 0;
  const i32 w = std::min<i32>(width, 48);
  const i32 h = std::min<i32>(height, 40);
  std::vector<u16> out(static_cast<size_t>(w) * h);
  decoder.decodeImage(data + offset, out.data(), w, h, w);
  if (decoder.readHeader(data, size, width, height, offset)) {
    std::vector<u16> small(7 * 5);
    decoder.decodeImage(data + offset, small.data(), 7, 5, 7);
  }
  return 0;
}
