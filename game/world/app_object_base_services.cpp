/*
 * Gives game objects their shared services: finding the application above them, frame time, sound
 * and error reports for saved records. Sound is skipped without an application or audio, whereas
 * the frame time needs a clock to exist.
 */
#include "framework/qxf_application.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_base.h"

CQXFApplication* AppFindApplication(const CQXFObject& object) {
  return static_cast<CQXFApplication*>(object.findAncestor(QXF_TYPE_APPLICATION));
}

i32 AppFlowFrameDelta(const CQXFApplication& application) {
  return static_cast<i32>(application.getClock()->gameFrameDelta());
}

void AppPlaySound(const CQXFApplication* application, u32 soundId, i16 pan, i16 semitones, i16 volume) {
  if (application && application->getAudio()) application->getAudio()->playSound(soundId, pan, semitones, volume, APP_SOUND_PRIORITY);
}

AppFieldRecord& AppFieldRecord::fail(i32 line, i32 status) {
  // The first failure wins, so a later one neither replaces the status nor is reported.
  if (m_status != 0) return *this;
  m_status = status;
  if (auto* application = static_cast<CQXFApplication*>(m_owner.findAncestor(QXF_TYPE_APPLICATION)))
    application->reportError(m_source, line, status);
  return *this;
}

bool AppFieldRecord::reading() const { return AppStreamReads(m_stream); }
