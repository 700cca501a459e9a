/*
 * Counts hundredths of a second towards a target and shows the whole seconds inside a template.
 * setValue sets m_current, m_target and m_running; tick then moves the count by the frame time,
 * composes the text and hands it to the base gadget for display. Once the target is reached and
 * the form is active, tick sends one command and stops. The template stays apart from the
 * displayed text, so that the placeholder can be found again on the next tick.
 */
#include "framework/qxf_gadget_timer.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <new>

#include "framework/qxf_application.h"
#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_ui_metrics.h"
#include "framework/qxf_utils.h"
#include "base/qx_status.h"

namespace {

// Held in 64 bits so that comparisons with larger values do not wrap; it equals 21474836 whole
// seconds.
constexpr i64 kMaxCount = std::numeric_limits<i32>::max();

// The first occurrence of the pattern replaced; an empty pattern changes nothing.
void ReplaceFirst(QXString& text, const QXChar* pattern, const QXChar* value) {
  if (!pattern || !pattern[0]) return;
  const size_t at = text.find(pattern);
  // A null value removes the pattern.
  if (at != QXString::npos) text.replace(at, QXFStrLen(pattern), value ? value : u"");
}

}  // namespace

CQXFGadgetTimer::CQXFGadgetTimer() { setName("gdtTmr"); }

CQXFGadgetTimer::CQXFGadgetTimer(CQXFObject* owner) : CQXFGadgetLabel(owner) { setName("gdtTmr"); }

i32 CQXFGadgetTimer::create(const GadgetCreateDesc& base) {
  if (CQXFGadget::create(base) < 0) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  auto* app = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
  m_clock = app ? app->getClock() : nullptr;
  if (!m_clock) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  const auto& desc = static_cast<const TimerCreateDesc&>(base);
  applyLabel(desc);
  // A null text or placeholder keeps the member's default, so a record without them still shows
  // the seconds.
  if (desc.text) setText(desc.text);
  if (desc.placeholder) setPlaceholder(desc.placeholder);
  // Seconds to hundredths in 64 bits: a large start value stops at the largest count.
  setValue(static_cast<u32>(std::min<i64>(static_cast<i64>(desc.startSeconds) * 100, kMaxCount)));
  QXString shown;
  // Goes to the base class on purpose: this class's own setText would overwrite the template with
  // the finished text and lose the placeholder.
  if (composeShown(&shown)) CQXFGadget::setText(shown.c_str());
  layout();
  return QX_OK;
}

// The division drops the fraction, so a count of 2999 shows 29 and the last 99 hundredths show 0.
// On false, out is left untouched.
bool CQXFGadgetTimer::composeShown(QXString* out) const {
  if (!m_template || !m_placeholder || m_placeholder->empty()) return false;
  *out = *m_template;
  QXChar number[16];
  QXFSprintf(number, std::size(number), u"%ld", static_cast<i32>(m_current / 100));
  ReplaceFirst(*out, m_placeholder->c_str(), number);
  return true;
}

// Restarts the timer: 500 runs for five seconds. A value of 0 starts at its target, so the timer
// does not run and sends no command.
void CQXFGadgetTimer::setValue(u32 value) {
  const i32 count = static_cast<i32>(std::min<i64>(value, kMaxCount));
  m_current = m_countUp ? 0 : count;
  m_target = m_countUp ? count : 0;
  m_running = m_current != m_target ? 1 : 0;
  layout();
}

void CQXFGadgetTimer::setText(const QXChar* text) {
  if (text) m_template = QXString(text);
  else m_template.reset();
}

void CQXFGadgetTimer::setPlaceholder(const QXChar* text) {
  if (text) m_placeholder = QXString(text);
  else m_placeholder.reset();
}

// Changes the template, not the displayed text. Replacing the placeholder itself leaves no spot
// for the seconds.
void CQXFGadgetTimer::replaceInText(const QXChar* pattern, const QXChar* value) {
  invalidate();
  if (m_template) ReplaceFirst(*m_template, pattern, value);
}

void CQXFGadgetTimer::tick() {
  if (!m_running) return;
  // Tested before counting, so the final count is shown in one tick and the command follows in a
  // later one. While the form is inactive m_running stays set, and the command waits.
  if (m_current == m_target) {
    if (!m_form || !m_form->isActive()) return;
    ControlEvent event;
    event.gadgetId = m_id;
    event.code = QXF_CONTROL_TIMER;
    // Cleared before the call, because the form may answer by setting a new value; clearing it
    // afterwards would stop the restarted timer.
    m_running = 0;
    m_form->onCommand(event);
    return;
  }
  // Summed in 64 bits and stopped at the target: 30 left and a step of 50 gives 0, not -20.
  const i64 delta = m_clock ? m_clock->frameDelta(0, std::numeric_limits<u32>::max()) : 0;
  if (m_countUp) m_current = static_cast<i32>(std::min<i64>(m_current + delta, m_target));
  else m_current = static_cast<i32>(std::max<i64>(m_current - delta, m_target));
  QXString shown;
  if (!composeShown(&shown)) return;
  invalidate();
  CQXFGadget::setText(shown.c_str());
  // A new number can change the width of the text, so the form's gadgets are laid out again.
  if (m_form && m_form->gadgetHandler) m_form->gadgetHandler->layoutAll();
}

i32 CQXFGadgetTimer::serialise(CQXFStateStream& stream) {
  i32 status = CQXFStateStream::serialiseInt32(stream, &m_current, 1, 1);
  if (status == QX_OK) status = CQXFStateStream::serialiseInt32(stream, &m_target, 1, 1);
  if (status == QX_OK) status = CQXFStateStream::serialiseInt8(stream, &m_running, 1, 1);
  if (status < 0) return QXFReport(*this, status);
  std::optional<QXString> text;
  status = QXFSerialiseText(stream, m_template, &text);
  if (status < 0) return QXFReport(*this, status);
  if (text) setText(text->c_str());
  status = QXFSerialiseText(stream, m_placeholder, &text);
  if (status < 0) return QXFReport(*this, status);
  if (text) setPlaceholder(text->c_str());
  status = CQXFGadget::serialise(stream);
  if (status < 0) return QXFReport(*this, status);
  // A restored timer shows its saved count at once, also when it no longer runs.
  QXString shown;
  if (QXFStreamReads(stream) && composeShown(&shown)) showText(shown.c_str());
  return QX_OK;
}

void CQXFForm::buildTimer(QXFGadgetRecord& record) {
  using F = QXTimerFields;
  TimerCreateDesc desc;
  static_cast<GadgetCreateDesc&>(desc) = record.common;
  desc.width = static_cast<u16>(record.layoutSize(QXGadgetAt<F>(F::Width)));
  desc.height = static_cast<u16>(record.layoutSize(QXGadgetAt<F>(F::Height)));
  desc.font = record.u16At(QXGadgetAt<F>(F::Font));
  desc.startSeconds = record.u32At(QXGadgetAt<F>(F::Start));
  desc.counting = record.u8At(QXGadgetAt<F>(F::Counting));
  const QXString placeholder = record.textAt(QXGadgetAt<F>(F::Placeholder));
  const QXString pattern = record.textAt(QXGadgetAt<F>(F::Template));
  desc.placeholder = placeholder.empty() ? nullptr : placeholder.c_str();
  desc.text = pattern.empty() ? nullptr : pattern.c_str();
  if (!record.ok) return;
  record.form.gadgetHandler->addGadget(desc, new (std::nothrow) CQXFGadgetTimer(&record.form));
}
