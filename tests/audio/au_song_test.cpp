/*
 * Builds small ScreamTracker 3 and Impulse Tracker modules in memory, loads them as songs and
 * checks what the loader makes of them. An AuModule is filled in, turned into file bytes by one of
 * the two writers, in places patched at fixed offsets to spoil a field, and passed to loadImage;
 * the song's accessors then show the result. Two outcomes are told apart: an image that cannot be
 * used is refused, while oversized counts and lengths are cut so that the song still loads. Where
 * the player could run past cut data, AuRig steps it as well.
 */
#include "audio/au_song.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "audio/au_player.h"
#include "base/qx_bytes.h"
#include "base/qx_status.h"
#include "host/host_text.h"
#include "tests/audio/au_test_rig.h"
#include "tests/host/host_test_folder.h"

namespace {

// The song that the tests alter one field at a time: one order, one pattern and one note on
// channel 0 with sample 1. Sample value, note number and channel setting differ because the two
// formats encode them differently. The sample keeps AuFlatSample's 4000 bytes, which the cut-data
// test counts on.
AuModule basicModule(bool it) {
  AuModule m;
  m.orders = {0};
  m.samples = {AuFlatSample(it ? 64 : 200)};
  AuModulePattern p;
  p.cells = {{AuCellAt(0, it ? 60 : 0x40, 1)}};
  m.patterns = {p};
  m.channels = it ? std::vector<u8>{32} : std::vector<u8>{0};
  return m;
}

}  // namespace

TEST(AuSong, S3mChannelSettingsAndDefaultPans) {
  AuModule m = basicModule(false);
  // Settings 0 and 1 give pan 15, settings 8 and 9 give pan 0, and 255 switches the channel off,
  // so four of the five channels count.
  m.channels = {0, 8, 1, 9, 255};
  AuScreamTrackerSong song;
  ASSERT_EQ(song.loadImage(AuWriteScreamTracker(m)), QX_OK);
  EXPECT_EQ(song.channel(0).pan, 15);
  EXPECT_EQ(song.channel(1).pan, 0);
  EXPECT_EQ(song.channel(2).pan, 15);
  EXPECT_EQ(song.channel(3).pan, 0);
  EXPECT_FALSE(song.channel(4).enabled);
  EXPECT_EQ(song.countChannels(), 4);
  // Default pans win over the channel settings, and the scale is turned round: the low digit F of
  // 0x2F becomes pan 0, and the 0 of 0x20 becomes 15. Channel 0 thus moves from 15 to 0 although
  // its setting is still 0.
  m.defaultPans = {0x2F, 0x20};
  ASSERT_EQ(song.loadImage(AuWriteScreamTracker(m)), QX_OK);
  EXPECT_EQ(song.channel(0).pan, 0);
  EXPECT_EQ(song.channel(1).pan, 15);
}

TEST(AuSong, S3mFastSlidesByVersionOrFlag) {
  // Version 0x1300 has fast slides without a flag; 0x1320 needs flag 64 for them.
  struct Case {
    u16 version;
    u16 flags;
    bool fast;
  } cases[] = {{0x1300, 0, true}, {0x1320, 0, false}, {0x1320, 64, true}};
  for (const Case& c : cases) {
    AuModule m = basicModule(false);
    m.version = c.version;
    m.flags = c.flags;
    AuScreamTrackerSong song;
    ASSERT_EQ(song.loadImage(AuWriteScreamTracker(m)), QX_OK);
    EXPECT_EQ(song.fastVolumeSlides(), c.fast) << c.version;
  }
}

TEST(AuSong, ItPansSamplesAndPitchBase) {
  AuModule m = basicModule(true);
  // Impulse Tracker pans run the other way from the loaded ones: 0 becomes 15, 32 becomes 8 and 64
  // becomes 0. The value 100 lands in the middle like 32, and 164 switches the channel off.
  m.channels = {0, 32, 64, 100, 164};
  AuModuleSample wide;
  // 2000 bytes of 16-bit data are 1000 sample values: length counts values, while end minus start
  // counts bytes.
  wide.data.assign(2000, 0);
  wide.sixteenBit = true;
  m.samples.push_back(wide);
  // A sample without data still takes its place in the table, and its pitch base stays 0.
  m.samples.push_back(AuModuleSample{});
  AuImpulseTrackerSong song;
  ASSERT_EQ(song.loadImage(AuWriteImpulseTracker(m)), QX_OK);
  EXPECT_EQ(song.channel(0).pan, 15);
  EXPECT_EQ(song.channel(1).pan, 8);
  EXPECT_EQ(song.channel(2).pan, 0);
  EXPECT_EQ(song.channel(3).pan, 8);
  EXPECT_FALSE(song.channel(4).enabled);
  EXPECT_EQ(song.countChannels(), 4);
  EXPECT_EQ(song.sample(0).pitchBase, 4055);
  EXPECT_EQ(song.sample(1).length, 1000u);
  EXPECT_EQ(song.sample(1).end - song.sample(1).start, 2000);
  EXPECT_EQ(song.sample(1).format, AU_FORMAT_S16);
  EXPECT_EQ(song.sample(2).pitchBase, 0);
}

