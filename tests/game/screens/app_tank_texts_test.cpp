// The texts the tank draws over the water, read off the presented picture in every language on both
// screens: the hints stand whole above the mode's caption with rows to spare and keep off the
// screen's edges, and an alert over the tank never cuts through one; the money counter's digits stand
// in the middle of the strip's well on either screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "framework/qxf_font_manager.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_resource.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_game.h"
#include "framework/qxf_graphics.h"
#include "host/host_screen.h"
#include "platform/qx_system.h"
#include "tests/game/world/app_game_stand.h"
#include "game/world/app_keygrid.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_cash.h"
#include "game/world/app_object_hud.h"
#include "platform/qx_blob.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_text_names.h"

namespace {


// Every text the tank shows as a hint, with the keys-alone and both-ways wordings.
const std::vector<u16> kHints = [] {
  std::vector<u16> hints = {3260, 3261, 3262, 3263, 3264, 3433, 3440, 3441, 3442, 3443, 3444, 3445, 3450, 3451, 3452, 3453};
  for (u16 id = 2700; id <= 2742; ++id) {
    if (id < 2711 || id > 2715) hints.push_back(id);
  }
  for (u16 id = 2800; id <= 2807; ++id) hints.push_back(id);
  return hints;
}();

// The hints' font.
constexpr u16 kHintFont = 200;
// Rows kept clear between a hint's lowest ink and the caption's line; columns at either edge.
constexpr i32 kRowsAboveCaption = 2;
constexpr i32 kEdgeColumns = 4;

class TankTexts : public LanguageScreenStand {
 protected:
  // The presented picture is what a full redraw of the same frame shows (for a tank that stands still,
  // under a dialog or the pause).
  void ExpectAsRedrawn(const char* after) {
    const HostPixels presented = Screen().pixels;
    App()->getGraphics()->invalidateAll();
    RunFrames(1);
    const HostPixels& redrawn = Screen().pixels;
    i32 differing = 0, first = -1;
    for (size_t i = 0; i < presented.size(); ++i) {
      if (presented[i] == redrawn[i]) continue;
      if (first < 0) first = static_cast<i32>(i);
      ++differing;
    }
    EXPECT_EQ(differing, 0) << after << ": " << differing << " pixels differ from a full redraw, the first at ("
                            << first % Screen().width << ", " << first / Screen().width << ")";
  }

  // The pixels that the hint's text adds to the picture: text with it shown, not text without.
  std::vector<bool> HintPixels(u16 textId) {
    // The final wave's warning is shown with the game's number in it, by its event, which draws more
    // than the hint: the picture without the hint has the event too.
    const bool byEvent = textId == TEXT_WARNING_FINAL;
    if (byEvent) Tank().fireEvent(HINT_WARNING_FINAL);
    else Tank().showMessage(static_cast<i16>(textId), 0);
    RunFrames(1);
    const std::vector<bool> with = TextPixels();
    if (byEvent) Tank().fireEvent(HINT_WARNING_FINAL);
    Tank().showMessage(-1, 0);
    RunFrames(1);
    const std::vector<bool> without = TextPixels();
    return AddedText(with, without);
  }

