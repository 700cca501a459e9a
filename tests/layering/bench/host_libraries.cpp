// A benchmark may include what it compares with.
#include <SDL.h>
