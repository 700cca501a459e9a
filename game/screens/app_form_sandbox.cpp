/*
 * Runs the common part of the sandbox panels and leaves three steps to the derived class: build
 * prepares the gadgets, choose puts an item into the tank, itemOffset places an animation in its
 * button. Loading finds the application and user form and then calls build. A press goes through
 * onCommand to choose, which decides whether the panel closes. Item i is both the gadget
 * APP_GADGET_PANEL_ITEM + i and the entry m_anims[i], and m_itemCount bounds presses, updates and
 * drawing alike.
 */
#include "game/screens/app_form_sandbox.h"

#include "base/qx_status.h"
#include "framework/qxf_error.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_list.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_shoulder.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_tank.h"
#include "app_blob_names.h"
#include "app_menu_names.h"

namespace {

constexpr i16 kItemFrameTime = 12;
constexpr u16 kMenuHidden[] = {MENU_GAME_SETTINGS, MENU_SPARE_B, MENU_PRESTO};

}  // namespace

i32 CAppSandboxPanel::loadFromResource(u16 id, u32 param) {
  const i32 status = CQXFForm::loadFromResource(id, param);
  if (status != QX_OK) return QXFReport(*this, status);
  m_application = AppApplicationOf(*this);
  if (!m_application) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  m_userForm = AppFindUserForm(*this);
  if (!m_userForm) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  // Without a tank the load still succeeds, but build does not run: the covers stay and no
  // animation starts.
  if (CTank* t = tank()) build(*t);
  return QX_OK;
}

// Looked up anew on each call and not stored, so the panel holds no pointer that could outlive the
// tank. Callers must allow for null.
CTank* CAppSandboxPanel::tank() const {
  CQXFFormHandler* forms = m_application ? m_application->formHandler() : nullptr;
  auto* game = forms ? dynamic_cast<CAppGameForm*>(forms->findForm(APP_FORM_GAME)) : nullptr;
  return game ? game->getTank() : nullptr;
}

// The item must be below APP_PANEL_BUTTONS, as the array access is not checked.
void CAppSandboxPanel::startAnim(u16 item, i32 animation) {
  CAnimFrames& anim = m_anims[item];
  anim.setAnim(animation);
  anim.setFrameTime(kItemFrameTime);
  anim.play();
}

// Both ends are included, and a first id above the last removes nothing. The last id must stay
// below 0xFFFF, or the u16 counter would wrap and the loop never end.
void CAppSandboxPanel::removeButtonsFrom(u16 firstId, u16 lastId) {
  for (u16 id = firstId; id <= lastId; ++id) removeGadget(id);
}

i32 CAppSandboxPanel::onCommand(const ControlEvent& event) {
  if (event.code != QXF_CONTROL_BUTTON || event.gadgetId < APP_GADGET_PANEL_ITEM ||
      event.gadgetId >= APP_GADGET_PANEL_ITEM + m_itemCount) {
    return QX_NOT_HANDLED;
  }
  CTank* t = tank();
  if (!t) return QX_NOT_HANDLED;
  // Stays false when choose refuses the item, which leaves the panel open for another choice.
  bool done = false;
  const i32 answer = choose(*t, static_cast<u16>(event.gadgetId - APP_GADGET_PANEL_ITEM), &done);
  // Play resumes at once: the pause form goes with the panel.
  if (done) m_application->formHandler()->closeFormsAbove(APP_FORM_GAME, false);
  return answer;
}

i32 CAppSandboxPanel::onKey(const KeyEvent&) { return QX_NOT_HANDLED; }

i32 CAppSandboxPanel::onPen(const PenEvent&) { return QX_NOT_HANDLED; }

i32 CAppSandboxPanel::onEvent(const FormEvent& event) {
  if (event.type == QXF_FORM_LOADED) graphics()->loadPlane(APP_SANDBOX_PLANE);
  else if (event.type == QXF_FORM_CLOSING) graphics()->unloadPlane(APP_SANDBOX_PLANE);
  return QX_HANDLED;
}

i32 CAppSandboxPanel::onMenu(const MenuEvent& event) {
  if (!m_application) return QX_ERR_GENERAL;
  if (event.code == QXF_MENU_SHOWN) {
    for (u16 item : kMenuHidden) setMenuItemFlags(item, QXF_ITEM_HIDDEN);
  } else if (event.code == QXF_MENU_CHOSEN && event.itemId == MENU_STORE_AND_QUIT) {
    // Quitting returns at once, while Done below only flags the form and lets the application see
    // the event too.
    m_application->saveGameAndQuitToTitle();
    return QX_HANDLED;
  } else if (event.code == QXF_MENU_CHOSEN && event.itemId == MENU_DONE) {
    invalidate();
    closing = 1;
  }
  return m_application->onMenuCommand(event);
}

i32 CAppSandboxPanel::onUpdate() {
  if (!m_application) return QX_ERR_GENERAL;
  if (!isActive()) return QX_NOT_HANDLED;
  for (u16 i = 0; i < m_itemCount; ++i) {
    // The frame index before and after the update tells whether the picture changed; only then is
    // the button redrawn.
    const i8 before = m_anims[i].getFrameIndex();
    m_anims[i].update(*m_application);
    const u16 id = static_cast<u16>(APP_GADGET_PANEL_ITEM + i);
    if (m_anims[i].getFrameIndex() != before && getGadget(id)) {
      QXRect r{};
      getGadgetRect(id, &r);
      invalidateContentRect(r);
    }
  }
  return QX_NOT_HANDLED;
}

i32 CAppSandboxPanel::drawBackground() {
  graphics()->flush();
  graphics()->fillBackground(APP_SANDBOX_PLANE);
  return QX_HANDLED;
}

i32 CAppSandboxPanel::drawForeground() {
  CQXFGraphics* g = graphics();
  g->flush();
  for (u16 i = 0; i < m_itemCount; ++i) {
    const u16 id = static_cast<u16>(APP_GADGET_PANEL_ITEM + i);
    CQXFGadget* button = getGadget(id);
    if (!button) continue;
    QXRect r{};
    getGadgetRect(id, &r);
    // The gadget's rectangle is relative to the content area, but drawing needs the form's origin
    // added: a button at x 10 with content.x 5 is drawn at 15.
    r.x = static_cast<i16>(r.x + content.x);
    r.y = static_cast<i16>(r.y + content.y);
    if (!g->isRectDirtyR(r)) continue;
    u16 xEntry = 0, yEntry = 0;
    itemOffset(i, &xEntry, &yEntry);
    g->setClipRect(r);
    m_anims[i].draw(*m_application, static_cast<i16>(r.x + LayoutTable[xEntry]), static_cast<i16>(r.y + LayoutTable[yEntry]));
    // Drawn after the animation, so the frame lies on top of it.
    g->drawBlob(button->focused() ? BLOB_PICKER_FRAME_FOCUSED : BLOB_PICKER_FRAME, r.x, r.y, 0, 255);
    g->flush();
    g->clearClip();
  }
  return QX_HANDLED;
}

i32 CAppSandboxPanel::onBack() { return AppChooseMenuItem(*this, MENU_DONE); }
