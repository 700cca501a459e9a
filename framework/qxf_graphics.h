// The framework's drawing service: starts the screen mode, owns the deferred drawing pipe through which
// forms, gadgets, menus and the game draw, wraps the platform's planes, blobs, clipping, colours and
// system fonts, and keeps the dirty-cell grid so that only what changed is drawn and presented.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "framework/qxf_graphics_grid.h"
#include "framework/qxf_object.h"
#include "platform/qx_blob.h"
#include "platform/qx_plane.h"
#include "platform/qx_raster.h"

struct QXBlob;
struct QXFScreenMode;
class QXGraphicsPipe;
class CQXFResourceManager;

// Bytes of the draw-command queue.
constexpr u32 QXF_PIPE_SIZE = 8192;

// A blob and where it goes, for drawing several as one.
struct QXFPlacedBlob {
  u16 blobId;
  i16 x;
  i16 y;
};

class CQXFGraphics : public CQXFObject {
 public:
  explicit CQXFGraphics(CQXFObject* parent);
  ~CQXFGraphics() override;

  i32 init(i32 count, const QXFScreenMode* modes);
  i32 shutdown();
  u16 getScreenType() const { return m_screenType; }
  i32 pickScreenMode(i32 count, const QXFScreenMode* modes, i32* outIndex);

  i16 screenWidth() const { return static_cast<i16>(m_grid.screenWidth()); }
  i16 screenHeight() const { return static_cast<i16>(m_grid.screenHeight()); }
  i16 deviceWidth() const;
  i16 deviceHeight() const;
  static u16 makeColour(u8 r, u8 g, u8 b) { return QXMake565(r >> 3, g >> 2, b >> 3); }

  // Planes.
  i32 loadPlane(u16 id, i32 arg = 0);
  void unloadPlane(u16 id);
  bool planeExists(u16 id) const;
  i16 planeWidth(u16 id) const;
  i16 planeHeight(u16 id) const;
  // Whether the plane, copied from its corner, covers the rectangle with pixels of its own: it is
  // loaded, has no mask and reaches the rectangle's far corner.
  bool planeCovers(u16 id, const QXRect& rect) const;
  void drawPlane(u16 id, i16 srcX, i16 srcY, i16 width, i16 height, i16 dstX, i16 dstY);
  void drawPlaneRectR(u16 id, const QXRect& src, i16 dstX, i16 dstY);
  // Centred at x, y; the angle is an index 0-255.
  void drawRotatedPlane(u16 id, i16 x, i16 y, u16 flags, u8 alpha, i16 angle);
  i32 drawWholePlane(u16 id);
  i32 drawPlaneNow(u16 id, i16 srcX, i16 srcY, i16 width, i16 height, i16 dstX, i16 dstY);
  i32 drawPlaneRectNow(u16 id, const QXRect& src, i16 dstX, i16 dstY);
  i32 drawToPlane(u16 id);
  // Replaces the target plane by a glow around the opaque pixels of the source's region, in the 5-6-5
  // colour; the glow is (width + 2 radius) x (height + 2 radius). -50 without the source plane, -9
  // when the glow cannot be made, -3 when the target id names no slot; the target is gone in each case.
  i32 createDerivedPlane(u16 targetId, u16 sourceId, i16 srcX, i16 srcY, i16 width, i16 height, i16 radius,
                         u16 colour565, i32 lowPercent, i32 highPercent);
  i32 drawToScreen();

  // Blobs, by whole blob id.
  i32 loadBlobSet(u16 id, bool prepare = false, bool exactId = false);
  i32 loadBlobSetAs(u16 id, u16 newId, i16 firstBlobId);
  void unloadBlobSet(u16 id);
  QXBlob* getBlob(u16 blobId) const;
  i16 blobWidth(u16 blobId) const { return QXGetBlobSizeById(blobId).width; }
  i16 blobHeight(u16 blobId) const { return QXGetBlobSizeById(blobId).height; }
  void drawBlob(u16 blobId, i16 x, i16 y, u16 flags, u8 alpha);
  void drawBlobPtr(const QXBlob* blob, i16 x, i16 y, u16 flags, u8 alpha);
  bool blobSetExists(u16 id) const;
  i32 tintBlobSet(u16 id, i8 red, i8 green, i8 blue, u16 referenceSetId, u16 keyColour);
  i32 queryBlobSet(u16 id, i32 value);

