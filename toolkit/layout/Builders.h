#pragma once

#include "toolkit/layout/Description.h"

#include <initializer_list>

/** Builders of layout tree nodes; every field they do not take keeps its default. */
namespace tw::layout
{

/** A section: not flexible, dice on. */
Node section (const juce::String& id, const juce::String& title,
              std::vector<Group> groups, const juce::String& view = {});

/** Children side by side. */
Node row (std::initializer_list<Node> children);

/** Children stacked. */
Node column (std::initializer_list<Node> children);

} // namespace tw::layout
