// The walk over a blob's run-length mask, shared by the loader's checks, drawing and the hit test.
#pragma once

#include "platform/qx_blob.h"

// Runs alternate transparent and opaque, starting transparent; the alternation carries across rows.
// A row takes runs until their sum reaches or passes the width (at least one run, which may be 0 long).
struct QXMaskWalk {
  const u8* run;
  const u8* end;
  bool opaque = false;

  QXMaskWalk(const u8* mask, size_t size) : run(mask), end(mask + size) {}
  explicit QXMaskWalk(const QXBlob& blob) : QXMaskWalk(blob.mask, blob.mask ? blob.maskBytes : 0) {}

  // Calls onRun(start column, length, opaque) for each run of the next row; false when the mask ends
  // before the row does.
  template <class F>
  bool row(i32 width, F&& onRun) {
    i32 sum = 0;
    do {
      if (run == end) return false;
      const i32 length = *run++;
      onRun(sum, length, opaque);
      sum += length;
      opaque = !opaque;
    } while (sum < width);
    return true;
  }
};
