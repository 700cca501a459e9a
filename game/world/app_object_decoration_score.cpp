/*
 * Shows a value as text that rises and fades until it is marked dead. init sets the text, position
 * and full alpha; update then moves and fades it and marks both its old and new places for
 * redrawing. The application must be attached before anything is measured, moved or drawn.
 */
#include "game/world/app_object_decoration_score.h"

#include "framework/qxf_application.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_fonts.h"
#include "app_layout_names.h"

namespace {
constexpr u16 SCORE_FONT = APP_FONT_SMALL;
}

CDecorationFloatScore::CDecorationFloatScore() = default;

CDecorationFloatScore::CDecorationFloatScore(CQXFObject* owner) : CDecorationBase(owner) {}

void CDecorationFloatScore::reset() {
  CDecorationBase::reset();
  m_x = m_y = 0;
  m_alpha = 0;
  m_text[0] = 0;
}

void CDecorationFloatScore::init(i32 x, i32 y, i32 value) {
  reset();
  m_x = x;
  m_y = y;
  m_alpha = 255;
  m_text[0] = u'+';
  // Writes after the plus sign; the buffer has one extra place for it.
  QXFIntToStr(m_text + 1, QXF_INT_TEXT_SIZE, value);
}

i16 CDecorationFloatScore::getTextWidth() const {
  return m_application->getFonts()->textWidth(m_text, SCORE_FONT);
}

i16 CDecorationFloatScore::getTextHeight() const { return m_application->getFonts()->getLineHeight(SCORE_FONT); }

void CDecorationFloatScore::update() {
  const i32 dt = static_cast<i32>(m_application->getClock()->gameFrameDelta());
  const i16 oldX = m_application->toScreenX(m_x);
  const i16 oldY = m_application->toScreenY(m_y);
  // 25 world units for each unit of time, upwards.
  m_y -= dt * 800 / 32;
  // From 255 at 2 per unit of time, the text lasts 128 units.
  m_alpha = static_cast<i16>(m_alpha - 2 * dt);
  if (m_alpha <= 0) {
    m_alpha = 0;
    m_dead = 1;
  }
  const i16 x = m_application->toScreenX(m_x);
  const i16 y = m_application->toScreenY(m_y);
  const i16 w = getTextWidth();
  const i16 h = getTextHeight();
  // Leaving the screen ends it before the fade does.
  if (y < -h || y > LayoutTable[LAYOUT_SCREEN_HEIGHT]) m_dead = 1;
  CQXFGraphics* graphics = m_application->getGraphics();
  // Done even when the text has just died, so that its last picture is cleared.
  graphics->invalidateRect(oldX, oldY, w, h);
  graphics->invalidateRect(x, y, w, h);
}

void CDecorationFloatScore::invalidate() {
  m_application->getGraphics()->invalidateRect(m_application->toScreenX(m_x), m_application->toScreenY(m_y),
                                               getTextWidth(), getTextHeight());
}

void CDecorationFloatScore::draw() {
  m_application->getFonts()->drawText(m_text, m_application->toScreenX(m_x), m_application->toScreenY(m_y),
                                      getTextWidth(), 0, SCORE_FONT, static_cast<u8>(m_alpha));
}
