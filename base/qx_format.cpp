/*
 * Formats 16-bit text into a fixed buffer in one pass over the format. QXFormatList parses each
 * percent field into a FormatField, takes the next argument and passes it to PutText or PutNumber,
 * which write through a shared Output that tracks the fill level and any cut. Integers are first
 * narrowed by SizedSigned or SizedUnsigned. A missing or mismatched argument prints nothing, but a
 * mismatched one is still used up, so later fields keep their places.
 */
#include "base/qx_format.h"

size_t QXFormatDigits(u64 magnitude, u32 radix, bool upper, QXChar* scratch) {
  const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  size_t count = 0;
  // The body runs at least once, so zero gives one digit. 120 in radix 10 comes out as 0, 2, 1,
  // and the caller reverses it.
  do {
    scratch[count++] = static_cast<QXChar>(symbols[magnitude % radix]);
    magnitude /= radix;
  } while (magnitude != 0);
  return count;
}

// Negating in unsigned arithmetic also covers the lowest i64, whose magnitude, 2 to the 63rd, has
// no signed form.
u64 QXMagnitude(i64 value) { return value < 0 ? 0 - static_cast<u64>(value) : static_cast<u64>(value); }

namespace {

struct Output {
  QXChar* buffer;
  size_t capacity;
  size_t used = 0;
  bool cut = false;

  void put(QXChar c) {
    // One unit stays reserved for the terminator: a capacity of 4 holds 3 characters. After a cut
    // nothing more fits, so the result is a clean prefix of the full text.
    if (used + 1 < capacity) {
      buffer[used++] = c;
    } else {
      cut = true;
    }
  }
  // Stops once the buffer is full: a width from a damaged format may be any size.
  void pad(size_t count, QXChar c) {
    for (size_t i = 0; i < count && !cut; ++i) put(c);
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

// Precision limits the text before the width pads it: abcdef under %6.3s becomes three spaces and
// abc, under %-6.3s abc and three spaces. With both pointers null only the padding is written.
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
    // Going through u8 keeps bytes above 127 from being sign-extended.
    out.put(text ? text[i] : static_cast<QXChar>(static_cast<u8>(ascii[i])));
  }
  if (field.left) out.pad(fill, u' ');
}

// Spaces go before the sign but zeros after it: -42 under %5d gives two spaces and -42, under %05d
// it gives -0042. Left alignment overrides the zero flag, and precision has no effect on numbers.
void PutNumber(Output& out, const FormatField& field, bool negative, u64 magnitude, u32 radix, bool upper) {
  QXChar digits[24];
  size_t count = QXFormatDigits(magnitude, radix, upper, digits);
  const size_t length = count + (negative ? 1 : 0);
  const size_t fill = field.width > length ? field.width - length : 0;
  if (!field.left && !field.zero) out.pad(fill, u' ');
  if (negative) out.put(u'-');
  if (!field.left && field.zero) out.pad(fill, u'0');
  while (count > 0) out.put(digits[--count]);
  if (field.left) out.pad(fill, u' ');
}

// Narrows an argument to the size the conversion names, as the runtime's printf reads it.
u64 SizedUnsigned(const QXFormatArg& arg, const FormatField& field) {
  const u64 raw = static_cast<u64>(arg.number);
  // A single l still means 32 bits, as long does on Windows. An argument of -1 prints as
  // 4294967295 under %u or %lu and as 65535 under %hu.
  if (field.longCount >= 2) return raw;
  if (field.shortSize) return static_cast<u16>(raw);
  return static_cast<u32>(raw);
}

i64 SizedSigned(const QXFormatArg& arg, const FormatField& field) {
  if (field.longCount >= 2) return arg.number;
  if (field.shortSize) return static_cast<i16>(arg.number);
  return static_cast<i32>(arg.number);
}

bool IsNumber(const QXFormatArg& arg) {
  return arg.kind == QXFormatArg::Kind::Signed || arg.kind == QXFormatArg::Kind::Unsigned;
}

}  // namespace

bool QXFormatList(QXChar* buffer, size_t capacity, const QXChar* format, const QXFormatArg* args, size_t count) {
  if (!buffer || capacity == 0) return false;
  Output out{buffer, capacity};
  size_t next = 0;
  const QXFormatArg none;
  auto take = [&]() -> const QXFormatArg& { return next < count ? args[next++] : none; };
  for (const QXChar* c = format; c && *c; ++c) {
    if (*c != u'%') {
      out.put(*c);
      continue;
    }
    FormatField field;
    const QXChar* start = c;
    ++c;
    // Leading zeros are consumed here as flags, so %08d reads as zero fill with width 8.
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
      const QXFormatArg& arg = take();
      if (IsNumber(arg)) {
        const i64 value = SizedSigned(arg, field);
        PutNumber(out, field, value < 0, QXMagnitude(value), 10, false);
      }
    } else if (conversion == u'u' || conversion == u'x' || conversion == u'X') {
      const QXFormatArg& arg = take();
      if (IsNumber(arg)) PutNumber(out, field, false, SizedUnsigned(arg, field), conversion == u'u' ? 10 : 16, conversion == u'X');
    } else if (conversion == u'c') {
      const QXFormatArg& arg = take();
      if (IsNumber(arg)) {
        const QXChar single[2] = {static_cast<QXChar>(arg.number), 0};
        // The precision is left out, so it cannot suppress the character. A zero value counts as
        // empty text and prints only its padding.
        PutText(out, FormatField{field.left, false, field.width}, single, nullptr);
      }
    } else if (conversion == u's') {
      const QXFormatArg& arg = take();
      // The h must match the argument's kind, so 8-bit text is never read as 16-bit units or the
      // reverse.
      if (field.shortSize && arg.kind == QXFormatArg::Kind::AsciiText) {
        PutText(out, field, nullptr, arg.ascii);
      } else if (!field.shortSize && arg.kind == QXFormatArg::Kind::Text) {
        PutText(out, field, arg.text, nullptr);
      }
    } else {
      // An unknown conversion is printed as it stands.
      for (const QXChar* p = start; p <= c && *p; ++p) out.put(*p);
      // The format ended inside a field, so c is on the terminator and the loop's increment would
      // step past it.
      if (!*c) break;
    }
  }
  // put stops at capacity - 1, so this index is always inside the buffer.
  buffer[out.used] = 0;
  return !out.cut;
}
