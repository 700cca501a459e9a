/*
 * Checks that a text manifest and direct calls to the builder give the same database, byte for
 * byte, and that a faulty manifest is refused with an exact message. The manifest goes through
 * QXResBuildFromManifest into a QXResDatabaseBuilder; the direct calls fill a second builder with
 * the same resources in the same order. Some string formats are also compared with bytes written
 * out by hand, since two builders that share a writer would share its mistakes.
 */
#include "tools/lib/resbuild.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/host/host_test_folder.h"
#include "tools/lib/resbuild_qgml.h"
#include "tools/lib/resbuild_qril.h"
#include "tools/lib/resbuild_qstb.h"
#include "tools/lib/resbuild_qstr.h"

namespace {

TEST(ResBuild, ManifestGivesTheSameFileAsTheCalls) {
  const std::string dir = HostTestFolder("resbuild").string();
  std::ofstream(dir + "/blob.bin", std::ios::binary) << "BLOB";
  const std::string manifest = R"(# game assets
database Glimmer-Assets type QRES creator QxGD
resource qDAT 1 bytes de ad BE ef
resource qDAT 2 text "two words\n"
resource qDAT 3 u16 1 -2 0xFFFF
resource qDAT 4 u32 'QRES' 7
resource qPLN 5 file blob.bin
resource qSTR 100 {
  "caf\u00e9"
}
resource qRIL 1 {
  0 qPLN 0 10 11   # any mode, any language
  69 qPLN 1031 12 13
}
resource qGML 0 {
  mode 69 16 320 240
  mode 67
}
resource qSTH 0 {
  blocks 2
  set 1033 0 1000
  100 "Hello"
  101 "World"
  set 1031 2 1100
  100 "Hallo"
}
)";
  std::string text = manifest;
  // The raw string keeps the escape as six characters, so they are replaced here by the two UTF-8
  // bytes of é.
  text.replace(text.find("\\u00e9"), 6, "\xC3\xA9");
  QXResDatabaseBuilder fromManifest;
  std::string error;
  ASSERT_TRUE(QXResBuildFromManifest(text, dir, fromManifest, error)) << error;

  QXResDatabaseBuilder byCalls("Glimmer-Assets");
  byCalls.add(QXFourCC("qDAT"), 1, {0xDE, 0xAD, 0xBE, 0xEF});
  byCalls.add(QXFourCC("qDAT"), 2, {'t', 'w', 'o', ' ', 'w', 'o', 'r', 'd', 's', '\n'});
  // Numbers are stored with the high byte first, and -2 becomes 0xFFFE.
  byCalls.add(QXFourCC("qDAT"), 3, {0, 1, 0xFF, 0xFE, 0xFF, 0xFF});
  byCalls.add(QXFourCC("qDAT"), 4, {'Q', 'R', 'E', 'S', 0, 0, 0, 7});
  byCalls.add(QXFourCC("qPLN"), 5, {'B', 'L', 'O', 'B'});
  byCalls.add(QXFourCC("qSTR"), 100, QXResStringResource("caf\xC3\xA9"));
  byCalls.add(QXFourCC("qRIL"), 1, QXResRemapTable({{0, QXFourCC("qPLN"), 0, 10, 11}, {69, QXFourCC("qPLN"), 1031, 12, 13}}));
  // The manifest gives no depth or size for mode 67, which means 16, 0 and 0.
  byCalls.add(QXFourCC("qGML"), 0, QXResModeList({{69, 16, 320, 240}, {67, 16, 0, 0}}));
  ASSERT_TRUE(QXResAddStringSets(byCalls, 0, 2, {{1033, 0, 1000, {{100, "Hello"}, {101, "World"}}}, {1031, 2, 1100, {{100, "Hallo"}}}}, error));
  EXPECT_EQ(fromManifest.bytes(), byCalls.bytes());

  // Spot checks of the structured formats.
  EXPECT_EQ(QXResStringResource("caf\xC3\xA9\xE2\x82\xAC"), (std::vector<u8>{'c', 'a', 'f', 0xE9, 0x80, 0}));
  const std::vector<u8> header = QXResStringHeader(2, {{1033, 0, 1000, {}}});
  // 1033 is 0x0409 and 1000 is 0x03E8, again high byte first.
  EXPECT_EQ(header, (std::vector<u8>{0, 2, 0, 0, 1, 0x04, 0x09, 0, 0x03, 0xE8}));
  std::vector<u8> block;
  ASSERT_TRUE(QXResStringBlock({{101, "World"}, {100, "Hi"}}, block, error));
  // After the count come six bytes for each string: id, offset and length without the zero. Two
  // strings give 1 + 2 * 6 = 13 as the first offset, and "Hi" with its zero puts "World" at 16.
  // The entries are sorted by id, although 101 was passed first.
  EXPECT_EQ(block, (std::vector<u8>{2, 0, 100, 0, 13, 0, 2, 0, 101, 0, 16, 0, 5, 'H', 'i', 0, 'W', 'o', 'r', 'l', 'd', 0}));
  std::filesystem::remove_all(dir);
}

TEST(ResBuild, ManifestFaultsNameTheirLine) {
  struct Case {
    const char* manifest;
    const char* error;
  } cases[] = {
      {"resource qDAT 1 bytes 00\n", "line 1: no database line"},
      {"database D\nresource qDAT 70000 bytes 00\n", "line 2: resource <4cc> <id> <content>"},
      {"database D\nresource qDAT 1 bytes 100\n", "line 2: bad number '100'"},
      {"database D\nresource qDAT 1 bytes 00\nresource qDAT 1 text \"x\"\n", "line 3: duplicate resource"},
      {"database D\nresource qDAT 1 {\n}\n", "line 2: no structured writer for this type"},
      {"database D\nresource qRIL 1 {\n  0 qPLN 0 10\n}\n", "line 2: line 3: expected <mode> <type> <language> <id> <replacement>"},
      {"database D\nresource qSTH 0 {\n  set 1033 0 0\n}\n", "line 2: a string header needs at least one block"},
      {"database D\nresource qSTR 1 {\n", "line 2: block not closed with }"},
      {"database D\nresource qDAT 1 text \"open\n", "line 2: unterminated quoted text"},
      {"database D\nresource qDAT 1 file missing.bin\n", "line 2: cannot read ./missing.bin"},
      {"database ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456\n", "line 1: a database name has at most 31 characters"},
  };
  // A fault inside a block gives two line numbers, the line that opens the block and then the
  // faulty one; an unclosed block is reported where it opens. Bytes are hexadecimal, so 100 is 256
  // and does not fit. The long database name has 33 characters.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manifest);
    QXResDatabaseBuilder db;
    std::string error;
    EXPECT_FALSE(QXResBuildFromManifest(c.manifest, ".", db, error));
    // The whole message is compared, so a change of wording in the builder has to be made here as
    // well.
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
