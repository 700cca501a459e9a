// The fields of the gadget records of a "qFRM" form resource, one list per kind: the word that names
// the field in a screen source, what it holds and its offset from the record's start (the 22-byte
// header first). The framework reads its records at these offsets, the tools write them there, and
// each record's size follows from its list. Fields are big-endian; several fields may share a word
// ("boxes" is the off and on blobs and their alpha), read in list order.
#pragma once

#include <array>
#include <span>

#include "base/qx_types.h"

enum class QXGadgetFieldKind : u8 {
  Text,          // u16 string id, 0xFFFF none
  Id,            // u16 id, 0xFFFF none
  Blob,          // u16 blob id, 0xFFFF none
  Font,          // u16 font id, 0xFFFF none
  Alpha,         // u8, 255 opaque
  Byte,          // u8 number
  Flag,          // u8, 0 or 1
  ScrollBar,     // u8 flags, 2 when the gadget has a scroll bar
  Word,          // u16 number
  Long,          // u32 number
  Layout,        // u16 layout-table index
  LayoutOrNone,  // u16 layout-table index, 0xFFFF none or automatic
  Colour,        // alpha, red, green, blue
  Rgb,           // red, green, blue
  Caps,          // left, middle and right blobs (u16 each) and their alpha: a capped skin
  Arrows,        // up, up pressed, down and down pressed blobs (u16 each) and their alpha
  Count,         // u8 count of the items after the record's fixed part
};

constexpr u16 QXGadgetFieldSize(QXGadgetFieldKind kind) {
  switch (kind) {
    case QXGadgetFieldKind::Alpha:
    case QXGadgetFieldKind::Byte:
    case QXGadgetFieldKind::Flag:
    case QXGadgetFieldKind::ScrollBar:
    case QXGadgetFieldKind::Count:
      return 1;
    case QXGadgetFieldKind::Rgb:
      return 3;
    case QXGadgetFieldKind::Caps:
      return 7;
    case QXGadgetFieldKind::Arrows:
      return 9;
    case QXGadgetFieldKind::Long:
    case QXGadgetFieldKind::Colour:
      return 4;
    default:
      return 2;
  }
}

struct QXGadgetField {
  const char* word;
  QXGadgetFieldKind kind;
  u16 offset;
};

constexpr u16 QX_GADGET_RECORD_HEADER_SIZE = 22;

// The offset just past a list's last field.
constexpr u16 QXGadgetFieldsEnd(std::span<const QXGadgetField> fields) {
  return fields.empty() ? 0 : static_cast<u16>(fields.back().offset + QXGadgetFieldSize(fields.back().kind));
}

// True when each field starts where the one before it ends, from `start`: no gap, no overlap.
constexpr bool QXGadgetFieldsFollowOn(std::span<const QXGadgetField> fields, u16 start) {
  for (const QXGadgetField& field : fields) {
    if (field.offset != start) return false;
    start = static_cast<u16>(start + QXGadgetFieldSize(field.kind));
  }
  return true;
}

// The QXFGadgetRecordHeader, as the list of its fields.
// The header every record starts with: the gadget id, its kind, each axis as flags (bit 7 attached
// to the anchor, low 4 bits the anchor mode), anchor id and layout value, the alignment and the
// neighbours the arrow keys move to.
struct QXGadgetHeaderFields {
  using K = QXGadgetFieldKind;
  enum : u8 { Id, Type, XFlags, XAnchor, XValue, YFlags, YAnchor, YValue, Alignment, Up, Right, Down, Left };
  static constexpr QXGadgetField list[] = {
      {"id", K::Id, 0},       {"type", K::Byte, 2},   {"at", K::Byte, 3},     {"at", K::Id, 4},
      {"at", K::Word, 6},     {"at", K::Byte, 8},     {"at", K::Id, 9},       {"at", K::Word, 11},
      {"align", K::Byte, 13}, {"up", K::Id, 14},      {"right", K::Id, 16},   {"down", K::Id, 18},
      {"left", K::Id, 20}};
};

