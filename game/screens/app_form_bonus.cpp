/*
 * Runs the bonus round, in which falling time and taps on items decide a total. loadFromResource
 * sets up the round; onUpdate then takes it through a count-in, the play itself and a flashing
 * total, after which it closes the form and opens the statistics. A tap only fixes an item's
 * points; onUpdate adds them once the item is gone. Drawing is limited mostly to areas marked as
 * changed, so whatever alters the counter or the clock must also invalidate its rectangle. The
 * state can be written to a stream and read back in the middle of a round.
 */
#include "game/screens/app_form_bonus.h"

#include <iterator>
#include <new>

#include "base/qx_status.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_error.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_resource.h"
#include "framework/qxf_utils.h"
#include "game/screens/app_application.h"
#include "game/world/app_fonts.h"
#include "game/screens/app_form_flow.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_shoulder.h"
#include "game/screens/app_form_stats.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_keygrid.h"
#include "game/world/app_object_base.h"
#include "game/world/app_object_bonus_item.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_object_timer.h"
#include "platform/qx_system.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_sound_names.h"
#include "app_text_names.h"
#include "app_menu_names.h"
#include "app_form_names.h"
#include "app_sprite_set_names.h"

namespace {

// Times here are in hundredths of a second, so items appear every 0.4 seconds.
constexpr i16 kSpawnTime = 40;
// The count-in shows its three digits a second each.
constexpr i16 kCountInStep = 100;
constexpr i16 kCountInTime = 3 * kCountInStep;
// The round ends with eight steps of 0.3 seconds, 2.4 seconds in all, during which the total
// flashes.
constexpr i16 kEndStepTime = 30;
constexpr i16 kEndSteps = 8;
constexpr i16 kTimePerLevel = 500;
// The time at the highest tank level, TANK_LEVELS - 1. It bounds both the time accepted from a
// stream and the number of items.
constexpr i16 kLongestRound = (TANK_LEVELS - 1 + 2) * kTimePerLevel;
constexpr i16 kComboLength = 10;
// The tenth equal item in a row pays 25 times its value in place of 10 times: 125 for an item
// worth 5, not 50.
constexpr i16 kComboBonus = 25;
// At most two items a spawn for the longest round: more cannot be in the air.
constexpr u16 kMostItems = 2 * (kLongestRound / kSpawnTime + 1);
constexpr i16 kMusicBonus = 7;
// Distance between the picture numbers of neighbouring tiers in the legend: tier 3 is
// BLOB_BONUS_SHELL + 20.
constexpr u16 kLegendStep = 10;
constexpr size_t kTextSize = 100;
constexpr i16 kItemValues[BONUS_ITEM_TIERS] = {1, 2, 5, 10, 20};
constexpr u16 kWideScreenType = 'F';
constexpr u16 kTitleFont = APP_FONT_LARGE;

// Accepts what a round can hold as its combo value: one of the item values, or -1 while no combo
// is running.
bool KnownComboValue(i16 value) {
  if (value == -1) return true;
  for (i16 itemValue : kItemValues) {
    if (value == itemValue) return true;
  }
  return false;
}

}  // namespace

CAppBonusForm::CAppBonusForm() = default;

// The items were created with a pointer to this form, so they are destroyed while its helpers
// still exist. The two helpers are owned through plain pointers and have to be deleted here.
CAppBonusForm::~CAppBonusForm() {
  m_items.clear();
  delete m_decorations;
  delete m_keyGrid;
}

// Tiers count from 1, the table from 0: tier 4 is worth 10. A tier outside 1 to 5 is worth 0.
i16 CAppBonusForm::itemValue(i32 kind) { return kind >= 1 && kind <= BONUS_ITEM_TIERS ? kItemValues[kind - 1] : 0; }

