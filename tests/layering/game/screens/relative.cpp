// A screen may reach down from its own folder.
#include "../world/relative.cpp"
