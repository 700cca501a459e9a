#include <algorithm>

#include <gtest/gtest.h>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_menu_bar.h"
#include "framework/qxf_menu_bar_quick.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_popup.h"
#include "framework/qxf_menu_popup_fullscreen.h"
#include "framework/qxf_menu_quick.h"
#include "base/qx_status.h"
#include "qxf_form_stand.h"
#include "tools/lib/menu_writer.h"
#include "tools/lib/resbuild_qstr.h"

using namespace qxf_forms;

namespace {

constexpr u16 kMenu = 700;
constexpr u16 kSubMenu = 701;

// A form that records the menu events it receives.
class MenuForm : public ProbeForm {
 public:
  i32 onMenu(const MenuEvent& event) override {
    menus.push_back(event);
    return QX_HANDLED;
  }
  // A form may open its menu on a press of its own.
  i32 onPen(const PenEvent& event) override {
    if (toggleOnPress && event.action == QX_PEN_DOWN) {
      toggleMenu();
      return QX_HANDLED;
    }
    return ProbeForm::onPen(event);
  }
  size_t chosen() const {
    return static_cast<size_t>(std::count_if(menus.begin(), menus.end(), [](const MenuEvent& e) { return e.code == QXF_MENU_CHOSEN; }));
  }
  std::vector<MenuEvent> menus;
  bool toggleOnPress = false;
};

MenuListDesc List(u8 kind, std::vector<MenuItemDesc> items, u8 placement = 0) {
  MenuListDesc desc;
  desc.kind = kind;
  desc.placement = placement;
  desc.itemFont = kFont;
  desc.items = std::move(items);
  return desc;
}

struct MenuTest : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(stand.start(), 0);
    stand.source().put(QXFourCC("qSTR"), 1, QXResStringResource("AB"));
    stand.source().put(QXFourCC("qSTR"), 2, QXResStringResource("ABAB"));
    // Pictures: blob set 3, ids 300 (20 x 10) and 301 (30 x 16).
    stand.source().put(QXFourCC("qBST"), 3,
                       qxf_stand::SpriteSet(300, {qxf_stand::Solid(20, 10, 0x07E0), qxf_stand::Solid(30, 16, 0x001F)}));
    ASSERT_EQ(stand.app->getResources()->loadBlobSet(3, false, false), 0);
  }
  void putMenu(u16 id, const std::vector<u8>& bytes) { stand.source().put(QXFourCC("qMNU"), id, bytes); }
  MenuForm* pushWithMenu(u16 menuId, u16 contentSize = 100) {
    FormDesc desc;
    desc.contentWidth = contentSize;
    desc.contentHeight = contentSize;
    desc.menuId = menuId;
    stand.putForm(kFormId, desc);
    auto* form = new MenuForm;
    EXPECT_EQ(stand.formApp().forms().pushForm(kFormId, form, 0), 0);
    return form;
  }
  CQXFMenuHandler& handler(CQXFForm* form) { return *form->menuHandler; }

  FormStand stand;
};

TEST_F(MenuTest, RecordsThatOverstateTheirItemsAreRefused) {
  std::vector<u8> list = WriteMenuResource(List(2, {{10, 1}, {11, 1}}));
  list.resize(list.size() - 5);  // the second item cut short
  putMenu(kMenu, list);
  std::vector<u8> keys = WriteSoftKeyMenu(0, kFont, {1, 5}, {});
  keys.resize(20);
  putMenu(kSubMenu, keys);
  for (u16 id : {kMenu, kSubMenu}) {
    MenuForm* form = pushWithMenu(id);
    EXPECT_EQ(form->menuHandler, nullptr) << id;
    form->closing = 1;
    stand.formApp().forms().update();
  }
}

