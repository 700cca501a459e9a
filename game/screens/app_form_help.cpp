/*
 * Runs one page of the help as a form of its own and provides the sea background and bubble timer
 * that other screens share. Loading clamps the page number, removes the turning button that leads
 * nowhere, and sets up the picture, the page number and the decorations. Each update advances the
 * picture and the bubbles, and drawing puts the gradient and decorations behind the frame, picture
 * and text. Turning a page closes this form and pushes a new one for the neighbour, so no page
 * state is carried over.
 */
#include "game/screens/app_form_help.h"

#include <new>

#include "framework/qxf_error.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_resource.h"
#include "framework/qxf_ui_metrics.h"
#include "framework/qxf_utils.h"
#include "game/screens/app_application.h"
#include "game/world/app_fonts.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_input_text.h"
#include "game/world/app_object_decoration.h"
#include "base/qx_status.h"
#include "platform/qx_system.h"
#include "app_anim_names.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_form_names.h"
#include "app_gadget_names.h"

namespace {

// The soft keys of the first and the last page, where the one that cannot turn closes.
constexpr u16 kFirstPageMenu = 1401;
constexpr u16 kLastPageMenu = 1402;
// Without the terminator, which is why the buffer and the load call use one more.
constexpr size_t kTextChars = 250;
// The picture of each page, 0 for none.
constexpr i32 kPictures[APP_HELP_PAGES] = {
    ANIM_GUPPY_SMALL_SWIM, ANIM_GUPPY_SMALL_HUNGRY_SWIM, ANIM_COIN_GOLD,
    ANIM_MINION_SWIM, ANIM_HELP_EGG_PIECES, ANIM_BONUS_TIER_1,
    ANIM_CARNIVORE_SWIM, ANIM_HELP_FOOD_1, ANIM_HELP_FOOD_2,
    ANIM_HELP_WEAPONS, ANIM_OCULO_SWIM, ANIM_RAMHORN_SWIM,
    ANIM_SNAILOR_WALK, ANIM_HELP_EGG, 0, 0,
};

// The sea behind the help and the screens that share it: deep blue at the top, lighter at the bottom,
// which is also the colour of the help's frame.
const u16 kSeaTop = CQXFGraphics::makeColour(0, 50, 120);
const u16 kSeaBottom = CQXFGraphics::makeColour(0, 120, 184);

// A width of 200 on a screen 320 wide gives (320 - 200) / 2 = 60; something wider than the screen
// gets a negative position.
i16 Centred(i32 width) { return static_cast<i16>((LayoutTable[LAYOUT_SCREEN_WIDTH] - width) / 2); }

}  // namespace

// Does nothing without graphics, and accepts null decorations for a plain gradient. The
// decorations come last so that they lie over the gradient.
void AppDrawBlueBackground(CQXFForm& form, CDecorationManager* decorations) {
  CQXFGraphics* g = form.graphics();
  if (!g) return;
  g->fillGradient(form.content.x, form.content.y, LayoutTable[LAYOUT_SCREEN_WIDTH], LayoutTable[LAYOUT_SCREEN_HEIGHT],
                  0, 255, kSeaTop, kSeaBottom);
  g->flush();
  if (decorations) decorations->draw();
}

// The caller keeps the countdown between frames. It fires only below zero, and the new wait
// replaces the remainder instead of adding to it, so one long frame releases one burst: 30 left
// with a dt of 40 gives -10, one burst, and a fresh wait.
void AppRiseBubbles(CDecorationManager& decorations, i16& countdown, i32 dt, const QXRect* swimmerRows) {
  countdown = static_cast<i16>(countdown - dt);
  if (countdown >= 0) return;
  // Null rows, as the help passes, leave bubbles as the only outcome.
  if (swimmerRows && QXRandom(4) == 0) {
    decorations.addAmbientSwimmer(swimmerRows->y, static_cast<i16>(swimmerRows->y + swimmerRows->height));
  } else {
    const i16 spread = static_cast<i16>(1000 + QXRandom(1000));
    decorations.addBubbleBurst(LayoutTable[LAYOUT_BUBBLE_STRIP_LEFT], LayoutTable[LAYOUT_BUBBLE_STRIP_TOP],
                               LayoutTable[LAYOUT_BUBBLE_STRIP_WIDTH], LayoutTable[LAYOUT_BUBBLE_STRIP_HEIGHT], spread,
                               2);
  }
  // The next wait is a multiple of 10, from 10 to 100.
  countdown = static_cast<i16>((QXRandom(10) + 1) * 10);
}

