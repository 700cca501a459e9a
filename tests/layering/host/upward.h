// A host header reaching up into the platform: the layering check must refuse it.
#pragma once

#include "platform/qx_shell.h"
