#include "framework/qxf_font_manager.h"

#include <gtest/gtest.h>

#include "qxf_graphics_stand.h"

using qxf_stand::Solid;
using qxf_stand::Stand;

namespace {

// A synthetic set: 'A' opens the capitals, 'D' is the first "other" index, '0' the digits, 'a' the
// lower case. Every glyph is 5 x 8 in its own colour; the apostrophe has a dark left column so that its
// mirrored form shows.
constexpr QXChar kSet[] = u"ADEHLORW0'ab";
constexpr u16 kFont = 100;
constexpr u16 kSetId = 5;
constexpr i16 kGlyphW = 5;
constexpr i16 kGlyphH = 8;
constexpr u16 kQuoteEdge = 0x0001;

u16 GlyphColour(int index) { return static_cast<u16>(0x0800 * (index + 1)); }

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<qxf_stand::GlyphDesc> glyphs;
    for (int i = 0; kSet[i]; ++i) glyphs.push_back(Solid(kGlyphW, kGlyphH, GlyphColour(i)));
    glyphs[9].columnColours[0] = kQuoteEdge;
    stand.source().put(QXFourCC("qBST"), kSetId, qxf_stand::SpriteSet(kFont, glyphs));
    ASSERT_EQ(stand.app->init(), 0);
    ASSERT_EQ(stand.graphics().loadBlobSet(kSetId), 0);
    fonts = std::make_unique<CQXFFontManager>(stand.app.get());
    ASSERT_EQ(fonts->init(kSet), 0);
  }

  Stand stand;
  std::unique_ptr<CQXFFontManager> fonts;
};

// The search as the character set defines it: linear from the class start.
u16 LinearGlyph(const QXChar* set, QXChar ch, u16 font) {
  int len = 0;
  while (set[len]) ++len;
  int upper = 0, lower = 0, digit = 0, other = 0;
  bool hasUpper = false, hasLower = false, hasDigit = false, hasOther = false;
  for (int i = 0; i < len; ++i) {
    if (set[i] == u'a') lower = i, hasLower = true;
    else if (set[i] == u'A') upper = i, hasUpper = true;
    else if (set[i] == u'0') digit = i, hasDigit = true;
    else {
      hasOther = true;
      if (other == 0) other = i;
    }
  }
  int start = 0;
  if (ch >= u'a' && ch <= u'z') {
    start = hasLower ? lower : 0;
    if (!hasLower) ch = static_cast<QXChar>(ch - 32);
  } else if (ch >= u'A' && ch <= u'Z') {
    start = hasUpper ? upper : 0;
    if (!hasUpper) ch = static_cast<QXChar>(ch + 32);
  } else if (ch >= u'0' && ch <= u'9') {
    start = hasDigit ? digit : 0;
  } else {
    start = hasOther ? other : 0;
  }
  for (int i = start; i < len; ++i)
    if (set[i] == ch) return static_cast<u16>(font + i);
  return QX_NONE;
}

}  // namespace

TEST_F(FontTest, LookupAnswersAsTheLinearSearch) {
  const QXChar* sets[] = {
      u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$%'-,.?:/+()={}@abcdefghijklmnopqrstuvwxyz\u00C0\u00C8\u00CC\u00D2"
      u"\u00D9\u00E0\u00E8\u00EC\u00F2\u00F9\u00C1\u00C9\u00CD\u00D3\u00DA\u00DD\u00E1\u00E9\u00ED\u00F3\u00FA"
      u"\u00FD\u00C2\u00CA\u00CE\u00D4\u00DB\u00E2\u00EA\u00EE\u00F4\u00FB\u00C3\u00D1\u00D5\u00E3\u00F1\u00F5"
      u"\u00C4\u00CB\u00CF\u00D6\u00DC\u0178\u00E4\u00EB\u00EF\u00F6\u00FC\u00FF\u00C5\u00E5\u00C6\u00E6\u00EE"
      u"\u00A3\u00C7\u00E7\u00D0\u00F0\u00D8\u00F8\u00BF\u00A1\u00DF",
      u"aBA", u"AXYZ", u"xyz", u"0a0A\u0178!", u"!", u"\u0178abc\u0178", u"",
  };
  for (const QXChar* set : sets) {
    CQXFFontManager other(stand.app.get());
    ASSERT_EQ(other.init(set), 0);
    for (u32 ch = 1; ch < 0x200; ++ch)
      ASSERT_EQ(other.glyphIndex(static_cast<QXChar>(ch), 300), LinearGlyph(set, static_cast<QXChar>(ch), 300))
          << "char " << ch;
    ASSERT_EQ(other.glyphIndex(u'\u0178', 300), LinearGlyph(set, u'\u0178', 300));
  }
}

