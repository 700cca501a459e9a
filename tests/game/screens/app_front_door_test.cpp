// The front door on the real program: the first start, players created, chosen, renamed and deleted,
// a game put aside and found again after a restart, and the player's database kept whole when a save
// fails or one saved game in it is damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_gadget_handler.h"
#include "framework/qxf_gadget_list.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_quick.h"
#include "framework/qxf_utils.h"
#include "host/host_input.h"
#include "host/host_screen.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/screens/app_preferences.h"
#include "host/host_files.h"
#include "platform/qx_prefs.h"
#include "tests/game/screens/app_front_door_stand.h"
#include "app_menu_names.h"

namespace {

TEST_F(FrontDoorTest, FirstStartCreatesAPlayerWhoComesBackToTheirStackAfterARestart) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER) << "a first start asks for a name above the title";
  EXPECT_EQ(FindForm(APP_FORM_CREATE_USER)->getGadget(APP_GADGET_CANCEL), nullptr) << "nothing to cancel to";
  EXPECT_FALSE(SoftKey(APP_FORM_CREATE_USER, 1).set) << "no cancel key that does nothing";
  EXPECT_TRUE(SoftKey(APP_FORM_CREATE_USER, 0).set);
  ASSERT_NE(FindForm(APP_FORM_TITLE), nullptr);
  EXPECT_EQ(static_cast<CAppTitleForm*>(FindForm(APP_FORM_TITLE))->greeting(), QXString(u"Hello!"))
      << "no name to greet behind the dialog";
  Command(APP_FORM_CREATE_USER, APP_COMMAND_RIGHT_SOFT_KEY);
  RunFrames(1);
  EXPECT_EQ(TopFormId(), APP_FORM_CREATE_USER);

  CreatePlayer(u"Alpha");
  EXPECT_EQ(TopFormId(), APP_FORM_TITLE);
  EXPECT_EQ(static_cast<CAppTitleForm*>(FindForm(APP_FORM_TITLE))->greeting(), QXString(u"Hello, Alpha!"))
      << "a new player is greeted as new";
  EXPECT_EQ(Prefs().getUserCount(), 1);
  EXPECT_EQ(Prefs().getCurrentUser(), 0);
  EXPECT_TRUE(std::filesystem::exists(Database("Alpha")));
  ASSERT_NE(User(), nullptr);
  EXPECT_EQ(QXString(User()->profile().name()), u"Alpha");
  EXPECT_EQ(User()->profile().shells(), 200);

  // A new adventure, put aside: the title again, with the saved game in slot 0.
  RunFor(1000);
  Command(APP_FORM_TITLE, APP_GADGET_ADVENTURE);
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_FORM_GAME);
  EXPECT_EQ(FindForm(APP_FORM_TITLE), nullptr);
  App()->saveGameAndQuitToTitle();
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  ASSERT_TRUE(User()->hasSavedGame(0));
  const u16 savedSize = User()->savedGameSize(0);

  // Quitting from the title's menu: shut-down saves the player, who now counts as returning.
  User()->profile().setShells(321);
  MenuEvent quit;
  quit.code = QXF_MENU_CHOSEN;
  quit.itemId = MENU_QUIT;
  FindForm(APP_FORM_TITLE)->onMenu(quit);
  RunFor(500);
  EXPECT_FALSE(Running());
  Stop();
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(TopFormId(), APP_FORM_TITLE) << "Alpha's stack comes back";
  ASSERT_NE(User(), nullptr);
  EXPECT_EQ(QXString(User()->profile().name()), u"Alpha");
  EXPECT_EQ(User()->profile().returning(), 1);
  EXPECT_EQ(User()->profile().shells(), 321);
  EXPECT_EQ(User()->savedGameSize(0), savedSize) << "the adventure put aside is there again";
  const QXString greeting = static_cast<CAppTitleForm*>(FindForm(APP_FORM_TITLE))->greeting();
  EXPECT_NE(greeting.find(u"back, Alpha"), QXString::npos) << "a returning player's greeting";

  // The adventure asks whether to go on with the saved game, and going on takes it out of its slot.
  RunFor(1000);
  Command(APP_FORM_TITLE, APP_GADGET_ADVENTURE);
  ASSERT_EQ(TopFormId(), APP_ALERT_CONTINUE_OR_NEW);
  const QXChar* question = FindForm(APP_ALERT_CONTINUE_OR_NEW)->getGadgetText(20);
  ASSERT_NE(question, nullptr);
  EXPECT_NE(QXString(question).find(u"tank 1, level 1"), QXString::npos);
  RunFor(1500);
  Command(APP_ALERT_CONTINUE_OR_NEW, APP_COMMAND_LEFT_SOFT_KEY);
  RunFor(200);
  EXPECT_NE(FindForm(APP_FORM_GAME), nullptr);
  EXPECT_EQ(FindForm(APP_FORM_TITLE), nullptr);
  EXPECT_FALSE(User()->hasSavedGame(0));
}

