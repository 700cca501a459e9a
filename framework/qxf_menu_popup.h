// A framed vertical list of items placed at an anchor point: a form's root menu at a screen edge or
// the centre, or a sub-menu beside the soft key, bar slot, strip slot or row that opened it.
#pragma once

#include "framework/qxf_menu_list.h"

class CQXFMenuPopup : public CQXFMenuList {
 public:
  explicit CQXFMenuPopup(CQXFObject* owner) : CQXFMenuList(owner) {}

  i32 load(u16 resourceId, const u8* record, u32 size) override { return loadAsRoot(resourceId, record, size); }
  u8 getKind() const override { return QXF_MENU_POPUP; }
  i32 handleKey(u16 key, u8 navigation) override;
  i32 handlePen(u32 action, i16 x, i16 y) override;
  void draw() override;

  u16 selectedRow() const { return m_selectedRow; }
  u16 rowHeight() const { return m_rowHeight; }

 protected:
  void layout() override;
  bool shows(const QXFMenuItem& item) const override { return !(item.flags & QXF_ITEM_HIDDEN); }
  bool selectable(const QXFMenuItem& item) const override {
    return !(item.flags & (QXF_ITEM_PICTURE | QXF_ITEM_DISABLED | QXF_ITEM_HIDDEN));
  }

 private:
  void activateItem(u16 row, bool choose);

  u16 m_rowHeight = 0;
  i16 m_arrowX = 0, m_captionX = 0, m_iconX = 0;
  i16 m_arrowWidth = 0, m_captionWidth = 0, m_iconWidth = 0;
  u32 m_arrowSide = 0;
};
