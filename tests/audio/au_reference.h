// Real tracker modules that no one here wrote, from Debian's game packages that scripts/deps.sh --tests
// fetches once into a cache folder (QX_REFERENCE_MODULES_DIR), and renders of one module by our player and by libopenmpt in the same format: 22050 Hz,
// mono, 16-bit, no interpolation, no volume ramping.
#pragma once

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/au_mixer.h"
#include "audio/au_player.h"
#include "audio/au_song.h"

struct AuReferenceModule {
  std::string name;
  std::vector<u8> image;
  bool it = false;
};

// The modules of the packages gltron, bb and gweled unpacked under the folder, by name; empty while the
// packages have not been fetched (a run never reaches the network for them).
inline std::vector<AuReferenceModule> AuReadReferenceModules(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::vector<AuReferenceModule> modules;
  std::error_code missing;
  if (!fs::exists(folder / "unpacked.done", missing)) return modules;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder / "unpacked")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".it" && ext != ".s3m") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    AuReferenceModule m;
    m.name = entry.path().filename().string();
    m.image.assign(std::istreambuf_iterator<char>(in), {});
    m.it = ext == ".it";
    modules.push_back(std::move(m));
  }
  std::sort(modules.begin(), modules.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return modules;
}

// Our engine as the game runs it: four effect channels below the music, mono.
class AuOurRender {
 public:
  explicit AuOurRender(const AuReferenceModule& module) {
    song_.reset(module.it ? static_cast<AuSong*>(new AuImpulseTrackerSong) : new AuScreamTrackerSong);
    loaded_ = song_->loadImage(module.image) == 0;
    bank_.setOutputRate(AU_OUTPUT_RATE);
    bank_.reset(4);
    player_.reset(song_->createPlayer());
    player_->firstMusicChannel = 4;
    player_->setSong(song_.get());
    player_->attachBank(&bank_);
  }
  ~AuOurRender() { player_->detach(); }
  bool loaded() const { return loaded_; }
  void render(i16* out, u32 frames) { bank_.mix(out, frames); }
  u8 initialTempo() const { return song_->initialTempo(); }

 private:
  std::unique_ptr<AuSong> song_;
  std::unique_ptr<AuSongPlayer> player_;
  AuChannelBank bank_;
  bool loaded_ = false;
};

class AuOpenMptRender {
 public:
  explicit AuOpenMptRender(const AuReferenceModule& module)
      : module_(openmpt_module_create_from_memory2(module.image.data(), module.image.size(), nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr)) {
    if (!module_) return;
    openmpt_module_set_render_param(module_, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    openmpt_module_set_render_param(module_, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, 0);
    // Like our players, which go back to order 0 at the end of the list.
    openmpt_module_set_repeat_count(module_, -1);
  }
  ~AuOpenMptRender() {
    if (module_) openmpt_module_destroy(module_);
  }
  bool loaded() const { return module_ != nullptr; }
  // Frames rendered (interleaved left and right in stereo); fewer at the song's end.
  size_t render(i16* out, size_t frames, bool stereo = false) {
    size_t done = 0;
    while (done < frames) {
      const size_t n = stereo ? openmpt_module_read_interleaved_stereo(module_, AU_OUTPUT_RATE, frames - done, out + 2 * done)
                              : openmpt_module_read_mono(module_, AU_OUTPUT_RATE, frames - done, out + done);
      if (n == 0) break;
      done += n;
    }
    return done;
  }

 private:
  openmpt_module* module_;
};
