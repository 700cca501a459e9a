/*
 * Plays sound effects and tracker music over the platform's audio device, which init binds and
 * shutdown lets go. An effect runs from playSound through startSample to a mixer channel, whose
 * pan, period and volume are then set one after another. Music needs a song loaded first, which
 * also makes the player, and then playMusic to choose the order position to start from. Volumes
 * and mutes live in the platform preferences, so they can be set before a device or player exists
 * and are sent to it once it does.
 */
#include "framework/qxf_audio.h"

#include <new>
#include <optional>

#include "audio/au_player.h"
#include "audio/au_waveout_device.h"
#include "base/qx_status.h"
#include "framework/qxf_error.h"
#include "platform/qx_music.h"
#include "platform/qx_prefs.h"
#include "platform/qx_sample.h"
#include "platform/qx_sound.h"
#include "platform/qx_system.h"

namespace {

constexpr u32 kPlatformWithoutMusic = 768;

}  // namespace

CQXFAudioManager::CQXFAudioManager(CQXFObject* parent) : CQXFObject(parent) {
  setType(QXF_TYPE_AUDIO_MANAGER, this);
}

// The device is only borrowed, so just the song and the player are deleted here.
CQXFAudioManager::~CQXFAudioManager() { deleteMusic(); }

i32 CQXFAudioManager::init() {
  if (!QXGetAudioDevice()) {
    const i32 status = QXStartSound();
    if (status < 0) return QXFReport(*this, status);
  }
  // Catches a start that reported success but left no device.
  if (!QXGetAudioDevice()) return QX_ERR_MISSING_OBJECT;
  m_device = QXGetAudioDevice();
  m_device->setActive(1);
  const QXPlatformPrefs& prefs = QXGetPlatformPrefs();
  // Each setter stores the preference back unchanged; the effects call is made to send the level
  // to the device bound just above. The music level goes out later, when createPlayer makes a
  // player.
  setEffectsVolume(prefs.effectVolume);
  setMusicVolume(prefs.musicVolume);
  return QX_OK;
}

// Music goes first, while the device is still bound. The pointer is cleared before the samples are
// unloaded, so from then on startSample and the channel setters refuse. When the unload fails, the
// device has already been let go.
i32 CQXFAudioManager::shutdown() {
  deleteMusic();
  if (m_device) m_device->setActive(0);
  m_device = nullptr;
  const i32 status = _UnloadSampleResources();
  if (status < 0) return QXFReport(*this, status);
  QXSleep(100);
  return QX_OK;
}

i32 CQXFAudioManager::update() { return m_device ? m_device->update() : QX_OK; }

// The answer is an offset from the base period, not a period. For a table entry of 1712, octave 4
// gives 1712 * 16 >> 4 = 1712, so offset 0; octave 3 gives 3424, so offset 1712, a longer period
// and a lower pitch.
i32 CQXFAudioManager::noteToPeriod(i32 octave, i32 semitone) {
  if (semitone < 0 || semitone > 11) return 0;
  return ((kAuPeriodTable[semitone] * 16) >> octave) - QX_SOUND_BASE_PERIOD;
}

i32 CQXFAudioManager::playSound(u32 soundId, i16 pan, i16 semitones, i16 volume, i16 priority) {
  if (getSoundMode() == 1) return 1;
  // Negative semitones count up from the octave below: -1 becomes semitone 11 of octave 3 and -12
  // semitone 0, while 0 to 11 stay in octave 4. Outside -12..11 noteToPeriod answers 0, which
  // leaves the base period.
  const i32 period =
      (semitones < 0 ? noteToPeriod(3, semitones + 12) : noteToPeriod(4, semitones)) + QX_SOUND_BASE_PERIOD;
  // A start that took no channel leaves every channel as it was. The start and its settings are one
  // step for the audio thread, so no buffer mixes the new sound at the channel's old pan or pitch.
  std::optional<AuLockGuard> guard;
  // Optional because there may be no device to lock. Once taken, the lock is held until the method
  // returns.
  if (m_device) guard.emplace(m_device->deviceLock());
  i32 channel = -1;
  const i32 status = startSample(soundId, priority, &channel, 0);
  // The status may be non-negative here although no channel was taken, so it does not prove that
  // the sound plays.
  if (status < 0 || channel < 0) return status;
  setChannelPan(channel, pan >= 0 && pan <= 15 ? pan : QXF_PAN_CENTRE);
  setChannelPeriod(channel, period);
  return setChannelVolume(channel, volume);
}

