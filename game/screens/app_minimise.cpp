/*
 * Places the hot area by its right edge: with a screen 320 wide, a gap of 4 and a blob 20 wide, x
 * is 296.
 */
#include "game/screens/app_minimise.h"

#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "app_blob_names.h"
#include "app_layout_names.h"

CAppMinimise::CAppMinimise(CQXFObject* parent) : CQXFMinimise(parent) {
  // Without graphics or layout values the base class's rectangle stays.
  if (!m_graphics || LayoutTable.empty()) return;
  m_rect.width = m_graphics->blobWidth(BLOB_MINIMISE);
  m_rect.height = m_graphics->blobHeight(BLOB_MINIMISE);
  m_rect.x = static_cast<i16>(m_graphics->screenWidth() - LayoutTable[LAYOUT_MINIMISE_RIGHT_GAP] - m_rect.width);
  m_rect.y = LayoutTable[LAYOUT_MINIMISE_Y];
}

// Nothing shows: the area is a hot spot only.
void CAppMinimise::draw() {}
