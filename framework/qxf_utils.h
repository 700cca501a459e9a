// Free functions that the framework and the game use instead of the runtime library: coordinate
// scalers, 16-bit and ASCII text, number texts, placeholders and formatted text. Every call that writes
// text takes the buffer's capacity in units (terminator included) and never writes past it.
#pragma once

#include <cstddef>

#include "base/qx_format.h"
#include "base/qx_types.h"

// Screen coordinates to world units (value x N, full 32-bit result, wrapping) and back (value / N,
// narrowed to 16 bits). The powers of two divide by an arithmetic shift, rounding toward minus
// infinity; the others divide toward zero.
using QXFScaleUpFn = i32 (*)(i32);
using QXFScaleDownFn = i16 (*)(i32);

template <int N>
constexpr bool QXFIsScaleFactor =
    N == 128 || N == 117 || N == 99 || N == 94 || N == 86 || N == 64 || N == 59 || N == 45 || N == 43 ||
    N == 35 || N == 32 || N == 26 || N == 20;

template <int N>
i32 QXFScaleUp(i32 value) {
  static_assert(QXFIsScaleFactor<N>);
  return static_cast<i32>(static_cast<u32>(value) * static_cast<u32>(N));
}

template <int N>
i16 QXFScaleDown(i32 value) {
  static_assert(QXFIsScaleFactor<N>);
  if constexpr (N == 128) {
    return static_cast<i16>(value >> 7);
  } else if constexpr (N == 64) {
    return static_cast<i16>(value >> 6);
  } else if constexpr (N == 32) {
    return static_cast<i16>(value >> 5);
  } else {
    return static_cast<i16>(value / N);
  }
}

// Room for the decimal text of any 32-bit and any 64-bit value with sign and terminator.
constexpr size_t QXF_INT_TEXT_SIZE = 12;
constexpr size_t QXF_INT64_TEXT_SIZE = 21;

// Lengths wrap modulo 65536.
u16 QXFStrLen(const QXChar* text);
// Copy and append: the result is cut to fit and always terminated; QX_ERR_FULL when it was cut.
i32 QXFStrCopy(QXChar* destination, size_t capacity, const QXChar* source);
i32 QXFStrCat(QXChar* destination, size_t capacity, const QXChar* source);
// -1, 0 or 1, comparing units as unsigned values.
i16 QXFStrCompare(const QXChar* a, const QXChar* b);
// Writes exactly count units: the source, then zeros; no terminator when the source is longer.
void QXFStrNCopy(QXChar* destination, const QXChar* source, size_t count);
// The first occurrence of the pattern, or null.
const QXChar* QXFStrFind(const QXChar* text, const QXChar* pattern);
// The capital of a letter (ASCII, Latin-1 and the ligature oe); any other character unchanged.
QXChar QXFCharUpper(QXChar c);
// Upper case in place, as QXFCharUpper; returns the text.
QXChar* QXFStrUpper(QXChar* text);
// Leading blanks, an optional sign and decimal digits; values past the 32-bit range stop at its ends.
i32 QXFStrToInt(const QXChar* text);
// Replaces the first occurrence of the placeholder in the text, in place. The text is left unchanged,
// with QX_ERR_NOT_FOUND, when an argument is missing or the placeholder does not occur, and with
// QX_ERR_FULL when the result would not fit the capacity, and with QX_ERR_NO_MEMORY without memory
// for the working copy.
i32 QXFStrReplace(QXChar* text, size_t capacity, const QXChar* placeholder, const QXChar* replacement);

u16 QXFStrLenAscii(const char* text);
// strncpy: exactly count bytes, zero-padded, no terminator when the source is longer.
void QXFStrNCopyAscii(char* destination, const char* source, size_t count);
i16 QXFStrCmpAscii(const char* a, const char* b);

// Note the order: the count comes before the value.
void QXFMemSet(void* buffer, size_t count, u8 value);
// Overlapping ranges are allowed.
void QXFMemMove(void* destination, const void* source, size_t count);

// Decimal texts; a buffer too small for the whole text is left empty. Each returns the buffer.
QXChar* QXFIntToStr(QXChar* buffer, size_t capacity, i32 value);
QXChar* QXFInt64ToStr(QXChar* buffer, size_t capacity, i64 value);
QXChar* QXFUInt64ToStr(QXChar* buffer, size_t capacity, u64 value);

// Formats into the buffer (QXFormatList), cut to fit and always terminated; returns the buffer.
template <typename... Args>
QXChar* QXFSprintf(QXChar* buffer, size_t capacity, const QXChar* format, const Args&... args) {
  QXFormatText(buffer, capacity, format, args...);
  return buffer;
}
