/*
 * Holds the audio device, the sample table and the music player in one global record, and passes
 * effect playback, volumes and channel changes on to them. QXStartSound makes the device, fills
 * the table, applies the saved volumes and opens the output; _UnloadSampleResources takes it all
 * down again. To play an effect, its id is turned into a table slot and the sample found there is
 * given to the device. Functions that use the device or the table test for null first, so a call
 * before the start or after the unload gets a default or an error.
 */
#include "platform/qx_sound.h"

#include <new>

#include "audio/au_player.h"
#include "audio/au_waveout_device.h"
#include "base/qx_status.h"
#include "platform/qx_music.h"
#include "platform/qx_prefs.h"
#include "platform/qx_sample.h"
#include "platform/qx_system.h"
#include "platform/qx_window.h"

namespace {

// Owns what its raw pointers refer to; _UnloadSampleResources frees them. Slot n of samples
// belongs to sound id 4000 + n, and a null slot means that no sample was loaded.
struct SoundGlobals {
  AuWin32AudioDevice* device = nullptr;
  QXSample** samples = nullptr;
  u16 masterScale = 64;
  AuSongPlayer* musicPlayer = nullptr;
  std::vector<u16> damaged;
};

SoundGlobals g_sound;

// Deletes the objects but keeps the table. The emptied slots let _LoadSampleResources fill them
// again.
void deleteSampleObjects() {
  if (!g_sound.samples) return;
  for (u32 i = 0; i < QX_SOUND_SAMPLE_COUNT; ++i) {
    delete g_sound.samples[i];
    g_sound.samples[i] = nullptr;
  }
}

// Runs set on the channel's record once the device accepts the value. A channel without a record
// changes nothing and still gives QX_OK.
template <class Set>
i32 changeChannel(i32 channel, i32 value, Set set) {
  AuWin32AudioDevice* device = g_sound.device;
  if (!device || channel == -1 || !device->canChangeChannel(channel, value)) return QX_ERR_UNSUPPORTED;
  // The mix writes the channel back at the end of each block: a change outside the lock could be lost.
  AuLockGuard guard(device->deviceLock());
  if (AuMixerChannel* ch = QXGetMixerChannel(channel)) set(*ch);
  return QX_OK;
}

}  // namespace

i32 QXStartSound() {
  if (g_sound.device) return QX_OK;
  g_sound.device = QXCreateAudioDevice();
  if (!g_sound.device) return QX_ERR_GENERAL;
  // A device that fails to initialise is removed again, so that the test at the top does not take
  // it for a running one and a later call can try anew.
  if (g_sound.device->init() != QX_OK) {
    delete g_sound.device;
    g_sound.device = nullptr;
    return QX_ERR_GENERAL;
  }
  if (QXDeviceFamily(QXGetDeviceType()) != QX_FAMILY_SMARTPHONE) g_sound.device->setStereo(true);
  if (!g_sound.samples) g_sound.samples = new (std::nothrow) QXSample*[QX_SOUND_SAMPLE_COUNT]();
  // The result is not used: the start goes on without effects, and QXSoundEffectsMissing can tell
  // so afterwards.
  _LoadSampleResources();
  // Must be known before QXSetSoundEffectVolume below, which multiplies by it: a volume of 256
  // gives the device 64, or 32 with the lower scale.
  g_sound.masterScale = QXIsOEMDevice(u"MotoQ", false) ? 32 : 64;
  QXPlatformPrefs& prefs = QXGetPlatformPrefs();
  // The flag, not the volume, marks the first use, so a saved volume of 0 is kept as the player's
  // choice.
  if (!prefs.soundInitialised) {
    prefs.musicVolume = 256;
    prefs.effectVolume = 256;
    prefs.soundInitialised = 1;
  }
  QXSetSoundEffectVolume(prefs.effectVolume);
  QXMusicSetVolume(prefs.musicVolume);
  return g_sound.device->setActive(1);
}

