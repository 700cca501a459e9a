// The game's own mix as a player hears it at the default volumes: the music and the effects started
// through the audio manager, mixed by the device and taken from the headless waveOut's stream, and
// once more as the desktop plays it, through SDL and the speaker stage. The music is a bed: the feed,
// coin and purchase sounds stand clearly above the music around them wherever in a tank's tune they
// fall, nothing clips and no peak between the samples passes 1 dB under full scale. The tunes are
// about equally loud, so that an effect over the loudest of them passes the stage about as it passes
// it over any other.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <thread>
#include <tuple>

#include "audio/au_waveout_device.h"
#include "base/qx_status.h"
#include "framework/qxf_audio.h"
#include "host/headless/headless_waveout.h"
#include "host/host_settings.h"
#include "host/host_speaker.h"
#include "host/host_text.h"
#include "platform/qx_memory_source.h"
#include "platform/qx_shell.h"
#include "tests/audio/au_measure.h"
#include "tests/host/host_test_folder.h"
#include "tools/assetgen/music_module.h"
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
// What the slots of a play start in turn: each effect alone, and where a play has a fourth slot, the
// loudest moment of a level as a played one shows it: the feed sound on every effect channel at once,
// as quick taps drop pellets.
constexpr const char* kSlotNames[] = {"feed", "coin", "purchase", "4 x feed"};
constexpr size_t kSingles = std::size(kEffects), kWithBusy = kSingles + 1;
// The aliens' arrivals and the pets' sparkle, which the game plays at 74 where the other sounds play
// at 64.
constexpr u32 kLouderSounds[] = {4009, 4012, 4014, 4017, 4018, 4020, 4028};
constexpr i16 kLouderVolume = 74, kVolume = 64;

i16 gameVolume(u32 id) {
  return std::find(std::begin(kLouderSounds), std::end(kLouderSounds), id) != std::end(kLouderSounds) ? kLouderVolume
                                                                                                       : kVolume;
}

// The frames of one pass through a tune: its rows of speed ticks, each a whole number of frames.
size_t passFrames(const MusicTuneOrders& t) {
  return static_cast<size_t>(t.rows * t.speed) * (AU_OUTPUT_RATE / ((2 * t.tempo) / 5));
}

void startSlot(CQXFAudioManager& manager, size_t slot) {
  for (u16 k = 0; k < (slot < kSingles ? 1 : AU_EFFECT_SLOTS); ++k) {
    EXPECT_EQ(manager.playSound(kEffects[slot < kSingles ? slot : 0].id, 8, 0, 64, 30), QX_OK);
  }
}

class AuGameMix : public ::testing::Test {
 protected:
  void SetUp() override {
    QXResDatabaseBuilder db;
    std::string error;
    const std::filesystem::path data = std::filesystem::path(QX_TEST_SOURCE_DIR) / "game/data";
    ASSERT_TRUE(AssetgenAddSounds(data / "sound", db, error)) << error;
    QXMemorySource& source = QXAddMemorySource();
    for (const QXResBuildResource& r : db.resources) {
      source.put(r.type, r.id, r.data);
      if (r.type == QXFourCC("WAVE")) sounds.push_back(r.id);
    }
    dir = HostTestFolder("au_game_mix");
    ASSERT_TRUE(AssetgenWriteMusic(data / "music", dir / "music.it", error)) << error;
    MusicSource music;
    AuModule module;
    ASSERT_TRUE(MusicReadSource(data / "music", music, error) && MusicBuildModule(music, module, tunes, error)) << error;
    const QXString folder = HostFromUtf8(dir.string());
    std::copy(folder.begin(), folder.end(), QXGetAppInfo().startupFolder);
    start();
  }
  void TearDown() override {
    if (manager) manager->shutdown();
    std::filesystem::remove_all(dir);
  }

  void start() {
    manager = std::make_unique<CQXFAudioManager>(nullptr);
    ASSERT_EQ(manager->init(), QX_OK);
    ASSERT_EQ(manager->loadImpulseTrackerMusic(u"music.it"), QX_OK);
  }