TEST_F(MenuTest, HiddenPopupLeavesKeysToTheFormAndOpensOnTheToggle) {
  putMenu(kMenu, WriteMenuResource(List(2, {{10, 1}, {11, 1, QXF_ITEM_DISABLED}, {12, 1, QXF_ITEM_HIDDEN}, {13, 2}})));
  MenuForm* form = pushWithMenu(kMenu);
  ASSERT_NE(form->menuHandler, nullptr);
  EXPECT_EQ(form->handleKey(QXF_VK_DOWN, 0, 1), QX_NOT_HANDLED);
  EXPECT_EQ(form->keys, std::vector<u16>{QXF_VK_DOWN}) << "the hidden menu passed the arrow on";
  EXPECT_EQ(form->handleKey(QXF_KEY_MENU_TOGGLE, 0, 0), QX_HANDLED);
  auto* popup = static_cast<CQXFMenuPopup*>(handler(form).root());
  EXPECT_TRUE(popup->shown());
  EXPECT_EQ(form->inactiveDepth, 1) << "an open menu deactivates its form";
  // Rows: 10, 11 (disabled), 13; the walk skips the disabled and hidden items and wraps.
  EXPECT_EQ(popup->selectedRow(), 0);
  form->handleKey(QXF_VK_DOWN, 0, 1);
  EXPECT_EQ(popup->selectedRow(), 2);
  form->handleKey(QXF_VK_DOWN, 0, 1);
  EXPECT_EQ(popup->selectedRow(), 0);
  form->handleKey(QXF_VK_UP, 0, 1);
  EXPECT_EQ(popup->selectedRow(), 2);
  // Enter chooses item 13; the menus close and the form is active again. The key is the menu's:
  // it must not reach the form's own handler as well.
  const size_t keysBefore = form->keys.size();
  EXPECT_EQ(form->handleKey(QXF_VK_ENTER, 0, 1), QX_HANDLED);
  ASSERT_FALSE(form->menus.empty());
  EXPECT_EQ(form->menus.back().code, QXF_MENU_CHOSEN);
  EXPECT_EQ(form->menus.back().itemId, 13);
  EXPECT_FALSE(popup->shown());
  EXPECT_EQ(form->inactiveDepth, 0);
  EXPECT_EQ(form->keys.size(), keysBefore);
}

TEST_F(MenuTest, ActivationStaysBalancedWhenTheMenuIsRebuilt) {
  putMenu(kMenu, WriteMenuResource(List(2, {{10, 1}})));
  putMenu(kSubMenu, WriteMenuResource(List(2, {{20, 2}})));
  MenuForm* form = pushWithMenu(kMenu);
  form->toggleMenu();
  EXPECT_EQ(form->inactiveDepth, 1);
  // A new menu id while the menu is open: the next update rebuilds it, still open.
  form->setMenuId(kSubMenu);
  form->update();
  ASSERT_EQ(handler(form).getRootMenuId(), kSubMenu);
  EXPECT_TRUE(handler(form).isActive());
  EXPECT_EQ(form->inactiveDepth, 1);
  form->clearMenu();
  EXPECT_EQ(form->inactiveDepth, 0) << "clearing an open menu gives the form back its activity";
}

TEST_F(MenuTest, PenOutsideThePopupClosesItOnRelease) {
  putMenu(kMenu, WriteMenuResource(List(2, {{10, 1}, {11, 1}})));
  MenuForm* form = pushWithMenu(kMenu);
  form->toggleMenu();
  auto* popup = handler(form).root();
  const QXRect r = popup->rect();
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0) << "placement 0 hangs from the top-left corner";
  EXPECT_EQ(form->handlePen(QX_PEN_DOWN, 200, 200), QX_HANDLED) << "a press outside is the menu's";
  EXPECT_TRUE(popup->shown());
  EXPECT_EQ(form->handlePen(QX_PEN_UP, 200, 200), QX_HANDLED);
  EXPECT_FALSE(popup->shown());
  EXPECT_EQ(form->inactiveDepth, 0);
  // Press on one row, release on another: the release's row is chosen.
  form->toggleMenu();
  const i16 rowHeight = static_cast<CQXFMenuPopup*>(popup)->rowHeight();
  ASSERT_GT(rowHeight, 0);
  form->handlePen(QX_PEN_DOWN, 2, 1);
  form->handlePen(QX_PEN_UP, 2, static_cast<i16>(rowHeight + 1));
  ASSERT_FALSE(form->menus.empty());
  EXPECT_EQ(form->menus.back().itemId, 11);
}