// The game form with its tank must already exist: the tank's level sets the length of the round
// and the key grid is built on the tank. If a later step fails, what has been allocated so far
// stays with the form for its destructor.
i32 CAppBonusForm::loadFromResource(u16 formId, u32 parameter) {
  const i32 status = CQXFForm::loadFromResource(formId, parameter);
  if (status != QX_OK) return QXFReport(*this, status);
  m_application = AppApplicationOf(*this);
  CAppGameForm* game = AppFindGameForm(m_application);
  if (game == nullptr || game->getTank() == nullptr) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  m_decorations = new (std::nothrow) CDecorationManager(this);
  if (m_decorations == nullptr) return QXFReport(*this, QX_ERR_GENERAL);
  m_decorations->clear();
  m_keyGrid = new (std::nothrow) CKeyGrid(this, game->getTank());
  if (m_keyGrid == nullptr) return QXFReport(*this, QX_ERR_GENERAL);
  m_keyGrid->layout();
  m_spawnTimer = kSpawnTime;
  // Level 0 gets 1000 hundredths, or 10 seconds, and each further level adds 5 seconds: level 3
  // gets 25.
  m_timeLeft = static_cast<i16>((game->getTank()->level() + 2) * kTimePerLevel);
  m_total = 0;
  // No item is worth -1, so the first one taken always starts a new combo.
  m_comboValue = -1;
  m_comboCount = 1;
  m_countIn = kCountInTime;
  m_endStepTimer = kEndStepTime;
  m_endStep = 0;
  return QX_OK;
}

// Writing and reading share one list of fields, so their order is the record's format and must not
// change on one side alone. The item count comes before the items because the reader needs it to
// know how many to create.
i32 CAppBonusForm::serialise(CQXFStateStream& stream) {
  const bool reading = AppStreamReads(stream);
  AppFieldRecord record(stream, *this, "app_form_bonus");
  if (reading && (m_application == nullptr || m_application->formHandler() == nullptr)) {
    return record.fail(__LINE__, QX_ERR_MISSING_OBJECT).status();
  }
  // When reading, this value is replaced by the stored count.
  u16 count = static_cast<u16>(m_items.size());
  record.field(m_spawnTimer).field(m_timeLeft).field(m_total).field(m_comboValue).field(m_comboCount);
  record.field(m_countIn).field(m_endStepTimer).field(m_endStep).field(count);
  if (record.status() != 0) return record.status();
  if (!reading) {
    for (const auto& item : m_items) {
      const i32 status = item->serialise(stream);
      if (status != 0) return record.fail(__LINE__, status).status();
    }
    return 0;
  }
  // A record that no running round could have written is refused; the profile is not touched.
  if (m_spawnTimer > kSpawnTime || m_timeLeft < 0 || m_timeLeft > kLongestRound || m_total < 0 ||
      !KnownComboValue(m_comboValue) || m_comboCount < 1 || m_comboCount >= kComboLength || m_countIn < -20 ||
      m_countIn > kCountInTime || m_endStepTimer > kEndStepTime || m_endStep < 0 || m_endStep > kEndSteps ||
      count > kMostItems) {
    // The combo count must be below 10 because take resets it on reaching 10. The count-in may be
    // a little below zero, since the frame that ends it subtracts its whole duration.
    return record.fail(__LINE__, QX_ERR_RECORD).status();
  }
  // The current items are dropped only after the fields have passed the checks, and before the
  // first stored item is added.
  m_items.clear();
  for (u16 i = 0; i < count; ++i) {
    // An item joins the list only after its own record has been read in full, so a half-read one
    // is never updated or drawn.
    auto item = std::unique_ptr<CBonusItem>(new (std::nothrow) CBonusItem(this));
    if (item == nullptr) return record.fail(__LINE__, QX_ERR_GENERAL).status();
    const i32 status = item->serialise(stream);
    if (status != 0) return record.fail(__LINE__, status).status();
    m_items.push_back(std::move(item));
  }
  invalidate();
  return 0;
}

// The bonus pictures are loaded with the form and released when it closes, so the two cases must
// stay paired. The music is set on each activation, so it also returns when the form becomes
// active again.
i32 CAppBonusForm::onEvent(const FormEvent& event) {
  switch (event.type) {
    case QXF_FORM_LOADED:
      if (graphics() != nullptr) graphics()->loadBlobSet(SPRITE_SET_BONUS);
      break;
    case QXF_FORM_CLOSING:
      if (graphics() != nullptr) graphics()->unloadBlobSet(SPRITE_SET_BONUS);
      break;
    case QXF_FORM_ACTIVATED:
      if (CAppApplication* application = AppApplicationOf(*this); application && application->getAudio()) {
        application->getAudio()->changeMusic(kMusicBonus, false);
      }
      break;
    default:
      break;
  }
  return QX_HANDLED;
}

