// What the list-record menu kinds (bar, pop-up, full-screen pop-up, bar strip) share: reading the
// list record, the item records and their flags, the frame and its borders, the disabled band, the
// selection walk, and the commands and sub-menus an item sends.
#pragma once

#include <vector>

#include "framework/qxf_menu.h"

class CQXFForm;
class CQXFMenuHandler;

// Item flags: the low byte from the resource, the high byte the form's.
enum : u16 {
  QXF_ITEM_NOT_IN_BAR = 0x0001,
  QXF_ITEM_PICTURE = 0x0002,
  QXF_ITEM_SUBMENU = 0x0004,
  QXF_ITEM_ICON = 0x0008,
  QXF_ITEM_DISABLED = 0x0100,
  QXF_ITEM_HIDDEN = 0x0200,
  QXF_ITEM_SECOND_ICON = 0x0400,
};

// Placement flags.
enum : u8 {
  QXF_PLACE_BELOW = 0x01,
  QXF_PLACE_ABOVE = 0x02,
  QXF_PLACE_RIGHT = 0x04,
  QXF_PLACE_LEFT = 0x08,
};

struct QXFMenuItem {
  u16 id = QX_NONE;
  u16 caption = QX_NONE;  // a string id, or a blob id for picture items and bar strips
  u16 flags = 0;
  u16 secondIcon = QX_NONE;
  u16 icon = QX_NONE;
};

class CQXFMenuList : public CQXFMenu {
 public:
  explicit CQXFMenuList(CQXFObject* owner) : CQXFMenu(owner) {}

  // Reads the list record and lays the menu out.
  i32 loadAt(u16 resourceId, const u8* record, u32 size, i16 x, i16 y, u8 placement) override;
  void setItemFlags(u16 itemId, u16 flags) override;

  const std::vector<QXFMenuItem>& items() const { return m_items; }

 protected:
  // Lays the menu out again after its items or style changed.
  virtual void layout() = 0;
  // Whether the kind shows the item at all, and whether it can be selected.
  virtual bool shows(const QXFMenuItem& item) const = 0;
  virtual bool selectable(const QXFMenuItem& item) const = 0;

  // A pop-up kind loaded as a form's root: placed by its record's placement byte (the top-left
  // corner of the screen when it names none) and anchored at that edge, corner or the centre.
  i32 loadAsRoot(u16 resourceId, const u8* record, u32 size);

  // The shown item at a position among the shown items, or -1.
  i32 itemAtRow(u16 row) const;
  // Selects the row's item unless it is a picture or disabled, and answers whether it is to act now
  // (choose); the item is copied out, as acting may change the list.
  bool selectRow(u16 row, bool choose, QXFMenuItem* item);
  u16 rowOfItem(i32 item) const;
  u16 shownCount() const;
  // Moves the selection forwards or backwards with wrap-around over the selectable items.
  void selectNext();
  void selectPrevious();

  // Takes an inner size and gives the outer one: with a frame, the inner width and height are rounded
  // (up or down, as the kind asks) to whole top and left tiles and the borders are added.
  void sizeFrame(i32* width, i32* height, bool widthUp, bool heightUp);
  QXRect innerRect() const;
  void drawFrame(u8 alpha);
  void drawDisabledBand(const QXRect& area);
  // Stored alpha less the fade level; 0 and below draw nothing.
  u8 faded(u8 alpha) const { return static_cast<u8>(std::max(0, alpha - m_fadeLevel)); }
  // Draws a blob centred in a rectangle.
  void drawCentred(u16 blob, const QXRect& area, u8 alpha);
  QXString caption(u16 stringId) const;

  CQXFForm* form() const;
  CQXFMenuHandler* handler() const;
  // Sends the form the item's command; closes every menu when asked.
  void sendCommand(u16 itemId, bool closeMenus);

  u8 m_placement = 0;
  i16 m_anchorX = 0;
  i16 m_anchorY = 0;
  u16 m_colour[3] = {};
  u8 m_alpha[3] = {};
  u16 m_itemFont = QX_NONE;
  u8 m_itemAlpha = 0;
  u16 m_disabledFont = QX_NONE;
  u8 m_disabledAlpha = 0;
  u16 m_frame[8] = {QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE};
  u8 m_frameAlpha = 0;
  u16 m_arrows[2] = {QX_NONE, QX_NONE};
  std::vector<QXFMenuItem> m_items;
  // Left border width, top border height, left plus right, top plus bottom.
  i16 m_borderLeft = 0;
  i16 m_borderTop = 0;
  i16 m_borderWidth = 0;
  i16 m_borderHeight = 0;
  u16 m_selectedRow = QX_NONE;
  i32 m_selectedItem = -1;
};