// The header of the resource, before its gadget records: the frame's eight blobs and their alpha, the
// title bar's three blobs and their alpha, the title's font, text alpha and string, the background's
// and the focus mark's colour, the content's width and height (layout indexes; the height none: it
// follows the gadgets), the menu, the padding (a layout index or none), the gadget focused first and
// the count of gadget records.
struct QXFormHeaderFields {
  using K = QXGadgetFieldKind;
  enum : u8 {
    Frame,
    FrameAlpha = Frame + 8,
    Title,
    TitleAlpha = Title + 3,
    TitleFont,
    TitleTextAlpha,
    TitleText,
    Background,
    Focus,
    Width,
    Height,
    Menu,
    Padding,
    FocusGadget,
    GadgetCount
  };
  static constexpr QXGadgetField list[] = {
      {"frame", K::Blob, 0},         {"frame", K::Blob, 2},        {"frame", K::Blob, 4},
      {"frame", K::Blob, 6},         {"frame", K::Blob, 8},        {"frame", K::Blob, 10},
      {"frame", K::Blob, 12},        {"frame", K::Blob, 14},       {"frame", K::Alpha, 16},
      {"title", K::Blob, 17},        {"title", K::Blob, 19},       {"title", K::Blob, 21},
      {"title", K::Alpha, 23},       {"font", K::Font, 24},        {"title", K::Alpha, 26},
      {"title", K::Text, 27},        {"background", K::Colour, 29}, {"focus", K::Colour, 33},
      {"width", K::Layout, 37},      {"height", K::LayoutOrNone, 39}, {"menu", K::Id, 41},
      {"padding", K::LayoutOrNone, 43}, {"focus", K::Id, 45},     {"gadgets", K::Word, 47}};
};
constexpr u16 QX_FORM_HEADER_SIZE = QXGadgetFieldsEnd(QXFormHeaderFields::list);
static_assert(QXGadgetFieldsFollowOn(QXFormHeaderFields::list, 0) && QX_FORM_HEADER_SIZE == 49 &&
              std::size(QXFormHeaderFields::list) == QXFormHeaderFields::GadgetCount + 1);

// Each kind: its record type, the indexes of its fields, and the list in record order.
struct QXButtonFields {
  using K = QXGadgetFieldKind;
  static constexpr u8 type = 1;
  enum : u8 { Text, Normal, Pressed, Focused, Font, Width };
  static constexpr QXGadgetField list[] = {{"text", K::Text, 22},    {"normal", K::Caps, 24},
                                           {"pressed", K::Caps, 31}, {"focused", K::Caps, 38},
                                           {"font", K::Font, 45},    {"width", K::LayoutOrNone, 47}};
};

struct QXSliderbarFields {
  using K = QXGadgetFieldKind;
  static constexpr u8 type = 2;
  enum : u8 { Track, TrackAlpha, FocusedTrack, FocusedAlpha, Thumb, Step };
  static constexpr QXGadgetField list[] = {{"track", K::Blob, 22},   {"track", K::Alpha, 24},
                                           {"focused", K::Blob, 25}, {"focused", K::Alpha, 27},
                                           {"thumb", K::Blob, 28},   {"step", K::Byte, 30}};
};

struct QXLabelFields {
  using K = QXGadgetFieldKind;
  static constexpr u8 type = 3;
  enum : u8 { Text, Width, Height, Font };
  static constexpr QXGadgetField list[] = {{"text", K::Text, 22},
                                           {"width", K::LayoutOrNone, 24},
                                           {"height", K::LayoutOrNone, 26},
                                           {"font", K::Font, 28}};
};

struct QXCheckboxFields {
  using K = QXGadgetFieldKind;
  static constexpr u8 type = 4;
  enum : u8 { Text, Group, Off, On, Alpha, FocusedOff, FocusedOn, FocusedAlpha, Gap, Width, Height, Font };
  static constexpr QXGadgetField list[] = {
      {"text", K::Text, 22},          {"group", K::Id, 24},           {"boxes", K::Blob, 26},
      {"boxes", K::Blob, 28},         {"boxes", K::Alpha, 30},        {"focused", K::Blob, 31},
      {"focused", K::Blob, 33},       {"focused", K::Alpha, 35},      {"gap", K::LayoutOrNone, 36},
      {"width", K::LayoutOrNone, 38}, {"height", K::LayoutOrNone, 40}, {"font", K::Font, 42}};
};

struct QXTextEntryFields {
  using K = QXGadgetFieldKind;
  static constexpr u8 type = 5;
  enum : u8 { Text, Length, Width, Normal, Focused, Caret, Charset, Font };
  static constexpr QXGadgetField list[] = {{"text", K::Text, 22},    {"length", K::Word, 24},
                                           {"width", K::Layout, 26}, {"normal", K::Caps, 28},
                                           {"focused", K::Caps, 35}, {"caret", K::Blob, 42},
                                           {"charset", K::Byte, 44}, {"font", K::Font, 45}};
};

