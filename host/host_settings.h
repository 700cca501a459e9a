// Host settings: which backend runs, which device it plays and how its screen is shown. They come from
// the environment and an optional settings file (see README); the game itself has no command line.
#pragma once

#include <span>
#include <string>

#include "base/qx_types.h"

enum class HostBackend { Sdl, Headless };
enum class HostDevice { PocketPC, Smartphone };

struct HostSettings {
  HostBackend backend = HostBackend::Sdl;
  HostDevice device = HostDevice::PocketPC;
  int screenWidth = 320;   // physical screen, in pixels
  int screenHeight = 240;
  int zoom = 2;            // desktop window pixels per screen pixel
  bool rotatable = false;  // whether the display can change orientation
  std::string registryFile;  // empty: <XDG config home>/glimmerdrench/registry.txt
  std::string dataDir;       // the install folder's stand-in; empty: the build's data folder
  std::string saveDir;       // per-user data folder; empty: <XDG data home>/glimmerdrench
  std::string runtimeDir;    // where the single-instance lock lives; empty: XDG runtime dir or /tmp
  u32 closeAfterFrames = 0;  // when set, the window is sent WM_CLOSE after this many frames
  u16 language = 0;          // the language the device reports (a Windows language id); 0: the backend's own
  int audioGain = 20;        // dB the desktop's speaker stage raises the game's sound by; 0: as mixed
  bool refused = false;      // a setting that names nothing where the game needs a place: no start

  bool smartphone() const { return device == HostDevice::Smartphone; }
};

// What a setting takes: one of its words (their index stored), a number in its range, a size
// WIDTHxHEIGHT in its range, or a file or folder, named as it stands.
enum class HostSettingKind { Choice, Number, Size, File, Folder };

// One setting, as the README's table lists it and as the settings file and the environment are read by
// it: the variable and the key, what it takes, what a refused value is told it must be, how a value is
// stored and the value kept shown, and the README's meaning and default.
struct HostSettingRow {
  const char* variable;
  const char* key;
  HostSettingKind kind;
  int least, most;           // a number's or a size's range
  const char* const* words;  // a choice's words, up to a null
  const char* must;  // a choice's, a number's or a size's
  void (*store)(HostSettings& settings, int value, int height);
  std::string (*shown)(const HostSettings& settings);
  std::string HostSettings::*text;  // a file's or a folder's place
  const char* what;                 // a folder's name in the line that refuses it empty
  const char* help;
  const char* byDefault;
};
std::span<const HostSettingRow> HostSettingRows();

// The settings in force. HostLoadSettings reads QX_SETTINGS (a file of key=value lines) and then the
// QX_* environment variables, which win.
const HostSettings& HostGetSettings();
void HostLoadSettings();
// Tests set the settings they play with; this also replaces anything loaded before.
void HostSetSettings(const HostSettings& settings);
