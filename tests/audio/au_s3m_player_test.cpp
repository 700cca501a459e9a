/*
 * Plays small hand-built S3M modules and checks what the player does tick by tick. Except for the
 * last test, each one describes patterns as cells, writes them out as a module image, loads that
 * into a rig and steps the player, then compares the player's own channel state or position, or
 * the mixer channels it drives, with worked values. firstTick comes before nextTick, and toRow
 * only moves forward, so a test has to visit its rows in ascending order. At speed 6 a row lasts
 * six ticks, with new notes taken up on tick 0.
 */
#include "audio/au_s3m_player.h"

#include <gtest/gtest.h>

#include "tests/audio/au_test_rig.h"

namespace {

using S3mRig = AuRig<AuScreamTrackerSong>;

AuModule s3mModule(std::vector<AuModulePattern> patterns, std::vector<u8> orders = {0}) {
  AuModule m;
  // In the S3M format settings 0 to 7 are left channels and 8 to 15 right ones, so the first two
  // channels differ in pan: the tests expect 15 for the first and 0 for the second.
  m.channels = {0, 8, 1, 9};
  m.orders = std::move(orders);
  // The second sample has a default volume of 40, so a test can tell a volume taken from the
  // instrument from one of 64.
  m.samples = {AuFlatSample(200), AuFlatSample(100, 4000, 40)};
  m.patterns = std::move(patterns);
  return m;
}

// The outer list holds the rows and the inner one the cells of a row. Each cell names its own
// channel, so a row may leave channels out, and rows({}) is an empty pattern that still plays for
// 64 rows.
AuModulePattern rows(std::vector<std::vector<AuModuleCell>> cells) {
  AuModulePattern p;
  p.cells = std::move(cells);
  return p;
}

// Advances to tick 0 of the given row of the current pattern (speed 6).
void toRow(S3mRig& rig, i32 row) {
  while (rig.player->row() < row || rig.player->tickNumber() != 0) rig.nextTick();
}

}  // namespace

TEST(AuS3mPlayer, NotesInstrumentsAndVolumes) {
  S3mRig rig(AuWriteScreamTracker(s3mModule({rows({
      {AuCellAt(0, 0x31, 1), AuCellAt(1, 0x40, 1, 70)},
      {AuCellAt(0, -1, 2)},
      {AuCellAt(0, 254)},
      {AuCellAt(0, 0x40, 1)},
  })})));
  ASSERT_TRUE(rig.loaded);
  rig.firstTick();
  // The high nibble of a note is its octave and the low one its semitone. Going up an octave
  // halves the value: 0x40 gives 856 and 0x50 gives 428, so 0x31, a semitone above C-3, gives
  // 1616.
  EXPECT_EQ(rig.state(0).halfPeriod, 1616);
  EXPECT_EQ(rig.channel(0)->halfPeriod(), 1616);  // mixer period 3232
  EXPECT_EQ(rig.channel(1)->halfPeriod(), 856);   // C-4 plays at 1712
  EXPECT_EQ(rig.state(1).volume, 70);
  EXPECT_EQ(rig.channel(0)->pan(), 15);
  EXPECT_EQ(rig.channel(1)->pan(), 0);
  const u8* position = rig.channel(0)->current();
  toRow(rig, 1);
  EXPECT_EQ(rig.state(0).volume, 40);  // instrument alone: its volume, no restart
  EXPECT_GT(rig.channel(0)->current(), position);
  toRow(rig, 2);
  EXPECT_TRUE(rig.channel(0)->silent());
  toRow(rig, 3);
  EXPECT_FALSE(rig.channel(0)->silent());
}

TEST(AuS3mPlayer, GlobalVolumeScalesLaterVolumeChanges) {
  S3mRig rig(AuWriteScreamTracker(s3mModule({rows({
      {AuCellAt(0, 0x40, 1, -1, kCmdV, 32)},
      {AuCellAt(0, -1, 0, 64)},
  })})));
  rig.firstTick();
  // The note's volume is set before V takes effect on the same row, so it stays at 64. The volume
  // on the next row is scaled: 64 * 32 / 64 = 32.
  EXPECT_EQ(rig.channel(0)->volume(), 64);
  toRow(rig, 1);
  EXPECT_EQ(rig.channel(0)->volume(), 32);
}

