/*
 * Exercises the platform's sound calls against a headless wave output, from a state with no device
 * up to playing, changing and deleting samples. Tests put their WAVE and QPCM resources in a
 * memory source before QXStartSound, because the start opens the device and fills the sample table
 * from them. Sounds are then started by id, by record or directly on the device, and the outcome
 * is read back from the mixer channels. Volumes pass through the shared platform preferences, so a
 * test that wants saved values writes them before the start.
 */
#include "platform/qx_sound.h"

#include <gtest/gtest.h>

#include "audio/au_waveout_device.h"
#include "base/qx_status.h"
#include "host/headless/headless_waveout.h"
#include "host/host_settings.h"
#include "platform/qx_memory_source.h"
#include "platform/qx_prefs.h"
#include "platform/qx_resource.h"
#include "platform/qx_sample.h"
#include "tools/lib/resbuild_wave.h"

namespace {

class QXSound : public ::testing::Test {
 protected:
  // The source is added at the first call, so a test that never asks for it adds none. Later calls
  // return the same one, and the fixture only keeps its address and does not free it.
  QXMemorySource& source() {
    if (!source_) source_ = &QXAddMemorySource();
    return *source_;
  }
  QXMemorySource* source_ = nullptr;
};

// At 8 bits each sample is one byte, so n is also the sampleBytes() expected after loading.
std::vector<u8> wave8(size_t n, u8 value) { return AuWriteWave(22050, 8, std::vector<u8>(n, value)); }

}  // namespace

TEST_F(QXSound, WithoutAnyDeviceTheCallsAnswerAsSilent) {
  EXPECT_EQ(QXGetSoundDeviceKind(), 0);
  EXPECT_EQ(QXPauseSound(1), QX_ERR_GENERAL);
  // Update, load, stop and convert answer QX_OK with no device, while pausing or starting a sample
  // reports an error.
  EXPECT_EQ(QXUpdateSound(), QX_OK);
  EXPECT_EQ(_LoadSampleResources(), QX_OK);
  QXDeleteSamples();
  EXPECT_EQ(QXStartSample(4000, 30, nullptr, 0), QX_ERR_GENERAL);
  EXPECT_EQ(QXPlaySoundRecord({4000, 30}), QX_OK);
  EXPECT_EQ(QXStopSound(), QX_OK);
  QXStopAllSounds();
  EXPECT_EQ(QXIsSoundAvailable(), 0);
  EXPECT_EQ(QXConvertAllSamples(), QX_OK);
  EXPECT_EQ(QXGetMixerChannel(0), nullptr);
  EXPECT_EQ(QXSetChannelPan(0, 3), QX_ERR_UNSUPPORTED);
  // The volume is kept apart from the device, so it can be set and read back before any start.
  QXSetSoundEffectVolume(100);
  EXPECT_EQ(QXGetSoundEffectVolume(), 100);
  EXPECT_EQ(_UnloadSampleResources(), QX_OK);
}

TEST_F(QXSound, StartsWithDefaultsAndNoSamples) {
  ASSERT_EQ(QXStartSound(), QX_OK);
  AuWin32AudioDevice* device = QXGetAudioDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(QXGetSoundDeviceKind(), 3);
  EXPECT_TRUE(device->active());
  EXPECT_TRUE(device->getChannelBank()->stereo());
  EXPECT_EQ(device->effectChannelCount(), 4);
  const QXPlatformPrefs& prefs = QXGetPlatformPrefs();
  EXPECT_EQ(prefs.soundInitialised, 1);
  EXPECT_EQ(prefs.effectVolume, 256);
  EXPECT_EQ(prefs.musicVolume, 256);
  // The device holds a quarter of the stored volume: 256 becomes 64.
  EXPECT_EQ(device->getEffectsVolume(), 64);
  EXPECT_EQ(_LoadSampleResources(), QX_ERR_UNSUPPORTED);
  // The argument is the wanted active state, not a pause flag: 0 halts the device and 1 resumes
  // it.
  EXPECT_EQ(QXPauseSound(0), QX_OK);
  EXPECT_FALSE(device->active());
  EXPECT_EQ(QXPauseSound(1), QX_OK);
  EXPECT_TRUE(device->active());
  EXPECT_EQ(_UnloadSampleResources(), QX_OK);
  EXPECT_EQ(QXGetAudioDevice(), nullptr);
  EXPECT_EQ(QXGetSampleTable(), nullptr);
  // Unloading has already taken away the device and the table, and a repeated call must still
  // succeed.
  EXPECT_EQ(_UnloadSampleResources(), QX_OK);
}