  // The text pixels of the picture "with" that the picture "without" does not have, in strokes: a lone
  // pixel is a bubble or a sparkle that happened to change.
  std::vector<bool> AddedText(const std::vector<bool>& with, const std::vector<bool>& without) {
    std::vector<bool> added(with.size());
    for (size_t i = 0; i < with.size(); ++i) added[i] = with[i] && !without[i];
    const i32 width = Screen().width, height = Screen().height;
    std::vector<bool> text(added.size());
    for (i32 y = 0; y < height; ++y) {
      for (i32 x = 0; x < width; ++x) {
        if (!added[static_cast<size_t>(y * width + x)]) continue;
        for (i32 dy = -1; dy <= 1 && !text[static_cast<size_t>(y * width + x)]; ++dy) {
          for (i32 dx = -1; dx <= 1; ++dx) {
            const i32 nx = x + dx, ny = y + dy;
            if ((dx || dy) && nx >= 0 && ny >= 0 && nx < width && ny < height && added[static_cast<size_t>(ny * width + nx)]) {
              text[static_cast<size_t>(y * width + x)] = true;
            }
          }
        }
      }
    }
    return text;
  }
};

// Level 2's caption ("Tank 1 - Level 2") stands below every hint, the longest Italian ones too.
TEST_P(TankTexts, HintsStandAboveTheCaptionAndOffTheEdges) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  ASSERT_EQ(QXGetLanguage(), std::get<0>(GetParam()));
  const i32 width = Screen().width;
  const i32 captionTop = LayoutTable[LAYOUT_CAPTION_Y];
  for (u16 id : kHints) {
    SCOPED_TRACE(::testing::Message() << "hint " << id);
    const std::vector<bool> hint = HintPixels(id);
    i32 lowest = -1, left = width, right = -1, count = 0;
    for (size_t i = 0; i < hint.size(); ++i) {
      if (!hint[i]) continue;
      const i32 x = static_cast<i32>(i) % width, y = static_cast<i32>(i) / width;
      lowest = std::max(lowest, y);
      left = std::min(left, x);
      right = std::max(right, x);
      ++count;
    }
    ASSERT_GT(count, 0) << "the hint shows no text";
    EXPECT_LT(lowest, captionTop - kRowsAboveCaption) << "the hint reaches down to the caption";
    EXPECT_GE(left, kEdgeColumns) << "the hint touches the left edge";
    EXPECT_LT(right, width - kEdgeColumns) << "the hint touches the right edge";
  }
}

// The shop's tooltips stand under their buttons, the first ones under the keypad cursor's start cell:
// when the cursor steps onto a tooltip, every pixel of its text is text with the cursor there too.
TEST_P(TankTexts, TheKeypadCursorLeavesTheShopsTooltipsWhole) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  CHud& hud = Tank().hud();
  CKeyGrid& grid = Game()->getTank()->keyGrid();
  SetKeypadCursor(true);
  const struct {
    i32 kind;
    u16 text;
  } tips[] = {{HUD_GUPPY, TEXT_TOOLTIP_GUPPY_BOTH}, {HUD_FOOD_QUALITY, TEXT_TOOLTIP_FOOD_BOTH}, {HUD_EGG, TEXT_TOOLTIP_EGG_BOTH}};
  for (const auto& tip : tips) {
    SCOPED_TRACE(::testing::Message() << "tooltip " << tip.text);
    hud.showButtonKind(tip.kind);
    grid.reset();
    grid.layout();
    hud.showTooltip(tip.kind, tip.text);
    App()->getGraphics()->invalidateAll();
    // The picture as the frames that follow leave it, each redrawing only what changed.
    RunFor(500);
    const std::vector<bool> bare = TextPixels();
    // The cursor onto the cell below its start, where the first tooltips hang.
    Key(VK_DOWN);
    RunFor(500);
    const std::vector<bool> withCursor = TextPixels();
    // The tooltips hang from the shop bar into the tank's upper half.
    const i32 width = Screen().width;
    i32 lost = 0, inked = 0;
    for (i32 y = AppLayoutValue(LAYOUT_STRIP_HEIGHT); y < Screen().height / 2; ++y) {
      for (i32 x = 0; x < width; ++x) {
        const size_t i = static_cast<size_t>(y * width + x);
        inked += bare[i] ? 1 : 0;
        lost += bare[i] && !withCursor[i] ? 1 : 0;
      }
    }
    ASSERT_GT(inked, 0) << "the tooltip shows no text";
    EXPECT_EQ(lost, 0) << "of " << inked << " pixels of the tooltip's text, the cursor hides " << lost;
  }
}