i32 CAppBonusForm::onAppActivate(i32 flag) {
  // Read before the base class handles the change, which may alter the active state. The pause is
  // requested only if the round was active when the application lost its own activation.
  const bool wasActive = isActive();
  const i32 status = CQXFForm::onAppActivate(flag);
  if (flag == 0 && wasActive && m_application != nullptr) m_application->autoPause(true);
  return status;
}

// The rectangle must match the one tested in drawTotal, or a changed total would not be redrawn.
void CAppBonusForm::invalidateCounter() {
  if (graphics() == nullptr) return;
  graphics()->invalidateRect(LayoutTable[LAYOUT_BONUS_COUNTER_X], LayoutTable[LAYOUT_BONUS_COUNTER_Y],
                             graphics()->blobWidth(BLOB_BONUS_COUNTER), graphics()->blobHeight(BLOB_BONUS_COUNTER));
}

// Advances the round by one frame. While the count-in runs it returns early, so neither the clock
// nor the spawn timer moves before play begins. Afterwards it updates the items, settles those
// that are gone, checks for the end and then spawns new ones.
i32 CAppBonusForm::onUpdate() {
  if (m_application == nullptr || !isActive()) return QX_NOT_HANDLED;
  const i32 dt = AppFlowFrameDelta(*m_application);
  if (m_decorations != nullptr) m_decorations->update();
  // Runs until the value is below zero, not just zero: 5 left and a frame of 12 give -7, and play
  // starts with the next frame.
  if (m_countIn >= 0) {
    m_countIn = static_cast<i16>(m_countIn - dt);
    if (graphics() != nullptr) {
      graphics()->invalidateRect(LayoutTable[LAYOUT_BONUS_INTRO_X], LayoutTable[LAYOUT_BONUS_INTRO_Y],
                                 LayoutTable[LAYOUT_BONUS_INTRO_WIDTH], LayoutTable[LAYOUT_BONUS_INTRO_HEIGHT]);
    }
    // drawForeground now shows the total where the count-in kept it hidden, so its area has to be
    // marked for drawing.
    if (m_countIn <= 0) invalidateCounter();
    return QX_NOT_HANDLED;
  }
  for (const auto& item : m_items) item->update();
  // Taking an item out yields the next position, so the loop steps forward by itself only for
  // items that stay.
  for (auto it = m_items.begin(); it != m_items.end();) {
    if (!(*it)->isGone()) {
      ++it;
      continue;
    }
    // An item can also go without being collected; it then leaves the list and adds nothing.
    if ((*it)->isCollected()) {
      m_total = static_cast<i16>(m_total + (*it)->getPoints());
      invalidateCounter();
    }
    it = m_items.erase(it);
  }
  // Time running out is not enough: the end waits until the last item has gone, so that points
  // already earned still reach the total.
  if (m_items.empty() && m_timeLeft <= 0) {
    if (m_endStep >= kEndSteps) {
      if (graphics() != nullptr) graphics()->invalidateAll();
      // This form is closed before finish opens the statistics, and the return keeps the rest of
      // the frame from running on a finished round.
      AppFlowClose(*this);
      finish();
      return QX_NOT_HANDLED;
    }
    m_endStepTimer = static_cast<i16>(m_endStepTimer - dt);
    if (m_endStepTimer <= 0) {
      // The timer starts afresh and does not carry over the excess, so a long frame advances the
      // flashing by one step at most.
      m_endStepTimer = kEndStepTime;
      ++m_endStep;
      invalidateCounter();
    }
  }
  m_spawnTimer = static_cast<i16>(m_spawnTimer - dt);
  // Held at zero, which the end test above and the check of a stored round both rely on.
  m_timeLeft = static_cast<i16>(m_timeLeft - dt < 0 ? 0 : m_timeLeft - dt);
  if (graphics() != nullptr) {
    graphics()->invalidateRectR(AppClockArea(*m_application, clockFont()));
  }
  // Adding the interval keeps the excess, so the average rate holds on slow frames: a timer at -50
  // spawns, becomes -10, spawns again and stops at 30. Nothing new appears once the time is up.
  while (m_spawnTimer <= 0 && m_timeLeft > 0) {
    m_spawnTimer = static_cast<i16>(m_spawnTimer + kSpawnTime);
    // One or two items at a time; kMostItems depends on two being the most.
    const u32 count = 1 + QXRandom(2);
    for (u32 i = 0; i < count; ++i) {
      auto item = std::unique_ptr<CBonusItem>(new (std::nothrow) CBonusItem(this));
      // If memory runs out, the round goes on with one item fewer.
      if (item == nullptr) continue;
      item->init();
      m_items.push_back(std::move(item));
    }
  }
  return QX_NOT_HANDLED;
}

