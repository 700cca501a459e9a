#include "game/world/app_object_events.h"

#include <algorithm>
#include <iterator>

#include "framework/qxf_application.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_resource.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_ui.h"
#include "framework/qxf_utils.h"
#include "game/world/app_fonts.h"
#include "game/world/app_input_text.h"
#include "game/world/app_object_hud_button.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_world_screens.h"
#include "platform/qx_raster.h"
#include "app_layout_names.h"
#include "app_text_names.h"

namespace {

constexpr u16 MESSAGE_FONT = APP_FONT_SMALL;
constexpr i16 MESSAGE_TIME = 400;
constexpr i16 BLINK_TIME = 50;
constexpr i32 COUNTER_CAP = 100;
// The source line a failing counters record reports.
constexpr i32 COUNTERS_RECORD_LINE = 926;

enum class Show : u8 {
  NOTHING,
  MESSAGE,
  BLINKING,
  MESSAGE_NEXT_GAME,  // "#a" in the text becomes the number of the game being played
  TOOLTIP,
  BUTTONS,
  LEVEL_START_BUTTONS,
  ALERT,
  GAME_OVER,
  REFILL,  // the money given to a player who ran out on the first level
  NO_MESSAGE,  // the message that runs goes: it spoke of what is over now
};

enum class Repeat : u8 {
  EVERY_TIME,  // acts each time its event fires (an event without a counted row: while its counter is 0)
  ONCE,        // the same, and then sets the counter to 1: the event is done for the level
  COUNTED,     // raises the counter (to 100 at most) and takes its text by the new count
};

}  // namespace

// Where the hints look: the level, the player, the keypad option and the counters.
struct HintSituation {
  i32 tank;
  i32 level;
  i32 completed;
  bool keypad;
  i32 mode;
  i32 eggPieces;
  const i8* counters;
  // The fired event's counter as it stands when a row is read: a counting row before it has raised it.
  i32 count;
  bool at(i32 t, i32 l) const { return tank == t && level == l; }
  bool firstLevel() const { return at(0, 0) && completed == 0; }
  bool adventure() const { return mode == GAME_MODE_ADVENTURE; }
};

// One thing an event does where its condition holds. The rows of an event are read in order and all
// that hold act; an event with a counted row is never stopped by its counter.
struct HintRow {
  HintEvent event;
  bool (*when)(const HintSituation&);
  Show show;
  Repeat repeat = Repeat::EVERY_TIME;
  // By count for a counted row (the last repeating), otherwise the first; an alert's text. A text
  // that tells how to tap is worded for the player's device and keypad cursor (AppInputText).
  u16 texts[4] = {};
  u16 alertTitle = 0;
  HudButtonKind buttons[3] = {};
};

