#pragma once

// The phrase that shows the instrument off: two slow four-note chords, each swelling in over two
// seconds and ringing out through its release. The test host plays it with --demo; the window
// tests and the window bench play it while the editor is open.
namespace testhost
{
/** note:start:length:velocity items, as --notes takes them. */
inline constexpr const char* demoPhrase = "48:0:6:90,55:0.5:5.5:80,60:1:5:85,64:1.5:4.5:75,"
                                          "50:6.5:6:90,57:7:5.5:80,62:7.5:5:85,65:8:4.5:70";

/** The phrase's length with its last release. */
inline constexpr double demoPhraseSeconds = 14.0;
} // namespace testhost
