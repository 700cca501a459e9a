/*
 * Runs a countdown clock and draws it as an icon with the time beside it. After reset has found
 * the application and set has given a time, update takes off each frame's duration, handles the
 * warning and marks the clock's area dirty, which makes draw paint it again. At zero the time
 * simply stays there; acting on that is left to the owner.
 */
#include "game/world/app_object_timer.h"

#include <algorithm>

#include "framework/qxf_application.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_base.h"
#include "game/world/app_text_format.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_sound_names.h"

CTimer::CTimer() { setType(TIMER_TYPE_ID, this); }

CTimer::~CTimer() = default;

void CTimer::reset() {
  m_time = 0;
  m_application = AppFindApplication(*this);
}

void CTimer::set(i32 time) {
  m_time = time;
  m_blinkTimer = 0;
}

void CTimer::update(u8 warn) {
  // Without a clock each update counts as one unit of time.
  const i32 dt = m_application && m_application->getClock() ? static_cast<i32>(m_application->getClock()->gameFrameDelta()) : 1;
  const i32 before = m_time;
  m_time -= dt;
  if (m_time < 0) {
    m_time = 0;
    invalidate();
    return;
  }
  if (m_time < TIMER_WARN_TIME && warn) {
    // Only the update that crosses the threshold sounds the alarm. With a threshold of 1000 and
    // steps of 30, going from 1010 to 980 does, and from 980 to 950 does not.
    if (before >= TIMER_WARN_TIME) {
      AppPlaySound(m_application, SOUND_ALIEN_WARNING, QXF_PAN_CENTRE, 8);
      m_blinkTimer = TIMER_BLINK_TIME;
      m_blinksLeft = 3;
    }
    if (m_blinkTimer > 0) {
      m_blinkTimer = static_cast<i16>(m_blinkTimer - dt);
    } else if (m_blinksLeft >= 1 || m_time < TIMER_STEADY_END) {
      m_blinksLeft = static_cast<i16>(m_blinksLeft - 1);
      m_blinkTimer = TIMER_BLINK_TIME;
    }
  }
  invalidate();
}

// The area covers icon and text together: an icon 40 wide with text starting at 30 and 50 wide
// gives max(40, 80) = 80. Graphics must exist, which both callers here check first.
QXRect AppClockArea(CQXFApplication& application, u16 font) {
  CQXFGraphics* graphics = application.getGraphics();
  const i16 x = AppLayoutValue(LAYOUT_CLOCK_X);
  const i16 y = AppLayoutValue(LAYOUT_CLOCK_Y);
  i16 width = graphics->blobWidth(BLOB_CLOCK);
  i16 height = graphics->blobHeight(BLOB_CLOCK);
  if (application.getFonts()) {
    width = std::max(width, static_cast<i16>(AppLayoutValue(LAYOUT_CLOCK_TEXT_DX) + AppLayoutValue(LAYOUT_CLOCK_WIDTH)));
    height = std::max(height, static_cast<i16>(AppLayoutValue(LAYOUT_CLOCK_TEXT_DY) +
                                               application.getFonts()->getLineHeight(font)));
  }
  return {x, y, width, height};
}

void CTimer::invalidate() {
  if (!m_application || !m_application->getGraphics()) return;
  const QXRect box = AppClockArea(*m_application, TIMER_FONT);
  m_application->getGraphics()->invalidateRectR(box);
}

void CTimer::draw() {
  if (!m_application || !m_application->getGraphics()) return;
  CQXFGraphics* graphics = m_application->getGraphics();
  const QXRect box = AppClockArea(*m_application, TIMER_FONT);
  // This is the same box that invalidate marks, so the two must keep using AppClockArea with the
  // same font.
  if (!graphics->isRectDirtyR(box)) return;
  const i16 x = box.x;
  const i16 y = box.y;
  graphics->drawBlob(BLOB_CLOCK, x, y, 0, 255);
  // Hiding the text leaves the icon in place.
  if (!isTextShown() || !m_application->getFonts()) return;
  QXChar text[16];
  AppFormatTime(text, 16, m_time);
  m_application->getFonts()->drawText(text, static_cast<i16>(x + AppLayoutValue(LAYOUT_CLOCK_TEXT_DX)),
                                      static_cast<i16>(y + AppLayoutValue(LAYOUT_CLOCK_TEXT_DY)),
                                      AppLayoutValue(LAYOUT_CLOCK_WIDTH), QXF_ALIGN_LEFT, TIMER_FONT, 255);
}

i32 CTimer::serialise(CQXFStateStream& stream) {
  AppFieldRecord record(stream, *this, "app_object_timer");
  // Reset comes before the fields because it zeroes m_time; afterwards it would wipe out the time
  // just read.
  if (record.reading()) reset();
  return record.field(m_time, 132).field(m_blinkTimer, 133).status();
}
