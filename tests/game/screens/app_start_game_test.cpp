// Starting a game from the title on the real program: the in-game screen above the user form, the
// tank choice of time trial and challenge, the sandbox's start, and the tank choice's rules.
#include <gtest/gtest.h>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "game/screens/app_application.h"
#include "game/screens/app_start_game.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_sandbox.h"
#include "game/screens/app_form_tank_select.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/world/app_object_tank.h"
#include "tests/game/app_stand.h"
#include "tests/world/app_user_profile_peer.h"
#include "app_menu_names.h"

namespace {

// Each test begins on the title with a fresh user named Alpha, created through the form's own
// button command. The accessors look their form up again on every call, so User, Title and
// TankChoice need that form open, while Tank and MessageText cope with its absence.
class StartGameTest : public AppStand {
 protected:
  void SetUp() override {
    AppStand::SetUp();
    // A fatal assertion here leaves SetUp early, and GoogleTest then skips the test body, so no
    // test runs against a half-started program.
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
    FindForm(APP_FORM_CREATE_USER)->setGadgetText(APP_GADGET_CREATE_ENTRY, u"Alpha");
    ControlEvent create;
    create.gadgetId = APP_GADGET_CREATE;
    create.code = QXF_CONTROL_BUTTON;
    FindForm(APP_FORM_CREATE_USER)->onCommand(create);
    RunFrames(3);
    ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
    // The title ignores a start in its first half second. Waiting that out here lets the tests
    // call startMode at once.
    RunFor(1000);
  }
  CAppUserForm& User() const { return *AppFindUserForm(*Forms()); }
  CAppTitleForm& Title() const { return *static_cast<CAppTitleForm*>(FindForm(APP_FORM_TITLE)); }
  CAppTankSelectForm& TankChoice() const { return *static_cast<CAppTankSelectForm*>(FindForm(APP_FORM_TANK_SELECT)); }
  // Null while no game form is open, so the tests assert on it before they read the tank.
  CTank* Tank() const {
    auto* game = static_cast<CAppGameForm*>(FindForm(APP_FORM_GAME));
    return game ? game->getTank() : nullptr;
  }
  // The text of the message box's widget 20, when it is open.
  QXString MessageText() const {
    CQXFForm* alert = FindForm(APP_ALERT_MESSAGE);
    const QXChar* text = alert ? alert->getGadgetText(20) : nullptr;
    // A closed box and a box without text both give an empty string, so a search for words in it
    // fails as an expectation instead of reading through null.
    return text ? QXString(text) : QXString();
  }
};

TEST_F(StartGameTest, ANewAdventureStartsAtTheFurthestLevelAboveTheUserForm) {
  // Tank index 1 and level 2 differ from each other, so a swap of the two would show in the checks
  // at the end.
  User().profile().setCurrentLevel(1, 2);
  EXPECT_EQ(Title().startMode(GAME_MODE_ADVENTURE), QX_NOT_HANDLED);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_FORM_GAME);
  // Position 0 is the bottom of the form stack: the user form stays there while the title gives
  // way to the game.
  EXPECT_EQ(Forms()->formAt(0)->formId, APP_FORM_USER);
  EXPECT_EQ(FindForm(APP_FORM_TITLE), nullptr);
  ASSERT_NE(Tank(), nullptr);
  EXPECT_EQ(Tank()->tankIndex(), 1);
  EXPECT_EQ(Tank()->level(), 2);
}

TEST_F(StartGameTest, TheTitleIgnoresAStartInItsFirstHalfSecond) {
  // SetUp has already used up the first title's half second, so a new title is pushed to begin a
  // new one, and only one frame passes before the start.
  App()->formHandler()->closeFormsAbove(APP_FORM_USER, false);
  Forms()->pushForm(APP_FORM_TITLE, new CAppTitleForm, 0);
  RunFrames(1);
  Title().startMode(GAME_MODE_ADVENTURE);
  RunFrames(1);
  EXPECT_EQ(TopFormId(), APP_FORM_TITLE);
}

TEST_F(StartGameTest, LockedModesExplainThemselves) {
  ControlEvent press;
  press.code = QXF_CONTROL_BUTTON;
  press.gadgetId = APP_GADGET_TIME_TRIAL;
  // The press goes through the button's command, as a player's would, instead of calling startMode
  // directly as the other tests do.
  Title().onCommand(press);
  EXPECT_EQ(TopFormId(), APP_ALERT_MESSAGE);
  EXPECT_NE(MessageText().find(u"second tank"), QXString::npos);
}

