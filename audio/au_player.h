// The sequencer of a tracker song: installed in the mixer's bank as its tick callback, it steps ticks,
// rows, patterns and orders at the song's speed and tempo and drives the channels above the effect
// channels. What the two player kinds share lives here, with the base effect routines.
#pragma once

#include "audio/au_lock.h"
#include "audio/au_mixer.h"
#include "audio/au_song.h"

class AuMultichannelAudioDevice;

// A channel's volume and an envelope's level run from 0 to this.
constexpr i32 AU_VOLUME_FULL = 64;
// The rows of a pattern that does not give its own count.
constexpr i32 AU_PATTERN_ROWS = 64;

struct AuChannelState {
  i16 volume = 0;
  i16 halfPeriod = 0;
  u8 semitone = 0;
  u8 octave = 0;
  u8 sample = 0;      // 1-based, 0 none
  u8 instrument = 0;  // 1-based (IT)
  u8 pan = 0;
  u8 lastVolumeSlide = 0;
  i16 slideSpeed = 0;
  i32 portamentoTarget = 0;
  u8 vibratoDepth = 0;
  u8 vibratoSpeed = 0;
  i8 vibratoPosition = 0;
  i16 vibratoDelta = 0;  // this tick's vibrato offset of the half period
  u16 envelopePosition = 0;
  u8 envelopeNode = 0;
  u8 envelopeValue = 0;
  u8 released = 0;
  u8 finished = 0;
};

struct AuCell {
  u8 note = 0;
  u8 instrument = 0;
  u8 volume = 0;  // the volume column + 1, 0 = none
  u8 command = 0;
  u8 parameter = 0;
};

// Commands as the formats number them: 1 = A ... 26 = Z.
enum AuCommand : u8 {
  kCmdA = 1, kCmdB = 2, kCmdC = 3, kCmdD = 4, kCmdE = 5, kCmdF = 6, kCmdG = 7, kCmdH = 8,
  kCmdK = 11, kCmdO = 15, kCmdS = 19, kCmdT = 20, kCmdV = 22,
};

// A half wave of the vibrato's sine, from 0 up to the top and down again.
constexpr i32 AU_SINE_STEPS = 32;
extern const u8 kAuSineTable[AU_SINE_STEPS];

class AuSongPlayer {
 public:
  AuSongPlayer() = default;
  virtual ~AuSongPlayer();
  AuSongPlayer(const AuSongPlayer&) = delete;
  AuSongPlayer& operator=(const AuSongPlayer&) = delete;

  virtual void reset() = 0;
  // 0..256.
  virtual void setVolume(i32 volume);
  // -18 when the device refuses; otherwise the device's effect slots end at the first music channel
  // and the player is attached to its bank.
  i32 setDevice(AuMultichannelAudioDevice* device);
  virtual i32 attachBank(AuChannelBank* bank);
  virtual void setSong(AuSong* song);
  // Removes the tick callback from the bank, so that the player can be deleted.
  void detach();

  AuSong* song() const { return song_; }
  AuChannelBank* bank() const { return bank_; }
  const AuChannelState& channelState(i32 c) const { return states_[c]; }
  i32 tempo() const { return tempo_; }
  i32 speed() const { return speed_; }
  u32 framesPerTick() const { return framesPerTick_; }
  i32 row() const { return row_; }
  i32 tickNumber() const { return tick_; }
  i32 currentPattern() const { return currentPattern_; }
  i32 channelCount() const { return channelCount_; }
  i32 globalVolume() const { return globalVolume_; }
  i32 songVolume() const { return songVolume_; }

  // Where the song plays on after reset; written directly by the framework.
  i32 currentOrder = 0;
  // The bank channel of the song's channel 0.
  i16 firstMusicChannel = 0;

 protected:
  // One call of the bank: steps the sequencer by frames and answers the frames until the next call.
  u32 tick(u32 frames);
  static u32 tickThunk(AuChannelBank* bank, void* player, u32 frames);
  virtual i32 rowsInPattern() const = 0;
  // Opens the pattern's packed data for reading; the sequencer has already moved to its first row.
  virtual void startPattern(i32 pattern) = 0;
  virtual void processRow() = 0;
  virtual void processTick() = 0;
  // The shared part of reset; the kinds add their own clearing.
  void resetBase();
  // Reads the order list when a new pattern is due; false while it still has to come round again.
  bool stepOrderList();
  void setTempo(i32 tempo);
  void jumpTo(i32 order);
  // The bank channel of song channel (or host) c, or none.
  AuMixerChannel* mixerChannel(i32 c) const;
  void applyStateVolume(i32 c);
  AuCriticalSection* deviceLock() const { return deviceLock_; }
  // The next byte of the packed pattern; false at the end of its data.
  bool takePatternByte(u8& out) {
    if (read_ >= readEnd_) return false;
    out = *read_++;
    return true;
  }

  // The commands that steer the song as a whole: speed, jumps and tempo.
  // AuImpulseTrackerPlayer::doRowCommands is this; the ScreamTracker's adds the global volume.
  void doSongCommand(const AuCell& cell);
  // The channel effects of a cell on the row tick or a later tick; the kinds override the routines
  // whose sense differs.
  void doChannelEffect(i32 c, const AuCell& cell, bool rowTick);
  virtual void volumeSlide(i32 c, u8 parameter, bool rowTick);
  virtual void portamentoDown(i32 c, u8 parameter, bool rowTick);
  virtual void portamentoUp(i32 c, u8 parameter, bool rowTick);
  virtual void tonePortamento(i32 c, u8 note, u8 parameter, bool rowTick);
  virtual void vibrato(i32 c, u8 parameter, bool rowTick);
  void applyVibrato(i32 c);
  void sampleOffset(i32 c, u8 parameter, bool rowTick);
  virtual void specialCommand(i32 c, u8 parameter, bool rowTick);

  static constexpr i32 kMaxHalfPeriod = 27392;
  static constexpr i32 kMinHalfPeriod = 56;

  AuChannelBank* bank_ = nullptr;
  i32 currentPattern_ = 0;
  i32 row_ = 0;
  i32 tick_ = 0;
  u32 frameCounter_ = 0;
  i32 tempo_ = 125;
  u32 framesPerTick_ = 441;
  i32 speed_ = 6;
  i32 songVolume_ = 256;
  i32 globalVolume_ = 0;
  bool newPattern_ = true;
  bool halted_ = false;
  AuSong* song_ = nullptr;
  AuChannelState states_[AU_SONG_CHANNELS];
  bool jumpPending_ = false;
  u8 jumpOrder_ = 0;
  u8 jumpRow_ = 0;
  u16 multiplier_ = 4;
  i16 channelCount_ = 0;
  // The packed pattern being read, or none.
  const u8* read_ = nullptr;
  const u8* readEnd_ = nullptr;
  AuCriticalSection lock_;

 private:
  AuCriticalSection* deviceLock_ = nullptr;
};

// Takes the device lock (when the player has reached a device) and then the player lock, the order
// every thread takes them in.
class AuPlayerLock {
 public:
  AuPlayerLock(AuCriticalSection* device, AuCriticalSection& player) : device_(device), player_(player) {
    if (device_) device_->enter();
    player_.enter();
  }
  ~AuPlayerLock() {
    player_.leave();
    if (device_) device_->leave();
  }
  AuPlayerLock(const AuPlayerLock&) = delete;
  AuPlayerLock& operator=(const AuPlayerLock&) = delete;

 private:
  AuCriticalSection* device_;
  AuCriticalSection& player_;
};