  // The stream of buffers played from the start of a tune, starting(b) called before buffer b to start
  // what effects it will. Before the tune the device plays silence until its queued buffers hold
  // nothing of what came before, so that two runs start alike.
  std::vector<i16> playWith(i32 order, u32 buffers, const std::function<void(u32)>& starting) {
    manager->playMusic(-1);
    HostHeadlessWaveOutPlay(3 * kBufferBytes);
    HostHeadlessWaveOutTake();
    manager->playMusic(order);
    for (u32 b = 0; b < buffers; ++b) {
      starting(b);
      HostHeadlessWaveOutPlay(kBufferBytes);
    }
    return HostHeadlessWaveOutTake();
  }
  // With the effect of slot k started after buffer (k + 1) x kEffectEvery when effects are wanted.
  std::vector<i16> play(i32 order, u32 buffers, bool effects) {
    return playWith(order, buffers, [&](u32 b) {
      if (effects && b > 0 && b % kEffectEvery == 0) startSlot(*manager, (b / kEffectEvery - 1) % kSingles);
    });
  }

  // The stream of one start of the effects: each sound at its pan, all at the default volume, with the
  // music's channels beside them but the music silent, until they have played out.
  std::vector<i16> effects(const std::vector<std::pair<u32, i16>>& sounds, i16 volume = kVolume) {
    manager->setMusicMuted(1);
    manager->playMusic(-1);
    HostHeadlessWaveOutPlay(3 * kBufferBytes);
    HostHeadlessWaveOutTake();
    manager->playMusic(kTitleTune);
    for (const auto& [id, pan] : sounds) EXPECT_EQ(manager->playSound(id, pan, 0, volume, 30), QX_OK);
    for (u32 b = 0; b < kEffectBuffers; ++b) HostHeadlessWaveOutPlay(kBufferBytes);
    manager->setMusicMuted(0);
    return HostHeadlessWaveOutTake();
  }

  static constexpr i32 kTitleTune = 4;
  static constexpr u32 kEffectBuffers = 16;  // 1.9 s: longer than the longest sound

  std::unique_ptr<CQXFAudioManager> manager;
  std::filesystem::path dir;
  std::vector<u32> sounds;
  std::vector<MusicTuneOrders> tunes;
};

// The deepest cut (dB) the desktop's speaker stage made to the stereo frames [from, to) of the mix,
// out being what it played, wherever the raised stream is louder than -30 dBFS.
double deepestCut(const std::vector<i16>& mix, const std::vector<i16>& out, size_t from, size_t to) {
  const double gain = std::pow(10.0, HostSettings().audioGain / 20.0);
  double cutDb = 0;
  for (size_t i = 2 * from; i < 2 * to && i + 2 * kHostSpeakerDelay < mix.size(); ++i) {
    const double meant = std::abs(mix[i] * gain);
    if (meant < 1000) continue;
    cutDb = std::max(cutDb, 20 * std::log10(meant / std::max(1, std::abs(static_cast<i32>(out[i + 2 * kHostSpeakerDelay])))));
  }
  return cutDb;
}

// The stream through the desktop's speaker stage at its default gain, and the deepest cut its limiter
// made (dB).
std::vector<i16> desktop(const std::vector<i16>& mix, double& cutDb) {
  std::vector<i16> out = mix;
  HostSpeaker(HostSettings().audioGain, AU_OUTPUT_RATE, 2).play(out.data(), out.size() / 2);
  cutDb = deepestCut(mix, out, 0, mix.size() / 2);
  return out;
}

// The RMS of the loudest window of frames in [from, to) of the stereo stream, and where it begins.
std::pair<double, size_t> loudest(const std::vector<i16>& pcm, size_t from, size_t to, size_t frames) {
  std::pair<double, size_t> best{0, from};
  for (size_t f = from; f + frames <= to; f += kStep) {
    const double rms = AuRms(pcm, 2 * f, 2 * (f + frames));
    if (rms > best.first) best = {rms, f};
  }
  return best;
}

