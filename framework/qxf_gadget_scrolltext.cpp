/*
 * Shows a wrapped text as a window of whole lines, with m_firstLine as the top line that the keys,
 * the arrows and the track all move. create, layout, setText and replaceInText lead to measure,
 * which settles the size, the wrapping, the line counts and whether the bar appears; draw and the
 * input handlers rely on those results. Pen input on the bar goes through QXFScrollBar, whose pick
 * becomes a new m_firstLine here. buildScrollText fills the descriptor type that create expects
 * from a form record.
 */
#include "framework/qxf_gadget_scrolltext.h"

#include <algorithm>
#include <new>

#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_graphics.h"
#include "base/qx_status.h"

CQXFGadgetScrollText::CQXFGadgetScrollText() { setName("gdtSclTxt"); }

CQXFGadgetScrollText::CQXFGadgetScrollText(CQXFObject* owner) : CQXFGadget(owner) { setName("gdtSclTxt"); }

i32 CQXFGadgetScrollText::create(const GadgetCreateDesc& desc) {
  const i32 status = CQXFGadget::create(desc);
  if (status < 0) return QXFReport(*this, status);
  applyCommon(desc);
  // desc must really be a ScrollTextCreateDesc, as the cast is unchecked. Its fields are copied
  // before setText because setText measures with them.
  const auto& own = static_cast<const ScrollTextCreateDesc&>(desc);
  m_fieldWidth = own.width;
  m_fieldHeight = own.height;
  m_font = own.font;
  m_box = own.box;
  m_bar.style = own.scroll;
  setText(desc.text);
  layout();
  return QX_OK;
}

void CQXFGadgetScrollText::layout() {
  CQXFGadget::layout();
  measure();
}

void CQXFGadgetScrollText::measure() {
  i32 width = m_fieldWidth;
  i32 height = m_fieldHeight;
  const i16 lineHeight = m_fonts ? m_fonts->getLineHeight(m_font) : 0;
  m_barShown = 1;
  if (height == -1) {
    const i16 content = m_form ? m_form->contentRect().height : 0;
    // A content height of 0 falls back to the screen's height. A position of 30 in a content
    // height of 320 leaves 290.
    const i32 available = content != 0 ? content : m_graphics ? m_graphics->screenHeight() : 0;
    height = available - m_y.position;
  }
  // Without a font there are no lines to count.
  m_visibleLines = lineHeight > 0 ? static_cast<u16>(std::max<i32>(height - 2 * m_padding, 0) / lineHeight) : 0;
  if (width == -1) {
    const i16 content = m_form ? m_form->contentRect().width : 0;
    // A centred box grows both ways, so the room to the nearer edge is doubled: x = 100 in a
    // content width of 240 gives 200.
    width = QXFRoomBeside(m_x.position, content, m_alignment) * (m_alignment == 1 ? 2 : 1);
  }
  i32 wrap = width - 2 * (m_padding + 1);
  if (m_bar.style.arrows[QXF_ARROW_UP] == QX_NONE) m_barShown = 0;
  else if (m_graphics) wrap -= m_graphics->blobWidth(m_bar.style.arrows[QXF_ARROW_UP]);
  m_lines.clear();
  if (m_text && !m_text->empty() && m_fonts) {
    m_lines.measure(*m_fonts, m_text->c_str(), m_font, static_cast<i16>(wrap));
    // The first wrapping left room for the bar. If its lines fit the height, the bar is dropped
    // and the text wrapped again at the wider width, so the values below come from the lines that
    // draw will show.
    if (m_barShown && m_lines.height() <= height - 2 * m_padding) {
      m_barShown = 0;
      m_lines.measure(*m_fonts, m_text->c_str(), m_font, static_cast<i16>(width - 2 * m_padding - 2));
    }
    m_wrapWidth = m_lines.width();
    m_textHeight = m_lines.height();
    m_lineCount = static_cast<u16>(std::min<size_t>(m_lines.lineCount(), 0xFFFF));
  } else {
    m_wrapWidth = 0;
    height = 0;
    m_textHeight = 0;
    m_lineCount = 0;
    m_barShown = 0;
  }
  m_rect.width = static_cast<i16>(width);
  m_rect.height = static_cast<i16>(height);
  if (m_barShown && m_graphics) m_bar.measure(*m_graphics, m_rect.width, m_rect.height);
  m_rect.y = m_y.position;
  m_rect.x = QXFAlignedX(m_x.position, m_rect.width, m_alignment);
}

