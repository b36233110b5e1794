#pragma once

#include "toolkit/layout/Result.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace tw::layout
{

/** Paints what lies behind a solved layout's components, at the scale (the
    editor's width over its design width): a panel and a capitalised title per
    section (kept clear of the section's dice), an engraved groove between
    neighbouring panes of a section, each pane's tab in its accent, and the
    captions. The predicate says whether a pane's tab is drawn as active; an
    empty one counts every pane as active. Message thread only. */
void paintSections (const Result& result, juce::Graphics& g, float scale,
                    std::function<bool (const PaneBox&)> active);

} // namespace tw::layout
