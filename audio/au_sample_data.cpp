#include "audio/au_sample_data.h"

#include <algorithm>
#include <new>

#include "base/qx_bytes.h"
#include "base/qx_status.h"

i32 QXSampleData::init(const u8* data, u32 length, Kind kind) {
  release();
  if (!data || length == 0) return QX_ERR_GENERAL;
  source_ = data;
  sourceBytes_ = length;
  kind_ = kind;
  if (kind == kPcm && parseWav() != QX_OK) {
    release();
    return QX_ERR_GENERAL;
  }
  return QX_OK;
}

// The format chunk's fields are read at their fixed offsets and the chunks after it walked without
// word padding. Only mono 8- or 16-bit PCM at a rate below 65536 is taken: anything else would play
// as noise or divide by a zero rate, so it is refused.
i32 QXSampleData::parseWav() {
  QXByteReader in(source_, sourceBytes_);
  in.seek(16);
  const u32 formatSize = in.u32le();
  const u16 formatTag = in.u16le();
  const u16 channels = in.u16le();
  const u32 rate = in.u32le();
  in.seek(34);
  const u16 bits = in.u16le();
  if (!in.ok() || formatTag != 1 || channels != 1 || rate == 0 || rate > 0xFFFF || (bits != 8 && bits != 16)) {
    return QX_ERR_GENERAL;
  }
  u64 at = 20 + static_cast<u64>(formatSize);
  while (at + 8 <= sourceBytes_) {
    const u8* chunk = source_ + at;
    const u32 size = QXLoadU32le(chunk + 4);
    if (chunk[0] == 'd' && chunk[1] == 'a' && chunk[2] == 't' && chunk[3] == 'a') {
      // A data chunk that claims more than the resource holds plays what is there.
      u32 bytes = static_cast<u32>(std::min<u64>(size, sourceBytes_ - (at + 8)));
      if (bits == 16) bytes &= ~1u;
      if (bytes == 0) return QX_ERR_GENERAL;
      samples_ = chunk + 8;
      sampleBytes_ = bytes;
      rate_ = static_cast<u16>(rate);
      bits_ = bits;
      kind_ = kPcm;
      return QX_OK;
    }
    at += 8 + static_cast<u64>(size);
  }
  return QX_ERR_GENERAL;
}

void QXSampleData::decodeAdpcm(const u8* source, u32 length, u8* output) {
  i32 predictor = 0;
  i32 step = 127;
  for (u32 i = 0; i < 2 * length; ++i) {
    const i32 c = (i & 1) ? source[i / 2] >> 4 : source[i / 2] & 15;
    stepAdpcm(c, predictor, step);
    output[i] = static_cast<u8>((std::clamp(predictor, -32767, 32767) >> 8) + 128);
  }
}

i32 QXSampleData::convertToPcm8() {
  const u64 size = 2 * static_cast<u64>(sourceBytes_);
  u8* buffer = size <= 0xFFFFFFFFu ? new (std::nothrow) u8[size] : nullptr;
  if (!buffer) {
    release();
    return QX_ERR_GENERAL;
  }
  decodeAdpcm(source_, sourceBytes_, buffer);
  decoded_.reset(buffer);
  source_ = samples_ = buffer;
  sourceBytes_ = sampleBytes_ = static_cast<u32>(size);
  rate_ = 8000;
  bits_ = 8;
  kind_ = kPcm;
  return QX_OK;
}

i32 QXSampleData::convertTo(Kind kind) {
  if (kind_ == kind) return QX_OK;
  if (kind_ == kAdpcm && kind == kPcm) return convertToPcm8();
  return QX_ERR_UNSUPPORTED;
}

void QXSampleData::release() {
  decoded_.reset();
  kind_ = kNone;
  source_ = samples_ = nullptr;
  sourceBytes_ = sampleBytes_ = 0;
  rate_ = bits_ = 0;
}
