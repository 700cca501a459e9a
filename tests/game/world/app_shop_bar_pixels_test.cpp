// The shop bar's digits read off the presented picture in every language on both screens: each slot's
// key label and its price stand whole, in strokes of full pixels at least three columns by five rows,
// light on a dark ground all round, on the empty, the plain and the pressed frame, with the dearest
// prices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/qxf_font_manager.h"
#include "framework/qxf_graphics.h"
#include "host/host_screen.h"
#include "host/host_text.h"
#include "platform/qx_blob.h"
#include "tests/game/world/app_game_stand.h"
#include "app_layout_names.h"

namespace {

constexpr u16 kPriceFont = 274, kFirstLabel = 300;
// What a glyph's ink must cover at least, and the contrast between its dimmest pixel and the lightest
// pixel round it (the ratio of relative luminances, each plus 0.05: 4.5 is what small text needs).
constexpr i32 kLeastColumns = 3, kLeastRows = 5;
constexpr double kLeastContrast = 4.5;

double Luminance(u16 pixel) {
  const auto channel = [](u32 value, u32 top) {
    const double c = static_cast<double>(value) / top;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((pixel >> 11) & 31, 31) + 0.7152 * channel((pixel >> 5) & 63, 63) + 0.0722 * channel(pixel & 31, 31);
}

class ShopBarPixels : public LanguageScreenStand {
 protected:
  // One glyph drawn where the game draws it: its ink is what its blob covers.
  struct Placed {
    u16 blob;
    i32 x, y;
  };

  // The digits as one piece of text (a label, or a price's glyphs side by side): every glyph's ink is
  // at least kLeastColumns by kLeastRows, and the dimmest of its pixels on the screen is kLeastContrast
  // times as light as the lightest pixel next to the text's ink (the eight round each ink pixel).
  void ExpectLegible(const std::vector<Placed>& glyphs, const std::string& what) {
    const HostScreen& screen = Screen();
    std::vector<bool> ink(static_cast<size_t>(screen.width) * screen.height, false);
    for (const Placed& glyph : glyphs) {
      const QXBlob* blob = QXGetBlobById(glyph.blob);
      ASSERT_NE(blob, nullptr) << what << ": blob " << glyph.blob;
      std::vector<u16> pixels(static_cast<size_t>(blob->width) * blob->height, 0);
      QXBlitBlob(QXBlobTarget{pixels.data(), nullptr, blob->width, blob->width, blob->height}, blob, 0, 0, nullptr, 0, 255);
      i32 left = blob->width, right = -1, top = blob->height, bottom = -1;
      for (i32 y = 0; y < blob->height; ++y) {
        for (i32 x = 0; x < blob->width; ++x) {
          if (pixels[static_cast<size_t>(y) * blob->width + static_cast<size_t>(x)] == 0) continue;
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
          const i32 sx = glyph.x + x, sy = glyph.y + y;
          ASSERT_TRUE(sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height) << what << " runs off the screen";
          ink[static_cast<size_t>(sy) * screen.width + static_cast<size_t>(sx)] = true;
        }
      }
      EXPECT_GE(right - left + 1, kLeastColumns) << what << ": glyph " << glyph.blob << " is too narrow";
      EXPECT_GE(bottom - top + 1, kLeastRows) << what << ": glyph " << glyph.blob << " is too low";
    }
    double dimmest = 1, lightest = 0;
    i32 dimX = 0, dimY = 0, lightX = 0, lightY = 0;
    for (i32 y = 0; y < screen.height; ++y) {
      for (i32 x = 0; x < screen.width; ++x) {
        if (!ink[static_cast<size_t>(y) * screen.width + static_cast<size_t>(x)]) continue;
        if (Luminance(Pixel(x, y)) < dimmest) dimmest = Luminance(Pixel(x, y)), dimX = x, dimY = y;
        for (i32 dy = -1; dy <= 1; ++dy) {
          for (i32 dx = -1; dx <= 1; ++dx) {
            const i32 nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= screen.width || ny >= screen.height) continue;
            if (ink[static_cast<size_t>(ny) * screen.width + static_cast<size_t>(nx)]) continue;
            if (Luminance(Pixel(nx, ny)) > lightest) lightest = Luminance(Pixel(nx, ny)), lightX = nx, lightY = ny;
          }
        }
      }
    }
    EXPECT_GE((dimmest + 0.05) / (lightest + 0.05), kLeastContrast)
        << what << ": its dimmest pixel (luminance " << dimmest << " at " << dimX << "," << dimY
        << ") against the lightest next to it (" << lightest << " at " << lightX << "," << lightY << ")";
  }
};

// The last tank's last level: every slot sells (the egg piece at 99999, the ultravore at 10000), with
// the keypad cursor on, so that the key labels show; once as the buttons stand, once held down. The
// prices lost their top row to the redraws of the animated icons above them.
TEST_P(ShopBarPixels, KeyLabelsAndPricesStandWholeLightOnDark) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 3, 4));
  SetKeypadCursor(true);
  CHud& hud = Tank().hud();
  const auto label = [](i16 slot) {
    return Placed{static_cast<u16>(kFirstLabel + slot), LayoutTable[LAYOUT_HUD_SLOT1_X + 1 - slot], LayoutTable[LAYOUT_KEY_LABEL_Y]};
  };
  // At the level's start every slot is still empty.
  App()->getGraphics()->invalidateAll();
  RunFrames(2);
  for (i16 slot = 1; slot <= HUD_SLOTS; ++slot) ExpectLegible({label(slot)}, "empty slot " + std::to_string(slot) + ": key label");
  hud.showAllButtons();
  // The buttons' pops played out.
  RunFrames(60);
  CQXFFontManager& fonts = *App()->getFonts();
  for (const bool pressed : {false, true}) {
    for (i32 i = 0; i < HUD_SLOTS; ++i) hud.button(i).setPressed(pressed ? 1 : 0);
    // The picture as the frames that follow leave it: the creatures' icons redraw the cells above the
    // prices, and those redraws reach a row past the cells' edge.
    RunFor(2000);
    for (i32 i = 0; i < HUD_SLOTS; ++i) {
      const CHudButton& button = hud.button(i);
      const i16 slot = static_cast<i16>(i + 1);
      const std::string where = "slot " + std::to_string(slot) + (pressed ? " held down" : "");
      ASSERT_TRUE(button.isVisible()) << where;
      ExpectLegible({label(slot)}, where + ": key label");
      const QXChar* price = button.getPriceText();
      const i32 x = App()->toScreenX(button.getX()) + LayoutTable[LAYOUT_HUD_PRICE_DX] +
                    fonts.alignOffset(price, LayoutTable[LAYOUT_HUD_PRICE_WIDTH], 1, kPriceFont);
      const i32 y = App()->toScreenY(button.getY()) + LayoutTable[LAYOUT_HUD_PRICE_DY];
      std::vector<Placed> glyphs;
      for (u16 n = 0; price[n] != 0; ++n) {
        glyphs.push_back({fonts.glyphIndex(price[n], kPriceFont), x + fonts.textWidth(price, kPriceFont, n), y});
      }
      ExpectLegible(glyphs, where + ": price " + HostToUtf8(price));
    }
  }
  EXPECT_EQ(std::u16string(hud.button(6).getPriceText()), u"99999");
}

