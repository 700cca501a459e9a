/*
 * Drives the wave-out audio device against a headless host, which the tests advance by calling
 * HostHeadlessWaveOutPlay with a number of bytes. Opening the device mixes and queues two buffers;
 * when the host finishes one, the device mixes it again and queues it behind the other. The tests
 * follow this cycle through the buffer headers, the refill count, the host's statistics and the
 * recorded output. Further tests cover the choice of effect slots, the volume and the locking
 * during close.
 */
#include "audio/au_waveout_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <thread>
#include <vector>

#include "audio/au_sample_data.h"
#include "base/qx_status.h"
#include "host/headless/headless_waveout.h"
#include "tools/lib/resbuild_wave.h"

namespace {

class AuWaveOutDevice : public ::testing::Test {
 protected:
  // Returns a device that is initialised but not open. Stereo is set before setActive because the
  // buffer size depends on it. The status is checked with EXPECT because ASSERT cannot be used in
  // a function that returns a value.
  std::unique_ptr<AuWin32AudioDevice> makeDevice(bool stereo) {
    auto device = std::make_unique<AuWin32AudioDevice>();
    EXPECT_EQ(device->init(), QX_OK);
    device->setStereo(stereo);
    return device;
  }
};

// Keeps the wave file's bytes next to the sample data made from them. The order of the members
// matters: wave must be built before data.init reads it, and it is destroyed after data.
struct Sample {
  std::vector<u8> wave;
  QXSampleData data;
  explicit Sample(const std::vector<u8>& body, u32 rate = 22050) : wave(AuWriteWave(rate, 8, body)) {
    data.init(wave.data(), static_cast<u32>(wave.size()), QXSampleData::kPcm);
  }
};

// Steps by 7 modulo 256, so entry 37 is 259 - 256 = 3. As 7 is odd, all 256 byte values occur
// before the pattern repeats, and misplaced output shows up in a comparison.
std::vector<u8> ramp(size_t n) {
  std::vector<u8> body(n);
  for (size_t i = 0; i < n; ++i) body[i] = static_cast<u8>(i * 7);
  return body;
}

}  // namespace

TEST_F(AuWaveOutDevice, OpensWithTwoQueuedBuffersOfTheRightSize) {
  for (bool stereo : {false, true}) {
    auto device = makeDevice(stereo);
    ASSERT_EQ(device->setActive(1), QX_OK);
    EXPECT_TRUE(device->active());
    for (i32 i = 0; i < 2; ++i) {
      ASSERT_NE(device->header(i), nullptr);
      // Both sizes hold 2560 frames of 16-bit sound: 2 bytes a frame in mono, 4 in stereo.
      EXPECT_EQ(device->header(i)->dwBufferLength, stereo ? 10240u : 5120u);
      EXPECT_TRUE(device->header(i)->dwFlags & WHDR_INQUEUE);
    }
    const u32 refills = device->refillCount();
    const WAVEHDR* h0 = device->header(0);
    EXPECT_EQ(device->setActive(1), QX_OK);  // opening twice changes nothing
    EXPECT_EQ(device->header(0), h0);
    EXPECT_EQ(device->refillCount(), refills);
    EXPECT_EQ(device->setActive(0), QX_OK);
    EXPECT_FALSE(device->active());
    EXPECT_EQ(device->header(0), nullptr);
  }
  // These are totals over the mono and the stereo round, so the host's counts must be zero when
  // the test starts.
  EXPECT_EQ(HostHeadlessWaveOutGetStats().opens, 2u);
  EXPECT_EQ(HostHeadlessWaveOutGetStats().closes, 2u);
}

TEST_F(AuWaveOutDevice, ClosingWhatNeverOpenedIsHarmless) {
  auto device = makeDevice(false);
  EXPECT_EQ(device->setActive(0), QX_OK);
  EXPECT_EQ(HostHeadlessWaveOutGetStats().closes, 0u);
}

TEST_F(AuWaveOutDevice, WithoutAnyDeviceTheOutputOpensSilent) {
  HostHeadlessWaveOutSetDevices(0);
  auto device = makeDevice(true);
  EXPECT_EQ(device->setActive(1), QX_OK);
  EXPECT_FALSE(HostHeadlessWaveOutPlay(1024));
  Sample s(ramp(500));
  // -2 is neither a slot number nor the -1 for no slot, so the 0 below shows that playSample wrote
  // it.
  i32 channel = -2;
  EXPECT_EQ(device->playSample(&s.data, 1712, 30, &channel, 0), QX_OK);
  EXPECT_EQ(channel, 0);
  EXPECT_EQ(device->watchdogCheck(device->refillCount()), device->refillCount());  // fails harmlessly
  EXPECT_EQ(device->setActive(0), QX_OK);
}

