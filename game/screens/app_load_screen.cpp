/*
 * Shows start and shut-down progress as a bar over a background picture. open() finds the graphics
 * through the application above this object and loads the picture and the sprites; drawProgress()
 * then draws the whole screen anew from the current step count, and close() unloads both.
 * m_graphics ties them together: while it is null, drawing and closing do nothing.
 */
#include "game/screens/app_load_screen.h"

#include "framework/qxf_application.h"
#include "framework/qxf_error.h"
#include "framework/qxf_graphics.h"
#include "base/qx_status.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_sprite_set_names.h"

namespace {

// A blob and the LayoutTable entries of its x and y.
struct Piece {
  u16 blob;
  u16 xEntry;
  u16 yEntry;
};

constexpr Piece kFrame[] = {{BLOB_LOAD_BOX, LAYOUT_LOAD_FRAME1_X, LAYOUT_LOAD_FRAME1_Y},
                            {BLOB_LOAD_LEDGE, LAYOUT_LOAD_FRAME2_X, LAYOUT_LOAD_FRAME2_Y},
                            {BLOB_LOAD_FRAME, LAYOUT_LOAD_FRAME3_X, LAYOUT_LOAD_FRAME3_Y}};
constexpr Piece kBar{BLOB_LOAD_BAR, LAYOUT_LOAD_BAR_X, LAYOUT_LOAD_BAR_Y};

}  // namespace

CAppLoadScreen::CAppLoadScreen(CQXFObject* parent) : CQXFLoadScreen(parent) {}

u8 CAppLoadScreen::percent() const {
  // Without steps the bar counts as full, which also avoids a division by zero. Otherwise
  // fractions are dropped: step 3 of 8 gives 37.
  if (getTotalSteps() == 0) return 100;
  return static_cast<u8>(getCurrentStep() * 100 / getTotalSteps());
}

i32 CAppLoadScreen::open() {
  auto* application = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
  CQXFGraphics* graphics = application ? application->getGraphics() : nullptr;
  if (!graphics) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  graphics->loadBlobSet(SPRITE_SET_LOAD_SCREEN);
  graphics->loadPlane(APP_LOAD_SCREEN_PLANE);
  m_graphics = graphics;
  return QX_OK;
}

void CAppLoadScreen::drawProgress() {
  if (!m_graphics || LayoutTable.empty()) return;
  const i32 shown = percent();
  m_graphics->drawToScreen();
  m_graphics->drawWholePlane(APP_LOAD_SCREEN_PLANE);
  for (const Piece& piece : kFrame) {
    m_graphics->drawBlob(piece.blob, LayoutTable[piece.xEntry], LayoutTable[piece.yEntry], 0, 255);
  }
  m_graphics->flush();
  const i16 x = LayoutTable[kBar.xEntry];
  const i16 y = LayoutTable[kBar.yEntry];
  // The bar is drawn whole but clipped to its finished part: at 37 percent a bar 200 wide shows 74
  // pixels. The clip must be cleared afterwards, or it would cut later drawing too.
  m_graphics->setClipRectXYWH(x, y, static_cast<i16>(shown * m_graphics->blobWidth(kBar.blob) / 100),
                              m_graphics->blobHeight(kBar.blob));
  m_graphics->drawBlob(kBar.blob, x, y, 0, 255);
  m_graphics->flush();
  m_graphics->clearClip();
  m_graphics->presentRect(nullptr);
}

i32 CAppLoadScreen::close() {
  if (!m_graphics) return QX_OK;
  m_graphics->unloadPlane(APP_LOAD_SCREEN_PLANE);
  m_graphics->unloadBlobSet(SPRITE_SET_LOAD_SCREEN);
  m_graphics = nullptr;
  return QX_OK;
}
