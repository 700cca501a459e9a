// Planted faults: a framework header that reaches the host's libraries, in either kind of include.
#pragma once

#include <SDL2/SDL.h>
#include <curl/curl.h>
#include "SDL2/SDL_timer.h"
