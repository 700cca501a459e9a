/*
 * Supplies the text measures and glyph numbers of the game's fonts, together with small helpers
 * that write numbers and times into caller-owned 16-bit buffers. Each measure comes from
 * LayoutTable: a getter names its row of entries and metric picks the entry for the font. The
 * formatting helpers share a running length, so a text that does not fit is cut and still ends in
 * a zero.
 */
#include "game/screens/app_fonts.h"

#include "framework/qxf_application.h"
#include "framework/qxf_utils.h"
#include "game/screens/app_font_glyphs.h"

namespace {

// The LayoutTable entry of one metric: by font 100, 200, 274, 294, then any other font.
struct MetricEntries {
  u16 main;
  u16 small;
  u16 tiny;
  u16 digits;
  u16 other;
};

constexpr MetricEntries kLineGap{378, 374, 369, 374, 382};
constexpr MetricEntries kTextMargin{379, 375, 370, 375, 383};
constexpr MetricEntries kLineHeight{386, 386, 373, 386, 386};
constexpr MetricEntries kCharSpacing{381, 377, 372, 372, 385};
constexpr MetricEntries kSpaceWidth{380, 376, 371, 376, 384};

// Fonts without a case use the row's last entry. An entry beyond the end of LayoutTable gives 0.
i16 metric(const MetricEntries& entries, u16 font) {
  u16 index = entries.other;
  switch (font) {
    case APP_FONT_MAIN: index = entries.main; break;
    case APP_FONT_SMALL: index = entries.small; break;
    case APP_FONT_TINY: index = entries.tiny; break;
    case APP_FONT_DIGITS: index = entries.digits; break;
    default: break;
  }
  return index < LayoutTable.size() ? LayoutTable[index] : 0;
}

// Keeps one place free for the closing zero: with capacity 6, at most 5 characters are stored and
// later ones are dropped.
void append(QXChar* buffer, size_t capacity, size_t& length, QXChar ch) {
  if (length + 1 < capacity) buffer[length++] = ch;
}

void appendNumber(QXChar* buffer, size_t capacity, size_t& length, i32 value, bool twoDigits) {
  if (twoDigits && value < 10) append(buffer, capacity, length, u'0');
  QXChar digits[12];
  QXFIntToStr(digits, 12, value);
  for (const QXChar* p = digits; *p; ++p) append(buffer, capacity, length, *p);
}

}  // namespace

CAppFontManager::CAppFontManager(CQXFObject* parent) : CQXFFontManager(parent) {}

i32 CAppFontManager::init() { return CQXFFontManager::init(kAppFontCharacters); }

u16 CAppFontManager::glyphIndex(QXChar ch, u16 font) const {
  const u16 blob = CQXFFontManager::glyphIndex(ch, font);
  // QX_NONE has to be passed on before the subtraction, which would turn it into an
  // ordinary-looking offset.
  if (blob == QX_NONE) return QX_NONE;
  return AppFontGlyphBlob(font, static_cast<u16>(blob - font));
}

i16 CAppFontManager::getLineGap(u16 font) { return metric(kLineGap, font); }
i16 CAppFontManager::getTextMargin(u16 font) { return metric(kTextMargin, font); }
i16 CAppFontManager::getLineHeight(u16 font) { return metric(kLineHeight, font); }
i16 CAppFontManager::getCharSpacing(u16 font) { return metric(kCharSpacing, font); }
i16 CAppFontManager::getSpaceWidth(u16 font) { return metric(kSpaceWidth, font); }

void AppFormatNumber(QXChar* buffer, size_t capacity, i32 value) {
  if (!buffer || capacity == 0) return;
  QXFIntToStr(buffer, capacity, value);
}

// Hours appear only when there are some, and minutes get a leading zero only after hours. 6150
// gives "1:01" and 366150 gives "1:01:01"; leftover hundredths are dropped.
void AppFormatTime(QXChar* buffer, size_t capacity, i32 hundredths) {
  if (!buffer || capacity == 0) return;
  const i32 hours = hundredths / 360000;
  const i32 minutes = (hundredths - hours * 360000) / 6000;
  const i32 seconds = (hundredths - (hours * 60 + minutes) * 6000) / 100;
  size_t length = 0;
  if (hours > 0) {
    appendNumber(buffer, capacity, length, hours, false);
    append(buffer, capacity, length, u':');
  }
  appendNumber(buffer, capacity, length, minutes, hours > 0);
  append(buffer, capacity, length, u':');
  appendNumber(buffer, capacity, length, seconds, true);
  buffer[length] = 0;
}

i32 AppModeIndex(u32 gameMode) {
  switch (gameMode) {
    case 2: return 1;
    case 3: return 2;
    default: return 0;
  }
}

void AppUpperCaseAscii(QXChar* text, i32 length) {
  if (!text) return;
  for (i32 i = 0; i < length; ++i) {
    text[i] = QXFCharUpper(text[i]);
  }
}
