/*
 * Lets the player choose pets for the next tank, page by page, with an information panel for the
 * pet last ticked or focused. showPage rebuilds the gadgets from the resource and the profile, and
 * the ticks are written straight to the profile, so nothing is lost between pages. showPetInfo
 * stores text ids and measurements, which drawForeground later uses to paint the panel. Done
 * either starts the tank and closes the form or, while slots are still free, asks by an alert.
 */
#include "game/screens/app_form_pet_select.h"

#include <new>

#include "base/qx_status.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_error.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_gadget_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_resource.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_alert.h"
#include "game/screens/app_form_flow.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_shoulder.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_fonts.h"
#include "game/world/app_input_text.h"
#include "game/world/app_object_tank.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_text_names.h"
#include "app_menu_names.h"
#include "app_form_names.h"
#include "app_gadget_names.h"

namespace {

constexpr u16 kInfoFont = APP_FONT_MAIN;
// Means no text or no focused gadget, depending on where it is used.
constexpr u16 kNone = 0xFFFF;

// Three screen types get the full page; the others, and a form without graphics, get 10 pets.
i16 PetsPerPage(const CQXFGraphics* graphics) {
  const u16 type = graphics != nullptr ? graphics->getScreenType() : 0;
  return type == 'K' || type == 'E' || type == 'H' ? APP_PET_SLOTS_PER_PAGE : 10;
}

}  // namespace

CAppPetSelectForm::CAppPetSelectForm() = default;

CAppPetSelectForm::~CAppPetSelectForm() = default;

i32 CAppPetSelectForm::loadFromResource(u16 formId, u32 parameter) {
  const i32 status = CQXFForm::loadFromResource(formId, parameter);
  if (status != QX_OK) return QXFReport(*this, status);
  m_application = AppApplicationOf(*this);
  m_userForm = AppFindUserForm(*this);
  if (m_application == nullptr || m_userForm == nullptr) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  m_page = 0;
  // Loads the resource a second time, but through the base class, so this method is not entered
  // again.
  showPage(0);
  // Remembering the first focus keeps onUpdate from showing a pet's information before the player
  // has moved.
  m_lastFocus = gadgetHandler ? gadgetHandler->focusedId() : kNone;
  return QX_OK;
}

i32 CAppPetSelectForm::showPage(i16 page) {
  if (m_userForm == nullptr) return QX_ERR_MISSING_OBJECT;
  m_page = page;
  // Gadgets removed for the page before can only come back by loading the resource again. The call
  // names the base class because this class's own loadFromResource calls showPage and would
  // recurse.
  const i32 status = CQXFForm::loadFromResource(formId, parameter);
  if (status != QX_OK) return QXFReport(*this, status);
  m_petsPerPage = PetsPerPage(graphics());
  // Rounds up: with 10 to a page, 12 unlocked pets give (12 + 9) / 10 = 2 pages.
  m_pageCount = static_cast<i16>((m_userForm->profile().countUnlockedPets() + m_petsPerPage - 1) / m_petsPerPage);
  // The panel stays without text on a new page until a pet is focused or ticked.
  m_infoNameId = kNone;
  m_infoTextId = kNone;
  m_text[0] = 0;
  // The resource holds a full page of fifteen; a shorter page takes its last slots away.
  for (i16 j = 0; j < APP_PET_SLOTS_PER_PAGE; ++j) {
    // Slot 3 of page 1 is pet 13 when a page holds 10.
    const i32 index = m_page * m_petsPerPage + j;
    const u16 box = static_cast<u16>(APP_GADGET_FIRST_PET + j);
    const u16 cover = static_cast<u16>(APP_GADGET_FIRST_COVER + j);
    m_animations[j].reset();
    if (j >= m_petsPerPage) {
      removeGadget(box);
      removeGadget(cover);
      continue;
    }
    // Beyond the last pet the bit is 0, which avoids an oversized shift and counts as not
    // unlocked.
    const u32 bit = index < PET_KINDS ? 1u << index : 0;
    const bool unlocked = bit != 0 && m_userForm->profile().isPetUnlocked(bit);
    // An unlocked pet keeps its box and loses the cover, a locked one keeps the cover and loses
    // the box, and a slot beyond the last pet loses both.
    if (unlocked) {
      removeGadget(cover);
      if (m_userForm->profile().isPetChosen(bit)) setGadgetValue(box, 1);
      i16 animation = 0;
      CAppUserForm::getPetInfo(bit, &animation, nullptr);
      m_animations[j].setAnim(animation);
      m_animations[j].setFrameTime(APP_PET_SLOT_FRAME_TIME);
      m_animations[j].play();
    }
    if (index >= PET_KINDS) removeGadget(cover);
    if (!unlocked) removeGadget(box);
  }
  if (m_page == 0) removeGadget(APP_GADGET_PET_PREVIOUS);
  // Also true when there are no pages at all, since 0 >= -1.
  if (m_page >= m_pageCount - 1) removeGadget(APP_GADGET_PET_NEXT);
  return QX_OK;
}

