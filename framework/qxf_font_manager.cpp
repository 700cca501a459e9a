/*
 * Maps characters to blob ids and builds the measuring, wrapping and drawing of text on that
 * mapping. init has to succeed first: it finds the graphics, notes where the letters and digits
 * start and fills the lookup that glyphIndex reads. textWidth, fitLine and drawText all move by
 * advance, so measured and drawn text agree, and measureWrapped and drawWrapped both take their
 * lines from fitLine.
 */
#include "framework/qxf_font_manager.h"

#include <algorithm>
#include <vector>

#include "framework/qxf_application.h"
#include "framework/qxf_error.h"
#include "framework/qxf_graphics.h"
#include "platform/qx_plane.h"
#include "base/qx_status.h"

namespace {

constexpr QXChar kSpace = 32;
constexpr QXChar kNewline = 10;
constexpr QXChar kApostrophe = 39;

bool IsUpper(QXChar ch) { return ch >= u'A' && ch <= u'Z'; }
bool IsLower(QXChar ch) { return ch >= u'a' && ch <= u'z'; }
bool IsDigit(QXChar ch) { return ch >= u'0' && ch <= u'9'; }

i32 Length(const QXChar* text) {
  i32 n = 0;
  if (text) {
    while (text[n]) ++n;
  }
  return n;
}

}  // namespace

CQXFFontManager::CQXFFontManager(CQXFObject* parent) : CQXFObject(parent) {
  setType(QXF_TYPE_FONT_MANAGER, this);
  // Index 0 is a real glyph, so a table left at zero would map characters to the first glyph
  // before init.
  m_lowGlyphs.fill(QX_NONE);
}

CQXFFontManager::~CQXFFontManager() {
  reset();
  m_graphics = nullptr;
}

i32 CQXFFontManager::init(const QXChar* charSet) {
  auto* application = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
  if (!application) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  m_graphics = application->getGraphics();
  if (!m_graphics) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  if (!charSet) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  // The qualified call runs this class's reset even if a subclass overrides it. It does not clear
  // m_graphics, so the pointer just found survives.
  CQXFFontManager::reset();
  m_charSet = charSet;
  // Cut to what a u16 holds; a cast alone would turn a length of 70000 into 4464.
  m_length = static_cast<u16>(std::min<i32>(Length(charSet), 0xFFFF));
  for (u16 i = 0; i < m_length; ++i) {
    const QXChar ch = charSet[i];
    // Only 'a', 'A' and '0' mark a class; 'b' or '7' falls to the last branch. The set "ABC0."
    // gives upper start 0, other start 1 (the 'B') and digit start 3.
    if (ch == u'a') {
      m_lowerStart = i;
      m_hasLower = 1;
    } else if (ch == u'A') {
      m_upperStart = i;
      m_hasUpper = 1;
    } else if (ch == u'0') {
      m_digitStart = i;
      m_hasDigits = 1;
    } else {
      m_hasOther = 1;
      if (m_otherStart == 0) m_otherStart = i;
    }
  }
  buildLookup();
  return QX_OK;
}

