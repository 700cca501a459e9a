// waveOut over SDL audio: SDL's audio thread asks for the stream, the host's pull fills it and the
// speaker stage brings it to a desktop's loudness. SDL's dummy driver counts as no device, so the game
// then runs silent without a thread.
#include <SDL.h>

#include <cstring>
#include <optional>

#include "host/host_settings.h"
#include "host/host_speaker.h"
#include "host/host_waveout_backend.h"

namespace {

// The frames SDL asks for at a time, in the probe as in the stream.
constexpr Uint16 kCallbackFrames = 512;

struct SdlStream {
  SDL_AudioDeviceID device = 0;
  HostAudioPull pull = nullptr;
  void* user = nullptr;
  u16 channels = 1;
  std::optional<HostSpeaker> speaker;
};

SdlStream g_stream;

void SDLCALL feed(void*, Uint8* out, int bytes) {
  g_stream.pull(g_stream.user, out, static_cast<size_t>(bytes));
  g_stream.speaker->play(reinterpret_cast<i16*>(out), static_cast<size_t>(bytes) / (2 * g_stream.channels));
}

bool audioReady() {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver && std::strcmp(driver, "dummy") != 0;
}

void SDLCALL silence(void*, Uint8* out, int bytes) { std::memset(out, 0, static_cast<size_t>(bytes)); }

// Whether the default output opens; for drivers that cannot list their devices.
bool defaultOpens() {
  SDL_AudioSpec want{};
  want.freq = 22050;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kCallbackFrames;
  want.callback = silence;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device != 0) SDL_CloseAudioDevice(device);
  return device != 0;
}

u32 deviceCount() {
  if (!audioReady()) return 0;
  const int listed = SDL_GetNumAudioDevices(0);
  if (listed >= 0) return static_cast<u32>(listed);
  return defaultOpens() ? 1 : 0;
}

bool open(u32, u32 rate, u16 channels, HostAudioPull pull, void* user) {
  if (g_stream.device != 0 || !audioReady()) return false;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(rate);
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(channels);
  want.samples = kCallbackFrames;
  want.callback = feed;
  g_stream.pull = pull;
  g_stream.user = user;
  g_stream.channels = channels;
  g_stream.speaker.emplace(HostGetSettings().audioGain, rate, channels);
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware plays.
  g_stream.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (g_stream.device == 0) return false;
  SDL_PauseAudioDevice(g_stream.device, 0);
  return true;
}

void close() {
  if (g_stream.device == 0) return;
  SDL_CloseAudioDevice(g_stream.device);
  g_stream = SdlStream{};
}

}  // namespace

const HostWaveOutBackend& HostSdlWaveOutBackend() {
  static const HostWaveOutBackend backend{deviceCount, open, close, nullptr};
  return backend;
}