// A key label stands on a dark tab, which shows with the label only: with the keypad cursor off there is
// no label, and the frames' left edges show no tab either; with it on, the tab fills every pixel round
// the digit. Read on the empty, the plain and the held-down frame.
TEST_P(ShopBarPixels, TheKeyLabelsTabShowsOnlyWithTheLabel) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 3, 4));
  CHud& hud = Tank().hud();
  // The tab's colours on the empty, the plain and the held-down frame.
  const u16 tabs[] = {CQXFGraphics::makeColour(0x0a, 0x22, 0x48), CQXFGraphics::makeColour(0x0c, 0x2a, 0x5a),
                      CQXFGraphics::makeColour(0x06, 0x1a, 0x3a)};
  const char* frames[] = {"empty", "plain", "held down"};
  for (i32 frame = 0; frame < 3; ++frame) {
    if (frame == 1) {
      hud.showAllButtons();
      RunFrames(60);  // the buttons' pops played out
    }
    for (i32 i = 0; i < HUD_SLOTS; ++i) hud.button(i).setPressed(frame == 2 ? 1 : 0);
    for (const bool cursor : {false, true}) {
      SetKeypadCursor(cursor);
      App()->getGraphics()->invalidateAll();
      RunFrames(2);
      for (i16 slot = 1; slot <= HUD_SLOTS; ++slot) {
        SCOPED_TRACE(::testing::Message() << frames[frame] << " slot " << slot << ", cursor " << (cursor ? "on" : "off"));
        const QXBlob* label = QXGetBlobById(static_cast<u16>(kFirstLabel + slot));
        ASSERT_NE(label, nullptr);
        std::vector<u16> ink(static_cast<size_t>(label->width) * label->height, 0);
        QXBlitBlob(QXBlobTarget{ink.data(), nullptr, label->width, label->width, label->height}, label, 0, 0, nullptr, 0, 255);
        const i32 left = LayoutTable[LAYOUT_HUD_SLOT1_X + 1 - slot], top = LayoutTable[LAYOUT_KEY_LABEL_Y];
        i32 tab = 0, digit = 0, ground = 0;
        // The tab's columns inside the frame's stroke, its rows, and the row under the glyph.
        for (i32 y = 0; y <= label->height; ++y) {
          for (i32 x = 2; x <= label->width; ++x) {
            const bool inked = y < label->height && x < label->width && ink[static_cast<size_t>(y * label->width + x)] != 0;
            if (inked) {
              digit += Pixel(left + x, top + y) == ink[static_cast<size_t>(y * label->width + x)] ? 1 : 0;
              continue;
            }
            ++ground;
            tab += Pixel(left + x, top + y) == tabs[frame] ? 1 : 0;
          }
        }
        if (cursor) {
          EXPECT_EQ(tab, ground) << "the label's ground is not all tab";
          EXPECT_GT(digit, 0) << "no digit";
        } else {
          EXPECT_EQ(tab, 0) << "a tab with no label";
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguageBothScreens, ShopBarPixels,
                         ::testing::Combine(::testing::ValuesIn(kStandLanguages), ::testing::Bool()),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_square" : "_wide");
                         });

}  // namespace
