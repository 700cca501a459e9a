// The desktop backend is where SDL is compiled.
#pragma once

#include <SDL.h>
