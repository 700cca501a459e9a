/*
 * Plays short lists of picture blobs as sprite animations and saves their progress. setAnim clears
 * the object, fills the frame list from a table row and starts play; a list built by hand with
 * addFrame also needs a frame time and a call to play before update moves it. The owner passes its
 * application to update, which counts the frame time down and steps the index, and to draw and
 * invalidate, which look up that index's blob. The sign of a frame value carries its mirroring.
 */
#include "game/world/app_object_anim_base.h"

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_base.h"

CAnimBase::CAnimBase(CQXFObject* owner) : CQXFObject(owner) {
  CAnimBase::reset();
  setType(ANIM_TYPE_ID, this);
}

CAnimBase::CAnimBase() {
  CAnimBase::reset();
  setType(ANIM_TYPE_ID, this);
}

CAnimBase::~CAnimBase() = default;

void CAnimBase::reset() { m_state = ANIM_IDLE; }

bool CAnimBase::isFinished() { return m_state == ANIM_FINISHED; }

void CAnimBase::finish() { m_state = ANIM_FINISHED; }

i32 CAnimBase::serialise(CQXFStateStream& stream) {
  AppFieldRecord record(stream, *this, "app_object_anim_base");
  if (record.reading()) reset();
  u16 state = static_cast<u16>(m_state);
  record.field(state);
  if (record.reading()) m_state = state;
  return record.status();
}

CAnimFrames::CAnimFrames(CQXFObject* owner) : CAnimBase(owner) {
  CAnimFrames::reset();
  setName("objafrme");
}

CAnimFrames::CAnimFrames() { CAnimFrames::reset(); }

CAnimFrames::~CAnimFrames() = default;

CQXFObject* CAnimFrames::createInstance() { return new (std::nothrow) CAnimFrames(); }

// Alpha and mirroring go back to their defaults here, and setAnim starts with this call, so a
// caller that wants either must set it after choosing the animation. Old values stay in m_frames,
// but a count of 0 hides them.
void CAnimFrames::reset() {
  CAnimBase::reset();
  m_forward = 1;
  m_alpha = 255;
  m_frameIndex = 0;
  m_frameCount = 0;
  m_countdown = 0;
  m_frameTime = 0;
  m_mirror = 0;
  m_loopMode = ANIM_ONCE;
  m_animNumber = 0;
}

void CAnimFrames::setAnim(i32 number) {
  reset();
  // A row past the table would read beyond it: the animation stays empty and idle.
  if (number < 0 || number >= ANIM_ROW_COUNT) return;
  const AnimDef& row = AnimDefTable[number];
  m_frameTime = row.frameTime;
  m_loopMode = row.loopMode;
  m_animNumber = static_cast<u32>(number);
  m_countdown = m_frameTime;
  // Offsets count from 1 because 0 ends a row, and a negative one asks for the mirrored picture.
  // With baseBlob 100, offset 3 gives 102 and offset -3 gives -102.
  for (i32 i = 0; i < ANIM_MAX_FRAMES && row.offsets[i] != 0; ++i) {
    const i32 k = row.offsets[i];
    addFrame(static_cast<i16>(k > 0 ? row.baseBlob + k - 1 : -(row.baseBlob - k - 1)));
  }
  play();
}

void CAnimFrames::addFrame(i16 blob) {
  if (m_frameCount < ANIM_MAX_FRAMES) m_frames[m_frameCount++] = blob;
}

// The countdown restarts too, so the frame on show gets the whole new time. A time of 0 freezes
// the animation, because update then returns at once.
void CAnimFrames::setFrameTime(i16 time) {
  m_frameTime = time;
  m_countdown = time;
}

void CAnimFrames::setFrameIndex(i8 index) {
  if (index >= 0 && index < m_frameCount) m_frameIndex = index;
}

u16 CAnimFrames::currentBlob() const {
  if (m_frameCount == 0) return QX_NONE;
  const i32 frame = m_frames[m_frameIndex];
  return static_cast<u16>(frame < 0 ? -frame : frame);
}

