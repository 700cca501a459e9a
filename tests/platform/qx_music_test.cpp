/*
 * Takes the music calls through one whole life in a single test: a one-note song is written to a
 * test folder, opened, started, muted, played through the headless device and unloaded. The steps
 * share the program's application info, preferences, player and audio device, so their order
 * matters. QXStartSound creates the player and resets the volume set before it. The last part
 * clears the start-up folder and finds the same file through the registry settings.
 */
#include "platform/qx_music.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/au_player.h"
#include "audio/au_waveout_device.h"
#include "base/qx_status.h"
#include "host/headless/headless_waveout.h"
#include "host/host_settings.h"
#include "host/host_text.h"
#include "platform/qx_prefs.h"
#include "platform/qx_shell.h"
#include "platform/qx_sound.h"
#include "tests/audio/au_test_rig.h"
#include "tests/host/host_test_folder.h"

TEST(QXMusic, OpensFromTheStartupFolderStartsAndIsDeletedAtUnload) {
  const std::filesystem::path dir = HostTestFolder("au_music_test");
  const std::vector<u8> image = AuOneNoteScreamTracker();
  std::ofstream(dir / "tune.s3m", std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
  const QXString folder = HostFromUtf8(dir.string());
  std::copy(folder.begin(), folder.end(), QXGetAppInfo().startupFolder);

  QXMusicSetVolume(128);
  EXPECT_EQ(QXMusicGetVolume(), 128);
  EXPECT_EQ(QXMusicGetPlayer(), nullptr);
  ASSERT_EQ(QXStartSound(), QX_OK);
  EXPECT_EQ(QXMusicGetVolume(), 256);  // the defaults of a new preference block
  AuScreamTrackerSong song;
  EXPECT_EQ(QXMusicOpenS3M(&song, u"missing.s3m"), QX_ERR_GENERAL);
  ASSERT_EQ(QXMusicOpenS3M(&song, u"tune.s3m"), QX_OK);
  // The extension does not make the path: a name without it is not found, one with another is.
  AuScreamTrackerSong named;
  EXPECT_EQ(QXMusicOpenFile(&named, u"tune", u".s3m"), QX_ERR_GENERAL);
  EXPECT_EQ(QXMusicOpenFile(&named, u"tune.s3m", u".it"), QX_OK);
  ASSERT_NE(QXMusicGetPlayer(), nullptr);
  // Two songs have been opened by now, yet none counts as loaded: opening fills the song object,
  // and only QXMusicStart hands it to the player.
  EXPECT_FALSE(QXMusicIsLoaded());
  EXPECT_EQ(QXMusicStart(&song), QX_OK);
  EXPECT_TRUE(QXMusicIsPlaying());
  AuChannelBank* bank = QXGetAudioDevice()->getChannelBank();
  EXPECT_EQ(bank->activeCount(), 6);
  EXPECT_NE(bank->tickCallback(), nullptr);
  EXPECT_EQ(QXMusicGetPlayer()->songVolume(), 64);
  QXMusicSetMute(1);
  EXPECT_EQ(QXMusicGetPlayer()->songVolume(), 0);
  EXPECT_EQ(QXMusicGetEffectiveVolume(), 0);
  HostHeadlessWaveOutPlay(20480);
  // Muting sets the volume to 0 but does not stop the song, so its note still reaches channel 4.
  EXPECT_FALSE(bank->channel(4)->silent());
  EXPECT_EQ(_UnloadSampleResources(), QX_OK);
  EXPECT_EQ(QXMusicGetPlayer(), nullptr);
  // Without a start-up folder the file is looked for in the install folder of the registry.
  QXGetAppInfo().startupFolder[0] = 0;
  HostSettings settings = HostGetSettings();
  settings.dataDir = dir.string();
  settings.registryFile = (dir / "registry.txt").string();
  HostSetSettings(settings);
  const QXString key = u"Software\\Glimmer\\Test";
  std::copy(key.begin(), key.end(), QXGetShellState().keyTextA);
  AuScreamTrackerSong again;
  // Opening works without a new QXStartSound, as it needs no player.
  EXPECT_EQ(QXMusicOpenS3M(&again, u"tune.s3m"), QX_OK);
  EXPECT_TRUE(again.loaded());
  EXPECT_EQ(_UnloadSampleResources(), QX_OK);
}
