/*
 * Text helpers built on three local primitives: one measures, one appends within a capacity, one
 * writes a number's digits. Copy and concatenation differ only in where the append begins, and the
 * three number functions only in the sign and magnitude they hand over. Placeholder replacement
 * combines search, measuring and working copies, and writes nothing until the result is known to
 * fit. The length, search and compare functions do not test for null and rely on terminators.
 */
#include "framework/qxf_utils.h"

#include <cstring>
#include <new>

#include "base/qx_format.h"
#include "base/qx_status.h"

namespace {

size_t TextLength(const QXChar* text) {
  size_t length = 0;
  while (text[length]) ++length;
  return length;
}

// Copies up to the source's terminator into destination[used..], keeping room for a terminator.
i32 AppendText(QXChar* destination, size_t capacity, size_t used, const QXChar* source) {
  // The caller must ensure used < capacity, because the terminator is written even when no unit
  // fits. With capacity 4, used 1 and source "abcd", "ab" is copied and the leftover 'c' makes the
  // result QX_ERR_FULL.
  size_t i = 0;
  for (; source[i] && used + 1 < capacity; ++i) destination[used++] = source[i];
  destination[used] = 0;
  return source[i] ? QX_ERR_FULL : QX_OK;
}

QXChar* NumberText(QXChar* buffer, size_t capacity, bool negative, u64 magnitude) {
  if (!buffer || capacity == 0) return buffer;
  QXChar scratch[QXF_INT64_TEXT_SIZE];
  size_t digits = QXFormatDigits(magnitude, 10, false, scratch);
  size_t length = digits + (negative ? 1 : 0);
  // The sign and the terminator count too: -12 needs a capacity of 4. A cut number would read as a
  // different value, so the text is emptied instead.
  if (length + 1 > capacity) {
    buffer[0] = 0;
    return buffer;
  }
  size_t at = 0;
  // The digits lie in the scratch buffer with the least significant first, so they are copied from
  // its end.
  if (negative) buffer[at++] = u'-';
  while (digits > 0) buffer[at++] = scratch[--digits];
  buffer[at] = 0;
  return buffer;
}

}  // namespace

u16 QXFStrLen(const QXChar* text) { return static_cast<u16>(TextLength(text)); }

i32 QXFStrCopy(QXChar* destination, size_t capacity, const QXChar* source) {
  // Without capacity there is no room even for the terminator.
  if (capacity == 0) return QX_ERR_FULL;
  return AppendText(destination, capacity, 0, source);
}

i32 QXFStrCat(QXChar* destination, size_t capacity, const QXChar* source) {
  size_t used = 0;
  while (used < capacity && destination[used]) ++used;
  // No terminator within the capacity: the destination is left as it was.
  if (used == capacity) return QX_ERR_FULL;
  return AppendText(destination, capacity, used, source);
}

i16 QXFStrCompare(const QXChar* a, const QXChar* b) {
  size_t i = 0;
  while (a[i] && a[i] == b[i]) ++i;
  if (a[i] == b[i]) return 0;
  return a[i] < b[i] ? -1 : 1;
}

void QXFStrNCopy(QXChar* destination, const QXChar* source, size_t count) {
  size_t i = 0;
  for (; i < count && source[i]; ++i) destination[i] = source[i];
  for (; i < count; ++i) destination[i] = 0;
}

const QXChar* QXFStrFind(const QXChar* text, const QXChar* pattern) {
  for (const QXChar* start = text;; ++start) {
    size_t i = 0;
    while (pattern[i] && start[i] == pattern[i]) ++i;
    // Tested before the end of the text, so an empty pattern matches at once and a pattern at the
    // very end is still found.
    if (!pattern[i]) return start;
    if (!*start) return nullptr;
  }
}

QXChar QXFCharUpper(QXChar c) {
  if (c >= u'a' && c <= u'z') return static_cast<QXChar>(c - 0x20);
  // 0xF7 is the division sign, which sits among the small letters but has no capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<QXChar>(c - 0x20);
  // The capital of this letter lies outside Latin-1, so the fixed offset of 0x20 does not apply.
  if (c == 0xFF) return 0x178;
  if (c == 0x153) return 0x152;
  return c;
}

