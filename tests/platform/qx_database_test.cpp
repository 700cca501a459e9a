/*
 * Drives the resource and record databases through create, open, edit, save and close in the
 * fixture's save, install and current folders, then checks the status codes and the exact bytes on
 * disk. Edits stay in memory until a save or close writes the file, so tests look at the folder
 * only after one of these. Files that the classes would not write themselves come from the builder
 * or from patched byte vectors. The last test needs no file and checks the big-endian field
 * helpers alone.
 */
#include "platform/qx_database.h"

#include <cstring>
#include <memory>

#include "base/qx_bytes.h"
#include "base/qx_status.h"
#include "host/host_files.h"
#include "platform/qx_database_fixture.h"
#include "tools/lib/resbuild.h"

namespace {

constexpr u32 kCreator = QXFourCC("QxGD");
constexpr u32 kType = QXFourCC("TEST");
// Also serves as a type that differs from kType where a mismatch is wanted.
constexpr u32 kRes = QXFourCC("qDAT");

using DatabaseTest = QXStorageTest;

std::unique_ptr<CQXResourceDatabaseWin32> makeDb() { return std::make_unique<CQXResourceDatabaseWin32>(); }

// Creating leaves the database closed, so it has to be opened, here writable with a fourth
// argument of 0, before save can succeed.
TEST_F(DatabaseTest, CreatedDatabaseIsHeaderAndGap) {
  auto db = makeDb();
  ASSERT_EQ(db->create(u"Scores", kCreator, kType), QX_OK);
  EXPECT_FALSE(db->isOpen());
  ASSERT_EQ(db->open(u"Scores", kCreator, kType, 0, 0), QX_OK);
  ASSERT_EQ(db->save(), QX_OK);
  const std::vector<u8> file = readFile(save + "/Scores.pdb");
  // 78 bytes of header, whose last two are the entry count, and a gap of two bytes: 80.
  ASSERT_EQ(file.size(), 80u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data())), "Scores");
  EXPECT_EQ(QXLoadU16be(&file[32]), 9);  // attributes of a resource database
  EXPECT_EQ(QXLoadU16be(&file[34]), 1);  // version
  EXPECT_EQ(QXLoadU32be(&file[60]), kType);
  EXPECT_EQ(QXLoadU32be(&file[64]), kCreator);
  EXPECT_EQ(QXLoadU16be(&file[76]), 0);
  // The same bytes as the builder writes for an empty database.
  QXResDatabaseBuilder built("Scores", kType, kCreator);
  EXPECT_EQ(file, built.bytes());
}

// The sizes add up as 78 for the header, 10 for one entry, 2 for the gap and 5 for the data: 95.
// The entry holds its type at 78, its id at 82 and its data offset at 84, and that offset is 78 +
// 10 + 2 = 90.
TEST_F(DatabaseTest, OneFiveByteEntrySavesAs95BytesAndLoadsLazily) {
  auto db = makeDb();
  ASSERT_EQ(db->create(u"One", kCreator, kType), QX_OK);
  ASSERT_EQ(db->open(u"One", kCreator, kType, 0, 0), QX_OK);
  ASSERT_EQ(db->addResource(kRes, 7, 5, "hello"), QX_OK);
  // A second resource with the same type and id is refused rather than replacing the first.
  EXPECT_EQ(db->addResource(kRes, 7, 5, "again"), QX_ERR_GENERAL);
  ASSERT_EQ(db->close(), QX_OK);
  const std::vector<u8> file = readFile(save + "/One.pdb");
  ASSERT_EQ(file.size(), 95u);
  EXPECT_EQ(QXLoadU32be(&file[78]), kRes);
  EXPECT_EQ(QXLoadU16be(&file[82]), 7);
  EXPECT_EQ(QXLoadU32be(&file[84]), 90u);

  // A fourth argument of 1 opens read-only. The size is known at once, while the data still
  // depends on the file, so removing the file makes each way of loading fail but not the close.
  ASSERT_EQ(db->open(u"One", kCreator, kType, 1, 0), QX_OK);
  EXPECT_EQ(db->getResourceSize(kRes, 7), 5u);
  // Read-only data is read from the file when first asked for.
  std::filesystem::remove(save + "/One.pdb");
  EXPECT_EQ(db->getResource(kRes, 7), nullptr);
  EXPECT_EQ(db->readResource(kRes, 7, 5, nullptr), QX_ERR_GENERAL);
  EXPECT_EQ(db->loadAllResources(), QX_ERR_GENERAL);
  EXPECT_EQ(db->save(), QX_ERR_GENERAL);  // read-only
  EXPECT_EQ(db->close(), QX_OK);
}

