/*
 * Prefixes "! " after a failed load and flattens the name onto one line.
 */
#include "editors/halvane/sources/ShownSourceName.h"

#include "toolkit/style/TextLine.h"

namespace halvane
{
juce::String shownSourceName (const SourceStatus& status)
{
    return (status.hasError ? "! " : "") + tw::oneLine (status.name);
}
} // namespace halvane
