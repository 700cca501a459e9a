// A long text word-wrapped in a filled, framed box, with a vertical scroll bar when it has more lines
// than fit. The up and down keys and the arrows scroll it a line at a time; the track moves the view
// to the thumb under the pen.
#pragma once

#include "framework/qxf_gadget.h"
#include "framework/qxf_gadget_parts.h"
#include "framework/qxf_gadget_scrollbar.h"

struct ScrollTextCreateDesc : GadgetCreateDesc {
  i16 width = -1;   // -1: as wide as the form leaves beside the position
  i16 height = -1;  // -1: down to the bottom of the form
  u16 font = QX_NONE;
  QXFBoxStyle box;
  QXFScrollBarStyle scroll;
};

class CQXFGadgetScrollText : public CQXFGadget {
 public:
  CQXFGadgetScrollText();
  explicit CQXFGadgetScrollText(CQXFObject* owner);

  i32 serialise(CQXFStateStream& stream) override;
  i32 draw(const QXRect& screen, u8 fade) override;
  i32 create(const GadgetCreateDesc& desc) override;
  i32 handleKey(u16 key, u8 navigation) override;
  i32 handlePen(u32 action, i16 x, i16 y) override;
  void layout() override;
  void setValue(u32 value) override;
  void setText(const QXChar* text) override;
  void replaceInText(const QXChar* pattern, const QXChar* value) override;
  // The form hands the gadget out by id (the game fills and reads it through that).
  CQXFGadget* getSelf() override { return this; }

  u16 firstVisibleLine() const { return m_firstLine; }
  u16 visibleLines() const { return m_visibleLines; }
  u16 lineCount() const { return m_lineCount; }
  i16 wrapWidth() const { return m_wrapWidth; }
  const QXFTextBlock& lines() const { return m_lines; }
  bool scrollBarShown() const { return m_barShown != 0; }
  const QXFScrollBar& scrollBar() const { return m_bar; }

 private:
  // Size, wrapping and scroll bar geometry.
  void measure();

  i16 m_fieldWidth = 0;
  i16 m_fieldHeight = 0;
  i16 m_wrapWidth = 0;
  i16 m_textHeight = 0;
  u16 m_font = 0;
  u16 m_firstLine = 0;
  u16 m_visibleLines = 0;
  u16 m_lineCount = 0;
  QXFTextBlock m_lines;
  QXFBoxStyle m_box;
  u8 m_barShown = 1;
  QXFScrollBar m_bar;
};
