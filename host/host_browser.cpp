/*
 * Starts a program directly through posix_spawnp and leaves the wait for its end to a detached
 * thread.
 */
#include "host/host_browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "host/host_backend.h"

extern char** environ;

bool HostSpawnDetached(const char* program, const std::string& argument) {
  std::string name = program;
  std::string arg = argument;
  char* argv[] = {name.data(), arg.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return false;
  std::thread([child] {
    int status = 0;
    // A signal can interrupt waitpid; trying again keeps the ended child from staying a zombie.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool HostStartBrowser(const QXChar* address) { return address && HostGetBackend().startBrowser(address); }
