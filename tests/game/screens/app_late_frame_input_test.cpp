// Taps and keys that come faster than the frames: several in one frame, or while a frame takes long,
// reach the screens in order, as they would with a frame between each.
#include <gtest/gtest.h>

#include "framework/qxf_events.h"
#include "framework/qxf_form.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_quick.h"
#include "game/world/app_keygrid.h"
#include "host/headless/headless_hooks.h"
#include "host/host_time.h"
#include "tests/game/world/app_game_stand.h"
#include "app_menu_names.h"

namespace {

struct Point {
  i16 x;
  i16 y;
};

class LateFrameInput : public GameStand {
 protected:
  // The centre of the top form's soft key (0 left, 1 right).
  Point SoftKey(int index) const {
    auto* keys = static_cast<CQXFMenuQuick*>(Forms()->topForm()->menuHandler->root());
    const SoftKeyButton& key = keys->button(index);
    return Point{static_cast<i16>(key.x + key.width / 2), static_cast<i16>(key.y + key.height / 2)};
  }
  // Input at a time of the run (milliseconds since the window opened), handled once the program runs on.
  static void Pen(u32 at, HostEventKind kind, Point p) { HostHeadlessInput(at, HostEvent{kind, p.x, p.y}); }
  void TapAt(u32 at, Point p) {
    Pen(at, HostEventKind::PenDown, p);
    Pen(at, HostEventKind::PenUp, p);
  }
  static void KeyAt(u32 at, HostEventKind kind, u16 key) {
    HostEvent event{kind};
    event.key = key;
    HostHeadlessInput(at, event);
  }
  size_t Count(u16 formId) const {
    size_t count = 0;
    for (size_t i = 0; i < Forms()->formCount(); ++i) count += Forms()->formAt(i)->formId == formId ? 1 : 0;
    return count;
  }
  // The program is busy for this long from the time on (a slow frame): what comes meanwhile waits.
  static void BusyAt(u32 at, u32 milliseconds) { HostHeadlessAt(at, [milliseconds] { HostPause(milliseconds); }); }

  // The game paused with its soft key and the pause menu closed; the pause screen's left soft key
  // opens the leave alert, whose right soft key goes back to the pause screen.
  void OpenLeaveAlertAndCancelIt() {
    ASSERT_TRUE(OpenGame());
    ASSERT_EQ(TopFormId(), APP_FORM_GAME);
    Tap(SoftKey(1).x, SoftKey(1).y);
    RunFrames(2);
    ASSERT_EQ(TopFormId(), APP_FORM_PAUSED) << "the soft key pauses";
    Tap(4, 4);  // beside the pause menu: it closes
    RunFrames(2);
    Tap(SoftKey(0).x, SoftKey(0).y);
    RunFrames(2);
    ASSERT_EQ(TopFormId(), APP_ALERT_QUIT_GAME) << "the pause screen's left soft key opens the leave alert";
    leaveCancel_ = SoftKey(1);
    Tap(leaveCancel_.x, leaveCancel_.y);
    RunFrames(2);
    ASSERT_EQ(TopFormId(), APP_FORM_PAUSED) << "the alert's right soft key goes back to the pause screen";
    menu_ = SoftKey(0);
  }
  // The leave alert over the game, as the menu command opens it.
  void OpenLeaveAlert() {
    ChooseMenuItem(MENU_STORE_AND_QUIT);
    RunFrames(2);
  }

  Point menu_{};
  Point leaveCancel_{};
};

TEST_F(LateFrameInput, APressAndReleaseInOneFrameIsATap) {
  ASSERT_NO_FATAL_FAILURE(OpenLeaveAlertAndCancelIt());
  TapAt(Now(), menu_);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_ALERT_QUIT_GAME);
}

TEST_F(LateFrameInput, SeveralTapsInOneFrameEachReachTheScreenOnTopAfterTheOneBefore) {
  ASSERT_NO_FATAL_FAILURE(OpenLeaveAlertAndCancelIt());
  // Open, cancel, open again, cancel again, open a third time: five taps before the next frame.
  for (int i = 0; i < 5; ++i) TapAt(Now(), i % 2 == 0 ? menu_ : leaveCancel_);
  RunFrames(4);
  EXPECT_EQ(TopFormId(), APP_ALERT_QUIT_GAME);
  EXPECT_EQ(Count(APP_ALERT_QUIT_GAME), 1u);
  EXPECT_TRUE(FindForm(APP_FORM_GAME) != nullptr);
}

TEST_F(LateFrameInput, TapsWhileAFrameTakesLongAreKept) {
  ASSERT_NO_FATAL_FAILURE(OpenLeaveAlertAndCancelIt());
  TapAt(Now(), menu_);
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_ALERT_QUIT_GAME);
  // While one frame takes 300 ms the alert is cancelled and opened again, the stylus held a moment
  // each time.
  const u32 t = Now();
  BusyAt(t, 300);
  Pen(t + 20, HostEventKind::PenDown, leaveCancel_);
  Pen(t + 90, HostEventKind::PenUp, leaveCancel_);
  Pen(t + 170, HostEventKind::PenDown, menu_);
  Pen(t + 240, HostEventKind::PenUp, menu_);
  RunFor(400);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_ALERT_QUIT_GAME);
  EXPECT_EQ(Count(APP_ALERT_QUIT_GAME), 1u);
}

