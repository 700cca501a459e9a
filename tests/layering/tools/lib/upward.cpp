// Planted fault: the builder library reaches the asset generator built on it.
#include "tools/assetgen/assetgen_pack.h"
