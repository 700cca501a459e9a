// The real program run once inside the calling thread, for programs without GoogleTest (the tank
// record's fuzz target, the benchmarks): the headless backend, the asset pack the build made, a
// save folder of its own, start-up, then the work given (on the window thread, with the whole program
// to itself), then the window closes. And the start of a game that both the stand and these use.
#pragma once

#include <filesystem>
#include <functional>

#include "framework/qxf_entry.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_reset.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_tank.h"
#include "host/headless/headless_hooks.h"
#include "host/host_settings.h"
#include "platform/qx_shell.h"

// Closes every screen above the user form, pushes the in-game screen of the mode and starts its tank
// on the tank and level, as the title's start does; the new game form, or null when it did not open.
inline CAppGameForm* AppStartTankGame(CAppApplication& application, u32 mode, i8 tank, i8 level) {
  CQXFFormHandler* forms = application.formHandler();
  auto* user = forms ? static_cast<CAppUserForm*>(forms->findForm(APP_FORM_USER)) : nullptr;
  if (!user) return nullptr;
  user->profile().setGameMode(mode);
  forms->closeFormsAbove(APP_FORM_USER, false);
  forms->update();
  if (forms->pushForm(APP_FORM_GAME, new CAppGameForm(), 0) < 0) return nullptr;
  auto* game = static_cast<CAppGameForm*>(forms->findForm(APP_FORM_GAME));
  if (game && game->getTank()) game->getTank()->init(tank, level);
  return game;
}

// A fresh process's state for the next WinMain: the headless backend, the registry file and saves in
// the folder, every layer as at a program's start.
inline void AppResetProgram(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "save");
  HostSettings settings;
  settings.backend = HostBackend::Headless;
  settings.registryFile = (folder / "registry.txt").string();
  settings.saveDir = (folder / "save").string();
  settings.runtimeDir = folder.string();
  HostSetSettings(settings);
  QXFResetAll();
}

// Answers WinMain's code. The folder holds the registry file and the saves.
inline int AppRunProgramOnce(const std::filesystem::path& folder, const std::function<void(CAppApplication&)>& work) {
  AppResetProgram(folder);
  QXInstallAppHooks(AppHooks());
  HostHeadlessAt(1, [&work] {
    if (auto* application = static_cast<CAppApplication*>(QXGetApplication())) work(*application);
    HostPostEvent(HostEvent{HostEventKind::Close});
  });
  return WinMain(nullptr, nullptr, nullptr, 1);
}