TEST_F(FontTest, LookupEdgeCases) {
  CQXFFontManager noLower(stand.app.get());
  ASSERT_EQ(noLower.init(u"AXYZ"), 0);
  EXPECT_EQ(noLower.glyphIndex(u'x', kFont), kFont + 1) << "x drawn with X";
  EXPECT_EQ(noLower.glyphIndex(u'z', kFont), kFont + 3);
  CQXFFontManager early(stand.app.get());
  ASSERT_EQ(early.init(u"aBA"), 0);
  EXPECT_EQ(early.glyphIndex(u'B', kFont), QX_NONE) << "placed before its class start";
  EXPECT_EQ(early.glyphIndex(u'A', kFont), kFont + 2);
  // The game's set holds the i with circumflex twice; the first place is always the one found.
  CQXFFontManager twice(stand.app.get());
  ASSERT_EQ(twice.init(u"A\u00EEB\u00EE"), 0);
  EXPECT_EQ(twice.glyphIndex(u'\u00EE', kFont), kFont + 1);
  EXPECT_EQ(fonts->glyphIndex(u'E', QX_NONE), QX_NONE);
}

TEST_F(FontTest, WidthsAddSpacingOnlyAfterGlyphs) {
  EXPECT_EQ(fonts->charWidth(u'H', kFont), kGlyphW);
  EXPECT_EQ(fonts->charWidth(u' ', kFont), kGlyphW) << "the space is the first glyph's width";
  EXPECT_EQ(fonts->charWidth(u'#', kFont), kGlyphW) << "missing characters advance like a space";
  EXPECT_EQ(fonts->textWidth(u"HE", kFont), 12);
  EXPECT_EQ(fonts->textWidth(u"H#E", kFont), 17) << "no spacing after a missing character";
  EXPECT_EQ(fonts->textWidth(u"H\u00a0E", kFont), fonts->textWidth(u"H E", kFont)) << "a no-break space is as wide as a space";
  EXPECT_EQ(fonts->textWidth(u"HELLO", kFont, 2), 12);
  EXPECT_EQ(fonts->getLineHeight(kFont), kGlyphH);
  EXPECT_EQ(fonts->alignOffset(u"HE", 20, QXF_ALIGN_CENTRE, kFont), 4);
  EXPECT_EQ(fonts->alignOffset(u"HE", 20, QXF_ALIGN_RIGHT, kFont), 8);
  EXPECT_EQ(fonts->alignOffset(u"HE", 10, QXF_ALIGN_RIGHT, kFont), 0) << "wider than the width";
}

TEST_F(FontTest, FitLine) {
  // Advances: letters 6, the space 5. "HELLO WORLD": R (index 8) first passes 50.
  struct Case {
    const QXChar* text;
    i32 start;
    i16 width;
    bool anywhere;
    i32 fit;
  } cases[] = {
      {u"HELLO WORLD", 0, 50, false, 5},  // back to the last space
      {u"HELLO WORLD", 0, 50, true, 7},   // one character fewer than fit
      {u"HELLO WORLD", 6, 20, false, 2},  // forced break counted from the start
      {u"HELLO WORLD", 6, 100, false, 5},
      {u"HELLO WORLD", 11, 50, false, 0},
      {u"HELLO WORLD", 13, 50, false, -2},
      {u"HE\nLLO", 0, 100, false, 2},
      {u"HE\nLLO", 3, 100, false, 3},
      {u"", 0, 100, false, 0},
      {u"HELLO", 0, 3, false, -1},  // not even one character fits
      {u"HELLO WO\u00a0RLD", 0, 60, false, 5},  // the no-break space is no place to break
      {u"HE\u00a0LLO WORLD", 0, 50, false, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fonts->fitLine(c.text, c.start, c.width, kFont, c.anywhere), c.fit)
        << "start " << c.start << " width " << c.width << " anywhere " << c.anywhere;
  }
}

TEST_F(FontTest, FitLineBackward) {
  EXPECT_EQ(fonts->fitLineBackward(u"HELLO WORLD", 0, 50, kFont, false), 0);
  EXPECT_EQ(fonts->fitLineBackward(u"HELLO WORLD", 4, 100, kFont, false), 4) << "index 0 passed";
  // From D (10) back: D L R O W fill 30, the space 35, O 41, L 47, L 53 > 50 at index 2.
  EXPECT_EQ(fonts->fitLineBackward(u"HELLO WORLD", 10, 50, kFont, false), 5);
  EXPECT_EQ(fonts->fitLineBackward(u"HELLO WORLD", 10, 50, kFont, true), 7);
  EXPECT_EQ(fonts->fitLineBackward(u"HE\nLLO", 5, 100, kFont, false), 3);
  EXPECT_EQ(fonts->fitLineBackward(u"HE", 40, 100, kFont, false), 2) << "an end past the text stops at it";
  EXPECT_EQ(fonts->fitLineBackward(nullptr, 5, 100, kFont, false), 0) << "no text, as fitLine";
}

