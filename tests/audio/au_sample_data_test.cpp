/*
 * Checks how sample data is decoded, converted and read from wave images, using small byte arrays
 * whose results can be worked out by hand. A sample object starts empty, init takes the caller's
 * bytes and a kind, and convertTo then turns ADPCM into PCM. For a wave, init walks the chunks and
 * points into the caller's buffer instead of copying, so the buffer has to outlive the object's
 * use.
 */
#include "audio/au_sample_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/qx_bytes.h"
#include "base/qx_status.h"
#include "tools/lib/resbuild_wave.h"

TEST(AuSampleData, AdpcmWorkedBytes) {
  const u8 zero[1] = {0x00};
  u8 out[4];
  QXSampleData::decodeAdpcm(zero, 1, out);
  EXPECT_EQ(out[0], 128);
  EXPECT_EQ(out[1], 128);
  const u8 sevens[2] = {0x77, 0x77};
  QXSampleData::decodeAdpcm(sevens, 2, out);
  // Each byte holds two 4-bit codes. The same code moves the output by 3, then 5, then 13, because
  // the step grows with every large code.
  EXPECT_EQ(std::vector<u8>(out, out + 4), (std::vector<u8>{128, 131, 136, 149}));
}

TEST(AuSampleData, QpcmBecomes8BitPcmAt8000OnFirstConversion) {
  std::vector<u8> adpcm(100, 0x00);
  QXSampleData data;
  ASSERT_EQ(data.init(adpcm.data(), 100, QXSampleData::kAdpcm), QX_OK);
  EXPECT_EQ(data.kind(), QXSampleData::kAdpcm);
  ASSERT_EQ(data.convertTo(QXSampleData::kPcm), QX_OK);
  // Two samples come out of each byte, so 100 bytes become 200.
  EXPECT_EQ(data.sampleBytes(), 200u);
  EXPECT_EQ(data.rate(), 8000);
  EXPECT_EQ(data.bits(), 8);
  // Asking for the kind it already has succeeds and changes nothing, but there is no way back to
  // ADPCM.
  EXPECT_EQ(data.convertTo(QXSampleData::kPcm), QX_OK);
  EXPECT_EQ(data.convertTo(QXSampleData::kAdpcm), QX_ERR_UNSUPPORTED);
}

TEST(AuSampleData, EncoderRoundTripsThroughTheDecoder) {
  std::vector<i16> tone;
  for (i32 i = 0; i < 400; ++i) tone.push_back(static_cast<i16>(((i / 20) % 2) ? 12000 : -12000));
  const std::vector<u8> adpcm = AuEncodeAdpcm(tone);
  ASSERT_EQ(adpcm.size(), 200u);
  std::vector<u8> pcm(400);
  QXSampleData::decodeAdpcm(adpcm.data(), 200, pcm.data());
  // After the first few codes the decoder follows the square wave's sign.
  for (i32 i = 100; i < 400; ++i) {
    // The first half of each 20-sample half-wave is left out, as the decoder needs some samples to
    // cross the middle after a jump. Of samples 100 to 119, for example, only 110 to 119 are
    // compared.
    if (i % 20 < 10) continue;
    EXPECT_EQ(pcm[i] > 128, tone[i] > 0) << i;
  }
}

TEST(AuSampleData, WaveFindsTheDataChunkAfterAnyFormatSize) {
  const std::vector<u8> body = {1, 2, 3, 4, 5};
  std::vector<u8> wave = AuWriteWave(11025, 8, body);
  QXSampleData data;
  ASSERT_EQ(data.init(wave.data(), static_cast<u32>(wave.size()), QXSampleData::kPcm), QX_OK);
  EXPECT_EQ(data.rate(), 11025);
  EXPECT_EQ(data.bits(), 8);
  EXPECT_EQ(data.sampleBytes(), 5u);
  EXPECT_EQ(data.samples(), wave.data() + 44);
  // An 18-byte format chunk puts the next chunk at 38; a "LIST" chunk before "data" is walked over.
  QXByteWriter w;
  w.append(wave.data(), 16);
  w.u32le(18);
  // These are the 16 bytes of format fields, followed by a two-byte extension size of 0 to make up
  // 18.
  w.append(wave.data() + 20, 16);
  w.u16le(0);
  w.append("LIST", 4);
  w.u32le(3);
  w.append("abc", 3);
  w.append("data", 4);
  w.u32le(5);
  w.append(body.data(), 5);
  ASSERT_EQ(data.init(w.bytes().data(), static_cast<u32>(w.size()), QXSampleData::kPcm), QX_OK);
  // The LIST chunk takes 8 + 3 = 11 bytes and the data header 8, so the samples start at 57. The
  // odd length is stepped over as it stands, with no padding byte.
  EXPECT_EQ(data.samples(), w.bytes().data() + 38 + 11 + 8);
}

TEST(AuSampleData, WavesThatCannotPlayAsTheyAreAreRefused) {
  const std::vector<u8> body(16, 7);
  // Each call patches a fresh copy of a good 16-bit mono wave, so every case built with it differs
  // from a playable one in a single field.
  auto patched = [&](size_t at, std::vector<u8> bytes) {
    std::vector<u8> wave = AuWriteWave(22050, 16, body);
    for (size_t i = 0; i < bytes.size(); ++i) wave[at + i] = bytes[i];
    return wave;
  };
  const std::vector<std::vector<u8>> bad = {
      patched(22, {2, 0}),                                  // stereo
      patched(34, {24, 0}),                                 // 24-bit
      patched(20, {2, 0}),                                  // not PCM
      patched(24, {0, 0, 0, 0}),                            // rate 0
      patched(24, {0, 0, 1, 0}),                            // rate 65536
      patched(36, {'j', 'u', 'n', 'k'}),                    // no data chunk
      patched(16, {0xF0, 0xFF, 0xFF, 0xFF}),                // format size past the end
      std::vector<u8>(20, 0),                               // too short for the format fields
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    QXSampleData data;
    EXPECT_EQ(data.init(bad[i].data(), static_cast<u32>(bad[i].size()), QXSampleData::kPcm), QX_ERR_GENERAL) << i;
    // A refused wave leaves the object without a kind, just as it was before init.
    EXPECT_EQ(data.kind(), QXSampleData::kNone) << i;
  }
  // A data chunk claiming more than the resource holds plays what is there (whole 16-bit samples).
  std::vector<u8> big = patched(40, {0xFF, 0xFF, 0, 0});
  // The header claims 65535 bytes, but 15 of the 16 are left, and half a sample cannot be played,
  // so 14 count.
  big.pop_back();
  QXSampleData data;
  ASSERT_EQ(data.init(big.data(), static_cast<u32>(big.size()), QXSampleData::kPcm), QX_OK);
  EXPECT_EQ(data.sampleBytes(), 14u);
}
