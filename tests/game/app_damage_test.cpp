// Damaged files on storage, started twice each: the current player's database, another player's and
// the settings file, cut short, with bits flipped, records zeroed and their entry tables edited. No
// start may crash or hang; the other player's bytes stay as they were; what the game stops using is
// kept in a file, or, where no copy can be kept, left as it was; a player whose profile is whole can
// still be chosen; whatever damage the game acts on is said on stderr. QX_DAMAGE_CASES sets the number of cases (a few hundred by default) and
// QX_DAMAGE_SEED the seed of their choice, so that several runs can share a long form, for example
// QX_DAMAGE_CASES=10000 QX_DAMAGE_SEED=1 build/test/tests/test_game --gtest_filter='DamageTest.*'.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/qx_bytes.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_controls.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_highscores.h"
#include "game/screens/app_form_title.h"
#include "host/host_files.h"
#include "host/host_text.h"
#include "platform/qx_prefs.h"
#include "platform/qx_resource.h"
#include "platform/qx_system.h"
#include "tests/game/screens/app_front_door_stand.h"
#include "tests/host/host_without_rights.h"
#include "tools/lib/resbuild.h"
#include "app_text_names.h"

namespace {

using Bytes = std::vector<u8>;

constexpr size_t kHeader = 78;
constexpr size_t kEntry = 10;
constexpr u32 kSavedForm = QXFourCC("Qfrm");

struct Entry {
  u32 type = 0;
  u16 id = 0;
  size_t at = 0, end = 0;
};

std::vector<Entry> Entries(const Bytes& file) {
  std::vector<Entry> entries;
  if (file.size() < kHeader) return entries;
  const size_t count = QXLoadU16be(&file[76]);
  for (size_t i = 0; i < count && kHeader + (i + 1) * kEntry <= file.size(); ++i) {
    const u8* e = &file[kHeader + i * kEntry];
    entries.push_back({QXLoadU32be(e), QXLoadU16be(e + 4), QXLoadU32be(e + 6), file.size()});
    if (i > 0) entries[i - 1].end = entries[i].at;
  }
  return entries;
}

// The profile's bytes: the end of the user form's record.
Bytes Profile(const Bytes& file) {
  for (const Entry& e : Entries(file)) {
    if (e.type == kSavedForm && e.id == 0 && e.end <= file.size() && e.end >= e.at + APP_USER_PROFILE_SIZE) {
      return Bytes(file.begin() + static_cast<long>(e.end - APP_USER_PROFILE_SIZE), file.begin() + static_cast<long>(e.end));
    }
  }
  return {};
}

// One damage to one file.
struct Damage {
  std::string file;  // the file's name in the save folder
  std::string what;
  Bytes bytes;       // the file as damaged
  // Nothing cut, the entry table untouched and of the header at most the name, type or creator,
  // which a start mends.
  bool onlyRecordBytes = false;
  // Every name a copy of the file could take is taken, so that no copy can be kept.
  bool copiesRefused = false;
};

class DamageTest : public FrontDoorTest {
 protected:
  static constexpr u32 kKeptKey = 'Z';
  std::map<std::string, Bytes> baseline_;
  std::string settings_;
  std::vector<u32> settingsValues_, defaultValues_;

  void MakeBaseline() {
    ASSERT_EQ(Start(), 0);
    defaultValues_ = SettingsValues();
    CreatePlayer(u"Ann");
    Keep(1111);
    Command(APP_FORM_TITLE, APP_GADGET_CHOOSE_USER);
    Command(APP_FORM_SELECT_USER, APP_GADGET_NEW_USER);
    CreatePlayer(u"Bob");
    App()->requestUserSwitch(1, APP_FORM_TITLE);
    RunFrames(2);
    Keep(2222);
    // One value of every saved settings block that is not its default, so that a block reset in
    // silence shows: a best score in each high-score table, a key, a volume above the middle.
    CQXFHighscores& scores = *App()->highscores();
    for (u16 t = 0; t < scores.tableCount(); ++t) {
      const u32 best = scores.entry(t, 0)->score;
      const bool higherWins = best >= scores.entry(t, 1)->score;
      ASSERT_GE(scores.insertScore(t, higherWins ? best + 7 : best - 1, u"Ann", 0), 0);
    }
    App()->getControls()->manager()->setKey(kKeptKey, QX_BUTTON_ACTION);
    App()->getAudio()->setEffectsVolume(400);
    settingsValues_ = SettingsValues();
    for (size_t i = 0; i < settingsValues_.size(); ++i) ASSERT_NE(settingsValues_[i], defaultValues_[i]) << i;
    ASSERT_EQ(Stop(), 0);
    baseline_ = SavedFiles();
    for (const auto& [name, bytes] : baseline_) {
      if (name.size() > 13 && name.compare(name.size() - 13, 13, "-Settings.pdb") == 0) settings_ = name;
    }
    ASSERT_TRUE(baseline_.count("Ann-GMUser.pdb") && baseline_.count("Bob-GMUser.pdb") && !settings_.empty());
  }

  // The values the baseline gave the settings blocks, as the running game holds them.
  std::vector<u32> SettingsValues() const {
    std::vector<u32> values;
    const CQXFHighscores& scores = *App()->highscores();
    for (u16 t = 0; t < scores.tableCount(); ++t) values.push_back(scores.entry(t, 0)->score);
    values.push_back(App()->getControls()->manager()->mapEntry(kKeptKey));
    values.push_back(App()->getAudio()->getEffectsVolume());
    return values;
  }

