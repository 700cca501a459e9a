// What a waveOut backend does: it plays a stream whose bytes it asks for through pull, from its own
// audio thread. Queues, headers and callbacks stay in host_waveout.cpp, the same for every backend.
#pragma once

#include <cstddef>

#include "base/qx_types.h"

using HostAudioPull = void (*)(void* user, u8* out, size_t bytes);

struct HostWaveOutBackend {
  u32 (*deviceCount)();
  // Starts the stream (16-bit samples); pull may be called from then until close returns.
  bool (*open)(u32 device, u32 rate, u16 channels, HostAudioPull pull, void* user);
  // Stops the stream and joins the audio thread.
  void (*close)();
  // Told of waveOutPause (true) and waveOutRestart (false); may be null.
  void (*paused)(bool paused);
};

const HostWaveOutBackend& HostSdlWaveOutBackend();
const HostWaveOutBackend& HostHeadlessWaveOutBackend();