TEST_F(FrontDoorTest, PlayersAreCheckedCreatedRenamedAndDeleted) {
  ASSERT_EQ(Start(), 0);
  CreatePlayer(u"Alpha");
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  User()->profile().setShells(4321);
  ASSERT_EQ(User()->saveProfile(0), 0);

  // Names that cannot become a player are refused with a message, before anything is stored.
  EXPECT_FALSE(AppCheckUserName(*App(), u"Elevenchars"));
  EXPECT_EQ(App()->pendingUserMessage(), APP_USER_MESSAGE_BAD_NAME);
  App()->setUserMessage(APP_USER_MESSAGE_NONE);
  EXPECT_TRUE(AppCheckUserName(*App(), u"Tenletters"));
  EXPECT_FALSE(AppCheckUserName(*App(), u"x\\y"));
  EXPECT_FALSE(AppCheckUserName(*App(), u"tab\tname"));
  App()->setUserMessage(APP_USER_MESSAGE_NONE);
  for (const QXChar* bad : {u"", u"a/b", u"..up", u"Alpha"}) {
    Command(APP_FORM_TITLE, APP_GADGET_CHOOSE_USER);
    Command(APP_FORM_SELECT_USER, APP_GADGET_NEW_USER);
    ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
    FindForm(APP_FORM_CREATE_USER)->setGadgetText(APP_GADGET_CREATE_ENTRY, bad);
    Command(APP_FORM_CREATE_USER, APP_GADGET_CREATE);
    RunFrames(2);
    EXPECT_EQ(TopFormId(), APP_ALERT_MESSAGE) << QXFStrLen(bad);
    EXPECT_EQ(Prefs().getUserCount(), 1);
    Command(APP_ALERT_MESSAGE, APP_COMMAND_LEFT_SOFT_KEY);
    RunFrames(1);
    ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER) << "the name can be typed again";
    EXPECT_EQ(Prefs().getCurrentUser(), 0);
    Command(APP_FORM_CREATE_USER, APP_COMMAND_RIGHT_SOFT_KEY);
    RunFrames(1);
    ASSERT_EQ(TopFormId(), APP_FORM_SELECT_USER);
    App()->requestUserSwitch(0, APP_FORM_TITLE);
    RunFrames(2);
    ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  }

  // "alpha" is Alpha but for case, and storage finds Alpha's file under it: the name is taken, and no
  // second entry shares that file.
  Command(APP_FORM_TITLE, APP_GADGET_CHOOSE_USER);
  Command(APP_FORM_SELECT_USER, APP_GADGET_NEW_USER);
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
  FindForm(APP_FORM_CREATE_USER)->setGadgetText(APP_GADGET_CREATE_ENTRY, u"alpha");
  Command(APP_FORM_CREATE_USER, APP_GADGET_CREATE);
  EXPECT_EQ(App()->pendingUserMessage(), APP_USER_MESSAGE_NAME_TAKEN);
  RunFrames(2);
  EXPECT_EQ(Prefs().getUserCount(), 1);
  Command(APP_ALERT_MESSAGE, APP_COMMAND_LEFT_SOFT_KEY);
  Command(APP_FORM_CREATE_USER, APP_COMMAND_RIGHT_SOFT_KEY);
  RunFrames(1);
  ASSERT_EQ(TopFormId(), APP_FORM_SELECT_USER);

  // A third player, renamed: saved under the new name, the old database gone.
  Command(APP_FORM_SELECT_USER, APP_GADGET_NEW_USER);
  CreatePlayer(u"Gamma");
  ASSERT_EQ(Prefs().findUser(u"Gamma"), 1);
  User()->profile().setShells(777);
  Forms()->pushForm(APP_FORM_RENAME_USER, new CAppRenameUserForm, 1);
  FindForm(APP_FORM_RENAME_USER)->setGadgetText(APP_GADGET_RENAME_ENTRY, u"Delta");
  Command(APP_FORM_RENAME_USER, APP_GADGET_RENAME_OK);
  RunFrames(3);
  EXPECT_EQ(Prefs().findUser(u"Delta"), 1);
  EXPECT_TRUE(std::filesystem::exists(Database("Delta")));
  EXPECT_FALSE(std::filesystem::exists(Database("Gamma")));
  ASSERT_NE(User(), nullptr);
  EXPECT_EQ(QXString(User()->profile().name()), u"Delta");

  // The question starts on keeping the player: an Enter pressed at once deletes nothing.
  Forms()->pushForm(APP_FORM_DELETE_USER, new CAppDeleteUserForm, 1);
  RunFrames(2);
  Key(VK_RETURN);
  RunFrames(3);
  EXPECT_EQ(Prefs().getUserCount(), 2);
  EXPECT_TRUE(std::filesystem::exists(Database("Delta")));
  EXPECT_EQ(FindForm(APP_FORM_DELETE_USER), nullptr) << "Enter on keeping closes the question";

  // Deleting the current player of several switches to player 0.
  Forms()->pushForm(APP_FORM_DELETE_USER, new CAppDeleteUserForm, 1);
  Command(APP_FORM_DELETE_USER, APP_GADGET_DELETE_OK);
  RunFrames(3);
  EXPECT_EQ(Prefs().getUserCount(), 1);
  EXPECT_FALSE(std::filesystem::exists(Database("Delta")));
  EXPECT_EQ(Prefs().getCurrentUser(), 0);
  EXPECT_EQ(TopFormId(), APP_FORM_SELECT_USER);
  EXPECT_EQ(User()->profile().shells(), 4321);
}