  // Whether a settings block went back to its defaults: one of its values is the default again.
  bool SettingsReset() const {
    const std::vector<u32> values = SettingsValues();
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i] != settingsValues_[i] && values[i] == defaultValues_[i]) return true;
    }
    return false;
  }

  void Keep(i32 shells) {
    ASSERT_NE(User(), nullptr);
    User()->profile().setShells(shells);
    ASSERT_EQ(User()->storeSavedGame(0, *FindForm(APP_FORM_TITLE)), 0);
    ASSERT_EQ(App()->saveCurrentProfile(), 0);
  }

  std::vector<Damage> MakeCases(size_t count, u32 seed) {
    std::mt19937 random(seed);
    const std::string files[] = {"Bob-GMUser.pdb", "Ann-GMUser.pdb", settings_};
    std::vector<Damage> cases;
    for (size_t n = 0; n < count; ++n) {
      const std::string& file = files[n % 3];
      const Bytes& whole = baseline_[file];
      const std::vector<Entry> entries = Entries(whole);
      const Entry& record = entries[random() % entries.size()];
      Damage d{file, "", whole, false, false};
      const size_t size = record.end - record.at;
      std::ostringstream what;
      what << file << " record " << std::string(reinterpret_cast<const char*>(&whole[kHeader + (&record - entries.data()) * kEntry]), 4)
           << " " << record.id << ": ";
      bool headerFlip = false;  // in the header's name, type or creator, which the start mends
      switch ((n / 3) % 4) {
        case 0: {  // cut short inside the record, at its start, or anywhere in the file
          const size_t cut = random() % 3 == 0 ? random() % whole.size() : record.at + random() % (size ? size : 1);
          d.bytes.resize(cut);
          what << "cut at " << cut;
          break;
        }
        case 1: {  // a bit flipped in the record, or now and then in the header or entry table
          const bool outside = random() % 4 == 0;
          const size_t tableEnd = kHeader + entries.size() * kEntry;
          const size_t at = outside ? random() % tableEnd : record.at + random() % (size ? size : 1);
          if (at >= d.bytes.size()) continue;
          const u8 bit = static_cast<u8>(1u << (random() % 8));
          d.bytes[at] ^= bit;
          headerFlip = outside && (at < 32 || (at >= 60 && at < 68));
          d.onlyRecordBytes = !outside || headerFlip;
          what << "bit " << int(bit) << " of byte " << at;
          break;
        }
        case 2:  // the record zeroed
          std::fill(d.bytes.begin() + static_cast<long>(record.at), d.bytes.begin() + static_cast<long>(record.end), 0);
          d.onlyRecordBytes = true;
          what << "zeroed";
          break;
        default: {  // the entry table edited: the count, an offset, a type or an id
          const size_t index = static_cast<size_t>(&record - entries.data());
          u8* e = &d.bytes[kHeader + index * kEntry];
          switch (random() % 4) {
            case 0: QXStoreU16be(&d.bytes[76], static_cast<u16>(random() % (entries.size() + 2))); what << "count"; break;
            case 1: QXStoreU32be(e + 6, static_cast<u32>(random() % (whole.size() + 64))); what << "offset"; break;
            case 2: e[random() % 4] ^= static_cast<u8>(1u << (random() % 8)); what << "type"; break;
            default: QXStoreU16be(e + 4, static_cast<u16>(random() % 5)); what << "id"; break;
          }
          break;
        }
      }
      d.copiesRefused = random() % 5 == 0;
      if (d.copiesRefused) what << ", no copy can be kept";
      // A header is mended only once its file's copy is kept: without one the player stays unchosen.
      if (d.copiesRefused && headerFlip) d.onlyRecordBytes = false;
      d.what = what.str();
      if (d.bytes != whole) cases.push_back(std::move(d));
    }
    return cases;
  }

  // The files of the save folder kept aside for this file that hold exactly these bytes.
  bool KeptAside(const std::string& file, const Bytes& bytes) {
    for (const std::string& name : FilesStartingWith(file + ".damaged")) {
      if (ReadFile(SaveFolder() / name) == bytes) return true;
    }
    return false;
  }

  static size_t Lines(const std::string& said) {
    size_t lines = 0;
    for (size_t at = said.find("glimmerdrench:"); at != std::string::npos; at = said.find("glimmerdrench:", at + 1)) ++lines;
    return lines;
  }
};

TEST_F(DamageTest, DamagedFilesNeverCrashLoseAPlayerOrGoUnsaid) {
  const char* wanted = std::getenv("QX_DAMAGE_CASES");
  const size_t count = wanted ? std::strtoul(wanted, nullptr, 10) : 160;
  MakeBaseline();
  const Bytes annProfile = Profile(baseline_["Ann-GMUser.pdb"]);
  const Bytes bobProfile = Profile(baseline_["Bob-GMUser.pdb"]);
  ASSERT_EQ(annProfile.size(), APP_USER_PROFILE_SIZE);
  const char* seed = std::getenv("QX_DAMAGE_SEED");
  std::vector<Damage> cases = MakeCases(count, seed ? static_cast<u32>(std::strtoul(seed, nullptr, 10)) : 32);
  // QX_DAMAGE_ONLY keeps the cases whose description holds the text, to look at one closely.
  if (const char* only = std::getenv("QX_DAMAGE_ONLY")) {
    std::erase_if(cases, [only](const Damage& d) { return d.what.find(only) == std::string::npos; });
  }
  size_t starts = 0, kept = 0, messages = 0, told = 0, lost = 0, shown = 0, refused = 0, leftAsItWas = 0;
  // What must never happen, counted so that a long form reports it whole.
  size_t failedStarts = 0, othersChanged = 0, bytesLost = 0, locked = 0, unsaid = 0, falseCopies = 0;
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    PutSavedFiles(baseline_);
    WriteFile(SaveFolder() / d.file, d.bytes);
    refused += d.copiesRefused;
    for (int n = 1; d.copiesRefused && n < 100; ++n) {
      WriteFile(SaveFolder() / (d.file + ".damaged" + (n > 1 ? "-" + std::to_string(n) : "")), {0});
    }
    if (std::getenv("QX_DAMAGE_ONLY")) {
      for (const Entry& e : Entries(d.bytes)) std::printf("%.4s %u at %zu to %zu\n", reinterpret_cast<const char*>(&e.type), e.id, e.at, e.end);
    }
    const bool bob = d.file == "Bob-GMUser.pdb", ann = d.file == "Ann-GMUser.pdb";
    const bool profileWhole = d.onlyRecordBytes && (bob || ann) && Profile(d.bytes) == (bob ? bobProfile : annProfile);

    ::testing::internal::CaptureStderr();
    const int first = Start();
    ++starts;
    RunFor(100);
    bool acted = false;
    std::string state;
    if (first == 0) {
      CAppPreferences& prefs = *App()->preferences();
      const i16 current = prefs.getCurrentUser();
      acted = prefs.getUserCount() != 2 || current != prefs.findUser(u"Bob") || !User() ||
              (User() && (User()->profile().shells() != 2222 || !User()->hasSavedGame(0))) ||
              SettingsReset();
      state = "players " + std::to_string(prefs.getUserCount()) + ", current " + std::to_string(current) +
              (User() ? ", shells " + std::to_string(User()->profile().shells()) : std::string(", no user form"));
      const bool shownAlert = FindForm(APP_ALERT_MESSAGE) || !App()->pendingNotices().empty();
      if (shownAlert) ++shown;
      if (!shownAlert && User()) {
        // A player whose profile is whole can be chosen, and comes with it.
        const i16 index = prefs.findUser(ann ? u"Ann" : u"Bob");
        if (profileWhole) {
          bool chosen = false;
          if (index >= 0) {
            App()->requestUserSwitch(index, APP_FORM_TITLE);
            RunFrames(3);
            chosen = User() && QXString(User()->profile().name()) == (ann ? u"Ann" : u"Bob") &&
                     User()->profile().shells() == (ann ? 1111 : 2222);
            App()->requestUserSwitch(prefs.findUser(u"Bob"), APP_FORM_TITLE);
            RunFrames(3);
          }
          EXPECT_TRUE(chosen) << "a player whose profile is whole cannot be chosen: " << state;
          locked += !chosen;
        }
      } else if (profileWhole) {
        EXPECT_GE(prefs.findUser(ann ? u"Ann" : u"Bob"), 0);
        locked += prefs.findUser(ann ? u"Ann" : u"Bob") < 0;
      }
      if (profileWhole && bob) {
        ASSERT_NE(User(), nullptr);
        EXPECT_EQ(User()->profile().shells(), 2222);
      }
    }
    Stop();
    const int second = Start();
    ++starts;
    RunFor(50);
    Stop();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, 0) << said;
    EXPECT_EQ(second, 0) << said;
    failedStarts += (first != 0) + (second != 0);

    // The other player stays as they were.
    const bool othersKept = !ann ? ReadFile(SaveFolder() / "Ann-GMUser.pdb") == baseline_["Ann-GMUser.pdb"]
                                 : Profile(ReadFile(SaveFolder() / "Bob-GMUser.pdb")) == bobProfile;
    EXPECT_TRUE(othersKept) << "the other player's file changed: " << said;
    othersChanged += !othersKept;
    // Only the damaged file has a copy kept for damage.
    for (const std::string& file : {std::string("Ann-GMUser.pdb"), std::string("Bob-GMUser.pdb"), settings_}) {
      if (file == d.file) continue;
      const std::vector<std::string> copies = FilesStartingWith(file + ".damaged");
      EXPECT_TRUE(copies.empty()) << file << " was not damaged but is kept as " << copies.front() << ": " << said;
      falseCopies += copies.size();
    }
    // What the game noticed it says; what it stopped using it keeps.
    const size_t lines = Lines(said);
    messages += lines;
    if (acted) {
      EXPECT_GT(lines, 0u) << "the game acted on damage it did not tell: " << state;
      unsaid += lines == 0;
    }
    const bool named = said.find(d.file) != std::string::npos;
    const bool stillThere = std::filesystem::exists(SaveFolder() / d.file) && ReadFile(SaveFolder() / d.file) == d.bytes;
    if (named && d.copiesRefused) {
      EXPECT_TRUE(stillThere) << "without a copy the damaged file is the only one: " << said;
      if (stillThere) ++leftAsItWas;
      bytesLost += !stillThere;
    } else if (named) {
      EXPECT_TRUE(stillThere || KeptAside(d.file, d.bytes)) << said;
      bytesLost += !(stillThere || KeptAside(d.file, d.bytes));
    }
    // A profile that the damaged file still held is in the file after the starts or in its copy.
    const Bytes heldProfile = Profile(d.bytes);
    if (!heldProfile.empty() && !stillThere && !KeptAside(d.file, d.bytes) &&
        Profile(ReadFile(SaveFolder() / d.file)) != heldProfile) {
      ++lost;
      ADD_FAILURE() << "the profile the file held is gone: " << said;
    }
    if (KeptAside(d.file, d.bytes)) ++kept;
    if (lines > 0) ++told;
  }
  const std::string figures = "cases " + std::to_string(cases.size()) + ", starts " + std::to_string(starts) +
                              ", data kept aside " + std::to_string(kept) + ", cases said on stderr " +
                              std::to_string(told) + ", stderr lines " + std::to_string(messages) +
                              ", cases told by a message box " + std::to_string(shown) +
                              ", profiles lost " + std::to_string(lost) + ", cases where no copy could be kept " +
                              std::to_string(refused) + " (said on stderr and the file left as it was " +
                              std::to_string(leftAsItWas) + "); failed starts " + std::to_string(failedStarts) +
                              ", other players' files changed " + std::to_string(othersChanged) +
                              ", damaged bytes neither kept nor left " + std::to_string(bytesLost) +
                              ", whole profiles locked away " + std::to_string(locked) +
                              ", damage acted on with no stderr line " + std::to_string(unsaid) +
                              ", copies of files not damaged " + std::to_string(falseCopies);
  RecordProperty("figures", figures);
  std::printf("damage: %s\n", figures.c_str());
}

}  // namespace