TEST_F(MenuTest, AStrokeThatDidNotBeginOnThePopupChoosesNothing) {
  // Rows 10 and 11 of a pop-up hanging from the top-left corner.
  putMenu(kMenu, WriteMenuResource(List(2, {{10, 1}, {11, 1}})));
  enum How { OpenedByThePress, OpenedByAKeyWhileHeld, PressedBesideAndDraggedOn };
  for (How how : {OpenedByThePress, OpenedByAKeyWhileHeld, PressedBesideAndDraggedOn}) {
    MenuForm* form = pushWithMenu(kMenu, 240);  // the whole screen: the form's own pen handler sees every press
    CQXFMenu* popup = handler(form).root();
    const i16 rowHeight = static_cast<CQXFMenuPopup*>(popup)->rowHeight();
    ASSERT_GT(rowHeight, 0);
    switch (how) {
      case OpenedByThePress:
        form->toggleOnPress = true;
        form->handlePen(QX_PEN_DOWN, 2, 1);
        break;
      case OpenedByAKeyWhileHeld:
        form->handlePen(QX_PEN_DOWN, 2, 1);
        form->handleKey(QXF_KEY_MENU_TOGGLE, 0, 0);
        break;
      case PressedBesideAndDraggedOn:
        form->toggleMenu();
        EXPECT_EQ(form->handlePen(QX_PEN_DOWN, 200, 200), QX_HANDLED);
        EXPECT_EQ(form->handlePen(QX_PEN_MOVE, 2, static_cast<i16>(rowHeight + 1)), QX_HANDLED);
        EXPECT_EQ(static_cast<CQXFMenuPopup*>(popup)->selectedRow(), 0) << how << ": the drag selected nothing";
        break;
    }
    ASSERT_TRUE(popup->shown()) << how;
    EXPECT_EQ(form->handlePen(QX_PEN_UP, 2, 1), QX_HANDLED) << how;
    EXPECT_EQ(form->chosen(), 0u) << how << ": the release chose a row";
    EXPECT_TRUE(popup->shown()) << how;
    EXPECT_EQ(form->pens.size(), how == OpenedByAKeyWhileHeld ? 1u : 0u) << how << ": the release went past the open menu";
    // The next tap is the menu's.
    form->toggleOnPress = false;
    form->handlePen(QX_PEN_DOWN, 2, static_cast<i16>(rowHeight + 1));
    form->handlePen(QX_PEN_UP, 2, static_cast<i16>(rowHeight + 1));
    ASSERT_EQ(form->chosen(), 1u) << how;
    EXPECT_EQ(form->menus.back().itemId, 11) << how;
    EXPECT_FALSE(popup->shown()) << how;
    form->closing = 1;
    stand.formApp().forms().update();
  }
}

TEST_F(MenuTest, AClosedSubMenuIsDrawnAwayOverAStillForm) {
  putMenu(kSubMenu, WriteMenuResource(List(2, {{10, 1}, {11, 1}})));
  SoftKeyDesc left{1, kSubMenu, 0x02, QX_NONE, 255, 300, 255};
  putMenu(kMenu, WriteSoftKeyMenu(0x02, kFont, left, {}));
  MenuForm* form = pushWithMenu(kMenu);
  form->handlePen(QX_PEN_DOWN, 5, 235);
  form->handlePen(QX_PEN_UP, 5, 235);
  ASSERT_EQ(handler(form).menuCount(), 2u);
  const QXRect r = handler(form).top()->rect();
  // A tap beside the pop-up closes it; the form under it draws nothing new of its own.
  form->handlePen(QX_PEN_DOWN, 200, 100);
  form->handlePen(QX_PEN_UP, 200, 100);
  EXPECT_EQ(form->chosen(), 0u);
  stand.app->draw();  // a frame: nothing is dirty after it
  form->update();
  EXPECT_EQ(handler(form).menuCount(), 1u);
  const CQXFDirtyGrid& grid = stand.graphics().grid();
  u32 dirty = 0;
  for (int row = grid.row(r.y); row <= grid.row(static_cast<i16>(r.y + r.height - 1)); ++row) dirty |= grid.rowMask(row);
  EXPECT_NE(dirty & (1u << grid.column(r.x)), 0u) << "the pop-up's picture would stay on the screen";
}

