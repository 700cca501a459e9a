// A temporary folder standing in for the device's storage, with the preferences database open in it,
// for the tests of the high-score tables and the controls.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/host_input.h"
#include "host/host_settings.h"
#include "platform/qx_prefs.h"
#include "platform/qx_shell.h"

class ServicesSandbox {
 public:
  explicit ServicesSandbox(HostDevice device = HostDevice::PocketPC) {
    char pattern[] = "/tmp/qx_services_XXXXXX";
    dir_ = mkdtemp(pattern);
    HostSettings settings;
    settings.backend = HostBackend::Headless;
    settings.device = device;
    settings.saveDir = dir_;
    settings.dataDir = dir_;
    settings.registryFile = dir_ + "/registry.txt";
    HostSetSettings(settings);
    HostResetInput();
    QXResetShell();
    std::u16string key = u"SOFTWARE\\Apps\\Services Test";
    key.copy(QXGetShellState().keyTextA, key.size());
    QXGetAppInfo().highScoreTableVersion = 1;
    QXGetAppInfo().scoreDivisor = 1;
    QXOpenPreferences();
  }
  ~ServicesSandbox() {
    QXClosePreferences();
    HostResetInput();
    std::filesystem::remove_all(dir_);
  }
  ServicesSandbox(const ServicesSandbox&) = delete;
  ServicesSandbox& operator=(const ServicesSandbox&) = delete;

  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};
