// The decoded form of one sound-effect sample: WAVE data is played in place, raw 4-bit Yamaha ADPCM
// is decoded to 8-bit PCM at 8000 Hz the first time it is played.
#pragma once

#include <algorithm>
#include <memory>

#include "base/qx_types.h"

class QXSampleData {
 public:
  enum Kind : u32 { kNone = 0, kPcm = 1, kAdpcm = 2 };

  QXSampleData() = default;
  QXSampleData(const QXSampleData&) = delete;
  QXSampleData& operator=(const QXSampleData&) = delete;

  // Records the source; kPcm parses it as WAVE, kAdpcm keeps it raw. 0, or -1 when there is no data or
  // the WAVE data has no playable data chunk (everything is then cleared).
  i32 init(const u8* data, u32 length, Kind kind);
  // 0 when already of that kind; ADPCM asked for PCM is decoded; any other request -18.
  i32 convertTo(Kind kind);
  void release();

  // Decodes length bytes of ADPCM, low nibble first, into 2 x length unsigned 8-bit samples.
  static void decodeAdpcm(const u8* source, u32 length, u8* output);
  // One 4-bit code of that ADPCM: moves the predictor and adapts the step. Inline, so that the
  // resource builder's encoder follows the very same rule.
  static void stepAdpcm(i32 code, i32& predictor, i32& step) {
    const i32 d =
        (step >> 1) + ((code & 1) ? step : 0) + ((code & 2) ? 2 * step : 0) + ((code & 4) ? 4 * step : 0);
    if (code & 8) predictor = std::max(predictor - (d >> 2), -32768);
    else predictor = std::min(predictor + (d >> 2), 32767);
    static constexpr i32 kFactor[8] = {230, 230, 230, 230, 307, 409, 512, 614};
    step = std::clamp((step * kFactor[code & 7]) >> 8, 127, 24576);
  }

  Kind kind() const { return kind_; }
  const u8* samples() const { return samples_; }
  u32 sampleBytes() const { return sampleBytes_; }
  u16 rate() const { return rate_; }
  u16 bits() const { return bits_; }

 private:
  i32 parseWav();
  i32 convertToPcm8();

  Kind kind_ = kNone;
  const u8* source_ = nullptr;
  u32 sourceBytes_ = 0;
  const u8* samples_ = nullptr;
  u32 sampleBytes_ = 0;
  u16 rate_ = 0;
  u16 bits_ = 0;
  std::unique_ptr<u8[]> decoded_;
};
