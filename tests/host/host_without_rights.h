// Runs part of a test as another process of a given user: in a forked child which, when the user is
// another, first becomes that user. Only root can: any other user answers CannotDrop, and the test
// skips rather than check as itself what it means to check as someone else. What the child writes to
// stderr is the answer; the child ends with the body, before any test teardown.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

enum class HostRightsRun { Ran, CannotDrop, Failed };

inline HostRightsRun HostRunAs(uid_t user, const std::function<void()>& body, std::string& said) {
  constexpr int kCannotDrop = 77;
  said.clear();
  int out[2];
  if (::pipe(out) != 0) return HostRightsRun::Failed;
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child < 0) return HostRightsRun::Failed;
  if (child == 0) {
    ::close(out[0]);
    ::dup2(out[1], 2);
    if (::geteuid() != user &&
        (::geteuid() != 0 || ::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 ||
         ::setresuid(user, user, user) != 0)) {
      ::_exit(kCannotDrop);
    }
    body();
    std::fflush(stderr);
    ::_exit(0);
  }
  ::close(out[1]);
  char chunk[512];
  for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop) return HostRightsRun::CannotDrop;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? HostRightsRun::Ran : HostRightsRun::Failed;
}

// The same without root's rights, which read and list everything whatever its mode: as the user
// "nobody" when the tests run as root, otherwise as the tests' own user, who has none of them already.
inline HostRightsRun HostRunWithoutRights(const std::function<void()>& body, std::string& said) {
  return HostRunAs(::geteuid() == 0 ? 65534 : ::geteuid(), body, said);
}

// The folders from this one up to the root that other users cannot pass, passable for them while it
// lasts, so that the user without rights reaches a test's own folder.
class HostPassableFolders {
 public:
  explicit HostPassableFolders(const std::filesystem::path& folder) {
    for (std::filesystem::path p = folder; p != p.parent_path(); p = p.parent_path()) {
      if ((std::filesystem::status(p).permissions() & kPass) == std::filesystem::perms::none) {
        std::filesystem::permissions(p, kPass, std::filesystem::perm_options::add);
        opened_.push_back(p);
      }
    }
  }
  ~HostPassableFolders() {
    for (const auto& p : opened_) std::filesystem::permissions(p, kPass, std::filesystem::perm_options::remove);
  }
  HostPassableFolders(const HostPassableFolders&) = delete;
  HostPassableFolders& operator=(const HostPassableFolders&) = delete;

 private:
  static constexpr std::filesystem::perms kPass = std::filesystem::perms::others_exec;
  std::vector<std::filesystem::path> opened_;
};
