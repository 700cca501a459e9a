/*
 * Checks an Impulse Tracker player tick by tick against values worked out by hand. A test
 * describes a small module in memory, writes it out as a song and loads that through the rig, so
 * writer and loader take part in the result too. firstTick() plays tick 0 of row 0, and each
 * nextTick() moves on by one; six ticks make a row, which is how the loops reach a given row.
 * state() shows what the player has computed for a channel, channel() what has reached the mixer.
 */
#include "audio/au_it_player.h"

#include <gtest/gtest.h>

#include "tests/audio/au_test_rig.h"

namespace {

using ItRig = AuRig<AuImpulseTrackerSong>;

// One pattern of the given rows on two channels, one sample, speed 6, no instruments.
AuModule itModule(std::vector<std::vector<AuModuleCell>> rows) {
  AuModule m;
  m.globalVolume = 128;
  m.channels = {32, 32};
  m.orders = {0};
  m.samples = {AuFlatSample(64)};
  AuModulePattern p;
  p.cells = std::move(rows);
  m.patterns = {p};
  return m;
}

// Nodes are (value, tick) pairs. Flag 1 turns the envelope on and 4 adds the sustain, whose begin
// and end are the same node index here, so it holds at one point.
AuModuleInstrument envelopeInstrument(std::vector<std::pair<u8, u16>> nodes, u8 flags, u8 sustain = 0) {
  AuModuleInstrument ins;
  for (u8& s : ins.sampleForNote) s = 1;
  ins.envelopeFlags = flags;
  ins.nodes = std::move(nodes);
  ins.sustainBegin = ins.sustainEnd = sustain;
  return ins;
}

}  // namespace

// Entry n - 1 belongs to a slide of n steps, 96 to the octave: the values fit 8192 x (2^(n/96) -
// 1), rounded. Eight steps are a semitone and give 487.
TEST(AuItPlayer, SlideTableEnds) {
  EXPECT_EQ(kAuSlideTable[0], 59);
  EXPECT_EQ(kAuSlideTable[1], 119);
  EXPECT_EQ(kAuSlideTable[2], 179);
  EXPECT_EQ(kAuSlideTable[3], 240);
  EXPECT_EQ(kAuSlideTable[4], 301);
  EXPECT_EQ(kAuSlideTable[254], 43450);
}

TEST(AuItPlayer, NotesGiveTheirPeriods) {
  ItRig rig(AuWriteImpulseTracker(itModule({{AuCellAt(0, 60, 1), AuCellAt(1, 48, 1)}})));
  ASSERT_TRUE(rig.loaded);
  rig.firstTick();
  EXPECT_EQ(rig.channel(0)->halfPeriod(), 856);
  EXPECT_EQ(rig.channel(1)->halfPeriod(), 1712);
  EXPECT_FALSE(rig.channel(0)->silent());
  // Global 128, note volume 64, song volume 256: the full sample volume.
  EXPECT_EQ(rig.channel(0)->volume(), 64);
}

// The slide acts on ticks 1, 3 and 5 of the row; tick 0 leaves the note's own 64.
TEST(AuItPlayer, VolumeSlideMovesEverySecondTick) {
  ItRig rig(AuWriteImpulseTracker(itModule({{AuCellAt(0, 60, 1, -1, kCmdD, 0x01)}})));
  rig.firstTick();
  std::vector<i32> volumes = {rig.state(0).volume};
  for (i32 t = 1; t < 6; ++t) {
    rig.nextTick();
    volumes.push_back(rig.state(0).volume);
  }
  EXPECT_EQ(volumes, (std::vector<i32>{64, 63, 63, 62, 62, 61}));
}

TEST(AuItPlayer, VolumeColumnPortamentoAndLinearSlides) {
  ItRig rig(AuWriteImpulseTracker(itModule({
      {AuCellAt(0, 60, 1), AuCellAt(1, 60, 1)},
      {AuCellAt(0, 72, 0, 197), AuCellAt(1, -1, 0, -1, kCmdE, 4)},
  })));
  rig.firstTick();
  for (i32 t = 0; t < 6; ++t) rig.nextTick();  // row 1, tick 0
  EXPECT_EQ(rig.state(0).slideSpeed, 32);
  EXPECT_EQ(rig.state(0).portamentoTarget, 428);
  // The tone portamento moves on the row tick too: one step of T(8) = 487.
  EXPECT_EQ(kAuSlideTable[7], 487);
  // Speed 32 is eight table steps: 856 x 8192 / (8192 + 487) = 807.97, cut to 807.
  EXPECT_EQ(rig.state(0).halfPeriod, 807);
  EXPECT_EQ(rig.state(1).halfPeriod, 856);
  rig.nextTick();
  // The plain slide waits for tick 1, then adds 856 x 240 / 8192 = 25, with 240 the entry for four
  // steps.
  EXPECT_EQ(rig.state(1).halfPeriod, 856 + 25);
  EXPECT_EQ(rig.channel(1)->halfPeriod(), 881);
}

