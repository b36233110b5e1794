/*
 * Holds change gestures on a fixed list of parameters behind one open flag, so repeated begins or
 * ends do nothing and the destructor ends a gesture left open.
 */
#include "editors/framework/controls/ParameterGesture.h"

namespace ambient
{
ParameterGesture::ParameterGesture (std::vector<juce::AudioProcessorParameter*> gestureParameters)
    : parameters (std::move (gestureParameters))
{
}

ParameterGesture::~ParameterGesture()
{
    end();
}

void ParameterGesture::begin()
{
    if (open)
        return;
    open = true;
    for (auto* parameter : parameters)
        parameter->beginChangeGesture();
}

void ParameterGesture::end()
{
    if (! open)
        return;
    open = false;
    for (auto* parameter : parameters)
        parameter->endChangeGesture();
}
} // namespace ambient
