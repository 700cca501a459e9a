/*
 * Checks how lines of an id and a name become a header of typed constants, and which lines are
 * refused. Each test writes a small names file, reads it into an AssetgenNames made with a prefix
 * and a constant type, then looks at the header text or the error. The id list given to the reader
 * says which ids may be named.
 */
#include "tools/assetgen/assetgen_names.h"

#include "tests/tools/assetgen_fixture.h"

namespace {

using AssetgenNamesTest = AssetgenFolder;

TEST_F(AssetgenNamesTest, ANamesFileBecomesTheCodesConstants) {
  AssetgenNames names("TEXT_", "u16");
  std::string error;
  const auto file = write("names.txt", "# the strings the code shows\n2236 TEXT_USER_ADD_FAILED\n\n2700 TEXT_HINT_SHIELDED\n");
  // Id 2701 has no name in the file and the read still succeeds, so ids may stay unnamed.
  ASSERT_TRUE(AssetgenReadNames(file, {2236, 2700, 2701}, names, error)) << error;
  EXPECT_EQ(names.headerText("The strings", "game/data/text/names.txt"),
            "// The strings (made by assetgen from game/data/text/names.txt).\n#pragma once\n\n"
            "#include \"base/qx_types.h\"\n\n"
            "constexpr u16 TEXT_USER_ADD_FAILED = 2236;\nconstexpr u16 TEXT_HINT_SHIELDED = 2700;\n");
}

TEST_F(AssetgenNamesTest, FaultsNameFileAndLine) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"2236", "expected <id> <name>"},
      {"2236 TEXT_A TEXT_B", "expected <id> <name>"},
      {"two TEXT_A", "expected <id> <name>"},
      {"2999 TEXT_UNKNOWN", "there is no id 2999 to name"},
      {"2000 TEXT_EARLIER", "kept sorted by id, each id once"},
      {"2236 TEXT_AGAIN", "kept sorted by id, each id once"},
      {"2700 TEXT_FIRST", "the name TEXT_FIRST is given twice"},
      {"2700 HINT_SHIELDED", "'HINT_SHIELDED' is no name"},
  };
  for (const Case& c : cases) {
    AssetgenNames names("TEXT_", "u16");
    std::string error;
    const auto file = write("names.txt", std::string("2236 TEXT_FIRST\n") + c.line + "\n");
    EXPECT_FALSE(AssetgenReadNames(file, {2000, 2236, 2700}, names, error)) << c.line;
    EXPECT_NE(error.find(file.string() + ":2: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
