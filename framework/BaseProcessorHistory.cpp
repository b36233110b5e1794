#include "framework/BaseProcessor.h"

#include "framework/SoundSnapshot.h"

namespace ambient
{
namespace
{
// The history belongs to the message thread; a host thread that restores state or changes the
// program leaves it alone and the next push there records the sound as it then is.
bool onMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

void BaseProcessor::pushUndoSnapshot()
{
    if (! onMessageThread())
        return;

    auto snapshot = captureSnapshot();
    if (historyIndex >= 0 && snapshotsEqual (history[(size_t) historyIndex], snapshot))
        return;

    history.erase (history.begin() + (historyIndex + 1), history.end());
    history.push_back (std::move (snapshot));
    if ((int) history.size() > maxHistoryEntries)
        history.erase (history.begin());
    historyIndex = (int) history.size() - 1;
}

void BaseProcessor::performUndoable (const std::function<void()>& work)
{
    pushUndoSnapshot();
    work();
    pushUndoSnapshot();
    sendChangeMessage();
}

void BaseProcessor::undo()
{
    // Recording first lets a knob turned since the last step be redone.
    pushUndoSnapshot();
    if (onMessageThread() && historyIndex > 0)
        applySnapshot (history[(size_t) --historyIndex]);
    sendChangeMessage();
}

void BaseProcessor::redo()
{
    if (onMessageThread() && canRedo())
        applySnapshot (history[(size_t) ++historyIndex]);
    sendChangeMessage();
}

bool BaseProcessor::canUndo()
{
    if (historyIndex > 0)
        return true;
    return historyIndex == 0 && ! snapshotsEqual (history.front(), captureSnapshot());
}

bool BaseProcessor::canRedo() const noexcept
{
    return historyIndex >= 0 && historyIndex < (int) history.size() - 1;
}

void BaseProcessor::resetHistory()
{
    history.clear();
    historyIndex = -1;
    pushUndoSnapshot();
    sendChangeMessage();
}
} // namespace ambient
