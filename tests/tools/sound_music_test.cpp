// The music's plain-text notation as the asset pipeline reads it: what a tune's cells become, how
// tunes are placed in the order list, and the faults it names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "tools/assetgen/music_module.h"

namespace {

class SoundMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("sound_music_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    write("instruments.txt",
          "channel a 0\nchannel b 32\nchannel c 64\n"
          "instrument tone\n  loop\n  voice wave=sine from=1\n  envelope 0/64 sustain 4/32 8/0\n"
          "instrument thump\n  once\n  voice wave=sine from=100 length=0.1\n"
          "drum k thump\nphrase up c5 e5\n");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  bool build(std::string& error) {
    MusicSource source;
    return MusicReadSource(dir, source, error) && MusicBuildModule(source, module, tunes, error);
  }

  std::filesystem::path dir;
  AuModule module;
  std::vector<MusicTuneOrders> tunes;
};

}  // namespace

TEST_F(SoundMusic, CellsBecomeNotesAndTunesLoopThroughBJumps) {
  write("one.txt",
        "tune 0 one\ntempo 125\nspeed 6\npattern p 4\na tone (@up+2)*2\nb drums k . k:40 .\n"
        "pattern q 4\na tone c#5 ^ = bb4\nplay p q\n");
  write("two.txt", "tune 1 two\ntempo 105\nspeed 3\npattern p 2\nc tone c5 .\nplay p p\n");
  std::string error;
  ASSERT_TRUE(build(error)) << error;
  ASSERT_EQ(tunes.size(), 2u);
  // Tune 0 starts at order 0 and goes on at the end of the list, since order 1 starts tune 1.
  EXPECT_EQ(tunes[0].orders, (std::vector<i32>{0, 2}));
  EXPECT_EQ(tunes[1].orders, (std::vector<i32>{1, 3}));
  EXPECT_EQ(module.orders, (std::vector<u8>{0, 2, 1, 3}));
  ASSERT_EQ(module.patterns.size(), 4u);
  auto cell = [&](size_t pattern, size_t row, u8 channel) {
    for (const AuModuleCell& c : module.patterns[pattern].cells[row]) {
      if (c.channel == channel) return c;
    }
    return AuModuleCell{channel, -2, 0, -2, 0, 0};
  };
  EXPECT_EQ(cell(0, 0, 0).note, 62);  // d5: the phrase moved up a tone
  EXPECT_EQ(cell(0, 1, 0).note, 66);
  EXPECT_EQ(cell(0, 3, 0).note, 66);
  EXPECT_EQ(cell(0, 0, 0).instrument, 1);
  EXPECT_EQ(cell(0, 2, 1).note, 60);  // a drum plays its instrument's C-5
  EXPECT_EQ(cell(0, 2, 1).instrument, 2);
  EXPECT_EQ(cell(0, 2, 1).volume, 40);
  EXPECT_EQ(cell(1, 0, 0).note, 61);
  EXPECT_EQ(cell(1, 1, 0).note, 255);
  EXPECT_EQ(cell(1, 2, 0).note, 254);
  EXPECT_EQ(cell(1, 3, 0).note, 58);
  // Speed and tempo on the first row, a jump on the last row of each pattern that does not run on.
  EXPECT_EQ(cell(0, 0, 0).command, 1);
  EXPECT_EQ(cell(0, 0, 0).parameter, 6);
  EXPECT_EQ(cell(0, 0, 1).command, 20);
  EXPECT_EQ(cell(0, 0, 1).parameter, 125);
  EXPECT_EQ(cell(0, 3, 2).command, 2);
  EXPECT_EQ(cell(0, 3, 2).parameter, 2);
  EXPECT_EQ(cell(1, 3, 2).command, 2);
  EXPECT_EQ(cell(1, 3, 2).parameter, 0);
  EXPECT_EQ(cell(3, 1, 2).parameter, 1);
  // The looped tone's envelope holds at its sustain node.
  EXPECT_EQ(module.instruments[0].envelopeFlags, 5);
  EXPECT_EQ(module.instruments[0].sustainBegin, 1);
  EXPECT_EQ(module.instruments[1].envelopeFlags, 0);
  EXPECT_TRUE(module.samples[0].loop);
  EXPECT_EQ(module.samples[0].speed, 33488u);  // 128 samples a period of middle C
}

// A tune's volume scales every note's: a note without a volume of its own takes that share of full
// volume, one with a volume its share of that, and a silent note stays silent.
TEST_F(SoundMusic, ATunesVolumeScalesEveryNote) {
  write("one.txt", "tune 0 one\nvolume 48\npattern p 4\na tone c5 c5:40 ^ .\nb drums . k . k:0\nplay p\n");
  write("two.txt", "tune 1 two\npattern p 2\na tone c5 c5:40\nplay p\n");
  std::string error;
  ASSERT_TRUE(build(error)) << error;
  auto volume = [&](size_t pattern, size_t row, u8 channel) {
    for (const AuModuleCell& c : module.patterns[pattern].cells[row]) {
      if (c.channel == channel) return c.volume;
    }
    return i16{-2};
  };
  EXPECT_EQ(volume(0, 0, 0), 48);
  EXPECT_EQ(volume(0, 1, 0), 30);
  EXPECT_EQ(volume(0, 2, 0), -1) << "a note-off has no volume";
  EXPECT_EQ(volume(0, 0, 1), 0) << "the voice taken at the start stays silent";
  EXPECT_EQ(volume(0, 1, 1), 48);
  EXPECT_EQ(volume(0, 3, 1), 0);
  EXPECT_EQ(volume(1, 0, 0), -1) << "at full volume a note keeps its sample's";
  EXPECT_EQ(volume(1, 1, 0), 40);
}

TEST_F(SoundMusic, AFaultyTuneIsNamedWithItsFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"tune 0 t\npattern p 4\na tone c5 .\nplay p\n", "t.txt: pattern p channel a has 2 of 4 rows"},
      {"tune 0 t\npattern p 2\na tone h5 .\nplay p\n", "t.txt line 3: bad note h5"},
      {"tune 0 t\npattern p 2\na tone @down .\nplay p\n", "t.txt line 3: no phrase down"},
      {"tune 0 t\npattern p 2\nz tone c5 .\nplay p\n", "t.txt line 3: unknown line: z"},
      {"tune 0 t\npattern p 2\nb drums x .\nplay p\n", "t.txt line 3: no drum x"},
      {"tune 0 t\ntempo 150\npattern p 2\na tone c5 .\nplay p\n",
       "tune t: tempo 150 does not give whole-frame ticks"},
      {"tune 0 t\npattern p 2\na tone c5 . c5\nplay p\n", "t.txt line 3: a runs past the pattern's rows"},
      {"tune 0 t\nvolume 65\npattern p 2\na tone c5 .\nplay p\n", "t.txt line 2: expected: volume <0..64>"},
  };
  for (const Case& c : cases) {
    write("t.txt", c.text);
    std::string error;
    EXPECT_FALSE(build(error)) << c.text;
    EXPECT_EQ(error, c.message);
  }
  write("t.txt", "tune 0 t\npattern p 2\na tone c5 .\nplay p\n");
  write("u.txt", "tune 0 u\npattern p 2\na tone c5 .\nplay p\n");
  std::string error;
  EXPECT_FALSE(build(error));
  EXPECT_EQ(error, "two tunes start at order 0");
}
