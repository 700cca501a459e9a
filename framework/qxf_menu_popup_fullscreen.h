// A list menu filling the screen inside its frame: a title bar with a centred title and a back button,
// then rows of captions and pictures. A full-screen sub-menu takes the chosen row's caption as its title.
#pragma once

#include "framework/qxf_menu_list.h"

class CQXFMenuPopupFullScreen : public CQXFMenuList {
 public:
  explicit CQXFMenuPopupFullScreen(CQXFObject* owner) : CQXFMenuList(owner) {}

  i32 load(u16 resourceId, const u8* record, u32 size) override { return loadAsRoot(resourceId, record, size); }
  void setStyle(const MenuStyle& style) override;
  u8 getKind() const override { return QXF_MENU_POPUP_FULLSCREEN; }
  i32 handleKey(u16 key, u8 navigation) override;
  i32 handlePen(u32 action, i16 x, i16 y) override;
  void draw() override;

  void setTitle(u16 titleId, u16 backCaptionId);
  u16 title() const { return m_title; }
  u16 selectedRow() const { return m_selectedRow; }
  // The sum of the heights of the shown rows above a row, and the row at an offset (or QX_NONE).
  i32 rowOffset(u16 row) const;
  u16 rowAt(i32 offset) const;

 protected:
  void layout() override;
  bool shows(const QXFMenuItem& item) const override { return !(item.flags & QXF_ITEM_HIDDEN); }
  bool selectable(const QXFMenuItem& item) const override {
    return !(item.flags & (QXF_ITEM_PICTURE | QXF_ITEM_DISABLED | QXF_ITEM_HIDDEN));
  }

 private:
  void activateItem(u16 row, bool choose);
  void layoutBackButton();
  void drawBackButton(u8 alpha);
  QXRect listArea() const;
  i32 rowHeightOf(const QXFMenuItem& item) const;

  u8 m_penOnList = 0;
  u16 m_textRowStyle = QX_NONE;
  u16 m_pictureRowHeight = 0;
  i16 m_titleBarHeight = 0;
  u16 m_titleBar = QX_NONE;
  u16 m_title = QX_NONE;
  u16 m_backCaption = QX_NONE;
  u16 m_backFont = QX_NONE;
  u16 m_backBlobs[3] = {QX_NONE, QX_NONE, QX_NONE};
  u16 m_pressedBackBlobs[3] = {QX_NONE, QX_NONE, QX_NONE};
  u8 m_backPressed = 0;
  QXRect m_back{};
  i16 m_arrowX = 0, m_captionX = 0, m_iconX = 0;
  i16 m_arrowWidth = 0, m_captionWidth = 0, m_iconWidth = 0;
  u16 m_rowHeight = 0;
  i16 m_topOffset = 0;  // top border and title bar
};
