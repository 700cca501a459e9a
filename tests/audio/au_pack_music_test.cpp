// The game's music module as the asset pipeline writes it, played by our IT player and by libopenmpt:
// every tune loops within its own orders, and both players agree on how it sounds over time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <libopenmpt/libopenmpt.h>

#include "audio/au_player.h"
#include "audio/au_song.h"
#include "base/qx_bytes.h"
#include "tools/assetgen/music_module.h"

namespace {

struct Music {
  std::vector<MusicTuneOrders> tunes;
  std::vector<u8> image;
  std::string error;
};

const Music& music() {
  static const Music m = [] {
    Music out;
    MusicSource source;
    AuModule module;
    if (MusicReadSource(std::filesystem::path(QX_TEST_SOURCE_DIR) / "game/data/music", source, out.error) &&
        MusicBuildModule(source, module, out.tunes, out.error)) {
      out.image = AuWriteImpulseTracker(module);
    }
    return out;
  }();
  return m;
}

// Our player as the framework starts a tune: reset, then the tune's order.
class TunePlayer {
 public:
  explicit TunePlayer(i32 order) {
    loaded_ = song_.loadImage(music().image) == 0;
    bank_.setOutputRate(AU_OUTPUT_RATE);
    player_.reset(song_.createPlayer());
    player_->firstMusicChannel = 4;
    player_->setSong(&song_);
    player_->attachBank(&bank_);
    player_->setVolume(64);
    player_->reset();
    player_->currentOrder = order;
  }
  ~TunePlayer() { player_->detach(); }
  bool loaded() const { return loaded_; }
  void render(i16* out, u32 frames) { bank_.mix(out, frames); }
  AuSongPlayer& player() { return *player_; }
  i32 activeChannels() const { return bank_.activeCount(); }

