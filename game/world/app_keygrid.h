// The keypad cursor grid: a 5 by 5 grid over the tank below the shop bar whose cursor cell the arrow
// keys move; Enter taps the cell, the digits press the shop buttons, and automatic fire or feeding keeps
// tapping it. It acts and shows only while the player's keypad-cursor option is on.
#pragma once

#include <vector>

#include "framework/qxf_object.h"
#include "platform/qx_plane.h"

struct KeyEvent;
class CQXFApplication;
class CTank;

constexpr i16 KEYGRID_TYPE_ID = 4118;
constexpr u8 KEYGRID_CELLS = 5;
constexpr u8 KEYGRID_ALPHA = 90;
constexpr u32 KEYGRID_REPEAT_TIME = 25;

class CKeyGrid : public CQXFObject {
 public:
  // The tank is the one of the game, which the grid taps and whose options it follows.
  CKeyGrid(CQXFObject* owner, CTank* tank);
  CKeyGrid();
  ~CKeyGrid() override;

  void reset();
  void layout();
  i16 cellX(u8 column) const;
  i16 cellY(u8 row) const;
  i32 handleKey(const KeyEvent* event);
  i32 repeatTap();
  void draw(u8 withLabels);
  void invalidateCursor();
  // Marks all that the grid shows: its lines and cursor over the tank and the shop's key labels, for
  // when the option that shows it is turned on or off.
  void invalidateShown();

  u8 getColumn() const { return m_column; }
  u8 getRow() const { return m_row; }
  i16 getCellWidth() const { return m_cellWidth; }
  i16 getCellHeight() const { return m_cellHeight; }
  bool autoFire() const { return m_autoFire != 0; }
  bool autoFeed() const { return m_autoFeed != 0; }
  void setAutoFire(u8 flag) { m_autoFire = flag; }
  void setAutoFeed(u8 flag) { m_autoFeed = flag; }

 private:
  bool optionOn() const;
  void moveCursor(u8& coordinate, i32 step);

  CQXFApplication* m_application = nullptr;
  CTank* m_tank = nullptr;
  u8 m_column = 0;
  u8 m_row = 0;
  i16 m_cellWidth = 0;
  i16 m_cellHeight = 0;
  u32 m_lastTap = 0;
  u32 m_lastMove = 0;  // of the cursor, for the pace of a held arrow
  u8 m_autoFire = 0;
  u8 m_autoFeed = 0;
  std::vector<QXRect> m_parts;  // draw's, kept for its next call
};