TEST_F(AuWaveOutDevice, DevicesThatAllFailToOpenAreAnError) {
  // A device that exists but refuses to open is an error, unlike having no device at all.
  HostHeadlessWaveOutSetDevices(1, 1);
  auto device = makeDevice(false);
  EXPECT_EQ(device->setActive(1), QX_ERR_GENERAL);
  EXPECT_FALSE(device->active());
  EXPECT_EQ(device->header(0), nullptr);
}

TEST_F(AuWaveOutDevice, DoneRefillsOnlyTheFinishedBufferInOrder) {
  auto device = makeDevice(false);
  Sample s(ramp(20000));
  ASSERT_EQ(device->setActive(1), QX_OK);
  i32 channel = -1;
  ASSERT_EQ(device->playSample(&s.data, 1712, 30, &channel, 0), QX_OK);
  const u32 before = device->refillCount();
  // Stops one 16-bit value short of the end of buffer 0.
  ASSERT_TRUE(HostHeadlessWaveOutPlay(5120 - 2));
  EXPECT_EQ(device->refillCount(), before);  // buffer 0 not finished yet
  ASSERT_TRUE(HostHeadlessWaveOutPlay(2));
  // The done message tries both buffers; only buffer 0 was mixed again and queued behind buffer 1.
  EXPECT_EQ(device->refillCount(), before + 2);
  EXPECT_TRUE(device->header(0)->dwFlags & WHDR_INQUEUE);
  EXPECT_TRUE(device->header(1)->dwFlags & WHDR_INQUEUE);
  device->setActive(0);
}

TEST_F(AuWaveOutDevice, OutputDoesNotDependOnHowTheHostChunksTheStream) {
  const std::vector<u8> body = ramp(30000);
  std::vector<std::vector<i16>> runs;
  // The sizes cover single values, odd counts that split a value, half a stereo buffer and more
  // than a whole one.
  for (size_t chunk : {size_t(2), size_t(7), size_t(4096), size_t(5120), size_t(12001)}) {
    // Clears the output recorded in the round before, so that each run holds its own.
    HostHeadlessWaveOutReset();
    auto device = makeDevice(true);
    Sample s(body, 11025);
    ASSERT_EQ(device->setActive(1), QX_OK);
    device->playSample(&s.data, 1712, 30, nullptr, 0);
    for (size_t played = 0; played < 60000; played += chunk) HostHeadlessWaveOutPlay(chunk);
    std::vector<i16> out = HostHeadlessWaveOutTake();
    // Chunks overshoot 60000 bytes by different amounts, for example 60004 with 7 and 60005 with
    // 12001, so the runs are cut to a common 30000 values.
    out.resize(30000);
    runs.push_back(out);
    device->setActive(0);
  }
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i], runs[0]) << i;
  // The two buffers mixed at open were silent; the effect is heard from the first refill on.
  i32 loud = 0;
  for (size_t i = 0; i < runs[0].size(); ++i) {
    // Two buffers of two channels make 10240 silent values. That leaves 19760, of which more than
    // 19000 must sound; a few may be zero where the wave crosses silence.
    if (i < 2 * 2 * AU_BUFFER_FRAMES) EXPECT_EQ(runs[0][i], 0) << i;
    else loud += runs[0][i] != 0;
  }
  EXPECT_GT(loud, 19000);
}

TEST_F(AuWaveOutDevice, WatchdogRestartsAStalledDriverOncePerLook) {
  auto device = makeDevice(false);
  ASSERT_EQ(device->setActive(1), QX_OK);
  u32 last = device->refillCount();
  // The caller passes in the refill count from its last look and gets the current one back. No
  // buffer was finished in between, so the count is unchanged and the driver is paused and
  // restarted.
  last = device->watchdogCheck(last);
  last = device->watchdogCheck(last);
  EXPECT_EQ(HostHeadlessWaveOutGetStats().pauses, 2u);
  EXPECT_EQ(HostHeadlessWaveOutGetStats().restarts, 2u);
  HostHeadlessWaveOutPlay(5120);  // refills resume
  last = device->watchdogCheck(last);
  EXPECT_EQ(HostHeadlessWaveOutGetStats().pauses, 2u);
  device->setActive(0);
  device->watchdogCheck(device->refillCount());  // closed: no restart
  EXPECT_EQ(HostHeadlessWaveOutGetStats().pauses, 2u);
}

