// A screen-wide, one-line bar of text items along the top or bottom edge: one item highlighted, a
// sub-menu item opening its pop-up below (or above) the bar.
#pragma once

#include <vector>

#include "framework/qxf_menu_list.h"

class CQXFMenuBar : public CQXFMenuList {
 public:
  explicit CQXFMenuBar(CQXFObject* owner) : CQXFMenuList(owner) {}

  i32 load(u16 resourceId, const u8* record, u32 size) override;
  i32 loadAt(u16 resourceId, const u8* record, u32 size, i16 x, i16 y, u8 placement) override;
  u8 getKind() const override { return QXF_MENU_BAR; }
  i32 handleKey(u16 key, u8 navigation) override;
  i32 handlePen(u32 action, i16 x, i16 y) override;
  void draw() override;
  void openHighlighted() override;

  u16 highlightedSlot() const { return m_selectedRow; }
  i16 slotX(u16 slot) const;
  i16 slotWidth(u16 slot) const;
  i32 slotAt(i16 x) const;

 protected:
  void layout() override;
  bool shows(const QXFMenuItem& item) const override {
    return !(item.flags & (QXF_ITEM_NOT_IN_BAR | QXF_ITEM_PICTURE | QXF_ITEM_ICON | QXF_ITEM_HIDDEN));
  }
  bool selectable(const QXFMenuItem& item) const override { return shows(item) && !(item.flags & QXF_ITEM_DISABLED); }

 private:
  // Highlights the item in the slot; choosing opens its sub-menu and, when commands are chosen too,
  // sends a command item's command.
  void activateItem(i32 slot, bool choose, bool commands);
  // A slot over the inner height, cut back at the inner right edge.
  QXRect slotRect(u16 slot, const QXRect& inner) const;
  // Each shown item's caption in its slot, a disabled one under the disabled band.
  void drawItems(const QXRect& inner);

  std::vector<i16> m_slotWidths;
  i16 m_captionInset = 0;
};
