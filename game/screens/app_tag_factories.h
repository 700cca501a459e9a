// The game's restorable classes: the tag and factory of every form and game object that a saved form
// stack names, in the order the application registers them after the framework's widget tags.
#pragma once

#include <span>

#include "framework/qxf_tag_factory.h"

std::span<const TagFactoryEntry> AppTagFactories();
