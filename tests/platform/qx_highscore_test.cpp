/*
 * Exercises the high-score tables from end to end: ranking and inserting scores, the checksum, the
 * scrambled block form, storage in the preferences, default tables and the submission code a
 * player can type in. Tests start from a small table whose checksum already matches its scores,
 * change it through the functions under test, then compare scores, names and checksum. Expected
 * values are written out or worked out again here by an independent decoder, so that an error made
 * alike in encoding and decoding still shows. The last test draws a table into an off-screen plane
 * and looks at which rows received pixels.
 */
#include "platform/qx_highscore.h"

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "base/qx_bytes.h"
#include "platform/qx_font.h"
#include "platform/qx_plane.h"
#include "platform/qx_services_sandbox.h"
#include "base/qx_status.h"
#include "platform/qx_system.h"

namespace {

// The inverse of the code exponent modulo (modulus - 1): what the web table deciphers with.
constexpr u32 kDecodeExponent = 773394893;

class HighscoreTest : public ::testing::Test {
 protected:
  // Builds a table that is consistent from the start. The encoding version goes in before the
  // checksum is computed, because the checksum depends on it; set afterwards, it would leave a
  // table that no longer matches itself.
  static std::unique_ptr<QXHighscoreTable> Table(std::initializer_list<u32> scores, u8 sortOrder = 0) {
    auto table = QXCreateHighscoreTable(static_cast<u16>(scores.size()), sortOrder);
    size_t i = 0;
    for (u32 s : scores) table->entries[i++].score = s;
    table->encodingVersion = 1;
    table->checksum = QXComputeHighscoreChecksum(*table);
    return table;
  }

