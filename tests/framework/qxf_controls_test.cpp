/*
 * Checks how CQXFControls binds keys to buttons, names those keys, tracks their state and keeps
 * the key map between runs. The fixture puts the key names into a memory source as string
 * resources and then starts the application that the controls are built on. Key state comes in by
 * three ways: host events posted before init, direct calls to noteKeyMessage, and system messages
 * passed on by an application.
 */
#include "framework/qxf_controls.h"

#include <cstring>

#include <gtest/gtest.h>

#include "base/qx_status.h"
#include "host/host_input.h"
#include "host/host_window.h"
#include "platform/qx_services_sandbox.h"
#include "platform/qx_window.h"
#include "qxf_graphics_stand.h"

namespace {

// Sets no key on the manager, so the bindings found right after init, such as key 38 for up, do
// not come from here.
i32 BuiltInKeys(QXControlsManager&) { return 2; }

class ControlsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* names[] = {"Up",  "Down", "Left", "Right", "Enter", "A1", "A2", "A3",
                           "A4",  "K197", "K198", "F3",    "End",   "F6", "F7", "(none)"};
    // Ids 10 to 25 match the sixteen names in order, so 14 is "Enter" and 25 is "(none)". The
    // added 1 stores the closing zero with the text.
    for (u16 id = 10; id <= 25; ++id) {
      const char* text = names[id - 10];
      stand_.source().put(QXFourCC("qSTR"), id, std::vector<u8>(text, text + std::strlen(text) + 1));
    }
    ASSERT_EQ(stand_.app->init(), 0);
  }
  void key(u32 code, bool down) {
    HostEvent event{down ? HostEventKind::KeyDown : HostEventKind::KeyUp};
    event.key = static_cast<WORD>(code);
    HostPostEvent(event);
  }
  QXString list(const CQXFControls& controls, u32 control, size_t capacity = 100) {
    // Starts with text in it so that a list left unwritten would show as "stale" and not pass for
    // an empty one.
    QXString out = u"stale";
    controls.buttonList(out, control, capacity);
    return out;
  }

  ServicesSandbox sandbox_;
  qxf_stand::Stand stand_;
};

TEST_F(ControlsServiceTest, KeyNamesFromStringsCharactersOrNumbers) {
  CQXFControls controls(stand_.app.get());
  ASSERT_EQ(controls.init(1, BuiltInKeys), 0);
  EXPECT_EQ(controls.getType(), QXF_TYPE_CONTROLS);
  EXPECT_EQ(list(controls, QX_BUTTON_ACTION), u"Enter");
  // With false the key joins those already bound; with true it replaces them. Key 134 has the same
  // name as the first key, hence "Enter/Enter".
  controls.assignButton(QX_BUTTON_ACTION, 134, false);
  EXPECT_EQ(list(controls, QX_BUTTON_ACTION), u"Enter/Enter");
  controls.assignButton(QX_BUTTON_UP, 'W', false);
  controls.assignButton(QX_BUTTON_UP, 200, false);
  EXPECT_EQ(list(controls, QX_BUTTON_UP), u"Btn 200/W/Up");
  // The capacity counts characters and cuts in the middle of a name: six of them leave "Btn 20".
  EXPECT_EQ(list(controls, QX_BUTTON_UP, 6), u"Btn 20");
  controls.assignButton(4, 'K', true);
  EXPECT_EQ(list(controls, 4), u"K");
  controls.assignButton(4, 'L', true);
  controls.manager()->setKey('L', QX_NO_BUTTON);
  EXPECT_EQ(list(controls, 4), u"(none)");

  QXString name;
  controls.buttonName(name, QX_BUTTON_ACTION);
  EXPECT_EQ(name, u"Enter");
  // With 134 as the only key, buttonName gives its number, although buttonList has a name for it.
  controls.assignButton(QX_BUTTON_ACTION, 134, true);
  controls.buttonName(name, QX_BUTTON_ACTION);
  EXPECT_EQ(name, u"Button 134");
  controls.buttonName(name, QX_BUTTON_RIGHT);
  EXPECT_EQ(name, u"Right");
}

TEST_F(ControlsServiceTest, ReservedKeysAndTheKeyReadingFlag) {
  // Both keys go down before init, which picks up 'Q' as held but does not report the reserved
  // 115.
  key('Q', true);
  key(115, true);
  CQXFControls reading(stand_.app.get());
  ASSERT_EQ(reading.init(1, BuiltInKeys), 0);
  EXPECT_EQ(reading.isControlPressed('Q'), QX_KEY_HELD);
  EXPECT_EQ(reading.isControlPressed(115), 0);
  // The refusal must come before the old keys are cleared: even with replace set, up keeps key 38.
  EXPECT_EQ(reading.assignButton(QX_BUTTON_UP, 115, true), QX_NOT_HANDLED);
  EXPECT_EQ(reading.manager()->mapEntry(115), QX_NO_BUTTON);
  EXPECT_EQ(reading.manager()->getKeyForButton(QX_BUTTON_UP), 38u);
  reading.noteKeyMessage(13, 0, 1);
  EXPECT_EQ(reading.isControlPressed(13), QX_KEY_PRESSED);
  reading.clearKeyStates();
  EXPECT_EQ(reading.isControlPressed(13), 0);
  reading.shutdown();

  CQXFControls quiet(stand_.app.get());
  ASSERT_EQ(quiet.init(0, BuiltInKeys), 0);
  EXPECT_EQ(quiet.isControlPressed('Q'), 0);

  // Never initialised, so every call has to answer with a neutral value.
  CQXFControls none(stand_.app.get());
  EXPECT_EQ(none.assignButton(0, 'A', true), 0);
  EXPECT_EQ(none.isControlPressed('Q'), 0);
  EXPECT_EQ(list(none, 0), u"");
}

TEST_F(ControlsServiceTest, TheKeyMapIsSavedAtShutdown) {
  {
    CQXFControls controls(stand_.app.get());
    ASSERT_EQ(controls.init(1, BuiltInKeys), 0);
    // No shutdown is called here; the map is saved as the object goes out of scope, and the next
    // init reads it back.
    controls.assignButton(QX_BUTTON_LEFT, 'J', true);
  }
  CQXFControls again(stand_.app.get());
  ASSERT_EQ(again.init(1, BuiltInKeys), 0);
  EXPECT_EQ(list(again, QX_BUTTON_LEFT), u"J");
}

class KeyApplication : public CQXFApplication {
 public:
  void attach(CQXFControls* controls) { m_controls = controls; }
};

TEST_F(ControlsServiceTest, TheApplicationHandsKeyMessagesToTheControls) {
  KeyApplication application;
  CQXFControls controls(&application);
  ASSERT_EQ(controls.init(1, BuiltInKeys), 0);
  application.attach(&controls);
  application.handleSystemMessage(QXSystemMessage{nullptr, WM_KEYDOWN, 0xC1, 0});
  application.handleSystemMessage(QXSystemMessage{nullptr, WM_KEYUP, 13, 0});
  EXPECT_EQ(controls.isControlPressed(0xC1), QX_KEY_PRESSED);
  EXPECT_EQ(controls.isControlPressed(13), QX_KEY_UP);
  // The controls are declared after the application and so destroyed before it. Detaching them
  // keeps the application from holding a pointer to a dead object.
  application.attach(nullptr);
}

}  // namespace
