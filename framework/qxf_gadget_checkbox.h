// A two-state box with a wrapped caption beside it. Alone it toggles; in a radio group it is one member
// of which exactly one is on, the form switching the others off. Each activation sends the form control
// code 4 with the group and the new state.
#pragma once

#include "framework/qxf_gadget.h"
#include "framework/qxf_gadget_parts.h"

struct CheckboxCreateDesc : GadgetCreateDesc {
  u16 group = QX_NONE;
  u16 off = QX_NONE;
  u16 on = QX_NONE;
  u8 alpha = 255;
  u16 focusedOff = QX_NONE;
  u16 focusedOn = QX_NONE;
  u8 focusedAlpha = 255;
  i16 gap = 0;
  u16 textWidth = QX_NONE;   // caption area with box and gap; 0xFFFF: the room the form leaves
  u16 textHeight = QX_NONE;  // 0xFFFF: the box's height
  u16 font = QX_NONE;
};

class CQXFGadgetCheckbox : public CQXFGadget {
 public:
  CQXFGadgetCheckbox();
  explicit CQXFGadgetCheckbox(CQXFObject* owner);

  i32 serialise(CQXFStateStream& stream) override;
  i32 draw(const QXRect& screen, u8 fade) override;
  void drawFocus(const QXRect& screen) override;
  i32 create(const GadgetCreateDesc& desc) override;
  i32 handleKey(u16 key, u8 navigation) override;
  i32 handlePen(u32 action, i16 x, i16 y) override;
  void layout() override;
  void setText(const QXChar* text) override;
  void replaceInText(const QXChar* pattern, const QXChar* value) override;
  CQXFGadget* getSelf() override { return this; }

  void activate();
  const QXFTextBlock& lines() const { return m_lines; }

 private:
  void measure();

  QXFPressTracker m_press;
  u16 m_givenTextWidth = QX_NONE;
  u16 m_givenTextHeight = QX_NONE;
  u16 m_off = QX_NONE;
  u16 m_on = QX_NONE;
  u16 m_focusedOff = QX_NONE;
  u16 m_focusedOn = QX_NONE;
  u8 m_alpha = 255;
  u8 m_focusedAlpha = 255;
  u16 m_font = QX_NONE;
  i16 m_gap = 0;
  i16 m_textX = 0;
  i16 m_textY = 0;
  i16 m_textWidth = 0;
  i16 m_textHeight = 0;
  i16 m_boxX = 0;
  i16 m_boxY = 0;
  QXFTextBlock m_lines;
};
