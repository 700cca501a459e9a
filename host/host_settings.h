// Host settings: which backend runs, which device it plays and how its screen is shown. They come from
// the environment and an optional settings file (see README); the game itself has no command line.
#pragma once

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

// The settings in force. HostLoadSettings reads QX_SETTINGS (a file of key=value lines) and then the
// QX_* environment variables, which win.
const HostSettings& HostGetSettings();
void HostLoadSettings();
// Tests set the settings they play with; this also replaces anything loaded before.
void HostSetSettings(const HostSettings& settings);
