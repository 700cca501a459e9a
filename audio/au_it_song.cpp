/*
 * Turns the image of a module file into the tables the player reads. The header and the three
 * offset tables are checked before any entry is followed, then instruments, samples and patterns
 * are filled in one by one. Orders, sample data and patterns are pointers into image_, not copies,
 * so the image must stay in place while the song is in use.
 */
#include <algorithm>
#include <new>

#include "audio/au_it_player.h"
#include "audio/au_song.h"
#include "base/qx_bytes.h"
#include "base/qx_status.h"

i32 AuImpulseTrackerSong::load(const QXString& path) { return loadFile(path); }

// Answers null when memory runs out.
AuSongPlayer* AuImpulseTrackerSong::createPlayer() { return new (std::nothrow) AuImpulseTrackerPlayer; }

// Reads 81 bytes, 6 + 3 * 25, whatever the node count; the caller makes sure they are there.
void AuImpulseTrackerSong::copyEnvelope(AuEnvelope& envelope, const u8* header) {
  envelope.flags = header[0];
  envelope.nodeCount = std::min<u8>(header[1], 25);
  envelope.loopBegin = header[2];
  envelope.loopEnd = header[3];
  envelope.sustainBegin = header[4];
  envelope.sustainEnd = header[5];
  for (i32 i = 0; i < 25; ++i) {
    envelope.nodes[i].value = header[6 + 3 * i];
    envelope.nodes[i].tick = QXLoadU16le(header + 7 + 3 * i);
  }
}

// Counts beyond the engine's tables are cut to them; a header, order list or offset table outside
// the image refuses the file; instruments and samples outside it are left empty and data running
// past it is cut at its end. Compressed samples cannot be played as they are and stay silent.
bool AuImpulseTrackerSong::parse() {
  clearParsed();
  const u8* image = image_.data();
  const size_t size = image_.size();
  QXByteReader in(image, size);
  in.seek(4);
  in.bytes(name_, 26);
  in.seek(0x20);
  orderCount_ = in.u16le();
  const u16 instruments = in.u16le();
  const u16 samples = in.u16le();
  const u16 patterns = in.u16le();
  version_ = in.u16le();
  in.skip(2);
  flags_ = in.u16le();
  in.seek(0x30);
  globalVolume_ = in.u8v();
  in.skip(1);
  initialSpeed_ = in.u8v();
  initialTempo_ = in.u8v();
  in.seek(0x40);
  for (AuSongChannel& c : channels_) {
    const u8 p = in.u8v();
    // Turns 0 to 64 from left to right into the mixer's 15 to 0, where higher is further left: 0
    // gives 16, cut to 15, 32 gives 8 and 64 gives 0.
    if (p <= 64) c = AuSongChannel{1, static_cast<u8>(std::min((64 - p) / 4, 15)), 0};
    else if (p == 100) c = AuSongChannel{1, 8, 0};
  }
  in.seek(0x80);
  // Must follow the loop above, which replaces whole entries and would wipe the volume.
  for (AuSongChannel& c : channels_) c.volume = in.u8v();
  const size_t ordersAt = 0xC0;
  // The tables lie back to back, so the offsets use the file's own counts, not the cut ones: 2
  // orders, 1 instrument and 3 samples put them at 194, 198 and 210.
  const size_t instrumentsAt = ordersAt + orderCount_;
  const size_t samplesAt = instrumentsAt + 4 * static_cast<size_t>(instruments);
  const size_t patternsAt = samplesAt + 4 * static_cast<size_t>(samples);
  if (!in.ok() || orderCount_ == 0 || patternsAt + 4 * static_cast<size_t>(patterns) > size) return false;
  orders_ = image + ordersAt;
  if (!ordersPlayable()) return false;
  useInstruments_ = (flags_ & 4) != 0;
  fastVolumeSlides_ = true;
  sampleCount_ = std::min<u16>(samples, AU_SONG_SAMPLES);
  instrumentCount_ = std::min<u16>(instruments, AU_SONG_SAMPLES);
  patternCount_ = std::min<u16>(patterns, AU_SONG_PATTERNS);

  if (useInstruments_ && instrumentCount_ > 0) {
    instruments_.assign(instrumentCount_, AuInstrument{});
    for (i32 i = 0; i < instrumentCount_; ++i) {
      const size_t at = QXLoadU32le(image + instrumentsAt + 4 * i);
      // Covers the note table too, which ends just before the envelope at 0x130.
      if (at + 0x130 + 81 > size) continue;
      AuInstrument& instrument = instruments_[i];
      for (i32 n = 0; n < 120; ++n) instrument.sampleForNote[n] = image[at + 0x41 + 2 * n];
      copyEnvelope(instrument.envelope, image + at + 0x130);
    }
  }

  for (i32 i = 0; i < sampleCount_; ++i) {
    const size_t at = QXLoadU32le(image + samplesAt + 4 * i);
    QXByteReader h(image, size);
    h.seek(at + 0x12);
    const u8 sampleFlags = h.u8v();
    AuSampleInfo& s = samples_[i];
    s.defaultVolume = h.u8v();
    h.seek(at + 0x30);
    const u32 length = h.u32le();
    const u32 loopStart = h.u32le();
    h.skip(4);
    const u32 speed = h.u32le() & 0xFFFF;
    h.seek(at + 0x48);
    s.dataOffset = h.u32le();
    if (!h.ok() || (sampleFlags & 8) || s.dataOffset >= size) {
      // Some fields are already filled by now, so the whole entry is emptied.
      s = AuSampleInfo{};
      continue;
    }
    s.format = (sampleFlags & 2) ? AU_FORMAT_S16 : AU_FORMAT_S8;
    const u64 bytesPerSample = AuBytesPerSample(s.format);
    // Cut to whole samples: 1000 samples of 16 bits with 1501 bytes left become 750, ending 1500
    // bytes after the start.
    const u64 bytes = std::min<u64>(length * bytesPerSample, size - s.dataOffset);
    s.length = static_cast<u32>(bytes / bytesPerSample);
    s.start = image + s.dataOffset;
    s.end = s.start + s.length * bytesPerSample;
    // The loop start counts samples, not bytes, and is tested against the length after the cut.
    s.loopStart = (sampleFlags & 16) && loopStart < s.length ? s.start + loopStart * bytesPerSample : nullptr;
    s.setSpeed(speed, 0);
  }

  for (i32 n = 0; n < patternCount_; ++n) {
    const size_t at = QXLoadU32le(image + patternsAt + 4 * n);
    if (at == 0 || at + 8 > size) continue;
    patterns_[n] = image + at;
    // The first two bytes hold the packed length without the 8-byte header.
    patternEnds_[n] = image + std::min<size_t>(size, at + 8 + QXLoadU16le(image + at));
  }
  return true;
}
