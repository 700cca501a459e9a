#include "framework/qxf_utils.h"

#include <cstring>
#include <new>

#include "base/qx_status.h"

namespace {

size_t TextLength(const QXChar* text) {
  size_t length = 0;
  while (text[length]) ++length;
  return length;
}

// Copies up to the source's terminator into destination[used..], keeping room for a terminator.
i32 AppendText(QXChar* destination, size_t capacity, size_t used, const QXChar* source) {
  size_t i = 0;
  for (; source[i] && used + 1 < capacity; ++i) destination[used++] = source[i];
  destination[used] = 0;
  return source[i] ? QX_ERR_FULL : QX_OK;
}

// Writes the digits of a magnitude in a radix, last digit first, into a scratch area; returns the count.
size_t Digits(u64 magnitude, u32 radix, bool upper, QXChar* scratch) {
  const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  size_t count = 0;
  do {
    scratch[count++] = static_cast<QXChar>(symbols[magnitude % radix]);
    magnitude /= radix;
  } while (magnitude != 0);
  return count;
}

QXChar* NumberText(QXChar* buffer, size_t capacity, bool negative, u64 magnitude) {
  if (!buffer || capacity == 0) return buffer;
  QXChar scratch[QXF_INT64_TEXT_SIZE];
  size_t digits = Digits(magnitude, 10, false, scratch);
  size_t length = digits + (negative ? 1 : 0);
  if (length + 1 > capacity) {
    buffer[0] = 0;
    return buffer;
  }
  size_t at = 0;
  if (negative) buffer[at++] = u'-';
  while (digits > 0) buffer[at++] = scratch[--digits];
  buffer[at] = 0;
  return buffer;
}

u64 Magnitude(i64 value) { return value < 0 ? 0 - static_cast<u64>(value) : static_cast<u64>(value); }

}  // namespace

u16 QXFStrLen(const QXChar* text) { return static_cast<u16>(TextLength(text)); }

i32 QXFStrCopy(QXChar* destination, size_t capacity, const QXChar* source) {
  if (capacity == 0) return QX_ERR_FULL;
  return AppendText(destination, capacity, 0, source);
}

i32 QXFStrCat(QXChar* destination, size_t capacity, const QXChar* source) {
  size_t used = 0;
  while (used < capacity && destination[used]) ++used;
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
    if (!pattern[i]) return start;
    if (!*start) return nullptr;
  }
}

