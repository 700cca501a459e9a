// The base of the menu kinds: the services every kind draws with, the menu's resource id and
// rectangle, its shown and closing flags and its fade level; showing, fading and the dirty-cell
// bookkeeping of the menu rectangle.
#pragma once

#include "framework/qxf_object.h"
#include "platform/qx_plane.h"

class CQXFGraphics;
class CQXFResourceManager;
class CQXFFontManager;
class CQXFMetrics;

constexpr u32 QXF_RES_MENU = QXFourCC("qMNU");

// Thirteen values a form's menu handler keeps and hands to every menu it loads.
struct MenuStyle {
  u16 values[13] = {QX_NONE, 0, 0, QX_NONE, QX_NONE, QX_NONE, QX_NONE,
                    QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE};
};

// What getKind answers for each kind of menu.
enum QXFMenuKind : u8 {
  QXF_MENU_QUICK = 0,
  QXF_MENU_BAR = 1,
  QXF_MENU_POPUP = 2,
  QXF_MENU_POPUP_FULLSCREEN = 3,
  QXF_MENU_BAR_QUICK = 4,
};

class CQXFMenu : public CQXFObject {
 public:
  explicit CQXFMenu(CQXFObject* owner);
  ~CQXFMenu() override;

  // The record is the menu's whole "qMNU" resource, `size` bytes.
  virtual i32 loadAt(u16 resourceId, const u8* record, u32 size, i16 x, i16 y, u8 placement);
  virtual i32 load(u16 resourceId, const u8* record, u32 size);
  virtual void setStyle(const MenuStyle& style);
  virtual void setItemFlags(u16 itemId, u16 flags) = 0;
  virtual void show(bool flag);
  virtual u8 getKind() const = 0;
  virtual i32 handleKey(u16 key, u8 navigation) = 0;
  virtual i32 handlePen(u32 action, i16 x, i16 y) = 0;
  virtual void tick();
  virtual void draw() = 0;
  // What a menu opened by the handler's toggle or by an opener does first: a bar opens the sub-menu
  // of its highlighted item; the other kinds do nothing.
  virtual void openHighlighted() {}

  void fadeStep();
  void drawIfVisible();
  void invalidate();
  bool needsRedraw() const;

  u16 resourceId() const { return m_resourceId; }
  bool shown() const { return m_shown != 0; }
  bool closing() const { return m_closing != 0; }
  void setClosing() { m_closing = 1; }
  void setFadeEnabled(bool enabled) {
    m_fadeEnabled = enabled ? 1 : 0;
    m_fadeLevel = enabled ? 255 : 0;
  }
  bool openedFromBar() const { return m_openedFromBar != 0; }
  void setOpenedFromBar() { m_openedFromBar = 1; }
  // Whether the pen's present stroke came down on this menu while it was shown (the handler keeps it).
  bool holdsStroke() const { return m_holdsStroke != 0; }
  void setHoldsStroke(bool flag) { m_holdsStroke = flag ? 1 : 0; }
  const QXRect& rect() const { return m_rect; }

 protected:
  CQXFGraphics* m_graphics = nullptr;
  CQXFResourceManager* m_resources = nullptr;
  CQXFFontManager* m_fonts = nullptr;
  CQXFMetrics* m_clock = nullptr;
  u16 m_resourceId = QX_NONE;
  QXRect m_rect{};
  u8 m_fadeEnabled = 0;
  i16 m_fadeLevel = 255;
  u8 m_shown = 0;
  u8 m_closing = 0;
  u8 m_openedFromBar = 0;
  u8 m_holdsStroke = 0;
};

// Makes the menu of a record's kind (0 soft keys, 1 bar, 2 pop-up, 3 full-screen pop-up, 4 bar strip);
// none for any other kind.
CQXFMenu* QXFCreateMenu(u8 kind, CQXFObject* owner);
