// Record bodies (the bytes after the 22-byte header) of the list, text entry, on-screen keyboard,
// scroll text, table and spinner gadgets of a "qFRM" resource. Sizes are layout-table indexes.
#pragma once

#include <vector>

#include "base/qx_types.h"
#include "tools/lib/gadget_record_writer.h"

// Alpha, then red, green and blue.
struct FormColourDesc {
  u8 alpha = 255;
  u8 rgb[3] = {0, 0, 0};
};

// Arrow blobs, then the track and thumb colours, as the scrolling kinds store them.
struct FormScrollDesc {
  u16 arrows[4] = {QX_NONE, QX_NONE, QX_NONE, QX_NONE};  // up, up pressed, down, down pressed
  u8 arrowAlpha = 255;
  FormColourDesc track;
  FormColourDesc thumb;
};

struct FormListBody {
  u16 width = 0;
  u16 height = 0;
  FormColourDesc frame, background, highlight;
  u8 flags = 0;  // 2: a scroll bar
  u16 rowHeight = QX_NONE;
  FormScrollDesc scroll;
};

struct FormTextEntryBody {
  u16 text = QX_NONE;
  u16 maxLength = 0;
  u16 fieldWidth = 0;
  CapSkinDesc normal, focused;
  u16 caret = QX_NONE;
  u8 flags = 0;
  u16 font = QX_NONE;
};

struct FormKeyDesc {
  u8 column = 0, row = 0, character = 0, shifted = 0;
  u16 blobs[3] = {QX_NONE, QX_NONE, QX_NONE};  // normal, cursor, pressed
  u8 alphas[3] = {255, 255, 255};
};

struct FormKeyboardBody {
  u8 columns = 0, rows = 0;
  u16 cellWidth = 0, cellHeight = 0;
  u16 font = QX_NONE;
  std::vector<FormKeyDesc> keys;
};

struct FormScrollTextBody {
  u16 text = QX_NONE;
  u16 width = QX_NONE, height = QX_NONE;
  u16 font = QX_NONE;
  FormColourDesc frame, fill;
  FormScrollDesc scroll;
};

struct FormColumnDesc {
  u8 percent = 0, alignment = 0, flags = 0;  // flags 1: a picture column
};

struct FormTableBody {
  u16 width = 0, height = 0;
  FormColourDesc frame, fill, chosen;
  FormScrollDesc scroll;
  u8 flags = 0;  // 2: a scroll bar when the rows do not fit
  u8 rowsShown = kTableDefaultRowsShown;
  u16 font = QX_NONE;
  std::vector<FormColumnDesc> columns;
};

struct FormSpinnerBody {
  u16 text = QX_NONE;
  CapSkinDesc normal, pressed, focused;
  u16 font = QX_NONE;
  u16 fixedWidth = QX_NONE;
  u8 highest = 0;
};

std::vector<u8> WriteListBody(const FormListBody& body);
std::vector<u8> WriteTextEntryBody(const FormTextEntryBody& body);
std::vector<u8> WriteKeyboardBody(const FormKeyboardBody& body);
// One key or column of the items after a keyboard's or table's fixed part.
std::vector<u8> WriteKeyItem(const FormKeyDesc& key);
std::vector<u8> WriteColumnItem(const FormColumnDesc& column);
std::vector<u8> WriteScrollTextBody(const FormScrollTextBody& body);
std::vector<u8> WriteTableBody(const FormTableBody& body);
std::vector<u8> WriteSpinnerBody(const FormSpinnerBody& body);
