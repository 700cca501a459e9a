/*
 * Checks how resources are found across several sources: which source answers first, how remap
 * records, graphics mode and language redirect a request, and how far damaged tables are read. The
 * lookup tests build databases in memory, write them as .pdb files into the install directory, let
 * a manager collect them by creator and type, and then ask for ids. The files must therefore exist
 * before addSourceDatabases runs, and the mode and language set last govern the lookups that
 * follow. A handle that is found belongs to the caller, who releases it and then deletes it.
 */
#include "platform/qx_resource.h"

#include <memory>

#include "base/qx_bytes.h"
#include "platform/qx_database_fixture.h"
#include "base/qx_status.h"
#include "tools/lib/resbuild.h"
#include "tools/lib/resbuild_qgml.h"
#include "tools/lib/resbuild_qril.h"
#include "tools/lib/resbuild_qstb.h"
#include "tools/lib/resbuild_qstr.h"

namespace {

constexpr u32 kCreator = QXFourCC("QxGD");
constexpr u32 kFrm = QXFourCC("qFRM");
constexpr u32 kPln = QXFourCC("qPLN");

class ResourceTest : public QXStorageTest {
 protected:
  // A manager of the test's own keeps its sources apart from the global one, which only the
  // QXCopyStringResource checks use.
  CQXResourceManager manager;

  // Returns void because ASSERT_TRUE needs it; a failure leaves only this helper, and the calling
  // test goes on.
  void writeAssets(const std::string& dir, QXResDatabaseBuilder& db) { ASSERT_TRUE(db.write(dir + "/" + db.name + ".pdb")); }

  // The first byte of what the manager finds, or -1.
  int firstByte(u32 type, u16 id, u8 remapOnly = 0) {
    QXResource* r = manager.findResource(type, id, remapOnly);
    if (!r) return -1;
    // An empty resource gives -2, so it is not mistaken for a missing one. The byte is read before
    // release, while the data is still held.
    const int b = r->size ? static_cast<const u8*>(r->getData())[0] : -2;
    r->release();
    delete r;
    return b;
  }

