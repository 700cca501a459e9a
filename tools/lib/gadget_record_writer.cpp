#include "tools/lib/gadget_record_writer.h"

#include "base/qx_bytes.h"

void WriteCapSkin(QXByteWriter& w, const CapSkinDesc& skin) {
  w.u16be(skin.left);
  w.u16be(skin.middle);
  w.u16be(skin.right);
  w.u8v(skin.alpha);
}

std::vector<u8> WriteButtonBody(const ButtonRecordDesc& desc) {
  QXByteWriter w;
  w.u16be(desc.caption);
  WriteCapSkin(w, desc.normal);
  WriteCapSkin(w, desc.pressed);
  WriteCapSkin(w, desc.focused);
  w.u16be(desc.font);
  w.u16be(desc.fixedWidth);
  return w.bytes();
}

std::vector<u8> WriteSliderbarBody(const SliderbarRecordDesc& desc) {
  QXByteWriter w;
  w.u16be(desc.track);
  w.u8v(desc.trackAlpha);
  w.u16be(desc.focusedTrack);
  w.u8v(desc.focusedAlpha);
  w.u16be(desc.thumb);
  w.u8v(desc.step);
  return w.bytes();
}

std::vector<u8> WriteLabelBody(const LabelRecordDesc& desc) {
  QXByteWriter w;
  w.u16be(desc.text);
  w.u16be(desc.width);
  w.u16be(desc.height);
  w.u16be(desc.font);
  return w.bytes();
}

std::vector<u8> WriteCheckboxBody(const CheckboxRecordDesc& desc) {
  QXByteWriter w;
  w.u16be(desc.caption);
  w.u16be(desc.group);
  w.u16be(desc.off);
  w.u16be(desc.on);
  w.u8v(desc.alpha);
  w.u16be(desc.focusedOff);
  w.u16be(desc.focusedOn);
  w.u8v(desc.focusedAlpha);
  w.u16be(desc.gap);
  w.u16be(desc.textWidth);
  w.u16be(desc.textHeight);
  w.u16be(desc.font);
  return w.bytes();
}

std::vector<u8> WriteGraphicBody(const GraphicRecordDesc& desc) {
  QXByteWriter w;
  w.u16be(desc.blob);
  w.u8v(desc.alpha);
  w.u16be(desc.width);
  w.u16be(desc.height);
  return w.bytes();
}

std::vector<u8> WriteLinkBody(const LinkRecordDesc& desc) {
  QXByteWriter w;
  w.u16be(desc.width);
  w.u16be(desc.font);
  for (const auto& colour : desc.colours) w.append(colour, 3);
  w.u16be(desc.label);
  w.u16be(desc.address);
  w.u16be(desc.altText);
  return w.bytes();
}

std::vector<u8> WriteTimerBody(const TimerRecordDesc& desc) {
  QXByteWriter w;
  w.u16be(desc.width);
  w.u16be(desc.height);
  w.u16be(desc.font);
  w.u32be(desc.startSeconds);
  w.u8v(desc.counting);
  w.u16be(desc.placeholder);
  w.u16be(desc.pattern);
  return w.bytes();
}
