#include "framework/qxf_menu_handler.h"

#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_form.h"
#include "framework/qxf_resource.h"
#include "base/qx_status.h"

CQXFMenuHandler::CQXFMenuHandler(CQXFForm* owner) : CQXFObject(owner) { setType(QXF_TYPE_MENU_HANDLER, this); }

CQXFMenuHandler::~CQXFMenuHandler() { clear(); }

CQXFForm* CQXFMenuHandler::form() const { return static_cast<CQXFForm*>(findAncestor(QXF_TYPE_FORM)); }

std::unique_ptr<CQXFMenu> CQXFMenuHandler::makeMenu(u16 menuId, i32* status, std::vector<u8>* record) {
  CQXFResourceHandle handle;
  const u8* data = static_cast<const u8*>(handle.get(QXF_RES_MENU, menuId));
  if (!data || handle.size() == 0) {
    *status = QX_ERR_MISSING_OBJECT;
    return nullptr;
  }
  record->assign(data, data + handle.size());
  std::unique_ptr<CQXFMenu> menu(QXFCreateMenu((*record)[0], this));
  *status = menu ? QX_OK : QX_ERR_NO_MEMORY;
  return menu;
}

void CQXFMenuHandler::tellShown(u16 menuId) {
  if (CQXFForm* f = form()) {
    MenuEvent event;
    event.menuId = menuId;
    event.code = QXF_MENU_SHOWN;
    f->onMenu(event);
  }
}

i32 CQXFMenuHandler::loadMenu(u16 menuId) {
  clear();
  i32 status = QX_OK;
  std::vector<u8> record;
  std::unique_ptr<CQXFMenu> menu = makeMenu(menuId, &status, &record);
  if (!menu) return status;
  status = menu->load(menuId, record.data(), static_cast<u32>(record.size()));
  menu->setStyle(m_style);
  if (status < 0) return status;
  menu->setFadeEnabled(m_fadeEnabled != 0);
  CQXFMenu* root = menu.get();
  m_menus.push_back(std::move(menu));
  root->show(false);
  if (!form()) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  tellShown(menuId);
  return status;
}

i32 CQXFMenuHandler::openMenu(u16 menuId, i16 x, i16 y, u8 placement) {
  // A menu already open cannot open again above itself: menus naming each other as sub-menus
  // would otherwise open one another without end.
  for (const auto& menu : m_menus) {
    if (!menu->closing() && menu->resourceId() == menuId) return QX_ERR_GENERAL;
  }
  i32 status = QX_OK;
  std::vector<u8> record;
  std::unique_ptr<CQXFMenu> menu = makeMenu(menuId, &status, &record);
  if (!menu) return status;
  status = menu->loadAt(menuId, record.data(), static_cast<u32>(record.size()), x, y, placement);
  menu->setStyle(m_style);
  if (CQXFMenu* below = topOpen(); below && below->getKind() == QXF_MENU_BAR) menu->setOpenedFromBar();
  if (status < 0) return status;
  menu->setFadeEnabled(m_fadeEnabled != 0);
  CQXFMenu* opened = menu.get();
  m_menus.push_back(std::move(menu));
  opened->show(true);
  opened->fadeStep();
  opened->openHighlighted();
  if (!form()) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  tellShown(menuId);
  return status;
}

CQXFMenu* CQXFMenuHandler::topOpen() const {
  for (auto it = m_menus.rbegin(); it != m_menus.rend(); ++it) {
    if (!(*it)->closing()) return it->get();
  }
  return nullptr;
}

void CQXFMenuHandler::closeAll() {
  for (auto& menu : m_menus) menu->invalidate();
  for (size_t i = 1; i < m_menus.size(); ++i) m_menus[i]->setClosing();
  if (CQXFMenu* r = root()) r->show(false);
}

void CQXFMenuHandler::closeTop() {
  CQXFMenu* menu = topOpen();
  if (!menu) return;
  if (menu == root()) menu->show(false);
  else menu->setClosing();
}

void CQXFMenuHandler::clear() {
  // Clearing an active menu must not leave the form inactive: its activation depth stays balanced.
  const bool wasActive = isActive();
  closeAll();
  update();
  m_menus.clear();
  if (wasActive) {
    if (CQXFForm* f = form()) f->activate();
  }
}

void CQXFMenuHandler::toggleMenu() {
  CQXFMenu* r = root();
  if (!r) return;
  // The top menu may take the toggle itself (the soft keys open their sub-menu with it): the form's
  // activity follows what the menu became, whichever menu acted.
  const bool wasActive = isActive();
  if (top()->handleKey(261, 0) != QX_HANDLED) {
    if (r->shown()) {
      closeAll();
    } else {
      r->show(true);
      r->openHighlighted();
    }
  }
  followActivity(wasActive);
  if (r->shown()) {
    tellShown(top()->resourceId());
    r->fadeStep();
  }
}