// Handles a touch of the given area, takes at most one item and works out its points from the
// running combo.
i32 CAppBonusForm::take(i16 x, i16 y, i16 width, i16 height) {
  if (!isActive() || m_items.empty() || m_application == nullptr) return QX_NOT_HANDLED;
  CBonusItem* taken = nullptr;
  // Searched from the newest item back: later items are drawn over earlier ones, so the touch goes
  // to the one seen on top.
  for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
    if ((*it)->onTap(x, y, width, height) != 0) {
      taken = it->get();
      break;
    }
  }
  if (taken == nullptr) return QX_NOT_HANDLED;
  const i16 value = itemValue(taken->getTier());
  // Equal values in a row raise the count, another value starts again at 1. Three items worth 5
  // pay 5, 10 and 15; an item worth 2 after them pays 2.
  if (value != m_comboValue) {
    m_comboValue = value;
    m_comboCount = 1;
  } else {
    ++m_comboCount;
  }
  i16 points = static_cast<i16>(m_comboCount * value);
  // The tenth equal item replaces its own points with the bonus and ends the combo. Setting the
  // value to -1 makes the next item start at 1 even if it is worth the same.
  if (m_comboCount >= kComboLength) {
    points = static_cast<i16>(value * kComboBonus);
    m_comboValue = -1;
    m_comboCount = 1;
  }
  if (m_decorations != nullptr) m_decorations->addFloatScore(taken->getX(), taken->getY(), points);
  // Pitched by the combo count as it now stands: the item that ends a combo sounds as a first one.
  AppPlaySound(m_application, SOUND_COIN, AppPanFromPosition(m_application, taken->getX()), m_comboCount);
  // Only stored on the item here; onUpdate adds the points to the total when the item leaves the
  // list.
  taken->setPoints(points);
  return QX_HANDLED;
}

i32 CAppBonusForm::onTap(i16 x, i16 y, i16 width, i16 height) { return take(x, y, width, height); }

i32 CAppBonusForm::onPen(const PenEvent& event) {
  // Only the first contact counts, so dragging the pen across the screen does not collect items.
  if (event.action != QX_PEN_DOWN) return QX_NOT_HANDLED;
  return take(event.x, event.y, 0, 0);
}

i32 CAppBonusForm::onKey(const KeyEvent& event) {
  if (m_keyGrid != nullptr) m_keyGrid->handleKey(&event);
  return QX_NOT_HANDLED;
}

i32 CAppBonusForm::onCommand(const ControlEvent&) { return QX_NOT_HANDLED; }

i32 CAppBonusForm::drawBackground() {
  // The tank belongs to the game form, which stays open during the round; without it no background
  // is drawn.
  if (CAppGameForm* game = AppFindGameForm(AppApplicationOf(*this)); game && game->getTank()) {
    game->getTank()->drawBackground();
  }
  if (graphics() != nullptr) graphics()->flush();
  return QX_HANDLED;
}

