/*
 * Builds the settings from built-in defaults, then the file QX_SETTINGS names, then the
 * environment, so that a later source overrides an earlier one. Both sources go through apply,
 * which finds the key's row in kRows and lets the row's kind decide how the text is read, checked
 * and stored. A malformed word, number or size is reported on stderr and leaves the setting as it
 * was. The result replaces g_settings in one step at the end; until then HostGetSettings answers
 * the earlier values.
 */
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
  // strtol leaves errno alone on success, so an old error would look like an overflow.
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character it cannot use: "12px" leaves end at the p, and the
  // fallback is taken.
  const bool whole = end && *end == '\0' && !text.empty() && errno == 0;
  return (whole && v >= INT_MIN && v <= INT_MAX) ? static_cast<int>(v) : fallback;
}

// A value the setting cannot take: one line that says what it must be and what is used instead.
void refuse(const std::string& key, const char* must, const std::string& value, const std::string& used) {
  std::fprintf(stderr, "settings: %s must be %s, not '%s'; %s is used\n", key.c_str(), must, value.c_str(), used.c_str());
}

bool isFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// Digits on both sides of the x and nothing else: a sign, a space or a tail is no size.
bool readSize(const std::string& value, int least, int most, int& w, int& h) {
  const size_t x = value.find('x');
  const bool digits = x != std::string::npos && x > 0 && x + 1 < value.size() &&
                      value.find_first_not_of("0123456789x") == std::string::npos && value.find('x', x + 1) == std::string::npos;
  // "320x240" splits at index 3 into 320 and 240. A malformed text, or a number too large for int,
  // becomes 0, which the range check below turns down as long as least is above 0.
  w = digits ? toInt(value.substr(0, x), 0) : 0;
  h = digits ? toInt(value.substr(x + 1), 0) : 0;
  return w >= least && h >= least && w <= most && h <= most;
}

using S = HostSettings;
// A word's position is cast to HostBackend, and back by shownBackend, so the order must follow the
// enum's values; the null ends the search in apply.
constexpr const char* kBackends[] = {"sdl", "headless", nullptr};
constexpr const char* kDevices[] = {"pocketpc", "smartphone", nullptr};
// Three words for yes, then three for no.
constexpr const char* kFlags[] = {"1", "yes", "true", "0", "no", "false", nullptr};
std::string shownBackend(const S& s) { return kBackends[static_cast<int>(s.backend)]; }
std::string shownDevice(const S& s) { return kDevices[static_cast<int>(s.device)]; }

using K = HostSettingKind;
// One row per setting, found by key from the file and by variable from the environment. Choice,
// Number and Size rows need a store function; File and Folder rows name the member to write
// instead. Every kind but Folder needs a shown function, since a refusal calls it.
const HostSettingRow kRows[] = {
    {"QX_BACKEND", "backend", K::Choice, 0, 0, kBackends, "sdl or headless",
     [](S& s, int i, int) { s.backend = static_cast<HostBackend>(i); }, shownBackend, nullptr, nullptr,
     "`sdl` (a desktop window, on an X11 or Wayland display) or `headless` (no window; what the tests use)", "`sdl`"},
    {"QX_DEVICE", "device", K::Choice, 0, 0, kDevices, "pocketpc or smartphone",
     [](S& s, int i, int) { s.device = static_cast<HostDevice>(i); }, shownDevice, nullptr, nullptr,
     "`pocketpc` (stylus and keys) or `smartphone` (keys only)", "`pocketpc`"},
    {"QX_SCREEN", "screen", K::Size, 1, 4096, nullptr, "WIDTHxHEIGHT",
     [](S& s, int w, int h) {
       s.screenWidth = w;
       s.screenHeight = h;
     },
     [](const S& s) { return std::to_string(s.screenWidth) + "x" + std::to_string(s.screenHeight); }, nullptr, nullptr,
     "physical screen size, `WIDTHxHEIGHT`", "`320x240`"},
    {"QX_ZOOM", "zoom", K::Number, 1, 8, nullptr, "1 to 8", [](S& s, int z, int) { s.zoom = z; },
     [](const S& s) { return std::to_string(s.zoom); }, nullptr, nullptr, "window pixels per screen pixel, 1 to 8",
     "`2`"},
    {"QX_ROTATABLE", "rotatable", K::Choice, 0, 0, kFlags, "1, yes, true, 0, no or false",
     [](S& s, int i, int) { s.rotatable = i < 3; }, [](const S& s) { return std::string(s.rotatable ? "yes" : "no"); },
     nullptr, nullptr, "whether the display can be rotated", "`0`"},
    {"QX_REGISTRY", "registry", K::File, 0, 0, nullptr, nullptr, nullptr,
     [](const S& s) { return s.registryFile.empty() ? std::string("the default registry file") : "'" + s.registryFile + "'"; },
     &S::registryFile, nullptr, "the registry file", "`$XDG_CONFIG_HOME/glimmerdrench/registry.txt`"},
    {"QX_DATA_DIR", "data_dir", K::Folder, 0, 0, nullptr, nullptr, nullptr, nullptr, &S::dataDir,
     "the game data folder", "the install folder, where the game's data lies", "the build's `data/` folder"},
    {"QX_SAVE_DIR", "save_dir", K::Folder, 0, 0, nullptr, nullptr, nullptr, nullptr, &S::saveDir, "the save folder",
     "the per-user data folder", "`$XDG_DATA_HOME/glimmerdrench`"},
    {"QX_RUNTIME_DIR", "runtime_dir", K::Folder, 0, 0, nullptr, nullptr, nullptr, nullptr, &S::runtimeDir,
     "the lock folder", "folder of the single-instance lock", "`$XDG_RUNTIME_DIR`, else `/tmp`"},
    {"QX_CLOSE_AFTER_FRAMES", "close_after_frames", K::Number, 0, INT_MAX, nullptr, "a count of frames, 0 for none",
     [](S& s, int n, int) { s.closeAfterFrames = static_cast<u32>(n); },
     [](const S& s) { return std::to_string(s.closeAfterFrames); }, nullptr, nullptr,
     "close the window after this many frames (0: never)", "`0`"},
    {"QX_LANGUAGE", "language", K::Number, 1, 0xFFFF, nullptr, "a language id such as 1031",
     [](S& s, int id, int) { s.language = static_cast<u16>(id); },
     [](const S& s) { return s.language ? std::to_string(s.language) : std::string("the system's language"); },
     nullptr, nullptr,
     "the language the device reports, which the game takes on its first start: a language id, `1033` English, "
     "`1031` German, `1034` Spanish, `1036` French, `1040` Italian",
     "`sdl`: from `LC_ALL`, `LC_MESSAGES` or `LANG`; `headless`: `1033`"},
    {"QX_AUDIO_GAIN", "audio_gain", K::Number, 0, 40, nullptr, "0 to 40 (dB)", [](S& s, int db, int) { s.audioGain = db; },
     [](const S& s) { return std::to_string(s.audioGain); }, nullptr, nullptr,
     "dB by which the desktop's audio output raises the game's sound (see Sound effects and music), 0 to 40; `0` "
     "plays it as the game mixes it",
     "`20`"},
};

