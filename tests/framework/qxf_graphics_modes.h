// The graphics-mode list a framework test needs before the application's init can choose a screen
// mode: a memory source offering the game's two modes, 67 (240 x 240) and 69 (320 x 240).
#pragma once

#include "platform/qx_bytes.h"
#include "tests/platform/qx_memory_source.h"

inline QXMemorySource& QXFTestAddScreenModes() {
  QXByteWriter modes;
  for (u16 id : {u16{67}, u16{69}}) {
    modes.u16be(id);
    modes.zeros(8);
  }
  // The manager reads a source's mode list when the source is added.
  auto* source = new QXMemorySource;
  source->put(QXFourCC("qGML"), 0, modes.bytes());
  QXGetResourceManager().addSource(source);
  return *source;
}
