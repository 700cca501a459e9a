// The game's sound effects, made by the asset pipeline, played through the real sound start-up, the
// mixer and the headless waveOut: every one of them is heard.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/qx_sample.h"
#include "platform/qx_sound.h"
#include "audio/au_waveout_device.h"
#include "host/headless/headless_waveout.h"
#include "host/host_settings.h"
#include "platform/qx_memory_source.h"
#include "platform/qx_prefs.h"
#include "platform/qx_resource.h"
#include "tools/assetgen/sound_pack.h"

TEST(AuPackSounds, EverySoundOfThePackPlaysAloudThroughTheMixer) {
  QXResDatabaseBuilder db;
  std::string error;
  ASSERT_TRUE(AssetgenAddSounds(std::filesystem::path(QX_TEST_SOURCE_DIR) / "game/data/sound", db, error)) << error;
  HostSettings settings;
  settings.backend = HostBackend::Headless;
  HostSetSettings(settings);
  HostHeadlessWaveOutReset();
  QXGetPlatformPrefs() = QXPlatformPrefs{};
  QXMemorySource& source = QXAddMemorySource();
  for (const QXResBuildResource& r : db.resources) source.put(r.type, r.id, r.data);
  ASSERT_EQ(QXStartSound(), 0);
  AuWin32AudioDevice* device = QXGetAudioDevice();
  ASSERT_NE(device, nullptr);
  for (const QXResBuildResource& r : db.resources) {
    SCOPED_TRACE(r.id);
    QXSample* sample = QXGetSampleTable()[r.id - 4000];
    ASSERT_NE(sample, nullptr);
    i32 channel = -1;
    ASSERT_EQ(device->playSample(sample->data(), 1712, 30, &channel, 0), 0);
    ASSERT_GE(channel, 0);
    // The whole sound and a little more, in stereo 16-bit frames.
    const size_t frames = sample->data()->sampleBytes() / 2 + 4410;
    HostHeadlessWaveOutPlay(frames * 4);
    const std::vector<i16> played = HostHeadlessWaveOutTake();
    double sum = 0;
    i32 peak = 0;
    for (i16 s : played) {
      sum += static_cast<double>(s) * s;
      peak = std::max(peak, std::abs(static_cast<i32>(s)));
    }
    ASSERT_FALSE(played.empty());
    const double rms = std::sqrt(sum / static_cast<double>(played.size()));
    // At the default effects volume a levelled sound peaks near -25 dBFS on its own.
    EXPECT_GT(peak, 1000);
    EXPECT_GT(rms, 100.0);
    EXPECT_TRUE(device->getChannelBank()->channel(channel)->silent()) << "still playing after its length";
  }
  _UnloadSampleResources();
  QXGetResourceManager().reset();
  QXGetPlatformPrefs() = QXPlatformPrefs{};
  HostHeadlessWaveOutReset();
}
