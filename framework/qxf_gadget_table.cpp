/*
 * Shows rows of text or picture cells in columns sized by percentage, with an optional scroll bar.
 * m_selected is the row that keys and pen move; m_chosen is the one last confirmed by Enter or pen
 * release, or set through setChosenRow. layout is the common step after such changes: it places
 * the columns, scrolls until the selection is in view and marks the table for redraw. Scrolling by
 * the bar works the other way and first moves the selection into the view. The columns have to be
 * set by create before rows are added, as a row gets its cells from them.
 */
#include "framework/qxf_gadget_table.h"

#include <algorithm>
#include <new>

#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_gadget_parts.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_utils.h"
#include "base/qx_status.h"

CQXFGadgetTable::CQXFGadgetTable() : CQXFGadgetTable(nullptr) {}

CQXFGadgetTable::CQXFGadgetTable(CQXFObject* owner) : CQXFGadget(owner) {
  setName("gdtTable");
  m_focusable = 1;
}

i32 CQXFGadgetTable::create(const GadgetCreateDesc& desc) {
  const i32 status = CQXFGadget::create(desc);
  if (status < 0) return QXFReport(*this, status);
  // Existing rows were sized for the old columns, so they go before the new ones arrive.
  clearRows();
  applyCommon(desc);
  const auto& own = static_cast<const TableCreateDesc&>(desc);
  m_rect.width = own.width;
  m_rect.height = own.height;
  m_flags = own.flags;
  // No rows shown would leave the row height undefined: such a table shows one.
  m_rowsShown = std::max<u16>(own.rowsShown, 1);
  // Whole pixels only: a height of 100 with 3 rows gives 33 each and leaves one pixel over.
  m_rowHeight = static_cast<u16>(std::max<i32>(m_rect.height, 0) / m_rowsShown);
  m_selected = m_chosen = QX_NONE;
  m_marginX = m_marginY = 2;
  m_firstRow = 0;
  m_box = own.box;
  m_chosenColour = own.chosenColour;
  m_chosenAlpha = own.chosenAlpha;
  m_bar.style = own.scroll;
  m_bar.upPressed = m_bar.downPressed = 0;
  m_font = own.font;
  if (m_padding == 0) m_padding = 2;
  m_columns = own.columns;
  layout();
  return QX_OK;
}

// The answer depends on the row count, so a new row can bring the bar in and narrow the columns.
// addRow therefore has to call layout.
bool CQXFGadgetTable::scrollBarShown() const { return (m_flags & QXF_TABLE_SCROLL_BAR) && m_rowsShown < rowCount(); }

void CQXFGadgetTable::layout() {
  CQXFGadget::layout();
  m_rect.x = QXFAlignedX(m_x.position, m_rect.width, m_alignment);
  m_rect.y = m_y.position;
  m_innerWidth = static_cast<i16>(m_rect.width - 2 * m_marginX);
  if (scrollBarShown() && m_graphics) {
    m_bar.measure(*m_graphics, m_rect.width, m_rect.height);
    m_innerWidth = static_cast<i16>(m_innerWidth - m_bar.width);
  }
  // Columns follow one another from the left margin. A table 204 wide without a bar has 200 inside
  // its margins, so a first column of 30 percent is 60 wide and the next starts at 62.
  i32 x = m_marginX;
  for (QXFTableColumn& column : m_columns) {
    column.x = static_cast<u16>(x);
    column.width = static_cast<u16>(std::max<i32>(m_innerWidth, 0) * column.percent / 100);
    x += column.width;
  }
  // Keeps the selection visible with the smallest scroll: 5 rows shown from row 0 and row 7
  // selected make row 3 the first.
  if (m_selected != QX_NONE) {
    if (m_selected < m_firstRow) m_firstRow = m_selected;
    else if (m_selected - m_firstRow >= m_rowsShown) m_firstRow = static_cast<u16>(m_selected - m_rowsShown + 1);
  }
  invalidate();
}

