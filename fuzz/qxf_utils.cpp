// Formats, placeholders and number texts from arbitrary 16-bit text (string resources reach these
// calls), written into buffers of exactly their stated capacity so that any write past it shows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/qxf_utils.h"

namespace {

// The next zero-terminated piece of the input's 16-bit units.
std::vector<QXChar> Piece(const uint8_t*& data, size_t& size) {
  std::vector<QXChar> text;
  while (size >= 2) {
    const QXChar unit = static_cast<QXChar>(data[0] | (data[1] << 8));
    data += 2;
    size -= 2;
    if (unit == 0) break;
    text.push_back(unit);
  }
  text.push_back(0);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t capacity = 1 + data[0] % 64;
  ++data;
  --size;
  const std::vector<QXChar> format = Piece(data, size);
  const std::vector<QXChar> placeholder = Piece(data, size);
  const std::vector<QXChar> replacement = Piece(data, size);

  std::vector<QXChar> out(capacity);
  QXFSprintf(out.data(), capacity, format.data(), -7, 40000u, u"text", "ascii", INT64_MIN, u'x');
  QXFSprintf(out.data(), capacity, format.data());

  std::vector<QXChar> text(capacity);
  QXFStrCopy(text.data(), capacity, format.data());
  QXFStrReplace(text.data(), capacity, placeholder.data(), replacement.data());
  QXFStrCat(text.data(), capacity, replacement.data());
  QXFStrToInt(format.data());
  QXFInt64ToStr(out.data(), capacity, QXFStrToInt(replacement.data()));
  return 0;
}
