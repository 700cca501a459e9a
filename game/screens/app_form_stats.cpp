/*
 * Counts a finished level's earnings up into the player's shells, shows the run beside the stored
 * record and, when dismissed, banks the money and starts what comes next. On QXF_FORM_LOADED
 * startTally fixes the starting shells and the earnings, and showRecords then relies on both.
 * onUpdate moves only the shown amount, so the sum banked does not depend on how far the count has
 * run. A pen lift or the Done item goes through finish to applyResults, which sets up the next
 * step before this form is closed.
 */
#include "game/screens/app_form_stats.h"

#include <new>

#include "base/qx_status.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_error.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_utils.h"
#include "game/screens/app_application.h"
#include "game/world/app_fonts.h"
#include "game/screens/app_form_egg.h"
#include "game/screens/app_form_flow.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_shoulder.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_base.h"
#include "game/world/app_object_tank.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_text_names.h"
#include "app_menu_names.h"
#include "app_form_names.h"
#include "app_gadget_names.h"

namespace {

// Both times are in the units of AppFlowFrameDelta: how long finish() ignores the player after
// loading, and the least time between two steps of the count.
constexpr i16 kStartDelay = 100;
constexpr i16 kStepTime = 10;
constexpr size_t kTextSize = 32;

}  // namespace

CAppStatsForm::CAppStatsForm() = default;

CAppStatsForm::~CAppStatsForm() = default;

// Fails unless both the application and the user form are found, since loadImages and showRecords
// read the profile through them.
i32 CAppStatsForm::loadFromResource(u16 formId, u32 parameter) {
  m_application = AppApplicationOf(*this);
  m_userForm = AppFindUserForm(*this);
  if (m_application == nullptr || m_userForm == nullptr) return QXFReportAt(*this, "app_form_stats", __LINE__, QX_ERR_MISSING_OBJECT);
  const i32 status = CQXFForm::loadFromResource(formId, parameter);
  if (status != QX_OK) return QXFReport(*this, status);
  CAppGameForm* game = AppFindGameForm(m_application);
  // Finishing a tank's last level in adventure moves the profile on at once, without waiting for
  // the tally to be dismissed: the last level of tank 1 stores tank 2, level 0. The tank object
  // itself is not changed here, so showRecords still looks up the record of the level just played.
  if (game != nullptr && game->getTank() != nullptr && game->getGameMode() == GAME_MODE_ADVENTURE &&
      game->getTank()->level() == TANK_LEVELS - 1) {
    m_userForm->profile().setCurrentLevel(game->getTank()->tankIndex() + 1, 0);
  }
  m_startDelay = kStartDelay;
  return QX_OK;
}

// The order of the fields is the layout of the stored record, so it has to stay the same for
// reading and writing. The start delay is not part of it.
i32 CAppStatsForm::serialise(CQXFStateStream& stream) {
  AppFieldRecord record(stream, *this, "app_form_stats");
  record.field(m_shellsBefore).field(m_earnings).field(m_shownEarnings).field(m_stepTimer);
  if (record.status() != 0 || !AppStreamReads(stream)) return record.status();
  // These checks run only when reading. A shown amount above the earnings would make the unsigned
  // subtraction in onUpdate wrap to a huge remainder, and the count would climb away from its
  // target instead of stopping.
  if (m_shellsBefore > static_cast<u32>(APP_SHELLS_MAX) || m_shownEarnings > m_earnings || m_stepTimer > kStepTime) {
    return record.fail(__LINE__, QX_ERR_RECORD).status();
  }
  // The gadgets hold text, not the fields, so they are written again from the restored amounts.
  showMoney();
  return 0;
}

i32 CAppStatsForm::loadImages() {
  CQXFGraphics* g = graphics();
  if (g == nullptr) return QX_OK;
  i32 status = g->loadPlane(APP_STATS_PLANE);
  if (status < 0) return QXFReport(*this, status);
  status = g->loadBlobSet(APP_EGG_BLOB_SETS[AppEggOf(m_userForm)][0]);
  return status < 0 ? QXFReport(*this, status) : QX_OK;
}

