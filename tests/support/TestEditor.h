#pragma once

#include "editors/framework/base/EditorBase.h"

namespace testsupport
{
/** An editor on the framework's editor base that records the body it is asked to lay out. */
struct TestEditor : ambient::EditorBase
{
    using ambient::EditorBase::EditorBase;
    using ambient::EditorBase::adoptDesignSize;

    void layoutBody (juce::Rectangle<int> bodyArea) override
    {
        body = bodyArea;
        ++layouts;
    }

    juce::Rectangle<int> body;
    int layouts = 0;
};
} // namespace testsupport
