/*
 * Runs a single-line editing field drawn with cap blobs and a bitmap font. Keys, pen presses and
 * input-method text change m_text and m_caret, then scrollToCaret picks m_firstVisible, the index
 * from which draw and handlePen both count. measure sets m_textX and m_visibleWidth from the cap
 * widths, so layout has to run before scrolling gives a useful result. tick shows and hides the
 * caret through the sign of m_blink. create must come first: until it has made m_text, the editing
 * methods leave the text alone.
 */
#include "framework/qxf_gadget_textentry.h"

#include <algorithm>
#include <new>

#include "framework/qxf_application.h"
#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_ui_metrics.h"
#include "framework/qxf_utils.h"
#include "base/qx_status.h"

namespace {

constexpr QXChar kBackspace = QXF_VK_BACKSPACE;
constexpr i16 kBlinkPhase = 40;  // hundredths of a second shown, then as long hidden

bool IsDigit(QXChar ch) { return ch >= '0' && ch <= '9'; }
bool IsLetterOrSpace(QXChar ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == ' '; }

}  // namespace

CQXFGadgetTextEntry::CQXFGadgetTextEntry() { setName("gdtTxtEnt"); }

CQXFGadgetTextEntry::CQXFGadgetTextEntry(CQXFObject* owner) : CQXFGadget(owner) { setName("gdtTxtEnt"); }

// Fails when no application ancestor supplies a clock, since the caret's blinking runs on it. The
// descriptor must be a TextEntryCreateDesc, because it is cast without a check.
i32 CQXFGadgetTextEntry::create(const GadgetCreateDesc& desc) {
  i32 status = CQXFGadget::create(desc);
  if (status < 0) return QXFReport(*this, status);
  auto* app = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
  m_clock = app ? app->getClock() : nullptr;
  if (!m_clock) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  applyCommon(desc);
  const auto& own = static_cast<const TextEntryCreateDesc&>(desc);
  m_flags = own.flags;
  m_normal = own.normal;
  m_focusedSet = own.focused;
  m_font = own.font;
  m_caretBlob = own.caret;
  m_fieldWidth = own.fieldWidth;
  m_maxLength = own.maxLength;
  // The buffer is made once, with room for the longest text, and rewritten in place from then on.
  m_text = QXString();
  m_text->reserve(m_maxLength + 1u);
  // Needs the flags, font and maximum length copied above, because admit and the length limit read
  // them.
  setText(desc.text);
  m_blink = kBlinkPhase;
  layout();
  // setText has already scrolled, but with the visible width from before layout, so the first
  // visible character is worked out again.
  scrollToCaret();
  return QX_OK;
}

void CQXFGadgetTextEntry::layout() {
  CQXFGadget::layout();
  measure();
}

// Whole middles need not fill the field, so the box can be narrower than m_fieldWidth. With a
// field of 100, caps of 6 and a middle of 10, the visible width is 88, 8 middles fit and the box
// is 6 + 80 + 6 = 92 wide before padding.
void CQXFGadgetTextEntry::measure() {
  m_visibleWidth = m_fieldWidth;
  m_textX = 0;
  i32 width = m_fieldWidth;
  i32 height = m_fonts ? m_fonts->getLineHeight(m_font) : 0;
  if (m_normal.left != QX_NONE && m_graphics) {
    const i16 left = m_graphics->blobWidth(m_normal.left);
    const i16 right = m_graphics->blobWidth(m_normal.right);
    const i16 middle = m_graphics->blobWidth(m_normal.middle);
    m_textX = left;
    m_visibleWidth = static_cast<i16>(m_fieldWidth - right - left);
    // Whole middles only; a middle of no width adds none.
    const i32 count = middle > 0 ? m_visibleWidth / middle : 0;
    width = left + count * middle + right;
    height = std::max<i32>(height, m_graphics->blobHeight(m_normal.left));
  }
  m_rect.width = static_cast<i16>(width + 2 * m_padding);
  m_rect.height = static_cast<i16>(height + 2 * m_padding);
  m_rect.y = m_y.position;
  m_rect.x = QXFAlignedX(m_x.position, m_rect.width, m_alignment);
}

