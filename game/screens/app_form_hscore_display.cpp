/*
 * Shows five rows of records at a time, picked by the pair m_page and m_subPage. Loading takes the
 * first pair from the player's game mode and profile, a press on a page button changes it, and
 * both then call fillPage, which rebuilds title, rows and footer and leaves the rows to one of
 * three fill methods. The export command of the menu turns the same pair into a table number.
 * Apart from this, onUpdate moves the decorations and keeps new bubbles inside the free strip of
 * the screen. Only loadFromResource sets the pointers that the fill methods use, so it has to
 * succeed first.
 */
#include "game/screens/app_form_hscore_display.h"

#include <algorithm>
#include <new>

#include "framework/qxf_error.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_highscores.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_list.h"
#include "framework/qxf_menu_quick.h"
#include "framework/qxf_resource.h"
#include "framework/qxf_ui_metrics.h"
#include "framework/qxf_utils.h"
#include "game/screens/app_application.h"
#include "game/world/app_fonts.h"
#include "game/screens/app_form_help.h"
#include "game/screens/app_form_hscore_export.h"
#include "game/screens/app_form_shoulder.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_preferences.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_pets.h"
#include "base/qx_status.h"
#include "app_text_names.h"
#include "app_menu_names.h"
#include "app_form_names.h"
#include "app_gadget_names.h"

namespace {

// A row stands for a level on the adventure pages, for a rank in the high-score tables and for a
// tank on the last two sub pages of the own records.
constexpr i32 kRows = 5;
constexpr i32 kPages = 4;
// Rows kept between a swimmer and the texts above and below its path.
constexpr i32 kSwimmerMargin = 3;



// This tank has a single record, stored at level 0, and it counts pets instead of time, so the
// fill methods treat it apart from the others.
constexpr i32 kFinalTank = TANK_FINAL;
// The final tank as the footer names it, counted from 1.
constexpr i32 kFinalTankNumber = TANK_FINAL + 1;
constexpr i32 kFinalTankPets = PET_FINAL_TANK_PETS;

constexpr size_t kTitleChars = 50;
constexpr size_t kRowChars = 40;
constexpr size_t kFooterChars = 200;
// Stands in the value column when a record is 0, since 0 means that nothing has been recorded.
constexpr const QXChar* kNoRecord = u"....";

// The capacity is the size of the whole array including the terminator, which is why callers pass
// their character limit plus one.
void Append(QXChar* text, size_t capacity, const QXChar* more) { QXFStrCat(text, capacity, more); }

void AppendNumber(QXChar* text, size_t capacity, i32 value) {
  QXChar number[QXF_INT_TEXT_SIZE];
  AppFormatNumber(number, sizeof number / sizeof number[0], value);
  Append(text, capacity, number);
}

// Times come in hundredths of a second: a best record kept in seconds is multiplied by 100 before
// it gets here.
void FormatValue(QXChar* text, size_t capacity, i32 value, bool asTime) {
  text[0] = 0;
  if (asTime) {
    AppFormatTime(text, capacity, value);
  } else {
    AppFormatNumber(text, capacity, value);
  }
}

// "2-3:" for tank 2, level 3.
void LevelName(QXChar* text, size_t capacity, i32 tank, i32 level) {
  text[0] = 0;
  AppendNumber(text, capacity, tank + 1);
  Append(text, capacity, u"-");
  AppendNumber(text, capacity, level + 1);
  Append(text, capacity, u":");
}

// The value of last is itself a valid sub page: with last 3 the steps run 0, 1, 2, 3, 0. A sub
// page already beyond last goes to 0 as well.
i8 Wrap(i32 subPage, i32 last) { return static_cast<i8>(subPage >= last ? 0 : subPage + 1); }

}  // namespace

// Deleting a null pointer does nothing, so a form whose loading failed before the manager was
// created can be destroyed too.
CAppHScoreDisplayForm::~CAppHScoreDisplayForm() { delete m_decorations; }

