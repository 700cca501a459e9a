/*
 * Keeps ranked score tables, converts them to and from their stored block, draws them and turns a
 * score into a submission code. A table is filled either from default text or from a stored block,
 * which is unscrambled, checked against its checksum and versions, and only then moved over the
 * caller's table. The checksum doubles as the scrambling key, so it has to match the scores before
 * a block is written. The checksum and the code words both end in the same modular power.
 */
#include "platform/qx_highscore.h"

#include <algorithm>
#include <new>
#include <string>

#include "host/host_resources.h"
#include "base/qx_bytes.h"
#include "platform/qx_plane.h"
#include "platform/qx_prefs.h"
#include "platform/qx_shell.h"
#include "base/qx_status.h"
#include "platform/qx_system.h"

namespace {

// Addends of the score checksum; any change makes every stored table fall back to its defaults.
constexpr u32 kChecksumAddendV0 = 0x2F6B3C1Du;
constexpr u32 kChecksumAddendV1 = 0x00B5E3A7u;
constexpr u32 kChecksumScoreAddendV1 = 0x0001D0F5u;
constexpr u32 kLow30Bits = 0x3FFFFFFFu;
// 25 bits, the room a score has in a submission code: 20 bits in the first word and 5 in the
// second.
constexpr u32 kMaxScaledScore = (1u << 25) - 1;
constexpr size_t kHeaderBytes = 2 * QX_HIGHSCORE_RECORD_BYTES;
constexpr size_t kDefaultTextChars = 256;

// The comparison is strict, so a score equal to an existing one ranks below it.
bool Beats(const QXHighscoreTable& table, u32 score, u32 other) {
  return table.sortOrder == 0 ? score > other : score < other;
}

void WriteEntries(QXByteWriter& out, const QXHighscoreTable& table) {
  for (const QXHighscoreEntry& entry : table.entries) {
    out.u32le(entry.score);
    for (QXChar c : entry.name) out.u16le(c);
    out.u32le(entry.extra);
  }
}

// Fills the entries already in the vector, so the caller sizes it first. The last name character
// is forced to 0 so that damaged data cannot leave a name without an end.
void ReadEntries(QXByteReader& in, std::vector<QXHighscoreEntry>& entries) {
  for (QXHighscoreEntry& entry : entries) {
    entry.score = in.u32le();
    for (QXChar& c : entry.name) c = in.u16le();
    entry.name[QX_HIGHSCORE_NAME_CHARS - 1] = 0;
    entry.extra = in.u32le();
  }
}

// Key byte 0 is the checksum's most significant byte; each next key byte adds the checksum's bytes in
// turn, least significant first.
void ScrambleBytes(u8* bytes, size_t size, u32 checksum) {
  u8 key = static_cast<u8>(checksum >> 24);
  for (size_t i = 0; i < size; ++i) {
    bytes[i] ^= key;
    key = static_cast<u8>(key + (checksum >> (8 * (i % 4))));
  }
}

// A null name becomes an empty one. The rest of the array is zeroed so that no characters of a
// replaced name reach the stored block.
void CopyName(QXChar* to, const QXChar* from) {
  size_t i = 0;
  for (; from != nullptr && i + 1 < QX_HIGHSCORE_NAME_CHARS && from[i] != 0; ++i) to[i] = from[i];
  for (; i < QX_HIGHSCORE_NAME_CHARS; ++i) to[i] = 0;
}

// A decimal number from the text, stopping at the first other character; saturates at 2^32 - 1.
u32 ParseNumber(const QXChar*& p, const QXChar* end) {
  // Held in 64 bits so that the multiplication by ten cannot wrap before the limit is applied.
  // Without a leading digit the result is 0 and p stays where it was.
  u64 value = 0;
  for (; p < end && *p >= u'0' && *p <= u'9'; ++p) {
    value = std::min<u64>(value * 10 + static_cast<u64>(*p - u'0'), 0xFFFFFFFFu);
  }
  return static_cast<u32>(value);
}

u8 AppTableVersion() { return QXGetAppInfo().highScoreTableVersion; }

}  // namespace

