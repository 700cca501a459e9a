// The music's plain-text notation: the instruments and channels in instruments.txt, and one file per
// tune (every other *.txt of the music folder).
//
// instruments.txt:
//   channel <name> <pan 0 (left) .. 64 (right)>      one per module channel, in order
//   instrument <name>                                 then its lines:
//     loop [cycles=N]        a sustained tone: the voices below are one period of the note, their
//                            from/to counting harmonics of it (from=1 the note, 2 an octave up)
//     once [pitch=<Hz>]      a struck sound rendered as it stands; pitch: the note it sounds as C-5
//                            (a drum leaves it out and plays as recorded at C-5)
//     voice <key=value>...   as for the sound effects (sound_synth.h)
//     envelope <tick>/<value> ... [sustain] <tick>/<value> ...    the volume envelope, 0..64;
//                            "sustain" before a node holds the note there until its note-off
//     level <0..1>           the sample's peak
//   drum <letter> <instrument>     a letter that plays that instrument's C-5 in drum lines
//   phrase <name> <cells>...       cells shared by every tune
//
// A tune file:
//   tune <start order> <name>
//   tempo <t> and speed <ticks per row>
//   volume <0..64>          the tune's level, which evens out how loud the tunes sound: each note
//                           plays at that share of 64 of its volume (64, the default, as written);
//                           a step of 4 is one step of the mixer's volume at the default music volume
//   phrase <name> <cells>...
//   pattern <name> <rows>
//   <channel> <instrument | drums> <cells>...   (a channel's lines in a pattern run on from each other)
//   play <pattern>...       the tune's patterns; the first sits at the start order and the last jumps back
//
// Cells, one per row: "." nothing, a note "c5" "f#3" "bb4" (C-5 is middle C), "^" note off, "=" note
// cut, a note with ":<volume 0..64>", a drum letter in drum lines; "@name" a phrase, "@name+3" a phrase
// moved up 3 semitones (or -3); "(cells)*N" or "cell*N" repeats; "|" marks a bar and is skipped.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/sound_synth.h"

struct MusicInstrument {
  std::string name;
  bool loop = false;
  i32 cycles = 2;
  double pitch = 0;  // once: the Hz that plays as C-5; 0 as recorded
  std::vector<SoundVoice> voices;
  std::vector<std::pair<u8, u16>> envelope;  // (value, tick)
  i32 sustain = -1;                           // node index, -1 none
  double level = 0.9;
};

struct MusicCell {
  i16 note = -1;  // IT note: 0..119, 254 cut, 255 off; -1 none
  i32 instrument = -1;
  i16 volume = -1;
};

struct MusicPattern {
  std::string name;
  i32 rows = 64;
  std::vector<std::vector<MusicCell>> channels;  // per channel, rows cells (empty: silent channel)
};

struct MusicTune {
  std::string name;
  i32 start = 0;
  i32 tempo = 125;
  i32 speed = 6;
  i32 volume = 64;
  std::vector<MusicPattern> patterns;
  std::vector<i32> play;  // indexes into patterns
};

struct MusicSource {
  std::vector<std::string> channels;
  std::vector<u8> pans;
  std::vector<MusicInstrument> instruments;
  std::map<char, i32> drums;
  std::vector<MusicTune> tunes;  // by start order
};

// Reads instruments.txt and every tune of the folder; false with "file line N: ..." on a fault.
bool MusicReadSource(const std::filesystem::path& musicDir, MusicSource& source, std::string& error);
