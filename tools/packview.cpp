// Renders part of the built pack to PNG through the game's own loaders and blitter, so that what it
// shows is what the game draws:
//   packview <data folder> set <set id> <out.png> [square]       every blob of a sprite set (a font
//                                                                sheet is its set) with its id
//   packview <data folder> picture <picture id> <out.png> [square]
// "square" looks at the pack as the 240 x 240 screen sees it (its remapped versions).
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/qx_status.h"
#include "platform/qx_blob.h"
#include "platform/qx_picture.h"
#include "platform/qx_plane.h"
#include "platform/qx_resource.h"
#include "platform/qx_shell.h"
#include "tools/assetgen/art_pack.h"

namespace {

constexpr u16 kViewPlane = 1;
constexpr int kGap = 6;
constexpr int kLabel = 9;
constexpr int kSheetWidth = 640;
// The cell background: the tank's blue, so that masks and soft edges show as the game shows them.
constexpr u16 kBackdrop = 0x1A6F;

u32 argbOf(u16 p) {
  const u32 r = (p >> 11) & 31;
  const u32 g = (p >> 5) & 63;
  const u32 b = p & 31;
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Digits 0-9 of 3 x 5 pixels, a row of three bits each, for the blob ids under the cells.
constexpr u16 kDigits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};
constexpr u16 kInk = 0xFFF8;

void drawNumber(std::vector<u16>& pixels, int width, int x, int y, int value) {
  const std::string text = std::to_string(value);
  for (char c : text) {
    const u16 glyph = kDigits[c - '0'];
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (glyph & (1 << (14 - row * 3 - col))) pixels[static_cast<size_t>(y + row) * width + x + col] = kInk;
    x += 4;
  }
}

bool writePng(const std::vector<u16>& pixels, int width, int height, const std::string& file) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<u32*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) row[x] = argbOf(pixels[static_cast<size_t>(y) * width + x]);
  }
  cairo_surface_mark_dirty(surface);
  const bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

int viewSet(u16 setId, const std::string& out) {
  QXGetAppInfo().blobMapSize = 4000;
  QXGetAppInfo().blobSetSlots = 4;
  if (QXAllocBlobTables() != QX_OK || QXLoadBlobSet(setId, false, false) != QX_OK) {
    std::fprintf(stderr, "packview: set %u does not load\n", setId);
    return 1;
  }
  QXBlobSet* set = QXFindBlobSet(setId);
  const int count = set ? set->count() : 0;
  // Rows of cells, each as wide as its blob or its label.
  struct Cell {
    const QXBlob* blob;
    int x, y;
  };
  std::vector<Cell> cells;
  int x = kGap;
  int y = kGap;
  int rowHeight = 0;
  int width = kGap;
  for (int i = 0; i < count; ++i) {
    const QXBlob* blob = set->blob(i);
    const int w = std::max<int>(blob->width, 30);
    if (x + w + kGap > kSheetWidth && x > kGap) {
      x = kGap;
      y += rowHeight + kLabel + kGap;
      rowHeight = 0;
    }
    cells.push_back({blob, x, y});
    x += w + kGap;
    width = std::max(width, x);
    rowHeight = std::max<int>(rowHeight, blob->height);
  }
  const int height = std::max(y + rowHeight + kLabel + kGap, 2 * kGap + kLabel);
  width = std::max(width, 120);
  std::vector<u16> pixels(static_cast<size_t>(width) * height, kBackdrop);
  QXBlobTarget target{pixels.data(), nullptr, width, width, height};
  for (const Cell& c : cells) {
    QXBlitBlob(target, c.blob, c.x, c.y, nullptr, 0, 255);
    drawNumber(pixels, width, c.x, c.y + c.blob->height + 3, c.blob->blobId);
  }
  const bool written = writePng(pixels, width, height, out);
  QXResetBlobGlobals();
  return written ? 0 : 1;
}

int viewPicture(u16 pictureId, const std::string& out) {
  if (QXStartGraphics() != QX_OK) return 1;
  QXPlane* plane = QXGetPlane(kViewPlane, true);
  if (!plane || QXLoadPlaneFromPlnId(plane, pictureId, true) < 0) {
    std::fprintf(stderr, "packview: picture %u does not load\n", pictureId);
    return 1;
  }
  const u16* bits = QXGetPlaneBits(plane, 0);
  std::vector<u16> pixels(static_cast<size_t>(plane->width) * plane->height);
  for (int y = 0; y < plane->height; ++y)
    std::copy(bits + static_cast<size_t>(y) * plane->pitch, bits + static_cast<size_t>(y) * plane->pitch + plane->width,
              pixels.begin() + static_cast<std::ptrdiff_t>(y) * plane->width);
  const bool written = writePng(pixels, plane->width, plane->height, out);
  QXDeleteAllPlanes();
  QXResetGraphics();
  return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool square = argc == 6 && std::string(argv[5]) == "square";
  const std::string what = argc >= 5 ? argv[2] : "";
  char* end = nullptr;
  const unsigned long id = argc >= 5 ? std::strtoul(argv[3], &end, 10) : 0;
  if ((argc != 5 && !square) || (what != "set" && what != "picture") || !end || *end != 0 || id > 0xFFFF) {
    std::fprintf(stderr, "usage: packview <data folder> set|picture <id> <out.png> [square]\n");
    return 2;
  }
  const std::string out = std::filesystem::absolute(argv[4]).string();
  setenv("QX_BACKEND", "headless", 1);
  // The databases are found in the current folder, one of the places the game looks.
  if (chdir(argv[1]) != 0) {
    std::fprintf(stderr, "packview: no folder %s\n", argv[1]);
    return 1;
  }
  CQXResourceManager& resources = QXGetResourceManager();
  if (resources.addSourceDatabases(QXFourCC("QxGD"), QXFourCC("QRES")) != QX_OK) {
    std::fprintf(stderr, "packview: no asset database in %s\n", argv[1]);
    return 1;
  }
  resources.setGraphicsMode(square ? kArtSquareMode : kArtWideMode, 0);
  return what == "set" ? viewSet(static_cast<u16>(id), out) : viewPicture(static_cast<u16>(id), out);
}
