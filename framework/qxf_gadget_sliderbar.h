// A horizontal slider from 0 to 100: a track blob with a thumb on it. Left and right move it by a step,
// the pen sets it where it lands, and every change sends the form control code 2 with the value.
#pragma once

#include "framework/qxf_gadget.h"

struct SliderbarCreateDesc : GadgetCreateDesc {
  u16 track = QX_NONE;
  u8 trackAlpha = 255;
  u16 focusedTrack = QX_NONE;
  u8 focusedAlpha = 255;
  u16 thumb = QX_NONE;
  u8 step = 25;
};

class CQXFGadgetSliderbar : public CQXFGadget {
 public:
  CQXFGadgetSliderbar();
  explicit CQXFGadgetSliderbar(CQXFObject* owner);

  i32 serialise(CQXFStateStream& stream) override;
  i32 draw(const QXRect& screen, u8 fade) override;
  void drawFocus(const QXRect& screen) override;
  i32 create(const GadgetCreateDesc& desc) override;
  i32 handleKey(u16 key, u8 navigation) override;
  i32 handlePen(u32 action, i16 x, i16 y) override;
  void layout() override;
  // Taken as signed and clamped to 0..100; sends nothing.
  void setValue(u32 value) override;
  CQXFGadget* getSelf() override { return this; }

 private:
  void notifyChanged();
  // The track's left edge for a rectangle, the track centred in it.
  i16 trackX(const QXRect& rect) const;

  u16 m_track = QX_NONE;
  u16 m_focusedTrack = QX_NONE;
  u16 m_thumb = QX_NONE;
  u8 m_alpha = 255;
  u8 m_focusedAlpha = 255;
  u8 m_step = 25;
};
