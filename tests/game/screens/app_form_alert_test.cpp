/*
 * Tests the alert dialogs: which action and answer a soft key or button gives, and what carrying
 * it out does to the open forms, the records, the language and the running program. The first test
 * asks the command table directly; the others start the program, open an alert and send it a
 * button event or a real key. Closing happens in two stages: a press marks the alert as closing at
 * once, and the form leaves the stack in a later frame. Tests therefore look at the mark right
 * after a press, but run frames before they expect the form below on top.
 */
#include "game/screens/app_form_alert.h"

#include <gtest/gtest.h>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_highscores.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_preferences.h"
#include "host/host_screen.h"
#include "platform/qx_system.h"
#include "tests/game/app_stand.h"
#include "tests/world/app_user_profile_peer.h"
#include "app_text_names.h"

namespace {

using Action = AppAlertAction;

constexpr u16 kLeft = APP_COMMAND_LEFT_SOFT_KEY;
constexpr u16 kRight = APP_COMMAND_RIGHT_SOFT_KEY;

// The action and the answer are checked apart because one does not fix the other:
// SaveAndQuitToTitle is answered 1 for the left soft key of 1050 but 2 for its button 1052. An
// alert without entries (1999) still closes on the right soft key, while its left one gives None
// with 2, as does a button id that the alert does not know (1194 with 1300).
TEST(AppAlertCommandFor, SoftKeysAndButtonsOfEveryAlert) {
  struct Case {
    u16 alert;
    u16 command;
    Action action;
    i32 answer;
  } cases[] = {
      {1050, kLeft, Action::SaveAndQuitToTitle, 1},  {1050, kRight, Action::Close, 1},
      {1053, kLeft, Action::ContinueGame, 2},        {1053, kRight, Action::NewGame, 2},
      {1090, kLeft, Action::RestartForLanguage, 1},  {1090, kRight, Action::Close, 1},
      {1110, kLeft, Action::Close, 1},               {1110, kRight, Action::Close, 1},
      {1120, kLeft, Action::Close, 1},               {1130, kLeft, Action::ResetRecords, 1},
      {1130, kRight, Action::Close, 1},              {1140, kLeft, Action::Close, 1},
      {1160, kLeft, Action::Close, 1},               {1194, kLeft, Action::Close, 1},
      {1194, kRight, Action::Close, 1},              {1196, kLeft, Action::QuitProgram, 1},
      {1196, kRight, Action::QuitProgram, 1},        {1230, kLeft, Action::StartTank, 2},
      {1230, kRight, Action::Close, 1},              {1235, kLeft, Action::QuitGame, 1},
      {1235, kRight, Action::QuitGame, 1},           {1380, kLeft, Action::Close, 1},
      {1381, kLeft, Action::Close, 1},               {1381, kRight, Action::Close, 1},
      {1999, kLeft, Action::None, 2},                {1999, kRight, Action::Close, 1},
      {1050, 1051, Action::QuitGameAtOnce, 1},       {1050, 1052, Action::SaveAndQuitToTitle, 2},
      {1053, 1054, Action::ContinueGame, 2},         {1053, 1055, Action::NewGame, 2},
      {1090, 1091, Action::RestartForLanguage, 1},   {1090, 1092, Action::SetLanguage, 1},
      {1110, 1111, Action::OpenFurther1, 2},         {1110, 1112, Action::OpenFurther2, 2},
      {1130, 1131, Action::ResetRecords, 1},         {1196, 1208, Action::QuitProgram, 1},
      {1230, 1231, Action::StartTank, 2},            {1194, 1300, Action::None, 2},
  };
  for (const Case& c : cases) {
    const AppAlertCommand command = AppAlertCommandFor(c.alert, c.command);
    EXPECT_EQ(command.action, c.action) << c.alert << " " << c.command;
    EXPECT_EQ(command.answer, c.answer) << c.alert << " " << c.command;
  }
}

class AppAlert : public AppStand {
 protected:
  // The base is set up before the program starts. A failed start is fatal here, so googletest
  // skips the test body.
  void SetUp() override {
    AppStand::SetUp();
    ASSERT_EQ(Start(), 0);
  }
  // ASSERT_NE cannot be used in a function that returns a value, so a failed opening is recorded
  // and null goes back to the caller.
  CAppAlertForm* Open(u16 id) {
    CAppAlertForm* alert = App()->openAlert(id);
    EXPECT_NE(alert, nullptr) << id;
    RunFrames(1);
    return alert;
  }
  // Calls the alert's handler directly, past key input and focus, so the result is the alert's own
  // answer and no frame has run in between.
  i32 Press(CAppAlertForm* alert, u16 id) {
    ControlEvent event;
    event.gadgetId = id;
    event.code = QXF_CONTROL_BUTTON;
    return alert->onCommand(event);
  }
  // Null when the user form is not open; the cast relies on APP_FORM_USER belonging to a
  // CAppUserForm.
  CAppUserForm* User() { return static_cast<CAppUserForm*>(FindForm(APP_FORM_USER)); }
};

TEST_F(AppAlert, EveryAlertOpensFromThePack) {
  const u16 below = TopFormId();
  for (u16 id : {1050, 1053, 1090, 1110, 1120, 1130, 1140, 1160, 1194, 1196, 1230, 1235, 1380, 1381}) {
    CAppAlertForm* alert = App()->openAlert(id);
    ASSERT_NE(alert, nullptr) << id;
    EXPECT_EQ(TopFormId(), id);
    alert->close();
    // The closed alert leaves the stack in this frame. Without it the next alert would open over
    // one that is still closing.
    RunFrames(1);
    EXPECT_EQ(TopFormId(), below) << id;
  }
}

TEST_F(AppAlert, MessageBoxRightSoftKeyOnlyClosesIt) {
  CAppAlertForm* alert = App()->showAlert(TEXT_MESSAGE_TITLE, TEXT_SAVED_GAME_LOST, TEXT_OK);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(QXString(alert->getTitle()), u"Message");
  RunFor(2000);
  EXPECT_EQ(Press(alert, kRight), 1);
  EXPECT_TRUE(alert->closing);
  // The right soft key ends the program on some alerts (1196), so a plain message must leave the
  // quit request unset.
  EXPECT_FALSE(App()->isQuitRequested());
}

TEST_F(AppAlert, GameOverKeysWaitASecondAfterTheAlertShows) {
  // Read before Open, which also runs a frame: the guard second has to count from the opening
  // itself, not from the first frame drawn.
  const u32 shown = QXGetTicks();
  CAppAlertForm* alert = Open(APP_ALERT_GAME_OVER);
  EXPECT_EQ(alert->activationTick(), shown);
  // A press inside the guard second is swallowed: it answers 2 and leaves the alert open.
  EXPECT_EQ(Press(alert, kLeft), 2);
  EXPECT_FALSE(alert->closing);
  RunFor(1000);
  EXPECT_EQ(Press(alert, kRight), 1) << "outside a game it only closes";
  EXPECT_TRUE(alert->closing);
}

TEST_F(AppAlert, ResetClearsEveryRecordAndConfirms) {
  // Records live in three places, and each gets a value that differs from its cleared state: 40 in
  // the preferences, 5000 in the high scores and 12 in the user's profile.
  App()->preferences()->submitBestRecord(0, 0, u"Someone", 40);
  App()->highscores()->insertScore(0, 5000, u"Someone", 0);
  UserProfilePeer::recordsMode2(User()->profile())[1] = 12;
  CAppAlertForm* alert = Open(APP_ALERT_RESET_RECORDS);
  EXPECT_EQ(Press(alert, 1131), 1);
  EXPECT_TRUE(alert->closing);
  // The confirmation is opened within the press itself, so it is on top before any frame has run.
  EXPECT_EQ(TopFormId(), APP_ALERT_RECORDS_RESET);
  QXChar holder[APP_NAME_SIZE];
  // Starts at -1, so the 0 expected below must have been written by the call.
  i16 value = -1;
  App()->preferences()->getBestRecord(0, 0, holder, &value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(App()->highscores()->entry(0, 0)->score, 1000u) << "the table's defaults again";
  EXPECT_EQ(UserProfilePeer::recordsMode2(User()->profile())[1], 0);
}

TEST_F(AppAlert, ButtonsOpenFurtherAlertsAndChangeLanguage) {
  CAppAlertForm* tips = Open(APP_ALERT_MENU_1);
  // Answer 2 goes with an alert that stays open: the further one is laid over it.
  EXPECT_EQ(Press(tips, 1112), 2);
  EXPECT_EQ(TopFormId(), APP_ALERT_FURTHER_2);
  EXPECT_FALSE(tips->closing);

  CQXFFormHandler* forms = Forms();
  // The third argument hands the form its language, 1036, which button 1092 then sets without
  // asking for a restart.
  ASSERT_EQ(forms->pushForm(APP_ALERT_LANGUAGE_RESTART, new CAppAlertForm(), 1036), 0);
  auto* language = static_cast<CAppAlertForm*>(forms->topForm());
  EXPECT_EQ(Press(language, 1092), 1);
  EXPECT_EQ(QXGetLanguage(), 1036);
  EXPECT_TRUE(language->closing);
  EXPECT_FALSE(App()->isRestartPending());
}

// The dialog under another is shaded while the one above is open, and only it: the screen under both
// is not. Pixels that move meanwhile (the screen's swaying weeds, its bubbles) are few; the shade is
// on nearly all of the lower dialog's own pixels.
TEST_F(AppAlert, ADialogUnderAnotherIsShadedWhileTheOneAboveIsOpen) {
  CAppAlertForm* tips = Open(APP_ALERT_MENU_1);
  RunFrames(2);
  const HostPixels alone = Screen().pixels;
  // A short message over the tips (their own pages cover them whole).
  ASSERT_NE(App()->showAlert(TEXT_MESSAGE_TITLE, TEXT_NAME_TAKEN, TEXT_OK), nullptr);
  RunFrames(2);
  CQXFForm* above = Forms()->topForm();
  ASSERT_EQ(above->formId, APP_ALERT_MESSAGE);
  // Both rectangles are taken while the upper dialog is open, since it is gone after the close and
  // the frames below.
  const QXRect upper = above->formRect(), lower = tips->formRect();
  const HostPixels under = Screen().pixels;
  static_cast<CAppAlertForm*>(above)->close();
  RunFrames(2);
  ASSERT_EQ(Forms()->topForm(), tips);
  const HostPixels again = Screen().pixels;

  // Brightness of a 5-6-5 pixel. Red and blue have one bit less than green and are doubled to
  // weigh about the same: white gives 62 + 63 + 62 = 187, black 0.
  const auto light = [](u16 p) { return ((p >> 11) & 0x1F) * 2 + ((p >> 5) & 0x3F) + (p & 0x1F) * 2; };
  const i32 width = Screen().width;
  i32 inLower = 0, darker = 0, restored = 0, outside = 0, changedOutside = 0;
  for (size_t i = 0; i < alone.size(); ++i) {
    const i32 x = static_cast<i32>(i) % width, y = static_cast<i32>(i) / width;
    // Pixels under the upper dialog show that dialog, so they say nothing about the shade.
    if (QXFPenInside(upper, x, y)) continue;
    if (QXFPenInside(lower, x, y)) {
      ++inLower;
      // A pixel that was black already cannot get darker and counts as shaded.
      darker += light(under[i]) < light(alone[i]) || light(alone[i]) == 0 ? 1 : 0;
      restored += again[i] == alone[i] ? 1 : 0;
    } else {
      ++outside;
      changedOutside += under[i] != alone[i] ? 1 : 0;
    }
  }
  ASSERT_GT(inLower, 0) << "the dialog above hides the whole of the one below";
  // More than 95 in 100 pixels must pass; the rest is room for what moves between the pictures.
  EXPECT_GT(darker, inLower * 95 / 100) << darker << " of " << inLower << " pixels of the lower dialog shaded";
  EXPECT_GT(restored, inLower * 95 / 100) << restored << " of " << inLower << " pixels back when the upper one closed";
  EXPECT_LT(changedOutside, outside / 10) << changedOutside << " of " << outside << " pixels of the screen below changed";
}

TEST_F(AppAlert, FatalAlertQuits) {
  CAppAlertForm* alert = App()->showFatalAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(Press(alert, 1208), 1);
  EXPECT_TRUE(App()->isQuitRequested());
  EXPECT_EQ(User()->profile().returning(), 0) << "not quit from the title";
  // The press only requests the end; the program gets these 500 ms to act on it.
  RunFor(500);
  EXPECT_FALSE(Running());
}

// A Smartphone's soft keys come through its menu bar to the top form's soft-key menu.
class AppAlertOnASmartphone : public AppStand {};

TEST_F(AppAlertOnASmartphone, SoftKeysReachTheAlertAsCommands) {
  // The device has to be chosen before Start, which is why this fixture does not build on
  // AppAlert, whose set-up starts the program.
  Settings().device = HostDevice::Smartphone;
  ASSERT_EQ(Start(), 0);
  RunFor(1000);  // the menu bar's keys count only half a second after the last one, and the clock starts at 0
  const u16 below = TopFormId();
  ASSERT_NE(App()->openAlert(APP_ALERT_MENU_1), nullptr);
  RunFrames(1);
  Key(VK_F1);
  RunFrames(1);
  EXPECT_EQ(TopFormId(), below) << "the left soft key closed it";
  ASSERT_NE(App()->openAlert(APP_ALERT_MENU_2), nullptr);
  // Also lets the half second since VK_F1 pass, or the menu bar would not count the next key.
  RunFor(1000);
  Key(VK_F2);
  RunFrames(1);
  EXPECT_EQ(TopFormId(), below) << "the right soft key closed it";
}

TEST_F(AppAlert, CommandsWithoutAUserFormAnswerMinusOne) {
  Forms()->closeAllForms();
  RunFrames(1);
  // Never pushed on the form stack; its parent gives it the application, where no user form is
  // left to act on.
  CAppAlertForm orphan;
  orphan.setParent(App());
  EXPECT_EQ(Press(&orphan, kLeft), -1);
}

}  // namespace