i32 CQXFGadgetScrollText::draw(const QXRect& screen, u8 fade) {
  if (!m_lines.empty()) {
    QXFDrawFramedBox(*m_graphics, screen, m_box);
    const i16 lineHeight = m_fonts->getLineHeight(m_font);
    i32 y = screen.y;
    for (size_t line = m_firstLine; line < m_lines.lineCount(); ++line) {
      // A line that would be cut at the bottom is left out: in 50 pixels, lines of 12 start at 0,
      // 12, 24 and 36, and a fifth would end at 60.
      if (y + lineHeight > screen.y + screen.height) break;
      m_fonts->drawText(m_lines.line(line).c_str(), static_cast<i16>(screen.x + 1), static_cast<i16>(y), m_wrapWidth,
                        static_cast<i32>(m_alignment), m_font, fade);
      y += lineHeight;
    }
  }
  if (m_barShown) m_bar.draw(*m_graphics, screen.x, screen.y, m_rect.height, m_firstLine, m_visibleLines, m_lineCount);
  return QX_OK;
}

i32 CQXFGadgetScrollText::handleKey(u16 key, u8 navigation) {
  if (navigation && key == QXF_VK_UP && m_firstLine > 0) {
    --m_firstLine;
    invalidate();
    return QX_HANDLED;
  }
  // Twenty lines with five in view stop at m_firstLine = 15, the same limit trackFirst clamps to.
  // At either end of the text the key is reported as not handled.
  if (navigation && key == QXF_VK_DOWN && m_firstLine + m_visibleLines < m_lineCount) {
    ++m_firstLine;
    invalidate();
    return QX_HANDLED;
  }
  return QX_NOT_HANDLED;
}

i32 CQXFGadgetScrollText::handlePen(u32 action, i16 x, i16 y) {
  if (!QXFPenInside(m_rect, x, y)) {
    if (m_bar.release()) invalidate();
    return QX_NOT_HANDLED;
  }
  if (action == QXF_PEN_PASS || !m_barShown) {
    invalidate();
    return QX_HANDLED;
  }
  if (x < m_rect.x + m_bar.x) {
    m_bar.release();
    invalidate();
    return QX_HANDLED;
  }
  bool redraw = false;
  const i16 local = static_cast<i16>(y - m_rect.y);
  switch (m_bar.onPen(action, local, &redraw)) {
    case QXFScrollPick::Up:
      if (m_firstLine > 0) --m_firstLine;
      break;
    case QXFScrollPick::Down:
      if (m_firstLine + m_visibleLines < m_lineCount) ++m_firstLine;
      break;
    case QXFScrollPick::Track:
      m_firstLine = m_bar.trackFirst(local, m_visibleLines, m_lineCount, m_firstLine);
      // onPen sets redraw only when a press changed, so the moved view has to ask for it here.
      redraw = true;
      break;
    default: break;
  }
  if (redraw) invalidate();
  return QX_HANDLED;
}

void CQXFGadgetScrollText::setText(const QXChar* text) {
  // Called before and after measure because m_rect can change size in between.
  invalidate();
  CQXFGadget::setText(text);
  m_firstLine = 0;
  measure();
  invalidate();
}

void CQXFGadgetScrollText::replaceInText(const QXChar* pattern, const QXChar* value) {
  invalidate();
  CQXFGadget::replaceInText(pattern, value);
  m_firstLine = 0;
  measure();
  invalidate();
}

void CQXFGadgetScrollText::setValue(u32 value) {
  const QXString text = QXFLoadText(m_resources, static_cast<u16>(value));
  setText(text.empty() ? nullptr : text.c_str());
}

i32 CQXFGadgetScrollText::serialise(CQXFStateStream& stream) {
  const i32 status = CQXFGadget::serialise(stream);
  return status < 0 ? QXFReport(*this, status) : status;
}

void CQXFForm::buildScrollText(QXFGadgetRecord& record) {
  using F = QXScrollTextFields;
  ScrollTextCreateDesc desc;
  static_cast<GadgetCreateDesc&>(desc) = record.common;
  const QXString text = record.textAt(QXGadgetAt<F>(F::Text));
  // desc.text points into the local text, which therefore has to outlive the addGadget call.
  desc.text = text.empty() ? nullptr : text.c_str();
  desc.width = record.layoutSize(QXGadgetAt<F>(F::Width));
  desc.height = record.layoutSize(QXGadgetAt<F>(F::Height));
  desc.font = record.u16At(QXGadgetAt<F>(F::Font));
  desc.box = QXFBoxStyleAt(record, QXGadgetAt<F>(F::Frame), QXGadgetAt<F>(F::Fill));
  desc.scroll = QXFScrollBarStyleAt(record, QXGadgetAt<F>(F::Arrows), QXGadgetAt<F>(F::Track), QXGadgetAt<F>(F::Thumb));
  // Checked once after all the reads, so a record that failed creates no gadget.
  if (!record.ok) return;
  record.form.gadgetHandler->addGadget(desc, new (std::nothrow) CQXFGadgetScrollText(&record.form));
}