i32 CAppHScoreDisplayForm::loadFromResource(u16 formId, u32 parameter) {
  m_application = AppApplicationOf(*this);
  m_userForm = AppFindUserForm(*this);
  // Both are needed by nearly every later method, so loading stops here before the base class
  // builds the form.
  if (!m_application || !m_userForm) {
    return QXFReportAt(*this, "app_form_hscore_display", __LINE__, QX_ERR_MISSING_OBJECT);
  }
  m_highscores = m_application->highscores();
  const i32 status = CQXFForm::loadFromResource(formId, parameter);
  if (status < 0) return QXFReportAt(*this, "app_form_hscore_display", __LINE__, status);
  m_decorations = new (std::nothrow) CDecorationManager(this);
  if (!m_decorations) return QXFReportAt(*this, "app_form_hscore_display", __LINE__, QX_ERR_GENERAL);
  m_decorations->clear();
  m_bubbleCountdown = 0;
  const UserProfile& profile = m_userForm->profile();
  // The form opens on the page of the mode being played, at the tank last used there. Adventure
  // and every other mode open page 0 at the tank of the furthest level.
  switch (m_userForm->profile().getGameMode()) {
    case GAME_MODE_TIME_TRIAL:
      m_page = 1;
      m_subPage = static_cast<i8>(profile.lastTank(GAME_MODE_TIME_TRIAL));
      break;
    case GAME_MODE_CHALLENGE:
      m_page = 2;
      m_subPage = static_cast<i8>(profile.lastTank(GAME_MODE_CHALLENGE));
      break;
    default: {
      i32 tank = 0, level = 0;
      m_userForm->profile().getFurthestLevel(&tank, &level);
      m_page = 0;
      m_subPage = static_cast<i8>(tank);
      break;
    }
  }
  // Has to come last: it writes into gadgets that the base class has loaded and reads the page and
  // sub page chosen above.
  fillPage();
  return QX_OK;
}

void CAppHScoreDisplayForm::fillPage() {
  CQXFResourceManager* strings = resources();
  if (!strings) return;
  QXChar text[kFooterChars + 1] = {};
  // The neutral footer goes in before the rows. The best records and sub page 3 of the own records
  // replace it later; the two tables and the other own sub pages keep it.
  strings->loadString(TEXT_EMPTY_FOOTER, text, kFooterChars + 1);
  setGadgetText(APP_GADGET_HSCORE_FOOTER, text);
  // The focus follows the shown page, and pressing that same button again steps its sub page.
  if (gadgetHandler) gadgetHandler->setFocus(static_cast<u16>(APP_GADGET_HSCORE_FIRST_PAGE + m_page));

  QXChar title[kTitleChars + 1] = {};
  QXChar word[kTitleChars + 1] = {};
  // The mode names must have consecutive text ids in page order. Page 1 with sub page 2 gives the
  // name at TEXT_ADVENTURE + 1, a comma, the tank word and the number 3.
  if (m_page < 3) {
    strings->loadString(static_cast<u16>(TEXT_ADVENTURE + m_page), title, kTitleChars + 1);
    strings->loadString(TEXT_TANK, word, kTitleChars + 1);
    Append(title, kTitleChars + 1, u", ");
    Append(title, kTitleChars + 1, word);
    AppendNumber(title, kTitleChars + 1, m_subPage + 1);
  } else {
    strings->loadString(TEXT_MY_RECORDS, title, kTitleChars + 1);
    // Sub pages 0 to 3 are adventure tanks and share mode 0; sub page 4 gives mode 1 and sub page
    // 5 gives mode 2.
    const u16 mode = static_cast<u16>(m_subPage < 4 ? 0 : m_subPage - 3);
    // Between the own records' title and the mode: each language sets its colon its own way.
    strings->loadString(TEXT_TITLE_SEPARATOR, word, kTitleChars + 1);
    Append(title, kTitleChars + 1, word);
    strings->loadString(static_cast<u16>(TEXT_ADVENTURE + mode), word, kTitleChars + 1);
    Append(title, kTitleChars + 1, word);
  }
  AppUpperCaseAscii(title, static_cast<i32>(kTitleChars));
  setGadgetText(APP_GADGET_HSCORE_TITLE, title);

  // All rows are reset first because the fill methods may skip some: a missing table entry, the
  // levels after the final tank's first, or the fifth row where rows are tanks.
  for (i32 r = 0; r < kRows; ++r) {
    setGadgetText(static_cast<u16>(APP_GADGET_HSCORE_FIRST_NAME + r), u"");
    setGadgetText(static_cast<u16>(APP_GADGET_HSCORE_FIRST_VALUE + r), u"");
  }
  if (m_page == 0) {
    fillBestRecords();
  } else if (m_page < 3) {
    fillTable();
  } else {
    fillOwnRecords();
  }
}

