#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace snapshot
{
/** Paints a component, with its children, into an image at a scale (1 = one
    pixel per logical pixel), as it would appear on a screen of that density. */
juce::Image paint (juce::Component& component, float scale);

/** Writes an image as PNG; false when the file cannot be written. */
bool writePng (const juce::Image& image, const juce::File& file);

/** A component that paints itself with a function, for drawing routines. */
class Painted : public juce::Component
{
public:
    explicit Painted (std::function<void (juce::Graphics&, juce::Rectangle<float>)> paintFunction)
        : paintWith (std::move (paintFunction)) {}

    void paint (juce::Graphics& g) override { paintWith (g, getLocalBounds().toFloat()); }

private:
    std::function<void (juce::Graphics&, juce::Rectangle<float>)> paintWith;
};

/** One picture: a name (the file's stem), a scale, and the component to paint,
    already sized. */
struct Scene
{
    const char* name;
    float scale;
    std::function<std::unique_ptr<juce::Component>()> make;
};

/** The toolkit's pictures: brand, panels, every icon, the help bar, the backdrop. */
std::vector<Scene> toolkitScenes();

/** The framework editor's pictures: the header at each of its widths, the preset menu, the
    header after a preset failed to load, the save dialog (which needs a display: run the tool
    under xvfb-run -a), the generic editor. */
std::vector<Scene> editorScenes();

/** The controls' pictures: knobs, every look-and-feel control, a solved layout applied. */
std::vector<Scene> controlScenes();

/** The live views: trace, wave, curve, empty-box prompt, choice buttons, source bar, sample boxes. */
std::vector<Scene> viewScenes();

/** The instrument editor's own views and the whole editor with its sounds, states and drops. */
std::vector<Scene> instrumentScenes();

/** The instrument's whole editor at its design size and twice that, on its sounds, with a
    layer in error and with a file dragged over a layer box, while the demo phrase plays. */
std::vector<Scene> instrumentEditorScenes();
} // namespace snapshot
