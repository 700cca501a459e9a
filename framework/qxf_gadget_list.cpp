/*
 * Runs a scrolling list whose rows are gadgets held by a private form. Before a row is drawn,
 * ticked or given input, placeRow() moves that form's content rectangle to the row's slot, and
 * restoreRowsContent() puts it back afterwards. Selection, highlight and first visible row are
 * indexes into the same handler, and layout() brings them into line with the row sizes, scrolling
 * until the selection shows. Code that changes rows or indexes therefore ends in layout(), and
 * code that scrolls must first move the selection into the new view, or layout() would scroll
 * back.
 */
#include "framework/qxf_gadget_list.h"

#include <algorithm>
#include <new>

#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_gadget_button.h"
#include "framework/qxf_gadget_checkbox.h"
#include "framework/qxf_gadget_graphic.h"
#include "framework/qxf_gadget_label.h"
#include "framework/qxf_gadget_sliderbar.h"
#include "framework/qxf_gadget_url.h"
#include "framework/qxf_graphics.h"
#include "base/qx_status.h"

namespace {

// The rows stand this far inside the highlight bar, so that a row's first letter keeps off the bar's
// edge and the list's frame.
constexpr i16 kRowIndent = 2;

}  // namespace

// The rows' form: its gadget handler holds the rows and its content rectangle is the row being served.
// Commands and events from the rows keep the form's defaults, so they go no further.
class CQXFListRows : public CQXFForm {
 public:
  explicit CQXFListRows(CQXFGadgetList& list) : m_list(list) {
    setName("gdtLst");
    setParent(&list);
  }
  // Calls that arrive at the rows' form itself are turned over to the list, which knows the slot
  // of each row and sets the content rectangle before it serves one.
  i32 serialise(CQXFStateStream& stream) override { return m_list.serialise(stream); }
  i32 handlePen(u32 action, i16 x, i16 y) override { return m_list.handlePen(action, x, y); }
  i32 update() override {
    m_list.tick();
    return QX_OK;
  }

 private:
  CQXFGadgetList& m_list;
};

// The rows' form gets a reference to a list still under construction; its constructor only stores
// it and sets it as parent.
CQXFGadgetList::CQXFGadgetList() : m_rows(new CQXFListRows(*this)) {
  setName("gdtLst");
  m_focusable = 1;
}

CQXFGadgetList::CQXFGadgetList(CQXFObject* owner) : CQXFGadget(owner), m_rows(new CQXFListRows(*this)) {
  setName("gdtLst");
  m_focusable = 1;
}

// Defined here because the header only declares CQXFListRows, and unique_ptr needs the complete
// type to delete it.
CQXFGadgetList::~CQXFGadgetList() = default;

CQXFForm* CQXFGadgetList::rowForm() const { return m_rows.get(); }

// Until create() has run there is no gadget handler, and the list counts as empty.
u16 CQXFGadgetList::rowCount() const { return m_rows->gadgetHandler ? m_rows->gadgetHandler->count() : 0; }

CQXFGadget* CQXFGadgetList::row(u16 index) const {
  return m_rows->gadgetHandler ? m_rows->gadgetHandler->gadgetAt(index) : nullptr;
}

i32 CQXFGadgetList::create(const GadgetCreateDesc& desc) {
  const i32 status = CQXFGadget::create(desc);
  if (status < 0) return QXFReport(*this, status);
  // Creating a list again keeps its handler but drops the rows of the previous use.
  if (m_rows->gadgetHandler) {
    m_rows->gadgetHandler->removeAll();
  } else {
    m_rows->gadgetHandler.reset(new (std::nothrow) CQXFGadgetHandler(m_rows.get()));
    if (!m_rows->gadgetHandler) return QXFReport(*this, QX_ERR_NO_MEMORY);
  }
  applyCommon(desc);
  const auto& own = static_cast<const ListCreateDesc&>(desc);
  // The size must be in place before layout(), which derives the visible rows and the inner width
  // from it.
  m_rect.width = own.width;
  m_rect.height = own.height;
  m_rowPitch = static_cast<u16>(std::max<i16>(own.height, 1));
  m_flags = own.flags;
  m_box = own.box;
  m_highlightColour = own.highlightColour;
  m_highlightAlpha = own.highlightAlpha;
  m_rowHeight = own.rowHeight;
  m_bar.style = own.scroll;
  m_bar.upPressed = m_bar.downPressed = 0;
  if (m_padding == 0) m_padding = 2;
  // Cleared before layout(), which would otherwise scroll towards a selection left from earlier
  // rows.
  m_selected = m_highlighted = QX_NONE;
  m_firstVisible = 0;
  layout();
  return QX_OK;
}