// Without preferences the rows stay as fillPage reset them and the neutral footer remains.
void CAppHScoreDisplayForm::fillBestRecords() {
  CAppPreferences* preferences = m_application->preferences();
  if (!preferences) return;
  const i32 tank = m_subPage;
  QXChar finalHolder[APP_NAME_SIZE + 1] = {};
  i16 finalRecord = 0;
  for (i32 r = 0; r < kRows; ++r) {
    if (tank == kFinalTank && r > 0) break;
    QXChar name[kRowChars + 1];
    LevelName(name, kRowChars + 1, tank, r);
    QXChar holder[APP_NAME_SIZE + 1] = {};
    i16 record = 0;
    preferences->getBestRecord(tank, r, holder, &record);
    QXChar value[kRowChars + 1];
    QXFStrCopy(value, kRowChars + 1, kNoRecord);
    // With a record the holder's name follows the level, otherwise the row keeps the bare level
    // and the dots. The scaling to hundredths is done in int, so a record of 400 becomes 40000
    // without the limit of i16.
    if (record != 0) {
      Append(name, kRowChars + 1, holder);
      // The final tank's record counts the pets saved; the others are times in seconds.
      FormatValue(value, kRowChars + 1, tank == kFinalTank ? record : record * 100, tank != kFinalTank);
    }
    setGadgetText(static_cast<u16>(APP_GADGET_HSCORE_FIRST_NAME + r), name);
    setGadgetText(static_cast<u16>(APP_GADGET_HSCORE_FIRST_VALUE + r), value);
  }
  // Read again whichever tank is shown, because the footer tells of the final tank on every sub
  // page of page 0.
  preferences->getBestRecord(kFinalTank, 0, finalHolder, &finalRecord);
  fillFooter(finalRecord, finalHolder);
}

void CAppHScoreDisplayForm::fillTable() {
  if (!m_highscores) return;
  // Sub page 2 is table 2 for the time trial and APP_FIRST_TIME_TABLE + 2 for the challenge. The
  // export in onMenu uses the same sum, and the two must agree or it would export a table other
  // than the one on screen.
  const i32 table = m_page == 1 ? m_subPage : m_subPage + APP_FIRST_TIME_TABLE;
  for (i32 r = 0; r < kRows; ++r) {
    const QXHighscoreEntry* entry = m_highscores->entry(table, r);
    if (!entry) continue;
    QXChar name[kRowChars + 1];
    // The name is copied because the upper-casing works in place and the entry belongs to the
    // high-score table.
    QXFStrCopy(name, kRowChars + 1, entry->name);
    AppUpperCaseAscii(name, static_cast<i32>(kRowChars));
    QXChar value[kRowChars + 1];
    // Challenge scores are times, time-trial scores are plain numbers.
    FormatValue(value, kRowChars + 1, static_cast<i32>(entry->score), m_page == 2);
    setGadgetText(static_cast<u16>(APP_GADGET_HSCORE_FIRST_NAME + r), name);
    setGadgetText(static_cast<u16>(APP_GADGET_HSCORE_FIRST_VALUE + r), value);
  }
}

