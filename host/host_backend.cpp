/*
 * Chooses the backend's table from the settings and keeps the last display problem reported.
 */
#include "host/host_backend.h"

#include "host/host_settings.h"

const HostBackendOps& HostGetBackend() {
  // Looked up on each call, so a changed setting counts from the next one.
  return HostGetSettings().backend == HostBackend::Headless ? kHostHeadlessBackend : kHostSdlBackend;
}

namespace {

std::string g_problem;
bool g_displayMissing = false;

}  // namespace

const std::string& HostBackendProblem() { return g_problem; }
bool HostBackendDisplayMissing() { return g_displayMissing; }
void HostSetBackendProblem(const std::string& reason, bool displayMissing) {
  g_problem = reason;
  g_displayMissing = displayMissing;
}