// How far the effects stand above the music around them, by slot: the k-th effects, of slot k modulo
// the slots, start within the frames regions[k] of the mix, whose music alone is the other stream;
// what they add is the mix less the music.
using Margins = std::vector<double>[kWithBusy];
void measure(const std::vector<i16>& music, const std::vector<i16>& mix,
             const std::vector<std::pair<size_t, size_t>>& regions, size_t slots, Margins& margins) {
  ASSERT_EQ(mix.size(), music.size());
  std::vector<i16> effects(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) effects[i] = static_cast<i16>(mix[i] - music[i]);
  for (size_t k = 0; k < regions.size(); ++k) {
    const auto [effect, at] = loudest(effects, regions[k].first, regions[k].second, kEffectWindow);
    ASSERT_GT(effect, 0) << kSlotNames[k % slots] << " is not heard";
    const size_t around = at + kEffectWindow / 2 > kMusicWindow / 2 ? at + kEffectWindow / 2 - kMusicWindow / 2 : 0;
    const double bed = AuRms(music, 2 * around, 2 * (around + kMusicWindow));
    margins[k % slots].push_back(AuDecibels(effect) - AuDecibels(bed));
  }
}

void expectMargins(Margins& margins, size_t slots) {
  for (size_t e = 0; e < slots; ++e) {
    std::vector<double>& m = margins[e];
    ASSERT_FALSE(m.empty());
    std::sort(m.begin(), m.end());
    std::printf("%-9s above the music by at least %.1f dB, by %.1f dB in the median (%zu times)\n", kSlotNames[e],
                m.front(), m[m.size() / 2], m.size());
    EXPECT_GE(m.front(), kMargin) << kSlotNames[e];
  }
}

}  // namespace

TEST_F(AuGameMix, EffectsStandAboveTheMusicAndNothingClips) {
  ASSERT_TRUE(manager->device()->getChannelBank()->stereo());
  Margins margins;
  i32 loudestPeak = 0;
  for (i32 order : kTankTunes) {
    SCOPED_TRACE(order);
    const u32 buffers = 30 * AU_OUTPUT_RATE / AU_BUFFER_FRAMES;
    const std::vector<i16> music = play(order, buffers, false);
    const std::vector<i16> mix = play(order, buffers, true);
    EXPECT_EQ(AuClipped(mix), 0u);
    loudestPeak = std::max(loudestPeak, AuPeak(mix));
    std::vector<std::pair<size_t, size_t>> regions;
    const size_t frames = mix.size() / 2;
    for (u32 k = 0; (k + 1) * kEffectEvery * AU_BUFFER_FRAMES < frames; ++k) {
      const size_t from = (k + 1) * kEffectEvery * AU_BUFFER_FRAMES;
      regions.emplace_back(from, std::min(frames, from + kEffectEvery * AU_BUFFER_FRAMES));
    }
    measure(music, mix, regions, kSingles, margins);
  }
  expectMargins(margins, kSingles);
  std::printf("loudest sample of the mix: %.1f dBFS\n", AuDecibels(loudestPeak));
}

