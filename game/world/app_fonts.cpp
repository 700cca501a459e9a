/*
 * Finds a font's text metrics in two steps: the font id picks one of five LayoutTable indices, and
 * metric() reads that entry. The values are read at each call and kept nowhere here, so they
 * follow whichever table is current. Glyphs take another path: the framework's manager finds the
 * character, and the game's glyph table turns its position in the font into a blob.
 */
#include "game/world/app_fonts.h"

#include "framework/qxf_application.h"
#include "framework/qxf_utils.h"
#include "game/data/fonts/app_font_glyphs.h"
#include "app_layout_names.h"

namespace {

// The LayoutTable entry of one metric: by font 100, 200, 274, 294, then any other font.
struct MetricEntries {
  u16 main;
  u16 small;
  u16 tiny;
  // Font 294 borrows the small font's line gap, text margin and space width, but the tiny font's
  // character spacing.
  u16 digits;
  u16 other;
};

constexpr MetricEntries kLineGap{LAYOUT_MAIN_LINE_GAP, LAYOUT_SMALL_LINE_GAP, LAYOUT_TINY_LINE_GAP,
                                 LAYOUT_SMALL_LINE_GAP, LAYOUT_OTHER_LINE_GAP};
constexpr MetricEntries kTextMargin{LAYOUT_MAIN_TEXT_MARGIN, LAYOUT_SMALL_TEXT_MARGIN, LAYOUT_TINY_TEXT_MARGIN,
                                    LAYOUT_SMALL_TEXT_MARGIN, LAYOUT_OTHER_TEXT_MARGIN};
constexpr MetricEntries kLineHeight{LAYOUT_LINE_HEIGHT, LAYOUT_LINE_HEIGHT, LAYOUT_TINY_LINE_HEIGHT, LAYOUT_LINE_HEIGHT,
                                    LAYOUT_LINE_HEIGHT};
constexpr MetricEntries kCharSpacing{LAYOUT_MAIN_CHAR_SPACING, LAYOUT_SMALL_CHAR_SPACING, LAYOUT_TINY_CHAR_SPACING,
                                     LAYOUT_TINY_CHAR_SPACING, LAYOUT_OTHER_CHAR_SPACING};
constexpr MetricEntries kSpaceWidth{LAYOUT_MAIN_SPACE_WIDTH, LAYOUT_SMALL_SPACE_WIDTH, LAYOUT_TINY_SPACE_WIDTH,
                                    LAYOUT_SMALL_SPACE_WIDTH, LAYOUT_OTHER_SPACE_WIDTH};

i16 metric(const MetricEntries& entries, u16 font) {
  u16 index = entries.other;
  switch (font) {
    case APP_FONT_MAIN: index = entries.main; break;
    case APP_FONT_SMALL: index = entries.small; break;
    case APP_FONT_TINY: index = entries.tiny; break;
    case APP_FONT_DIGITS: index = entries.digits; break;
    default: break;
  }
  // An index past the table, as with an empty one, gives 0 instead of a read out of bounds.
  return index < LayoutTable.size() ? LayoutTable[index] : 0;
}

}  // namespace

CAppFontManager::CAppFontManager(CQXFObject* parent) : CQXFFontManager(parent) {}

u16 CAppFontManager::glyphIndex(QXChar ch, u16 font) const {
  const u16 blob = CQXFFontManager::glyphIndex(ch, font);
  // Tested before the subtraction, which would turn QX_NONE into a false position. A blob 205
  // found for font 200 is position 5.
  if (blob == QX_NONE) return QX_NONE;
  return AppFontGlyphBlob(font, static_cast<u16>(blob - font));
}

i16 CAppFontManager::getLineGap(u16 font) { return metric(kLineGap, font); }
i16 CAppFontManager::getTextMargin(u16 font) { return metric(kTextMargin, font); }
i16 CAppFontManager::getLineHeight(u16 font) { return metric(kLineHeight, font); }
i16 CAppFontManager::getCharSpacing(u16 font) { return metric(kCharSpacing, font); }
i16 CAppFontManager::getSpaceWidth(u16 font) { return metric(kSpaceWidth, font); }

i32 AppModeIndex(u32 gameMode) {
  switch (gameMode) {
    case 2: return 1;
    case 3: return 2;
    // Sandbox (4) ends here too and shares slot 0 with adventure.
    default: return 0;
  }
}

void AppUpperCaseAscii(QXChar* text, i32 length) {
  if (!text) return;
  // The terminator is not looked for, so length must stay within the buffer.
  for (i32 i = 0; i < length; ++i) {
    text[i] = QXFCharUpper(text[i]);
  }
}
