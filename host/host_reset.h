// Puts every global of the host layer back as it was at process start, except the settings. Call it
// with nothing of the host in use on another thread.
#pragma once

void HostReset();
