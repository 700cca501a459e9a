// The game's sound effects and its music, made from their plain-text descriptions.
//
// Sound effects: every *.txt file of the sound folder, in blocks of
//   sound <id> <name>
//   voice <key=value>...        (sound_synth.h), one line per voice, mixed together
//   trim <dB>                   (optional, -24 to 0) how far under the common level the sound stays
// each rendered at 22050 Hz, levelled to the common loudness, trimmed and stored as a 16-bit "WAVE"
// resource.
// The name, in lower case with '-' between words (alien-warning), is the code's name of the id in
// capitals after SOUND_ (SOUND_ALIEN_WARNING), written as app_sound_names.h.
//
// Music: the folder's instruments.txt and its tunes (music_text.h), written as one Impulse Tracker
// module.
#pragma once

#include <filesystem>
#include <string>

#include "tools/assetgen/assetgen_names.h"
#include "tools/lib/resbuild.h"

constexpr u32 kSoundRate = 22050;

// Adds every sound to db and, given names, the sounds' names to them.
bool AssetgenAddSounds(const std::filesystem::path& soundDir, QXResDatabaseBuilder& db, std::string& error,
                       AssetgenNames* names = nullptr);
AssetgenNames AssetgenSoundNames();
bool AssetgenWriteMusic(const std::filesystem::path& musicDir, const std::filesystem::path& outFile,
                        std::string& error);
