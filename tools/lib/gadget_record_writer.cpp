#include "tools/lib/gadget_record_writer.h"

#include "base/qx_bytes.h"

void WriteCapSkin(QXByteWriter& w, const CapSkinSpec& skin) {
  w.u16be(skin.left);
  w.u16be(skin.middle);
  w.u16be(skin.right);
  w.u8v(skin.alpha);
}

std::vector<u8> WriteButtonBody(const ButtonRecordSpec& spec) {
  QXByteWriter w;
  w.u16be(spec.caption);
  WriteCapSkin(w, spec.normal);
  WriteCapSkin(w, spec.pressed);
  WriteCapSkin(w, spec.focused);
  w.u16be(spec.font);
  w.u16be(spec.fixedWidth);
  return w.bytes();
}

std::vector<u8> WriteSliderbarBody(const SliderbarRecordSpec& spec) {
  QXByteWriter w;
  w.u16be(spec.track);
  w.u8v(spec.trackAlpha);
  w.u16be(spec.focusedTrack);
  w.u8v(spec.focusedAlpha);
  w.u16be(spec.thumb);
  w.u8v(spec.step);
  return w.bytes();
}

std::vector<u8> WriteLabelBody(const LabelRecordSpec& spec) {
  QXByteWriter w;
  w.u16be(spec.text);
  w.u16be(spec.width);
  w.u16be(spec.height);
  w.u16be(spec.font);
  return w.bytes();
}

std::vector<u8> WriteCheckboxBody(const CheckboxRecordSpec& spec) {
  QXByteWriter w;
  w.u16be(spec.caption);
  w.u16be(spec.group);
  w.u16be(spec.off);
  w.u16be(spec.on);
  w.u8v(spec.alpha);
  w.u16be(spec.focusedOff);
  w.u16be(spec.focusedOn);
  w.u8v(spec.focusedAlpha);
  w.u16be(spec.gap);
  w.u16be(spec.textWidth);
  w.u16be(spec.textHeight);
  w.u16be(spec.font);
  return w.bytes();
}

std::vector<u8> WriteGraphicBody(const GraphicRecordSpec& spec) {
  QXByteWriter w;
  w.u16be(spec.blob);
  w.u8v(spec.alpha);
  w.u16be(spec.width);
  w.u16be(spec.height);
  return w.bytes();
}

std::vector<u8> WriteLinkBody(const LinkRecordSpec& spec) {
  QXByteWriter w;
  w.u16be(spec.width);
  w.u16be(spec.font);
  for (const auto& colour : spec.colours) w.append(colour, 3);
  w.u16be(spec.label);
  w.u16be(spec.address);
  w.u16be(spec.altText);
  return w.bytes();
}

std::vector<u8> WriteTimerBody(const TimerRecordSpec& spec) {
  QXByteWriter w;
  w.u16be(spec.width);
  w.u16be(spec.height);
  w.u16be(spec.font);
  w.u32be(spec.startSeconds);
  w.u8v(spec.counting);
  w.u16be(spec.placeholder);
  w.u16be(spec.pattern);
  return w.bytes();
}
