#include "host/host_waveout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "host/host_settings.h"
#include "tests/host/host_test_folder.h"

namespace {

// Two buffers of numbered samples, refilled with the next numbers as each finishes.
struct Stream {
  std::mutex mutex;
  std::condition_variable changed;
  WAVEHDR headers[2] = {};
  std::vector<i16> data[2];
  i16 next = 0;
  int done = 0;
  bool closing = false;

  void fill(HWAVEOUT h, WAVEHDR* header) {
    auto* samples = reinterpret_cast<i16*>(header->lpData);
    for (DWORD i = 0; i < header->dwBufferLength / 2; ++i) samples[i] = next++;
    waveOutUnprepareHeader(h, header, sizeof(WAVEHDR));
    waveOutPrepareHeader(h, header, sizeof(WAVEHDR));
    waveOutWrite(h, header, sizeof(WAVEHDR));
  }
  static void callback(HWAVEOUT h, UINT message, DWORD_PTR instance, DWORD_PTR header, DWORD_PTR) {
    auto* s = reinterpret_cast<Stream*>(instance);
    if (message != WOM_DONE) return;
    std::lock_guard<std::mutex> lock(s->mutex);
    if (s->closing) return;
    s->fill(h, reinterpret_cast<WAVEHDR*>(header));
    ++s->done;
    s->changed.notify_all();
  }
};

}  // namespace

// The SDL backend over SDL's disk driver: what SDL's audio thread writes is the queued buffers in
// order, however SDL chunks them (with no gain, so the numbers come out as they went in). The wait is
// for SDL's own thread to get that far.
TEST(HostWaveOut, SdlPlaysTheQueuedBuffersInOrder) {
  const std::filesystem::path file = HostTestFolder("host_waveout") / "disk.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  HostSettings settings = HostGetSettings();
  settings.backend = HostBackend::Sdl;
  settings.audioGain = 0;
  HostSetSettings(settings);
  ASSERT_GE(waveOutGetNumDevs(), 1u);
  Stream s;
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  HWAVEOUT h = nullptr;
  ASSERT_EQ(waveOutOpen(&h, 0, &format, reinterpret_cast<DWORD_PTR>(&Stream::callback),
                        reinterpret_cast<DWORD_PTR>(&s), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    for (int i = 0; i < 2; ++i) {
      s.data[i].resize(2560);
      s.headers[i].lpData = reinterpret_cast<char*>(s.data[i].data());
      s.headers[i].dwBufferLength = 5120;
      s.fill(h, &s.headers[i]);
    }
    EXPECT_TRUE(s.changed.wait_for(lock, std::chrono::seconds(20), [&] { return s.done >= 8; }));
    s.closing = true;
  }
  EXPECT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<i16> played(bytes.size() / 2);
  std::memcpy(played.data(), bytes.data(), played.size() * 2);
  // Silence may come first, before the first buffer was queued; from the first sample on the
  // numbers run on without a gap through every finished buffer.
  size_t at = 0;
  while (at + 1 < played.size() && !(played[at] == 0 && played[at + 1] == 1)) ++at;
  ASSERT_GE(played.size() - at, 8u * 2560);
  for (size_t i = 0; i < 8u * 2560; ++i) ASSERT_EQ(played[at + i], static_cast<i16>(i)) << i;
  std::filesystem::remove(file);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
}
