// Keys pressed right after a saved game is continued: Back, the soft keys and Enter in sequences of
// up to three, at every gap from 0 to 60 frames, on both devices, with the fish kept fed. Whatever the
// player presses, the program ends only from the title, a key reaches only the screen that is shown
// (never one that is closing), and the game is never dropped unless the player chose to quit without
// saving or the game was over.
//
// The whole grid is long; by default every few-hundredth case runs, spread over the sequences and the
// gaps. QX_CONTINUE_KEYS_ALL=1 runs every case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "framework/qxf_form.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_gadget_handler.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_alert.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_title.h"
#include "game/world/app_object_fish.h"
#include "host/headless/headless_hooks.h"
#include "platform/qx_system.h"
#include "tests/game/screens/app_front_door_stand.h"
#include "tests/game/tank_stand_program.h"

namespace {

enum class Way { Resume, EggScreen, LanguageRestart };

constexpr u16 kKeys[] = {VK_ESCAPE, VK_F1, VK_F2, VK_RETURN};
constexpr u32 kLongestSequence = 3;
constexpr u32 kLongestGapFrames = 60;
constexpr u32 kFramesAfter = 60;
constexpr u16 kQuitWithoutSaving = 1051;  // the leave dialog's button
// Spreads the sample over the sequences and the gaps: prime, so that it meets every gap and length.
constexpr u32 kStride = 211;

struct Sequence {
  std::vector<u16> keys;
  u32 gapFrames;
};

// Every sequence of one to three keys with every gap, in one order.
std::vector<Sequence> Grid() {
  std::vector<std::vector<u16>> sequences{{}};
  std::vector<std::vector<u16>> all;
  for (u32 length = 1; length <= kLongestSequence; ++length) {
    std::vector<std::vector<u16>> longer;
    for (const auto& s : sequences) {
      for (u16 key : kKeys) {
        longer.push_back(s);
        longer.back().push_back(key);
      }
    }
    all.insert(all.end(), longer.begin(), longer.end());
    sequences = longer;
  }
  std::vector<Sequence> grid;
  for (const auto& keys : all) {
    for (u32 gap = 0; gap <= kLongestGapFrames; ++gap) grid.push_back({keys, gap});
  }
  return grid;
}

std::string Describe(const Sequence& s) {
  std::string text;
  for (u16 key : s.keys) {
    text += key == VK_ESCAPE ? "Back " : key == VK_F1 ? "F1 " : key == VK_F2 ? "F2 " : "Enter ";
  }
  return text + "each " + std::to_string(s.gapFrames) + " frames after the last";
}

class ContinueKeys : public FrontDoorTest {
 protected:
  // The saved files of a player Alpha with an adventure put aside in tank 1, level 2: in play or on
  // its egg screen. Made once per device and way.
  std::map<std::string, std::vector<u8>> Prepare(HostDevice device, bool onEggScreen) {
    Settings().device = device;
    EXPECT_EQ(Start(), 0);
    CreatePlayer(u"Alpha");
    EXPECT_NE(AppStartTankGame(*App(), GAME_MODE_ADVENTURE, 0, 1), nullptr);
    RunFrames(2);
    if (onEggScreen) {
      static_cast<CAppGameForm*>(FindForm(APP_FORM_GAME))->getTank()->endLevel();
      RunFrames(2);
      EXPECT_EQ(TopFormId(), APP_FORM_EGG);
    }
    App()->saveGameAndQuitToTitle();
    RunFrames(2);
    EXPECT_TRUE(User()->hasSavedGame(0));
    Stop();
    return SavedFiles();
  }

  // Where the continued game shows: the in-game screen or the egg screen above it.
  void Continue(HostDevice device, Way way, const std::map<std::string, std::vector<u8>>& files) {
    Stop();
    PutSavedFiles(files);
    Settings().device = device;
    ASSERT_EQ(Start(), 0);
    // The Pocket PC plays a desktop keyboard, on which Escape is Back.
    if (device == HostDevice::PocketPC) HostHeadlessUseDesktopKeyboard(true);
    ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
    if (way == Way::LanguageRestart) {
      QXSetLanguage(1031);
      Forms()->closeFormsAbove(APP_FORM_USER, false);
      App()->requestRestart();
      for (int i = 0; i < 20 && Running() && (App()->isRestartPending() || TopFormId() != APP_FORM_TITLE); ++i) {
        RunFrames(1);
      }
      ASSERT_TRUE(Running()) << "the restart ended the program";
      ASSERT_EQ(TopFormId(), APP_FORM_TITLE) << "after the restart";
    }
    RunFor(1000);
    Command(APP_FORM_TITLE, APP_GADGET_ADVENTURE);
    RunFrames(2);
    ASSERT_EQ(TopFormId(), APP_ALERT_CONTINUE_OR_NEW);
    Command(APP_ALERT_CONTINUE_OR_NEW, APP_COMMAND_LEFT_SOFT_KEY);
    RunFrames(1);
    ASSERT_EQ(TopFormId(), way == Way::EggScreen ? APP_FORM_EGG : APP_FORM_GAME);
  }

