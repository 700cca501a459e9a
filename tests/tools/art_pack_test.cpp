/*
 * Runs the art step of the asset generator, from set lists, descriptions and SVG drawings to
 * resources in a database, and reads sprite sets back with the game's own loader. One test takes
 * the game's real art and holds it against the animation table; others write small sources into a
 * temporary folder and check square-screen versions, error texts, generated names and shared ids.
 * ArtReadSets yields the set list alone, while AssetgenAddArt goes on to the resources. The last
 * test calls the drawing code directly, changing parts of an SVG and looking at which pixels are
 * lit.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/qx_bytes.h"
#include "base/qx_status.h"
#include "game/world/app_anim_table.h"
#include "platform/qx_blob.h"
#include "platform/qx_picture.h"
#include "platform/qx_shell.h"
#include "tests/tools/assetgen_fixture.h"
#include "tools/assetgen/art_pack.h"
#include "tools/assetgen/art_render.h"
#include "tools/assetgen/art_sets.h"

namespace {

// Returns null when there is no match. The pointer leads into db.resources, so db must outlive it
// and take in no further resource while it is used.
const QXResBuildResource* findResource(const QXResDatabaseBuilder& db, u32 type, u16 id) {
  for (const QXResBuildResource& r : db.resources)
    if (r.type == type && r.id == id) return &r;
  return nullptr;
}

// Blob ids and sizes of a written sprite set, read by the game's loader.
std::map<i32, std::pair<i32, i32>> loadedBlobs(const QXResBuildResource& resource) {
  // The loader works on global blob tables, whose sizes have to be set before QXAllocBlobTables.
  // They are reset on both sides of the load, and the sizes go back to 0, so nothing carries over
  // from one set to the next. A set that fails to load gives an empty map, not a test failure, so
  // the callers' lookups have to notice it.
  QXResetBlobGlobals();
  QXGetAppInfo().blobMapSize = 4000;
  QXGetAppInfo().blobSetSlots = 4;
  std::map<i32, std::pair<i32, i32>> blobs;
  QXBlobSet set;
  if (QXAllocBlobTables() == QX_OK && set.loadFromMemory(resource.data, false) == QX_OK) {
    for (i32 i = 0; i < set.count(); ++i) blobs[set.blob(i)->blobId] = {set.blob(i)->width, set.blob(i)->height};
  }
  set.unload();
  QXResetBlobGlobals();
  QXGetAppInfo().blobMapSize = 0;
  QXGetAppInfo().blobSetSlots = 0;
  return blobs;
}

using ArtPackTest = AssetgenFolder;

TEST_F(ArtPackTest, TheGameArtDrawsEveryFrameOfEveryAnimationRow) {
  const std::filesystem::path art = std::filesystem::path(QX_TEST_SOURCE_DIR) / "game/art";
  QXResDatabaseBuilder db("Art");
  std::string error;
  ASSERT_TRUE(AssetgenAddArt(art, db, error)) << error;
  ArtSetMap map;
  ASSERT_TRUE(ArtReadSets(art / "sets.txt", map, error)) << error;
  std::map<i32, std::pair<i32, i32>> blobs;
  for (const ArtSet& set : map.sets) {
    // Font sets are listed in sets.txt but get no sprite set from the art step, so their absence
    // is expected here.
    EXPECT_EQ(db.has(QX_TYPE_QBST, set.id), !set.fonts) << "set " << set.id;
    // merge keeps the entry already present, so a blob held by two sets stays at the size the
    // earlier set gave it.
    if (const QXResBuildResource* written = findResource(db, QX_TYPE_QBST, set.id)) blobs.merge(loadedBlobs(*written));
  }

  // Every frame that a row of the animation table names is drawn (the help pages show rows that
  // nothing else in the game plays), and so is the blob that rises from Zadezi when its choice is refused.
  for (i32 row = 1; row < ANIM_ROW_COUNT; ++row) {
    const AnimDef& def = AnimDefTable[row];
    for (i8 k : def.offsets) {
      if (k == 0) break;
      // Offsets count from 1 and their sign does not change which blob is meant, while 0 ends the
      // row. A base of 2605 with the offset -2 gives 2605 + 2 - 1 = 2606.
      const i32 id = def.baseBlob + (k > 0 ? k : -k) - 1;
      ASSERT_TRUE(blobs.count(id)) << "row " << row << " blob " << id;
      EXPECT_GT(blobs.at(id).first, 0);
    }
  }
  EXPECT_TRUE(blobs.count(1244));
  EXPECT_EQ(blobs.at(2600), blobs.at(2750)) << "small swims and dies at one size";
  EXPECT_LT(blobs.at(2600).first, blobs.at(2610).first) << "the stages grow";
  EXPECT_LT(blobs.at(2610).first, blobs.at(2620).first);
}

TEST_F(ArtPackTest, SquareVersionsAreRemappedForTheSquareScreen) {
  write("art/dot.svg",
        "<svg xmlns='http://www.w3.org/2000/svg' width='320' height='40'><rect id='r' width='320' height='40' fill='#ff0000'/>"
        "<rect x='40' width='10' height='40' fill='#0000ff'/></svg>");
  // The view takes the whole 320x40 drawing and makes it 32x4, or 24x4 for the square screen. Blob
  // 5 keeps its id in both versions; only the set's id is shifted by kArtSquareIdOffset.
  write("art/dot.art", "svg dot.svg\nformat 4444\nview v 0 0 320 40 32x4 square 24x4\nblob 5 v\n");
  write("art/sets.txt", "set 7 screen 5 dot.art\npicture 3 dot.svg\n");
  QXResDatabaseBuilder db("Art");
  std::string error;
  ASSERT_TRUE(AssetgenAddArt(dir / "art", db, error)) << error;
  ASSERT_TRUE(db.has(QX_TYPE_QBST, 7));
  ASSERT_TRUE(db.has(QX_TYPE_QBST, 7 + kArtSquareIdOffset));
  EXPECT_EQ(loadedBlobs(*findResource(db, QX_TYPE_QBST, 7)).at(5).first, 32);
  EXPECT_EQ(loadedBlobs(*findResource(db, QX_TYPE_QBST, 7 + kArtSquareIdOffset)).at(5).first, 24);
  // The picture: 320 wide, its square version 240.
  const QXResBuildResource* wide = findResource(db, QX_TYPE_QPLN, 3);
  const QXResBuildResource* square = findResource(db, QX_TYPE_QPLN, 3 + kArtSquareIdOffset);
  ASSERT_TRUE(wide && square);
  auto widthOf = [](const QXResBuildResource& picture) {
    QXByteReader r(picture.data);
    // The picture's width is a big-endian 16-bit value at byte 10.
    r.seek(10);
    return r.u16be();
  };
  EXPECT_EQ(widthOf(*wide), 320);
  EXPECT_EQ(widthOf(*square), 240);
  // Two remaps for mode 67: the set and the picture.
  const QXResBuildResource* remaps = findResource(db, QXFourCC("qRIL"), 1);
  ASSERT_NE(remaps, nullptr);
  QXByteReader r(remaps->data);
  // The number of remaps follows the first two bytes.
  r.skip(2);
  EXPECT_EQ(r.i16be(), 2);
}

TEST_F(ArtPackTest, FaultsNameTheFileAndLine) {
  write("art/fish.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><g id='tail'><rect width='5' height='5'/></g></svg>");
  write("art/bad.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><g id='tail'></svg>");
  struct Case {
    const char* sets;
    const char* description;
    const char* expected;
  } cases[] = {
      {"set 1 10-19 a.art\n", "svg fish.svg\nview v 0 0 20 10 20x10\nblob 10 v | tail spin 3\n", "a.art:3:"},
      {"set 1 10-19 a.art\n", "svg fish.svg\nview v 0 0 20 10 20x10\nframes 10 v 3 | tail rotate 1 2\n", "a.art:3: 'tail rotate' takes 1 or 3"},
      {"set 1 10-19 a.art\n", "svg fish.svg\nblob 10 w\n", "a.art:2: unknown view 'w'"},
      {"set 1 10-19 a.art\n", "svg fish.svg\n\nblob 25 box 0 0 4 4\n", "a.art:3: blob 25 is not among the ids of set 1"},
      {"set 1 10-19 a.art\n", "svg fish.svg\nblob 10 box 0 0 4 4 | fin rotate 5\n", "a.art:2: fish.svg: the drawing has no part 'fin'"},
      {"set 1 10-19 a.art\n", "svg bad.svg\nblob 10 box 0 0 4 4\n", "a.art:2: bad.svg:"},
      {"set 1 10-19\nset 2 15-30\n", "", "sets.txt:2: blob 15 is in set 2 and set 1"},
      {"set 1 10-19\nset 2 fonts 1-2\nset 3 screen 0-4000\n", "", "sets.txt:3: bad blob id range"},
      {"set 1 10-19\npicture 3 fish.svg\n", "", "sets.txt:2: fish.svg: a picture is 320 pixels wide"},
      {"set 1 SPRITE_SET_FISH\n", "", "sets.txt:1: set 1 holds no blob ids"},
      {"set 1 SPRITE_SET_FISH 10-19\nset 2 SPRITE_SET_FISH 20-29\n", "", "sets.txt:2: the name SPRITE_SET_FISH is given twice"},
      {"set 1 SPRITE_SET_fish 10-19\n", "", "sets.txt:1: 'SPRITE_SET_fish' is no name"},
      {"set 1 10-19 a.art\n", "svg fish.svg\nblob 10 box 0 0 4 4\nname 11 BLOB_TAIL\n", "a.art:3: blob 11 is not drawn here"},
      {"set 1 10-19 a.art\n", "svg fish.svg\nblob 10 box 0 0 4 4\nname 10 BLOB_A\nname 10 BLOB_B\n",
       "a.art:4: blob 10 is named BLOB_A already (a.art:3)"},
      {"set 1 10-19 a.art\n", "svg fish.svg\nblob 10 box 0 0 4 4\nblob 11 box 0 0 4 4\nname 10 BLOB_A\nname 11 BLOB_A\n",
       "a.art:5: the name BLOB_A is given twice"},
      {"set 1 10-19 a.art\n", "svg fish.svg\nblob 10 box 0 0 4 4\nname 10 tail\n", "a.art:3: 'tail' is no name"},
  };
  for (const Case& c : cases) {
    write("art/sets.txt", c.sets);
    write("art/a.art", c.description);
    QXResDatabaseBuilder db("Art");
    std::string error;
    // A new name list for each case, because a name left from an earlier case could be reported as
    // given twice.
    AssetgenNames names = AssetgenBlobNames();
    EXPECT_FALSE(AssetgenAddArt(dir / "art", db, error, &names)) << c.description;
    // The expected text may stand anywhere in the message, so an entry such as "a.art:3:" checks
    // the place and leaves the wording open.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST_F(ArtPackTest, BlobNamesComeInIdOrderOnceEachThoughTwoDescriptionsNameABlob) {
  write("art/fish.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><rect width='5' height='5'/></svg>");
  write("art/a.art", "svg fish.svg\nblob 12 box 0 0 4 4\nblob 10 box 0 0 4 4\nname 12 BLOB_HIGH\nname 10 BLOB_LOW\n");
  write("art/b.art", "svg fish.svg\nblob 12 box 0 0 4 4\nname 12 BLOB_HIGH\n");
  // Both sets hold blob 12, which is a fault unless the sets are declared apart. Giving blob 12
  // the same name in both descriptions is allowed. a.art draws and names 12 before 10, so the
  // header's order of 10, then 12 comes from the ids and not from the sources.
  write("art/sets.txt", "set 1 screen 10-19 a.art\nset 2 screen 12 b.art\napart 1 2\n");
  QXResDatabaseBuilder db("Art");
  std::string error;
  AssetgenNames names = AssetgenBlobNames();
  ASSERT_TRUE(AssetgenAddArt(dir / "art", db, error, &names)) << error;
  const std::string header = names.headerText("blobs", "art");
  EXPECT_NE(header.find("constexpr u16 BLOB_LOW = 10;\nconstexpr u16 BLOB_HIGH = 12;\n"), std::string::npos) << header;
}

TEST_F(ArtPackTest, SetsApartAndFontSheetsMayShareIds) {
  // The two font sets share 3100-3299 with no further word, whereas 74 and 130 share 2030 and need
  // the apart line. Sets not declared apart, such as 0 and 74, count as loaded together.
  write("art/sets.txt", "set 0 fonts 0-99 3100-3299\nset 1 fonts 100-199 3100-3299\nset 74 SPRITE_SET_EGG screen 2030-2033\n"
                        "set 130 SPRITE_SET_EGG_STAGE0 screen 2030\napart 74 130\n");
  ArtSetMap map;
  std::string error;
  ASSERT_TRUE(ArtReadSets(dir / "art/sets.txt", map, error)) << error;
  EXPECT_FALSE(map.loadedTogether(74, 130));
  EXPECT_TRUE(map.loadedTogether(0, 74));
  EXPECT_TRUE(map.find(130)->holds(2030));
  EXPECT_TRUE(map.find(130)->screen) << "the name comes before the set's kind";
  const std::string names = map.names.headerText("sets", "sets.txt");
  EXPECT_NE(names.find("\nconstexpr u16 SPRITE_SET_EGG = 74;\nconstexpr u16 SPRITE_SET_EGG_STAGE0 = 130;\n"), std::string::npos)
      << names;
}

TEST(ArtRender, PartsMoveTurnAndHideInTheirOwnFrame) {
  const std::string drawing =
      "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='4'>"
      "<g id='dot' transform='translate(1 0)'><rect width='1' height='1' fill='#ffffff'/></g></svg>";
  // Returns the pixels that are lit after the changes, as x and y. ArtChangeParts edits the text
  // it is given, so each call starts from a new copy of the drawing. The 8x4 drawing is rendered
  // at 8x4, which makes one unit one pixel.
  auto litPixels = [&](const std::vector<ArtChange>& changes) {
    std::string svg = drawing;
    std::string error;
    ArtImage image;
    EXPECT_TRUE(ArtChangeParts(svg, changes, error)) << error;
    EXPECT_TRUE(ArtRender(svg, 0, 0, 8, 4, 8, 4, image, error)) << error;
    std::set<std::pair<int, int>> lit;
    // The 32 pixels lie row by row, so index 20 is x 4, y 2. The top byte is the alpha, and above
    // 128 a pixel counts as lit, which leaves out faint edges.
    for (int i = 0; i < 32; ++i)
      if ((image.argb[i] >> 24) > 128) lit.insert({i % 8, i / 8});
    return lit;
  };
  using Lit = std::set<std::pair<int, int>>;
  EXPECT_EQ(litPixels({}), (Lit{{1, 0}}));
  // A move applies after the part's own transform.
  EXPECT_EQ(litPixels({{"dot", ArtOp::Move, 3, 2}}), (Lit{{4, 2}}));
  // A half turn about the pivot (2, 1) takes the pixel at 1..2 x 0..1 to 2..3 x 1..2.
  ArtChange turn{"dot", ArtOp::Rotate, 180, 0, 2, 1};
  EXPECT_EQ(litPixels({turn}), (Lit{{2, 1}}));
  // Show with the value 0 hides the part, and the drawing has nothing else to light a pixel.
  EXPECT_TRUE(litPixels({{"dot", ArtOp::Show, 0, 0}}).empty());
}

}  // namespace
