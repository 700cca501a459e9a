/*
 * Shows a grid of keys on screen and types their characters into the form. buildGrid() maps each
 * cell to the key that covers it, and cursor moves, pen hits and typing look keys up through that
 * map. A typed character goes to the form as an ordinary key, and the gadget handler calls
 * translateChar() to apply shift and caps to ordinary keys before the gadgets see them. Shift
 * lasts for one typed key, caps until it is toggled again.
 */
#include "framework/qxf_gadget_keyboard.h"

#include <algorithm>
#include <new>

#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_gadget_parts.h"
#include "framework/qxf_graphics.h"
#include "base/qx_status.h"
#include "platform/qx_system.h"

namespace {

constexpr u16 kShiftKey = 16;
constexpr u16 kCapsKey = 20;

// Plain ASCII only; accented characters fail this test and pass through translateChar() unchanged.
bool IsLetterOrDigit(u16 key) {
  return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

// How many cells of `cell` pixels a picture of `size` pixels covers (at least its own).
u32 CellsCovered(i16 size, u16 cell) {
  // Rounds up, so a picture of 50 pixels over cells of 24 covers 3. The test also keeps a cell
  // size of 0 out of the division.
  if (size <= 0 || cell == 0) return 1;
  return std::max<u32>(1, (static_cast<u32>(size) + cell - 1) / cell);
}

}  // namespace

CQXFGadgetKeyboard::CQXFGadgetKeyboard() { setName("gdtKybd"); }

CQXFGadgetKeyboard::CQXFGadgetKeyboard(CQXFObject* owner) : CQXFGadget(owner) { setName("gdtKybd"); }

i32 CQXFGadgetKeyboard::create(const GadgetCreateDesc& desc) {
  const i32 status = CQXFGadget::create(desc);
  if (status < 0) return QXFReport(*this, status);
  applyCommon(desc);
  const auto& own = static_cast<const KeyboardCreateDesc&>(desc);
  m_columns = own.columns;
  m_rows = own.rows;
  m_cellWidth = own.cellWidth;
  m_cellHeight = own.cellHeight;
  m_font = own.font;
  // The grid points into m_keys, so the keys must be in place before buildGrid(), and any later
  // change to the vector needs a new grid.
  m_keys = own.keys;
  buildGrid();
  layout();
  return QX_OK;
}

void CQXFGadgetKeyboard::buildGrid() {
  // Cells lie row by row, at column + columns * row, and start empty. Where two keys cover the
  // same cell, the later one in the list gets it.
  m_grid.assign(static_cast<size_t>(m_columns) * m_rows, nullptr);
  for (QXFKeyboardKey& key : m_keys) {
    // A key without a shifted character types the same one in both states.
    if (key.shifted == 0) key.shifted = key.character;
    // A key outside the grid is never reached; a wide key stops at the grid's edge.
    if (key.column >= m_columns || key.row >= m_rows) continue;
    u32 across = 1, down = 1;
    if (key.blobs[QXF_KEY_BLOB_NORMAL] != QX_NONE && m_graphics) {
      across = CellsCovered(m_graphics->blobWidth(key.blobs[QXF_KEY_BLOB_NORMAL]), m_cellWidth);
      down = CellsCovered(m_graphics->blobHeight(key.blobs[QXF_KEY_BLOB_NORMAL]), m_cellHeight);
    }
    // With 10 columns, a key at column 8 that covers 3 cells would end at 11; it is cut to 10 and
    // fills columns 8 and 9.
    const u32 lastColumn = std::min<u32>(key.column + across, m_columns);
    const u32 lastRow = std::min<u32>(key.row + down, m_rows);
    for (u32 row = key.row; row < lastRow; ++row) {
      for (u32 column = key.column; column < lastColumn; ++column) m_grid[column + m_columns * row] = &key;
    }
  }
}

// Null means either outside the grid or a cell without a key, so callers need one test for both.
const QXFKeyboardKey* CQXFGadgetKeyboard::keyAt(u32 column, u32 row) const {
  if (column >= m_columns || row >= m_rows) return nullptr;
  return m_grid[column + m_columns * row];
}

QXRect CQXFGadgetKeyboard::cellRect(u32 column, u32 row) const {
  return {static_cast<i16>(m_rect.x + m_padding + m_cellWidth * column), static_cast<i16>(m_rect.y + m_padding + m_cellHeight * row),
          static_cast<i16>(m_cellWidth), static_cast<i16>(m_cellHeight)};
}

void CQXFGadgetKeyboard::layout() {
  CQXFGadget::layout();
  // The size comes from grid and padding alone: 10 columns of 24 with padding 2 make 244.
  m_rect.width = static_cast<i16>(m_columns * m_cellWidth + 2 * m_padding);
  m_rect.height = static_cast<i16>(m_rows * m_cellHeight + 2 * m_padding);
  m_rect.y = m_y.position;
  m_rect.x = QXFAlignedX(m_x.position, m_rect.width, m_alignment);
}

QXChar CQXFGadgetKeyboard::shownCharacter(const QXFKeyboardKey& key) const {
  // Shift and caps cancel each other: just one of them shows the shifted character, both together
  // the plain one.
  return QXAnsiCharToWide((m_shift != 0) != (m_caps != 0) ? key.shifted : key.character);
}

i32 CQXFGadgetKeyboard::draw(const QXRect& screen, u8 fade) {
  if (!needsRedraw() || m_keys.empty()) return QX_OK;
  const QXFKeyboardKey* cursor = keyAt(m_cursorColumn, m_cursorRow);
  // Goes by keys, not cells, so a key that covers several cells is drawn once.
  for (const QXFKeyboardKey& key : m_keys) {
    u32 state = QXF_KEY_BLOB_NORMAL;
    // Compares keys, so the cursor on any cell of a wide key marks the whole key. The pressed
    // picture wins over the cursor picture, and a state without a picture keeps the one chosen
    // before it.
    if (&key == cursor) {
      if ((m_focused || m_pressed) && key.blobs[QXF_KEY_BLOB_CURSOR] != QX_NONE) state = QXF_KEY_BLOB_CURSOR;
      if (m_pressed && key.blobs[QXF_KEY_BLOB_PRESSED] != QX_NONE) state = QXF_KEY_BLOB_PRESSED;
    }
    const u16 blob = key.blobs[state];
    const i16 x = static_cast<i16>(screen.x + m_padding + m_cellWidth * key.column);
    const i16 y = static_cast<i16>(screen.y + m_padding + m_cellHeight * key.row);
    const i16 w = m_graphics->blobWidth(blob);
    const i16 h = m_graphics->blobHeight(blob);
    if (!m_graphics->isRectDirty(x, y, w, h)) continue;
    const u8 alpha = QXFFadedAlpha(key.alphas[state], fade);
    if (blob != QX_NONE) m_graphics->drawBlob(blob, x, y, 0, alpha);
    const u16 glyph = m_fonts->glyphIndex(shownCharacter(key), m_font);
    if (glyph != QX_NONE) {
      // The character is centred on the key's picture, not on its cell.
      m_graphics->drawBlob(glyph, static_cast<i16>(x + (w - m_graphics->blobWidth(glyph)) / 2),
                           static_cast<i16>(y + (h - m_graphics->blobHeight(glyph)) / 2), 0, alpha);
    }
  }
  return QX_OK;
}

void CQXFGadgetKeyboard::drawFocus(const QXRect& screen) {
  const QXFKeyboardKey* cursor = keyAt(m_cursorColumn, m_cursorRow);
  if (!m_focused || !cursor || cursor->blobs[QXF_KEY_BLOB_PRESSED] != QX_NONE) return;
  const i16 x = static_cast<i16>(screen.x + m_cellWidth * m_cursorColumn + m_padding);
  // The mark is one cell in size, at the cursor, even when the key is wider.
  const i16 y = static_cast<i16>(screen.y + m_cellHeight * m_cursorRow + m_padding);
  const i16 w = static_cast<i16>(m_cellWidth), h = static_cast<i16>(m_cellHeight);
  if (m_graphics->isRectDirty(x, y, w, h)) m_graphics->fillArea(x, y, w, h, 0, m_focusAlpha, m_focusColour);
}

// Turns small letters into capitals while shift or caps is on, such as 97 into 65. Digits and
// capitals come back as they are. Shift is not cleared here; typeKey() does that once the form has
// had the key.
u16 CQXFGadgetKeyboard::translateChar(u16 key, u8 navigation) {
  if (navigation || !IsLetterOrDigit(key) || (!m_shift && !m_caps)) return key;
  if (m_shift) invalidate();
  return key >= 'a' && key <= 'z' ? static_cast<u16>(key - 32) : key;
}

void CQXFGadgetKeyboard::typeKey(u8 column, u8 row) {
  const QXFKeyboardKey* key = keyAt(column, row);
  if (!key || !m_form) return;
  const u8 shiftBefore = m_shift;
  // Sent with navigation off, so the form takes it as a character and not as a cursor move.
  m_form->handleKey(shownCharacter(*key), 0, 0);
  // The keys show their small letters again. Only an ASCII letter or digit has already redrawn
  // them on its way through the form; an accented capital has not.
  if (m_shift == shiftBefore && m_shift != 0) {
    m_shift = 0;
    invalidate();
  }
}

// Steps cell by cell past empty cells and past the rest of a wide key: from a key over columns 2
// to 4, a move right from column 2 ends at 5 if a key is there. One of the two steps must not be
// 0, or the loop would stand still. At the edge the answer is "not handled", which lets the
// handler move the focus on.
i32 CQXFGadgetKeyboard::moveCursor(i32 dColumn, i32 dRow) {
  const QXFKeyboardKey* current = keyAt(m_cursorColumn, m_cursorRow);
  i32 column = m_cursorColumn + dColumn, row = m_cursorRow + dRow;
  for (; column >= 0 && row >= 0 && column < m_columns && row < m_rows; column += dColumn, row += dRow) {
    const QXFKeyboardKey* key = keyAt(static_cast<u32>(column), static_cast<u32>(row));
    if (key && key != current) {
      m_cursorColumn = static_cast<u8>(column);
      m_cursorRow = static_cast<u8>(row);
      invalidate();
      return QX_HANDLED;
    }
  }
  return QX_NOT_HANDLED;
}

i32 CQXFGadgetKeyboard::handleKey(u16 key, u8 navigation) {
  if (navigation) {
    switch (key) {
      case QXF_VK_LEFT: return moveCursor(-1, 0);
      case QXF_VK_RIGHT: return moveCursor(1, 0);
      case QXF_VK_UP: return moveCursor(0, -1);
      case QXF_VK_DOWN: return moveCursor(0, 1);
      case QXF_VK_ENTER:
        if (keyAt(m_cursorColumn, m_cursorRow)) typeKey(m_cursorColumn, m_cursorRow);
        return QX_NOT_HANDLED;
      default: break;
    }
  }
  // Both keys work as toggles and are still reported as not handled, so other gadgets get to see
  // them.
  if (key == kShiftKey || key == kCapsKey) {
    u8& flag = key == kShiftKey ? m_shift : m_caps;
    flag = flag ? 0 : 1;
    invalidate();
  }
  return QX_NOT_HANDLED;
}

// Answers "not handled" throughout, so the handler goes on to offer the action to the gadgets
// behind.
i32 CQXFGadgetKeyboard::handlePen(u32 action, i16 x, i16 y) {
  if (!QXFPenInside(m_rect, x, y)) {
    // Sliding off the keyboard drops the press without typing.
    if (m_pressed) {
      m_pressed = 0;
      invalidate();
    }
    return QX_NOT_HANDLED;
  }
  if (m_columns > 0 && m_rows > 0 && m_cellWidth > 0 && m_cellHeight > 0) {
    // The padding counts as part of the nearest cell. With padding 4 and 10 columns of 24, an
    // offset of 2 gives column 0, and an offset of 246 gives 10, which is cut to 9.
    const i32 column = std::max(0, x - m_padding - m_rect.x) / m_cellWidth;
    const i32 row = std::max(0, y - m_padding - m_rect.y) / m_cellHeight;
    m_cursorColumn = static_cast<u8>(std::min<i32>(column, m_columns - 1));
    m_cursorRow = static_cast<u8>(std::min<i32>(row, m_rows - 1));
  }
  // Movement counts as pressing too, so the marked key follows the pen, and the key under it on
  // release is the one typed.
  if (action != QX_PEN_UP) {
    m_pressed = 1;
    invalidate();
  } else {
    m_pressed = 0;
    typeKey(m_cursorColumn, m_cursorRow);
    invalidate();
  }
  return QX_NOT_HANDLED;
}

// Shift, caps and cursor are not part of the saved state.
i32 CQXFGadgetKeyboard::serialise(CQXFStateStream& stream) {
  const i32 status = CQXFGadget::serialise(stream);
  return status < 0 ? QXFReport(*this, status) : status;
}

void CQXFForm::buildKeyboard(QXFGadgetRecord& record) {
  using F = QXKeyboardFields;
  KeyboardCreateDesc desc;
  static_cast<GadgetCreateDesc&>(desc) = record.common;
  desc.columns = record.u8At(QXGadgetAt<F>(F::Columns));
  desc.rows = record.u8At(QXGadgetAt<F>(F::Rows));
  desc.cellWidth = static_cast<u16>(record.layoutRequired(QXGadgetAt<F>(F::CellWidth)));
  desc.cellHeight = static_cast<u16>(record.layoutRequired(QXGadgetAt<F>(F::CellHeight)));
  desc.font = record.u16At(QXGadgetAt<F>(F::Font));
  // Cells of no size (or of a negative screen value) can hold no key.
  if (!record.ok || static_cast<i16>(desc.cellWidth) <= 0 || static_cast<i16>(desc.cellHeight) <= 0) return;
  const u8 count = record.u8At(QXGadgetAt<F>(F::KeyCount));
  desc.keys.resize(count);
  for (u32 i = 0; i < count; ++i) {
    // The keys follow the fixed fields as items of equal size, so key 2 starts two item lengths
    // after the end of those fields.
    const size_t at = QXGadgetFieldsEnd(F::list) + QXGadgetFieldsEnd(F::item) * static_cast<size_t>(i);
    QXFKeyboardKey& key = desc.keys[i];
    key.column = record.u8At(at + QXGadgetItemAt<F>(F::Column));
    key.row = record.u8At(at + QXGadgetItemAt<F>(F::Row));
    key.character = record.u8At(at + QXGadgetItemAt<F>(F::Character));
    key.shifted = record.u8At(at + QXGadgetItemAt<F>(F::Shifted));
    for (u32 s = 0; s < 3; ++s) {
      // Picture and alpha fields alternate, one pair for each key state, hence the step of 2.
      key.blobs[s] = record.u16At(at + QXGadgetItemAt<F>(static_cast<u8>(F::Normal + 2 * s)));
      key.alphas[s] = record.u8At(at + QXGadgetItemAt<F>(static_cast<u8>(F::NormalAlpha + 2 * s)));
    }
  }
  record.form.gadgetHandler->addGadget(desc, new (std::nothrow) CQXFGadgetKeyboard(&record.form));
}
