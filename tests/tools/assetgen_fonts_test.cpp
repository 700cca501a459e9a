#include "tools/assetgen/assetgen_fonts.h"

#include <string>

#include "tests/tools/assetgen_fixture.h"
#include "tools/lib/resbuild.h"

namespace {

using AssetgenFontsTest = AssetgenFolder;

const std::string kHead =
    "face /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf\n"
    "font 274 set 3 size 7 height 6 baseline 5 capitals 5 fill #FFFFFF #E0F4FF outline none glyphs digits\n";

// A digit drawn in place of the face's makes the font's sheet like any other.
TEST_F(AssetgenFontsTest, ADrawnDigitStandsInTheFontsSheet) {
  write("fonts.txt", kHead + "drawn 274 1 .... ..#. .##. ..#. ..#. .###\n");
  QXResDatabaseBuilder db;
  std::string error;
  ASSERT_TRUE(AssetgenAddFonts(dir, db, error)) << error;
  EXPECT_TRUE(db.has(QXFourCC("qBST"), 3));
}

// A drawing that cannot be a glyph of its font stops the fonts, naming its line.
TEST_F(AssetgenFontsTest, AFaultyDrawingSaysWhatIsWrong) {
  const struct {
    std::string line, error;
  } cases[] = {
      {"drawn 274 1 .... ..#. .##. ..#. .###", "a glyph of font 274 has 6 rows"},
      {"drawn 274 1 .... ..#. .##. ..#. ..#. .###.", "every row is as wide as the first"},
      {"drawn 274 1 .... ..#. .##. ..#. ..x. .###", "every row is as wide as the first"},
      {"drawn 274 A .... ..#. .##. ..#. ..#. .###", "font 274 holds only digits"},
      {"drawn 200 1 .... ..#. .##. ..#. ..#. .###", "font 200 is not described above"},
      {"drawn 274 12 .... ..#. .##. ..#. ..#. .###", "expected drawn <font id> <character> <row>..."},
      {"drawn 274 1 .... ..#. .##. ..#. ..#. .###\ndrawn 274 1 .... ..#. .##. ..#. ..#. .###", "the character is drawn twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    write("fonts.txt", kHead + c.line + "\n");
    QXResDatabaseBuilder db;
    std::string error;
    EXPECT_FALSE(AssetgenAddFonts(dir, db, error));
    EXPECT_NE(error.find("fonts.txt:"), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
