/*
 * Resets the platform layer first, then the host layer beneath it.
 */
#include "host/host_reset.h"
#include "platform/qx_reset.h"
#include "tests/qx_test_reset.h"

void QXTestResetLayers() {
  QXReset();
  HostReset();
}