TEST(AuS3mPlayer, TonePortamentoSlidesInsteadOfRestarting) {
  S3mRig rig(AuWriteScreamTracker(s3mModule({rows({
      {AuCellAt(0, 0x40, 1)},
      {AuCellAt(0, 0x50, 0, -1, kCmdG, 0x40)},
  })})));
  rig.firstTick();
  toRow(rig, 1);
  const u8* position = rig.channel(0)->current();
  rig.nextTick();
  // Tick 0 of the row only sets the target. Each later tick moves by four times the parameter,
  // 0x40 * 4 = 256, so the second step would reach 344 and is held at 428.
  EXPECT_EQ(rig.state(0).halfPeriod, 856 - 256);
  EXPECT_EQ(rig.state(0).portamentoTarget, 428);
  EXPECT_GT(rig.channel(0)->current(), position);
  rig.nextTick();
  EXPECT_EQ(rig.state(0).halfPeriod, 428);  // never past the target
}

TEST(AuPlayer, OrderListSkipsAndWraps) {
  // C on row 0 ends every pattern after one row, so six ticks are enough to reach the next order.
  // Six patterns are needed for the list to name pattern 5.
  std::vector<AuModulePattern> patterns(6, rows({{AuCellAt(0, 0x40, 1, -1, kCmdC, 0)}}));
  S3mRig rig(AuWriteScreamTracker(s3mModule(patterns, {3, 254, 5, 255})));
  rig.firstTick();
  std::vector<i32> played = {rig.player->currentPattern()};
  for (i32 r = 0; r < 3; ++r) {
    for (i32 t = 0; t < 6; ++t) rig.nextTick();
    played.push_back(rig.player->currentPattern());
  }
  // 254 is a marker that is stepped over, and 255 ends the list and leads back to order 0.
  EXPECT_EQ(played, (std::vector<i32>{3, 5, 3, 5}));
}

TEST(AuPlayer, TempoSetsTheTickLength) {
  S3mRig rig(AuWriteScreamTracker(s3mModule({rows({{AuCellAt(0, -1, 0, -1, kCmdT, 20)}})})));
  EXPECT_EQ(rig.player->framesPerTick(), 441u);
  rig.firstTick();
  EXPECT_EQ(rig.player->tempo(), 32);
  // The parameter 20 is raised to the lowest tempo, 32. The divisions are whole: 2 * 32 / 5 = 12
  // ticks a second, and 22050 / 12 = 1837 frames. Tempo 125 gives 50 ticks and the 441 frames seen
  // before the first tick.
  EXPECT_EQ(rig.player->framesPerTick(), 1837u);
}

TEST(AuPlayer, JumpsContinueAtRowZero) {
  AuModulePattern jumpB = rows({});
  jumpB.cells.resize(11);
  // The jump sits on row 10 so that arriving at row 0 shows the row was reset, and it aims at
  // order 2 so that merely moving on to order 1 would fail.
  jumpB.cells[10] = {AuCellAt(0, -1, 0, -1, kCmdB, 2)};
  AuModulePattern jumpC = rows({{AuCellAt(0, -1, 0, -1, kCmdC, 5)}});
  S3mRig rig(AuWriteScreamTracker(s3mModule({jumpB, jumpC, rows({})}, {0, 1, 2, 1})));
  rig.firstTick();
  toRow(rig, 10);
  for (i32 t = 0; t < 6; ++t) rig.nextTick();
  EXPECT_EQ(rig.player->currentOrder, 2);
  EXPECT_EQ(rig.player->row(), 0);
  toRow(rig, 63);
  for (i32 t = 0; t < 6; ++t) rig.nextTick();  // order 3: pattern 1 with its C
  EXPECT_EQ(rig.player->currentOrder, 3);
  for (i32 t = 0; t < 6; ++t) rig.nextTick();
  EXPECT_EQ(rig.player->currentOrder, 0);  // the next order, wrapped
  EXPECT_EQ(rig.player->row(), 0);
}

