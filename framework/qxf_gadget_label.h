// A static text in a bitmap font, wrapped at a given width or at the room the form leaves, drawn at the
// form's fade; it takes no keys, pen actions or focus.
#pragma once

#include "framework/qxf_gadget.h"
#include "framework/qxf_gadget_parts.h"

struct LabelCreateDesc : GadgetCreateDesc {
  u16 width = QX_NONE;   // wrapping width in pixels; 0xFFFF: from the alignment and the form
  u16 height = QX_NONE;  // 0xFFFF: the text's height, at most to the form's bottom
  u16 font = QX_NONE;
};

class CQXFGadgetLabel : public CQXFGadget {
 public:
  CQXFGadgetLabel();
  explicit CQXFGadgetLabel(CQXFObject* owner);

  i32 serialise(CQXFStateStream& stream) override;
  i32 draw(const QXRect& screen, u8 fade) override;
  i32 create(const GadgetCreateDesc& desc) override;
  void layout() override;
  void setValue(u32 value) override;
  void setText(const QXChar* text) override;
  void replaceInText(const QXChar* pattern, const QXChar* value) override;
  void setFont(u16 font) override;
  CQXFGadget* getSelf() override { return this; }

  u16 textHeight() const { return m_textHeight; }
  const QXFTextBlock& lines() const { return m_lines; }

 protected:
  // The label's own fields of the descriptor, and the placement it takes from it.
  void applyLabel(const LabelCreateDesc& desc);
  // Replaces the text shown and measures again.
  void showText(const QXChar* text);
  void measure();

 private:
  u16 m_givenWidth = 0;
  u16 m_givenHeight = 0;
  u16 m_textHeight = 0;
  u16 m_font = QX_NONE;
  QXFTextBlock m_lines;
};