// For every character, the first index at or after its class start that holds the character it is
// searched as (a letter of a missing case is searched in the other case from index 0).
void CQXFFontManager::buildLookup() {
  // A case counts as present only through its 'a' or 'A'. Without 'a' in the set, 'b' (98) is
  // searched as 'B' (66).
  const auto target = [this](QXChar q, u16* start) -> QXChar {
    if (IsLower(q)) {
      *start = m_hasLower ? m_lowerStart : 0;
      return m_hasLower ? q : static_cast<QXChar>(q - 32);
    }
    if (IsUpper(q)) {
      *start = m_hasUpper ? m_upperStart : 0;
      return m_hasUpper ? q : static_cast<QXChar>(q + 32);
    }
    if (IsDigit(q)) {
      *start = m_hasDigits ? m_digitStart : 0;
      return q;
    }
    *start = m_hasOther ? m_otherStart : 0;
    return q;
  };
  // Walks the set once and asks which characters would find s; only s itself and its other case
  // can. In the set "ABC", index 0 answers for both 'A' and 'a'. Were 'a' in the set too, its
  // target would be 'a', and 'A' would no longer serve it.
  for (u16 i = 0; i < m_length; ++i) {
    const QXChar s = m_charSet[i];
    QXChar queries[2] = {s, 0};
    if (IsUpper(s)) queries[1] = static_cast<QXChar>(s + 32);
    if (IsLower(s)) queries[1] = static_cast<QXChar>(s - 32);
    for (QXChar q : queries) {
      if (q == 0) continue;
      u16 start = 0;
      if (target(q, &start) != s || start > i) continue;
      if (q < m_lowGlyphs.size()) {
        if (m_lowGlyphs[q] == QX_NONE) m_lowGlyphs[q] = i;
      } else {
        m_highGlyphs.emplace_back(q, i);
      }
    }
  }
  // Entries were added in index order, so the stable sort keeps each character's first index in front.
  std::stable_sort(m_highGlyphs.begin(), m_highGlyphs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  m_highGlyphs.erase(std::unique(m_highGlyphs.begin(), m_highGlyphs.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     m_highGlyphs.end());
}

i32 CQXFFontManager::reset() {
  m_charSet = nullptr;
  m_length = 0;
  m_upperStart = m_lowerStart = m_digitStart = m_otherStart = 0;
  m_hasUpper = m_hasLower = m_hasDigits = m_hasOther = 0;
  m_lowGlyphs.fill(QX_NONE);
  m_highGlyphs.clear();
  return QX_OK;
}

i16 CQXFFontManager::getLineGap(u16) { return 2; }

i16 CQXFFontManager::getTextMargin(u16) { return 2; }

// The font's first glyph stands for the whole font: its height is the line height and, in
// getSpaceWidth, its width is the space.
i16 CQXFFontManager::getLineHeight(u16 font) { return m_graphics ? m_graphics->blobHeight(font) : 0; }

i16 CQXFFontManager::getCharSpacing(u16) { return 1; }

i16 CQXFFontManager::getSpaceWidth(u16 font) { return m_graphics ? m_graphics->blobWidth(font) : 0; }

u16 CQXFFontManager::glyphIndex(QXChar ch, u16 font) const {
  if (font == QX_NONE) return QX_NONE;
  u16 index = QX_NONE;
  if (ch < m_lowGlyphs.size()) {
    index = m_lowGlyphs[ch];
  } else {
    // This binary search relies on buildLookup leaving the list sorted by character.
    const auto found = std::lower_bound(m_highGlyphs.begin(), m_highGlyphs.end(), ch,
                                        [](const auto& entry, QXChar key) { return entry.first < key; });
    if (found != m_highGlyphs.end() && found->first == ch) index = found->second;
  }
  if (index == QX_NONE) return QX_NONE;
  return static_cast<u16>(font + index);
}

i32 CQXFFontManager::drawChar(QXChar ch, i16 x, i16 y, bool mirror, u16 font, u8 alpha) {
  const u16 glyph = glyphIndex(ch, font);
  if (glyph == QX_NONE || !m_graphics) return 0;
  m_graphics->drawBlob(glyph, x, y, mirror ? QXF_GLYPH_MIRROR : 0, alpha);
  return 1;
}

i16 CQXFFontManager::charWidth(QXChar ch, u16 font) {
  const u16 glyph = ch == kSpace ? QX_NONE : glyphIndex(ch, font);
  if (glyph == QX_NONE) return getSpaceWidth(font);
  return m_graphics ? m_graphics->blobWidth(glyph) : 0;
}

// The pen's advance over one character: its width, and the spacing after a glyph that exists.
i16 CQXFFontManager::advance(QXChar ch, u16 font) {
  // A space with a glyph in the set gets the spacing too, one without does not: at space width 6
  // and spacing 1 they advance 7 and 6.
  const u16 glyph = glyphIndex(ch, font);
  if (glyph == QX_NONE) return getSpaceWidth(font);
  const i32 width = (ch == kSpace ? getSpaceWidth(font) : (m_graphics ? m_graphics->blobWidth(glyph) : 0)) +
                    getCharSpacing(font);
  return QXClampToI16(width);
}

i16 CQXFFontManager::textWidth(const QXChar* text, u16 font, u16 maxChars) {
  if (!text) return 0;
  // Summed in 32 bits and clamped at the end, so a long text cannot wrap to a negative width.
  i32 width = 0;
  for (u32 i = 0; i < maxChars && text[i]; ++i) width += advance(text[i], font);
  return QXClampToI16(width);
}

i32 CQXFFontManager::fitLine(const QXChar* text, i32 start, i16 width, u16 font, bool breakAnywhere) {
  const i32 n = Length(text);
  if (n < 1 || start < 0) return 0;
  if (start >= n) return n - start;
  i32 running = 0;
  i32 lastSpace = start;
  // Spaces and newlines are looked at before the width, so a word that just fits stays whole even
  // when the space or newline after it overflows. At 5 pixels per character and width 22, "ab
  // cdef" overflows at 'd' (25): breaking at the space gives 2, breakAnywhere 4 - 1 - 0 = 3. A
  // first character that is too wide gives -1.
  for (i32 i = start; i < n; ++i) {
    running += advance(text[i], font);
    if (text[i] == kSpace) lastSpace = i;
    if (text[i] == kNewline) return i - start;
    if (running > width) {
      if (lastSpace > start && !breakAnywhere) return lastSpace - start;
      // One character fewer than fit, counted from the start.
      return i - 1 - start;
    }
  }
  return n - start;
}

i32 CQXFFontManager::fitLineBackward(const QXChar* text, i32 end, i16 width, u16 font, bool breakAnywhere) {
  if (end < 1 || !text) return 0;
  end = std::min(end, Length(text));
  i32 running = 0;
  i32 lastSpace = end;
  // The character at end is measured too; at the end of the text that is the terminator, which
  // takes a space's width. At 5 pixels each, width 22 and end 6, index 2 brings the sum to 25, so
  // breakAnywhere gives 6 - 2 - 1 = 3.
  for (i32 i = end; i >= 0; --i) {
    running += advance(text[i], font);
    if (text[i] == kSpace) lastSpace = i;
    if (text[i] == kNewline) return end - i;
    if (running > width) {
      if (lastSpace < end && !breakAnywhere) return end - lastSpace;
      return end - i - 1;
    }
  }
  return end;
}

i16 CQXFFontManager::alignOffset(const QXChar* text, i16 width, i32 align, u16 font) {
  const i16 textW = textWidth(text, font);
  // Text wider than the room starts at the left edge, so its beginning shows. Width 100 and text
  // 61 give 19 centred and 39 at the right.
  if (textW > width) return 0;
  switch (align) {
    case QXF_ALIGN_CENTRE:
      return static_cast<i16>((width - textW) / 2);
    case QXF_ALIGN_RIGHT:
      return static_cast<i16>(width - textW);
    default:
      return 0;
  }
}

i32 CQXFFontManager::measureWrapped(const QXChar* text, u16 font, i16 width, QXRect* outSize, i32* outLongest,
                                    i32* outLines) {
  // Cleared before the null test, so a null text leaves zeros in the results.
  if (outSize) *outSize = QXRect{0, 0, 0, 0};
  if (outLongest) *outLongest = 0;
  if (outLines) *outLines = 0;
  if (!text) return 0;
  i32 lines = 0, longest = 0, height = 0, widest = 0;
  const QXChar* rest = text;
  i32 n = fitLine(rest, 0, width, font, false);
  // fitLine gives 0 at the end of the text or on a leading newline, and -1 when not one character
  // fits; stopping on both keeps the loop from running without progress.
  while (n > 0) {
    ++lines;
    longest = std::max(longest, n);
    height += getLineHeight(font);
    widest = std::max<i32>(widest, textWidth(rest, font, static_cast<u16>(std::min(n, 0xFFFF))));
    rest += n;
    while (*rest == kSpace) ++rest;
    if (*rest == kNewline) ++rest;
    n = fitLine(rest, 0, width, font, false);
  }
  if (outSize) {
    outSize->width = QXClampToI16(widest);
    outSize->height = QXClampToI16(height);
  }
  if (outLongest) *outLongest = longest;
  if (outLines) *outLines = lines;
  return n;
}

void CQXFFontManager::drawText(const QXChar* text, i16 x, i16 y, i16 width, i32 align, u16 font, u8 alpha) {
  if (!text || !text[0] || font == QX_NONE || !m_graphics) return;
  if (!m_graphics->isRectDirty(x, y, width, getLineHeight(font))) return;
  i32 pen = alignOffset(text, width, align, font);
  bool quoteOpen = false;  // one glyph serves as opening (mirrored) and closing quote
  // A glyph that starts at or before the right edge is still drawn, even if it reaches past it.
  for (const QXChar* p = text; *p && pen <= width; ++p) {
    bool mirror = false;
    if (*p == kApostrophe) {
      quoteOpen = !quoteOpen;
      mirror = quoteOpen;
    }
    if (*p != kSpace) drawChar(*p, QXClampToI16(x + pen), y, mirror, font, alpha);
    pen += advance(*p, font);
  }
}

void CQXFFontManager::drawWrapped(const QXChar* text, i16 x, i16 y, i16 width, i16 height, i32 align, u16 font,
                                  u8 alpha) {
  if (!text || font == QX_NONE) return;
  // Sized for the whole text, so the longest possible line and its terminator fit.
  std::vector<QXChar> line(static_cast<size_t>(Length(text)) + 1);
  const QXChar* rest = text;
  i32 lineY = y;
  i32 n = fitLine(rest, 0, width, font, false);
  while (n > 0) {
    std::copy(rest, rest + n, line.begin());
    line[static_cast<size_t>(n)] = 0;
    drawText(line.data(), x, QXClampToI16(lineY), width, align, font, alpha);
    lineY += getLineHeight(font);
    // Tests the next line's top, not its bottom: with y 10, height 30 and line height 12, the
    // lines at 10, 22 and 34 are drawn and 46 ends the loop.
    if (lineY > y + height) break;
    rest += n;
    if (*rest == kSpace || *rest == kNewline) ++rest;
    n = fitLine(rest, 0, width, font, false);
  }
}