QXChar QXFCharUpper(QXChar c) {
  if (c >= u'a' && c <= u'z') return static_cast<QXChar>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<QXChar>(c - 0x20);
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
  constexpr i64 kLimit = static_cast<i64>(INT32_MAX) + 1;
  i64 value = 0;
  for (; *c >= u'0' && *c <= u'9'; ++c) {
    value = value * 10 + (*c - u'0');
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
  if (before + insert.size() + after + 1 > capacity) return QX_ERR_FULL;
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
  const int result = std::strcmp(a, b);
  return static_cast<i16>(result < 0 ? -1 : (result > 0 ? 1 : 0));
}

void QXFMemSet(void* buffer, size_t count, u8 value) { std::memset(buffer, value, count); }

void QXFMemMove(void* destination, const void* source, size_t count) { std::memmove(destination, source, count); }

QXChar* QXFIntToStr(QXChar* buffer, size_t capacity, i32 value) {
  return NumberText(buffer, capacity, value < 0, Magnitude(value));
}

QXChar* QXFInt64ToStr(QXChar* buffer, size_t capacity, i64 value) {
  return NumberText(buffer, capacity, value < 0, Magnitude(value));
}

QXChar* QXFUInt64ToStr(QXChar* buffer, size_t capacity, u64 value) {
  return NumberText(buffer, capacity, false, value);
}

namespace {

struct Output {
  QXChar* buffer;
  size_t capacity;
  size_t used = 0;

  void put(QXChar c) {
    if (used + 1 < capacity) buffer[used++] = c;
  }
  // Stops once the buffer is full: a width from a damaged format may be any size.
  void pad(size_t count, QXChar c) {
    for (size_t i = 0; i < count && used + 1 < capacity; ++i) put(c);
  }
};

struct FormatField {
  bool left = false;
  bool zero = false;
  size_t width = 0;
  bool hasPrecision = false;
  size_t precision = 0;
  bool shortSize = false;
  int longCount = 0;
};

void PutText(Output& out, const FormatField& field, const QXChar* text, const char* ascii) {
  size_t length = 0;
  if (text) {
    while (text[length] && (!field.hasPrecision || length < field.precision)) ++length;
  } else if (ascii) {
    while (ascii[length] && (!field.hasPrecision || length < field.precision)) ++length;
  }
  const size_t fill = field.width > length ? field.width - length : 0;
  if (!field.left) out.pad(fill, u' ');
  for (size_t i = 0; i < length; ++i) {
    out.put(text ? text[i] : static_cast<QXChar>(static_cast<u8>(ascii[i])));
  }
  if (field.left) out.pad(fill, u' ');
}

void PutNumber(Output& out, const FormatField& field, bool negative, u64 magnitude, u32 radix, bool upper) {
  QXChar digits[24];
  size_t count = Digits(magnitude, radix, upper, digits);
  const size_t length = count + (negative ? 1 : 0);
  const size_t fill = field.width > length ? field.width - length : 0;
  if (!field.left && !field.zero) out.pad(fill, u' ');
  if (negative) out.put(u'-');
  if (!field.left && field.zero) out.pad(fill, u'0');
  while (count > 0) out.put(digits[--count]);
  if (field.left) out.pad(fill, u' ');
}

// Narrows an argument to the size the conversion names, as the runtime's printf reads it.
u64 SizedUnsigned(const QXFFormatArg& arg, const FormatField& field) {
  const u64 raw = static_cast<u64>(arg.number);
  if (field.longCount >= 2) return raw;
  if (field.shortSize) return static_cast<u16>(raw);
  return static_cast<u32>(raw);
}

i64 SizedSigned(const QXFFormatArg& arg, const FormatField& field) {
  if (field.longCount >= 2) return arg.number;
  if (field.shortSize) return static_cast<i16>(arg.number);
  return static_cast<i32>(arg.number);
}

bool IsNumber(const QXFFormatArg& arg) {
  return arg.kind == QXFFormatArg::Kind::Signed || arg.kind == QXFFormatArg::Kind::Unsigned;
}

}  // namespace

QXChar* QXFFormat(QXChar* buffer, size_t capacity, const QXChar* format, const QXFFormatArg* args, size_t count) {
  if (!buffer || capacity == 0) return buffer;
  Output out{buffer, capacity};
  size_t next = 0;
  const QXFFormatArg none;
  auto take = [&]() -> const QXFFormatArg& { return next < count ? args[next++] : none; };
  for (const QXChar* c = format; c && *c; ++c) {
    if (*c != u'%') {
      out.put(*c);
      continue;
    }
    FormatField field;
    const QXChar* start = c;
    ++c;
    for (;; ++c) {
      if (*c == u'-') {
        field.left = true;
      } else if (*c == u'0') {
        field.zero = true;
      } else {
        break;
      }
    }
    for (; *c >= u'0' && *c <= u'9'; ++c) field.width = field.width * 10 + static_cast<size_t>(*c - u'0');
    if (*c == u'.') {
      field.hasPrecision = true;
      for (++c; *c >= u'0' && *c <= u'9'; ++c) field.precision = field.precision * 10 + static_cast<size_t>(*c - u'0');
    }
    for (;; ++c) {
      if (*c == u'h') {
        field.shortSize = true;
      } else if (*c == u'l') {
        ++field.longCount;
      } else {
        break;
      }
    }
    const QXChar conversion = *c;
    if (conversion == u'%') {
      out.put(u'%');
    } else if (conversion == u'd' || conversion == u'i') {
      const QXFFormatArg& arg = take();
      if (IsNumber(arg)) {
        const i64 value = SizedSigned(arg, field);
        PutNumber(out, field, value < 0, Magnitude(value), 10, false);
      }
    } else if (conversion == u'u' || conversion == u'x' || conversion == u'X') {
      const QXFFormatArg& arg = take();
      if (IsNumber(arg)) PutNumber(out, field, false, SizedUnsigned(arg, field), conversion == u'u' ? 10 : 16, conversion == u'X');
    } else if (conversion == u'c') {
      const QXFFormatArg& arg = take();
      if (IsNumber(arg)) {
        const QXChar single[2] = {static_cast<QXChar>(arg.number), 0};
        PutText(out, FormatField{field.left, false, field.width}, single, nullptr);
      }
    } else if (conversion == u's') {
      const QXFFormatArg& arg = take();
      if (field.shortSize && arg.kind == QXFFormatArg::Kind::AsciiText) {
        PutText(out, field, nullptr, arg.ascii);
      } else if (!field.shortSize && arg.kind == QXFFormatArg::Kind::Text) {
        PutText(out, field, arg.text, nullptr);
      }
    } else {
      // An unknown conversion is printed as it stands.
      for (const QXChar* p = start; p <= c && *p; ++p) out.put(*p);
      if (!*c) break;
    }
  }
  buffer[out.used] = 0;
  return buffer;
}
