#include "tests/e2e/ConformancePhrases.h"
#include "tests/e2e/ConformanceSession.h"

#include <gtest/gtest.h>

// A zero from the probe means something only if the probe sees what the bundle does.
namespace
{
using conformance::CaseScope;
using conformance::PluginCallProbe;
using conformance::Session;

TEST (ConformanceProbe, SeesTheBundlesAllocationsAndEveryProcessCall)
{
    CaseScope scope ("Probe", "sees the bundle's allocations");
    PluginCallProbe::takeSetupTally();
    Session session (48000.0, 256);
    ASSERT_TRUE (session.isLoaded());

    // Preparing makes the plug-in's wrapper size its buffers: allocations made inside the bundle.
    const auto setup = PluginCallProbe::takeSetupTally();
    EXPECT_GE (setup.calls, 1u);
    EXPECT_GT (setup.allocations, 0u) << "the counter does not see the bundle's allocations";

    session.play (conformance::chord (256 * 4), 256 * 10, 256);
    const auto record = session.takeRecord();
    EXPECT_EQ (record.process.calls, 10u);
    Session::expectClean (record, "a chord");
}
} // namespace
