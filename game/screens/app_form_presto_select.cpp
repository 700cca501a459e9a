/*
 * Offers a button for each pet the player has unlocked and turns the running tank's Zadezi into
 * the one pressed. Loading finds the application and the user form, then showChoices removes the
 * buttons of locked pets and starts the animations of the others. onUpdate and drawForeground
 * repeat the same unlock test, so buttons, animations and pictures stay in step. Pet i is
 * everywhere the bit 1 << i, the gadget APP_GADGET_PANEL_ITEM + i and the entry m_animations[i]. A
 * choice, or an activation while Zadezi's timer is not 0, closes the forms above the game.
 */
#include "game/screens/app_form_presto_select.h"

#include <new>

#include "base/qx_status.h"
#include "framework/qxf_error.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_gadget.h"
#include "framework/qxf_graphics.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_sandbox.h"
#include "game/screens/app_form_shoulder.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_base.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_decoration_sparkle.h"
#include "game/world/app_object_pet.h"
#include "game/world/app_object_tank.h"
#include "app_blob_names.h"
#include "app_menu_names.h"

namespace {

constexpr i16 kRefusalFrameTime = 10;
constexpr i32 kRefusalRise = -1280;
constexpr i16 kRefusalFade = 255;

}  // namespace

CAppPrestoSelectForm::CAppPrestoSelectForm() { setName("frmprsel"); }

CAppPrestoSelectForm::~CAppPrestoSelectForm() = default;

// Answers null when memory runs out, because of the nothrow new; the caller has to allow for it.
CQXFObject* CAppPrestoSelectForm::createInstance() { return new (std::nothrow) CAppPrestoSelectForm(); }

i32 CAppPrestoSelectForm::loadFromResource(u16 formId, u32 parameter) {
  const i32 status = CQXFForm::loadFromResource(formId, parameter);
  if (status != QX_OK) return QXFReport(*this, status);
  m_application = AppApplicationOf(*this);
  m_userForm = AppFindUserForm(*this);
  if (m_application == nullptr || m_userForm == nullptr) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  showChoices();
  return QX_OK;
}

i32 CAppPrestoSelectForm::showChoices() {
  const i32 status = CQXFForm::loadFromResource(formId, parameter);
  if (status != QX_OK) return QXFReport(*this, status);
  for (u16 i = 0; i < PET_KINDS; ++i) {
    const u32 bit = 1u << i;
    m_animations[i].reset();
    // Without a user form each pet counts as locked and loses its button.
    if (m_userForm != nullptr && m_userForm->profile().isPetUnlocked(bit)) {
      i16 animation = 0;
      CAppUserForm::getPetInfo(bit, &animation, nullptr);
      m_animations[i].setAnim(animation);
      m_animations[i].setFrameTime(APP_PET_SLOT_FRAME_TIME);
      m_animations[i].play();
    } else {
      removeGadget(static_cast<u16>(APP_GADGET_PANEL_ITEM + i));
    }
  }
  // All the covers go: here a locked pet shows as a missing button, not as a covered one.
  for (u16 i = 0; i < APP_PANEL_COVERS; ++i) removeGadget(static_cast<u16>(APP_GADGET_PANEL_COVER + i));
  return QX_OK;
}

i32 CAppPrestoSelectForm::onCommand(const ControlEvent& event) {
  CAppGameForm* game = AppFindGameForm(m_application);
  if (game == nullptr || game->getTank() == nullptr || event.code != QXF_CONTROL_BUTTON) return QX_NOT_HANDLED;
  // The range test keeps the shift below within the known pets. Gadget APP_GADGET_PANEL_ITEM + 3,
  // for instance, becomes 1 << 3, the pet bit 8.
  if (event.gadgetId < APP_GADGET_PANEL_ITEM || event.gadgetId >= APP_GADGET_PANEL_ITEM + PET_KINDS) return QX_NOT_HANDLED;
  game->getTank()->transformPresto(1u << (event.gadgetId - APP_GADGET_PANEL_ITEM));
  // This form lies above the game and is closed too, so nothing after the call touches its
  // members.
  m_application->formHandler()->closeFormsAbove(APP_FORM_GAME, false);
  return QX_NOT_HANDLED;
}

