/*
 * Runs a push button drawn from a picture set for each state and an optional caption. buildButton
 * turns a form record into a descriptor, create copies it in, and measure derives the rectangle
 * from font, pictures, caption, fixed width and padding; the text and font setters measure again.
 * Enter by navigation or a completed pen press ends in activate, which hands the form a command
 * with the button's id.
 */
#include "framework/qxf_gadget_button.h"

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

CQXFGadgetButton::CQXFGadgetButton() : CQXFGadgetButton(nullptr) {}

CQXFGadgetButton::CQXFGadgetButton(CQXFObject* owner) : CQXFGadget(owner) {
  setName("gdtButton");
  m_focusable = 1;
}

i32 CQXFGadgetButton::create(const GadgetCreateDesc& base) {
  const i32 status = CQXFGadget::create(base);
  if (status < 0) return QXFReport(*this, status);
  // The cast holds only if the caller passes a ButtonCreateDesc, as buildButton does. The base
  // create comes first because measuring needs its m_form, m_fonts and m_graphics.
  const auto& desc = static_cast<const ButtonCreateDesc&>(base);
  applyCommon(desc);
  m_normal = desc.normal;
  m_pressed = desc.pressed;
  m_focusedSet = desc.focused;
  m_font = desc.font;
  m_fixedWidth = desc.fixedWidth;
  setText(desc.text);
  layout();
  return QX_OK;
}

void CQXFGadgetButton::measure() {
  if (!m_form) return;  // not created yet
  i32 height = 0;
  i32 textWidth = 0;
  if (m_font != QX_NONE) {
    height = m_fonts->getLineHeight(m_font);
    if (m_text) textWidth = m_fonts->textWidth(m_text->c_str(), m_font);
  }
  i32 natural = textWidth;
  // With a caption and a middle piece the pictures form a strip whose width is worked out from the
  // text; otherwise the left blob alone sets the width.
  if (m_normal.left != QX_NONE) {
    natural = hasCaption() && m_normal.middle != QX_NONE ? QXFCapStripWidth(*m_graphics, m_normal, textWidth)
                                                          : m_graphics->blobWidth(m_normal.left);
    height = std::max<i32>(height, m_graphics->blobHeight(m_normal.left));
  }
  // The fixed width is a minimum before padding: natural 40, fixed 60 and padding 2 give 64, while
  // fixed 30 gives 44.
  const i32 inner = m_fixedWidth != QX_NONE && m_fixedWidth > static_cast<u32>(natural) ? m_fixedWidth : natural;
  m_rect.width = static_cast<i16>(inner + 2 * m_padding);
  m_rect.height = static_cast<i16>(height + 2 * m_padding);
  m_rect.y = m_y.position;
  m_rect.x = QXFAlignedX(m_x.position, m_rect.width, m_alignment);
}

void CQXFGadgetButton::layout() {
  CQXFGadget::layout();
  measure();
}

i32 CQXFGadgetButton::draw(const QXRect& screen, u8 fade) {
  if (!m_graphics->isRectDirtyR(screen)) return QX_OK;
  const QXFSkin skin = QXFPickSkin(pressed(), m_pressed.left != QX_NONE, focused(), m_focusedSet.left != QX_NONE);
  const QXFCapSet& set = skin == QXF_SKIN_PRESSED ? m_pressed : skin == QXF_SKIN_FOCUSED ? m_focusedSet : m_normal;
  const u8 alpha = QXFFadedAlpha(set.alpha, fade);
  // Drawn whenever a cell of it is dirty, over the focus fill and blended: only the redrawn cells take
  // it, or the clean ones would differ from what a whole redraw leaves there.
  m_graphics->drawInRedrawn(screen, [&](const QXRect&) {
    if (set.left != QX_NONE) {
      QXFDrawCapStrip(*m_graphics, set, static_cast<i16>(screen.x + m_padding), static_cast<i16>(screen.y + m_padding),
                      static_cast<i16>(screen.width - 2 * m_padding), hasCaption(), alpha);
    }
    if (hasCaption() && set.right != QX_NONE) {
      // Centres the line in the whole height: in a height of 30, a line of 16 starts 7 down.
      const i16 y = static_cast<i16>(screen.y + (screen.height - m_fonts->getLineHeight(m_font)) / 2);
      m_fonts->drawText(m_text->c_str(), screen.x, y, screen.width, QXF_ALIGN_CENTRE, m_font, alpha);
    }
  });
  return QX_OK;
}

