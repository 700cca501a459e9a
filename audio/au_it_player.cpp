/*
 * Plays a song's packed patterns tick by tick. On a row's first tick processRow unpacks the row
 * into cells_, starts its notes and runs its effects; processTick continues the effects on the
 * later ticks. Notes and effects change the state of a host channel, found through hostMap_ when
 * the song uses instruments and otherwise equal to the pattern channel. Both passes end by
 * stepping the envelopes and writing volume and period to the mixer, so changes to a host's state
 * must come before that.
 */
#include "audio/au_it_player.h"

#include <algorithm>

#include "base/qx_bytes.h"

const u16 kAuSlideTable[255] = {
    59, 119, 179, 240, 301, 363, 425, 487, 550, 613, 677, 741,
    806, 871, 937, 1003, 1070, 1137, 1205, 1273, 1341, 1410, 1480, 1550,
    1621, 1692, 1763, 1835, 1908, 1981, 2055, 2129, 2204, 2279, 2355, 2432,
    2509, 2586, 2664, 2743, 2822, 2902, 2982, 3063, 3145, 3227, 3310, 3393,
    3477, 3562, 3647, 3733, 3819, 3906, 3994, 4082, 4171, 4261, 4351, 4442,
    4533, 4626, 4718, 4812, 4906, 5001, 5097, 5193, 5290, 5388, 5486, 5585,
    5685, 5786, 5887, 5989, 6092, 6195, 6299, 6404, 6510, 6617, 6724, 6832,
    6941, 7051, 7161, 7272, 7384, 7497, 7611, 7726, 7841, 7957, 8074, 8192,
    8311, 8430, 8551, 8672, 8794, 8917, 9041, 9166, 9292, 9419, 9546, 9675,
    9804, 9935, 10066, 10198, 10332, 10466, 10601, 10737, 10874, 11013, 11152, 11292,
    11433, 11575, 11719, 11863, 12008, 12155, 12302, 12451, 12600, 12751, 12903, 13055,
    13209, 13364, 13521, 13678, 13836, 13996, 14157, 14319, 14482, 14646, 14812, 14978,
    15146, 15315, 15486, 15657, 15830, 16004, 16180, 16356, 16534, 16713, 16894, 17076,
    17259, 17443, 17629, 17816, 18004, 18194, 18385, 18578, 18772, 18967, 19164, 19362,
    19562, 19763, 19966, 20170, 20375, 20582, 20791, 21001, 21213, 21426, 21640, 21856,
    22074, 22293, 22514, 22737, 22961, 23187, 23414, 23643, 23874, 24106, 24340, 24576,
    24813, 25053, 25294, 25536, 25781, 26027, 26275, 26524, 26776, 27029, 27285, 27542,
    27801, 28062, 28324, 28589, 28855, 29124, 29394, 29667, 29941, 30217, 30496, 30776,
    31058, 31343, 31629, 31918, 32208, 32501, 32796, 33093, 33392, 33694, 33997, 34303,
    34611, 34921, 35233, 35548, 35865, 36184, 36506, 36830, 37156, 37485, 37816, 38149,
    38485, 38823, 39164, 39507, 39852, 40201, 40551, 40905, 41260, 41619, 41980, 42343,
    42709, 43078, 43450,
};

namespace {

// Must not be below channelCount_: an unassigned channel is recognised only by that comparison.
constexpr u8 kNoHost = 255;

bool isNote(u8 note) { return note >= 1 && note <= 253; }
// Volume-column values 193 to 202 are tone portamentos.
bool isVolumePortamento(u8 volume) { return volume >= 194 && volume <= 203; }

// A larger half period is a lower pitch. With factor 240, 856 becomes 856 + 25 = 881 here and 831
// in slideDown; with 8192, an octave, it doubles or halves. The largest factor times 32767 still
// fits 32 bits.
i32 slideUp(i32 halfPeriod, i32 factor) { return halfPeriod + factor * halfPeriod / 8192; }
i32 slideDown(i32 halfPeriod, i32 factor) { return halfPeriod * 8192 / (factor + 8192); }

// The table factor of a channel's slide speed, or 0 for a speed the table does not reach.
i32 slideFactor(const AuChannelState& s) {
  // Speeds count quarters of a table step: 16 gives k = 4 and the factor 240, while anything below
  // 4 gives no slide.
  const i32 k = s.slideSpeed / 4;
  return k >= 1 && k <= 255 ? kAuSlideTable[k - 1] : 0;
}

}  // namespace

