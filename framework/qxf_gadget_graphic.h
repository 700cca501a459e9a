// One blob centred in the gadget's rectangle; the value is the blob id, so a form changes the picture
// by setting the value. It takes no keys or pen actions and sends nothing.
#pragma once

#include "framework/qxf_gadget.h"

struct GraphicCreateDesc : GadgetCreateDesc {
  u16 blob = QX_NONE;
  u8 alpha = 255;
  u16 width = QX_NONE;   // 0xFFFF: the blob's width
  u16 height = QX_NONE;  // 0xFFFF: the blob's height
};

class CQXFGadgetGraphic : public CQXFGadget {
 public:
  CQXFGadgetGraphic();
  explicit CQXFGadgetGraphic(CQXFObject* owner);

  i32 serialise(CQXFStateStream& stream) override;
  i32 draw(const QXRect& screen, u8 fade) override;
  i32 create(const GadgetCreateDesc& desc) override;
  void layout() override;
  void setValue(u32 value) override;
  CQXFGadget* getSelf() override { return this; }

 private:
  bool hasBlob() const { return m_value != QX_NONE; }
  u16 blob() const { return static_cast<u16>(m_value); }

  u16 m_givenWidth = QX_NONE;
  u16 m_givenHeight = QX_NONE;
  u8 m_alpha = 255;
};
