// The game world's restorable objects: the tag and factory of every object that a saved tank names, in
// the order the application registers them after its screens.
#pragma once

#include <span>

#include "framework/qxf_tag_factory.h"

std::span<const TagFactoryEntry> AppWorldTagFactories();
