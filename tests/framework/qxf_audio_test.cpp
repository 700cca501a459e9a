/*
 * Checks how CQXFAudioManager turns requests for sounds and music into the state of mixer channels
 * and a song player, with a headless wave output in place of a sound card. Each test gets a fresh
 * manager over one wave in a memory source, and tests that need music first write a module to a
 * temporary folder. Results are read back from the device's channel bank, where effects are looked
 * for on channel 0 or the channel startSample reports, and music on channel 4.
 */
#include "framework/qxf_audio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/au_player.h"
#include "audio/au_waveout_device.h"
#include "base/qx_status.h"
#include "host/headless/headless_waveout.h"
#include "host/host_settings.h"
#include "host/host_text.h"
#include "platform/qx_memory_source.h"
#include "platform/qx_prefs.h"
#include "platform/qx_sample.h"
#include "platform/qx_shell.h"
#include "platform/qx_sound.h"
#include "tests/audio/au_test_rig.h"
#include "tests/host/host_test_folder.h"
#include "tools/lib/resbuild_module.h"
#include "tools/lib/resbuild_wave.h"

namespace {

class QXFAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    QXMemorySource& source = QXAddMemorySource();
    // Only id 4000 is put here, so its neighbours 3999 and 4001 can stand for missing sounds. The
    // 30000 samples last about 1.4 seconds at 22050 Hz, and their constant 200 lies off the 8-bit
    // midpoint of 128.
    source.put(QX_TYPE_WAVE, 4000, AuWriteWave(22050, 8, std::vector<u8>(30000, 200)));
    manager = std::make_unique<CQXFAudioManager>(nullptr);
    ASSERT_EQ(manager->init(), QX_OK);
  }
  // Asks the manager for its device on every call, so use it only while the manager has one, that
  // is, between init and shutdown.
  AuChannelBank* bank() { return manager->device()->getChannelBank(); }

  // A file in a temporary folder that the start-up folder names.
  void putFile(const char* name, const std::vector<u8>& image) {
    dir = HostTestFolder("qxf_audio_test");
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    const QXString folder = HostFromUtf8(dir.string());
    // The loaders are given bare names such as music.it, so the start-up folder must name this one
    // before a load is tried.
    std::copy(folder.begin(), folder.end(), QXGetAppInfo().startupFolder);
  }

  // Both orders play equal patterns, so a start at order 1 shows in the order and pattern numbers,
  // not in the notes. The sample loops, which keeps its channel sounding past the end of the data.
  void writeModule() {
    AuModule m;
    m.globalVolume = 128;
    m.channels = {32, 32};
    m.orders = {0, 1};
    AuModuleSample s;
    s.data.assign(20000, 50);
    s.loop = true;
    m.samples = {s};
    AuModulePattern p;
    p.cells = {{AuModuleCell{0, 60, 1, -1, 0, 0}}};
    m.patterns = {p, p};
    putFile("music.it", AuWriteImpulseTracker(m));
  }

  std::unique_ptr<CQXFAudioManager> manager;
  std::filesystem::path dir;
};

}  // namespace

TEST_F(QXFAudio, PlaysWithPanPitchAndVolume) {
  // Pans of 16 and -1 both play as 8, while 3 goes through unchanged. The half period is divided
  // by 2^(semitones/12): from 856, twelve down gives 1712 and eleven up gives 856 / 1.888, or 453.
  struct Case {
    i16 pan;
    i16 semitones;
    u16 pan_played;
    i32 half_period;
  } cases[] = {{3, 0, 3, 856}, {16, -12, 8, 1712}, {-1, 11, 8, 453}};
  for (const Case& c : cases) {
    // Frees the channel used by the case before, so that each sound lands on channel 0 again.
    manager->device()->stopAll();
    ASSERT_EQ(manager->playSound(4000, c.pan, c.semitones, 64, 30), QX_OK);
    AuMixerChannel* ch = bank()->channel(0);
    EXPECT_EQ(ch->pan(), c.pan_played) << c.pan;
    EXPECT_EQ(ch->halfPeriod(), c.half_period) << c.semitones;
    // The requested 64 is scaled by the effects volume, 64 out of 256, which leaves 16.
    EXPECT_EQ(ch->volume(), 64 * 64 / 256);
  }
  EXPECT_EQ(CQXFAudioManager::noteToPeriod(3, 0), 1712);
  // A second argument of 12 or -1 answers 0 rather than carrying over into a neighbouring value of
  // the first.
  EXPECT_EQ(CQXFAudioManager::noteToPeriod(4, 12), 0);
  EXPECT_EQ(CQXFAudioManager::noteToPeriod(4, -1), 0);
}

