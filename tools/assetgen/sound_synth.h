// The synthesiser behind the game's sound effects and the music's instruments: a sound is a sum of
// voices, each one oscillator or noise with a pitch glide or steps, an envelope and filters, written
// as one line of key=value words:
//
//   voice wave=square duty=0.25 from=880 to=1320 at=0.02 length=0.2 attack=0.005 shape=2 level=0.7
//
//   wave      sine, triangle, square, saw or noise (noise: from/to set the colour, see lowpass)
//   at        start in seconds (0); length: seconds (required)
//   from, to  pitch in Hz at the start and the end, gliding exponentially (to = from unless given)
//   steps     semitone offsets taken in turn every "steprate" seconds (an arpeggio): steps=0,4,7
//   vibrato   rate in Hz and depth in semitones: vibrato=6,0.3
//   duty      the square wave's high share (0.5)
//   attack    linear rise in seconds; hold: seconds at full level after it; the rest decays to 0
//   shape     the decay's curve: 1 linear, higher falls faster at first (2)
//   level     peak level of the voice (1)
//   lowpass   cutoff in Hz at the start and the end (lowpass=4000,800); highpass: cutoff in Hz
//   tremolo   rate in Hz and depth 0..1
//   seed      the noise's seed, so that a sound comes out the same every build
#pragma once

#include <string>
#include <vector>

#include "base/qx_types.h"

struct SoundVoice {
  enum class Wave { kSine, kTriangle, kSquare, kSaw, kNoise };
  Wave wave = Wave::kSine;
  double at = 0, length = 0;
  double from = 440, to = 0;  // to 0: no glide
  std::vector<double> steps;
  double stepRate = 0.05;
  double vibratoRate = 0, vibratoDepth = 0;
  double duty = 0.5;
  double attack = 0.002, hold = 0, shape = 2, level = 1;
  double lowpassFrom = 0, lowpassTo = 0;  // 0: none
  double highpass = 0;
  double tremoloRate = 0, tremoloDepth = 0;
  u32 seed = 1;
};

// The words after "voice"; false with a message naming the bad word.
bool SoundParseVoice(const std::vector<std::string>& words, SoundVoice& voice, std::string& error);
// Adds the voice into out (grown as needed) at the given rate.
void SoundRenderVoice(const SoundVoice& voice, double rate, std::vector<double>& out);

// Loudness of a render: the RMS of its loudest 50 ms, and its peak, both relative to full scale 1.
// The peak is the true one, between the samples too, as a resampler or a loudness meter finds it.
struct SoundLevel {
  double loudness = 0;
  double peak = 0;
};
SoundLevel SoundMeasure(const std::vector<double>& pcm, double rate);
// Scales the render to the common loudness of the game's sounds, loud enough to stand above the
// music, and rounds its peaks off below the ceiling; a sharp sound is driven at most kSoundDrive times
// past the ceiling, so that its onset does not hold the whole sound down. A sound whose peaks between
// the samples still pass the ceiling (bright noise) is then turned down until they do not.
// The desktop's limiter sets both: a sound alone hard at an edge over the loudest tune, even one the
// game plays louder (an alien's arrival), loses about 3 dB there at most, and every sound still stands
// 6 dB above the loudest tune; 1.5 dB louder, such a sound lost up to 4.4 dB.
constexpr double kSoundLoudness = 0.505;  // -5.9 dBFS
constexpr double kSoundCeiling = 0.749;   // -2.5 dBFS
constexpr double kSoundDrive = 2;
void SoundLevelTo(std::vector<double>& pcm, double rate, double loudness = kSoundLoudness);
// Rounds to 16-bit samples, clamped.
std::vector<i16> SoundTo16(const std::vector<double>& pcm);

// Splits a line into words at blanks; a word that begins with '#' starts a comment.
std::vector<std::string> SoundSplitWords(const std::string& line);
