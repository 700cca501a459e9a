/*
 * Resets test programs whose topmost layer is the framework, through QXFResetAll.
 */
#include "framework/qxf_reset.h"
#include "tests/qx_test_reset.h"

void QXTestResetLayers() { QXFResetAll(); }
