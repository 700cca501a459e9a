// Renders a sound effect or a tune of the game through the engine's own mixer and player, to a WAV
// file that a person can listen to:
//   sound_listen sound <sound folder> <id> <out.wav> [stereo]
//   sound_listen tune <music folder> <start order> <seconds> <out.wav> [stereo]
// Effects play as the game plays them beside the music's channels (volume 64 at the default effects
// volume); tunes at the default music volume.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/au_mixer.h"
#include "audio/au_player.h"
#include "audio/au_sample_data.h"
#include "audio/au_song.h"
#include "tools/assetgen/music_module.h"
#include "tools/assetgen/sound_pack.h"
#include "tools/lib/resbuild_wave.h"

namespace {

// The effect channel's volume at the default settings: 64 x (master 64 x 256 >> 8) / 256.
constexpr i16 kEffectVolume = 16;
// The music player's volume at the default settings: master 64 x 256 >> 8.
constexpr i32 kMusicVolume = 64;

bool writeWav(const std::string& path, const std::vector<i16>& pcm, bool stereo) {
  std::vector<u8> image = AuWriteWave16(AU_OUTPUT_RATE, pcm);
  if (stereo) {
    // The writer makes mono: mark the image as two channels of the same rate.
    image[22] = 2;
    const u32 bytesPerSecond = AU_OUTPUT_RATE * 4;
    for (i32 i = 0; i < 4; ++i) image[28 + i] = static_cast<u8>(bytesPerSecond >> (8 * i));
    image[32] = 4;
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return static_cast<bool>(out);
}

int renderSound(const std::string& dir, const std::string& idText, const std::string& path, bool stereo) {
  QXResDatabaseBuilder db;
  std::string error;
  if (!AssetgenAddSounds(dir, db, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
  const u32 id = static_cast<u32>(std::stoul(idText));
  for (const QXResBuildResource& r : db.resources) {
    if (r.type != QXFourCC("WAVE") || r.id != id) continue;
    QXSampleData sample;
    if (sample.init(r.data.data(), static_cast<u32>(r.data.size()), QXSampleData::kPcm) != 0) return 1;
    AuChannelBank bank;
    bank.setOutputRate(AU_OUTPUT_RATE);
    bank.reset(12);  // the four effect channels and the music's eight
    bank.setStereo(stereo);
    AuMixerChannel* ch = bank.channel(0);
    ch->setSample(sample.samples(), sample.samples() + sample.sampleBytes(), nullptr, 34254848 / sample.rate(),
                  sample.bits() == 8 ? AU_FORMAT_U8 : AU_FORMAT_S16);
    ch->setVolume(kEffectVolume);
    ch->setPan(8);
    ch->startNote(1712);
    const u32 frames = sample.sampleBytes() / (sample.bits() / 8) + AU_OUTPUT_RATE / 10;
    std::vector<i16> pcm(frames * (stereo ? 2 : 1));
    bank.mix(pcm.data(), frames);
    return writeWav(path, pcm, stereo) ? 0 : 1;
  }
  std::fprintf(stderr, "no sound %s\n", idText.c_str());
  return 1;
}

int renderTune(const std::string& dir, const std::string& orderText, const std::string& secondsText,
               const std::string& path, bool stereo) {
  MusicSource source;
  AuModule module;
  std::vector<MusicTuneOrders> tunes;
  std::string error;
  if (!MusicReadSource(dir, source, error) || !MusicBuildModule(source, module, tunes, error)) {
    return std::fprintf(stderr, "%s\n", error.c_str()), 1;
  }
  AuImpulseTrackerSong song;
  if (song.loadImage(AuWriteImpulseTracker(module)) != 0) return 1;
  AuChannelBank bank;
  bank.setOutputRate(AU_OUTPUT_RATE);
  bank.setStereo(stereo);
  std::unique_ptr<AuSongPlayer> player(song.createPlayer());
  player->firstMusicChannel = 4;
  player->setSong(&song);
  player->attachBank(&bank);
  player->setVolume(kMusicVolume);
  player->reset();
  player->currentOrder = std::stoi(orderText);
  const u32 frames = static_cast<u32>(std::stod(secondsText) * AU_OUTPUT_RATE);
  std::vector<i16> pcm(frames * (stereo ? 2 : 1));
  bank.mix(pcm.data(), frames);
  player->detach();
  return writeWav(path, pcm, stereo) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  const bool stereo = !a.empty() && a.back() == "stereo";
  const size_t n = a.size() - (stereo ? 1 : 0);
  try {
    if (n == 4 && a[0] == "sound") return renderSound(a[1], a[2], a[3], stereo);
    if (n == 5 && a[0] == "tune") return renderTune(a[1], a[2], a[3], a[4], stereo);
  } catch (const std::exception&) {
    // A number that does not read falls through to the usage.
  }
  std::fprintf(stderr,
               "usage: sound_listen sound <sound folder> <id> <out.wav> [stereo]\n"
               "       sound_listen tune <music folder> <start order> <seconds> <out.wav> [stereo]\n");
  return 2;
}
