// Planted fault: an upward include written with angle brackets.
#pragma once

#include <platform/qx_shell.h>
#include <game/world/app_tank.h>
