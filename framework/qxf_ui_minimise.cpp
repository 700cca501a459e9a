/*
 * Follows a press on the hot area through the highlight flag. Pen-down inside sets it, and while
 * it is set the pen actions outside are consumed too, so the forms do not see the rest of the
 * gesture. Release inside clears it and asks the application to quit; release outside only clears
 * it.
 */
#include "framework/qxf_ui_minimise.h"

#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "base/qx_status.h"
#include "platform/qx_app_entry.h"

CQXFMinimise::CQXFMinimise(CQXFObject* parent) : CQXFObject(parent) {
  setType(QXF_TYPE_MINIMISE, this);
  if (auto* application = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION)))
    m_graphics = application->getGraphics();
}

bool CQXFMinimise::contains(i16 x, i16 y) const {
  // Both far edges count as inside: with x 10 and width 20, columns 10 to 30 hit.
  return x >= m_rect.x && x <= m_rect.x + m_rect.width && y >= m_rect.y && y <= m_rect.y + m_rect.height;
}

void CQXFMinimise::setHighlight(u8 highlighted) {
  m_highlighted = highlighted;
  if (m_graphics) m_graphics->invalidateRectR(m_rect);
}

u32 CQXFMinimise::handlePen(u32 action, i16 x, i16 y) {
  if (contains(x, y)) {
    if (action == QX_PEN_DOWN) {
      setHighlight(1);
      return QX_HANDLED;
    }
    if (action == QX_PEN_UP) {
      // Only a press that started here quits; a drag from elsewhere that ends here is the form's.
      if (!m_highlighted) return QX_NOT_HANDLED;
      setHighlight(0);
      if (auto* application = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION)))
        application->requestQuit();
      return QX_HANDLED;
    }
    // Other actions inside are taken even when the press began elsewhere.
    return QX_HANDLED;
  }
  if (!m_highlighted) return QX_NOT_HANDLED;
  if (action == QX_PEN_UP) setHighlight(0);
  return QX_HANDLED;
}