void CAppStatsForm::freeImages() {
  CQXFGraphics* g = graphics();
  if (g == nullptr) return;
  g->unloadPlane(APP_STATS_PLANE);
  // Unloads the first set of every egg instead of asking AppEggOf again, so it does not matter
  // whether the answer has changed since loadImages, for instance after applyResults advanced the
  // shop stage.
  for (const auto& sets : APP_EGG_BLOB_SETS) g->unloadBlobSet(sets[0]);
}

i32 CAppStatsForm::onEvent(const FormEvent& event) {
  switch (event.type) {
    case QXF_FORM_LOADED:
      loadImages();
      // Must come before showRecords, which adds m_shellsBefore and m_earnings to decide whether
      // the next pet can be paid for.
      startTally();
      showRecords();
      break;
    case QXF_FORM_CLOSING:
      freeImages();
      break;
    case QXF_FORM_ACTIVATED:
      if (m_application != nullptr && m_application->getAudio() != nullptr) {
        m_application->getAudio()->changeMusic(APP_MUSIC_MENU, false);
      }
      break;
    default:
      break;
  }
  return QX_HANDLED;
}

// Takes a snapshot of the money: the shells before banking and the level's earnings, with a loss
// counted as 0 so that the unsigned field cannot wrap. A step timer of 0 lets the first step
// happen on the first active update.
void CAppStatsForm::startTally() {
  CAppGameForm* game = AppFindGameForm(m_application);
  if (game == nullptr || game->getTank() == nullptr || m_userForm == nullptr) return;
  const i32 earnings = game->getTank()->getEarnings();
  m_earnings = static_cast<u32>(earnings < 0 ? 0 : earnings);
  m_shellsBefore = static_cast<u32>(m_userForm->profile().shells());
  m_shownEarnings = 0;
  m_stepTimer = 0;
  showMoney();
}

// Shows the two amounts as they stand in the count: with 500 shells before and 120 of the earnings
// counted, the gadgets read 120 and 620.
void CAppStatsForm::showMoney() {
  QXChar text[QXF_INT_TEXT_SIZE] = {};
  setGadgetText(APP_GADGET_STATS_EARNINGS, QXFIntToStr(text, QXF_INT_TEXT_SIZE, static_cast<i32>(m_shownEarnings)));
  setGadgetText(APP_GADGET_STATS_SHELLS,
                QXFIntToStr(text, QXF_INT_TEXT_SIZE, static_cast<i32>(m_shellsBefore + m_shownEarnings)));
}

