#include "tools/snapshot/Snapshot.h"
#include "tools/xdisplay/QuietXErrors.h"

#include <iostream>

/** Writes <build>/snapshots/<name>.png for each scene named on the command line,
    or for every scene when none is named. Scenes of real windows need a display. */
int main (int argc, char** argv)
{
    xdisplay::ignoreXErrors();
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (SELVINT_SNAPSHOT_DIR);
    folder.createDirectory();

    juce::StringArray wanted;
    for (int i = 1; i < argc; ++i)
        wanted.add (argv[i]);

    int failures = 0;
    auto scenes = snapshot::toolkitScenes();
    for (const auto group : { snapshot::editorScenes, snapshot::controlScenes, snapshot::viewScenes, snapshot::instrumentScenes,
                              snapshot::instrumentEditorScenes })
        for (auto& scene : group())
            scenes.push_back (std::move (scene));

    for (const auto& scene : scenes)
    {
        if (! wanted.isEmpty() && ! wanted.contains (scene.name))
            continue;

        auto component = scene.make();
        const auto file = folder.getChildFile (juce::String (scene.name) + ".png");
        const auto ok = snapshot::writePng (snapshot::paint (*component, scene.scale), file);
        std::cout << (ok ? "wrote " : "could not write ") << file.getFullPathName() << "\n";
        failures += ok ? 0 : 1;
    }

    return failures == 0 ? 0 : 1;
}
