// Our IT and S3M players against libopenmpt on real modules. Where the players follow their own
// rules rather than a tracker's (the tick length rounds to whole frames, slides and vibrato use
// their own units, note delays and several effects are not played), the comparison looks at what
// both share: the loudness envelope over time once our rounded tick length is allowed for, and when
// the notes start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/audio/au_measure.h"
#include "tests/audio/au_reference.h"

namespace {

constexpr u32 kSeconds = 40;
constexpr u32 kFrames = kSeconds * AU_OUTPUT_RATE;
constexpr u32 kWindow = 512;
// A steady delay of up to three windows (70 ms) between the two players is allowed for, and onsets
// count as matched within two windows of each other after it.
constexpr i32 kMaxLag = 3;
constexpr i64 kOnsetSlack = 2;

// RMS of each window of the reference; of ours over windows stretched by warp, the ratio of our tick
// length to the exact one, so that a steady tempo lines up.
std::vector<double> envelope(const std::vector<i16>& pcm, double warp, size_t windows) {
  std::vector<double> e;
  for (size_t w = 0; w < windows; ++w) {
    const size_t from = static_cast<size_t>(std::llround(w * kWindow * warp));
    const size_t to = static_cast<size_t>(std::llround((w + 1) * kWindow * warp));
    if (to > pcm.size() || to <= from) break;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
    e.push_back(std::sqrt(sum / static_cast<double>(to - from)));
  }
  return e;
}

// Windows where the loudness jumps: at least 1.3 times the window before and above a tenth of the
// mean, at least four windows apart.
std::vector<size_t> onsets(const std::vector<double>& e) {
  double mean = 0;
  for (double v : e) mean += v;
  mean /= e.size();
  std::vector<size_t> found;
  for (size_t i = 1; i < e.size(); ++i) {
    if (e[i] > 1.3 * e[i - 1] && e[i] > 0.1 * mean && (found.empty() || i - found.back() >= 4)) found.push_back(i);
  }
  return found;
}

// Ours delayed by lag windows against the reference.
double correlationAt(const std::vector<double>& ours, const std::vector<double>& reference, i32 lag) {
  std::vector<double> x, y;
  for (size_t i = kMaxLag; i + kMaxLag < std::min(ours.size(), reference.size()); ++i) {
    x.push_back(ours[i + lag]);
    y.push_back(reference[i]);
  }
  return AuCorrelation(x, y);
}

double matchedOnsets(const std::vector<size_t>& reference, const std::vector<size_t>& ours, i32 lag) {
  if (reference.empty()) return 1;
  size_t matched = 0;
  for (size_t r : reference) {
    for (size_t o : ours) {
      const i64 d = static_cast<i64>(o) - lag - static_cast<i64>(r);
      if (d >= -kOnsetSlack && d <= kOnsetSlack) {
        ++matched;
        break;
      }
    }
  }
  return static_cast<double>(matched) / reference.size();
}

struct Expectation {
  const char* name;
  double envelope;  // least correlation of the loudness envelopes
  double onsets;    // least share of the reference's onsets that ours has within two windows
};

// The gltron and gweled modules keep mostly to what the players share; the bb modules lean on note
// delays (SDx), tremolo, panning and pattern breaks to a row, which the players do not play, and
// change tempo, so less likeness is asked of them.
const Expectation kExpected[] = {
    {"song_revenge_of_cats.it", 0.9, 0.65}, {"autonom.s3m", 0.95, 0.9}, {"bb.s3m", 0.75, 0.7},
    {"bb2.s3m", 0.8, 0.55},                 {"bb3.s3m", 0.9, 0.3},
};

}  // namespace

TEST(AuReference, PlayersFollowLibopenmptOnRealModules) {
  const std::vector<AuReferenceModule> modules = AuReadReferenceModules(QX_REFERENCE_MODULES_DIR);
  if (modules.empty()) {
    GTEST_SKIP() << "no reference modules in " QX_REFERENCE_MODULES_DIR ": scripts/deps.sh --tests fetches them";
  }
  for (const AuReferenceModule& module : modules) {
    const Expectation* expected = nullptr;
    for (const Expectation& e : kExpected) {
      if (module.name == e.name) expected = &e;
    }
    if (!expected) continue;
    AuOurRender ours(module);
    AuOpenMptRender theirs(module);
    ASSERT_TRUE(ours.loaded()) << module.name;
    ASSERT_TRUE(theirs.loaded()) << module.name;
    std::vector<i16> a(kFrames), b(kFrames);
    ours.render(a.data(), kFrames);
    b.resize(theirs.render(b.data(), kFrames));
    const u32 tempo = std::max<u32>(ours.initialTempo(), 32);
    const double warp = (AU_OUTPUT_RATE / ((2 * tempo) / 5)) / (AU_OUTPUT_RATE * 5.0 / (2 * tempo));
    const std::vector<double> eb = envelope(b, 1.0, b.size() / kWindow);
    const std::vector<double> ea = envelope(a, warp, eb.size());
    // Equal loudness: the envelopes' scale does not enter the correlation, and ours is scaled by the
    // mixer's share per active channel.
    i32 lag = 0;
    double c = -1;
    for (i32 l = -kMaxLag; l <= kMaxLag; ++l) {
      const double at = correlationAt(ea, eb, l);
      if (at > c) {
        c = at;
        lag = l;
      }
    }
    const double m = matchedOnsets(onsets(eb), onsets(ea), lag);
    std::printf("%-26s envelope correlation %.3f at lag %d, onsets matched %.2f\n", module.name.c_str(), c, lag, m);
    EXPECT_GE(c, expected->envelope) << module.name;
    EXPECT_GE(m, expected->onsets) << module.name;
  }
}