// Keeps up to two characters after the caret in view, then fills the width backwards from there.
// With 20 characters, the caret at 10 and 8 characters fitting, end is 12 and the first visible
// index is 4.
void CQXFGadgetTextEntry::scrollToCaret() {
  const u16 len = length();
  const i32 end = std::min<i32>(m_caret + 2, len);
  const i32 fit = m_text && m_fonts ? m_fonts->fitLineBackward(m_text->c_str(), end, m_visibleWidth, m_font, true) : 0;
  m_firstVisible = static_cast<u16>(std::clamp<i32>(end - std::max(fit, 0), 0, len));
  invalidate();
}

// Tests digits, then letters, then glyphs. With the letters flag, 'a' (97) becomes 'A' (65) unless
// the case is kept; with the glyph flag alone it passes unchanged if the font has it.
QXChar CQXFGadgetTextEntry::admit(QXChar ch) const {
  if (IsDigit(ch) && (m_flags & QXF_ENTRY_DIGITS)) return ch;
  if (IsLetterOrSpace(ch) && (m_flags & QXF_ENTRY_LETTERS)) {
    return ch >= 'a' && ch <= 'z' && !(m_flags & QXF_ENTRY_KEEP_CASE) ? static_cast<QXChar>(ch - 32) : ch;
  }
  // The space is drawn as an advance, without a glyph of its own.
  if ((m_flags & QXF_ENTRY_GLYPHS) && (ch == ' ' || (ch != 0 && m_fonts && m_fonts->glyphIndex(ch, m_font) != QX_NONE))) return ch;
  return 0;
}

// Edits at the caret, not at the end. A full field drops the new character, and a backspace at
// position 0 erases nothing.
void CQXFGadgetTextEntry::typeChar(QXChar ch) {
  if (!m_text) return;
  if (ch == kBackspace) {
    if (m_caret > 0) {
      m_text->erase(m_caret - 1u, 1);
      --m_caret;
    }
  } else if (length() < m_maxLength) {
    m_text->insert(m_text->begin() + m_caret, ch);
    ++m_caret;
  }
  scrollToCaret();
}

// The text must not point into m_text, which is cleared before the argument is read. Null leaves
// the field empty.
void CQXFGadgetTextEntry::setText(const QXChar* text) {
  invalidate();
  if (!m_text) return;
  m_text->clear();
  m_leftOut = false;
  if (text) {
    for (u16 i = 0; i < m_maxLength && text[i]; ++i) {
      if (const QXChar ch = admit(text[i])) m_text->push_back(ch);
      else m_leftOut = m_leftOut || text[i] >= 0x20;
    }
  }
  m_caret = length();
  scrollToCaret();
}

void CQXFGadgetTextEntry::replaceInText(const QXChar* pattern, const QXChar* value) {
  invalidate();
  if (!m_text) return;
  // Room for the old text, one whole value and the terminator: 5 characters and a value of 3 give
  // 9. A separate buffer is used because the result may pass m_maxLength before it is cut.
  const size_t capacity = m_text->size() + QXFStrLen(value) + 1;
  QXString buffer(capacity, u'\0');
  QXFStrCopy(buffer.data(), capacity, m_text->c_str());
  QXFStrReplace(buffer.data(), capacity, pattern, value);
  const size_t kept = std::min<size_t>(QXFStrLen(buffer.c_str()), m_maxLength);
  m_text->assign(buffer, 0, kept);
  m_caret = length();
  scrollToCaret();
}

// The value is a text resource id, of which the low 16 bits are used; a resource that loads as
// empty clears the field.
void CQXFGadgetTextEntry::setValue(u32 value) {
  const QXString text = QXFLoadText(m_resources, static_cast<u16>(value));
  setText(text.empty() ? nullptr : text.c_str());
}

