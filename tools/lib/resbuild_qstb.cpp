// Manifest form:  resource qSTH 0 {
//                   blocks <count>
//                   set <language> <mode> <first block id>
//                   <string id> "text"
//                   ...
//                 }
#include "tools/lib/resbuild_qstb.h"

#include "base/qx_bytes.h"
#include "tools/lib/resbuild.h"

// Writes one big-endian 5-byte record per set. The block count stands once in front, as all sets
// are split into the same number of blocks.
std::vector<u8> QXResStringHeader(u16 blockCount, const std::vector<QXResStringSet>& sets) {
  QXByteWriter w;
  w.u16be(blockCount);
  w.u8v(0);
  w.u16be(static_cast<u16>(sets.size()));
  for (const auto& set : sets) {
    w.u16be(set.language);
    w.u8v(set.mode);
    w.u16be(set.firstBlock);
  }
  return w.bytes();
}

// Lays out a count byte, a 6-byte entry per string and then the zero-terminated texts. The map
// keeps the entries in ascending id order. On failure out stays untouched.
bool QXResStringBlock(const std::map<u16, std::string>& strings, std::vector<u8>& out, std::string& error) {
  if (strings.size() > 255) return (error = "more than 255 strings in one block", false);
  QXByteWriter w;
  w.u8v(static_cast<u8>(strings.size()));
  // Offsets count from the start of the block. Two texts of 2 and 1 bytes begin at 1 + 12 = 13 and
  // at 13 + 2 + 1 = 16; the terminator moves the offset but is not part of the stored length.
  size_t offset = 1 + 6 * strings.size();
  std::vector<std::vector<u8>> texts;
  for (const auto& [id, text] : strings) {
    texts.push_back(QXResAnsiText(text));
    if (offset > 0xFFFF || texts.back().size() > 0xFFFF) return (error = "string block larger than 64 KiB", false);
    w.u16be(id);
    w.u16be(static_cast<u16>(offset));
    w.u16be(static_cast<u16>(texts.back().size()));
    offset += texts.back().size() + 1;
  }
  for (const auto& text : texts) {
    w.append(text.data(), text.size());
    w.u8v(0);
  }
  out = w.bytes();
  return true;
}

// Adds one header, then blockCount blocks for each set. Blocks added before a failure stay in the
// database.
bool QXResAddStringSets(QXResDatabaseBuilder& database, u16 headerId, u16 blockCount,
                        const std::vector<QXResStringSet>& sets, std::string& error) {
  if (blockCount == 0) return (error = "a string header needs at least one block", false);
  if (!database.add(QXFourCC("qSTH"), headerId, QXResStringHeader(blockCount, sets))) return (error = "duplicate qSTH", false);
  for (const auto& set : sets) {
    std::vector<std::map<u16, std::string>> blocks(blockCount);
    // The id alone picks the block: with 4 blocks, string 10 goes to block 2, which is resource
    // 102 in a set starting at 100. The count must not be 0 here, hence the check at the top.
    for (const auto& [id, text] : set.strings) blocks[id % blockCount][id] = text;
    // Blocks without strings are written too, as a single 0 byte, so every block id of the set
    // exists.
    for (u16 b = 0; b < blockCount; ++b) {
      std::vector<u8> bytes;
      if (!QXResStringBlock(blocks[b], bytes, error)) return false;
      if (!database.add(QXFourCC("qSTB"), static_cast<u16>(set.firstBlock + b), std::move(bytes))) {
        return (error = "string blocks of two sets overlap", false);
      }
    }
  }
  return true;
}

namespace {

// Tries the keywords first, as a string line also has two tokens. A string belongs to the last set
// above it, and ids must be unique only within their set.
bool writeStringSets(const QXResManifestEntry& entry, QXResDatabaseBuilder& database, std::string& error) {
  i64 blockCount = 0;
  std::vector<QXResStringSet> sets;
  for (size_t i = 0; i < entry.lines.size(); ++i) {
    const auto& t = entry.lines[i];
    const std::string at = "line " + std::to_string(entry.lineNumbers[i]) + ": ";
    i64 a = 0, b = 0, c = 0;
    if (t[0] == "blocks" && t.size() == 2 && QXResParseNumber(t[1], 1, 0xFFFF, blockCount)) continue;
    if (t[0] == "set" && t.size() == 4 && QXResParseNumber(t[1], 0, 0xFFFF, a) && QXResParseNumber(t[2], 0, 0xFF, b) &&
        QXResParseNumber(t[3], 0, 0xFFFF, c)) {
      sets.push_back({static_cast<u16>(a), static_cast<u8>(b), static_cast<u16>(c), {}});
      continue;
    }
    if (t.size() == 2 && !sets.empty() && QXResParseNumber(t[0], 0, 0xFFFF, a)) {
      if (!sets.back().strings.emplace(static_cast<u16>(a), t[1]).second) return (error = at + "duplicate string id", false);
      continue;
    }
    return (error = at + "expected blocks <n>, set <language> <mode> <first block> or <id> \"text\"", false);
  }
  // If there was no blocks line the count is still 0, and QXResAddStringSets refuses it.
  return QXResAddStringSets(database, entry.id, static_cast<u16>(blockCount), sets, error);
}

}  // namespace

QX_RES_WRITER("qSTH", writeStringSets);
