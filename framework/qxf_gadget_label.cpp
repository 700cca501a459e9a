/*
 * Turns a label's text into wrapped lines, sizes its rectangle to them and draws them. A change of
 * text or font ends in measure(), which rewraps the text and sets the rectangle, so draw() only
 * paints the stored lines. Measuring needs the form and the placement, so create() runs the base's
 * creation first and lays out last. buildLabel() fills a descriptor from a form record and hands
 * the new label to the form's gadget handler.
 */
#include "framework/qxf_gadget_label.h"

#include <algorithm>
#include <new>

#include "framework/qxf_error.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_graphics.h"
#include "base/qx_status.h"

CQXFGadgetLabel::CQXFGadgetLabel() { setName("gdtLbl"); }

CQXFGadgetLabel::CQXFGadgetLabel(CQXFObject* owner) : CQXFGadget(owner) { setName("gdtLbl"); }

void CQXFGadgetLabel::applyLabel(const LabelCreateDesc& desc) {
  // Only the placement: a label keeps the base's padding, focus colours and neighbours.
  m_id = desc.id;
  m_x = desc.x;
  m_y = desc.y;
  m_alignment = desc.alignment;
  m_givenWidth = desc.width;
  m_givenHeight = desc.height;
  m_font = desc.font;
}

i32 CQXFGadgetLabel::create(const GadgetCreateDesc& base) {
  const i32 status = CQXFGadget::create(base);
  if (status < 0) return QXFReport(*this, status);
  // The cast is unchecked: the caller must pass a LabelCreateDesc, whatever the parameter's type
  // says.
  applyLabel(static_cast<const LabelCreateDesc&>(base));
  setText(base.text);
  layout();
  return QX_OK;
}

void CQXFGadgetLabel::measure() {
  if (!m_form) return;  // not created yet
  i32 width = m_givenWidth;
  i32 height = m_givenHeight;
  const bool autoHeight = m_givenHeight == QX_NONE;
  if (autoHeight) {
    // Without a given height, the text may reach the bottom of the form, or of the screen if the
    // form's height is 0 or automatic. A limit of 200 with y at 150 leaves 50 pixels.
    i32 limit = m_form->contentRect().height;
    if (limit == 0 || m_form->autoHeight()) limit = m_graphics->screenHeight();
    height = limit - m_y.position;
  }
  if (m_givenWidth == QX_NONE) {
    const i32 room = QXFRoomBeside(m_x.position, m_form->contentRect().width, m_alignment);
    width = m_alignment == 1 ? 2 * room : room;
  }
  m_lines.clear();
  i32 textHeight = 0;
  if (m_text && !m_text->empty()) {
    m_lines.measure(*m_fonts, m_text->c_str(), m_font, QXClampToI16(width));
    width = m_lines.width();
    textHeight = m_lines.height();
  } else {
    height = 0;
  }
  // Text higher than its room counts only as high as the room. A label placed below the limit has
  // negative room, hence the floor of 0 for the unsigned m_textHeight.
  textHeight = std::min(textHeight, height);
  if (autoHeight) height = textHeight;
  m_textHeight = static_cast<u16>(std::max(textHeight, 0));
  m_rect.width = static_cast<i16>(width);
  m_rect.height = static_cast<i16>(height);
  m_rect.y = m_y.position;
  m_rect.x = QXFAlignedX(m_x.position, m_rect.width, m_alignment);
}

void CQXFGadgetLabel::layout() {
  CQXFGadget::layout();
  measure();
}

i32 CQXFGadgetLabel::draw(const QXRect& screen, u8 fade) {
  if (m_lines.empty()) return QX_OK;
  // Centres the text in the rectangle: 24 pixels of text in a height of 40 start 8 pixels down.
  const i16 y = static_cast<i16>(screen.y + (screen.height - m_textHeight) / 2);
  m_lines.draw(*m_fonts, screen.x, y, screen.width, static_cast<i16>(screen.y + screen.height),
               static_cast<i32>(m_alignment), fade);
  return QX_OK;
}

void CQXFGadgetLabel::showText(const QXChar* text) {
  // Invalidated before and after, because measure() may move or resize the rectangle between the
  // two calls.
  invalidate();
  CQXFGadget::setText(text);
  measure();
  invalidate();
}

void CQXFGadgetLabel::setText(const QXChar* text) { showText(text); }

void CQXFGadgetLabel::setValue(u32 value) {
  const QXString text = QXFLoadText(m_resources, static_cast<u16>(value));
  setText(text.empty() ? nullptr : text.c_str());
}

void CQXFGadgetLabel::replaceInText(const QXChar* pattern, const QXChar* value) {
  invalidate();
  CQXFGadget::replaceInText(pattern, value);
  measure();
  invalidate();
}

void CQXFGadgetLabel::setFont(u16 font) {
  invalidate();
  m_font = font;
  measure();
  invalidate();
}

i32 CQXFGadgetLabel::serialise(CQXFStateStream& stream) {
  std::optional<QXString> text;
  i32 status = QXFSerialiseText(stream, m_text, &text);
  if (status < 0) return QXFReport(*this, status);
  // Goes through setText so that a text handed back by the stream is wrapped and measured again.
  if (text) setText(text->c_str());
  status = CQXFGadget::serialise(stream);
  return status < 0 ? QXFReport(*this, status) : QX_OK;
}

void CQXFForm::buildLabel(QXFGadgetRecord& record) {
  using F = QXLabelFields;
  LabelCreateDesc desc;
  static_cast<GadgetCreateDesc&>(desc) = record.common;
  // desc.text points into this string, so it has to live until addGadget has returned.
  const QXString text = record.textAt(QXGadgetAt<F>(F::Text));
  desc.text = text.empty() ? nullptr : text.c_str();
  desc.width = static_cast<u16>(record.layoutSize(QXGadgetAt<F>(F::Width)));
  desc.height = static_cast<u16>(record.layoutSize(QXGadgetAt<F>(F::Height)));
  desc.font = record.u16At(QXGadgetAt<F>(F::Font));
  if (!record.ok) return;
  record.form.gadgetHandler->addGadget(desc, new (std::nothrow) CQXFGadgetLabel(&record.form));
}
