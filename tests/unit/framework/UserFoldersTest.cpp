/*
 * Checks that userFolder is a fixed child of the platform documents folder and that asking for it
 * never creates it. Also checks that documentsLabel prefixes "Documents" to a path without adding
 * a separator.
 */
#include "framework/UserFolders.h"

#include "platform/Platform.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace
{
TEST (UserFolders, TheMakersFolderSitsInDocumentsAndIsNotCreated)
{
    // Under a home of its own: tests beside it move the user's folders while they run.
    const testsupport::ScopedTemporaryHome home;
    const auto documents = platform::documentsFolder();
    ASSERT_NE (documents, juce::File());
    const auto folder = ambient::userFolder();
    EXPECT_EQ (folder, documents.getChildFile ("Tarnwell Sounds"));

    // Calling userFolder again must leave the folder's existence as it was, whether or not it
    // existed before.
    const auto existed = folder.exists();
    ambient::userFolder();
    EXPECT_EQ (folder.exists(), existed);
}

TEST (UserFolders, DocumentsLabelAddsNoSeparator)
{
    EXPECT_EQ (ambient::documentsLabel ("\\Tarnwell Sounds\\Samples"), "Documents\\Tarnwell Sounds\\Samples");
    EXPECT_EQ (ambient::documentsLabel (""), "Documents");
    EXPECT_EQ (ambient::documentsLabel ("/Ünïcode"), juce::String::fromUTF8 ("Documents/Ünïcode"));
}

} // namespace