TEST(AuSong, LoadsFromAFileAndFailsWithoutOne) {
  const std::filesystem::path dir = HostTestFolder("au_song_test");
  const std::vector<u8> image = AuWriteImpulseTracker(basicModule(true));
  std::ofstream(dir / "tune.it", std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
  AuImpulseTrackerSong song;
  EXPECT_EQ(song.load(HostFromUtf8((dir / "tune.it").string())), QX_OK);
  EXPECT_TRUE(song.loaded());
  // The same object is used again on purpose: a failed load must also drop the song that was
  // loaded before it.
  EXPECT_EQ(song.load(HostFromUtf8((dir / "missing.it").string())), QX_ERR_GENERAL);
  EXPECT_FALSE(song.loaded());
  std::filesystem::remove_all(dir);
}

TEST(AuSong, UnplayableOrderListsAreRefused) {
  // None of these lists reaches a pattern: 254 is an entry to skip and 255 ends the list, so the 0
  // behind the 255 in the last one does not count.
  for (const std::vector<u8>& orders :
       {std::vector<u8>{}, std::vector<u8>{254}, std::vector<u8>{254, 254}, std::vector<u8>{255, 0}}) {
    for (bool it : {false, true}) {
      AuModule m = basicModule(it);
      m.orders = orders;
      std::vector<u8> image = it ? AuWriteImpulseTracker(m) : AuWriteScreamTracker(m);
      // The order count is the 16-bit word at 0x20 in both formats. It is set by hand here so that
      // the header really announces an empty list.
      if (!it && orders.empty()) QXStoreU16le(image.data() + 0x20, 0);
      if (it) QXStoreU16le(image.data() + 0x20, static_cast<u16>(orders.size()));  // drop the writer's 255
      AuImpulseTrackerSong itSong;
      AuScreamTrackerSong s3mSong;
      // The cast gives both branches the type AuSong&, so the reference names one of the two
      // objects and no copy is cut down to the base class.
      AuSong& song = it ? static_cast<AuSong&>(itSong) : s3mSong;
      EXPECT_EQ(song.loadImage(image), QX_ERR_GENERAL) << it << " " << orders.size();
      EXPECT_FALSE(song.loaded());
    }
  }
}

TEST(AuSong, HeadersOutsideTheImageAreRefusedAndCountsCut) {
  for (bool it : {false, true}) {
    std::vector<u8> image = it ? AuWriteImpulseTracker(basicModule(true)) : AuWriteScreamTracker(basicModule(false));
    AuImpulseTrackerSong itSong;
    AuScreamTrackerSong s3mSong;
    AuSong& song = it ? static_cast<AuSong&>(itSong) : s3mSong;
    // 0x50 bytes end before the order list, which starts at 0xC0 in an Impulse Tracker image and
    // at 0x60 in a ScreamTracker one.
    EXPECT_EQ(song.loadImage(std::vector<u8>(image.begin(), image.begin() + 0x50)), QX_ERR_GENERAL);
    std::vector<u8> huge = image;
    QXStoreU16le(huge.data() + (it ? 0x24 : 0x22), 5000);  // sample count far past the tables
    EXPECT_EQ(song.loadImage(huge), QX_ERR_GENERAL);
  }
  // Counts above the engine's tables are cut when the tables are there.
  AuModule m = basicModule(true);
  // With the one from basicModule this makes 121 samples, all of them really in the image.
  for (i32 i = 0; i < 120; ++i) m.samples.push_back(AuFlatSample(1, 10));
  AuImpulseTrackerSong song;
  ASSERT_EQ(song.loadImage(AuWriteImpulseTracker(m)), QX_OK);
  EXPECT_EQ(song.sampleCount(), AU_SONG_SAMPLES);
}

TEST(AuSong, DataRunningPastTheImageIsCut) {
  AuModule m = basicModule(true);
  std::vector<u8> image = AuWriteImpulseTracker(m);
  // This works because the sample data comes last in the written image: 4000 bytes less 1000 leave
  // a length of 3000.
  image.resize(image.size() - 1000);  // the sample's data is cut short
  AuImpulseTrackerSong song;
  ASSERT_EQ(song.loadImage(image), QX_OK);
  EXPECT_EQ(song.sample(0).length, 3000u);
  EXPECT_LE(song.sample(0).end, song.image().data() + song.image().size());
  // A sample whose data offset lies past the end is empty.
  const size_t header = QXLoadU32le(image.data() + 0xC0 + 2);
  QXStoreU32le(image.data() + header + 0x48, 0x7FFFFFFF);
  ASSERT_EQ(song.loadImage(image), QX_OK);
  EXPECT_EQ(song.sample(0).length, 0u);
  EXPECT_EQ(song.sample(0).pitchBase, 0);
}

TEST(AuSong, SamplesTheEngineCannotReadStaySilent) {
  std::vector<u8> it = AuWriteImpulseTracker(basicModule(true));
  // The order list at 0xC0 takes two bytes, the order 0 and the writer's 255, so the 32-bit offset
  // of the first sample header follows at 0xC0 + 2.
  const size_t header = QXLoadU32le(it.data() + 0xC0 + 2);
  it[header + 0x12] |= 8;  // compressed
  AuImpulseTrackerSong itSong;
  ASSERT_EQ(itSong.loadImage(it), QX_OK);
  EXPECT_EQ(itSong.sample(0).length, 0u);
  std::vector<u8> s3m = AuWriteScreamTracker(basicModule(false));
  // ScreamTracker stores offsets as 16-bit counts of 16-byte units, hence the factor 16.
  const size_t at = 16 * QXLoadU16le(s3m.data() + 0x60 + 2);
  s3m[at] = 2;  // AdLib melody instrument
  AuScreamTrackerSong s3mSong;
  ASSERT_EQ(s3mSong.loadImage(s3m), QX_OK);
  EXPECT_EQ(s3mSong.sample(0).length, 0u);
}

TEST(AuSong, EnvelopeNodeCountIsCut) {
  AuModule m = basicModule(true);
  AuModuleInstrument ins;
  ins.envelopeFlags = 1;
  ins.nodes = {{64, 0}, {0, 10}};
  m.instruments = {ins};
  std::vector<u8> image = AuWriteImpulseTracker(m);
  // Instrument offsets come before the sample offsets, so with an instrument present this same
  // place leads to its header.
  const size_t at = QXLoadU32le(image.data() + 0xC0 + 2);
  image[at + 0x131] = 200;
  AuImpulseTrackerSong song;
  ASSERT_EQ(song.loadImage(image), QX_OK);
  EXPECT_EQ(song.instrument(0).envelope.nodeCount, 25);
  AuRig<AuImpulseTrackerSong> rig(image);
  // The envelope holds two real nodes but now claims 25; ticking on makes the player work with
  // that count.
  for (i32 t = 0; t < 200; ++t) rig.nextTick();
}

TEST(AuSong, MusicChannelsAreLimitedToTheBank) {
  AuModule m = basicModule(true);
  m.channels.assign(32, 32);
  AuRig<AuImpulseTrackerSong> rig(AuWriteImpulseTracker(m));
  // The rig starts music at bank channel 4, so of the 32 bank channels 28 are left for the song's
  // 32.
  EXPECT_EQ(rig.player->channelCount(), 28);
  EXPECT_EQ(rig.bank.activeCount(), 32);
  rig.firstTick();
  rig.player->setVolume(100);
}

TEST(AuSong, BrokenPatternsPlayWithoutReadingPastThem) {
  for (bool it : {false, true}) {
    AuModule m = basicModule(it);
    AuModulePattern p;
    for (i32 r = 0; r < 64; ++r) p.cells.push_back({AuCellAt(0, it ? 60 : 0x40, 1, 30, kCmdO, 0xFF)});
    m.patterns = {p};
    std::vector<u8> image = it ? AuWriteImpulseTracker(m) : AuWriteScreamTracker(m);
    // The packed length claims less than the rows hold; for IT also no rows at all.
    const size_t pattern = it ? QXLoadU32le(image.data() + 0xC0 + 2 + 4) : 16 * QXLoadU16le(image.data() + 0x60 + 2 + 2);
    // Each of the 64 rows needs at least one byte, so 37 bytes cannot hold them.
    QXStoreU16le(image.data() + pattern, 37);
    AuImpulseTrackerSong itSong;
    AuScreamTrackerSong s3mSong;
    AuSong& song = it ? static_cast<AuSong&>(itSong) : s3mSong;
    ASSERT_EQ(song.loadImage(image), QX_OK);
    // The Impulse Tracker length leaves out the 8-byte pattern header, so the end is 45 bytes in;
    // the ScreamTracker length is counted from the pattern's start.
    EXPECT_EQ(song.patternEnd(0), song.pattern(0) + (it ? 8 + 37 : 37));
    if (it) {
      AuRig<AuImpulseTrackerSong> rig(image);
      for (i32 t = 0; t < 500; ++t) rig.nextTick();
      QXStoreU16le(image.data() + pattern + 2, 0);
      AuRig<AuImpulseTrackerSong> noRows(image);
      for (i32 t = 0; t < 500; ++t) noRows.nextTick();
    } else {
      AuRig<AuScreamTrackerSong> rig(image);
      for (i32 t = 0; t < 500; ++t) rig.nextTick();
    }
  }
}