TEST_F(FrontDoorTest, ThePlayersListStartsOnTheCurrentPlayerSoThatChoosingAtOnceKeepsThem) {
  ASSERT_EQ(Start(), 0);
  CreatePlayer(u"Anna");
  Command(APP_FORM_TITLE, APP_GADGET_CHOOSE_USER);
  Command(APP_FORM_SELECT_USER, APP_GADGET_NEW_USER);
  EXPECT_TRUE(SoftKey(APP_FORM_CREATE_USER, 1).set) << "a second player's dialog can be cancelled";
  CreatePlayer(u"Bob");
  ASSERT_EQ(TopFormId(), APP_FORM_SELECT_USER);
  ASSERT_EQ(Prefs().getCurrentUser(), 1);
  auto* list = dynamic_cast<CQXFGadgetList*>(FindForm(APP_FORM_SELECT_USER)->getGadget(APP_GADGET_USER_LIST));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->highlightedRow(), 1);
  EXPECT_EQ(list->selectedRow(), 1);
  Command(APP_FORM_SELECT_USER, APP_COMMAND_LEFT_SOFT_KEY);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_FORM_TITLE);
  EXPECT_EQ(Prefs().getCurrentUser(), 1);
  EXPECT_EQ(QXString(User()->profile().name()), u"Bob");
}