namespace {

constexpr i32 REFILL_MONEY = 100;

constexpr bool Anywhere(const HintSituation&) { return true; }

constexpr HintRow ROWS[] = {
    {HINT_GUPPY_MEDIUM, [](const HintSituation& s) { return s.tank == 3; }, Show::BUTTONS, Repeat::ONCE, {}, 0,
     {HUD_BREEDER}},
    {HINT_GUPPY_MEDIUM, [](const HintSituation& s) { return s.tank != 3; }, Show::BUTTONS, Repeat::ONCE, {}, 0,
     {HUD_GUPPY}},
    {HINT_GUPPY_MEDIUM, [](const HintSituation& s) { return s.firstLevel(); }, Show::MESSAGE, Repeat::ONCE,
     {TEXT_HINT_GUPPY_GROWN}},
    {HINT_GUPPY_MEDIUM, [](const HintSituation& s) { return s.firstLevel(); }, Show::TOOLTIP, Repeat::ONCE,
     {TEXT_TOOLTIP_GUPPY}, 0,
     {HUD_GUPPY}},
    {HINT_GUPPY_LARGE, Anywhere, Show::LEVEL_START_BUTTONS, Repeat::ONCE},
    {HINT_RAGER_HEALED, Anywhere, Show::BLINKING, Repeat::EVERY_TIME, {TEXT_HINT_SHIELDED}},
    {HINT_LEVEL_START, [](const HintSituation& s) { return s.adventure() && s.at(0, 0) && s.completed > 0; },
     Show::MESSAGE, Repeat::ONCE, {TEXT_HINT_WELCOME_BACK}},
    {HINT_LEVEL_START, [](const HintSituation& s) { return s.adventure() && s.at(0, 0) && s.completed <= 0; },
     Show::MESSAGE, Repeat::ONCE, {TEXT_HINT_WELCOME}},
    {HINT_LEVEL_START, [](const HintSituation& s) { return s.adventure() && s.at(0, 1); }, Show::MESSAGE,
     Repeat::ONCE, {TEXT_HINT_FEED_TO_GROW}},
    {HINT_LEVEL_START, [](const HintSituation& s) { return s.adventure() && s.at(1, 0); }, Show::MESSAGE,
     Repeat::ONCE, {TEXT_HINT_NEW_TANK}},
    {HINT_LEVEL_START, [](const HintSituation& s) { return s.mode == GAME_MODE_CHALLENGE; }, Show::MESSAGE,
     Repeat::ONCE, {TEXT_HINT_CHALLENGE}},
    {HINT_LEVEL_START, [](const HintSituation& s) { return s.mode == GAME_MODE_TIME_TRIAL; }, Show::MESSAGE,
     Repeat::ONCE, {TEXT_HINT_TIME_TRIAL}},
    {HINT_LEVEL_START, [](const HintSituation& s) { return s.mode == GAME_MODE_SANDBOX; }, Show::MESSAGE,
     Repeat::ONCE, {TEXT_HINT_SANDBOX}},
    // A level without a greeting of its own has started all the same.
    {HINT_LEVEL_START, Anywhere, Show::NOTHING, Repeat::ONCE},
    {HINT_FOOD_REFUSED, [](const HintSituation& s) { return s.adventure() && s.firstLevel(); }, Show::MESSAGE,
     Repeat::ONCE, {TEXT_HINT_ONE_PELLET}},
    {HINT_FOOD_REFUSED,
     [](const HintSituation& s) {
       return s.adventure() && s.completed == 0 && s.at(0, 1) && s.counters[HINT_GUPPY_LARGE] != 0;
     },
     Show::MESSAGE, Repeat::ONCE, {TEXT_HINT_BUY_FOOD}},
    {HINT_WAVE_CANCELLED, Anywhere, Show::MESSAGE, Repeat::EVERY_TIME, {TEXT_HINT_WAVE_CANCELLED}},
    {HINT_WEAPON_FULL, Anywhere, Show::MESSAGE, Repeat::EVERY_TIME, {TEXT_HINT_WEAPON_FULL}},
    {HINT_EGG_PIECE_BOUGHT, [](const HintSituation& s) { return s.adventure() && s.firstLevel(); }, Show::MESSAGE,
     Repeat::ONCE, {TEXT_HINT_EGG_PIECE}},
    {HINT_EGG_PIECE_BOUGHT, [](const HintSituation& s) { return s.mode == GAME_MODE_CHALLENGE; }, Show::MESSAGE,
     Repeat::EVERY_TIME, {TEXT_HINT_PRICES_DROP}},
    {HINT_GUPPY_UNAFFORDABLE, [](const HintSituation& s) { return s.adventure() && s.at(0, 0); }, Show::MESSAGE,
     Repeat::EVERY_TIME, {TEXT_HINT_NO_MONEY_FOR_GUPPY}},
    {HINT_FOOD_COUNT_BOUGHT, Anywhere, Show::MESSAGE, Repeat::EVERY_TIME, {TEXT_HINT_FOOD_COUNT}},
    {HINT_POTION_BOUGHT, [](const HintSituation& s) { return s.at(1, 0); }, Show::MESSAGE, Repeat::ONCE,
     {TEXT_HINT_POTION}},
    {HINT_GUPPY_COIN, [](const HintSituation& s) { return s.firstLevel() && s.count < 3; }, Show::MESSAGE,
     Repeat::COUNTED, {TEXT_HINT_COIN}},
    {HINT_GUPPY_FAMISHED, [](const HintSituation& s) { return s.count < 3; }, Show::MESSAGE, Repeat::COUNTED,
     {TEXT_HINT_GUPPY_FAMISHED}},
    {HINT_GUPPY_HUNGRY, Anywhere, Show::MESSAGE, Repeat::ONCE, {TEXT_HINT_GUPPY_HUNGRY}},
    {HINT_GUPPY_STARVING, Anywhere, Show::MESSAGE, Repeat::ONCE, {TEXT_HINT_GUPPY_STARVING}},
    {HINT_POTION_KILLED_GUPPY, [](const HintSituation& s) { return s.tank == 1 && s.level <= 1; }, Show::MESSAGE,
     Repeat::COUNTED, {TEXT_HINT_POTION_TOO_STRONG, TEXT_HINT_POTION_SPARE_SMALL, TEXT_HINT_POTION_STAR_GUPPIES,
         TEXT_HINT_POTION_CAREFUL}},
    {HINT_STARCATCHER_STARVING, [](const HintSituation& s) { return s.at(1, 1); }, Show::MESSAGE, Repeat::COUNTED,
     {TEXT_HINT_STARCATCHER, TEXT_HINT_STARS, TEXT_HINT_STARCATCHER_FEED}},
    {HINT_GUPPYCRUNCHER_STARVING, [](const HintSituation& s) { return s.at(2, 0); }, Show::MESSAGE, Repeat::COUNTED,
     {TEXT_HINT_GUPPYCRUNCHER, TEXT_HINT_GUPPYCRUNCHER_FEED, TEXT_HINT_BEETLES}},
    {HINT_CARNIVORE_STARVING, [](const HintSituation& s) { return s.at(0, 2); }, Show::MESSAGE, Repeat::COUNTED,
     {TEXT_HINT_CARNIVORE, TEXT_HINT_CARNIVORE_FEED, TEXT_HINT_CARNIVORE_WORTH}},
    {HINT_CARNIVORE_BOUGHT, [](const HintSituation& s) { return s.tank != 3; }, Show::BUTTONS, Repeat::ONCE, {}, 0,
     {HUD_WEAPON, HUD_EGG}},
    {HINT_CARNIVORE_BOUGHT, [](const HintSituation& s) { return s.at(3, 0); }, Show::BUTTONS, Repeat::ONCE, {}, 0,
     {HUD_EGG}},
    {HINT_CARNIVORE_BOUGHT, [](const HintSituation& s) { return s.tank == 3 && s.level != 0; }, Show::BUTTONS,
     Repeat::ONCE, {}, 0, {HUD_ULTRAVORE, HUD_WEAPON, HUD_EGG}},
    {HINT_STARCATCHER_BOUGHT, Anywhere, Show::BUTTONS, Repeat::ONCE, {}, 0, {HUD_WEAPON, HUD_EGG}},
    {HINT_GUPPYCRUNCHER_BOUGHT, [](const HintSituation& s) { return s.level >= 1; }, Show::BUTTONS, Repeat::ONCE, {},
     0, {HUD_BEETLEMUNCHER}},
    {HINT_GUPPYCRUNCHER_BOUGHT, [](const HintSituation& s) { return s.level < 1; }, Show::BUTTONS, Repeat::ONCE, {},
     0, {HUD_EGG}},
    {HINT_BEETLEMUNCHER_BOUGHT, Anywhere, Show::BUTTONS, Repeat::ONCE, {}, 0, {HUD_WEAPON, HUD_EGG}},
    {HINT_ULTRAVORE_BOUGHT, Anywhere, Show::BUTTONS, Repeat::ONCE, {}, 0, {HUD_WEAPON, HUD_EGG}},
    {HINT_FOOD_QUALITY_BOUGHT, [](const HintSituation& s) { return s.at(0, 1); }, Show::BUTTONS, Repeat::EVERY_TIME,
     {}, 0, {HUD_FOOD_COUNT, HUD_EGG}},
    {HINT_WARNING_SWIMMER, Anywhere, Show::MESSAGE, Repeat::EVERY_TIME, {TEXT_WARNING_SWIMMER}},
    {HINT_WARNING_GLUTTON, Anywhere, Show::MESSAGE, Repeat::EVERY_TIME, {TEXT_WARNING_GLUTTON}},
    {HINT_WARNING_LAUNCHER, Anywhere, Show::MESSAGE, Repeat::EVERY_TIME, {TEXT_WARNING_LAUNCHER}},
    {HINT_WARNING_THROWER, Anywhere, Show::MESSAGE, Repeat::EVERY_TIME, {TEXT_WARNING_THROWER}},
    {HINT_WARNING_RAGER, Anywhere, Show::MESSAGE, Repeat::EVERY_TIME, {TEXT_WARNING_RAGER}},
    {HINT_WARNING_BILATERUS, Anywhere, Show::MESSAGE, Repeat::EVERY_TIME, {TEXT_WARNING_BILATERUS}},
    {HINT_WARNING_FINAL, Anywhere, Show::MESSAGE_NEXT_GAME, Repeat::EVERY_TIME, {TEXT_WARNING_FINAL}},
    {HINT_WARNING_MIXED, Anywhere, Show::MESSAGE, Repeat::EVERY_TIME, {TEXT_WARNING_MIXED}},
    {HINT_CHALLENGE_GROUP_GONE, Anywhere, Show::MESSAGE, Repeat::EVERY_TIME, {TEXT_HINT_GROUP_GONE}},
    // A starving guppy's warning would go on about the fish that died.
    {HINT_NO_FISH_LEFT, Anywhere, Show::NO_MESSAGE},
    {HINT_NO_FISH_LEFT, [](const HintSituation& s) { return s.at(0, 0); }, Show::ALERT, Repeat::EVERY_TIME,
     {TEXT_NO_FISH_LEFT},
     TEXT_NO_FISH_TITLE},
    {HINT_NO_FISH_LEFT, [](const HintSituation& s) { return !s.at(0, 0); }, Show::GAME_OVER},
    {HINT_NO_MONEY, [](const HintSituation& s) { return s.at(0, 0) && s.eggPieces != TANK_EGG_PIECES; }, Show::ALERT,
     Repeat::EVERY_TIME, {TEXT_NO_MONEY}, TEXT_NO_MONEY_TITLE},
    {HINT_NO_MONEY, [](const HintSituation& s) { return s.at(0, 0) && s.eggPieces != TANK_EGG_PIECES; }, Show::REFILL},
    // Every warning counts; the alerts belong to the first warnings of their levels.
    {HINT_WARNING_TUTORIAL, Anywhere, Show::NOTHING, Repeat::COUNTED},
    {HINT_WARNING_TUTORIAL, [](const HintSituation& s) { return s.at(0, 1) && s.count == 1; }, Show::ALERT,
     Repeat::EVERY_TIME, {TEXT_ALIENS}, TEXT_ALIENS_TITLE},
    {HINT_WARNING_TUTORIAL, [](const HintSituation& s) { return s.at(0, 1) && s.count == 2; }, Show::ALERT,
     Repeat::EVERY_TIME, {TEXT_ALIENS_AGAIN}, TEXT_ALIENS_AGAIN_TITLE},
    {HINT_WARNING_TUTORIAL, [](const HintSituation& s) { return s.at(1, 2) && s.count == 1; }, Show::ALERT,
     Repeat::EVERY_TIME, {TEXT_NEW_ALIEN_UNSHOOTABLE}, TEXT_NEW_ALIEN_TITLE},
    {HINT_WARNING_TUTORIAL, [](const HintSituation& s) { return s.at(1, 3) && s.count == 1; }, Show::ALERT,
     Repeat::EVERY_TIME, {TEXT_NEW_ALIEN_MISSILES}, TEXT_NEW_ALIEN_TITLE},
};

// The row's text, a counted row's by its count, in the wording for the player's way of tapping.
u16 TextOf(const HintRow& row, const HintSituation& s) {
  i32 given = 1;
  while (given < 4 && row.texts[given] != 0) ++given;
  const i32 index = row.repeat == Repeat::COUNTED ? std::min(s.count, given) - 1 : 0;
  return AppInputText(row.texts[index], s.keypad);
}

bool Counted(HintEvent event) {
  return std::any_of(std::begin(ROWS), std::end(ROWS),
                     [event](const HintRow& row) { return row.event == event && row.repeat == Repeat::COUNTED; });
}

}  // namespace

