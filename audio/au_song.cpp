/*
 * Holds a tracker module as one memory image and its parsed tables. Both loading routes, from a
 * path or from a vector, unload the previous song first, put the bytes in image_ and call the
 * derived class's parse, which fills the tables. When parse fails they unload again, so no
 * half-parsed song remains.
 */
#include "audio/au_song.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "host/host_text.h"
#include "base/qx_status.h"

void AuSampleInfo::setSpeed(u32 newSpeed, i32 finetune) {
  static constexpr i64 kFinetuneRates[16] = {8363, 8413, 8463, 8529, 8581, 8651, 8723, 8757,
                                             7895, 7941, 7985, 8046, 8107, 8169, 8232, 8280};
  speed = newSpeed;
  // The length must be filled in before this call, because a sample without data gets no pitch
  // base. A zero speed would divide by zero below.
  if (length == 0 || speed == 0) {
    pitchBase = 0;
    return;
  }
  // The mask keeps the index within 0 to 15 for any finetune, negative ones included.
  const i64 f = kFinetuneRates[(15 - finetune) & 15];
  // A 12-bit fixed-point ratio, rounded to nearest by adding half the divisor: a table rate of
  // 8363 with speed 8363 gives 4096, with speed 16726 it gives 2048.
  pitchBase = static_cast<i32>(((f << 12) + speed / 2) / speed);
}

AuSong::AuSong() : samples_(new AuSampleInfo[AU_SONG_SAMPLES]) { clearParsed(); }

void AuSong::clearParsed() {
  std::memset(name_, 0, sizeof(name_));
  orderCount_ = sampleCount_ = instrumentCount_ = patternCount_ = flags_ = version_ = 0;
  globalVolume_ = initialSpeed_ = initialTempo_ = 0;
  orders_ = nullptr;
  for (i32 i = 0; i < AU_SONG_PATTERNS; ++i) patterns_[i] = patternEnds_[i] = nullptr;
  fastVolumeSlides_ = false;
  for (i32 i = 0; i < AU_SONG_SAMPLES; ++i) samples_[i] = AuSampleInfo{};
  for (AuSongChannel& c : channels_) c = AuSongChannel{};
  useInstruments_ = false;
  instruments_.clear();
}

bool AuSong::readFile(const QXString& path) {
  std::string native = HostToUtf8(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  std::FILE* file = std::fopen(native.c_str(), "rb");
  if (!file) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  std::vector<u8> image;
  if (ok) {
    try {
      image.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  // An empty file passes with zero bytes, so parse must cope with an empty image.
  ok = ok && std::fread(image.data(), 1, image.size(), file) == image.size();
  std::fclose(file);
  if (!ok) return false;
  image_ = std::move(image);
  loaded_ = true;
  return true;
}

i32 AuSong::loadFile(const QXString& path) {
  unload();
  if (!readFile(path)) return QX_ERR_GENERAL;
  if (parse()) return QX_OK;
  unload();
  return QX_ERR_GENERAL;
}

i32 AuSong::loadImage(std::vector<u8> image) {
  unload();
  image_ = std::move(image);
  loaded_ = true;
  if (parse()) return QX_OK;
  unload();
  return QX_ERR_GENERAL;
}

i32 AuSong::unload() {
  // Pointers into the image are dropped before its bytes are freed.
  clearParsed();
  image_.clear();
  image_.shrink_to_fit();
  loaded_ = false;
  return QX_OK;
}

i32 AuSong::countChannels() const {
  for (i32 i = AU_SONG_CHANNELS - 1; i >= 0; --i) {
    if (channels_[i].enabled) return i + 1;
  }
  return 0;
}

// The players scan forward from any order and go back to order 0 at a 255 or the list's end; a song
// is playable when that scan from order 0 meets a pattern first, or it would never end.
bool AuSong::ordersPlayable() const {
  // Orders 254, 3 are playable because 254 is skipped; 254, 255 are not, nor is an empty list.
  for (i32 i = 0; i < orderCount_; ++i) {
    if (orders_[i] == 255) return false;
    if (orders_[i] != 254) return true;
  }
  return false;
}
