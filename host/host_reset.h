// Puts the whole host back as it was at process start, except the settings (tests between runs).
#pragma once

void HostReset();
