// A player's data on storage: what is damaged is kept in a file beside it before the game writes over
// it, a player whose profile reads keeps it, no player disappears without a word, a failed save says
// where and why, and names map to files one to one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/qx_bytes.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_gadget_textentry.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_title.h"
#include "host/host_files.h"
#include "tests/game/screens/app_front_door_stand.h"

namespace {

constexpr u32 kUserListBlock = QXFourCC("prSA");
constexpr u32 kSavedForm = QXFourCC("Qfrm");

class PlayerDataTest : public FrontDoorTest {
 protected:
  std::filesystem::path Settings() const { return SaveFolder() / "Glimmerdrench Maxima-Settings.pdb"; }
  std::filesystem::path Kept(const std::filesystem::path& file) const { return file.string() + ".damaged"; }
  // Takes every name that a copy of the file could be kept under.
  void TakeEveryCopyName(const std::filesystem::path& file) {
    for (int n = 1; n < 100; ++n) WriteFile(Kept(file).string() + (n > 1 ? "-" + std::to_string(n) : ""), {0});
  }

  // Ann and then Bob, who is current; each with an adventure put aside and shells of their own.
  void TwoPlayers() {
    ASSERT_EQ(Start(), 0);
    CreatePlayer(u"Ann");
    GiveSavedGame(1111);
    Command(APP_FORM_TITLE, APP_GADGET_CHOOSE_USER);
    Command(APP_FORM_SELECT_USER, APP_GADGET_NEW_USER);
    CreatePlayer(u"Bob");
    App()->requestUserSwitch(1, APP_FORM_TITLE);
    RunFrames(2);
    ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
    GiveSavedGame(2222);
    ASSERT_EQ(Stop(), 0);
  }

  void GiveSavedGame(i32 shells) {
    ASSERT_NE(User(), nullptr);
    User()->profile().setShells(shells);
    ASSERT_EQ(User()->storeSavedGame(0, *FindForm(APP_FORM_TITLE)), 0);
    ASSERT_EQ(App()->saveCurrentProfile(), 0);
  }

  // Answers the damaged bytes written.
  std::vector<u8> Damage(const std::filesystem::path& file, size_t at, u8 mask) {
    std::vector<u8> bytes = ReadFile(file);
    EXPECT_LT(at, bytes.size());
    if (at < bytes.size()) bytes[at] ^= mask;
    WriteFile(file, bytes);
    return bytes;
  }

  // Starts with stderr caught, runs a second and answers what was said.
  std::string StartAndListen() {
    ::testing::internal::CaptureStderr();
    const int code = Start();
    RunFor(1000);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << said;
    return said;
  }

