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
  // before the row does. Runs are taken in transparent-opaque pairs (a row that goes on from an opaque
  // run skips the first half), so that each call of onRun knows the kind of its run.
  template <class F>
  bool row(i32 width, F&& onRun) {
    i32 sum = 0;
    for (bool first = true;; first = false) {
      if (!first || !opaque) {
        if (run == end) return false;
        const i32 length = *run++;
        onRun(sum, length, false);
        sum += length;
        if (sum >= width) {
          opaque = true;
          return true;
        }
      }
      if (run == end) return false;
      const i32 length = *run++;
      onRun(sum, length, true);
      sum += length;
      if (sum >= width) {
        opaque = false;
        return true;
      }
    }
  }
};
