/*
 * Owns a form's gadgets in one list and passes each event, step and query on to them. The order of
 * the list matters: drawing runs from front to back of the list, so later gadgets cover earlier
 * ones, while pen and plain keys run the other way and reach the covering gadget first. m_focused
 * and m_keyboard are bare pointers into this list and must be changed whenever the gadget they
 * name goes. Calls by id go through findNode(), and an unknown id changes no gadget's own state.
 */
#include "framework/qxf_gadget_handler.h"

#include <cstring>

#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_tag_factory.h"
#include "base/qx_status.h"

CQXFGadgetHandler::CQXFGadgetHandler(CQXFObject* owner) : CQXFObject(owner) {
  setType(QXF_TYPE_GADGET_HANDLER, this);
  setName("gdtHndlr");
}

CQXFGadgetHandler::~CQXFGadgetHandler() { removeAll(); }

// The gadget is owned before create() runs, so each early return deletes it. It joins the list
// only after success, which keeps half-made gadgets away from the focus and the keyboard pointer.
i32 CQXFGadgetHandler::addGadget(const GadgetCreateDesc& desc, CQXFGadget* gadget) {
  if (!gadget) return QX_ERR_GENERAL;
  std::unique_ptr<CQXFGadget> owned(gadget);
  gadget->setParent(this);
  const i32 status = gadget->create(desc);
  if (status < 0) return status;
  m_gadgets.push_back(std::move(owned));
  // The keyboard is known by the name its constructors set, so both places must change together. A
  // second keyboard takes over from the first.
  if (std::strcmp(gadget->getName(), "gdtKybd") == 0) m_keyboard = gadget;
  // The first gadget that can take the focus gets it, so a form starts with one focused wherever
  // possible.
  if (!m_focused && gadget->focusable()) {
    gadget->setFocus(true);
    m_focused = gadget;
  }
  return status;
}

void CQXFGadgetHandler::removeGadget(u16 id) {
  const u16 index = indexOf(id);
  if (index == QX_NONE) return;
  // Taken out of the list first, so the search for a new focus cannot choose it again, yet kept
  // alive to the end of the method because its links and attachments are still read below.
  std::unique_ptr<CQXFGadget> removed = std::move(m_gadgets[index]);
  m_gadgets.erase(m_gadgets.begin() + index);
  if (m_focused == removed.get()) {
    m_focused = nullptr;
    for (auto& g : m_gadgets) {
      if (g->focusable()) {
        g->setFocus(true);
        m_focused = g.get();
        break;
      }
    }
  }
  u16 neighbours[QXF_LINKS];
  for (u32 d = 0; d < QXF_LINKS; ++d) neighbours[d] = removed->getNeighbour(d);
  unlinkReferences(removed->id(), neighbours, removed->xAttach(), removed->yAttach());
  if (removed.get() == m_keyboard) m_keyboard = nullptr;
}

void CQXFGadgetHandler::removeAll() {
  // The bare pointers are dropped before the gadgets they name are destroyed.
  m_focused = nullptr;
  m_keyboard = nullptr;
  m_gadgets.clear();
}

void CQXFGadgetHandler::unlinkReferences(u16 removedId, const u16 neighbours[QXF_LINKS], const GadgetAttachSpec& x,
                                         const GadgetAttachSpec& y) {
  // Each remaining gadget receives the removed one's own links and attachments, as what to put in
  // place of a reference to it.
  for (auto& g : m_gadgets) g->replaceNeighbour(removedId, neighbours, x, y);
}

// Hidden gadgets are passed over. The first answer other than "not handled" ends the round.
i32 CQXFGadgetHandler::routePen(u32 action, i16 x, i16 y) {
  for (auto it = m_gadgets.rbegin(); it != m_gadgets.rend(); ++it) {
    if (!(*it)->visible()) continue;
    const i32 r = (*it)->handlePen(action, x, y);
    if (r != QX_NOT_HANDLED) return r;
  }
  return QX_NOT_HANDLED;
}

CQXFGadget* CQXFGadgetHandler::walk(CQXFGadget* from, u32 direction, CQXFGadget** last) const {
  // A ring of links with no gadget that can take the focus would walk for ever: a walk visits at
  // most every gadget once.
  CQXFGadget* current = from;
  for (size_t steps = m_gadgets.size(); steps > 0; --steps) {
    CQXFGadget* next = findNode(current->getNeighbour(direction));
    if (!next) return nullptr;
    current = next;
    // Set for hidden or unfocusable gadgets as well, so a caller can carry on from the end of a
    // row even when nothing there took the focus.
    if (last) *last = current;
    if (current->canFocus() && current->visible()) return current;
  }
  return nullptr;
}