// Time trial compares money and so replaces both labels; challenge and adventure compare times.
// Only adventure keeps a record for each level, the other two modes ask for level 0 of the tank.
void CAppStatsForm::showRecords() {
  CAppGameForm* game = AppFindGameForm(m_application);
  if (game == nullptr || game->getTank() == nullptr || m_userForm == nullptr) return;
  CTank& tank = *game->getTank();
  const UserProfile& profile = m_userForm->profile();
  QXChar text[kTextSize] = {};
  switch (game->getGameMode()) {
    case GAME_MODE_TIME_TRIAL:
      AppFormatNumber(text, kTextSize, tank.cash().getValue());
      setGadgetText(APP_GADGET_STATS_RESULT, text);
      AppFormatNumber(text, kTextSize, m_userForm->profile().getRecord(GAME_MODE_TIME_TRIAL, tank.tankIndex(), 0));
      setGadgetText(APP_GADGET_STATS_RECORD, text);
      setGadgetValue(APP_GADGET_STATS_RESULT_LABEL, TEXT_MONEY);
      setGadgetValue(APP_GADGET_STATS_RECORD_LABEL, TEXT_BEST_MONEY);
      break;
    case GAME_MODE_CHALLENGE:
      AppFormatTime(text, kTextSize, tank.elapsedTime());
      setGadgetText(APP_GADGET_STATS_RESULT, text);
      AppFormatTime(text, kTextSize, m_userForm->profile().getRecord(GAME_MODE_CHALLENGE, tank.tankIndex(), 0));
      setGadgetText(APP_GADGET_STATS_RECORD, text);
      break;
    case GAME_MODE_ADVENTURE:
      AppFormatTime(text, kTextSize, tank.elapsedTime());
      setGadgetText(APP_GADGET_STATS_RESULT, text);
      AppFormatTime(text, kTextSize, m_userForm->profile().getRecord(GAME_MODE_ADVENTURE, tank.tankIndex(), tank.level()));
      setGadgetText(APP_GADGET_STATS_RECORD, text);
      break;
    default:
      break;
  }
  const QXChar empty[1] = {0};
  const i64 price = m_userForm->profile().getShopPrice();
  if (profile.completions() == 0) {
    setGadgetText(APP_GADGET_STATS_PET_LABEL, empty);
    setGadgetText(APP_GADGET_STATS_PET_PRICE, empty);
  } else if (static_cast<i64>(m_shellsBefore) + m_earnings >= price && profile.shopStage() < APP_LAST_SHOP_STAGE) {
    setGadgetValue(APP_GADGET_STATS_PET_LABEL, TEXT_PET_READY);
    setGadgetText(APP_GADGET_STATS_PET_PRICE, empty);
  } else if (profile.shopStage() >= APP_LAST_SHOP_STAGE) {
    setGadgetText(APP_GADGET_STATS_PET_LABEL, empty);
    setGadgetText(APP_GADGET_STATS_PET_PRICE, empty);
  } else {
    AppFormatNumber(text, kTextSize, static_cast<i32>(price));
    replaceGadgetText(APP_GADGET_STATS_PET_PRICE, u"#a", text);
  }
}

// The start delay runs down first, even when there is nothing left to count. At most one step is
// taken per update, however long the frame was.
i32 CAppStatsForm::onUpdate() {
  if (m_application == nullptr || !isActive()) return QX_NOT_HANDLED;
  const i32 dt = AppFlowFrameDelta(*m_application);
  m_startDelay = static_cast<i16>(m_startDelay - dt < 0 ? 0 : m_startDelay - dt);
  if (m_shownEarnings == m_earnings) return QX_NOT_HANDLED;
  m_stepTimer = static_cast<i16>(m_stepTimer - dt);
  if (m_stepTimer > 0) return QX_NOT_HANDLED;
  m_stepTimer = kStepTime;
  // The step follows the total, not the remainder, so the pace stays even. Earnings of 2350 go up
  // by 100 to 2300, and the last step, with 50 left, lands exactly on 2350.
  const u32 step = m_earnings < 1000 ? 10 : (m_earnings < 10000 ? 100 : 1000);
  m_shownEarnings = m_earnings - m_shownEarnings < step ? m_earnings : m_shownEarnings + step;
  showMoney();
  return QX_NOT_HANDLED;
}

// Does not wait for the count to end: applyResults banks m_earnings, not the shown amount.
void CAppStatsForm::finish() {
  if (m_startDelay > 0) return;
  applyResults();
  AppFlowClose(*this);
}