TEST_F(QXFAudio, AFailedStartLeavesTheChannelsAlone) {
  ASSERT_EQ(manager->playSound(4000, 2, 0, 64, 30), QX_OK);
  // A copy, not a pointer, so the failed calls cannot change what they are compared with. Their
  // pan, pitch and volume all differ from the first call's, so a setting written before the sound
  // was found would show.
  const AuMixerChannel before = *bank()->channel(0);
  EXPECT_EQ(manager->playSound(4001, 15, 5, 10, 30), QX_ERR_GENERAL);
  EXPECT_EQ(manager->playSound(3999, 15, 5, 10, 30), QX_ERR_GENERAL);
  EXPECT_EQ(bank()->channel(0)->pan(), before.pan());
  EXPECT_EQ(bank()->channel(0)->step(), before.step());
  EXPECT_EQ(bank()->channel(0)->volume(), before.volume());
  EXPECT_EQ(manager->setChannelPan(-1, 3), QX_ERR_UNSUPPORTED);
}

TEST_F(QXFAudio, SoundModeOneAndMutes) {
  manager->setSoundMode(1);
  EXPECT_EQ(manager->playSound(4000, 8, 0, 64, 30), 1);
  EXPECT_TRUE(bank()->channel(0)->silent());
  manager->setSoundMode(0);
  manager->setEffectsMuted(1);
  EXPECT_EQ(manager->device()->getEffectsVolume(), 0);
  manager->setEffectsMuted(0);
  EXPECT_EQ(manager->device()->getEffectsVolume(), 64);
  EXPECT_TRUE(manager->isAvailable());
}

TEST_F(QXFAudio, MissingMusicClearsTheSong) {
  EXPECT_EQ(manager->loadImpulseTrackerMusic(u"nothing-here.it"), QX_ERR_GENERAL);
  EXPECT_EQ(manager->song(), nullptr);
  EXPECT_EQ(manager->player(), nullptr);
  // There is no player at this point, so playMusic has to get by without one.
  manager->playMusic(0);
  EXPECT_EQ(manager->currentTrack(), 0);
}

TEST_F(QXFAudio, MusicPlaysByOrderAndMutes) {
  writeModule();
  ASSERT_EQ(manager->loadImpulseTrackerMusic(u"music.it"), QX_OK);
  ASSERT_NE(manager->player(), nullptr);
  manager->playMusic(1);
  AuSongPlayer* player = manager->player();
  EXPECT_EQ(player->currentOrder, 1);
  // The module's two channels come on top of the four below channel 4.
  EXPECT_EQ(bank()->activeCount(), 6);
  EXPECT_EQ(player->songVolume(), 64);
  // Plays out part of the headless output so that the song moves on and its note reaches channel
  // 4.
  HostHeadlessWaveOutPlay(20480);
  EXPECT_EQ(player->currentPattern(), 1);
  EXPECT_FALSE(bank()->channel(4)->silent());
  manager->setMusicMuted(1);
  EXPECT_EQ(player->songVolume(), 0);
  manager->setMusicMuted(0);
  EXPECT_EQ(player->songVolume(), 64);
  // The current track without force leaves the music running; with force it starts over.
  const i32 row = player->row();
  manager->changeMusic(1, false);
  EXPECT_EQ(player->row(), row);
  manager->changeMusic(1, true);
  EXPECT_EQ(player->row(), 0);
  // Takes the song from the player but keeps the player itself, which is why the pointer fetched
  // earlier can still be asked.
  manager->playMusic(-1);
  EXPECT_EQ(player->song(), nullptr);
  // Starts the music again so that shutdown is tried with a song playing.
  manager->playMusic(0);
  EXPECT_EQ(manager->shutdown(), QX_OK);
  EXPECT_EQ(QXGetAudioDevice(), nullptr);
  std::filesystem::remove_all(dir);
}