// Sub pages 0 to 3 list the levels of one adventure tank; sub pages 4 and 5 list one time-trial or
// challenge record for each of four tanks.
void CAppHScoreDisplayForm::fillOwnRecords() {
  CQXFResourceManager* strings = resources();
  QXChar word[kRowChars + 1] = {};
  if (strings) strings->loadString(TEXT_TANK, word, kRowChars + 1);
  for (i32 r = 0; r < kRows; ++r) {
    QXChar name[kRowChars + 1] = {};
    i32 record = 0;
    bool asTime = true;
    if (m_subPage >= 4) {
      // There are four tanks for five rows, so the last row stays as fillPage left it.
      if (r == kRows - 1) break;
      const u32 mode = m_subPage == 4 ? GAME_MODE_TIME_TRIAL : GAME_MODE_CHALLENGE;
      QXFStrCopy(name, kRowChars + 1, word);
      AppendNumber(name, kRowChars + 1, r + 1);
      record = m_userForm->profile().getRecord(mode, r, 0);
      asTime = mode == GAME_MODE_CHALLENGE;
    } else {
      LevelName(name, kRowChars + 1, m_subPage, r);
      // The profile's times go to FormatValue unscaled, unlike the best records of the device.
      record = m_userForm->profile().getRecord(GAME_MODE_ADVENTURE, m_subPage, r);
    }
    QXChar value[kRowChars + 1];
    QXFStrCopy(value, kRowChars + 1, kNoRecord);
    if (record != 0) FormatValue(value, kRowChars + 1, record, asTime);
    setGadgetText(static_cast<u16>(APP_GADGET_HSCORE_FIRST_NAME + r), name);
    setGadgetText(static_cast<u16>(APP_GADGET_HSCORE_FIRST_VALUE + r), value);
  }
  // The final tank has no sub page of its own here, so its record appears below the last regular
  // tank.
  if (m_subPage == 3) fillFooter(m_userForm->profile().getRecord(GAME_MODE_ADVENTURE, kFinalTank, 0), u"");
}

void CAppHScoreDisplayForm::fillFooter(i32 record, const QXChar* holder) {
  CQXFResourceManager* strings = resources();
  if (record == 0 || !strings) {
    setGadgetText(APP_GADGET_HSCORE_FOOTER, u"");
    return;
  }
  QXChar text[kFooterChars + 1] = {};
  strings->loadString(TEXT_FINAL_TANK_FOOTER, text, kFooterChars + 1);
  QXChar number[QXF_INT_TEXT_SIZE];
  AppFormatNumber(number, sizeof number / sizeof number[0], kFinalTankNumber);
  // The markers may stand in any order in the text, so each language can build its own sentence:
  // #a is the tank number, #b the record, #c the number of pets and #d the holder.
  QXFStrReplace(text, kFooterChars + 1, u"#a", number);
  AppFormatNumber(number, sizeof number / sizeof number[0], record);
  QXFStrReplace(text, kFooterChars + 1, u"#b", number);
  AppFormatNumber(number, sizeof number / sizeof number[0], kFinalTankPets);
  QXFStrReplace(text, kFooterChars + 1, u"#c", number);
  // The name goes in last, so a name that happens to contain "#b" is not changed by the
  // replacements before it.
  QXFStrReplace(text, kFooterChars + 1, u"#d", holder);
  setGadgetText(APP_GADGET_HSCORE_FOOTER, text);
}

void CAppHScoreDisplayForm::backToTitle() { m_application->returnToTitle(); }

i32 CAppHScoreDisplayForm::onCommand(const ControlEvent& event) {
  const u16 id = event.gadgetId;
  if (id == APP_GADGET_DONE) {
    backToTitle();
    return QX_HANDLED;
  }
  if (id < APP_GADGET_HSCORE_FIRST_PAGE || id >= APP_GADGET_HSCORE_FIRST_PAGE + kPages) return QX_HANDLED;
  const u32 page = id - APP_GADGET_HSCORE_FIRST_PAGE;
  // A press on the current page's button steps the sub page, up to 5 for the own records and up to
  // 3 elsewhere. Another page's button opens that page at the tank loading would choose, or at 0
  // for the own records.
  if (page == m_page) {
    m_subPage = Wrap(m_subPage, page == 3 ? 5 : 3);
  } else {
    i32 tank = 0, level = 0;
    const UserProfile& profile = m_userForm->profile();
    switch (page) {
      case 0:
        m_userForm->profile().getFurthestLevel(&tank, &level);
        break;
      case 1:
        tank = profile.lastTank(GAME_MODE_TIME_TRIAL);
        break;
      case 2:
        tank = profile.lastTank(GAME_MODE_CHALLENGE);
        break;
      default:
        break;
    }
    m_page = page;
    m_subPage = static_cast<i8>(tank);
  }
  fillPage();
  return QX_HANDLED;
}

