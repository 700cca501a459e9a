// Manifest form:  resource qSTR <id> {
//                   "text"
//                 }
#include "tools/lib/resbuild_qstr.h"

#include "tools/lib/resbuild.h"

// Conversion comes first and the terminator goes on last, so the resource is one byte longer than
// its converted text.
std::vector<u8> QXResStringResource(const std::string& utf8) {
  std::vector<u8> out = QXResAnsiText(utf8);
  out.push_back(0);
  return out;
}

namespace {

bool writeString(const QXResManifestEntry& entry, QXResDatabaseBuilder& database, std::string& error) {
  // The comma expression stores the message and yields false, so a failed check sets error and
  // returns in one step.
  if (entry.lines.size() != 1 || entry.lines[0].size() != 1) return (error = "a qSTR block holds one quoted text", false);
  if (!database.add(entry.type, entry.id, QXResStringResource(entry.lines[0][0]))) return (error = "duplicate resource", false);
  return true;
}

}  // namespace

QX_RES_WRITER("qSTR", writeString);
