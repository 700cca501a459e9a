/*
 * Exercises a stream whose static methods count, write or read fields according to its mode, so
 * one serialise method serves all three. Integers and wide characters go big-endian, and the
 * position advances as fields pass. The tests cover the agreement of the modes, fields newer than
 * the stream's version, overruns of the size, and the modes that go through a database wrapper.
 */
#include "framework/qxf_state_stream.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/qxf_database.h"
#include "base/qx_status.h"

namespace {

// The stream borrows the buffer, which must outlive it and must not be resized while the stream is
// in use. The size is a u16, so 0xFFFF bytes is the most it can describe.
CQXFStateStream memoryStream(u32 mode, std::vector<u8>& buffer, u16 version = QXF_STREAM_VERSION) {
  CQXFStateStream s;
  s.mode = mode;
  s.version = version;
  s.data = buffer.data();
  s.size = static_cast<u16>(buffer.size());
  return s;
}

// A record of a u8, an i16 pair, a u32, two wide characters and three bytes.
struct Sample {
  u8 a = 0;
  i16 b[2] = {};
  u32 c = 0;
  QXChar d[2] = {};
  u8 e[3] = {};
  // The last argument of each call is the first version that has the field. The first failure
  // skips the remaining calls and is returned.
  i32 serialise(CQXFStateStream& s) {
    i32 st = CQXFStateStream::serialiseInt8(s, &a, 1, 1);
    if (st >= 0) st = CQXFStateStream::serialiseInt16(s, b, 2, 1);
    if (st >= 0) st = CQXFStateStream::serialiseInt32(s, &c, 1, 2);
    if (st >= 0) st = CQXFStateStream::serialiseWideChars(s, 2, d, 3);
    if (st >= 0) st = CQXFStateStream::serialiseBytes(s, 3, e, 3);
    return st;
  }
};

TEST(StateStream, CountWriteAndReadAgreeBigEndian) {
  Sample out{0x11, {-2, 0x1234}, 0xA1B2C3D4, {u'H', 0x20AC}, {7, 8, 9}};
  // A default stream has no buffer and only counts. The 16 bytes it arrives at set the size of the
  // buffer for the writing pass.
  CQXFStateStream count;
  ASSERT_EQ(out.serialise(count), QX_OK);
  ASSERT_EQ(count.position, 1 + 4 + 4 + 4 + 3);
  std::vector<u8> buffer(count.position);
  CQXFStateStream w = memoryStream(QXF_STREAM_WRITE_MEMORY, buffer);
  ASSERT_EQ(out.serialise(w), QX_OK);
  const std::vector<u8> expected = {0x11, 0xFF, 0xFE, 0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4, 0, 'H', 0x20, 0xAC, 7, 8, 9};
  EXPECT_EQ(buffer, expected);
  Sample in;
  CQXFStateStream r = memoryStream(QXF_STREAM_READ_MEMORY, buffer);
  ASSERT_EQ(in.serialise(r), QX_OK);
  EXPECT_EQ(in.b[0], -2);
  EXPECT_EQ(in.c, 0xA1B2C3D4u);
  EXPECT_EQ(in.d[1], 0x20AC);
  EXPECT_EQ(in.e[2], 9);
}

TEST(StateStream, NewerFieldsAnswerVersionAndKeepTheirDefault) {
  // Nine bytes hold just the fields of versions 1 and 2: 1 + 4 + 4.
  std::vector<u8> buffer = {0x11, 0, 1, 0, 2, 0, 0, 0, 5};
  Sample in;
  in.d[0] = u'k';
  CQXFStateStream r = memoryStream(QXF_STREAM_READ_MEMORY, buffer, 2);
  // The wide characters need version 3, so the version 2 stream stops there, with the earlier
  // fields read and the position still at 9.
  EXPECT_EQ(in.serialise(r), QX_ERR_VERSION);
  EXPECT_EQ(in.c, 5u);
  EXPECT_EQ(in.d[0], u'k');
  EXPECT_EQ(r.position, 9);
}

TEST(StateStream, OverrunsFailWithTheRightPosition) {
  struct Case {
    const char* what;
    size_t size;
    int kind;  // 0 wide chars, 1 i16 array, 2 u32
    u16 count;
    i32 status;
    // Where an overrun leaves the position depends on the kind. Wide characters move it by the
    // whole request, 3 x 2 = 6, even past the size of 5; integer arrays stop after the last
    // element that fits, two i16 or 4 bytes.
    u16 position;
  } cases[] = {
      {"three wide characters in five bytes", 5, 0, 3, QX_ERR_STREAM, 6},
      {"three i16 in five bytes", 5, 1, 3, QX_ERR_STREAM, 4},
      {"exact fit", 8, 2, 2, QX_OK, 8},
      {"one byte short", 7, 2, 2, QX_ERR_STREAM, 4},
      {"count of zero", 0, 2, 0, QX_OK, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (u32 mode : {QXF_STREAM_READ_MEMORY, QXF_STREAM_WRITE_MEMORY}) {
      std::vector<u8> buffer(c.size + 1, 0xAA);  // one guard byte past the size
      CQXFStateStream s = memoryStream(mode, buffer);
      // Takes the guard byte back out of the stream's size, so an access past the bound hits 0xAA
      // in memory the test owns.
      s.size = static_cast<u16>(c.size);
      QXChar wide[3] = {1, 2, 3};
      i16 shorts[3] = {1, 2, 3};
      u32 longs[2] = {1, 2};
      const i32 status = c.kind == 0   ? CQXFStateStream::serialiseWideChars(s, c.count, wide, 1)
                         : c.kind == 1 ? CQXFStateStream::serialiseInt16(s, shorts, c.count, 1)
                                       : CQXFStateStream::serialiseInt32(s, longs, c.count, 1);
      EXPECT_EQ(status, c.status);
      EXPECT_EQ(s.position, c.position);
      EXPECT_EQ(buffer[c.size], 0xAA);
    }
  }
}

TEST(StateStream, PositionNearTheTopOfItsRangeDoesNotWrapPastTheBound) {
  std::vector<u8> buffer(0xFFFF, 0);
  CQXFStateStream s = memoryStream(QXF_STREAM_WRITE_MEMORY, buffer);
  // Four more bytes would end at 0x10002, which wraps to 2 in a u16 and would pass a bound check
  // made in that width.
  s.position = 0xFFFE;
  u32 value = 0xDEADBEEF;
  EXPECT_EQ(CQXFStateStream::serialiseInt32(s, &value, 1, 1), QX_ERR_STREAM);
  EXPECT_EQ(s.position, 0xFFFE);
}

TEST(StateStream, DatabaseModesGoThroughTheWrapper) {
  CQXFRsrcDatabase db;
  std::vector<u8> record(6, 0);
  CQXFStateStream w;
  w.mode = QXF_STREAM_WRITE_DB;
  w.data = record.data();
  // Exactly the two bytes of the u16 and the four of the u32.
  w.size = 6;
  w.database = &db;
  u16 small = 0xBEEF;
  u32 large = 0x01020304;
  ASSERT_EQ(CQXFStateStream::serialiseInt16(w, &small, 1, 1), QX_OK);
  ASSERT_EQ(CQXFStateStream::serialiseInt32(w, &large, 1, 1), QX_OK);
  EXPECT_EQ(record, (std::vector<u8>{0xBE, 0xEF, 1, 2, 3, 4}));
  // The copy shares the record and the database, but also the end position of 6, so the position
  // has to go back to 0 before reading.
  CQXFStateStream r = w;
  r.mode = QXF_STREAM_READ_DB;
  r.position = 0;
  // Cleared so that the values checked below can come only from the stream.
  small = 0;
  large = 0;
  ASSERT_EQ(CQXFStateStream::serialiseInt16(r, &small, 1, 1), QX_OK);
  ASSERT_EQ(CQXFStateStream::serialiseInt32(r, &large, 1, 1), QX_OK);
  EXPECT_EQ(small, 0xBEEF);
  EXPECT_EQ(large, 0x01020304u);
  EXPECT_EQ(db.core()->getUInt32(record.data(), 2), 0x01020304u);
  u8 wide[8];
  db.core()->putUInt64(wide, 0, 0x0102030405060708ull);
  EXPECT_EQ(wide[0], 1);
  EXPECT_EQ(db.core()->getUInt64(wide, 0), 0x0102030405060708ull);
}

}  // namespace