// Every sound alone at the centre and hard at either edge (the pans 0 and 15 put 15/16 of it on one
// side, the centre 8/16), through the desktop's speaker stage: the limiter leaves an effect at the
// centre as it is and takes at most 3 dB off one at an edge, so that it works only where effects
// stack; and every sound stands at least 6 dB above the loudest of the game's tunes.
TEST_F(AuGameMix, AnEffectAlonePassesTheSpeakerStageAndStandsAboveTheMusic) {
  double loudestTune = 0;
  for (i32 order : {0, 1, 2, 3, 4, 10}) {
    const std::vector<i16> music = play(order, 20 * AU_OUTPUT_RATE / AU_BUFFER_FRAMES, false);
    loudestTune = std::max(loudestTune, AuRms(music, 0, music.size()));
  }
  ASSERT_EQ(sounds.size(), 28u);
  size_t cutAtCentre = 0, cutPast3AtEdge = 0;
  double deepestAtCentre = 0, deepestAtEdge = 0, leastMargin = 99;
  std::printf("sound  cut: right  centre  left (dB)  above the music (dB)\n");
  for (u32 id : sounds) {
    double cut[3];
    const i16 pans[] = {0, 8, 15};
    double loudness = 0;
    for (size_t p = 0; p < 3; ++p) {
      const std::vector<i16> mix = effects({{id, pans[p]}});
      desktop(mix, cut[p]);
      if (pans[p] == 8) loudness = loudest(mix, 0, mix.size() / 2, kEffectWindow).first;
    }
    const double margin = AuDecibels(loudness) - AuDecibels(loudestTune);
    std::printf("%u  %10.2f  %6.2f  %4.2f  %14.1f\n", id, cut[0], cut[1], cut[2], margin);
    cutAtCentre += cut[1] > 0.05;
    cutPast3AtEdge += std::max(cut[0], cut[2]) > 3;
    deepestAtCentre = std::max(deepestAtCentre, cut[1]);
    deepestAtEdge = std::max({deepestAtEdge, cut[0], cut[2]});
    leastMargin = std::min(leastMargin, margin);
    EXPECT_GE(margin, kMargin) << id;
  }
  std::printf("cut at the centre: %zu of %zu (deepest %.2f dB); more than 3 dB at an edge: %zu (deepest %.2f dB); "
              "above the music by at least %.1f dB\n",
              cutAtCentre, sounds.size(), deepestAtCentre, cutPast3AtEdge, deepestAtEdge, leastMargin);
  EXPECT_EQ(cutAtCentre, 0u);
  EXPECT_EQ(cutPast3AtEdge, 0u);
}

// The bright ones, whose noise peaks between the samples: the shot and the purchase, alone hard at an
// edge and four at once, stay at or under -1 dB of full scale however a meter or resampler reads them.
TEST_F(AuGameMix, TheDesktopKeepsTheTruePeakUnderFullScale) {
  for (u32 id : {u32{4027}, u32{4003}}) {
    for (u16 count : {u16{1}, AU_EFFECT_SLOTS}) {
      SCOPED_TRACE(testing::Message() << count << " x sound " << id);
      const std::vector<std::pair<u32, i16>> stacked(count, {id, 15});
      double cut = 0;
      const std::vector<i16> out = desktop(effects(stacked), cut);
      EXPECT_LE(AuTruePeakDb(out, 2), -1.0);
      EXPECT_LT(AuPeak(out), 32767);
    }
  }
}

// Every tune once through as the desktop plays it, measured as a loudness meter reads it: the tunes
// stand within 1.5 LU of one another and none falls under -25 LUFS, so the bed stays at a desktop's
// level. Over the loudest of them every sound, at the volume the game plays it and hard at either edge
// (the pans 0 and 15), started at one moment of the tune after another, loses at most 3 dB to the
// limiter.
TEST_F(AuGameMix, TheTunesAreAboutEquallyLoudAndAnEffectAtAnEdgeOverTheLoudestPassesTheStage) {
  double quietest = 0, loudest = -99;
  i32 loudestOrder = -1;
  std::printf("tune      order   LUFS\n");
  for (const MusicTuneOrders& t : tunes) {
    const size_t frames = passFrames(t);
    std::vector<i16> music = playWith(t.orders.front(), static_cast<u32>((frames - 1) / AU_BUFFER_FRAMES + 1), [](u32) {});
    music.resize(2 * frames);
    double cut = 0;
    const double lufs = AuLoudness(desktop(music, cut), 2, AU_OUTPUT_RATE);
    std::printf("%-9s %5d  %5.1f\n", t.name.c_str(), t.orders.front(), lufs);
    EXPECT_EQ(cut, 0) << t.name << ": the music alone passes the stage as it is";
    quietest = std::min(quietest, lufs);
    if (lufs > loudest) loudest = lufs, loudestOrder = t.orders.front();
  }
  std::printf("spread %.1f LU\n", loudest - quietest);
  EXPECT_LE(loudest - quietest, 1.5);
  EXPECT_GE(quietest, -25.0);

  constexpr u32 kEvery = 18;  // buffers between the sounds' starts: 2.1 s, the longest sound and the release
  constexpr i16 kPans[] = {0, 15};
  std::vector<std::pair<u32, i16>> starts;
  for (u32 id : sounds) {
    for (i16 pan : kPans) starts.emplace_back(id, pan);
  }
  const u32 buffers = static_cast<u32>(starts.size() + 1) * kEvery;
  const std::vector<i16> mix = playWith(loudestOrder, buffers, [&](u32 b) {
    if (b == 0 || b % kEvery != 0 || b / kEvery > starts.size()) return;
    const auto [id, pan] = starts[b / kEvery - 1];
    EXPECT_EQ(manager->playSound(id, pan, 0, gameVolume(id), 30), QX_OK);
  });
  double cut = 0;
  const std::vector<i16> out = desktop(mix, cut);
  double deepest = 0;
  std::printf("over tune %d, sound (volume)  cut: right  left (dB)\n", loudestOrder);
  for (size_t k = 0; k < starts.size(); k += 2) {
    double sides[2];
    for (size_t p = 0; p < 2; ++p) {
      const size_t from = (k + p + 1) * kEvery * AU_BUFFER_FRAMES;
      sides[p] = deepestCut(mix, out, from, from + kEvery * AU_BUFFER_FRAMES);
      EXPECT_LE(sides[p], 3.0) << "sound " << starts[k].first << " at pan " << kPans[p];
    }
    std::printf("%u (%d)  %10.2f  %4.2f\n", starts[k].first, gameVolume(starts[k].first), sides[0], sides[1]);
    deepest = std::max({deepest, sides[0], sides[1]});
  }
  std::printf("deepest cut at an edge over the loudest tune: %.2f dB\n", deepest);
}

