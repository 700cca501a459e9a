#include "host/host_backend.h"

#include "host/host_settings.h"

const HostBackendOps& HostGetBackend() {
  return HostGetSettings().backend == HostBackend::Headless ? kHostHeadlessBackend : kHostSdlBackend;
}
