/*
 * Brings the off-screen editor to the hosted view's state and displayed size, then takes the
 * server's picture and the plug-in's own again and again. Each try crops both to the optional area
 * and compares them outside the live areas, until they match or the settle ceiling passes. The
 * last pair is always kept and its figures printed. A failure names either the size mismatch or
 * how many pixels differ.
 */
#include "tests/window/OwnPicture.h"

#include "tests/window/Pictures.h"

namespace window
{
::testing::AssertionResult showsOwnPicture (Session& session, OffscreenEditor& own, const juce::String& stem,
                                            std::optional<juce::Rectangle<int>> area)
{
    // Following first means both pictures show the same sound at the same size before any
    // comparison is tried.
    own.follow (session.state(), session.viewOnDisplay());
    juce::Image server, ownPicture;
    juce::RectangleList<int> live;
    PictureDifference difference;
    // The hosted editor paints when its own timers and messages come round: take both pictures
    // again until they match.
    const auto match = [&] {
        server = session.picture();
        ownPicture = own.picture();
        live = own.liveAreas();
        if (area.has_value())
        {
            server = server.getClippedImage (*area).createCopy();
            ownPicture = ownPicture.getClippedImage (*area).createCopy();
            // Cropping moves the origin to the area's corner, so live rectangles shift with it:
            // with the area at (100, 50), a live box at (120, 60) lands at (20, 10).
            live.offsetAll (-area->getPosition());
        }
        difference = compare (server, ownPicture, live, channelTolerance);
        // A size mismatch fails here outright, since compare only counts pixels when both pictures
        // are the same size.
        return server.getBounds() == ownPicture.getBounds() && difference.differingFraction() <= differingShareAllowed;
    };
    const auto matched = Session::settleUntil (match);
    // Runs whether or not the pictures matched, so the files always hold the last attempt.
    keepComparison (server, ownPicture, live, channelTolerance, stem);
    std::printf ("%s: %d of %d pixels differ from the plug-in's own picture, by up to %d\n", stem.toRawUTF8(),
                 difference.differing, difference.compared, difference.largest);

    if (matched)
        return ::testing::AssertionSuccess();
    if (server.getBounds() != ownPicture.getBounds())
        return ::testing::AssertionFailure() << "the server shows " << server.getBounds().toString() << ", the plug-in paints "
                                             << ownPicture.getBounds().toString();
    return ::testing::AssertionFailure() << difference.differing << " of " << difference.compared
                                         << " pixels differ from the plug-in's own picture, by up to " << difference.largest;
}
} // namespace window
