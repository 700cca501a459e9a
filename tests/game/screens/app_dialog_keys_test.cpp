// The dialogs with the keys alone: the focus walks from the name field over the on-screen keyboard to
// the buttons and back, Enter confirms a name on either device, and Back closes a dialog where it has
// a way back, but never ends the program from one.
#include <gtest/gtest.h>

#include <vector>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_gadget_handler.h"
#include "framework/qxf_gadget_keyboard.h"
#include "framework/qxf_highscores.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_alert.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/screens/app_preferences.h"
#include "host/headless/headless_hooks.h"
#include "tests/game/app_stand.h"
#include "app_menu_names.h"

namespace {

constexpr u16 kKeyboard = 22;

class DialogKeys : public AppStand {
 protected:
  CQXFForm& Top() const { return *Forms()->topForm(); }
  u16 Focused() const { return Top().gadgetHandler->focusedId(); }
  QXString Name() const { return QXString(Top().getGadgetText(APP_GADGET_CREATE_ENTRY)); }
  void Back() {
    // Back comes as a hot key, of which the framework takes one in half a second.
    RunFor(600);
    Key(VK_ESCAPE);
    RunFrames(2);
  }
};

TEST_F(DialogKeys, TheFocusWalksFromTheNameOverTheKeyboardToCreateWhichEnterPresses) {
  Settings().device = HostDevice::Smartphone;
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
  ASSERT_EQ(Focused(), APP_GADGET_CREATE_ENTRY);
  Key(VK_DOWN);
  ASSERT_EQ(Focused(), kKeyboard);
  auto* keyboard = static_cast<CQXFGadgetKeyboard*>(Top().getGadget(kKeyboard));
  // On the keyboard the arrows move its cursor; Enter types the key under it, 'w' one step right of 'q'.
  Key(VK_DOWN);
  Key(VK_RIGHT);
  EXPECT_EQ(keyboard->cursorColumn(), 1);
  EXPECT_EQ(keyboard->cursorRow(), 1);
  Key(VK_RETURN);
  EXPECT_EQ(Name(), u"w");
  EXPECT_EQ(TopFormId(), APP_FORM_CREATE_USER) << "Enter on a key types it and confirms nothing";
  // Up from the keyboard's top row goes back to the name, down from its bottom row to Create.
  Key(VK_UP);
  Key(VK_UP);
  EXPECT_EQ(Focused(), APP_GADGET_CREATE_ENTRY);
  Key(VK_DOWN);
  // Down to the key in the bottom row of the cursor's column.
  for (int i = 0; i < 8 && keyboard->keyAt(keyboard->cursorColumn(), keyboard->cursorRow() + 1u); ++i) Key(VK_DOWN);
  EXPECT_EQ(Focused(), kKeyboard);
  Key(VK_DOWN);
  ASSERT_EQ(Focused(), APP_GADGET_CREATE);
  Key(VK_UP);
  EXPECT_EQ(Focused(), kKeyboard);
  Key(VK_DOWN);
  Key(VK_RETURN);
  RunFrames(3);
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  EXPECT_EQ(QXString(App()->preferences()->userName(0)), u"w");
}

// The desktop's keyboard types the name into the field, and Enter there confirms it.
TEST_F(DialogKeys, EnterOnTheNameConfirmsItOnAPocketPcToo) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
  for (u16 digit : {u16{'4'}, u16{'2'}}) Key(digit);
  EXPECT_EQ(Name(), u"42");
  Key(VK_RETURN);
  RunFrames(3);
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  EXPECT_EQ(QXString(App()->preferences()->userName(0)), u"42");
}

TEST_F(DialogKeys, BackErasesTheNameAndThenCancelsButTheFirstPlayerCannotBeLeft) {
  Settings().device = HostDevice::Smartphone;
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
  Key('7');
  Key(VK_DOWN);
  ASSERT_EQ(Focused(), kKeyboard);
  Back();
  EXPECT_EQ(Name(), u"") << "Back erases as the name field does, wherever the focus is";
  Back();
  ASSERT_TRUE(Running()) << "Back on the first player's empty name ended the program";
  EXPECT_EQ(TopFormId(), APP_FORM_CREATE_USER) << "there is no player to go back to";

  // With a player, the same Back cancels a second player's dialog and then closes the players' list.
  Key(VK_UP);
  ASSERT_EQ(Focused(), APP_GADGET_CREATE_ENTRY);
  Key('7');
  Key(VK_RETURN);
  RunFrames(3);
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  App()->formHandler()->pushForm(APP_FORM_SELECT_USER, new CAppSelectUserForm, 0);
  RunFrames(2);
  AppOpenCreateUserForm(*App()->formHandler(), true);
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
  Back();
  EXPECT_EQ(TopFormId(), APP_FORM_SELECT_USER);
  Back();
  EXPECT_EQ(TopFormId(), APP_FORM_TITLE);
  ASSERT_TRUE(Running());
  EXPECT_EQ(App()->preferences()->getCurrentUser(), 0) << "the player stays";
}