namespace {

// Storage finds a player's file whatever the case of its name: such a name is that player's.
TEST_F(DamageTest, ANameButForCaseIsThatPlayerAndNoOtherPlayersFileGoes) {
  MakeBaseline();
  // A file under a name that is not listed: a rename onto it would save over it.
  const Bytes carl = {1, 2, 3};
  WriteFile(SaveFolder() / "Carl-GMUser.pdb", carl);
  ASSERT_EQ(Start(), 0);
  RunFor(100);
  struct Case {
    const char* what;
    u16 dialog;
    const QXChar* name;
  };
  for (const Case& c : {Case{"a new player ann", APP_FORM_CREATE_USER, u"ann"},
                        Case{"a new player BOB", APP_FORM_CREATE_USER, u"BOB"},
                        Case{"Bob renamed ANN", APP_FORM_RENAME_USER, u"ANN"},
                        Case{"Bob renamed carl", APP_FORM_RENAME_USER, u"carl"}}) {
    SCOPED_TRACE(c.what);
    Command(APP_FORM_TITLE, APP_GADGET_CHOOSE_USER);
    const bool create = c.dialog == APP_FORM_CREATE_USER;
    if (create) Command(APP_FORM_SELECT_USER, APP_GADGET_NEW_USER);
    else Forms()->pushForm(APP_FORM_RENAME_USER, new CAppRenameUserForm, Prefs().findUser(u"Bob"));
    ASSERT_EQ(TopFormId(), c.dialog);
    FindForm(c.dialog)->setGadgetText(create ? APP_GADGET_CREATE_ENTRY : APP_GADGET_RENAME_ENTRY, c.name);
    Command(c.dialog, create ? APP_GADGET_CREATE : APP_GADGET_RENAME_OK);
    EXPECT_EQ(App()->pendingUserMessage(), APP_USER_MESSAGE_NAME_TAKEN);
    RunFrames(3);
    ASSERT_EQ(TopFormId(), APP_ALERT_MESSAGE);
    Command(APP_ALERT_MESSAGE, APP_COMMAND_LEFT_SOFT_KEY);
    RunFrames(1);
    if (create) Command(APP_FORM_CREATE_USER, APP_COMMAND_RIGHT_SOFT_KEY);
    App()->requestUserSwitch(Prefs().findUser(u"Bob"), APP_FORM_TITLE);
    RunFrames(3);
    ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
    EXPECT_EQ(Prefs().getUserCount(), 2);
    EXPECT_EQ(User()->profile().shells(), 2222);
  }
  // Deleting Ann takes her file and no other.
  Forms()->pushForm(APP_FORM_DELETE_USER, new CAppDeleteUserForm, Prefs().findUser(u"Ann"));
  Command(APP_FORM_DELETE_USER, APP_GADGET_DELETE_OK);
  RunFrames(3);
  EXPECT_EQ(Prefs().getUserCount(), 1);
  EXPECT_FALSE(std::filesystem::exists(SaveFolder() / "Ann-GMUser.pdb"));
  EXPECT_EQ(ReadFile(SaveFolder() / "Carl-GMUser.pdb"), carl);
  ASSERT_EQ(Stop(), 0);
  EXPECT_EQ(Profile(ReadFile(SaveFolder() / "Bob-GMUser.pdb")), Profile(baseline_["Bob-GMUser.pdb"]));

  // Two files whose names differ only in case, as another system may leave them: the one the settings
  // remember stays the player, though the other comes first in name order; the other file is named on
  // stderr with the way back, told in the window, and left as it is.
  PutSavedFiles(baseline_);
  Bytes other = baseline_["Bob-GMUser.pdb"];
  other.back() ^= 1;
  WriteFile(SaveFolder() / "BOB-GMUser.pdb", other);
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(Start(), 0);
  RunFor(100);
  EXPECT_EQ(Prefs().getUserCount(), 2);
  ASSERT_GE(Prefs().getCurrentUser(), 0);
  EXPECT_EQ(QXString(Prefs().userName(Prefs().getCurrentUser())), u"Bob");
  EXPECT_TRUE(FindForm(APP_ALERT_MESSAGE) || !App()->pendingNotices().empty()) << "the player is told";
  Stop();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("BOB-GMUser.pdb is not listed: it is the file of Bob but for case"), std::string::npos) << said;
  EXPECT_EQ(Profile(ReadFile(SaveFolder() / "Bob-GMUser.pdb")), Profile(baseline_["Bob-GMUser.pdb"]));
  EXPECT_EQ(ReadFile(SaveFolder() / "BOB-GMUser.pdb"), other);