  // Fills and outlines (queued), lines (at once); colours RGB 5-6-5, alpha 0..255 (255 opaque).
  void fillRect(const QXRect& rect, u16 flags, u8 alpha, u16 colour);
  void fillArea(i16 x, i16 y, i16 width, i16 height, u16 flags, u8 alpha, u16 colour);
  void fillGradient(i16 x, i16 y, i16 width, i16 height, u16 flags, u8 alpha, u16 topColour, u16 bottomColour);
  void fillGradientR(const QXRect& rect, u16 flags, u8 alpha, u16 topColour, u16 bottomColour);
  void drawRectOutline(i16 x, i16 y, i16 width, i16 height, i16 thickness, u8 alpha, u16 colour);
  void drawRectOutlineR(const QXRect& rect, i16 thickness, u8 alpha, u16 colour);
  void drawLine(i16 x0, i16 y0, i16 x1, i16 y1, u16 colour);

  // Clipping of blobs and plane copies.
  void setClipRect(const QXRect& rect);
  void setClipRectXYWH(i16 x, i16 y, i16 width, i16 height);
  void clearClip();
  void noClipping();

  // Executes the queued commands into the drawing plane.
  void flush();

  void presentRect(const QXRect* rect);
  void presentXYWH(i16 x, i16 y, i16 width, i16 height);

  // System fonts.
  void selectSystemFont(u16 font);
  void switchSystemFont(u16 font);
  void restoreSystemFont();
  i16 systemFontHeight() const;
  i16 systemTextWidth(const QXChar* text) const;
  void drawSystemText(const QXChar* text, i16 x, i16 y, i16 align, u16 colourIndex);

  // The dirty grid.
  void invalidateAll() { m_grid.invalidateAll(); }
  void invalidateRect(i16 x, i16 y, i16 width, i16 height) { m_grid.invalidateRect(x, y, width, height); }
  void invalidateRectR(const QXRect& rect) { m_grid.invalidateRectR(rect); }
  bool isRectDirty(i16 x, i16 y, i16 width, i16 height) const { return m_grid.isRectDirty(x, y, width, height); }
  bool isRectDirtyR(const QXRect& rect) const { return m_grid.isRectDirtyR(rect); }
  void coverRect(const QXRect& rect) { m_grid.coverRect(rect); }
  void ageCovers() { m_grid.ageCovers(); }
  bool computeUncovered() { return m_grid.computeUncovered(); }
  void buildRedrawList() { m_grid.buildRedrawList(); }
  void buildPresentList() { m_grid.buildPresentList(); }
  void presentDirty();
  void clearDirty() { m_grid.clear(); }
  void fillBackground(u16 planeId);
  // A fill of the rectangle's part that is redrawn, each pixel once: for what is drawn over the
  // whole screen, where the cells not redrawn would take the work for nothing.
  void fillRedrawn(const QXRect& rect, u16 flags, u8 alpha, u16 colour);
  // The plane's rectangle src drawn at (dstX, dstY) into the part of it being redrawn only.
  void drawPlaneRedrawn(u16 id, const QXRect& src, i16 dstX, i16 dstY);
  // The blobs drawn only into the cells being redrawn, each pixel once: a blended blob drawn again over
  // a clean cell would blend twice there and leave the back buffer unlike the screen. Queued work is
  // drawn first, so the order holds.
  void drawBlobsRedrawn(std::span<const QXFPlacedBlob> blobs, u16 flags, u8 alpha);
  // Runs draw(part) for each part of the rectangle that is redrawn, each pixel once, with the clip set
  // to that part and what draw queues flushed under it; queued work is drawn first, so the order holds.
  // Inside another such call draw runs once with the rectangle, under the clip already set.
  template <typename Draw>
  void drawInRedrawn(const QXRect& rect, Draw&& draw);
  void restoreBackground(u16 colour);
  void blitList(QXPlane* plane);
  void setWholeRedrawCells(int cells) { m_grid.setWholeRedrawCells(cells); }
  const CQXFDirtyGrid& grid() const { return m_grid; }

 private:
  u16 m_screenType = QX_NONE;
  std::unique_ptr<QXGraphicsPipe> m_pipe;
  CQXFDirtyGrid m_grid;
  std::vector<QXRect> m_parts;        // fillRedrawn's, kept for its next call
  std::vector<QXRect> m_clippedParts;  // drawInRedrawn's, apart from m_parts, which its draw may use
  bool m_inRedrawn = false;
  CQXFResourceManager* m_resources = nullptr;
};

template <typename Draw>
void CQXFGraphics::drawInRedrawn(const QXRect& rect, Draw&& draw) {
  if (!m_pipe) return;
  if (m_inRedrawn) {
    draw(rect);
    return;
  }
  m_grid.redrawnParts(rect, m_clippedParts);
  if (m_clippedParts.empty()) return;
  flush();
  m_inRedrawn = true;
  for (const QXRect& part : m_clippedParts) {
    setClipRect(part);
    draw(part);
    flush();
  }
  m_inRedrawn = false;
  clearClip();
}