CAppHelpForm::CAppHelpForm() : m_picture(this) {}

// The form owns its decorations; the pointer is still null if loading failed before creating them,
// which delete accepts.
CAppHelpForm::~CAppHelpForm() { delete m_decorations; }

// The page arrives unsigned and is read back as signed, so that a step below the first page counts
// as less than 1 and not as a huge number.
i32 CAppHelpForm::loadFromResource(u16 formId, u32 page) {
  m_application = AppApplicationOf(*this);
  if (!m_application) return QXFReportAt(*this, "app_form_help", __LINE__, QX_ERR_MISSING_OBJECT);
  const i32 status = CAppShoulderForm::loadFromResource(formId, page);
  if (status < 0) return QXFReportAt(*this, "app_form_help", __LINE__, status);
  const i32 wanted = static_cast<i32>(page);
  // Keeps m_page within 0 to 15, the range of kPictures: 20 becomes 15, and a negative page
  // becomes 0.
  m_page = static_cast<i16>(wanted < 1 ? 0 : wanted >= APP_HELP_PAGES - 1 ? APP_HELP_PAGES - 1 : wanted);
  // Removing the button also tells turnTo that there is no page on that side.
  if (wanted < 1) {
    removeGadget(APP_GADGET_HELP_PREVIOUS);
    setMenuId(kFirstPageMenu);
  }
  if (gadgetHandler) gadgetHandler->setFocus(APP_GADGET_HELP_NEXT);
  if (wanted >= APP_HELP_PAGES - 1) {
    removeGadget(APP_GADGET_HELP_NEXT);
    setMenuId(kLastPageMenu);
    // The close button takes the focus on the last page: the left soft key's command (1) turns back.
    if (gadgetHandler) gadgetHandler->setFocus(APP_GADGET_DONE);
  }
  // Pages 14 and 15 have 0 in the table and so show no picture.
  if (kPictures[m_page] != 0) {
    m_picture.setAnim(kPictures[m_page]);
  } else {
    m_picture.reset();
  }
  // Scenes and steps are found by offset, so their blobs must be numbered consecutively in page
  // order.
  setGadgetValue(APP_GADGET_HELP_SCENE, static_cast<u32>(BLOB_FIRST_HELP_SCENE + m_page));
  setGadgetValue(APP_GADGET_HELP_STEPS, static_cast<u32>(BLOB_FIRST_HELP_STEPS + m_page));
  QXChar number[12];
  // Pages count from 0 inside and from 1 on screen, so m_page 0 reads "1/16". The size passed is
  // in characters, not bytes.
  QXFSprintf(number, sizeof number / sizeof number[0], u"%d/%d", m_page + 1, APP_HELP_PAGES);
  setGadgetText(APP_GADGET_HELP_PAGE_NUMBER, number);
  m_decorations = new (std::nothrow) CDecorationManager(this);
  if (!m_decorations) return QXFReportAt(*this, "app_form_help", __LINE__, QX_ERR_GENERAL);
  m_decorations->clear();
  // Starting at zero makes the first update with a positive dt release bubbles.
  m_bubbleCountdown = 0;
  return QX_OK;
}

// The button stands for the neighbouring page: on the first page the previous button has been
// removed, so the left soft key only closes the help. Its presence is looked up before close(),
// and the old page is closed before the new one is pushed.
void CAppHelpForm::turnTo(i32 page, u16 button) {
  const bool exists = getGadget(button) != nullptr;
  close();
  CQXFFormHandler* forms = m_application->formHandler();
  if (!exists || !forms) return;
  if (auto* next = new (std::nothrow) CAppHelpForm()) {
    forms->pushForm(APP_FORM_HELP, next, page);
  } else {
    QXFReportAt(*this, "app_form_help", __LINE__, QX_ERR_NO_MEMORY);
  }
}

