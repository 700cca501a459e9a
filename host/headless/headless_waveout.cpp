#include "host/headless/headless_waveout.h"

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "host/host_waveout_backend.h"

namespace {

struct HeadlessStream {
  std::mutex mutex;
  u32 devices = 1;
  u32 failingOpens = 0;
  bool open = false;
  u32 pulling = 0;  // plays under way, which close waits for as a host joins its audio thread
  std::condition_variable idle;
  HostAudioPull pull = nullptr;
  void* user = nullptr;
  std::function<void()> onClose;
  std::vector<u8> played;  // bytes, so that odd-sized pulls keep their order
  HostHeadlessWaveOutStats stats;
};

// At namespace scope, so that it outlives any object made after start-up that resets the host as it goes.
HeadlessStream g_stream;

HeadlessStream& stream() { return g_stream; }

u32 deviceCount() {
  std::lock_guard<std::mutex> lock(stream().mutex);
  return stream().devices;
}

bool open(u32, u32, u16, HostAudioPull pull, void* user) {
  HeadlessStream& s = stream();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.open) return false;
  if (s.failingOpens > 0) {
    --s.failingOpens;
    return false;
  }
  s.open = true;
  s.pull = pull;
  s.user = user;
  ++s.stats.opens;
  return true;
}

void close() {
  HeadlessStream& s = stream();
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    hook = s.onClose;
  }
  if (hook) hook();
  std::unique_lock<std::mutex> lock(s.mutex);
  s.open = false;
  s.idle.wait(lock, [&s] { return s.pulling == 0; });
  s.pull = nullptr;
  s.user = nullptr;
  ++s.stats.closes;
}

void paused(bool on) {
  HeadlessStream& s = stream();
  std::lock_guard<std::mutex> lock(s.mutex);
  ++(on ? s.stats.pauses : s.stats.restarts);
}

}  // namespace

const HostWaveOutBackend& HostHeadlessWaveOutBackend() {
  static const HostWaveOutBackend backend{deviceCount, open, close, paused};
  return backend;
}

void HostHeadlessWaveOutSetDevices(u32 count, u32 failingOpens) {
  HeadlessStream& s = stream();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.devices = count;
  s.failingOpens = failingOpens;
}

bool HostHeadlessWaveOutPlay(size_t bytes) {
  HeadlessStream& s = stream();
  HostAudioPull pull;
  void* user;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.open) return false;
    pull = s.pull;
    user = s.user;
    ++s.pulling;
  }
  // Pulled without the stream's lock, as an audio thread would: the callbacks take their own locks.
  std::vector<u8> bytesOut(bytes);
  pull(user, bytesOut.data(), bytes);
  std::lock_guard<std::mutex> lock(s.mutex);
  s.played.insert(s.played.end(), bytesOut.begin(), bytesOut.end());
  --s.pulling;
  s.idle.notify_all();
  return true;
}

std::vector<i16> HostHeadlessWaveOutTake() {
  HeadlessStream& s = stream();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<i16> out(s.played.size() / 2);
  if (out.empty()) return out;  // memcpy must not see the empty vectors' null pointers
  std::memcpy(out.data(), s.played.data(), out.size() * sizeof(i16));
  s.played.erase(s.played.begin(), s.played.begin() + static_cast<std::ptrdiff_t>(out.size() * 2));
  return out;
}

void HostHeadlessWaveOutOnClose(std::function<void()> hook) {
  HeadlessStream& s = stream();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.onClose = std::move(hook);
}

HostHeadlessWaveOutStats HostHeadlessWaveOutGetStats() {
  HeadlessStream& s = stream();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.stats;
}

void HostHeadlessWaveOutReset() {
  HeadlessStream& s = stream();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.devices = 1;
  s.failingOpens = 0;
  s.played.clear();
  s.stats = {};
  s.onClose = nullptr;
}