TEST_F(FontTest, MeasureWrapped) {
  QXRect size{1, 1, 1, 1};
  i32 longest = -1, lines = -1;
  EXPECT_EQ(fonts->measureWrapped(u"HELLO WORLD", kFont, 50, &size, &longest, &lines), 0);
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(longest, 5);
  EXPECT_EQ(size.width, 30);
  EXPECT_EQ(size.height, 2 * kGlyphH);
  EXPECT_EQ(size.x, 0);
  // Spaces after a break are skipped; an empty line ends the measurement.
  EXPECT_EQ(fonts->measureWrapped(u"HE   LO", kFont, 14, &size, &longest, &lines), 0);
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(size.width, 12);
  EXPECT_EQ(fonts->measureWrapped(u"HE", kFont, 4, &size, &longest, &lines), -1) << "nothing fits";
  EXPECT_EQ(lines, 0);
  fonts->measureWrapped(u"AB\n\nHE", kFont, 100, &size, &longest, &lines);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(size.height, kGlyphH);
}

class FontDrawTest : public FontTest {
 protected:
  static u16 At(int x, int y) { return Stand::Pixel(x, y); }
  void flush() { stand.graphics().flush(); }
};

TEST_F(FontDrawTest, DrawsGlyphsAtTheirPens) {
  stand.graphics().drawToScreen();
  fonts->drawText(u"HE L", 10, 20, 200, QXF_ALIGN_LEFT, kFont, 255);
  flush();
  EXPECT_EQ(At(10, 20), GlyphColour(3)) << "H";
  EXPECT_EQ(At(16, 27), GlyphColour(2)) << "E after 5 + 1";
  EXPECT_EQ(At(22, 20), 0) << "the space draws nothing";
  EXPECT_EQ(At(27, 20), GlyphColour(4)) << "L after the space's 5";
}

TEST_F(FontDrawTest, QuotesAlternateMirroring) {
  stand.graphics().drawToScreen();
  fonts->drawText(u"'H'", 0, 0, 200, QXF_ALIGN_LEFT, kFont, 255);
  flush();
  EXPECT_EQ(At(4, 0), kQuoteEdge) << "the first quote is mirrored";
  EXPECT_EQ(At(0, 0), GlyphColour(9));
  EXPECT_EQ(At(12, 0), kQuoteEdge) << "the second is not";
}

TEST_F(FontDrawTest, NothingForNoFontOrACleanRectangle) {
  stand.graphics().drawToScreen();
  fonts->drawText(u"HE", 0, 0, 200, QXF_ALIGN_LEFT, QX_NONE, 255);
  fonts->drawWrapped(u"HE", 0, 0, 200, 100, QXF_ALIGN_LEFT, QX_NONE, 255);
  EXPECT_EQ(fonts->drawChar(u'H', 0, 0, false, QX_NONE, 255), 0);
  flush();
  EXPECT_EQ(At(0, 0), 0);
  // After a frame nothing is dirty, so the text is not drawn.
  stand.graphics().buildPresentList();
  stand.graphics().clearDirty();
  fonts->drawText(u"HE", 0, 0, 200, QXF_ALIGN_LEFT, kFont, 255);
  flush();
  EXPECT_EQ(At(0, 0), 0);
}

TEST_F(FontDrawTest, WrappedLinesKeepASecondSpace) {
  stand.graphics().drawToScreen();
  // "HE   LO" at width 17: "HE " fits, one space is skipped and the next starts the second line.
  fonts->drawWrapped(u"HE   LO", 0, 0, 17, 100, QXF_ALIGN_LEFT, kFont, 255);
  flush();
  EXPECT_EQ(At(0, 0), GlyphColour(3));
  EXPECT_EQ(At(0, kGlyphH), 0) << "the kept space";
  EXPECT_EQ(At(5, kGlyphH), GlyphColour(4)) << "L after it";
  // A height that ends after the first line draws only that line.
  fonts->drawWrapped(u"HE LO", 100, 0, 14, 4, QXF_ALIGN_LEFT, kFont, 255);
  flush();
  EXPECT_EQ(At(100, 0), GlyphColour(3));
  EXPECT_EQ(At(100, kGlyphH), 0);
}
