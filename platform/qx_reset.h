// Puts every global of the platform layer back as it was at process start: the window thread's power
// watch ends, the sound, graphics, preferences and resources are released.
#pragma once

void QXReset();