  // A player may take his own name in another case, however his file's name is written: his file
  // follows, the other player's stays, and the next start lists him so.
  PutSavedFiles(baseline_);
  std::filesystem::rename(SaveFolder() / "Ann-GMUser.pdb", SaveFolder() / "ann-GMUser.pdb");
  ASSERT_EQ(Start(), 0);
  RunFor(100);
  for (const auto& [from, to] : {std::pair<const QXChar*, const QXChar*>{u"Bob", u"BOB"}, {u"ann", u"Ann"}}) {
    SCOPED_TRACE(HostToUtf8(to));
    Forms()->pushForm(APP_FORM_RENAME_USER, new CAppRenameUserForm, Prefs().findUser(from));
    FindForm(APP_FORM_RENAME_USER)->setGadgetText(APP_GADGET_RENAME_ENTRY, to);
    Command(APP_FORM_RENAME_USER, APP_GADGET_RENAME_OK);
    EXPECT_EQ(App()->pendingUserMessage(), 0u);
    RunFrames(5);
    EXPECT_GE(Prefs().findUser(to), 0);
    EXPECT_TRUE(std::filesystem::exists(Database(HostToUtf8(to).c_str())));
    EXPECT_FALSE(std::filesystem::exists(Database(HostToUtf8(from).c_str())));
  }
  ASSERT_EQ(Stop(), 0);
  ASSERT_EQ(Start(), 0);
  RunFor(100);
  EXPECT_EQ(Prefs().getUserCount(), 2);
  EXPECT_GE(Prefs().findUser(u"BOB"), 0);
  EXPECT_GE(Prefs().findUser(u"Ann"), 0);
  App()->requestUserSwitch(Prefs().findUser(u"BOB"), APP_FORM_TITLE);
  RunFrames(3);
  ASSERT_NE(User(), nullptr);
  EXPECT_EQ(User()->profile().shells(), 2222);
  ASSERT_EQ(Stop(), 0);

  // Not when another file holds the new name in some case: the rename would save into that file.
  PutSavedFiles(baseline_);
  WriteFile(SaveFolder() / "BOB-GMUser.pdb", other);
  ASSERT_EQ(Start(), 0);
  RunFor(100);
  for (const QXChar* to : {u"BOB", u"bob"}) {
    SCOPED_TRACE(HostToUtf8(to));
    Forms()->pushForm(APP_FORM_RENAME_USER, new CAppRenameUserForm, Prefs().findUser(u"Bob"));
    FindForm(APP_FORM_RENAME_USER)->setGadgetText(APP_GADGET_RENAME_ENTRY, to);
    Command(APP_FORM_RENAME_USER, APP_GADGET_RENAME_OK);
    EXPECT_EQ(App()->pendingUserMessage(), APP_USER_MESSAGE_NAME_TAKEN);
    RunFrames(3);
    ASSERT_EQ(TopFormId(), APP_ALERT_MESSAGE);
    Command(APP_ALERT_MESSAGE, APP_COMMAND_LEFT_SOFT_KEY);
    App()->requestUserSwitch(Prefs().findUser(u"Bob"), APP_FORM_TITLE);
    RunFrames(3);
  }
  ASSERT_EQ(Stop(), 0);
  EXPECT_EQ(ReadFile(SaveFolder() / "BOB-GMUser.pdb"), other);
  EXPECT_EQ(Profile(ReadFile(SaveFolder() / "Bob-GMUser.pdb")), Profile(baseline_["Bob-GMUser.pdb"]));

  // A new player whose name finds a file under another case: the question names that file's player,
  // and starting afresh keeps a copy of the progress it replaces; where no copy can be kept nothing is
  // replaced, and the player goes on with that progress and is told so.
  for (const bool copiesRefused : {false, true}) {
    SCOPED_TRACE(copiesRefused ? "no copy can be kept" : "a copy is kept");
    PutSavedFiles(baseline_);
    ASSERT_EQ(Start(), 0);
    RunFor(100);
    Forms()->pushForm(APP_FORM_DELETE_USER, new CAppDeleteUserForm, Prefs().findUser(u"Ann"));
    Command(APP_FORM_DELETE_USER, APP_GADGET_DELETE_OK);
    RunFrames(3);
    WriteFile(SaveFolder() / "ANN-GMUser.pdb", baseline_["Ann-GMUser.pdb"]);
    Command(APP_FORM_TITLE, APP_GADGET_CHOOSE_USER);
    Command(APP_FORM_SELECT_USER, APP_GADGET_NEW_USER);
    ::testing::internal::CaptureStderr();
    CreatePlayer(u"ann");
    ASSERT_EQ(TopFormId(), APP_FORM_IMPORT_USER);
    const QXChar* question = FindForm(APP_FORM_IMPORT_USER)->getGadgetText(20);
    ASSERT_NE(question, nullptr);
    EXPECT_NE(QXString(question).find(u"ANN"), QXString::npos) << HostToUtf8(question);
    for (int n = 1; copiesRefused && n < 100; ++n) {
      WriteFile(SaveFolder() / ("ANN-GMUser.pdb.before-afresh" + (n > 1 ? "-" + std::to_string(n) : "")), {0});
    }
    Command(APP_FORM_IMPORT_USER, 2);  // afresh
    const bool told = std::count(App()->pendingNotices().begin(), App()->pendingNotices().end(), TEXT_AFRESH_NOT_KEPT) > 0;
    RunFrames(3);
    ASSERT_NE(User(), nullptr);
    const i32 shells = User()->profile().shells();
    ASSERT_EQ(Stop(), 0);
    const std::string afresh = ::testing::internal::GetCapturedStderr();
    if (copiesRefused) {
      EXPECT_NE(afresh.find("ANN-GMUser.pdb could not be copied aside (File exists); it keeps its progress"),
                std::string::npos)
          << afresh;
      EXPECT_TRUE(told);
      EXPECT_EQ(shells, 1111);
    } else {
      EXPECT_NE(afresh.find("ANN-GMUser.pdb is started afresh for ann; what it held is kept as "), std::string::npos)
          << afresh;
      EXPECT_FALSE(told);
      EXPECT_NE(shells, 1111);
      EXPECT_EQ(ReadFile(SaveFolder() / "ANN-GMUser.pdb.before-afresh"), baseline_["Ann-GMUser.pdb"]);
    }
  }
}

// Players whose files the list cannot hold, a ninth and one whose name is longer than ten letters:
// each is named on stderr, and the window tells the player once.
TEST_F(DamageTest, PlayersLeftOffTheListAreToldInTheWindowOnce) {
  MakeBaseline();
  auto player = [&](const std::string& name) {
    Bytes bytes = baseline_["Bob-GMUser.pdb"];
    const std::string database = name + "-GMUser";
    std::fill(bytes.begin(), bytes.begin() + 32, 0);
    std::copy(database.begin(), database.end(), bytes.begin());
    WriteFile(SaveFolder() / (database + ".pdb"), bytes);
  };
  for (const char* name : {"Cara", "Dan", "Eve", "Finn", "Gus", "Hal", "Ivy", "Maximilianus"}) player(name);
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(Start(), 0);
  std::vector<std::string> told;
  for (int n = 0; n < 10; ++n) {
    RunFrames(3);
    CQXFForm* alert = FindForm(APP_ALERT_MESSAGE);
    if (!alert) break;
    const QXChar* text = alert->getGadgetText(20);
    told.push_back(text ? HostToUtf8(text) : std::string());
    Command(APP_ALERT_MESSAGE, APP_COMMAND_LEFT_SOFT_KEY);
  }
  EXPECT_EQ(Prefs().getUserCount(), 8);
  EXPECT_EQ(QXString(Prefs().userName(Prefs().getCurrentUser())), u"Bob");
  ASSERT_EQ(Stop(), 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Lines(said), 2u) << said;
  EXPECT_NE(said.find("Ivy-GMUser.pdb is not listed: eight players are listed already"), std::string::npos) << said;
  EXPECT_NE(said.find("Maximilianus-GMUser.pdb is not listed: its player's name is longer than 10 characters"),
            std::string::npos)
      << said;
  ASSERT_EQ(told.size(), 1u) << said;
  EXPECT_EQ(told[0].rfind("A player's file is not on the list", 0), 0u) << told[0];
}

