// The fixed 256-colour table and the nearest-colour search.
#include <array>

#include "platform/qx_plane.h"

namespace {

constexpr std::array<COLORREF, 256> MakeTable() {
  std::array<COLORREF, 256> t{};
  // 0-214: a 6 x 6 x 6 cube of the levels FF, CC, 99, 66, 33, 00, without the cube's black.
  for (u32 i = 0; i < 215; ++i) {
    // Index 130 gives group 1, red step 1, blue step 3 and green step 4, so the entry is CC, 33,
    // 66. Step 0 is the brightest level. Index 215 would be the cube's black, which is why the
    // loop stops before it; black sits at 255 instead.
    const u32 group = i / 108;
    const u32 red = (i % 108) / 18;
    const u32 blue = 3 * group + (i % 18) / 6;
    const u32 green = i % 6;
    t[i] = RGB(255 - 51 * red, 255 - 51 * green, 255 - 51 * blue);
  }
  constexpr u32 greys[10] = {0x11, 0x22, 0x44, 0x55, 0x77, 0x88, 0xAA, 0xBB, 0xDD, 0xEE};
  for (u32 i = 0; i < 10; ++i) t[215 + i] = RGB(greys[i], greys[i], greys[i]);
  t[225] = RGB(0xC0, 0xC0, 0xC0);
  t[226] = RGB(0x80, 0, 0);
  t[227] = RGB(0x80, 0, 0x80);
  t[228] = RGB(0, 0x80, 0);
  t[229] = RGB(0, 0x80, 0x80);
  for (u32 i = 230; i < 255; ++i) t[i] = RGB(0, 0, 1);
  t[255] = RGB(0, 0, 0);
  return t;
}

}  // namespace

const std::array<COLORREF, 256> QXColourTable = MakeTable();

u16 QXFindNearestColour(u8 r, u8 g, u8 b) {
  u16 best = 0;
  u32 bestDistance = UINT32_MAX;
  for (u16 i = 0; i < 256; ++i) {
    const i32 dr = GetRValue(QXColourTable[i]) - r;
    const i32 dg = GetGValue(QXColourTable[i]) - g;
    const i32 db = GetBValue(QXColourTable[i]) - b;
    const u32 distance = static_cast<u32>(dr * dr + dg * dg + db * db);
    // The strict comparison keeps the lowest index when several entries are equally near, so the
    // repeated entries 230 to 254 can only ever answer as 230.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}
