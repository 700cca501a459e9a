/*
 * Feeds small animation lists to AssetgenReadAnimations and checks both things it makes: the text
 * of the table's rows and the constants that name them. A second test gives it faulty rows and
 * checks that the reading fails with a message naming the file, the line and the fault.
 */
#include "tools/assetgen/assetgen_anims.h"

#include "tests/tools/assetgen_fixture.h"

namespace {

using AssetgenAnimsTest = AssetgenFolder;

// The row number and name go into the constants and the rest into the table. A time written as c
// becomes -1, and a row without offsets gets an empty list. The last row has 15 offsets, the most
// that are allowed.
TEST_F(AssetgenAnimsTest, RowsBecomeTheTableAndTheirNames) {
  AssetgenAnimations animations;
  std::string error;
  const auto file = write("animations.txt",
                          "# row name first-blob time loop offsets\n"
                          "0 ANIM_EMPTY 2187 c once\n"
                          "1 ANIM_GUPPY_SMALL_SWIM 2600 c loop 1 2 3 4 5 3\n"
                          "2 ANIM_GUPPY_SMALL_TURN 2605 6 pingpong -1 -2\n"
                          "3 ANIM_BUBBLE 2500 18 hold 4 3 2 1 1 1 1 1 1 1 1 1 1 1 1\n");
  ASSERT_TRUE(AssetgenReadAnimations(file, animations, error)) << error;
  EXPECT_EQ(animations.tableText,
            "{2187, -1, ANIM_ONCE, {}},\n"
            "{2600, -1, ANIM_LOOP, {1, 2, 3, 4, 5, 3}},\n"
            "{2605, 6, ANIM_PING_PONG, {-1, -2}},\n"
            "{2500, 18, ANIM_HOLD, {4, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},\n");
  const std::string names = animations.names.headerText("The rows", "game/data/animations.txt");
  EXPECT_NE(names.find("constexpr i32 ANIM_EMPTY = 0;\nconstexpr i32 ANIM_GUPPY_SMALL_SWIM = 1;\n"), std::string::npos)
      << names;
}

TEST_F(AssetgenAnimsTest, FaultsNameFileAndLine) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"1 ANIM_B 2600 c", "expected <row> <name>"},
      {"1 ANIM_B 2600 -1 loop 1", "expected <row> <name>"},
      {"1 ANIM_B 40000 c loop 1", "expected <row> <name>"},
      {"2 ANIM_B 2600 c loop 1", "row 2 where row 1 comes"},
      {"0 ANIM_B 2600 c loop 1", "row 0 where row 1 comes"},
      {"1 ANIM_B 2600 c spin 1", "'spin' is no loop"},
      {"1 ANIM_B 2600 c loop 1 0 2", "'0' is no frame offset"},
      {"1 ANIM_B 2600 c loop 200", "'200' is no frame offset"},
      {"1 ANIM_B 2600 c loop 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "15 frames at most"},
      {"1 ANIM_A 2600 c loop 1", "the name ANIM_A is given twice"},
      {"1 GUPPY 2600 c loop 1", "'GUPPY' is no name"},
  };
  for (const Case& c : cases) {
    AssetgenAnimations animations;
    std::string error;
    const auto file = write("animations.txt", std::string("0 ANIM_A 2187 c once\n") + c.line + "\n");
    EXPECT_FALSE(AssetgenReadAnimations(file, animations, error)) << c.line;
    EXPECT_NE(error.find(file.string() + ":2: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
