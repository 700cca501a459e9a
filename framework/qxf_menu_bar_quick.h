// A screen-wide strip of pictures along the top or bottom edge, a toolbar for the pen: the shown
// items share the inner width in equal slots; a tap sends the item's command or opens its sub-menu.
#pragma once

#include "framework/qxf_menu_list.h"
#include "base/qx_status.h"

class CQXFMenuBarQuick : public CQXFMenuList {
 public:
  explicit CQXFMenuBarQuick(CQXFObject* owner) : CQXFMenuList(owner) {}

  i32 load(u16 resourceId, const u8* record, u32 size) override;
  i32 loadAt(u16 resourceId, const u8* record, u32 size, i16 x, i16 y, u8 placement) override;
  void setStyle(const MenuStyle& style) override;
  void show(bool) override {}
  u8 getKind() const override { return QXF_MENU_BAR_QUICK; }
  i32 handleKey(u16, u8) override { return QX_NOT_HANDLED; }
  i32 handlePen(u32 action, i16 x, i16 y) override;
  void draw() override;

  i16 slotWidth() const { return m_slotWidth; }
  u16 highlightedSlot() const { return m_selectedRow; }

 protected:
  void layout() override;
  bool shows(const QXFMenuItem& item) const override {
    return !(item.flags & (QXF_ITEM_PICTURE | QXF_ITEM_ICON | QXF_ITEM_HIDDEN));
  }
  bool selectable(const QXFMenuItem& item) const override { return shows(item) && !(item.flags & QXF_ITEM_DISABLED); }

 private:
  void selectItem(u16 slot, bool choose);
  void clearHighlight();
  // The slot under a point of the inner rectangle, or QX_NONE.
  u16 slotUnder(i16 x, i16 y) const;

  u16 m_background = QX_NONE;
  i16 m_slotWidth = 0;
  i16 m_itemHeight = 0;
};
