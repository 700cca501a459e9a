// A headless stand for the framework's drawing: resources served from memory (the graphics-mode list
// and synthetic sprite sets), the platform's graphics started, and an application whose init creates the
// managers for the chosen logical screen.
#pragma once

#include <memory>
#include <vector>

#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_reset.h"
#include "platform/qx_blob.h"
#include "platform/qx_plane.h"
#include "platform/qx_resource.h"
#include "platform/qx_screen.h"
#include "platform/qx_shell.h"
#include "tests/framework/qxf_graphics_modes.h"
#include "tools/lib/resbuild_qbst.h"

namespace qxf_stand {

// One blob of a synthetic sprite set: a solid colour, or one colour per column.
struct GlyphDesc {
  i16 width;
  i16 height;
  std::vector<u16> columnColours;  // width entries
};

// A "qBST" resource (palette indices, no packing, no masks) whose blobs take the ids first, first + 1, ...
inline std::vector<u8> SpriteSet(i16 firstBlobId, const std::vector<GlyphDesc>& blobs) {
  QXBstSet set;
  for (size_t i = 0; i < blobs.size(); ++i) {
    QXBstBlob blob;
    blob.id = static_cast<i16>(firstBlobId + static_cast<i16>(i));
    blob.width = blobs[i].width;
    blob.height = blobs[i].height;
    for (i16 y = 0; y < blob.height; ++y)
      for (i16 x = 0; x < blob.width; ++x) blob.pixels.push_back(blobs[i].columnColours[static_cast<size_t>(x)]);
    set.blobs.push_back(blob);
  }
  return QXWriteBst(set);
}

inline GlyphDesc Solid(i16 width, i16 height, u16 colour) {
  return GlyphDesc{width, height, std::vector<u16>(static_cast<size_t>(width), colour)};
}

inline const i16 kLayout[400] = {};

class StandApp : public CQXFApplication {
 public:
  StandApp(u16 width, u16 height) : m_mode{width == height ? i16{67} : i16{69}, 16, width, height, 0} {}
  i32 getScreenModes(const QXFScreenMode** table) override {
    *table = &m_mode;
    return 1;
  }
  std::span<const i16> selectLayout(u16) override { return kLayout; }
  void reportError(const char*, i32, i32 status) override { lastError = status; }

  i32 lastError = 0;

 private:
  QXFScreenMode m_mode;
};

// The platform's graphics and resources for one test, reset again at its end.
class Stand {
 public:
  explicit Stand(u16 width = 240, u16 height = 240) {
    m_source = &QXFTestAddScreenModes();
    QXGetAppInfo().blobMapSize = 4000;  // the game's size: font glyphs live past the default 64
    QXStartGraphics();
    QXAllocBlobTables();
    app = std::make_unique<StandApp>(width, height);
  }
  ~Stand() {
    app.reset();
    QXFResetAll();
  }

  QXMemorySource& source() { return *m_source; }
  CQXFGraphics& graphics() { return *app->getGraphics(); }
  // The back buffer's pixel at x, y.
  static u16 Pixel(int x, int y) {
    const QXPlane* back = QXGetBackBuffer();
    return QXGetPlaneBits(back, 0)[y * back->pitch + x];
  }

  std::unique_ptr<StandApp> app;

 private:
  QXMemorySource* m_source;
};

}  // namespace qxf_stand