i32 CQXFGadgetTextEntry::handleKey(u16 key, u8 navigation) {
  if (key == QXF_VK_BACK) {
    typeChar(kBackspace);
    return QX_HANDLED;
  }
  if (key == QXF_VK_LEFT || key == QXF_VK_RIGHT) {
    if (!navigation) return QX_NOT_HANDLED;
    if (key == QXF_VK_LEFT && m_caret > 0) --m_caret;
    if (key == QXF_VK_RIGHT && m_caret < length()) ++m_caret;
    scrollToCaret();
    return QX_HANDLED;
  }
  if (navigation) return QX_NOT_HANDLED;
  if (key == kBackspace) {
    typeChar(kBackspace);
    return QX_HANDLED;
  }
  const QXChar ch = admit(key);
  if (!ch) {
    // Control codes and 0x7F are refused without being noted as characters left out.
    m_leftOut = m_leftOut || (key >= 0x20 && key != 0x7F);
    return QX_NOT_HANDLED;
  }
  typeChar(ch);
  return QX_HANDLED;
}

// The caret goes after the character under the pen. With two characters of width 10 and spacing 1,
// dx = 5 stops at the first sum, 11, and dx = 12 at the second, 22. Past the last character it
// goes to the end of the text.
i32 CQXFGadgetTextEntry::handlePen(u32 action, i16 x, i16 y) {
  if (!QXFPenInside(m_rect, x, y)) return QX_NOT_HANDLED;
  if (action != QX_PEN_DOWN) return QX_HANDLED;
  const i32 dx = x - m_rect.x - m_textX;
  const u16 len = length();
  if (dx < 1) {
    m_caret = m_firstVisible;
  } else {
    m_caret = len;
    i32 sum = 0;
    for (u16 i = m_firstVisible; i < len; ++i) {
      const QXChar ch = (*m_text)[i];
      sum += m_fonts->charWidth(ch, m_font);
      if (m_fonts->glyphIndex(ch, m_font) != QX_NONE) sum += m_fonts->getCharSpacing(m_font);
      if (sum > dx) {
        m_caret = static_cast<u16>(i + 1);
        break;
      }
    }
  }
  scrollToCaret();
  return QX_HANDLED;
}

// Null clears the field, an empty string erases one character, and a string of two or more
// replaces the whole text.
i32 CQXFGadgetTextEntry::handleInputText(const QXChar* text) {
  if (!text) {
    setText(nullptr);
  } else if (text[0] == 0) {
    typeChar(kBackspace);
  } else if (text[1] == 0) {
    // Each new character of a multi-tap composition replaces the one before it.
    typeChar(kBackspace);
    typeChar(text[0]);
  } else {
    setText(text);
  }
  return QX_HANDLED;
}

void CQXFGadgetTextEntry::tick() {
  if (!m_clock) return;
  const i32 before = m_blink;
  i32 after = before - static_cast<i32>(m_clock->frameDelta(0, 1000));
  if (after < -kBlinkPhase) after = kBlinkPhase;
  // A redraw is needed only when the sign changes. From 5, a step of 10 gives -5 and hides the
  // caret; from -35 it gives -45, which wraps to 40 and shows it again.
  if ((before > 0) != (after > 0)) invalidate();
  m_blink = static_cast<i16>(after);
}