namespace {

// Under an effect the limiter meets the music's own peaks too, so how much it takes off depends on
// where in a tune the effect starts. An effect starts at the start of a device buffer, and so does a
// tune; but a looping tune moves on by the part of a buffer that its pass leaves over, so that later
// passes start effects between the first pass's buffers (a tank's pass, 64-row patterns of 6 ticks of
// 441 frames, leaves a multiple of 128 frames over).
constexpr size_t kFineStep = 128;
// The stage's delay and hold: before them, the music alone has passed the stage as it is.
constexpr size_t kStageReach = 1024;

struct Start {
  i32 order;     // the tune's start order
  size_t frame;  // from the tune's start
  u32 id;
  i16 pan;
};
// The starts that a sweep of every sound over every tune found the limiter deepest in: the deepest of
// each sound the game plays louder, and where the shooter's arrival went deepest before its trim.
constexpr Start kWorstStarts[] = {
    {8, 426752, 4020, 15}, {8, 225280, 4020, 15}, {8, 473600, 4017, 15}, {1, 248320, 4018, 15},
    {1, 248320, 4018, 0},  {3, 553856, 4014, 15}, {1, 97280, 4014, 15},  {8, 195328, 4014, 15},
    {8, 414720, 4009, 15}, {0, 238208, 4028, 15}, {3, 849536, 4012, 0},
};

// One sound as the mix holds it alone, from the frame it starts in to its last.
std::vector<i16> trimmed(std::vector<i16> pcm) {
  size_t last = pcm.size();
  while (last > 0 && pcm[last - 1] == 0) --last;
  pcm.resize((last + 1) & ~size_t{1});
  return pcm;
}

// The deepest cut (dB) the desktop's stage makes where the sound starts at frame at of the music: the
// mixer's sum is the sum of what its channels give, to the last bit.
double cutAt(const std::vector<i16>& music, const std::vector<i16>& sound, size_t at) {
  const size_t from = at > kStageReach ? at - kStageReach : 0;
  const size_t to = std::min(music.size() / 2, at + sound.size() / 2 + kStageReach);
  std::vector<i16> mix(music.begin() + static_cast<std::ptrdiff_t>(2 * from), music.begin() + static_cast<std::ptrdiff_t>(2 * to));
  for (size_t i = 0; i < sound.size() && 2 * (at - from) + i < mix.size(); ++i) {
    i16& s = mix[2 * (at - from) + i];
    s = static_cast<i16>(std::clamp(s + sound[i], -32768, 32767));
  }
  double cut = 0;
  desktop(mix, cut);
  return cut;
}

}  // namespace