// This must be the same rectangle that drawForeground tests for being dirty, or a newly chosen
// pet's text would not be painted.
void CAppPetSelectForm::invalidateInfo() {
  if (graphics() == nullptr) return;
  graphics()->invalidateRect(static_cast<i16>(LayoutTable[LAYOUT_PET_INFO_X] + content.x),
                             static_cast<i16>(LayoutTable[LAYOUT_PET_INFO_Y] + content.y),
                             LayoutTable[LAYOUT_PET_INFO_WIDTH], LayoutTable[LAYOUT_PET_INFO_HEIGHT]);
}

void CAppPetSelectForm::petOffset(u32 petBit, i16* x, i16* y) {
  // The layout table holds y first and x right after it.
  const u16 yEntry = AppPetSlotOffsetEntry(petBit);
  *x = LayoutTable[yEntry + 1];
  *y = LayoutTable[yEntry];
}

void CAppPetSelectForm::showPetInfo(u32 petBit) {
  u16 texts[APP_PET_INFO_TEXTS] = {};
  CAppUserForm::getPetInfo(petBit, nullptr, texts);
  m_infoNameId = texts[1];
  m_infoTextId = AppInputText(texts[0], m_userForm != nullptr && m_userForm->profile().keypadCursor());
  const i16 width = LayoutTable[LAYOUT_PET_INFO_TEXT_WIDTH];
  QXRect size{};
  i32 longest = 0;
  // m_text is a scratch buffer shared with drawForeground. Only the ids last, and the strings are
  // loaded again whenever they are drawn.
  m_text[0] = 0;
  resources()->loadString(m_infoNameId, m_text, APP_PET_INFO_SIZE + 1);
  fonts()->measureWrapped(m_text, kInfoFont, width, &size, &longest);
  m_infoNameHeight = size.height;
  m_text[0] = 0;
  resources()->loadString(m_infoTextId, m_text, APP_PET_INFO_SIZE + 1);
  size = {};
  fonts()->measureWrapped(m_text, kInfoFont, width, &size, &longest);
  // The height left over is split in three: 120 for the panel, 20 for the name and 70 for the text
  // leave 30, so the spacing is 10. Drawing puts half of it above the name.
  m_infoSpacing = static_cast<i16>((LayoutTable[LAYOUT_PET_INFO_HEIGHT] - m_infoNameHeight - size.height) / 3);
  invalidateInfo();
}

