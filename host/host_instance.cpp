#include "host/host_instance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "host/host_message_box.h"
#include "host/host_settings.h"
#include "host/host_text.h"

namespace {

std::atomic<u32> g_raiseRequests{0};
volatile sig_atomic_t g_raiseSignal = 0;

void onRaiseSignal(int) { g_raiseSignal = 1; }

std::string sanitise(const QXString& text) {
  std::string out;
  for (char c : HostToUtf8(text)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    out += plain ? c : '_';
  }
  return out;
}

// The user's runtime folder; without one (XDG_RUNTIME_DIR unset, or relative, which the XDG rules
// ignore), /tmp, where the lock's name carries the user's id: there every user's locks lie side by side.
std::string lockPath(const QXString& className, const QXString& title) {
  std::string dir = HostGetSettings().runtimeDir, user;
  if (dir.empty()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    dir = (runtime && runtime[0] == '/') ? runtime : "/tmp";
    if (dir == "/tmp") user = "-" + std::to_string(getuid());
  }
  return dir + "/" + sanitise(className) + "-" + sanitise(title) + user + ".lock";
}

// The lock that a search for a running instance took when it found none, until the window it was
// taken for takes it over: finding none and taking the lock are one step, so that of two starts at
// once one finds the other.
HostInstanceLock g_claim;
std::string g_unlockable;  // the lock that could not be made, once said

}  // namespace

HostInstanceLock::~HostInstanceLock() { release(); }

bool HostInstanceLock::acquire(const QXString& className, const QXString& title) {
  release();
  const std::string path = lockPath(className, title);
  if (this != &g_claim && g_claim.held() && g_claim.path_ == path) {
    std::swap(fd_, g_claim.fd_);
    path_ = path;
    return true;
  }
  // Not through a link: the lock is cut to the process id, and a link in a shared folder could lead
  // that onto another file.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    // Said once a run, though a start tries it twice (its search, then its window).
    if (g_unlockable == path) return false;
    g_unlockable = path;
    HostReportProblem("no lock against a second start can be made at " + path + " (" + std::strerror(errno) +
                      "); a second start will not find this one, and both may save over each other's files");
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  // A later start signals this process to come to the front; the handler is there before the process
  // id it signals.
  struct sigaction action {};
  action.sa_handler = onRaiseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &action, nullptr);
  char pid[24];
  const int n = std::snprintf(pid, sizeof pid, "%d\n", static_cast<int>(getpid()));
  // Without the id a second start still ends; it only cannot raise this window.
  if (ftruncate(fd, 0) == 0) {
    const ssize_t written = write(fd, pid, static_cast<size_t>(n));
    (void)written;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

void HostInstanceLock::release() {
  if (fd_ < 0) return;
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
  path_.clear();
}

int HostClaimInstance(const QXString& className, const QXString& title) {
  if (g_claim.held() && g_claim.path_ == lockPath(className, title)) return 0;
  HostInstanceLock attempt;
  if (attempt.acquire(className, title)) {
    std::swap(g_claim.fd_, attempt.fd_);
    std::swap(g_claim.path_, attempt.path_);
    return 0;
  }
  return HostFindRunningInstance(className, title);
}

int HostFindRunningInstance(const QXString& className, const QXString& title) {
  const int fd = open(lockPath(className, title).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  int holder = 0;
  if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
    flock(fd, LOCK_UN);  // nobody holds it: no instance runs
  } else {
    char text[24] = {};
    const ssize_t n = read(fd, text, sizeof text - 1);
    holder = n > 0 ? std::atoi(text) : 0;
    if (holder <= 0) holder = -1;  // running, but its id is unknown
  }
  close(fd);
  return holder;
}

void HostRaiseRunningInstance(int processId) {
  ++g_raiseRequests;
  if (processId > 0 && processId != static_cast<int>(getpid())) kill(processId, SIGUSR1);
}

u32 HostRaiseRequests() { return g_raiseRequests.load(); }

bool HostTakeRaiseRequest() {
  if (!g_raiseSignal) return false;
  g_raiseSignal = 0;
  return true;
}

void HostResetInstance() {
  g_claim.release();
  g_unlockable.clear();
  g_raiseRequests = 0;
  g_raiseSignal = 0;
}