i32 CAppHelpForm::onCommand(const ControlEvent& event) {
  // Other control events, even from the same gadgets, are passed on.
  if (event.code != QXF_CONTROL_BUTTON) return QX_NOT_HANDLED;
  switch (event.gadgetId) {
    case APP_GADGET_DONE:
      close();
      return QX_HANDLED;
    case APP_COMMAND_RIGHT_SOFT_KEY:
    case APP_GADGET_HELP_NEXT:
      turnTo(m_page + 1, APP_GADGET_HELP_NEXT);
      return QX_HANDLED;
    case APP_COMMAND_LEFT_SOFT_KEY:
    case APP_GADGET_HELP_PREVIOUS:
      turnTo(m_page - 1, APP_GADGET_HELP_PREVIOUS);
      return QX_HANDLED;
    default:
      return QX_NOT_HANDLED;
  }
}

i32 CAppHelpForm::onUpdate() {
  const i32 dt = static_cast<i32>(m_application->getClock()->gameFrameDelta());
  if (m_picture.update(*m_application) != 0) {
    // Must be the same position as in drawForeground, or the wrong area would be redrawn when the
    // frame changes.
    m_picture.invalidate(*m_application, Centred(m_picture.getWidth(*m_application)),
                         static_cast<i16>(LayoutTable[LAYOUT_HELP_PICTURE_DY] + LayoutTable[LAYOUT_HELP_PANEL_TOP]));
  }
  m_decorations->update();
  AppRiseBubbles(*m_decorations, m_bubbleCountdown, dt, nullptr);
  return QX_NOT_HANDLED;
}

i32 CAppHelpForm::drawBackground() {
  AppDrawBlueBackground(*this, m_decorations);
  return QX_HANDLED;
}

i32 CAppHelpForm::drawForeground() {
  CQXFGraphics* g = graphics();
  const i16 top = LayoutTable[LAYOUT_HELP_PANEL_TOP];
  g->drawRectOutline(Centred(LayoutTable[LAYOUT_HELP_PANEL_WIDTH]), top, LayoutTable[LAYOUT_HELP_PANEL_WIDTH],
                     LayoutTable[LAYOUT_HELP_PANEL_HEIGHT], LayoutTable[LAYOUT_HELP_FRAME_THICKNESS], 255, kSeaBottom);
  const i16 pictureY = static_cast<i16>(LayoutTable[LAYOUT_HELP_PICTURE_DY] + top);
  m_picture.draw(*m_application, Centred(m_picture.getWidth(*m_application)), pictureY);
  QXChar text[kTextChars + 1] = {};
  const CAppUserForm* user = AppFindUserForm(*this);
  // Without a user form the text is chosen as if the keypad cursor were off.
  const u16 textId = pageText(m_page, user && user->profile().keypadCursor());
  if (resources()) resources()->loadString(textId, text, kTextChars + 1);
  const QXRect box = textBox();
  fonts()->drawWrapped(text, box.x, box.y, box.width, box.height, 1, APP_HELP_TEXT_FONT, 255);
  return QX_HANDLED;
}

// The text takes nine tenths of the panel's width and whatever height is left under the picture.
// With a panel 200 wide and 200 high at top 20, a picture offset of 10 and a gap of 60, the box is
// 180 wide, starts at 90 and is 20 + 200 - 90 = 130 high.
QXRect CAppHelpForm::textBox() {
  const i16 width = static_cast<i16>(LayoutTable[LAYOUT_HELP_PANEL_WIDTH] - LayoutTable[LAYOUT_HELP_PANEL_WIDTH] / 10);
  const i16 top = LayoutTable[LAYOUT_HELP_PANEL_TOP];
  const i16 y = static_cast<i16>(top + LayoutTable[LAYOUT_HELP_PICTURE_DY] + LayoutTable[LAYOUT_HELP_TEXT_GAP]);
  return QXRect{Centred(width), y, width, static_cast<i16>(top + LayoutTable[LAYOUT_HELP_PANEL_HEIGHT] - y)};
}

// The help strings must be numbered consecutively in page order; AppInputText then picks the
// wording.
u16 CAppHelpForm::pageText(i16 page, bool keypadCursor) {
  return AppInputText(static_cast<u16>(APP_HELP_FIRST_TEXT + page), keypadCursor);
}

// Presses the close button and not the left soft key, which would turn back a page.
i32 CAppHelpForm::onBack() { return AppPressButton(*this, APP_GADGET_DONE); }