i32 CAnimFrames::update(CQXFApplication& application) {
  if (m_frameCount == 0 || m_state != ANIM_PLAYING || m_frameTime == 0) return 0;
  const i32 dt = application.getClock() ? static_cast<i32>(application.getClock()->gameFrameDelta()) : 1;
  m_countdown = static_cast<i16>(m_countdown - dt);
  i32 stepped = 0;
  // The countdown must pass below zero, and one call moves at most one frame however large dt is;
  // the overshoot is dropped when the countdown is refilled.
  if (m_countdown < 0 && m_frameCount >= 2) {
    stepped = 1;
    const i8 last = static_cast<i8>(m_frameCount - 1);
    if (m_forward) {
      ++m_frameIndex;
      if (m_frameIndex >= m_frameCount) {
        if (m_loopMode == ANIM_PING_PONG) {
          m_forward = 0;
          // Turning back skips the last frame, which has just been shown: with 4 frames the index
          // goes 3, then 2.
          m_frameIndex = static_cast<i8>(m_frameCount - 2);
        } else if (m_loopMode == ANIM_LOOP) {
          m_frameIndex = 0;
        } else {
          m_frameIndex = last;
          m_state = ANIM_FINISHED;
        }
      }
    } else {
      --m_frameIndex;
      if (m_frameIndex < 1) {
        if (m_loopMode == ANIM_PING_PONG) {
          m_forward = 1;
          m_frameIndex = 1;
        } else if (m_loopMode == ANIM_LOOP) {
          m_frameIndex = last;
        } else {
          m_frameIndex = 0;
          m_state = ANIM_FINISHED;
        }
      }
    }
    m_countdown = m_frameTime;
  }
  if (m_frameCount < 2) return 0;
  // A held animation that has ended stays on its end frame, so there is no step to report.
  if (m_loopMode == ANIM_HOLD && m_state == ANIM_FINISHED) return 0;
  return stepped;
}

void CAnimFrames::draw(CQXFApplication& application, i16 x, i16 y) {
  CQXFGraphics* graphics = application.getGraphics();
  if (m_frameCount == 0 || !graphics) return;
  const u16 blob = currentBlob();
  // A mirrored frame in a mirrored animation cancels out and is drawn plain.
  const bool mirrored = (m_frames[m_frameIndex] < 0) != (m_mirror != 0);
  const QXBlobSize picture = QXGetBlobSizeById(blob);
  if (graphics->isRectDirty(x, y, picture.width, picture.height))
    graphics->drawBlob(blob, x, y, mirrored ? ANIM_MIRROR_FLAG : 0, static_cast<u8>(m_alpha));
}

void CAnimFrames::invalidate(CQXFApplication& application, i16 x, i16 y) {
  CQXFGraphics* graphics = application.getGraphics();
  if (m_frameCount == 0 || !graphics) return;
  const QXBlobSize picture = QXGetBlobSizeById(currentBlob());
  graphics->invalidateRect(x, y, picture.width, picture.height);
}

QXBlobSize CAnimFrames::size(const CQXFApplication& application) const {
  return m_frameCount == 0 || !application.getGraphics() ? QXBlobSize{} : QXGetBlobSizeById(currentBlob());
}

i16 CAnimFrames::getWidth(CQXFApplication& application) { return size(application).width; }

i16 CAnimFrames::getHeight(CQXFApplication& application) { return size(application).height; }

// An ANIM_HOLD animation ends in state ANIM_FINISHED but still answers false here; getState shows
// the difference.
bool CAnimFrames::isFinished() { return m_state == ANIM_FINISHED && m_loopMode != ANIM_HOLD; }

// Jumps to the last frame in every mode, but only ANIM_ONCE becomes finished; a looping animation
// keeps its state and plays on from there.
void CAnimFrames::finish() {
  if (m_loopMode == ANIM_ONCE) m_state = ANIM_FINISHED;
  if (m_frameCount > 0) m_frameIndex = static_cast<i8>(m_frameCount - 1);
}

i32 CAnimFrames::serialise(CQXFStateStream& stream) {
  if (AppStreamReads(stream)) reset();
  // The base part has to come before the fields below: when reading, it calls the virtual reset,
  // which would wipe anything already loaded.
  CAnimBase::serialise(stream);
  AppFieldRecord record(stream, *this, "app_object_anim_frames_serialise");
  u16 loopMode = static_cast<u16>(m_loopMode);
  record.field(m_frameIndex).field(m_frameCount).field(m_countdown).field(m_frameTime).field(loopMode);
  record.field(m_forward).field(m_alpha).field(m_mirror);
  if (record.reading()) {
    m_loopMode = loopMode;
    // More frames than the list holds, or an index off the list, would be read or drawn past it.
    const bool indexOff = m_frameCount == 0 ? m_frameIndex != 0 : m_frameIndex < 0 || m_frameIndex >= m_frameCount;
    if (record.status() == 0 && (m_frameCount < 0 || m_frameCount > ANIM_MAX_FRAMES || indexOff)) {
      record.fail(__LINE__, QX_ERR_RECORD);
      reset();
    }
  }
  if (record.status() != 0) return record.status();
  // The frames form a second record because their number comes from the first, and it must be
  // known to fit the array before they are read.
  AppFieldRecord frames(stream, *this, "app_object_anim_frames_serialise2");
  frames.fields(m_frames, static_cast<u16>(m_frameCount));
  return 0;
}
