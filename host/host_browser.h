// Starting the desktop's web browser on an address: our stand-in for the device starting its browser
// program with a command line. The address reaches xdg-open as one argument of its own, never through
// a shell; the call does not wait for the browser, and the child is reaped in the background. The
// headless backend starts nothing and records the address instead.
#pragma once

#include <vector>

#include "platform/qx_types.h"

// false when nothing could be started.
bool HostStartBrowser(const QXChar* address);

// Headless: the addresses asked for, in order.
const std::vector<QXString>& HostHeadlessBrowserAddresses();
void HostResetBrowser();
