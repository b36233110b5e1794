#include "tests/window/OwnPicture.h"

#include "tests/window/Pictures.h"

namespace window
{
::testing::AssertionResult showsOwnPicture (Session& session, OffscreenEditor& own, const juce::String& stem,
                                            std::optional<juce::Rectangle<int>> area)
{
    own.follow (session.state(), session.viewOnDisplay());
    auto server = session.picture();
    auto ownPicture = own.picture();
    auto live = own.liveAreas();
    if (area.has_value())
    {
        server = server.getClippedImage (*area).createCopy();
        ownPicture = ownPicture.getClippedImage (*area).createCopy();
        live.offsetAll (-area->getPosition());
    }
    const auto difference = compare (server, ownPicture, live, channelTolerance);
    keepComparison (server, ownPicture, live, channelTolerance, stem);
    std::printf ("%s: %d of %d pixels differ from the plug-in's own picture, by up to %d\n", stem.toRawUTF8(),
                 difference.differing, difference.compared, difference.largest);

    if (server.getBounds() != ownPicture.getBounds())
        return ::testing::AssertionFailure() << "the server shows " << server.getBounds().toString() << ", the plug-in paints "
                                             << ownPicture.getBounds().toString();
    if (difference.differingFraction() > differingShareAllowed)
        return ::testing::AssertionFailure() << difference.differing << " of " << difference.compared
                                             << " pixels differ from the plug-in's own picture, by up to " << difference.largest;
    return ::testing::AssertionSuccess();
}
} // namespace window
