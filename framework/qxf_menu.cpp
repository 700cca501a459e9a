/*
 * Gives the menu kinds their common state: load borrows the drawing services from the application,
 * show sets whether the menu is wanted, and fadeStep moves the fade level towards that, 0 being
 * fully shown and 255 not drawn. Changes to either mark the menu's rectangle dirty, which is what
 * needsRedraw asks about. load has to come first, since without graphics the marking does nothing.
 */
#include "framework/qxf_menu.h"

#include <new>

#include "framework/qxf_application.h"
#include "framework/qxf_menu_bar.h"
#include "framework/qxf_menu_bar_quick.h"
#include "framework/qxf_menu_popup.h"
#include "framework/qxf_menu_popup_fullscreen.h"
#include "framework/qxf_menu_quick.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_ui_metrics.h"
#include "base/qx_status.h"

CQXFMenu::CQXFMenu(CQXFObject* owner) : CQXFObject(owner) { setType(QXF_TYPE_MENU, this); }

CQXFMenu::~CQXFMenu() = default;

i32 CQXFMenu::load(u16 resourceId, const u8*, u32) {
  auto* app = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
  if (!app) return QX_ERR_MISSING_OBJECT;
  m_graphics = app->getGraphics();
  m_resources = app->getResources();
  m_fonts = app->getFonts();
  m_clock = app->getClock();
  m_resourceId = resourceId;
  return QX_OK;
}

i32 CQXFMenu::loadAt(u16 resourceId, const u8* record, u32 size, i16, i16, u8) {
  // The qualified name keeps the call in this class. An override of load may itself call loadAt,
  // as CQXFMenuBar's does, and a virtual call could then go round without end.
  return CQXFMenu::load(resourceId, record, size);
}

void CQXFMenu::setStyle(const MenuStyle&) {}

void CQXFMenu::show(bool flag) {
  m_shown = flag ? 1 : 0;
  if (!m_fadeEnabled) m_fadeLevel = flag ? 0 : 255;
  if (auto* app = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION))) app->setIdleFrames(0);
  invalidate();
}

void CQXFMenu::tick() {}

void CQXFMenu::fadeStep() {
  // With fading on, a frameDelta of 2 gives a step of 40, so a menu being shown goes from 255 to
  // 215; with fading off, one step covers the whole range.
  const i16 step = m_fadeEnabled ? static_cast<i16>(20 * (m_clock ? m_clock->frameDelta(0, 0xFFFFFFFFu) : 0)) : 255;
  if (m_shown && m_fadeLevel > 0) {
    m_fadeLevel = static_cast<i16>(std::max(0, m_fadeLevel - step));
    invalidate();
  } else if (!m_shown && m_fadeLevel < 255) {
    m_fadeLevel = static_cast<i16>(std::min(255, m_fadeLevel + step));
    invalidate();
  }
  tick();
}

void CQXFMenu::drawIfVisible() {
  if (m_fadeLevel < 255) draw();
}

void CQXFMenu::invalidate() {
  if (m_graphics) m_graphics->invalidateRectR(m_rect);
}

bool CQXFMenu::needsRedraw() const { return m_graphics && m_graphics->isRectDirtyR(m_rect); }

// Null means an unknown kind or no memory, so the caller has to check.
CQXFMenu* QXFCreateMenu(u8 kind, CQXFObject* owner) {
  switch (kind) {
    case 0: return new (std::nothrow) CQXFMenuQuick(owner);
    case 1: return new (std::nothrow) CQXFMenuBar(owner);
    case 2: return new (std::nothrow) CQXFMenuPopup(owner);
    case 3: return new (std::nothrow) CQXFMenuPopupFullScreen(owner);
    case 4: return new (std::nothrow) CQXFMenuBarQuick(owner);
    default: return nullptr;
  }
}
