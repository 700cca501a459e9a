// Writers of small ScreamTracker 3 and Impulse Tracker modules, for fixtures and the asset generator:
// every cell is written with its own mask (no packing memory), samples uncompressed.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/qx_types.h"

struct AuModuleCell {
  u8 channel = 0;
  i16 note = -1;        // the format's note byte; -1 none
  u8 instrument = 0;    // 0 none
  i16 volume = -1;      // the volume column; -1 none
  u8 command = 0;       // 1 = A ... 26 = Z; 0 none
  u8 parameter = 0;
};

struct AuModulePattern {
  u16 rows = 64;  // S3M patterns always have 64
  std::vector<std::vector<AuModuleCell>> cells;  // per row
};

struct AuModuleSample {
  std::vector<u8> data;  // as stored: S3M unsigned 8-bit, IT signed; 16-bit little-endian
  bool sixteenBit = false;
  bool loop = false;
  u32 loopStart = 0;  // in samples
  u32 speed = 8363;
  u8 volume = 64;
};

struct AuModuleInstrument {
  u8 sampleForNote[120] = {};
  u8 envelopeFlags = 0;
  std::vector<std::pair<u8, u16>> nodes;  // (value, tick)
  u8 sustainBegin = 0;
  u8 sustainEnd = 0;
};

struct AuModule {
  std::string name = "fixture";
  std::vector<u8> orders;
  u8 initialSpeed = 6;
  u8 initialTempo = 125;
  u8 globalVolume = 64;  // S3M 0..64, IT 0..128
  u8 mixVolume = 128;    // IT: the mixing volume other players scale their output by, 0..128
  u16 flags = 0;         // the header flags as the format has them (IT: 1 stereo; the writer adds 4 and 8)
  u16 version = 0;       // 0: the writer's default tracker version
  // S3M: channel settings (255 unused); IT: channel pans (0..64, 100, 128+ disabled).
  std::vector<u8> channels;
  std::vector<u8> defaultPans;  // S3M: written when not empty (0x20 | pan)
  std::vector<AuModuleSample> samples;
  std::vector<AuModuleInstrument> instruments;  // IT: used when not empty
  std::vector<AuModulePattern> patterns;
};

std::vector<u8> AuWriteScreamTracker(const AuModule& module);
std::vector<u8> AuWriteImpulseTracker(const AuModule& module);