TEST_F(StartGameTest, TimeTrialPutsTheTankChoiceAboveTheStartedTank) {
  // A furthest tank of 2 opens the indexes below it, 0 and 1. Index 2 is refused with a text that
  // counts from one, hence "tank 3".
  UserProfilePeer::furthestTank(User().profile()) = 2;
  Title().startMode(GAME_MODE_TIME_TRIAL);
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_FORM_TANK_SELECT);
  ASSERT_NE(Tank(), nullptr);
  CAppTankSelectForm& choice = TankChoice();
  EXPECT_NE(choice.getGadget(1306), nullptr);
  EXPECT_EQ(choice.getGadget(1307), nullptr) << "tanks from the furthest on are closed";
  EXPECT_EQ(choice.getGadget(1308), nullptr);
  EXPECT_EQ(choice.getGadget(APP_GADGET_TANK_STORIES), nullptr) << "stories are challenge's";

  EXPECT_EQ(choice.chooseTank(2), 0);
  RunFrames(1);
  EXPECT_EQ(TopFormId(), APP_ALERT_MESSAGE);
  EXPECT_NE(MessageText().find(u"tank 3"), QXString::npos);
  // Setting closing only marks the box; the frame after it takes the box away, and the tank choice
  // below is still there to be asked again.
  FindForm(APP_ALERT_MESSAGE)->closing = 1;
  RunFrames(1);
  EXPECT_EQ(choice.chooseTank(1), 1);
  EXPECT_EQ(UserProfilePeer::lastTankMode2(User().profile()), 1);
  EXPECT_EQ(static_cast<CAppGameForm*>(FindForm(APP_FORM_GAME))->getModeIndex(), 1);
}

TEST_F(StartGameTest, ChallengeOpensOneTankMoreThanBeaten) {
  // With completions at 1, index 0 can be chosen and index 1 is refused. The refusal here speaks
  // of tank 1, not of the refused tank's own number as in time trial.
  UserProfilePeer::completions(User().profile()) = 1;
  Title().startMode(GAME_MODE_CHALLENGE);
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_FORM_TANK_SELECT);
  CAppTankSelectForm& choice = TankChoice();
  EXPECT_NE(choice.getGadget(1305), nullptr);
  EXPECT_EQ(choice.getGadget(1306), nullptr);
  ASSERT_NE(choice.getGadget(APP_GADGET_TANK_STORIES), nullptr);
  EXPECT_EQ(choice.chooseTank(1), 0);
  RunFrames(1);
  EXPECT_NE(MessageText().find(u"tank 1"), QXString::npos);
  FindForm(APP_ALERT_MESSAGE)->closing = 1;
  RunFrames(1);
  EXPECT_EQ(choice.openStories(), 1);
  RunFrames(1);
  EXPECT_EQ(TopFormId(), APP_ALERT_MESSAGE) << "no story unlocked yet";
  FindForm(APP_ALERT_MESSAGE)->closing = 1;
  RunFrames(1);
  EXPECT_EQ(choice.chooseTank(0), 1);
  EXPECT_EQ(UserProfilePeer::lastTankMode3(User().profile()), 0);
}

TEST_F(StartGameTest, OnePetMoreThanSlotsOpensThePetChoiceUnderTheTankChoiceAndTheNoteOnTop) {
  // Four separate bits make four pets, one more than the slots hold, which is what brings up the
  // pet choice.
  for (u32 pet : {0x1u, 0x2u, 0x4u, 0x8u}) User().profile().unlockPet(pet);
  UserProfilePeer::furthestTank(User().profile()) = 1;
  Title().startMode(GAME_MODE_TIME_TRIAL);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_ALERT_MESSAGE) << "the note on pets is read first";
  EXPECT_NE(FindForm(APP_FORM_TANK_SELECT), nullptr);
  EXPECT_NE(FindForm(APP_FORM_PET_SELECT), nullptr) << "the pet choice starts the level";
}

TEST_F(StartGameTest, LeavingTheTankChoiceForTheTitleStoresNoGame) {
  UserProfilePeer::completions(User().profile()) = 1;
  Title().startMode(GAME_MODE_CHALLENGE);
  RunFrames(2);
  MenuEvent quit;
  quit.code = QXF_MENU_CHOSEN;
  quit.itemId = MENU_STORE_AND_QUIT;
  EXPECT_EQ(TankChoice().onMenu(quit), QX_HANDLED);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_FORM_TITLE);
  EXPECT_EQ(FindForm(APP_FORM_GAME), nullptr);
  EXPECT_FALSE(User().hasSavedGame(2));
}

