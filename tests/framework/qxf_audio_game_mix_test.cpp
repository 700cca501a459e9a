// The game's own mix as a player hears it at the default volumes: the music and the effects started
// through the audio manager, mixed by the device and taken from the headless waveOut's stream. The
// music is a bed: the feed, coin and purchase sounds stand clearly above the music around them
// wherever in a tank's tune they fall, and nothing clips.
#include <gtest/gtest.h>

#include <cstdio>

#include "audio/au_waveout_device.h"
#include "base/qx_status.h"
#include "framework/qxf_audio.h"
#include "host/headless/headless_waveout.h"
#include "host/host_text.h"
#include "platform/qx_memory_source.h"
#include "platform/qx_shell.h"
#include "tests/audio/au_measure.h"
#include "tests/host/host_test_folder.h"
#include "tools/assetgen/sound_pack.h"
#include "tools/lib/resbuild.h"

namespace {

constexpr size_t kEffectWindow = AU_OUTPUT_RATE / 10;  // 100 ms
constexpr size_t kMusicWindow = AU_OUTPUT_RATE / 2;    // the music around an effect: 500 ms about it
constexpr size_t kStep = AU_OUTPUT_RATE / 100;         // windows slide by 10 ms
constexpr u32 kBufferBytes = AU_BUFFER_FRAMES * 4;     // one stereo buffer of the device
constexpr u32 kEffectEvery = 10;                       // buffers between effects: 1.16 s
constexpr double kMargin = 6.0;

struct Effect {
  u32 id;
  const char* name;
};
constexpr Effect kEffects[] = {{4007, "feed"}, {4015, "coin"}, {4003, "purchase"}};
constexpr i32 kTankTunes[] = {0, 1, 2, 3, 4};

class AuGameMix : public ::testing::Test {
 protected:
  void SetUp() override {
    QXResDatabaseBuilder db;
    std::string error;
    const std::filesystem::path data = std::filesystem::path(QX_TEST_SOURCE_DIR) / "game/data";
    ASSERT_TRUE(AssetgenAddSounds(data / "sound", db, error)) << error;
    QXMemorySource& source = QXAddMemorySource();
    for (const QXResBuildResource& r : db.resources) source.put(r.type, r.id, r.data);
    dir = HostTestFolder("au_game_mix");
    ASSERT_TRUE(AssetgenWriteMusic(data / "music", dir / "music.it", error)) << error;
    const QXString folder = HostFromUtf8(dir.string());
    std::copy(folder.begin(), folder.end(), QXGetAppInfo().startupFolder);
    manager = std::make_unique<CQXFAudioManager>(nullptr);
    ASSERT_EQ(manager->init(), QX_OK);
    ASSERT_EQ(manager->loadImpulseTrackerMusic(u"music.it"), QX_OK);
  }
  void TearDown() override {
    if (manager) manager->shutdown();
    std::filesystem::remove_all(dir);
  }

  // The stream of buffers played from the start of a tune, with the effect of slot k started after
  // buffer (k + 1) x kEffectEvery when effects are wanted. Before the tune the device plays silence
  // until its queued buffers hold nothing of what came before, so that two runs start alike.
  std::vector<i16> play(i32 order, u32 buffers, bool effects) {
    manager->playMusic(-1);
    HostHeadlessWaveOutPlay(3 * kBufferBytes);
    HostHeadlessWaveOutTake();
    manager->playMusic(order);
    for (u32 b = 0; b < buffers; ++b) {
      if (effects && b > 0 && b % kEffectEvery == 0) {
        const Effect& e = kEffects[(b / kEffectEvery - 1) % std::size(kEffects)];
        EXPECT_EQ(manager->playSound(e.id, 8, 0, 64, 30), QX_OK);
      }
      HostHeadlessWaveOutPlay(kBufferBytes);
    }
    return HostHeadlessWaveOutTake();
  }

  std::unique_ptr<CQXFAudioManager> manager;
  std::filesystem::path dir;
};

// The RMS of the loudest window of frames in [from, to) of the stereo stream, and where it begins.
std::pair<double, size_t> loudest(const std::vector<i16>& pcm, size_t from, size_t to, size_t frames) {
  std::pair<double, size_t> best{0, from};
  for (size_t f = from; f + frames <= to; f += kStep) {
    const double rms = AuRms(pcm, 2 * f, 2 * (f + frames));
    if (rms > best.first) best = {rms, f};
  }
  return best;
}

}  // namespace

TEST_F(AuGameMix, EffectsStandAboveTheMusicAndNothingClips) {
  ASSERT_TRUE(manager->device()->getChannelBank()->stereo());
  std::vector<double> margins[std::size(kEffects)];
  i32 loudestPeak = 0;
  for (i32 order : kTankTunes) {
    SCOPED_TRACE(order);
    const u32 buffers = 30 * AU_OUTPUT_RATE / AU_BUFFER_FRAMES;
    const std::vector<i16> music = play(order, buffers, false);
    const std::vector<i16> mix = play(order, buffers, true);
    ASSERT_EQ(mix.size(), music.size());
    EXPECT_EQ(AuClipped(mix), 0u);
    loudestPeak = std::max(loudestPeak, AuPeak(mix));
    // What the effects add to the stream: the mix is the music's stream plus theirs.
    std::vector<i16> effects(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) effects[i] = static_cast<i16>(mix[i] - music[i]);
    const size_t frames = mix.size() / 2;
    for (u32 k = 0; (k + 1) * kEffectEvery * AU_BUFFER_FRAMES < frames; ++k) {
      const size_t from = (k + 1) * kEffectEvery * AU_BUFFER_FRAMES;
      const size_t to = std::min(frames, from + kEffectEvery * AU_BUFFER_FRAMES);
      const auto [effect, at] = loudest(effects, from, to, kEffectWindow);
      ASSERT_GT(effect, 0) << kEffects[k % std::size(kEffects)].name << " is not heard";
      const size_t around = at + kEffectWindow / 2 > kMusicWindow / 2 ? at + kEffectWindow / 2 - kMusicWindow / 2 : 0;
      const double bed = AuRms(music, 2 * around, 2 * (around + kMusicWindow));
      margins[k % std::size(kEffects)].push_back(AuDecibels(effect) - AuDecibels(bed));
    }
  }
  for (size_t e = 0; e < std::size(kEffects); ++e) {
    std::vector<double>& m = margins[e];
    ASSERT_FALSE(m.empty());
    std::sort(m.begin(), m.end());
    std::printf("%-9s above the music by at least %.1f dB, by %.1f dB in the median (%zu times)\n", kEffects[e].name,
                m.front(), m[m.size() / 2], m.size());
    EXPECT_GE(m.front(), kMargin) << kEffects[e].name;
  }
  std::printf("loudest sample of the mix: %.1f dBFS\n", AuDecibels(loudestPeak));
}
