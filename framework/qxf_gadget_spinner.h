// A choice of one value out of a cyclic range 0 .. highest index: the current choice's text between a
// back arrow (the left cap) and a forward arrow (the right cap). The left and right keys or taps on
// the arrows step the value with wrap-around and tell the form. A spinner may also hold its own item
// strings and open a drop-down list of them, with a scroll bar of its own, on Enter or a tap on the
// body.
#pragma once

#include <vector>

#include "framework/qxf_gadget.h"
#include "framework/qxf_gadget_parts.h"
#include "framework/qxf_gadget_scrollbar.h"

// The drop-down list's look: its framed box and its scroll bar.
struct SpinnerDropDownStyle {
  QXFBoxStyle box;
  QXFScrollBarStyle scroll;
};

struct SpinnerCreateDesc : GadgetCreateDesc {
  QXFCapSet normal;
  QXFCapSet pressed;
  QXFCapSet focused;
  u16 font = QX_NONE;
  i16 fixedWidth = -1;  // 0xFFFF: none
  u8 highest = 0;
};

class CQXFGadgetSpinner : public CQXFGadget {
 public:
  CQXFGadgetSpinner();
  explicit CQXFGadgetSpinner(CQXFObject* owner);

  i32 serialise(CQXFStateStream& stream) override;
  i32 draw(const QXRect& screen, u8 fade) override;
  void drawFocus(const QXRect& screen) override;
  i32 create(const GadgetCreateDesc& desc) override;
  i32 handleKey(u16 key, u8 navigation) override;
  i32 handlePen(u32 action, i16 x, i16 y) override;
  void layout() override;
  void setValue(u32 index) override;
  void setText(const QXChar* text) override;
  void replaceInText(const QXChar* pattern, const QXChar* value) override;
  // The form hands the gadget out by id (the game fills and reads it through that).
  CQXFGadget* getSelf() override { return this; }

  void enableDropDown(const SpinnerDropDownStyle& style);
  void addItem(const QXChar* text);
  void addItemFromResource(u16 stringId);
  void clearItems();
  void stepBack();
  void stepForward();
  // The open list's rectangle, or the gadget's while it is closed (in screen coordinates).
  void invalidate();
  bool needsRedraw() const;

  u8 highestIndex() const { return m_highest; }
  bool dropDownOpen() const { return m_open != 0; }
  u16 firstRow() const { return m_firstRow; }
  u16 visibleRows() const { return m_visibleRows; }
  bool listScrollBarShown() const { return m_listBar != 0; }
  QXRect listRect() const;  // relative to the form's content
  i16 rowHeight() const { return m_rowHeight; }
  const QXFScrollBar& listScrollBar() const { return m_bar; }

 private:
  void measure();
  void measureDropDown();
  void scrollToSelection();
  void open();
  void close();
  void notify();
  i32 penClosed(u32 action, i16 x, i16 y);
  i32 penOpen(u32 action, i16 x, i16 y);
  QXRect listScreenRect() const;

  u8 m_backPressed = 0;
  u8 m_bodyPressed = 0;
  u8 m_forwardPressed = 0;
  QXFCapSet m_normal;
  QXFCapSet m_pressed;
  QXFCapSet m_focusedSet;
  u16 m_font = QX_NONE;
  i16 m_fixedWidth = -1;
  u8 m_highest = 0;
  u8 m_open = 0;
  u32 m_savedValue = 0;
  u8 m_dropDown = 0;
  SpinnerDropDownStyle m_style;
  QXRect m_list{};  // relative to the gadget
  u16 m_firstRow = 0;
  i16 m_rowX = 0;
  i16 m_rowWidth = 0;
  i16 m_rowTop = 0;
  i16 m_rowHeight = 0;
  u16 m_rowsHeight = 0;
  u16 m_visibleRows = 0;
  u8 m_listBar = 0;
  QXFScrollBar m_bar;  // relative to the list
  std::vector<QXString> m_items;
};