QXChar* QXFStrUpper(QXChar* text) {
  for (QXChar* c = text; *c; ++c) *c = QXFCharUpper(*c);
  return text;
}

i32 QXFStrToInt(const QXChar* text) {
  const QXChar* c = text;
  while (*c == u' ' || (*c >= u'\t' && *c <= u'\r')) ++c;
  bool negative = *c == u'-';
  if (*c == u'-' || *c == u'+') ++c;
  // One past the positive maximum, so that "-2147483648" converts exactly; without the minus sign
  // the return below cuts it to 2147483647.
  constexpr i64 kLimit = static_cast<i64>(INT32_MAX) + 1;
  i64 value = 0;
  // Stops at the first character that is not a digit: " -12x" gives -12, and a text without digits
  // gives 0.
  for (; *c >= u'0' && *c <= u'9'; ++c) {
    value = value * 10 + (*c - u'0');
    // Limiting after each digit keeps the next multiplication by ten far inside 64 bits, however
    // long the text is.
    if (value > kLimit) value = kLimit;
  }
  if (negative) return static_cast<i32>(-value);
  return value > INT32_MAX ? INT32_MAX : static_cast<i32>(value);
}

i32 QXFStrReplace(QXChar* text, size_t capacity, const QXChar* placeholder, const QXChar* replacement) {
  if (!text || !placeholder || !replacement) return QX_ERR_NOT_FOUND;
  // Both are copied first: the replacement may lie inside the caller's text, which is rewritten.
  QXString copy;
  QXString insert;
  try {
    copy.assign(text);
    insert.assign(replacement);
  } catch (const std::bad_alloc&) {
    return QX_ERR_NO_MEMORY;
  }
  const QXChar* found = QXFStrFind(copy.c_str(), placeholder);
  if (!found) return QX_ERR_NOT_FOUND;
  const size_t before = static_cast<size_t>(found - copy.c_str());
  const size_t cut = TextLength(placeholder);
  const size_t after = copy.size() - before - cut;
  // For "Hi %s!" with "%s" replaced by "Bob": 3 units before, 3 inserted, 1 after and the
  // terminator need a capacity of 8. The test comes before the first write, so a failure leaves
  // the text intact.
  if (before + insert.size() + after + 1 > capacity) return QX_ERR_FULL;
  // The part before the placeholder is already in place; only the insert and the tail are written,
  // both from the copies.
  std::memcpy(text + before, insert.data(), insert.size() * sizeof(QXChar));
  std::memcpy(text + before + insert.size(), copy.data() + before + cut, after * sizeof(QXChar));
  text[before + insert.size() + after] = 0;
  return QX_OK;
}

u16 QXFStrLenAscii(const char* text) { return static_cast<u16>(std::strlen(text)); }

void QXFStrNCopyAscii(char* destination, const char* source, size_t count) {
  size_t i = 0;
  for (; i < count && source[i]; ++i) destination[i] = source[i];
  for (; i < count; ++i) destination[i] = 0;
}

i16 QXFStrCmpAscii(const char* a, const char* b) {
  // strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1 before narrowing.
  const int result = std::strcmp(a, b);
  return static_cast<i16>(result < 0 ? -1 : (result > 0 ? 1 : 0));
}

void QXFMemSet(void* buffer, size_t count, u8 value) { std::memset(buffer, value, count); }

void QXFMemMove(void* destination, const void* source, size_t count) { std::memmove(destination, source, count); }

QXChar* QXFIntToStr(QXChar* buffer, size_t capacity, i32 value) {
  return NumberText(buffer, capacity, value < 0, QXMagnitude(value));
}

QXChar* QXFInt64ToStr(QXChar* buffer, size_t capacity, i64 value) {
  return NumberText(buffer, capacity, value < 0, QXMagnitude(value));
}

QXChar* QXFUInt64ToStr(QXChar* buffer, size_t capacity, u64 value) {
  return NumberText(buffer, capacity, false, value);
}