const HostSettingRow* rowOf(const std::string& key) {
  for (const HostSettingRow& row : kRows) {
    if (key == row.key) return &row;
  }
  return nullptr;
}

// Applies one setting by its row; unknown keys and malformed values are reported and ignored.
void apply(HostSettings& s, const std::string& key, const std::string& raw) {
  const HostSettingRow* row = rowOf(key);
  if (row == nullptr) {
    std::fprintf(stderr, "settings: unknown key '%s'\n", key.c_str());
    return;
  }
  // Words and numbers are read without the spaces around them; folders and files are taken as named.
  const std::string value = trim(raw);
  switch (row->kind) {
    case K::Choice:
      for (int i = 0; row->words[i] != nullptr; ++i) {
        if (value == row->words[i]) return row->store(s, i, 0);
      }
      break;
    case K::Number:
      // The fallback lies one below the range, so malformed text fails the same test: for zoom, 1
      // to 8, it is 0.
      if (const int n = toInt(value, row->least - 1); n >= row->least && n <= row->most) return row->store(s, n, 0);
      break;
    case K::Size:
      if (int w = 0, h = 0; readSize(value, row->least, row->most, w, h)) return row->store(s, w, h);
      break;
    case K::File:
      // The file need not exist; only a folder is turned down. An empty name is kept too, and
      // registryFile in host_registry.cpp then picks the default.
      if (!isFolder(raw)) {
        s.*row->text = raw;
        return;
      }
      std::fprintf(stderr, "settings: %s must name a file, not the folder '%s'; %s is used\n", key.c_str(), raw.c_str(),
                   row->shown(s).c_str());
      return;
    case K::Folder:
      // An empty folder is not the default one: the player meant a folder and named none.
      if (raw.empty()) {
        std::fprintf(stderr, "glimmerdrench: %s (%s, %s) is set but empty; name the folder, or leave the setting out "
                             "for the default one\n", row->what, row->variable, row->key);
        s.refused = true;
      }
      s.*row->text = raw;
      return;
  }
  // shown gives the value s holds now, which need not be the built-in default: with zoom=3 in the
  // file and QX_ZOOM=9, the message says 3 is used.
  refuse(key, row->must, value, row->shown(s));
}

}  // namespace

std::span<const HostSettingRow> HostSettingRows() { return kRows; }

// The reference is to the one global, so a caller that keeps it sees the values change when
// settings are set or loaded again.
const HostSettings& HostGetSettings() { return g_settings; }

void HostSetSettings(const HostSettings& settings) { g_settings = settings; }

void HostLoadSettings() {
  // Starts from the defaults rather than from g_settings, so loading again drops what
  // HostSetSettings put there.
  HostSettings s;
  if (const char* file = std::getenv("QX_SETTINGS")) {
    std::ifstream in(file);
    // Opening a folder as a stream can succeed and fail only on reading, hence the second test.
    // Either way the loop below gets no line.
    if (!in || isFolder(file)) {
      std::fprintf(stderr, "settings: cannot read '%s'%s; the settings file is left out\n", file,
                   isFolder(file) ? ", a folder" : "");
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string text = trim(line);
      if (text.empty() || text[0] == '#') continue;
      // The first = splits the line, so a value may hold more of them: save_dir=/a=b names /a=b. A
      // # after the value belongs to it.
      const size_t eq = text.find('=');
      if (eq == std::string::npos) {
        std::fprintf(stderr, "settings: line %d of '%s' must be key=value, not '%s'; it is left out\n", number, file,
                     text.c_str());
        continue;
      }
      // Values from the file reach apply trimmed; environment values arrive as they are, so a path
      // there keeps its outer spaces.
      apply(s, trim(text.substr(0, eq)), trim(text.substr(eq + 1)));
    }
  }
  for (const HostSettingRow& row : kRows) {
    // A variable that is set but empty is still applied: an empty QX_ZOOM is refused with a
    // message, and an empty folder marks the settings as refused.
    if (const char* v = std::getenv(row.variable)) apply(s, row.key, v);
  }
  g_settings = s;
}
