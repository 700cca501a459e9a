// The framework's face of the audio engine: sound effects by sample id with pan, pitch, volume and
// priority, tracker music by order position, and the saved volumes and mutes.
#pragma once

#include "framework/qxf_object.h"

class AuWin32AudioDevice;
class AuMixerChannel;
class AuSong;
class AuSongPlayer;
struct QXSoundRecord;

// A sound's pan runs from 0 to 15; a pan outside that plays at the centre.
constexpr i16 QXF_PAN_CENTRE = 8;
// A sound's volume runs from 0 to this.
constexpr i16 QXF_VOLUME_FULL = 64;

class CQXFAudioManager : public CQXFObject {
 public:
  explicit CQXFAudioManager(CQXFObject* parent);
  ~CQXFAudioManager() override;

  i32 init();
  i32 shutdown();
  i32 update();

  // Sound mode 1: answers 1 and plays nothing. Semitones -12..11; a pan outside 0..15 plays centred.
  i32 playSound(u32 soundId, i16 pan, i16 semitones, i16 volume, i16 priority);
  // The sample of slot (id - 4000) at the base period; -1 for an id outside 4000..4063 or an empty slot.
  i32 startSample(u32 soundId, i16 priority, i32* outChannel, u8 flag);
  // The same for a sound record, whose id is looked up with its record flag cleared.
  i32 startSample(const QXSoundRecord& record, i32* outChannel, u8 flag);
  // Whether the channel is sounding that sound id's sample.
  bool isSamplePlaying(u32 soundId, i32 channel);
  i32 setChannelPan(i32 channel, i32 pan);
  i32 setChannelPeriod(i32 channel, i32 period);
  i32 setChannelVolume(i32 channel, i32 volume);
  AuMixerChannel* channelAt(i32 channel);

  void setSoundMode(u32 mode);
  u32 getSoundMode() const;
  void setEffectsVolume(u16 volume);
  u16 getEffectsVolume() const;
  void setEffectsMuted(u8 flag);
  u8 isEffectsMuted() const;
  void setMusicVolume(u16 volume);
  u16 getMusicVolume() const;
  void setMusicMuted(u8 flag);
  u8 isMusicMuted() const;
  void applyVolumes();
  // Silences the music and the effects without touching the saved volumes; applyVolumes undoes it.
  void muteAll();
  i32 stopAll();
  bool isAvailable() const;

  // (table[semitone] x 16) >> octave, minus 1712; 0 for a semitone outside 0..11.
  static i32 noteToPeriod(i32 octave, i32 semitone);

  i32 loadImpulseTrackerMusic(const QXString& fileName);
  i32 loadScreamTrackerMusic(const QXString& fileName);
  void playMusic(i16 track);
  void changeMusic(i16 track, bool force);

  AuWin32AudioDevice* device() const { return m_device; }
  AuSongPlayer* player() const { return m_player; }
  AuSong* song() const { return m_song; }
  i16 currentTrack() const { return m_currentTrack; }

 private:
  // Puts the song in place of the current one and loads it; takes the song (none: out of memory).
  i32 loadMusic(AuSong* song, const QXString& fileName);
  i32 loadMusicFile(AuSong* song, const QXString& fileName);
  void startSong(AuSong* song);
  bool createPlayer(AuSong* song);
  void deletePlayer();
  // Gives the player no song and waits until the mixer has surely left the old song's data.
  void stopSong();
  // Stops and deletes the song, then the player.
  void deleteMusic();

  AuWin32AudioDevice* m_device = nullptr;
  AuSongPlayer* m_player = nullptr;
  AuSong* m_song = nullptr;
  i16 m_currentTrack = -1;
};