 private:
  AuImpulseTrackerSong song_;
  AuChannelBank bank_;
  std::unique_ptr<AuSongPlayer> player_;
  bool loaded_ = false;
};

// libopenmpt as the reference tests set it up (au_reference.h), started at an order.
class OpenMptTune {
 public:
  explicit OpenMptTune(i32 order)
      : module_(openmpt_module_create_from_memory2(music().image.data(), music().image.size(), nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr)) {
    if (!module_) return;
    openmpt_module_set_render_param(module_, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    openmpt_module_set_render_param(module_, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, 0);
    openmpt_module_set_repeat_count(module_, -1);
    openmpt_module_set_position_order_row(module_, order, 0);
  }
  ~OpenMptTune() {
    if (module_) openmpt_module_destroy(module_);
  }
  bool loaded() const { return module_ != nullptr; }
  size_t render(i16* out, size_t frames) {
    size_t done = 0;
    while (done < frames) {
      const size_t n = openmpt_module_read_mono(module_, AU_OUTPUT_RATE, frames - done, out + done);
      if (n == 0) break;
      done += n;
    }
    return done;
  }

 private:
  openmpt_module* module_;
};

u32 framesPerTick(i32 tempo) { return AU_OUTPUT_RATE / ((2 * tempo) / 5); }
u32 loopFrames(const MusicTuneOrders& t) { return static_cast<u32>(t.rows * t.speed) * framesPerTick(t.tempo); }

std::vector<double> envelope(const std::vector<i16>& pcm, size_t window) {
  std::vector<double> e;
  for (size_t from = 0; from + window <= pcm.size(); from += window) {
    double sum = 0;
    for (size_t i = from; i < from + window; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
    e.push_back(std::sqrt(sum / static_cast<double>(window)));
  }
  return e;
}

double decibels(const std::vector<i16>& pcm) {
  double sum = 0;
  for (i16 s : pcm) sum += static_cast<double>(s) * s;
  return 10 * std::log10(sum / static_cast<double>(pcm.size()) / (32767.0 * 32767.0));
}

}  // namespace

TEST(AuPackMusic, HoldsEveryTuneTheGamePlaysWithinTheChannelsBesideTheEffects) {
  ASSERT_TRUE(music().error.empty()) << music().error;
  std::vector<i32> starts;
  double seconds = 0;
  for (const MusicTuneOrders& t : music().tunes) {
    starts.push_back(t.orders.front());
    seconds += static_cast<double>(loopFrames(t)) / AU_OUTPUT_RATE;
  }
  EXPECT_EQ(starts, (std::vector<i32>{0, 1, 2, 3, 4, 5, 7, 8, 10}));
  EXPECT_GE(seconds, 150.0) << "a few minutes of music in all";
  // The volumes our player does not read are neutral, so that any player sounds as ours: the song's
  // global and mix volumes full, and every sample's global volume full.
  const std::vector<u8>& image = music().image;
  EXPECT_EQ(image[0x30], 128);
  EXPECT_EQ(image[0x31], 128);
  const u16 orders = QXLoadU16le(image.data() + 0x20), instruments = QXLoadU16le(image.data() + 0x22);
  const u16 samples = QXLoadU16le(image.data() + 0x24);
  for (u16 i = 0; i < samples; ++i) {
    const u32 header = QXLoadU32le(image.data() + 0xC0 + orders + 4 * (instruments + i));
    EXPECT_EQ(image[header + 0x11], 64) << "sample " << i + 1;
  }
  TunePlayer p(0);
  ASSERT_TRUE(p.loaded());
  EXPECT_LE(p.activeChannels(), AU_CHANNEL_COUNT);
  EXPECT_GE(p.activeChannels(), 4 + 6);
}

TEST(AuPackMusic, EachTuneLoopsBackWithinItsOwnOrders) {
  ASSERT_TRUE(music().error.empty()) << music().error;
  for (const MusicTuneOrders& t : music().tunes) {
    TunePlayer p(t.orders.front());
    const u32 tick = framesPerTick(t.tempo);
    const u32 ticks = 2 * loopFrames(t) / tick;
    std::vector<i16> out(tick);
    std::vector<i32> visited;
    bool returned = false;
    for (u32 i = 0; i < ticks; ++i) {
      p.render(out.data(), tick);
      const i32 order = p.player().currentOrder;
      ASSERT_NE(std::find(t.orders.begin(), t.orders.end(), order), t.orders.end())
          << t.name << " strays to order " << order << " after " << i << " ticks";
      if (visited.empty() || visited.back() != order) visited.push_back(order);
      EXPECT_EQ(p.player().tempo(), t.tempo) << t.name;
      EXPECT_EQ(p.player().speed(), t.speed) << t.name;
      if (i > loopFrames(t) / tick && order == t.orders.front()) returned = true;
    }
    EXPECT_TRUE(returned) << t.name << " does not come back to its start";
    // Every order of the tune is played, in its order, twice over.
    std::vector<i32> twice = t.orders;
    twice.insert(twice.end(), t.orders.begin(), t.orders.end());
    visited.resize(std::min(visited.size(), twice.size()));
    EXPECT_EQ(visited, twice) << t.name;
  }
}

TEST(AuPackMusic, LibopenmptAgreesOnEveryTunesEnvelopeAndLoudness) {
  ASSERT_TRUE(music().error.empty()) << music().error;
  constexpr size_t kWindow = 1024;
  std::vector<double> gains;
  for (const MusicTuneOrders& t : music().tunes) {
    const u32 frames = std::min<u32>(loopFrames(t) + AU_OUTPUT_RATE * 2, 40 * AU_OUTPUT_RATE);
    TunePlayer ours(t.orders.front());
    std::vector<i16> a(frames), b(frames);
    ours.render(a.data(), frames);
    OpenMptTune theirs(t.orders.front());
    ASSERT_TRUE(theirs.loaded());
    b.resize(theirs.render(b.data(), frames));
    ASSERT_EQ(b.size(), a.size()) << t.name;
    const double gain = decibels(a) - decibels(b);
    gains.push_back(gain);
    // Window by window, once the mixers' difference in scale is taken out, the loudness of the two
    // renders stays within a couple of decibels: the same notes start, swell and fade at the same time.
    const std::vector<double> ea = envelope(a, kWindow), eb = envelope(b, kWindow);
    std::vector<double> apart;
    for (size_t i = 0; i < ea.size(); ++i) {
      apart.push_back(std::abs(20 * std::log10(std::max(ea[i], 1.0) / std::max(eb[i], 1.0)) - gain));
    }
    std::sort(apart.begin(), apart.end());
    const double median = apart[apart.size() / 2], p95 = apart[apart.size() * 95 / 100];
    std::printf("%-10s ours %.1f dB, libopenmpt %.1f dB; windows apart by median %.2f dB, 95%% within %.2f dB\n",
                t.name.c_str(), decibels(a), decibels(b), median, p95);
    EXPECT_LE(median, 0.75) << t.name;
    EXPECT_LE(p95, 2.0) << t.name;
  }
  // The two mixers scale differently, but by the same amount for every tune: neither reads a volume
  // that the other leaves out.
  const auto [low, high] = std::minmax_element(gains.begin(), gains.end());
  EXPECT_LE(*high - *low, 1.5);
}
