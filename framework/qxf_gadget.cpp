/*
 * Gives the widget kinds their shared behaviour. create walks up the owners for the form and the
 * application and takes the graphics, fonts and resources from the latter; a kind then calls
 * applyCommon and, through layout, turns attached axes into positions. Those positions are only
 * anchor points: the kind computes m_rect from them, and redraw tests, pen presses and other
 * gadgets' attachments read m_rect. An anchor must therefore have its m_rect before a gadget
 * attached to it is laid out. The input handlers here decline, while pressByKey and pressByPen
 * serve kinds that act on a press.
 */
#include "framework/qxf_gadget.h"

#include <algorithm>
#include <iterator>

#include "framework/qxf_application.h"
#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_form.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_utils.h"
#include "base/qx_status.h"

CQXFGadget::CQXFGadget() { setType(QXF_TYPE_GADGET, this); }

CQXFGadget::CQXFGadget(CQXFObject* owner) : CQXFObject(owner) { setType(QXF_TYPE_GADGET, this); }

CQXFGadget::~CQXFGadget() = default;

i32 CQXFGadget::serialise(CQXFStateStream& stream) {
  const i32 status = CQXFStateStream::serialiseInt8(stream, &m_visible, 1, 3);
  // A record older than the flag keeps the gadget visible; an overrun is a real failure.
  if (status == QX_ERR_VERSION) {
    m_visible = 1;
    return QX_OK;
  }
  return status;
}

i32 CQXFGadget::draw(const QXRect&, u8) { return QX_OK; }

void CQXFGadget::drawFocus(const QXRect& screen) {
  if (m_graphics && m_graphics->isRectDirtyR(screen)) {
    m_graphics->fillArea(screen.x, screen.y, screen.width, screen.height, 0, m_focusAlpha, m_focusColour);
  }
}

i32 CQXFGadget::create(const GadgetCreateDesc&) {
  m_form = static_cast<CQXFForm*>(findAncestor(QXF_TYPE_FORM));
  if (!m_form) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  auto* app = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
  if (!app) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  m_graphics = app->getGraphics();
  if (!m_graphics) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  m_fonts = app->getFonts();
  if (!m_fonts) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  m_resources = app->getResources();
  if (!m_resources) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  return QX_OK;
}

void CQXFGadget::applyCommon(const GadgetCreateDesc& desc) {
  m_id = desc.id;
  m_x = desc.x;
  m_y = desc.y;
  m_alignment = desc.alignment;
  m_padding = static_cast<i16>(desc.padding);
  m_focusColour = desc.focusColour;
  m_focusAlpha = desc.focusAlpha;
  std::copy(std::begin(desc.neighbours), std::end(desc.neighbours), m_neighbours);
}

i32 CQXFGadget::handleKey(u16, u8) { return QX_NOT_HANDLED; }

i32 CQXFGadget::handlePen(u32, i16, i16) { return QX_NOT_HANDLED; }

i32 CQXFGadget::handleInputText(const QXChar*) { return QX_NOT_HANDLED; }

void CQXFGadget::tick() {}

// An anchor at x 10 with width 60, mode 2 and offset 5 gives 75; mode 1 gives 45. With no anchor
// found the base is 0 and the offset alone is the position.
i16 CQXFGadget::resolve(const GadgetAttachSpec& desc, bool horizontal) const {
  // Hidden attached gadgets pass their anchor on; the walk is bounded by the number of gadgets so
  // that a ring of them cannot hold the frame.
  u16 anchorId = desc.anchorId;
  CQXFGadget* anchor = nullptr;
  for (u32 steps = m_form->gadgetCount(); steps > 0 && anchorId != QX_NONE; --steps) {
    CQXFGadget* candidate = m_form->getGadget(anchorId);
    if (!candidate) break;
    const GadgetAttachSpec& own = horizontal ? candidate->m_x : candidate->m_y;
    // A hidden gadget with an absolute position still serves as the anchor, since it has no anchor
    // of its own to pass on.
    if (candidate->visible() || !own.attached) {
      anchor = candidate;
      break;
    }
    anchorId = own.anchorId;
  }
  i32 base = 0;
  if (anchor) {
    const QXRect& r = anchor->m_rect;
    if (horizontal) {
      base = r.x;
      if (desc.anchorMode == 1) base += r.width / 2;
      else if (desc.anchorMode == 2) base += r.width;
    } else {
      base = r.y;
      if (desc.anchorMode == 1) base += r.height / 2;
      else if (desc.anchorMode == 4) base += r.height;
    }
  }
  return static_cast<i16>(desc.offset + base);
}

void CQXFGadget::layout() {
  invalidate();
  if (m_form) {
    if (m_x.attached) m_x.position = resolve(m_x, true);
    if (m_y.attached) m_y.position = resolve(m_y, false);
  }
  invalidate();
}