bool QXSoundEffectsMissing() {
  // Without output _LoadSampleResources reads nothing, so empty slots would say nothing about the
  // game data.
  if (!g_sound.device || !g_sound.device->hasOutput() || !g_sound.samples) return false;
  for (u32 n = 0; n < QX_SOUND_SAMPLE_COUNT; ++n) {
    if (g_sound.samples[n]) return false;
  }
  return true;
}

const std::vector<u16>& QXDamagedSoundEffects() { return g_sound.damaged; }

i32 QXPauseSound(i32 flag) {
  if (!g_sound.device) return QX_ERR_GENERAL;
  return g_sound.device->setActive(flag);
}

i32 QXUpdateSound() { return g_sound.device ? g_sound.device->update() : QX_OK; }

i32 QXGetSoundDeviceKind() { return g_sound.device ? g_sound.device->getKind() : 0; }

void QXSetSoundEffectVolume(u16 volume) {
  QXGetPlatformPrefs().effectVolume = volume;
  // The product is computed as int, so it does not wrap at 16 bits. With scale 64, volume 256
  // gives 64 and volume 128 gives 32.
  if (g_sound.device) g_sound.device->setVolume(static_cast<u16>((g_sound.masterScale * volume) >> 8));
}

void QXDeleteSamples() {
  if (!g_sound.samples) return;
  if (g_sound.device) {
    // The mix reads the samples' bytes on the audio thread: silence their channels first.
    AuLockGuard guard(g_sound.device->deviceLock());
    AuChannelBank* bank = g_sound.device->getChannelBank();
    for (i32 i = 0; i < g_sound.device->effectChannelCount(); ++i) {
      if (AuMixerChannel* ch = bank->channel(i)) ch->stop();
    }
  }
  // The table itself stays, ready for _LoadSampleResources.
  deleteSampleObjects();
}

i32 _LoadSampleResources() {
  if (!g_sound.device || !g_sound.device->hasOutput()) return QX_OK;
  if (!g_sound.samples) g_sound.samples = new (std::nothrow) QXSample*[QX_SOUND_SAMPLE_COUNT]();
  if (!g_sound.samples) return QX_ERR_UNSUPPORTED;
  bool any = false;
  g_sound.damaged.clear();
  for (u32 n = 0; n < QX_SOUND_SAMPLE_COUNT; ++n) {
    // A loaded slot is kept, so a repeated call tries only the empty ones.
    if (g_sound.samples[n]) {
      any = true;
      continue;
    }
    auto* sample = new (std::nothrow) QXSample;
    if (!sample) continue;
    const u16 id = static_cast<u16>(QX_SOUND_FIRST_ID + n);
    const i32 status = sample->load(id);
    if (status == QX_OK) {
      g_sound.samples[n] = sample;
      any = true;
    } else {
      delete sample;
      // An id that the game data does not hold is no damage; any other failure is recorded. The
      // list is rebuilt on each pass and follows the loop, which keeps it in id order.
      if (status != QX_ERR_NOT_FOUND) g_sound.damaged.push_back(id);
    }
  }
  return any ? QX_OK : QX_ERR_UNSUPPORTED;
}

i32 _UnloadSampleResources() {
  if (g_sound.device) g_sound.device->setActive(0);
  // The music player is attached to the device's bank: it goes before the device.
  if (g_sound.musicPlayer) {
    g_sound.musicPlayer->detach();
    delete g_sound.musicPlayer;
    g_sound.musicPlayer = nullptr;
  }
  // The device goes before the samples, because its mix reads their bytes.
  delete g_sound.device;
  g_sound.device = nullptr;
  deleteSampleObjects();
  delete[] g_sound.samples;
  g_sound.samples = nullptr;
  return QX_OK;
}

void QXSetSoundMode(u32 mode) { QXGetPlatformPrefs().soundMode = mode; }

u32 QXGetSoundMode() { return QXGetPlatformPrefs().soundMode; }

void QXStopAllSounds() {
  if (g_sound.device) g_sound.device->stopAll();
}

i32 QXStopSound() {
  QXStopAllSounds();
  return QX_OK;
}

