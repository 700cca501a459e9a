// The menu items the application answers, and the screen switching it offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "framework/qxf_events.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_list.h"
#include "game/screens/app_form_about.h"
#include "game/screens/app_form_alert.h"
#include "game/screens/app_form_sandbox.h"
#include "game/screens/app_form_user.h"
#include "tests/game/app_stand.h"
#include "app_text_names.h"
#include "app_menu_names.h"

namespace {

// Starts the application before each test, so a test begins with the start-up forms on the stack
// rather than an empty one. The later tests show their order: APP_FORM_USER at the bottom, the
// title above it, and another form on top of the title.
class AppMenu : public AppStand {
 protected:
  void SetUp() override {
    AppStand::SetUp();
    // A fatal failure in SetUp() makes gtest skip the test body, so no test goes on to use the
    // forms of an application that did not start.
    ASSERT_EQ(Start(), 0);
  }
  CAppUserForm* User() { return AppFindUserForm(*Forms()); }
};

// The answer does not tell whether a form opened, which is why each row holds both. MENU_HELP
// answers 2 and opens a form, MENU_HIGH_SCORES answers 2 and opens none, and MENU_ABOUT answers 1
// and opens one.
TEST_F(AppMenu, ItemsOpenTheirFormsAndAnswerAsTheirRows) {
  struct Case {
    u16 item;
    i32 answer;
    u16 opens;  // QX_NONE: the top form stays
  } cases[] = {
      {MENU_STORE_AND_QUIT, 2, APP_ALERT_QUIT_GAME},
      {MENU_HIGH_SCORES, 2, QX_NONE},
      {MENU_SOUND_SETTINGS, 1, APP_FORM_SOUND_SETTINGS},
      {MENU_KEY_SETTINGS, 1, APP_FORM_CONTROL_SETTINGS},
      {MENU_LANGUAGE, 1, APP_FORM_LANGUAGE_SETTINGS},
      {MENU_ABOUT, 1, APP_FORM_ABOUT},
      {MENU_TIPS, 1, APP_ALERT_MENU_1},
      {MENU_CREDITS, 1, APP_ALERT_MENU_2},
      {MENU_RESET_RECORDS, 1, APP_ALERT_RESET_RECORDS},
      {MENU_BACK_TO_TITLE, 2, QX_NONE},
      {MENU_HELP, 2, APP_FORM_HELP},
      {MENU_GAME_SETTINGS, 1, APP_FORM_GAME_SETTINGS},
      {MENU_DONE, 2, QX_NONE},
      {MENU_PAUSE, 2, QX_NONE},
      {MENU_PRESTO, 2, APP_FORM_SANDBOX_PANEL},
      {MENU_QUIT - 1, 2, QX_NONE},
      {MENU_EXPORT_CHALLENGE, 2, QX_NONE},
      {MENU_SANDBOX, 2, QX_NONE},
  };
  // Read once, before an item is chosen: rows with QX_NONE are compared with this form, and each
  // pass goes back to it.
  const u16 start = TopFormId();
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseMenuItem(c.item), c.answer) << c.item;
    EXPECT_EQ(TopFormId(), c.opens == QX_NONE ? start : c.opens) << c.item;
    // Takes away whatever the item opened, so that the next row is judged from the same starting
    // form. Without this, a QX_NONE row would find the form of the row before it.
    Forms()->closeFormsAbove(start, false);
    RunFrames(1);
  }
  // The same item answered 1 and opened its form in the table. Sent with QXF_MENU_SHOWN instead,
  // it must answer 2 and leave the top form alone.
  EXPECT_EQ(ChooseMenuItem(MENU_ABOUT, QXF_MENU_SHOWN), 2) << "only a chosen item counts";
  EXPECT_EQ(TopFormId(), start);
  EXPECT_FALSE(App()->isQuitRequested());
}

TEST_F(AppMenu, QuitMarksThePlayerReturningOnlyFromTheTitle) {
  // Guards the premise: with the title on top, choosing MENU_QUIT would set returning() to 1, as
  // the next test expects, and the check for 0 below would mean nothing.
  ASSERT_NE(TopFormId(), APP_FORM_TITLE);
  EXPECT_EQ(ChooseMenuItem(MENU_QUIT), 1);
  EXPECT_TRUE(App()->isQuitRequested());
  EXPECT_EQ(User()->profile().returning(), 0);
}