TEST_F(QXSound, KeepsSavedVolumesAndPlaysMonoOnASmartphone) {
  HostSettings phone = HostGetSettings();
  phone.device = HostDevice::Smartphone;
  HostSetSettings(phone);
  QXPlatformPrefs& prefs = QXGetPlatformPrefs();
  // With this flag set the start keeps the stored volumes; it must be written before QXStartSound,
  // which otherwise begins with 256 for both.
  prefs.soundInitialised = 1;
  prefs.effectVolume = 128;
  prefs.musicVolume = 40;
  ASSERT_EQ(QXStartSound(), QX_OK);
  EXPECT_FALSE(QXGetAudioDevice()->getChannelBank()->stereo());
  EXPECT_EQ(QXGetAudioDevice()->getEffectsVolume(), 32);
  EXPECT_EQ(prefs.musicVolume, 40);
  // Values above the default of 256 are not clamped here: 512 / 4 = 128.
  QXSetSoundEffectVolume(512);
  EXPECT_EQ(QXGetAudioDevice()->getEffectsVolume(), 128);
}

TEST_F(QXSound, AnOutputThatCannotOpenStopsTheStart) {
  HostHeadlessWaveOutSetDevices(2, 2);
  EXPECT_EQ(QXStartSound(), QX_ERR_GENERAL);
}

TEST_F(QXSound, LoadsWaveBeforeQpcmAndSkipsBadSamples) {
  // Five cases: a good WAVE, a QPCM alone, an id with both types, 30 bytes that are no wave file,
  // and an empty QPCM. The table index is the id minus 4000, so the last two must leave entries 3
  // and 4 null without failing the start.
  source().put(QX_TYPE_WAVE, 4000, wave8(100, 200));
  source().put(QX_TYPE_QPCM, 4001, std::vector<u8>(100, 0x77));
  source().put(QX_TYPE_WAVE, 4002, wave8(50, 10));
  source().put(QX_TYPE_QPCM, 4002, std::vector<u8>(10, 0));
  source().put(QX_TYPE_WAVE, 4003, std::vector<u8>(30, 1));
  source().put(QX_TYPE_QPCM, 4004, {});
  ASSERT_EQ(QXStartSound(), QX_OK);
  QXSample** table = QXGetSampleTable();
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table[0], nullptr);
  ASSERT_NE(table[1], nullptr);
  ASSERT_NE(table[2], nullptr);
  EXPECT_EQ(table[3], nullptr);
  EXPECT_EQ(table[4], nullptr);
  EXPECT_EQ(table[0]->data()->kind(), QXSampleData::kPcm);
  EXPECT_EQ(table[1]->data()->kind(), QXSampleData::kAdpcm);
  // 50 is the length of the WAVE, which shows that it won over the 10-byte QPCM under the same id.
  EXPECT_EQ(table[2]->data()->sampleBytes(), 50u);
  // ADPCM becomes PCM at its first play.
  i32 channel = -1;
  ASSERT_EQ(QXGetAudioDevice()->playSample(table[1]->data(), 1712, 30, &channel, 0), QX_OK);
  // Each ADPCM byte decodes to two PCM bytes, so 100 become 200.
  EXPECT_EQ(table[1]->data()->sampleBytes(), 200u);
  EXPECT_EQ(table[1]->data()->rate(), 8000);
  EXPECT_EQ(QXGetAudioDevice()->getChannelBank()->channel(channel)->pitchBase(), 4281);
}

