// Formatted 16-bit text, the printf conversions the program's texts use, for every layer.
#pragma once

#include <type_traits>

#include "base/qx_types.h"

// One argument of formatted text, keeping its kind so that a format that does not match its
// arguments prints nothing for the mismatch instead of reading the wrong thing.
struct QXFormatArg {
  enum class Kind : u8 { None, Signed, Unsigned, Text, AsciiText };
  Kind kind = Kind::None;
  i64 number = 0;
  const QXChar* text = nullptr;
  const char* ascii = nullptr;

  QXFormatArg() = default;
  template <typename T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
  QXFormatArg(T value) {
    if constexpr (std::is_enum_v<T>) {
      kind = Kind::Signed;
      number = static_cast<i64>(value);
    } else if constexpr (std::is_signed_v<T>) {
      kind = Kind::Signed;
      number = value;
    } else {
      kind = Kind::Unsigned;
      number = static_cast<i64>(static_cast<u64>(value));
    }
  }
  QXFormatArg(const QXChar* value) : kind(Kind::Text), text(value) {}
  QXFormatArg(const char* value) : kind(Kind::AsciiText), ascii(value) {}
};

// Conversions: %d %i %u %x %X %c %s (16-bit text), %hs (8-bit text) and %%, with the flags '-' and '0',
// a width, a precision for texts, and the size letters h, l, ll. The text is cut to fit and always
// terminated; false when it was cut (or there is no buffer).
bool QXFormatList(QXChar* buffer, size_t capacity, const QXChar* format, const QXFormatArg* args, size_t count);

template <typename... Args>
bool QXFormatText(QXChar* buffer, size_t capacity, const QXChar* format, const Args&... args) {
  const QXFormatArg list[] = {QXFormatArg(args)..., QXFormatArg()};
  return QXFormatList(buffer, capacity, format, list, sizeof...(Args));
}

// The digits of a magnitude in radix 10 or 16, last digit first, into scratch (20 units hold any);
// their count.
size_t QXFormatDigits(u64 magnitude, u32 radix, bool upper, QXChar* scratch);
u64 QXMagnitude(i64 value);
