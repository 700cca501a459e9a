/*
 * Loads tracker modules and runs one shared song player on the platform's audio device. Opening a
 * file makes the player on first use, then searches the folders for the song; starting swaps the
 * song into that player, silences the channels and attaches the device. Volume and mute are stored
 * in the preference block, and the player's level is derived from them.
 */
#include "platform/qx_music.h"

#include "audio/au_player.h"
#include "audio/au_waveout_device.h"
#include "base/qx_status.h"
#include "host/host_registry.h"
#include "platform/qx_prefs.h"
#include "platform/qx_shell.h"
#include "platform/qx_sound.h"
#include "platform/qx_system.h"

namespace {

QXString installDir() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, QXGetShellState().keyTextA, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  QXChar folder[260] = {};
  // One character is held back, so the zeroed last element ends the string even if the stored
  // value has no terminator.
  DWORD size = sizeof folder - sizeof(QXChar);
  DWORD type = 0;
  const LONG result = RegQueryValueEx(key, u"InstallDir", nullptr, &type, reinterpret_cast<BYTE*>(folder), &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? QXString(folder) : QXString();
}

bool createPlayer(AuSong* song) {
  AuSongPlayer*& player = QXMusicPlayerSlot();
  if (player) return true;
  if (!song) return false;
  player = song->createPlayer();
  if (!player) return false;
  // A new player has not been given the stored volume yet; setting it to itself passes it on
  // through the mute flag and master scale.
  QXMusicSetVolume(QXMusicGetVolume());
  return true;
}

}  // namespace

// With a master scale of 128 and a volume of 200 the player gets 25600 >> 8 = 100.
i32 QXMusicPlayerVolume(u16 volume, u8 muted) { return muted ? 0 : (QXGetSoundMasterScale() * volume) >> 8; }

void QXMusicSetVolume(u16 volume) {
  QXPlatformPrefs& prefs = QXGetPlatformPrefs();
  prefs.musicVolume = volume;
  if (AuSongPlayer* player = QXMusicPlayerSlot()) player->setVolume(QXMusicPlayerVolume(volume, prefs.musicMuted));
}

// Muting leaves the stored volume alone, so clearing the flag and setting that volume again brings
// the old level back.
void QXMusicSetMute(u8 flag) {
  QXGetPlatformPrefs().musicMuted = flag;
  QXMusicSetVolume(QXGetPlatformPrefs().musicVolume);
}

u16 QXMusicGetVolume() { return QXGetPlatformPrefs().musicVolume; }

u8 QXMusicIsMuted() { return QXGetPlatformPrefs().musicMuted; }

u16 QXMusicGetEffectiveVolume() { return QXMusicIsMuted() ? 0 : QXMusicGetVolume(); }

AuSongPlayer* QXMusicGetPlayer() { return QXMusicPlayerSlot(); }

bool QXMusicIsLoaded() { return QXMusicPlayerSlot() && QXMusicPlayerSlot()->song(); }

bool QXMusicIsPlaying() { return QXMusicIsLoaded() && QXMusicPlayerSlot()->song()->loaded(); }

i32 QXMusicLoadFromFolders(AuSong* song, const QXString& fileName) {
  const QXChar* field = QXGetAppInfo().startupFolder;
  size_t length = 0;
  while (length < QX_START_FOLDER_CHARS && field[length]) ++length;
  const QXString startup(field, length);
  if (!startup.empty() && song->load(startup + u"\\" + fileName) == QX_OK) return QX_OK;
  return song->load(installDir() + u"\\" + fileName);
}

i32 QXMusicOpenFile(AuSong* song, const QXString& fileName, const QXString&) {
  if (!song) return QX_ERR_GENERAL;
  createPlayer(song);
  return QXMusicLoadFromFolders(song, fileName);
}

i32 QXMusicOpenS3M(AuSong* song, const QXString& fileName) { return QXMusicOpenFile(song, fileName, u".s3m"); }

i32 QXMusicOpenIT(AuSong* song, const QXString& fileName) { return QXMusicOpenFile(song, fileName, u".it"); }

i32 QXMusicStart(AuSong* song) {
  if (!createPlayer(song)) return QX_OK;
  AuSongPlayer* player = QXMusicPlayerSlot();
  // The old song is detached and a pause follows before the next is attached; a null song leaves
  // the player without one.
  player->setSong(nullptr);
  QXSleep(10);
  if (song) player->setSong(song);
  if (AuChannelBank* bank = player->bank()) {
    AuWin32AudioDevice* device = QXGetAudioDevice();
    if (device) device->stopAllChannels();
    else bank->stopAll();
  }
  player->firstMusicChannel = 4;
  return player->setDevice(QXGetAudioDevice());
}
