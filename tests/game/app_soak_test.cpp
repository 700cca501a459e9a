// The soak run: the whole program plays the sandbox under random stylus taps, drags and keys for many
// minutes of the virtual clock (QX_SOAK_MINUTES, a short run by default), closed and started again
// after every minute and a half of play. At each restart the game first plays a stretch of scripted input on from its saved
// point, then the restored program plays the same input again, and both must present the same frames.
// The whole soak is then played again with every frame drawn whole, and must present the same frames.
// Crashes, leaks and undefined behaviour are the sanitizers' to catch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_highscores.h"
#include "framework/qxf_menu_handler.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/screens/app_preferences.h"
#include "game/world/app_game_mode.h"
#include "game/world/app_keygrid.h"
#include "game/world/app_object_decoration.h"
#include "host/headless/headless_hooks.h"
#include "host/host_screen.h"
#include "host/host_window.h"
#include "platform/qx_prefs.h"
#include "platform/qx_shell.h"
#include "platform/qx_system.h"
#include "tests/game/app_stand.h"
#include "tests/world/app_world_records.h"

namespace {

constexpr u32 kSeed = 20261219;
constexpr u32 kMinuteMs = 60 * 1000;
constexpr u32 kDefaultMinutes = 4;
constexpr u32 kPlayBetweenRestartsMs = 90 * 1000;
// The stretch played twice around each restart, in frames.
constexpr u32 kReplayFrames = 600;
// Frames on the pause screen before a replay: the frame rate has settled to the idle screens' by then.
constexpr u32 kSettleFrames = 40;

// The test's own generator (xorshift64*), apart from the game's QXRandom.
class Dice {
 public:
  explicit Dice(u64 seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  u32 below(u32 n) {
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return static_cast<u32>((m_state * 0x2545F4914F6CDD1Dull) >> 32) % n;
  }

 private:
  u64 m_state;
};

class SoakTest : public AppStand {
 protected:
  void SetUp() override {
    AppStand::SetUp();
    const char* minutes = std::getenv("QX_SOAK_MINUTES");
    minutes_ = minutes != nullptr && std::atoi(minutes) > 0 ? static_cast<u32>(std::atoi(minutes)) : kDefaultMinutes;
  }

  int StartProgram() {
    const int status = Start(kSeed);
    // Each run lasts until the test ends it, however long the soak.
    HostHeadlessSetTimeLimit(0xFFFFFFFFu);
    return status;
  }

  // Runs the program on until its next application frame has run (or it ended).
  void StepFrame() {
    const u32 last = QXGetShellState().lastFrameTick;
    for (int i = 0; i < 1000 && Running() && QXGetShellState().lastFrameTick == last; ++i) RunFor(10);
    ++frames_;
    if (Running() && SandboxGame() != nullptr && TopFormId() == APP_FORM_GAME) ++framesInPlay_;
    if (recording_ != nullptr && Running()) recording_->push_back(ScreenHash());
  }
  void StepFrames(u32 frames) {
    for (u32 i = 0; i < frames && Running(); ++i) StepFrame();
  }

  // The event at this moment, then a frame so that it is handled.
  void Post(const HostEvent& event) {
    HostHeadlessInput(Now(), event);
    StepFrame();
  }
  void Pen(HostEventKind kind, i32 x, i32 y) {
    HostEvent event{kind, x, y};
    if (kind == HostEventKind::PenMove) event.buttons = static_cast<u32>(MK_LBUTTON);
    Post(event);
  }
  void TapAt(i32 x, i32 y) {
    Pen(HostEventKind::PenDown, x, y);
    Pen(HostEventKind::PenUp, x, y);
  }
  void Press(u16 virtualKey, QXChar ch = 0) {
    if (virtualKey != 0) {
      HostEvent down{HostEventKind::KeyDown};
      down.key = virtualKey;
      HostHeadlessInput(Now(), down);
    }
    if (ch != 0) {
      HostEvent typed{HostEventKind::Char};
      typed.ch = ch;
      HostHeadlessInput(Now(), typed);
    }
    StepFrame();
    if (virtualKey != 0) {
      HostEvent up{HostEventKind::KeyUp};
      up.key = virtualKey;
      Post(up);
    }
  }
  void Type(const std::u16string& text) {
    for (QXChar ch : text) Press(0, ch);
  }

  i32 Width() const { return Screen().width; }
  i32 Height() const { return Screen().height; }
  // The soft keys' captions lie along the bottom edge, the left one at the left.
  void TapSoftKey(bool left) { TapAt(left ? 16 : Width() - 16, Height() - 8); }

