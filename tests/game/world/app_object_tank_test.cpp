/*
 * Drives a running tank with taps, held strokes and keys, then checks what it did through its
 * pellet, fish and alien counts, its cash and its saved record. Tests start a game in a chosen
 * mode, tank and level, act through the stand's helpers or hand a key event straight to the tank
 * or its key grid, and read the tank back. Where play would be slow to reach a state, TankPeer
 * writes the field directly. The last fixture replays stored records: each is restored into a live
 * game and must save again byte for byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/qx_status.h"
#include "game/screens/app_form_bonus.h"
#include "framework/qxf_application.h"
#include "framework/qxf_events.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_tag_factory.h"
#include "game/screens/app_form_sandbox.h"
#include "game/world/app_keygrid.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_fish.h"
#include "game/world/app_object_guppy.h"
#include "host/host_screen.h"
#include "platform/qx_system.h"
#include "tests/game/tank_stand.h"
#include "tests/world/app_tank_peer.h"
#include "app_layout_names.h"

namespace {

class TankGame : public TankStand {
 protected:
  // A screen point inside the tank that no guppy covers.
  std::pair<i16, i16> FreeSpot() const {
    // Rows run from y 200 up to 80 and columns from x 20 to 200, so the answer is the lowest, then
    // leftmost, free point. It holds for this moment only: creatures that move in later frames may
    // cover it.
    for (i16 y = 200; y > 60; y -= 20) {
      for (i16 x = 20; x < 220; x += 20) {
        bool covered = false;
        for (CBase* object : Objects()) {
          // Every object counts, with a margin of 4 pixels on each side. One at x 30 and 20 wide
          // blocks x 26 to 54 in its rows, so column 20 is free there and column 40 is not.
          covered = covered || (x + 4 >= object->screenX() && x - 4 <= object->screenX() + object->getWidth() &&
                                y + 4 >= object->screenY() && y - 4 <= object->screenY() + object->getHeight());
        }
        if (!covered) return {x, y};
      }
    }
    // With every grid point covered this fixed point is returned unchecked, so a tap there may
    // land on an object.
    return {120, 200};
  }
};

TEST_F(TankGame, TapInTheTankDropsAPelletAndPaysForIt) {
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 0, 1), 0);
  const auto [x, y] = FreeSpot();
  Tap(x, y);
  EXPECT_EQ(Tank().pelletCount(), 1);
  EXPECT_EQ(CountCategory(OBJECT_FOOD), 1u);
  // The level starts with 200 and a pellet costs 5.
  EXPECT_EQ(Tank().cash().getValue(), 195);
  // The food count is 1: a second pellet waits until the first is gone.
  Tap(x, y);
  EXPECT_EQ(Tank().pelletCount(), 1);
  EXPECT_EQ(Tank().cash().getValue(), 195);
}

TEST_F(TankGame, TapAboveTheShopLineNeverFeeds) {
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 0, 1), 0);
  Tap(120, 20);
  EXPECT_EQ(Tank().pelletCount(), 0);
  EXPECT_EQ(Tank().cash().getValue(), 200);
}

TEST_F(TankGame, EmptyPurseInTheFirstLevelFlashesAndRefills) {
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 0, 0), 0);
  Tank().cash().setValue(0);
  const auto [x, y] = FreeSpot();
  Tap(x, y);
  EXPECT_EQ(Tank().pelletCount(), 0);
  // The refill is a flat 100: no pellet dropped, so no price was taken from it.
  EXPECT_EQ(Tank().cash().getValue(), 100);
}

TEST_F(TankGame, RecordWrittenReadAndWrittenAgainIsTheSame) {
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 1, 2), 0);
  const auto [x, y] = FreeSpot();
  Tap(x, y);
  RunFrames(200);
  const std::vector<CBase*> before = Objects();
  std::vector<i32> ids;
  for (CBase* object : before) ids.push_back(object->getId());
  const std::vector<u8> record = SaveTank();
  ASSERT_FALSE(record.empty());
  // Set to 1 beforehand so that the 0 expected below proves that reading a record resets it; the
  // record does not bring a held stylus back.
  TankPeer::penRepeat(Tank()) = 1;
  ASSERT_EQ(RestoreTank(record), QX_OK);
  EXPECT_EQ(SaveTank(), record);
  // Ids are compared in list order, so a restore that kept the objects but shuffled them would
  // fail too.
  std::vector<i32> idsAfter;
  for (CBase* object : Objects()) idsAfter.push_back(object->getId());
  EXPECT_EQ(idsAfter, ids);
  EXPECT_EQ(Tank().penRepeat(), 0);
  EXPECT_EQ(Tank().tankIndex(), 1);
}

TEST_F(TankGame, KeypadCursorMovesWrapsAndTapsTheCell) {
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 0, 1), 0);
  SetKeypadCursor(true);
  CKeyGrid& grid = Tank().keyGrid();
  EXPECT_EQ(grid.getCellWidth(), Screen().width / 5);
  EXPECT_EQ(grid.getCellHeight(), 40);
  // The grid has five columns and five rows and the cursor starts at 0, 0. Left wraps to column 4,
  // Up to row 4, and Right from column 4 back to 0, so Return taps the bottom left cell.
  Key(VK_LEFT);
  EXPECT_EQ(grid.getColumn(), 4);
  Key(VK_UP);
  EXPECT_EQ(grid.getRow(), 4);
  Key(VK_RIGHT);
  EXPECT_EQ(grid.getColumn(), 0);
  Key(VK_RETURN);
  EXPECT_EQ(Tank().pelletCount(), 1);
  EXPECT_EQ(Tank().cash().getValue(), 195);
}

TEST_F(TankGame, KeypadCursorOffLetsTheKeysPass) {
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 0, 1), 0);
  SetKeypadCursor(false);
  KeyEvent enter;
  enter.key = QXF_VK_ENTER;
  EXPECT_EQ(Tank().keyGrid().handleKey(&enter), QX_NOT_HANDLED);
  KeyEvent digit;
  digit.key = '1';
  EXPECT_EQ(Tank().keyGrid().handleKey(&digit), QX_NOT_HANDLED);
  EXPECT_EQ(Tank().pelletCount(), 0);
}

TEST_F(TankGame, SmartphonePlaysWithTheKeysAlone) {
  Settings().device = HostDevice::Smartphone;
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 0, 1), 0);
  SetKeypadCursor(true);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Tank().pelletCount(), 1);
}

TEST_F(TankGame, SandboxKeysAddFishAndChangeTheBackground) {
  ASSERT_EQ(StartGame(GAME_MODE_SANDBOX, 0, 0), 0);
  const i16 fish = Tank().fishCount();
  KeyEvent key;
  key.key = '1';
  EXPECT_EQ(Tank().onKey(&key), QX_HANDLED);
  EXPECT_EQ(Tank().fishCount(), fish + 1);
  key.key = '+';
  // The background has changed, yet the key is reported as not handled, unlike the digit above.
  EXPECT_EQ(Tank().onKey(&key), QX_NOT_HANDLED);
  EXPECT_EQ(Tank().tankIndex(), 1);
  key.key = '-';
  // Two presses from index 1: the first gives 0, the second has to stop there rather than reach
  // -1.
  Tank().onKey(&key);
  Tank().onKey(&key);
  EXPECT_EQ(Tank().tankIndex(), 0);
  key.key = '~';
  EXPECT_EQ(Tank().onKey(&key), QX_NOT_HANDLED);
  key.key = 'Q';
  EXPECT_EQ(Tank().onKey(&key), QX_HANDLED);
  EXPECT_EQ(TopFormId(), APP_FORM_SANDBOX_PANEL);
  Stop();
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 0, 1), 0);
  // The same digit that added a fish in the sandbox does nothing in an adventure game.
  key.key = '1';
  EXPECT_EQ(Tank().onKey(&key), QX_NOT_HANDLED);
}

TEST_F(TankGame, HeldStylusWithTheTopFoodCountDropsAPelletEveryTwentyHundredths) {
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 0, 1), 0);
  // Nobody eats: the guppies leave, though the tank still counts them.
  Tank().clearObjects();
  TankPeer::foodCount(Tank()) = 9;
  Tank().cash().setValue(1000);
  PenDown(120, 200);
  EXPECT_EQ(Tank().penRepeat(), 1);
  // A frame lasts 2 hundredths while the game runs: five repeats in 100 hundredths.
  RunFrames(50);
  // Six pellets at 5 each: one as the stylus goes down and five from the repeats, leaving 970.
  EXPECT_EQ(Tank().cash().getValue(), 1000 - 6 * 5);
  EXPECT_EQ(Tank().pelletCount(), 6);
  // With the limit at the six sinking, the next one is refused and nothing is paid for it.
  TankPeer::foodCount(Tank()) = 6;
  // Ten frames are 20 hundredths, so exactly one more repeat falls due and meets the limit.
  RunFrames(10);
  EXPECT_EQ(Tank().cash().getValue(), 1000 - 6 * 5);
  PenUp(120, 200);
  EXPECT_EQ(Tank().penRepeat(), 0);
}

TEST_F(TankGame, TapWhileAliensArePresentIsAShot) {
  ASSERT_EQ(StartGame(GAME_MODE_SANDBOX, 0, 0), 0);
  KeyEvent key;
  key.key = 'z';
  ASSERT_EQ(Tank().onKey(&key), QX_HANDLED);
  ASSERT_EQ(Tank().alienCount(), 1);
  // The tank takes the stylus only while it holds a fish.
  ASSERT_NE(Tank().spawnGuppy(1, 0, -1, -1), nullptr);
  TankPeer::weapon(Tank()) = 10;
  const auto [x, y] = FreeSpot();
  RunFrames(5);  // the alien's arrival changes the tune, which pauses the program a moment
  PenDown(x, y);
  // At weapon 10 a held stylus keeps repeating; at weapon 3, below, it does not. Neither drops a
  // pellet while the alien is there.
  EXPECT_EQ(Tank().penRepeat(), 1);
  EXPECT_EQ(Tank().pelletCount(), 0);
  PenUp(x, y);
  EXPECT_EQ(Tank().penRepeat(), 0);
  TankPeer::weapon(Tank()) = 3;
  PenDown(x, y);
  EXPECT_EQ(Tank().penRepeat(), 0);
  EXPECT_EQ(Tank().pelletCount(), 0);
  PenUp(x, y);
}

TEST_F(TankGame, KeypadDuringTheBonusRoundLeavesTheEndedTankAlone) {
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 0, 1), 0);
  SetKeypadCursor(true);
  CKeyGrid& grid = Tank().keyGrid();
  ASSERT_EQ(Forms()->pushForm(APP_FORM_BONUS, new CAppBonusForm(), 0), 0);
  const i32 money = Tank().cash().getValue();
  KeyEvent key;
  key.key = '1';
  EXPECT_EQ(grid.handleKey(&key), QX_NOT_HANDLED);
  key.key = QXF_VK_ENTER;
  // Enter is swallowed rather than passed on, but it must not tap the tank under the bonus form:
  // no pellet, no money spent.
  EXPECT_EQ(grid.handleKey(&key), QX_HANDLED);
  EXPECT_EQ(Tank().pelletCount(), 0);
  EXPECT_EQ(Tank().cash().getValue(), money);
  EXPECT_EQ(Tank().fishCount(), 2);
}

}  // namespace

namespace {

// The fuzz target's seeds are records of running games; QX_WRITE_TANK_SEEDS=1 makes them again.
class TankSeeds : public TankStand {
 protected:
  static std::filesystem::path Folder() {
    return std::filesystem::path(QX_TEST_SOURCE_DIR) / "fuzz" / "corpus" / "app_tank_record";
  }
};

TEST_F(TankSeeds, SeedsAreRecordsTheGameReads) {
  struct Seed {
    const char* name;
    u32 mode;
    i8 tank, level;
  };
  const Seed seeds[] = {{"adventure_1_2", GAME_MODE_ADVENTURE, 1, 2}, {"time_trial_2", GAME_MODE_TIME_TRIAL, 2, 0}};
  // Only the variable's presence counts, so setting it to 0 also rewrites the seeds.
  const bool write = std::getenv("QX_WRITE_TANK_SEEDS") != nullptr;
  for (const Seed& seed : seeds) {
    ASSERT_EQ(StartGame(seed.mode, seed.tank, seed.level), 0);
    Tap(120, 200);
    RunFrames(300);
    const std::filesystem::path path = Folder() / seed.name;
    if (write) {
      std::filesystem::create_directories(Folder());
      const std::vector<u8> record = SaveTank();
      // The stream is a temporary that closes at the end of this statement, so the whole record is
      // on disk before the file is opened for reading below.
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(record.data()),
                                                  static_cast<std::streamsize>(record.size()));
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<u8> stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(stored.empty()) << path;
    EXPECT_EQ(RestoreTank(stored), QX_OK) << seed.name;
    // Any change to the record's layout that alters these bytes fails here until the seeds are
    // written again.
    EXPECT_EQ(SaveTank(), stored) << seed.name;
    Stop();
  }
}

}  // namespace