// Every sound at the volume the game plays it, hard at either edge, over every tune, started at one
// moment of the tune after another: the limiter takes at most 3 dB off it wherever it falls. The whole
// sweep is long (QX_SOUND_STARTS_ALL=1: every buffer of every tune's pass, and every kFineStep frames
// about the deepest of those); by default it is made at the starts it found deepest, each played as
// the game plays it, which shows the sweep's sum to be the mix.
TEST_F(AuGameMix, AnEffectAtAnEdgePassesTheStageWhereverInATuneItStarts) {
  const char* all = std::getenv("QX_SOUND_STARTS_ALL");
  const bool whole = all && std::string(all) == "1";
  // Each sound alone and each tune once through and on, those the starts need.
  std::map<std::pair<u32, i16>, std::vector<i16>> alone;
  size_t longest = 0;
  for (u32 id : sounds) {
    for (i16 pan : {i16{0}, i16{15}}) {
      if (!whole && std::none_of(std::begin(kWorstStarts), std::end(kWorstStarts),
                                 [&](const Start& s) { return s.id == id && s.pan == pan; })) {
        continue;
      }
      std::vector<i16>& pcm = alone[{id, pan}] = trimmed(effects({{id, pan}}, gameVolume(id)));
      longest = std::max(longest, pcm.size() / 2);
    }
  }
  std::map<i32, std::vector<i16>> music;
  std::map<i32, size_t> passes;
  for (const MusicTuneOrders& t : tunes) {
    const i32 order = t.orders.front();
    const size_t frames = passFrames(t);
    size_t end = whole ? frames : 0;
    for (const Start& s : kWorstStarts) end = s.order == order && !whole ? std::max(end, s.frame + 1) : end;
    if (end == 0) continue;
    passes[order] = frames;
    music[order] = playWith(order, static_cast<u32>((end + longest + kStageReach) / AU_BUFFER_FRAMES + 2), [](u32) {});
  }
  using Cut = std::pair<double, Start>;
  const auto deepestFirst = [](std::vector<Cut>& cuts) {
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.first > b.first; });
  };
  // The cut at every start, on four threads.
  const auto sweep = [&](const std::vector<Start>& starts) {
    std::vector<Cut> cuts(starts.size());
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        for (size_t i = t; i < starts.size(); i += 4) {
          const Start& s = starts[i];
          cuts[i] = {cutAt(music.at(s.order), alone.at({s.id, s.pan}), s.frame), s};
        }
      });
    }
    for (std::thread& t : threads) t.join();
    return cuts;
  };
  std::vector<Cut> found;
  if (whole) {
    std::vector<Start> coarse;
    for (const auto& [order, frames] : passes) {
      for (const auto& [sound, pcm] : alone) {
        for (size_t at = 0; at < frames; at += AU_BUFFER_FRAMES) coarse.push_back({order, at, sound.first, sound.second});
      }
    }
    found = sweep(coarse);
    deepestFirst(found);
    // About every start within half a decibel of the bound and the four deepest of each sound at each
    // edge, every fine step within a buffer on either side.
    std::map<std::pair<u32, i16>, size_t> taken;
    std::set<std::tuple<i32, size_t, u32, i16>> near;
    for (const auto& [cut, s] : found) {
      if (taken[{s.id, s.pan}]++ >= 4 && cut < 2.5) continue;
      for (size_t at = s.frame > AU_BUFFER_FRAMES ? s.frame - AU_BUFFER_FRAMES : 0; at <= s.frame + AU_BUFFER_FRAMES; at += kFineStep) {
        if (at % AU_BUFFER_FRAMES != 0) near.insert({s.order, at, s.id, s.pan});
      }
    }
    std::vector<Start> fine;
    for (const auto& [order, at, id, pan] : near) fine.push_back({order, at, id, pan});
    const std::vector<Cut> more = sweep(fine);
    found.insert(found.end(), more.begin(), more.end());
    deepestFirst(found);
    std::printf("%zu starts; each sound's deepest: sound  cut (dB)  order  frame  pan\n", found.size());
    std::map<u32, bool> shown;
    for (const auto& [cut, s] : found) {
      if (!shown[s.id]) std::printf("%u  %5.2f  %5d  %7zu  %d\n", s.id, cut, s.order, s.frame, s.pan);
      shown[s.id] = true;
    }
  } else {
    std::vector<Start> starts(std::begin(kWorstStarts), std::end(kWorstStarts));
    found = sweep(starts);
    // Those at a buffer's start once more as the game plays them: the sound started through the
    // manager over the tune, the stream through the stage from the tune's start.
    for (const auto& [cut, s] : found) {
      if (s.frame % AU_BUFFER_FRAMES != 0) continue;
      const u32 at = static_cast<u32>(s.frame / AU_BUFFER_FRAMES);
      const size_t frames = alone.at({s.id, s.pan}).size() / 2;
      const std::vector<i16> mix = playWith(s.order, at + static_cast<u32>((frames + kStageReach) / AU_BUFFER_FRAMES + 2), [&, &start = s](u32 b) {
        if (b == at) {
          EXPECT_EQ(manager->playSound(start.id, start.pan, 0, gameVolume(start.id), 30), QX_OK);
        }
      });
      std::vector<i16> out = mix;
      HostSpeaker(HostSettings().audioGain, AU_OUTPUT_RATE, 2).play(out.data(), out.size() / 2);
      EXPECT_NEAR(deepestCut(mix, out, s.frame, s.frame + frames + kStageReach), cut, 0.05)
          << "sound " << s.id << " at pan " << s.pan << " over order " << s.order << " from frame " << s.frame;
    }
  }
  std::printf("deepest starts: cut (dB)  order  frame  sound  pan\n");
  for (size_t i = 0; i < std::min<size_t>(found.size(), 24); ++i) {
    const auto& [cut, s] = found[i];
    std::printf("%5.2f  %5d  %7zu  %u  %d\n", cut, s.order, s.frame, s.id, s.pan);
  }
  for (const auto& [cut, s] : found) {
    EXPECT_LE(cut, 3.0) << "sound " << s.id << " at pan " << s.pan << " over order " << s.order << " from frame " << s.frame;
  }
}