bool AppDialogOver(const CQXFObject& object, const QXRect& rect) {
  const auto* screen = static_cast<const CQXFForm*>(object.findAncestor(QXF_TYPE_FORM));
  const auto* forms = static_cast<const CQXFFormHandler*>(object.findAncestor(QXF_TYPE_FORM_HANDLER));
  const CQXFGraphics* graphics = screen != nullptr ? screen->graphics() : nullptr;
  if (forms == nullptr || graphics == nullptr) return false;
  for (size_t i = forms->formCount(); i-- > 0 && forms->formAt(i) != screen;) {
    const CQXFForm& above = *forms->formAt(i);
    const QXRect& place = above.formRect();
    const bool dialog = place.width < graphics->screenWidth() || place.height < graphics->screenHeight();
    QXRect common;
    QXIntersectRect(place, rect, common);
    if (above.closing == 0 && dialog && common.width > 0 && common.height > 0) return true;
  }
  return false;
}

CEvents::CEvents() { setType(EVENTS_TYPE_ID, this); }

CEvents::CEvents(CQXFObject* owner) : CQXFObject(owner) { setType(EVENTS_TYPE_ID, this); }

void CEvents::reset() {
  for (i8& counter : m_counters) counter = 0;
  m_messageTimer = 0;
  m_message[0] = 0;
  m_hidden = 0;
  m_blinking = 0;
}

