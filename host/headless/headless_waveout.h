// The headless waveOut: no audio thread; the test plays the stream by pulling bytes, which runs the
// "buffer done" callbacks on the test's thread, and reads back what was played.
#pragma once

#include <functional>
#include <vector>

#include "base/qx_types.h"

struct HostHeadlessWaveOutStats {
  u32 opens = 0;
  u32 closes = 0;
  u32 pauses = 0;
  u32 restarts = 0;
};

// Devices the headless host reports (1 after a reset) and how many opens fail from now on.
void HostHeadlessWaveOutSetDevices(u32 count, u32 failingOpens = 0);
// Plays bytes of the open stream (nothing when none is open) and keeps them; answers whether a
// stream was open. Any thread may play, as an audio thread would; closing waits for it.
bool HostHeadlessWaveOutPlay(size_t bytes);
// Runs at every close, where a host joins its audio thread, so a test can look at what the closing
// thread holds then.
void HostHeadlessWaveOutOnClose(std::function<void()> hook);
// The samples played since the last take.
std::vector<i16> HostHeadlessWaveOutTake();
HostHeadlessWaveOutStats HostHeadlessWaveOutGetStats();
void HostHeadlessWaveOutReset();
