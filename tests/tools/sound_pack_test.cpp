// The sound effects as the asset pipeline makes them: every sound the game plays is there, and each
// is levelled like the others without clipping.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <fstream>

#include "audio/au_sample_data.h"
#include "tools/assetgen/sound_pack.h"
#include "tools/assetgen/sound_synth.h"

namespace {

// Every sound id that the game's objects and screens play.
constexpr u16 kPlayedSounds[] = {4000, 4001, 4002, 4003, 4004, 4005, 4006, 4007, 4009, 4010,
                                 4011, 4012, 4013, 4014, 4015, 4016, 4017, 4018, 4019, 4020,
                                 4021, 4022, 4024, 4025, 4026, 4027, 4028, 4029};

// The folder hangs on a path fixed at compile time, so the tests read the source tree's own sounds
// whatever directory they are started from.
std::filesystem::path soundDir() { return std::filesystem::path(QX_TEST_SOURCE_DIR) / "game/data/sound"; }

// Turns an amplitude ratio into decibels, hence 20 and not 10: 1.0 gives 0 and 0.5 about -6.02. A
// level of 0 gives minus infinity, so a silent sound fails the lower loudness bound below.
double decibels(double level) { return 20 * std::log10(level); }

}  // namespace

// The pack is built once and each id is looked up in the result. A failed ASSERT ends the whole
// test, so the ids after it in the list go unchecked in that run.
TEST(SoundPack, EverySoundIsAShortLevelledWaveAtTheMixersRate) {
  QXResDatabaseBuilder db;
  std::string error;
  ASSERT_TRUE(AssetgenAddSounds(soundDir(), db, error)) << error;
  for (u16 id : kPlayedSounds) {
    SCOPED_TRACE(id);
    const QXResBuildResource* found = nullptr;
    for (const QXResBuildResource& r : db.resources) {
      // With no break, the last match would win. The pointer stays good because nothing is added
      // to the list after the build.
      if (r.type == QXFourCC("WAVE") && r.id == id) found = &r;
    }
    ASSERT_NE(found, nullptr);
    QXSampleData sample;
    ASSERT_EQ(sample.init(found->data.data(), static_cast<u32>(found->data.size()), QXSampleData::kPcm), 0);
    EXPECT_LE(sample.rate(), 22050);
    ASSERT_EQ(sample.bits(), 16);
    std::vector<double> pcm;
    // Samples are two bytes, low byte first. The cast to i16 brings the sign back: bytes 0x00 0x80
    // make 32768, which becomes -32768 and, divided by 32767, a hair beyond -1. The bound i + 1
    // keeps an odd last byte from being read as half a sample.
    for (u32 i = 0; i + 1 < sample.sampleBytes(); i += 2) {
      pcm.push_back(static_cast<i16>(sample.samples()[i] | (sample.samples()[i + 1] << 8)) / 32767.0);
    }
    // The rate is samples per second, so the limit is one and a half seconds: 33075 samples at
    // 22050.
    EXPECT_LE(pcm.size(), 1.5 * sample.rate()) << "short";
    const SoundLevel level = SoundMeasure(pcm, sample.rate());
    // No clipping, and a common loudness: the peak ceiling holds back only the sharpest sounds.
    EXPECT_LE(decibels(level.peak), decibels(kSoundCeiling) + 0.01);
    // A sound stopped by the peak ceiling may end up to 6 dB, about half the amplitude, below the
    // common loudness. Upwards only a rounding margin is left.
    EXPECT_GE(decibels(level.loudness), decibels(kSoundLoudness) - 6);
    EXPECT_LE(decibels(level.loudness), decibels(kSoundLoudness) + 0.01);
  }
}