void CEvents::attach() {
  reset();
  m_application = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
  m_tank = static_cast<CTank*>(findAncestor(QXF_TYPE_GAME));
}

void CEvents::invalidateMessage() {
  if (m_application == nullptr) return;
  m_application->getGraphics()->invalidateRect(LayoutTable[LAYOUT_MESSAGE_X], LayoutTable[LAYOUT_MESSAGE_Y],
                                               LayoutTable[LAYOUT_MESSAGE_WIDTH], LayoutTable[LAYOUT_MESSAGE_HEIGHT]);
}

void CEvents::showMessage(i32 textId, u8 blink) {
  if (textId < -1 || textId > 0xFFFF || m_application == nullptr) return;
  invalidateMessage();
  if (textId == -1) {
    m_messageTimer = 0;
    return;
  }
  m_message[0] = 0;
  m_application->getResources()->loadString(static_cast<u16>(textId), m_message, EVENT_MESSAGE_CHARS + 1);
  m_hidden = 0;
  m_blinking = blink;
  m_messageTimer = blink != 0 ? BLINK_TIME : MESSAGE_TIME;
}

void CEvents::clearMessage() {
  m_messageTimer = 0;
  invalidateMessage();
}

void CEvents::updateMessage(i16 dt) {
  if (m_messageTimer <= 0) return;
  m_messageTimer = static_cast<i16>(m_messageTimer - dt);
  if (m_messageTimer >= 1) return;
  if (m_blinking != 0) {
    m_messageTimer = BLINK_TIME;
    m_hidden = m_hidden != 0 ? 0 : 1;
  } else {
    m_messageTimer = 0;
  }
  invalidateMessage();
}