TEST(MenuPlacement, PopupsStayOnScreen) {
  struct Case {
    u16 width, height;
    i16 anchorX, anchorY;
    u8 placement;
    i16 x, y;
  } cases[] = {
      {240, 240, 230, 10, QXF_PLACE_RIGHT | QXF_PLACE_BELOW, -1, 10},  // moved left to end at the edge
      {320, 240, 160, 120, 0, -2, -2},                                // centred on the anchor
      {240, 240, 10, 5, QXF_PLACE_LEFT | QXF_PLACE_ABOVE, 0, 0},      // clamped at 0
  };
  for (const Case& c : cases) {
    FormStand other(c.width, c.height);
    ASSERT_EQ(other.start(), 0);
    other.source().put(QXFourCC("qSTR"), 1, QXResStringResource("ABAB"));
    FormDesc desc;
    desc.contentWidth = 50;
    desc.contentHeight = 50;
    other.putForm(kFormId, desc);
    other.source().put(QXFourCC("qMNU"), kMenu, WriteMenuResource(List(2, {{10, 1}, {11, 1}})));
    other.source().put(QXFourCC("qMNU"), kSubMenu, WriteMenuResource(List(2, {{10, 1}, {11, 1}})));
    auto* form = new MenuForm;
    desc.menuId = kMenu;
    other.putForm(kFormId, desc);
    ASSERT_EQ(other.formApp().forms().pushForm(kFormId, form, 0), 0);
    ASSERT_EQ(form->menuHandler->openMenu(kSubMenu, c.anchorX, c.anchorY, c.placement), 0);
    const QXRect r = form->menuHandler->top()->rect();
    const i16 x = c.x == -1 ? static_cast<i16>(c.width - r.width) : c.x == -2 ? static_cast<i16>(c.anchorX - r.width / 2) : c.x;
    const i16 y = c.y == -2 ? static_cast<i16>(c.anchorY - r.height / 2) : c.y;
    EXPECT_EQ(r.x, x) << c.width << " " << c.anchorX;
    EXPECT_EQ(r.y, y) << c.width << " " << c.anchorY;
  }
}

TEST_F(MenuTest, SoftKeysSendCommandsAndLeaveTheRestToTheForm) {
  SoftKeyDesc left{1, 55, 0, QX_NONE, 255, 300, 255};
  putMenu(kMenu, WriteSoftKeyMenu(0x02, kFont, left, {}));
  MenuForm* form = pushWithMenu(kMenu);
  auto* keys = static_cast<CQXFMenuQuick*>(handler(form).root());
  EXPECT_TRUE(keys->shown());
  EXPECT_EQ(keys->button(0).y, 240 - 10);
  EXPECT_EQ(form->handleKey(QXF_VK_SOFT_LEFT, 0, 1), QX_HANDLED);
  ASSERT_EQ(form->menus.size(), 2u);  // shown at load, then the command
  EXPECT_EQ(form->menus[1].itemId, 55);
  // No right key: the right soft key falls to the handler's toggle, which keeps the keys shown.
  EXPECT_EQ(form->handleKey(QXF_VK_SOFT_RIGHT, 0, 1), QX_HANDLED);
  EXPECT_EQ(form->menus.back().code, QXF_MENU_SHOWN);
  EXPECT_TRUE(keys->shown());
  EXPECT_EQ(form->inactiveDepth, 0);
  // Back is not a soft-key menu key.
  EXPECT_EQ(form->handleKey(QXF_VK_BACK, 0, 1), QX_NOT_HANDLED);
  EXPECT_EQ(form->backs, 1);
  // Press, move off, release outside: released without firing.
  const size_t before = form->menus.size();
  form->handlePen(QX_PEN_DOWN, 5, 235);
  form->handlePen(QX_PEN_MOVE, 100, 100);
  form->handlePen(QX_PEN_UP, 100, 100);
  EXPECT_EQ(form->menus.size(), before);
  form->handlePen(QX_PEN_DOWN, 5, 235);
  form->handlePen(QX_PEN_UP, 5, 235);
  EXPECT_EQ(form->menus.size(), before + 1);
}

