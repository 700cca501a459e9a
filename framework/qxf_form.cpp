/*
 * Gives a form its default behaviour and passes input and calls on to its menu and gadget
 * handlers, either of which may be null. Keys and pen actions go to the menu first, then to the
 * form's own hook, then to the gadgets, until one takes them. Menu changes and closing are
 * deferred: setMenuId and onBack only store what is wanted, and update builds the menu. Calls that
 * add, remove or refill a gadget lay the gadgets out again.
 */
#include "framework/qxf_form.h"

#include "framework/qxf_application.h"
#include "framework/qxf_error.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_handler.h"
#include "base/qx_status.h"

CQXFForm::CQXFForm() { setType(QXF_TYPE_FORM, this); }

CQXFForm::~CQXFForm() {
  if (m_graphics) m_graphics->invalidateRectR(m_formRect);
  // Gadgets and menus look their form up while they go: remove them before the rest of the form.
  gadgetHandler.reset();
  menuHandler.reset();
  m_graphics = nullptr;
  m_resources = nullptr;
  m_fonts = nullptr;
}

i32 CQXFForm::serialise(CQXFStateStream&) { return QX_OK; }

u32 CQXFForm::customStateSize() { return 0; }

i32 CQXFForm::saveCustomState(u16, u16, CQXFDatabase*, u8*) { return QX_OK; }

i32 CQXFForm::restoreCustomState(u16, u16, CQXFDatabase*, u8*) { return QX_OK; }

i32 CQXFForm::update() {
  const u16 rootId = menuHandler ? menuHandler->getRootMenuId() : QX_NONE;
  // Stale means the loaded root menu is not the wanted one, as with root 5 and m_menuId 7, or that
  // an id is set and no handler exists.
  const bool stale = menuHandler ? rootId != m_menuId : m_menuId != QX_NONE;
  if (stale && m_menuId != m_failedMenuId) {
    // Read before the reset destroys the old menu; if that was open, the new one is toggled.
    const bool wasActive = menuHandler && menuHandler->isActive();
    menuHandler.reset();
    // A form whose menu id was cleared simply has no menu any more.
    if (m_menuId != QX_NONE) createMenuHandler();
    if (menuHandler && wasActive) menuHandler->toggleMenu();
  }
  if (gadgetHandler) gadgetHandler->updateAll();
  if (menuHandler) menuHandler->update();
  return onUpdate();
}

void CQXFForm::createMenuHandler() {
  menuHandler = std::make_unique<CQXFMenuHandler>(this);
  const i32 status = menuHandler->loadMenu(m_menuId);
  if (status < 0) {
    m_failedMenuId = m_menuId;
    menuHandler.reset();
    QXFReport(*this, status);
  } else {
    m_failedMenuId = QX_NONE;
  }
}

// Only sends the event; inactiveDepth, which activate and deactivate count, stays as it is.
i32 CQXFForm::onAppActivate(i32 flag) {
  FormEvent event;
  event.type = flag ? QXF_FORM_ACTIVATED : QXF_FORM_DEACTIVATED;
  return onEvent(event);
}

i32 CQXFForm::handleKey(u16 key, u16 data, u8 navigation) {
  if (auto* app = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION))) app->setSoundActive(1);
  if (closing) return QX_NOT_HANDLED;
  i32 r = QX_NOT_HANDLED;
  if (menuHandler) {
    // While the menu is active, even a key it did not handle goes no further.
    r = menuHandler->handleKey(key, data, navigation);
    // A key the menu took (Enter choosing an item, say) must not also reach the gadgets.
    if (menuHandler && (menuHandler->isActive() || r == QX_HANDLED)) return r;
    r = QX_NOT_HANDLED;
  } else if (key == QXF_KEY_MENU_TOGGLE) {
    // Without a menu the toggle key is swallowed, so neither onKey nor the gadgets see it.
    return QX_HANDLED;
  }
  if (r == QX_NOT_HANDLED) r = onKey(KeyEvent{key, data, navigation});
  if (r == QX_NOT_HANDLED && gadgetHandler) r = gadgetHandler->handleKey(key, navigation);
  // Back gets here only after the menu, onKey and the gadgets passed it over. The answer of onBack
  // is not stored, so the caller still receives not handled.
  if (r == QX_NOT_HANDLED && key == QXF_VK_BACK) onBack();
  return r;
}

