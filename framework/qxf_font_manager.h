// Bitmap fonts made of blobs. A font is named by the blob id of its first glyph; glyph i of the shared
// character set is blob font + i. Measures, fits, wraps and draws 16-bit text through the graphics.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "framework/qxf_object.h"
#include "base/qx_types.h"

struct QXRect;
class CQXFGraphics;

// Horizontal alignments of drawText and alignOffset.
constexpr i32 QXF_ALIGN_LEFT = 0;
constexpr i32 QXF_ALIGN_CENTRE = 1;
constexpr i32 QXF_ALIGN_RIGHT = 2;

// The blob flag that draws a glyph mirrored (the closing quote).
constexpr u16 QXF_GLYPH_MIRROR = 0x1000;

class CQXFFontManager : public CQXFObject {
 public:
  explicit CQXFFontManager(CQXFObject* parent);
  ~CQXFFontManager() override;

  // The character set is borrowed and must outlive the font manager.
  virtual i32 init(const QXChar* charSet);
  virtual i32 reset();
  virtual i16 getLineGap(u16 font);
  virtual i16 getTextMargin(u16 font);
  virtual i16 getLineHeight(u16 font);
  virtual i16 getCharSpacing(u16 font);
  virtual i16 getSpaceWidth(u16 font);

  // The glyph's blob id, or QX_NONE when the character has none (always for the font QX_NONE). A
  // subclass whose sheets keep some glyphs elsewhere than font + index answers their place.
  virtual u16 glyphIndex(QXChar ch, u16 font) const;
  i32 drawChar(QXChar ch, i16 x, i16 y, bool mirror, u16 font, u8 alpha);
  i16 charWidth(QXChar ch, u16 font);
  i16 textWidth(const QXChar* text, u16 font, u16 maxChars = QX_NONE);
  // How many characters from start fit into the width; 0 or less when none do.
  i32 fitLine(const QXChar* text, i32 start, i16 width, u16 font, bool breakAnywhere);
  // The same counted backwards from the end index (the text entry's view before its cursor).
  i32 fitLineBackward(const QXChar* text, i32 end, i16 width, u16 font, bool breakAnywhere);
  i16 alignOffset(const QXChar* text, i16 width, i32 align, u16 font);
  // outSize gets the width and height of the wrapped text; returns the last fit (0 or less).
  i32 measureWrapped(const QXChar* text, u16 font, i16 width, QXRect* outSize, i32* outLongest,
                     i32* outLines = nullptr);
  void drawText(const QXChar* text, i16 x, i16 y, i16 width, i32 align, u16 font, u8 alpha);
  void drawWrapped(const QXChar* text, i16 x, i16 y, i16 width, i16 height, i32 align, u16 font, u8 alpha);

 protected:
  CQXFGraphics* m_graphics = nullptr;

 private:
  i16 advance(QXChar ch, u16 font);
  void buildLookup();

  const QXChar* m_charSet = nullptr;
  u16 m_upperStart = 0;
  u16 m_lowerStart = 0;
  u16 m_digitStart = 0;
  u16 m_otherStart = 0;
  u8 m_hasUpper = 0;
  u8 m_hasLower = 0;
  u8 m_hasDigits = 0;
  u8 m_hasOther = 0;
  u16 m_length = 0;
  // Glyph index in the set per character, QX_NONE when it has none: a table for the first 256
  // characters and a sorted list for the rest, built once so that no character costs a search.
  std::array<u16, 256> m_lowGlyphs{};
  std::vector<std::pair<QXChar, u16>> m_highGlyphs;
};