TEST_F(QXSound, DeletingSamplesSilencesTheirChannelsFirst) {
  source().put(QX_TYPE_WAVE, 4000, wave8(20000, 200));
  ASSERT_EQ(QXStartSound(), QX_OK);
  i32 channel = -1;
  // 20000 samples are long enough for the channel to be still sounding when the samples are
  // deleted.
  ASSERT_EQ(QXGetAudioDevice()->playSample(QXGetSampleTable()[0]->data(), 1712, 30, &channel, 0), QX_OK);
  EXPECT_FALSE(QXGetAudioDevice()->getChannelBank()->channel(channel)->silent());
  QXDeleteSamples();
  EXPECT_TRUE(QXGetAudioDevice()->getChannelBank()->channel(channel)->silent());
  EXPECT_EQ(QXGetSampleTable()[0], nullptr);
  // Runs the output after the deletion. A channel left sounding would make the mixer read sample
  // memory that is gone.
  HostHeadlessWaveOutPlay(20480);
  // Deleting empties the entries but keeps the device and the table, so a load can fill them
  // again.
  EXPECT_EQ(_LoadSampleResources(), QX_OK);
  EXPECT_NE(QXGetSampleTable()[0], nullptr);
}

TEST_F(QXSound, StartsSamplesByIdAndByRecord) {
  source().put(QX_TYPE_WAVE, 4000, wave8(20000, 200));
  source().put(QX_TYPE_WAVE, 4063, wave8(20000, 100));
  ASSERT_EQ(QXStartSound(), QX_OK);
  AuChannelBank* bank = QXGetAudioDevice()->getChannelBank();
  // Recognises a sample by address: a sounding channel whose start is that sample's own memory.
  // The id must name a loaded sample, since its table entry is dereferenced without a null check.
  auto playing = [&](u32 id) {
    for (i32 i = 0; i < QXGetAudioDevice()->effectChannelCount(); ++i) {
      const AuMixerChannel* ch = bank->channel(i);
      if (!ch->silent() && ch->start() == QXGetSampleTable()[id - QX_SOUND_FIRST_ID]->data()->samples()) return true;
    }
    return false;
  };
  struct Case {
    u32 id;
    // 3999 lies just below the first id, 4001 has no sample, and 4064 is one above the highest id
    // loaded here.
    i32 status;
  } starts[] = {{3999, QX_ERR_GENERAL}, {4001, QX_ERR_GENERAL}, {4064, QX_ERR_GENERAL}, {4063, QX_OK}};
  for (const Case& c : starts) {
    i32 channel = -1;
    EXPECT_EQ(QXStartSample(c.id, 30, &channel, 0), c.status) << c.id;
    // A failed start must leave the caller's channel at -1, so status and channel agree.
    EXPECT_EQ(channel >= 0, c.status == QX_OK) << c.id;
  }
  EXPECT_TRUE(playing(4063));
  EXPECT_FALSE(QXIsSamplePlaying(4063));  // no playing state is held per sample
  EXPECT_EQ(QXStopSound(), QX_OK);
  EXPECT_FALSE(playing(4063));

  // A record's id is looked up with its flag cleared; ids that name no sample play nothing.
  for (u32 id : {3999u | QX_SOUND_RECORD_FLAG, 4064u, 4001u | QX_SOUND_RECORD_FLAG}) {
    // The status is QX_OK even though nothing starts, so the next loop looks at the channels
    // themselves.
    EXPECT_EQ(QXPlaySoundRecord({id, 30}), QX_OK);
  }
  // The bank can hold null for channels that are not active, hence the test before silent().
  for (i32 i = 0; i < AU_CHANNEL_COUNT; ++i) EXPECT_TRUE(!bank->channel(i) || bank->channel(i)->silent()) << i;
  EXPECT_EQ(QXPlaySoundRecordCopy({4000 | QX_SOUND_RECORD_FLAG, 30}), QX_OK);
  EXPECT_TRUE(playing(4000));
  QXStopAllSounds();
  EXPECT_FALSE(playing(4000));
}