// The keys follow the fixed part, one item each.
struct QXKeyboardFields {
  using K = QXGadgetFieldKind;
  static constexpr u8 type = 6;
  enum : u8 { Columns, Rows, CellWidth, CellHeight, Font, KeyCount };
  static constexpr QXGadgetField list[] = {{"columns", K::Byte, 22}, {"rows", K::Byte, 23},
                                           {"cell", K::Layout, 24},  {"cell", K::Layout, 26},
                                           {"font", K::Font, 28},    {"keys", K::Count, 30}};
  enum : u8 { Column, Row, Character, Shifted, Normal, NormalAlpha, Cursor, CursorAlpha, Pressed, PressedAlpha };
  static constexpr QXGadgetField item[] = {
      {"key", K::Byte, 0}, {"key", K::Byte, 1},  {"key", K::Byte, 2},  {"key", K::Byte, 3},
      {"skin", K::Blob, 4}, {"skin", K::Alpha, 6}, {"skin", K::Blob, 7}, {"skin", K::Alpha, 9},
      {"skin", K::Blob, 10}, {"skin", K::Alpha, 12}};
};

struct QXGraphicFields {
  using K = QXGadgetFieldKind;
  static constexpr u8 type = 7;
  enum : u8 { Blob, Alpha, Width, Height };
  static constexpr QXGadgetField list[] = {{"blob", K::Blob, 22},
                                           {"blob", K::Alpha, 24},
                                           {"width", K::LayoutOrNone, 25},
                                           {"height", K::LayoutOrNone, 27}};
};

struct QXLinkFields {
  using K = QXGadgetFieldKind;
  static constexpr u8 type = 8;
  enum : u8 { Width, Font, Normal, Focused, Pressed, Text, Address, Alt };
  static constexpr QXGadgetField list[] = {{"width", K::LayoutOrNone, 22}, {"font", K::Font, 24},
                                           {"colours", K::Rgb, 26},        {"colours", K::Rgb, 29},
                                           {"colours", K::Rgb, 32},        {"text", K::Text, 35},
                                           {"address", K::Text, 37},       {"alt", K::Text, 39}};
};

struct QXListFields {
  using K = QXGadgetFieldKind;
  static constexpr u8 type = 9;
  enum : u8 { Width, Height, Frame, Fill, Highlight, Flags, Row, Arrows, Track, Thumb };
  static constexpr QXGadgetField list[] = {
      {"width", K::Layout, 22},      {"height", K::Layout, 24},   {"frame", K::Colour, 26},
      {"fill", K::Colour, 30},       {"highlight", K::Colour, 34}, {"scrollbar", K::ScrollBar, 38},
      {"row", K::LayoutOrNone, 39},  {"arrows", K::Arrows, 41},   {"track", K::Colour, 50},
      {"thumb", K::Colour, 54}};
};

struct QXTimerFields {
  using K = QXGadgetFieldKind;
  static constexpr u8 type = 10;
  enum : u8 { Width, Height, Font, Start, Counting, Placeholder, Template };
  static constexpr QXGadgetField list[] = {
      {"width", K::LayoutOrNone, 22}, {"height", K::LayoutOrNone, 24}, {"font", K::Font, 26},
      {"start", K::Long, 28},         {"counting", K::Flag, 32},       {"placeholder", K::Text, 33},
      {"template", K::Text, 35}};
};

struct QXScrollTextFields {
  using K = QXGadgetFieldKind;
  static constexpr u8 type = 11;
  enum : u8 { Text, Width, Height, Font, Frame, Fill, Arrows, Track, Thumb };
  static constexpr QXGadgetField list[] = {
      {"text", K::Text, 22},  {"width", K::LayoutOrNone, 24}, {"height", K::LayoutOrNone, 26},
      {"font", K::Font, 28},  {"frame", K::Colour, 30},       {"fill", K::Colour, 34},
      {"arrows", K::Arrows, 38}, {"track", K::Colour, 47},    {"thumb", K::Colour, 51}};
};

// The columns follow the fixed part, one item each.
struct QXTableFields {
  using K = QXGadgetFieldKind;
  static constexpr u8 type = 12;
  enum : u8 { Width, Height, Frame, Fill, Chosen, Arrows, Track, Thumb, Flags, Rows, Font, ColumnCount };
  static constexpr QXGadgetField list[] = {
      {"width", K::Layout, 22},    {"height", K::Layout, 24},   {"frame", K::Colour, 26},
      {"fill", K::Colour, 30},     {"chosen", K::Colour, 34},   {"arrows", K::Arrows, 38},
      {"track", K::Colour, 47},    {"thumb", K::Colour, 51},    {"scrollbar", K::ScrollBar, 55},
      {"rows", K::Byte, 56},       {"font", K::Font, 57},       {"column", K::Count, 59}};
  enum : u8 { Percent, Alignment, ColumnFlags };
  static constexpr QXGadgetField item[] = {
      {"column", K::Byte, 0}, {"column", K::Byte, 1}, {"column", K::Byte, 2}};
};

