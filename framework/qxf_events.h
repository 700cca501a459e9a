// The records a form's handlers receive: life-cycle and focus events, gadget notifications, menu
// events, keys and pen actions.
#pragma once

#include "platform/qx_app_entry.h"
#include "platform/qx_plane.h"
#include "base/qx_types.h"

class CQXFGadget;

// FormEvent types.
enum : u32 {
  QXF_FORM_LOADED = 0,
  QXF_FORM_CLOSING = 1,
  QXF_FORM_ACTIVATED = 2,
  QXF_FORM_DEACTIVATED = 3,
  QXF_FORM_COVERING = 4,
  QXF_FORM_BEFORE_SAVE = 5,
  QXF_FORM_AFTER_SAVE = 6,
  QXF_FORM_BEFORE_RESTORE = 7,
  QXF_FORM_AFTER_RESTORE = 8,
  QXF_FORM_GADGET_FOCUSED = 9,
};

struct FormEvent {
  u32 type = 0;
  u16 gadgetId = QX_NONE;  // payload of QXF_FORM_GADGET_FOCUSED
};

// ControlEvent codes, one per sending gadget kind.
enum : u32 {
  QXF_CONTROL_BUTTON = 1,
  QXF_CONTROL_SLIDER = 2,
  QXF_CONTROL_CHECKBOX = 4,
  QXF_CONTROL_LIST_ROW = 9,
  QXF_CONTROL_TIMER = 10,
  QXF_CONTROL_TABLE_ROW = 12,
  QXF_CONTROL_SPINNER = 13,
};

struct ControlEvent {
  u16 gadgetId = QX_NONE;
  u32 code = 0;
  u8 sliderValue = 0;
  u16 checkboxGroup = 0;
  u8 checkboxState = 0;
  u16 listRow = 0;
  u16 listRowGadgetId = 0;
  CQXFGadget* listRowGadget = nullptr;
  u16 tableRow = 0;
  u8 spinnerIndex = 0;
};

// MenuEvent codes.
enum : u32 {
  QXF_MENU_SHOWN = 0,
  QXF_MENU_CHOSEN = 1,
};

struct MenuEvent {
  u16 menuId = QX_NONE;
  u32 code = 0;
  u16 itemId = QX_NONE;
};

struct KeyEvent {
  u16 key = 0;
  u16 data = 0;
  u8 navigation = 0;
};

// A pen action the scrolling gadgets and the menus pass over without acting on it.
constexpr u32 QXF_PEN_PASS = 32;

struct PenEvent {
  u32 action = 0;  // QX_PEN_UP, QX_PEN_DOWN, QX_PEN_MOVE, QX_PEN_MOVE_RIGHT or QXF_PEN_PASS
  i16 x = 0;
  i16 y = 0;
};

// The pen hit test of forms, gadgets and menus: the right and bottom edges belong to the rectangle.
inline bool QXFPenInside(const QXRect& rect, i32 x, i32 y) {
  return x >= rect.x && x <= rect.x + rect.width && y >= rect.y && y <= rect.y + rect.height;
}

// Key codes the framework adds to the virtual-key codes.
constexpr u16 QXF_KEY_MENU_TOGGLE = 261;
constexpr u16 QXF_KEY_BACK_TAB = 0xA003;

// Virtual-key codes the forms and gadgets look at.
constexpr u16 QXF_VK_BACKSPACE = 8;
constexpr u16 QXF_VK_TAB = 9;
constexpr u16 QXF_VK_ENTER = 13;
constexpr u16 QXF_VK_BACK = 27;
constexpr u16 QXF_VK_SPACE = 32;
constexpr u16 QXF_VK_LEFT = 37;
constexpr u16 QXF_VK_UP = 38;
constexpr u16 QXF_VK_RIGHT = 39;
constexpr u16 QXF_VK_DOWN = 40;
constexpr u16 QXF_VK_SOFT_LEFT = 112;
constexpr u16 QXF_VK_SOFT_RIGHT = 113;
// A Smartphone's call keys and volume keys, which the framework keeps for itself.
constexpr u16 QXF_VK_TALK = 114;
constexpr u16 QXF_VK_END = 115;
constexpr u16 QXF_VK_VOLUME_UP = 117;
constexpr u16 QXF_VK_VOLUME_DOWN = 118;