i32 CAppHScoreDisplayForm::onKey(const KeyEvent&) { return QX_NOT_HANDLED; }

i32 CAppHScoreDisplayForm::onPen(const PenEvent&) { return QX_NOT_HANDLED; }

i32 CAppHScoreDisplayForm::onMenu(const MenuEvent& event) {
  if (!m_application || !m_application->formHandler()) return QX_ERR_GENERAL;
  if (event.code == QXF_MENU_SHOWN) {
    setMenuItemFlags(MENU_GAME_SETTINGS, QXF_ITEM_HIDDEN);
    setMenuItemFlags(MENU_SPARE_B, QXF_ITEM_HIDDEN);
    // One of the two export items remains: the challenge one on page 2, the general one on the
    // other pages, where pages 0 and 3 answer it with an alert.
    setMenuItemFlags(m_page == 2 ? MENU_EXPORT : MENU_EXPORT_CHALLENGE, QXF_ITEM_HIDDEN);
  }
  // The application sees each command first and its answer is what this method returns, even when
  // the form acts on the command below.
  const i32 answer = m_application->onMenuCommand(event);
  if (event.code != QXF_MENU_CHOSEN) return answer;
  if (event.itemId == MENU_BACK_TO_TITLE || event.itemId == MENU_DONE) {
    backToTitle();
  } else if (event.itemId == MENU_EXPORT || event.itemId == MENU_EXPORT_CHALLENGE) {
    if (m_page == 1 || m_page == 2) {
      const i32 table = m_page == 1 ? m_subPage : m_subPage + APP_FIRST_TIME_TABLE;
      CQXFFormHandler* forms = m_application->formHandler();
      if (auto* exportForm = new (std::nothrow) CAppHScoreExportForm()) {
        forms->pushForm(APP_FORM_HSCORE_EXPORT, exportForm, table);
      }
    } else {
      m_application->showAlert(TEXT_NO_EXPORT_TITLE, TEXT_NO_EXPORT, TEXT_OK);
    }
  }
  return answer;
}

i32 CAppHScoreDisplayForm::onUpdate() {
  if (!m_application || !m_decorations) return QX_NOT_HANDLED;
  m_decorations->update();
  // The fish keep to the open water below the buttons and above the soft keys: behind the translucent
  // table panel they would show through the letters' rims.
  QXRect back{};
  getGadgetRect(APP_GADGET_DONE, &back);
  // The gadget's position is relative to the content area. With content at 10, the button at 4 and
  // 20 high, top is 10 + 4 + 20 + 3 = 37.
  const i32 top = contentRect().y + back.y + back.height + kSwimmerMargin;
  i32 bottom = LayoutTable[LAYOUT_SCREEN_HEIGHT];
  // The check of the kind is what makes the cast below valid; with another kind of menu the strip
  // reaches down to the screen's lower edge.
  if (CQXFMenu* root = menuHandler ? menuHandler->root() : nullptr; root && root->getKind() == QXF_MENU_QUICK) {
    for (int k = 0; k < 2; ++k) {
      const SoftKeyButton& key = static_cast<CQXFMenuQuick*>(root)->button(k);
      if (key.set) bottom = std::min<i32>(bottom, key.y);
    }
  }
  // The upper margin is already part of top. With top 37 and the higher soft key at 300 the height
  // is 300 - 3 - 37 = 260.
  const QXRect rows{0, static_cast<i16>(top), LayoutTable[LAYOUT_SCREEN_WIDTH],
                    static_cast<i16>(bottom - kSwimmerMargin - top)};
  AppRiseBubbles(*m_decorations, m_bubbleCountdown, static_cast<i32>(m_application->getClock()->gameFrameDelta()),
                 &rows);
  return QX_NOT_HANDLED;
}

i32 CAppHScoreDisplayForm::drawBackground() {
  AppDrawBlueBackground(*this, m_decorations);
  return QX_HANDLED;
}

i32 CAppHScoreDisplayForm::drawForeground() { return QX_HANDLED; }

// Goes by way of the Done button, so that Back and the button share the path through onCommand.
i32 CAppHScoreDisplayForm::onBack() { return AppPressButton(*this, APP_GADGET_DONE); }