TEST_F(DatabaseTest, OpenMatchesNameCaseInsensitivelyAndSkipsOtherFiles) {
  // file is the name on disk and header the name stored inside; both are compared with "scores"
  // regardless of case. With anyName set, a different stored name is accepted, as the last row
  // shows.
  struct Case {
    const char* file;
    const char* header;
    u32 creator;
    u8 anyName;
    i32 expected;
  } cases[] = {
      {"SCORES.pdb", "SCORES", kCreator, 0, QX_OK},
      {"scores.pdb", "SCORES", kCreator, 0, QX_OK},
      {"scores.pdb", "scores", QXFourCC("Othr"), 0, QX_ERR_DB_NOT_FOUND},
      {"scores.pdb", "Others", kCreator, 0, QX_ERR_DB_NOT_FOUND},
      {"scores.pdb", "Others", kCreator, 1, QX_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.header);
    // The folder is emptied for each case, or a file left by an earlier one could satisfy the
    // open.
    std::filesystem::remove_all(save);
    std::filesystem::create_directories(save);
    QXResDatabaseBuilder built(c.header, kType, c.creator);
    built.add(kRes, 1, {1, 2, 3});
    ASSERT_TRUE(built.write(save + "/" + c.file));
    auto db = makeDb();
    EXPECT_EQ(db->open(u"scores", kCreator, kType, 1, c.anyName), c.expected);
  }
}

// Both folders get a database of the same name and the same resource id, but with different data,
// so the byte read back tells which file was opened: 1 for install, 2 for current.
TEST_F(DatabaseTest, InstallDirComesBeforeTheCurrentFolder) {
  for (const auto& [dir, byte] : {std::pair{install, u8{1}}, std::pair{current, u8{2}}}) {
    QXResDatabaseBuilder built("Assets", kType, kCreator);
    built.add(kRes, 1, {byte});
    ASSERT_TRUE(built.write(dir + "/Assets.pdb"));
  }
  auto db = makeDb();
  ASSERT_EQ(db->open(u"Assets", kCreator, kType, 1, 0), QX_OK);
  ASSERT_NE(db->getResource(kRes, 1), nullptr);
  EXPECT_EQ(db->getResource(kRes, 1)[0], 1);
}