  // The text of the message box on top, or empty.
  QXString Message() const {
    CQXFForm* alert = FindForm(APP_ALERT_MESSAGE);
    const QXChar* text = alert ? alert->getGadgetText(20) : nullptr;
    return text ? QXString(text) : QXString();
  }
  void Dismiss() {
    Command(APP_ALERT_MESSAGE, APP_COMMAND_LEFT_SOFT_KEY);
    RunFrames(2);
  }
};

TEST_F(PlayerDataTest, ADamagedSavedGameIsKeptInAFileBeforeItsSlotIsWrittenEmpty) {
  TwoPlayers();
  const size_t at = SavedGameOffset(ReadFile(Database("Bob")), 0);
  ASSERT_GT(at, 0u);
  const std::vector<u8> damaged = Damage(Database("Bob"), at + 7, 0x5A);
  const std::vector<u8> ann = ReadFile(Database("Ann"));

  const std::string said = StartAndListen();
  EXPECT_NE(said.find("Bob-GMUser.pdb holds a damaged saved game; it is kept as " + Kept(Database("Bob")).string()),
            std::string::npos)
      << said;
  EXPECT_NE(Message().find(u"saved game could not be read"), QXString::npos);
  EXPECT_EQ(User()->profile().shells(), 2222);
  EXPECT_FALSE(User()->hasSavedGame(0));
  Dismiss();
  ASSERT_EQ(Stop(), 0);
  EXPECT_EQ(ReadFile(Kept(Database("Bob"))), damaged) << "the message says the saved game was put aside";
  EXPECT_NE(ReadFile(Database("Bob")), damaged) << "the slot was written empty";
  EXPECT_EQ(ReadFile(Database("Ann")), ann);
}

// Damage past the profile, or in the bytes around it that the profile does not need, leaves the
// player with the profile; the file is kept as it was and the player told once.
TEST_F(PlayerDataTest, APlayerWhoseProfileReadsIsLoadedWithItAndTheRestIsKeptAside) {
  TwoPlayers();
  const std::vector<u8> whole = ReadFile(Database("Bob"));
  const FrontDoorTest::Span user = ResourceSpan(whole, kSavedForm, 0);
  const FrontDoorTest::Span title = ResourceSpan(whole, kSavedForm, 1);
  ASSERT_GT(title.end, title.at + 8);
  struct Case {
    const char* what;
    size_t at;
  };
  for (const Case& c : {Case{"the title's state", title.at + 8}, Case{"the user form's checksum", user.at + 1},
                        Case{"the user form's tag", user.at + 9}}) {
    SCOPED_TRACE(c.what);
    WriteFile(Database("Bob"), whole);
    std::filesystem::remove(Kept(Database("Bob")));
    const std::vector<u8> damaged = Damage(Database("Bob"), c.at, 0x04);
    const std::string said = StartAndListen();
    EXPECT_NE(said.find("Bob-GMUser.pdb is damaged past the player's profile"), std::string::npos) << said;
    ASSERT_NE(User(), nullptr);
    EXPECT_EQ(QXString(User()->profile().name()), u"Bob");
    EXPECT_EQ(User()->profile().shells(), 2222);
    EXPECT_TRUE(User()->hasSavedGame(0));
    EXPECT_EQ(App()->preferences()->getCurrentUser(), 1);
    EXPECT_NE(Message().find(u"The profile is kept"), QXString::npos);
    EXPECT_EQ(ReadFile(Kept(Database("Bob"))), damaged);
    Dismiss();
    EXPECT_EQ(Message(), u"") << "told once";
    ASSERT_EQ(Stop(), 0);
  }
}

// A header whose name, type or creator is damaged hides the player from every open: when the rest
// reads, the header is mended, the file as it was kept beside it and the player told once.
TEST_F(PlayerDataTest, APlayerHiddenByADamagedHeaderIsMendedAndItsFileKept) {
  TwoPlayers();
  const std::vector<u8> whole = ReadFile(Database("Bob"));
  const std::vector<u8> ann = ReadFile(Database("Ann"));
  struct Case {
    const char* what;
    size_t at;
  };
  for (const Case& c : {Case{"the name", 0}, Case{"the type", 60}, Case{"the creator", 67}}) {
    SCOPED_TRACE(c.what);
    WriteFile(Database("Bob"), whole);
    std::filesystem::remove(Kept(Database("Bob")));
    const std::vector<u8> damaged = Damage(Database("Bob"), c.at, 0x01);
    const std::string said = StartAndListen();
    EXPECT_NE(said.find("the player database " + Database("Bob").string() + " has a damaged header; it is kept as " +
                        Kept(Database("Bob")).string() + "; the header is mended"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("glimmerdrench:"), said.rfind("glimmerdrench:")) << said;
    EXPECT_EQ(ReadFile(Kept(Database("Bob"))), damaged);
    EXPECT_EQ(ReadFile(Database("Bob")), whole) << "only the header's name, type and creator are written";
    EXPECT_EQ(App()->preferences()->getCurrentUser(), App()->preferences()->findUser(u"Bob"));
    ASSERT_NE(User(), nullptr);
    EXPECT_EQ(User()->profile().shells(), 2222);
    EXPECT_TRUE(User()->hasSavedGame(0));
    EXPECT_NE(Message().find(u"has been mended"), QXString::npos);
    Dismiss();
    EXPECT_EQ(Message(), u"") << "told once";
    ASSERT_EQ(Stop(), 0);
    EXPECT_EQ(ReadFile(Database("Ann")), ann);
  }
}

// When no copy of a damaged file can be kept, its damaged part is in no other place: the game goes on
// with what it read but writes nothing into the file until a copy is kept.
TEST_F(PlayerDataTest, WithoutACopyOfTheDamageTheFileIsNotWrittenOver) {
  TwoPlayers();
  const std::vector<u8> whole = ReadFile(Database("Bob"));
  const size_t game = SavedGameOffset(whole, 0);
  const FrontDoorTest::Span title = ResourceSpan(whole, kSavedForm, 1);
  ASSERT_GT(game, 0u);
  ASSERT_GT(title.end, title.at + 8);
  struct Case {
    const char* what;
    size_t at;
    const char* problem;
  };
  for (const Case& c : {Case{"a saved game", game + 7, "holds a damaged saved game"},
                        Case{"the title's state", title.at + 8, "is damaged past the player's profile"}}) {
    SCOPED_TRACE(c.what);
    WriteFile(Database("Bob"), whole);
    TakeEveryCopyName(Database("Bob"));
    const std::vector<u8> damaged = Damage(Database("Bob"), c.at, 0x5A);
    const std::string said = StartAndListen();
    EXPECT_NE(said.find(Database("Bob").string() + " " + c.problem + " and could not be kept aside (File exists); " +
                        "it is left as it is, and nothing is saved into it"),
              std::string::npos)
        << said;
    EXPECT_NE(Message().find(u"could not be read or copied aside"), QXString::npos);
    ASSERT_NE(User(), nullptr);
    EXPECT_EQ(User()->profile().shells(), 2222);
    Dismiss();

    // The save tries again and is refused again, without a second line: stderr said it.
    ::testing::internal::CaptureStderr();
    EXPECT_LT(App()->saveCurrentProfile(), 0);
    RunFrames(2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("could not be kept aside"), std::string::npos);
    EXPECT_NE(Message().find(u"could not be saved"), QXString::npos);
    Dismiss();
    EXPECT_EQ(ReadFile(Database("Bob")), damaged);

    // Once a copy can be kept, the saves go on.
    std::filesystem::remove(Kept(Database("Bob")).string() + "-50");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(App()->saveCurrentProfile(), 0);
    const std::string kept = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(kept.find("it is kept as " + Kept(Database("Bob")).string() + "-50"), std::string::npos) << kept;
    EXPECT_EQ(ReadFile(Kept(Database("Bob")).string() + "-50"), damaged);
    EXPECT_NE(ReadFile(Database("Bob")), damaged);
    ASSERT_EQ(Stop(), 0);
    for (const std::string& name : FilesStartingWith("Bob-GMUser.pdb.damaged")) {
      std::filesystem::remove(SaveFolder() / name);
    }
  }
}

TEST_F(PlayerDataTest, AnUnreadablePlayerIsReportedAndCreatingTheNameAgainKeepsTheFileAside) {
  TwoPlayers();
  Damage(Database("Bob"), 60, 0x01);  // the database type
  const std::vector<u8> damaged = Damage(Database("Bob"), 76, 0x80);  // an entry count past the file's end
  const std::string said = StartAndListen();
  EXPECT_NE(said.find("the player database " + Database("Bob").string() + " cannot be read"), std::string::npos)
      << said;
  EXPECT_NE(Message().find(u"could not be read"), QXString::npos);
  Dismiss();
  EXPECT_EQ(App()->preferences()->findUser(u"Bob"), -1);

  FindForm(APP_FORM_SELECT_USER)->onCommand([] {
    ControlEvent e;
    e.gadgetId = APP_GADGET_NEW_USER;
    e.code = QXF_CONTROL_BUTTON;
    return e;
  }());
  ::testing::internal::CaptureStderr();
  CreatePlayer(u"Bob");
  RunFrames(2);
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("it is kept as " + Kept(Database("Bob")).string()), std::string::npos) << told;
  EXPECT_EQ(ReadFile(Kept(Database("Bob"))), damaged) << "never written over";
  EXPECT_NE(Message().find(u"was put aside"), QXString::npos);
  EXPECT_EQ(User()->profile().shells(), 200) << "a new Bob";
}

TEST_F(PlayerDataTest, ADamagedUserListIsKeptAsideAndRebuiltFromThePlayersFiles) {
  TwoPlayers();
  const FrontDoorTest::Span list = ResourceSpan(ReadFile(Settings()), kUserListBlock, 0);
  ASSERT_GT(list.end, list.at + 20);
  const std::vector<u8> damaged = Damage(Settings(), list.at + 20, 0x10);
  const std::string said = StartAndListen();
  EXPECT_NE(said.find("the list of players in the settings file " + Settings().string() + " was damaged"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("glimmerdrench:"), said.rfind("glimmerdrench:")) << said;
  EXPECT_EQ(ReadFile(Kept(Settings())), damaged);
  EXPECT_EQ(App()->preferences()->getUserCount(), 2);
  EXPECT_GE(App()->preferences()->findUser(u"Ann"), 0);
  EXPECT_GE(App()->preferences()->findUser(u"Bob"), 0);
  ASSERT_EQ(Stop(), 0);

  // Without a copy the file holds the only one of the damaged list: the run saves no settings.
  WriteFile(Settings(), damaged);
  TakeEveryCopyName(Settings());
  const std::string unkept = StartAndListen();
  EXPECT_NE(unkept.find(Settings().string() + " was damaged and could not be kept aside (File exists) and the " +
                        "list is made again from the players' files; this run will not save its settings"),
            std::string::npos)
      << unkept;
  EXPECT_EQ(App()->preferences()->getUserCount(), 2);
  ASSERT_EQ(Stop(), 0);
  EXPECT_EQ(ReadFile(Settings()), damaged);
}

// A game killed (or its power lost) while a player is created leaves the files as they were at that
// moment: the settings file as the last shut-down wrote it, or still empty as the first start made
// it, and the new player's file whole, not yet there, or only begun in its temporary file. The next
// start sees no damage in any of that: nothing is said or kept aside, and the new player is listed
// and loads, or is simply not there.
TEST_F(PlayerDataTest, AGameKilledWhileAPlayerIsCreatedStartsAgainWithoutAWordOfDamage) {
  enum Moment { IN_THE_DIALOG, IN_THE_FIRST_SAVE, AFTER_THE_CREATE };
  struct Case {
    const char* what;
    bool shutDownBefore;  // Ann was created in a run that shut down
    Moment killed;
  };
  for (const Case& c : {Case{"after the create on the first start", false, AFTER_THE_CREATE},
                        Case{"after the create after a shut-down", true, AFTER_THE_CREATE},
                        Case{"in the player's first save on the first start", false, IN_THE_FIRST_SAVE},
                        Case{"in the player's first save after a shut-down", true, IN_THE_FIRST_SAVE},
                        Case{"in the create dialog of the first start", false, IN_THE_DIALOG},
                        Case{"in the create dialog after a shut-down", true, IN_THE_DIALOG}}) {
    SCOPED_TRACE(c.what);
    PutSavedFiles({});
    ASSERT_EQ(Start(), 0);
    if (c.shutDownBefore) {
      CreatePlayer(u"Ann");
      ASSERT_EQ(Stop(), 0);
      ASSERT_EQ(Start(), 0);
      Command(APP_FORM_TITLE, APP_GADGET_CHOOSE_USER);
      Command(APP_FORM_SELECT_USER, APP_GADGET_NEW_USER);
    }
    if (c.killed != IN_THE_DIALOG) CreatePlayer(u"Bob");
    std::map<std::string, std::vector<u8>> killed = SavedFiles();
    ASSERT_EQ(killed.count("Bob-GMUser.pdb"), c.killed == IN_THE_DIALOG ? 0u : 1u);
    if (c.killed == IN_THE_FIRST_SAVE) {
      // The save writes a temporary file beside the player's and renames it only once it is whole.
      std::vector<u8> begun = killed["Bob-GMUser.pdb"];
      begun.resize(begun.size() / 2);
      killed.erase("Bob-GMUser.pdb");
      killed[".Bob-GMUser.pdb.Ab12Cd"] = begun;
    }
    ASSERT_EQ(Stop(), 0);
    PutSavedFiles(killed);

    const std::string said = StartAndListen();
    EXPECT_EQ(said.find("glimmerdrench:"), std::string::npos) << said;
    EXPECT_EQ(Message(), u"");
    EXPECT_TRUE(App()->pendingNotices().empty());
    EXPECT_EQ(Prefs().findUser(u"Ann") >= 0, c.shutDownBefore);
    const i16 bob = Prefs().findUser(u"Bob");
    if (c.killed == AFTER_THE_CREATE) {
      ASSERT_GE(bob, 0);
      App()->requestUserSwitch(bob, APP_FORM_TITLE);
      RunFrames(3);
      ASSERT_NE(User(), nullptr);
      EXPECT_EQ(QXString(User()->profile().name()), u"Bob");
      EXPECT_EQ(Prefs().getCurrentUser(), bob);
      EXPECT_EQ(Message(), u"");
    } else {
      EXPECT_EQ(bob, -1);
    }
    ASSERT_EQ(Stop(), 0);
    for (const auto& [name, bytes] : SavedFiles()) {
      EXPECT_TRUE(name.find(".damaged") == std::string::npos && name.find("Bob-GMUser.pdb.") == std::string::npos)
          << name;
    }
  }
}

// A settings file without the list of players is damage all the same once a shut-down has written
// it, or when it is no longer exactly the empty file a start creates.
TEST_F(PlayerDataTest, ASettingsFileThatLostItsBlocksIsStillSaidToBeDamaged) {
  ASSERT_EQ(Start(), 0);
  const std::vector<u8> empty = ReadFile(Settings());
  ASSERT_EQ(empty.size(), 80u);
  CreatePlayer(u"Ann");
  ASSERT_EQ(Stop(), 0);
  std::vector<u8> countless = ReadFile(Settings());
  QXStoreU16be(&countless[76], 0);
  std::vector<u8> redated = empty;
  redated[43] ^= 0x01;  // the modification date
  // Of a table that lost its count, the list of players is still read.
  for (const std::vector<u8>& damaged : {countless, redated}) {
    SCOPED_TRACE(damaged.size());
    WriteFile(Settings(), damaged);
    std::filesystem::remove(Kept(Settings()));
    const std::string said = StartAndListen();
    const char* what = damaged == countless ? "the entry table" : "the list of players";
    EXPECT_NE(said.find(what + std::string(" in the settings file ") + Settings().string() + " was damaged"),
              std::string::npos)
        << said;
    EXPECT_EQ(ReadFile(Kept(Settings())), damaged);
    EXPECT_GE(Prefs().findUser(u"Ann"), 0);
    ASSERT_EQ(Stop(), 0);
  }
}

TEST_F(PlayerDataTest, AFailedSaveTellsThePlayerWhyAndSaysWhereOnStderr) {
  ASSERT_EQ(Start(), 0);
  CreatePlayer(u"Alpha");
  RunFor(1000);
  Command(APP_FORM_TITLE, APP_GADGET_ADVENTURE);
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_FORM_GAME);

  // The storage is full: save and quit still reaches the title, and says the game was not saved.
  HostFilesFailNextReplace(1);
  ::testing::internal::CaptureStderr();
  App()->saveGameAndQuitToTitle();
  RunFrames(2);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the progress of Alpha could not be saved to " + Database("Alpha").string() +
                      " (No space left on device)"),
            std::string::npos)
      << said;
  EXPECT_NE(Message().find(u"could not be saved: the storage is full"), QXString::npos);
  Dismiss();
  EXPECT_EQ(TopFormId(), APP_FORM_TITLE);

  // The save folder became a file.
  const std::filesystem::path moved = SaveFolder().string() + ".moved";
  std::filesystem::rename(SaveFolder(), moved);
  WriteFile(SaveFolder(), {1, 2, 3});
  ::testing::internal::CaptureStderr();
  EXPECT_LT(App()->saveCurrentProfile(), 0);
  RunFrames(2);
  said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("(Not a directory)"), std::string::npos) << said;
  EXPECT_NE(Message().find(u"the save folder is missing"), QXString::npos);
  std::filesystem::remove(SaveFolder());
  std::filesystem::rename(moved, SaveFolder());
}

