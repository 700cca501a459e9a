/*
 * Answers the sound calls with fixed results: nothing here writes g_sound, so the device and the
 * sample table read as null, the master scale as 64, and QXPauseSound reports QX_ERR_GENERAL while
 * the other status calls succeed.
 */
#include "audio/au_sound.h"

#include "platform/qx_status.h"

namespace {

struct SoundGlobals {
  AuWin32AudioDevice* device = nullptr;
  QXSample** samples = nullptr;
  u16 masterScale = 64;
};

SoundGlobals g_sound;

}  // namespace

i32 QXStartSound() { return QX_OK; }

i32 QXPauseSound(i32) {
  if (!g_sound.device) return QX_ERR_GENERAL;
  return QX_OK;
}

i32 QXUpdateSound() { return QX_OK; }

i32 QXGetSoundDeviceKind() { return 0; }

void QXSetSoundEffectVolume(u16) {}

void QXDeleteSamples() {}

i32 _LoadSampleResources() { return QX_OK; }

i32 _UnloadSampleResources() { return QX_OK; }

AuWin32AudioDevice* QXGetAudioDevice() { return g_sound.device; }

QXSample** QXGetSampleTable() { return g_sound.samples; }

u16 QXGetSoundMasterScale() { return g_sound.masterScale; }
