// A temporary folder standing in for the device's storage, with the preferences database open in it,
// for the tests of the high-score tables and the controls.
#pragma once

#include <filesystem>
#include <string>

#include "framework/qxf_reset.h"
#include "host/host_settings.h"
#include "platform/qx_prefs.h"
#include "platform/qx_shell.h"
#include "tests/host/host_test_folder.h"

class ServicesSandbox {
 public:
  // Starts from fresh layers, as a new run on that device would.
  explicit ServicesSandbox(HostDevice device = HostDevice::PocketPC) : dir_(HostTestFolder("services").string()) {
    QXFResetAll();
    HostSettings settings = HostGetSettings();
    settings.device = device;
    settings.saveDir = dir_;
    settings.dataDir = dir_;
    settings.registryFile = dir_ + "/registry.txt";
    HostSetSettings(settings);
    std::u16string key = u"SOFTWARE\\Apps\\Services Test";
    key.copy(QXGetShellState().keyTextA, key.size());
    QXGetAppInfo().highScoreTableVersion = 1;
    QXGetAppInfo().scoreDivisor = 1;
    QXOpenPreferences();
  }
  ~ServicesSandbox() {
    QXClosePreferences();
    std::filesystem::remove_all(dir_);
  }
  ServicesSandbox(const ServicesSandbox&) = delete;
  ServicesSandbox& operator=(const ServicesSandbox&) = delete;

  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};
