#include "tools/snapshot/Snapshot.h"

#include <iostream>

/** Writes <build>/snapshots/<name>.png for each scene named on the command line,
    or for every scene when none is named. */
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (SELVINT_SNAPSHOT_DIR);
    folder.createDirectory();

    juce::StringArray wanted;
    for (int i = 1; i < argc; ++i)
        wanted.add (argv[i]);

    int failures = 0;
    for (const auto& scene : snapshot::toolkitScenes())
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
