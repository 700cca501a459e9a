// Manifest form:  resource qGML 0 {
//                   mode <id> [<depth> <width> <height>]
//                 }
#include "tools/lib/resbuild_qgml.h"

#include "base/qx_bytes.h"
#include "tools/lib/resbuild.h"

// Writes the records back to back, big-endian and without a count, so the number of modes follows
// only from the resource's size. An empty list gives an empty resource.
std::vector<u8> QXResModeList(const std::vector<QXResMode>& modes) {
  QXByteWriter w;
  for (const auto& m : modes) {
    w.u16be(m.id);
    w.u16be(m.depth);
    w.u16be(m.width);
    w.u16be(m.height);
    w.u16be(0);
  }
  return w.bytes();
}

namespace {

bool writeModes(const QXResManifestEntry& entry, QXResDatabaseBuilder& database, std::string& error) {
  std::vector<QXResMode> modes;
  for (size_t i = 0; i < entry.lines.size(); ++i) {
    const auto& t = entry.lines[i];
    // Defaults for the short form: "mode 3" becomes id 3, depth 16 and size 0 x 0.
    i64 v[4] = {0, 16, 0, 0};
    bool ok = t[0] == "mode" && (t.size() == 2 || t.size() == 5);
    // Runs only when the token count is 2 or 5, which keeps k - 1 inside the four values.
    for (size_t k = 1; ok && k < t.size(); ++k) ok = QXResParseNumber(t[k], 0, 0xFFFF, v[k - 1]);
    if (!ok) return (error = "line " + std::to_string(entry.lineNumbers[i]) + ": expected mode <id> [<depth> <width> <height>]", false);
    modes.push_back({static_cast<u16>(v[0]), static_cast<u16>(v[1]), static_cast<u16>(v[2]), static_cast<u16>(v[3])});
  }
  if (!database.add(entry.type, entry.id, QXResModeList(modes))) return (error = "duplicate resource", false);
  return true;
}

}  // namespace

QX_RES_WRITER("qGML", writeModes);
