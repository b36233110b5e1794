#pragma once

#include "editors/framework/base/EditorBase.h"

#include <memory>
#include <vector>

namespace ambient
{
/** The editor of a processor on the framework that has none of its own: the editor base's
    header and help bar around a grid of one control per parameter, in parameter order: a choice
    for a choice parameter, a toggle button for a switch, a knob (without a role) for anything
    else. It keeps the generic header form, takes no file drops and paints nothing of its own.
    The window scales as a whole between 0.6 and 2.5 times the design size. Message thread
    only. */
class GenericEditor : public EditorBase
{
public:
    /** Builds the controls for every ranged parameter and takes the grid's design size. */
    explicit GenericEditor (BaseProcessor& processor);
    ~GenericEditor() override;

    void layoutBody (juce::Rectangle<int> body) override;

    /** One control per ranged parameter, in parameter order. */
    std::vector<std::unique_ptr<juce::Component>> controls;
    int columns = 1;
    int rows = 1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericEditor)
};
} // namespace ambient
