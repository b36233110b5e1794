/*
 * Returns the instrument's factory programs, an empty list here.
 */
#include "engine/FactoryPrograms.h"

namespace halvane
{
std::vector<ambient::BaseProcessor::Program> factoryPrograms()
{
    return {};
}
} // namespace halvane
