/*
 * Checks that the reader takes integers in either byte order and stays failed after its first
 * overrun, and that the writer can change bytes it has already written.
 */
#include "base/qx_bytes.h"

#include <gtest/gtest.h>

TEST(ByteReader, ReadsBothByteOrders) {
  const u8 data[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0xFF};
  QXByteReader r(data, sizeof data);
  EXPECT_EQ(r.u16be(), 0x1234);
  EXPECT_EQ(r.u16le(), 0x7856);
  EXPECT_EQ(r.u32be(), 0x9ABCDEF0u);
  EXPECT_EQ(r.i8v(), -1);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteReader, OverrunLatchesAndYieldsZeros) {
  const u8 data[] = {1, 2, 3};
  QXByteReader r(data, sizeof data);
  EXPECT_EQ(r.u32be(), 0u);
  EXPECT_FALSE(r.ok());
  // Once failed, nothing more is read even where bytes remain.
  EXPECT_EQ(r.u8v(), 0);
  EXPECT_TRUE(r.view(1).empty());

  QXByteReader s(data, sizeof data);
  // The end, offset 3, is a valid position; one past it is not.
  EXPECT_FALSE(s.seek(4));
  QXByteReader t(data, sizeof data);
  EXPECT_TRUE(t.seek(3));
  EXPECT_FALSE(t.skip(static_cast<size_t>(-1)));  // a huge count must not wrap the bound check
}

TEST(ByteWriter, WritesAndPatches) {
  QXByteWriter w;
  w.u16be(0xABCD);
  w.u32le(0x01020304);
  w.zeros(2);
  // Overwrites bytes 4 to 7, the last two of the u32 and both zeros, without lengthening the
  // buffer.
  w.patchU32be(4, 0xCAFEBABE);
  const std::vector<u8> expected = {0xAB, 0xCD, 0x04, 0x03, 0xCA, 0xFE, 0xBA, 0xBE};
  EXPECT_EQ(w.bytes(), expected);
}
