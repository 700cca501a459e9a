/*
 * Checks how high-score tables are filled with defaults, ranked, saved, reloaded and turned into
 * submission codes. The persistence tests build one set of tables, insert scores, shut it down and
 * build a second set, which takes its contents from what the first one stored. Between the two, a
 * test may read a table's raw preference block and damage it. Errors are seen twice, as returned
 * statuses and as reports collected by the application object.
 */
#include "framework/qxf_highscores.h"

#include <vector>

#include <gtest/gtest.h>

#include "framework/qxf_application.h"
#include "base/qx_bytes.h"
#include "platform/qx_services_sandbox.h"
#include "base/qx_status.h"

namespace {

// Keeps just the status of each report, in order, so a test can check both which errors were
// reported and how often.
class ReportingApplication : public CQXFApplication {
 public:
  void reportError(const char*, i32, i32 status) override { reported.push_back(status); }
  std::vector<i32> reported;
};

class HighscoresTest : public ::testing::Test {
 protected:
  // The game's set-up: eight tables of five, the last four lower-is-better.
  std::unique_ptr<CQXFHighscores> start(u16 firstStringId = 900) {
    // The tables hold a plain pointer to app_. They are locals of the test body, so they are
    // destroyed before the fixture's members.
    auto scores = std::make_unique<CQXFHighscores>(&app_);
    status_ = scores->init(8, 5, firstStringId);
    for (i32 t = 4; t < 8; ++t) scores->setAscending(t);
    return scores;
  }
  static std::vector<u32> Scores(const CQXFHighscores& scores, i32 t) {
    std::vector<u32> out;
    // Relies on entry() returning null one past the last entry; without that the loop would not
    // end.
    for (i32 e = 0; const QXHighscoreEntry* entry = scores.entry(t, e); ++e) out.push_back(entry->score);
    return out;
  }
  static std::vector<u8> Stored(u16 prefId) {
    // The read asks for exactly 224 bytes, so a change in the stored block's size fails here.
    std::vector<u8> block(7 * 32);
    EXPECT_EQ(QXReadPreferencesExact(prefId, 1, block.data(), static_cast<u32>(block.size())), 0);
    return block;
  }

