// High-score tables: a fixed number of entries kept sorted (higher or lower scores better), guarded by
// a checksum of the scores and stored scrambled as one saved block of the preferences database.
// Defaults come from the executable's string table; the best entry can become a submission code.
#pragma once

#include <memory>
#include <vector>

#include "base/qx_types.h"

constexpr size_t QX_HIGHSCORE_NAME_CHARS = 12;  // 11 characters and the terminator
constexpr size_t QX_HIGHSCORE_RECORD_BYTES = 32;  // the header is two records long, each entry one

struct QXHighscoreEntry {
  u32 score;
  QXChar name[QX_HIGHSCORE_NAME_CHARS];
  u32 extra;
};

struct QXHighscoreTable {
  u16 count = 0;
  u8 sortOrder = 0;  // 0: higher scores are better; otherwise lower
  u32 checksum = 0;
  u8 tableVersion = 0;
  u8 encodingVersion = 0;  // 0 new, 1 filled from its defaults (and stored scrambled)
  std::vector<QXHighscoreEntry> entries;  // always count entries
};

// The submission code's alphabet and cipher. The cipher is x^e mod m with m a prime between 2^29 and
// 2^30 and e invertible modulo m - 1, so it is one-to-one on the code words (all below 2^29) and the
// web table reads a code back with the inverse exponent. These are settings, not secrets.
constexpr char16_t kQXCodeAlphabet[] = u"23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr u32 kQXCodeModulus = 1073741789;  // 2^30 - 35
constexpr u32 kQXCodeExponent = 65537;
constexpr u32 kQXPlatformCodeOffset = 0x51C0;
constexpr size_t QX_SUBMISSION_CODE_CHARS = 20;

// A zeroed table of count entries with the application's table version; none when memory runs out.
std::unique_ptr<QXHighscoreTable> QXCreateHighscoreTable(u16 count, u8 sortOrder);
// Frees the table now rather than where its owner goes; 0.
i32 QXFreeHighscoreTable(std::unique_ptr<QXHighscoreTable> table);
u16 QXGetHighscoreCount(const QXHighscoreTable& table);
QXHighscoreEntry* QXGetHighscoreEntries(QXHighscoreTable& table);
// The position the score would take, or -1.
i32 QXGetHighscorePosition(const QXHighscoreTable& table, u32 score);
// The position taken, or -1 (nothing changes). The name is cut to 11 characters.
i32 QXInsertHighscore(QXHighscoreTable& table, u32 score, const QXChar* name, u32 extra);

// A new table (sort order 0) from a default-table text: the count and a newline, then per row
// "name,score[,extra]" and a newline. Rows missing from the text stay empty (score 0).
std::unique_ptr<QXHighscoreTable> QXParseDefaultHighscoreTable(const QXChar* text);
// The same from the executable's string; none when the string is missing.
std::unique_ptr<QXHighscoreTable> QXGetDefaultHighscoreTable(u16 stringId);
// 0, -5 when the string is missing, -1 when its count differs from the table's (the table is unchanged).
i32 QXResetHighscoreTable(QXHighscoreTable& table, u16 stringId);

u32 QXComputeHighscoreChecksum(const QXHighscoreTable& table);
// Scrambles or unscrambles the entries in place (encoding version 1 only); 0.
i32 QXScrambleHighscoreTable(QXHighscoreTable& table);

// The stored block as the preferences database holds it ((count + 2) x 32 bytes, scrambled).
std::vector<u8> QXHighscoreTableToBlock(const QXHighscoreTable& table);
// Takes a stored block over the table, which changes only on success: -4 when the block does not
// hold exactly the table's entry count, -13 checksum mismatch, -14 wrong table or encoding version.
i32 QXHighscoreTableFromBlock(QXHighscoreTable& table, const u8* block, size_t size);
// Reads the table stored under the preference id; 0, the statuses above, or the read's failure.
i32 QXReadHighscoreTable(QXHighscoreTable& table, u16 prefId);
i32 QXWriteHighscoreTable(const QXHighscoreTable& table, u16 prefId);

// Draws the entries up to the first score of 0: the 1-based rank centred at rankX (none when rankX is
// negative), the name left-aligned at nameX and the score right-aligned at scoreX, one row each.
i32 QXDrawHighscoreTable(const QXHighscoreTable& table, i16 rankX, i16 nameX, i16 scoreX, i16 topY, i16 rowHeight,
                         u16 colourIndex);

// Appends the low `bits` bits of value, least significant first, each shifting the word left by one;
// counts the 1 bits into ones when given.
void QXPackBits(u32& word, u32 value, u32 bits, u32* ones);
// (a x b) mod m without a 64-bit product, for a modulus below 2^31.
u32 QXMulMod(u32 a, u32 b, u32 m);
u32 QXPowMod(u32 base, u32 exponent, u32 modulus);
// The code symbol of a 5-bit value; '*' above 31.
QXChar QXCodeSymbol(u32 value);
// The 20-character submission code; 0, or -1 for a score of 0.
i32 QXEncodeHighscore(u16 applicationNumber, u8 tableVersion, u16 tableIndex, u32 score, u8 unused, u16 extra,
                      QXString& out);
// The five platform-code symbols.
QXString QXGetPlatformCodeString();
