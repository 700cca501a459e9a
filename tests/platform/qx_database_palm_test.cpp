// Cross-check with an independent implementation of the file layout: Debian's libpalm-perl.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/qx_database.h"
#include "platform/qx_database_fixture.h"
#include "base/qx_status.h"
#include "tools/lib/resbuild.h"

namespace {

// The Perl scripts spell the same creator as the text 'QxGD', and the opens below pass this value,
// so the two must change together.
constexpr u32 kCreator = QXFourCC("QxGD");

// Loads any database with Palm::Raw and lists it: a line "name type creator", then "type id hex" per
// resource or "rec attributes hex" per record.
const char* kDumpScript =
    "use Palm::PDB; use Palm::Raw; Palm::PDB::RegisterPRCHandlers('Palm::Raw', ['', '']);"
    "my $p = Palm::PDB->new; $p->Load($ARGV[0]) or die; print qq($p->{name} $p->{type} $p->{creator}\\n);"
    "print qq($_->{type} $_->{id} ), unpack('H*', $_->{data}), qq(\\n) for @{$p->{resources}};"
    "print qq(rec ), unpack('H*', $_->{data}), qq(\\n) for @{$p->{records}};";

// Writes a resource database and a record database with Palm::Raw.
const char* kWriteScript =
    "use Palm::PDB; use Palm::Raw; my ($dir) = @ARGV;"
    "my $r = Palm::Raw->new; $r->{name} = 'PerlRes'; $r->{type} = 'QRES'; $r->{creator} = 'QxGD';"
    "$r->{attributes}{resource} = 1;"
    "for ([qw(qDAT 5 hello)], [qw(qSTR 9 hi)], [qw(qDAT 6), '']) {"
    "  my $e = $r->append_Resource; ($e->{type}, $e->{id}, $e->{data}) = @$_; }"
    "$r->Write(qq($dir/PerlRes.pdb)) or die;"
    "my $d = Palm::Raw->new; $d->{name} = 'PerlRec'; $d->{type} = 'DATA'; $d->{creator} = 'QxGD';"
    "$d->append_Record->{data} = $_ for ('abc', 'de');"
    "$d->Write(qq($dir/PerlRec.pdb)) or die;";

// Perl exits with 0 only when both modules load; a missing interpreter also gives a nonzero shell
// status, so one check covers both. The redirection keeps the error text out of the test log.
bool havePalmPerl() { return std::system("perl -MPalm::PDB -MPalm::Raw -e 1 >/dev/null 2>&1") == 0; }

// The scripts hold $ and single quotes, which the shell must not touch. Inside single quotes only
// the quote itself is special, so it closes, adds an escaped one and reopens: it's becomes
// 'it'\''s'.
std::string shellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Stderr is merged into the result, so a die or warning in the script breaks the caller's exact
// comparison. That matters because the exit status from pclose is not looked at.
std::string runPerl(const char* script, const std::string& argument) {
  const std::string command = "perl -e " + shellQuote(script) + " " + shellQuote(argument) + " 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  std::string out;
  char buffer[256];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

class PalmPerlTest : public QXStorageTest {
 protected:
  void SetUp() override {
    QXStorageTest::SetUp();
    if (!havePalmPerl()) GTEST_SKIP() << "perl or Debian's libpalm-perl (Palm::PDB) is missing: cross-check skipped";
  }
};

TEST_F(PalmPerlTest, ReadsWhatPalmPdbWroteAndPalmPdbReadsOurSave) {
  ASSERT_EQ(runPerl(kWriteScript, save), "");
  CQXResourceDatabaseWin32 db;
  ASSERT_EQ(db.open(u"perlres", kCreator, QXFourCC("QRES"), 0, 0), QX_OK);
  EXPECT_EQ(db.getResourceSize(QXFourCC("qDAT"), 5), 5u);
  EXPECT_EQ(std::memcmp(db.getResource(QXFourCC("qDAT"), 5), "hello", 5), 0);
  EXPECT_EQ(db.getResourceSize(QXFourCC("qSTR"), 9), 2u);
  // A size of 0 alone does not show that the empty resource exists; its line "qDAT 6 " in the dump
  // below does.
  EXPECT_EQ(db.getResourceSize(QXFourCC("qDAT"), 6), 0u);
  ASSERT_EQ(db.addResource(QXFourCC("qNEW"), 300, 3, "\x01\x02\x03"), QX_OK);
  ASSERT_EQ(db.removeResource(QXFourCC("qSTR"), 9), QX_OK);
  ASSERT_EQ(db.close(), QX_OK);
  // The removed qSTR entry is gone and the added one comes last. The dump prints a space after
  // each id, so the line of the empty resource ends in one.
  EXPECT_EQ(runPerl(kDumpScript, save + "/PerlRes.pdb"), "PerlRes QRES QxGD\nqDAT 5 68656c6c6f\nqDAT 6 \nqNEW 300 010203\n");

  CQXRecordDatabaseWin32 records;
  ASSERT_EQ(records.open(u"PerlRec", kCreator, QXFourCC("DATA"), 0), QX_OK);
  ASSERT_EQ(records.getRecordCount(), 2);
  EXPECT_EQ(records.getRecordSize(0), 3u);
  EXPECT_EQ(std::memcmp(records.getRecord(1), "de", 2), 0);
  u16 index = 0;
  // The record is filled through the returned pointer before the close writes it; '!' shows up as
  // 21 in the dump, after the two older records.
  std::memcpy(records.newRecord(1, &index), "!", 1);
  ASSERT_EQ(records.close(), QX_OK);
  EXPECT_EQ(runPerl(kDumpScript, save + "/PerlRec.pdb"), "PerlRec DATA QxGD\nrec 616263\nrec 6465\nrec 21\n");
}

// Covers the largest 16-bit id, 65535, an empty resource between two filled ones, and 300 bytes of
// data, which dump as 600 hex digits.
TEST_F(PalmPerlTest, PalmPdbReadsWhatTheBuilderWrote) {
  // The builder takes the type before the creator, while open and create take the creator first.
  QXResDatabaseBuilder built("Built", QXFourCC("QRES"), kCreator);
  built.add(QXFourCC("qPLN"), 1, {0xDE, 0xAD});
  built.add(QXFourCC("qPLN"), 65535, {});
  built.add(QXFourCC("WAVE"), 4000, std::vector<u8>(300, 0x7F));
  ASSERT_TRUE(built.write(save + "/Built.pdb"));
  std::string wave;
  for (int i = 0; i < 300; ++i) wave += "7f";
  EXPECT_EQ(runPerl(kDumpScript, save + "/Built.pdb"), "Built QRES QxGD\nqPLN 1 dead\nqPLN 65535 \nWAVE 4000 " + wave + "\n");
}

}  // namespace
