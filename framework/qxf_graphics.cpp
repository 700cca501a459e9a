/*
 * Starts the screen and passes drawing either to a deferred command queue or straight to the
 * platform, and limits redrawing and presenting to changed cells of the screen grid. init must
 * have run first, since it makes the queue, sizes the grid and finds the resource manager. In a
 * frame the grid calls depend on order: covers and computeUncovered, then buildPresentList, then
 * buildRedrawList, which reuses the present list and the widened dirty rows. Drawing follows,
 * flush carries out what is queued, presentDirty shows it, and clearDirty resets the grid for the
 * next frame. Calls that bypass the queue are not ordered against work still waiting in it.
 */
#include "framework/qxf_graphics.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

#include "framework/qxf_application.h"
#include "framework/qxf_error.h"
#include "framework/qxf_resource.h"
#include "host/host_window.h"
#include "platform/qx_blob.h"
#include "platform/qx_font.h"
#include "platform/qx_pipe.h"
#include "platform/qx_plane.h"
#include "platform/qx_raster.h"
#include "platform/qx_rotate.h"
#include "platform/qx_screen.h"
#include "platform/qx_shell.h"
#include "base/qx_status.h"
#include "platform/qx_system.h"

namespace {

constexpr u16 kNoScreenModeAlert = 51;

// The framework's alpha runs to 255 opaque, the platform's to 256.
u16 PipeAlpha(u8 alpha) { return alpha == 255 ? 256 : alpha; }

}  // namespace

CQXFGraphics::CQXFGraphics(CQXFObject* parent) : CQXFObject(parent) { setType(QXF_TYPE_GRAPHICS, this); }

// Defined here because the header only forward-declares QXGraphicsPipe, and unique_ptr needs the
// complete type to delete it.
CQXFGraphics::~CQXFGraphics() = default;

// On failure the user sees the alert and outIndex stays untouched. The mode id found by the search
// is dropped here; init reads it from the chosen table entry instead.
i32 CQXFGraphics::pickScreenMode(i32 count, const QXFScreenMode* modes, i32* outIndex) {
  i16 modeId = 0;
  i32 index = 0;
  if (QXChooseGraphicsMode(count, modes, &modeId, &index) < 0) {
    QXAlert(kNoScreenModeAlert);
    return QX_ERR_QUIT;
  }
  if (outIndex) *outIndex = index;
  return QX_OK;
}

// Each step needs the one before it: the chosen mode gives the depth and size, and the grid is
// measured from the screen once it exists. The first failing step ends the start with its status.
i32 CQXFGraphics::init(i32 count, const QXFScreenMode* modes) {
  i32 index = 0;
  i32 status = pickScreenMode(count, modes, &index);
  if (status < 0) return QXFReport(*this, status);
  const QXFScreenMode& mode = modes[index];
  m_screenType = static_cast<u16>(mode.modeId);
  QXSetGraphicsMode(m_screenType);
  status = QXSetScreenMode(mode.depth, mode.width, mode.height);
  if (status < 0) return QXFReport(*this, status);
  status = QXCreateScreenBuffer(static_cast<i16>(mode.width), static_cast<i16>(mode.height));
  if (status < 0) return QXFReport(*this, status);
  // Until this succeeds m_pipe is null and the queued drawing methods do nothing. The nothrow form
  // turns a failed allocation into a status code instead of an exception.
  m_pipe.reset(new (std::nothrow) QXGraphicsPipe(QXF_PIPE_SIZE));
  if (!m_pipe) return QXFReport(*this, QX_ERR_NO_MEMORY);
  // The size is asked of the screen, not taken from the mode entry. The grid has 20 by 20 cells
  // with the size rounded up, so 640 x 480 gives cells of 32 x 24. It starts with a full redraw
  // pending.
  m_grid.setup(static_cast<u16>(QXGetScreenWidth()), static_cast<u16>(QXGetScreenHeight()));
  clearClip();
  // The cast is unchecked and relies on the object found under this type being a CQXFApplication.
  auto* application = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
  if (!application) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  m_resources = application->getResources();
  if (!m_resources) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  if (!application->isRestartPending()) {
    const HWND window = QXGetShellState().mainWindow;
    ShowWindow(window, SW_HIDE);
    ShowWindow(window, SW_SHOW);
  }
  return QX_OK;
}

