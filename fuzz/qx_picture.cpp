// The qPLN loader over arbitrary resources, into a plane of the table; a picture that fails must leave
// its plane free.
#include <cstdint>
#include <cstdlib>

#include "platform/qx_picture.h"
#include "platform/qx_plane.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = QXStartGraphics() == 0;
  if (!started) std::abort();
  // Keep the planes small enough for a quick run; sizes themselves are the loader's to check.
  if (size >= 14 && static_cast<u32>(data[10] << 8 | data[11]) * static_cast<u32>(data[12] << 8 | data[13]) > 1u << 18)
    return 0;
  QXPlane* plane = QXGetPlane(1, true);
  for (bool noMask : {false, true}) {
    const i32 status = QXLoadPlaneFromPLNMemPtr(plane, {data, size}, 0, noMask);
    if (status < 0 && plane->inUse) std::abort();
    QXDeletePlane(1);
  }
  return 0;
}