namespace {

// The same through the desktop's output: the SDL backend over SDL's disk driver, which writes what
// SDL's audio thread plays to a file as fast as the thread goes, at the speaker stage's own gain.
class AuGameMixSdl : public AuGameMix {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    HostSettings settings = HostGetSettings();
    settings.backend = HostBackend::Sdl;
    settings.audioGain = HostSettings().audioGain;
    HostSetSettings(settings);
    AuGameMix::SetUp();
  }
  void TearDown() override {
    AuGameMix::TearDown();
    std::filesystem::remove(file);
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIODELAY");
    ::unsetenv("SDL_DISKAUDIOFILE");
  }

  // A tune played from its start, as SDL wrote it from the tune's first sound on: with effects, until
  // kSdlSlots slots of them have started and played out, and buffers is then how long that took in the
  // device's buffers; without, for the given buffers. The audio thread runs by itself: a slot starts
  // once the device has refilled kSdlEffectEvery buffers since the last (later on a busy machine),
  // with the device locked so that its effects start whole at the next buffer, and regions gets the
  // frames of the stream within which they begin.
  std::vector<i16> capture(i32 order, u32& buffers, bool effects, std::vector<std::pair<size_t, size_t>>& regions) {
    if (manager) manager->shutdown();
    start();
    AuWin32AudioDevice* device = manager->device();
    device->lock();
    manager->playMusic(order);
    const u32 begin = device->refillCount();
    device->unlock();
    // Two refills a buffer; the one counted and the buffer it mixed may differ by one on either side,
    // and the tune's first sound may come late in its buffer: hence the region's slack.
    auto buffer = [begin](u32 refills) { return static_cast<u32>(refills / 2 - begin / 2); };
    u32 next = begin + 2 * kSdlEffectEvery;
    for (size_t slot = 0; effects && slot < kSdlSlots; ++slot) {
      if (!waitForRefills(next)) return {};
      device->lock();
      const u32 at = device->refillCount();
      startSlot(*manager, slot % kWithBusy);
      device->unlock();
      const size_t b = buffer(at);
      regions.emplace_back((b - 2) * AU_BUFFER_FRAMES, (b + kSdlEffectEvery - 2) * AU_BUFFER_FRAMES);
      next = at + 2 * kSdlEffectEvery;
    }
    if (effects) buffers = buffer(next);
    // What the device mixed reaches SDL's file a few buffers later.
    if (!waitForRefills(begin + 2 * (buffers + 4))) return {};
    manager->shutdown();
    manager.reset();
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<i16> pcm(bytes.size() / 2);
    if (!pcm.empty()) std::memcpy(pcm.data(), bytes.data(), 2 * pcm.size());
    size_t first = 0;
    while (first < pcm.size() && pcm[first] == 0) ++first;
    first &= ~size_t{1};
    const size_t end = std::min(pcm.size(), first + 2 * size_t{buffers} * AU_BUFFER_FRAMES);
    using Offset = std::ptrdiff_t;
    return std::vector<i16>(pcm.begin() + static_cast<Offset>(first), pcm.begin() + static_cast<Offset>(end));
  }