  QXString string(u16 id) {
    QXResource* r = manager.findString(id);
    if (!r) return u"<none>";
    // The text is copied out first, because release drops the converted text the pointer refers
    // to.
    QXString text(r->getWideString());
    r->release();
    delete r;
    return text;
  }
};

TEST_F(ResourceTest, DatabasesFoundLaterAnswerFirst) {
  // The third database has another creator code, so the search for kCreator must pass it over even
  // though it holds frame 5.
  QXResDatabaseBuilder a("AssetsA"), b("AssetsB"), other("Other", QXFourCC("QRES"), QXFourCC("Othr"));
  a.add(kFrm, 5, {1});
  a.add(kFrm, 6, {6});
  b.add(kFrm, 5, {2});
  other.add(kFrm, 5, {3});
  writeAssets(install, a);
  writeAssets(install, b);
  writeAssets(install, other);
  manager.addSource(new CQXResourceSourceEXE);
  EXPECT_EQ(manager.addSourceDatabases(kCreator, QX_TYPE_QRES), QX_OK);
  // The executable, AssetsA and AssetsB make three. AssetsB comes later and answers for frame 5,
  // while frame 6 is still reached in AssetsA behind it.
  EXPECT_EQ(manager.sourceCount(), 3u);
  EXPECT_EQ(firstByte(kFrm, 5), 2);
  EXPECT_EQ(firstByte(kFrm, 6), 6);
  EXPECT_EQ(firstByte(kFrm, 7), -1);
  EXPECT_EQ(firstByte(kFrm, QX_NONE), -1);

  CQXResourceManager empty;
  // A search that finds no database at all reports an error.
  EXPECT_EQ(empty.addSourceDatabases(QXFourCC("None"), QX_TYPE_QRES), QX_ERR_GENERAL);
}

TEST_F(ResourceTest, RemapsFollowModeAndLanguage) {
  QXResDatabaseBuilder db("Remaps");
  // A record reads mode, type, language, id asked for, id given instead; 0 as mode or language
  // fits any.
  db.add(QX_TYPE_QRIL, 1,
         QXResRemapTable({
             {0, kPln, 0, 10, 11},     // any mode: no source holds 11
             {0, kPln, 0, 20, 21},     // the mode-0 record comes first and wins
             {67, kPln, 0, 20, 22},
             {69, kPln, 0, 30, 31},    // only in mode 69
             {0, kPln, 1031, 40, 41},  // only in German
         }));
  // Each resource holds its own id as its single byte, so the byte read back tells which id was
  // really loaded.
  for (u16 id : {20, 21, 22, 30, 31, 40, 41}) db.add(kPln, id, {static_cast<u8>(id)});
  writeAssets(install, db);
  manager.addSourceDatabases(kCreator, QX_TYPE_QRES);

  // With remapOnly set, a request that no record redirects finds nothing, even if the id itself
  // exists: 40 in language 0 gives -1. Without it the same request falls back to 40.
  struct Case {
    u16 mode, language, id;
    u8 remapOnly;
    int expected;
  } cases[] = {
      {0, 0, 10, 0, -1}, {0, 0, 10, 1, -1}, {0, 0, 20, 0, 21}, {67, 0, 20, 0, 21}, {0, 0, 30, 0, 30},
      {69, 0, 30, 0, 31}, {69, 0, 30, 1, 31}, {0, 0, 40, 1, -1}, {0, 1031, 40, 0, 41}, {0, 1033, 40, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " language " << c.language << " id " << c.id);
    manager.setGraphicsMode(c.mode, c.language);
    EXPECT_EQ(firstByte(kPln, c.id, c.remapOnly), c.expected);
  }
  // A remap to an id nobody holds falls back to the id asked for.
  db.add(kPln, 10, {10});
  writeAssets(install, db);
  // The manager lets go of its sources and collects them again, so that the rewritten database
  // with plane 10 is the one searched.
  manager.reset();
  manager.addSourceDatabases(kCreator, QX_TYPE_QRES);
  EXPECT_EQ(firstByte(kPln, 10), 10);
  EXPECT_EQ(firstByte(kPln, 10, 1), -1);
}

TEST_F(ResourceTest, GraphicsModesOfAllSourcesWithoutDuplicates) {
  QXResDatabaseBuilder a("ModesA"), b("ModesB");
  a.add(QX_TYPE_QGML, 0, QXResModeList({{69, 16, 320, 240}, {67, 16, 240, 240}}));
  std::vector<u8> withRemainder = QXResModeList({{67}, {70}});
  // One byte too many makes an incomplete record at the end, which must not turn into a mode.
  withRemainder.push_back(0xEE);
  b.add(QX_TYPE_QGML, 0, withRemainder);
  writeAssets(install, a);
  writeAssets(install, b);
  manager.addSourceDatabases(kCreator, QX_TYPE_QRES);
  // Modes keep the order in which they are met: 69 and 67 from the first database, then 70, as the
  // second 67 is already listed.
  EXPECT_EQ(manager.graphicsModes(), (std::vector<u16>{69, 67, 70}));
  EXPECT_EQ(manager.isGraphicsModeAvailable(70), 1);
  EXPECT_EQ(manager.isGraphicsModeAvailable(68), 0);
  manager.setGraphicsMode(69, 1033);
  EXPECT_EQ(manager.graphicsModes(), (std::vector<u16>{69, 67, 70}));
}

TEST_F(ResourceTest, StringSetsAreChosenByLanguageAndMode) {
  struct Case {
    std::vector<QXResStringSet> sets;
    u16 language, mode;
    const char16_t* expected;
  };
  // Every set offers the same id 100 with a different text, so the text names the set that was
  // chosen.
  auto set = [](u16 language, u8 mode, u16 first, const char* text) {
    return QXResStringSet{language, mode, first, {{100, text}}};
  };
  // In turn: the set matching language and mode wins; a language without a set falls back to 1033;
  // a set of mode 0 serves mode 2 where one of mode 1 does not; of two equal sets the first wins;
  // and with no fitting set the plain string resource answers.
  const Case cases[] = {
      {{set(1033, 0, 1000, "en"), set(1031, 2, 1100, "de2")}, 1031, 2, u"de2"},
      {{set(1033, 0, 1000, "en"), set(1031, 0, 1100, "de")}, 1036, 2, u"en"},
      {{set(1031, 1, 1000, "de1"), set(1031, 0, 1100, "de")}, 1031, 2, u"de"},
      {{set(1031, 2, 1000, "first"), set(1031, 2, 1100, "second")}, 1031, 2, u"first"},
      {{set(1031, 1, 1000, "de1")}, 1036, 2, u"fallback"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(HostNativePath(c.expected));
    // The manager gives up its sources before their files are deleted, and the directory is
    // emptied so that no string of the previous case can answer.
    manager.reset();
    std::filesystem::remove_all(install);
    std::filesystem::create_directories(install);
    QXResDatabaseBuilder db("Strings");
    std::string error;
    ASSERT_TRUE(QXResAddStringSets(db, 0, 3, c.sets, error)) << error;
    db.add(QX_TYPE_QSTR, 100, QXResStringResource("fallback"));
    writeAssets(install, db);
    manager.addSourceDatabases(kCreator, QX_TYPE_QRES);
    manager.setGraphicsMode(c.mode, c.language);
    EXPECT_EQ(string(100), c.expected);
  }
}

TEST_F(ResourceTest, FindStringSearchesBlocksThenStringsThenTheExecutable) {
  QXResStringSet english{1033, 0, 500, {}};
  // Only multiples of 3 are filled, up to 177, which leaves gaps such as id 1 inside blocks that
  // exist.
  for (u16 id = 0; id < 60; ++id) english.strings[static_cast<u16>(id * 3)] = "s" + std::to_string(id * 3);
  english.strings[7] = "caf\xC3\xA9 \xE2\x82\xAC";  // UTF-8 in the manifest, Windows-1252 in the block
  QXResDatabaseBuilder db("Strings");
  std::string error;
  ASSERT_TRUE(QXResAddStringSets(db, 0, 2, {english}, error)) << error;
  db.add(QX_TYPE_QSTR, 1, QXResStringResource("plain"));
  writeAssets(install, db);
  manager.addSource(new CQXResourceSourceEXE);
  manager.addSourceDatabases(kCreator, QX_TYPE_QRES);
  for (u16 id = 0; id < 60; ++id) EXPECT_EQ(string(static_cast<u16>(id * 3)), u"s" + HostFromUtf8(std::to_string(id * 3)));
  EXPECT_EQ(string(7), u"caf\u00E9 \u20AC");
  EXPECT_EQ(string(1), u"plain");            // block 1 exists but lacks id 1
  EXPECT_EQ(string(4006).substr(0, 5), u"ERROR");  // the executable's string table
  EXPECT_EQ(string(9999), u"<none>");

  // The buffer starts without a zero, so a missing terminator would be noticed.
  QXChar buffer[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(QXCopyStringResource(1, buffer, 1), 0);  // not held by the global manager
  QXGetResourceManager().addSourceDatabases(kCreator, QX_TYPE_QRES);
  // The size counts the terminator: 1 leaves room for an empty string only, and 4 for the three
  // letters "pla". Finding the string gives 1 even when it is cut.
  EXPECT_EQ(QXCopyStringResource(1, buffer, 1), 1);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(QXCopyStringResource(1, buffer, 4), 1);
  EXPECT_EQ(QXString(buffer), u"pla");
}

TEST_F(ResourceTest, HandlesCopyAndConvertTheirText) {
  // There is no closing zero, so the size alone must end the text. Byte 0x80 is the euro sign in
  // Windows-1252.
  const u8 unterminated[] = {'a', 'b', 0x80};
  QXResource r;
  r.type = QX_TYPE_QSTR;
  r.data = unterminated;
  r.size = sizeof unterminated;
  EXPECT_EQ(QXString(r.getWideString()), u"ab\u20AC");
  EXPECT_EQ(r.getStringLength(), 3);
  QXChar out[8] = {u'?'};
  // A size of 0 must not write at all, a size of 1 writes just the terminator, and 3 gives two
  // characters and returns 2.
  EXPECT_EQ(r.copyString(0, out), 0);
  EXPECT_EQ(out[0], u'?');
  EXPECT_EQ(r.copyString(1, out), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(r.copyString(3, out), 2);
  EXPECT_EQ(QXString(out), u"ab");
  r.release();
  EXPECT_EQ(r.wideText, nullptr);
}

TEST_F(ResourceTest, DamagedTablesAreReadOnlyAsFarAsTheyGo) {
  // Tables are big-endian. The one record present is whole, so its remap from plane 1 to 2 must
  // still work.
  QXByteWriter ril;  // claims 1000 records of stride 12, holds one
  ril.u16be(0);
  ril.u16be(1000);
  ril.u16be(12);
  ril.u16be(0);
  ril.u32be(kPln);
  ril.u16be(0);
  ril.u16be(1);
  ril.u16be(2);
  QXByteWriter sth;  // block count 0
  sth.u16be(0);
  sth.u8v(0);
  sth.u16be(1);
  sth.u16be(1033);
  sth.u8v(0);
  sth.u16be(10);
  QXResDatabaseBuilder a("DamagedA");
  a.add(QX_TYPE_QRIL, 1, ril.bytes());
  a.add(QX_TYPE_QSTH, 0, sth.bytes());
  a.add(kPln, 2, {2});
  QXByteWriter stb;  // three entries claimed, two present; one text past the end, one unterminated
  stb.u8v(3);
  // An entry is id, offset and length, six bytes. Two entries after the count byte end at 1 + 2 *
  // 6 = 13, where "abc" begins; the length 50 given for id 10 must be cut to the 3 bytes there.
  for (u16 v : {5, 200, 3, 10, 13, 50}) stb.u16be(v);
  stb.append("abc", 3);
  QXByteWriter sth2;  // 300 sets claimed
  sth2.u16be(1);
  sth2.u8v(0);
  sth2.u16be(300);
  sth2.u16be(1033);
  sth2.u8v(0);
  sth2.u16be(20);
  QXResDatabaseBuilder b("DamagedB");
  b.add(QX_TYPE_QSTH, 0, sth2.bytes());
  b.add(QX_TYPE_QSTB, 20, stb.bytes());
  // Five records of stride 0 with no bytes behind them must yield no remap and leave the one in
  // the other database in force.
  QXByteWriter zeroStride;
  for (u16 v : {0, 5, 0}) zeroStride.u16be(v);
  b.add(QX_TYPE_QRIL, 1, zeroStride.bytes());
  writeAssets(install, a);
  writeAssets(install, b);
  manager.addSourceDatabases(kCreator, QX_TYPE_QRES);
  EXPECT_EQ(firstByte(kPln, 1), 2);
  // An entry whose text lies outside the block counts as an empty string, not as a missing one.
  EXPECT_EQ(string(5), u"");      // offset past the block
  EXPECT_EQ(string(10), u"abc");  // cut at the block's end
  EXPECT_EQ(string(11), u"<none>");
}

TEST_F(ResourceTest, DatabaseSourceWithoutItsDatabaseAnswersNothing) {
  // Creating a source for a database that does not exist is allowed; it then has nothing to give,
  // and loading everything still succeeds.
  CQXResourceSourcePDB missing(u"Missing", kCreator, QX_TYPE_QRES, 0);
  EXPECT_EQ(missing.database(), nullptr);
  EXPECT_EQ(missing.getResource(kFrm, 1), nullptr);
  EXPECT_EQ(missing.loadAllResources(), QX_OK);

  QXResDatabaseBuilder db("Lazy");
  // The entry is really stored under QX_NONE, so the null result below comes from refusing that
  // id.
  db.add(kFrm, QX_NONE, {1});
  db.add(kFrm, 1, {1, 2});
  writeAssets(install, db);
  CQXResourceSourcePDB lazy(u"Lazy", kCreator, QX_TYPE_QRES, 0);
  EXPECT_EQ(lazy.getResource(kFrm, QX_NONE), nullptr);
  const QXResourcePreload node{kFrm, 0, 1, nullptr};
  EXPECT_EQ(lazy.preloadResources(&node), QX_OK);
  QXResource* r = lazy.getResource(kFrm, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->size, 2u);
  r->release();
  // Release cuts the handle's tie to its source but does not free the handle, which still has to
  // be deleted.
  EXPECT_EQ(r->source, nullptr);
  delete r;
}

}  // namespace