bool CEvents::messageRect(QXRect& text) const {
  CQXFFontManager* fonts = m_application != nullptr ? m_application->getFonts() : nullptr;
  if (m_messageTimer <= 0 || m_hidden != 0 || fonts == nullptr) return false;
  // The lines stand on the box's foot, so that a long hint grows up into the water and never down
  // over the caption; a line's glyphs are a row taller than its spacing.
  i32 lines = 0;
  fonts->measureWrapped(m_message, MESSAGE_FONT, LayoutTable[LAYOUT_MESSAGE_WIDTH], nullptr, nullptr, &lines);
  const i32 foot = LayoutTable[LAYOUT_MESSAGE_Y] + LayoutTable[LAYOUT_MESSAGE_HEIGHT];
  const i32 top = std::max<i32>(LayoutTable[LAYOUT_MESSAGE_Y], foot - 1 - lines * fonts->getLineHeight(MESSAGE_FONT));
  text = QXRect{LayoutTable[LAYOUT_MESSAGE_X], static_cast<i16>(top), LayoutTable[LAYOUT_MESSAGE_WIDTH],
                static_cast<i16>(foot - top)};
  return true;
}

bool CEvents::noteCover() {
  QXRect text;
  if (!messageRect(text)) return false;
  // A dialog over the hint would cut through its lines: the hint waits, left out whole, until it is
  // gone. A dialog redraws only its own rectangle as it opens or closes, and the hint's lines reach
  // past it, so the box is redrawn whole; noted before the frame is drawn, the box is redrawn in
  // the same frame, else in the frame after (a dialog dragged onto or off the hint).
  const u8 covered = AppDialogOver(*this, text) ? 1 : 0;
  if (covered != m_covered) {
    m_covered = covered;
    invalidateMessage();
  }
  return covered != 0;
}