i32 CQXFGadgetTextEntry::draw(const QXRect& screen, u8 fade) {
  if (!needsRedraw()) return QX_OK;
  const bool focusedSkin = m_focused && m_focusedSet.left != QX_NONE;
  const QXFCapSet& set = focusedSkin ? m_focusedSet : m_normal;
  const u8 alpha = QXFFadedAlpha(set.alpha, fade);
  // Drawn whenever a cell of it is dirty, over the focus fill and blended: only the redrawn cells take
  // it, or the clean ones would differ from what a whole redraw leaves there.
  m_graphics->drawInRedrawn(screen, [&](const QXRect&) {
    if (set.left != QX_NONE) {
      const i16 y = static_cast<i16>(screen.y + (screen.height - m_graphics->blobHeight(set.left)) / 2);
      QXFDrawCapStrip(*m_graphics, set, static_cast<i16>(screen.x + m_padding), y,
                      static_cast<i16>(screen.width - 2 * m_padding), true, alpha);
    }
    const i16 textLeft = static_cast<i16>(screen.x + m_textX + m_padding);
    if (m_text && !m_text->empty()) {
      m_fonts->drawText(m_text->c_str() + m_firstVisible, textLeft,
                        static_cast<i16>(screen.y + (screen.height - m_fonts->getLineHeight(m_font)) / 2),
                        m_visibleWidth, QXF_ALIGN_LEFT, m_font, alpha);
    }
    if (m_caretBlob != QX_NONE && m_blink > 0) {
      // When nothing fits the visible width, m_firstVisible can lie up to two past the caret;
      // without the limit at 0, a difference of -2 would become 65534.
      const u16 before = static_cast<u16>(std::max(0, m_caret - m_firstVisible));
      const i32 textWidth = m_text ? m_fonts->textWidth(m_text->c_str() + m_firstVisible, m_font, before) : 0;
      const i32 x = textLeft + textWidth - m_fonts->getCharSpacing(m_font) - m_graphics->blobWidth(m_caretBlob) / 2;
      m_graphics->drawBlob(m_caretBlob, static_cast<i16>(x),
                           static_cast<i16>(screen.y + (screen.height - m_graphics->blobHeight(m_caretBlob)) / 2), 0,
                           alpha);
    }
  });
  return QX_OK;
}

// A focused cap set already shows the focus in draw, so the base's focus drawing is left for
// fields without one.
void CQXFGadgetTextEntry::drawFocus(const QXRect& screen) {
  if (m_focusedSet.left != QX_NONE) return;
  m_graphics->drawInRedrawn(screen, [&](const QXRect&) { CQXFGadget::drawFocus(screen); });
}

i32 CQXFGadgetTextEntry::serialise(CQXFStateStream& stream) {
  // A restored text goes through setText into the field's own buffer: it is filtered and cut to the
  // maximum length like any other, whatever length the record claims.
  std::optional<QXString> restored;
  i32 status = QXFSerialiseText(stream, m_text, &restored);
  if (status < 0) return QXFReport(*this, status);
  if (restored) setText(restored->c_str());
  status = CQXFGadget::serialise(stream);
  return status < 0 ? QXFReport(*this, status) : status;
}

void CQXFForm::buildTextEntry(QXFGadgetRecord& record) {
  using F = QXTextEntryFields;
  TextEntryCreateDesc desc;
  static_cast<GadgetCreateDesc&>(desc) = record.common;
  // desc.text points into this string, so it has to live until addGadget returns. It is set after
  // the common part, whose assignment would overwrite it.
  const QXString text = record.textAt(QXGadgetAt<F>(F::Text));
  desc.text = text.empty() ? nullptr : text.c_str();
  desc.maxLength = record.u16At(QXGadgetAt<F>(F::Length));
  desc.fieldWidth = record.layoutRequired(QXGadgetAt<F>(F::Width));
  desc.normal = QXFCapSetAt(record, QXGadgetAt<F>(F::Normal));
  desc.focused = QXFCapSetAt(record, QXGadgetAt<F>(F::Focused));
  desc.caret = record.u16At(QXGadgetAt<F>(F::Caret));
  desc.flags = record.u8At(QXGadgetAt<F>(F::Charset));
  desc.font = record.u16At(QXGadgetAt<F>(F::Font));
  if (!record.ok) return;
  record.form.gadgetHandler->addGadget(desc, new (std::nothrow) CQXFGadgetTextEntry(&record.form));
}
