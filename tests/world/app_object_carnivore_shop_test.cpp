// The shop's creature kinds, and the fish kinds beyond the guppy in a saved tank.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "base/qx_status.h"
#include "game/world/app_object_breeder.h"
#include "game/world/app_object_carnivore.h"
#include "game/world/app_object_guppycruncher.h"
#include "game/world/app_object_hud.h"
#include "tests/world/app_other_fish_stand.h"

namespace {

// Gives the tests a way to find and press a shop button as a player would, and a tank filled with
// creatures caught in mid-action.
class OtherFishShop : public OtherFishStand {
 protected:
  // Searches the seven buttons by what they sell, so the cases need not know their places. The
  // result is null if the open tank has no button of that kind.
  CHudButton* ButtonOf(i32 kind) {
    for (i32 i = 0; i < 7; ++i) {
      if (Tank().hud().button(i).getKind() == kind) return &Tank().hud().button(i);
    }
    return nullptr;
  }
  // The pen goes down and up at one spot, three pixels inside the button's corner. Button
  // positions are in world units and pen events in screen pixels, hence the conversion.
  void Press(CHudButton& button) {
    PenEvent pen;
    pen.x = static_cast<i16>(App()->toScreenX(button.getX()) + 3);
    pen.y = static_cast<i16>(App()->toScreenY(button.getY()) + 3);
    pen.action = QX_PEN_DOWN;
    Tank().hud().onPen(pen);
    pen.action = QX_PEN_UP;
    Tank().hud().onPen(pen);
  }
  // One of each kind, in the middle of what it does.
  void Populate() {
    Tank().spawnCarnivore(1);
    // Half-faded, part-way through a breed timer, in mid-jump: such values differ from those of a
    // new creature, so a field missing from the record would show after a restore.
    Tank().spawnUltravore(0)->setAlpha(128);
    Tank().spawnBeetlemuncher(1);
    Tank().spawnStarcatcher(1);
    static_cast<CBreeder*>(Tank().spawnBreeder(2, 0))->setBreedTimer(700);
    auto* cruncher = static_cast<CGuppycruncher*>(Tank().spawnGuppycruncher(0));
    cruncher->setJumpState(CRUNCHER_JUMPING);
    // Negative is upwards, so the cruncher is saved on its way through a jump.
    cruncher->setVelocity(0, -2000);
    RunFrames(25);
  }
};

TEST_F(OtherFishShop, EachKindSellsAtItsPriceInTheTanksThatOfferIt) {
  struct Case {
    i8 tank;
    i32 kind;
    i32 price;
    const char* tag;
  };
  // Each kind is paired with a tank that offers it, its price, and the tag that names its class in
  // saved records.
  const Case cases[] = {
      {0, HUD_CARNIVORE, 1000, "objcarn"},       {1, HUD_STARCATCHER, 750, "objstar"},
      {2, HUD_GUPPYCRUNCHER, 750, "objgupcr"},   {2, HUD_BEETLEMUNCHER, 2000, "objbmnch"},
      {3, HUD_ULTRAVORE, 10000, "objultra"},     {3, HUD_BREEDER, 200, "objbreed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, c.tank, 4, 51));
    // Brings all the buttons out at once, so the test need not play the level until they appear.
    Tank().hud().showAllButtons();
    CHudButton* button = ButtonOf(c.kind);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getPrice(), c.price);
    EXPECT_EQ(button->isLocked(), 0);
    EXPECT_EQ(button->isVisible(), 1);
    // One short of the price must change neither the fish nor the money. With five more than the
    // price, exactly 5 must be left, which also proves the amount taken.
    Tank().setCash(c.price - 1);
    const i16 fish = Tank().fishCount();
    Press(*button);
    EXPECT_EQ(Tank().fishCount(), fish) << "too little money buys nothing";
    EXPECT_EQ(Tank().cash().getValue(), c.price - 1);
    Tank().setCash(c.price + 5);
    Press(*button);
    EXPECT_EQ(Tank().cash().getValue(), 5);
    EXPECT_EQ(Tank().fishCount(), fish + 1);
    // Calling back() on an empty list is undefined, so the test stops here if nothing was bought.
    ASSERT_FALSE(Objects<CFish>(OBJECT_CREATURE).empty());
    CFish* bought = Objects<CFish>(OBJECT_CREATURE).back();
    EXPECT_EQ(std::string(bought->getName()), c.tag);
    EXPECT_TRUE(bought->isDroppingIn()) << "bought fish drop in from the top";
    Stop();
  }
}

TEST_F(OtherFishShop, CreaturesSurviveASaveAndRestoreMidAction) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 3, 2, 53));
  Populate();
  // Whole records are compared, not single fields: if reading lost or changed a saved value, the
  // second writing would differ from the first.
  const std::vector<u8> record = WriteRecord(Tank());
  ASSERT_FALSE(record.empty());
  ASSERT_EQ(ReadRecord(Tank(), record), QX_OK);
  EXPECT_EQ(WriteRecord(Tank()), record) << "written, read, written again identical";
  // Equal bytes alone would not show that all six kinds were saved, since a kind absent from both
  // records would go unnoticed. The creatures are therefore listed afresh from the restored tank.
  std::vector<std::string> tags;
  for (CFish* fish : Objects<CFish>(OBJECT_CREATURE)) tags.emplace_back(fish->getName());
  for (const char* tag : {"objcarn", "objultra", "objbmnch", "objstar", "objbreed", "objgupcr"}) {
    EXPECT_NE(std::find(tags.begin(), tags.end(), tag), tags.end()) << tag;
  }
  // The restored tank has to keep running too, and what it becomes after 50 frames must survive a
  // second round.
  RunFrames(50);
  const std::vector<u8> later = WriteRecord(Tank());
  ASSERT_EQ(ReadRecord(Tank(), later), QX_OK);
  EXPECT_EQ(WriteRecord(Tank()), later);
}