void CQXFGadgetList::layout() {
  CQXFGadget::layout();
  m_rect.y = m_y.position;
  m_rect.x = QXFAlignedX(m_x.position, m_rect.width, m_alignment);
  i32 pitch = m_rect.height;
  // All rows share one pitch. addRow() puts every row at y 0, so they overlap in the handler and
  // the extent's height is that of the tallest row, not the sum.
  if (rowCount() > 0) {
    QXRect extent{};
    m_rows->gadgetHandler->extent(&extent);
    pitch = extent.height;
  }
  if (m_rowHeight != QX_NONE && pitch < m_rowHeight) pitch = m_rowHeight;
  // Rows of no height (or a list of none) still step by a pixel: the pitch divides.
  m_rowPitch = static_cast<u16>(std::clamp<i32>(pitch, 1, 0xFFFF));
  // Only whole rows count: with a tallest row of 14, a smallest pitch of 20 and a list height of
  // 90, the pitch is 20 and 4 rows show, with 10 pixels left over.
  m_visibleRows = static_cast<u16>(std::max<i32>(m_rect.height, 0) / m_rowPitch);
  m_innerX = m_padding;
  m_innerY = 1;
  m_innerWidth = static_cast<i16>(m_rect.width - 2 * m_padding);
  // The bar takes its width from the rows: a list 120 wide with padding 2 has 116 inside, and 106
  // beside a bar of 10.
  if ((m_flags & QXF_LIST_SCROLL_BAR) && m_graphics) {
    m_bar.measure(*m_graphics, m_rect.width, m_rect.height);
    m_innerWidth = static_cast<i16>(m_innerWidth - m_bar.width);
  }
  restoreRowsContent();
  // Scrolls just far enough to show the selection. With 4 rows shown from row 0 and row 5
  // selected, the first visible row becomes 5 - 4 + 1 = 2, so rows 2 to 5 show.
  if (m_selected != QX_NONE) {
    // A row taller than the list leaves none wholly shown: the selection is then the top row.
    const u16 shown = std::max<u16>(m_visibleRows, 1);
    if (m_selected < m_firstVisible) m_firstVisible = m_selected;
    else if (m_selected >= m_firstVisible + shown) m_firstVisible = static_cast<u16>(m_selected - shown + 1);
  }
  invalidate();
}

void CQXFGadgetList::restoreRowsContent() {
  // In the form's content coordinates. The content width is set only here; placeRow() leaves it
  // alone and relies on an earlier layout().
  m_rows->content = QXRect{static_cast<i16>(m_rect.x + m_innerX + kRowIndent), static_cast<i16>(m_rect.y + m_innerY),
                           static_cast<i16>(m_innerWidth - 2 * kRowIndent), m_rect.height};
}

void CQXFGadgetList::placeRow(CQXFGadget* r, u16 slot, bool screen) {
  const QXRect origin = screen && m_form ? m_form->contentRect() : QXRect{};
  // Centres the row in its slot: a row of 14 in a pitch of 20 moves down 3 pixels, so in slot 2 it
  // starts 2 * 20 + 3 = 43 pixels below the inner top.
  const i32 shift = (m_rowPitch - r->rect().height) / 2;
  m_rows->content.x = static_cast<i16>(origin.x + m_rect.x + m_innerX + kRowIndent);
  m_rows->content.y = static_cast<i16>(origin.y + m_rect.y + m_innerY + slot * m_rowPitch + shift);
  m_rows->content.height = static_cast<i16>(m_rect.height - 2 * shift);
}