TEST(AuPlayer, VolumeSlideWithAndWithoutFastSlides) {
  for (bool fast : {false, true}) {
    AuModule m = s3mModule({rows({{AuCellAt(0, 0x40, 1, -1, kCmdD, 0x0F)}})});
    if (fast) m.flags = 64;
    S3mRig rig(AuWriteScreamTracker(m));
    EXPECT_EQ(rig.song.fastVolumeSlides(), fast);
    rig.firstTick();
    // D with 0x0F slides down by 15 on each tick after tick 0. The fast flag, 64, adds a step on
    // tick 0 itself, so the volume is already 49 there.
    EXPECT_EQ(rig.state(0).volume, fast ? 49 : 64);
    rig.nextTick();
    EXPECT_EQ(rig.state(0).volume, fast ? 34 : 49);
  }
}

TEST(AuPlayer, PortamentoDownStopsAtItsLimit) {
  S3mRig rig(AuWriteScreamTracker(s3mModule({rows({{AuCellAt(0, 0x40, 1, -1, kCmdE, 0x20)}})})));
  rig.firstTick();
  rig.nextTick();
  // Like G, E moves by four times its parameter from tick 1 on: 0x20 * 4 = 128.
  EXPECT_EQ(rig.state(0).halfPeriod, 856 + 128);
  for (i32 r = 0; r < 40; ++r) {
    for (i32 t = 0; t < 5; ++t) rig.nextTick();
    rig.nextTick();
  }
  EXPECT_LE(rig.state(0).halfPeriod, 27392);
}

TEST(AuPlayer, VibratoDepthAndPan) {
  AuModulePattern p = rows({{AuCellAt(0, 0x40, 1, -1, kCmdH, 0x48), AuCellAt(1, -1, 0, -1, kCmdS, 0x82)},
                            {AuCellAt(1, 0x40, 1)}});
  S3mRig rig(AuWriteScreamTracker(s3mModule({p})));
  rig.firstTick();
  EXPECT_EQ(rig.state(0).vibratoSpeed, 4);
  // The low nibble is stored times four: 8 * 4 = 32.
  EXPECT_EQ(rig.state(0).vibratoDepth, 32);
  // The pan scale runs against the effect's nibble: 15 - 2 = 13. The cell has no note, so the
  // value waits in the channel state until the note on row 1 takes it to the mixer.
  EXPECT_EQ(rig.state(1).pan, 13);
  for (i32 t = 0; t < 5; ++t) rig.nextTick();  // positions 0, 4, 8, 12, 16
  EXPECT_EQ(rig.channel(0)->halfPeriod(), 856 + 63);
  rig.nextTick();
  EXPECT_EQ(rig.channel(1)->pan(), 13);
}

TEST(AuPlayer, SongVolumeAndDetach) {
  S3mRig rig(AuWriteScreamTracker(s3mModule({rows({{AuCellAt(0, 0x40, 1)}})})));
  rig.firstTick();
  rig.player->setVolume(64);
  // The song volume reaches a note that is already sounding, and 64 brings it down to a quarter.
  EXPECT_EQ(rig.channel(0)->volume(), 16);
  rig.player->detach();
  EXPECT_EQ(rig.bank.tickCallback(), nullptr);
}

TEST(AuPlayer, WithoutALoadedSongTheTickWaits) {
  AuScreamTrackerSong song;
  AuChannelBank bank;
  bank.setOutputRate(AU_OUTPUT_RATE);
  std::unique_ptr<AuSongPlayer> player(song.createPlayer());
  player->firstMusicChannel = 4;
  player->setSong(&song);
  player->attachBank(&bank);
  // The four are the effect channels below firstMusicChannel; a song with no image loaded adds
  // none of its own.
  EXPECT_EQ(bank.activeCount(), 4);
  std::vector<i16> out(20000);
  bank.mix(out.data(), 10000);
  for (i16 s : out) EXPECT_EQ(s, 0);
}
