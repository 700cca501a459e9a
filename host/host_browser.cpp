#include "host/host_browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "host/host_settings.h"
#include "host/host_text.h"

extern char** environ;

namespace {

// At namespace scope, so that it outlives any object made after start-up that resets the host as it goes.
std::vector<QXString> g_addresses;

}  // namespace

bool HostSpawnDetached(const char* program, const std::string& argument) {
  std::string name = program;
  std::string arg = argument;
  char* argv[] = {name.data(), arg.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return false;
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool HostStartBrowser(const QXChar* address) {
  if (!address) return false;
  if (HostGetSettings().backend == HostBackend::Headless) {
    g_addresses.emplace_back(address);
    return true;
  }
  return HostSpawnDetached("xdg-open", HostToUtf8(address));
}

const std::vector<QXString>& HostHeadlessBrowserAddresses() { return g_addresses; }

void HostResetBrowser() { g_addresses.clear(); }