// The channel operations are the platform's; the manager only refuses them while it is not bound to
// the device (before init and after shutdown).
i32 CQXFAudioManager::startSample(u32 soundId, i16 priority, i32* outChannel, u8 flag) {
  return m_device ? QXStartSample(soundId, priority, outChannel, flag) : QX_ERR_GENERAL;
}

i32 CQXFAudioManager::startSample(const QXSoundRecord& record, i32* outChannel, u8 flag) {
  return startSample(record.soundId & ~QX_SOUND_RECORD_FLAG, record.priority, outChannel, flag);
}

// Another sound may have taken the channel since, so its start address is compared with the
// sample's own data. The lock keeps the mixer from changing the channel between these tests.
bool CQXFAudioManager::isSamplePlaying(u32 soundId, i32 channel) {
  QXSample* sample = QXGetSoundSample(soundId);
  if (!m_device || !sample) return false;
  AuLockGuard guard(m_device->deviceLock());
  const AuMixerChannel* ch = channelAt(channel);
  return ch && !ch->silent() && ch->start() == sample->data()->samples();
}

AuMixerChannel* CQXFAudioManager::channelAt(i32 channel) { return m_device ? QXGetMixerChannel(channel) : nullptr; }

i32 CQXFAudioManager::setChannelPan(i32 channel, i32 pan) {
  return m_device ? QXSetChannelPan(channel, pan) : QX_ERR_UNSUPPORTED;
}

i32 CQXFAudioManager::setChannelPeriod(i32 channel, i32 period) {
  return m_device ? QXSetChannelPeriod(channel, period) : QX_ERR_UNSUPPORTED;
}

i32 CQXFAudioManager::setChannelVolume(i32 channel, i32 volume) {
  return m_device ? QXSetChannelVolume(channel, volume) : QX_ERR_UNSUPPORTED;
}

void CQXFAudioManager::setSoundMode(u32 mode) { QXSetSoundMode(mode); }

u32 CQXFAudioManager::getSoundMode() const { return QXGetSoundMode(); }

// The preference keeps the chosen volume even while muted; only the device gets 0. The master
// scale is in 256ths: a scale of 128 turns volume 64 into (128 * 64) >> 8 = 32.
void CQXFAudioManager::setEffectsVolume(u16 volume) {
  QXPlatformPrefs& prefs = QXGetPlatformPrefs();
  prefs.effectVolume = volume;
  if (m_device) {
    m_device->setVolume(prefs.effectsMuted ? 0 : static_cast<u16>((QXGetSoundMasterScale() * volume) >> 8));
  }
}

u16 CQXFAudioManager::getEffectsVolume() const { return QXGetSoundEffectVolume(); }

void CQXFAudioManager::setEffectsMuted(u8 flag) {
  QXGetPlatformPrefs().effectsMuted = flag;
  // The flag alone changes nothing audible; setting the volume again sends either 0 or the level
  // to the device.
  setEffectsVolume(getEffectsVolume());
}

u8 CQXFAudioManager::isEffectsMuted() const { return QXGetPlatformPrefs().effectsMuted; }

void CQXFAudioManager::setMusicVolume(u16 volume) {
  QXPlatformPrefs& prefs = QXGetPlatformPrefs();
  prefs.musicVolume = volume;
  if (m_player) m_player->setVolume(QXMusicPlayerVolume(volume, prefs.musicMuted));
}

u16 CQXFAudioManager::getMusicVolume() const { return QXGetPlatformPrefs().musicVolume; }

void CQXFAudioManager::setMusicMuted(u8 flag) {
  QXGetPlatformPrefs().musicMuted = flag;
  setMusicVolume(getMusicVolume());
}

