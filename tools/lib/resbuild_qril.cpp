// Manifest form:  resource qRIL 1 {
//                   <mode> <type> <language> <id> <replacement id>
//                 }
#include "tools/lib/resbuild_qril.h"

#include "base/qx_bytes.h"
#include "tools/lib/resbuild.h"

// Writes a 6-byte header and then one fixed-size record per remap, all big-endian and in the order
// given.
std::vector<u8> QXResRemapTable(const std::vector<QXResRemap>& remaps) {
  QXByteWriter w;
  w.u16be(0);
  w.u16be(static_cast<u16>(remaps.size()));
  // The size of one record below, 2 + 4 + 2 + 2 + 2 bytes; it has to change with the fields.
  w.u16be(12);
  for (const auto& r : remaps) {
    w.u16be(r.mode);
    w.u32be(r.type);
    w.u16be(r.language);
    w.u16be(r.id);
    w.u16be(r.replacement);
  }
  return w.bytes();
}

namespace {

bool writeRemaps(const QXResManifestEntry& entry, QXResDatabaseBuilder& database, std::string& error) {
  std::vector<QXResRemap> remaps;
  for (size_t i = 0; i < entry.lines.size(); ++i) {
    const auto& t = entry.lines[i];
    i64 mode = 0, language = 0, id = 0, replacement = 0;
    u32 type = 0;
    // The token count is tested first, so the indexing after it stays in range. These lines have
    // no keyword, and the type is read as a four-character code.
    if (t.size() != 5 || !QXResParseNumber(t[0], 0, 0xFFFF, mode) || !QXResParseFourCC(t[1], type) ||
        !QXResParseNumber(t[2], 0, 0xFFFF, language) || !QXResParseNumber(t[3], 0, 0xFFFF, id) ||
        !QXResParseNumber(t[4], 0, 0xFFFF, replacement)) {
      return (error = "line " + std::to_string(entry.lineNumbers[i]) + ": expected <mode> <type> <language> <id> <replacement>", false);
    }
    remaps.push_back({static_cast<u16>(mode), type, static_cast<u16>(language), static_cast<u16>(id), static_cast<u16>(replacement)});
  }
  // Keeps the count within 16 bits, even signed ones, so the cast in QXResRemapTable cannot cut
  // it.
  if (remaps.size() > 0x7FFF) return (error = "too many remaps", false);
  if (!database.add(entry.type, entry.id, QXResRemapTable(remaps))) return (error = "duplicate resource", false);
  return true;
}

}  // namespace

QX_RES_WRITER("qRIL", writeRemaps);
