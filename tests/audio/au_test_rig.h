// A song, its player and a bank at 22050 Hz, stepped one sequencer tick at a time.
#pragma once

#include <memory>
#include <vector>

#include "audio/au_mixer.h"
#include "audio/au_player.h"
#include "audio/au_song.h"
#include "tools/lib/resbuild_module.h"

template <class Song>
struct AuRig {
  AuChannelBank bank;
  Song song;
  std::unique_ptr<AuSongPlayer> player;
  std::vector<i16> out;

  explicit AuRig(const std::vector<u8>& image) {
    bank.setOutputRate(AU_OUTPUT_RATE);
    bank.reset(4);
    loaded = song.loadImage(image) == 0;
    player.reset(song.createPlayer());
    player->firstMusicChannel = 4;
    player->setSong(&song);
    player->attachBank(&bank);
  }
  // The first mix after attaching runs tick 0 of the first row.
  void firstTick() { mix(1); }
  void nextTick() { mix(player->framesPerTick()); }
  void mix(u32 frames) {
    out.resize(frames * (bank.stereo() ? 2 : 1));
    bank.mix(out.data(), frames);
  }
  AuMixerChannel* channel(i32 c) { return bank.channel(4 + c); }
  const AuChannelState& state(i32 c) { return player->channelState(c); }

  bool loaded = false;
};

inline AuModuleSample AuFlatSample(u8 value, size_t length = 4000, u8 volume = 64) {
  AuModuleSample s;
  s.data.assign(length, value);
  s.volume = volume;
  return s;
}

inline AuModuleCell AuCellAt(u8 channel, i16 note, u8 instrument = 0, i16 volume = -1, u8 command = 0,
                             u8 parameter = 0) {
  return AuModuleCell{channel, note, instrument, volume, command, parameter};
}

// The smallest ScreamTracker 3 file that sounds: one pattern whose first row plays a flat sample on
// the first of two channels.
inline std::vector<u8> AuOneNoteScreamTracker() {
  AuModule m;
  m.channels = {0, 8};
  m.orders = {0};
  m.samples = {AuFlatSample(200)};
  AuModulePattern p;
  p.cells = {{AuCellAt(0, 0x40, 1)}};
  m.patterns = {p};
  return AuWriteScreamTracker(m);
}