// A stack saved under another language holds the title's texts of that language: no damage, so no
// line, no message and no copy, and the player comes back whole.
TEST_F(DamageTest, AStackSavedInAnotherLanguageIsNoDamage) {
  MakeBaseline();
  ASSERT_EQ(Start(), 0);
  RunFor(100);
  MenuEvent open;
  open.code = QXF_MENU_CHOSEN;
  open.itemId = 907;
  App()->onMenuCommand(open);
  ASSERT_EQ(TopFormId(), APP_FORM_LANGUAGE_SETTINGS);
  Command(APP_FORM_LANGUAGE_SETTINGS, 1031);
  RunFrames(1);
  static_cast<CQXFMenuQuick*>(FindForm(APP_FORM_LANGUAGE_SETTINGS)->menuHandler->root())->activateButton(0);
  RunFor(1500);
  ASSERT_TRUE(Running());
  ASSERT_EQ(Stop(), 0);
  ::testing::internal::CaptureStderr();
  for (int start = 0; start < 2; ++start) {
    ASSERT_EQ(Start(), 0);
    RunFor(100);
    for (const QXChar* name : {u"Ann", u"Bob"}) {
      App()->requestUserSwitch(Prefs().findUser(name), APP_FORM_TITLE);
      RunFrames(3);
      EXPECT_EQ(TopFormId(), APP_FORM_TITLE) << start;
      ASSERT_NE(User(), nullptr);
      EXPECT_EQ(User()->profile().shells(), QXString(name) == u"Ann" ? 1111 : 2222);
      EXPECT_TRUE(User()->hasSavedGame(0));
      EXPECT_TRUE(App()->pendingNotices().empty());
    }
    ASSERT_EQ(Stop(), 0);
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Lines(said), 0u) << said;
  EXPECT_TRUE(FilesStartingWith("Ann-GMUser.pdb.damaged").empty());
  EXPECT_TRUE(FilesStartingWith("Bob-GMUser.pdb.damaged").empty());
}

// Entry-table damages that leave no record of the table ending in the profile, though the profile's
// bytes are whole: the player can still be chosen, with his profile. They are those that move the
// start of a record into the one before it or past the profile: the user form's id lost, an offset
// one byte early, a high bit of an offset's low byte.
TEST_F(DamageTest, AProfileTheTableNoLongerLeadsToIsFoundInTheFile) {
  MakeBaseline();
  const Bytes& whole = baseline_["Ann-GMUser.pdb"];
  const std::vector<Entry> entries = Entries(whole);
  size_t user = 0;
  while (user < entries.size() && !(entries[user].type == kSavedForm && entries[user].id == 0)) ++user;
  ASSERT_LT(user, entries.size());
  struct Case {
    std::string what;
    size_t at;
    std::function<void(u8*)> edit;
  };
  std::vector<Case> cases = {
      {"the user form's id set to 0xFFFF", kHeader + user * kEntry + 4, [](u8* b) { QXStoreU16be(b, 0xFFFF); }}};
  for (size_t index = 1; index < entries.size(); ++index) {
    const size_t offset = kHeader + index * kEntry + 6;
    const std::string record = "record " + std::to_string(index) + "'s offset";
    cases.push_back({record + " one byte early", offset, [](u8* b) { QXStoreU32be(b, QXLoadU32be(b) - 1); }});
    for (const u8 bit : {0x10, 0x20, 0x40, 0x80}) {
      cases.push_back({record + ": bit " + std::to_string(bit) + " of its low byte", offset + 3,
                       [bit](u8* b) { *b ^= bit; }});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes damaged = whole;
    c.edit(&damaged[c.at]);
    PutSavedFiles(baseline_);
    WriteFile(SaveFolder() / "Ann-GMUser.pdb", damaged);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(Start(), 0);
    RunFor(100);
    App()->requestUserSwitch(Prefs().findUser(u"Ann"), APP_FORM_TITLE);
    RunFrames(3);
    const bool chosen = User() && QXString(User()->profile().name()) == u"Ann" && User()->profile().shells() == 1111;
    Stop();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(chosen) << said;
    EXPECT_TRUE(ReadFile(SaveFolder() / "Ann-GMUser.pdb") == damaged || KeptAside("Ann-GMUser.pdb", damaged)) << said;
    EXPECT_EQ(ReadFile(SaveFolder() / "Bob-GMUser.pdb"), baseline_["Bob-GMUser.pdb"]);
  }
}

// Every bit of a player's entry table (the count, each record's type, id and offset) flipped in turn:
// the player stays choosable with his profile, the other player's file is untouched, and whatever the
// game stops using is kept aside and said. The long form (QX_DAMAGE_CASES set) flips every bit, the
// short one every eleventh.
TEST_F(DamageTest, AFlippedBitInTheEntryTableLeavesThePlayerChoosable) {
  MakeBaseline();
  const size_t step = std::getenv("QX_DAMAGE_CASES") ? 1 : 11;
  size_t cases = 0, said = 0, kept = 0, quiet = 0, cutProfiles = 0;
  for (const std::string file : {"Ann-GMUser.pdb", "Bob-GMUser.pdb"}) {
    const std::string other = file == "Ann-GMUser.pdb" ? "Bob-GMUser.pdb" : "Ann-GMUser.pdb";
    const Bytes& whole = baseline_[file];
    const size_t tableEnd = kHeader + Entries(whole).size() * kEntry;
    for (size_t bit = 76 * 8; bit < tableEnd * 8; bit += step) {
      Bytes damaged = whole;
      damaged[bit / 8] ^= static_cast<u8>(1u << (bit % 8));
      SCOPED_TRACE(file + " bit " + std::to_string(bit % 8) + " of byte " + std::to_string(bit / 8));
      PutSavedFiles(baseline_);
      WriteFile(SaveFolder() / file, damaged);
      ::testing::internal::CaptureStderr();
      ASSERT_EQ(Start(), 0);
      RunFor(100);
      const QXChar* name = file == "Ann-GMUser.pdb" ? u"Ann" : u"Bob";
      const i16 index = Prefs().findUser(name);
      EXPECT_GE(index, 0);
      if (index >= 0) {
        App()->requestUserSwitch(index, APP_FORM_TITLE);
        RunFrames(3);
      }
      const bool chosen = User() && QXString(User()->profile().name()) == name &&
                          User()->profile().shells() == (file == "Ann-GMUser.pdb" ? 1111 : 2222);
      Stop();
      const std::string stderrText = ::testing::internal::GetCapturedStderr();
      // An offset moved into the user form's record can leave no record of the damaged table that
      // holds the whole profile: the profile is then found in the file's bytes.
      size_t profileEnd = 0;
      for (const Entry& e : Entries(whole)) {
        if (e.type == kSavedForm && e.id == 0) profileEnd = e.end;
      }
      bool cut = true;
      for (const Entry& e : Entries(damaged)) {
        cut = cut && !(e.at + APP_USER_PROFILE_SIZE <= profileEnd && e.end >= profileEnd);
      }
      cutProfiles += cut;
      EXPECT_TRUE(chosen) << stderrText;
      ++cases;
      EXPECT_EQ(ReadFile(SaveFolder() / other), baseline_[other]) << stderrText;
      const bool keptAside = KeptAside(file, damaged);
      const bool named = stderrText.find(file) != std::string::npos;
      kept += keptAside;
      said += named;
      if (ReadFile(SaveFolder() / file) != damaged) {
        EXPECT_TRUE(keptAside && named) << "the damaged bytes went unkept or unsaid: " << stderrText;
      } else {
        ++quiet;
      }
    }
  }
  const std::string figures = "entry-table cases " + std::to_string(cases) + ", said on stderr " + std::to_string(said) +
                              ", kept aside " + std::to_string(kept) + ", file left as it was " + std::to_string(quiet) +
                              ", profiles the table no longer led to " + std::to_string(cutProfiles);
  RecordProperty("figures", figures);
  std::printf("entry table: %s\n", figures.c_str());
}

}  // namespace