void CEvents::drawMessage() {
  QXRect text;
  if (!messageRect(text) || noteCover()) return;
  const QXRect box{LayoutTable[LAYOUT_MESSAGE_X], LayoutTable[LAYOUT_MESSAGE_Y], LayoutTable[LAYOUT_MESSAGE_WIDTH],
                   LayoutTable[LAYOUT_MESSAGE_HEIGHT]};
  if (!m_application->getGraphics()->isRectDirtyR(box)) return;
  m_application->getFonts()->drawWrapped(m_message, text.x, text.y, text.width, text.height, 1, MESSAGE_FONT, 255);
}

void CEvents::alert(u16 title, u16 text) {
  if (CAppWorldScreens* screens = m_tank != nullptr ? m_tank->screens() : nullptr) screens->showAlert(title, text);
}

void CEvents::fire(i32 id) {
  if (id < 0 || id >= EVENT_COUNT || m_application == nullptr || m_tank == nullptr) return;
  if (m_tank->screens() == nullptr || m_tank->profile() == nullptr) return;
  const auto event = static_cast<HintEvent>(id);
  if (!Counted(event) && m_counters[id] != 0) return;
  HintSituation s{m_tank->tankIndex(), m_tank->level(), m_tank->gamesCompleted(), m_tank->keypadCursorOn(),
                  m_tank->gameMode(), m_tank->eggPieces(), m_counters, m_counters[id]};
  bool done = false;
  for (const HintRow& row : ROWS) {
    if (row.event != event || !row.when(s)) continue;
    if (row.repeat == Repeat::COUNTED && m_counters[id] < COUNTER_CAP) s.count = ++m_counters[id];
    act(row, s);
    done = done || row.repeat == Repeat::ONCE;
  }
  if (done) m_counters[id] = 1;
}

