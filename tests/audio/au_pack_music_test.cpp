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
#include "host/host_settings.h"
#include "tests/audio/au_measure.h"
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
  explicit TunePlayer(i32 order, bool stereo = false, const std::vector<u8>& image = music().image) {
    loaded_ = song_.loadImage(image) == 0;
    bank_.setOutputRate(AU_OUTPUT_RATE);
    bank_.setStereo(stereo);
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

// libopenmpt as the reference tests set it up (au_reference.h), in stereo, from a tune's start order
// and once through: it stops, without fading out, where the tune comes round to a row it has played.
class OpenMptTune {
 public:
  explicit OpenMptTune(i32 order, const std::vector<u8>& image = music().image)
      : module_(openmpt_module_create_from_memory2(image.data(), image.size(), nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr)) {
    if (!module_) return;
    openmpt_module_set_render_param(module_, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    openmpt_module_set_render_param(module_, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, 0);
    openmpt_module_set_repeat_count(module_, 0);
    openmpt_module_ctl_set_text(module_, "play.at_end", "stop");
    openmpt_module_set_position_order_row(module_, order, 0);
  }
  ~OpenMptTune() {
    if (module_) openmpt_module_destroy(module_);
  }
  bool loaded() const { return module_ != nullptr; }
  // The interleaved frames of the whole pass.
  std::vector<i16> renderPass() {
    std::vector<i16> out;
    std::vector<i16> block(2 * 4096);
    while (size_t n = openmpt_module_read_interleaved_stereo(module_, AU_OUTPUT_RATE, 4096, block.data())) {
      out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(2 * n));
    }
    return out;
  }

 private:
  openmpt_module* module_;
};

u32 framesPerTick(i32 tempo) { return AU_OUTPUT_RATE / ((2 * tempo) / 5); }
u32 loopFrames(const MusicTuneOrders& t) { return static_cast<u32>(t.rows * t.speed) * framesPerTick(t.tempo); }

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
  // The header as the format defines it, so that any tracker plays the module as we do: stereo with
  // the channels' pans, full global volume and the mixing volume at its highest, full channel,
  // instrument and sample global volumes, and instruments that leave the pan to the channel.
  const std::vector<u8>& image = music().image;
  EXPECT_EQ(QXLoadU16le(image.data() + 0x2C) & 1, 1);
  EXPECT_EQ(image[0x30], 128);
  EXPECT_EQ(image[0x31], 128);
  EXPECT_EQ(image[0x34], 128);
  const u16 orders = QXLoadU16le(image.data() + 0x20), instruments = QXLoadU16le(image.data() + 0x22);
  const u16 samples = QXLoadU16le(image.data() + 0x24);
  for (i32 c = 0; c < 8; ++c) EXPECT_EQ(image[0x80 + c], 64) << "channel " << c;
  for (u16 i = 0; i < instruments; ++i) {
    const u32 header = QXLoadU32le(image.data() + 0xC0 + orders + 4 * i);
    EXPECT_EQ(image[header + 0x18], 128) << "instrument " << i + 1;
    EXPECT_EQ(image[header + 0x19], 0x80 | 32) << "instrument " << i + 1 << " has a pan of its own";
  }
  for (u16 i = 0; i < samples; ++i) {
    const u32 header = QXLoadU32le(image.data() + 0xC0 + orders + 4 * (instruments + i));
    EXPECT_EQ(image[header + 0x11], 64) << "sample " << i + 1;
    EXPECT_EQ(image[header + 0x2F] & 0x80, 0) << "sample " << i + 1 << " has a pan of its own";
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

// Every tune the game starts, once through in stereo by our player at the default music volume and by
// libopenmpt: the loudness over time (50 ms windows) rises and falls together, libopenmpt plays it as
// loud as the desktop game does, raised by its speaker stage, neither clips, and the pass lasts as
// long.
TEST(AuPackMusic, LibopenmptPlaysEveryTuneAsWeDo) {
  ASSERT_TRUE(music().error.empty()) << music().error;
  constexpr size_t kWindow = AU_OUTPUT_RATE / 20;
  std::printf("tune      order      r   ours dB    mpt dB  ours peak  mpt peak  clipped   frames (ours as mixed)\n");
  for (const MusicTuneOrders& t : music().tunes) {
    const u32 frames = loopFrames(t);
    TunePlayer ours(t.orders.front(), true);
    std::vector<i16> a(2 * frames);
    ours.render(a.data(), frames);
    OpenMptTune theirs(t.orders.front());
    ASSERT_TRUE(theirs.loaded());
    const std::vector<i16> b = theirs.renderPass();
    const double r = AuCorrelation(AuWindowRms(a, kWindow, 2), AuWindowRms(b, kWindow, 2));
    const double la = AuDecibels(AuRms(a, 0, a.size())), lb = AuDecibels(AuRms(b, 0, b.size()));
    std::printf("%-9s %5d  %5.3f  %8.1f  %8.1f  %9.1f  %8.1f  %3zu/%-3zu  %zu/%zu\n", t.name.c_str(), t.orders.front(), r,
                la, lb, AuDecibels(AuPeak(a)), AuDecibels(AuPeak(b)), AuClipped(a), AuClipped(b), a.size() / 2,
                b.size() / 2);
    EXPECT_EQ(b.size(), a.size()) << t.name << ": one pass lasts as long in both";
    EXPECT_GE(r, 0.9) << t.name;
    EXPECT_NEAR(la + HostSettings().audioGain, lb, 2.0) << t.name;
    EXPECT_EQ(AuClipped(a), 0u) << t.name;
    EXPECT_EQ(AuClipped(b), 0u) << t.name;
  }
}

// Every tune the game starts, with one channel panned hard right and the others hard left in turn:
// the right side then holds that channel alone, and its loudness over time (50 ms windows) follows
// libopenmpt's. A channel whose notes our player put on another channel's voice would be heard at
// that voice's pan, on the wrong side.
TEST(AuPackMusic, LibopenmptPansEveryChannelAsWeDo) {
  ASSERT_TRUE(music().error.empty()) << music().error;
  constexpr size_t kWindow = AU_OUTPUT_RATE / 20;
  // The module's channels, as a tracker finds them: those with a pan of 0 to 64.
  size_t channels = 0;
  while (channels < 64 && music().image[0x40 + channels] <= 64) ++channels;
  auto right = [](const std::vector<i16>& stereo) {
    std::vector<i16> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + 1];
    return AuWindowRms(out, kWindow, 1);
  };
  std::printf("tune      order  r of each channel panned right (- silent in both)\n");
  for (const MusicTuneOrders& t : music().tunes) {
    std::string line;
    for (size_t c = 0; c < channels; ++c) {
      std::vector<u8> image = music().image;
      for (size_t k = 0; k < channels; ++k) image[0x40 + k] = k == c ? 64 : 0;
      TunePlayer ours(t.orders.front(), true, image);
      std::vector<i16> a(2 * loopFrames(t));
      ours.render(a.data(), loopFrames(t));
      OpenMptTune theirs(t.orders.front(), image);
      ASSERT_TRUE(theirs.loaded());
      const std::vector<double> ea = right(a), eb = right(theirs.renderPass());
      const bool silentA = *std::max_element(ea.begin(), ea.end()) == 0;
      const bool silentB = *std::max_element(eb.begin(), eb.end()) == 0;
      EXPECT_EQ(silentA, silentB) << t.name << " channel " << c;
      if (silentA && silentB) {
        line += "      -";
        continue;
      }
      const double r = AuCorrelation(ea, eb);
      char cell[16];
      std::snprintf(cell, sizeof cell, " %6.3f", r);
      line += cell;
      EXPECT_GE(r, 0.9) << t.name << " channel " << c;
    }
    std::printf("%-9s %5d %s\n", t.name.c_str(), t.orders.front(), line.c_str());
  }
}