void CQXFGadgetList::tick() {
  // Rows outside the view get no ticks, so anything a row does over time pauses while it is
  // scrolled away.
  for (u16 slot = 0; slot < m_visibleRows; ++slot) {
    CQXFGadget* r = row(static_cast<u16>(m_firstVisible + slot));
    if (!r) break;
    placeRow(r, slot, true);
    r->tick();
  }
  restoreRowsContent();
}

i32 CQXFGadgetList::draw(const QXRect& screen, u8 fade) {
  if (!needsRedraw()) return QX_OK;
  // Painted from back to front: box, highlight bar, selection bar, scroll bar, then the rows,
  // whose text and pictures must end up above the bars.
  QXFDrawFramedBox(*m_graphics, screen, m_box);
  const auto bar = [&](u16 index, u16 colour, u8 alpha) {
    m_graphics->fillArea(static_cast<i16>(screen.x + m_innerX),
                         static_cast<i16>(screen.y + m_innerY + m_rowPitch * (index - m_firstVisible)), m_innerWidth,
                         static_cast<i16>(m_rowPitch), 0, alpha, colour);
  };
  // The lower bound is needed because the difference is a signed int: a row above the view gives a
  // negative number, which would pass the last test.
  const auto shown = [&](u16 index) {
    return index != QX_NONE && index >= m_firstVisible && index - m_firstVisible < m_visibleRows;
  };
  if (shown(m_highlighted)) bar(m_highlighted, m_highlightColour, m_highlightAlpha);
  // The selection bar shows only while the list has the focus; the highlight bar shows regardless.
  if (m_focused && m_selected != QX_NONE) {
    if (shown(m_selected)) {
      bar(m_selected, m_focusColour, m_focusAlpha);
    } else if (m_visibleRows > 0) {
      layout();
    }
  }
  const u16 count = rowCount();
  if ((m_flags & QXF_LIST_SCROLL_BAR) && count > 0) {
    m_bar.draw(*m_graphics, screen.x, screen.y, screen.height, m_firstVisible, m_visibleRows, count);
  }
  for (u16 slot = 0; slot < m_visibleRows; ++slot) {
    CQXFGadget* r = row(static_cast<u16>(m_firstVisible + slot));
    if (!r) break;
    placeRow(r, slot, true);
    r->drawGadget(fade);
  }
  restoreRowsContent();
  return QX_OK;
}

i32 CQXFGadgetList::handleKey(u16 key, u8 navigation) {
  const u16 count = rowCount();
  if (navigation && key == QXF_VK_UP) {
    // At the first row, as at the last one below, the key is reported as not handled instead of
    // wrapping round, which leaves it to the caller.
    if (m_selected == QX_NONE || m_selected == 0) return QX_NOT_HANDLED;
    --m_selected;
    layout();
    return QX_HANDLED;
  }
  if (navigation && key == QXF_VK_DOWN) {
    if (m_selected == QX_NONE || m_selected + 1 >= count) return QX_NOT_HANDLED;
    ++m_selected;
    layout();
    return QX_HANDLED;
  }
  CQXFGadget* selected = m_selected == QX_NONE ? nullptr : row(m_selected);
  if (navigation && key == QXF_VK_ENTER) {
    if (m_selected == QX_NONE) return QX_NOT_HANDLED;
    if (!selected) return QX_HANDLED;
    placeRow(selected, static_cast<u16>(m_selected - m_firstVisible), true);
    // The row gets Enter first, but its answer is dropped: the choice is reported either way.
    // notifyRowChosen() looks the row up again by index, so this pointer is not used after the
    // call.
    selected->handleKey(key, navigation);
    restoreRowsContent();
    return notifyRowChosen();
  }
  if (!selected) return QX_NOT_HANDLED;
  // Other keys go to the selected row and its answer is passed on. The slot cannot be negative
  // here as long as layout() has kept the selection at or below the first visible row.
  placeRow(selected, static_cast<u16>(m_selected - m_firstVisible), true);
  const i32 answer = selected->handleKey(key, navigation);
  restoreRowsContent();
  return answer;
}