// Gives hostMap_ its first values, so it must run before a row is played. Marking the hosts
// finished makes them free for allocateHostChannel.
void AuImpulseTrackerPlayer::reset() {
  AuPlayerLock guard(deviceLock(), lock_);
  resetBase();
  for (i32 c = 0; c < channelCount_; ++c) states_[c].released = states_[c].finished = 1;
  std::fill(std::begin(hostMap_), std::end(hostMap_), kNoHost);
  for (AuCell& cell : cells_) cell = AuCell{};
  for (Memory& m : memory_) m = Memory{};
  rowsInPattern_ = AU_PATTERN_ROWS;
}

void AuImpulseTrackerPlayer::setVolume(i32 volume) {
  AuPlayerLock guard(deviceLock(), lock_);
  songVolume_ = volume;
  for (i32 h = 0; h < channelCount_; ++h) applyChannelVolume(h);
}

void AuImpulseTrackerPlayer::startPattern(i32 pattern) {
  const u8* data = song_->pattern(pattern);
  const u16 rows = data ? QXLoadU16le(data + 2) : 0;
  // A pattern without data, or one that claims no rows, is 64 empty rows.
  rowsInPattern_ = rows ? rows : AU_PATTERN_ROWS;
  // The packed rows follow an 8-byte header. A null read_ makes unpackRow deliver empty rows.
  read_ = data && rows ? data + 8 : nullptr;
  readEnd_ = read_ ? song_->patternEnd(pattern) : nullptr;
}

// A row is a list of channel entries closed by a zero byte. The low four mask bits read new values
// into the channel's memory, the high four repeat what is there: mask 0x21 reads a note and
// repeats the last instrument.
void AuImpulseTrackerPlayer::unpackRow() {
  for (AuCell& cell : cells_) cell = AuCell{};
  if (!read_) return;
  u8 what = 0;
  while (takePatternByte(what) && what != 0) {
    // The top bit only says that a new mask follows: 0x81 is channel 0 with a mask byte, 0x01 is
    // channel 0 with its previous mask.
    const i32 c = (what - 1) & 63;
    Memory& m = memory_[c];
    AuCell& cell = cells_[c];
    bool ok = true;
    if (what & 128) ok = takePatternByte(m.mask);
    const u8 mask = m.mask;
    if (ok && (mask & 1)) ok = takePatternByte(m.cell.note);
    if (ok && (mask & 2)) ok = takePatternByte(m.cell.instrument);
    if (ok && (mask & 4)) {
      ok = takePatternByte(m.cell.volume);
      // Stored one higher so that 0 can mean an empty volume column; playRowNote takes the 1 off
      // again.
      m.cell.volume = static_cast<u8>(m.cell.volume + 1);
    }
    if (ok && (mask & 8)) ok = takePatternByte(m.cell.command) && takePatternByte(m.cell.parameter);
    if (!ok) {
      // Data that breaks off inside an entry drops that entry and leaves the following rows of the
      // pattern empty.
      read_ = nullptr;
      return;
    }
    if (mask & (1 | 16)) cell.note = m.cell.note;
    if (mask & (2 | 32)) cell.instrument = m.cell.instrument;
    if (mask & (4 | 64)) cell.volume = m.cell.volume;
    if (mask & (8 | 128)) {
      cell.command = m.cell.command;
      cell.parameter = m.cell.parameter;
    }
  }
  if (read_ >= readEnd_ && what != 0) read_ = nullptr;
}

void AuImpulseTrackerPlayer::processRow() {
  if (!stepOrderList()) return;
  unpackRow();
  // The notes of all channels come first, as a note can take a host away from another channel; the
  // effects then see the final map.
  for (i32 c = 0; c < channelCount_; ++c) playRowNote(c, cells_[c], true);
  for (i32 c = 0; c < channelCount_; ++c) {
    doSongCommand(cells_[c]);
    doRowEffects(c);
  }
  for (i32 h = 0; h < channelCount_; ++h) {
    stepEnvelope(h);
    applyChannelVolume(h);
  }
}

void AuImpulseTrackerPlayer::processTick() {
  // Off the row tick this only continues the portamentos of the volume column.
  for (i32 c = 0; c < channelCount_; ++c) playRowNote(c, cells_[c], false);
  for (i32 c = 0; c < channelCount_; ++c) doTickEffects(c);
  for (i32 h = 0; h < channelCount_; ++h) {
    stepEnvelope(h);
    applyChannelVolume(h);
  }
}