void CEvents::act(const HintRow& row, const HintSituation& s) {
  switch (row.show) {
    case Show::NOTHING:
      break;
    case Show::MESSAGE:
    case Show::BLINKING:
      showMessage(TextOf(row, s), row.show == Show::BLINKING ? 1 : 0);
      break;
    case Show::MESSAGE_NEXT_GAME: {
      showMessage(TextOf(row, s), 0);
      QXChar number[QXF_INT_TEXT_SIZE];
      QXFIntToStr(number, QXF_INT_TEXT_SIZE, s.completed + 1);
      QXFStrReplace(m_message, EVENT_MESSAGE_CHARS + 1, u"#a", number);
      break;
    }
    case Show::TOOLTIP:
      m_tank->showTooltip(row.buttons[0], static_cast<i16>(TextOf(row, s)));
      break;
    case Show::BUTTONS:
      for (HudButtonKind kind : row.buttons) {
        if (kind != HUD_EMPTY) m_tank->showHudButtonKind(kind);
      }
      break;
    case Show::LEVEL_START_BUTTONS:
      showLevelStartButtons();
      break;
    case Show::ALERT:
      alert(row.alertTitle, TextOf(row, s));
      break;
    case Show::GAME_OVER:
      if (CAppWorldScreens* screens = m_tank->screens()) screens->showGameOver(s.tank == TANK_FINAL);
      break;
    case Show::REFILL:
      m_tank->setCash(REFILL_MONEY);
      break;
    case Show::NO_MESSAGE:
      if (m_messageTimer > 0) clearMessage();
      break;
  }
}

void CEvents::showLevelStartButtons() {
  if (m_tank == nullptr) return;
  const i32 t = m_tank->tankIndex();
  const i32 l = m_tank->level();
  const bool keypad = m_tank->keypadCursorOn();
  if (m_tank->gameMode() == GAME_MODE_TIME_TRIAL) m_tank->showHudButtonKind(HUD_EGG);
  auto show = [this](std::initializer_list<i32> kinds) {
    for (i32 kind : kinds) m_tank->showHudButtonKind(kind);
  };
  switch (t) {
    case 0:
      if (l == 0) show({HUD_EGG});
      else if (l == 1) show({HUD_FOOD_QUALITY});
      else show({HUD_FOOD_QUALITY, HUD_FOOD_COUNT, HUD_CARNIVORE});
      break;
    case 1:
      show({HUD_FOOD_QUALITY, HUD_FOOD_COUNT, HUD_POTION});
      show({l == 0 ? HUD_EGG : HUD_STARCATCHER});
      break;
    case 2: show({HUD_FOOD_QUALITY, HUD_FOOD_COUNT, HUD_GUPPYCRUNCHER}); break;
    case 3: show({HUD_FOOD_QUALITY, HUD_FOOD_COUNT, HUD_CARNIVORE}); break;
    default: break;
  }
  if (t == 0 && l == 0 && m_tank->gamesCompleted() == 0) {
    showMessage(TEXT_HINT_GOLD_COINS, 0);
    m_tank->showTooltip(HUD_EGG, static_cast<i16>(AppInputText(TEXT_TOOLTIP_EGG, keypad)));
  } else if (t == 0 && l == 1) {
    showMessage(TEXT_HINT_BETTER_FOOD, 0);
    m_tank->showTooltip(HUD_FOOD_QUALITY, static_cast<i16>(AppInputText(TEXT_TOOLTIP_FOOD, keypad)));
  }
}

i32 CEvents::serialise(CQXFStateStream& stream) {
  if (AppStreamReads(stream)) {
    attach();
    m_messageTimer = 0;
  }
  return AppFieldRecord(stream, *this, "app_object_events")
      .fields(m_counters, EVENT_COUNT, COUNTERS_RECORD_LINE)
      .status();
}