// Once the pipe is gone, queued drawing calls do nothing until init makes a new one.
i32 CQXFGraphics::shutdown() {
  m_pipe.reset();
  QXDeleteScreenBuffer();
  QXDeleteAllPlanes();
  // Every listed set goes, whatever its use count, so that a restart loads the new mode's sheets.
  if (m_resources) {
    for (i32 slot = 0; slot < QXGetBlobSetListSize(); ++slot) {
      if (const QXBlobSet* set = QXGetBlobSetAt(slot)) m_resources->releaseBlobSet(set->setId());
    }
  }
  return QX_OK;
}

i16 CQXFGraphics::deviceWidth() const { return QXGetPhysicalScreenWidth(); }

i16 CQXFGraphics::deviceHeight() const { return QXGetPhysicalScreenHeight(); }

// Without a resource manager nothing is loaded and the result is still QX_OK, so ask planeExists
// whether the plane is there. loadBlobSet returns an error in the same situation.
i32 CQXFGraphics::loadPlane(u16 id, i32 arg) {
  if (!m_resources) return QX_OK;
  QXPlaneHook(id, arg);
  return m_resources->loadPlane(id);
}

void CQXFGraphics::unloadPlane(u16 id) {
  if (m_resources) m_resources->unloadPlane(id);
}

bool CQXFGraphics::planeExists(u16 id) const { return QXGetPlane(id, false) != nullptr; }

// Zero for a plane that is not loaded, the same value an empty plane would give.
i16 CQXFGraphics::planeWidth(u16 id) const {
  const QXPlane* plane = QXGetPlane(id, false);
  return plane ? plane->width : 0;
}

i16 CQXFGraphics::planeHeight(u16 id) const {
  const QXPlane* plane = QXGetPlane(id, false);
  return plane ? plane->height : 0;
}

// The sums are made in int, so a far edge beyond 32767 does not wrap and pass the test. For a
// plane 640 wide, x 600 with width 40 fits and width 41 does not.
bool CQXFGraphics::planeCovers(u16 id, const QXRect& rect) const {
  const QXPlane* plane = QXGetPlane(id, false);
  return plane && !plane->mask && rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= plane->width &&
         rect.y + rect.height <= plane->height;
}

// The size comes before the destination here, but the pipe takes the destination first. All six
// are i16, so the compiler would not notice a mix-up.
void CQXFGraphics::drawPlane(u16 id, i16 srcX, i16 srcY, i16 width, i16 height, i16 dstX, i16 dstY) {
  if (m_pipe) m_pipe->addPlaneRect(id, srcX, srcY, dstX, dstY, width, height, 0);
}

void CQXFGraphics::drawPlaneRectR(u16 id, const QXRect& src, i16 dstX, i16 dstY) {
  if (m_pipe) m_pipe->addPlaneRectR(id, src, dstX, dstY, 0);
}

void CQXFGraphics::drawRotatedPlane(u16 id, i16 x, i16 y, u16 flags, u8 alpha, i16 angle) {
  if (m_pipe) m_pipe->addSprite(id, x, y, flags, PipeAlpha(alpha), angle);
}

i32 CQXFGraphics::drawWholePlane(u16 id) { return QXDrawPlane(id); }

// Goes past the queue: call flush first if queued work has to end up beneath this copy.
i32 CQXFGraphics::drawPlaneNow(u16 id, i16 srcX, i16 srcY, i16 width, i16 height, i16 dstX, i16 dstY) {
  return QXDrawPlaneRect(id, srcX, srcY, dstX, dstY, width, height);
}

i32 CQXFGraphics::drawPlaneRectNow(u16 id, const QXRect& src, i16 dstX, i16 dstY) {
  return QXDrawPlaneRectAt(id, src, dstX, dstY);
}

i32 CQXFGraphics::drawToPlane(u16 id) { return QXDrawToPlane(id); }