i32 CQXFForm::handlePen(u32 action, i16 x, i16 y) {
  if (closing) return QX_NOT_HANDLED;
  i32 r = QX_NOT_HANDLED;
  if (menuHandler) {
    r = menuHandler->handlePen(action, x, y);
    // As with keys: the release that closed a menu is the menu's, not the gadgets' below it.
    if (menuHandler && (menuHandler->isActive() || r == QX_HANDLED)) return r;
    r = QX_NOT_HANDLED;
  }
  // Only a form with a title bar can be dragged by it.
  const bool onTitle = m_title && m_titleRect.width > 0 && m_titleRect.height > 0 && QXFPenInside(m_titleRect, x, y);
  // A running drag takes pen actions wherever they fall, not just on the title. Each step is
  // measured from the last position: from (40, 10) to (46, 13) the form moves by (6, 3). The
  // release still moves it, then ends the drag.
  if (m_dragging || (action == QX_PEN_DOWN && !fullScreen && onTitle)) {
    if (m_dragging && action != QX_PEN_DOWN) {
      moveBy(static_cast<i16>(x - m_dragLastX), static_cast<i16>(y - m_dragLastY), true);
      m_dragLastX = x;
      m_dragLastY = y;
      if (action == QX_PEN_UP) m_dragging = 0;
    } else {
      m_dragging = 1;
      m_dragLastX = x;
      m_dragLastY = y;
      invalidate();
    }
    return QX_HANDLED;
  }
  // From here positions count from the content's corner. onPen gets only those inside, edges
  // included; the gadgets get the others too, so with content.x 10 an x of 5 reaches them as -5.
  const i16 cx = static_cast<i16>(x - content.x);
  const i16 cy = static_cast<i16>(y - content.y);
  if (cx >= 0 && cx <= content.width && cy >= 0 && cy <= content.height) r = onPen(PenEvent{action, cx, cy});
  if (r == QX_NOT_HANDLED && gadgetHandler) r = gadgetHandler->routePen(action, cx, cy);
  return r;
}

i32 CQXFForm::handleText(const QXChar* text) {
  if (gadgetHandler) gadgetHandler->routeText(text);
  return QX_OK;
}

// Declining by default lets keys and pen actions go on to the gadgets in a form that overrides
// nothing.
i32 CQXFForm::onCommand(const ControlEvent&) { return QX_NOT_HANDLED; }
i32 CQXFForm::onKey(const KeyEvent&) { return QX_NOT_HANDLED; }
i32 CQXFForm::onPen(const PenEvent&) { return QX_NOT_HANDLED; }
i32 CQXFForm::onEvent(const FormEvent&) { return QX_NOT_HANDLED; }
i32 CQXFForm::onMenu(const MenuEvent&) { return QX_NOT_HANDLED; }
i32 CQXFForm::onUpdate() { return QX_NOT_HANDLED; }
i32 CQXFForm::drawBackground() { return QX_NOT_HANDLED; }
i32 CQXFForm::drawForeground() { return QX_NOT_HANDLED; }

// Only flags the form: handleKey is still running on this object when it calls here, so it must
// not be deleted yet. Once closing is set, handleKey and handlePen decline.
i32 CQXFForm::onBack() {
  auto* app = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
  if (!app) return QX_NOT_HANDLED;
  if (app->backClosesForm()) {
    invalidate();
    closing = 1;
  } else {
    app->requestQuit();
  }
  return QX_HANDLED;
}

i32 CQXFForm::reload() {
  const i32 status = loadFromResource(formId, parameter);
  FormEvent event;
  event.type = QXF_FORM_CLOSING;
  onEvent(event);
  return status;
}

// Only the steps of inactiveDepth between 0 and 1 send an event: after two deactivate calls, one
// activate goes silently from 2 to 1 and the next reaches 0 and sends it. The depth starts at 1,
// so a new form needs one activate.
void CQXFForm::activate() {
  if (inactiveDepth == 0) return;
  if (--inactiveDepth == 0) {
    FormEvent event;
    event.type = QXF_FORM_ACTIVATED;
    onEvent(event);
    invalidate();
  }
}