bool CQXFGadget::canFocus() { return true; }

void CQXFGadget::setValue(u32 value) {
  m_value = value;
  invalidate();
}

u32 CQXFGadget::getValue() { return m_value; }

void CQXFGadget::setText(const QXChar* text) {
  if (text) m_text = QXString(text);
  else m_text.reset();
}

const QXChar* CQXFGadget::getText() { return m_text ? m_text->c_str() : nullptr; }

// The buffer holds the text, one whole value and a terminator: a text of 10 units and a value of 4
// make 15. Unused units are cut off before the text is stored.
void CQXFGadget::replaceInText(const QXChar* pattern, const QXChar* value) {
  if (!m_text) return;
  const size_t capacity = m_text->size() + QXFStrLen(value) + 1;
  QXString buffer(capacity, u'\0');
  QXFStrCopy(buffer.data(), capacity, m_text->c_str());
  QXFStrReplace(buffer.data(), capacity, pattern, value);
  buffer.resize(QXFStrLen(buffer.c_str()));
  m_text = std::move(buffer);
}

CQXFGadget* CQXFGadget::getSelf() { return nullptr; }

void CQXFGadget::setFont(u16) {}

QXRect CQXFGadget::screenRect() const {
  const QXRect& content = m_form ? m_form->contentRect() : QXRect{};
  return QXRect{static_cast<i16>(content.x + m_rect.x), static_cast<i16>(content.y + m_rect.y), m_rect.width,
                m_rect.height};
}

// The highlight goes first so that the gadget's own drawing lies over it; the fade reaches only
// draw.
i32 CQXFGadget::drawGadget(u8 fade) {
  const QXRect screen = screenRect();
  if (m_focused) drawFocus(screen);
  return draw(screen, fade);
}

// Does nothing until create has set m_graphics, so setters may call it earlier. It marks the
// current m_rect, so a change of the rectangle needs a call before and after to cover both places.
void CQXFGadget::invalidate() {
  if (m_graphics) m_graphics->invalidateRectR(screenRect());
}

bool CQXFGadget::needsRedraw() const { return m_graphics && m_graphics->isRectDirtyR(screenRect()); }

// The form hears of the focus before m_focused changes, so focused() still gives the old answer
// during onEvent. Losing the focus sends no event.
void CQXFGadget::setFocus(bool flag) {
  if (flag && m_form) {
    FormEvent event;
    event.type = QXF_FORM_GADGET_FOCUSED;
    event.gadgetId = m_id;
    m_form->onEvent(event);
  }
  invalidate();
  m_focused = flag ? 1 : 0;
}

void CQXFGadget::setAttachments(const GadgetAttachSpec& x, const GadgetAttachSpec& y) {
  invalidate();
  m_x = x;
  m_y = y;
  layout();
}

// Closes the gap a removed gadget leaves: if this one's right link named it, the link now names
// whatever the removed gadget had to its right.
void CQXFGadget::replaceNeighbour(u16 removedId, const u16 removedNeighbours[QXF_LINKS],
                                  const GadgetAttachSpec& removedX, const GadgetAttachSpec& removedY) {
  for (u32 i = 0; i < QXF_LINKS; ++i) {
    if (m_neighbours[i] == removedId) m_neighbours[i] = removedNeighbours[i];
  }
  // The anchor mode and offset stay this gadget's own when it takes over the removed gadget's
  // anchor. If the removed one was not attached, the axis is detached and its position becomes 0.
  const auto follow = [removedId](GadgetAttachSpec& desc, const GadgetAttachSpec& removed) {
    if (!desc.attached || desc.anchorId != removedId) return;
    if (removed.attached) {
      desc.anchorId = removed.anchorId;
    } else {
      desc.attached = 0;
      desc.position = 0;
    }
  };
  follow(m_x, removedX);
  follow(m_y, removedY);
}

i32 CQXFGadget::pressByKey(u16 key, u8 navigation, const std::function<void()>& act) {
  if (key != QXF_VK_ENTER || !navigation) return QX_NOT_HANDLED;
  act();
  return QX_HANDLED;
}

// x and y are tested against m_rect, so they must be relative to the form's content rectangle, not
// to the screen.
i32 CQXFGadget::pressByPen(QXFPressTracker& press, u32 action, i16 x, i16 y, bool insideHandled,
                           const std::function<void()>& act) {
  switch (press.onPen(action, m_rect, x, y)) {
    case QXFPress::Down:
      invalidate();
      return QX_HANDLED;
    case QXFPress::Fire:
      invalidate();
      act();
      return QX_HANDLED;
    case QXFPress::Inside:
      return insideHandled ? QX_HANDLED : QX_NOT_HANDLED;
    case QXFPress::Cancel:
      invalidate();
      return QX_NOT_HANDLED;
    default:
      return QX_NOT_HANDLED;
  }
}