i32 CQXFGraphics::createDerivedPlane(u16 targetId, u16 sourceId, i16 srcX, i16 srcY, i16 width, i16 height,
                                     i16 radius, u16 colour565, i32 lowPercent, i32 highPercent) {
  // The target goes before the source is looked up, so the two ids must differ: with the same id
  // the source is already gone and the call fails.
  QXDeletePlane(targetId);
  const QXPlane* source = QXGetPlane(sourceId, false);
  if (!source) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  u8 r = 0, g = 0, b = 0;
  QXSplitRGB565(colour565, r, g, b);
  std::unique_ptr<QXPlane> glow =
      QXCreateGlowPlane(source, srcX, srcY, width, height, radius, RGB(r, g, b), lowPercent, highPercent);
  if (!glow) return QXFReport(*this, QX_ERR_NO_MEMORY);
  // The bitmaps have one owner. On success the copy into the slot takes them over and only the
  // temporary struct is freed; without a slot they must be deleted by hand.
  QXPlane* slot = QXGetPlane(targetId, true);
  if (!slot) {
    QXDeletePlaneBitmaps(glow.get());
    return QXFReport(*this, QX_ERR_NO_PLANE);
  }
  *slot = *glow;
  return QX_OK;
}

i32 CQXFGraphics::drawToScreen() { return QXDrawToScreen(); }

i32 CQXFGraphics::loadBlobSet(u16 id, bool prepare, bool exactId) {
  if (!m_resources) return QX_ERR_MISSING_OBJECT;
  return m_resources->loadBlobSet(id, prepare, exactId);
}

i32 CQXFGraphics::loadBlobSetAs(u16 id, u16 newId, i16 firstBlobId) {
  if (!m_resources) return QX_ERR_MISSING_OBJECT;
  return m_resources->loadBlobSetAs(id, newId, firstBlobId);
}

void CQXFGraphics::unloadBlobSet(u16 id) {
  if (m_resources) m_resources->unloadBlobSet(id);
}

QXBlob* CQXFGraphics::getBlob(u16 blobId) const { return QXGetBlobById(blobId); }

void CQXFGraphics::drawBlob(u16 blobId, i16 x, i16 y, u16 flags, u8 alpha) {
  if (const QXBlob* blob = QXGetBlobById(blobId)) drawBlobPtr(blob, x, y, flags, alpha);
}

void CQXFGraphics::drawBlobPtr(const QXBlob* blob, i16 x, i16 y, u16 flags, u8 alpha) {
  if (m_pipe && blob) m_pipe->addBlobPtr(blob, x, y, flags, PipeAlpha(alpha));
}

bool CQXFGraphics::blobSetExists(u16 id) const { return QXFindBlobSet(id) != nullptr; }

i32 CQXFGraphics::tintBlobSet(u16 id, i8 red, i8 green, i8 blue, u16 referenceSetId, u16 keyColour) {
  return QXTintBlobSet(id, red, green, blue, referenceSetId, keyColour);
}

i32 CQXFGraphics::queryBlobSet(u16 id, i32 value) { return QXQueryBlobSet(id, value); }

void CQXFGraphics::fillRect(const QXRect& rect, u16 flags, u8 alpha, u16 colour) {
  if (m_pipe) m_pipe->addFillRectR(colour, rect, flags, PipeAlpha(alpha));
}

void CQXFGraphics::fillArea(i16 x, i16 y, i16 width, i16 height, u16 flags, u8 alpha, u16 colour) {
  if (m_pipe) m_pipe->addFillRect(colour, x, y, width, height, flags, PipeAlpha(alpha));
}

void CQXFGraphics::fillGradient(i16 x, i16 y, i16 width, i16 height, u16 flags, u8 alpha, u16 topColour,
                                u16 bottomColour) {
  if (m_pipe) m_pipe->addGradient(topColour, bottomColour, x, y, width, height, flags, PipeAlpha(alpha));
}

void CQXFGraphics::fillGradientR(const QXRect& rect, u16 flags, u8 alpha, u16 topColour, u16 bottomColour) {
  if (m_pipe) m_pipe->addGradientR(topColour, bottomColour, rect, flags, PipeAlpha(alpha));
}

// The four bars lie inside the rectangle: with x 10, width 50 and thickness 2, the right bar
// starts at 58 and fills columns 58 and 59.
void CQXFGraphics::drawRectOutline(i16 x, i16 y, i16 width, i16 height, i16 thickness, u8 alpha, u16 colour) {
  const auto sum = [](i32 a, i32 b) { return static_cast<i16>(a + b); };
  fillArea(x, y, thickness, height, 0, alpha, colour);
  fillArea(sum(x, width - thickness), y, thickness, height, 0, alpha, colour);
  fillArea(x, y, width, thickness, 0, alpha, colour);
  fillArea(x, sum(y, height - thickness), width, thickness, 0, alpha, colour);
}

