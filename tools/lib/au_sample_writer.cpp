/*
 * Turns samples into bytes, either a mono PCM wave file, where the 16-bit call lays its samples
 * out little-endian for the general one to wrap, or bare ADPCM codes with no header or sample
 * count.
 */
#include "tools/lib/au_sample_writer.h"

#include <algorithm>

#include "platform/qx_bytes.h"

std::vector<u8> AuWriteWave(u32 rate, u16 bits, std::span<const u8> sampleBytes) {
  QXByteWriter out;
  const u16 align = static_cast<u16>(bits / 8);
  out.append("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data chunk's header make 36.
  out.u32le(static_cast<u32>(36 + sampleBytes.size()));
  out.append("WAVE", 4);
  out.append("fmt ", 4);
  out.u32le(16);
  out.u16le(1);  // PCM
  out.u16le(1);  // mono
  out.u32le(rate);
  out.u32le(rate * align);
  out.u16le(align);
  out.u16le(bits);
  out.append("data", 4);
  out.u32le(static_cast<u32>(sampleBytes.size()));
  out.append(sampleBytes.data(), sampleBytes.size());
  return out.bytes();
}

std::vector<u8> AuWriteWave16(u32 rate, std::span<const i16> samples) {
  QXByteWriter data;
  for (i16 s : samples) data.u16le(static_cast<u16>(s));
  return AuWriteWave(rate, 16, data.bytes());
}

// Each code is chosen by the decoder's own rule, so the encoder tracks the decoder exactly.
std::vector<u8> AuEncodeAdpcm(std::span<const i16> samples) {
  std::vector<u8> out((samples.size() + 1) / 2, 0);
  i32 predictor = 0;
  i32 step = 127;
  for (size_t i = 0; i < out.size() * 2; ++i) {
    // An odd count repeats the last sample in the spare high half of the final byte.
    const i32 target = i < samples.size() ? samples[i] : (samples.empty() ? 0 : samples.back());
    i32 diff = target - predictor;
    i32 c = 0;
    if (diff < 0) {
      c = 8;
      diff = -diff;
    }
    // d = step/2 + the chosen multiples of step, and the predictor moves by d / 4.
    i32 q = (diff * 4 - (step >> 1)) / std::max(step, 1);
    // At the start, a target of 100 gives q = (400 - 63) / 127 = 2, so d = 317 and the predictor
    // moves to 79.
    c |= std::clamp(q, 0, 7);
    const i32 d = (step >> 1) + ((c & 1) ? step : 0) + ((c & 2) ? 2 * step : 0) + ((c & 4) ? 4 * step : 0);
    if (c & 8) predictor = std::max(predictor - (d >> 2), -32768);
    else predictor = std::min(predictor + (d >> 2), 32767);
    static constexpr i32 kFactor[8] = {230, 230, 230, 230, 307, 409, 512, 614};
    step = std::clamp((step * kFactor[c & 7]) >> 8, 127, 24576);
    out[i / 2] |= static_cast<u8>(c << ((i & 1) ? 4 : 0));
  }
  return out;
}
