// Loads the plug-in, opens its editor in a desktop window, says "open x y width height" (the
// editor's place on the screen) once the window has been up for a second, and closes after the
// given number of seconds (default 6). A script takes its screenshot from the display in between.
//
//   editorwindow <plug-in> [seconds]

#include "tools/testhost/PluginHost.h"
#include "tools/xdisplay/QuietXErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
class EditorWindow final : public juce::DocumentWindow
{
public:
    explicit EditorWindow (juce::AudioProcessorEditor& editor)
        : DocumentWindow (editor.getAudioProcessor()->getName(), juce::Colours::black, 0)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setTopLeftPosition (0, 0);
        setVisible (true);
    }
};

int fail (const juce::String& message)
{
    std::cerr << "editorwindow: " << message << std::endl;
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    xdisplay::ignoreXErrors();
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc < 2)
        return fail ("name the plug-in to load");

    const auto seconds = argc > 2 ? juce::jlimit (2.0, 600.0, juce::String (argv[2]).getDoubleValue()) : 6.0;
    const auto path = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    juce::String error;
    auto plugin = testhost::loadPlugin (path.getFullPathName(), 48000.0, 256, error);
    if (plugin == nullptr)
        return fail (error);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    if (editor == nullptr)
        return fail ("the plug-in has no editor");

    {
        EditorWindow window (*editor);
        auto* loop = juce::MessageManager::getInstance();
        loop->runDispatchLoopUntil (1000);
        const auto area = editor->getScreenBounds();
        std::cout << "open " << area.getX() << " " << area.getY() << " " << area.getWidth() << " "
                  << area.getHeight() << std::endl;
        loop->runDispatchLoopUntil ((int) ((seconds - 1.0) * 1000.0));
        window.clearContentComponent();
    }
    editor.reset();
    plugin.reset();
    return 0;
}