void AuImpulseTrackerPlayer::doRowEffects(i32 c) {
  const i32 h = hostFor(c);
  if (h >= 0) doChannelEffect(h, cells_[c], true);
}

void AuImpulseTrackerPlayer::doTickEffects(i32 c) {
  const i32 h = hostFor(c);
  if (h >= 0) doChannelEffect(h, cells_[c], false);
}

i32 AuImpulseTrackerPlayer::hostFor(i32 c) const {
  if (!song_->useInstruments()) return c;
  const u8 h = hostMap_[c];
  return h < channelCount_ ? h : -1;
}

// On the row tick, finds the host, loads instrument and sample, then starts, cuts or releases the
// note; the volume column is handled on later ticks too. With a portamento the note is no new
// sound, only a target to slide to.
void AuImpulseTrackerPlayer::playRowNote(i32 c, const AuCell& cell, bool rowTick) {
  i32 h = hostFor(c);
  const bool portamento = cell.command == kCmdG || isVolumePortamento(cell.volume);
  const bool startsSound = isNote(cell.note) && !portamento;
  if (rowTick) {
    if (startsSound) {
      // Ends the channel's previous note, so that allocateHostChannel gives it the same host
      // again.
      if (h >= 0) states_[h].released = states_[h].finished = 1;
      if (song_->useInstruments()) h = allocateHostChannel(c);
    }
    if (h < 0) return;
    AuChannelState& s = states_[h];
    if (cell.instrument != 0) {
      i32 sample = cell.instrument;
      if (song_->useInstruments()) {
        s.instrument = cell.instrument;
        sample = 0;
        // An instrument beyond the count, or a note beyond the 120 table entries, leaves sample at
        // 0, and the host keeps the sample it had.
        if (cell.instrument <= song_->instrumentCount()) {
          const u8 note = isNote(cell.note) ? cell.note : 0;
          if (note < 120) sample = song_->instrument(cell.instrument - 1).sampleForNote[note];
        }
        // A portamento bends the sounding note, so its envelope runs on instead of starting over.
        if (!portamento) {
          s.envelopePosition = 0;
          s.envelopeNode = 0;
        }
      }
      // Sample numbers count from 1. An empty sample changes neither the host's sample nor its
      // volume.
      if (sample >= 1 && sample <= song_->sampleCount() && song_->sample(sample - 1).length != 0) {
        s.sample = static_cast<u8>(sample);
        s.volume = song_->sample(sample - 1).defaultVolume;
      }
    }
    AuMixerChannel* ch = mixerChannel(h);
    if (startsSound) {
      if (ch) {
        if (s.sample) {
          const AuSampleInfo& info = song_->sample(s.sample - 1);
          ch->setSample(info.start, info.end, info.loopStart, info.pitchBase, info.format);
        }
        ch->setPan(s.pan);
        // Needs the sample set first, as the step depends on its pitch base. Note 60 is octave 5,
        // semitone 0: (1712 * 16) >> 5 = 856, the half period copied below.
        ch->playNote(cell.note / 12, cell.note % 12);
        s.halfPeriod = static_cast<i16>(ch->halfPeriod());
      }
      s.octave = cell.note / 12;
      s.semitone = cell.note % 12;
      s.released = s.finished = 0;
    } else if (cell.note == 254) {
      // A cut silences the host and frees it at once; a release, below, leaves it sounding until
      // stepEnvelope finishes it.
      s.released = s.finished = 1;
      if (ch) ch->stop();
    } else if (cell.note == 255) {
      s.released = 1;
    }
  }
  if (cell.volume == 0 || h < 0) return;
  const u8 v = static_cast<u8>(cell.volume - 1);
  if (v <= AU_VOLUME_FULL) {
    // Set once per row, or each later tick would undo a volume slide.
    if (rowTick) states_[h].volume = v;
  } else if (v >= 193 && v <= 202) {
    static constexpr u8 kPortamento[10] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 255};
    // Byte 197 picks entry 4, a speed parameter of 8. Byte 193 picks 0, which keeps the speed set
    // before.
    tonePortamento(h, cell.note, kPortamento[v - 193], rowTick);
  }
}