void CQXFGadgetList::pullSelectionIntoView() {
  const u16 count = rowCount();
  if (count == 0) return;
  if (m_selected != QX_NONE && m_selected < m_firstVisible) {
    m_selected = m_firstVisible;
    return;
  }
  // The last row of the view, or of the list if that ends sooner. With first row 3, 4 rows shown
  // and 20 in the list this is row 6, so a selection of 9 moves to 6. Having no selection also
  // picks this row.
  const u16 last = static_cast<u16>(std::min<u32>(m_firstVisible + std::max<u16>(m_visibleRows, 1) - 1, count - 1u));
  if (m_selected == QX_NONE || m_selected > last) m_selected = last;
}

i32 CQXFGadgetList::penOnScrollBar(u32 action, i16 x, i16 y) {
  // The pen gets here from the rows' side only while an arrow is held: sliding off the bar lets go
  // of the arrow, and the action is used up without choosing a row.
  if (x < m_rect.x + m_bar.x) {
    m_bar.release();
    invalidate();
    return QX_HANDLED;
  }
  bool redraw = false;
  const u16 count = rowCount();
  const QXFScrollPick pick = m_bar.onPen(action, static_cast<i16>(y - m_rect.y), &redraw);
  if (redraw) invalidate();
  switch (pick) {
    case QXFScrollPick::Up:
      if (m_firstVisible > 0) {
        --m_firstVisible;
        // Scrolling up can only lose the selection at the bottom: with 4 rows shown, going from
        // first row 3 to 2 pushes a selection of 6 out, and it moves to 5.
        if (m_selected == QX_NONE || m_selected >= m_firstVisible + m_visibleRows) pullSelectionIntoView();
      }
      layout();
      break;
    case QXFScrollPick::Down:
      if (m_firstVisible + m_visibleRows < count) {
        ++m_firstVisible;
        // Scrolling down can only lose the selection at the top, so it moves to the new first row.
        if (m_selected != QX_NONE && m_selected < m_firstVisible) m_selected = m_firstVisible;
      }
      layout();
      break;
    case QXFScrollPick::Track:
      if (count == 0) break;
      m_firstVisible = m_bar.trackFirst(static_cast<i16>(y - m_rect.y), m_visibleRows, count, m_firstVisible);
      // Dragging can jump either way, so both ends of the view are checked before layout() follows
      // the selection.
      pullSelectionIntoView();
      layout();
      break;
    default: break;
  }
  return QX_HANDLED;
}

i32 CQXFGadgetList::handlePen(u32 action, i16 x, i16 y) {
  if (action == QXF_PEN_PASS) return QX_NOT_HANDLED;
  if (!QXFPenInside(m_rect, x, y)) {
    if (m_bar.release()) invalidate();
    return QX_NOT_HANDLED;
  }
  // An arrow pressed earlier keeps the pen with the scroll bar even when x is now over the rows.
  const bool held = m_bar.upPressed || m_bar.downPressed;
  if ((m_flags & QXF_LIST_SCROLL_BAR) && (x >= m_rect.x + m_bar.x || held)) return penOnScrollBar(action, x, y);

  const u16 count = rowCount();
  if (count > 0) {
    // The strip left below the last whole row counts as the next row: at pitch 20, a pen 85 pixels
    // down gives (85 - 1) / 20 = 4, one past 4 shown rows, and the next layout() scrolls it in.
    // The clamp stops at the last row.
    const i32 offset = (y - m_innerY - m_rect.y) / m_rowPitch;
    m_selected = static_cast<u16>(std::clamp<i32>(m_firstVisible + offset, 0, count - 1));
  }
  bool taken = false;
  for (u16 slot = 0; slot < m_visibleRows; ++slot) {
    CQXFGadget* r = row(static_cast<u16>(m_firstVisible + slot));
    if (!r) break;
    // Each shown row receives the action, not just the selected one, in coordinates relative to
    // its own origin. The pen arrives in the form's content coordinates, so the rows are placed
    // without the screen origin.
    placeRow(r, slot, false);
    const i32 answer = r->handlePen(action, static_cast<i16>(x - m_rows->content.x),
                                    static_cast<i16>(y - m_rows->content.y));
    if (answer == QX_HANDLED) taken = true;
  }
  restoreRowsContent();
  // Lifting the pen chooses the row only if no row took the action itself, as a row with its own
  // control may do.
  if (m_selected != QX_NONE && action == QX_PEN_UP && !taken) notifyRowChosen();
  invalidate();
  return QX_HANDLED;
}