TEST_F(AppMenu, QuitFromTheTitle) {
  // Uncovers the title that start-up left under the top form. This is the one difference from the
  // test above, so the changed returning() comes from the form on top.
  Forms()->closeFormsAbove(APP_FORM_TITLE, false);
  RunFrames(1);
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  EXPECT_EQ(ChooseMenuItem(MENU_QUIT), 1);
  EXPECT_EQ(User()->profile().returning(), 1);
  EXPECT_TRUE(App()->isQuitRequested());
}

TEST_F(AppMenu, MessageBoxCarriesItsTexts) {
  // The three text ids land in different places: the first becomes the form's title, the second
  // the text of gadget 20, the third the caption of gadget 1.
  CAppAlertForm* alert = App()->showAlert(TEXT_MESSAGE_TITLE, TEXT_SAVED_GAME_LOST, TEXT_OK);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->formId, APP_ALERT_MESSAGE);
  EXPECT_EQ(QXString(alert->getTitle()), u"Message");
  EXPECT_EQ(QXString(alert->getGadgetText(20)), u"There is no saved game to go on with. Please start a new game.");
  EXPECT_EQ(QXString(alert->getGadgetText(1)), u"OK");
}

TEST_F(AppMenu, AboutBoxShowsTheVersionAndTheBuildDetails) {
  ASSERT_EQ(ChooseMenuItem(MENU_ABOUT), 1);
  auto* about = static_cast<CAppAboutForm*>(FindForm(APP_FORM_ABOUT));
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(QXString(about->getGadgetText(1101)), u"Glimmerdrench Maxima ");
  // Room for both results of AppFormatDate() with the terminator: ten characters for a converted
  // date, eleven for a compiler date handed back as it came.
  QXChar date[12];
  AppFormatDate(AppBuildDate(), 1033, date, 12);
  EXPECT_EQ(QXString(about->getGadgetText(1102)), QXString(u"Version 1.0 ") + date);
  // Tells a converted date from an unconverted one: "2026-12-19" has 10 characters, "Dec 19 2026"
  // has 11.
  EXPECT_EQ(QXString(date).size(), 10u) << "the build date in digits";
  EXPECT_EQ(QXString(about->getGadgetText(1105)).find(u'#'), QXString::npos) << "both years filled in";
  // Built by hand and passed straight to onCommand(), so the button's effect is tested without
  // focus or key presses. The box must mark itself closing and leave the message as the top form.
  ControlEvent details;
  details.gadgetId = 1106;
  details.code = QXF_CONTROL_BUTTON;
  EXPECT_EQ(about->onCommand(details), 1);
  EXPECT_TRUE(about->closing);
  ASSERT_EQ(TopFormId(), APP_ALERT_MESSAGE);
  CQXFForm* message = Forms()->topForm();
  EXPECT_EQ(QXString(message->getTitle()), u"Build details");
  const QXString text = message->getGadgetText(20);
  // A find() result of 0 means that the text begins with these words; the build date and time that
  // follow change with every build and cannot be spelled out here.
  EXPECT_EQ(text.find(u"Glimmerdrench Maxima Version 1.0\nGame built "), 0u) << "as 3281 reads, markers replaced";
  EXPECT_NE(text.find(AppBuildTime()), QXString::npos);
  EXPECT_EQ(text.find(u'#'), QXString::npos);
}

// Language 1031 puts dots between day, month and year, 1034, 1036 and 1040 put slashes, and 1033
// and 1049 start with the year. A one-digit day gains a zero: "Jan  5 2027" becomes 05/01/2027.
// Input that does not fit the pattern, such as an unknown month, a letter in the year, a trailing
// space or an empty string, comes back unchanged.
TEST(AppFormatDate, WritesTheDateInTheLanguagesDigits) {
  const struct {
    const QXChar* compiler;
    u16 language;
    const QXChar* shown;
  } cases[] = {
      {u"Dec 19 2026", 1031, u"19.12.2026"}, {u"Dec 19 2026", 1034, u"19/12/2026"},
      {u"Jan  5 2027", 1036, u"05/01/2027"}, {u"Jul 30 2008", 1040, u"30/07/2008"},
      {u"Oct  1 2026", 1033, u"2026-10-01"}, {u"Mar 11 2026", 1049, u"2026-03-11"},
      {u"Foo 19 2026", 1031, u"Foo 19 2026"}, {u"Dec 19 20x6", 1031, u"Dec 19 20x6"},
      {u"Dec 19 2026 ", 1031, u"Dec 19 2026 "}, {u"", 1031, u""},
  };
  for (const auto& c : cases) {
    QXChar out[16];
    AppFormatDate(c.compiler, c.language, out, 16);
    EXPECT_EQ(QXString(out), c.shown) << c.language;
  }
  // Six places hold five characters and the terminator, so "19.12.2026" ends after "19.12".
  QXChar small[6];
  AppFormatDate(u"Dec 19 2026", 1031, small, 6);
  EXPECT_EQ(QXString(small), u"19.12") << "cut to the buffer";
}

