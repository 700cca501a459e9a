// A held key acts once: held for two seconds with the host's key repeat, Back, the soft keys, Enter and
// a digit leave the program where one press leaves it, on the Smartphone's keys and on a desktop
// keyboard; an arrow held steps the keypad cursor at its own pace; Back erasing a name takes every
// quick press.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "framework/qxf_form.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_gadget_handler.h"
#include "framework/qxf_menu_handler.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/world/app_keygrid.h"
#include "game/world/app_object_hud.h"
#include "host/headless/headless_hooks.h"
#include "tests/game/world/app_game_stand.h"

namespace {

constexpr u32 kHoldMs = 2000;
constexpr u32 kHotKeyGapMs = 600;  // a soft key waits half a second after the last hot key

enum class Place { Title, Pause, Leave };

// Where the program is: what runs, the forms from the bottom, the top form's focus and open menu.
struct Where {
  bool running = false;
  std::vector<u16> forms;
  u16 focus = 0;
  bool menuOpen = false;
  bool operator==(const Where&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Where& w) {
  out << (w.running ? "running," : "ended,");
  for (u16 id : w.forms) out << ' ' << id;
  return out << ", focus " << w.focus << (w.menuOpen ? ", menu open" : "");
}

class HeldKeys : public GameStand {
 protected:
  // A first start on the device with the player Ann, at the title. The Pocket PC plays a desktop
  // keyboard: its Escape is Back and its keys repeat while held.
  void StartAtTitle(HostDevice device) {
    StartAfresh(device);
    if (device == HostDevice::PocketPC) HostHeadlessUseDesktopKeyboard(true);
    ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
    FindForm(APP_FORM_CREATE_USER)->setGadgetText(APP_GADGET_CREATE_ENTRY, u"Ann");
    Press(APP_FORM_CREATE_USER, APP_GADGET_CREATE);
    RunFrames(3);
    ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
    RunFor(1000);
  }
  // A first start: the files of an earlier run are gone.
  void StartAfresh(HostDevice device) {
    Stop();
    std::filesystem::remove_all(SaveFolder());
    std::filesystem::create_directories(SaveFolder());
    Settings().device = device;
    ASSERT_EQ(Start(), 0);
  }
  void Press(u16 formId, u16 gadgetId) {
    ControlEvent event;
    event.code = QXF_CONTROL_BUTTON;
    event.gadgetId = gadgetId;
    FindForm(formId)->onCommand(event);
  }
  // A hot key after the half second in which the last one counts.
  void HotKey(u16 key) {
    RunFor(kHotKeyGapMs);
    Key(key);
    RunFrames(2);
  }

  // The title, or a new game paused (its menu closed), or the leave dialog over that.
  void Open(HostDevice device, Place place) {
    StartAtTitle(device);
    if (place == Place::Title) return;
    Press(APP_FORM_TITLE, APP_GADGET_ADVENTURE);
    RunFrames(2);
    ASSERT_EQ(TopFormId(), APP_FORM_GAME);
    HotKey(VK_F2);
    ASSERT_EQ(TopFormId(), APP_FORM_PAUSED);
    HotKey(VK_ESCAPE);
    ASSERT_EQ(TopFormId(), APP_FORM_PAUSED);
    ASSERT_FALSE(MenuOpen()) << "Back closes the pause menu";
    if (place == Place::Leave) {
      HotKey(VK_F1);
      ASSERT_EQ(TopFormId(), APP_ALERT_QUIT_GAME);
    }
    RunFor(kHotKeyGapMs);
  }

  bool MenuOpen() const {
    CQXFForm* top = Forms()->topForm();
    return top->menuHandler != nullptr && top->menuHandler->isActive();
  }
  Where Here() const {
    Where w;
    w.running = Running();
    if (!w.running) return w;
    for (size_t i = 0; i < Forms()->formCount(); ++i) w.forms.push_back(Forms()->formAt(i)->formId);
    CQXFForm* top = Forms()->topForm();
    w.focus = top->gadgetHandler ? top->gadgetHandler->focusedId() : 0;
    w.menuOpen = MenuOpen();
    return w;
  }

