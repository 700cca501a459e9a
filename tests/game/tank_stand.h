// The tank stand: a running game on the headless game stand. The real program starts with the asset
// pack, the random generator seeded, and the in-game screen opens over whatever start-up showed, with
// its tank started on a mode, tank and level, as the title's start does. Frames run on the virtual
// clock; taps and keys go through the window like a player's; the test reads the tank, its objects and
// the presented picture between steps, and can save the tank's record and restore it.
//
//   class MyTest : public TankStand {};
//   TEST_F(MyTest, Something) {
//     ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 0, 1), 0);
//     Tap(160, 150);                      // a pellet drops where the tank was tapped
//     RunFrames(50);
//     EXPECT_EQ(Tank().pelletCount(), 1);
//   }
#pragma once

#include <vector>

#include "game/screens/app_form_game.h"
#include "game/world/app_object_tank.h"
#include "tests/game/app_stand.h"

class TankStand : public AppStand {
 protected:
  // Answers 0, or start-up's failure, or the push's status of the in-game screen.
  int StartGame(u32 mode, i8 tank, i8 level, u32 seed = 1);
  CAppGameForm* Game() const;
  CTank& Tank() const;
  // The objects of the tank in list order.
  std::vector<CBase*> Objects() const;
  u32 CountCategory(u32 category) const;

  // The tank's saved record (sized by a counting pass), and the running tank read back from one.
  std::vector<u8> SaveTank() const;
  i32 RestoreTank(const std::vector<u8>& record);
  // A digest of the tank's saved record: two tanks with the same digest are the same.
  u64 TankDigest() const;
  // The digest after each of this many frames of the tank alone (its update and draw with a frame time
  // of 2 hundredths), nothing else of the program running: what the tank's record decides.
  std::vector<u64> TraceTank(u32 frames);

  // The player's keypad-cursor option.
  void SetKeypadCursor(bool on);
};
