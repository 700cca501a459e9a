// The platform's sound-effect interface: starts, pauses, updates and stops the audio engine, and keeps
// the table of sound-effect samples (sound ids 4000 + n) that the framework's audio manager plays.
#pragma once

#include <vector>

#include "base/qx_types.h"

class AuMixerChannel;
class AuWin32AudioDevice;
class QXSample;

constexpr u16 QX_SOUND_SAMPLE_COUNT = 64;
constexpr u32 QX_SOUND_FIRST_ID = 4000;
// Effects play at this period unless a channel is changed after the start: the sample's own pitch.
constexpr u16 QX_SOUND_BASE_PERIOD = 1712;
// A sound id in a sound record may carry this flag; it is cleared before the id is looked up.
constexpr u32 QX_SOUND_RECORD_FLAG = 0x2000;

// A sound effect named as data: its id and the priority it plays at.
struct QXSoundRecord {
  u32 soundId;
  i16 priority;
};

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
// The rest of the interface, which this game does not call: the game plays through the framework's
// audio manager.
void QXSetSoundMode(u32 mode);
u32 QXGetSoundMode();
// Silences every channel, when there is a device.
void QXStopAllSounds();
// The same; 0.
i32 QXStopSound();
// Plays the record's sound (its flag cleared) at the base period, on whichever channel it gets; an id
// below 4000 or without a sample plays nothing. 0.
i32 QXPlaySoundRecord(const QXSoundRecord& record);
i32 QXPlaySoundRecordCopy(const QXSoundRecord& record);
// Plays the sample of a sound id at the base period and writes the channel it took: the device's
// answer, or -1 for an id outside 4000..4063 or without a sample.
i32 QXStartSample(u32 soundId, i16 priority, i32* outChannel, u8 flag);
// Whether audio output exists; 0 without a device.
u8 QXIsSoundAvailable();
// Decodes every loaded sample that is not PCM yet, so that no first play has to; 0.
i32 QXConvertAllSamples();
// The stored effects volume, or 0 while sound effects are off (sound mode 1).
u16 QXGetAudibleEffectsVolume();
u16 QXGetSoundEffectVolume();
i16 QXGetSoundEffectVolumeSigned();
// QXSetSoundEffectVolume; 0.
i32 QXSetSoundEffectVolumeChecked(u16 volume);
// Always false: no playing state is held per sample.
bool QXIsSamplePlaying(u32 soundId);
// The channel record of channel & 31 when it is below the bank's active count; none without a device.
AuMixerChannel* QXGetMixerChannel(i32 channel);
// Each changes one channel under the device lock: -18 for channel -1 or when the device refuses the
// change, else 0. The volume is scaled by the device's effects volume (x / 256).
i32 QXSetChannelPan(i32 channel, i32 pan);
i32 QXSetChannelPeriod(i32 channel, i32 period);
i32 QXSetChannelVolume(i32 channel, i32 volume);

// Unloads and puts the master scale back (QXReset).
void QXResetSound();

// The engine's process-wide records, for the framework's audio manager and the music glue.
AuWin32AudioDevice* QXGetAudioDevice();
QXSample** QXGetSampleTable();
// The loaded sample of a sound id, or none (also for an id outside 4000..4063).
QXSample* QXGetSoundSample(u32 soundId);
// 64, or 32 on the MotoQ.
u16 QXGetSoundMasterScale();
