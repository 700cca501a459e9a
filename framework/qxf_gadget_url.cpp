/*
 * Shows a text that opens an address in the browser when pressed, or plain text when there is no
 * address. The setters funnel through replace, which lays the gadget out again; measure then
 * decides whether it is a link, which string m_shown points to and how large it is. draw uses
 * those results, in either the system font or a bitmap font. Key and pen presses both end in
 * openAddress, which has QXFLinkCommand check the address and add the scheme.
 */
#include "framework/qxf_gadget_url.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "base/qx_status.h"
#include "framework/qxf_error.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "platform/qx_system.h"

namespace {

constexpr QXChar kScheme[] = u"http://";

bool NonEmpty(const std::optional<QXString>& text) { return text && !text->empty(); }

}  // namespace

QXString QXFLinkCommand(const QXString& address) {
  // The address comes from resources and saved state: it reaches the browser only as a plain address.
  const size_t schemeLength = std::char_traits<QXChar>::length(kScheme);
  // The 1 is for the terminator, so the longest address is QXF_URL_CAPACITY less 8. An empty
  // result tells the caller to open nothing.
  if (address.empty() || address.size() + schemeLength + 1 > QXF_URL_CAPACITY) return {};
  for (QXChar c : address) {
    // Lets through printable ASCII without spaces or quote marks; one other character refuses the
    // whole address.
    if (c <= u' ' || c >= 0x7F || c == u'"' || c == u'\'' || c == u'`') return {};
  }
  return kScheme + address;
}

CQXFGadgetURL::CQXFGadgetURL() { setName("gdtURL"); }

CQXFGadgetURL::CQXFGadgetURL(CQXFObject* owner) : CQXFGadget(owner) { setName("gdtURL"); }

i32 CQXFGadgetURL::create(const GadgetCreateDesc& base) {
  const i32 status = CQXFGadget::create(base);
  if (status < 0) return QXFReport(*this, status);
  const auto& desc = static_cast<const URLCreateDesc&>(base);
  applyCommon(desc);
  // Colours, font and width have to be in place before the setters below, since each of them
  // measures the gadget.
  std::copy(std::begin(desc.colours), std::end(desc.colours), m_colours);
  m_font = desc.font;
  m_fieldWidth = desc.width;
  setLabel(desc.label);
  setAddress(desc.address);
  setAltText(desc.altText);
  return QX_OK;
}

// m_shown points at the string inside one of these fields, so a change or reset can leave it
// dangling until layout has measure pick again. Setting a field directly would skip that step.
void CQXFGadgetURL::replace(std::optional<QXString>& field, const QXChar* text) {
  invalidate();
  if (text) field = QXString(text);
  else field.reset();
  layout();
}

void CQXFGadgetURL::setLabel(const QXChar* text) { replace(m_label, text); }

void CQXFGadgetURL::setAddress(const QXChar* text) { replace(m_address, text); }

void CQXFGadgetURL::setAltText(const QXChar* text) { replace(m_altText, text); }

void CQXFGadgetURL::measure() {
  if (!m_form) return;  // not created yet
  m_isLink = NonEmpty(m_address) ? 1 : 0;
  // Plain text must not take the first focus or a focus move.
  m_focusable = m_isLink;
  // A link prefers its label, then the alternative text, then the bare address. Plain text prefers
  // the alternative text and falls back to the label, or to nothing.
  if (m_isLink) m_shown = NonEmpty(m_label) ? &*m_label : NonEmpty(m_altText) ? &*m_altText : &*m_address;
  else m_shown = NonEmpty(m_altText) ? &*m_altText : m_label ? &*m_label : nullptr;
  i32 wrap = m_fieldWidth;
  if (m_fieldWidth == -1) {
    const i32 room = QXFRoomBeside(m_x.position, m_form->contentRect().width, m_alignment);
    // With alignment 1 the room is doubled, so 50 wraps at 100.
    wrap = m_alignment == 1 ? 2 * room : room;
  }
  i32 width = 0;
  i32 height = 0;
  m_textHeight = 0;
  m_lines.clear();
  if (drawsInSystemFont()) {
    m_graphics->switchSystemFont(0);
    height = m_graphics->systemFontHeight();
    // System text is measured as one line; the wrap width applies to the bitmap font alone.
    width = m_fieldWidth != -1 ? m_fieldWidth : m_shown ? m_graphics->systemTextWidth(m_shown->c_str()) : 0;
    m_graphics->restoreSystemFont();
  } else if (m_shown && !m_shown->empty()) {
    // The clamp matters because doubling can pass 16 bits: a room of 20000 gives 40000, above
    // 32767.
    m_lines.measure(*m_fonts, m_shown->c_str(), m_font, QXClampToI16(wrap));
    width = m_lines.width();
    m_textHeight = m_lines.height();
  }
  height = std::max<i32>(height, m_textHeight);
  m_rect.width = static_cast<i16>(width + 2 * m_padding);
  m_rect.height = static_cast<i16>(height + 2 * m_padding);
  m_rect.y = m_y.position;
  m_rect.x = QXFAlignedX(m_x.position, m_rect.width, m_alignment);
  invalidate();
}