i32 CAppPetSelectForm::onCommand(const ControlEvent& event) {
  if (m_userForm == nullptr) return QX_NOT_HANDLED;
  if (event.code == QXF_CONTROL_BUTTON) {
    // The page number is not checked here; showPage keeps it in range by removing this button on
    // the first page and the next button on the last.
    if (event.gadgetId == APP_GADGET_PET_PREVIOUS) showPage(static_cast<i16>(m_page - 1));
    if (event.gadgetId == APP_GADGET_PET_NEXT) showPage(static_cast<i16>(m_page + 1));
    if (event.gadgetId == APP_GADGET_DONE) done();
    return QX_NOT_HANDLED;
  }
  if (event.code == QXF_CONTROL_CHECKBOX && event.gadgetId >= APP_GADGET_FIRST_PET &&
      event.gadgetId < APP_GADGET_FIRST_PET + APP_PET_SLOTS_PER_PAGE) {
    const i32 index = event.gadgetId - APP_GADGET_FIRST_PET + m_petsPerPage * m_page;
    if (index < 0 || index >= PET_KINDS) return QX_NOT_HANDLED;
    const u32 bit = 1u << index;
    // Comes before the slot check, so the player can read about a pet even when it cannot be
    // added.
    showPetInfo(bit);
    // The new tick is not in the profile yet. With 3 slots and 3 pets chosen a fourth tick is
    // taken back, while clearing a tick always passes.
    if (m_userForm->profile().countChosenPets() >= m_userForm->profile().petSlots() && event.checkboxState != 0) {
      setGadgetValue(event.gadgetId, 0);
      return QX_NOT_HANDLED;
    }
    m_userForm->profile().setPetChosen(bit, event.checkboxState != 0);
  }
  return QX_NOT_HANDLED;
}

void CAppPetSelectForm::done() {
  if (m_userForm == nullptr || m_application == nullptr) return;
  // With every slot filled the tank starts at once; otherwise the alert is put up and this form
  // stays open.
  if (m_userForm->profile().countChosenPets() >= m_userForm->profile().petSlots()) {
    // While the statistics form is open nothing is started and this form remains.
    if (m_application->findForm(APP_FORM_STATS) != nullptr) return;
    startTank();
    AppFlowClose(*this);
    return;
  }
  CQXFFormHandler* forms = m_application->formHandler();
  if (forms == nullptr || forms->pushForm(APP_ALERT_START_TANK, new (std::nothrow) CAppAlertForm(), 0) != QX_OK) return;
  // With the highest number of slots the alert gets a different text.
  if (m_userForm->profile().petSlots() == APP_PET_SLOTS_MAX) {
    if (CQXFForm* alert = forms->findForm(APP_ALERT_START_TANK)) alert->setGadgetValue(APP_GADGET_ALERT_TEXT, TEXT_FOUR_SLOTS);
  }
}

void CAppPetSelectForm::startTank() {
  CAppGameForm* game = AppFindGameForm(m_application);
  if (game == nullptr || game->getTank() == nullptr || m_userForm == nullptr) return;
  CTank& tank = *game->getTank();
  // Has to come before init, which sets the tank up anew for another level.
  tank.saveProgress();
  switch (game->getGameMode()) {
    case GAME_MODE_ADVENTURE: {
      i32 furthestTank = 0;
      i32 furthestLevel = 0;
      // Adventure continues at the furthest level reached, not at the level the tank held before.
      m_userForm->profile().getFurthestLevel(&furthestTank, &furthestLevel);
      tank.init(static_cast<i8>(furthestTank), static_cast<i8>(furthestLevel));
      break;
    }
    case GAME_MODE_TIME_TRIAL:
    case GAME_MODE_CHALLENGE:
      // Levels count from 0, so this is the last level of the tank chosen for the mode.
      tank.init(static_cast<i8>(game->getModeIndex()), TANK_LEVELS - 1);
      break;
    default:
      tank.init(0, 0);
      break;
  }
}

