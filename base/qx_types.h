// Basic types shared by every layer: fixed-width integers under the short names the formats use,
// 16-bit text and four-character codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

using i8 = std::int8_t;
using u8 = std::uint8_t;
using i16 = std::int16_t;
using u16 = std::uint16_t;
using i32 = std::int32_t;
using u32 = std::uint32_t;
using i64 = std::int64_t;
using u64 = std::uint64_t;

// Text is 16-bit everywhere; it becomes UTF-8 only at the host boundary.
using QXChar = char16_t;
using QXString = std::u16string;

// Four-character codes keep the first character in the high byte: QXFourCC("QRES").
constexpr u32 QXFourCC(const char (&code)[5]) {
  return (static_cast<u32>(static_cast<u8>(code[0])) << 24) | (static_cast<u32>(static_cast<u8>(code[1])) << 16) |
         (static_cast<u32>(static_cast<u8>(code[2])) << 8) | static_cast<u32>(static_cast<u8>(code[3]));
}

// Whether exactly one bit is set: the lowest one cleared leaves nothing. std::has_single_bit would be a
// library call here, the target's instruction set having no population count.
constexpr bool QXOneBit(u32 mask) { return mask != 0 && (mask & (mask - 1)) == 0; }

// 0xFFFF stands for "none" in ids, blob ids, fonts, colours and sizes.
constexpr u16 QX_NONE = 0xFFFF;

// A value computed in 32 bits, held to the 16-bit signed range that coordinates and sizes are kept in.
constexpr i16 QXClampToI16(i32 value) {
  return static_cast<i16>(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
}
