/*
 * Measures, draws and operates the box and its caption. Every change of caption or layout ends in
 * measure(), which alone sets the size and the offsets of box and text; draw() only reads them.
 * Keys and pen both lead to activate(), which flips the value or hands the choice to the form's
 * radio group, and then reports to the form. The form builder at the end fills a description from
 * a record and passes the new gadget to the handler.
 */
#include "framework/qxf_gadget_checkbox.h"

#include <algorithm>
#include <new>

#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "base/qx_status.h"

CQXFGadgetCheckbox::CQXFGadgetCheckbox() : CQXFGadgetCheckbox(nullptr) {}

CQXFGadgetCheckbox::CQXFGadgetCheckbox(CQXFObject* owner) : CQXFGadget(owner) {
  setName("gdtChkBox");
  m_focusable = 1;
}

i32 CQXFGadgetCheckbox::create(const GadgetCreateDesc& base) {
  const i32 status = CQXFGadget::create(base);
  if (status < 0) return QXFReport(*this, status);
  const auto& desc = static_cast<const CheckboxCreateDesc&>(base);
  // Pictures, font, gap and given sizes must all be in place before setText(), because that call
  // already measures with them.
  applyCommon(desc);
  m_givenTextWidth = desc.textWidth;
  m_givenTextHeight = desc.textHeight;
  m_off = desc.off;
  m_on = desc.on;
  m_focusedOff = desc.focusedOff;
  m_focusedOn = desc.focusedOn;
  m_alpha = desc.alpha;
  m_focusedAlpha = desc.focusedAlpha;
  m_font = desc.font;
  m_group = desc.group;
  m_gap = desc.gap;
  setText(desc.text);
  layout();
  return QX_OK;
}

// Lays box and caption side by side and derives the gadget's size. With a box 20 wide and 20 high,
// padding 2, gap 4 and a caption 60 by 30, the text starts at x 26 and the gadget is 88 by 34; the
// box then sits at y 7 and the text at y 2.
void CQXFGadgetCheckbox::measure() {
  if (!m_form) return;  // not created yet
  // Called here while m_rect still has the old place and size, and again at the end with the new
  // ones, so a shrinking caption leaves no remains.
  invalidate();
  const i16 boxWidth = m_graphics->blobWidth(m_off);
  const i16 boxHeight = m_graphics->blobHeight(m_off);
  m_textX = 0;
  m_boxX = m_padding;
  i32 width = boxWidth;
  i32 height = m_givenTextHeight == QX_NONE ? boxHeight : m_givenTextHeight;
  m_textWidth = 0;
  m_textHeight = 0;
  m_lines.clear();
  if (m_text) {
    // A centred box measures to the nearer edge only, not twice that.
    const i32 area = m_givenTextWidth != QX_NONE
                         ? m_givenTextWidth
                         : QXFRoomBeside(m_x.position, m_form->contentRect().width, m_alignment);
    // The lines wrap in what is left of the area once box and gap are taken off.
    m_lines.measure(*m_fonts, m_text->c_str(), m_font, QXClampToI16(area - boxWidth - m_gap));
    m_textWidth = m_lines.width();
    m_textHeight = m_lines.height();
    // A given height caps the caption's height used for centring; the lines themselves stay in
    // m_lines, and draw() passes the gadget's bottom edge as their limit.
    if (m_givenTextHeight != QX_NONE && m_textHeight > static_cast<i32>(m_givenTextHeight)) {
      m_textHeight = static_cast<i16>(m_givenTextHeight);
    }
    height = std::max<i32>(height, m_textHeight);
    m_textX = static_cast<i16>(boxWidth + m_padding + m_gap);
    width = boxWidth + m_textWidth + m_gap;
  }
  m_rect.width = static_cast<i16>(width + 2 * m_padding);
  m_rect.height = static_cast<i16>(height + 2 * m_padding);
  m_boxY = static_cast<i16>((m_rect.height - boxHeight) / 2);
  m_textY = static_cast<i16>((m_rect.height - m_textHeight) / 2);
  m_rect.y = m_y.position;
  m_rect.x = QXFAlignedX(m_x.position, m_rect.width, m_alignment);
  invalidate();
}

void CQXFGadgetCheckbox::layout() {
  CQXFGadget::layout();
  measure();
}

i32 CQXFGadgetCheckbox::draw(const QXRect& screen, u8 fade) {
  // The picture for the off state alone decides whether a focused skin exists, so a form that
  // gives it must give the focused on picture too.
  const bool focusedSkin = QXFPickSkin(false, false, focused(), m_focusedOff != QX_NONE) == QXF_SKIN_FOCUSED;
  const u16 box = focusedSkin ? (m_value ? m_focusedOn : m_focusedOff) : (m_value ? m_on : m_off);
  const u8 alpha = QXFFadedAlpha(focusedSkin ? m_focusedAlpha : m_alpha, fade);
  m_graphics->drawBlob(box, static_cast<i16>(screen.x + m_boxX), static_cast<i16>(screen.y + m_boxY), 0, alpha);
  if (m_lines.empty()) return QX_OK;
  m_lines.draw(*m_fonts, static_cast<i16>(screen.x + m_textX), static_cast<i16>(screen.y + m_textY), m_textWidth,
               static_cast<i16>(screen.y + screen.height), QXF_ALIGN_LEFT, alpha);
  return QX_OK;
}