struct QXSpinnerFields {
  using K = QXGadgetFieldKind;
  static constexpr u8 type = 13;
  enum : u8 { Text, Normal, Pressed, Focused, Font, Width, Highest };
  static constexpr QXGadgetField list[] = {
      {"text", K::Text, 22},  {"normal", K::Caps, 24},         {"pressed", K::Caps, 31},
      {"focused", K::Caps, 38}, {"font", K::Font, 45},         {"width", K::LayoutOrNone, 47},
      {"highest", K::Byte, 49}};
};

// The parts of the composite fields, each at its offset from the field's start.
struct QXCapsParts {
  using K = QXGadgetFieldKind;
  enum : u8 { Left, Middle, Right, Alpha };
  static constexpr QXGadgetField list[] = {{"caps", K::Blob, 0}, {"caps", K::Blob, 2}, {"caps", K::Blob, 4},
                                           {"caps", K::Alpha, 6}};
};

// The arrows in the order of QXF_ARROW_UP on.
struct QXArrowsParts {
  using K = QXGadgetFieldKind;
  enum : u8 { Up, UpPressed, Down, DownPressed, Alpha };
  static constexpr QXGadgetField list[] = {{"arrows", K::Blob, 0}, {"arrows", K::Blob, 2}, {"arrows", K::Blob, 4},
                                           {"arrows", K::Blob, 6}, {"arrows", K::Alpha, 8}};
};

struct QXColourParts {
  using K = QXGadgetFieldKind;
  enum : u8 { Alpha, Rgb };
  static constexpr QXGadgetField list[] = {{"colour", K::Alpha, 0}, {"colour", K::Rgb, 1}};
};

// The offset of a part of the composite field at `at`: QXGadgetPartAt<QXCapsParts>(at, QXCapsParts::Alpha).
template <typename Parts>
constexpr size_t QXGadgetPartAt(size_t at, u8 part) {
  return at + Parts::list[part].offset;
}

// The offset of a kind's field: QXGadgetAt<QXCheckboxFields>(QXCheckboxFields::FocusedOff).
template <typename Kind>
constexpr u16 QXGadgetAt(u8 field) {
  return Kind::list[field].offset;
}
template <typename Kind>
constexpr u16 QXGadgetItemAt(u8 field) {
  return Kind::item[field].offset;
}

// The offset of the list's item count, 0 when its records carry no items.
constexpr u16 QXGadgetCountAt(std::span<const QXGadgetField> fields) {
  for (const QXGadgetField& field : fields) {
    if (field.kind == QXGadgetFieldKind::Count) return field.offset;
  }
  return 0;
}

template <typename Kind>
constexpr bool QXGadgetListHolds() {
  return QXGadgetFieldsFollowOn(Kind::list, QX_GADGET_RECORD_HEADER_SIZE);
}
static_assert(QXGadgetListHolds<QXButtonFields>() && QXGadgetListHolds<QXSliderbarFields>() &&
              QXGadgetListHolds<QXLabelFields>() && QXGadgetListHolds<QXCheckboxFields>() &&
              QXGadgetListHolds<QXTextEntryFields>() && QXGadgetListHolds<QXKeyboardFields>() &&
              QXGadgetListHolds<QXGraphicFields>() && QXGadgetListHolds<QXLinkFields>() &&
              QXGadgetListHolds<QXListFields>() && QXGadgetListHolds<QXTimerFields>() &&
              QXGadgetListHolds<QXScrollTextFields>() && QXGadgetListHolds<QXTableFields>() &&
              QXGadgetListHolds<QXSpinnerFields>());
static_assert(QXGadgetFieldsFollowOn(QXKeyboardFields::item, 0) && QXGadgetFieldsFollowOn(QXTableFields::item, 0));
template <typename Parts>
constexpr bool QXGadgetPartsFill(QXGadgetFieldKind kind) {
  return QXGadgetFieldsFollowOn(Parts::list, 0) && QXGadgetFieldsEnd(Parts::list) == QXGadgetFieldSize(kind);
}
static_assert(QXGadgetPartsFill<QXCapsParts>(QXGadgetFieldKind::Caps) &&
              QXGadgetPartsFill<QXArrowsParts>(QXGadgetFieldKind::Arrows) &&
              QXGadgetPartsFill<QXColourParts>(QXGadgetFieldKind::Colour));
static_assert(QXGadgetFieldsFollowOn(QXGadgetHeaderFields::list, 0) &&
              QXGadgetFieldsEnd(QXGadgetHeaderFields::list) == QX_GADGET_RECORD_HEADER_SIZE);