i32 CQXFGadgetList::notifyRowChosen() {
  CQXFGadget* chosen = m_selected == QX_NONE ? nullptr : row(m_selected);
  if (!chosen) return QX_HANDLED;
  // Set before the event, so that a form asking for the highlighted row while it handles the
  // command already gets the new one.
  m_highlighted = m_selected;
  if (m_form) {
    ControlEvent event;
    event.gadgetId = m_id;
    event.code = QXF_CONTROL_LIST_ROW;
    event.listRow = m_selected;
    event.listRowGadgetId = chosen->id();
    event.listRowGadget = chosen->getSelf();
    m_form->onCommand(event);
  }
  layout();
  return QX_HANDLED;
}

void CQXFGadgetList::unfocusRows() {
  // The list holds the focus for its rows, so this runs after the handler's contents change, in
  // case a row has become focused.
  for (u16 i = 0; i < rowCount(); ++i) {
    if (row(i)->focused()) row(i)->setFocus(false);
  }
}

i32 CQXFGadgetList::addRow(GadgetCreateDesc& desc, CQXFGadget* r) {
  if (!r) return QX_ERR_NO_MEMORY;
  if (!m_rows->gadgetHandler) {
    // Ownership has already passed to this method, so the row is freed when there is no handler to
    // take it.
    delete r;
    return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  }
  desc.x = GadgetAttachSpec{};
  desc.y = GadgetAttachSpec{};
  // The position is the point the row is aligned to: with an inner width of 116 it is 116 for
  // alignment 2, 58 for alignment 1 and 0 otherwise.
  desc.x.position = desc.alignment == 2 ? m_innerWidth : desc.alignment == 1 ? static_cast<i16>(m_innerWidth / 2) : 0;
  // Rows have no neighbours to move to; up and down change the list's selection instead.
  for (u16& link : desc.neighbours) link = QX_NONE;
  desc.padding = static_cast<u16>(m_padding);
  desc.focusColour = m_focusColour;
  desc.focusAlpha = m_focusAlpha;
  const i32 status = m_rows->gadgetHandler->addGadget(desc, r);
  if (status < 0) return status;
  unfocusRows();
  if (m_selected == QX_NONE) m_selected = 0;
  // The new row may be taller than the others and so change the pitch of them all.
  layout();
  return status;
}

i32 CQXFGadgetList::addLabelRow(u16 id, u32 alignment, u16 font, const QXChar* text) {
  LabelCreateDesc desc;
  desc.id = id;
  desc.alignment = alignment;
  desc.font = font;
  desc.text = text;
  // Held at 0 or more, because a negative width would wrap in the unsigned field: -4 would become
  // 65532. The height stays unset, so the label takes that of its text.
  desc.width = static_cast<u16>(std::max<i16>(m_innerWidth, 0));
  return addRow(desc, new (std::nothrow) CQXFGadgetLabel(m_rows.get()));
}

i32 CQXFGadgetList::addGraphicRow(u16 id, u32 alignment, u16 blob, u8 alpha) {
  GraphicCreateDesc desc;
  desc.id = id;
  desc.alignment = alignment;
  desc.blob = blob;
  desc.alpha = alpha;
  return addRow(desc, new (std::nothrow) CQXFGadgetGraphic(m_rows.get()));
}

i32 CQXFGadgetList::addButtonRow(u16 id, u32 alignment, const QXFCapSet& normal, const QXFCapSet& pressed, u16 font,
                                 const QXChar* caption) {
  ButtonCreateDesc desc;
  desc.id = id;
  desc.alignment = alignment;
  desc.normal = normal;
  desc.pressed = pressed;
  desc.font = font;
  desc.text = caption;
  return addRow(desc, new (std::nothrow) CQXFGadgetButton(m_rows.get()));
}

