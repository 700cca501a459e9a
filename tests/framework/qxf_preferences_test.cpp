/*
 * Saves preference records into a settings database opened for each test and loads them back. A
 * record describes its fields through one serialising method, used for counting, writing and
 * reading alike, or supplies raw bytes instead; the stored form puts a four-byte checksum before
 * the data. Loads that fail on a missing, damaged or misfitting record must leave the defaults in
 * place. The last test works on whole databases through the wrapper class.
 */
#include "framework/qxf_preferences.h"

#include <cstring>

#include "framework/qxf_application.h"
#include "framework/qxf_database.h"
#include "framework/qxf_state_stream.h"
#include "base/qx_bytes.h"
#include "platform/qx_database_fixture.h"
#include "base/qx_status.h"
#include "tools/lib/resbuild.h"

namespace {

constexpr u16 kId = 0x7072;
constexpr u32 kSavedType = QXFourCC("prSA");

// A u8 and a u16, defaults 1 and 2.
class SmallRecord : public CQXFPreferences {
 public:
  // The saved argument picks where the record is kept: a record saved with 1 is not found by one
  // that asks with 0.
  explicit SmallRecord(CQXFObject* parent = nullptr, u8 saved = 1) : CQXFPreferences(parent, kId, saved) {}
  void setDefaults() override {
    a = 1;
    b = 2;
  }
  i32 serialiseRecord(CQXFStateStream& s) override {
    // Failing only in the memory read mode lets the earlier counting pass succeed, so the load
    // gets as far as reading the fields.
    if (failRead && s.mode == QXF_STREAM_READ_MEMORY) return QX_ERR_STREAM;
    // Success without touching the stream leaves the counted size at zero, which save has to
    // refuse.
    if (noFields) return QX_OK;
    const i32 st = CQXFStateStream::serialiseInt8(s, &a, 1, 1);
    return st < 0 ? st : CQXFStateStream::serialiseInt16(s, &b, 1, 1);
  }
  u8 a = 0;
  u16 b = 0;
  bool failRead = false;
  bool noFields = false;
};

class RawRecord : public CQXFPreferences {
 public:
  RawRecord() : CQXFPreferences(nullptr, 0x5252, 0) {}
  void setDefaults() override { std::memset(bytes, 0, sizeof bytes); }
  u16 rawSize() override { return sizeof bytes; }
  i32 writeRaw(u8* buffer) override {
    std::memcpy(buffer, bytes, sizeof bytes);
    return QX_OK;
  }
  i32 readRaw(u16 size, const u8* buffer) override {
    // The size is checked before the copy, because the destination holds exactly three bytes.
    if (size != sizeof bytes) return QX_ERR_RECORD;
    std::memcpy(bytes, buffer, size);
    return QX_OK;
  }
  u8 bytes[3] = {};
};

class ReportingApp : public CQXFApplication {
 public:
  void reportError(const char* file, i32 line, i32 status) override {
    // Joins the three arguments into one string, so a test can compare the whole report at once.
    reported = std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(status);
  }
  std::string reported;
};

class PreferencesTest : public QXStorageTest {
 protected:
  void SetUp() override {
    QXStorageTest::SetUp();
    ASSERT_EQ(QXOpenPreferences(), QX_OK);
  }
  CQXResourceDatabase& db() { return *QXGetSettingsDatabase()->database(); }
};

TEST_F(PreferencesTest, StreamRecordIsSevenBytesAndLoadsBack) {
  SmallRecord out;
  EXPECT_EQ(out.getType(), QXF_TYPE_PREFERENCES);
  out.a = 9;
  out.b = 0x1234;
  ASSERT_EQ(out.save(), QX_OK);
  // Four checksum bytes, one for the u8 and two for the u16 make seven.
  ASSERT_EQ(db().getResourceSize(kSavedType, 0), 7u);
  const u8* stored = db().getResource(kSavedType, 0);
  // The checksum is stored little-endian, unlike the big-endian fields after it, and is computed
  // with the full record length of 7.
  EXPECT_EQ(QXLoadU32le(stored), QXComputePrefsChecksum(stored, 7));
  EXPECT_EQ(stored[4], 9);
  EXPECT_EQ(QXLoadU16be(stored + 5), 0x1234);
  SmallRecord in;
  ASSERT_EQ(in.load(), QX_OK);
  EXPECT_EQ(in.a, 9);
  EXPECT_EQ(in.b, 0x1234);
  SmallRecord unsaved(nullptr, 0);
  EXPECT_EQ(unsaved.load(), QX_ERR_RECORD);
  // The failed load has still set the defaults: a is 1, not the 0 it was constructed with.
  EXPECT_EQ(unsaved.a, 1);
}

TEST_F(PreferencesTest, DamagedOrMisfittingRecordsGiveDefaults) {
  SmallRecord out;
  out.a = 9;
  ASSERT_EQ(out.save(), QX_OK);
  // Copied out of the database because each case below overwrites the stored record.
  std::vector<u8> good(db().getResource(kSavedType, 0), db().getResource(kSavedType, 0) + 7);
  struct Case {
    const char* what;
    std::vector<u8> stored;
    bool failRead;
  } cases[] = {
      {"a field byte changed", {good[0], good[1], good[2], good[3], 10, good[5], good[6]}, false},
      {"one byte longer", {good[0], good[1], good[2], good[3], good[4], good[5], good[6], 0}, false},
      {"unreadable fields", good, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Writes the bytes as they stand, past the record class, so the checksum is not recomputed for
    // the changed field: 9 became 10 under the old sum.
    ASSERT_EQ(QXWritePreferences(kId, 1, c.stored.data(), static_cast<u32>(c.stored.size())), QX_OK);
    SmallRecord in;
    in.failRead = c.failRead;
    EXPECT_EQ(in.load(), QX_ERR_RECORD);
    // The values 1 and 2 can only come from setDefaults, since the members start at zero.
    EXPECT_EQ(in.a, 1);
    EXPECT_EQ(in.b, 2);
  }
}

TEST_F(PreferencesTest, RecordWithoutFieldsIsNotSaved) {
  SmallRecord empty;
  empty.noFields = true;
  EXPECT_EQ(empty.save(), QX_ERR_RECORD);
  EXPECT_EQ(QXGetPreferenceSize(kId, 1), 0u);
}

TEST_F(PreferencesTest, RawRecordRoundTrip) {
  RawRecord out;
  out.bytes[0] = 5;
  out.bytes[2] = 7;
  ASSERT_EQ(out.save(), QX_OK);
  // Raw records get the same four-byte checksum in front: 4 + 3 = 7.
  EXPECT_EQ(QXGetPreferenceSize(0x5252, 0), 7u);
  RawRecord in;
  ASSERT_EQ(in.load(), QX_OK);
  EXPECT_EQ(in.bytes[2], 7);
}

// The record has the application as its parent, and that is where the error report arrives.
TEST_F(PreferencesTest, CountingFailureIsReported) {
  ReportingApp app;
  class Failing : public SmallRecord {
   public:
    using SmallRecord::SmallRecord;
    i32 serialiseRecord(CQXFStateStream&) override { return QX_ERR_VERSION; }
  } record(&app);
  EXPECT_EQ(record.load(), QX_ERR_VERSION);
  EXPECT_EQ(app.reported, ".\\qxf_preferences:40:-14");
}

TEST_F(PreferencesTest, WrapperFindsAndEditsDatabases) {
  for (const char* name : {"Ann-GMUser", "Bob-GMUser"}) {
    QXResDatabaseBuilder(name, QXFourCC("USER"), QXFourCC("QxGD")).write(save + "/" + name + ".pdb");
  }
  CQXFRsrcDatabase wrapper;
  QXChar name[32];
  // An argument of 1 starts a new search and 0 continues it, so the third call finds nothing after
  // the two matches.
  ASSERT_EQ(wrapper.findDatabase(QXFourCC("QxGD"), QXFourCC("USER"), 1, name), QX_OK);
  EXPECT_EQ(QXString(name), u"Ann-GMUser");
  ASSERT_EQ(wrapper.findDatabase(QXFourCC("QxGD"), QXFourCC("USER"), 0, name), QX_OK);
  EXPECT_EQ(QXString(name), u"Bob-GMUser");
  EXPECT_EQ(wrapper.findDatabase(QXFourCC("QxGD"), QXFourCC("USER"), 0, name), QX_ERR_GENERAL);

  // The name is given in lower case, yet it opens the database that was written as "Ann-GMUser".
  ASSERT_EQ(wrapper.open(u"ann-gmuser", QXFourCC("QxGD"), QXFourCC("USER"), 0), QX_OK);
  ASSERT_EQ(wrapper.addResource(QXFourCC("Qfrm"), 1, 4, "\0\0\0\0"), QX_OK);
  u8* data = wrapper.getResource(QXFourCC("Qfrm"), 1);
  // Writes straight into the resource's own bytes, most significant byte first, so 0xCA lands at
  // offset 0.
  wrapper.core()->putUInt32(data, 0, 0xCAFEF00D);
  EXPECT_EQ(data[0], 0xCA);
  EXPECT_EQ(wrapper.core()->getUInt32(data, 0), 0xCAFEF00Du);
  ASSERT_EQ(wrapper.close(), QX_OK);
  // The last term is the four data bytes passed to addResource, which must be in the file once
  // close returns.
  EXPECT_EQ(readFile(save + "/Ann-GMUser.pdb").size(), 80u + 10 + 4);
}

}  // namespace