// 70000 does not fit in 16 bits: cut to them it would be 4464. The size, the count that
// readResource returns and the content are therefore all compared in full.
TEST_F(DatabaseTest, LargeResourcesKeepTheirWholeSize) {
  auto db = makeDb();
  ASSERT_EQ(db->create(u"Big", kCreator, kType), QX_OK);
  ASSERT_EQ(db->open(u"Big", kCreator, kType, 0, 0), QX_OK);
  std::vector<u8> big(70000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<u8>(i * 7);
  ASSERT_EQ(db->addResource(kRes, 1, static_cast<u32>(big.size()), big.data()), QX_OK);
  ASSERT_EQ(db->addResource(kRes, QX_NONE, 1, "x"), QX_OK);
  ASSERT_EQ(db->close(), QX_OK);
  ASSERT_EQ(db->open(u"Big", kCreator, kType, 1, 0), QX_OK);
  EXPECT_EQ(db->getResourceSize(kRes, 1), 70000u);
  std::vector<u8> back(big.size());
  EXPECT_EQ(db->readResource(kRes, 1, static_cast<u32>(back.size()), back.data()), 70000);
  EXPECT_EQ(back, big);
  // QX_NONE can be stored as an id and its size can be asked for, but getResource gives null for
  // it.
  EXPECT_EQ(db->getResource(kRes, QX_NONE), nullptr);
  EXPECT_EQ(db->getResourceSize(kRes, QX_NONE), 1u);
}

// In a writable database the memory may hold the only copy of a change. Unloading reports success,
// yet the unsaved "abc" must still reach the file at close: 80 + 10 + 3 = 93 bytes.
TEST_F(DatabaseTest, UnloadKeepsAWritableDatabaseWhole) {
  auto db = makeDb();
  ASSERT_EQ(db->create(u"Keep", kCreator, kType), QX_OK);
  ASSERT_EQ(db->open(u"Keep", kCreator, kType, 0, 0), QX_OK);
  ASSERT_EQ(db->addResource(kRes, 1, 3, "abc"), QX_OK);
  EXPECT_EQ(db->unloadResource(kRes, 1), QX_OK);
  EXPECT_EQ(db->unloadResource(kRes, 2), QX_ERR_NOT_FOUND);
  EXPECT_EQ(db->unloadAllResources(), QX_OK);
  EXPECT_FALSE(db->isReadOnly());
  ASSERT_EQ(db->close(), QX_OK);
  EXPECT_EQ(readFile(save + "/Keep.pdb").size(), 80u + 10 + 3);
}

// Growing from 3 to 5 bytes keeps the old content and fills the rest with zeros; shrinking cuts
// the end. For a missing id the codes differ: resize and remove give the general error, load gives
// not found.
TEST_F(DatabaseTest, ChangesResizeAndRemove) {
  auto db = makeDb();
  ASSERT_EQ(db->create(u"Edit", kCreator, kType), QX_OK);
  ASSERT_EQ(db->open(u"Edit", kCreator, kType, 0, 0), QX_OK);
  ASSERT_EQ(db->addResource(kRes, 1, 3, "abc"), QX_OK);
  ASSERT_EQ(db->resizeResource(kRes, 1, 5), QX_OK);
  EXPECT_EQ(std::memcmp(db->getResource(kRes, 1), "abc\0\0", 5), 0);
  ASSERT_EQ(db->resizeResource(kRes, 1, 2), QX_OK);
  EXPECT_EQ(db->getResourceSize(kRes, 1), 2u);
  EXPECT_EQ(db->resizeResource(kRes, 9, 2), QX_ERR_GENERAL);
  EXPECT_EQ(db->removeResource(kRes, 9), QX_ERR_GENERAL);
  EXPECT_EQ(db->loadResource(kRes, 9), QX_ERR_NOT_FOUND);
  EXPECT_EQ(db->releaseResource(kRes, 1), QX_ERR_GENERAL);
  ASSERT_EQ(db->removeResource(kRes, 1), QX_OK);
  ASSERT_EQ(db->close(), QX_OK);
  EXPECT_EQ(readFile(save + "/Edit.pdb").size(), 80u);
  // Closing a database that is already closed is an error, not a no-op.
  EXPECT_EQ(db->close(), QX_ERR_GENERAL);
  ASSERT_EQ(db->open(u"Edit", kCreator, kType, 0, 0), QX_OK);
  ASSERT_EQ(db->deleteDatabase(), QX_OK);
  EXPECT_FALSE(std::filesystem::exists(save + "/Edit.pdb"));
}

// A second open on an object that is already open fails with the not-found status and leaves the
// first one in place. The unsaved byte survives and is written at close: 80 + 10 + 1 = 91.
TEST_F(DatabaseTest, ReopeningAnOpenDatabaseKeepsItsChanges) {
  auto db = makeDb();
  ASSERT_EQ(db->create(u"Twice", kCreator, kType), QX_OK);
  ASSERT_EQ(db->open(u"Twice", kCreator, kType, 0, 0), QX_OK);
  ASSERT_EQ(db->addResource(kRes, 1, 1, "z"), QX_OK);
  EXPECT_EQ(db->open(u"Twice", kCreator, kType, 0, 0), QX_ERR_DB_NOT_FOUND);
  EXPECT_TRUE(db->isOpen());
  ASSERT_EQ(db->close(), QX_OK);
  EXPECT_EQ(readFile(save + "/Twice.pdb").size(), 91u);
}

// Refused are an empty name, separators of either kind, "..", control characters and 32
// characters. 31 is the longest accepted, which leaves room for the terminator in the 32-byte name
// field. Create and open report the same bad name with different codes.
TEST_F(DatabaseTest, NamesThatLeaveTheFolderAreRefused) {
  const QXString bad[] = {u"", u"../Escape", u"a/b", u"a\\b", u"..", u"tab\tname", QXString(32, u'x')};
  for (const QXString& name : bad) {
    SCOPED_TRACE(HostNativePath(name));
    EXPECT_FALSE(QXIsValidDatabaseName(name.c_str()));
    auto db = makeDb();
    EXPECT_EQ(db->create(name.c_str(), kCreator, kType), QX_ERR_GENERAL);
    EXPECT_EQ(db->open(name.c_str(), kCreator, kType, 0, 0), QX_ERR_DB_NOT_FOUND);
  }
  EXPECT_TRUE(QXIsValidDatabaseName(u"Player.One-GMUser"));
  EXPECT_TRUE(QXIsValidDatabaseName(QXString(31, u'x').c_str()));
  EXPECT_TRUE(std::filesystem::is_empty(root + "/save"));
}

TEST_F(DatabaseTest, FailedSaveKeepsTheOldFile) {
  auto db = makeDb();
  ASSERT_EQ(db->create(u"Safe", kCreator, kType), QX_OK);
  ASSERT_EQ(db->open(u"Safe", kCreator, kType, 0, 0), QX_OK);
  ASSERT_EQ(db->addResource(kRes, 1, 5, "first"), QX_OK);
  ASSERT_EQ(db->save(), QX_OK);
  const std::vector<u8> before = readFile(save + "/Safe.pdb");
  ASSERT_EQ(db->addResource(kRes, 2, 6, "second"), QX_OK);
  // Makes the next replacement of a file fail, which is the step at which a save would put its new
  // content in place.
  HostFilesFailNextReplace(1);
  EXPECT_EQ(db->save(), QX_ERR_GENERAL);
  EXPECT_EQ(readFile(save + "/Safe.pdb"), before);
  // Exactly one entry in the folder means that the failed save left no temporary file beside the
  // old one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(save), std::filesystem::directory_iterator()), 1);
  // A create never writes over a file that is there, and one that fails leaves nothing.
  EXPECT_EQ(db->create(u"Safe", kCreator, kType), QX_ERR_GENERAL);
  EXPECT_EQ(readFile(save + "/Safe.pdb"), before);
  HostFilesFailNextReplace(1);
  EXPECT_EQ(makeDb()->create(u"Other", kCreator, kType), QX_ERR_GENERAL);
  EXPECT_FALSE(std::filesystem::exists(save + "/Other.pdb"));
  ASSERT_EQ(db->close(), QX_OK);
  // The failed save did not drop the change from memory, so the close writes both resources: two
  // entries of 10 bytes, and 5 + 6 bytes of data.
  EXPECT_EQ(readFile(save + "/Safe.pdb").size(), 80u + 20 + 11);
}

// A new database opened in memory reaches storage only at its close, whole: a kill before it leaves
// no file, never an empty one. Its bytes are those of a create, open and close.
TEST_F(DatabaseTest, ANewDatabaseReachesStorageOnlyWholeAtItsClose) {
  // The reference file, made by the ordinary create, open and close, against which the file from
  // openNew is compared below.
  auto made = makeDb();
  ASSERT_EQ(made->create(u"Made", kCreator, kType), QX_OK);
  ASSERT_EQ(made->open(u"Made", kCreator, kType, 0, 0), QX_OK);
  ASSERT_EQ(made->addResource(kRes, 1, 5, "first"), QX_OK);
  ASSERT_EQ(made->close(), QX_OK);

  auto db = makeDb();
  ASSERT_EQ(db->openNew(u"Made2", kCreator, kType), QX_OK);
  EXPECT_TRUE(db->isOpen());
  ASSERT_EQ(db->addResource(kRes, 1, 5, "first"), QX_OK);
  EXPECT_FALSE(std::filesystem::exists(save + "/Made2.pdb"));
  ASSERT_EQ(db->close(), QX_OK);
  std::vector<u8> expected = readFile(save + "/Made.pdb");
  // The names are the only difference: "Made" has a zero at index 4 of the name field where
  // "Made2" has its '2'.
  expected[4] = '2';
  EXPECT_EQ(readFile(save + "/Made2.pdb"), expected);

  // Refused as a create is: over a file that is there, for a name that may not be a file's, and
  // without a save folder; a discarded one leaves nothing.
  EXPECT_EQ(makeDb()->openNew(u"made", kCreator, kType), QX_ERR_GENERAL);
  EXPECT_EQ(makeDb()->openNew(u"..\\Out", kCreator, kType), QX_ERR_GENERAL);
  auto dropped = makeDb();
  ASSERT_EQ(dropped->openNew(u"Dropped", kCreator, kType), QX_OK);
  dropped->discard();
  EXPECT_FALSE(std::filesystem::exists(save + "/Dropped.pdb"));
  // This comes last because the openNew calls above need a save folder to be known.
  QXGetShellState().keyTextA[0] = 0;
  EXPECT_EQ(makeDb()->openNew(u"Homeless", kCreator, kType), QX_ERR_GENERAL);
  EXPECT_TRUE(std::filesystem::is_empty(current));
}

// The empty database a create writes is told from every other file, also from a database that merely
// holds no entries.
TEST_F(DatabaseTest, AnEmptyDatabaseIsExactlyWhatCreateWrote) {
  // The check compares name, creator and type as well as content, so the same file fails when
  // asked about with another type.
  ASSERT_EQ(makeDb()->create(u"Fresh", kCreator, kType), QX_OK);
  const QXString path = HostFromUtf8(save + "/Fresh.pdb");
  EXPECT_TRUE(QXIsEmptyResourceDatabase(path, u"Fresh", kCreator, kType));
  EXPECT_FALSE(QXIsEmptyResourceDatabase(path, u"Fresh", kCreator, kRes));
  const std::vector<u8> empty = readFile(save + "/Fresh.pdb");
  std::vector<u8> dated = empty;
  dated[39] = 1;
  std::vector<u8> trailing = empty;
  trailing.push_back(0);
  // The variants have 80, 81 and 78 bytes: one header byte changed, one byte added, and the gap
  // missing. The last two show that having no entries is not enough; the length must match too.
  for (const std::vector<u8>& other : {dated, trailing, std::vector<u8>(empty.begin(), empty.end() - 2)}) {
    writeFile(save + "/Fresh.pdb", other);
    EXPECT_FALSE(QXIsEmptyResourceDatabase(path, u"Fresh", kCreator, kType)) << other.size();
  }
  EXPECT_FALSE(QXIsEmptyResourceDatabase(HostFromUtf8(save + "/None.pdb"), u"None", kCreator, kType));
}

TEST_F(DatabaseTest, DamagedFilesGiveAStatus) {
  QXResDatabaseBuilder good("Bad", kType, kCreator);
  good.add(kRes, 1, {1, 2, 3});
  good.add(kRes, 2, {4, 5});
  const std::vector<u8> base = good.bytes();  // entries at 78 and 88, data at 100 and 103
  // A read-only open (the game's packs) refuses a damaged table; a writable one (the game's own data)
  // reads each resource as far as the file and the entries that stand around it allow.
  using Data = std::vector<u8>;
  // bytes overwrites the good file from position at, and a nonzero truncate then cuts it to that
  // size. readOnly and writable are the statuses expected from the two opens; first and second are
  // the data expected for ids 1 and 2 in the writable one. The entries' data offsets are at 84 and
  // 94. With the second moved to 256, past the 105-byte file, resource 1 runs to the end and gets
  // all five bytes, and resource 2 gets none.
  struct Case {
    const char* what;
    size_t at;
    std::vector<u8> bytes;
    size_t truncate;
    i32 readOnly;
    i32 writable;
    Data first, second;
  } cases[] = {
      {"whole", 0, {}, 0, QX_OK, QX_OK, {1, 2, 3}, {4, 5}},
      {"decreasing offsets", 84, {0, 0, 0, 104}, 0, QX_ERR_GENERAL, QX_OK, {1, 2, 3}, {4, 5}},
      {"offset past the end", 94, {0, 0, 1, 0}, 0, QX_ERR_GENERAL, QX_OK, {1, 2, 3, 4, 5}, {}},
      {"offset inside the table", 84, {0, 0, 0, 80}, 0, QX_ERR_GENERAL, QX_OK, {1, 2, 3}, {4, 5}},
      {"first offset moved on", 84, {0, 0, 0, 101}, 0, QX_ERR_GENERAL, QX_OK, {2, 3}, {4, 5}},
      {"count past the table", 76, {0xFF, 0xFF}, 0, QX_ERR_GENERAL, QX_OK, {1, 2, 3}, {4, 5}},
      {"count one short", 76, {0, 1}, 0, QX_ERR_GENERAL, QX_OK, {1, 2, 3}, {4, 5}},
      {"count zeroed", 76, {0, 0}, 0, QX_ERR_GENERAL, QX_OK, {1, 2, 3}, {4, 5}},
      {"short header", 0, {}, 50, QX_ERR_DB_NOT_FOUND, QX_ERR_DB_NOT_FOUND, {}, {}},
      {"short table", 0, {}, 90, QX_ERR_GENERAL, QX_OK, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<u8> file = base;
    std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(c.at));
    if (c.truncate) file.resize(c.truncate);
    writeFile(save + "/Bad.pdb", file);
    auto readOnly = makeDb();
    EXPECT_EQ(readOnly->open(u"Bad", kCreator, kType, 1, 0), c.readOnly);
    EXPECT_EQ(readOnly->isOpen(), c.readOnly == QX_OK);
    // The flag stays false for a read-only open, even one refused because of its table; there the
    // status alone reports the damage.
    EXPECT_FALSE(readOnly->tableDamaged());
    auto db = makeDb();
    ASSERT_EQ(db->open(u"Bad", kCreator, kType, 0, 0), c.writable);
    if (c.writable != QX_OK) continue;
    // Among the rows that open writable, only "whole" has both at and truncate zero, so this tells
    // the undamaged file from the others. A new damaged row must keep one of them nonzero.
    EXPECT_EQ(db->tableDamaged(), c.at != 0 || c.truncate != 0);
    // A null pointer becomes an empty vector, so the table does not distinguish a missing resource
    // from an empty one.
    auto data = [&](u16 id) {
      const u8* bytes = db->getResource(kRes, id);
      return bytes ? Data(bytes, bytes + db->getResourceSize(kRes, id)) : Data{};
    };
    EXPECT_EQ(data(1), c.first);
    EXPECT_EQ(data(2), c.second);
    // Drops the database without writing it back.
    db->discard();
  }
}

// The matches come in the order save, install, current. A database with another creator and a file
// too short for a header are passed over without ending the search. The 40-character file name has
// to fit a buffer of 32 units, so 31 characters and the terminator come back.
TEST_F(DatabaseTest, FindDatabaseWalksTheLocationsAndCutsLongNames) {
  const std::string longName(40, 'L');
  QXResDatabaseBuilder(longName.substr(0, 31), kType, kCreator).write(save + "/" + longName + ".pdb");
  QXResDatabaseBuilder("Second", kType, kCreator).write(install + "/Second.pdb");
  QXResDatabaseBuilder("Other", kType, QXFourCC("Othr")).write(install + "/Other.pdb");
  QXResDatabaseBuilder("Third", kType, kCreator).write(current + "/Third.pdb");
  writeFile(current + "/Short.pdb", {1, 2, 3});
  CQXCoreDatabaseWin32 core;
  QXChar name[32];
  std::vector<QXString> found;
  // A restart of 1 begins the walk and 0 continues it, so the search position lives in the object
  // between calls. Once the walk has run out, a further 0 keeps failing until another restart.
  for (u8 restart = 1; core.findDatabase(kCreator, kType, restart, name) == QX_OK; restart = 0) found.push_back(name);
  EXPECT_EQ(found, (std::vector<QXString>{QXString(31, u'L'), u"Second", u"Third"}));
  EXPECT_EQ(core.findDatabase(kCreator, kType, 0, name), QX_ERR_GENERAL);
  ASSERT_EQ(core.findDatabase(kCreator, kType, 1, name), QX_OK);
  EXPECT_EQ(QXString(name), QXString(31, u'L'));
}

// Only the card folder holds this database, so the open succeeds just when the SaveDir3 entry is
// searched. That entry is location 5 for the path builder; location 6 has no entry here and gives
// null.
TEST_F(DatabaseTest, SaveDirNumberedLocationsAreSearched) {
  std::filesystem::create_directories(root + "/card");
  writeRegistry("SaveDir3=" + root + "/card\n");
  QXResDatabaseBuilder("Card", kType, kCreator).write(root + "/card/Card.pdb");
  auto db = makeDb();
  EXPECT_EQ(db->open(u"Card", kCreator, kType, 1, 0), QX_OK);
  QXChar path[QX_DATABASE_PATH_MAX];
  EXPECT_EQ(QXBuildDatabasePath(path, u"X", 1, 5, 0), path);
  EXPECT_EQ(HostNativePath(path), root + "/card/X.pdb");
  EXPECT_EQ(QXBuildDatabasePath(path, u"X", 1, 6, 0), nullptr);
  EXPECT_EQ(QXBuildDatabasePath(path, u"X", 0, QX_LOCATION_CURRENT, 0), path);
  EXPECT_EQ(QXString(path), u".\\X");
}

// The save folder is deleted first, so create has to make it again before it can write the 80-byte
// file.
TEST_F(DatabaseTest, CreateMakesTheSaveFolder) {
  writeRegistry("");
  std::filesystem::remove_all(save);
  auto db = makeDb();
  ASSERT_EQ(db->create(u"Fresh", kCreator, kType), QX_OK);
  EXPECT_EQ(readFile(save + "/Fresh.pdb").size(), 80u);
  EXPECT_EQ(QXCreatePath(u"abc"), QX_ERR_GENERAL);
  // Makes the missing parents a and b along with c. Asking again for a folder that exists gives
  // the general error, so that code does not mean the folder is absent.
  EXPECT_EQ(QXCreatePath(QXString(HostFromUtf8(root + "/a/b/c")).c_str()), QX_OK);
  EXPECT_TRUE(std::filesystem::is_directory(root + "/a/b/c"));
  EXPECT_EQ(QXCreatePath(QXString(HostFromUtf8(root + "/a/b/c")).c_str()), QX_ERR_GENERAL);
}

// Adding an entry moves the data start from 90 to 100, so the old offsets 90 and 94 would then
// point into the entry table. The rewritten header has to hold zero in both fields.
TEST_F(DatabaseTest, AForeignDatabaseWrittenAgainPointsAtNothingPastItsEnd) {
  QXResDatabaseBuilder foreign("Foreign", kType, kCreator);
  foreign.add(kRes, 1, {1, 2, 3, 4, 5, 6, 7});
  std::vector<u8> file = foreign.bytes();  // the entry at 78, the data at 90
  // Another tool's app-info block (the first four data bytes) and sort-info block (the next two).
  QXStoreU32be(file.data() + 52, 90);
  QXStoreU32be(file.data() + 56, 94);
  writeFile(save + "/Foreign.pdb", file);
  auto db = makeDb();
  ASSERT_EQ(db->open(u"Foreign", kCreator, kType, 0, 0), QX_OK);
  ASSERT_EQ(db->addResource(kRes, 2, 1, "x"), QX_OK);
  ASSERT_EQ(db->close(), QX_OK);
  const std::vector<u8> written = readFile(save + "/Foreign.pdb");
  ASSERT_GE(written.size(), 60u);
  EXPECT_EQ(QXLoadU32be(written.data() + 52), 0u);
  EXPECT_EQ(QXLoadU32be(written.data() + 56), 0u);
  ASSERT_EQ(db->open(u"Foreign", kCreator, kType, 1, 0), QX_OK);
  EXPECT_EQ(db->getResourceSize(kRes, 2), 1u);
  ASSERT_EQ(db->close(), QX_OK);
}

TEST_F(DatabaseTest, WithoutASaveFolderCreateFailsAndWritesNothing) {
  // The shell names no key, so no "SaveDir" is known: the current folder is never written instead.
  QXGetShellState().keyTextA[0] = 0;
  auto db = makeDb();
  EXPECT_EQ(db->create(u"Homeless", kCreator, kType), QX_ERR_GENERAL);
  EXPECT_TRUE(std::filesystem::is_empty(current));
  EXPECT_TRUE(std::filesystem::is_empty(save));
}

TEST_F(DatabaseTest, RecordDatabaseRoundTrip) {
  CQXRecordDatabaseWin32 db;
  ASSERT_EQ(db.create(u"Records", kCreator, kType), QX_OK);
  ASSERT_EQ(db.open(u"Records", kCreator, kType, 0), QX_OK);
  // Starts at a value that newRecord cannot return here, so reading 0 afterwards proves that it
  // was set.
  u16 index = 99;
  u8* first = db.newRecord(2, &index);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(index, 0);
  std::memcpy(first, "ab", 2);
  db.newRecord(0, &index);
  std::memcpy(db.newRecord(3, &index), "xyz", 3);
  std::memcpy(db.newRecord(1, &index), "!", 1);
  EXPECT_EQ(index, 3);
  ASSERT_EQ(db.close(), QX_OK);
  const std::vector<u8> file = readFile(save + "/Records.pdb");
  // Four entries of 8 bytes, the gap, and 2 + 0 + 3 + 1 bytes of data make 118. The first data
  // offset is 78 + 32 + 2 = 112, and the attributes are 8 where a resource database has 9.
  ASSERT_EQ(file.size(), 78u + 4 * 8 + 2 + 6);
  EXPECT_EQ(QXLoadU16be(&file[32]), 8);
  EXPECT_EQ(QXLoadU32be(&file[78]), 112u);

  ASSERT_EQ(db.open(u"Records", kCreator, kType, 0), QX_OK);
  EXPECT_EQ(db.open(u"Records", kCreator, kType, 0), QX_ERR_DB_NOT_FOUND);
  EXPECT_TRUE(db.isOpen());
  EXPECT_EQ(db.getRecordCount(), 4);
  EXPECT_EQ(db.getRecordSize(1), 0u);
  EXPECT_EQ(std::memcmp(db.getRecord(2), "xyz", 3), 0);
  // Four records have the indexes 0 to 3, so 4 is the first one past the end: null data and size
  // 0.
  EXPECT_EQ(db.getRecord(4), nullptr);
  EXPECT_EQ(db.getRecordSize(4), 0u);
  ASSERT_EQ(db.deleteDatabase(), QX_OK);
  EXPECT_FALSE(std::filesystem::exists(save + "/Records.pdb"));
}

TEST(CoreDatabase, FieldCodecIsBigEndian) {
  CQXCoreDatabaseWin32 core;
  u8 buffer[16] = {};
  core.putUInt64(buffer, 0, 0x0102030405060708ull);
  core.putUInt16(buffer, 8, 0xA1B2);
  // Two units go to offset 10, each cut to its low byte: 0x0141 is stored as 0x41.
  core.putString(buffer, u"\u0141Z", 10, 2);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[7], 8);
  EXPECT_EQ(buffer[8], 0xA1);
  EXPECT_EQ(buffer[10], 0x41);  // the low byte of each unit
  EXPECT_EQ(core.getUInt32(buffer, 4), 0x05060708u);
  EXPECT_EQ(core.getUInt64(buffer, 0), 0x0102030405060708ull);
  QXChar wide[2] = {};
  core.getString(wide, buffer, 8, 2);
  // Each byte widens without sign extension, so 0xA1 does not become 0xFFA1.
  EXPECT_EQ(wide[0], 0xA1);
  // Moves bytes 0 to 3 up by one within the same buffer. A plain forward byte copy would repeat
  // the first byte and give 0x01010101.
  core.putBlock(buffer, 1, buffer, 4);  // overlapping move
  EXPECT_EQ(core.getUInt32(buffer, 1), 0x01020304u);
}

}  // namespace