// Every tooltip in every wording, on its button: its text keeps kEdgeColumns off the screen's edges,
// and with the keypad cursor in its start cell no pixel of the tooltip (text or pointer) lies on the
// cursor's frame, which shows whole. The grid is laid out as the game screen lays it out.
TEST_P(TankTexts, TheShopsTooltipsKeepOffTheEdgesAndTheKeypadCursorsFrame) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  CHud& hud = Tank().hud();
  CKeyGrid& grid = Game()->getTank()->keyGrid();
  const i32 width = Screen().width;
  // The cursor's frame where it is opaque: the same drawn over black and over white.
  const QXBlob* frame = QXGetBlobById(BLOB_KEYGRID_CURSOR);
  ASSERT_NE(frame, nullptr);
  const auto drawnOver = [frame](u16 ground) {
    std::vector<u16> pixels(static_cast<size_t>(frame->width) * frame->height, ground);
    QXBlitBlob(QXBlobTarget{pixels.data(), nullptr, frame->width, frame->width, frame->height}, frame, 0, 0, nullptr, 0, 255);
    return pixels;
  };
  const std::vector<u16> overBlack = drawnOver(0), overWhite = drawnOver(0xFFFF);
  const struct {
    i32 kind;
    u16 texts[3];
  } tips[] = {{HUD_GUPPY, {TEXT_TOOLTIP_GUPPY, TEXT_TOOLTIP_GUPPY_KEYS, TEXT_TOOLTIP_GUPPY_BOTH}},
              {HUD_FOOD_QUALITY, {TEXT_TOOLTIP_FOOD, TEXT_TOOLTIP_FOOD_KEYS, TEXT_TOOLTIP_FOOD_BOTH}},
              {HUD_EGG, {TEXT_TOOLTIP_EGG, TEXT_TOOLTIP_EGG_KEYS, TEXT_TOOLTIP_EGG_BOTH}}};
  for (const auto& tip : tips) {
    hud.showButtonKind(tip.kind);
    for (const u16 text : tip.texts) {
      for (const bool cursor : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "tooltip " << text << ", cursor " << (cursor ? "on" : "off"));
        SetKeypadCursor(cursor);
        grid.reset();
        grid.layout();
        hud.showTooltip(tip.kind, text);
        App()->getGraphics()->invalidateAll();
        RunFor(300);
        const std::vector<bool> with = TextPixels();
        i32 covered = 0, firstX = -1, firstY = -1;
        if (cursor) {
          const i32 left = grid.cellX(grid.getColumn()), top = grid.cellY(grid.getRow());
          for (i32 y = 0; y < frame->height; ++y) {
            for (i32 x = 0; x < frame->width; ++x) {
              const size_t i = static_cast<size_t>(y * frame->width + x);
              if (overBlack[i] != overWhite[i] || Pixel(left + x, top + y) == overBlack[i]) continue;
              if (covered++ == 0) firstX = left + x, firstY = top + y;
            }
          }
        }
        hud.update(2001);  // the tooltip's time is up
        App()->getGraphics()->invalidateAll();
        RunFrames(1);
        const std::vector<bool> tooltip = AddedText(with, TextPixels());
        i32 leftmost = width, rightmost = -1;
        for (size_t i = 0; i < tooltip.size(); ++i) {
          if (!tooltip[i]) continue;
          leftmost = std::min(leftmost, static_cast<i32>(i) % width);
          rightmost = std::max(rightmost, static_cast<i32>(i) % width);
        }
        ASSERT_LE(leftmost, rightmost) << "the tooltip shows no text";
        EXPECT_GE(leftmost, kEdgeColumns) << "the tooltip touches the left edge";
        EXPECT_LT(rightmost, width - kEdgeColumns) << "the tooltip touches the right edge";
        EXPECT_EQ(covered, 0) << "the tooltip covers " << covered << " pixels of the cursor's frame, the first at ("
                              << firstX << ", " << firstY << ")";
      }
    }
  }
}

// Under the pause screen the tank stands still and darkened: where its menu closed, and under the
// leave question opened from it, the picture is what a full redraw shows.
TEST_P(TankTexts, ThePausedTankStaysDarkenedWhereMenusAndDialogsClose) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  RunFor(600);
  Key(VK_F2);
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_FORM_PAUSED);
  Tap(4, 4);
  RunFrames(2);
  ExpectAsRedrawn("the pause menu closed");
  RunFor(600);  // a soft key waits half a second after the last one
  Key(VK_F1);
  RunFrames(2);
  ASSERT_NE(TopFormId(), APP_FORM_PAUSED) << "the leave question did not open";
  RunFrames(2);
  ExpectAsRedrawn("the leave question open");
}

// The alerts that open over a game: the message box with each title and text the tank shows in it,
// and the game-over alert (title 0) with its own text or, in the final tank, the pets' one.
struct InGameAlert {
  u16 title, text;
};
constexpr InGameAlert kInGameAlerts[] = {
    {TEXT_NO_FISH_TITLE, TEXT_NO_FISH_LEFT},       {TEXT_NO_MONEY_TITLE, TEXT_NO_MONEY},
    {TEXT_ALIENS_TITLE, TEXT_ALIENS},              {TEXT_ALIENS_TITLE, TEXT_ALIENS_KEYS},
    {TEXT_ALIENS_AGAIN_TITLE, TEXT_ALIENS_AGAIN},  {TEXT_NEW_ALIEN_TITLE, TEXT_NEW_ALIEN_UNSHOOTABLE},
    {TEXT_NEW_ALIEN_TITLE, TEXT_NEW_ALIEN_MISSILES}, {0, 0},
    {0, TEXT_NO_PETS_LEFT},
};

