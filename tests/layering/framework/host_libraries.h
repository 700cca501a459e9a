// Planted faults: a framework header that reaches the host's libraries.
#pragma once

#include <SDL2/SDL.h>
#include <curl/curl.h>
