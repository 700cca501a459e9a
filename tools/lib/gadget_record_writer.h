// Bodies of "qFRM" gadget records (the bytes after the 22-byte header) for the button, slider bar,
// label, check box, graphic, link and timer kinds, big-endian. Sizes marked as screen values are
// layout-table indexes; 0xFFFF is none or automatic.
#pragma once

#include <vector>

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

struct SliderbarRecordDesc {
  u16 track = QX_NONE;
  u8 trackAlpha = 255;
  u16 focusedTrack = QX_NONE;
  u8 focusedAlpha = 255;
  u16 thumb = QX_NONE;
  u8 step = 25;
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
  u8 colours[3][3] = {{0, 0, 255}, {255, 0, 0}, {0, 255, 0}};  // normal, focused, pressed R, G, B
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

class QXByteWriter;

// Left, middle and right blobs, then the alpha: the skin the capped kinds share.
void WriteCapSkin(QXByteWriter& w, const CapSkinDesc& skin);

std::vector<u8> WriteButtonBody(const ButtonRecordDesc& desc);
std::vector<u8> WriteSliderbarBody(const SliderbarRecordDesc& desc);
std::vector<u8> WriteLabelBody(const LabelRecordDesc& desc);
std::vector<u8> WriteCheckboxBody(const CheckboxRecordDesc& desc);
std::vector<u8> WriteGraphicBody(const GraphicRecordDesc& desc);
std::vector<u8> WriteLinkBody(const LinkRecordDesc& desc);
std::vector<u8> WriteTimerBody(const TimerRecordDesc& desc);
