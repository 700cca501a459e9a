// Writes "qFRM" form resources: the 49-byte header and the gadget records, each a 22-byte header and
// the body of its kind, big-endian. Values given as screen-value indexes stay indexes.
#pragma once

#include <vector>

#include "base/qx_types.h"

struct FormAxisDesc {
  bool attached = false;
  u8 anchorMode = 0;
  u16 anchorId = QX_NONE;
  u16 value = 0;  // an index of the layout table, or 0xFFF1 / 0xFFF2 for half or whole content size
};

struct FormGadgetDesc {
  u16 id = 0;
  u8 type = 0;
  FormAxisDesc x;
  FormAxisDesc y;
  u8 alignment = 0;
  u16 links[4] = {QX_NONE, QX_NONE, QX_NONE, QX_NONE};  // up, right, down, left
  std::vector<u8> body;  // the record's bytes after its header
};

struct FormDesc {
  u16 frameBlobs[8] = {QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE};
  u8 frameAlpha = 255;
  u16 titleBlobs[3] = {QX_NONE, QX_NONE, QX_NONE};
  u8 titleBlobAlpha = 255;
  u16 titleFont = QX_NONE;
  u8 titleTextAlpha = 255;
  u16 titleString = QX_NONE;
  u8 backgroundAlpha = 255;
  u8 background[3] = {0, 0, 0};
  u8 focusAlpha = 255;
  u8 focus[3] = {255, 255, 255};
  u16 contentWidth = 0;   // layout index
  u16 contentHeight = 0;  // layout index; 0xFFFF: the height follows the gadgets
  u16 menuId = QX_NONE;
  u16 padding = QX_NONE;
  u16 focusGadget = QX_NONE;
  std::vector<FormGadgetDesc> gadgets;
};

std::vector<u8> WriteFormResource(const FormDesc& form);
