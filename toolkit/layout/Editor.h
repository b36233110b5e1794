#pragma once

#include "toolkit/layout/Result.h"

#include <functional>

namespace tw::layout
{

/** What a product editor offers the toolkit: its solved layout, and a way to
    wrap a change (for example in an undoable step).
*/
class Editor
{
public:
    virtual ~Editor() = default;

    virtual const Result& layout() const = 0;

    /** Runs the change; an editor may wrap it. An empty change throws std::bad_function_call. */
    virtual void edit (std::function<void()> change) { change(); }
};

} // namespace tw::layout