TEST_F(StartGameTest, TheSandboxStartsRichWithEveryButtonAndNoChoice) {
  // The two masks together cover the same four pet bits that open the pet choice in time trial, so
  // its absence here is due to the sandbox mode.
  User().profile().unlockPet(0x7);
  User().profile().unlockPet(0x8);
  Title().startMode(GAME_MODE_SANDBOX);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_FORM_GAME) << "no pet choice, no tank choice";
  ASSERT_NE(Tank(), nullptr);
  EXPECT_EQ(Tank()->cash().getValue(), 999999);
  EXPECT_EQ(Tank()->eggPieces(), 2);
}

TEST_F(StartGameTest, TheSandboxPanelsPutTheirCreatureIntoTheTankAndGoBackToPlay) {
  Title().startMode(GAME_MODE_SANDBOX);
  RunFrames(2);
  ASSERT_NE(Tank(), nullptr);
  ASSERT_EQ(Forms()->pushForm(APP_FORM_SANDBOX_PANEL, new CAppSandboxAlienSelectForm, 0), 0);
  CQXFForm* panel = FindForm(APP_FORM_SANDBOX_PANEL);
  // A cover is the gadget laid over a creature that is not on offer, so a null gadget means that
  // the creature can be chosen.
  for (u16 cover = APP_GADGET_PANEL_COVER; cover < APP_GADGET_PANEL_COVER + 8; ++cover) {
    EXPECT_EQ(panel->getGadget(cover), nullptr) << "an empty tank offers every alien";
  }
  EXPECT_EQ(panel->getGadget(1558), nullptr);
  // One bit for each alien type: 0x7F is bits 0 to 6, matching the seven item buttons measured
  // below.
  EXPECT_EQ(CAppSandboxAlienSelectForm::offeredTypes(*Tank()), 0x7Fu);
  // The creature is cut to its button, so the button must be no larger than the frame drawn over it.
  const CQXFGraphics& graphics = *App()->getGraphics();
  for (u16 item = APP_GADGET_PANEL_ITEM; item < APP_GADGET_PANEL_ITEM + 7; ++item) {
    QXRect r{};
    panel->getGadgetRect(item, &r);
    // Width and height are packed into one number so that a single comparison checks both: 40 by
    // 50 would give 40050. This stays unambiguous while heights are below 1000.
    EXPECT_EQ(r.width * 1000 + r.height, graphics.blobWidth(2328) * 1000 + graphics.blobHeight(2328)) << item;
  }
  // All the sandbox panels share one form id, so this one has to be gone before the next is
  // pushed, or FindForm could not tell them apart.
  panel->closing = 1;
  RunFrames(1);

  // Counted before the purchase, so the check holds whatever number of fish the sandbox starts
  // with.
  const i16 fish = Tank()->fishCount();
  ASSERT_EQ(Forms()->pushForm(APP_FORM_SANDBOX_PANEL, new CAppSandboxFishSelectForm, 0), 0);
  ControlEvent choose;
  choose.code = QXF_CONTROL_BUTTON;
  choose.gadgetId = APP_GADGET_PANEL_ITEM + 7;
  EXPECT_EQ(FindForm(APP_FORM_SANDBOX_PANEL)->onCommand(choose), QX_HANDLED);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_FORM_GAME) << "play resumes at once";
  EXPECT_EQ(Tank()->fishCount(), fish + 1);

  ASSERT_EQ(Forms()->pushForm(APP_FORM_SANDBOX_PANEL, new CAppSandboxPetSelectForm, 0), 0);
  EXPECT_EQ(FindForm(APP_FORM_SANDBOX_PANEL)->getGadget(APP_GADGET_PANEL_COVER + 7), nullptr) << "no Zadezi in the tank";
  u16 x = 0, y = 0;
  CAppSandboxPetSelectForm::getPetOffset(0x800000, &x, &y);
  // Packed as above: 81080 stands for x 81 and y 80, and 125124 below for x 125 and y 124. The pet
  // is named by its bit, the alien by a plain index.
  EXPECT_EQ(x * 1000 + y, 81080);
  CAppSandboxAlienSelectForm::getAlienOffset(3, &x, &y);
  EXPECT_EQ(x * 1000 + y, 125124);
}

TEST_F(StartGameTest, ContinuingAGoneSavedGameEndsOnTheTitleWithAMessage) {
  User().profile().setGameMode(GAME_MODE_ADVENTURE);
  // With the new game flag at 0 the start tries to continue a saved adventure, and the user made
  // in SetUp has none.
  User().profile().setNewGame(0);
  AppStartGame(Title());
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_ALERT_MESSAGE);
  // The title must still be open beneath the message, so that closing the message leaves the
  // player somewhere to go on from.
  EXPECT_NE(FindForm(APP_FORM_TITLE), nullptr);
}

}  // namespace