  // One random thing a player might do, and the frames until the next. The same dice in the same game
  // replay the same input.
  void Act(Dice& dice) {
    static const char16_t kSandboxKeys[] = u"+-12345678qwertyuiopasdfghjkl;ASDFzxcvbnmQ";
    static const u16 kArrows[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
    // Over a pause, a panel or a question the soft keys and Enter are what a player reaches for.
    if (TopFormId() != APP_FORM_GAME && dice.below(2) == 0) {
      const u32 reach = dice.below(4);
      if (reach < 2) TapSoftKey(reach == 0);
      else Press(VK_RETURN);
      StepFrames(1 + dice.below(8));
      return;
    }
    const u32 roll = dice.below(100);
    if (roll < 38) {
      TapAt(static_cast<i32>(dice.below(static_cast<u32>(Width()))), static_cast<i32>(dice.below(static_cast<u32>(Height()))));
    } else if (roll < 54) {
      // The shop bar along the top.
      TapAt(static_cast<i32>(dice.below(static_cast<u32>(Width()))), static_cast<i32>(dice.below(37)));
    } else if (roll < 56) {
      TapSoftKey(dice.below(2) == 0);
    } else if (roll < 59) {
      i32 x = static_cast<i32>(dice.below(static_cast<u32>(Width())));
      i32 y = static_cast<i32>(dice.below(static_cast<u32>(Height())));
      Pen(HostEventKind::PenDown, x, y);
      for (u32 moves = dice.below(5); moves > 0; --moves) {
        x = std::clamp<i32>(x + static_cast<i32>(dice.below(61)) - 30, 0, Width() - 1);
        y = std::clamp<i32>(y + static_cast<i32>(dice.below(61)) - 30, 0, Height() - 1);
        Pen(HostEventKind::PenMove, x, y);
      }
      Pen(HostEventKind::PenUp, x, y);
    } else if (roll < 72) {
      const QXChar ch = kSandboxKeys[dice.below(sizeof kSandboxKeys / sizeof kSandboxKeys[0] - 1)];
      const bool ownKey = (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z');
      const bool letter = ch >= u'a' && ch <= u'z';
      Press(ownKey ? ch : (letter ? static_cast<u16>(ch - u'a' + u'A') : 0), ch);
    } else if (roll < 83) {
      Press(kArrows[dice.below(4)]);
    } else if (roll < 88) {
      Press(VK_RETURN);
    } else if (roll < 91) {
      Press(dice.below(2) == 0 ? VK_F1 : VK_F2);
    } else if (roll < 96) {
      const QXChar digit = static_cast<QXChar>(u'0' + dice.below(10));
      Press(digit, digit);
    } else {
      // A longer look at the tank.
      StepFrames(20 + dice.below(200));
    }
    StepFrames(1 + dice.below(8));
  }

  CAppGameForm* SandboxGame() const {
    auto* game = Running() ? static_cast<CAppGameForm*>(FindForm(APP_FORM_GAME)) : nullptr;
    return game != nullptr && game->getGameMode() == GAME_MODE_SANDBOX ? game : nullptr;
  }

  std::string Stack() const {
    std::string text;
    for (size_t i = 0; Forms() != nullptr && i < Forms()->formCount(); ++i) {
      text += std::to_string(Forms()->formAt(i)->formId) + " ";
    }
    return Running() ? text : "(ended)";
  }

  // The first start: a new player named so that the sandbox opens for them.
  void CreateSandboxPlayer() {
    ASSERT_EQ(StartProgram(), 0);
    ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
    Type(u"Sandbox");
    TapSoftKey(true);
    StepFrames(3);
    ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  }

  // Back into the sandbox as a player gets there: starting the program when it has ended, dismissing
  // what lies over the title, the title's menu and its first item.
  void EnterSandbox() {
    for (int attempt = 0; attempt < 20 && SandboxGame() == nullptr; ++attempt) {
      if (!Running()) {
        ASSERT_EQ(StartProgram(), 0);
        continue;
      }
      if (TopFormId() != APP_FORM_TITLE) {
        Press(VK_RETURN);
        StepFrames(5);
        continue;
      }
      // The title takes no start in its first half second.
      for (const u32 shown = Now(); Running() && Now() - shown < 600;) StepFrame();
      TapSoftKey(true);
      StepFrames(3);
      CQXFForm* title = FindForm(APP_FORM_TITLE);
      if (title != nullptr && title->menuHandler != nullptr && title->menuHandler->isActive()) Press(VK_RETURN);
      StepFrames(3);
    }
    ASSERT_NE(SandboxGame(), nullptr) << "the sandbox cannot be reached from " << Stack();
  }

  // A point the player can leave the program at and find again: the sandbox in play or paused, no
  // menu, panel or message above it (those are not saved).
  bool AtSavablePoint() const {
    CAppGameForm* game = SandboxGame();
    if (game == nullptr) return false;
    CQXFForm* top = Forms()->topForm();
    if (top->closing != 0 || (top->menuHandler != nullptr && top->menuHandler->isActive())) return false;
    if (top == game) return true;
    return top->formId == APP_FORM_PAUSED && Forms()->formAt(Forms()->formCount() - 2) == game;
  }

  // What closing the program saves (the profile with the form stack, the preference record, the
  // high-score tables and the platform's settings), with the program left running.
  void SaveAsClosing() {
    EXPECT_EQ(App()->saveCurrentProfile(), 0);
    EXPECT_EQ(App()->preferences()->save(), 0);
    EXPECT_EQ(App()->highscores()->saveAll(), 0);
    EXPECT_EQ(QXWritePlatformPrefs(), 0);
    EXPECT_EQ(QXSavePreferences(), 0);
  }

  void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::remove_all(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
  }

  // The records leave out some of what a running game holds (cool-downs, bubble timers, the hint
  // message, the shop's tooltip, the ambient bubbles' wait, ...), so both runs first read the game's
  // own record back into it, as a restore does, and start the decorations and the key grid afresh;
  // then the whole screen is drawn again.
  void AlignUnsavedState(u32 seed) {
    CAppGameForm* game = SandboxGame();
    ASSERT_NE(game, nullptr);
    QXSeedRandom(seed);
    const std::vector<u8> record = app_world::WriteRecord(*game);
    ASSERT_FALSE(record.empty());
    ASSERT_EQ(app_world::ReadRecord(*game, record), 0);
    game->getTank()->decorations().clear();
    game->getTank()->keyGrid().layout();
    App()->getGraphics()->invalidateAll();
  }

  // The presented picture after each frame of the scripted stretch.
  std::vector<u64> PlayScript(u32 seed) {
    std::vector<u64> frames;
    Dice dice(seed);
    const u32 start = Now();
    recording_ = &frames;
    // The player is back and resumes the game.
    Press(VK_RETURN);
    while (Running() && frames.size() < kReplayFrames) {
      if (SandboxGame() != nullptr) Act(dice);
      else EnterSandbox();
    }
    recording_ = nullptr;
    played_ += Now() - start;
    return frames;
  }
  u64 ScreenHash() const {
    u64 hash = 0xCBF29CE484222325ull;
    for (u16 pixel : Screen().pixels) hash = (hash ^ pixel) * 0x100000001B3ull;
    return hash;
  }

  // Saves, plays the script on, closes; starts again from the saved files and plays the script again.
  void RestartAndReplay(u32 round) {
    const std::filesystem::path checkpoint = folder_ / "checkpoint";
    // Leaving the program (switching away) pauses a game in play.
    Post(HostEvent{HostEventKind::Deactivate});
    StepFrames(kSettleFrames);
    ASSERT_EQ(TopFormId(), APP_FORM_PAUSED) << Stack();
    SaveAsClosing();
    CopyFolder(SaveFolder(), checkpoint);
    Post(HostEvent{HostEventKind::Activate});
    StepFrames(kSettleFrames);
    const std::string stack = Stack();
    AlignUnsavedState(kSeed + round);
    const std::vector<u64> original = PlayScript(kSeed + round);

    Stop();
    CopyFolder(checkpoint, SaveFolder());
    ASSERT_EQ(StartProgram(), 0);
    StepFrames(2 * kSettleFrames);
    ASSERT_EQ(Stack(), stack) << "the saved form stack comes back";
    AlignUnsavedState(kSeed + round);
    const std::vector<u64> restored = PlayScript(kSeed + round);
    ASSERT_EQ(restored.size(), original.size());
    size_t differs = 0;
    while (differs < original.size() && original[differs] == restored[differs]) ++differs;
    EXPECT_EQ(differs, original.size()) << "round " << round << ": the restored game presents another frame";
    replayed_ += original.size();
  }

  // The whole soak, from the first start.
  void Soak() {
    frames_ = framesInPlay_ = replayed_ = 0;
    played_ = 0;
    // Nothing is damaged here: a line that says otherwise is a fault of what the game wrote or read.
    ::testing::internal::CaptureStderr();
    CreateSandboxPlayer();
    EnterSandbox();
    Dice dice(kSeed);
    u32 round = 0;
    u32 nextRestart = kPlayBetweenRestartsMs;
    while (played_ < minutes_ * kMinuteMs && !HasFatalFailure()) {
      if (SandboxGame() == nullptr) EnterSandbox();
      if (played_ >= nextRestart && AtSavablePoint()) {
        RestartAndReplay(++round);
        nextRestart += kPlayBetweenRestartsMs;
        continue;
      }
      const u32 before = Now();
      Act(dice);
      played_ += Now() - before;
    }
    EXPECT_GT(round, 0u);
    const std::string said = ::testing::internal::GetCapturedStderr();
    std::fputs(said.c_str(), stderr);
    EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
    std::printf("soak: %u virtual minutes, %llu frames (%llu with the sandbox in play), %u restarts, %llu frames replayed\n",
                minutes_, static_cast<unsigned long long>(frames_), static_cast<unsigned long long>(framesInPlay_), round,
                static_cast<unsigned long long>(replayed_));
  }

  std::vector<u64>* recording_ = nullptr;
  u32 minutes_ = kDefaultMinutes;
  u64 frames_ = 0;
  u64 framesInPlay_ = 0;
  u64 replayed_ = 0;
  // Virtual milliseconds played over all runs.
  u32 played_ = 0;
};

TEST_F(SoakTest, TheSandboxSurvivesRandomPlayAndPlaysOnTheSameAfterEachRestart) {
  ExpectSameFramesDrawnWhole([this] { Soak(); });
}

}  // namespace
