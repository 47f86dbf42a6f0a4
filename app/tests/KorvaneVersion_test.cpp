// The built program carries its version: the utility library reads from
// the Korvane binary the numbers that the about box shows.
#include "app/KorvaneVersion.h"
#include "app/SGInfoDaten.h"
#include "native/utilor/Utilor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

const char* const kKorvane = CUSTRA_BINARY_DIR "/bin/Korvane";

TEST(KorvaneVersion, UtilorReadsTheProgramsVersionFromTheBinary)
{
    std::uint32_t ms = 0;
    std::uint32_t ls = 0;
    ASSERT_EQ(GetFileVersion(kKorvane, &ms, &ls), 1) << kKorvane;
    EXPECT_EQ(ms, (std::uint32_t(KORVANE_VERSION_MAJOR) << 16) | std::uint32_t(KORVANE_VERSION_MINOR));
    EXPECT_EQ(ls, std::uint32_t(KORVANE_VERSION_REVISION));  // build 0, then the revision

    // The about box's numbers are the first, second and fourth of the file version.
    const app::VersionsDaten v = app::KorvaneVersion();
    EXPECT_EQ(ms >> 16, std::uint32_t(v.Major));
    EXPECT_EQ(ms & 0xFFFFu, std::uint32_t(v.Minor));
    EXPECT_EQ(ls & 0xFFFFu, std::uint32_t(v.Revision));

    char text[32] = {};
    ASSERT_EQ(GetFileVersionString(kKorvane, text, sizeof text), 1);
    EXPECT_EQ(std::string(text), std::to_string(KORVANE_VERSION_MAJOR) + "." +
                                     std::to_string(KORVANE_VERSION_MINOR) + ".0." +
                                     std::to_string(KORVANE_VERSION_REVISION));
    // The program does not register itself.
    EXPECT_EQ(SupportsSelfRegister(kKorvane), 0);
}

} // namespace
