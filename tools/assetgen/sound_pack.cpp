/*
 * Turns blocks of text lines into 16-bit WAVE resources in a shared database. AssetgenAddSounds
 * lists the folder and hands the files in turn to addFile, which gathers voices and trim into one
 * SoundBlock. The next sound line, or the end of the file, closes that block through finish, which
 * renders, levels, trims and stores it. The first fault ends the run, and sounds stored before it
 * stay in db.
 */
#include "tools/assetgen/sound_pack.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "tools/assetgen/sound_synth.h"
#include "tools/lib/resbuild_wave.h"

namespace {

// An id of -1 means no block is open, which is why voice and trim lines ahead of the first sound
// line are refused.
struct SoundBlock {
  i64 id = -1;
  std::vector<SoundVoice> voices;
  double trimDb = 0;
};

bool finish(const SoundBlock& block, QXResDatabaseBuilder& db, std::string& error) {
  // Nothing is open at the first sound line or in a file without sounds, and that is no fault.
  if (block.id < 0) return true;
  if (block.voices.empty()) return (error = "sound " + std::to_string(block.id) + " has no voice", false);
  std::vector<double> pcm;
  for (const SoundVoice& v : block.voices) SoundRenderVoice(v, kSoundRate, pcm);
  // Must come before the trim, since levelling afterwards would undo it. A trim of -6 gives
  // 10^(-6/20), about 0.501.
  SoundLevelTo(pcm, kSoundRate);
  // The trim scales the levelled sound as it stands, so that its shape and peaks keep their places.
  const double trim = std::pow(10.0, block.trimDb / 20);
  for (double& s : pcm) s *= trim;
  if (!db.add(QXFourCC("WAVE"), static_cast<u16>(block.id), AuWriteWave16(kSoundRate, SoundTo16(pcm)))) {
    return (error = "sound " + std::to_string(block.id) + " given twice", false);
  }
  return true;
}

bool addFile(const std::filesystem::path& file, QXResDatabaseBuilder& db, std::string& error, AssetgenNames* names) {
  std::ifstream in(file);
  if (!in) return (error = "cannot read " + file.string(), false);
  SoundBlock block;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::vector<std::string> words = SoundSplitWords(line);
    const std::string where = file.filename().string() + " line " + std::to_string(number) + ": ";
    if (words.empty()) continue;
    if (words[0] == "sound") {
      // This closes the block before, so its fault carries the line number of the sound line that
      // follows it.
      if (!finish(block, db, error)) return (error = where + error, false);
      block = SoundBlock();
      if (words.size() != 3 || !QXResParseNumber(words[1], 4000, 4063, block.id)) {
        return (error = where + "expected: sound <4000..4063> <name>", false);
      }
      const std::string name = AuSoundConstantName(words[2]);
      if (name.empty()) return (error = where + "'" + words[2] + "' is no name: lower case, digits and -", false);
      std::string message;
      if (names != nullptr && !names->add(name, static_cast<long>(block.id), message)) {
        return (error = where + message, false);
      }
    } else if (words[0] == "trim" && block.id >= 0) {
      char* end = nullptr;
      const double db = words.size() == 2 ? std::strtod(words[1].c_str(), &end) : 1;
      // The range test is written negated so that "nan", which strtod accepts, fails it too.
      if (words.size() != 2 || end == words[1].c_str() || *end != 0 || !(db >= -24 && db <= 0)) {
        return (error = where + "expected: trim <-24..0> (dB)", false);
      }
      block.trimDb = db;
    } else if (words[0] == "voice" && block.id >= 0) {
      SoundVoice v;
      if (!SoundParseVoice({words.begin() + 1, words.end()}, v, error)) return (error = where + error, false);
      block.voices.push_back(v);
    } else {
      return (error = where + "expected a sound, voice or trim line", false);
    }
  }
  // The last block has no sound line after it to close it.
  if (!finish(block, db, error)) return (error = file.filename().string() + ": " + error, false);
  return true;
}

}  // namespace

AssetgenNames AssetgenSoundNames() { return AssetgenNames("SOUND_", "u32"); }

bool AssetgenAddSounds(const std::filesystem::path& soundDir, QXResDatabaseBuilder& db, std::string& error,
                       AssetgenNames* names) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(soundDir, ec)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  if (ec) return (error = "cannot list " + soundDir.string(), false);
  // Directory order is unspecified; sorting keeps the order of adding the same on every machine.
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& f : files) {
    if (!addFile(f, db, error, names)) return false;
  }
  return true;
}