void CQXFGadgetCheckbox::drawFocus(const QXRect& screen) {
  // With a focused skin the box itself shows the focus, and the general mark would double it.
  if (m_focusedOff == QX_NONE) CQXFGadget::drawFocus(screen);
}

i32 CQXFGadgetCheckbox::handleKey(u16 key, u8 navigation) {
  return pressByKey(key, navigation, [this] { activate(); });
}

i32 CQXFGadgetCheckbox::handlePen(u32 action, i16 x, i16 y) {
  switch (m_press.onPen(action, m_rect, x, y)) {
    case QXFPress::Fire:
      activate();
      return QX_HANDLED;
    // Claiming these stops the handler from offering the same pen action to gadgets further back.
    case QXFPress::Down:
    case QXFPress::Inside:
      return QX_HANDLED;
    default:
      return QX_NOT_HANDLED;
  }
}

// In a group, a member that is already on stays on, since only choosing another can switch it off.
// The event is sent in either case, so the form also hears of a repeated choice.
void CQXFGadgetCheckbox::activate() {
  if (m_group != QX_NONE) {
    if (!m_value) {
      m_form->setRadioGroup(m_group, m_id);
      invalidate();
    }
  } else {
    m_value = m_value ? 0 : 1;
    invalidate();
  }
  ControlEvent event;
  event.gadgetId = m_id;
  event.code = QXF_CONTROL_CHECKBOX;
  event.checkboxGroup = m_group;
  // Read after the group call, so the event carries the state that call left behind.
  event.checkboxState = static_cast<u8>(m_value);
  m_form->onCommand(event);
}

void CQXFGadgetCheckbox::setText(const QXChar* text) {
  CQXFGadget::setText(text);
  measure();
  invalidate();
}

void CQXFGadgetCheckbox::replaceInText(const QXChar* pattern, const QXChar* value) {
  CQXFGadget::replaceInText(pattern, value);
  measure();
  invalidate();
}

// Value, caption and base state follow one another in the stream, and reading relies on that same
// order. A caption that was read goes through setText(), so that its lines are wrapped again.
i32 CQXFGadgetCheckbox::serialise(CQXFStateStream& stream) {
  i32 status = CQXFStateStream::serialiseInt32(stream, &m_value, 1, 1);
  if (status < 0) return QXFReport(*this, status);
  std::optional<QXString> caption;
  status = QXFSerialiseText(stream, m_text, &caption);
  if (status < 0) return QXFReport(*this, status);
  if (caption) setText(caption->c_str());
  status = CQXFGadget::serialise(stream);
  return status < 0 ? QXFReport(*this, status) : QX_OK;
}

void CQXFForm::buildCheckbox(QXFGadgetRecord& record) {
  using F = QXCheckboxFields;
  CheckboxCreateDesc desc;
  static_cast<GadgetCreateDesc&>(desc) = record.common;
  // desc.text points into this string, so it has to live until addGadget() has returned.
  const QXString caption = record.textAt(QXGadgetAt<F>(F::Text));
  desc.text = caption.empty() ? nullptr : caption.c_str();
  desc.group = record.u16At(QXGadgetAt<F>(F::Group));
  desc.off = record.u16At(QXGadgetAt<F>(F::Off));
  desc.on = record.u16At(QXGadgetAt<F>(F::On));
  desc.alpha = record.u8At(QXGadgetAt<F>(F::Alpha));
  desc.focusedOff = record.u16At(QXGadgetAt<F>(F::FocusedOff));
  desc.focusedOn = record.u16At(QXGadgetAt<F>(F::FocusedOn));
  desc.focusedAlpha = record.u8At(QXGadgetAt<F>(F::FocusedAlpha));
  // A missing gap counts as 0 and is not passed on as a layout value.
  desc.gap = record.u16At(QXGadgetAt<F>(F::Gap)) == QX_NONE ? 0 : record.layoutRequired(QXGadgetAt<F>(F::Gap));
  desc.textWidth = static_cast<u16>(record.layoutSize(QXGadgetAt<F>(F::Width)));
  desc.textHeight = static_cast<u16>(record.layoutSize(QXGadgetAt<F>(F::Height)));
  desc.font = record.u16At(QXGadgetAt<F>(F::Font));
  if (!record.ok) return;
  // If the allocation fails, addGadget() gets null and refuses it; otherwise it owns the gadget
  // from here on.
  record.form.gadgetHandler->addGadget(desc, new (std::nothrow) CQXFGadgetCheckbox(&record.form));
}
