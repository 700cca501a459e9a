// Starting the desktop's web browser on an address: our stand-in for the device starting its browser
// program with a command line. The address reaches xdg-open as one argument of its own, never through
// a shell; the call does not wait for the browser, and the child is reaped in the background. The
// headless backend starts nothing and records the address instead (HostHeadlessBrowserAddresses).
#pragma once

#include <string>

#include "base/qx_types.h"

// false when nothing could be started.
bool HostStartBrowser(const QXChar* address);

// Starts the program (looked up in PATH) with the one argument and reaps it when it ends; false when it
// could not be started.
bool HostSpawnDetached(const char* program, const std::string& argument);