  // Waits for the device to have refilled that often; false (and a failure) when it stops refilling.
  bool waitForRefills(u32 count) {
    u32 seen = manager->device()->refillCount();
    for (u32 idle = 0; static_cast<i32>(manager->device()->refillCount() - count) < 0; ++idle) {
      if (manager->device()->refillCount() != seen) {
        seen = manager->device()->refillCount();
        idle = 0;
      }
      if (idle > 20000) {
        ADD_FAILURE() << "SDL's audio thread stopped at refill " << seen;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  static constexpr u32 kSdlEffectEvery = 12;  // buffers: more than the regions' slack apart
  static constexpr size_t kSdlSlots = 2 * kWithBusy;  // in each tune
  // Where SDL writes: a new file at every start of the device.
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / ("au_game_mix_sdl_" + std::to_string(::getpid()) + ".raw");
};

}  // namespace

TEST_F(AuGameMixSdl, TheDesktopHearsTheGameLoudWithoutClipping) {
  Margins margins;
  double loudestWindow = 0, bed = 0;
  i32 peak = 0;
  size_t bedFrames = 0;
  for (i32 order : kTankTunes) {
    SCOPED_TRACE(order);
    u32 buffers = 0;
    std::vector<std::pair<size_t, size_t>> none, regions;
    const std::vector<i16> mix = capture(order, buffers, true, regions);
    const std::vector<i16> music = capture(order, buffers, false, none);
    ASSERT_EQ(mix.size(), 2 * size_t{buffers} * AU_BUFFER_FRAMES);
    ASSERT_EQ(music.size(), mix.size());
    EXPECT_EQ(AuClipped(mix), 0u);
    EXPECT_LE(AuTruePeakDb(mix, 2), -1.0);
    peak = std::max(peak, AuPeak(mix));
    loudestWindow = std::max(loudestWindow, loudest(mix, 0, mix.size() / 2, kEffectWindow).first);
    bed += AuRms(music, 0, music.size()) * AuRms(music, 0, music.size()) * static_cast<double>(music.size());
    bedFrames += music.size();
    measure(music, mix, regions, kWithBusy, margins);
  }
  expectMargins(margins, kWithBusy);
  const double bedDb = AuDecibels(std::sqrt(bed / static_cast<double>(bedFrames)));
  std::printf("loudest 100 ms %.1f dBFS, loudest sample %.1f dBFS, the music alone %.1f dBFS RMS\n",
              AuDecibels(loudestWindow), AuDecibels(peak), bedDb);
  EXPECT_GE(AuDecibels(loudestWindow), -10.0);
  EXPECT_LE(AuDecibels(loudestWindow), -1.0);
  EXPECT_NEAR(bedDb, -24.0, 3.0);
}
