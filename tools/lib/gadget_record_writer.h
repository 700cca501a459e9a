// Bodies of "qFRM" gadget records (the bytes after the 22-byte header) for the button, slider bar,
// label, check box, graphic, link and timer kinds, big-endian. Sizes marked as screen values are
// layout-table indexes; 0xFFFF is none or automatic.
#pragma once

#include <span>
#include <vector>

#include "base/qx_gadget_fields.h"
#include "base/qx_types.h"

struct CapSkinDesc {
  u16 left = QX_NONE;
  u16 middle = QX_NONE;
  u16 right = QX_NONE;
  u8 alpha = 255;
};

struct ButtonRecordDesc {
  u16 caption = QX_NONE;  // string id
  CapSkinDesc normal, pressed, focused;
  u16 font = QX_NONE;
  u16 fixedWidth = QX_NONE;
};

// The defaults of the fields whose kind's default does not serve.
constexpr u8 kSliderDefaultStep = 25;
constexpr u8 kTableDefaultRowsShown = 1;
constexpr u8 kLinkDefaultColours[3][3] = {{0, 0, 255}, {255, 0, 0}, {0, 255, 0}};  // normal, focused, pressed

struct SliderbarRecordDesc {
  u16 track = QX_NONE;
  u8 trackAlpha = 255;
  u16 focusedTrack = QX_NONE;
  u8 focusedAlpha = 255;
  u16 thumb = QX_NONE;
  u8 step = kSliderDefaultStep;
};

struct LabelRecordDesc {
  u16 text = QX_NONE;
  u16 width = QX_NONE;
  u16 height = QX_NONE;
  u16 font = QX_NONE;
};

struct CheckboxRecordDesc {
  u16 caption = QX_NONE;
  u16 group = QX_NONE;
  u16 off = QX_NONE, on = QX_NONE;
  u8 alpha = 255;
  u16 focusedOff = QX_NONE, focusedOn = QX_NONE;
  u8 focusedAlpha = 255;
  u16 gap = QX_NONE;
  u16 textWidth = QX_NONE;
  u16 textHeight = QX_NONE;
  u16 font = QX_NONE;
};

struct GraphicRecordDesc {
  u16 blob = QX_NONE;
  u8 alpha = 255;
  u16 width = QX_NONE;
  u16 height = QX_NONE;
};

struct LinkRecordDesc {
  u16 width = QX_NONE;
  u16 font = QX_NONE;
  u8 colours[3][3] = {{kLinkDefaultColours[0][0], kLinkDefaultColours[0][1], kLinkDefaultColours[0][2]},
                      {kLinkDefaultColours[1][0], kLinkDefaultColours[1][1], kLinkDefaultColours[1][2]},
                      {kLinkDefaultColours[2][0], kLinkDefaultColours[2][1], kLinkDefaultColours[2][2]}};
  u16 label = QX_NONE;
  u16 address = QX_NONE;
  u16 altText = QX_NONE;
};

struct TimerRecordDesc {
  u16 width = QX_NONE;
  u16 height = QX_NONE;
  u16 font = QX_NONE;
  u32 startSeconds = 0;
  u8 counting = 0;
  u16 placeholder = QX_NONE;
  u16 pattern = QX_NONE;  // the template
};

// A record body laid out by its kind's field list (the item list for an item): each field is put at
// its offset, in its size, big-endian. A field not set holds its kind's default: none for ids, blobs,
// fonts, strings and optional sizes, 255 for alphas, opaque black for colours, else 0.
// A colour field's value for GadgetBodyWriter::set: 0xAARRGGBB.
inline u32 GadgetColourValue(u8 alpha, const u8 (&rgb)[3]) {
  return static_cast<u32>(alpha) << 24 | static_cast<u32>(rgb[0]) << 16 | static_cast<u32>(rgb[1]) << 8 | rgb[2];
}

class GadgetBodyWriter {
 public:
  GadgetBodyWriter(std::span<const QXGadgetField> fields, u16 start);
  // A number, id or index; a colour as 0xAARRGGBB, red, green and blue as 0xRRGGBB.
  GadgetBodyWriter& set(u8 field, u32 value);
  GadgetBodyWriter& caps(u8 field, const CapSkinDesc& skin);
  // Up, up pressed, down and down pressed, then their alpha.
  GadgetBodyWriter& arrows(u8 field, const u16 (&blobs)[4], u8 alpha);
  const std::vector<u8>& bytes() const { return bytes_; }

 private:
  void put(size_t at, u32 value, u16 size);
  // A part of a composite field, at its place in the field.
  template <typename Parts>
  void putPart(u8 field, u8 part, u32 value);

  std::span<const QXGadgetField> fields_;
  u16 start_;
  std::vector<u8> bytes_;
};

std::vector<u8> WriteButtonBody(const ButtonRecordDesc& desc);
std::vector<u8> WriteSliderbarBody(const SliderbarRecordDesc& desc);
std::vector<u8> WriteLabelBody(const LabelRecordDesc& desc);
std::vector<u8> WriteCheckboxBody(const CheckboxRecordDesc& desc);
std::vector<u8> WriteGraphicBody(const GraphicRecordDesc& desc);
std::vector<u8> WriteLinkBody(const LinkRecordDesc& desc);
std::vector<u8> WriteTimerBody(const TimerRecordDesc& desc);