TEST_F(AuWaveOutDevice, EffectSlotsByPriority) {
  auto device = makeDevice(false);
  // Held by pointer so that a sample's address stays the same while the vector grows; the device
  // is given that address.
  std::vector<std::unique_ptr<Sample>> samples;
  for (i32 i = 0; i < 6; ++i) samples.push_back(std::make_unique<Sample>(ramp(5000)));
  i32 channel = 0;
  EXPECT_EQ(device->playSample(nullptr, 1712, 5, &channel, 0), QX_ERR_NOT_FOUND);
  EXPECT_EQ(channel, -1);
  const i16 priorities[4] = {7, 5, 3, 9};
  for (i32 i = 0; i < 4; ++i) {
    ASSERT_EQ(device->playSample(&samples[i]->data, 1712, priorities[i], &channel, 0), QX_OK);
    EXPECT_EQ(channel, i);
    // A slot stores its priority less one, so these become 6, 4, 2 and 8. A request takes the
    // first slot whose stored value is below its own: 5 passes over 6 and takes the 4 in slot 1,
    // although slot 2 holds less.
    EXPECT_EQ(device->effectSlot(i).priority, priorities[i] - 1);
  }
  ASSERT_EQ(device->playSample(&samples[4]->data, 1712, 5, &channel, 0), QX_OK);
  EXPECT_EQ(channel, 1);  // the first started with priority 5 or less
  // Now 7, 5, 3, 9 became 7, 5(again), 3, 9: a request of 2 finds nothing below it.
  EXPECT_EQ(device->playSample(&samples[5]->data, 1712, 2, &channel, 0), QX_OK);
  EXPECT_EQ(channel, -1);
  // Priority 0 is stored as 65535 and can only be replaced once silent.
  device->stopAll();
  // 0 - 1 wraps to 65535, which no 16-bit signed request can exceed.
  device->playSample(&samples[0]->data, 1712, 0, &channel, 0);
  EXPECT_EQ(device->effectSlot(0).priority, 65535);
}

TEST_F(AuWaveOutDevice, EffectsVolumeShareFollowsTheActiveCount) {
  auto device = makeDevice(false);
  device->setEffectsVolume(64);
  EXPECT_EQ(device->getChannelBank()->channel(0)->volume(), 64);
  device->getChannelBank()->reset(12);
  device->setEffectsVolume(64);
  // With twelve active channels the same setting reaches the channel as 96, while getVolume still
  // reports the 64 that was asked for.
  EXPECT_EQ(device->getChannelBank()->channel(3)->volume(), 96);
  EXPECT_EQ(device->getVolume(), 64);
}

TEST_F(AuWaveOutDevice, UnconvertibleSampleIsNotPlayed) {
  auto device = makeDevice(false);
  QXSampleData empty;
  i32 channel = 77;
  EXPECT_EQ(device->playSample(&empty, 1712, 30, &channel, 0), QX_ERR_UNSUPPORTED);
  // The channel variable is left alone here, whereas a null sample sets it to -1.
  EXPECT_EQ(channel, 77);
}

// Closing waits for the host's audio thread, whose refill may be waiting for the device lock: the
// closing thread must not hold the lock then. Another thread takes it while the host closes.
TEST_F(AuWaveOutDevice, ClosingJoinsTheAudioThreadWithoutTheDeviceLock) {
  auto device = makeDevice(false);
  ASSERT_EQ(device->setActive(1), QX_OK);
  bool lockFree = false;
  HostHeadlessWaveOutOnClose([&] {
    struct Taken {
      std::mutex m;
      std::condition_variable cv;
      bool done = false;
    };
    // Shared with the detached thread, which may still be waiting for the device lock after this
    // callback has given up and returned.
    auto taken = std::make_shared<Taken>();
    std::thread other([taken, d = device.get()] {
      d->lock();
      d->unlock();
      std::lock_guard<std::mutex> g(taken->m);
      taken->done = true;
      taken->cv.notify_all();
    });
    std::unique_lock<std::mutex> wait(taken->m);
    // The time limit turns a held lock into a failed check instead of a hang. The predicate also
    // covers a thread that finished before the wait began.
    lockFree = taken->cv.wait_for(wait, std::chrono::seconds(5), [&] { return taken->done; });
    // When the check failed the thread gets the lock only once the closing thread lets go.
    other.detach();
  });
  EXPECT_EQ(device->setActive(0), QX_OK);
  EXPECT_TRUE(lockFree);
  // The callback refers to the local lockFree, so it must be gone before the test returns.
  HostHeadlessWaveOutOnClose(nullptr);
}