class AlertOverHint : public TankTexts {
 protected:
  CQXFForm& Open(const InGameAlert& alert) {
    if (alert.title != 0) App()->showAlert(alert.title, alert.text, TEXT_OK);
    else Game()->showGameOver(alert.text != 0);
    return *Forms()->topForm();
  }

  // The hint of the most lines in this language: the one that reaches highest into the water.
  u16 TallestHint() {
    u16 tallest = kHints.front();
    i32 most = 0;
    for (u16 id : kHints) {
      if (id == TEXT_WARNING_FINAL) continue;  // its "#a" is filled in only by its event
      QXChar text[EVENT_MESSAGE_CHARS + 1] = {};
      App()->getResources()->loadString(id, text, EVENT_MESSAGE_CHARS + 1);
      i32 lines = 0;
      App()->getFonts()->measureWrapped(text, kHintFont, LayoutTable[LAYOUT_MESSAGE_WIDTH], nullptr, nullptr, &lines);
      if (lines > most) most = lines, tallest = id;
    }
    return tallest;
  }

  // The hint's ink, within its box: a bubble that happened to change elsewhere is none of it.
  std::vector<bool> BoxInk(u16 hint) {
    std::vector<bool> ink = HintPixels(hint);
    const i32 width = Screen().width;
    const i32 x0 = LayoutTable[LAYOUT_MESSAGE_X], y0 = LayoutTable[LAYOUT_MESSAGE_Y];
    for (size_t i = 0; i < ink.size(); ++i) {
      const i32 x = static_cast<i32>(i) % width, y = static_cast<i32>(i) / width;
      if (x < x0 || y < y0 || x >= x0 + LayoutTable[LAYOUT_MESSAGE_WIDTH] || y >= y0 + LayoutTable[LAYOUT_MESSAGE_HEIGHT]) ink[i] = false;
    }
    return ink;
  }

  // Of the hint's ink, the pixels that the alert's place holds, and those outside it that the presented
  // picture shows as the hint (it differs there from the same frozen tank drawn without the hint).
  struct Ink {
    i32 under = 0, outside = 0, shown = 0;
  };
  Ink Count(const std::vector<bool>& ink, const QXRect& place, const HostPixels& presented, const HostPixels& bare) const {
    Ink count;
    const i32 width = Screen().width;
    for (size_t i = 0; i < ink.size(); ++i) {
      if (!ink[i]) continue;
      const i32 x = static_cast<i32>(i) % width, y = static_cast<i32>(i) / width;
      if (x >= place.x && x < place.x + place.width && y >= place.y && y < place.y + place.height) {
        ++count.under;
      } else {
        ++count.outside;
        count.shown += presented[i] != bare[i] ? 1 : 0;
      }
    }
    return count;
  }
  // A text an alert lies over shows none of its pixels beside it; one clear of the alert shows whole.
  static void ExpectWholeOrOut(const Ink& count, const char* what) {
    ASSERT_GT(count.under + count.outside, 0) << "the " << what << " shows no text";
    if (count.under > 0) {
      EXPECT_EQ(count.shown, 0) << "the alert cuts through the " << what << ": " << count.shown << " pixels of its text show "
                                << "beside the alert, " << count.under << " lie under it";
    } else {
      EXPECT_EQ(count.shown, count.outside) << "the " << what << " beside the alert is not whole";
    }
  }
  // After the alert closed the text's ink shows again. The fish swim on under it and show through the
  // glyphs' soft edges: a few pixels may not read as text.
  void ExpectWholeAgain(const std::vector<bool>& ink, const char* what) {
    const std::vector<bool> text = TextPixels();
    i32 missing = 0, total = 0;
    for (size_t i = 0; i < ink.size(); ++i) {
      total += ink[i] ? 1 : 0;
      missing += ink[i] && !text[i] ? 1 : 0;
    }
    EXPECT_LT(missing * 20, total) << "the " << what << " is not whole again after the alert closed: " << missing << " of "
                                   << total << " pixels of its text do not show";
  }
};

