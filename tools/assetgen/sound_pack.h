// The game's sound effects and its music, made from their plain-text descriptions.
//
// Sound effects: every *.txt file of the sound folder, in blocks of
//   sound <id> <name>
//   voice <key=value>...        (sound_synth.h), one line per voice, mixed together
// each rendered at 22050 Hz, levelled to the common loudness and stored as a 16-bit "WAVE" resource.
//
// Music: the folder's instruments.txt and its tunes (music_text.h), written as one Impulse Tracker
// module.
#pragma once

#include <filesystem>
#include <string>

#include "tools/lib/resbuild.h"

constexpr u32 kSoundRate = 22050;

bool AssetgenAddSounds(const std::filesystem::path& soundDir, QXResDatabaseBuilder& db, std::string& error);
bool AssetgenWriteMusic(const std::filesystem::path& musicDir, const std::filesystem::path& outFile,
                        std::string& error);
