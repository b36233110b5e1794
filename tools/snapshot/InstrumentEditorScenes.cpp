#include "tools/snapshot/Snapshot.h"

#include "editors/halvane/HalvaneEditor.h"
#include "engine/processor/HalvaneProcessor.h"
#include "framework/LoaderPool.h"
#include "tools/testhost/DemoPhrase.h"
#include "tools/testhost/PhrasePlayer.h"

namespace snapshot
{
namespace
{
/** Runs the message loop until no layer is loading (the frozen renders and file loads post their
    results there), for at most ten seconds. */
void waitForSources (halvane::HalvaneProcessor& processor)
{
    const auto loading = [&processor]
    {
        for (int layer = 0; layer < halvane::HalvaneProcessor::numLayers; ++layer)
            if (processor.getSourceStatus (layer).isLoading)
                return true;
        return ambient::loaderPool().getNumJobs() > 0;
    };
    for (int waited = 0; waited < 10000 && loading(); waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

/** The instrument's editor on a program, after five seconds of the demo phrase, with its timer
    and the movement view ticked as a host's display would tick them. */
class InstrumentEditorScene : public juce::Component
{
public:
    InstrumentEditorScene (int program, float times, std::function<void (halvane::HalvaneProcessor&)> prepare)
    {
        processor.setCurrentProgram (program);
        if (prepare)
            prepare (processor);
        waitForSources (processor);

        editor.reset (dynamic_cast<halvane::HalvaneEditor*> (processor.createEditor()));
        addAndMakeVisible (*editor);
        editor->setSize (juce::roundToInt (times * (float) editor->getWidth()), juce::roundToInt (times * (float) editor->getHeight()));
        setSize (editor->getWidth(), editor->getHeight());

        constexpr double rate = 48000.0;
        constexpr int framesPerSecond = 60;
        testhost::PhrasePlayer player (processor, testhost::demoPhrase, testhost::demoPhraseSeconds, rate,
                                       (int) rate / framesPerSecond);
        for (int frame = 0; frame < 5 * framesPerSecond; ++frame)
        {
            player.advance();
            editor->driftField.tick (1.0 / framesPerSecond);
            if (frame % 2 == 0)
                editor->timerCallback();
        }
    }

    ~InstrumentEditorScene() override
    {
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());
    }

    halvane::HalvaneProcessor processor;
    std::unique_ptr<halvane::HalvaneEditor> editor;
};

std::unique_ptr<juce::Component> editorOn (int program, float times, std::function<void (halvane::HalvaneProcessor&)> prepare = {})
{
    return std::make_unique<InstrumentEditorScene> (program, times, std::move (prepare));
}

/** TX asked to play a file that is not there: its load fails and it falls back to a texture. */
void failTexture (halvane::HalvaneProcessor& processor)
{
    const auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Missing Rain.wav");
    processor.setSource (2, halvane::SourceRef::fromFile (missing));
}

std::unique_ptr<juce::Component> dragOverBox()
{
    auto scene = std::make_unique<InstrumentEditorScene> (3, 1.0f, nullptr);
    auto& box = *scene->editor->boxes[1];
    box.fileDragEnter ({ "/music/Glass Pad C3.wav" }, box.getWidth() / 2, box.getHeight() / 2);
    return scene;
}
} // namespace

std::vector<Scene> instrumentEditorScenes()
{
    constexpr int frozenProgram = 10;
    return {
        { "halvane-editor", 1.0f, [] { return editorOn (0, 1.0f); } },
        { "halvane-editor-2x", 1.0f, [] { return editorOn (0, 2.0f); } },
        // The smallest size the editor allows, 0.6 of its design size.
        { "halvane-editor-smallest", 1.0f, [] { return editorOn (0, 0.6f); } },
        { "halvane-editor-frozen", 1.0f, [] { return editorOn (frozenProgram, 1.0f); } },
        { "halvane-editor-error", 1.0f, [] { return editorOn (3, 1.0f, failTexture); } },
        { "halvane-editor-drag", 1.0f, dragOverBox },
    };
}
} // namespace snapshot
