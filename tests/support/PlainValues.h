#pragma once

#include "framework/BaseProcessor.h"

// Reading and setting a parameter in its own units, as a user would see it.
namespace testsupport
{
inline float plain (ambient::BaseProcessor& processor, const char* id)
{
    auto* parameter = processor.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

inline void setPlain (ambient::BaseProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace testsupport
