/*
 * Runs the host's file functions in a folder of the test's own and checks the outcome on disk.
 * Files are named the game's way, wide and with backslashes, while the standard library sets up
 * and reads back the real files, so a mistake shared by the host's own reading and writing cannot
 * hide. The failure test arms a hook before the replacement it wants to fail.
 */
#include "host/host_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/host_registry.h"
#include "host/host_settings.h"
#include "host/host_text.h"
#include "tests/host/host_test_folder.h"

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { root = HostTestFolder("files").string(); }
  QXString wide(const std::string& leaf) const { return HostFromUtf8(root) + u"\\" + HostFromUtf8(leaf); }
  std::string read(const std::string& leaf) const {
    std::ifstream in(root + "/" + leaf, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string root;
};

TEST_F(FilesTest, BackslashPathsAndCaseInsensitiveNames) {
  // U+00E9 is one UTF-16 unit and becomes the two UTF-8 bytes C3 A9.
  EXPECT_EQ(HostNativePath(u"a\\b\\c\u00E9.pdb"), "a/b/c\xC3\xA9.pdb");
  std::ofstream(root + "/Mixed.PDB") << "x";
  std::FILE* f = HostFileOpen(wide("mixed.pdb"), "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(HostFileExists(wide("MIXED.pdb")));
  EXPECT_FALSE(HostFileExists(wide("other.pdb")));
  // Replacing under another case rewrites the existing file rather than making a second one.
  ASSERT_TRUE(HostReplaceFile(wide("mixed.pdb"), "new", 3));
  EXPECT_EQ(read("Mixed.PDB"), "new");
  EXPECT_TRUE(HostDeleteFile(wide("MIXED.PDB")));
  EXPECT_FALSE(HostDeleteFile(wide("MIXED.PDB")));
  // An empty folder proves that no second file was left under another case.
  EXPECT_TRUE(std::filesystem::is_empty(root));
}

TEST_F(FilesTest, ListsMatchingFilesInNameOrder) {
  // The name d.pdb.bak contains .pdb but does not end with it, so the pattern has to cover the
  // whole name.
  for (const char* name : {"b.pdb", "A.PDB", "c.txt", "d.pdb.bak"}) std::ofstream(root + "/" + name) << "x";
  // A folder whose name fits the pattern, to show that the list holds files only.
  std::filesystem::create_directory(root + "/folder.pdb");
  EXPECT_EQ(HostListFiles(HostFromUtf8(root), u"*.pdb"), (std::vector<QXString>{u"A.PDB", u"b.pdb"}));
  EXPECT_EQ(HostListFiles(HostFromUtf8(root), u"?.txt"), (std::vector<QXString>{u"c.txt"}));
  EXPECT_TRUE(HostListFiles(HostFromUtf8(root + "/missing"), u"*").empty());
}

// A save folder and a player's file named in another encoding than UTF-8 are found, listed, read and
// replaced by the names the system gives.
TEST_F(FilesTest, NamesThatAreNotUtf8LeadBackToTheirFiles) {
  // A lone F6 before an r is not valid UTF-8. The hex escape ends there because r is no hex digit.
  const std::string folder = root + "/j\xF6rg";  // Latin-1
  std::filesystem::create_directory(folder);
  std::ofstream(folder + "/Gr\xFCn-GMUser.pdb") << "saved";
  const HostSettings before = HostGetSettings();
  HostSettings settings = before;
  settings.saveDir = folder;
  HostSetSettings(settings);
  const QXString saves = HostDefaultSaveDir();
  // Put back before the first assertion that could leave the test early.
  HostSetSettings(before);
  const std::vector<QXString> names = HostListFiles(saves, u"*-GMUser.pdb");
  ASSERT_EQ(names.size(), 1u);
  const QXString path = saves + u"\\" + names[0];
  EXPECT_EQ(HostNativePath(path), folder + "/Gr\xFCn-GMUser.pdb");
  std::vector<u8> bytes;
  EXPECT_TRUE(HostReadFile(path, bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "saved");
  ASSERT_TRUE(HostReplaceFile(path, "newer", 5));
  EXPECT_EQ(read("j\xF6rg/Gr\xFCn-GMUser.pdb"), "newer");
  // Still one entry: a replacement written under a converted spelling of the name would make it
  // two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(FilesTest, FailedReplaceKeepsTheOldFileAndLeavesNothingBehind) {
  ASSERT_TRUE(HostReplaceFile(wide("save.pdb"), "old", 3));
  HostFilesFailNextReplace(1);
  EXPECT_FALSE(HostReplaceFile(wide("save.pdb"), "newer", 5));
  EXPECT_EQ(read("save.pdb"), "old");
  // Anything left over from the failed attempt would make this count 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), std::filesystem::directory_iterator()), 1);
  EXPECT_TRUE(HostReplaceFile(wide("save.pdb"), "newer", 5));
  EXPECT_EQ(read("save.pdb"), "newer");
  EXPECT_FALSE(HostReplaceFile(wide("missing\\save.pdb"), "x", 1));
}

TEST_F(FilesTest, AReplacedFileKeepsItsRights) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(HostReplaceFile(wide("save.pdb"), "x", 1));
  // umask can be read only by setting it, so it is set to 0 and put straight back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a mask of 022 this expects 0644.
  EXPECT_EQ(fs::status(root + "/save.pdb").permissions(), fs::perms(0666 & ~mask));
  // These rights are 0640, unlike the 0644 a new file gets under a mask of 022, so a replacement
  // that fell back to the defaults would show.
  const fs::perms own = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(root + "/save.pdb", own);
  ASSERT_TRUE(HostReplaceFile(wide("save.pdb"), "yz", 2));
  EXPECT_EQ(fs::status(root + "/save.pdb").permissions(), own);
}

TEST_F(FilesTest, CreatesOneFolderAtATime) {
  EXPECT_TRUE(HostCreateDirectory(wide("one")));
  EXPECT_FALSE(HostCreateDirectory(wide("one")));
  EXPECT_FALSE(HostCreateDirectory(wide("two\\three")));
}

}  // namespace