std::unique_ptr<QXHighscoreTable> QXCreateHighscoreTable(u16 count, u8 sortOrder) {
  std::unique_ptr<QXHighscoreTable> table(new (std::nothrow) QXHighscoreTable);
  if (!table) return nullptr;
  try {
    table->entries.assign(count, QXHighscoreEntry{});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  table->count = count;
  table->sortOrder = sortOrder;
  table->tableVersion = AppTableVersion();
  return table;
}

i32 QXFreeHighscoreTable(std::unique_ptr<QXHighscoreTable> table) {
  table.reset();
  return QX_OK;
}

u16 QXGetHighscoreCount(const QXHighscoreTable& table) { return table.count; }

// Scores changed through this pointer leave the checksum stale; recompute it before writing, or
// the block is refused when read back.
QXHighscoreEntry* QXGetHighscoreEntries(QXHighscoreTable& table) { return table.entries.data(); }

// Relies on the entries being sorted. With 100, 50, 20 and higher scores better, 60 beats 20 and
// 50 but not 100 and gets position 1; 20 gets -1 because it only ties with the last entry.
i32 QXGetHighscorePosition(const QXHighscoreTable& table, u32 score) {
  if (table.entries.empty() || !Beats(table, score, table.entries.back().score)) return -1;
  i32 position = static_cast<i32>(table.entries.size()) - 1;
  while (position > 0 && Beats(table, score, table.entries[static_cast<size_t>(position) - 1].score)) --position;
  return position;
}

i32 QXInsertHighscore(QXHighscoreTable& table, u32 score, const QXChar* name, u32 extra) {
  i32 position = QXGetHighscorePosition(table, score);
  if (position < 0) return -1;
  auto at = table.entries.begin() + position;
  // Shifts the entries from the position down by one, which drops the last; the count stays the
  // same.
  std::move_backward(at, table.entries.end() - 1, table.entries.end());
  at->score = score;
  at->extra = extra;
  // The checksum covers scores alone, so the name can be filled in afterwards.
  table.checksum = QXComputeHighscoreChecksum(table);
  CopyName(at->name, name);
  return position;
}

// The text must not be null, and nothing past its first 256 characters is read. From "2", then
// "AB,500,7", then "CD,200", the rows become AB with 500 and 7, and CD with 200 and 0. Rows keep
// the order of the text; nothing sorts them here.
std::unique_ptr<QXHighscoreTable> QXParseDefaultHighscoreTable(const QXChar* text) {
  const QXChar* p = text;
  const QXChar* end = text;
  while (*end != 0 && static_cast<size_t>(end - text) < kDefaultTextChars) ++end;
  const QXChar* line = std::find(p, end, u'\n');
  u32 count = ParseNumber(p, line);
  if (count > 0xFFFF) return nullptr;
  auto table = QXCreateHighscoreTable(static_cast<u16>(count), 0);
  if (!table) return nullptr;
  p = line == end ? end : line + 1;
  for (QXHighscoreEntry& entry : table->entries) {
    if (p == end) break;
    line = std::find(p, end, u'\n');
    const QXChar* comma = std::find(p, line, u',');
    QXChar name[QX_HIGHSCORE_NAME_CHARS] = {};
    for (size_t i = 0; p + i < comma && i + 1 < QX_HIGHSCORE_NAME_CHARS; ++i) name[i] = p[i];
    CopyName(entry.name, name);
    // A row without a comma is all name, and the number parsed at its end is 0.
    p = comma == line ? line : comma + 1;
    entry.score = ParseNumber(p, line);
    if (p < line && *p == u',') {
      ++p;
      entry.extra = ParseNumber(p, line);
    }
    p = line == end ? end : line + 1;
  }
  return table;
}

std::unique_ptr<QXHighscoreTable> QXGetDefaultHighscoreTable(u16 stringId) {
  QXChar text[kDefaultTextChars + 1] = {};
  if (LoadString(QXGetShellState().instance, stringId, text, static_cast<int>(kDefaultTextChars + 1)) <= 0) {
    return nullptr;
  }
  return QXParseDefaultHighscoreTable(text);
}

i32 QXResetHighscoreTable(QXHighscoreTable& table, u16 stringId) {
  auto defaults = QXGetDefaultHighscoreTable(stringId);
  if (!defaults) return QX_ERR_NOT_FOUND;
  if (defaults->count != table.count) return QX_ERR_GENERAL;
  table.entries = std::move(defaults->entries);
  table.tableVersion = defaults->tableVersion;
  // Set before the checksum is computed, because the version selects the formula. The table's own
  // sort order is left alone.
  table.encodingVersion = 1;
  table.checksum = QXComputeHighscoreChecksum(table);
  return QX_OK;
}

// Each step feeds on the previous one, so the order of the scores matters as well as their values.
// Zeros are replaced by 1 so that an empty entry cannot wipe out the running value in version 0.
// In version 1 a single score of 0 gives 0x00B5E3A8 ^ 0x0001D0F6 = 0x00B4335E, which folds to
// 0x33EA before the final power.
u32 QXComputeHighscoreChecksum(const QXHighscoreTable& table) {
  if (table.entries.empty()) return 0;
  u32 value = 0;
  for (const QXHighscoreEntry& entry : table.entries) {
    u32 score = entry.score == 0 ? 1 : entry.score;
    u32 running = value == 0 ? 1 : value;
    if (table.encodingVersion == 0) {
      value = (running + kChecksumAddendV0) * score;
    } else {
      u32 mixed = (running + kChecksumAddendV1) ^ (score + kChecksumScoreAddendV1);
      value = (mixed ^ (mixed >> 16)) & 0xFFFF;
    }
  }
  return QXPowMod(value & kLow30Bits, kQXCodeExponent, kQXCodeModulus);
}

// Calling it twice restores the entries as long as the checksum is unchanged between the calls.
// While they are scrambled, the scores and names are not usable.
i32 QXScrambleHighscoreTable(QXHighscoreTable& table) {
  if (table.encodingVersion != 1) return QX_OK;
  QXByteWriter out;
  WriteEntries(out, table);
  ScrambleBytes(out.bytes().data(), out.size(), table.checksum);
  QXByteReader in(out.bytes().data(), out.size());
  ReadEntries(in, table.entries);
  return QX_OK;
}

// The sort order sits at byte 48, the checksum at 52, the two versions at 56 and 57, and the
// entries begin at 64. The header stays unscrambled because the reader needs its checksum as the
// key.
std::vector<u8> QXHighscoreTableToBlock(const QXHighscoreTable& table) {
  QXByteWriter out;
  out.u16le(table.count);
  out.u16le(0xFFFF);
  out.zeros(44);
  out.u8v(table.sortOrder);
  out.zeros(3);
  out.u32le(table.checksum);
  out.u8v(table.tableVersion);
  out.u8v(table.encodingVersion);
  out.zeros(6);
  WriteEntries(out, table);
  if (table.encodingVersion == 1) ScrambleBytes(out.bytes().data() + kHeaderBytes, out.size() - kHeaderBytes, table.checksum);
  return std::move(out.bytes());
}

i32 QXHighscoreTableFromBlock(QXHighscoreTable& table, const u8* block, size_t size) {
  // Ten entries need exactly 384 bytes. This check also ensures that the header is present before
  // the entries are copied from behind it.
  if (size != (static_cast<size_t>(table.count) + 2) * QX_HIGHSCORE_RECORD_BYTES) return QX_ERR_RECORD;
  QXByteReader in(block, size);
  QXHighscoreTable stored;
  stored.count = in.u16le();
  if (stored.count != table.count) return QX_ERR_RECORD;
  in.seek(48);
  stored.sortOrder = in.u8v();
  in.seek(52);
  stored.checksum = in.u32le();
  stored.tableVersion = in.u8v();
  stored.encodingVersion = in.u8v();
  std::vector<u8> entries(block + kHeaderBytes, block + size);
  if (stored.encodingVersion == 1) ScrambleBytes(entries.data(), entries.size(), stored.checksum);
  QXByteReader entryReader(entries.data(), entries.size());
  stored.entries.resize(stored.count);
  ReadEntries(entryReader, stored.entries);
  if (!in.ok() || !entryReader.ok()) return QX_ERR_RECORD;
  if (QXComputeHighscoreChecksum(stored) != stored.checksum) return QX_ERR_CHECKSUM;
  if (stored.tableVersion != AppTableVersion()) return QX_ERR_VERSION;
  // An older encoding than the application's is refused; a newer one passes.
  if (stored.encodingVersion < QXGetAppInfo().highScoreEncodingVersion) return QX_ERR_VERSION;
  table = std::move(stored);
  return QX_OK;
}

i32 QXReadHighscoreTable(QXHighscoreTable& table, u16 prefId) {
  std::vector<u8> block((static_cast<size_t>(table.count) + 2) * QX_HIGHSCORE_RECORD_BYTES);
  i32 status = QXReadPreferencesExact(prefId, 1, block.data(), static_cast<u32>(block.size()));
  if (status < 0) return status;
  return QXHighscoreTableFromBlock(table, block.data(), block.size());
}

i32 QXWriteHighscoreTable(const QXHighscoreTable& table, u16 prefId) {
  std::vector<u8> block = QXHighscoreTableToBlock(table);
  return QXWritePreferences(prefId, 1, block.data(), static_cast<u32>(block.size()));
}

namespace {
QXString Decimal(u32 value) {
  std::string digits = std::to_string(value);
  return QXString(digits.begin(), digits.end());
}
}  // namespace

i32 QXDrawHighscoreTable(const QXHighscoreTable& table, i16 rankX, i16 nameX, i16 scoreX, i16 topY, i16 rowHeight,
                         u16 colourIndex) {
  for (size_t i = 0; i < table.entries.size() && table.entries[i].score != 0; ++i) {
    const QXHighscoreEntry& entry = table.entries[i];
    // With topY 40 and rowHeight 12, the third row is drawn at 64.
    auto y = static_cast<i16>(topY + rowHeight * static_cast<i32>(i));
    if (rankX >= 0) QXDrawText(Decimal(static_cast<u32>(i + 1)).c_str(), rankX, y, 1, colourIndex);
    QXDrawText(entry.name, nameX, y, 0, colourIndex);
    QXDrawText(Decimal(entry.score).c_str(), scoreX, y, 2, colourIndex);
  }
  return QX_OK;
}

// The bits end up reversed: 6 in three bits is appended as 0, 1, 1, which makes an empty word 3
// and adds 2 to the count.
void QXPackBits(u32& word, u32 value, u32 bits, u32* ones) {
  for (u32 i = 0; i < bits; ++i) {
    u32 bit = (value >> i) & 1;
    word = (word << 1) | bit;
    if (ones != nullptr) *ones += bit;
  }
}

namespace {
u32 BitLength(u32 v) {
  u32 n = 0;
  for (; v != 0; v >>= 1) ++n;
  return n;
}
}  // namespace

u32 QXMulMod(u32 a, u32 b, u32 m) {
  if (m == 0) return 0;
  // Lengths adding up to at most 31 keep the plain product below 2^31. Otherwise b is worked
  // through from its top bit, doubling and adding: for 6 x 5 mod 7 those steps would give 6, 5,
  // then 2.
  if (BitLength(a) + BitLength(b) < 32) return (a * b) % m;
  a %= m;
  b %= m;
  u32 result = 0;
  for (u32 bit = BitLength(b); bit-- > 0;) {
    result = (result << 1) % m;  // below 2^31, so doubling cannot overflow
    if ((b >> bit) & 1) result = (result + a) % m;
  }
  return result;
}

// Squares the base once per exponent bit and multiplies it in where the bit is 1. For 65537 that
// is 17 rounds with two multiplications into the result.
u32 QXPowMod(u32 base, u32 exponent, u32 modulus) {
  if (modulus == 0) return 0;
  u32 result = 1 % modulus;
  base %= modulus;
  for (; exponent != 0; exponent >>= 1) {
    if (exponent & 1) result = QXMulMod(result, base, modulus);
    base = QXMulMod(base, base, modulus);
  }
  return result;
}

QXChar QXCodeSymbol(u32 value) { return value > 31 ? u'*' : kQXCodeAlphabet[value]; }

namespace {
// The lowest five bits come first, so 34 in six symbols is "432222". Six symbols hold 30 bits,
// enough for any remainder of the cipher's modulus.
void AppendSymbols(QXString& out, u32 value, int count) {
  for (int i = 0; i < count; ++i, value >>= 5) out += QXCodeSymbol(value & 31);
}
}  // namespace

i32 QXEncodeHighscore(u16 applicationNumber, u8 tableVersion, u16 tableIndex, u32 score, u8, u16 extra,
                      QXString& out) {
  if (score == 0) return -1;
  QXAppInfo& info = QXGetAppInfo();
  // The correction is written to the shared application info, so later calls see a divisor of 1
  // too.
  if (info.scoreDivisor <= 0) info.scoreDivisor = 1;
  u32 scaled = std::min(score / static_cast<u32>(info.scoreDivisor), kMaxScaledScore);
  u32 ones = 0;
  u32 wordA = 0;
  // Eight bits hold at most 255, so application number 1300 becomes 300 and is then capped at 255.
  QXPackBits(wordA, std::min<u32>(applicationNumber % 1000u, 255u), 8, &ones);
  QXPackBits(wordA, scaled & 0xFFFFF, 20, &ones);
  u32 wordB = 0;
  QXPackBits(wordB, tableIndex >> 2, 2, &ones);
  QXPackBits(wordB, tableVersion, 4, &ones);
  QXPackBits(wordB, tableIndex & 3, 2, &ones);
  QXPackBits(wordB, extra, 16, &ones);
  // The top five score bits are left out of the count of ones that yields the check symbol.
  QXPackBits(wordB, scaled >> 20, 5, nullptr);
  out.clear();
  AppendSymbols(out, QXPowMod(wordA, kQXCodeExponent, kQXCodeModulus), 6);
  out += u' ';
  AppendSymbols(out, QXPowMod(wordB, kQXCodeExponent, kQXCodeModulus), 6);
  out += u' ';
  out += QXCodeSymbol(ones % 32);
  out += QXGetPlatformCodeString();
  return QX_OK;
}

QXString QXGetPlatformCodeString() {
  QXString out;
  AppendSymbols(out, QXGetDeviceType() + kQXPlatformCodeOffset, 5);
  return out;
}