i32 CQXFGadgetTable::draw(const QXRect& screen, u8) {
  if (!needsRedraw()) return QX_OK;
  QXFDrawFramedBox(*m_graphics, screen, m_box);
  const auto bar = [&](u16 row, u16 colour, u8 alpha) {
    m_graphics->fillArea(static_cast<i16>(screen.x + m_marginX),
                         static_cast<i16>(screen.y + m_rowHeight * (row - m_firstRow) + m_marginY), m_innerWidth,
                         static_cast<i16>(m_rowHeight - 2 * m_marginY), 0, alpha, colour);
  };
  const auto shown = [&](u16 row) { return row != QX_NONE && row >= m_firstRow && row - m_firstRow < m_rowsShown; };
  // The chosen bar is drawn first, so on a row that is both chosen and selected the focus colour
  // lies on top.
  if (shown(m_chosen)) bar(m_chosen, m_chosenColour, m_chosenAlpha);
  if (m_focused && m_selected != QX_NONE) {
    if (shown(m_selected)) {
      bar(m_selected, m_focusColour, m_focusAlpha);
    } else {
      // A selection outside the view gets no bar in this pass; layout scrolls to it and marks the
      // table for another draw.
      layout();
    }
  }
  if (scrollBarShown()) m_bar.draw(*m_graphics, screen.x, screen.y, screen.height, m_firstRow, m_rowsShown, rowCount());
  const i16 lineHeight = m_fonts->getLineHeight(m_font);
  const i32 cellHeight = m_rowHeight - 2 * m_marginY;
  for (u16 k = 0; k < m_rowsShown && m_firstRow + k < rowCount(); ++k) {
    const Row& cells = *m_rowCells[m_firstRow + k];
    const i32 y = screen.y + m_marginY + k * m_rowHeight;
    for (size_t c = 0; c < m_columns.size() && c < cells.size(); ++c) {
      const QXFTableColumn& column = m_columns[c];
      const i32 x = screen.x + column.x;
      if (!(column.flags & QXF_COLUMN_PICTURE)) {
        if (cells[c].text) {
          m_fonts->drawText(cells[c].text->c_str(), static_cast<i16>(x), static_cast<i16>(y + (cellHeight - lineHeight) / 2),
                            static_cast<i16>(column.width), static_cast<i32>(column.alignment), m_font, 255);
        }
      } else if (cells[c].blob != QX_NONE) {
        const i16 w = m_graphics->blobWidth(cells[c].blob);
        // For pictures 1 centres, 2 aligns right and other values align left. In a column 60 wide
        // a picture of 20 starts 20, 40 or 0 from the column's edge.
        const i32 left = column.alignment == 1 ? x + (column.width - w) / 2 : column.alignment == 2 ? x + column.width - w : x;
        m_graphics->drawBlob(cells[c].blob, static_cast<i16>(left),
                             static_cast<i16>(y + (cellHeight - m_graphics->blobHeight(cells[c].blob)) / 2), 0, 255);
      }
    }
  }
  return QX_OK;
}

i32 CQXFGadgetTable::handleKey(u16 key, u8 navigation) {
  if (!navigation) return QX_NOT_HANDLED;
  // The selection does not wrap. Up on the first row and down on the last come back as not
  // handled, so the caller can still use the key.
  if (key == QXF_VK_UP && m_selected != QX_NONE && m_selected > 0) {
    --m_selected;
    layout();
    return QX_HANDLED;
  }
  if (key == QXF_VK_DOWN && m_selected != QX_NONE && m_selected + 1 < rowCount()) {
    ++m_selected;
    layout();
    return QX_HANDLED;
  }
  if (key == QXF_VK_ENTER && m_selected != QX_NONE) {
    notifyRowChosen();
    return QX_HANDLED;
  }
  return QX_NOT_HANDLED;
}

