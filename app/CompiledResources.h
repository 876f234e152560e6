// The resource table that the build compiles into each client executable.
#pragma once

#include "kit/resource/ResourceModule.h"

#include <span>

std::span<const kit::ResourceEntry> CompiledResourceEntries();