// Prefers the channel's own finished host, then the first finished one, then the first released
// one. With none to be had it answers -1 and the note is dropped.
i32 AuImpulseTrackerPlayer::allocateHostChannel(i32 c) {
  const u8 old = hostMap_[c];
  i32 chosen = -1;
  if (old < channelCount_ && states_[old].finished) chosen = old;
  for (i32 h = 0; h < channelCount_ && chosen < 0; ++h) {
    if (states_[h].finished) chosen = h;
  }
  for (i32 h = 0; h < channelCount_ && chosen < 0; ++h) {
    if (states_[h].released) chosen = h;
  }
  if (chosen < 0) chosen = old < channelCount_ ? old : -1;
  if (chosen < 0) return -1;
  // No two pattern channels may drive one host. The new entry is written after this loop, which
  // would otherwise erase it.
  for (u8& entry : hostMap_) {
    if (entry == chosen) entry = kNoHost;
  }
  hostMap_[c] = static_cast<u8>(chosen);
  return chosen;
}

// envelopeNode is the next node to reach and envelopePosition the tick within the envelope.
// Reaching a node takes its value; between nodes the value is interpolated. Finishing only marks
// the host as free and does not stop its mixer channel.
void AuImpulseTrackerPlayer::stepEnvelope(i32 h) {
  AuChannelState& s = states_[h];
  if (!song_->useInstruments() || s.instrument == 0 || s.instrument > song_->instrumentCount()) {
    s.envelopeValue = AU_VOLUME_FULL;
    return;
  }
  const AuEnvelope& e = song_->instrument(s.instrument - 1).envelope;
  const i32 count = e.nodeCount;
  // An envelope without nodes plays as no envelope.
  if (!(e.flags & 1) || count == 0) {
    s.envelopeValue = AU_VOLUME_FULL;
    // No envelope is left to fade the note, so a released host is free right away.
    if (s.released) s.finished = 1;
    return;
  }
  bool moved = false;
  if (s.envelopeNode < count && s.envelopePosition == e.nodes[s.envelopeNode].tick) {
    while (s.envelopeNode < count && e.nodes[s.envelopeNode].tick == s.envelopePosition) {
      s.envelopeValue = e.nodes[s.envelopeNode].value;
      ++s.envelopeNode;
    }
    moved = true;
  }
  // Until release, passing the sustain end jumps back to the sustain begin. This comes before the
  // end test, so a loop that begins before the last node does not finish the host.
  if ((e.flags & 4) && !s.released && e.sustainBegin < count && s.envelopeNode > e.sustainEnd) {
    s.envelopeNode = static_cast<u8>(e.sustainBegin + 1);
    s.envelopePosition = e.nodes[e.sustainBegin].tick;
    s.envelopeValue = e.nodes[e.sustainBegin].value;
    moved = true;
  }
  if (s.envelopeNode >= count) s.finished = 1;
  if (!moved) {
    if (s.envelopeNode == 0) {
      s.envelopeValue = e.nodes[0].value;
    } else if (s.envelopeNode < count) {
      const AuEnvelopeNode& a = e.nodes[s.envelopeNode - 1];
      const AuEnvelopeNode& b = e.nodes[s.envelopeNode];
      const i32 span = b.tick - a.tick;
      // Between tick 0 with value 64 and tick 8 with value 0, position 2 gives 64 + (0 - 64) * 2 /
      // 8 = 48.
      s.envelopeValue = static_cast<u8>(
          span < 1 ? a.value : a.value + (b.value - a.value) * (s.envelopePosition - a.tick) / span);
    }
  }
  if (s.envelopePosition < 0xFFFF) ++s.envelopePosition;
}

void AuImpulseTrackerPlayer::applyChannelVolume(i32 h) {
  AuChannelState& s = states_[h];
  AuMixerChannel* ch = mixerChannel(h);
  if (!ch) return;
  // Global volume 128 and song volume 256 are neutral: a host volume of 40 stays 40.
  const i32 v = s.volume > 0 ? (song_->globalVolume() * s.volume / 128 * songVolume_) / 256 : 0;
  ch->setVolume(static_cast<i16>(s.envelopeValue * v / AU_VOLUME_FULL));
  // The vibrato of this tick rides on the host's own period.
  ch->setPeriod(2 * (s.halfPeriod + s.vibratoDelta));
  s.vibratoDelta = 0;
}