void CQXFGadgetTable::pullSelectionIntoView() {
  if (m_selected == QX_NONE || rowCount() == 0) return;
  // This is the last row in view, or the last row there is. With 5 rows shown from row 3 of 20 it
  // is 7, so a selection of 2 becomes 3 and one of 9 becomes 7.
  const u16 last = static_cast<u16>(std::min<u32>(m_firstRow + m_rowsShown - 1u, rowCount() - 1u));
  if (m_selected < m_firstRow) m_selected = m_firstRow;
  else if (m_selected > last) m_selected = last;
}

i32 CQXFGadgetTable::handlePen(u32 action, i16 x, i16 y) {
  if (action == QXF_PEN_PASS) return QX_HANDLED;
  if (!QXFPenInside(m_rect, x, y)) {
    if (m_bar.release()) invalidate();
    return QX_NOT_HANDLED;
  }
  if (scrollBarShown() && x >= m_rect.x + m_bar.x) {
    bool redraw = false;
    const QXFScrollPick pick = m_bar.onPen(action, static_cast<i16>(y - m_rect.y), &redraw);
    if (redraw) invalidate();
    if (pick == QXFScrollPick::Up) {
      if (m_firstRow > 0) --m_firstRow;
      // Without this, layout would scroll straight back to a selection that has just left the
      // view.
      pullSelectionIntoView();
      layout();
    } else if (pick == QXFScrollPick::Down) {
      if (m_firstRow + m_rowsShown < rowCount()) ++m_firstRow;
      pullSelectionIntoView();
      layout();
    } else if (pick == QXFScrollPick::Track) {
      m_firstRow = m_bar.trackFirst(static_cast<i16>(y - m_rect.y), m_rowsShown, rowCount(), m_firstRow);
      pullSelectionIntoView();
      layout();
    }
    return QX_HANDLED;
  }
  // A pen that slides off a held bar arrow onto the rows only releases the arrow; this event
  // selects no row.
  if (m_bar.release()) {
    invalidate();
    return QX_HANDLED;
  }
  if (rowCount() > 0) {
    // With rows of 20 and row 3 first, a pen 45 below the table's top gives (45 - 2) / 20 = 2 and
    // so row 5. The clamp makes the empty space under the last row count as that row.
    const i32 offset = m_rowHeight ? (y - m_marginY - m_rect.y) / m_rowHeight : 0;
    m_selected = static_cast<u16>(std::clamp<i32>(m_firstRow + offset, 0, rowCount() - 1));
    // Press and move only shift the selection; the release confirms it.
    if (action == QX_PEN_UP) notifyRowChosen();
  }
  invalidate();
  return QX_HANDLED;
}

u16 CQXFGadgetTable::addRow() {
  auto row = std::make_unique<Row>(m_columns.size());
  m_rowCells.push_back(std::move(row));
  const u16 index = static_cast<u16>(m_rowCells.size() - 1);
  // The first row added becomes the selection, as the keys do nothing while there is none.
  if (m_selected == QX_NONE) m_selected = index;
  layout();
  return index;
}

bool CQXFGadgetTable::isTextColumn(u32 column) const {
  return column < m_columns.size() && !(m_columns[column].flags & QXF_COLUMN_PICTURE);
}

CQXFGadgetTable::Cell* CQXFGadgetTable::cell(u32 column, u16 row) {
  // The row is tested before its cells are looked at. Null covers a missing row and a missing
  // column alike, and the callers turn it into no change or an empty result.
  if (row >= rowCount() || column >= m_rowCells[row]->size()) return nullptr;
  return &(*m_rowCells[row])[column];
}

const CQXFGadgetTable::Cell* CQXFGadgetTable::cell(u32 column, u16 row) const {
  if (row >= rowCount() || column >= m_rowCells[row]->size()) return nullptr;
  return &(*m_rowCells[row])[column];
}

void CQXFGadgetTable::setCellText(u32 column, u16 row, const QXChar* text, u32 value) {
  Cell* c = cell(column, row);
  if (!c || !isTextColumn(column)) return;
  // A null text empties the cell but the value is still stored.
  if (text) c->text = QXString(text);
  else c->text.reset();
  c->value = value;
  invalidate();
}