class LateFrameKeys : public LateFrameInput {
 protected:
  void SetUp() override {
    LateFrameInput::SetUp();
    Settings().device = HostDevice::Smartphone;
  }
  CKeyGrid& Grid() const { return Game()->getTank()->keyGrid(); }
};

TEST_F(LateFrameKeys, ArrowPressesInOneFrameMoveTheCursorACellEach) {
  ASSERT_TRUE(OpenGame());
  ASSERT_TRUE(Tank().keypadCursorOn());
  ASSERT_EQ(Grid().getColumn(), 0);
  for (int i = 0; i < 3; ++i) {
    KeyAt(Now(), HostEventKind::KeyDown, VK_RIGHT);
    KeyAt(Now(), HostEventKind::KeyUp, VK_RIGHT);
  }
  KeyAt(Now(), HostEventKind::KeyDown, VK_DOWN);
  KeyAt(Now(), HostEventKind::KeyUp, VK_DOWN);
  RunFrames(1);
  EXPECT_EQ(Grid().getColumn(), 3);
  EXPECT_EQ(Grid().getRow(), 1);
}

TEST_F(LateFrameKeys, ArrowPressesAtAnyPaceMoveTheCursorACellEach) {
  ASSERT_TRUE(OpenGame());
  // Presses (each let go before the next) 50 ms apart and more, also while the frames are slow.
  struct Case {
    u32 gap;
    u32 busy;
  } cases[] = {{120, 0}, {120, 200}, {50, 100}, {250, 0}, {50, 300}};
  u8 column = Grid().getColumn();
  for (const Case& c : cases) {
    const u32 t = Now();
    for (u32 i = 0; i < 4; ++i) {
      if (c.busy) BusyAt(t + i * c.gap, c.busy);
      KeyAt(t + i * c.gap + 10, HostEventKind::KeyDown, VK_RIGHT);
      KeyAt(t + i * c.gap + 10 + c.gap / 2, HostEventKind::KeyUp, VK_RIGHT);
    }
    RunFor(4 * (c.gap + c.busy) + 100);
    column = static_cast<u8>((column + 4) % KEYGRID_CELLS);
    EXPECT_EQ(int{Grid().getColumn()}, int{column})
        << "presses " << c.gap << " ms apart, frames taking " << c.busy << " ms";
  }
  // A held key's repeats (downs without ups between them) within a quarter second add no step.
  const u32 t = Now();
  for (u32 i = 0; i < 3; ++i) KeyAt(t + i * 30, HostEventKind::KeyDown, VK_LEFT);
  KeyAt(t + 100, HostEventKind::KeyUp, VK_LEFT);
  RunFor(200);
  EXPECT_EQ(int{Grid().getColumn()}, (column + KEYGRID_CELLS - 1) % KEYGRID_CELLS) << "a held key's repeats";
}

TEST_F(LateFrameKeys, ArrowsRightAfterTheKeyThatClosedAnAlertMoveTheCursor) {
  ASSERT_TRUE(OpenGame());
  RunFor(600);  // the soft keys' hot keys count from start-up
  OpenLeaveAlert();
  ASSERT_EQ(TopFormId(), APP_ALERT_QUIT_GAME);
  RunFor(600);
  const u8 column = Grid().getColumn();
  // In one slow frame: the right soft key cancels the alert, and two presses of Right follow.
  const u32 t = Now();
  BusyAt(t, 300);
  KeyAt(t + 20, HostEventKind::KeyDown, VK_F2);
  KeyAt(t + 60, HostEventKind::KeyUp, VK_F2);
  for (u32 at : {t + 140, t + 260}) {
    KeyAt(at, HostEventKind::KeyDown, VK_RIGHT);
    KeyAt(at + 40, HostEventKind::KeyUp, VK_RIGHT);
  }
  RunFor(500);
  EXPECT_EQ(TopFormId(), APP_FORM_GAME);
  EXPECT_EQ(Grid().getColumn(), (column + 2) % KEYGRID_CELLS);
}

TEST_F(LateFrameKeys, ASoftKeyHeldLongActsOnceNotAgainWhenLetGo) {
  ASSERT_TRUE(OpenGame());
  RunFor(600);  // the soft keys' hot keys count from start-up
  KeyDown(VK_F2);
  RunFor(800);
  ASSERT_EQ(TopFormId(), APP_FORM_PAUSED) << "the soft key pauses";
  CQXFForm* paused = FindForm(APP_FORM_PAUSED);
  ASSERT_TRUE(paused->menuHandler && paused->menuHandler->isActive()) << "the pause menu opens with it";
  KeyUp(VK_F2);
  RunFrames(3);
  EXPECT_EQ(TopFormId(), APP_FORM_PAUSED);
  EXPECT_TRUE(paused->menuHandler->isActive()) << "the release of the key that opened the menu closed it again";
}

}  // namespace
