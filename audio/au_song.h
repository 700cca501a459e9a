// A tracker module held in memory as its whole file image, parsed into the header, order list,
// pattern pointers, sample table and channel table that the players read. Samples and patterns stay
// in the image and are played and unpacked from there.
#pragma once

#include <memory>
#include <vector>

#include "base/qx_types.h"

class AuSongPlayer;

constexpr i32 AU_SONG_SAMPLES = 100;
constexpr i32 AU_SONG_PATTERNS = 256;
constexpr i32 AU_SONG_CHANNELS = 32;

struct AuSampleInfo {
  u32 dataOffset = 0;
  u32 length = 0;
  u8 defaultVolume = 0;
  u8 format = 0;
  u32 speed = 0;
  i32 pitchBase = 0;
  const u8* start = nullptr;
  const u8* loopStart = nullptr;
  const u8* end = nullptr;

  // Stores the speed and, for a sample with data and a speed, the mixer's pitch base.
  void setSpeed(u32 speed, i32 finetune);
};

struct AuSongChannel {
  u8 enabled = 0;
  u8 pan = 0;     // engine pan, 15 = left
  u8 volume = 0;  // IT only, not played
};

struct AuEnvelopeNode {
  u8 value = 0;
  u16 tick = 0;
};

struct AuEnvelope {
  u8 flags = 0;  // 1 on, 4 sustain loop on
  u8 nodeCount = 0;
  u8 loopBegin = 0;
  u8 loopEnd = 0;
  u8 sustainBegin = 0;
  u8 sustainEnd = 0;
  AuEnvelopeNode nodes[25];
};

struct AuInstrument {
  u8 sampleForNote[120] = {};
  AuEnvelope envelope;
};

class AuSong {
 public:
  AuSong();
  virtual ~AuSong() = default;
  AuSong(const AuSong&) = delete;
  AuSong& operator=(const AuSong&) = delete;

  // Reads the file whole and parses it: 0, or -1 when it cannot be read or is not a module this
  // engine can play safely.
  virtual i32 load(const QXString& path) = 0;
  virtual i32 unload();
  virtual AuSongPlayer* createPlayer() = 0;
  // Parses an image already in memory (what load does after reading the file).
  i32 loadImage(std::vector<u8> image);
  // 1 + the last enabled channel, 0 when none is enabled.
  i32 countChannels() const;

  bool loaded() const { return loaded_; }
  const char* name() const { return name_; }
  u16 orderCount() const { return orderCount_; }
  u16 sampleCount() const { return sampleCount_; }
  u16 instrumentCount() const { return instrumentCount_; }
  u16 flags() const { return flags_; }
  u16 version() const { return version_; }
  u8 globalVolume() const { return globalVolume_; }
  u8 initialSpeed() const { return initialSpeed_; }
  u8 initialTempo() const { return initialTempo_; }
  bool fastVolumeSlides() const { return fastVolumeSlides_; }
  bool useInstruments() const { return useInstruments_; }
  u8 order(i32 i) const { return orders_[i]; }
  // Pattern n's image and one past its last byte; none for a pattern without data.
  const u8* pattern(i32 n) const { return patterns_[n]; }
  const u8* patternEnd(i32 n) const { return patternEnds_[n]; }
  const AuSampleInfo& sample(i32 i) const { return samples_[i]; }
  const AuSongChannel& channel(i32 i) const { return channels_[i]; }
  const AuInstrument& instrument(i32 i) const { return instruments_[i]; }
  const std::vector<u8>& image() const { return image_; }

 protected:
  bool readFile(const QXString& path);
  // readFile, then parse; a file that does not parse leaves the song unloaded.
  i32 loadFile(const QXString& path);
  virtual bool parse() = 0;
  // Clears everything parse fills, so that a failed parse leaves no stale pointers.
  void clearParsed();
  // Whether the order scan starting at order 0 reaches a pattern before the list wraps.
  bool ordersPlayable() const;

  char name_[28];
  u16 orderCount_ = 0;
  u16 sampleCount_ = 0;
  u16 instrumentCount_ = 0;
  u16 patternCount_ = 0;
  u16 flags_ = 0;
  u16 version_ = 0;
  u8 globalVolume_ = 0;
  u8 initialSpeed_ = 0;
  u8 initialTempo_ = 0;
  const u8* orders_ = nullptr;
  const u8* patterns_[AU_SONG_PATTERNS];
  const u8* patternEnds_[AU_SONG_PATTERNS];
  bool fastVolumeSlides_ = false;
  std::vector<u8> image_;
  bool loaded_ = false;
  std::unique_ptr<AuSampleInfo[]> samples_;
  AuSongChannel channels_[AU_SONG_CHANNELS];
  bool useInstruments_ = false;
  std::vector<AuInstrument> instruments_;
};

class AuScreamTrackerSong : public AuSong {
 public:
  i32 load(const QXString& path) override;
  AuSongPlayer* createPlayer() override;

 protected:
  bool parse() override;
};

class AuImpulseTrackerSong : public AuSong {
 public:
  i32 load(const QXString& path) override;
  AuSongPlayer* createPlayer() override;

 protected:
  bool parse() override;

 private:
  void copyEnvelope(AuEnvelope& envelope, const u8* header);
};