// The toggle the program runs itself (a screen opened with its menu showing) may be taken by the
// soft keys, whose right key opens its sub-menu: the form is inactive while that menu is open and
// active once it closed, also when the item chosen opened a dialog above it, which alone then draws
// its soft keys and takes the keys.
TEST_F(MenuTest, ASubMenuTheToggleOpensFromASoftKeyDeactivatesItsForm) {
  putMenu(kSubMenu, WriteMenuResource(List(2, {{10, 1}, {11, 1}})));
  SoftKeyDesc right{1, kSubMenu, 0x02, QX_NONE, 255, 300, 255};
  putMenu(kMenu, WriteSoftKeyMenu(0x02, kFont, {}, right));
  MenuForm* form = pushWithMenu(kMenu);
  form->toggleMenu();
  ASSERT_EQ(handler(form).menuCount(), 2u);
  EXPECT_EQ(form->inactiveDepth, 1);
  form->toggleMenu();
  EXPECT_EQ(form->inactiveDepth, 0) << "closed by the toggle again";
  form->toggleMenu();
  MenuForm* dialog = pushWithMenu(kSubMenu);
  EXPECT_EQ(form->handleKey(QXF_VK_ENTER, 0, 1), QX_HANDLED);
  EXPECT_FALSE(handler(form).isActive());
  EXPECT_EQ(form->inactiveDepth, 1) << "the dialog above keeps the form inactive";
  EXPECT_EQ(dialog->inactiveDepth, 0);
}

// A form left inactive (its menus closed as a whole, which does not activate it) draws its menus only
// while a sub-menu is open: its soft keys come back with the sub-menu and go with it, and a frame that
// redraws only what changed shows what a whole one shows.
TEST_F(MenuTest, TheSoftKeysOfAnInactiveFormComeAndGoWithItsSubMenu) {
  putMenu(kSubMenu, WriteMenuResource(List(2, {{10, 1}, {11, 1}})));
  // The left key lies far from the sub-menu the right one opens: nothing else redraws its cells.
  SoftKeyDesc left{1, 55, 0, QX_NONE, 255, 300, 255};
  SoftKeyDesc right{1, kSubMenu, 0x02, QX_NONE, 255, 300, 255};
  putMenu(kMenu, WriteSoftKeyMenu(0x02, kFont, left, right));
  MenuForm* form = pushWithMenu(kMenu);
  ASSERT_EQ(form->handleKey(QXF_VK_SOFT_RIGHT, 0, 1), QX_HANDLED);
  handler(form).closeAll();
  handler(form).update();
  ASSERT_GT(form->inactiveDepth, 0);
  const QXRect elsewhere{0, 0, 1, 1};
  ASSERT_EQ(stand.pixelsUnlikeAWholeRedrawAfterRedrawing(elsewhere), 0u);
  stand.app->draw();  // the whole redraw's frame presented: the next one redraws only what changed
  for (const char* step : {"opened", "closed"}) {
    EXPECT_EQ(form->handleKey(QXF_VK_SOFT_RIGHT, 0, 1), QX_HANDLED) << step;
    EXPECT_EQ(handler(form).isActive(), std::string_view(step) == "opened") << step;
    handler(form).update();
    EXPECT_EQ(stand.pixelsUnlikeAWholeRedrawAfterRedrawing(elsewhere), 0u) << "sub-menu " << step;
  }
}

