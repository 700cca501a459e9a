#include "tools/assetgen/assetgen_fonts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/qx_status.h"
#include "game/data/fonts/app_font_glyphs.h"
#include "platform/qx_blob.h"
#include "platform/qx_raster.h"
#include "platform/qx_shell.h"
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

// The body and message fonts draw a j's hook over the glyph before it, as the font manager lays them
// out (each glyph at the pen, the pen then on by its width and the spacing of -1): "ej" sets its stem
// and the pen after it where "ei" does, and the hook keeps its ink.
TEST(AssetgenFonts, AJsHookHangsIntoTheGlyphBeforeIt) {
  QXResDatabaseBuilder db;
  std::string error;
  ASSERT_TRUE(AssetgenAddFonts(std::filesystem::path(QX_TEST_SOURCE_DIR) / "game/data/fonts", db, error)) << error;
  QXGetAppInfo().blobMapSize = 4000;
  ASSERT_EQ(QXAllocBlobTables(), QX_OK);
  auto index = [](char16_t c) { return static_cast<u16>(std::u16string_view(kAppFontCharacters).find(c)); };
  for (const auto& [font, set] : {std::pair<u16, u16>{100, 1}, {200, 2}}) {
    SCOPED_TRACE(font);
    const auto resource = std::find_if(db.resources.begin(), db.resources.end(),
                                       [id = set](const QXResBuildResource& r) { return r.type == QX_TYPE_QBST && r.id == id; });
    ASSERT_NE(resource, db.resources.end());
    QXBlobSet sheet;
    ASSERT_EQ(sheet.loadFromMemory(resource->data, false), QX_OK);
    const QXBlob* e = QXGetBlobById(AppFontGlyphBlob(font, index(u'e')));
    const QXBlob* i = QXGetBlobById(AppFontGlyphBlob(font, index(u'i')));
    const QXBlob* j = QXGetBlobById(AppFontGlyphBlob(font, index(u'j')));
    ASSERT_TRUE(e && i && j);
    EXPECT_EQ(j->width, i->width);  // the pen after "ej" and "ei"
    // The two words on black; the fill is white and the outline dark, so the brightest column of a
    // row is its stroke's.
    const i32 width = e->width + j->width, height = e->height;
    auto word = [&](const QXBlob* second) {
      std::vector<u16> pixels(static_cast<size_t>(width * height), 0);
      const QXBlobTarget target{pixels.data(), nullptr, width, width, height};
      QXBlitBlob(target, e, 0, 0, nullptr, 0, QX_ALPHA_OPAQUE);
      QXBlitBlob(target, second, e->width - 1, 0, nullptr, 0, QX_ALPHA_OPAQUE);
      return pixels;
    };
    auto brightest = [&](const std::vector<u16>& pixels, i32 row, i32 from, i32 to) {
      const auto first = pixels.begin() + row * width;
      return static_cast<i32>(std::max_element(first + from, first + to, [](u16 a, u16 b) { return (a & 0x07E0) < (b & 0x07E0); }) - first);
    };
    const std::vector<u16> ej = word(j), ei = word(i);
    const i32 stemRow = 9;  // two rows above the baseline, below the x-height
    const i32 stem = brightest(ei, stemRow, e->width, width);
    EXPECT_EQ(brightest(ej, stemRow, e->width, width), stem);
    // The hook's end, on the font's last row, lies on the e's last column.
    EXPECT_EQ(brightest(ej, height - 1, 0, width), e->width - 1);
    sheet.unload();
  }
  QXResetBlobGlobals();
  QXGetAppInfo().blobMapSize = 0;
}

}  // namespace
