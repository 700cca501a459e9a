// A framed grid of rows and columns: each column a share of the inner width, an alignment and a kind
// (text or picture); each row one cell per column with a value the owner may attach. A selection bar
// follows the keys and the pen, a second bar marks the row last chosen, and a scroll bar appears when
// the rows do not fit. Choosing a row (Enter, or lifting the pen on it) tells the form.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "framework/qxf_gadget.h"
#include "framework/qxf_gadget_scrollbar.h"

constexpr u8 QXF_TABLE_SCROLL_BAR = 2;
constexpr u8 QXF_COLUMN_PICTURE = 1;

struct QXFTableColumn {
  u8 flags = 0;  // QXF_COLUMN_PICTURE, else a text column
  u16 percent = 0;
  u16 width = 0;  // worked out by layout
  u16 x = 0;      // relative to the gadget
  u32 alignment = 0;
};

struct TableCreateDesc : GadgetCreateDesc {
  i16 width = 0;
  i16 height = 0;
  u8 flags = 0;
  u16 rowsShown = 1;
  QXFBoxStyle box;
  u16 chosenColour = 0;
  u8 chosenAlpha = 255;
  QXFScrollBarStyle scroll;
  u16 font = QX_NONE;
  std::vector<QXFTableColumn> columns;
};

class CQXFGadgetTable : public CQXFGadget {
 public:
  CQXFGadgetTable();
  explicit CQXFGadgetTable(CQXFObject* owner);

  i32 serialise(CQXFStateStream& stream) override;
  i32 draw(const QXRect& screen, u8 fade) override;
  void drawFocus(const QXRect&) override {}
  i32 create(const GadgetCreateDesc& desc) override;
  i32 handleKey(u16 key, u8 navigation) override;
  i32 handlePen(u32 action, i16 x, i16 y) override;
  void layout() override;
  u32 getValue() override { return 0; }
  void setValue(u32) override {}
  const QXChar* getText() override { return nullptr; }
  void setText(const QXChar*) override {}
  void replaceInText(const QXChar*, const QXChar*) override {}
  // The form hands the gadget out by id (the game fills and reads it through that).
  CQXFGadget* getSelf() override { return this; }

  // Appends an empty row (the first becomes the selection); its index.
  u16 addRow();
  void setCellText(u32 column, u16 row, const QXChar* text, u32 value);
  // A string resource for a text column, a blob id for a picture column.
  void setCell(u32 column, u16 row, u16 id, u32 value);
  void replaceInCellText(u32 column, u16 row, const QXChar* pattern, const QXChar* value);
  const QXChar* getCellText(u32 column, u16 row) const;
  u16 getCellBlob(u32 column, u16 row) const;
  u32 getCellValue(u32 column, u16 row) const;
  void setChosenRow(u16 row);
  void clearRows();
  // The selected row becomes the chosen one and the form hears of it.
  void notifyRowChosen();

  u16 rowCount() const { return static_cast<u16>(m_rowCells.size()); }
  u16 firstRow() const { return m_firstRow; }
  u16 selectedRow() const { return m_selected; }
  u16 chosenRow() const { return m_chosen; }
  u16 rowHeight() const { return m_rowHeight; }
  i16 innerWidth() const { return m_innerWidth; }
  bool scrollBarShown() const;
  const QXFScrollBar& scrollBar() const { return m_bar; }
  const std::vector<QXFTableColumn>& columns() const { return m_columns; }

 private:
  struct Cell {
    u16 blob = QX_NONE;
    std::optional<QXString> text;
    u32 value = 0;
  };
  using Row = std::vector<Cell>;

  Cell* cell(u32 column, u16 row);
  const Cell* cell(u32 column, u16 row) const;
  bool isTextColumn(u32 column) const;
  void pullSelectionIntoView();
  i32 serialiseRows(CQXFStateStream& stream, u16 count);

  u16 m_marginX = 0;
  u16 m_marginY = 0;
  i16 m_innerWidth = 0;
  u8 m_flags = 0;
  u16 m_rowsShown = 1;
  u16 m_rowHeight = 0;
  u16 m_firstRow = 0;
  u16 m_selected = QX_NONE;
  u16 m_chosen = QX_NONE;
  QXFBoxStyle m_box;
  u16 m_chosenColour = 0;
  u8 m_chosenAlpha = 255;
  QXFScrollBar m_bar;
  u16 m_font = QX_NONE;
  std::vector<QXFTableColumn> m_columns;
  std::vector<std::unique_ptr<Row>> m_rowCells;  // top row first
};