// The title greets the player the players' list says is playing, whoever that turns out to be once
// the remembered player's file is read, found missing, or its player deleted.
TEST_F(PlayerDataTest, TheTitleGreetsThePlayerTheListSaysIsPlaying) {
  TwoPlayers();
  const std::map<std::string, std::vector<u8>> files = SavedFiles();
  const FrontDoorTest::Span user = ResourceSpan(files.at("Bob-GMUser.pdb"), kSavedForm, 0);
  ASSERT_GT(user.end, user.at);
  const auto choose = [this] { Command(APP_FORM_TITLE, APP_GADGET_CHOOSE_USER); };
  struct Case {
    const char* what;
    std::function<void()> onStorage, inGame;
    const QXChar* greeting;
    const QXChar* label;  // the players' list's, or null where the list is not open; with no one
                          // playing, it names the player marked to be chosen
  };
  const Case cases[] = {
      {"the first start", [this] { PutSavedFiles({}); }, [] {}, u"Hello!", nullptr},
      {"a remembered player", [] {}, choose, u"Welcome back, Bob!", u"Playing as Bob"},
      {"a remembered player whose file cannot be loaded",
       [&] {
         std::vector<u8> bytes = ReadFile(Database("Bob"));
         std::fill(bytes.begin() + static_cast<long>(user.at), bytes.begin() + static_cast<long>(user.end), 0xFF);
         WriteFile(Database("Bob"), bytes);
       },
       [] {}, u"Hello!", u"Selected: Ann"},
      {"a remembered player whose file is gone", [this] { std::filesystem::remove(Database("Bob")); }, [] {},
       u"Hello!", u"Selected: Ann"},
      {"a remembered player whose file was renamed",
       [this] { std::filesystem::rename(Database("Bob"), Database("Carl")); }, [] {}, u"Hello!",
       u"Selected: Ann"},
      {"the last player deleted", [this] { std::filesystem::remove(Database("Ann")); },
       [&] {
         choose();
         Command(APP_FORM_SELECT_USER, APP_GADGET_DELETE);
         Command(APP_FORM_DELETE_USER, APP_GADGET_DELETE_OK);
         RunFrames(3);
         ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
       },
       u"Hello!", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutSavedFiles(files);
    c.onStorage();
    ASSERT_EQ(Start(), 0);
    RunFor(1000);
    c.inGame();
    RunFrames(2);
    const auto* title = dynamic_cast<const CAppTitleForm*>(FindForm(APP_FORM_TITLE));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(QXString(title->greeting()), c.greeting);
    CQXFForm* players = FindForm(APP_FORM_SELECT_USER);
    if (c.label) {
      ASSERT_NE(players, nullptr);
      EXPECT_EQ(QXString(players->getGadgetText(APP_GADGET_USER_NAME_TEXT)), c.label);
    }
    ASSERT_EQ(Stop(), 0);
  }
}

TEST_F(PlayerDataTest, ARefusedNameLeavesTheCurrentPlayerAndNamesMapToFilesBothWays) {
  ASSERT_EQ(Start(), 0);
  CreatePlayer(u"Alpha");
  struct Case {
    const QXChar* name;
    u32 message;
  };
  for (const Case& c : {Case{u"a/b", APP_USER_MESSAGE_BAD_NAME}, Case{u".", APP_USER_MESSAGE_NAME_DOT},
                        Case{u".hidden", APP_USER_MESSAGE_NAME_DOT}, Case{u"\u0141ukasz", APP_USER_MESSAGE_NAME_UNSHOWN},
                        Case{u"\u4e2d\u6587", APP_USER_MESSAGE_NAME_UNSHOWN}, Case{u" x ", APP_USER_MESSAGE_NAME_SPACES},
                        Case{u"x ", APP_USER_MESSAGE_NAME_SPACES}, Case{u"ALPHA", APP_USER_MESSAGE_NAME_TAKEN}}) {
    SCOPED_TRACE(QXFStrLen(c.name));
    EXPECT_FALSE(AppCheckUserName(*App(), c.name));
    EXPECT_EQ(App()->pendingUserMessage(), c.message);
    RunFrames(2);
    EXPECT_EQ(TopFormId(), APP_ALERT_MESSAGE);
    Dismiss();
    EXPECT_EQ(TopFormId(), APP_FORM_TITLE);
    EXPECT_EQ(App()->preferences()->getCurrentUser(), 0) << "still Alpha";
    ASSERT_NE(User(), nullptr);
    EXPECT_EQ(QXString(User()->profile().name()), u"Alpha");
  }

  // Typed into the dialog, a letter the font cannot show is not dropped in silence.
  Command(APP_FORM_TITLE, APP_GADGET_CHOOSE_USER);
  Command(APP_FORM_SELECT_USER, APP_GADGET_NEW_USER);
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
  auto* entry = dynamic_cast<CQXFGadgetTextEntry*>(FindForm(APP_FORM_CREATE_USER)->getGadget(APP_GADGET_CREATE_ENTRY));
  ASSERT_NE(entry, nullptr);
  for (const QXChar ch : QXString(u"\u0141ukasz")) entry->handleKey(ch, 0);
  EXPECT_EQ(QXString(FindForm(APP_FORM_CREATE_USER)->getGadgetText(APP_GADGET_CREATE_ENTRY)), u"ukasz");
  Command(APP_FORM_CREATE_USER, APP_GADGET_CREATE);
  RunFrames(2);
  EXPECT_EQ(App()->preferences()->getUserCount(), 1);
  EXPECT_NE(Message().find(u"cannot show"), QXString::npos);
  Dismiss();
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);

  // The space is on the keyboard: typed at an end it is refused for what it is, inside a name it stays.
  for (const QXChar* typed : {u" x ", u"a b"}) {
    FindForm(APP_FORM_CREATE_USER)->setGadgetText(APP_GADGET_CREATE_ENTRY, u"");
    for (const QXChar ch : QXString(typed)) entry->handleKey(ch, 0);
    EXPECT_EQ(QXString(FindForm(APP_FORM_CREATE_USER)->getGadgetText(APP_GADGET_CREATE_ENTRY)), typed);
  }
  FindForm(APP_FORM_CREATE_USER)->setGadgetText(APP_GADGET_CREATE_ENTRY, u" x ");
  Command(APP_FORM_CREATE_USER, APP_GADGET_CREATE);
  RunFrames(2);
  EXPECT_NE(Message().find(u"start or end with a space"), QXString::npos);
  Dismiss();
  Command(APP_FORM_CREATE_USER, APP_COMMAND_RIGHT_SOFT_KEY);
  RunFrames(1);

  // A name that ends as a player's file does is still that name after a restart.
  ASSERT_EQ(TopFormId(), APP_FORM_SELECT_USER);
  Command(APP_FORM_SELECT_USER, APP_GADGET_NEW_USER);
  CreatePlayer(u"Bo-GMUser");
  App()->requestUserSwitch(1, APP_FORM_TITLE);
  RunFrames(2);
  User()->profile().setShells(5150);
  ASSERT_EQ(Stop(), 0);
  EXPECT_TRUE(std::filesystem::exists(Database("Bo-GMUser")));
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(App()->preferences()->findUser(u"Bo"), -1);
  ASSERT_EQ(App()->preferences()->getCurrentUser(), App()->preferences()->findUser(u"Bo-GMUser"));
  EXPECT_EQ(User()->profile().shells(), 5150);
}

}  // namespace