  ServicesSandbox sandbox_;
  ReportingApplication app_;
  i32 status_ = 0;
  const std::vector<u32> defaultScores_{1000, 900, 800, 700, 600};
  // Best first, like the scores above, but for the lower-is-better tables the best is the
  // smallest.
  const std::vector<u32> defaultTimes_{330000, 336000, 342000, 348000, 354000};
};

TEST_F(HighscoresTest, FirstStartHoldsTheDefaultsAndSavesThemScrambled) {
  auto scores = start();
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(scores->getType(), QXF_TYPE_HIGHSCORES);
  EXPECT_EQ(Scores(*scores, 0), defaultScores_);
  EXPECT_EQ(Scores(*scores, 7), defaultTimes_);
  EXPECT_EQ(scores->insertScore(0, 950, u"Nia", 0), 1);
  // 335000 falls between 330000 and 336000, so it takes rank 1 and pushes 354000 off the end.
  EXPECT_EQ(scores->insertScore(5, 335000, u"Kit", 0), 1);
  // Asking for a rank inserts nothing: the 1 is absent from table 5 when it is read back below.
  EXPECT_EQ(scores->scoreRank(5, 1), 0);
  EXPECT_EQ(scores->saveAll(), 0);
  // Both inserts landed at rank 1, so the best score is still the default; finding 1000 or 330000
  // at offset 64 would mean it was stored in plain form.
  for (u16 t = 0; t < 8; ++t) EXPECT_NE(QXLoadU32le(Stored(0x6830 + t).data() + 64), t < 4 ? 1000u : 330000u);

  scores.reset();  // shuts down, saving again
  auto again = start();
  EXPECT_EQ(Scores(*again, 0), (std::vector<u32>{1000, 950, 900, 800, 700}));
  EXPECT_EQ(QXString(again->entry(0, 1)->name), u"Nia");
  EXPECT_EQ(Scores(*again, 5), (std::vector<u32>{330000, 335000, 336000, 342000, 348000}));
  EXPECT_TRUE(app_.reported.empty());
}

TEST_F(HighscoresTest, DamagedStoredTablesFallBackToTheirDefaults) {
  auto scores = start();
  scores->insertScore(1, 5000, u"Top", 0);
  scores->insertScore(2, 5000, u"Top", 0);
  // Shutting down writes the tables and empties the object, so the damage done below is not saved
  // over by it.
  scores->shutdown();

  std::vector<u8> block = Stored(0x6831);
  block[64] ^= 0x40;  // a score changed on storage
  QXWritePreferences(0x6831, 1, block.data(), static_cast<u32>(block.size()));
  block = Stored(0x6832);
  QXStoreU16le(block.data(), 6);  // claims one entry more than it holds
  QXWritePreferences(0x6832, 1, block.data(), static_cast<u32>(block.size()));

  auto again = start();
  // A damaged block is not a start-up error: the table is replaced and init() still succeeds.
  EXPECT_EQ(status_, 0);
  // The inserted 5000 would stand first had either damaged block been accepted.
  EXPECT_EQ(Scores(*again, 1), defaultScores_);
  EXPECT_EQ(Scores(*again, 2), defaultScores_);
  EXPECT_EQ(again->entry(2, 5), nullptr);
}

TEST_F(HighscoresTest, MissingDefaultsLeaveCleanTablesAndAreReported) {
  auto scores = start(950);
  EXPECT_EQ(status_, QX_ERR_NOT_FOUND);
  // One report covers the whole start, although all eight tables lack their defaults.
  EXPECT_EQ(app_.reported, (std::vector<i32>{QX_ERR_NOT_FOUND}));
  EXPECT_EQ(scores->tableCount(), 8);
  // The tables still have five entries each, with a score of zero, rather than none.
  for (i32 t = 0; t < 8; ++t) EXPECT_EQ(Scores(*scores, t), (std::vector<u32>(5, 0)));
  EXPECT_EQ(scores->resetAll(), QX_ERR_NOT_FOUND);
}

TEST_F(HighscoresTest, SaveFailureIsReportedAndReturned) {
  auto scores = start();
  // With the preferences closed, every later write fails.
  QXClosePreferences();
  EXPECT_EQ(scores->saveAll(), QX_ERR_GENERAL);
  EXPECT_EQ(app_.reported, (std::vector<i32>{QX_ERR_GENERAL}));
  EXPECT_EQ(scores->shutdown(), QX_ERR_GENERAL);
  // The tables are dropped even when saving them failed, which is why the second shutdown has
  // nothing to save and returns 0.
  EXPECT_EQ(scores->tableCount(), 0);
  EXPECT_EQ(scores->shutdown(), 0);
}

TEST_F(HighscoresTest, SubmissionCodeOnlyForABestEntryThatBeatsTheBuiltInOne) {
  auto scores = start();
  QXString code = u"untouched";
  // Equalling the built-in 1000 is not enough; the next insert shows that 1001 is.
  scores->insertScore(0, 1000, u"Tie", 0);
  EXPECT_FALSE(scores->makeSubmissionCode(0, code));
  scores->insertScore(0, 1001, u"Win", 0);
  ASSERT_TRUE(scores->makeSubmissionCode(0, code));
  EXPECT_EQ(code.size(), QX_SUBMISSION_CODE_CHARS);
  QXString expected;
  QXEncodeHighscore(kQXFHighscoreApplicationNumber, 1, 0, 1001, 0, 0, expected);
  EXPECT_EQ(code, expected);

  // In a lower-is-better table 330001 ranks behind the default 330000 and earns no code, while
  // 329999 goes ahead of it and does.
  EXPECT_EQ(scores->insertScore(6, 330001, u"Slow", 0), 1);
  EXPECT_FALSE(scores->makeSubmissionCode(6, code));
  EXPECT_EQ(scores->insertScore(6, 329999, u"Fast", 0), 0);
  EXPECT_TRUE(scores->makeSubmissionCode(6, code));

  // The nearest indices on either side of the valid range 0 to 7.
  for (i32 bad : {-1, 8}) {
    EXPECT_EQ(scores->scoreRank(bad, 5), -1);
    EXPECT_EQ(scores->insertScore(bad, 5, u"x", 0), -1);
    EXPECT_EQ(scores->entry(bad, 0), nullptr);
    EXPECT_FALSE(scores->makeSubmissionCode(bad, code));
  }
  EXPECT_EQ(scores->entry(0, -1), nullptr);
}

}  // namespace
