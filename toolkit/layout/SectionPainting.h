#pragma once

#include "toolkit/layout/Result.h"
#include "toolkit/style/TextLine.h"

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

/** A caption of the layout as paintSections sets it at the scale: centred in its cell, made
    smaller when it would not fit the cell's width. */
TextLine captionLine (const Caption& caption, float scale);

} // namespace tw::layout