  // Built anew with the fixture for each test and destroyed after the test body, so it surrounds
  // all the service calls a test makes.
  ServicesSandbox sandbox_;
};

// Takes the scores in rank order, so that one comparison covers both the values and their places.
std::vector<u32> Scores(const QXHighscoreTable& table) {
  std::vector<u32> out;
  for (const auto& e : table.entries) out.push_back(e.score);
  return out;
}

// Order 0 ranks high scores first, order 1 low ones. A new score goes behind its equals: 1000 into
// a table led by 1000 lands at position 1, not 0. A score that only equals the last entry gets -1,
// since it would rank behind it and fall off the end.
TEST_F(HighscoreTest, PositionAndInsertForBothSortOrders) {
  struct Case {
    u8 sortOrder;
    u32 score;
    i32 position;
    std::vector<u32> after;
  };
  const Case cases[] = {
      {0, 600, -1, {1000, 900, 800, 700, 600}},
      {0, 601, 4, {1000, 900, 800, 700, 601}},
      {0, 1000, 1, {1000, 1000, 900, 800, 700}},
      {0, 1001, 0, {1001, 1000, 900, 800, 700}},
      {0, 850, 2, {1000, 900, 850, 800, 700}},
      {1, 354000, -1, {330000, 336000, 342000, 348000, 354000}},
      {1, 353999, 4, {330000, 336000, 342000, 348000, 353999}},
      {1, 330000, 1, {330000, 330000, 336000, 342000, 348000}},
      {1, 1, 0, {1, 330000, 336000, 342000, 348000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "order " << int(c.sortOrder) << " score " << c.score);
    auto table = c.sortOrder == 0 ? Table({1000, 900, 800, 700, 600}) : Table({330000, 336000, 342000, 348000, 354000}, 1);
    // Kept to tell the two outcomes apart: an insert that took place must renew the checksum, and
    // a refused one must leave it as it was.
    u32 before = table->checksum;
    EXPECT_EQ(QXGetHighscorePosition(*table, c.score), c.position);
    // The insert returns the same position as the query before it, and -1 when nothing was
    // inserted.
    EXPECT_EQ(QXInsertHighscore(*table, c.score, u"Ann", 7), c.position);
    EXPECT_EQ(Scores(*table), c.after);
    if (c.position >= 0) {
      EXPECT_EQ(table->entries[c.position].extra, 7u);
      EXPECT_EQ(QXString(table->entries[c.position].name), u"Ann");
      EXPECT_EQ(table->checksum, QXComputeHighscoreChecksum(*table));
      EXPECT_NE(table->checksum, before);
    } else {
      EXPECT_EQ(table->checksum, before);
    }
  }
}

TEST_F(HighscoreTest, LongNamesAreCutAndAnEmptyTableTakesNothing) {
  auto table = Table({10, 5});
  // 20 beats both 10 and 5, so the entry lands at position 0. Its name keeps 11 characters, just
  // enough for "Bartholomew", and index 11 holds the terminating zero.
  ASSERT_EQ(QXInsertHighscore(*table, 20, u"Bartholomew The Great", 0), 0);
  EXPECT_EQ(QXString(table->entries[0].name), u"Bartholomew");
  EXPECT_EQ(table->entries[0].name[11], 0);

  // A table without entries is valid: it can be created, ranked against, summed to 0 and freed,
  // but no score finds a place in it.
  auto empty = QXCreateHighscoreTable(0, 0);
  ASSERT_TRUE(empty);
  EXPECT_EQ(QXGetHighscorePosition(*empty, 100), -1);
  EXPECT_EQ(QXInsertHighscore(*empty, 100, u"A", 0), -1);
  EXPECT_EQ(QXComputeHighscoreChecksum(*empty), 0u);
  // Freeing takes over the owning pointer, so the table can't be used after this call.
  EXPECT_EQ(QXFreeHighscoreTable(std::move(empty)), 0);
}

TEST_F(HighscoreTest, ChecksumFoldsEveryScoreAndIsStable) {
  auto v1 = Table({1000, 900, 800, 700, 600});
  auto v0 = Table({1000, 900, 800, 700, 600});
  // Only the version differs between the two tables, so the different sums below show that it
  // selects how the checksum is made.
  v0->encodingVersion = 0;
  // Worked out by hand from the fold and the cipher; a change here makes every stored table fall back
  // to its defaults.
  EXPECT_EQ(QXComputeHighscoreChecksum(*v1), 505621425u);
  EXPECT_EQ(QXComputeHighscoreChecksum(*v0), 900893800u);
  // A score of 0 counts as 1.
  EXPECT_EQ(QXComputeHighscoreChecksum(*Table({0, 5})), QXComputeHighscoreChecksum(*Table({1, 5})));
  EXPECT_NE(QXComputeHighscoreChecksum(*Table({2, 5})), QXComputeHighscoreChecksum(*Table({1, 5})));
  // The same scores in another order must give another sum, so swapped entries are noticed.
  EXPECT_NE(QXComputeHighscoreChecksum(*Table({5, 2})), QXComputeHighscoreChecksum(*Table({2, 5})));
}

// Checks the scrambling byte by byte against a key stream worked out by hand, then checks that
// applying it twice gives back the original.
TEST_F(HighscoreTest, ScrambleKeyStreamAndRoundTrip) {
  auto table = Table({1000, 900});
  QXInsertHighscore(*table, 950, u"Zed", 3);
  // A fixed checksum, not the true one, makes the key stream predictable, since the key is derived
  // from the checksum alone.
  table->checksum = 0x11223344;
  // Encoding version 0 writes the entries unscrambled, which gives the plain bytes to compare
  // with. The copy keeps the table itself at version 1.
  std::vector<u8> plain = [&] {
    QXHighscoreTable copy = *table;
    copy.encodingVersion = 0;
    return QXHighscoreTableToBlock(copy);
  }();
  std::vector<u8> stored = QXHighscoreTableToBlock(*table);
  // Two entries of 32 bytes follow a 64-byte header, hence 128 bytes in all and entry data from
  // offset 64.
  ASSERT_EQ(stored.size(), 4u * 32);
  // Key bytes: 0x11, then adding the checksum's bytes 0x44, 0x33, 0x22, 0x11, 0x44, ...
  const u8 key[] = {0x11, 0x55, 0x88, 0xAA, 0xBB, 0xFF, 0x32};
  // The running sum keeps only its low byte: 0xFF + 0x33 is 0x132, so the seventh key byte is
  // 0x32.
  for (size_t i = 0; i < sizeof(key); ++i) EXPECT_EQ(stored[64 + i], plain[64 + i] ^ key[i]) << i;
  // The header stays readable, as it must: the checksum in it is needed to work out the key before
  // the entries can be unscrambled.
  for (size_t i = 0; i < 64; ++i) {
    if (i != 57) {
      EXPECT_EQ(stored[i], plain[i]) << i;  // only the encoding version differs
    }
  }
  QXHighscoreTable scrambled = *table;
  QXScrambleHighscoreTable(scrambled);
  EXPECT_NE(Scores(scrambled), Scores(*table));
  // The key is combined by exclusive or and the checksum is left unchanged, so the same call also
  // unscrambles.
  QXScrambleHighscoreTable(scrambled);
  EXPECT_EQ(Scores(scrambled), Scores(*table));
  EXPECT_EQ(QXString(scrambled.entries[1].name), u"Zed");
}

// Changes one byte of a good block at a time and expects the matching error, with the target table
// left as it was.
TEST_F(HighscoreTest, StoredBlocksAreCheckedBeforeTheyReplaceTheTable) {
  auto source = Table({1000, 900, 800}, 1);
  std::vector<u8> good = QXHighscoreTableToBlock(*source);

  // Created with sort order 0 while the block says 1, so the check further down shows that the
  // order is taken from the block.
  auto target = QXCreateHighscoreTable(3, 0);
  ASSERT_EQ(QXHighscoreTableFromBlock(*target, good.data(), good.size()), 0);
  EXPECT_EQ(Scores(*target), Scores(*source));
  EXPECT_EQ(target->sortOrder, 1);
  EXPECT_EQ(target->encodingVersion, 1);

  struct Case {
    const char* name;
    size_t at;
    u8 value;
    i32 status;
  };
  // Offset 0 holds the entry count, 52 the checksum, 56 the table version, and 64 the first byte
  // of the first entry's score.
  const Case cases[] = {
      {"count", 0, 4, QX_ERR_RECORD},
      {"score", 64, 0x5A, QX_ERR_CHECKSUM},
      {"checksum", 52, 0x01, QX_ERR_CHECKSUM},
      {"table version", 56, 2, QX_ERR_VERSION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<u8> bad = good;
    bad[c.at] = c.value;
    auto fresh = QXCreateHighscoreTable(3, 0);
    EXPECT_EQ(QXHighscoreTableFromBlock(*fresh, bad.data(), bad.size()), c.status);
    // A fresh table has scores of 0; still seeing them after the failure shows that nothing was
    // copied before the checks were through.
    EXPECT_EQ(Scores(*fresh), (std::vector<u32>{0, 0, 0}));
  }
  // The block must hold as many entries as the target: three stored entries don't go into a table
  // of two.
  auto small = QXCreateHighscoreTable(2, 0);
  EXPECT_EQ(QXHighscoreTableFromBlock(*small, good.data(), good.size()), QX_ERR_RECORD);

  // The program's own encoding version counts too. The block that was accepted above is refused
  // once the program expects version 2.
  QXGetAppInfo().highScoreEncodingVersion = 2;
  EXPECT_EQ(QXHighscoreTableFromBlock(*target, good.data(), good.size()), QX_ERR_VERSION);
}

TEST_F(HighscoreTest, ABlockWorkedOutElsewhereReadsBack) {
  // Made outside the program from the layout, the fold, the cipher and the key stream alone.
  std::ifstream file(std::string(QX_TEST_SOURCE_DIR) + "/fuzz/corpus/qx_highscore/defaults_900.bin", std::ios::binary);
  std::vector<u8> block((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A 64-byte header and five entries of 32 bytes.
  ASSERT_EQ(block.size(), 7u * 32);
  auto table = QXCreateHighscoreTable(5, 0);
  ASSERT_EQ(QXHighscoreTableFromBlock(*table, block.data(), block.size()), 0);
  auto defaults = QXGetDefaultHighscoreTable(900);
  ASSERT_TRUE(defaults);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(table->entries[i].score, defaults->entries[i].score);
    EXPECT_EQ(QXString(table->entries[i].name), QXString(defaults->entries[i].name));
  }
  // The other direction: resetting to the same defaults and writing them out must give the outside
  // block byte for byte, unused bytes included.
  ASSERT_EQ(QXResetHighscoreTable(*table, 900), 0);
  EXPECT_EQ(QXHighscoreTableToBlock(*table), block);
}

TEST_F(HighscoreTest, WriteStoresScrambledAndReadRestores) {
  auto table = Table({1000, 900, 800, 700, 600});
  QXInsertHighscore(*table, 950, u"Nia", 9);
  ASSERT_EQ(QXWriteHighscoreTable(*table, 0x6831), 0);
  std::vector<u8> raw(7 * 32);
  // Reads the record as raw bytes, past the table code, to see what was really stored.
  ASSERT_EQ(QXReadPreferencesExact(0x6831, 1, raw.data(), static_cast<u32>(raw.size())), 0);
  // The first score is 1000, so finding 1000 here would mean the entries had been stored
  // unscrambled.
  EXPECT_NE(QXLoadU32le(raw.data() + 64), 1000u);

  auto back = QXCreateHighscoreTable(5, 0);
  ASSERT_EQ(QXReadHighscoreTable(*back, 0x6831), 0);
  EXPECT_EQ(Scores(*back), Scores(*table));
  EXPECT_EQ(QXString(back->entries[1].name), u"Nia");
  EXPECT_EQ(back->entries[1].extra, 9u);
  // Nothing was written under this id, and a missing record is an error, not an empty table.
  EXPECT_LT(QXReadHighscoreTable(*back, 0x6832), 0);

  // A table of four entries can't take a record of five.
  auto other = QXCreateHighscoreTable(4, 0);
  EXPECT_LT(QXReadHighscoreTable(*other, 0x6831), 0);
}

TEST_F(HighscoreTest, DefaultTablesFromTextAndFromTheExecutable) {
  // The first line gives the number of entries, and each later line a name, a score and an
  // optional extra value. Three lines for a count of four leave the last entry with score 0 and an
  // empty name, and the long name is cut to 11 characters, its trailing space included.
  auto parsed = QXParseDefaultHighscoreTable(u"4\nAnn,500\nBob,400,12\nA name too long,300\n");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->count, 4);
  EXPECT_EQ(Scores(*parsed), (std::vector<u32>{500, 400, 300, 0}));
  EXPECT_EQ(parsed->entries[1].extra, 12u);
  EXPECT_EQ(QXString(parsed->entries[2].name), u"A name too ");
  EXPECT_EQ(parsed->entries[3].name[0], 0);

  auto scores = QXGetDefaultHighscoreTable(900);
  ASSERT_TRUE(scores);
  EXPECT_EQ(Scores(*scores), (std::vector<u32>{1000, 900, 800, 700, 600}));
  auto times = QXGetDefaultHighscoreTable(907);
  ASSERT_TRUE(times);
  EXPECT_EQ(Scores(*times), (std::vector<u32>{330000, 336000, 342000, 348000, 354000}));
  // An id without a table gives a null pointer.
  EXPECT_FALSE(QXGetDefaultHighscoreTable(908));
}

TEST_F(HighscoreTest, ResetTakesTheDefaultsOnlyWhenTheyFit) {
  auto table = QXCreateHighscoreTable(5, 1);
  // The table keeps its sort order of 1 and comes out with a checksum that matches its new scores.
  ASSERT_EQ(QXResetHighscoreTable(*table, 904), 0);
  EXPECT_EQ(Scores(*table), (std::vector<u32>{330000, 336000, 342000, 348000, 354000}));
  EXPECT_EQ(table->encodingVersion, 1);
  EXPECT_EQ(table->sortOrder, 1);
  EXPECT_EQ(table->checksum, QXComputeHighscoreChecksum(*table));

  auto wrongSize = Table({3, 2, 1});
  // The defaults hold five entries and this table three, so the call returns -1 and keeps the old
  // scores. An id that doesn't exist gives a different error.
  EXPECT_EQ(QXResetHighscoreTable(*wrongSize, 900), -1);
  EXPECT_EQ(Scores(*wrongSize), (std::vector<u32>{3, 2, 1}));
  EXPECT_EQ(QXResetHighscoreTable(*wrongSize, 999), QX_ERR_NOT_FOUND);
}

TEST_F(HighscoreTest, MulModAndPowModAreExact) {
  const u32 moduli[] = {kQXCodeModulus, 0x7FFFFFFF, 1000003, 7};
  const u32 values[] = {0, 1, 2, 12345, 0xFFFF, 0x10000, 0x3FFFFFFF, 0x7FFFFFFE, 0xFFFFFFFF};
  for (u32 m : moduli) {
    for (u32 a : values) {
      for (u32 b : values) {
        // The reference product is taken in 64 bits, which hold even 0xFFFFFFFF times itself. The
        // operands may be larger than the modulus, as 0xFFFFFFFF is for each modulus here.
        ASSERT_EQ(QXMulMod(a, b, m), static_cast<u32>(static_cast<u64>(a) * b % m)) << a << " " << b << " " << m;
      }
    }
  }
  EXPECT_EQ(QXPowMod(12345, 0, kQXCodeModulus), 1u);
  EXPECT_EQ(QXPowMod(3, 5, 1000), 243u);
  // The cipher undoes itself with the inverse exponent.
  for (u32 x : {1u, 2u, 0x0FFFFFFFu, 0x1FFFFFFFu}) {
    // 0x0FFFFFFF and 0x1FFFFFFF are the largest values of 28 and 29 bits, the sizes of the two
    // words in a submission code. A word survives the round trip only while it is below the
    // modulus.
    EXPECT_EQ(QXPowMod(QXPowMod(x, kQXCodeExponent, kQXCodeModulus), kDecodeExponent, kQXCodeModulus), x);
  }
}

// Reads fields back in the order they were appended.
struct BitReader {
  // The deciphered word; its unread fields lie in the low bits.
  u32 word;
  // How many bits are still unread. A caller must not take more than this, or the count wraps
  // below zero.
  u32 left;
  u32 take(u32 bits) {
    u32 value = 0;
    // The word is read from its highest unread bit down, but the first bit read becomes bit 0 of
    // the field. With the word 100 in binary and left 3, take(2) reads 1 then 0 and returns 1.
    for (u32 i = 0; i < bits; ++i) value |= ((word >> --left) & 1) << i;
    return value;
  }
};

// Turns code symbols back into a number. Each symbol carries five bits and the first is the least
// significant, so the loop runs from the last symbol to the first. Six symbols give up to 30 bits.
u32 SymbolsValue(const QXString& text, size_t at, size_t count) {
  std::u16string_view alphabet(kQXCodeAlphabet);
  u32 value = 0;
  for (size_t i = count; i-- > 0;) {
    size_t symbol = alphabet.find(text[at + i]);
    EXPECT_NE(symbol, std::u16string_view::npos);
    value = (value << 5) | static_cast<u32>(symbol);
  }
  return value;
}

// Each round clears the lowest set bit, so the number of rounds is the number of ones: 6 goes to
// 4, then to 0, giving 2.
u32 PopCount(u32 v) {
  u32 n = 0;
  for (; v; v &= v - 1) ++n;
  return n;
}

// Takes a submission code apart without the encoder's help. It consists of six symbols, a space,
// six symbols, a space, one check symbol and five platform symbols.
TEST_F(HighscoreTest, SubmissionCodeLayoutDecodesBack) {
  struct Case {
    u16 app;
    u8 version;
    u16 table;
    u32 score;
    u16 extra;
    i16 divisor;
    u32 scaled;
  };
  // The third case overfills its fields: app 999 is held at 255, and the score at 25 set bits, the
  // room that its 20 low and 5 high bits give.
  const Case cases[] = {
      {211, 1, 6, 1234567, 0, 1, 1234567},
      {1255, 1, 3, 1000, 0xBEEF, 0, 1000},        // app 255 after the modulo, divisor 0 counts as 1
      {999, 15, 7, 0xFFFFFFFF, 0xFFFF, 1, (1u << 25) - 1},
      {42, 1, 0, 350000, 1, 10, 35000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    QXGetAppInfo().scoreDivisor = c.divisor;
    QXString code;
    ASSERT_EQ(QXEncodeHighscore(c.app, c.version, c.table, c.score, 0, c.extra, code), 0);
    ASSERT_EQ(code.size(), QX_SUBMISSION_CODE_CHARS);
    EXPECT_EQ(code[6], u' ');
    EXPECT_EQ(code[13], u' ');
    if (c.divisor == 0) {
      // A divisor of 0 is replaced in the program's settings themselves, not just for this one
      // code.
      EXPECT_EQ(QXGetAppInfo().scoreDivisor, 1);
    }

    // The first word has 8 bits of app and 20 of score. The second has 2 + 4 + 2 + 16 + 5 = 29
    // bits, with the table number split in two around the version.
    BitReader a{QXPowMod(SymbolsValue(code, 0, 6), kDecodeExponent, kQXCodeModulus), 28};
    BitReader b{QXPowMod(SymbolsValue(code, 7, 6), kDecodeExponent, kQXCodeModulus), 29};
    u32 app = a.take(8);
    u32 low = a.take(20);
    u32 tableHigh = b.take(2);
    u32 version = b.take(4);
    u32 tableLow = b.take(2);
    u32 extra = b.take(16);
    u32 high = b.take(5);
    EXPECT_EQ(app, std::min<u32>(c.app % 1000, 255));
    EXPECT_EQ(low | (high << 20), c.scaled);
    EXPECT_EQ(version, c.version);
    // Table 6 is 0110 in binary, so its high half is 1 and its low half 2.
    EXPECT_EQ((tableHigh << 2) | tableLow, c.table);
    EXPECT_EQ(extra, c.extra);
    // The check symbol counts the ones in all fields but the top five score bits. The third case
    // gives 8 + 20 + 1 + 4 + 2 + 16 = 51, and 51 modulo 32 selects symbol 19.
    u32 ones = PopCount(app) + PopCount(low) + PopCount(tableHigh) + PopCount(version) + PopCount(tableLow) +
               PopCount(extra);
    EXPECT_EQ(code[14], kQXCodeAlphabet[ones % 32]);
    EXPECT_EQ(code.substr(15), QXGetPlatformCodeString());
  }
  QXString code = u"unchanged";
  // A score of 0 gets no code.
  EXPECT_EQ(QXEncodeHighscore(211, 1, 0, 0, 0, 0, code), -1);
}

TEST_F(HighscoreTest, PlatformCodeCarriesTheDeviceType) {
  QXString code = QXGetPlatformCodeString();
  ASSERT_EQ(code.size(), 5u);
  EXPECT_EQ(SymbolsValue(code, 0, 5), QXGetDeviceType() + kQXPlatformCodeOffset);
  // The alphabet's last index is 31; an index beyond it gives a star.
  EXPECT_EQ(QXCodeSymbol(31), u'Z');
  EXPECT_EQ(QXCodeSymbol(32), u'*');
}

}  // namespace

namespace {

// The bands of rows in which something was drawn over the cleared plane.
std::vector<int> InkedBands(const QXPlane* back, int bandHeight, int bands) {
  std::vector<int> inked;
  for (int band = 0; band < bands; ++band) {
    bool ink = false;
    // The second limit keeps the last band inside a plane whose height is no multiple of the band
    // height.
    for (int y = band * bandHeight; y < (band + 1) * bandHeight && y < back->height; ++y) {
      for (int x = 0; x < back->width; ++x) ink = ink || QXGetPlaneBits(back, 0)[y * back->pitch + x] != 0;
    }
    if (ink) inked.push_back(band);
  }
  return inked;
}

TEST_F(HighscoreTest, DrawingStopsAtTheFirstEmptyScore) {
  ASSERT_EQ(QXStartGraphics(), 0);
  ASSERT_EQ(QXStartFont(), 0);
  ASSERT_EQ(QXCreatePlane(3, 240, 160, false), 0);
  ASSERT_EQ(QXDrawToPlane(3), 0);
  // Ink is recognised as any value other than 0, so the plane has to be cleared to 0 before
  // drawing.
  QXFillDrawPlane16(0);
  // The entry with 700 stands behind the one with 0 and must not appear: the list ends at the
  // first score of 0, though a later one isn't.
  auto table = Table({1000, 900, 0, 700});
  QXDrawHighscoreTable(*table, 10, 30, 200, 0, 40, QXFindNearestColour(255, 255, 255));
  EXPECT_EQ(InkedBands(QXGetPlane(3, false), 40, 4), (std::vector<int>{0, 1}));
  // Drawing is turned back to the screen first, so that plane 3 is no longer the target when it is
  // deleted.
  QXDrawToScreen();
  QXDeletePlane(3);
  QXStopFont();
  QXResetGraphics();
}

}  // namespace
