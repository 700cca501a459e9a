// The platform's own music interface: opens a tracker module by file name from the application's
// folders, starts it on the audio device, and keeps the music volume and mute flag in the platform's
// saved preference block.
#pragma once

#include "base/qx_types.h"

class AuSong;
class AuSongPlayer;

// 0..256 as the sound settings give it; the player hears master scale x volume >> 8.
void QXMusicSetVolume(u16 volume);
void QXMusicSetMute(u8 flag);
u16 QXMusicGetVolume();
u8 QXMusicIsMuted();
u16 QXMusicGetEffectiveVolume();
AuSongPlayer* QXMusicGetPlayer();
bool QXMusicIsLoaded();
bool QXMusicIsPlaying();
// Loads the file from the start-up folder, else from "InstallDir" of the application's key: 0, or
// -1 when it cannot be read. The extension names the song's format for the caller: the file is
// looked for by the name as given.
i32 QXMusicOpenFile(AuSong* song, const QXString& fileName, const QXString& extension);
i32 QXMusicOpenS3M(AuSong* song, const QXString& fileName);
i32 QXMusicOpenIT(AuSong* song, const QXString& fileName);
// Starts the song (none stops the music) on the audio device: the player's set-device result, or 0
// when there is no player and no song.
i32 QXMusicStart(AuSong* song);

// The folder search that the platform's and the framework's music loading share: "%s\%s" of the
// start-up folder and the name, else of "InstallDir" and the name.
i32 QXMusicLoadFromFolders(AuSong* song, const QXString& fileName);
// The player's volume for a stored music volume and mute flag.
i32 QXMusicPlayerVolume(u16 volume, u8 muted);

// The platform music player's slot, owned by the sound interface (deleted at unload).
AuSongPlayer*& QXMusicPlayerSlot();