i32 CQXFGadgetList::addCheckboxRow(u16 id, u32 alignment, u16 group, u16 off, u16 on, u8 alpha, i16 gap, u16 font,
                                   const QXChar* caption) {
  CheckboxCreateDesc desc;
  desc.id = id;
  desc.alignment = alignment;
  desc.group = group;
  desc.off = off;
  desc.on = on;
  desc.alpha = alpha;
  desc.gap = gap;
  desc.font = font;
  desc.text = caption;
  desc.textWidth = static_cast<u16>(std::max<i16>(m_innerWidth, 0));
  return addRow(desc, new (std::nothrow) CQXFGadgetCheckbox(m_rows.get()));
}

i32 CQXFGadgetList::addSliderRow(u16 id, u32 alignment, u16 track, u16 thumb, u8 alpha, u8 step) {
  SliderbarCreateDesc desc;
  desc.id = id;
  desc.alignment = alignment;
  desc.track = track;
  desc.trackAlpha = alpha;
  desc.thumb = thumb;
  desc.step = step;
  return addRow(desc, new (std::nothrow) CQXFGadgetSliderbar(m_rows.get()));
}

i32 CQXFGadgetList::addURLRow(u16 id, u32 alignment, u16 font, u16 normalColour, u16 pressedColour,
                              const QXChar* label, const QXChar* address, const QXChar* altText) {
  URLCreateDesc desc;
  desc.id = id;
  desc.alignment = alignment;
  desc.font = font;
  desc.colours[0] = normalColour;
  // Only the colours at indexes 0 and 2 are given; the one between keeps the descriptor's default.
  desc.colours[2] = pressedColour;
  desc.label = label;
  desc.address = address;
  desc.altText = altText;
  return addRow(desc, new (std::nothrow) CQXFGadgetURL(m_rows.get()));
}

void CQXFGadgetList::clearRows() {
  if (m_rows->gadgetHandler) m_rows->gadgetHandler->removeAll();
  m_selected = m_highlighted = QX_NONE;
  m_firstVisible = 0;
  layout();
}

void CQXFGadgetList::removeRowAt(u16 index) {
  CQXFGadget* r = row(index);
  if (!r) return;
  // The highlight stays on its row: one above it moving away moves its index up.
  if (m_highlighted == index) m_highlighted = QX_NONE;
  else if (m_highlighted != QX_NONE && m_highlighted > index) --m_highlighted;
  m_rows->gadgetHandler->removeGadget(r->id());
  unfocusRows();
  const u16 count = rowCount();
  // The selection keeps its index and so passes to the row that followed. Only when the end is cut
  // off does it step back: removing row 4 of 5 while it is selected selects row 3.
  if (m_selected != QX_NONE && m_selected >= count) m_selected = count > 0 ? static_cast<u16>(count - 1) : QX_NONE;
  // A view starting past the end goes back to the top, and layout() then scrolls down to the
  // selection if needed.
  if (m_firstVisible >= count) m_firstVisible = 0;
  layout();
}

void CQXFGadgetList::removeRow(u16 rowId) {
  if (m_rows->gadgetHandler) removeRowAt(m_rows->gadgetHandler->indexOf(rowId));
}

void CQXFGadgetList::highlightRow(u16 index) {
  // An index past the last row clears the highlight, whereas selectRow() ignores one. The form is
  // not told.
  m_highlighted = index < rowCount() ? index : QX_NONE;
  layout();
}

void CQXFGadgetList::selectRow(u16 index) {
  if (index >= rowCount()) return;
  m_selected = index;
  layout();
}

void CQXFGadgetList::highlightRowById(u16 rowId) {
  highlightRow(m_rows->gadgetHandler ? m_rows->gadgetHandler->indexOf(rowId) : QX_NONE);
}

u16 CQXFGadgetList::getHighlightedRowId() const {
  CQXFGadget* r = m_highlighted == QX_NONE ? nullptr : row(m_highlighted);
  return r ? r->id() : QX_NONE;
}

CQXFGadget* CQXFGadgetList::getRowGadget(u16 rowId) const {
  return m_rows->gadgetHandler ? m_rows->gadgetHandler->getGadget(rowId) : nullptr;
}

