/*
 * Tests how SampleFolder scans a library root for audio files and names their categories, together
 * with the SampleFiles helpers it relies on. Each test builds a disposable Library on disk, writes
 * placeholder files into it, and compares results as slash-separated paths relative to the root.
 * The cases cover case-insensitive extensions, natural ordering, skipping folders and non-regular
 * files, empty results for bad roots, rescans, and symbolic link loops that must end the search.
 */
#include "framework/SampleFiles.h"
#include "framework/SampleFolder.h"
#include "tests/support/Fifo.h"
#include "tests/support/SystemPaths.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>


namespace
{
/** A library folder on disk, removed with everything in it. */
struct Library
{
    // The root sits inside a folder of its own, so that links reaching above it stay among
    // this test's files and never see other tests' temporary folders.
    juce::File home = testsupport::uniqueTemporaryFolder ("sample-folder-test");
    juce::File root = home.getChildFile ("library");
    Library() { root.createDirectory(); }
    ~Library() { home.deleteRecursively (false); }

    // Creates any missing parent folders and writes one character, leaving a non-empty regular
    // file whose path is returned.
    juce::File add (const char* relativePath) const
    {
        const auto file = root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("x");
        return file;
    }
};

/** The files a scan finds, relative to the root and written with slashes. */
juce::StringArray scanned (const juce::File& root)
{
    ambient::SampleFolder folder { root, {} };
    folder.scan();
    juce::StringArray paths;
    // Forward-slash relative paths let the expectations read the same on every platform.
    for (const auto& f : folder.files)
        paths.add (testsupport::relativePathWithSlashes (f, root));
    return paths;
}

// Dot files count, but names with no audio extension or an extra trailing one do not. A folder or
// FIFO named like a WAV file is skipped. The whole relative path sorts naturally and
// case-insensitively, so a10 follows a9 and B sits among the lower-case names.
TEST (SampleFolder, FindsAudioFilesOfAnyCaseRecursivelyInNaturalOrder)
{
    Library library;
    for (auto* name : { "a10.wav", "a9.wav", "B.WAV", "Pads/soft.Flac", "Pads/Deep/low.aiff", "c.aif",
                        "d.ogg", "e.mp3", "notes.txt", "wav", "x.wav.bak", ".hidden.wav" })
        library.add (name);
    library.root.getChildFile ("folder.wav").createDirectory();
    // makeFifo succeeds only where the system has FIFOs, so this assertion holds everywhere and
    // the pipe is tested only there.
    ASSERT_EQ (testsupport::makeFifo (library.root.getChildFile ("pipe.wav")), testsupport::systemHasFifos());

    const juce::StringArray expected { ".hidden.wav", "a9.wav", "a10.wav", "B.WAV", "c.aif", "d.ogg",
                                       "e.mp3", "Pads/Deep/low.aiff", "Pads/soft.Flac" };
    EXPECT_EQ (scanned (library.root), expected);
}

TEST (SampleFolder, MissingRootsAndRootFilesScanEmpty)
{
    Library library;
    const auto file = library.add ("only.wav");
    // A missing folder, a root that is a file, and a default File all scan to nothing.
    EXPECT_TRUE (scanned (library.root.getChildFile ("missing")).isEmpty());
    EXPECT_TRUE (scanned (file).isEmpty());
    EXPECT_TRUE (scanned (juce::File()).isEmpty());

    // A rescan forgets what the previous one found.
    ambient::SampleFolder folder { library.root, {} };
    folder.scan();
    ASSERT_EQ (folder.files.size(), 1u);
    file.deleteFile();
    folder.scan();
    EXPECT_TRUE (folder.files.empty());
}

TEST (SampleFolder, SymlinkCyclesEndTheSearch)
{
   #if JUCE_WINDOWS
    GTEST_SKIP() << "symbolic links need an administrator on Windows";
   #else
    Library library;
    library.add ("Pads/pad.wav");
    const auto pads = library.root.getChildFile ("Pads");
    // An absolute link back to the root and a relative one to the folder above
    // the root: JUCE's path-text check alone follows the second forever.
    ASSERT_EQ (symlink (library.root.getFullPathName().toRawUTF8(), pads.getChildFile ("root").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink ("../..", pads.getChildFile ("up").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink ("pad.wav", pads.getChildFile ("linked.wav").getFullPathName().toRawUTF8()), 0);

    // Both the real file and the link to it are listed. The bound of 10 shows the search stopped,
    // because following either loop would keep producing deeper paths.
    const auto found = scanned (library.root);
    EXPECT_TRUE (found.contains ("Pads/pad.wav"));
    EXPECT_TRUE (found.contains ("Pads/linked.wav"));
    EXPECT_LT (found.size(), 10);
   #endif
}

TEST (SampleFolder, CategoriesAreTheFoldersBelowTheRoot)
{
    Library library;
    ambient::SampleFolder folder { library.root, {} };
    struct Case { const char* file; const char* category; };
    // A file directly in the root is Uncategorised; otherwise every folder between the root and
    // the file is joined with the system separator.
    const Case cases[] = { { "top.wav", "Uncategorised" }, { "Pads/soft.wav", "Pads" }, { "Keys/Old/ep.wav", "Keys/Old" } };
    for (const auto& c : cases)
        EXPECT_EQ (folder.categoryOf (library.root.getChildFile (c.file)), testsupport::withSystemSeparators (c.category)) << c.file;
}

TEST (SampleFiles, ExtensionsMatchInAnyCaseAndOnlyPlainFilesCount)
{
    struct Case { const char* name; bool matches; };
    // Accepted extensions are wav, aif, aiff, flac, ogg and mp3 in any case, and only as the final
    // extension.
    const Case cases[] = { { "a.wav", true }, { "a.WAV", true }, { "a.Aif", true }, { "a.AIFF", true },
                           { "a.flac", true }, { "a.OGG", true }, { "a.Mp3", true }, { "a.opus", false },
                           { "wav", false }, { "a.wav.txt", false }, { "a.mp", false } };
    for (const auto& c : cases)
        EXPECT_EQ (ambient::hasSampleExtension (juce::File ("/x").getChildFile (c.name)), c.matches) << c.name;

    Library library;
    const auto plain = library.add ("plain.wav");
    const auto fifo = library.root.getChildFile ("fifo.wav");
    ASSERT_EQ (testsupport::makeFifo (fifo), testsupport::systemHasFifos());
    EXPECT_TRUE (ambient::isRegularFile (plain));
    EXPECT_FALSE (ambient::isRegularFile (fifo));
    EXPECT_FALSE (ambient::isRegularFile (library.root));
    EXPECT_FALSE (ambient::isRegularFile (library.root.getChildFile ("missing.wav")));

    // existingFileAt gives a File only for a full path to an existing regular file; a bare name,
    // empty text or a directory yields no value.
    EXPECT_EQ (ambient::existingFileAt (plain.getFullPathName()), plain);
    EXPECT_FALSE (ambient::existingFileAt ("plain.wav").has_value());
    EXPECT_FALSE (ambient::existingFileAt ("").has_value());
    EXPECT_FALSE (ambient::existingFileAt (library.root.getFullPathName()).has_value());
}

} // namespace
