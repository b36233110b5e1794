/*
 * Gathers the knob, look-and-feel and layout scenes into one list, and supplies the look and feel
 * and the background they paint with. The look and feel is a static made on the first call and
 * kept for the whole run.
 */
#include "tools/snapshot/ControlScenes.h"

#include "toolkit/style/Backdrop.h"
#include "toolkit/style/Palette.h"

namespace snapshot
{
tw::LookAndFeel& sceneLookAndFeel()
{
    static tw::LookAndFeel lookAndFeel;
    return lookAndFeel;
}

void paintEditorBackground (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The backdrop is rendered at physical pixels, so a 100-unit-wide area on a 2x context gets a
    // 200-pixel image; scales below 1 count as 1.
    const auto k = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    g.fillAll (juce::Colour (tw::palette::background));
    g.drawImage (tw::backdrop (juce::roundToInt (k * area.getWidth()), juce::roundToInt (k * area.getHeight())), area);

    const juce::Colour shade (tw::palette::background);
    juce::ColourGradient darkening (shade.withAlpha ((juce::uint8) 0x2e), 0.0f, area.getY(),
                                    shade.withAlpha ((juce::uint8) 0xe6), 0.0f, area.getBottom(), false);
    darkening.addColour (0.28, shade.withAlpha ((juce::uint8) 0x61));
    darkening.addColour (0.55, shade.withAlpha ((juce::uint8) 0x9e));
    g.setGradientFill (darkening);
    g.fillRect (area);
}

std::vector<Scene> controlScenes()
{
    std::vector<Scene> scenes;
    for (auto group : { knobScenes(), lookAndFeelScenes(), layoutScenes() })
        for (auto& scene : group)
            scenes.push_back (std::move (scene));
    return scenes;
}
} // namespace snapshot