void CQXFForm::deactivate() {
  // At 255 another step would wrap the u8 to 0, and the form would count as active.
  if (inactiveDepth == 255) return;
  if (inactiveDepth++ == 0) {
    FormEvent event;
    event.type = QXF_FORM_DEACTIVATED;
    onEvent(event);
    invalidate();
  }
}

bool CQXFForm::isActive() const { return inactiveDepth == 0 && !(menuHandler && menuHandler->isActive()); }

bool CQXFForm::canClose() const {
  if (menuHandler && menuHandler->isActive()) return false;
  return !gadgetHandler || !gadgetHandler->focused();
}

void CQXFForm::relayoutGadgets() {
  if (!gadgetHandler) return;
  gadgetHandler->layoutAll();
  if (m_autoHeight) fitToGadgets();
}

// Takes the gadget over: with no handler to receive it, it is deleted here, and the caller must
// not use it again.
i32 CQXFForm::addGadget(const GadgetCreateDesc& desc, CQXFGadget* gadget) {
  if (!gadget) return QX_OK;
  if (!gadgetHandler) {
    delete gadget;
    return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  }
  const i32 status = gadgetHandler->addGadget(desc, gadget);
  relayoutGadgets();
  return status;
}

void CQXFForm::removeGadget(u16 id) {
  if (!gadgetHandler) return;
  gadgetHandler->removeGadget(id);
  relayoutGadgets();
}

// Unlike the value and text setters, this one starts no layout of its own here.
void CQXFForm::setGadgetPosition(u16 id, const GadgetAttachSpec& x, const GadgetAttachSpec& y) {
  if (gadgetHandler) gadgetHandler->setPlacement(id, x, y);
}

// Without a gadget handler out is left untouched, so a caller has to initialise it.
void CQXFForm::getGadgetRect(u16 id, QXRect* out) const {
  if (gadgetHandler) gadgetHandler->getRect(id, out);
}

void CQXFForm::setRadioGroup(u16 group, u16 selectedId) {
  if (gadgetHandler) gadgetHandler->setGroupValue(group, selectedId);
}

void CQXFForm::setGadgetValue(u16 id, u32 value) {
  if (!gadgetHandler) return;
  gadgetHandler->setValue(id, value);
  relayoutGadgets();
}

void CQXFForm::setGadgetText(u16 id, const QXChar* text) {
  if (!gadgetHandler) return;
  gadgetHandler->setText(id, text);
  relayoutGadgets();
}

void CQXFForm::replaceGadgetText(u16 id, const QXChar* pattern, const QXChar* value) {
  if (!gadgetHandler) return;
  gadgetHandler->replaceText(id, pattern, value);
  relayoutGadgets();
}

u32 CQXFForm::getGadgetValue(u16 id) { return gadgetHandler ? gadgetHandler->getValue(id) : 0; }

const QXChar* CQXFForm::getGadgetText(u16 id) { return gadgetHandler ? gadgetHandler->getText(id) : nullptr; }

CQXFGadget* CQXFForm::getGadget(u16 id) const { return gadgetHandler ? gadgetHandler->getGadget(id) : nullptr; }

u16 CQXFForm::getGadgetLink(u16 id, u32 direction) const {
  return gadgetHandler ? gadgetHandler->getLink(id, direction) : QX_NONE;
}

void CQXFForm::setGadgetVisible(u16 id, bool flag) {
  if (gadgetHandler) gadgetHandler->setVisible(id, flag);
}

bool CQXFForm::isGadgetVisible(u16 id) const { return gadgetHandler && gadgetHandler->isVisible(id); }

// Until an update has built the new menu, getMenuId already gives the new id while
// setMenuItemFlags and toggleMenu still reach the old handler.
i32 CQXFForm::setMenuId(u16 id) {
  m_menuId = id;
  return QX_OK;
}

void CQXFForm::clearMenu() {
  if (menuHandler) menuHandler->clear();
}

void CQXFForm::closeMenus() {
  if (menuHandler) menuHandler->closeAll();
}

void CQXFForm::setMenuItemFlags(u16 itemId, u16 flags) {
  if (menuHandler) menuHandler->setItemFlags(itemId, flags);
}

void CQXFForm::toggleMenu() {
  if (menuHandler) menuHandler->toggleMenu();
}
