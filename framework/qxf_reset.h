// Puts globals back as they were at process start (tests between runs). QXFReset covers the
// framework's own; QXFResetAll every layer's, top down, except the host settings. Call it with no
// application running.
#pragma once

void QXFReset();
void QXFResetAll();
