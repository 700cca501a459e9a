// The host may include its own libraries.
#pragma once

#include <SDL.h>
#include <ft2build.h>