TEST_F(OtherFishShop, RecordsOutOfRangeAreRefused) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 3, 2, 57));
  // Each damage, applied to a new creature of the kind; its record is then refused, alone and (where the
  // live creature can hold the damage) in the tank.
  struct Case {
    const char* what;
    // The creature is made by a function so that it is spawned only when its case comes up, after
    // the good record of the tank is taken.
    std::function<CBase*()> make;
  };
  const Case cases[] = {
      {"carnivore state 9",
       [&] {
         CBase* fish = Tank().spawnCarnivore(0);
         fish->setAnimState(9);
         return fish;
       }},
      {"ultravore speed class 7",
       [&] {
         auto* fish = static_cast<CFish*>(Tank().spawnUltravore(0));
         fish->setSpeedClass(7);
         return fish;
       }},
      {"beetlemuncher state 0",
       [&] {
         CBase* fish = Tank().spawnBeetlemuncher(0);
         fish->setAnimState(0);
         return fish;
       }},
      {"starcatcher speed class -1",
       [&] {
         auto* fish = static_cast<CFish*>(Tank().spawnStarcatcher(0));
         fish->setSpeedClass(-1);
         return fish;
       }},
      {"guppycruncher jump state 3",
       [&] {
         auto* fish = static_cast<CGuppycruncher*>(Tank().spawnGuppycruncher(0));
         fish->setJumpState(3);
         return fish;
       }},
      {"breeder stage 3", [&] { return Tank().spawnBreeder(2, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken before the damaged creature is spawned; reading it back brings the tank to where it
    // was for the next case.
    const std::vector<u8> good = WriteRecord(Tank());
    CBase* fish = c.make();
    const std::string tag = fish->getName();
    // The creature's own record is written before the tank is read again, as fish is not used past
    // that point.
    std::vector<u8> bad = WriteRecord(*fish);
    ASSERT_FALSE(bad.empty());
    // Stage 3 is not set on a live breeder but written into its finished record, so this case
    // skips the check of the whole tank.
    const bool patch = std::string(c.what) == "breeder stage 3";
    if (!patch) {
      const std::vector<u8> tank = WriteRecord(Tank());
      EXPECT_NE(ReadRecord(Tank(), tank), QX_OK) << "the tank holding it is refused";
      ASSERT_EQ(ReadRecord(Tank(), good), QX_OK);
    }
    if (patch) {
      // The stage is the first of the breeder's own ten bytes.
      const size_t at = bad.size() - 10;
      bool found = false;
      // The stage takes four bytes, and the one holding 2 is changed to 3 wherever it stands among
      // them, so the byte order does not matter.
      for (size_t i = at; i < at + 4; ++i) {
        if (bad[i] == 2) {
          bad[i] = 3;
          found = true;
        }
      }
      ASSERT_TRUE(found);
    }
    // An empty creature is made from its tag and given the tank as parent before it reads the
    // record. It is not added to the tank's objects, so the test deletes it itself.
    CQXFObject* fresh = App()->getTagRegistry().createFromTag(tag.c_str());
    ASSERT_NE(fresh, nullptr);
    fresh->setParent(&Tank());
    EXPECT_NE(ReadRecord(*fresh, bad), QX_OK);
    delete fresh;
    // In the breeder case the tank has not been read back yet, and the spawned breeder is still in
    // it.
    ASSERT_EQ(ReadRecord(Tank(), good), QX_OK);
  }
}

}  // namespace