  // Where one press leaves the program, and where the key held for two seconds does.
  void ExpectHoldActsAsOnePress(HostDevice device, Place place) {
    for (u16 key : {VK_ESCAPE, VK_F1, VK_F2, VK_RETURN, u16{'1'}}) {
      SCOPED_TRACE(::testing::Message() << "key " << key);
      Open(device, place);
      const Where before = Here();
      Key(key);
      RunFor(kHoldMs);
      const Where pressed = Here();
      if (key != '1') {
        EXPECT_NE(pressed, before) << "one press does nothing: the case proves nothing";
      }
      Open(device, place);
      HoldKey(key, kHoldMs);
      RunFrames(1);
      EXPECT_EQ(Here(), pressed);
    }
  }
};

TEST_F(HeldKeys, OnTheTitleOnASmartphone) { ExpectHoldActsAsOnePress(HostDevice::Smartphone, Place::Title); }
TEST_F(HeldKeys, OnTheTitleOnADesktopKeyboard) { ExpectHoldActsAsOnePress(HostDevice::PocketPC, Place::Title); }
TEST_F(HeldKeys, OnThePauseScreenOnASmartphone) { ExpectHoldActsAsOnePress(HostDevice::Smartphone, Place::Pause); }
TEST_F(HeldKeys, OnThePauseScreenOnADesktopKeyboard) {
  ExpectHoldActsAsOnePress(HostDevice::PocketPC, Place::Pause);
}
TEST_F(HeldKeys, OnTheLeaveDialogOnASmartphone) { ExpectHoldActsAsOnePress(HostDevice::Smartphone, Place::Leave); }
TEST_F(HeldKeys, OnTheLeaveDialogOnADesktopKeyboard) {
  ExpectHoldActsAsOnePress(HostDevice::PocketPC, Place::Leave);
}

// The keypad cursor steps once for a press, wrapping at the edge; held, an arrow steps on at a pace a
// player can let go on (a cell a quarter second after the host's repeat starts) and stops at the edge.
// A digit held in the game buys once.
TEST_F(HeldKeys, AnArrowHeldStepsTheCursorAtItsOwnPaceAndADigitBuysOnce) {
  for (HostDevice device : {HostDevice::Smartphone, HostDevice::PocketPC}) {
    SCOPED_TRACE(device == HostDevice::Smartphone ? "Smartphone" : "desktop keyboard");
    Settings().device = device;
    ASSERT_TRUE(OpenGame());
    if (device == HostDevice::PocketPC) HostHeadlessUseDesktopKeyboard(true);
    SetKeypadCursor(true);
    CKeyGrid& grid = Game()->getTank()->keyGrid();
    ASSERT_EQ(grid.getColumn(), 0);
    // From the left edge: the press, the host's first repeat, then one cell per quarter second.
    const struct {
      u32 holdMs;
      u8 column;
    } holds[] = {{100, 1}, {kHostKeyRepeatDelayMs + 100, 2}, {kHostKeyRepeatDelayMs + 400, 3}, {kHoldMs, 4}};
    for (const auto& hold : holds) {
      SCOPED_TRACE(::testing::Message() << "held " << hold.holdMs << " ms");
      while (grid.getColumn() != 0) {
        Key(VK_LEFT);
        RunFor(300);
      }
      HoldKey(VK_RIGHT, hold.holdMs);
      RunFor(300);
      EXPECT_EQ(int{grid.getColumn()}, int{hold.column});
    }
    // Held past the edge it stayed there; a fresh press goes round.
    Key(VK_RIGHT);
    RunFor(300);
    EXPECT_EQ(int{grid.getColumn()}, 0);
    EXPECT_EQ(TopFormId(), APP_FORM_GAME);
    // A digit held buys once, however much money there is.
    Tank().cash().setValue(100000);
    Tank().hud().showButtonKind(HUD_GUPPY);
    const i16 fish = Tank().fishCount();
    HoldKey('1', kHoldMs);
    EXPECT_EQ(Tank().fishCount(), fish + 1);
  }
}

// Back as the name field's backspace takes every press at typing pace, on the Smartphone's Back and
// on a desktop keyboard's Escape; a held Backspace goes on erasing.
TEST_F(HeldKeys, BackErasesANameAtEveryQuickPress) {
  struct Case {
    const char* name;
    HostDevice device;
    u16 key;
    u32 gapMs;
    u32 presses;
    const char16_t* left;
  } cases[] = {
      {"Smartphone Back, 100 ms apart", HostDevice::Smartphone, VK_ESCAPE, 100, 8, u"ab"},
      {"Smartphone Back, 50 ms apart", HostDevice::Smartphone, VK_ESCAPE, 50, 8, u"ab"},
      {"desktop Escape, 100 ms apart", HostDevice::PocketPC, VK_ESCAPE, 100, 8, u"ab"},
      {"desktop Backspace, 100 ms apart", HostDevice::PocketPC, VK_BACK, 100, 8, u"ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAfresh(c.device);
    if (c.device == HostDevice::PocketPC) HostHeadlessUseDesktopKeyboard(true);
    ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
    FindForm(APP_FORM_CREATE_USER)->setGadgetText(APP_GADGET_CREATE_ENTRY, u"abcdefghij");
    RunFor(kHotKeyGapMs);
    HostEvent down{HostEventKind::KeyDown}, up{HostEventKind::KeyUp}, typed{HostEventKind::Char};
    down.key = up.key = c.key;
    typed.ch = Typed(c.key);
    for (u32 i = 0; i < c.presses; ++i) {
      const u32 at = Now() + i * c.gapMs;
      HostHeadlessInput(at, down);
      if (typed.ch) HostHeadlessInput(at, typed);
      HostHeadlessInput(at + c.gapMs / 2, up);
    }
    RunFor(c.presses * c.gapMs + 100);
    EXPECT_EQ(QXString(FindForm(APP_FORM_CREATE_USER)->getGadgetText(APP_GADGET_CREATE_ENTRY)), QXString(c.left));
  }
  // Held, the backspace erases the whole name.
  HostHeadlessHoldKey(Now(), VK_BACK, kHoldMs, VK_BACK);
  RunFor(kHoldMs + 100);
  EXPECT_EQ(QXString(FindForm(APP_FORM_CREATE_USER)->getGadgetText(APP_GADGET_CREATE_ENTRY)), QXString(u""));
}

}  // namespace
