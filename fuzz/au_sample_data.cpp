// The WAVE parser and the qPCM decoder over arbitrary resources (the first byte picks the kind), then
// the sample played through an effect slot of the mixer.
#include <cstdint>
#include <vector>

#include "audio/au_device.h"
#include "audio/au_sample_data.h"

namespace {

// The smallest concrete device: every override answers 0 without acting, except playSample, which
// hands the sample to the base class's slot logic that this run exercises.
class FuzzDevice : public AuMultichannelAudioDevice {
 public:
  i32 init() override { return 0; }
  i32 shutdown() override { return 0; }
  i32 setActive(i32) override { return 0; }
  i32 playSample(QXSampleData* sample, u16 period, i16 priority, i32* out, u8 flag) override {
    return playSampleOnSlot(sample, period, priority, out, flag);
  }
  i32 stopAll() override { return 0; }
  i32 setVolume(u16) override { return 0; }
  i16 getVolume() override { return 0; }
  i32 update() override { return 0; }
  i32 getKind() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::vector<u8> resource(data + 1, data + size);
  QXSampleData sample;
  // Only the lowest bit decides: 3 picks kAdpcm, 2 picks kPcm.
  const auto kind = (data[0] & 1) ? QXSampleData::kAdpcm : QXSampleData::kPcm;
  if (sample.init(resource.data(), static_cast<u32>(resource.size()), kind) != 0) return 0;
  if (sample.convertTo(QXSampleData::kPcm) != 0) return 0;
  // Declared after the sample, so it is destroyed first and the sample outlives any slot that
  // plays it.
  FuzzDevice device;
  AuChannelBank* bank = device.getChannelBank();
  bank->setOutputRate(AU_OUTPUT_RATE);
  bank->reset(4);
  device.setEffectChannelCount(4);
  // Four plays at equal priority for four effect channels, with periods from very short to very
  // long.
  for (u16 period : {u16(1712), u16(100), u16(2), u16(60000)}) {
    i32 channel = -1;
    device.playSample(&sample, period, 5, &channel, 0);
  }
  // Room for 1000 frames of two values each, as the stereo pass needs; the mono pass shares the
  // buffer.
  std::vector<i16> out(2 * 1000);
  for (bool stereo : {false, true}) {
    bank->setStereo(stereo);
    bank->mix(out.data(), 1000);
  }
  return 0;
}