// Moving keys go to the focused gadget first and shift the focus only if it declines, which lets a
// gadget such as the keyboard use the arrows inside itself. Other keys are offered to the whole
// list.
i32 CQXFGadgetHandler::handleKey(u16 key, u8 navigation) {
  const bool move = key == QXF_VK_UP || key == QXF_VK_DOWN || key == QXF_VK_LEFT || key == QXF_VK_RIGHT ||
                    key == QXF_VK_ENTER || key == QXF_VK_TAB || key == QXF_KEY_BACK_TAB;
  if (navigation && move) {
    if (!m_focused) return QX_NOT_HANDLED;
    const i32 r = m_focused->handleKey(key, navigation);
    if (r == QX_HANDLED) return QX_HANDLED;
    // Enter activates but does not move the focus, so the gadget's own answer is final.
    if (key == QXF_VK_ENTER) return r;
    CQXFGadget* found = nullptr;
    CQXFGadget* last = m_focused;
    switch (key) {
      case QXF_VK_UP: found = walk(m_focused, QXF_LINK_UP, nullptr); break;
      case QXF_VK_RIGHT: found = walk(m_focused, QXF_LINK_RIGHT, nullptr); break;
      case QXF_VK_DOWN: found = walk(m_focused, QXF_LINK_DOWN, nullptr); break;
      case QXF_VK_LEFT: found = walk(m_focused, QXF_LINK_LEFT, nullptr); break;
      case QXF_VK_TAB:
        // Tab runs along the row to the right and, when that gives nothing, goes down from the
        // last gadget reached. If A links right to a hidden B and B links no further, the second
        // walk starts at B; with no right link at all it starts at A.
        found = walk(m_focused, QXF_LINK_RIGHT, &last);
        if (!found) found = walk(last, QXF_LINK_DOWN, nullptr);
        break;
      default:  // reverse Tab
        found = walk(m_focused, QXF_LINK_LEFT, &last);
        if (!found) found = walk(last, QXF_LINK_UP, nullptr);
        break;
    }
    if (found) {
      setFocus(found->id());
      return QX_HANDLED;
    }
    return r;
  }
  // Done before the loop, so that all gadgets see the same key with shift and caps already
  // applied.
  if (m_keyboard) key = m_keyboard->translateChar(key, navigation);
  for (auto it = m_gadgets.rbegin(); it != m_gadgets.rend(); ++it) {
    const i32 r = (*it)->handleKey(key, navigation);
    if (r != QX_NOT_HANDLED) return r;
  }
  return QX_NOT_HANDLED;
}

i32 CQXFGadgetHandler::routeText(const QXChar* text) {
  for (auto& g : m_gadgets) g->handleInputText(text);
  return QX_OK;
}

void CQXFGadgetHandler::updateAll() {
  for (auto& g : m_gadgets) g->tick();
}

void CQXFGadgetHandler::drawAll(u8 fade) {
  for (auto& g : m_gadgets) {
    if (g->visible()) g->drawGadget(fade);
  }
}

void CQXFGadgetHandler::invalidateAll() {
  for (auto& g : m_gadgets) g->invalidate();
}

bool CQXFGadgetHandler::anyNeedsRedraw() const {
  for (const auto& g : m_gadgets) {
    if (g->needsRedraw()) return true;
  }
  return false;
}

void CQXFGadgetHandler::layoutAll() {
  for (auto& g : m_gadgets) g->layout();
}

void CQXFGadgetHandler::layoutGadget(u16 id) {
  if (CQXFGadget* g = findNode(id)) g->layout();
}

// Finds the smallest rectangle around all gadgets, hidden ones included. Gadgets at x 10 with
// width 50 and at x 40 with width 60 give x 10 and width 90. With no gadgets, the given width and
// height are taken as right and bottom edges and turned into sizes.
void CQXFGadgetHandler::extent(QXRect* rect) const {
  if (m_gadgets.empty()) {
    rect->width = static_cast<i16>(rect->width - rect->x);
    rect->height = static_cast<i16>(rect->height - rect->y);
    return;
  }
  i32 left = 32767, top = 32767, right = 0, bottom = 0;
  for (const auto& g : m_gadgets) {
    const QXRect& r = g->rect();
    left = std::min<i32>(left, r.x);
    top = std::min<i32>(top, r.y);
    right = std::max<i32>(right, r.x + r.width);
    bottom = std::max<i32>(bottom, r.y + r.height);
  }
  *rect = QXRect{static_cast<i16>(left), static_cast<i16>(top), static_cast<i16>(right - left),
                 static_cast<i16>(bottom - top)};
}

// An unknown id leaves the focus where it was. Whether the gadget can take the focus is not tested
// here; walk() does that for key moves.
void CQXFGadgetHandler::setFocus(u16 id) {
  CQXFGadget* g = findNode(id);
  if (!g) return;
  if (m_focused) m_focused->setFocus(false);
  g->setFocus(true);
  m_focused = g;
}

u16 CQXFGadgetHandler::focusedId() const { return m_focused ? m_focused->id() : QX_NONE; }

void CQXFGadgetHandler::setValue(u16 id, u32 value) {
  if (CQXFGadget* g = findNode(id)) g->setValue(value);
}

