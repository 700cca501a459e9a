/*
 * Turns sample numbers into sound resources. The WAVE manifest writer gathers a block's settings
 * and samples, packs the samples into little-endian bytes and hands them to the function that puts
 * the RIFF header in front; 16-bit callers reach that same function through a small wrapper. The
 * ADPCM encoder is separate and carries predictor and step from one sample to the next, so samples
 * must be encoded in playing order.
 */
#include "tools/lib/resbuild_wave.h"

#include <algorithm>
#include <cctype>

#include "audio/au_sample_data.h"
#include "base/qx_bytes.h"
#include "tools/lib/resbuild.h"

std::vector<u8> AuWriteWave(u32 rate, u16 bits, std::span<const u8> sampleBytes) {
  QXByteWriter out;
  const u16 align = static_cast<u16>(bits / 8);
  out.append("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make 36, so 100 sample bytes give 136.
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
    const i32 target = i < samples.size() ? samples[i] : (samples.empty() ? 0 : samples.back());
    i32 diff = target - predictor;
    i32 c = 0;
    if (diff < 0) {
      c = 8;
      diff = -diff;
    }
    // d = step/2 + the chosen multiples of step, and the predictor moves by d / 4.
    i32 q = (diff * 4 - (step >> 1)) / step;
    c |= std::clamp(q, 0, 7);
    QXSampleData::stepAdpcm(c, predictor, step);
    out[i / 2] |= static_cast<u8>(c << ((i & 1) ? 4 : 0));
  }
  return out;
}

// Appends to out, so several samples lines build one sound; on failure the numbers already read
// stay in out.
bool AuParseSampleLine(const std::vector<std::string>& line, i64 minimum, i64 maximum, std::vector<i64>& out, std::string& error) {
  for (size_t i = 1; i < line.size(); ++i) {
    i64 v = 0;
    if (!QXResParseNumber(line[i], minimum, maximum, v)) return (error = "bad sample " + line[i], false);
    out.push_back(v);
  }
  return true;
}

namespace {

bool writeWave(const QXResManifestEntry& entry, QXResDatabaseBuilder& database, std::string& error) {
  i64 rate = 22050;
  i64 bits = 8;
  std::vector<i64> samples;
  for (const std::vector<std::string>& line : entry.lines) {
    if (line.size() == 2 && line[0] == "rate") {
      if (!QXResParseNumber(line[1], 1, 65535, rate)) return (error = "rate must be 1 to 65535", false);
    } else if (line.size() == 2 && line[0] == "bits") {
      if (!QXResParseNumber(line[1], 8, 16, bits) || (bits != 8 && bits != 16)) return (error = "bits must be 8 or 16", false);
    } else if (!line.empty() && line[0] == "samples") {
      // The range follows the bits value read so far, while packing below uses the final one, so a
      // bits line must come before the samples.
      if (!AuParseSampleLine(line, bits == 8 ? 0 : -32768, bits == 8 ? 255 : 32767, samples, error)) return false;
    } else {
      return (error = "a WAVE block holds rate, bits and samples lines", false);
    }
  }
  QXByteWriter body;
  for (i64 v : samples) {
    if (bits == 8) body.u8v(static_cast<u8>(v));
    else body.u16le(static_cast<u16>(v));
  }
  if (!database.add(entry.type, entry.id, AuWriteWave(static_cast<u32>(rate), static_cast<u16>(bits), body.bytes()))) {
    return (error = "duplicate resource", false);
  }
  return true;
}

}  // namespace

QX_RES_WRITER("WAVE", writeWave);

std::string AuSoundConstantName(const std::string& word) {
  std::string name = "SOUND_";
  for (const char c : word) {
    if (c == '-') {
      name += '_';
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else {
      // One unsupported character rejects the whole word, whereas an empty word still gives
      // "SOUND_".
      return {};
    }
  }
  return name;
}