// The buttons act on the marked row, which the label names: the keys' cursor only moves over the rows,
// Enter (or a tap) marks one, and walking on out of the list to the buttons leaves the mark where it is.
TEST_F(FrontDoorTest, ThePlayersListsButtonsActOnTheMarkedRowWhichItsLabelNames) {
  Settings().device = HostDevice::Smartphone;
  ASSERT_EQ(Start(), 0);
  CreatePlayer(u"Ann");
  Command(APP_FORM_TITLE, APP_GADGET_CHOOSE_USER);
  Command(APP_FORM_SELECT_USER, APP_GADGET_NEW_USER);
  CreatePlayer(u"Bob");
  ASSERT_EQ(TopFormId(), APP_FORM_SELECT_USER);
  CQXFForm& players = *FindForm(APP_FORM_SELECT_USER);
  auto* list = dynamic_cast<CQXFGadgetList*>(players.getGadget(APP_GADGET_USER_LIST));
  ASSERT_NE(list, nullptr);
  auto label = [&] { return QXString(players.getGadgetText(APP_GADGET_USER_NAME_TEXT)); };
  EXPECT_EQ(label(), u"Playing as Bob");
  Key(VK_UP);
  EXPECT_EQ(list->selectedRow(), 0);
  EXPECT_EQ(label(), u"Playing as Bob") << "the cursor alone marks nothing";
  Key(VK_RETURN);
  EXPECT_EQ(list->highlightedRow(), 0);
  EXPECT_EQ(label(), u"Selected: Ann");
  // Down over Bob and out of the list, down to Rename and right to Delete.
  for (u16 key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT}) Key(key);
  ASSERT_EQ(players.gadgetHandler->focusedId(), APP_GADGET_DELETE);
  EXPECT_EQ(list->highlightedRow(), 0) << "walking out of the list moved the mark";
  Key(VK_RETURN);
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_FORM_DELETE_USER);
  EXPECT_NE(QXString(FindForm(APP_FORM_DELETE_USER)->getGadgetText(APP_GADGET_USER_NAME_TEXT)).find(u"Ann"),
            QXString::npos);
  Command(APP_FORM_DELETE_USER, APP_GADGET_DELETE_OK);
  RunFrames(3);
  ASSERT_EQ(Prefs().getUserCount(), 1);
  EXPECT_EQ(QXString(Prefs().userName(0)), u"Bob") << "Ann was marked, Ann is gone";
}

