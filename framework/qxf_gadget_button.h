// The push button: a strip of left cap, middles and right cap in one of three skins (normal, pressed,
// focused) with a centred caption in a bitmap font; activating it sends its form control code 1.
#pragma once

#include "framework/qxf_gadget.h"
#include "framework/qxf_gadget_parts.h"

struct ButtonCreateDesc : GadgetCreateDesc {
  QXFCapSet normal;
  QXFCapSet pressed;
  QXFCapSet focused;
  u16 font = QX_NONE;
  u16 fixedWidth = QX_NONE;  // the least inner width in pixels
};

class CQXFGadgetButton : public CQXFGadget {
 public:
  CQXFGadgetButton();
  explicit CQXFGadgetButton(CQXFObject* owner);

  i32 serialise(CQXFStateStream& stream) override;
  i32 draw(const QXRect& screen, u8 fade) override;
  void drawFocus(const QXRect& screen) override;
  i32 create(const GadgetCreateDesc& desc) override;
  i32 handleKey(u16 key, u8 navigation) override;
  i32 handlePen(u32 action, i16 x, i16 y) override;
  void layout() override;
  void setValue(u32 value) override;
  void setText(const QXChar* text) override;
  void replaceInText(const QXChar* pattern, const QXChar* value) override;
  void setFont(u16 font) override;
  CQXFGadget* getSelf() override { return this; }

  void activate();
  bool pressed() const { return m_press.pressed != 0; }

 private:
  void measure();
  bool hasCaption() const { return m_text && !m_text->empty(); }

  QXFPressTracker m_press;
  QXFCapSet m_normal;
  QXFCapSet m_pressed;
  QXFCapSet m_focusedSet;
  u16 m_font = QX_NONE;
  u16 m_fixedWidth = QX_NONE;
};
