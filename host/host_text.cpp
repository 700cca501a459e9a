/*
 * Converts text between UTF-16 and UTF-8, and measures and wraps 16-bit text. One worker serves
 * each direction, and its path flag decides what becomes of input that does not decode: plain text
 * gets U+FFFD, which loses the original, while a path keeps the byte in an escape that the other
 * worker undoes. The two workers must therefore agree on the escape's range, U+DC80 to U+DCFF.
 */
#include "host/host_text.h"

namespace {

// A byte that is not UTF-8, kept in a path as the unpaired surrogate U+DC00 + byte.
constexpr u32 kEscapedByte = 0xDC00;

std::string toUtf8(std::u16string_view text, bool path) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    u32 c = text[i];
    // Pairs are tested first because their low halves overlap the escape range. D83D DE00 gives
    // 0x10000 + 0xF400 + 0x200 = U+1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (path && c >= kEscapedByte + 0x80 && c <= kEscapedByte + 0xFF) {
      out += static_cast<char>(c - kEscapedByte);
      continue;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string fromUtf8(std::string_view text, bool path) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const u8 lead = static_cast<u8>(text[i]);
    // Stands for a stray continuation byte or an impossible lead, which uses up one byte.
    u32 c = 0xFFFD;
    size_t length = 1;
    if (lead < 0x80) {
      c = lead;
    } else if ((lead >> 5) == 0x6) {
      length = 2;
    } else if ((lead >> 4) == 0xE) {
      length = 3;
    } else if ((lead >> 3) == 0x1E) {
      length = 4;
    }
    if (length > 1) {
      if (i + length > text.size()) {
        length = 1;
      } else {
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
        u32 v = lead & (0x7F >> length);
        bool good = true;
        for (size_t k = 1; k < length; ++k) {
          const u8 b = static_cast<u8>(text[i + k]);
          if ((b & 0xC0) != 0x80) good = false;
          v = (v << 6) | (b & 0x3F);
        }
        // The least value each length may carry; C0 80, an overlong zero, is refused. In a path,
        // accepting it would give back different bytes.
        static const u32 kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (good && v >= kMin[length] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) c = v;
        else length = 1;
      }
    }
    // Length 1 marks a failure; a genuine U+FFFD has length 3 and stays. Byte 0xE9 becomes U+DCE9.
    if (path && c == 0xFFFD && length == 1) c = kEscapedByte + lead;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += length;
  }
  return out;
}

}  // namespace

std::string HostToUtf8(std::u16string_view text) { return toUtf8(text, false); }

std::u16string HostFromUtf8(std::string_view text) { return fromUtf8(text, false); }

std::string HostPathToNative(std::u16string_view path) { return toUtf8(path, true); }

std::u16string HostPathFromNative(std::string_view path) { return fromUtf8(path, true); }

size_t HostTextLength(const QXChar* text) {
  size_t n = 0;
  if (text) while (text[n]) ++n;
  return n;
}

std::u16string HostWrapText(std::u16string_view text, size_t width) {
  std::u16string out;
  size_t lineStart = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t space = text.find_first_of(u" \n", pos);
    const size_t end = space == std::u16string_view::npos ? text.size() : space;
    // A word that is not the line's first follows a space, already copied, which turns into the
    // break, so the text's length never changes. At width 7, "one two three" breaks before
    // "three", whose end at 13 is past 7.
    if (end - lineStart > width && pos > lineStart) {
      out.back() = u'\n';
      lineStart = pos;
    }
    out.append(text.substr(pos, end - pos));
    if (end == text.size()) break;
    out.push_back(text[end]);
    if (text[end] == u'\n') lineStart = end + 1;
    pos = end + 1;
  }
  return out;
}