i32 CAppPrestoSelectForm::onEvent(const FormEvent& event) {
  switch (event.type) {
    case QXF_FORM_LOADED:
      // The plane is loaded here and unloaded on closing; drawBackground fills from it in between,
      // so the two calls must stay paired.
      if (graphics() != nullptr) graphics()->loadPlane(APP_SANDBOX_PLANE);
      return QX_HANDLED;
    case QXF_FORM_CLOSING:
      if (graphics() != nullptr) graphics()->unloadPlane(APP_SANDBOX_PLANE);
      return QX_HANDLED;
    case QXF_FORM_ACTIVATED: {
      CAppApplication* application = AppApplicationOf(*this);
      CAppGameForm* game = AppFindGameForm(application);
      // The tank's Zadezi search finds pets only.
      auto* presto = static_cast<CPet*>(game != nullptr && game->getTank() != nullptr ? game->getTank()->findPresto() : nullptr);
      // With no Zadezi, or with its timer at 0, the choice stays open. A presto that is not null
      // also proves that the game form and its tank exist, which the lines below rely on.
      if (presto == nullptr || presto->getPrestoTimer() == 0) return QX_HANDLED;
      // Zadezi still wears its last form: a sparkle rises from it and the game goes on.
      CDecorationManager& decorations = game->getTank()->decorations();
      // If memory runs out only the sparkle is lost; the forms still close. Once added, the
      // sparkle is neither kept nor deleted here.
      if (auto* sparkle = new (std::nothrow) CDecorationSparkle(&decorations)) {
        sparkle->attach();
        sparkle->setFrame(BLOB_PRESTO_REFUSAL, kRefusalFrameTime, presto->getX(), presto->getY());
        sparkle->setMotion(0, kRefusalRise, 0, kRefusalRise, 0, 0, 0, 0);
        sparkle->setFade(kRefusalFade, 1);
        decorations.add(sparkle);
      }
      application->formHandler()->closeFormsAbove(APP_FORM_GAME, false);
      return QX_OK;
    }
    default:
      return QX_HANDLED;
  }
}

i32 CAppPrestoSelectForm::onUpdate() {
  if (m_application == nullptr) return QX_ERR_GENERAL;
  if (!isActive() || m_userForm == nullptr) return QX_NOT_HANDLED;
  for (u16 i = 0; i < PET_KINDS; ++i) {
    // A locked pet is skipped before its animation is touched, and an update that answers 0 asks
    // for no redraw.
    if (!m_userForm->profile().isPetUnlocked(1u << i) || m_animations[i].update(*m_application) == 0) continue;
    if (CQXFGadget* button = getGadget(static_cast<u16>(APP_GADGET_PANEL_ITEM + i))) {
      QXRect rect{};
      button->getRect(&rect);
      invalidateContentRect(rect);
    }
  }
  return QX_NOT_HANDLED;
}

i32 CAppPrestoSelectForm::drawBackground() {
  if (graphics() == nullptr) return QX_HANDLED;
  graphics()->flush();
  graphics()->fillBackground(APP_SANDBOX_PLANE);
  return QX_HANDLED;
}

i32 CAppPrestoSelectForm::drawForeground() {
  if (graphics() == nullptr || m_application == nullptr || m_userForm == nullptr) return QX_HANDLED;
  graphics()->flush();
  for (u16 i = 0; i < PET_KINDS; ++i) {
    const u32 bit = 1u << i;
    if (m_userForm->profile().isPetUnlocked(bit)) AppDrawPetSlot(*this, *m_application, static_cast<u16>(APP_GADGET_PANEL_ITEM + i), bit, m_animations[i]);
  }
  return QX_HANDLED;
}

i32 CAppPrestoSelectForm::onMenu(const MenuEvent& event) {
  if (m_application == nullptr) return QX_ERR_GENERAL;
  if (AppFlowMenu(*this, *m_application, event) != 0) return QX_HANDLED;
  // Done does not return here: after the close the event still goes on to the application's menu
  // handler.
  if (event.code == QXF_MENU_CHOSEN && event.itemId == MENU_DONE) AppFlowClose(*this);
  return m_application->onMenuCommand(event);
}

i32 CAppPrestoSelectForm::onKey(const KeyEvent&) { return QX_NOT_HANDLED; }

i32 CAppPrestoSelectForm::onPen(const PenEvent&) { return QX_NOT_HANDLED; }

// Runs the whole of onMenu with a made-up choice, so a change to Done changes Back as well.
i32 CAppPrestoSelectForm::onBack() { return AppChooseMenuItem(*this, MENU_DONE); }