// Expects a count-in above zero and existing graphics, both of which drawForeground has checked.
void CAppBonusForm::drawIntro() {
  CQXFGraphics* g = graphics();
  if (!g->isRectDirty(LayoutTable[LAYOUT_BONUS_INTRO_X], LayoutTable[LAYOUT_BONUS_INTRO_Y],
                      LayoutTable[LAYOUT_BONUS_INTRO_WIDTH], LayoutTable[LAYOUT_BONUS_INTRO_HEIGHT])) {
    return;
  }
  const i16 t = m_countIn;
  // Each digit has 100 hundredths and fades out over them. At 250 the step is 2 and the fraction
  // 50, giving an alpha of 127; just below 200 the next digit starts almost opaque.
  const i16 step = t >= 2 * kCountInStep ? 2 : (t >= kCountInStep ? 1 : 0);
  const u16 digit = static_cast<u16>(BLOB_COUNT_IN_FIRST + step);
  const i32 fraction = t - step * kCountInStep;
  const u8 alpha =
      static_cast<u8>(fraction <= 0 ? 0 : (fraction > kCountInStep ? 255 : fraction * 255 / kCountInStep));
  g->drawBlob(digit, static_cast<i16>((LayoutTable[LAYOUT_SCREEN_WIDTH] - g->blobWidth(digit)) / 2),
              LayoutTable[LAYOUT_BONUS_DIGIT_Y], 0, alpha);
  QXChar text[kTextSize + 1] = {};
  resources()->loadString(TEXT_COUNT_IN_TITLE, text, kTextSize + 1);
  fonts()->drawText(text, LayoutTable[LAYOUT_TANK_LEFT], LayoutTable[LAYOUT_BONUS_LINE_TITLE_Y],
                    LayoutTable[LAYOUT_TANK_WIDTH], 1, kTitleFont, 255);
  // Emptied so that a second text that fails to load does not show the title again.
  text[0] = 0;
  resources()->loadString(TEXT_COUNT_IN, text, kTextSize + 1);
  fonts()->drawText(text, LayoutTable[LAYOUT_TANK_LEFT], LayoutTable[LAYOUT_BONUS_LINE_TEXT_Y],
                    LayoutTable[LAYOUT_TANK_WIDTH], 1, APP_FONT_SMALL, 255);
  for (i32 kind = 1; kind <= BONUS_ITEM_TIERS; ++kind) {
    const u16 blob = static_cast<u16>(BLOB_BONUS_SHELL + (kind - 1) * kLegendStep);
    const i16 x =
        static_cast<i16>(LayoutTable[LAYOUT_BONUS_LEGEND_X] + (kind - 1) * LayoutTable[LAYOUT_BONUS_LEGEND_STEP_X]);
    g->drawBlob(blob, x, LayoutTable[LAYOUT_BONUS_LEGEND_Y], 0, 255);
    QXChar number[QXF_INT_TEXT_SIZE] = {};
    QXFIntToStr(number, QXF_INT_TEXT_SIZE, itemValue(kind));
    fonts()->drawText(number, x,
                      static_cast<i16>(LayoutTable[LAYOUT_BONUS_LEGEND_Y] + LayoutTable[LAYOUT_BONUS_LEGEND_VALUE_DY]),
                      g->blobWidth(blob), 1, APP_FONT_TINY, 255);
  }
}

void CAppBonusForm::drawTotal() {
  CQXFGraphics* g = graphics();
  const i16 x = LayoutTable[LAYOUT_BONUS_COUNTER_X], y = LayoutTable[LAYOUT_BONUS_COUNTER_Y];
  if (!g->isRectDirty(x, y, g->blobWidth(BLOB_BONUS_COUNTER), g->blobHeight(BLOB_BONUS_COUNTER))) return;
  g->drawBlob(BLOB_BONUS_COUNTER, x, y, 0, 255);
  // Odd end steps leave the counter without its number, which makes the total flash. During play
  // the step is 0, so the number shows.
  if (m_endStep % 2 != 0) return;
  QXChar number[QXF_INT_TEXT_SIZE] = {};
  QXFIntToStr(number, QXF_INT_TEXT_SIZE, m_total);
  fonts()->drawWrapped(number, static_cast<i16>(x + LayoutTable[LAYOUT_BONUS_NUMBER_DX]),
                       static_cast<i16>(y + LayoutTable[LAYOUT_BONUS_NUMBER_DY]),
                       LayoutTable[LAYOUT_BONUS_NUMBER_WIDTH], LayoutTable[LAYOUT_BONUS_NUMBER_HEIGHT], 1,
                       APP_FONT_DIGITS, 255);
}

