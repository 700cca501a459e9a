// A framed, scrolling list whose rows are gadgets of their own (labels, graphics, buttons, check boxes,
// slider bars, links). The rows live in a form of the list's own, which the list moves to one row's
// place at a time before that row is drawn, ticked or given a key or the pen; what the rows send that
// form is dropped, and only the list's own row-chosen event reaches the real form. A selected row
// follows the keys and the pen, a highlighted row marks the last choice, and an optional scroll bar
// shows and moves the view.
#pragma once

#include <memory>

#include "framework/qxf_gadget.h"
#include "framework/qxf_gadget_parts.h"
#include "framework/qxf_gadget_scrollbar.h"

class CQXFListRows;

constexpr u8 QXF_LIST_SCROLL_BAR = 2;

struct ListCreateDesc : GadgetCreateDesc {
  i16 width = 0;
  i16 height = 0;
  u8 flags = 0;
  u16 rowHeight = QX_NONE;  // smallest row pitch; 0xFFFF none
  QXFBoxStyle box;          // frame and background
  u16 highlightColour = 0;
  u8 highlightAlpha = 255;
  QXFScrollBarStyle scroll;
};

class CQXFGadgetList : public CQXFGadget {
 public:
  CQXFGadgetList();
  explicit CQXFGadgetList(CQXFObject* owner);
  ~CQXFGadgetList() override;

  i32 serialise(CQXFStateStream& stream) override;
  i32 draw(const QXRect& screen, u8 fade) override;
  void drawFocus(const QXRect&) override {}
  i32 create(const GadgetCreateDesc& desc) override;
  i32 handleKey(u16 key, u8 navigation) override;
  i32 handlePen(u32 action, i16 x, i16 y) override;
  void tick() override;
  void layout() override;
  void setValue(u32) override {}
  u32 getValue() override { return 0; }
  void setText(const QXChar*) override {}
  const QXChar* getText() override { return nullptr; }
  void replaceInText(const QXChar*, const QXChar*) override {}
  CQXFGadget* getSelf() override { return this; }
  void setFont(u16) override {}

  // The form the row gadgets belong to: a row kind is made with it as its owner.
  CQXFForm* rowForm() const;
  // Adds a row gadget made with rowForm() as its owner: the descriptor's kind fields are the caller's,
  // the placement (at the alignment's x in the row, y 0), padding and focus colours the list's. The
  // row never holds the focus; the first row becomes the selection. Takes ownership of the gadget.
  i32 addRow(GadgetCreateDesc& desc, CQXFGadget* row);
  // Rows of the framework's kinds; a label or check box caption is as wide as the list inside.
  i32 addLabelRow(u16 id, u32 alignment, u16 font, const QXChar* text);
  i32 addGraphicRow(u16 id, u32 alignment, u16 blob, u8 alpha);
  i32 addButtonRow(u16 id, u32 alignment, const QXFCapSet& normal, const QXFCapSet& pressed, u16 font,
                   const QXChar* caption);
  i32 addCheckboxRow(u16 id, u32 alignment, u16 group, u16 off, u16 on, u8 alpha, i16 gap, u16 font,
                     const QXChar* caption);
  i32 addSliderRow(u16 id, u32 alignment, u16 track, u16 thumb, u8 alpha, u8 step);
  i32 addURLRow(u16 id, u32 alignment, u16 font, u16 normalColour, u16 pressedColour, const QXChar* label,
                const QXChar* address, const QXChar* altText);
  void clearRows();
  void removeRow(u16 rowId);
  void removeRowAt(u16 index);
  void highlightRow(u16 index);
  // Moves the selection to a row (brought into view); an index past the last row changes nothing.
  void selectRow(u16 index);
  void highlightRowById(u16 rowId);
  u16 getHighlightedRowId() const;
  void setRowValue(u16 rowId, u32 value);
  void setRowText(u16 rowId, const QXChar* text);
  void replaceRowText(u16 rowId, const QXChar* pattern, const QXChar* value);
  u32 getRowValue(u16 rowId) const;
  const QXChar* getRowText(u16 rowId) const;
  CQXFGadget* getRowGadget(u16 rowId) const;
  void setRowValueAt(u16 index, u32 value);
  void setRowTextAt(u16 index, const QXChar* text);
  void replaceRowTextAt(u16 index, const QXChar* pattern, const QXChar* value);
  u32 getRowValueAt(u16 index) const;
  const QXChar* getRowTextAt(u16 index) const;
  CQXFGadget* getRowGadgetAt(u16 index) const;
  // The selected row becomes the highlighted one and the form hears of it; answers 1.
  i32 notifyRowChosen();

  u16 rowCount() const;
  u16 selectedRow() const { return m_selected; }
  u16 highlightedRow() const { return m_highlighted; }
  u16 firstVisibleRow() const { return m_firstVisible; }
  u16 visibleRows() const { return m_visibleRows; }
  u16 rowPitch() const { return m_rowPitch; }
  const QXFScrollBar& scrollBar() const { return m_bar; }

 private:
  CQXFGadget* row(u16 index) const;
  // Moves the rows' form to the row's slot: content origin at the list's inner origin, `index` rows
  // down, centred in the slot; `screen` chooses screen coordinates over the form's content ones.
  void placeRow(CQXFGadget* row, u16 slot, bool screen);
  // Back to the rows' place as a whole (the list's inner rectangle), between row visits.
  void restoreRowsContent();
  void unfocusRows();
  // The selection kept inside the rows shown (after the view moved).
  void pullSelectionIntoView();
  i32 penOnScrollBar(u32 action, i16 x, i16 y);

  std::unique_ptr<CQXFListRows> m_rows;
  u8 m_flags = 0;
  u16 m_rowHeight = QX_NONE;
  u16 m_rowPitch = 1;
  u16 m_visibleRows = 0;
  i16 m_innerX = 0;
  i16 m_innerWidth = 0;
  i16 m_innerY = 0;
  u16 m_firstVisible = 0;
  u16 m_selected = QX_NONE;
  u16 m_highlighted = QX_NONE;
  QXFBoxStyle m_box;
  u16 m_highlightColour = 0;
  u8 m_highlightAlpha = 255;
  QXFScrollBar m_bar;
};
