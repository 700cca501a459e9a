#include "framework/qxf_audio.h"
#include "game/screens/app_application.h"
#include "game/world/app_object_base.h"

CAppApplication* AppFindApplication(const CQXFObject& object) {
  auto* application = static_cast<CQXFApplication*>(object.findAncestor(QXF_TYPE_APPLICATION));
  return dynamic_cast<CAppApplication*>(application);
}

void AppPlaySound(const CQXFApplication* application, u32 soundId, i16 pan, i16 semitones, i16 volume) {
  if (application && application->getAudio()) application->getAudio()->playSound(soundId, pan, semitones, volume, 30);
}

AppFieldRecord& AppFieldRecord::fail(i32 line, i32 status) {
  if (m_status != 0) return *this;
  m_status = status;
  if (auto* application = static_cast<CQXFApplication*>(m_owner.findAncestor(QXF_TYPE_APPLICATION)))
    application->reportError(m_source, line, status);
  return *this;
}

bool AppFieldRecord::reading() const { return AppStreamReads(m_stream); }