// Uses the graphics without a check, so callers test for them first. onUpdate and drawForeground
// must both take the font from here, or the area invalidated would differ from the area drawn.
u16 CAppBonusForm::clockFont() {
  return graphics()->getScreenType() == kWideScreenType ? APP_FONT_DIGITS : APP_FONT_SMALL;
}

i32 CAppBonusForm::drawForeground() {
  CQXFGraphics* g = graphics();
  if (!isActive() || g == nullptr) return QX_HANDLED;
  if (m_decorations != nullptr) m_decorations->draw();
  // Count-in and total exclude each other; from zero downwards the total is shown.
  if (m_countIn > 0) {
    drawIntro();
  } else {
    drawTotal();
  }
  g->flush();
  // Items are cut off at the top of the water and at its floor. Flushing before the clip is set
  // and again before it is cleared keeps their drawing apart from what comes before and after.
  g->setClipRectXYWH(0, LayoutTable[LAYOUT_SWIM_TOP], LayoutTable[LAYOUT_SCREEN_WIDTH],
                     static_cast<i16>(LayoutTable[LAYOUT_SWIM_FLOOR] - LayoutTable[LAYOUT_SWIM_TOP]));
  for (const auto& item : m_items) item->draw();
  g->flush();
  g->clearClip();
  const u16 font = clockFont();
  const QXRect area = AppClockArea(*m_application, font);
  if (g->isRectDirtyR(area)) {
    const i16 clockX = area.x, clockY = area.y;
    g->drawBlob(BLOB_CLOCK, clockX, clockY, 0, 255);
    QXChar clock[16] = {};
    AppFormatTime(clock, std::size(clock), m_timeLeft);
    fonts()->drawText(clock, static_cast<i16>(clockX + LayoutTable[LAYOUT_CLOCK_TEXT_DX]),
                      static_cast<i16>(clockY + LayoutTable[LAYOUT_CLOCK_TEXT_DY]), LayoutTable[LAYOUT_CLOCK_WIDTH], 0,
                      font, 255);
  }
  // Drawn last, so that the key grid lies above the items and the clock.
  if (m_keyGrid != nullptr) m_keyGrid->draw(0);
  return QX_HANDLED;
}

// Drops any remaining items and puts the statistics form on the stack.
void CAppBonusForm::finish() {
  m_items.clear();
  if (m_application != nullptr && m_application->formHandler() != nullptr) {
    m_application->formHandler()->pushForm(APP_FORM_STATS, new (std::nothrow) CAppStatsForm(), 0);
  }
}

i32 CAppBonusForm::onMenu(const MenuEvent& event) {
  if (m_application == nullptr) return QX_NOT_HANDLED;
  // The menu items common to the flow are tried first; the application gets those that were not
  // handled there.
  if (AppFlowMenu(*this, *m_application, event) != 0) return QX_HANDLED;
  return m_application->onMenuCommand(event);
}

// Looks the round up by its form id, so callers need no pointer to it. While no bonus form is open
// the total is 0.
i32 AppBonusRoundTotal(const CAppApplication* application) {
  CQXFForm* form = application != nullptr ? application->findForm(APP_FORM_BONUS) : nullptr;
  return form != nullptr ? static_cast<CAppBonusForm*>(form)->getTotal() : 0;
}

// Lets other code touch the round as a tap would; the answer is QX_NOT_HANDLED if no bonus form is
// open or no item was hit.
i32 AppBonusRoundTap(const CAppApplication* application, i16 x, i16 y, i16 width, i16 height) {
  CQXFForm* form = application != nullptr ? application->findForm(APP_FORM_BONUS) : nullptr;
  return form != nullptr ? static_cast<CAppBonusForm*>(form)->onTap(x, y, width, height) : QX_NOT_HANDLED;
}

// Back takes the same way as choosing MENU_STORE_AND_QUIT and does not close the round directly.
i32 CAppBonusForm::onBack() { return AppChooseMenuItem(*this, MENU_STORE_AND_QUIT); }
