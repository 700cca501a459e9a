// Writers of the two sound-effect resource kinds: "WAVE" (a RIFF WAVE image of mono PCM) and "qPCM"
// (raw 4-bit Yamaha ADPCM, low nibble first, played as 8-bit PCM at 8000 Hz), with the encoder.
//
// Manifest forms:  resource WAVE <id> {          resource qPCM <id> {
//                    rate 22050                     samples <16-bit sample>...
//                    bits 8                       }
//                    samples <sample>...        (8-bit samples are unsigned bytes 0..255, 16-bit
//                  }                             ones signed numbers)
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/qx_types.h"

// A RIFF WAVE image of mono PCM: 8-bit unsigned or 16-bit signed little-endian sample bytes.
std::vector<u8> AuWriteWave(u32 rate, u16 bits, std::span<const u8> sampleBytes);
// 16-bit samples as a WAVE image.
std::vector<u8> AuWriteWave16(u32 rate, std::span<const i16> samples);
// Encodes 16-bit samples (an even count; an odd one is padded with its last value) into the ADPCM
// that the engine's decoder turns back into 8-bit PCM: two codes a byte, low nibble first.
std::vector<u8> AuEncodeAdpcm(std::span<const i16> samples);
// The numbers after a manifest line's first word, each within [minimum, maximum].
bool AuParseSampleLine(const std::vector<std::string>& line, i64 minimum, i64 maximum, std::vector<i64>& out,
                       std::string& error);
// The constant a sound effect's name gives the game's code (alien-warning: SOUND_ALIEN_WARNING); empty
// for a word that is not lower case, digits and '-'. The asset generator writes it and bareids asks for it.
std::string AuSoundConstantName(const std::string& word);
