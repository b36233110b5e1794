#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <utility>

// What the instrument takes from the operating system, in one place. On Windows these are the
// shell folders, the environment, the performance counter and the millisecond tick; elsewhere
// the closest equivalents, so that every other file stays free of platform calls.
namespace platform
{
/** The user's Documents folder (XDG_DOCUMENTS_DIR on Linux, falling back to ~/Documents). */
juce::File documentsFolder();

/** The user's Music folder. */
juce::File musicFolder();

/** The value of an environment variable, empty when it is not set. */
juce::String environmentVariable (const char* name);

/** A free-running high-resolution tick count; only its low bits are used, as a seed or clock. */
std::uint64_t highResolutionCounter() noexcept;

/** Ticks of highResolutionCounter() per second. */
std::uint64_t highResolutionTicksPerSecond() noexcept;

/** Whether this processor, and the system's saving of its registers, runs AVX2 code with fused
    multiply-adds (FMA3), which every processor with AVX2 we know of has: the wide kernels use both. */
bool hasAVX2AndFMA() noexcept;

/** Milliseconds since an arbitrary start, wrapping at 2^32. */
std::uint32_t millisecondCounter() noexcept;

/** True for a plain file only: not a folder, FIFO, device or socket. */
bool isRegularFile (const juce::File& file);

/** What the file system knows an existing file or folder by (device and file number, links
    followed), whatever path leads to it; nothing when it does not exist. */
std::optional<std::pair<std::uint64_t, std::uint64_t>> fileIdentity (const juce::File& file);

/** Shows a folder in the system's file browser, without a shell between (a folder name is
    never read as a command); nothing happens when there is no file browser to start. Message
    thread only. */
void openInFileBrowser (const juce::File& folder);
} // namespace platform