namespace {

// Every block of the settings file that the game stops using for damage is kept aside and said, once:
// the shut-down after it writes the file whole again, and the players stay listed.
TEST_F(DamageTest, ADamagedSettingsBlockIsKeptAsideAndSaidOnce) {
  MakeBaseline();
  const Bytes& whole = baseline_[settings_];
  const std::vector<Entry> entries = Entries(whole);
  auto block = [&](const char (&type)[5]) {
    for (const Entry& e : entries) {
      if (e.type == QXFourCC(type)) return e;
    }
    ADD_FAILURE() << "no block " << type;
    return Entry{};
  };
  auto filled = [&](const char (&type)[5], u8 value) {
    Bytes bytes = whole;
    const Entry e = block(type);
    std::fill(bytes.begin() + static_cast<long>(e.at), bytes.begin() + static_cast<long>(e.end), value);
    return bytes;
  };
  auto flipped = [&](const char (&type)[5], size_t at, u8 bits) {
    Bytes bytes = whole;
    bytes[block(type).at + at] ^= bits;
    return bytes;
  };
  // The file again with a second list of players after the first.
  QXResDatabaseBuilder twice("Glimmerdrench Maxima-Settings", QX_TYPE_PREF, QXFourCC("QxGD"));
  for (const Entry& e : entries) twice.resources.push_back({e.type, e.id, Bytes(whole.begin() + static_cast<long>(e.at), whole.begin() + static_cast<long>(e.end))});
  const Entry players = block("prSA");
  twice.resources.push_back({players.type, players.id, Bytes(players.end - players.at, 0)});
  struct Case {
    std::string what;
    Bytes bytes;
    bool valuesKept = false;  // the damage leaves the block recognisable: every value comes back
    bool currentKept = true;  // false where the list of players, which remembers him, is lost
  };
  std::vector<Case> cases = {{"the platform's state zeroed", filled("QXUN", 0)},
                             {"the platform's state erased", filled("QXUN", 0xFF)},
                             {"the volumes, mutes and language zeroed", filled("QXSA", 0)},
                             {"a key of the key map flipped", flipped("CMSA", 40, 0x40)},
                             {"the version byte of a high-score table flipped", flipped("h0SA", 56, 0x01)},
                             {"a second list of players", twice.bytes()}};
  // A block's entry with a bit of its type or its id changed: the block is not where the game looks.
  // Where the key is still plain (its end, or its id), the block is read under it; otherwise its
  // defaults stand, and either way it is said. The long form edits every block's entry, the short one
  // a few.
  const bool every = std::getenv("QX_DAMAGE_CASES") != nullptr;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string type(reinterpret_cast<const char*>(&whole[kHeader + i * kEntry]), 4);
    if (!every && type != "prSA" && type != "h3SA" && type != "CMSA" && type != "QXSA") continue;
    const struct {
      const char* what;
      size_t at;
      u8 bits;
      bool plain;
    } edits[] = {{"the end of its type", 3, 0x04, true}, {"the start of its type", 0, 0x01, false}, {"its id", 5, 0x02, true}};
    for (const auto& edit : edits) {
      Bytes bytes = whole;
      bytes[kHeader + i * kEntry + edit.at] ^= edit.bits;
      cases.push_back({"the entry of " + type + ": a bit of " + edit.what + " flipped", bytes, edit.plain,
                       edit.plain || type != "prSA"});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.bytes, whole);
    PutSavedFiles(baseline_);
    WriteFile(SaveFolder() / settings_, c.bytes);
    ::testing::internal::CaptureStderr();
    for (int start = 0; start < 2; ++start) {
      ASSERT_EQ(Start(), 0);
      RunFor(100);
      EXPECT_EQ(Prefs().getUserCount(), 2);
      if (c.currentKept) {
        EXPECT_EQ(Prefs().getCurrentUser(), Prefs().findUser(u"Bob"));
      }
      if (c.valuesKept) {
        EXPECT_EQ(SettingsValues(), settingsValues_) << "start " << start;
      }
      ASSERT_EQ(Stop(), 0);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(said), 1u) << said;
    EXPECT_NE(said.find(settings_ + " was damaged; it is kept as "), std::string::npos) << said;
    EXPECT_TRUE(KeptAside(settings_, c.bytes));
  }
}

}  // namespace

namespace {

// The settings of a player who set every one of them off its default: German, both volumes above the
// middle, the effects muted, a key mapped, a high score in every table, two players and the current
// one. Each value stands with whether a run could write it, so that a flip to another such value,
// which no start can tell from a choice, is told apart from a value the game changed.
class SettingsSweepTest : public DamageTest {
 protected:
  struct Value {
    std::string what;
    std::vector<u32> units;  // a number, or a name's characters
    bool possible = true;
  };
  std::vector<Value> set_;

  void MakeSettingsBaseline() {
    MakeBaseline();
    ASSERT_EQ(Start(), 0);
    QXSetLanguage(QX_LANGUAGE_GERMAN);
    App()->getAudio()->setMusicVolume(300);
    App()->getAudio()->setEffectsMuted(1);
    ASSERT_EQ(Stop(), 0);
    baseline_ = SavedFiles();
    ASSERT_EQ(Start(), 0);
    set_ = AllSettings();
    ASSERT_EQ(Stop(), 0);
    ASSERT_EQ(ReadFile(SaveFolder() / settings_), baseline_[settings_]) << "a start with nothing to do changes nothing";
  }

  std::vector<Value> AllSettings() const {
    std::vector<Value> values;
    const auto number = [&](std::string what, u32 n, bool possible) { values.push_back({std::move(what), {n}, possible}); };
    const auto name = [&](std::string what, const QXChar* text) {
      Value v{std::move(what), {}, true};
      for (const QXChar* c = text; c && *c; ++c) {
        v.units.push_back(*c);
        v.possible = v.possible && *c >= 0x20 && !(*c >= 0x7F && *c <= 0x9F) && !(*c >= 0xD800 && *c <= 0xDFFF);
      }
      values.push_back(std::move(v));
    };
    const u16 language = QXGetLanguage();
    number("language", language,
           language == QX_LANGUAGE_GERMAN || language == QX_LANGUAGE_ENGLISH_US || language == QX_LANGUAGE_SPANISH ||
               language == QX_LANGUAGE_FRENCH || language == QX_LANGUAGE_ITALIAN || language == QXGetUserLanguage());
    CQXFAudioManager& audio = *App()->getAudio();
    number("music volume", audio.getMusicVolume(), audio.getMusicVolume() <= QX_PREFS_VOLUME_MAX);
    number("effects volume", audio.getEffectsVolume(), audio.getEffectsVolume() <= QX_PREFS_VOLUME_MAX);
    number("music mute", audio.isMusicMuted(), audio.isMusicMuted() <= 1);
    number("effects mute", audio.isEffectsMuted(), audio.isEffectsMuted() <= 1);
    for (u32 key = 0; key < QX_KEY_COUNT; ++key) {
      const u8 button = App()->getControls()->manager()->mapEntry(key);
      number("key " + std::to_string(key), button, button < QX_BUTTON_COUNT || button == QX_NO_BUTTON);
    }
    const CQXFHighscores& scores = *App()->highscores();
    for (u16 t = 0; t < scores.tableCount(); ++t) {
      const std::string table = "high-score table " + std::to_string(t + 1);
      // The order as the table plays it: whether the highest score of all would take its first place.
      const u32 order = scores.scoreRank(t, 0xFFFFFFFFu) == 0 ? 0 : 1;
      bool ordered = true;
      for (u16 e = 1; e < scores.entriesPerTable(); ++e) {
        const u32 before = scores.entry(t, e - 1)->score, score = scores.entry(t, e)->score;
        ordered = ordered && (order == 0 ? score <= before : score >= before);
      }
      number(table + " order", order, ordered);
      for (u16 e = 0; e < scores.entriesPerTable(); ++e) {
        number(table + " score " + std::to_string(e + 1), scores.entry(t, e)->score, true);
        name(table + " holder " + std::to_string(e + 1), scores.entry(t, e)->name);
      }
    }
    for (i16 i = 0; i < Prefs().getUserCount(); ++i) name("player " + std::to_string(i + 1), Prefs().userName(i));
    number("players", static_cast<u32>(Prefs().getUserCount()), true);
    number("current player", static_cast<u32>(Prefs().getCurrentUser()), true);
    return values;
  }