// An unknown id gives 0, which a caller cannot tell from a gadget whose value is 0.
u32 CQXFGadgetHandler::getValue(u16 id) {
  CQXFGadget* g = findNode(id);
  return g ? g->getValue() : 0;
}

void CQXFGadgetHandler::setText(u16 id, const QXChar* text) {
  if (CQXFGadget* g = findNode(id)) g->setText(text);
}

const QXChar* CQXFGadgetHandler::getText(u16 id) {
  CQXFGadget* g = findNode(id);
  return g ? g->getText() : nullptr;
}

void CQXFGadgetHandler::replaceText(u16 id, const QXChar* pattern, const QXChar* value) {
  if (CQXFGadget* g = findNode(id)) g->replaceInText(pattern, value);
}

void CQXFGadgetHandler::setFont(u16 id, u16 font) {
  if (CQXFGadget* g = findNode(id)) g->setFont(font);
}

void CQXFGadgetHandler::setVisible(u16 id, bool flag) {
  if (CQXFGadget* g = findNode(id)) g->setVisible(flag);
  // A change of visibility lays out the whole form again, not just this gadget.
  layoutAll();
}

bool CQXFGadgetHandler::isVisible(u16 id) const {
  CQXFGadget* g = findNode(id);
  return g && g->visible();
}

void CQXFGadgetHandler::setPlacement(u16 id, const GadgetAttachSpec& x, const GadgetAttachSpec& y) {
  CQXFGadget* g = findNode(id);
  if (!g) return;
  // Everything is marked before and after, since the new layout may move more gadgets than this
  // one and both old and new places need drawing.
  invalidateAll();
  g->setAttachments(x, y);
  layoutAll();
  invalidateAll();
}

void CQXFGadgetHandler::getRect(u16 id, QXRect* out) const {
  if (CQXFGadget* g = findNode(id)) g->getRect(out);
}

CQXFGadget* CQXFGadgetHandler::getGadget(u16 id) const {
  CQXFGadget* g = findNode(id);
  return g ? g->getSelf() : nullptr;
}

u16 CQXFGadgetHandler::getLink(u16 id, u32 direction) const {
  CQXFGadget* g = findNode(id);
  return g ? g->getNeighbour(direction) : QX_NONE;
}

// Gives the chosen member 1 and the others 0. An id that is not in the group therefore switches
// the whole group off.
void CQXFGadgetHandler::setGroupValue(u16 group, u16 selectedId) {
  for (auto& g : m_gadgets) {
    if (g->group() == group) g->setValue(g->id() == selectedId ? 1 : 0);
  }
}

u16 CQXFGadgetHandler::indexOf(u16 id) const {
  // QX_NONE stands for "no gadget", as in an unused link, so it must not match a gadget that has
  // no id. If two gadgets share an id, the earlier one is found.
  if (id == QX_NONE) return QX_NONE;
  for (size_t i = 0; i < m_gadgets.size(); ++i) {
    if (m_gadgets[i]->id() == id) return static_cast<u16>(i);
  }
  return QX_NONE;
}

CQXFGadget* CQXFGadgetHandler::findNode(u16 id) const {
  const u16 index = indexOf(id);
  return index == QX_NONE ? nullptr : m_gadgets[index].get();
}

// Stores count and focus, then a class tag and the state of each gadget in list order. Reading
// creates nothing: the form must already be built with the same gadgets in the same order, and a
// different count or tag ends it with an error. Gadgets read before such an error keep their
// restored state.
i32 CQXFGadgetHandler::serialise(CQXFStateStream& stream) {
  u16 count = this->count();
  u16 focusId = focusedId();
  i32 status = CQXFStateStream::serialiseInt16(stream, &count, 1, 1);
  if (status == QX_OK) status = CQXFStateStream::serialiseInt16(stream, &focusId, 1, 1);
  if (status < 0) return QXFReport(*this, status);
  const bool reading = stream.mode == QXF_STREAM_READ_DB || stream.mode == QXF_STREAM_READ_MEMORY;
  if (reading && count != this->count()) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  for (auto& g : m_gadgets) {
    char tag[QXF_TAG_SIZE] = {};
    std::memcpy(tag, g->getName(), QXF_TAG_SIZE);
    status = CQXFStateStream::serialiseBytes(stream, QXF_TAG_SIZE, tag, 1);
    if (status < 0) return QXFReport(*this, status);
    // A stored tag need not end in a zero: compare the ten bytes, never past them.
    if (reading && std::memcmp(tag, g->getName(), QXF_TAG_SIZE) != 0) {
      return QXFReport(*this, QX_ERR_MISSING_OBJECT);
    }
    status = g->serialise(stream);
    if (status < 0) return QXFReport(*this, status);
    // Restored values and captions can change a gadget's size.
    g->layout();
  }
  // Comes last, so a failed load does not move the focus; a stored QX_NONE leaves the present
  // focus alone.
  if (reading && focusId != QX_NONE) setFocus(focusId);
  return QX_OK;
}