TEST_F(QXFAudio, ScreamTrackerMusicPlaysTheSameWay) {
  putFile("tune.s3m", AuOneNoteScreamTracker());
  ASSERT_EQ(manager->loadScreamTrackerMusic(u"tune.s3m"), QX_OK);
  EXPECT_NE(dynamic_cast<AuScreamTrackerSong*>(manager->song()), nullptr);
  ASSERT_NE(manager->player(), nullptr);
  manager->playMusic(0);
  HostHeadlessWaveOutPlay(20480);
  EXPECT_FALSE(bank()->channel(4)->silent());
  // A module that cannot be read in its place leaves no music.
  EXPECT_EQ(manager->loadImpulseTrackerMusic(u"missing.it"), QX_ERR_GENERAL);
  EXPECT_EQ(manager->song(), nullptr);
  EXPECT_EQ(manager->player(), nullptr);
  std::filesystem::remove_all(dir);
}

TEST_F(QXFAudio, KnowsWhichSampleAChannelPlaysAndStopsOrMutesEverything) {
  writeModule();
  ASSERT_EQ(manager->loadImpulseTrackerMusic(u"music.it"), QX_OK);
  manager->playMusic(0);
  i32 channel = -1;
  // The record holds the id with a flag bit set, yet the checks below ask for plain 4000, so the
  // flag must not take part in the comparison.
  ASSERT_EQ(manager->startSample(QXSoundRecord{4000 | QX_SOUND_RECORD_FLAG, 30}, &channel, 0), QX_OK);
  ASSERT_GE(channel, 0);
  EXPECT_TRUE(manager->isSamplePlaying(4000, channel));
  EXPECT_FALSE(manager->isSamplePlaying(4001, channel));
  EXPECT_FALSE(manager->isSamplePlaying(4000, channel + 1));

  manager->muteAll();
  EXPECT_EQ(manager->player()->songVolume(), 0);
  EXPECT_EQ(manager->device()->getEffectsVolume(), 0);
  EXPECT_EQ(manager->getMusicVolume(), 256);  // the saved volumes stay
  EXPECT_EQ(manager->getEffectsVolume(), 256);
  // Sets the live volumes from the saved ones again: a saved 256 becomes 64 on both the player and
  // the device.
  manager->applyVolumes();
  EXPECT_EQ(manager->player()->songVolume(), 64);
  EXPECT_EQ(manager->device()->getEffectsVolume(), 64);

  EXPECT_EQ(manager->stopAll(), QX_OK);
  EXPECT_FALSE(manager->isSamplePlaying(4000, channel));
  EXPECT_TRUE(bank()->channel(4)->silent());
  std::filesystem::remove_all(dir);
}

// This manager never runs init, while the fixture's manager holds the device. Its calls must
// refuse, leave the caller's channel number at -1 and start nothing on the shared bank.
TEST_F(QXFAudio, AManagerNotBoundToTheDeviceTouchesNoChannel) {
  CQXFAudioManager unbound(nullptr);
  i32 channel = -1;
  EXPECT_EQ(unbound.startSample(4000, 30, &channel, 0), QX_ERR_GENERAL);
  EXPECT_EQ(channel, -1);
  EXPECT_EQ(unbound.setChannelPan(0, 3), QX_ERR_UNSUPPORTED);
  EXPECT_EQ(unbound.channelAt(0), nullptr);
  EXPECT_FALSE(unbound.isSamplePlaying(4000, 0));
  EXPECT_TRUE(bank()->channel(0)->silent());
}
