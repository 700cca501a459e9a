#include "host/host_backend.h"

#include "host/host_settings.h"

const HostBackendOps& HostGetBackend() {
  return HostGetSettings().backend == HostBackend::Headless ? kHostHeadlessBackend : kHostSdlBackend;
}

namespace {

std::string g_problem;

}  // namespace

const std::string& HostBackendProblem() { return g_problem; }
void HostSetBackendProblem(const std::string& reason) { g_problem = reason; }