void CQXFGadgetTable::setCell(u32 column, u16 row, u16 id, u32 value) {
  if (column >= m_columns.size()) return;
  // The kind of column decides what id means: a string to load or a picture to show. A string that
  // loads empty leaves the cell's old text and value in place.
  if (isTextColumn(column)) {
    const QXString text = QXFLoadText(m_resources, id);
    if (!text.empty()) setCellText(column, row, text.c_str(), value);
    return;
  }
  if (Cell* c = cell(column, row)) {
    c->blob = id;
    c->value = value;
    invalidate();
  }
}

void CQXFGadgetTable::replaceInCellText(u32 column, u16 row, const QXChar* pattern, const QXChar* value) {
  Cell* c = cell(column, row);
  if (!c || !isTextColumn(column) || !c->text) return;
  // Room for the old text, one copy of the value and the terminator: a text of 6 and a value of 3
  // give 10.
  const size_t capacity = c->text->size() + QXFStrLen(value) + 1;
  QXString buffer(capacity, u'\0');
  QXFStrCopy(buffer.data(), capacity, c->text->c_str());
  QXFStrReplace(buffer.data(), capacity, pattern, value);
  // The string was created at full capacity, so it is cut at the terminator; otherwise its size
  // would count the zeros behind the text.
  buffer.resize(QXFStrLen(buffer.c_str()));
  c->text = std::move(buffer);
}

const QXChar* CQXFGadgetTable::getCellText(u32 column, u16 row) const {
  const Cell* c = cell(column, row);
  // The pointer leads into the cell's own string and holds only until that text is replaced or the
  // row removed.
  return c && isTextColumn(column) && c->text ? c->text->c_str() : nullptr;
}

u16 CQXFGadgetTable::getCellBlob(u32 column, u16 row) const {
  const Cell* c = cell(column, row);
  // A missing cell or a text column gives 0, not QX_NONE.
  return c && column < m_columns.size() && !isTextColumn(column) ? c->blob : 0;
}

u32 CQXFGadgetTable::getCellValue(u32 column, u16 row) const {
  const Cell* c = cell(column, row);
  // A result of 0 can mean a missing cell as well as a stored 0.
  return c ? c->value : 0;
}

void CQXFGadgetTable::setChosenRow(u16 row) {
  // A row that does not exist clears the choice. Unlike a choice by key or pen, this sends the
  // form nothing.
  m_chosen = row < rowCount() ? row : QX_NONE;
  layout();
}

void CQXFGadgetTable::clearRows() {
  m_rowCells.clear();
  m_selected = QX_NONE;
  m_chosen = QX_NONE;  // a chosen bar must not outlive its row
  m_firstRow = 0;
}

void CQXFGadgetTable::notifyRowChosen() {
  // Set before the form is told, so the table already holds the new choice when the form's handler
  // runs. The layout at the end takes in what the handler may have changed.
  m_chosen = m_selected;
  if (m_form) {
    ControlEvent event;
    event.gadgetId = m_id;
    event.code = QXF_CONTROL_TABLE_ROW;
    event.tableRow = m_selected;
    m_form->onCommand(event);
  }
  layout();
}

i32 CQXFGadgetTable::serialiseRows(CQXFStateStream& stream, u16 count) {
  const bool reading = QXFStreamReads(stream);
  for (u16 r = 0; r < count; ++r) {
    // This row is filled only when reading. Its cell count comes from m_columns and is not stored,
    // so the table needs as many columns as it was saved with.
    auto row = std::make_unique<Row>(m_columns.size());
    Row& cells = reading ? *row : *m_rowCells[r];
    for (Cell& c : cells) {
      i32 status = CQXFStateStream::serialiseInt16(stream, &c.blob, 1, 1);
      if (status == QX_OK) status = CQXFStateStream::serialiseInt32(stream, &c.value, 1, 1);
      std::optional<QXString> restored;
      if (status == QX_OK) status = QXFSerialiseText(stream, c.text, &restored);
      if (status < 0) return QXFReport(*this, status);
      if (reading) c.text = std::move(restored);
    }
    // Appended only once complete: after a failure the earlier rows stay and the partial one is
    // dropped.
    if (reading) m_rowCells.push_back(std::move(row));
  }
  return QX_OK;
}

