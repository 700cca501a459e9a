// The qPCM manifest form: see resbuild_wave.h.
#include "tools/lib/resbuild.h"
#include "tools/lib/resbuild_wave.h"

namespace {

// All lines feed one vector that is encoded in a single call.
bool writeQpcm(const QXResManifestEntry& entry, QXResDatabaseBuilder& database, std::string& error) {
  std::vector<i64> samples;
  for (const std::vector<std::string>& line : entry.lines) {
    if (line.empty() || line[0] != "samples") return (error = "a qPCM block holds samples lines", false);
    if (!AuParseSampleLine(line, -32768, 32767, samples, error)) return false;
  }
  // Narrowing to i16 is lossless because the limits handed to the parser are those of the type.
  std::vector<i16> pcm(samples.begin(), samples.end());
  if (!database.add(entry.type, entry.id, AuEncodeAdpcm(pcm))) return (error = "duplicate resource", false);
  return true;
}

}  // namespace

QX_RES_WRITER("qPCM", writeQpcm);