TEST(AuItPlayer, EnvelopeInterpolatesAndFinishes) {
  AuModule m = itModule({{AuCellAt(0, 60, 1)}});
  m.instruments = {envelopeInstrument({{64, 0}, {0, 10}}, 1)};
  ItRig rig(AuWriteImpulseTracker(m));
  ASSERT_TRUE(rig.song.useInstruments());
  rig.firstTick();
  std::vector<i32> values = {rig.state(0).envelopeValue};
  for (i32 t = 1; t <= 10; ++t) {
    EXPECT_FALSE(rig.state(0).finished) << t;
    rig.nextTick();
    values.push_back(rig.state(0).envelopeValue);
  }
  // The line falls 6.4 a tick and the drop is cut toward zero: after three ticks 64 - 19 = 45, not
  // 44.
  EXPECT_EQ(values, (std::vector<i32>{64, 58, 52, 45, 39, 32, 26, 20, 13, 7, 0}));
  EXPECT_TRUE(rig.state(0).finished);
}

TEST(AuItPlayer, SustainHoldsUntilNoteOff) {
  AuModule m = itModule({{AuCellAt(0, 60, 1)}, {}, {}, {AuCellAt(0, 255)}});
  m.instruments = {envelopeInstrument({{64, 0}, {32, 4}, {0, 8}}, 1 | 4, 1)};
  ItRig rig(AuWriteImpulseTracker(m));
  rig.firstTick();
  for (i32 t = 1; t < 18; ++t) rig.nextTick();  // rows 0-2: held
  EXPECT_EQ(rig.state(0).envelopeValue, 32);
  EXPECT_FALSE(rig.state(0).released);
  rig.nextTick();  // row 3: note off
  EXPECT_TRUE(rig.state(0).released);
  for (i32 t = 0; t < 3; ++t) rig.nextTick();
  EXPECT_LT(rig.state(0).envelopeValue, 32);
  // From 32 the last segment loses 8 a tick, so these ticks are more than enough to reach the end.
  for (i32 t = 0; t < 6; ++t) rig.nextTick();
  EXPECT_EQ(rig.state(0).envelopeValue, 0);
  EXPECT_TRUE(rig.state(0).finished);
}

TEST(AuItPlayer, HostsFollowTheirPatternChannels) {
  AuModule m = itModule({{AuCellAt(0, 60, 1)}, {AuCellAt(0, 62, 1), AuCellAt(1, 64, 1)}});
  m.instruments = {envelopeInstrument({}, 0)};
  ItRig rig(AuWriteImpulseTracker(m));
  rig.firstTick();
  auto* it = static_cast<AuImpulseTrackerPlayer*>(rig.player.get());
  EXPECT_EQ(it->hostOf(0), 0);
  for (i32 t = 0; t < 6; ++t) rig.nextTick();
  EXPECT_EQ(it->hostOf(0), 0);  // same host from note to note
  EXPECT_EQ(it->hostOf(1), 1);  // the first finished host
  EXPECT_EQ(rig.channel(1)->halfPeriod(), (1356 * 16) >> 5);
}

TEST(AuItPlayer, VibratoAndNoteCutAreHeard) {
  ItRig rig(AuWriteImpulseTracker(itModule({{AuCellAt(0, 60, 1, -1, kCmdH, 0x8F), AuCellAt(1, 60, 1, -1, kCmdS, 0xC2)}})));
  rig.firstTick();
  rig.nextTick();
  // Depth 15 / 4 = 3, times 4; the row tick already moved the position to 8: 180 x 12 / 128 = 16.
  EXPECT_EQ(rig.state(0).vibratoDepth, 12);
  EXPECT_EQ(rig.channel(0)->halfPeriod(), 856 + 16);
  // Parameter 0xC2 cuts at tick 2, so tick 1 must still sound at full volume.
  EXPECT_EQ(rig.channel(1)->volume(), 64);
  rig.nextTick();
  EXPECT_EQ(rig.channel(1)->volume(), 0);
}
