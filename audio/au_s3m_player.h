// The ScreamTracker 3 player: one mixer channel per pattern channel, the base effect routines.
#pragma once

#include "audio/au_player.h"

class AuScreamTrackerPlayer : public AuSongPlayer {
 public:
  AuScreamTrackerPlayer() = default;

  void reset() override;

 protected:
  i32 rowsInPattern() const override { return AU_PATTERN_ROWS; }
  void startPattern(i32 pattern) override;
  void processRow() override;
  void processTick() override;

 private:
  // Reads the next packed row into the cells; empty cells once the pattern's data has ended.
  void unpackRow();
  void playRowNote(i32 c, const AuCell& cell);
  // The song commands, with the global volume this kind also sets from a pattern.
  void doRowCommands(const AuCell& cell);
  // The channel's effects on the row tick and on the later ticks of the row.
  void doRowEffects(i32 c);
  void doTickEffects(i32 c);

  AuCell cells_[AU_SONG_CHANNELS];
};