// A form's text that a soft key of a form above lies over, even in part, is left out whole, as the
// key would show only the rest of it; the form's own keys and those of a form that is closing (no
// longer drawn) leave it, and a form above is not hidden by the keys of one below.
TEST_F(MenuTest, TheSoftKeysOfAFormAboveHideTheTextTheyLieOver) {
  SoftKeyDesc left{1, 55, 0, QX_NONE, 255, 300, 255};  // the 20 x 10 picture in the bottom-left corner
  putMenu(kMenu, WriteSoftKeyMenu(0x02, kFont, left, {}));
  MenuForm* below = pushWithMenu(kMenu);
  CQXFFormHandler& forms = stand.formApp().forms();
  const QXRect partly{10, 232, 40, 8}, beside{20, 232, 40, 8};
  EXPECT_FALSE(forms.softKeyAbove(*below, partly));
  MenuForm* above = pushWithMenu(kMenu);
  EXPECT_TRUE(forms.softKeyAbove(*below, partly));
  EXPECT_FALSE(forms.softKeyAbove(*below, beside));
  EXPECT_FALSE(forms.softKeyAbove(*above, partly));
  above->closing = 1;
  EXPECT_FALSE(forms.softKeyAbove(*below, partly));
}

TEST_F(MenuTest, BarArrowsOpenPopupsButNeverFireCommands) {
  putMenu(kSubMenu, WriteMenuResource(List(2, {{30, 1}})));
  putMenu(kMenu, WriteMenuResource(List(1, {{5, 1}, {kSubMenu, 2, QXF_ITEM_SUBMENU}}, QXF_PLACE_ABOVE)));
  MenuForm* form = pushWithMenu(kMenu);
  auto* bar = static_cast<CQXFMenuBar*>(handler(form).root());
  EXPECT_EQ(bar->rect().y + bar->rect().height, 240) << "placement 0x02 lies along the bottom edge";
  form->toggleMenu();
  EXPECT_TRUE(bar->shown());
  for (const MenuEvent& e : form->menus) EXPECT_NE(e.code, QXF_MENU_CHOSEN) << "opening chose nothing";
  form->handleKey(QXF_VK_RIGHT, 0, 1);
  EXPECT_EQ(handler(form).top()->resourceId(), kSubMenu);
  // The pop-up closes on the sideways key and hands it back: the bar wraps to the command item.
  form->handleKey(QXF_VK_RIGHT, 0, 1);
  form->update();  // a frame passes: the closed pop-up goes
  EXPECT_EQ(bar->highlightedSlot(), 0);
  for (const MenuEvent& e : form->menus) EXPECT_NE(e.code, QXF_MENU_CHOSEN);
  form->handleKey(QXF_VK_ENTER, 0, 1);
  EXPECT_EQ(form->menus.back().code, QXF_MENU_CHOSEN);
  EXPECT_EQ(form->menus.back().itemId, 5);
}

TEST_F(MenuTest, StripSlotsShareTheWidth) {
  putMenu(kMenu, WriteMenuResource(List(4, {{1, 300}, {2, 300}, {3, 300}, {4, 301}}, QXF_PLACE_ABOVE)));
  MenuForm* form = pushWithMenu(kMenu);
  auto* strip = static_cast<CQXFMenuBarQuick*>(handler(form).root());
  EXPECT_EQ(strip->slotWidth(), 60);
  EXPECT_EQ(strip->rect().height, 16) << "the tallest picture";
  EXPECT_EQ(strip->rect().y, 240 - 16);
  const QXRect before = strip->rect();
  strip->setItemFlags(2, QXF_ITEM_HIDDEN);
  EXPECT_EQ(strip->slotWidth(), 80);
  EXPECT_TRUE(stand.app->getGraphics()->isRectDirtyR(before));
  // A press on one slot and a release on another chooses nothing; keys never reach the strip.
  const size_t events = form->menus.size();
  form->handlePen(QX_PEN_DOWN, 10, 230);
  form->handlePen(QX_PEN_UP, 100, 230);
  EXPECT_EQ(form->menus.size(), events);
  form->handlePen(QX_PEN_DOWN, 100, 230);
  form->handlePen(QX_PEN_UP, 100, 230);
  ASSERT_EQ(form->menus.size(), events + 1);
  EXPECT_EQ(form->menus.back().itemId, 3);
  EXPECT_EQ(form->handleKey(QXF_VK_ENTER, 0, 1), QX_NOT_HANDLED);
}

