#include "tools/assetgen/music_module.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "audio/au_mixer.h"
#include "tools/assetgen/sound_pack.h"

namespace {

constexpr i32 kLoopCycle = 128;  // samples per period of a looped tone at C-5
constexpr i32 kWarmCycles = 16;  // periods rendered before the kept ones, so that the filters settle
// The music is a bed under the sound effects, which stand well above it in the game's mix (at the
// desktop's gain the title's music plays near -23.5 LUFS, every effect 6 dB and more above the
// loudest tune, and an effect alone at the centre stays under the speaker stage's limiter).
// It is made quiet in the samples themselves: the volumes on the way to the mixer are whole steps of
// at most 16 at the default music volume, and every step less would coarsen the envelopes' fades.
// Only the tunes that would stand out, bright with square arpeggios and busy drums, play at a volume
// of their own, so that every tune sounds about as loud as the others.
constexpr double kBed = 0.212;

bool makeSample(const MusicInstrument& ins, AuModuleSample& sample, std::string& error) {
  std::vector<double> pcm;
  if (ins.loop) {
    const double rate = kLoopCycle * kMusicMiddleC;
    for (SoundVoice v : ins.voices) {
      v.from *= kMusicMiddleC;
      v.to = 0;
      v.at = 0;
      v.length = (kWarmCycles + ins.cycles) / kMusicMiddleC;
      v.attack = 0;
      v.shape = 0;
      SoundRenderVoice(v, rate, pcm);
    }
    const size_t keep = static_cast<size_t>(ins.cycles * kLoopCycle);
    pcm.erase(pcm.begin(), pcm.end() - static_cast<std::ptrdiff_t>(keep));
    sample.speed = static_cast<u32>(std::lround(rate));
    sample.loop = true;
    sample.loopStart = 0;
  } else {
    for (const SoundVoice& v : ins.voices) SoundRenderVoice(v, kSoundRate, pcm);
    const double speed = ins.pitch > 0 ? kSoundRate * kMusicMiddleC / ins.pitch : kSoundRate;
    if (speed >= 65536) return (error = "instrument " + ins.name + ": its pitch is too low", false);
    sample.speed = static_cast<u32>(std::lround(speed));
  }
  double peak = 0;
  for (double s : pcm) peak = std::max(peak, std::abs(s));
  if (peak <= 0) return (error = "instrument " + ins.name + " is silent", false);
  for (double& s : pcm) s *= kBed * ins.level / peak;
  sample.sixteenBit = true;
  sample.volume = 64;
  for (i16 s : SoundTo16(pcm)) {
    sample.data.push_back(static_cast<u8>(s & 0xFF));
    sample.data.push_back(static_cast<u8>((s >> 8) & 0xFF));
  }
  return true;
}

// The tick lasts output rate / (2 x tempo / 5) frames in the engine, with both divisions truncating.
bool tempoPlaysTrue(i32 tempo) {
  return (2 * tempo) % 5 == 0 && AU_OUTPUT_RATE % ((2 * tempo) / 5) == 0;
}


bool startsNote(i16 note) { return note >= 0 && note < 120; }

// A tune below full volume gives every note a volume of the tune's share: a note without one of its
// own would take its sample's full volume.
AuModuleCell cellOf(const MusicCell& c, u8 channel, i32 tuneVolume) {
  AuModuleCell out;
  out.channel = channel;
  out.note = c.note;
  out.instrument = c.instrument >= 0 ? static_cast<u8>(c.instrument + 1) : 0;
  out.volume = c.volume;
  if (tuneVolume < 64 && (c.volume >= 0 || startsNote(c.note))) {
    out.volume = static_cast<i16>(((c.volume >= 0 ? c.volume : 64) * tuneVolume + 32) / 64);
  }
  return out;
}

// Sets a command on the cell of that channel in the row, adding the cell when the row has none.
void setCommand(std::vector<AuModuleCell>& row, u8 channel, u8 command, u8 parameter) {
  for (AuModuleCell& c : row) {
    if (c.channel == channel) {
      c.command = command;
      c.parameter = parameter;
      return;
    }
  }
  AuModuleCell c;
  c.channel = channel;
  c.command = command;
  c.parameter = parameter;
  row.push_back(c);
}

constexpr u8 kCommandA = 1, kCommandB = 2, kCommandT = 20;

// The note a channel first plays in the tune; the tune's first note when the channel plays none.
const MusicCell* firstNote(const MusicTune& t, size_t channel) {
  const MusicCell* any = nullptr;
  for (i32 p : t.play) {
    const MusicPattern& pattern = t.patterns[p];
    for (size_t r = 0; r < static_cast<size_t>(pattern.rows); ++r) {
      for (size_t c = 0; c < pattern.channels.size(); ++c) {
        if (r >= pattern.channels[c].size() || !startsNote(pattern.channels[c][r].note)) continue;
        if (c == channel) return &pattern.channels[c][r];
        if (!any) any = &pattern.channels[c][r];
      }
    }
  }
  return any;
}

// Every channel starts a note in the tune's first row, at volume 0 where it has none of its own, so
// that each channel takes the voice of its own number at the start and keeps it. A player that gives
// a note the pan of the voice it is played on, as ours does, would otherwise play a channel that comes
// in later on some other channel's voice and pan, and no other tracker would pan the tune alike. When
// the tune comes round, a silent note ends what still rings on its channel: a short tail under the music.
void claimVoices(const MusicTune& t, size_t channels, std::vector<AuModuleCell>& row) {
  for (size_t c = 0; c < channels; ++c) {
    const auto own = std::find_if(row.begin(), row.end(), [c](const AuModuleCell& cell) { return cell.channel == c; });
    if (own != row.end() && startsNote(own->note)) continue;
    const MusicCell* first = firstNote(t, c);
    if (!first) return;
    MusicCell silent = *first;
    silent.volume = 0;
    if (own != row.end()) *own = cellOf(silent, static_cast<u8>(c), t.volume);
    else row.push_back(cellOf(silent, static_cast<u8>(c), t.volume));
  }
}

}  // namespace