  void FeedTheFish() const {
    auto* game = static_cast<CAppGameForm*>(FindForm(APP_FORM_GAME));
    if (!game || !game->getTank()) return;
    PointerList& list = game->getTank()->objects();
    for (PointerListNode* node = list.first; node && node != list.end; node = node->next) {
      CBase* object = node->as<CBase>();
      if (object->getCategory() == OBJECT_CREATURE) static_cast<CFish*>(object)->setHunger(1000);
    }
  }
  void Frames(u32 frames) {
    for (u32 i = 0; i < frames && Running(); ++i) {
      FeedTheFish();
      RunFrames(1);
      Note();
    }
  }
  // What lets the game go: a game over shown, or the leave dialog's quit without saving.
  void Note() {
    if (Running() && FindForm(APP_ALERT_GAME_OVER)) gameOver_ = true;
  }
  bool GameKept() const { return FindForm(APP_FORM_GAME) != nullptr || (User() && User()->hasSavedGame(0)); }

  void Play(const Sequence& s) {
    gameOver_ = false;
    bool quitWithoutSaving = false;
    for (u16 key : s.keys) {
      Frames(s.gapFrames);
      if (!Running()) break;
      CQXFForm* shown = Forms()->topForm();
      ASSERT_FALSE(shown->closing) << "a key would reach the screen under the one shown";
      const u16 shownId = shown->formId;
      const u16 focus = shown->gadgetHandler ? shown->gadgetHandler->focusedId() : 0;
      if (shownId == APP_ALERT_QUIT_GAME && key == VK_RETURN && focus == kQuitWithoutSaving) quitWithoutSaving = true;
      Key(key);
      Note();
      if (!Running()) {
        EXPECT_EQ(shownId, APP_FORM_TITLE) << "the program ended from screen " << shownId;
        break;
      }
      if (!gameOver_ && !quitWithoutSaving) {
        ASSERT_TRUE(GameKept()) << "the game went with the key on screen " << shownId;
      }
    }
    Frames(kFramesAfter);
    if (gameOver_ || quitWithoutSaving) return;
    if (Running()) {
      EXPECT_TRUE(GameKept());
      return;
    }
    // Ended from the title: the adventure put aside is in the player's file.
    EXPECT_NE(SavedGameOffset(ReadFile(Database("Alpha")), 0), 0u) << "the saved game is gone from the file";
  }

  void Explore(HostDevice device, Way way) {
    const auto files = Prepare(device, way == Way::EggScreen);
    const std::vector<Sequence> grid = Grid();
    const char* all = std::getenv("QX_CONTINUE_KEYS_ALL");
    const u32 stride = all && std::string(all) == "1" ? 1 : kStride;
    u32 cases = 0;
    for (size_t i = static_cast<size_t>(way) * 7 % stride; i < grid.size(); i += stride) {
      SCOPED_TRACE(Describe(grid[i]));
      Continue(device, way, files);
      Play(grid[i]);
      ++cases;
      if (HasFatalFailure()) return;
    }
    std::printf("%u of %zu cases\n", cases, grid.size());
  }

  bool gameOver_ = false;
};

TEST_F(ContinueKeys, ResumedOnASmartphone) { Explore(HostDevice::Smartphone, Way::Resume); }
TEST_F(ContinueKeys, ResumedOnADesktopKeyboard) { Explore(HostDevice::PocketPC, Way::Resume); }
TEST_F(ContinueKeys, ResumedEggScreenOnASmartphone) { Explore(HostDevice::Smartphone, Way::EggScreen); }
TEST_F(ContinueKeys, ResumedEggScreenOnADesktopKeyboard) { Explore(HostDevice::PocketPC, Way::EggScreen); }
TEST_F(ContinueKeys, ResumedAfterALanguageRestartOnASmartphone) {
  Explore(HostDevice::Smartphone, Way::LanguageRestart);
}
TEST_F(ContinueKeys, ResumedAfterALanguageRestartOnADesktopKeyboard) {
  Explore(HostDevice::PocketPC, Way::LanguageRestart);
}

}  // namespace