i32 CAppPetSelectForm::onEvent(const FormEvent& event) {
  switch (event.type) {
    case QXF_FORM_LOADED:
      // drawBackground paints this plane, so it is held from loading until the form closes.
      if (graphics() != nullptr) graphics()->loadPlane(APP_PET_SELECT_PLANE);
      break;
    case QXF_FORM_CLOSING:
      if (graphics() != nullptr) graphics()->unloadPlane(APP_PET_SELECT_PLANE);
      break;
    case QXF_FORM_ACTIVATED:
      if (CAppApplication* application = AppApplicationOf(*this); application && application->getAudio()) {
        application->getAudio()->changeMusic(APP_MUSIC_MENU, false);
      }
      break;
    case QXF_FORM_BEFORE_SAVE:
    case QXF_FORM_BEFORE_RESTORE:
      // Saving and restoring both begin from the first page, so the gadgets are those of the same
      // page in either case.
      showPage(0);
      break;
    default:
      break;
  }
  return QX_HANDLED;
}

i32 CAppPetSelectForm::onUpdate() {
  if (m_application == nullptr) return QX_ERR_GENERAL;
  // Animations and focus tracking rest while another form is active.
  if (!isActive()) return QX_NOT_HANDLED;
  for (i16 j = 0; j < m_petsPerPage; ++j) {
    // An update of 0 means that the picture did not change, so only slots with a new frame are
    // repainted. Locked slots have no box and are skipped by the null check below.
    if (m_animations[j].update(*m_application) == 0) continue;
    if (CQXFGadget* box = getGadget(static_cast<u16>(APP_GADGET_FIRST_PET + j)); box && graphics()) {
      QXRect rect{};
      box->getRect(&rect);
      invalidateContentRect(rect);
    }
  }
  const u16 focus = gadgetHandler ? gadgetHandler->focusedId() : kNone;
  // Acting only on a change of focus saves loading and measuring the texts on every update, and
  // leaves the information of a ticked pet in place.
  if (focus != m_lastFocus && focus >= APP_GADGET_FIRST_PET && focus < APP_GADGET_FIRST_PET + APP_PET_SLOTS_PER_PAGE) {
    const i32 index = focus - APP_GADGET_FIRST_PET + m_petsPerPage * m_page;
    if (index < PET_KINDS) showPetInfo(1u << index);
  }
  m_lastFocus = focus;
  return QX_NOT_HANDLED;
}

i32 CAppPetSelectForm::drawBackground() {
  if (graphics() == nullptr) return QX_HANDLED;
  graphics()->flush();
  graphics()->fillBackground(APP_PET_SELECT_PLANE);
  return QX_HANDLED;
}