TEST_F(FrontDoorTest, AFailedSaveLeavesTheOldDatabaseAndADamagedSavedGameOnlyItsSlot) {
  ASSERT_EQ(Start(), 0);
  CreatePlayer(u"Alpha");
  ASSERT_NE(User(), nullptr);
  CQXFForm* title = FindForm(APP_FORM_TITLE);
  ASSERT_EQ(User()->storeSavedGame(0, *title), 0);
  ASSERT_EQ(User()->storeSavedGame(2, *title), 0);
  User()->profile().setShells(1234);
  ASSERT_EQ(User()->saveProfile(0), 0);
  const std::vector<u8> before = ReadFile(Database("Alpha"));
  // Each slot is a "qpSV" record: the checksum, the state's size, the state; an empty one is six bytes.
  for (u16 slot = 0; slot < 3; ++slot) {
    const size_t at = SavedGameOffset(before, slot);
    ASSERT_GT(at, 0u) << slot;
    const u16 size = static_cast<u16>((before[at + 4] << 8) | before[at + 5]);
    EXPECT_EQ(size, User()->savedGameSize(slot));
    const u32 stored = (u32{before[at]} << 24) | (u32{before[at + 1]} << 16) | (u32{before[at + 2]} << 8) | before[at + 3];
    EXPECT_EQ(stored, QXComputePrefsChecksum(&before[at], 6u + size)) << slot;
  }
  EXPECT_EQ(User()->savedGameSize(1), 0);

  // The write dies half-way: the old file is still there, whole.
  User()->profile().setShells(99);
  HostFilesFailNextReplace(1);
  EXPECT_LT(User()->saveProfile(0), 0);
  HostFilesFailNextReplace(0);
  EXPECT_EQ(ReadFile(Database("Alpha")), before);

  ASSERT_EQ(Stop(), 0);
  // One byte of slot 0's state damaged on storage.
  std::vector<u8> file = ReadFile(Database("Alpha"));
  const size_t at = SavedGameOffset(file, 0);
  ASSERT_GT(at, 0u);
  file[at + 7] ^= 0x5A;
  std::ofstream(Database("Alpha"), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

  ASSERT_EQ(Start(), 0);
  ASSERT_NE(User(), nullptr);
  EXPECT_EQ(QXString(User()->profile().name()), u"Alpha") << "the profile stays";
  EXPECT_EQ(User()->profile().shells(), 99) << "shut-down saved the last profile";
  EXPECT_FALSE(User()->hasSavedGame(0));
  EXPECT_TRUE(User()->hasSavedGame(2));
  EXPECT_TRUE(User()->lostSavedGame());
  RunFor(2000);
  EXPECT_EQ(TopFormId(), APP_ALERT_MESSAGE) << "the player hears of it once";
  Command(APP_ALERT_MESSAGE, APP_COMMAND_LEFT_SOFT_KEY);
  RunFrames(3);
  EXPECT_EQ(TopFormId(), APP_FORM_TITLE);
}

TEST_F(FrontDoorTest, EightPlayersAtMostAndDeletingTheLastAsksForANewOne) {
  ASSERT_EQ(Start(), 0);
  CreatePlayer(u"P1");
  for (const QXChar* name : {u"P2", u"P3", u"P4", u"P5", u"P6", u"P7", u"P8"}) {
    Command(APP_FORM_TITLE, APP_GADGET_CHOOSE_USER);
    Command(APP_FORM_SELECT_USER, APP_GADGET_NEW_USER);
    CreatePlayer(name);
    App()->requestUserSwitch(Prefs().getCurrentUser(), APP_FORM_TITLE);
    RunFrames(2);
  }
  ASSERT_EQ(Prefs().getUserCount(), 8);
  Command(APP_FORM_TITLE, APP_GADGET_CHOOSE_USER);
  Command(APP_FORM_SELECT_USER, APP_GADGET_NEW_USER);
  EXPECT_EQ(TopFormId(), APP_FORM_SELECT_USER) << "no ninth player";
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_ALERT_MESSAGE);

  // Down to one player, then none: the create dialog comes back without its cancel button.
  for (i16 left = 8; left > 1; --left) {
    Forms()->pushForm(APP_FORM_DELETE_USER, new CAppDeleteUserForm, 0);
    Command(APP_FORM_DELETE_USER, APP_GADGET_DELETE_OK);
    RunFrames(3);
  }
  ASSERT_EQ(Prefs().getUserCount(), 1);
  Forms()->pushForm(APP_FORM_DELETE_USER, new CAppDeleteUserForm, 0);
  Command(APP_FORM_DELETE_USER, APP_GADGET_DELETE_OK);
  RunFrames(2);
  EXPECT_EQ(Prefs().getUserCount(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
  EXPECT_EQ(FindForm(APP_FORM_CREATE_USER)->getGadget(APP_GADGET_CANCEL), nullptr);
  EXPECT_FALSE(SoftKey(APP_FORM_CREATE_USER, 1).set);
  for (const char* name : {"P1", "P2", "P8"}) EXPECT_FALSE(std::filesystem::exists(Database(name))) << name;
}

}  // namespace

// Read off the picture: the chosen name in the players list stands inside its highlight bar, its first
// letter two columns clear of the bar's left edge and the accents of its capitals below the bar's top.
TEST_F(FrontDoorTest, TheChosenNameStandsInsideItsHighlight) {
  ASSERT_EQ(Start(), 0);
  CreatePlayer(u"ÑÊÑÊ");
  Command(APP_FORM_TITLE, APP_GADGET_CHOOSE_USER);
  RunFrames(3);
  ASSERT_EQ(TopFormId(), APP_FORM_SELECT_USER);
  CQXFForm& form = *Forms()->topForm();
  auto* list = static_cast<CQXFGadgetList*>(form.getGadget(1211));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->selectedRow(), 0);
  const std::vector<bool> text = TextPixels();
  const QXRect box = list->screenRect();
  // The bar lies inside the list's padding (2) from its first pixel row on.
  const i32 barX = box.x + 2, barY = box.y + 1, barBottom = barY + list->rowPitch();
  i32 left = Screen().width, top = Screen().height;
  for (i32 y = box.y; y < barBottom; ++y) {
    for (i32 x = box.x; x < box.x + box.width / 2; ++x) {
      if (!text[static_cast<size_t>(y * Screen().width + x)]) continue;
      left = std::min(left, x);
      top = std::min(top, y);
    }
  }
  ASSERT_LT(left, Screen().width) << "the list shows no name";
  EXPECT_GE(left - barX, 2) << "the first letter touches the bar's edge";
  EXPECT_GE(top, barY) << "an accent stands above the bar";
}
