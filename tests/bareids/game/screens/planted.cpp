// A screen that handles a menu command by its number.
i32 CPlanted::onMenu(const MenuEvent& event) {
  switch (event.itemId) {
    case 902:
      return QX_HANDLED;
    case MENU_STORE_AND_QUIT + 1:
      return QX_NOT_HANDLED;
  }
}