void CQXFGraphics::drawRectOutlineR(const QXRect& rect, i16 thickness, u8 alpha, u16 colour) {
  drawRectOutline(rect.x, rect.y, rect.width, rect.height, thickness, alpha, colour);
}

void CQXFGraphics::drawLine(i16 x0, i16 y0, i16 x1, i16 y1, u16 colour) { QXDrawLine(x0, y0, x1, y1, colour); }

// Blobs have a clip setting of their own, so both are set together; changing one alone would clip
// blobs and other drawing differently.
void CQXFGraphics::setClipRect(const QXRect& rect) {
  QXClipBlobsToRectangle(rect);
  QXSetClipRect(rect);
}

void CQXFGraphics::setClipRectXYWH(i16 x, i16 y, i16 width, i16 height) {
  setClipRect(QXRect{x, y, width, height});
}

void CQXFGraphics::clearClip() {
  QXClearClipRect();
  QXClipBlobsToPlane();
}

// Unlike clearClip, this also drops the blobs' clipping to the plane, so the caller has to keep
// blobs within it.
void CQXFGraphics::noClipping() {
  QXClearClipRect();
  QXNoBlobClipping();
}

void CQXFGraphics::flush() {
  if (m_pipe) m_pipe->flush();
}

void CQXFGraphics::presentRect(const QXRect* rect) { QXUpdateScreenRect(rect); }

void CQXFGraphics::presentXYWH(i16 x, i16 y, i16 width, i16 height) { QXUpdateScreenXYWH(x, y, width, height); }

void CQXFGraphics::selectSystemFont(u16 font) { QXSetFont(font); }

void CQXFGraphics::switchSystemFont(u16 font) { QXSwitchFont(font); }

void CQXFGraphics::restoreSystemFont() { QXRestoreFont(); }

i16 CQXFGraphics::systemFontHeight() const { return QXGetFontHeight(); }

// Measures with the font now selected in the drawing context, so select the font first. Null text
// and a failed measurement both give 0.
i16 CQXFGraphics::systemTextWidth(const QXChar* text) const {
  if (!text) return 0;
  const int length = static_cast<int>(std::char_traits<QXChar>::length(text));
  SIZE extent{};
  if (!GetTextExtentPoint32(QXGetDrawDC(), text, length, &extent)) return 0;
  return static_cast<i16>(extent.cx);
}

void CQXFGraphics::drawSystemText(const QXChar* text, i16 x, i16 y, i16 align, u16 colourIndex) {
  QXDrawText(text, x, y, align, colourIndex);
}

// Needs buildPresentList to have run this frame. In a full redraw the list may still hold an
// earlier frame's rectangles, so the flag is tested first; the null rectangle stands for the whole
// screen.
void CQXFGraphics::presentDirty() {
  if (m_grid.fullRedraw()) {
    presentRect(nullptr);
    return;
  }
  for (const QXRect& rect : m_grid.presentList()) presentRect(&rect);
}

void CQXFGraphics::fillBackground(u16 planeId) {
  if (!m_pipe) return;
  if (m_grid.fullRedraw()) {
    m_pipe->addPlaneRect(planeId, 0, 0, 0, 0, planeWidth(planeId), planeHeight(planeId), 0);
    return;
  }
  // Source and destination are the same point, so the plane lines up with the screen's corner.
  // Listed rectangles can overlap by a pixel, which is harmless for a plain copy; blended fills go
  // through fillRedrawn instead.
  for (const QXRect& rect : m_grid.redrawList()) m_pipe->addPlaneRectR(planeId, rect, rect.x, rect.y, 0);
}

