#include "host/host_settings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

HostSettings g_settings;

std::string trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// A value past int's range is malformed too, rather than wrapped into a small one.
int toInt(const std::string& text, int fallback) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  const bool whole = end && *end == '\0' && !text.empty() && errno == 0;
  return (whole && v >= INT_MIN && v <= INT_MAX) ? static_cast<int>(v) : fallback;
}

// A value the setting cannot take: one line that says what it must be and what is used instead.
void refuse(const std::string& key, const char* must, const std::string& value, const std::string& used) {
  std::fprintf(stderr, "settings: %s must be %s, not '%s'; %s is used\n", key.c_str(), must, value.c_str(), used.c_str());
}

std::string named(HostBackend b) { return b == HostBackend::Sdl ? "sdl" : "headless"; }
std::string named(HostDevice d) { return d == HostDevice::PocketPC ? "pocketpc" : "smartphone"; }

bool isFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

struct FolderSetting {
  const char* key;
  const char* what;
  std::string HostSettings::*member;
};

const FolderSetting* folderSetting(const std::string& key) {
  static const FolderSetting kFolders[] = {
      {"data_dir", "the game data folder (QX_DATA_DIR, data_dir)", &HostSettings::dataDir},
      {"save_dir", "the save folder (QX_SAVE_DIR, save_dir)", &HostSettings::saveDir},
      {"runtime_dir", "the lock folder (QX_RUNTIME_DIR, runtime_dir)", &HostSettings::runtimeDir},
  };
  for (const FolderSetting& folder : kFolders) {
    if (key == folder.key) return &folder;
  }
  return nullptr;
}

// Applies one setting; unknown keys and malformed values are reported and ignored.
void apply(HostSettings& s, const std::string& key, const std::string& raw) {
  // Words and numbers are read without the spaces around them; folders and files are taken as named.
  const std::string value = trim(raw);
  if (key == "backend") {
    if (value == "sdl") s.backend = HostBackend::Sdl;
    else if (value == "headless") s.backend = HostBackend::Headless;
    else refuse(key, "sdl or headless", value, named(s.backend));
  } else if (key == "device") {
    if (value == "pocketpc") s.device = HostDevice::PocketPC;
    else if (value == "smartphone") s.device = HostDevice::Smartphone;
    else refuse(key, "pocketpc or smartphone", value, named(s.device));
  } else if (key == "screen") {
    // Digits on both sides of the x and nothing else: a sign, a space or a tail is no size.
    const size_t x = value.find('x');
    const bool digits = x != std::string::npos && x > 0 && x + 1 < value.size() &&
                        value.find_first_not_of("0123456789x") == std::string::npos && value.find('x', x + 1) == std::string::npos;
    const int w = digits ? toInt(value.substr(0, x), 0) : 0, h = digits ? toInt(value.substr(x + 1), 0) : 0;
    if (w > 0 && h > 0 && w <= 4096 && h <= 4096) {
      s.screenWidth = w;
      s.screenHeight = h;
    } else {
      refuse(key, "WIDTHxHEIGHT", value, std::to_string(s.screenWidth) + "x" + std::to_string(s.screenHeight));
    }
  } else if (key == "zoom") {
    const int z = toInt(value, 0);
    if (z >= 1 && z <= 8) s.zoom = z;
    else refuse(key, "1 to 8", value, std::to_string(s.zoom));
  } else if (key == "rotatable") {
    if (value == "1" || value == "yes" || value == "true") s.rotatable = true;
    else if (value == "0" || value == "no" || value == "false") s.rotatable = false;
    else refuse(key, "1, yes, true, 0, no or false", value, s.rotatable ? "yes" : "no");
  } else if (key == "registry") {
    if (isFolder(raw)) {
      std::fprintf(stderr, "settings: registry must name a file, not the folder '%s'; %s is used\n", raw.c_str(),
                   s.registryFile.empty() ? "the default registry file" : ("'" + s.registryFile + "'").c_str());
    } else {
      s.registryFile = raw;
    }
  } else if (const FolderSetting* folder = folderSetting(key)) {
    // An empty folder is not the default one: the player meant a folder and named none.
    if (raw.empty()) {
      std::fprintf(stderr, "glimmerdrench: %s is set but empty; name the folder, or leave the setting out for the "
                           "default one\n", folder->what);
      s.refused = true;
    }
    s.*folder->member = raw;
  } else if (key == "close_after_frames") {
    const int n = toInt(value, -1);
    if (n >= 0) s.closeAfterFrames = static_cast<u32>(n);
    else refuse(key, "a count of frames, 0 for none", value, std::to_string(s.closeAfterFrames));
  } else if (key == "language") {
    const int id = toInt(value, 0);
    if (id >= 1 && id <= 0xFFFF) s.language = static_cast<u16>(id);
    else refuse(key, "a language id such as 1031", value, s.language ? std::to_string(s.language) : "the system's language");
  } else if (key == "audio_gain") {
    const int db = toInt(value, -1);
    if (db >= 0 && db <= 40) s.audioGain = db;
    else refuse(key, "0 to 40 (dB)", value, std::to_string(s.audioGain));
  } else {
    std::fprintf(stderr, "settings: unknown key '%s'\n", key.c_str());
  }
}

}  // namespace

const HostSettings& HostGetSettings() { return g_settings; }

void HostSetSettings(const HostSettings& settings) { g_settings = settings; }

void HostLoadSettings() {
  HostSettings s;
  if (const char* file = std::getenv("QX_SETTINGS")) {
    std::ifstream in(file);
    if (!in || isFolder(file)) {
      std::fprintf(stderr, "settings: cannot read '%s'%s; the settings file is left out\n", file,
                   isFolder(file) ? ", a folder" : "");
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string text = trim(line);
      if (text.empty() || text[0] == '#') continue;
      const size_t eq = text.find('=');
      if (eq == std::string::npos) {
        std::fprintf(stderr, "settings: line %d of '%s' must be key=value, not '%s'; it is left out\n", number, file,
                     text.c_str());
        continue;
      }
      apply(s, trim(text.substr(0, eq)), trim(text.substr(eq + 1)));
    }
  }
  static const struct { const char* env; const char* key; } kEnv[] = {
      {"QX_BACKEND", "backend"},   {"QX_DEVICE", "device"},     {"QX_SCREEN", "screen"},
      {"QX_ZOOM", "zoom"},         {"QX_ROTATABLE", "rotatable"}, {"QX_REGISTRY", "registry"},
      {"QX_DATA_DIR", "data_dir"}, {"QX_SAVE_DIR", "save_dir"}, {"QX_RUNTIME_DIR", "runtime_dir"},
      {"QX_CLOSE_AFTER_FRAMES", "close_after_frames"}, {"QX_LANGUAGE", "language"},
      {"QX_AUDIO_GAIN", "audio_gain"},
  };
  for (const auto& e : kEnv) {
    if (const char* v = std::getenv(e.env)) apply(s, e.key, v);
  }
  g_settings = s;
}
