// Puts every layer a test program links back as it was at process start, the host settings aside; each
// program links the one reset of its topmost layer.
#pragma once

void QXTestResetLayers();
