// Two soft-key buttons at the ends of the bottom (or top) screen edge, each a picture with a centred
// caption, issuing a command or opening a sub-menu beside itself.
#pragma once

#include "base/qx_status.h"
#include "framework/qxf_menu.h"

struct SoftKeyButton {
  u8 set = 0;
  i16 pressed = 0;
  u16 caption = QX_NONE;
  u16 command = QX_NONE;
  u8 keyFlags = 0;
  u16 pressedPicture = QX_NONE;
  u8 pressedAlpha = 0;
  u16 picture = QX_NONE;
  u8 alpha = 0;
  i16 x = 0;
  i16 y = 0;
  i16 width = 0;  // of the picture
  i16 height = 0;

  // 1 when the resource defines the key, 2 (not taken) otherwise.
  i32 isEnabled() const { return set ? QX_HANDLED : QX_NOT_HANDLED; }
};

class CQXFMenuQuick : public CQXFMenu {
 public:
  explicit CQXFMenuQuick(CQXFObject* owner) : CQXFMenu(owner) {}

  i32 load(u16 resourceId, const u8* record, u32 size) override;
  i32 loadAt(u16 resourceId, const u8* record, u32 size, i16 x, i16 y, u8 placement) override;
  void setItemFlags(u16, u16) override {}
  void show(bool) override {}
  u8 getKind() const override { return QXF_MENU_QUICK; }
  i32 handleKey(u16 key, u8 navigation) override;
  i32 handlePen(u32 action, i16 x, i16 y) override;
  void draw() override;

  i32 activateButton(int index);
  const SoftKeyButton& button(int index) const { return m_keys[index]; }
  // Whether a key of the bar lies over any of the screen rectangle.
  bool keyOver(const QXRect& rect) const;

 private:
  i32 buttonPen(SoftKeyButton& key, u32 action, i16 x, i16 y);
  void drawButton(const SoftKeyButton& key, const QXString& caption);
  void invalidateButton(const SoftKeyButton& key);
  // The captions are drawn every frame: their texts are loaded once per resource load and language.
  void loadCaptions();

  u8 m_placement = 0;
  u16 m_font = 0;
  static constexpr int kKeys = 2;  // left and right
  SoftKeyButton m_keys[kKeys];
  QXString m_captions[kKeys];
  u16 m_captionLanguage = 0;
  bool m_captionsLoaded = false;
};