// An alert that opens over the tank never cuts through the hint behind it: a hint it would cross is
// left out whole while the alert is up, one clear of it shows whole, and either comes back whole when
// the alert closes. The warnings are the hints the tutorial alerts open over.
TEST_P(AlertOverHint, AnAlertLeavesTheHintBehindItWholeOrOut) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  for (u16 hint : {TEXT_WARNING_SWIMMER, TEXT_WARNING_GLUTTON, TEXT_WARNING_LAUNCHER, TallestHint()}) {
    const std::vector<bool> ink = BoxInk(hint);
    for (const InGameAlert& alert : kInGameAlerts) {
      SCOPED_TRACE(::testing::Message() << "hint " << hint << ", alert " << alert.title << "/" << alert.text);
      Tank().showMessage(hint, 0);
      RunFrames(1);
      CQXFForm& opened = Open(alert);
      const u16 alertId = opened.formId;
      RunFrames(2);
      const HostPixels presented = Screen().pixels;
      const QXRect place = opened.formRect();
      Tank().showMessage(-1, 0);
      App()->getGraphics()->invalidateAll();
      RunFrames(1);
      ExpectWholeOrOut(Count(ink, place, presented, Screen().pixels), "hint");
      Tank().showMessage(hint, 0);
      RunFrames(1);
      Forms()->closeForm(alertId);
      RunFrames(2);
      ExpectWholeAgain(ink, "hint");
      Tank().showMessage(-1, 0);
      RunFrames(1);
    }
  }
}

// The shop's tooltip too: one that an alert would cross is left out whole while the alert is up (not
// its few letters beside it), one clear of it shows whole, and it comes back whole when the alert closes.
TEST_P(AlertOverHint, AnAlertLeavesTheShopTooltipBehindItWholeOrOut) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  const struct {
    i32 kind;
    u16 text;
  } kTooltips[] = {{HUD_GUPPY, TEXT_TOOLTIP_GUPPY}, {HUD_FOOD_QUALITY, TEXT_TOOLTIP_FOOD}, {HUD_EGG, TEXT_TOOLTIP_EGG}};
  const auto timeUp = [&] { Tank().hud().update(2000); };
  for (const auto& tooltip : kTooltips) {
    Tank().hud().showTooltip(tooltip.kind, tooltip.text);
    RunFrames(1);
    const std::vector<bool> with = TextPixels();
    timeUp();
    RunFrames(1);
    const std::vector<bool> ink = AddedText(with, TextPixels());
    for (const InGameAlert& alert : kInGameAlerts) {
      SCOPED_TRACE(::testing::Message() << "tooltip " << tooltip.text << ", alert " << alert.title << "/" << alert.text);
      Tank().hud().showTooltip(tooltip.kind, tooltip.text);
      RunFrames(1);
      CQXFForm& opened = Open(alert);
      const u16 alertId = opened.formId;
      RunFrames(2);
      const HostPixels presented = Screen().pixels;
      const QXRect place = opened.formRect();
      timeUp();
      App()->getGraphics()->invalidateAll();
      RunFrames(1);
      ExpectWholeOrOut(Count(ink, place, presented, Screen().pixels), "tooltip");
      Tank().hud().showTooltip(tooltip.kind, tooltip.text);
      RunFrames(1);
      Forms()->closeForm(alertId);
      RunFrames(2);
      ExpectWholeAgain(ink, "tooltip");
      timeUp();
      RunFrames(1);
    }
  }
}

// An alert dragged by its title onto the hint, or off it, leaves the hint whole or out too.
TEST_P(AlertOverHint, AnAlertDraggedOverTheHintLeavesItWholeOrOut) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  Tank().showMessage(TallestHint(), 0);
  RunFrames(1);
  CQXFForm& alert = Open({TEXT_ALIENS_TITLE, TEXT_ALIENS_KEYS});
  RunFrames(2);
  const QXRect title = alert.titleRect();
  const i16 x = static_cast<i16>(title.x + title.width / 2), y = static_cast<i16>(title.y + title.height / 2);
  const i16 up = static_cast<i16>(alert.formRect().y - AppLayoutValue(LAYOUT_STRIP_HEIGHT));
  for (const auto& [from, to, where] : {std::tuple{y, static_cast<i16>(y - up), "dragged up off the hint"},
                                        std::tuple{static_cast<i16>(y - up), y, "dragged back onto it"}}) {
    PenDown(x, from);
    PenMove(x, static_cast<i16>((from + to) / 2));
    PenMove(x, to);
    PenUp(x, to);
    RunFrames(2);
    ASSERT_EQ(alert.titleRect().y, title.y + to - y) << where << ": the alert did not follow the stylus";
    ExpectAsRedrawn(where);
  }
}

