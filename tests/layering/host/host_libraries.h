// The host may include FreeType and curl, but SDL only in its desktop backend.
#pragma once

#include <SDL.h>
#include <curl/curl.h>
#include <ft2build.h>