TEST(SoundPack, AFaultyDescriptionNamesItsFileAndLine) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("sound_pack_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Each text has one fault, and the whole message is compared. 3999 lies just below the allowed
  // ids. "-1dB" shows that text after a number is refused, and "nan" that a value failing every
  // comparison does not slip through the range check. A repeated id is reported for the file, a
  // repeated name for its line.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"sound 4000 a\nvoice wave=sine\n", "bad.txt line 2: a voice needs a length"},
      {"sound 4000 a\nvoice wave=organ length=1\n", "bad.txt line 2: unknown wave: organ"},
      {"sound 4000 a\nvoice length=1 pitch=3\n", "bad.txt line 2: unknown key: pitch"},
      {"sound 3999 a\n", "bad.txt line 1: expected: sound <4000..4063> <name>"},
      {"voice length=1\n", "bad.txt line 1: expected a sound, voice or trim line"},
      {"trim -1\n", "bad.txt line 1: expected a sound, voice or trim line"},
      {"sound 4000 a\ntrim 0.5\n", "bad.txt line 2: expected: trim <-24..0> (dB)"},
      {"sound 4000 a\ntrim -1dB\n", "bad.txt line 2: expected: trim <-24..0> (dB)"},
      {"sound 4000 a\ntrim\n", "bad.txt line 2: expected: trim <-24..0> (dB)"},
      {"sound 4000 a\ntrim nan\n", "bad.txt line 2: expected: trim <-24..0> (dB)"},
      {"sound 4000 a\nvoice length=1\nsound 4000 b\nvoice length=1\n", "bad.txt: sound 4000 given twice"},
      {"sound 4000 Coin\n", "bad.txt line 1: 'Coin' is no name: lower case, digits and -"},
      {"sound 4000 coin_big\n", "bad.txt line 1: 'coin_big' is no name: lower case, digits and -"},
      {"sound 4000 a\nvoice length=1\nsound 4001 a\nvoice length=1\n", "bad.txt line 3: the name SOUND_A is given twice"},
  };
  for (const Case& c : cases) {
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // folder is read. Opening it again empties the file of the case before.
    std::ofstream(dir / "bad.txt") << c.text;
    QXResDatabaseBuilder db;
    std::string error;
    // Names start afresh for each case; kept over, the "a" of one case would count as a duplicate
    // in the next.
    AssetgenNames names = AssetgenSoundNames();
    EXPECT_FALSE(AssetgenAddSounds(dir, db, error, &names)) << c.text;
    EXPECT_EQ(error, c.message);
  }
  std::filesystem::remove_all(dir);
}

// A trim scales the levelled sound as it stands: every sample by the same factor, its peaks where they
// were, rounded to 16 bits.
TEST(SoundPack, ATrimTurnsTheLevelledSoundDownAsItStands) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("sound_trim_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Both sounds share this one voice, so the trim line is the only difference between them.
  const std::string voice = "voice wave=square duty=0.2 from=220 to=1320 length=0.3 attack=0.03 shape=2 level=0.4\n";
  std::ofstream(dir / "a.txt") << "sound 4000 plain\n" << voice << "sound 4001 trimmed\ntrim -0.5\n" << voice;
  QXResDatabaseBuilder db;
  std::string error;
  ASSERT_TRUE(AssetgenAddSounds(dir, db, error)) << error;
  // The built sounds are in db by now, so the folder can go before the checks that may end the
  // test early.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(db.resources.size(), 2u);
  const std::vector<u8>& plain = db.resources[0].data;
  const std::vector<u8>& trimmed = db.resources[1].data;
  ASSERT_EQ(plain.size(), trimmed.size());
  QXSampleData a, b;
  ASSERT_EQ(a.init(plain.data(), static_cast<u32>(plain.size()), QXSampleData::kPcm), 0);
  ASSERT_EQ(b.init(trimmed.data(), static_cast<u32>(trimmed.size()), QXSampleData::kPcm), 0);
  // -0.5 dB is a factor of about 0.944, so a sample of 10000 should come out near 9441. Both
  // sounds are rounded to whole numbers, and the two errors, up to 0.5 * 0.944 and 0.5, add up to
  // just under the tolerance of 1.
  const double factor = std::pow(10.0, -0.5 / 20);
  i32 peak = 0;
  for (u32 i = 0; i + 1 < a.sampleBytes(); i += 2) {
    const i16 x = static_cast<i16>(a.samples()[i] | (a.samples()[i + 1] << 8));
    const i16 y = static_cast<i16>(b.samples()[i] | (b.samples()[i + 1] << 8));
    EXPECT_NEAR(y, x * factor, 1.0) << "sample " << i / 2;
    peak = std::max(peak, std::abs(static_cast<i32>(x)));
  }
  // The voice's level of 0.4 is about 13107 of 32767, so a peak above 16000 shows that levelling
  // raised the sound before any trim.
  EXPECT_GT(peak, 16000) << "levelled to the common loudness first";
}

TEST(SoundPack, EachSoundsNameIsTheCodesConstant) {
  QXResDatabaseBuilder db;
  std::string error;
  AssetgenNames names = AssetgenSoundNames();
  ASSERT_TRUE(AssetgenAddSounds(soundDir(), db, error, &names)) << error;
  const std::string header = names.headerText("Sounds", "game/data/sound");
  // Two neighbouring lines are searched as one text, which checks the order of the constants as
  // well as their names and values.
  EXPECT_NE(header.find("\nconstexpr u32 SOUND_ALIEN_WARNING = 4000;\nconstexpr u32 SOUND_BUBBLE_BURST = 4001;\n"),
            std::string::npos)
      << header;
  // The " = " before and the semicolon after make the id match as a whole number, not as part of a
  // longer one.
  for (u16 id : kPlayedSounds) EXPECT_NE(header.find(" = " + std::to_string(id) + ";\n"), std::string::npos) << id;
}
