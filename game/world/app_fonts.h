// The game's bitmap fonts: the framework's font manager with the game's per-font metrics from the
// current LayoutTable and the game's character set; and the text helpers the screens and the game
// world share.
#pragma once

#include "framework/qxf_font_manager.h"
#include "game/world/app_text_format.h"

// Fonts, each named by the blob id of its first glyph.
constexpr u16 APP_FONT_LARGE = 0;
constexpr u16 APP_FONT_MAIN = 100;
constexpr u16 APP_FONT_SMALL = 200;
constexpr u16 APP_FONT_TINY = 274;
constexpr u16 APP_FONT_DIGITS = 294;

class CAppFontManager : public CQXFFontManager {
 public:
  explicit CAppFontManager(CQXFObject* parent);

  u16 glyphIndex(QXChar ch, u16 font) const override;

  i16 getLineGap(u16 font) override;
  i16 getTextMargin(u16 font) override;
  i16 getLineHeight(u16 font) override;
  i16 getCharSpacing(u16 font) override;
  i16 getSpaceWidth(u16 font) override;
};

// The saved-game slot of a game mode: 1 -> 0, 2 -> 1, 3 -> 2, anything else 0.
i32 AppModeIndex(u32 gameMode);
// The letters among the first length characters become capitals, the accented ones too (QXFCharUpper).
void AppUpperCaseAscii(QXChar* text, i32 length);
