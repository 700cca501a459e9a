/*
 * Builds whole asset packs into scratch folders and looks at the files that come out. One test
 * builds the game's own sources twice and wants equal bytes, so output may depend on nothing but
 * the sources. The other adds a faulty screen to a copy of the sources and wants an error and no
 * database.
 */
#include "tools/assetgen/assetgen_pack.h"

#include <fstream>
#include <iterator>

#include "tests/tools/assetgen_fixture.h"

namespace {

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using AssetgenPackTest = AssetgenFolder;

TEST_F(AssetgenPackTest, SameSourcesGiveTheSameBytes) {
  const std::filesystem::path game = std::filesystem::path(QX_TEST_SOURCE_DIR) / "game";
  AssetgenResult first, second;
  std::string error;
  ASSERT_TRUE(AssetgenBuildPack(game, dir / "a", dir / "a", first, error)) << error;
  ASSERT_TRUE(AssetgenBuildPack(game, dir / "b", dir / "b", second, error)) << error;
  ASSERT_FALSE(first.databases.empty());
  for (const auto& db : first.databases) {
    const std::string a = contents(dir / "a" / db.file);
    EXPECT_EQ(a.size(), db.bytes) << db.file;
    // Compared as a bool, since EXPECT_EQ would print both databases' bytes on a mismatch.
    EXPECT_TRUE(a == contents(dir / "b" / db.file)) << db.file << " differs between two builds";
  }
  for (const char* generated : {"app_layout_fixed.inc", "app_layout_free.inc", "app_layout_names.h", "app_sound_names.h",
                                "app_menu_names.h", "app_form_names.h", "app_gadget_names.h", "app_text_names.h",
                                "app_anim_table.inc", "app_anim_names.h", "app_blob_names.h", "app_sprite_set_names.h"}) {
    // contents() gives an empty string for a file it cannot open, so two missing headers would
    // pass the comparison below without this check.
    EXPECT_FALSE(contents(dir / "a" / generated).empty()) << generated;
    EXPECT_EQ(contents(dir / "a" / generated), contents(dir / "b" / generated)) << generated;
  }
}

TEST_F(AssetgenPackTest, AFaultyScreenStopsThePack) {
  std::filesystem::create_directories(dir / "game/data");
  // The recursive option is needed for the folders; layout_fixed.txt is a single file and copies
  // with the same call.
  for (const char* part : {"text", "fonts", "screens", "layout_fixed.txt"}) {
    std::filesystem::copy(std::filesystem::path(QX_TEST_SOURCE_DIR) / "game/data" / part, dir / "game/data" / part,
                          std::filesystem::copy_options::recursive);
  }
  write("game/data/screens/zz_broken.txt", "form 9999\nsize 10 auto\nslider 1 at 0 0 step 300\n");
  AssetgenResult result;
  std::string error;
  EXPECT_FALSE(AssetgenBuildPack(dir / "game", dir / "out", dir / "out", result, error));
  EXPECT_NE(error.find("zz_broken.txt:3: '300' is no step"), std::string::npos) << error;
  // A failed build must not leave a database behind that could be taken for a good one.
  EXPECT_FALSE(std::filesystem::exists(dir / "out/Glimmerdrench.pdb"));
}

}  // namespace
