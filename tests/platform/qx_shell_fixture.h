// Runs the whole program in-process on the headless backend with a test application, from a clean
// platform and host, in a temporary folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_entry.h"
#include "framework/qxf_reset.h"
#include "host/host_settings.h"
#include "host/host_time.h"
#include "platform/qx_fullscreen.h"
#include "platform/qx_plane.h"
#include "platform/qx_prefs.h"
#include "platform/qx_resource.h"
#include "platform/qx_shell.h"
#include "platform/qx_system.h"
#include "platform/qx_window.h"
#include "tests/host/host_test_folder.h"

// What the test application saw, in order.
struct AppRecord {
  int created = 0;
  int inits = 0;
  int shutdowns = 0;
  int frames = 0;
  int redraws = 0;
  int firstRuns = 0;
  std::vector<i32> activations;
  struct Pen {
    u32 action;
    i16 x;
    i16 y;
  };
  std::vector<Pen> pens;
  std::vector<u32> frameTicks;
  i32 initStatus = 0;
  bool factoryFails = false;
  i16 interval = 5;
};

inline AppRecord& TestApp() {
  static AppRecord record;
  return record;
}

class TestApplication : public CQXFApplication {
 public:
  TestApplication() {
    ++TestApp().created;
    QXStartFrameTimer(TestApp().interval);
  }
  // The framework's own managers need asset databases; the platform's tests need none of them.
  i32 init() override {
    ++TestApp().inits;
    return TestApp().initStatus;
  }
  i32 shutdown() override {
    ++TestApp().shutdowns;
    return CQXFApplication::shutdown();
  }
  // Each application frame the platform runs ends in its drawing.
  void draw() override {
    ++TestApp().frames;
    TestApp().frameTicks.push_back(QXGetTicks());
  }
  void redrawAll() override { ++TestApp().redraws; }
  i32 handlePen(u32 action, i16 x, i16 y) override {
    TestApp().pens.push_back({action, x, y});
    return 1;
  }
  i32 onActivate(i32 flag) override {
    TestApp().activations.push_back(flag);
    return CQXFApplication::onActivate(flag);
  }
};

class ShellRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder_ = HostTestFolder("qx_shell_" + test);
    std::filesystem::create_directories(folder_ / "data");
    std::filesystem::create_directories(folder_ / "save");
    HostSettings s = HostGetSettings();
    s.registryFile = (folder_ / "registry.txt").string();
    s.dataDir = (folder_ / "data").string();
    s.saveDir = (folder_ / "save").string();
    s.runtimeDir = folder_.string();
    settings_ = s;
    ResetAll();
  }

  // Everything back to a fresh process, except the files in the folder.
  void ResetAll() {
    QXFResetAll();
    HostSetSettings(settings_);
    TestApp() = AppRecord{};
    QXInstallAppHooks(Hooks());
  }

  static QXAppHooks Hooks() {
    QXAppHooks hooks;
    hooks.fillAppInfo = [](QXAppInfo& info) {
      info.title = 7420;
      info.className = 7421;
      info.keyTextA = 7423;
      info.keyTextB = 7422;
      info.accelerators = 11;
      info.menuBar = 7800;
      info.creator = QXFourCC("QxGD");
      return 0;
    };
    hooks.createApplication = []() -> CQXFApplication* {
      if (TestApp().factoryFails) return nullptr;
      return new TestApplication();
    };
    hooks.onFirstRun = [] {
      ++TestApp().firstRuns;
      return i32{2};
    };
    return hooks;
  }

  int Run() { return WinMain(nullptr, nullptr, nullptr, 1); }

  std::filesystem::path folder_;
  HostSettings settings_;
};
