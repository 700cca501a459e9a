/*
 * Checks how a language's text file becomes strings, which lines are refused, and how several
 * languages are put together. AssetgenReadStrings handles one file; AssetgenReadLanguages reads a
 * folder of them and holds every language to the ids in 1033.txt. AssetgenAddStrings then turns
 * the languages into string resources.
 */
#include "tools/assetgen/assetgen_text.h"

#include "tests/tools/assetgen_fixture.h"
#include "tools/lib/resbuild.h"

namespace {

using AssetgenTextTest = AssetgenFolder;

TEST_F(AssetgenTextTest, LinesBecomeStrings) {
  AssetgenStrings strings;
  std::string error;
  // Blanks around a text are dropped unless quotes keep them, and quotes are also the way to write
  // an empty string. The carriage return goes too. A # after an id is part of the text, and the
  // no-break space before the last ! survives.
  const auto file = write("1033.txt",
                          "# English\n"
                          "\n"
                          "10 Plain text  \n"
                          "11   Two\\nlines\n"
                          "12 \"  kept blanks \"\n"
                          "13 \"\"\n"
                          "14 Größe #a\r\n"
                          "15 Œuf et cœur\u00a0!\n");
  ASSERT_TRUE(AssetgenReadStrings(file, strings, error)) << error;
  EXPECT_EQ(strings, (AssetgenStrings{{10, "Plain text"},
                                      {11, "Two\nlines"},
                                      {12, "  kept blanks "},
                                      {13, ""},
                                      {14, "Größe #a"},
                                      {15, "Œuf et cœur\u00a0!"}}));
}

TEST_F(AssetgenTextTest, BadLinesNameFileAndLine) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"abc Text", "expected <string id> <text>"},
      {"70000 Text", "expected <string id> <text>"},
      {"12", "has no text"},
      {"12 \"open", "must end with a quote"},
      {"12 Bad \\q escape", "a backslash only starts a line break"},
      {"12 Snow ☃", "outside the Windows-1252 code page"},
      {"12 Stop; go", "has ';', which the game's fonts do not draw"},
      {"12 Say \"hi\"", "has '\"'"},
      {"12 Tag #1", "has '#'"},
      {"5 Again", "given twice"},
  };
  for (const Case& c : cases) {
    AssetgenStrings strings;
    std::string error;
    const auto file = write("1033.txt", std::string("5 Fine\n") + c.line + "\n");
    EXPECT_FALSE(AssetgenReadStrings(file, strings, error)) << c.line;
    EXPECT_NE(error.find(file.string() + ":2: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(AssetgenTextTest, EveryLanguageHoldsTheEnglishIds) {
  write("text/1033.txt", "1 One\n2 Two\n");
  write("text/1031.txt", "1 Eins\n");
  AssetgenLanguages languages;
  std::string error;
  EXPECT_FALSE(AssetgenReadLanguages(dir / "text", languages, error));
  EXPECT_NE(error.find("1031.txt: string 2 of 1033.txt is missing"), std::string::npos) << error;

  // Ids have to match both ways: first German lacked string 2, now it has a string 3 that English
  // does not.
  write("text/1031.txt", "1 Eins\n2 Zwei\n3 Drei\n");
  EXPECT_FALSE(AssetgenReadLanguages(dir / "text", languages, error));
  EXPECT_NE(error.find("string 3 is not in 1033.txt"), std::string::npos) << error;

  write("text/1031.txt", "1 Eins\n2 Zwei\n");
  write("text/names.txt", "2 TEXT_TWO\n");  // the names file is no language
  ASSERT_TRUE(AssetgenReadLanguages(dir / "text", languages, error)) << error;
  // languages has been through two failed reads by now and must still end up with just these two.
  EXPECT_EQ(languages.size(), 2u);
  QXResDatabaseBuilder db;
  ASSERT_TRUE(AssetgenAddStrings(languages, db, error)) << error;
  EXPECT_TRUE(db.has(QXFourCC("qSTH"), 0));
  EXPECT_TRUE(db.has(QXFourCC("qSTB"), 1));       // German string 1: the sets go by language id
  EXPECT_TRUE(db.has(QXFourCC("qSTB"), 32 + 2));  // English string 2: 32 blocks a set
}

}  // namespace
