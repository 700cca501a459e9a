// Our tracker player beside libopenmpt rendering the same module in the same format (22050 Hz, mono,
// 16-bit, no interpolation, no volume ramping), the mixer alone with 4 effect and 28 music channels
// beside libopenmpt playing the same 32 voices as a module, and the game's real load: its first tank
// tune with four of its sound effects playing at once, mono and stereo, beside libopenmpt rendering
// that tune alone. Frames per CPU second are the items per second; their ratio is the comparison.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/bench_minimum.h"
#include "audio/au_sample_data.h"
#include "tests/audio/au_reference.h"
#include "tools/assetgen/music_module.h"
#include "tools/assetgen/sound_pack.h"
#include "tools/lib/resbuild_module.h"

namespace {

constexpr u32 kBlock = 2560;

// The game's own kind of module: the gltron IT when scripts/deps.sh --tests has fetched Debian's
// package, else one written here with 16 busy channels. The player benchmarks name in their label the
// one they played.
const AuReferenceModule& playerModule() {
  static const AuReferenceModule module = [] {
    std::vector<AuReferenceModule> fetched = AuReadReferenceModules(QX_REFERENCE_MODULES_DIR);
    for (AuReferenceModule& m : fetched) {
      if (m.it) return std::move(m);
    }
    AuModule m;
    m.globalVolume = 128;
    m.channels.assign(16, 32);
    m.orders = {0};
    AuModuleSample s;
    for (i32 i = 0; i < 8000; ++i) s.data.push_back(static_cast<u8>((i * 37) & 0x7F));
    s.loop = true;
    m.samples = {s};
    AuModulePattern p;
    for (u8 r = 0; r < 64; ++r) {
      std::vector<AuModuleCell> row;
      for (u8 c = 0; c < 16; ++c) row.push_back(AuModuleCell{c, static_cast<i16>(36 + (r + c) % 36), 1, 48, 8, 0x44});
      p.cells.push_back(row);
    }
    m.patterns = {p};
    return AuReferenceModule{"16 channels written here (no reference modules in " QX_REFERENCE_MODULES_DIR ")",
                             AuWriteImpulseTracker(m), true};
  }();
  return module;
}

// 32 looping voices: as a module for libopenmpt, and as a bank for our mixer.
AuModule voicesModule() {
  AuModule m;
  m.globalVolume = 128;
  m.channels.assign(32, 32);
  m.orders = {0};
  AuModuleSample eight;
  for (i32 i = 0; i < 4000; ++i) eight.data.push_back(static_cast<u8>((i * 13) & 0x7F));
  eight.loop = true;
  AuModuleSample sixteen;
  for (i32 i = 0; i < 4000; ++i) {
    sixteen.data.push_back(static_cast<u8>(i * 7));
    sixteen.data.push_back(static_cast<u8>((i * 3) & 0x3F));
  }
  sixteen.sixteenBit = true;
  sixteen.loop = true;
  m.samples = {eight, sixteen};
  AuModulePattern p;
  std::vector<AuModuleCell> row;
  for (u8 c = 0; c < 32; ++c) row.push_back(AuModuleCell{c, static_cast<i16>(48 + c), static_cast<u8>(1 + c % 2), 64, 0, 0});
  p.cells = {row};
  m.patterns = {p};
  return m;
}

void BM_OurPlayer(benchmark::State& state) {
  state.SetLabel(playerModule().name);
  AuOurRender render(playerModule());
  std::vector<i16> out(kBlock);
  for (auto _ : state) {
    render.render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<i64>(state.iterations()) * kBlock);
}

void BM_LibopenmptPlayer(benchmark::State& state) {
  state.SetLabel(playerModule().name);
  AuOpenMptRender render(playerModule());
  std::vector<i16> out(kBlock);
  for (auto _ : state) {
    render.render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<i64>(state.iterations()) * kBlock);
}

void BM_OurMixer32Voices(benchmark::State& state) {
  const bool stereo = state.range(0) != 0;
  const AuModule m = voicesModule();
  AuChannelBank bank;
  bank.setOutputRate(AU_OUTPUT_RATE);
  bank.reset(32);
  bank.setStereo(stereo);
  std::vector<u8> effect(8000);
  for (size_t i = 0; i < effect.size(); ++i) effect[i] = static_cast<u8>(128 + ((i * 5) & 0x3F));
  for (i32 c = 0; c < 32; ++c) {
    AuMixerChannel* ch = bank.channel(c);
    if (c < 4) {
      // The effects: unsigned 8-bit at 22050 Hz, looped here so that they sound for the whole run.
      ch->setSample(effect.data(), effect.data() + effect.size(), effect.data(), 1553, AU_FORMAT_U8);
    } else {
      const AuModuleSample& s = m.samples[c % 2];
      ch->setSample(s.data.data(), s.data.data() + s.data.size(), s.data.data(), 4055,
                    s.sixteenBit ? AU_FORMAT_S16 : AU_FORMAT_S8);
    }
    ch->setVolume(64);
    ch->setPan(c % 16);
    ch->playNote(4 + c % 3, c % 12);
  }
  std::vector<i16> out(2 * kBlock);
  for (auto _ : state) {
    bank.mix(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<i64>(state.iterations()) * kBlock);
}

void BM_LibopenmptMixer32Voices(benchmark::State& state) {
  const bool stereo = state.range(0) != 0;
  AuOpenMptRender render(AuReferenceModule{"voices.it", AuWriteImpulseTracker(voicesModule()), true});
  std::vector<i16> out(2 * kBlock);
  for (auto _ : state) {
    render.render(out.data(), kBlock, stereo);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<i64>(state.iterations()) * kBlock);
}

// The game's module and four of its effects (a payment, a coin, a bite and an explosion), as the
// asset pipeline makes them.
struct GameAudio {
  std::vector<u8> module;
  std::vector<std::vector<u8>> effects;
};

const GameAudio& gameAudio() {
  static const GameAudio audio = [] {
    GameAudio a;
    const std::filesystem::path data = std::filesystem::path(QX_SOURCE_DIR) / "game/data";
    MusicSource source;
    AuModule module;
    std::vector<MusicTuneOrders> tunes;
    std::string error;
    if (MusicReadSource(data / "music", source, error) && MusicBuildModule(source, module, tunes, error)) {
      a.module = AuWriteImpulseTracker(module);
    }
    QXResDatabaseBuilder db;
    if (AssetgenAddSounds(data / "sound", db, error)) {
      for (u16 id : {4003, 4015, 4021, 4010}) {
        for (const QXResBuildResource& r : db.resources) {
          if (r.id == id) a.effects.push_back(r.data);
        }
      }
    }
    return a;
  }();
  return audio;
}

void BM_OurGameLoad(benchmark::State& state) {
  const GameAudio& audio = gameAudio();
  AuImpulseTrackerSong song;
  if (song.loadImage(audio.module) != 0 || audio.effects.size() != 4) return state.SkipWithError("no game audio");
  AuChannelBank bank;
  bank.setOutputRate(AU_OUTPUT_RATE);
  bank.setStereo(state.range(0) != 0);
  std::unique_ptr<AuSongPlayer> player(song.createPlayer());
  player->firstMusicChannel = 4;
  player->setSong(&song);
  player->attachBank(&bank);
  player->setVolume(64);
  player->reset();
  player->currentOrder = 0;
  QXSampleData samples[4];
  for (i32 i = 0; i < 4; ++i) {
    samples[i].init(audio.effects[i].data(), static_cast<u32>(audio.effects[i].size()), QXSampleData::kPcm);
  }
  // Each effect starts again as soon as it has ended, so that all four sound throughout.
  auto restartEffects = [&] {
    for (i32 i = 0; i < 4; ++i) {
      AuMixerChannel* ch = bank.channel(i);
      if (!ch->silent()) continue;
      ch->setSample(samples[i].samples(), samples[i].samples() + samples[i].sampleBytes(), nullptr,
                    34254848 / samples[i].rate(), AU_FORMAT_S16);
      ch->setVolume(16);
      ch->setPan(4 * i);
      ch->startNote(1712);
    }
  };
  std::vector<i16> out(2 * kBlock);
  for (auto _ : state) {
    restartEffects();
    bank.mix(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  player->detach();
  state.SetItemsProcessed(static_cast<i64>(state.iterations()) * kBlock);
}

void BM_LibopenmptGameTune(benchmark::State& state) {
  const bool stereo = state.range(0) != 0;
  AuOpenMptRender render(AuReferenceModule{"glimmerdrenchmaxima-music.it", gameAudio().module, true});
  if (!render.loaded()) return state.SkipWithError("no game module");
  std::vector<i16> out(2 * kBlock);
  for (auto _ : state) {
    render.render(out.data(), kBlock, stereo);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<i64>(state.iterations()) * kBlock);
}

}  // namespace

BENCHMARK(BM_OurPlayer)->Apply(BenchMinimum);
BENCHMARK(BM_LibopenmptPlayer)->Apply(BenchMinimum);
BENCHMARK(BM_OurMixer32Voices)->Arg(0)->Arg(1)->Apply(BenchMinimum);
BENCHMARK(BM_LibopenmptMixer32Voices)->Arg(0)->Arg(1)->Apply(BenchMinimum);
BENCHMARK(BM_OurGameLoad)->Arg(0)->Arg(1)->Apply(BenchMinimum);
BENCHMARK(BM_LibopenmptGameTune)->Arg(0)->Arg(1)->Apply(BenchMinimum);
