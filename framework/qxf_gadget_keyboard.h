// The on-screen keyboard: keys placed on a grid of cells, each a picture in three states (normal, under
// the cursor, pressed) with its character on it. A tap, or Enter on the cursor key, types the key into
// the form as an ordinary key; Shift (one key) and Caps Lock (toggled) choose each key's second
// character, and letters typed on the device's keyboard follow them too.
#pragma once

#include <vector>

#include "framework/qxf_gadget.h"

enum : u32 { QXF_KEY_BLOB_NORMAL = 0, QXF_KEY_BLOB_CURSOR = 1, QXF_KEY_BLOB_PRESSED = 2 };

struct QXFKeyboardKey {
  u8 column = 0;  // of its top-left cell
  u8 row = 0;
  u8 character = 0;
  u8 shifted = 0;  // 0: the same as the character
  u16 blobs[3] = {QX_NONE, QX_NONE, QX_NONE};  // normal, cursor, pressed
  u8 alphas[3] = {255, 255, 255};
};

struct KeyboardCreateDesc : GadgetCreateDesc {
  u8 columns = 0;
  u8 rows = 0;
  u16 cellWidth = 0;
  u16 cellHeight = 0;
  u16 font = QX_NONE;
  std::vector<QXFKeyboardKey> keys;  // taken over by create
};

class CQXFGadgetKeyboard : public CQXFGadget {
 public:
  CQXFGadgetKeyboard();
  explicit CQXFGadgetKeyboard(CQXFObject* owner);

  i32 serialise(CQXFStateStream& stream) override;
  i32 draw(const QXRect& screen, u8 fade) override;
  void drawFocus(const QXRect& screen) override;
  i32 create(const GadgetCreateDesc& desc) override;
  i32 handleKey(u16 key, u8 navigation) override;
  i32 handlePen(u32 action, i16 x, i16 y) override;
  void layout() override;
  CQXFGadget* getSelf() override { return this; }
  u16 translateChar(u16 key, u8 navigation) override;

  // Types the key in that cell into the form (nothing for an empty cell).
  void typeKey(u8 column, u8 row);

  u8 cursorColumn() const { return m_cursorColumn; }
  u8 cursorRow() const { return m_cursorRow; }
  bool shift() const { return m_shift != 0; }
  bool caps() const { return m_caps != 0; }
  bool pressed() const { return m_pressed != 0; }
  // The key covering the cell, or none (also outside the grid).
  const QXFKeyboardKey* keyAt(u32 column, u32 row) const;
  // Where the cell lies on the form: a pen action inside it reaches the cell's key.
  QXRect cellRect(u32 column, u32 row) const;

 private:
  void buildGrid();
  // A key's characters are bytes of the system's code page (Windows-1252, which has œ and Œ).
  QXChar shownCharacter(const QXFKeyboardKey& key) const;
  // The first cell from the cursor along a direction that holds another key than the cursor's.
  i32 moveCursor(i32 dColumn, i32 dRow);

  u8 m_columns = 0;
  u8 m_rows = 0;
  u16 m_cellWidth = 0;
  u16 m_cellHeight = 0;
  u16 m_font = QX_NONE;
  u8 m_shift = 0;
  u8 m_caps = 0;
  u8 m_pressed = 0;
  u8 m_cursorColumn = 0;
  u8 m_cursorRow = 0;
  std::vector<const QXFKeyboardKey*> m_grid;  // row-major, columns x rows
  std::vector<QXFKeyboardKey> m_keys;
};