// Banks the earnings and picks one way on. A bonus pet that can be paid for comes first, then the
// egg for a challenge player with all stories but the boss's, then the normal step of the mode.
// Each branch banks exactly once.
void CAppStatsForm::applyResults() {
  CAppGameForm* game = AppFindGameForm(m_application);
  if (game == nullptr || game->getTank() == nullptr || m_userForm == nullptr) return;
  CAppUserForm& user = *m_userForm;
  UserProfile& profile = user.profile();
  // Shells, price and stage are read before the profile changes, because advancing the shop stage
  // moves on to the next pet.
  const i64 shells = profile.shells();
  const i64 earnings = m_earnings;
  const i32 price = user.profile().getShopPrice();
  const u8 stage = profile.shopStage();
  // The cap is applied to the 64-bit total before it is narrowed, so a large sum ends at
  // APP_SHELLS_MAX instead of overflowing.
  const auto bank = [&user](i64 total) {
    user.profile().setShells(static_cast<i32>(total > APP_SHELLS_MAX ? APP_SHELLS_MAX : total));
  };
  CQXFFormHandler* forms = m_application->formHandler();
  if (profile.completions() >= 1 && shells + earnings >= price && stage < APP_LAST_SHOP_STAGE) {
    if (forms != nullptr) forms->pushForm(APP_FORM_EGG, new (std::nothrow) CAppEggForm(), 0);
    user.profile().unlockPet(user.profile().getShopPetBit(stage));
    profile.advanceShopStage();
    // The price is paid out of shells and earnings together: 4200 - 5000 + 900 leaves 100.
    bank(shells - price + earnings);
    return;
  }
  const u32 mode = user.profile().getGameMode();
  if (mode == GAME_MODE_CHALLENGE && user.profile().hasAllStoriesButBoss()) {
    if (forms != nullptr) forms->pushForm(APP_FORM_EGG, new (std::nothrow) CAppEggForm(), 0);
    bank(shells + earnings);
    return;
  }
  if (mode == GAME_MODE_ADVENTURE) {
    if (game->getTank()->tankIndex() != TANK_FINAL) {
      AppFlowOpenPetChoice(*m_application, *game, user);
    } else {
      AppFlowCompleteGame(*m_application, *game, user);
    }
  } else {
    game->quitToTitle(mode == GAME_MODE_CHALLENGE);
  }
  // Starts from the balance the profile holds now, not from the one read at the top, so a change
  // made by the step just taken is kept.
  bank(static_cast<i64>(profile.shells()) + earnings);
}

i32 CAppStatsForm::drawBackground() {
  if (graphics() == nullptr) return QX_HANDLED;
  graphics()->flush();
  graphics()->fillBackground(APP_STATS_PLANE);
  return QX_HANDLED;
}

// Centres the next pet's picture in the prize box, and draws only when the box is dirty. Stages 0
// to 3 have a picture each; a later stage falls back to the first.
i32 CAppStatsForm::drawForeground() {
  CQXFGraphics* g = graphics();
  if (g == nullptr) return QX_HANDLED;
  const i16 x = LayoutTable[LAYOUT_PRIZE_BOX_X], y = LayoutTable[LAYOUT_PRIZE_BOX_Y],
            width = LayoutTable[LAYOUT_PRIZE_BOX_WIDTH], height = LayoutTable[LAYOUT_PRIZE_BOX_HEIGHT];
  if (g->isRectDirty(x, y, width, height)) {
    const u8 stage = m_userForm != nullptr ? m_userForm->profile().shopStage() : 0;
    const u16 blob = static_cast<u16>(BLOB_EGG_PET_FIRST + (stage < 4 ? stage : 0));
    // The first picture's size places them all, so the position is the same at each stage.
    g->drawBlob(blob, static_cast<i16>(x + (width - g->blobWidth(BLOB_EGG_PET_FIRST)) / 2),
                static_cast<i16>(y + (height - g->blobHeight(BLOB_EGG_PET_FIRST)) / 2), 0, 255);
  }
  return QX_HANDLED;
}

i32 CAppStatsForm::onMenu(const MenuEvent& event) {
  if (m_application == nullptr) return QX_ERR_GENERAL;
  if (AppFlowMenu(*this, *m_application, event) != 0) return QX_HANDLED;
  // The event is passed on to the application even after finish(), which relies on AppFlowClose
  // leaving this object alive until the call returns.
  if (event.code == QXF_MENU_CHOSEN && event.itemId == MENU_DONE) finish();
  return m_application->onMenuCommand(event);
}

// A pen lift anywhere on the form dismisses it, once the start delay has run out.
i32 CAppStatsForm::onPen(const PenEvent& event) {
  if (event.action == QX_PEN_UP) finish();
  return QX_NOT_HANDLED;
}

i32 CAppStatsForm::onCommand(const ControlEvent&) { return QX_NOT_HANDLED; }

i32 CAppStatsForm::onKey(const KeyEvent& event) { return AppEnterAsLeftSoftKey(*this, event); }

i32 CAppStatsForm::onBack() { return AppChooseMenuItem(*this, MENU_STORE_AND_QUIT); }