// A focused picture set stands in for the highlight, so the fill is drawn only for buttons without
// one.
void CQXFGadgetButton::drawFocus(const QXRect& screen) {
  if (m_focusedSet.left != QX_NONE) return;
  m_graphics->drawInRedrawn(screen, [&](const QXRect&) { CQXFGadget::drawFocus(screen); });
}

i32 CQXFGadgetButton::handleKey(u16 key, u8 navigation) {
  return pressByKey(key, navigation, [this] { activate(); });
}

i32 CQXFGadgetButton::handlePen(u32 action, i16 x, i16 y) {
  return pressByPen(m_press, action, x, y, false, [this] { activate(); });
}

void CQXFGadgetButton::activate() {
  ControlEvent event;
  event.gadgetId = m_id;
  event.code = QXF_CONTROL_BUTTON;
  if (m_form) m_form->onCommand(event);
}

// The value is a string resource id, not a number to keep: m_value is not changed, and an id
// without text removes the caption.
void CQXFGadgetButton::setValue(u32 value) {
  const QXString caption = QXFLoadText(m_resources, static_cast<u16>(value));
  setText(caption.empty() ? nullptr : caption.c_str());
}

// The first invalidate covers the old rectangle, the second the one measured for the new caption.
void CQXFGadgetButton::setText(const QXChar* text) {
  invalidate();
  CQXFGadget::setText(text);
  measure();
  invalidate();
}

void CQXFGadgetButton::replaceInText(const QXChar* pattern, const QXChar* value) {
  CQXFGadget::replaceInText(pattern, value);
  measure();
  invalidate();
}

void CQXFGadgetButton::setFont(u16 font) {
  invalidate();
  m_font = font;
  measure();
  invalidate();
}

i32 CQXFGadgetButton::serialise(CQXFStateStream& stream) {
  // QX_NONE survives the signed copy: 0xFFFF becomes -1 and turns back into 0xFFFF.
  i16 fixedWidth = static_cast<i16>(m_fixedWidth);
  i32 status = CQXFStateStream::serialiseInt16(stream, &fixedWidth, 1, 1);
  if (status < 0) return QXFReport(*this, status);
  m_fixedWidth = static_cast<u16>(fixedWidth);
  std::optional<QXString> caption;
  status = QXFSerialiseText(stream, m_text, &caption);
  if (status < 0) return QXFReport(*this, status);
  // m_fixedWidth is already set by now, so measure, reached through setText, works with the
  // restored width.
  if (caption) setText(caption->c_str());
  status = CQXFGadget::serialise(stream);
  return status < 0 ? QXFReport(*this, status) : QX_OK;
}

void CQXFForm::buildButton(QXFGadgetRecord& record) {
  using F = QXButtonFields;
  ButtonCreateDesc desc;
  static_cast<GadgetCreateDesc&>(desc) = record.common;
  // caption must outlive the addGadget call: desc.text only points into it, and the gadget makes
  // its own copy in setText.
  const QXString caption = record.textAt(QXGadgetAt<F>(F::Text));
  desc.text = caption.empty() ? nullptr : caption.c_str();
  desc.normal = QXFCapSetAt(record, QXGadgetAt<F>(F::Normal));
  desc.pressed = QXFCapSetAt(record, QXGadgetAt<F>(F::Pressed));
  desc.focused = QXFCapSetAt(record, QXGadgetAt<F>(F::Focused));
  desc.font = record.u16At(QXGadgetAt<F>(F::Font));
  desc.fixedWidth = static_cast<u16>(record.layoutSize(QXGadgetAt<F>(F::Width)));
  // layoutSize may have cleared ok; leaving here adds no gadget, and loadFromResource then fails
  // the form.
  if (!record.ok) return;
  record.form.gadgetHandler->addGadget(desc, new (std::nothrow) CQXFGadgetButton(&record.form));
}
