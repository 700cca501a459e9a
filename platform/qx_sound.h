// The platform's sound-effect interface: starts, pauses, updates and stops the audio engine, and keeps
// the table of sound-effect samples (sound ids 4000 + n) that the framework's audio manager plays.
#pragma once

#include <vector>

#include "base/qx_types.h"

class AuWin32AudioDevice;
class QXSample;

constexpr u16 QX_SOUND_SAMPLE_COUNT = 64;
constexpr u32 QX_SOUND_FIRST_ID = 4000;

// Start-up level 3: creates the device, loads the samples, applies the saved volumes and opens the
// output. 0, or -1 when the device cannot be made or opened.
i32 QXStartSound();
// Whether sound plays but not one sound effect could be read from the game data.
bool QXSoundEffectsMissing();
// The sound effects that the game data holds but that could not be read, in id order; they are left out.
const std::vector<u16>& QXDamagedSoundEffects();
// 0 closes the output, 1 opens it again; -1 without a device.
i32 QXPauseSound(i32 flag);
// Starts the effects queued since the last call; 0 without a device.
i32 QXUpdateSound();
// The device's kind (3 for the waveOut device), 0 without a device.
i32 QXGetSoundDeviceKind();
// Stores the effects volume (0..512) and gives the device master scale x volume >> 8.
void QXSetSoundEffectVolume(u16 volume);
// Silences the effect channels, then deletes every sample, so that none refers to resource data.
void QXDeleteSamples();
// Loads sample 4000 + n for every slot. 0 when any loaded or without a device, -18 when none did.
i32 _LoadSampleResources();
// Closes the output, deletes the device, the samples and the platform music player; 0. A second call
// does nothing.
i32 _UnloadSampleResources();
// Unloads and puts the master scale back (QXReset).
void QXResetSound();

// The engine's process-wide records, for the framework's audio manager and the music glue.
AuWin32AudioDevice* QXGetAudioDevice();
QXSample** QXGetSampleTable();
// 64, or 32 on the MotoQ.
u16 QXGetSoundMasterScale();