// Works in half units of volume. A zero nibble slides by the other one on every call; a nibble of
// 15 beside a nonzero one limits the slide to the row tick. Parameter 0 repeats the last slide.
void AuImpulseTrackerPlayer::volumeSlide(i32 h, u8 parameter, bool rowTick) {
  AuChannelState& s = states_[h];
  if (parameter == 0) parameter = s.lastVolumeSlide;
  else s.lastVolumeSlide = parameter;
  const i32 x = parameter >> 4;
  const i32 y = parameter & 15;
  i32 v = 2 * s.volume;
  if (x == 0) v -= y;
  else if (y == 0) v += x;
  else if (x == 15) { if (rowTick) v -= y; }
  else if (y == 15) { if (rowTick) v += x; }
  v = std::clamp(v, 0, 128);
  // Halved down on odd ticks and up on even ones: a slide by 1 moves the volume every second tick.
  s.volume = static_cast<i16>((tick_ & 1) ? v / 2 : (v + 1) / 2);
}

void AuImpulseTrackerPlayer::portamentoDown(i32 h, u8 parameter, bool rowTick) {
  AuChannelState& s = states_[h];
  if (rowTick) {
    // Both pitch slides and the tone portamento share slideSpeed, so a zero parameter continues
    // with whichever speed was set last.
    if (parameter) s.slideSpeed = static_cast<i16>(multiplier_ * parameter);
    return;
  }
  const i32 factor = slideFactor(s);
  if (parameter >= 0xE0 || factor == 0) return;
  // The limit is applied before the result is narrowed to 16 bits.
  s.halfPeriod = static_cast<i16>(std::min(slideUp(s.halfPeriod, factor), kMaxHalfPeriod));
}

void AuImpulseTrackerPlayer::portamentoUp(i32 h, u8 parameter, bool rowTick) {
  AuChannelState& s = states_[h];
  if (rowTick) {
    if (parameter) s.slideSpeed = static_cast<i16>(multiplier_ * parameter);
    return;
  }
  const i32 factor = slideFactor(s);
  if (parameter >= 0xE0 || factor == 0) return;
  s.halfPeriod = static_cast<i16>(std::max(slideDown(s.halfPeriod, factor), kMinHalfPeriod));
}

// Unlike the plain slides, this also moves on the row tick. The target stays until another note
// replaces it.
void AuImpulseTrackerPlayer::tonePortamento(i32 h, u8 note, u8 parameter, bool rowTick) {
  AuChannelState& s = states_[h];
  if (rowTick) {
    if (isNote(note)) s.portamentoTarget = (kAuPeriodTable[note % 12] * 16) >> (note / 12);
    if (parameter) s.slideSpeed = static_cast<i16>(multiplier_ * parameter);
  }
  const i32 factor = slideFactor(s);
  if (factor == 0) return;
  if (s.halfPeriod < s.portamentoTarget) {
    // Stops on the target instead of passing it: from 856 towards 880, factor 240 would give 881,
    // so 880 is kept.
    s.halfPeriod = static_cast<i16>(std::min(slideUp(s.halfPeriod, factor), s.portamentoTarget));
  } else if (s.halfPeriod > s.portamentoTarget) {
    s.halfPeriod = static_cast<i16>(std::max(slideDown(s.halfPeriod, factor), s.portamentoTarget));
  }
}

void AuImpulseTrackerPlayer::vibrato(i32 h, u8 parameter, bool rowTick) {
  const bool oldEffects = (song_->flags() & 0x10) != 0;
  AuChannelState& s = states_[h];
  if (rowTick) {
    if (parameter) {
      s.vibratoSpeed = parameter >> 4;
      const i32 depth = parameter & 15;
      // Without the old effects the depth is a quarter: 0x48 gives speed 4 and depth 2 times
      // multiplier_, and the vibrato also acts on the row tick.
      s.vibratoDepth = static_cast<u8>(multiplier_ * (oldEffects ? depth : depth / 4));
    }
    if (oldEffects) return;
  }
  applyVibrato(h);
}

// The volume pass at the end of each tick sets the volume again from the host, so a note cut
// silences the host itself.
void AuImpulseTrackerPlayer::specialCommand(i32 h, u8 parameter, bool rowTick) {
  AuSongPlayer::specialCommand(h, parameter, rowTick);
  // 0xC3 takes effect on tick 3, and the volume stays 0 until something sets it again.
  if ((parameter >> 4) == 0xC && !rowTick && tick_ == (parameter & 15)) states_[h].volume = 0;
}
