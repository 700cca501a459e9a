/*
 * Checks the LZ decoder in three ways: against results written out by hand, against a slow
 * reference decoder, and by packing and unpacking with the encoder. A packed block is a header
 * followed by a control, a position and a literal stream; commands come from the first and take
 * their operands from all three. Most tests build the streams separately, join them with
 * QXLzAssemble and pass them through decode. The reference defines both the bytes and the verdict
 * expected for random and damaged data, so a change to the format has to be made there too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/qx_lz.h"
#include "base/qx_status.h"
#include "tests/platform/qx_fuzz_seeds.h"
#include "tools/lib/resbuild_lz.h"

namespace {

struct Decoded {
  i32 status;
  std::vector<u8> bytes;
};

// The size of the buffer is the capacity the decoder sees. On success the result is cut to the
// size reported; on failure it is emptied, so half-written output never reaches a comparison.
Decoded decode(const std::vector<u8>& packed, size_t capacity) {
  std::vector<u8> out(capacity, 0xEE);
  u32 size = 0;
  const i32 status = QXLzDecompress(packed, out, size);
  out.resize(status == QX_OK ? size : 0);
  return {status, out};
}

// The letters repeat every 26 bytes, and 311 is not a multiple of 26. Byte 311 would be 'z' if the
// pattern went on, while a copy from 311 back gives 'a', so a wrong distance shows.
std::vector<u8> seeded(size_t n) {
  std::vector<u8> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<u8>('a' + i % 26);
  return v;
}

// The braces of streams hold control, positions and literals in that order. The announced size
// goes into the header as given, so a case can make it disagree with what the commands write.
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
  // In the far match, 1 255 and 1 56 write 311 literals. Command 200 is then larger than its
  // position byte 7, so 7 becomes the length and 511 - 200 = 311 the distance. In the copy one
  // below the end, the literals 8 and 9 are followed by five bytes from position 1, each reading
  // the 9 just written.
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
    // The buffer has 16 bytes more than announced, so the length of the result has to come from
    // the decoder and not from the end of the buffer.
    const Decoded d = decode(QXLzAssemble(c.streams, c.announced), c.announced + 16);
    EXPECT_EQ(d.status, QX_OK) << c.name;
    EXPECT_EQ(d.bytes, c.expected) << c.name;
  }
}

// The format's table decoded byte by byte, forward, the way the commands are defined, with the
// decoder's failures: a read past a stream, a copy from before the start or from bytes not yet written,
// a write past the announced size, a size other than announced. Nothing on failure.
std::optional<std::vector<u8>> referenceDecode(const std::vector<u8>& packed, size_t capacity) {
  if (packed.size() < QX_LZ_HEADER_SIZE) return std::nullopt;
  // Reads a big-endian number; the first byte is widened before the shift, so a value of 0x80 or
  // more does not turn negative.
  auto be32 = [&packed](size_t at) {
    return static_cast<u64>(packed[at]) << 24 | packed[at + 1] << 16 | packed[at + 2] << 8 | packed[at + 3];
  };
  // The second header byte gives the header's own length, and the streams start there, one right
  // after the other.
  const u64 announced = be32(8), k = be32(12), p = be32(16), l = be32(20), h = packed[1];
  // The sum is formed in 64 bits, so lengths near 4 GB cannot wrap around to a small total and
  // pass.
  if (announced > capacity || h + k + p + l > packed.size()) return std::nullopt;
  const std::vector<u8> control(packed.begin() + h, packed.begin() + h + k);
  const std::vector<u8> positions(packed.begin() + h + k, packed.begin() + h + k + p);
  const std::vector<u8> literals(packed.begin() + h + k + p, packed.begin() + h + k + p + l);
  std::vector<u8> out;
  size_t c = 0, pi = 0, li = 0;
  bool ok = true;
  // A read past the end returns 0 and clears ok. A caller may still append that 0, which does no
  // harm because the whole output is dropped at the end when ok is false.
  auto take = [&ok](const std::vector<u8>& stream, size_t& at) -> u32 {
    if (at >= stream.size()) {
      ok = false;
      return 0;
    }
    return stream[at++];
  };
  // Only the start needs checking: each step appends one byte before the next one is read, so from
  // + i stays below the size even when the copy overlaps its own output. A length of 0 is accepted
  // from any position.
  auto copy = [&](size_t from, size_t n) {
    if (n != 0 && from >= out.size()) ok = false;
    for (size_t i = 0; ok && i < n; ++i) out.push_back(out[from + i]);
  };
  while (ok && c < control.size()) {
    const u32 command = control[c++];
    if (command == 0) {
      out.push_back(static_cast<u8>(take(literals, li)));
    } else if (command == 1) {
      const u32 n = take(control, c);
      if (n >= 3) {
        for (u32 i = 0; ok && i < n; ++i) out.push_back(static_cast<u8>(take(literals, li)));
      } else if (ok && n == 0) {
        // A repeat count below 4 writes nothing and takes no literal, so the next command finds
        // the literal stream where it was.
        const u32 m = take(control, c);
        if (ok && m >= 4) out.insert(out.end(), m, static_cast<u8>(take(literals, li)));
      }
    } else if (command == 2) {
      auto take16 = [&take](const std::vector<u8>& stream, size_t& at) {
        // The high byte is read in a statement of its own, because C++ does not fix which side of
        // | is evaluated first.
        const u32 high = take(stream, at);
        return high << 8 | take(stream, at);
      };
      u32 length = take(control, c);
      // Length bytes 0 to 2 announce a 16-bit length: 2 0 0 4 copies four bytes, while 2 3 copies
      // three directly.
      if (ok && length <= 2) length = take16(control, c);
      const u32 position = take16(positions, pi);
      if (ok) copy(position, length);
    } else {
      const u32 d = take(positions, pi);
      // The smaller of the two bytes is the length. Command 5 with position byte 9 copies 5 from 9
      // back; command 200 with 7 copies 7 from 311 back. As commands here are 3 to 255, the second
      // form reaches distances 256 to 508.
      const size_t length = command <= d ? command : d;
      const size_t distance = command <= d ? d : 511u - command;
      if (ok && length != 0) {
        if (distance > out.size()) ok = false;
        // The minimum keeps the subtraction from wrapping below zero when the distance is too
        // large; ok is already false then, so copy appends nothing.
        copy(out.size() - std::min(distance, out.size()), length);
      }
    }
    // Checked after every command, so bad data can grow the output past the announced size by one
    // command at most.
    if (out.size() > announced) ok = false;
  }
  if (!ok || out.size() != announced) return std::nullopt;
  return out;
}

// Streams of every command at random, near and far, overlapping and not, short and long, decoded into
// a buffer of exactly their size (no room past the end) and compared with the byte-by-byte reading.
TEST(QXLz, RandomCommandsDecodeAsByteByByteCopies) {
  u32 seed = 7;
  // The low eight bits are dropped because in a generator of this kind they repeat after short
  // periods.
  auto next = [&seed](u32 n) { return ((seed = seed * 1103515245u + 12345u) >> 8 & 0xFFFFFF) % n; };
  for (int round = 0; round < 200; ++round) {
    QXLzStreams s;
    size_t size = 0;
    // Three literals come first, so size is at least 3 from the start; the match below needs that
    // for its smallest distance.
    for (int k = 0; k < 3; ++k) s.literals.push_back(static_cast<u8>(next(256)));
    s.control = {1, 3};
    size = 3;
    for (int command = 0; command < 120; ++command) {
      switch (next(5)) {
        case 0: {
          const u32 n = 3 + next(40);
          s.control.insert(s.control.end(), {1, static_cast<u8>(n)});
          for (u32 i = 0; i < n; ++i) s.literals.push_back(static_cast<u8>(next(256)));
          size += n;
          break;
        }
        case 1: {
          const u32 m = 4 + next(60);
          s.control.insert(s.control.end(), {1, 0, static_cast<u8>(m)});
          s.literals.push_back(static_cast<u8>(next(256)));
          size += m;
          break;
        }
        case 2: {
          // Absolute, often overlapping what it writes: up to 40 bytes below the end.
          const u32 back = 1 + next(static_cast<u32>(std::min<size_t>(size, 40)));
          const u32 position = static_cast<u32>(std::min<size_t>(size - back, 0xFFFF));
          // The 16-bit form is used even for lengths that fit in one byte, and the length often
          // exceeds the distance, which makes the copy repeat its own output.
          const u32 length = 3 + next(300);
          s.control.insert(s.control.end(), {2, 0, static_cast<u8>(length >> 8), static_cast<u8>(length)});
          s.positions.insert(s.positions.end(), {static_cast<u8>(position >> 8), static_cast<u8>(position)});
          size += length;
          break;
        }
        default: {
          // The distance runs from 3 to the bytes written so far, or 255 if fewer: with 10 bytes
          // out it is 3 to 10. The length is at least 3 too, since smaller values in the control
          // stream are other commands.
          const u32 d = 3 + next(static_cast<u32>(std::min<size_t>(size, 255) - 2));
          const u32 c = 3 + next(d - 2);  // c <= d: c bytes from d back
          s.control.push_back(static_cast<u8>(c));
          s.positions.push_back(static_cast<u8>(d));
          size += c;
          break;
        }
      }
    }
    const std::vector<u8> packed = QXLzAssemble(s, static_cast<u32>(size));
    const std::optional<std::vector<u8>> want = referenceDecode(packed, size);
    // The reference has to accept the stream first; a failure here points at the way the test
    // built it, not at the decoder.
    ASSERT_TRUE(want.has_value()) << round;
    const Decoded d = decode(packed, size);
    ASSERT_EQ(d.status, QX_OK) << round;
    ASSERT_EQ(d.bytes, *want) << round;
  }
}

// The decoder checks every read and copy and agrees with the header on the size, so damaged data is
// a failure instead of an overrun or a silent short result.
TEST(QXLz, RejectsDamagedStreams) {
  // The buffer of 64 bytes is larger than any of these outputs, so the failure has to come from
  // the streams or the announced size. Nine bytes against 8 announced must fail although they
  // would fit. For the copy from unwritten bytes, only byte 0 exists and the source starts at 1.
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
  // Every seventh row is the same, so equal rows lie 7 x 320 = 2240 bytes apart, beyond what a
  // match by distance can reach.
  for (int row = 0; row < 400; ++row)
    for (int x = 0; x < 320; ++x) picture.push_back(static_cast<u8>(row % 7 == 0 ? x / 16 : (x * row) % 13 < 3 ? 5 : row % 31));
  inputs.push_back(picture);
  for (const std::vector<u8>& input : inputs) {
    const std::vector<u8> packed = QXLzCompress(input);
    // The capacity is exactly the input's size, so the decoder must manage without spare room, and
    // for the empty input without any.
    const Decoded d = decode(packed, input.size());
    ASSERT_EQ(d.status, QX_OK) << input.size();
    EXPECT_EQ(d.bytes, input);
    // Holds the encoder to the format's limit on how much a packed byte can stand for; the 70000
    // zeros press hardest on it.
    EXPECT_LE(input.size(), packed.size() * QX_LZ_MAX_EXPANSION);
  }
  EXPECT_LT(QXLzCompress(picture).size(), picture.size() / 4);
}

// The decoder against the byte-by-byte reading on the fuzz target's seeds, packed pictures, and many
// damaged variants of both: the same verdict, the same bytes when it succeeds, and never a byte written
// past the announced size.
TEST(QXLz, DamagedAndGoodDataDecodeAsTheReferenceDoes) {
  std::vector<std::vector<u8>> inputs = QXTestFuzzSeeds("qx_lz");
  ASSERT_FALSE(inputs.empty());
  std::vector<u8> picture;
  for (int row = 0; row < 120; ++row)
    for (int x = 0; x < 160; ++x) picture.push_back(static_cast<u8>((x / 8) ^ (row / 5)) % 7 == 0 ? row % 3 : x % 11);
  inputs.push_back(QXLzCompress(picture));
  inputs.push_back(QXLzCompress(std::vector<u8>(3000, 9)));
  const size_t good = inputs.size();
  for (size_t i = 0; i < good; ++i) {
    // One round passes the header size and the other 0 to the mutator, which covers damage to the
    // streams alone as well as to the lengths in the header.
    for (size_t keep : {QX_LZ_HEADER_SIZE, size_t{0}}) {
      const std::vector<std::vector<u8>> mutations = QXTestMutations(inputs[i], 400, keep, static_cast<u32>(i * 2 + keep));
      inputs.insert(inputs.end(), mutations.begin(), mutations.end());
    }
  }
  size_t decoded = 0;
  for (size_t i = 0; i < inputs.size(); ++i) {
    u32 announced = 0;
    // A damaged header can announce up to 4 GB, so sizes above 1 MiB are skipped before a buffer
    // is allocated for them.
    if (!QXLzUnpackedSize(inputs[i], announced) || announced > (1u << 20)) continue;
    const std::optional<std::vector<u8>> want = referenceDecode(inputs[i], announced);
    // The decoder is shown only the first part; the 64 bytes behind it must keep 0xEE whether it
    // succeeds or fails.
    std::vector<u8> out(announced + 64, 0xEE);
    u32 size = 0;
    const i32 status = QXLzDecompress(inputs[i], std::span<u8>(out).first(announced), size);
    ASSERT_EQ(status == QX_OK, want.has_value()) << "input " << i;
    ASSERT_TRUE(std::all_of(out.begin() + announced, out.end(), [](u8 b) { return b == 0xEE; })) << "input " << i;
    if (!want) continue;
    ++decoded;
    out.resize(announced);
    ASSERT_EQ(out, *want) << "input " << i;
  }
  // More successes than undamaged inputs means that at least one damaged stream decoded, so the
  // byte comparison was not limited to good data.
  EXPECT_GT(decoded, good);
}

}  // namespace
