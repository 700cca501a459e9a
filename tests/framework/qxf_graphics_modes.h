// The graphics-mode list a framework test needs before the application's init can choose a screen
// mode: a memory source offering the game's two modes, 67 (240 x 240) and 69 (320 x 240).
#pragma once

#include "platform/qx_resource.h"
#include "tests/platform/qx_memory_source.h"
#include "tools/lib/resbuild_qgml.h"

inline QXMemorySource& QXFTestAddScreenModes() {
  // The manager reads a source's mode list when the source is added.
  auto* source = new QXMemorySource;
  source->put(QXFourCC("qGML"), 0, QXResModeList({{67, 16, 240, 240}, {69, 16, 320, 240}}));
  QXGetResourceManager().addSource(source);
  return *source;
}