// The well that the strip's art draws for the counter, inside its rim (strip.svg, strip_square.svg).
struct Well {
  i32 left, right;
};
constexpr Well kSquareWell{194, 236}, kWideWell{256, 316};

TEST_P(TankTexts, TheMoneyCounterStandsInTheMiddleOfItsWell) {
  ASSERT_TRUE(OpenGame(GAME_MODE_SANDBOX));
  const Well well = std::get<1>(GetParam()) ? kSquareWell : kWideWell;
  const i32 width = Screen().width;
  for (i32 value : {0, 200, 4500, 999999}) {
    SCOPED_TRACE(::testing::Message() << value);
    Tank().cash().setValue(value);
    RunFrames(2);
    const std::vector<bool> text = TextPixels();
    i32 left = width, right = -1;
    for (i32 y = LayoutTable[LAYOUT_CASH_Y]; y < LayoutTable[LAYOUT_CASH_Y] + LayoutTable[LAYOUT_CASH_HEIGHT]; ++y) {
      for (i32 x = well.left - 8; x <= well.right + 3 && x < width; ++x) {
        if (!text[static_cast<size_t>(y * width + x)]) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    ASSERT_LE(left, right) << "no digits";
    EXPECT_GE(left, well.left + 1) << "the digits touch the well's left rim";
    EXPECT_LE(right, well.right - 1) << "the digits touch the well's right rim";
    EXPECT_LE(std::abs((left - well.left) - (well.right - right)), 2) << "the digits stand off the well's middle";
  }
}

// A flash that the game-over alert or the pause stops in an off phase leaves the money showing behind
// them, not an empty well; the flash goes on when the game does.
TEST_P(TankTexts, TheMoneyCounterShowsBehindWhatStopsTheGameInAFlash) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  const Well well = std::get<1>(GetParam()) ? kSquareWell : kWideWell;
  const auto digits = [this, well] {
    const std::vector<bool> text = TextPixels();
    i32 count = 0;
    for (i32 y = LayoutTable[LAYOUT_CASH_Y]; y < LayoutTable[LAYOUT_CASH_Y] + LayoutTable[LAYOUT_CASH_HEIGHT]; ++y) {
      for (i32 x = well.left; x <= well.right; ++x) count += text[static_cast<size_t>(y * Screen().width + x)] ? 1 : 0;
    }
    return count;
  };
  const struct {
    const char* what;
    std::function<void()> open;
    u16 formId;
  } stops[] = {
      {"the game-over alert", [this] { Game()->showGameOver(false); }, APP_ALERT_GAME_OVER},
      {"the pause", [this] { App()->openPauseForm(); }, APP_FORM_PAUSED},
  };
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.what);
    CCash& cash = Tank().cash();
    cash.flash();
    for (i32 i = 0; i < 200 && !cash.isHidden(); ++i) RunFrames(1);
    ASSERT_TRUE(cash.isHidden()) << "the flash never switched the counter off";
    stop.open();
    RunFrames(2);
    ASSERT_EQ(TopFormId(), stop.formId);
    EXPECT_GT(digits(), 0) << "the well is empty behind " << stop.what;
    Forms()->closeForm(stop.formId);
    RunFrames(1);
    EXPECT_TRUE(cash.isHidden()) << "the flash went on while the game stood still";
    for (i32 i = 0; i < 200 && cash.getFlashTime() > 0; ++i) RunFrames(1);
    EXPECT_GT(digits(), 0) << "the flash did not end with the counter shown";
  }
}

std::string LanguageAndScreen(const ::testing::TestParamInfo<std::tuple<u16, bool>>& info) {
  return std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_square" : "_wide");
}
INSTANTIATE_TEST_SUITE_P(EveryLanguage, TankTexts, ::testing::Combine(::testing::ValuesIn(kStandLanguages), ::testing::Bool()),
                         LanguageAndScreen);
INSTANTIATE_TEST_SUITE_P(EveryLanguage, AlertOverHint, ::testing::Combine(::testing::ValuesIn(kStandLanguages), ::testing::Bool()),
                         LanguageAndScreen);

}  // namespace
