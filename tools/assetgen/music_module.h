// The music's tunes written as one Impulse Tracker module: each instrument's sample synthesised, each
// tune's first pattern at its start order and the rest after it (or at the end of the order list
// where another tune starts), linked by B jumps so that every tune loops within its own orders.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/music_text.h"
#include "tools/lib/resbuild_module.h"

// A sample's note C-5 sounds as middle C.
constexpr double kMusicMiddleC = 261.6256;

struct MusicTuneOrders {
  std::string name;
  i32 tempo = 125;
  i32 speed = 6;
  std::vector<i32> orders;  // in play order; the first is the start order
  i32 rows = 0;             // rows of one pass through the tune
};

// False with a message when a tune cannot be placed or its tempo does not give whole-frame ticks.
bool MusicBuildModule(const MusicSource& source, AuModule& module, std::vector<MusicTuneOrders>& tunes,
                      std::string& error);
