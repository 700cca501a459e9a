// The qBST loader over arbitrary resources, then every loaded blob drawn with every flag at positions
// on, across and off a small plane, hit-tested, copied and tinted.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/qx_blob.h"
#include "platform/qx_plane.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool tables = QXAllocBlobTables() == 0;
  if (!tables) return 0;
  QXBlobSet set;
  if (set.loadFromMemory({data, size}, true) != 0) return 0;
  std::vector<u16> pixels(40 * 30, 0x1234);
  std::vector<u16> mask(40 * 30, 0xFFFF);
  const QXBlobTarget target{pixels.data(), mask.data(), 40, 40, 30};
  for (i32 i = 0; i < set.count(); ++i) {
    const QXBlob* blob = set.blob(i);
    for (u16 flags = 0; flags < 0x8000; flags = static_cast<u16>(flags + 0x0800)) {
      for (i32 at : {-1000, -7, 0, 13, 39, 2000}) {
        for (i32 alpha : {0, 77, 255, 256}) QXBlitBlob(target, blob, at, at / 2, nullptr, flags, alpha);
      }
      const QXRect part{-3, 2, 9, 200};
      QXBlitBlob(target, blob, 5, -4, &part, flags, 256);
    }
    const i32 w = blob->width;
    const i32 h = blob->height;
    for (i32 y : {-1, 0, h / 2, h - 1, h, h + 1})
      for (i32 x : {-1, 0, w / 3, w / 2, w - 1, w, w + 1})
        QXCheckForPointInBlobPtr(blob, 0, 0, static_cast<i16>(x), static_cast<i16>(y));
  }
  std::unique_ptr<QXBlobSet> copy = set.clone(100);
  if (copy) copy->tint(-20, 30, 100, &set, 0x1234);
  return 0;
}
