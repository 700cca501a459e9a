// Where each glyph of the game's bitmap fonts lies. Glyph i of a font is blob (font id + i) over the
// 146-character set, but the fonts start only 100, 100, 74 and 20 blobs apart, so the later glyphs of
// fonts 0, 100 and 200 would fall on the first glyphs of the next font. Those glyphs lie in a blob
// range of their own past the interface's blobs instead; every other glyph stays where its font puts
// it (the digit fonts 274 and 294 hold only their digits, at 300-309 and 320-329).
#pragma once

#include "base/qx_types.h"

// The character set given to the font manager, glyph 0 first. î stands twice (108 and 133); the
// second keeps the sheets' numbering and is never the one found. French needs Œ and œ, which follow.
// The no-break space (U+00A0) has no glyph: it advances as a space and is never a line's end.
inline constexpr char16_t kAppFontCharacters[] =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$%'-,.?:/+()={}@abcdefghijklmnopqrstuvwxyz"
    u"ÀÈÌÒÙàèìòùÁÉÍÓÚÝáéíóúýÂÊÎÔÛâêîôûÃÑÕãñõÄËÏÖÜŸäëïöüÿÅåÆæî£ÇçÐðØø¿¡ßŒœ";
inline constexpr u16 kAppFontGlyphCount = 146;
static_assert(sizeof(kAppFontCharacters) / sizeof(char16_t) == kAppFontGlyphCount + 1);

// Glyphs from firstGlyph on of the font lie from firstBlob on.
struct AppFontMovedGlyphs {
  u16 font;
  u16 firstGlyph;
  u16 firstBlob;
};
inline constexpr AppFontMovedGlyphs kAppFontMovedGlyphs[] = {
    {0, 100, 3100},    // 46 glyphs: 3100-3145
    {100, 100, 3146},  // 46 glyphs: 3146-3191
    {200, 74, 3192},   // 72 glyphs: 3192-3263
};

// The blob of glyph i of the font.
constexpr u16 AppFontGlyphBlob(u16 font, u16 glyph) {
  for (const AppFontMovedGlyphs& moved : kAppFontMovedGlyphs) {
    if (moved.font == font && glyph >= moved.firstGlyph) return static_cast<u16>(moved.firstBlob + glyph - moved.firstGlyph);
  }
  return static_cast<u16>(font + glyph);
}
static_assert(AppFontGlyphBlob(0, 123) == 3123 && AppFontGlyphBlob(200, 107) == 3225 && AppFontGlyphBlob(274, 33) == 307);
