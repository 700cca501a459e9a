#include "framework/qxf_audio.h"

#include <new>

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

constexpr i32 kBasePeriod = 1712;
constexpr u32 kPlatformWithoutMusic = 768;

}  // namespace

CQXFAudioManager::CQXFAudioManager(CQXFObject* parent) : CQXFObject(parent) {
  setType(QXF_TYPE_AUDIO_MANAGER, this);
}

CQXFAudioManager::~CQXFAudioManager() {
  stopSong();
  delete m_song;
  deletePlayer();
}

i32 CQXFAudioManager::init() {
  if (!QXGetAudioDevice()) {
    const i32 status = QXStartSound();
    if (status < 0) return QXFReport(*this, status);
  }
  if (!QXGetAudioDevice()) return QX_ERR_MISSING_OBJECT;
  m_device = QXGetAudioDevice();
  m_device->setActive(1);
  m_samples = QXGetSampleTable();
  const QXPlatformPrefs& prefs = QXGetPlatformPrefs();
  setEffectsVolume(prefs.effectVolume);
  setMusicVolume(prefs.musicVolume);
  return QX_OK;
}

i32 CQXFAudioManager::shutdown() {
  if (m_song) {
    stopSong();
    delete m_song;
    m_song = nullptr;
  }
  deletePlayer();
  if (m_device) m_device->setActive(0);
  m_device = nullptr;
  m_samples = nullptr;
  const i32 status = _UnloadSampleResources();
  if (status < 0) return QXFReport(*this, status);
  QXSleep(100);
  return QX_OK;
}

i32 CQXFAudioManager::update() { return m_device ? m_device->update() : QX_OK; }

i32 CQXFAudioManager::noteToPeriod(i32 octave, i32 semitone) {
  if (semitone < 0 || semitone > 11) return 0;
  return ((kAuPeriodTable[semitone] * 16) >> octave) - kBasePeriod;
}

i32 CQXFAudioManager::playSound(u32 soundId, i16 pan, i16 semitones, i16 volume, i16 priority) {
  if (getSoundMode() == 1) return 1;
  const i32 period = (semitones < 0 ? noteToPeriod(3, semitones + 12) : noteToPeriod(4, semitones)) + kBasePeriod;
  // A start that took no channel leaves every channel as it was.
  i32 channel = -1;
  const i32 status = startSample(soundId, priority, &channel, 0);
  if (status < 0 || channel < 0) return status;
  setChannelPan(channel, pan >= 0 && pan <= 15 ? pan : 8);
  setChannelPeriod(channel, period);
  return setChannelVolume(channel, volume);
}

i32 CQXFAudioManager::startSample(u32 soundId, i16 priority, i32* outChannel, u8 flag) {
  if (soundId < QX_SOUND_FIRST_ID || soundId >= QX_SOUND_FIRST_ID + m_sampleSlots || !m_samples || !m_device) {
    return QX_ERR_GENERAL;
  }
  QXSample* sample = m_samples[soundId - QX_SOUND_FIRST_ID];
  if (!sample) return QX_ERR_GENERAL;
  return m_device->playSample(sample->data(), kBasePeriod, priority, outChannel, flag);
}

AuMixerChannel* CQXFAudioManager::channelAt(i32 channel) {
  return m_device ? m_device->getChannelBank()->channel(channel & 31) : nullptr;
}

template <class Set>
i32 CQXFAudioManager::changeChannel(i32 channel, i32 value, Set set) {
  if (!m_device || channel == -1 || !m_device->canChangeChannel(channel, value)) return QX_ERR_UNSUPPORTED;
  m_device->lock();
  if (AuMixerChannel* ch = channelAt(channel)) set(*ch);
  m_device->unlock();
  return QX_OK;
}

i32 CQXFAudioManager::setChannelPan(i32 channel, i32 pan) {
  return changeChannel(channel, pan, [pan](AuMixerChannel& ch) { ch.setPan(pan); });
}

i32 CQXFAudioManager::setChannelPeriod(i32 channel, i32 period) {
  return changeChannel(channel, period, [period](AuMixerChannel& ch) { ch.setPeriod(period); });
}

i32 CQXFAudioManager::setChannelVolume(i32 channel, i32 volume) {
  const i32 effects = m_device ? m_device->getEffectsVolume() : 0;
  const i32 scaled = volume * effects / 256;
  return changeChannel(channel, volume, [scaled](AuMixerChannel& ch) { ch.setVolume(static_cast<i16>(scaled)); });
}

void CQXFAudioManager::setSoundMode(u32 mode) { QXGetPlatformPrefs().soundMode = mode; }

u32 CQXFAudioManager::getSoundMode() const { return QXGetPlatformPrefs().soundMode; }

void CQXFAudioManager::setEffectsVolume(u16 volume) {
  QXPlatformPrefs& prefs = QXGetPlatformPrefs();
  prefs.effectVolume = volume;
  if (m_device) {
    m_device->setVolume(prefs.effectsMuted ? 0 : static_cast<u16>((QXGetSoundMasterScale() * volume) >> 8));
  }
}

u16 CQXFAudioManager::getEffectsVolume() const { return QXGetPlatformPrefs().effectVolume; }

void CQXFAudioManager::setEffectsMuted(u8 flag) {
  QXGetPlatformPrefs().effectsMuted = flag;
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

bool CQXFAudioManager::isAvailable() const { return m_device && m_device->hasOutput(); }

bool CQXFAudioManager::createPlayer(AuSong* song) {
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

i32 CQXFAudioManager::loadMusicFile(AuSong* song, const QXString& fileName) {
  const i32 status = QXGetPlatformCode() == kPlatformWithoutMusic ? QX_ERR_UNSUPPORTED
                                                                   : QXMusicLoadFromFolders(song, fileName);
  if (status == QX_OK) {
    createPlayer(song);
    return QX_OK;
  }
  delete song;
  m_song = nullptr;
  return status;
}

i32 CQXFAudioManager::loadImpulseTrackerMusic(const QXString& fileName) {
  if (m_song) {
    stopSong();
    delete m_song;
    m_song = nullptr;
  }
  deletePlayer();
  m_song = new (std::nothrow) AuImpulseTrackerSong;
  if (!m_song) return QX_ERR_NO_MEMORY;
  return loadMusicFile(m_song, fileName);
}

void CQXFAudioManager::startSong(AuSong* song) {
  if (!createPlayer(song)) return;
  m_player->setSong(nullptr);
  QXSleep(10);
  m_player->setSong(song);
  if (m_device) m_device->stopAllChannels();
  m_player->firstMusicChannel = 4;
  m_player->setDevice(m_device);
}

void CQXFAudioManager::playMusic(i16 track) {
  m_currentTrack = track;
  if (!m_player || !m_song) return;
  startSong(track >= 0 ? m_song : nullptr);
  if (m_device) m_device->lock();
  m_player->reset();
  if (track >= 0) m_player->currentOrder = track;
  if (m_device) m_device->unlock();
}

void CQXFAudioManager::changeMusic(i16 track, bool force) {
  if (!force && track == m_currentTrack) return;
  playMusic(track);
}