i32 QXPlaySoundRecord(const QXSoundRecord& record) {
  // The ids 4000 to 4063 do not use the flag's bit, so clearing it leaves a plain id unchanged:
  // 12192 and 4000 both play sound 4000.
  QXStartSample(record.soundId & ~QX_SOUND_RECORD_FLAG, record.priority, nullptr, 0);
  return QX_OK;
}

i32 QXPlaySoundRecordCopy(const QXSoundRecord& record) { return QXPlaySoundRecord(record); }

i32 QXStartSample(u32 soundId, i16 priority, i32* outChannel, u8 flag) {
  QXSample* sample = QXGetSoundSample(soundId);
  if (!sample || !g_sound.device) return QX_ERR_GENERAL;
  return g_sound.device->playSample(sample->data(), QX_SOUND_BASE_PERIOD, priority, outChannel, flag);
}

u8 QXIsSoundAvailable() { return g_sound.device && g_sound.device->hasOutput() ? 1 : 0; }

i32 QXConvertAllSamples() {
  for (u32 n = 0; n < QX_SOUND_SAMPLE_COUNT; ++n) {
    if (QXSample* sample = QXGetSoundSample(QX_SOUND_FIRST_ID + n)) sample->data()->convertTo(QXSampleData::kPcm);
  }
  return QX_OK;
}

u16 QXGetAudibleEffectsVolume() { return QXGetSoundMode() == 1 ? 0 : QXGetSoundEffectVolume(); }

u16 QXGetSoundEffectVolume() { return QXGetPlatformPrefs().effectVolume; }

i16 QXGetSoundEffectVolumeSigned() { return static_cast<i16>(QXGetSoundEffectVolume()); }

i32 QXSetSoundEffectVolumeChecked(u16 volume) {
  QXSetSoundEffectVolume(volume);
  return QX_OK;
}

bool QXIsSamplePlaying(u32) { return false; }

AuMixerChannel* QXGetMixerChannel(i32 channel) {
  // The mask wraps the number into 0..31, so 33 means channel 1. It would also turn -1 into 31,
  // which is why changeChannel refuses -1 beforehand.
  return g_sound.device ? g_sound.device->getChannelBank()->channel(channel & 31) : nullptr;
}

i32 QXSetChannelPan(i32 channel, i32 pan) {
  return changeChannel(channel, pan, [pan](AuMixerChannel& ch) { ch.setPan(pan); });
}

i32 QXSetChannelPeriod(i32 channel, i32 period) {
  return changeChannel(channel, period, [period](AuMixerChannel& ch) { ch.setPeriod(period); });
}

i32 QXSetChannelVolume(i32 channel, i32 volume) {
  const i32 effects = g_sound.device ? g_sound.device->getEffectsVolume() : 0;
  // The device is asked about the unscaled volume, but the channel gets the scaled one: 128 with a
  // device volume of 64 is stored as 32.
  const i32 scaled = volume * effects / 256;
  return changeChannel(channel, volume, [scaled](AuMixerChannel& ch) { ch.setVolume(static_cast<i16>(scaled)); });
}

// The unload must come first: the fresh record drops the pointers without freeing anything.
void QXResetSound() {
  _UnloadSampleResources();
  g_sound = SoundGlobals{};
}

AuWin32AudioDevice* QXGetAudioDevice() { return g_sound.device; }

QXSample** QXGetSampleTable() { return g_sound.samples; }

QXSample* QXGetSoundSample(u32 soundId) {
  // The range is tested before the subtraction, since an unsigned id below 4000 would wrap to a
  // huge index.
  if (!g_sound.samples || soundId < QX_SOUND_FIRST_ID || soundId >= QX_SOUND_FIRST_ID + QX_SOUND_SAMPLE_COUNT) {
    return nullptr;
  }
  return g_sound.samples[soundId - QX_SOUND_FIRST_ID];
}

u16 QXGetSoundMasterScale() { return g_sound.masterScale; }

// Hands out a reference so that the caller can put a player into the slot. A player left there is
// detached and deleted by _UnloadSampleResources.
AuSongPlayer*& QXMusicPlayerSlot() { return g_sound.musicPlayer; }