  // The values that differ from the baseline's, but for flips to another value a run could write.
  std::vector<std::string> Changed(const std::vector<Value>& now) const {
    std::vector<std::string> changed;
    for (size_t i = 0; i < std::max(now.size(), set_.size()); ++i) {
      if (i >= now.size() || i >= set_.size() || now[i].what != set_[i].what) {
        changed.push_back("the list of values");
        break;
      }
      if (now[i].units == set_[i].units) continue;
      // A name's end is a zero: a flip there makes it a character longer.
      int bits = 0;
      for (size_t u = 0; u < std::max(now[i].units.size(), set_[i].units.size()); ++u) {
        bits += std::popcount((u < now[i].units.size() ? now[i].units[u] : 0) ^ (u < set_[i].units.size() ? set_[i].units[u] : 0));
      }
      const bool flip = bits == 1 && now[i].possible;
      if (!flip) changed.push_back(now[i].what);
    }
    return changed;
  }

  static bool SettingsText(u16 text) {
    return text == TEXT_SETTINGS_MENDED || text == TEXT_SETTINGS_PUT_ASIDE || text == TEXT_SETTINGS_NOT_KEPT ||
           text == TEXT_SETTINGS_NOT_MADE;
  }
  // The settings text the window shows or is about to, in the language in force; 0 for none.
  u16 ToldInTheWindow() const {
    for (const u16 text : App()->pendingNotices()) {
      if (SettingsText(text)) return text;
    }
    for (size_t i = 0; i < Forms()->formCount(); ++i) {
      CQXFForm* form = Forms()->formAt(i);
      const QXChar* shown = form->getGadgetText(20);
      if (form->formId != APP_ALERT_MESSAGE || !shown) continue;
      for (const u16 text : {TEXT_SETTINGS_MENDED, TEXT_SETTINGS_PUT_ASIDE, TEXT_SETTINGS_NOT_KEPT, TEXT_SETTINGS_NOT_MADE}) {
        if (QXFLoadText(form->resources(), text) == shown) return text;
      }
    }
    return 0;
  }
};

// Every bit of the settings file's blocks, its entry count and its entry table flipped in turn, two
// starts each: no value changes that neither stderr nor the window tells, what was told is kept in a
// copy, and the second start holds what the first did. The long form (QX_DAMAGE_CASES set) flips every
// bit; QX_DAMAGE_SHARD=k/n takes every n-th of them from the k-th, so that several runs share it; the
// short form flips every 97th.
TEST_F(SettingsSweepTest, EveryBitOfTheSettingsIsKeptOrTold) {
  MakeSettingsBaseline();
  const Bytes& whole = baseline_[settings_];
  size_t step = std::getenv("QX_DAMAGE_CASES") ? 1 : 97, first = 0;
  if (const char* shard = std::getenv("QX_DAMAGE_SHARD")) {
    first = std::strtoul(shard, nullptr, 10);
    step = std::strtoul(std::strchr(shard, '/') + 1, nullptr, 10);
  }
  size_t cases = 0, changed = 0, toldBoth = 0, untold = 0, unkept = 0, drifted = 0, othersChanged = 0;
  for (size_t bit = 76 * 8 + first; bit < whole.size() * 8; bit += step) {
    Bytes damaged = whole;
    damaged[bit / 8] ^= static_cast<u8>(1u << (bit % 8));
    const std::string what = "bit " + std::to_string(bit % 8) + " of byte " + std::to_string(bit / 8);
    SCOPED_TRACE(what);
    PutSavedFiles(baseline_);
    WriteFile(SaveFolder() / settings_, damaged);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(Start(), 0);
    const bool window = ToldInTheWindow() != 0;
    RunFor(100);
    const std::vector<Value> after = AllSettings();
    ASSERT_EQ(Stop(), 0);
    ASSERT_EQ(Start(), 0);
    RunFor(50);
    const std::vector<Value> again = AllSettings();
    ASSERT_EQ(Stop(), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ++cases;
    const std::vector<std::string> lost = Changed(after);
    const bool stderrTold = Lines(said) > 0;
    changed += !lost.empty();
    toldBoth += stderrTold && window;
    if (!lost.empty() && !(stderrTold && window)) {
      ++untold;
      ADD_FAILURE() << what << ": " << lost.front() << " changed with no word (stderr " << stderrTold << ", window "
                    << window << "): " << said;
    }
    if (stderrTold != window) ADD_FAILURE() << what << ": stderr and the window disagree: " << said;
    if (stderrTold && !KeptAside(settings_, damaged)) {
      ++unkept;
      ADD_FAILURE() << what << ": told, but the damaged file is not kept: " << said;
    }
    if (Changed(again) != lost) {
      ++drifted;
      ADD_FAILURE() << what << ": the second start holds other values";
    }
    const bool others = ReadFile(SaveFolder() / "Ann-GMUser.pdb") == baseline_["Ann-GMUser.pdb"] &&
                        Profile(ReadFile(SaveFolder() / "Bob-GMUser.pdb")) == Profile(baseline_["Bob-GMUser.pdb"]);
    othersChanged += !others;
    EXPECT_TRUE(others) << what;
  }
  const std::string figures = "settings bits flipped " + std::to_string(cases) + ", values changed " +
                              std::to_string(changed) + ", told on stderr and in the window " +
                              std::to_string(toldBoth) + "; settings changed with no word " + std::to_string(untold) +
                              ", told but not kept " + std::to_string(unkept) + ", second start differing " +
                              std::to_string(drifted) + ", players' files changed " + std::to_string(othersChanged);
  RecordProperty("figures", figures);
  std::printf("settings sweep: %s\n", figures.c_str());
}

// A start killed at each step of its file changes (each write, flush and rename, of the settings, the
// players and the copies kept of damage), then started again: no half-written copy stays behind, and
// the damaged bytes are in their file or in a copy.
TEST_F(SettingsSweepTest, AStartKilledAtAnyStepLeavesNoHalfWrittenCopy) {
  MakeSettingsBaseline();
  const Bytes& whole = baseline_[settings_];
  const std::vector<Entry> entries = Entries(whole);
  auto at = [&](const char (&type)[5]) {
    for (const Entry& e : entries) {
      if (e.type == QXFourCC(type)) return e.at;
    }
    ADD_FAILURE() << "no block " << type;
    return size_t{0};
  };
  struct Case {
    std::string what, file;
    Bytes bytes;
  };
  std::vector<Case> cases;
  auto flipped = [&](const std::string& what, size_t byte, u8 bits) {
    Bytes bytes = whole;
    bytes[byte] ^= bits;
    cases.push_back({what, settings_, bytes});
  };
  flipped("the language", at("QXSA") + 194, 0x01);
  flipped("a key", at("CMSA") + 40, 0x40);
  flipped("a high score", at("h2SA") + 70, 0x10);
  flipped("an entry's id", kHeader + 5, 0x02);
  cases.push_back({"the whole settings file", settings_, Bytes(whole.begin(), whole.begin() + 40)});
  Bytes bob = baseline_["Bob-GMUser.pdb"];
  bob[bob.size() - 3] ^= 0x08;
  cases.push_back({"the current player's file", "Bob-GMUser.pdb", bob});
  size_t kills = 0, leftBehind = 0, lost = 0;
  for (const Case& c : cases) {
    for (int step = 1;; ++step) {
      SCOPED_TRACE(c.what + ", killed at step " + std::to_string(step));
      PutSavedFiles(baseline_);
      WriteFile(SaveFolder() / c.file, c.bytes);
      std::string said;
      const HostRightsRun run = HostRunAs(
          ::geteuid(),
          [&] {
            HostFilesEndProcessAt(step);
            if (Start() == 0) RunFor(100);
            Stop();
          },
          said);
      if (run == HostRightsRun::Ran) break;
      ++kills;
      ::testing::internal::CaptureStderr();
      ASSERT_EQ(Start(), 0);
      RunFor(50);
      ASSERT_EQ(Stop(), 0);
      said += ::testing::internal::GetCapturedStderr();
      for (const auto& entry : std::filesystem::directory_iterator(SaveFolder())) {
        const std::string name = entry.path().filename().string();
        if (name[0] != '.') continue;
        ++leftBehind;
        ADD_FAILURE() << name << " is left behind: " << said;
      }
      if (ReadFile(SaveFolder() / c.file) != c.bytes && !KeptAside(c.file, c.bytes)) {
        ++lost;
        ADD_FAILURE() << "the damaged bytes are neither in their file nor in a copy: " << said;
      }
      ASSERT_LT(step, 200) << "the start never ends";
    }
  }
  const std::string figures = "kills " + std::to_string(kills) + ", copies left behind " + std::to_string(leftBehind) +
                              ", damaged bytes lost " + std::to_string(lost);
  RecordProperty("figures", figures);
  std::printf("kills: %s\n", figures.c_str());
}

}  // namespace

namespace {

// Settings damage is told in the window once, in the language the settings hold where they could be
// read, besides its line on stderr; the start after it, on the file the shut-down wrote whole, tells
// nothing.
TEST_F(SettingsSweepTest, SettingsDamageIsToldInTheWindowOnceInThePlayersLanguage) {
  MakeSettingsBaseline();
  const Bytes& whole = baseline_[settings_];
  auto flipped = [&](const char (&type)[5], size_t at, u8 bits) {
    Bytes bytes = whole;
    for (const Entry& e : Entries(whole)) {
      if (e.type == QXFourCC(type)) bytes[e.at + at] ^= bits;
    }
    return bytes;
  };
  const Bytes key = flipped("CMSA", 40, 0x40);
  const std::vector<std::string> none;
  const struct {
    const char* what;
    Bytes bytes;
    bool copiesRefused;
    u16 told;
    u16 language;
    std::vector<std::string> changed;  // the values the start does not hold as they were set
  } cases[] = {
      {"a key of the key map", key, false, TEXT_SETTINGS_MENDED, QX_LANGUAGE_GERMAN, {"key 40"}},
      {"a key of the key map, and no copy can be kept", key, true, TEXT_SETTINGS_NOT_KEPT, QX_LANGUAGE_GERMAN,
       {"key 40"}},
      {"the order of a high-score table its scores contradict", flipped("h0SA", 48, 0x01), false,
       TEXT_SETTINGS_MENDED, QX_LANGUAGE_GERMAN, none},
      {"a holder's letter made a control character", flipped("h0SA", 68, 0x40), false, TEXT_SETTINGS_MENDED,
       QX_LANGUAGE_GERMAN, {"high-score table 1 holder 1"}},
      {"the language one bit off", flipped("QXSA", 194, 0x01), false, TEXT_SETTINGS_MENDED, QX_LANGUAGE_GERMAN, none},
      {"the first-run flag cleared", flipped("QXSA", 172, 0x01), false, TEXT_SETTINGS_MENDED, QX_LANGUAGE_GERMAN, none},
      {"the sound set-up flag cleared", flipped("QXSA", 176, 0x01), false, TEXT_SETTINGS_MENDED, QX_LANGUAGE_GERMAN,
       none},
      {"the whole file", Bytes(whole.begin(), whole.begin() + 40), false, TEXT_SETTINGS_PUT_ASIDE, QXGetUserLanguage(),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutSavedFiles(baseline_);
    WriteFile(SaveFolder() / settings_, c.bytes);
    for (int n = 1; c.copiesRefused && n < 100; ++n) {
      WriteFile(SaveFolder() / (settings_ + ".damaged" + (n > 1 ? "-" + std::to_string(n) : "")), {0});
    }
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(Start(), 0);
    RunFrames(2);
    EXPECT_EQ(ToldInTheWindow(), c.told);
    EXPECT_EQ(QXGetLanguage(), c.language);
    if (c.told != TEXT_SETTINGS_PUT_ASIDE) {
      EXPECT_EQ(Changed(AllSettings()), c.changed);
    }
    size_t alerts = 0;
    for (size_t i = 0; i < Forms()->formCount(); ++i) alerts += Forms()->formAt(i)->formId == APP_ALERT_MESSAGE;
    EXPECT_EQ(alerts, 1u);
    ASSERT_EQ(Stop(), 0);
    EXPECT_EQ(Lines(::testing::internal::GetCapturedStderr()), 1u);
    if (c.copiesRefused) {
      EXPECT_EQ(ReadFile(SaveFolder() / settings_), c.bytes) << "without a copy the file is the only one";
      continue;
    }
    EXPECT_TRUE(KeptAside(settings_, c.bytes));
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(Start(), 0);
    RunFrames(2);
    EXPECT_EQ(ToldInTheWindow(), 0);
    ASSERT_EQ(Stop(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
}

// Of three files whose names differ only in case, the one the settings remember stays the player; the
// line about each of the others names him, not another file left off the list.
TEST_F(DamageTest, TheCaseTwinNamedIsThePlayerWhoStays) {
  MakeBaseline();
  PutSavedFiles(baseline_);
  for (const char* twin : {"BOB-GMUser.pdb", "BoB-GMUser.pdb"}) WriteFile(SaveFolder() / twin, baseline_["Bob-GMUser.pdb"]);
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(Start(), 0);
  RunFor(100);
  EXPECT_EQ(QXString(Prefs().userName(Prefs().getCurrentUser())), u"Bob");
  ASSERT_EQ(Stop(), 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  for (const char* twin : {"BOB-GMUser.pdb", "BoB-GMUser.pdb"}) {
    EXPECT_NE(said.find(std::string(twin) + " is not listed: it is the file of Bob but for case"), std::string::npos)
        << said;
  }
}

}  // namespace