void CQXFGadgetURL::layout() {
  CQXFGadget::layout();
  measure();
}

i32 CQXFGadgetURL::draw(const QXRect& screen, u8 fade) {
  if (!m_graphics->isRectDirtyR(screen)) return QX_OK;
  if (!drawsInSystemFont()) {
    const i16 y = static_cast<i16>(screen.y + (screen.height - m_textHeight) / 2);
    m_lines.draw(*m_fonts, screen.x, y, screen.width, static_cast<i16>(screen.y + screen.height),
                 static_cast<i32>(m_alignment), fade);
    return QX_OK;
  }
  if (!m_shown) return QX_OK;
  m_graphics->flush();
  m_graphics->switchSystemFont(0);
  // Entry 0 is the normal colour, 1 the focused and 2 the pressed one; QX_NONE in 1 or 2 means
  // that state has no colour of its own.
  const QXFSkin skin = QXFPickSkin(pressed(), m_colours[2] != QX_NONE, focused(), m_colours[1] != QX_NONE);
  const u16 colour = m_colours[skin == QXF_SKIN_PRESSED ? 2 : skin == QXF_SKIN_FOCUSED ? 1 : 0];
  m_graphics->drawSystemText(m_shown->c_str(), static_cast<i16>(screen.x + m_padding),
                             static_cast<i16>(screen.y + m_padding), QXF_ALIGN_LEFT, colour);
  m_graphics->restoreSystemFont();
  return QX_OK;
}

// A focus colour already marks the focused text, so the base drawing is used only without one.
void CQXFGadgetURL::drawFocus(const QXRect& screen) {
  if (m_colours[1] == QX_NONE) CQXFGadget::drawFocus(screen);
}

void CQXFGadgetURL::openAddress() {
  if (!m_isLink) return;
  // m_isLink is set by measure only for a non-empty address, which makes this dereference valid.
  const QXString command = QXFLinkCommand(*m_address);
  // A browser that cannot be started leaves no trace.
  if (!command.empty()) QXStartBrowser(command.c_str());
}

i32 CQXFGadgetURL::handleKey(u16 key, u8 navigation) {
  return pressByKey(key, navigation, [this] { openAddress(); });
}

i32 CQXFGadgetURL::handlePen(u32 action, i16 x, i16 y) {
  return pressByPen(m_press, action, x, y, true, [this] { openAddress(); });
}

i32 CQXFGadgetURL::serialise(CQXFStateStream& stream) {
  // The order of this table is the order in the saved state, so changing it would misread older
  // records. Restored texts go through the setters, which work out the link state, the shown
  // string and the size again.
  struct Field {
    std::optional<QXString>* text;
    void (CQXFGadgetURL::*set)(const QXChar*);
  } fields[] = {{&m_label, &CQXFGadgetURL::setLabel},
                {&m_address, &CQXFGadgetURL::setAddress},
                {&m_altText, &CQXFGadgetURL::setAltText}};
  for (const Field& field : fields) {
    std::optional<QXString> restored;
    const i32 status = QXFSerialiseText(stream, *field.text, &restored);
    if (status < 0) return QXFReport(*this, status);
    if (restored) (this->*field.set)(restored->c_str());
  }
  const i32 status = CQXFGadget::serialise(stream);
  return status < 0 ? QXFReport(*this, status) : QX_OK;
}

void CQXFForm::buildURL(QXFGadgetRecord& record) {
  using F = QXLinkFields;
  URLCreateDesc desc;
  static_cast<GadgetCreateDesc&>(desc) = record.common;
  desc.width = record.layoutSize(QXGadgetAt<F>(F::Width));
  desc.font = record.u16At(QXGadgetAt<F>(F::Font));
  for (size_t i = 0; i < std::size(desc.colours); ++i) {
    // Relies on the three colour fields following F::Normal in the order of the colours array,
    // each with its red, green and blue bytes side by side.
    const size_t at = QXGadgetAt<F>(static_cast<u8>(F::Normal + i));
    desc.colours[i] = QXFindNearestColour(record.u8At(at), record.u8At(at + 1), record.u8At(at + 2));
  }
  const QXString label = record.textAt(QXGadgetAt<F>(F::Text));
  const QXString address = record.textAt(QXGadgetAt<F>(F::Address));
  const QXString altText = record.textAt(QXGadgetAt<F>(F::Alt));
  // The descriptor borrows these strings, so they must outlive the addGadget call below.
  desc.label = label.empty() ? nullptr : label.c_str();
  desc.address = address.empty() ? nullptr : address.c_str();
  desc.altText = altText.empty() ? nullptr : altText.c_str();
  if (!record.ok) return;
  record.form.gadgetHandler->addGadget(desc, new (std::nothrow) CQXFGadgetURL(&record.form));
}
