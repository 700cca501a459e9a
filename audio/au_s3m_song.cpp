/*
 * Reads a ScreamTracker 3 module from the image in memory into the song's tables and creates the
 * player for it. parse() takes the header first, derives from its counts where the order list and
 * pointer tables lie, then walks the samples and patterns. Orders, samples and patterns are kept
 * as pointers into image_, so the image must stay in place as long as the song is played.
 */
#include "audio/au_s3m_player.h"
#include "audio/au_song.h"
#include "base/qx_bytes.h"
#include "base/qx_status.h"

#include <algorithm>
#include <new>

i32 AuScreamTrackerSong::load(const QXString& path) { return loadFile(path); }

// Gives null when memory runs out.
AuSongPlayer* AuScreamTrackerSong::createPlayer() { return new (std::nothrow) AuScreamTrackerPlayer; }

// Counts beyond the engine's tables are cut to them; a header, order list or parapointer table
// outside the image refuses the file; sample and pattern data running past the image is cut at its
// end. AdLib instruments have no sample data and stay silent.
bool AuScreamTrackerSong::parse() {
  clearParsed();
  const u8* image = image_.data();
  const size_t size = image_.size();
  QXByteReader in(image, size);
  in.bytes(name_, 28);
  // The name field may fill all 28 bytes without a terminator.
  name_[27] = 0;
  in.seek(0x20);
  orderCount_ = in.u16le();
  const u16 instruments = in.u16le();
  const u16 patterns = in.u16le();
  flags_ = in.u16le();
  version_ = in.u16le();
  in.seek(0x30);
  globalVolume_ = in.u8v();
  initialSpeed_ = in.u8v();
  initialTempo_ = in.u8v();
  in.seek(0x35);
  const u8 defaultPans = in.u8v();
  in.seek(0x40);
  for (AuSongChannel& c : channels_) {
    const u8 v = in.u8v();
    // Pan is kept mirrored: settings 0 to 7 get 15, and 8 to 15 get 0. Higher settings leave the
    // channel as it was cleared.
    if (v < 16) c = AuSongChannel{1, static_cast<u8>(v < 8 ? 15 : 0), 0};
  }
  // The tables follow one another, sized by the file's own counts and not the cut ones. With 4
  // orders, 2 instruments and 3 patterns they start at 96, 100, 104 and 110. Checking pansAt
  // against the size covers the pointer reads in both loops below.
  const size_t ordersAt = 0x60;
  const size_t samplePointersAt = ordersAt + orderCount_;
  const size_t patternPointersAt = samplePointersAt + 2 * static_cast<size_t>(instruments);
  const size_t pansAt = patternPointersAt + 2 * static_cast<size_t>(patterns);
  if (!in.ok() || orderCount_ == 0 || pansAt > size) return false;
  orders_ = image + ordersAt;
  if (!ordersPlayable()) return false;
  sampleCount_ = std::min<u16>(instruments, AU_SONG_SAMPLES);
  patternCount_ = std::min<u16>(patterns, AU_SONG_PATTERNS);

  for (i32 i = 0; i < sampleCount_; ++i) {
    // Pointers count 16-byte units, so 0x12 means offset 288.
    const size_t header = 16 * static_cast<size_t>(QXLoadU16le(image + samplePointersAt + 2 * i));
    QXByteReader h(image, size);
    h.seek(header);
    const u8 type = h.u8v();
    h.seek(header + 0x0E);
    AuSampleInfo& s = samples_[i];
    s.dataOffset = 16 * static_cast<u32>(h.u16le());
    s.length = h.u32le() & 0xFFFF;
    const u32 loopStart = h.u32le();
    h.seek(header + 0x1C);
    s.defaultVolume = h.u8v();
    h.seek(header + 0x1F);
    const u8 sampleFlags = h.u8v();
    const u32 speed = h.u32le() & 0xFFFF;
    // One check covers all the header reads above. An emptied entry has no length, so the player
    // passes over it.
    if (!h.ok() || type != 1 || s.dataOffset >= size) {
      s = AuSampleInfo{};
      continue;
    }
    s.format = (sampleFlags & 4) ? AU_FORMAT_S16 : AU_FORMAT_U8;
    s.length = static_cast<u32>(std::min<size_t>(s.length, size - s.dataOffset));
    s.start = image + s.dataOffset;
    s.end = s.start + s.length;
    s.loopStart = (sampleFlags & 1) && loopStart < s.length ? s.start + loopStart : nullptr;
    s.setSpeed(speed, 0);
  }

  for (i32 n = 0; n < patternCount_; ++n) {
    const size_t at = 16 * static_cast<size_t>(QXLoadU16le(image + patternPointersAt + 2 * n));
    // A pointer of 0 marks an absent pattern, which keeps no data.
    if (at == 0 || at + 2 > size) continue;
    patterns_[n] = image + at;
    // The length counts its own two bytes: a pattern at 0x400 with length 50 ends at 0x432 and
    // holds 48 packed bytes.
    patternEnds_[n] = image + std::min<size_t>(size, at + QXLoadU16le(image + at));
  }

  // The pan table is used only when it lies wholly inside the image, and it replaces the pans set
  // above; an entry of 3 becomes 12.
  if (defaultPans == 252 && pansAt + AU_SONG_CHANNELS <= size) {
    for (i32 c = 0; c < AU_SONG_CHANNELS; ++c) channels_[c].pan = static_cast<u8>(15 - (image[pansAt + c] & 15));
  }
  fastVolumeSlides_ = version_ == 0x1300 || (flags_ & 64);
  return true;
}
