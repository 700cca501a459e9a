// Planted fault: an upward include written from the file's own folder.
#include "upward.h"
#include "../screens/app_form_game.h"