TEST_F(QXSound, ChangesOneChannelUnderTheDeviceLock) {
  source().put(QX_TYPE_WAVE, 4000, wave8(20000, 200));
  ASSERT_EQ(QXStartSound(), QX_OK);
  EXPECT_EQ(QXIsSoundAvailable(), 1);
  i32 channel = -1;
  ASSERT_EQ(QXStartSample(4000, 30, &channel, 0), QX_OK);
  AuMixerChannel* ch = QXGetMixerChannel(channel);
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(QXGetMixerChannel(channel + 32), ch);  // the channel number is taken modulo 32
  EXPECT_EQ(QXGetMixerChannel(31), nullptr);       // beyond the bank's active channels
  EXPECT_EQ(QXSetChannelPan(channel, 3), QX_OK);
  EXPECT_EQ(ch->pan(), 3);
  EXPECT_EQ(QXSetChannelPeriod(channel, 856), QX_OK);
  // The channel stores half the period it is given: 856 / 2 = 428.
  EXPECT_EQ(ch->halfPeriod(), 428);
  // The volume is scaled by the device's effects volume, 64 at the default volume of 256.
  EXPECT_EQ(QXSetChannelVolume(channel, 128), QX_OK);
  // 128 * 64 / 256 = 32.
  EXPECT_EQ(ch->volume(), 32);
  // -1 is what a failed start leaves behind; it is refused, and the channel set before keeps its
  // volume.
  EXPECT_EQ(QXSetChannelVolume(-1, 128), QX_ERR_UNSUPPORTED);
  EXPECT_EQ(ch->volume(), 32);
}

TEST_F(QXSound, EffectVolumesAndModeAsStored) {
  ASSERT_EQ(QXStartSound(), QX_OK);
  EXPECT_EQ(QXSetSoundEffectVolumeChecked(128), QX_OK);
  EXPECT_EQ(QXGetAudioDevice()->getEffectsVolume(), 32);
  EXPECT_EQ(QXGetSoundEffectVolume(), 128);
  EXPECT_EQ(QXGetSoundEffectVolumeSigned(), 128);
  EXPECT_EQ(QXGetAudibleEffectsVolume(), 128);
  QXSetSoundMode(1);
  EXPECT_EQ(QXGetSoundMode(), 1u);
  EXPECT_EQ(QXGetPlatformPrefs().soundMode, 1u);
  // Mode 1 silences only the audible volume. The stored 128 stays, so it is not lost while the
  // mode is on.
  EXPECT_EQ(QXGetAudibleEffectsVolume(), 0);
  EXPECT_EQ(QXGetSoundEffectVolume(), 128);
}

TEST_F(QXSound, ConvertingAllSamplesDecodesTheAdpcmOnesAhead) {
  source().put(QX_TYPE_WAVE, 4000, wave8(100, 200));
  source().put(QX_TYPE_QPCM, 4001, std::vector<u8>(100, 0x77));
  ASSERT_EQ(QXStartSound(), QX_OK);
  EXPECT_EQ(QXConvertAllSamples(), QX_OK);
  EXPECT_EQ(QXGetSampleTable()[0]->data()->sampleBytes(), 100u);
  // The kind changes along with the data, so a later play finds PCM and has nothing left to
  // decode.
  EXPECT_EQ(QXGetSampleTable()[1]->data()->kind(), QXSampleData::kPcm);
  EXPECT_EQ(QXGetSampleTable()[1]->data()->sampleBytes(), 200u);
}