i32 CAppPetSelectForm::drawForeground() {
  CQXFGraphics* g = graphics();
  if (g == nullptr || m_application == nullptr) return QX_HANDLED;
  g->flush();
  for (i16 j = 0; j < m_petsPerPage; ++j) {
    const i32 index = m_page * m_petsPerPage + j;
    if (index >= PET_KINDS) break;
    AppDrawPetSlot(*this, *m_application, static_cast<u16>(APP_GADGET_FIRST_PET + j), 1u << index, m_animations[j]);
  }
  const i16 x = static_cast<i16>(LayoutTable[LAYOUT_PET_INFO_X] + content.x);
  const i16 y = static_cast<i16>(LayoutTable[LAYOUT_PET_INFO_Y] + content.y);
  const i16 width = LayoutTable[LAYOUT_PET_INFO_WIDTH];
  const i16 height = LayoutTable[LAYOUT_PET_INFO_HEIGHT];
  // The slots above are drawn on every call, but the panel is costly and is painted only when its
  // rectangle needs it.
  if (!g->isRectDirty(x, y, width, height)) return QX_HANDLED;
  const i16 w = g->blobWidth(BLOB_PET_PANEL_FIRST);
  const i16 h = g->blobHeight(BLOB_PET_PANEL_FIRST);
  g->setClipRectXYWH(x, y, static_cast<i16>(width - w), static_cast<i16>(height - h));
  const i16 right = static_cast<i16>(x + width - w - 1);
  const i16 bottom = static_cast<i16>(y + height - h - 1);
  // The eight border pieces are numbered clockwise from the top left corner: even offsets are
  // corners, odd ones are edges.
  g->drawBlob(BLOB_PET_PANEL_FIRST, x, y, 0, 255);
  g->drawBlob(BLOB_PET_PANEL_FIRST + 2, right, y, 0, 255);
  g->drawBlob(BLOB_PET_PANEL_FIRST + 6, x, bottom, 0, 255);
  g->drawBlob(BLOB_PET_PANEL_FIRST + 4, right, bottom, 0, 255);
  // The test of w comes first because it guards the division. With width 100 and pieces 8 wide k
  // runs from 1 to 11, filling the edge between the corners.
  for (i32 k = 1; w > 0 && k <= width / w - 1; ++k) {
    g->drawBlob(BLOB_PET_PANEL_FIRST + 1, static_cast<i16>(x + k * w), y, 0, 255);
    g->drawBlob(BLOB_PET_PANEL_FIRST + 5, static_cast<i16>(x + k * w), bottom, 0, 255);
  }
  for (i32 k = 1; h > 0 && k <= height / h - 1; ++k) {
    g->drawBlob(BLOB_PET_PANEL_FIRST + 7, x, static_cast<i16>(y + k * h), 0, 255);
    g->drawBlob(BLOB_PET_PANEL_FIRST + 3, right, static_cast<i16>(y + k * h), 0, 255);
  }
  g->fillArea(static_cast<i16>(x + w), static_cast<i16>(y + h), static_cast<i16>(width - 2 * w), static_cast<i16>(height - 2 * h), 0,
              255, CQXFGraphics::makeColour(76, 106, 188));
  g->clearClip();
  if (m_infoNameId != kNone && m_infoTextId != kNone) {
    const i16 textWidth = LayoutTable[LAYOUT_PET_INFO_TEXT_WIDTH];
    // Centres the text column: a panel 200 wide with 180 of text starts 10 to the right.
    const i16 textX = static_cast<i16>(x + (width - textWidth) / 2);
    m_text[0] = 0;
    resources()->loadString(m_infoNameId, m_text, APP_PET_INFO_SIZE + 1);
    fonts()->drawWrapped(m_text, textX, static_cast<i16>(y + m_infoSpacing / 2), textWidth, height, 1, kInfoFont, 255);
    m_text[0] = 0;
    resources()->loadString(m_infoTextId, m_text, APP_PET_INFO_SIZE + 1);
    // The description is set in by a quarter of a border piece on either side, hence half a piece
    // less width.
    fonts()->drawWrapped(m_text, static_cast<i16>(textX + w / 4), static_cast<i16>(y + m_infoNameHeight + m_infoSpacing / 2),
                         static_cast<i16>(textWidth - w / 2), height, 1, kInfoFont, 255);
  }
  return QX_HANDLED;
}

i32 CAppPetSelectForm::onMenu(const MenuEvent& event) {
  if (m_application == nullptr) return QX_ERR_GENERAL;
  // The shared flow menu goes first, and whatever it takes does not reach the application.
  if (AppFlowMenu(*this, *m_application, event) != 0) return QX_HANDLED;
  if (event.code == QXF_MENU_CHOSEN && event.itemId == MENU_DONE) {
    done();
    return QX_HANDLED;
  }
  return m_application->onMenuCommand(event);
}

i32 CAppPetSelectForm::onKey(const KeyEvent&) { return QX_NOT_HANDLED; }

i32 CAppPetSelectForm::onPen(const PenEvent&) { return QX_NOT_HANDLED; }

// Back chooses the menu's store and quit item, not Done, so it does not start the tank through
// done.
i32 CAppPetSelectForm::onBack() { return AppChooseMenuItem(*this, MENU_STORE_AND_QUIT); }