CQXFGadget* CQXFGadgetList::getRowGadgetAt(u16 index) const {
  CQXFGadget* r = row(index);
  return r ? r->getSelf() : nullptr;
}

void CQXFGadgetList::setRowValueAt(u16 index, u32 value) {
  if (CQXFGadget* r = row(index)) {
    r->setValue(value);
    // A new value or text may change the row's height, and with it the shared pitch and the number
    // of rows shown.
    layout();
  }
}

void CQXFGadgetList::setRowTextAt(u16 index, const QXChar* text) {
  if (CQXFGadget* r = row(index)) {
    r->setText(text);
    layout();
  }
}

void CQXFGadgetList::replaceRowTextAt(u16 index, const QXChar* pattern, const QXChar* value) {
  if (CQXFGadget* r = row(index)) {
    r->replaceInText(pattern, value);
    layout();
  }
}

u32 CQXFGadgetList::getRowValueAt(u16 index) const {
  CQXFGadget* r = row(index);
  // A missing row also answers 0, so the caller cannot tell it from a row whose value is 0.
  return r ? r->getValue() : 0;
}

const QXChar* CQXFGadgetList::getRowTextAt(u16 index) const {
  CQXFGadget* r = row(index);
  return r ? r->getText() : nullptr;
}

void CQXFGadgetList::setRowValue(u16 rowId, u32 value) {
  if (m_rows->gadgetHandler) setRowValueAt(m_rows->gadgetHandler->indexOf(rowId), value);
}

void CQXFGadgetList::setRowText(u16 rowId, const QXChar* text) {
  if (m_rows->gadgetHandler) setRowTextAt(m_rows->gadgetHandler->indexOf(rowId), text);
}

void CQXFGadgetList::replaceRowText(u16 rowId, const QXChar* pattern, const QXChar* value) {
  if (m_rows->gadgetHandler) replaceRowTextAt(m_rows->gadgetHandler->indexOf(rowId), pattern, value);
}

u32 CQXFGadgetList::getRowValue(u16 rowId) const {
  return m_rows->gadgetHandler ? getRowValueAt(m_rows->gadgetHandler->indexOf(rowId)) : 0;
}

const QXChar* CQXFGadgetList::getRowText(u16 rowId) const {
  return m_rows->gadgetHandler ? getRowTextAt(m_rows->gadgetHandler->indexOf(rowId)) : nullptr;
}

i32 CQXFGadgetList::serialise(CQXFStateStream& stream) {
  // The list adds nothing of its own to the stream: rows, selection and scroll position are not
  // written here.
  const i32 status = CQXFGadget::serialise(stream);
  return status < 0 ? QXFReport(*this, status) : status;
}

void CQXFForm::buildList(QXFGadgetRecord& record) {
  using F = QXListFields;
  ListCreateDesc desc;
  static_cast<GadgetCreateDesc&>(desc) = record.common;
  desc.width = record.layoutRequired(QXGadgetAt<F>(F::Width));
  desc.height = record.layoutRequired(QXGadgetAt<F>(F::Height));
  desc.box = QXFBoxStyleAt(record, QXGadgetAt<F>(F::Frame), QXGadgetAt<F>(F::Fill));
  const QXFColourField highlight = QXFColourAt(record, QXGadgetAt<F>(F::Highlight));
  desc.highlightAlpha = highlight.alpha;
  desc.highlightColour = highlight.colour;
  desc.flags = record.u8At(QXGadgetAt<F>(F::Flags));
  desc.rowHeight = static_cast<u16>(record.layoutSize(QXGadgetAt<F>(F::Row)));
  desc.scroll = QXFScrollBarStyleAt(record, QXGadgetAt<F>(F::Arrows), QXGadgetAt<F>(F::Track), QXGadgetAt<F>(F::Thumb));
  // Checked once after all fields have been read, so a record that failed anywhere adds no list. A
  // list built here starts without rows.
  if (!record.ok) return;
  record.form.gadgetHandler->addGadget(desc, new (std::nothrow) CQXFGadgetList(&record.form));
}
