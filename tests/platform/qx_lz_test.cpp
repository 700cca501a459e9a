#include <gtest/gtest.h>

#include <vector>

#include "platform/qx_lz.h"
#include "base/qx_status.h"
#include "tools/lib/resbuild_lz.h"

namespace {

struct Decoded {
  i32 status;
  std::vector<u8> bytes;
};

Decoded decode(const std::vector<u8>& packed, size_t capacity) {
  std::vector<u8> out(capacity, 0xEE);
  u32 size = 0;
  const i32 status = QXLzDecompress(packed, out, size);
  out.resize(status == QX_OK ? size : 0);
  return {status, out};
}

std::vector<u8> seeded(size_t n) {
  std::vector<u8> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<u8>('a' + i % 26);
  return v;
}

struct StreamCase {
  const char* name;
  QXLzStreams streams;
  u32 announced;
  std::vector<u8> expected;
};

TEST(QXLz, CommandsDecodeAsWritten) {
  std::vector<u8> abc = seeded(311);
  std::vector<u8> far = abc;
  far.insert(far.end(), abc.begin(), abc.begin() + 7);
  std::vector<u8> near = seeded(9);
  near.insert(near.end(), near.begin(), near.begin() + 5);
  const std::vector<StreamCase> cases = {
      {"repeat writes four and takes one literal", {{1, 0, 4, 0}, {}, {0x41, 0x42}}, 5, {0x41, 0x41, 0x41, 0x41, 0x42}},
      {"repeat of three writes nothing", {{1, 0, 3, 0}, {}, {0x42}}, 1, {0x42}},
      {"literal counts 1 and 2 do nothing", {{1, 1, 1, 2, 0}, {}, {7}}, 1, {7}},
      {"three or more literals", {{1, 3}, {}, {1, 2, 3}}, 3, {1, 2, 3}},
      {"short match 5 from 9 back", {{1, 9, 5}, {9}, seeded(9)}, 14, near},
      {"far match 7 from 311 back", {{1, 255, 1, 56, 200}, {7}, abc}, 318, far},
      {"absolute copy one below repeats the last byte", {{0, 0, 2, 5}, {0, 1}, {8, 9}}, 7, {8, 9, 9, 9, 9, 9, 9}},
      {"absolute copy with a 16-bit length", {{0, 2, 0, 0, 4}, {0, 0}, {3}}, 5, {3, 3, 3, 3, 3}},
      {"absolute copy of length 0 copies nothing", {{0, 2, 0, 0, 0}, {0, 0}, {3}}, 1, {3}},
      {"operands may end the control stream", {{0, 1, 0, 4}, {}, {1, 2}}, 5, {1, 2, 2, 2, 2}},
      {"no commands", {{}, {}, {}}, 0, {}},
  };
  for (const StreamCase& c : cases) {
    const Decoded d = decode(QXLzAssemble(c.streams, c.announced), c.announced + 16);
    EXPECT_EQ(d.status, QX_OK) << c.name;
    EXPECT_EQ(d.bytes, c.expected) << c.name;
  }
}

// The decoder checks every read and copy and agrees with the header on the size, so damaged data is
// a failure instead of an overrun or a silent short result.
TEST(QXLz, RejectsDamagedStreams) {
  const std::vector<StreamCase> cases = {
      {"literal stream short", {{0, 0}, {}, {1}}, 2, {}},
      {"literal run longer than the stream", {{1, 5}, {}, {1, 2, 3}}, 5, {}},
      {"repeat without its literal", {{1, 0, 4}, {}, {}}, 4, {}},
      {"operand missing at the end of the control stream", {{0, 1}, {}, {1}}, 1, {}},
      {"absolute length missing", {{0, 2, 0, 0}, {0, 0}, {1}}, 3, {}},
      {"position stream short", {{0, 0, 0, 3}, {}, {1, 2, 3}}, 6, {}},
      {"distance before the start", {{0, 0, 3}, {4}, {1, 2}}, 5, {}},
      {"far distance before the start", {{0, 200}, {2}, {1}}, 3, {}},
      {"absolute copy from bytes not yet written", {{0, 2, 3}, {0, 1}, {1}}, 4, {}},
      {"more output than announced", {{1, 0, 9}, {}, {1}}, 8, {}},
      {"less output than announced", {{0}, {}, {1}}, 2, {}},
  };
  for (const StreamCase& c : cases) EXPECT_EQ(decode(QXLzAssemble(c.streams, c.announced), 64).status, QX_ERR_GENERAL) << c.name;

  const std::vector<u8> good = QXLzAssemble({{1, 3}, {}, {1, 2, 3}}, 3);
  EXPECT_EQ(decode(good, 2).status, QX_ERR_GENERAL) << "announced size beyond the capacity";
  EXPECT_EQ(decode({good.begin(), good.begin() + 27}, 8).status, QX_ERR_GENERAL) << "short header";
  EXPECT_EQ(decode({good.begin(), good.end() - 1}, 8).status, QX_ERR_GENERAL) << "streams beyond the data";
  std::vector<u8> huge = good;
  huge[12] = 0xFF;  // control length near 4 GB
  EXPECT_EQ(decode(huge, 8).status, QX_ERR_GENERAL);
}

TEST(QXLz, EncoderRoundTrips) {
  std::vector<std::vector<u8>> inputs;
  inputs.push_back({});
  inputs.push_back({42});
  inputs.push_back(std::vector<u8>(70000, 0));
  std::vector<u8> noise(5000);
  for (u32 i = 0, s = 1; i < noise.size(); ++i) noise[i] = static_cast<u8>((s = s * 1103515245u + 12345u) >> 24);
  inputs.push_back(noise);
  // A sprite-like picture: runs, repeated rows, and repeats more than 255 and 65536 bytes back.
  std::vector<u8> picture;
  for (int row = 0; row < 400; ++row)
    for (int x = 0; x < 320; ++x) picture.push_back(static_cast<u8>(row % 7 == 0 ? x / 16 : (x * row) % 13 < 3 ? 5 : row % 31));
  inputs.push_back(picture);
  for (const std::vector<u8>& input : inputs) {
    const std::vector<u8> packed = QXLzCompress(input);
    const Decoded d = decode(packed, input.size());
    ASSERT_EQ(d.status, QX_OK) << input.size();
    EXPECT_EQ(d.bytes, input);
    EXPECT_LE(input.size(), packed.size() * QX_LZ_MAX_EXPANSION);
  }
  EXPECT_LT(QXLzCompress(picture).size(), picture.size() / 4);
}

}  // namespace