i32 CQXFGadgetTable::serialise(CQXFStateStream& stream) {
  const bool reading = QXFStreamReads(stream);
  u16 count = rowCount();
  i32 status = CQXFStateStream::serialiseInt16(stream, &m_firstRow, 1, 1);
  if (status == QX_OK) status = CQXFStateStream::serialiseInt16(stream, &m_selected, 1, 1);
  if (status == QX_OK) status = CQXFStateStream::serialiseInt16(stream, &m_chosen, 1, 1);
  if (status == QX_OK) status = CQXFStateStream::serialiseInt16(stream, &count, 1, 1);
  if (status < 0) return QXFReport(*this, status);
  if (reading) m_rowCells.clear();
  status = serialiseRows(stream, count);
  // Runs even after a failed read, before the status is returned, so that the indexes fit whatever
  // rows did arrive.
  if (reading) {
    // A stored row index may name a row the record no longer holds.
    const u16 rows = rowCount();
    if (m_selected != QX_NONE && m_selected >= rows) m_selected = rows ? static_cast<u16>(rows - 1) : QX_NONE;
    if (m_chosen >= rows) m_chosen = QX_NONE;
    // With 10 rows and 4 shown the first row can be 6 at most; with fewer rows than shown it is 0.
    m_firstRow = static_cast<u16>(std::min<i32>(m_firstRow, std::max<i32>(rows - m_rowsShown, 0)));
    layout();
  }
  if (status < 0) return status;
  status = CQXFGadget::serialise(stream);
  return status < 0 ? QXFReport(*this, status) : status;
}

void CQXFForm::buildTable(QXFGadgetRecord& record) {
  using F = QXTableFields;
  TableCreateDesc desc;
  static_cast<GadgetCreateDesc&>(desc) = record.common;
  desc.width = record.layoutRequired(QXGadgetAt<F>(F::Width));
  desc.height = record.layoutRequired(QXGadgetAt<F>(F::Height));
  desc.box = QXFBoxStyleAt(record, QXGadgetAt<F>(F::Frame), QXGadgetAt<F>(F::Fill));
  const QXFColourField chosen = QXFColourAt(record, QXGadgetAt<F>(F::Chosen));
  desc.chosenAlpha = chosen.alpha;
  desc.chosenColour = chosen.colour;
  desc.scroll = QXFScrollBarStyleAt(record, QXGadgetAt<F>(F::Arrows), QXGadgetAt<F>(F::Track), QXGadgetAt<F>(F::Thumb));
  desc.flags = record.u8At(QXGadgetAt<F>(F::Flags));
  desc.rowsShown = record.u8At(QXGadgetAt<F>(F::Rows));
  desc.font = record.u16At(QXGadgetAt<F>(F::Font));
  // The row height is the height divided by the rows shown.
  if (!record.ok || desc.rowsShown == 0) return;
  const u8 count = record.u8At(QXGadgetAt<F>(F::ColumnCount));
  desc.columns.resize(count);
  for (u32 i = 0; i < count; ++i) {
    QXFTableColumn& column = desc.columns[i];
    // Column entries lie one after another behind the fixed fields, so entry i starts i entry
    // sizes past the start of the list. A column's x and width are not read here, as layout works
    // them out.
    const size_t at = QXGadgetFieldsEnd(F::list) + QXGadgetFieldsEnd(F::item) * static_cast<size_t>(i);
    column.percent = record.u8At(at + QXGadgetItemAt<F>(F::Percent));
    column.alignment = record.u8At(at + QXGadgetItemAt<F>(F::Alignment));
    column.flags = record.u8At(at + QXGadgetItemAt<F>(F::ColumnFlags));
  }
  record.form.gadgetHandler->addGadget(desc, new (std::nothrow) CQXFGadgetTable(&record.form));
}