// Back on a message closes it as a cancel does, also where the right soft key does more (a new game
// on the continue-or-new question); only the fatal alert still quits.
TEST_F(DialogKeys, BackClosesAnAlertAndOnlyTheFatalOneQuits) {
  Settings().device = HostDevice::Smartphone;
  ASSERT_EQ(Start(), 0);
  Key('7');
  Key(VK_RETURN);
  RunFrames(3);
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  for (u16 alert : {APP_ALERT_CONTINUE_OR_NEW, APP_ALERT_QUIT_GAME, APP_ALERT_NO_EXPORT, APP_ALERT_MESSAGE}) {
    ASSERT_NE(App()->openAlert(alert), nullptr) << alert;
    RunFrames(2);
    Back();
    EXPECT_EQ(TopFormId(), APP_FORM_TITLE) << "alert " << alert;
    ASSERT_TRUE(Running()) << "alert " << alert;
  }
  ASSERT_NE(App()->openAlert(APP_ALERT_NO_EXPORT), nullptr);
  RunFrames(2);
  Key(VK_RETURN);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_FORM_TITLE) << "Enter on a message without buttons presses its OK";
  App()->showFatalAlert();
  RunFrames(2);
  Back();
  RunFrames(2);
  EXPECT_FALSE(Running());
}

// Shift lasts for one key typed by the keys as it does for a tap, and the keyboard shows it: after an
// accented capital its keys show small letters again, as before Shift, and the next Enter types one.
TEST_F(DialogKeys, TheKeyboardShowsShiftGoneAfterAnAccentedCapitalTypedByKeys) {
  Settings().device = HostDevice::Smartphone;
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
  Key(VK_DOWN);
  ASSERT_EQ(Focused(), kKeyboard);
  auto* keyboard = static_cast<CQXFGadgetKeyboard*>(Top().getGadget(kKeyboard));
  // The cursor walked to a cell, down the first column and then along the row.
  const auto walkTo = [&](u8 column, u8 row) {
    for (int i = 0; i < 12 && keyboard->cursorColumn() > 0; ++i) Key(VK_LEFT);
    for (int i = 0; i < 8 && keyboard->cursorRow() != row; ++i) Key(keyboard->cursorRow() < row ? VK_DOWN : VK_UP);
    for (int i = 0; i < 12 && keyboard->cursorColumn() < column; ++i) Key(VK_RIGHT);
    ASSERT_EQ(keyboard->cursorColumn(), column);
    ASSERT_EQ(keyboard->cursorRow(), row);
  };
  const auto keyboardPixels = [&] {
    const QXRect r = keyboard->screenRect();
    std::vector<u16> pixels;
    for (i32 y = r.y; y < r.y + r.height; ++y) {
      for (i32 x = r.x; x < r.x + r.width; ++x) pixels.push_back(Pixel(x, y));
    }
    return pixels;
  };
  constexpr u8 kUmlautColumn = 8, kUmlautRow = 5, kShiftColumn = 0, kShiftRow = 3;
  walkTo(kUmlautColumn, kUmlautRow);
  ASSERT_EQ(keyboard->keyAt(kUmlautColumn, kUmlautRow)->character, u'ü');
  ASSERT_EQ(keyboard->keyAt(kShiftColumn, kShiftRow)->character, 16);
  RunFrames(1);
  const std::vector<u16> unshifted = keyboardPixels();
  walkTo(kShiftColumn, kShiftRow);
  Key(VK_RETURN);
  ASSERT_TRUE(keyboard->shift());
  walkTo(kUmlautColumn, kUmlautRow);
  Key(VK_RETURN);
  EXPECT_EQ(Name(), u"Ü");
  EXPECT_FALSE(keyboard->shift());
  RunFrames(1);
  EXPECT_TRUE(keyboardPixels() == unshifted) << "the keys still show capitals";
  Key(VK_RETURN);
  EXPECT_EQ(Name(), u"Üü");
}

// The reset question starts on keeping the records, as the delete question starts on keeping the
// player: an Enter pressed at once clears nothing; the reset is a step up.
TEST_F(DialogKeys, TheResetQuestionStartsOnKeepingTheRecords) {
  for (const HostDevice device : {HostDevice::Smartphone, HostDevice::PocketPC}) {
    SCOPED_TRACE(device == HostDevice::Smartphone ? "Smartphone" : "Pocket PC");
    Settings().device = device;
    ASSERT_EQ(Start(), 0);
    if (device == HostDevice::PocketPC) HostHeadlessUseDesktopKeyboard(true);
    if (TopFormId() == APP_FORM_CREATE_USER) {
      Key('7');
      Key(VK_RETURN);
      RunFrames(3);
    }
    ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
    App()->highscores()->insertScore(0, 5000, u"Someone", 0);
    ASSERT_EQ(ChooseMenuItem(MENU_RESET_RECORDS), 1);
    RunFrames(2);
    ASSERT_EQ(TopFormId(), APP_ALERT_RESET_RECORDS);
    Key(VK_RETURN);
    RunFrames(2);
    EXPECT_EQ(TopFormId(), APP_FORM_TITLE) << "Enter on keeping closes the question";
    EXPECT_EQ(App()->highscores()->entry(0, 0)->score, 5000u) << "the records were cleared";
    ASSERT_EQ(ChooseMenuItem(MENU_RESET_RECORDS), 1);
    RunFrames(2);
    Key(VK_UP);
    Key(VK_RETURN);
    RunFrames(2);
    EXPECT_EQ(TopFormId(), APP_ALERT_RECORDS_RESET);
    EXPECT_EQ(App()->highscores()->entry(0, 0)->score, 1000u);
    Stop();
  }
}

}  // namespace