u8 CQXFAudioManager::isMusicMuted() const { return QXGetPlatformPrefs().musicMuted; }

void CQXFAudioManager::applyVolumes() {
  setEffectsVolume(getEffectsVolume());
  setMusicVolume(getMusicVolume());
}

void CQXFAudioManager::muteAll() {
  if (m_player) m_player->setVolume(0);
  if (m_device) m_device->setVolume(0);
}

i32 CQXFAudioManager::stopAll() { return m_device ? m_device->stopAll() : QX_OK; }

bool CQXFAudioManager::isAvailable() const { return m_device && m_device->hasOutput(); }

bool CQXFAudioManager::createPlayer(AuSong* song) {
  // An existing player is kept whatever the song, even null. This lets startSong go on with no
  // song when playMusic gets a negative track.
  if (m_player) return true;
  if (!song) return false;
  m_player = song->createPlayer();
  if (!m_player) return false;
  setMusicVolume(getMusicVolume());
  return true;
}

void CQXFAudioManager::deletePlayer() {
  if (!m_player) return;
  // Off the running mixer first, under the device lock, so no tick can reach a deleted player.
  m_player->detach();
  delete m_player;
  m_player = nullptr;
}

void CQXFAudioManager::stopSong() {
  if (!m_player) return;
  m_player->setSong(nullptr);
  QXSleep(10);
}

void CQXFAudioManager::deleteMusic() {
  if (m_song) {
    // The player outlives the song, so it must let go of it before the song's memory is freed.
    stopSong();
    delete m_song;
    m_song = nullptr;
  }
  deletePlayer();
}

i32 CQXFAudioManager::loadMusicFile(AuSong* song, const QXString& fileName) {
  const i32 status = QXGetPlatformCode() == kPlatformWithoutMusic ? QX_ERR_UNSUPPORTED
                                                                   : QXMusicLoadFromFolders(song, fileName);
  if (status == QX_OK) {
    createPlayer(song);
    return QX_OK;
  }
  // The song passed in is m_song itself, so the member is cleared with it. No player can hold it,
  // as loadMusic deleted the old one and none is made on this path.
  delete song;
  m_song = nullptr;
  return status;
}

// The old music is gone before the new file is tried, so a failed load leaves no music at all.
i32 CQXFAudioManager::loadMusic(AuSong* song, const QXString& fileName) {
  deleteMusic();
  m_song = song;
  if (!m_song) return QX_ERR_NO_MEMORY;
  return loadMusicFile(m_song, fileName);
}

i32 CQXFAudioManager::loadImpulseTrackerMusic(const QXString& fileName) {
  return loadMusic(new (std::nothrow) AuImpulseTrackerSong, fileName);
}

i32 CQXFAudioManager::loadScreamTrackerMusic(const QXString& fileName) {
  return loadMusic(new (std::nothrow) AuScreamTrackerSong, fileName);
}

void CQXFAudioManager::startSong(AuSong* song) {
  if (!createPlayer(song)) return;
  // The old song is taken away and the mixer given time to leave it before the new one is set.
  m_player->setSong(nullptr);
  QXSleep(10);
  m_player->setSong(song);
  if (m_device) m_device->stopAllChannels();
  m_player->firstMusicChannel = 4;
  m_player->setDevice(m_device);
}

void CQXFAudioManager::playMusic(i16 track) {
  // The track is remembered even when there is nothing to play it with.
  m_currentTrack = track;
  if (!m_player || !m_song) return;
  startSong(track >= 0 ? m_song : nullptr);
  // The lock keeps the audio thread from running the player between the reset and the new order
  // position.
  if (m_device) m_device->lock();
  m_player->reset();
  if (track >= 0) m_player->currentOrder = track;
  if (m_device) m_device->unlock();
}

// Asking for the current track again lets it play on. Loading a song does not reset
// m_currentTrack, so starting the same track number in a newly loaded song needs force or
// playMusic.
void CQXFAudioManager::changeMusic(i16 track, bool force) {
  if (!force && track == m_currentTrack) return;
  playMusic(track);
}
