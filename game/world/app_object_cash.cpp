#include "game/world/app_object_cash.h"

#include <algorithm>

#include "framework/qxf_application.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_utils.h"
#include "game/world/app_object_base.h"
#include "app_layout_names.h"

namespace {

struct Box {
  i16 x, y, width, height;
};

// The digits' box: centred on the counter's well, as tall as the digits, so that a redraw of any of
// their rows draws them again.
Box CashBox(CQXFApplication* application) {
  const i16 rows = application && application->getFonts() ? application->getFonts()->getLineHeight(CASH_FONT) : 0;
  return {AppLayoutValue(LAYOUT_CASH_TEXT_X), AppLayoutValue(LAYOUT_CASH_Y), AppLayoutValue(LAYOUT_CASH_WIDTH),
          std::max<i16>(rows, AppLayoutValue(LAYOUT_CASH_HEIGHT))};
}

}  // namespace

CCash::CCash() { setType(CASH_TYPE_ID, this); }

CCash::~CCash() = default;

void CCash::reset() {
  m_value = 0;
  m_flashTime = 0;
  m_hidden = 0;
  m_toggleTimer = 0;
  m_application = AppFindApplication(*this);
}

void CCash::resetTo(i32 value) {
  reset();
  m_value = value;
}

void CCash::invalidate() {
  if (!m_application || !m_application->getGraphics()) return;
  const Box box = CashBox(m_application);
  m_application->getGraphics()->invalidateRect(box.x, box.y, box.width, box.height);
}

void CCash::setValue(i32 value) {
  if (value >= 0) {
    m_flashTime = 0;
    m_hidden = 0;
    m_toggleTimer = 0;
    m_value = value > CASH_MAX ? CASH_MAX : value;
  }
  invalidate();
}

void CCash::flash() {
  m_flashTime = CASH_FLASH_TIME;
  m_toggleTimer = CASH_TOGGLE_TIME;
  invalidate();
}

void CCash::update(i32 dt) {
  if (m_flashTime <= 0) return;
  m_toggleTimer = static_cast<i16>(m_toggleTimer - dt);
  m_flashTime = static_cast<i16>(m_flashTime - dt);
  if (m_flashTime < 1) {
    m_flashTime = 0;
    m_hidden = 0;
    invalidate();
    return;
  }
  if (m_toggleTimer < 0) {
    m_toggleTimer = CASH_TOGGLE_TIME;
    m_hidden = m_hidden ? 0 : 1;
    invalidate();
  }
}

void CCash::draw() {
  if (!m_application || !m_application->getGraphics() || !m_application->getFonts()) return;
  const Box box = CashBox(m_application);
  if (!m_application->getGraphics()->isRectDirty(box.x, box.y, box.width, box.height)) return;
  // The flash switches the counter off only while the game runs: a dialog or a screen that stops the
  // game in an off phase (the game-over alert, the pause) shows the money, not an empty well behind it.
  const auto* screen = static_cast<const CQXFForm*>(findAncestor(QXF_TYPE_FORM));
  if (m_hidden != 0 && (screen == nullptr || screen->isActive())) return;
  QXChar text[QXF_INT_TEXT_SIZE];
  QXFIntToStr(text, QXF_INT_TEXT_SIZE, m_value);
  m_application->getFonts()->drawText(text, box.x, box.y, box.width, QXF_ALIGN_CENTRE, CASH_FONT, 255);
}

i32 CCash::serialise(CQXFStateStream& stream) {
  AppFieldRecord record(stream, *this, "app_object_cash");
  if (record.reading()) reset();
  return record.field(m_value, 135).status();
}
