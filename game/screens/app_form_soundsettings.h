// The sound settings: the effects and music volumes on sliders in percent, and a mute box for each,
// applied at once through the audio manager (which keeps them in the platform's saved block).
#pragma once

#include "game/screens/app_form_shoulder.h"

class CQXFAudioManager;

// Volumes run 0 to 512 and show as 0 to 100 percent; both ways round to the nearest, so a percent
// stored and shown again is the same percent.
u32 AppVolumeToPercent(u32 volume);
u16 AppPercentToVolume(u32 percent);

class CAppSoundSettingsForm : public CAppShoulderForm {
 public:
  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onCommand(const ControlEvent& event) override;
  i32 onEvent(const FormEvent& event) override;
  // Back closes the form, as Close does.
  i32 onBack() override;

 private:
  CQXFAudioManager* m_audio = nullptr;
};