void CQXFGraphics::fillRedrawn(const QXRect& rect, u16 flags, u8 alpha, u16 colour) {
  if (!m_pipe) return;
  m_grid.redrawnParts(rect, m_parts);
  // A narrow rectangle comes in a part per band of cells, one above the other: those that join into one
  // rectangle go as one fill. The parts share no pixel, so the pixels are those of the parts one by one.
  QXRect run{};
  for (const QXRect& part : m_parts) {
    // Parts at y 48 and 72, each 24 high with the same x and width, become one fill 48 high. A gap
    // or a different width starts a new run.
    if (run.width != 0 && part.x == run.x && part.width == run.width && part.y == run.y + run.height) {
      run.height = static_cast<i16>(run.height + part.height);
      continue;
    }
    if (run.width != 0) m_pipe->addFillRectR(colour, run, flags, PipeAlpha(alpha));
    run = part;
  }
  // The last run is still open when the loop ends. Listed parts are never empty, so width 0 can
  // only mean that there was no part at all.
  if (run.width != 0) m_pipe->addFillRectR(colour, run, flags, PipeAlpha(alpha));
}

void CQXFGraphics::drawPlaneRedrawn(u16 id, const QXRect& src, i16 dstX, i16 dstY) {
  if (!m_pipe) return;
  m_grid.redrawnParts(QXRect{dstX, dstY, src.width, src.height}, m_parts);
  // Parts are in screen coordinates and are shifted back into the source: with src.x 10, dstX 100
  // and a part at 128, copying starts at source column 38.
  for (const QXRect& part : m_parts)
    m_pipe->addPlaneRect(id, static_cast<i16>(src.x + part.x - dstX), static_cast<i16>(src.y + part.y - dstY), part.x,
                         part.y, part.width, part.height, 0);
}

void CQXFGraphics::drawBlobsRedrawn(std::span<const QXFPlacedBlob> blobs, u16 flags, u8 alpha) {
  // Needed before the bounds are computed: with no blob the starting extremes would remain and
  // their difference would overflow.
  if (blobs.empty()) return;
  const auto placed = [this](const QXFPlacedBlob& blob) {
    return QXRect{blob.x, blob.y, blobWidth(blob.blobId), blobHeight(blob.blobId)};
  };
  i32 x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (const QXFPlacedBlob& blob : blobs) {
    const QXRect r = placed(blob);
    x0 = std::min<i32>(x0, r.x);
    y0 = std::min<i32>(y0, r.y);
    x1 = std::max<i32>(x1, r.x + r.width);
    y1 = std::max<i32>(y1, r.y + r.height);
  }
  const QXRect bounds{static_cast<i16>(x0), static_cast<i16>(y0), static_cast<i16>(x1 - x0), static_cast<i16>(y1 - y0)};
  // One pass over the common bounds keeps the blobs' order within each part, so overlapping blobs
  // stack as listed. Inside another drawInRedrawn this runs once with the whole bounds, under the
  // outer clip.
  drawInRedrawn(bounds, [&](const QXRect& part) {
    for (const QXFPlacedBlob& blob : blobs) {
      const QXRect r = placed(blob);
      // Strict comparisons leave out blobs that merely touch the part: one at x 20 and 12 wide
      // ends at 32 and is skipped for a part starting at 32.
      if (r.x < part.x + part.width && part.x < r.x + r.width && r.y < part.y + part.height &&
          part.y < r.y + r.height)
        drawBlob(blob.blobId, blob.x, blob.y, flags, alpha);
    }
  });
}

void CQXFGraphics::restoreBackground(u16 colour) {
  if (!m_pipe) return;
  if (m_grid.fullRedraw()) {
    // 256 is the pipe's own opaque value, passed directly because no 0 to 255 alpha is converted
    // here.
    m_pipe->addFillRect(colour, 0, 0, screenWidth(), screenHeight(), 0, 256);
    return;
  }
  for (const QXRect& rect : m_grid.redrawList()) m_pipe->addFillRectR(colour, rect, 0, 256);
}

// Copies each redrawn rectangle from the same position in the plane, through the platform's sprite
// calls and not the queue, so it works without a pipe. A null plane is ignored.
void CQXFGraphics::blitList(QXPlane* plane) {
  if (!plane) return;
  if (m_grid.fullRedraw()) {
    QXSpriteDrawWhole(plane);
    return;
  }
  for (const QXRect& rect : m_grid.redrawList())
    QXSpriteDraw(plane, rect.x, rect.y, rect.x, rect.y, rect.width, rect.height);
}
