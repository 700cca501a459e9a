/*
 * Resets test programs that link no layer above the host.
 */
#include "host/host_reset.h"
#include "tests/qx_test_reset.h"

void QXTestResetLayers() { HostReset(); }
