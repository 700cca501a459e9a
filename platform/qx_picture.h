// "qPLN" picture resources decoded into planes: 8-bit palette indices packed with the LZ codec, the
// JPEG-style codec, a zlib stream or raw 16-bit pixels, with a mask built from a transparent index.
#pragma once

#include <span>

#include "platform/qx_plane.h"
#include "base/qx_types.h"

constexpr u32 QX_TYPE_QPLN = QXFourCC("qPLN");
constexpr size_t QX_PLN_HEADER_SIZE = 17;

// Flags byte: bit 0 a transparent index is present; bits 1-3 the encoding.
constexpr u8 QX_PLN_TRANSPARENT = 0x01;
constexpr u8 QX_PLN_ENCODING_MASK = 0x0E;
constexpr u8 QX_PLN_RAW = 0;
constexpr u8 QX_PLN_PALETTE_LZ = 2;
constexpr u8 QX_PLN_JPEG = 4;
constexpr u8 QX_PLN_ZLIB = 8;

i32 QXLoadPlaneFromPln(QXPlane* plane, u16 id, i32 hookArg, bool noMask);
i32 QXLoadPlaneFromPlnId(QXPlane* plane, u16 id, bool noMask);
// Decodes a whole resource into the plane. Every offset and size is checked against the resource and
// the plane; a picture that fails to decode leaves the plane deleted and its record cleared.
i32 QXLoadPlaneFromPLNMemPtr(QXPlane* plane, std::span<const u8> resource, i32 hookArg, bool noMask);
i32 QXPlaneDepthHook(i32 arg);
