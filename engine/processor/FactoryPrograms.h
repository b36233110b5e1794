#pragma once

#include "framework/BaseProcessor.h"

#include <vector>

namespace halvane
{
/** The instrument's factory programs, in menu order ("Init" is added by the framework). */
std::vector<ambient::BaseProcessor::Program> factoryPrograms();
} // namespace halvane