TEST_F(MenuTest, FullScreenSubMenusTakeTheRowCaptionAndOpenBesideTheRow) {
  MenuListDesc root = List(3, {{40, 300, QXF_ITEM_PICTURE}, {kSubMenu, 1, QXF_ITEM_SUBMENU}, {41, 2, QXF_ITEM_SUBMENU}});
  putMenu(kMenu, WriteMenuResource(root));
  putMenu(kSubMenu, WriteMenuResource(List(3, {{50, 1}})));
  MenuForm* form = pushWithMenu(kMenu);
  MenuStyle style;
  style.values[1] = 12;  // text rows
  style.values[2] = 30;  // picture rows
  handler(form).setStyle(style);
  form->toggleMenu();
  auto* full = static_cast<CQXFMenuPopupFullScreen*>(handler(form).root());
  EXPECT_EQ(full->rowOffset(1), 30);
  EXPECT_EQ(full->rowAt(29), 0);
  EXPECT_EQ(full->rowAt(30), 1);
  // Row 1 opens its sub-menu level with the row as it is shown, below the 30-pixel picture row.
  form->handleKey(QXF_VK_ENTER, 0, 1);
  CQXFMenu* sub = handler(form).top();
  ASSERT_NE(sub, full);
  EXPECT_EQ(sub->getKind(), 3);
  EXPECT_EQ(static_cast<CQXFMenuPopupFullScreen*>(sub)->title(), 1) << "the row's caption";
  // Item 41 names a sub-menu that does not exist: nothing opens and nothing is retitled.
  handler(form).closeTop();
  handler(form).update();
  form->handleKey(QXF_VK_DOWN, 0, 1);
  const u16 title = full->title();
  form->handleKey(QXF_VK_ENTER, 0, 1);
  EXPECT_EQ(handler(form).top(), full);
  EXPECT_EQ(full->title(), title);
}

TEST_F(MenuTest, PiecesOfNoSizeAreNeitherTiledNorDividedBy) {
  // Frame, title bar, back button and strip background blobs that do not exist measure 0 x 0.
  MenuStyle style;
  for (u16& v : style.values) v = 950;
  style.values[1] = 0;
  style.values[2] = 0;
  for (u8 kind : {u8{1}, u8{2}, u8{3}, u8{4}}) {
    MenuListDesc desc = List(kind, {{10, 1}, {11, 300}});
    for (u16 i = 0; i < 8; ++i) desc.frame[i] = static_cast<u16>(900 + i);
    putMenu(kMenu, WriteMenuResource(desc));
    MenuForm* form = pushWithMenu(kMenu);
    ASSERT_NE(form->menuHandler, nullptr) << int(kind);
    handler(form).setStyle(style);
    form->toggleMenu();
    stand.app->draw();
    form->handlePen(QX_PEN_DOWN, 1, 1);
    form->handlePen(QX_PEN_UP, 1, 1);
    form->closing = 1;
    stand.formApp().forms().update();
  }
}

TEST_F(MenuTest, MenusThatNameEachOtherDoNotOpenWithoutEnd) {
  // A bar opens its highlighted sub-menu as it opens: here that is the bar itself.
  putMenu(kMenu, WriteMenuResource(List(1, {{kMenu, 1, QXF_ITEM_SUBMENU}})));
  MenuForm* form = pushWithMenu(kMenu);
  ASSERT_NE(form->menuHandler, nullptr);
  EXPECT_EQ(handler(form).openMenu(kMenu, 0, 0, 0), QX_ERR_GENERAL);
  form->toggleMenu();
  EXPECT_EQ(handler(form).menuCount(), 1u);
}

}  // namespace
