// The stack of open menus of one form: the root loaded from the form's menu resource and the
// sub-menus opened above it. Keys and pen actions go to the menus from the top down; the right soft
// key and the toggle code show and hide the root; the form is told when its menu becomes active.
#pragma once

#include <memory>
#include <vector>

#include "framework/qxf_menu.h"

class CQXFForm;

class CQXFMenuHandler : public CQXFObject {
 public:
  explicit CQXFMenuHandler(CQXFForm* owner);
  ~CQXFMenuHandler() override;

  i32 loadMenu(u16 menuId);
  i32 openMenu(u16 menuId, i16 x, i16 y, u8 placement);
  void closeAll();
  void closeTop();
  void clear();
  void toggleMenu();
  void update();
  i32 handleKey(u16 key, u16 data, u8 navigation);
  i32 handlePen(u32 action, i16 x, i16 y);
  bool isActive() const;
  void setItemFlags(u16 itemId, u16 flags);
  void setStyle(const MenuStyle& style);
  void setFade(bool flag);
  void invalidateAll();
  bool needsRedraw() const;
  void draw();
  u16 getRootMenuId() const;

  CQXFMenu* root() const { return m_menus.empty() ? nullptr : m_menus.front().get(); }
  CQXFMenu* top() const { return m_menus.empty() ? nullptr : m_menus.back().get(); }
  size_t menuCount() const { return m_menus.size(); }

 private:
  // Fetches the resource and makes the menu of its kind; the status says why when it answers none.
  std::unique_ptr<CQXFMenu> makeMenu(u16 menuId, i32* status, std::vector<u8>* record);
  CQXFMenu* topOpen() const;
  i32 walkPen(u32 action, i16 x, i16 y);
  CQXFForm* form() const;
  void tellShown(u16 menuId);
  // Deactivates the form when its menu became active, activates it when the menu stopped being so.
  void followActivity(bool wasActive);

  MenuStyle m_style;
  u8 m_fadeEnabled = 0;
  std::vector<std::unique_ptr<CQXFMenu>> m_menus;  // root first
};