bool MusicBuildModule(const MusicSource& source, AuModule& m, std::vector<MusicTuneOrders>& tunes,
                      std::string& error) {
  m = AuModule();
  m.name = "Glimmerdrench Maxima";
  // Full global volume, as every player reads it; other players scale their output by the mixing
  // volume, which our mixer leaves out: at 128, the most the format holds, libopenmpt plays the music
  // as loud as the desktop game does, its speaker stage's gain included. Stereo, since the channels'
  // pans are meant.
  m.globalVolume = 128;
  m.mixVolume = 128;
  m.flags = 1;
  m.channels = source.pans;
  tunes.clear();
  if (source.tunes.empty()) return (error = "no tunes", false);
  if (source.channels.size() + 4 > 32) return (error = "more channels than the mixer has beside the effects", false);
  for (const MusicInstrument& ins : source.instruments) {
    AuModuleSample sample;
    if (!makeSample(ins, sample, error)) return false;
    m.samples.push_back(sample);
    AuModuleInstrument out;
    std::fill(std::begin(out.sampleForNote), std::end(out.sampleForNote), static_cast<u8>(m.samples.size()));
    if (ins.envelope.size() > 1 || ins.sustain >= 0) {
      out.envelopeFlags = static_cast<u8>(1 | (ins.sustain >= 0 ? 4 : 0));
      out.nodes = ins.envelope;
      out.sustainBegin = out.sustainEnd = static_cast<u8>(std::max(ins.sustain, 0));
    }
    m.instruments.push_back(out);
  }
  // Orders: every start first, then each tune's further patterns right after its start while the
  // orders there are free, else at the end of the list.
  std::vector<i32> orders;
  for (const MusicTune& t : source.tunes) {
    if (static_cast<i32>(orders.size()) <= t.start) orders.resize(t.start + 1, -1);
    if (orders[t.start] != -1) return (error = "two tunes start at order " + std::to_string(t.start), false);
    orders[t.start] = -2;
  }
  for (const MusicTune& t : source.tunes) {
    if (!tempoPlaysTrue(t.tempo)) {
      return (error = "tune " + t.name + ": tempo " + std::to_string(t.tempo) + " does not give whole-frame ticks", false);
    }
    MusicTuneOrders placed;
    placed.name = t.name;
    placed.tempo = t.tempo;
    placed.speed = t.speed;
    i32 next = t.start;
    for (size_t i = 0; i < t.play.size(); ++i) {
      if (i > 0 && (next >= static_cast<i32>(orders.size()) || orders[next] != -1)) next = static_cast<i32>(orders.size());
      if (next >= static_cast<i32>(orders.size())) orders.resize(next + 1, -1);
      orders[next] = static_cast<i32>(m.patterns.size() + i);
      placed.orders.push_back(next++);
      placed.rows += t.patterns[t.play[i]].rows;
    }
    for (size_t i = 0; i < t.play.size(); ++i) {
      const MusicPattern& p = t.patterns[t.play[i]];
      AuModulePattern out;
      out.rows = static_cast<u16>(p.rows);
      out.cells.resize(p.rows);
      for (size_t c = 0; c < p.channels.size(); ++c) {
        for (size_t r = 0; r < p.channels[c].size(); ++r) {
          const MusicCell& cell = p.channels[c][r];
          if (cell.note >= 0 || cell.volume >= 0) out.cells[r].push_back(cellOf(cell, static_cast<u8>(c), t.volume));
        }
      }
      if (i == 0) {
        claimVoices(t, source.channels.size(), out.cells[0]);
        setCommand(out.cells[0], 0, kCommandA, static_cast<u8>(t.speed));
        setCommand(out.cells[0], 1, kCommandT, static_cast<u8>(t.tempo));
      }
      const i32 here = placed.orders[i];
      const i32 following = placed.orders[(i + 1) % placed.orders.size()];
      if (following != here + 1) setCommand(out.cells[p.rows - 1], 2, kCommandB, static_cast<u8>(following));
      m.patterns.push_back(out);
    }
    tunes.push_back(placed);
  }
  if (orders.size() > 255 || m.patterns.size() > 200) return (error = "too many orders or patterns", false);
  for (i32 o : orders) m.orders.push_back(o < 0 ? 254 : static_cast<u8>(o));
  m.initialSpeed = static_cast<u8>(source.tunes.front().speed);
  m.initialTempo = static_cast<u8>(source.tunes.front().tempo);
  return true;
}

bool AssetgenWriteMusic(const std::filesystem::path& musicDir, const std::filesystem::path& outFile,
                        std::string& error) {
  MusicSource source;
  AuModule module;
  std::vector<MusicTuneOrders> tunes;
  if (!MusicReadSource(musicDir, source, error) || !MusicBuildModule(source, module, tunes, error)) return false;
  const std::vector<u8> image = AuWriteImpulseTracker(module);
  std::ofstream out(outFile, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  if (!out) return (error = "cannot write " + outFile.string(), false);
  return true;
}