TEST_F(AppMenu, ResumingAnEmptySlotEndsOnTheTitleWithAMessage) {
  EXPECT_LT(App()->resumeSavedGame(GAME_MODE_ADVENTURE), 0);
  RunFrames(1);
  EXPECT_EQ(TopFormId(), APP_ALERT_MESSAGE);
  // From three forms up, the one below the top and the one at index 0 are different forms, so the
  // two checks that follow cannot both look at the same one.
  ASSERT_GE(Forms()->formCount(), 3u);
  EXPECT_EQ(Forms()->formAt(Forms()->formCount() - 2)->formId, APP_FORM_TITLE);
  EXPECT_EQ(Forms()->formAt(0)->formId, APP_FORM_USER);
}

TEST_F(AppMenu, QuittingToTheTitleKeepsAWayOn) {
  App()->saveGameAndQuitToTitle();  // no player yet: nothing to save the profile under
  RunFrames(1);
  EXPECT_EQ(TopFormId(), APP_FORM_TITLE);
  // Just the user form and the title remain: the form that covered the title at start-up is gone
  // and no message has been added.
  EXPECT_EQ(Forms()->formCount(), 2u);
}

// The tips, the credits and the reset of the records open from the title's menu, which the left soft
// key shows; each item opens its message.
TEST_F(AppMenu, TheTitleMenuOpensTheTipsTheCreditsAndTheRecordsReset) {
  Forms()->closeFormsAbove(APP_FORM_TITLE, false);
  RunFor(600);  // the soft keys' hot keys count from start-up
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  CQXFForm* title = Forms()->topForm();
  for (auto [item, alert] : {std::pair{MENU_TIPS, APP_ALERT_MENU_1}, {MENU_CREDITS, APP_ALERT_MENU_2},
                            {MENU_RESET_RECORDS, APP_ALERT_RESET_RECORDS}}) {
    Key(VK_F1);
    RunFrames(2);
    // Stops here if no menu is open, since the next line casts and uses the handler's top entry.
    ASSERT_TRUE(title->menuHandler && title->menuHandler->isActive()) << "the menu does not open";
    const auto* menu = static_cast<const CQXFMenuList*>(title->menuHandler->top());
    const auto& items = menu->items();
    const auto found = std::find_if(items.begin(), items.end(), [id = item](const QXFMenuItem& i) { return i.id == id; });
    ASSERT_NE(found, items.end()) << "the title's menu lacks item " << item;
    EXPECT_FALSE(found->flags & (QXF_ITEM_HIDDEN | QXF_ITEM_DISABLED)) << item;
    // The event is filled in while the menu is still open, because its menuId is read through a
    // pointer to that menu; only then does closeAll() run.
    MenuEvent event;
    event.menuId = menu->resourceId();
    event.code = QXF_MENU_CHOSEN;
    event.itemId = item;
    title->menuHandler->closeAll();
    title->onMenu(event);  // as the item chosen sends it
    RunFrames(1);
    EXPECT_EQ(TopFormId(), alert) << item;
    // Removes the message and waits as before the loop, so that the next F1 again meets the title
    // on top.
    Forms()->closeFormsAbove(APP_FORM_TITLE, false);
    RunFor(600);
  }
}

TEST_F(AppMenu, AutoPauseWantsItsFlagAndTheGameOnTop) {
  // The fixture starts no game, so neither value of the flag may add a form to this count.
  const size_t forms = Forms()->formCount();
  App()->autoPause(false);
  App()->autoPause(true);
  EXPECT_EQ(Forms()->formCount(), forms) << "no in-game screen on top";
}

}  // namespace
