# JUCE's module headers take longer to parse than most of our files take to compile (about six of
# a test file's fifteen CPU seconds in a release build), and GoogleTest's add to that in every
# test file. Two things keep the parses few: each group of targets that compiles with the same
# settings parses the headers once, into a precompiled header that all its files load; and the
# targets whose files keep their file-scope names apart compile them in batches, each of which
# loads that header once.
#
# A precompiled header serves only where the settings that its headers look at (PIC or PIE,
# macros such as __NO_TRAPPING_MATH__ or __AVX2__) are the ones it was made with; GCC's
# -Winvalid-pch, which CMake passes, says where one is not. Configure with
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to check that every file includes what it uses.
set(SELVINT_JUCE_HEADERS
    <juce_gui_basics/juce_gui_basics.h>
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_formats/juce_audio_formats.h>)

# selvint_precompile(TARGET [HEADER...]): TARGET's files load JUCE's headers and the HEADERs
# precompiled. Another target built with the same settings takes them with
# target_precompile_headers(OTHER REUSE_FROM TARGET).
function(selvint_precompile target)
    target_precompile_headers(${target} PRIVATE ${SELVINT_JUCE_HEADERS} ${ARGN})
endfunction()

# selvint_batch(TARGET): TARGET's files compile in batches of eight, in one translation unit each,
# so names at file scope (in anonymous namespaces too) must differ between its files.
function(selvint_batch target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()