void CQXFMenuHandler::followActivity(bool wasActive) {
  CQXFForm* f = form();
  if (!f) return;
  const bool nowActive = isActive();
  // An inactive form draws its menus only while they are active: they come and go with it.
  if (wasActive != nowActive) invalidateAll();
  if (wasActive && !nowActive) f->activate();
  else if (!wasActive && nowActive) f->deactivate();
}

void CQXFMenuHandler::update() {
  for (size_t i = m_menus.size(); i-- > 0;) {
    if (m_menus[i]->closing()) {
      // What lay under the menu is drawn again; the forms below may not change by themselves.
      m_menus[i]->invalidate();
      m_menus.erase(m_menus.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      m_menus[i]->fadeStep();
    }
  }
}

bool CQXFMenuHandler::isActive() const {
  size_t open = 0;
  for (const auto& menu : m_menus) open += menu->closing() ? 0 : 1;
  if (open > 1) return true;
  const CQXFMenu* r = root();
  return r && r->shown() && r->getKind() != QXF_MENU_QUICK && r->getKind() != QXF_MENU_BAR_QUICK;
}

i32 CQXFMenuHandler::handleKey(u16 key, u16, u8 navigation) {
  const bool wasActive = isActive();
  bool taken = false;
  for (size_t i = m_menus.size(); i-- > 0 && !taken;) {
    if (i < m_menus.size()) taken = m_menus[i]->handleKey(key, navigation) == QX_HANDLED;
  }
  if (!taken) {
    if (key == QXF_KEY_MENU_TOGGLE || (navigation && key == QXF_VK_SOFT_RIGHT)) {
      toggleMenu();
      return QX_HANDLED;
    }
    return QX_NOT_HANDLED;
  }
  followActivity(wasActive);
  return QX_HANDLED;
}

namespace {

// The kinds that choose on a release. The soft keys and the bar strip fire only on a release that
// follows their own press, and take nothing else of a stroke from the form below them.
bool choosesOnRelease(const CQXFMenu& menu) { return menu.getKind() >= QXF_MENU_BAR && menu.getKind() <= QXF_MENU_POPUP_FULLSCREEN; }

}  // namespace

i32 CQXFMenuHandler::handlePen(u32 action, i16 x, i16 y) {
  if (action == QX_PEN_DOWN) {
    for (auto& menu : m_menus) {
      menu->setHoldsStroke(menu->shown() && !menu->closing() && QXFPenInside(menu->rect(), x, y));
    }
  }
  const i32 answer = walkPen(action, x, y);
  if (action == QX_PEN_UP) {
    for (auto& menu : m_menus) menu->setHoldsStroke(false);
  }
  return answer;
}

i32 CQXFMenuHandler::walkPen(u32 action, i16 x, i16 y) {
  if (action == QXF_PEN_PASS) return QX_NOT_HANDLED;
  const bool wasActive = isActive();
  bool closedOne = false;
  i32 answer = QX_NOT_HANDLED;
  bool stopped = false;
  for (size_t i = m_menus.size(); i-- > 0;) {
    if (i >= m_menus.size() || !root() || !root()->shown()) break;
    CQXFMenu& menu = *m_menus[i];
    // A menu that opened under a held stylus (or a stroke that came down beside it) must not take
    // the rest of that stroke as a choice: its moves and release over the menu do nothing.
    if (action != QX_PEN_DOWN && !menu.holdsStroke() && choosesOnRelease(menu) && QXFPenInside(menu.rect(), x, y)) {
      answer = QX_HANDLED;
    } else {
      answer = menu.handlePen(action, x, y);
    }
    if (answer == QX_NOT_HANDLED) {
      closedOne = true;
      closeTop();
      continue;
    }
    stopped = true;
    break;
  }
  CQXFForm* f = form();
  if (!stopped) {
    if (closedOne && f) f->activate();
    return closedOne ? QX_HANDLED : QX_NOT_HANDLED;
  }
  followActivity(wasActive);
  return (answer == QX_HANDLED || closedOne) ? QX_HANDLED : QX_NOT_HANDLED;
}

void CQXFMenuHandler::setItemFlags(u16 itemId, u16 flags) {
  if (isActive() && top()) top()->setItemFlags(itemId, flags);
}

void CQXFMenuHandler::setStyle(const MenuStyle& style) {
  m_style = style;
  for (auto& menu : m_menus) menu->setStyle(m_style);
}

void CQXFMenuHandler::setFade(bool flag) {
  m_fadeEnabled = flag ? 1 : 0;
  for (auto& menu : m_menus) menu->setFadeEnabled(flag);
}

void CQXFMenuHandler::invalidateAll() {
  for (auto& menu : m_menus) menu->invalidate();
}

bool CQXFMenuHandler::needsRedraw() const {
  for (const auto& menu : m_menus) {
    if (menu->needsRedraw()) return true;
  }
  return false;
}

void CQXFMenuHandler::draw() {
  for (auto& menu : m_menus) menu->drawIfVisible();
}

u16 CQXFMenuHandler::getRootMenuId() const { return root() ? root()->resourceId() : QX_NONE; }
