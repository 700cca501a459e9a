/*
 * Shows the volumes and mute switches of effects and music and passes each change straight to the
 * audio manager, so there is nothing to confirm and both soft keys merely close the form. Loading
 * stores m_audio, which the handlers then use without a check. The loaded event removes the
 * gadgets that do not apply and fills the others from the manager.
 */
#include "game/screens/app_form_soundsettings.h"

#include "audio/au_player.h"
#include "audio/au_song.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_error.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_user.h"
#include "base/qx_status.h"
#include "platform/qx_prefs.h"
#include "app_gadget_names.h"

namespace {

constexpr u32 kFullVolume = QX_PREFS_VOLUME_MAX;

// True only when a player, its song and the song's data are all there; each step guards the next.
bool MusicLoaded(const CQXFAudioManager& audio) {
  const AuSongPlayer* player = audio.player();
  return player && player->song() && player->song()->loaded();
}

}  // namespace

// Adding half the divisor rounds to the nearest percent instead of down. The ends are exact: 0
// gives 0 and kFullVolume gives 100.
u32 AppVolumeToPercent(u32 volume) { return (volume * 100 + kFullVolume / 2) / kFullVolume; }

// The inverse, rounded in the same way with 50 as half of 100; a percent above 100 would give more
// than kFullVolume.
u16 AppPercentToVolume(u32 percent) { return static_cast<u16>((percent * kFullVolume + 50) / 100); }

i32 CAppSoundSettingsForm::loadFromResource(u16 formId, u32 parameter) {
  CAppApplication* application = AppApplicationOf(*this);
  m_audio = application ? application->getAudio() : nullptr;
  if (!m_audio) return QXFReportAt(*this, "app_form_soundsettings", __LINE__, QX_ERR_MISSING_OBJECT);
  const i32 status = CAppShoulderForm::loadFromResource(formId, parameter);
  // Only a negative status is a failure here; a positive one also ends as QX_OK.
  if (status < 0) return QXFReportAt(*this, "app_form_soundsettings", __LINE__, status);
  return QX_OK;
}

i32 CAppSoundSettingsForm::onEvent(const FormEvent& event) {
  if (event.type != QXF_FORM_LOADED) return QX_NOT_HANDLED;
  if (!m_audio->isAvailable()) {
    for (u16 id : {APP_GADGET_EFFECTS_CAPTION, APP_GADGET_EFFECTS_SLIDER, APP_GADGET_MUSIC_CAPTION,
                   APP_GADGET_MUSIC_SLIDER, APP_GADGET_MUSIC_OFF})
      removeGadget(id);
  } else {
    if (!MusicLoaded(*m_audio)) {
      for (u16 id : {APP_GADGET_MUSIC_CAPTION, APP_GADGET_MUSIC_SLIDER, APP_GADGET_MUSIC_OFF}) removeGadget(id);
    } else {
      setGadgetValue(APP_GADGET_MUSIC_SLIDER, AppVolumeToPercent(m_audio->getMusicVolume()));
      setGadgetValue(APP_GADGET_MUSIC_OFF, m_audio->isMusicMuted());
    }
    setGadgetValue(APP_GADGET_EFFECTS_SLIDER, AppVolumeToPercent(m_audio->getEffectsVolume()));
  }
  // Set in both cases, as this switch is not among the gadgets removed when audio is unavailable.
  setGadgetValue(APP_GADGET_EFFECTS_OFF, m_audio->isEffectsMuted());
  return QX_HANDLED;
}

i32 CAppSoundSettingsForm::onCommand(const ControlEvent& event) {
  switch (event.gadgetId) {
    case APP_COMMAND_LEFT_SOFT_KEY:
    case APP_COMMAND_RIGHT_SOFT_KEY:
      close();
      return QX_HANDLED;
    case APP_GADGET_EFFECTS_SLIDER:
      m_audio->setEffectsVolume(AppPercentToVolume(getGadgetValue(APP_GADGET_EFFECTS_SLIDER)));
      return QX_HANDLED;
    case APP_GADGET_MUSIC_SLIDER:
      m_audio->setMusicVolume(AppPercentToVolume(getGadgetValue(APP_GADGET_MUSIC_SLIDER)));
      return QX_HANDLED;
    case APP_GADGET_EFFECTS_OFF:
      m_audio->setEffectsMuted(getGadgetValue(APP_GADGET_EFFECTS_OFF) != 0);
      // The slider is read back from the manager after the switch, so it shows the volume the
      // manager now reports.
      setGadgetValue(APP_GADGET_EFFECTS_SLIDER, AppVolumeToPercent(m_audio->getEffectsVolume()));
      return QX_HANDLED;
    case APP_GADGET_MUSIC_OFF:
      m_audio->setMusicMuted(getGadgetValue(APP_GADGET_MUSIC_OFF) != 0);
      setGadgetValue(APP_GADGET_MUSIC_SLIDER, AppVolumeToPercent(m_audio->getMusicVolume()));
      return QX_HANDLED;
    default:
      return QX_NOT_HANDLED;
  }
}

i32 CAppSoundSettingsForm::onBack() { return AppPressButton(*this, APP_COMMAND_RIGHT_SOFT_KEY); }
