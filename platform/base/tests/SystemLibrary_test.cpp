// A system library opened on first use: one that is missing fails with the
// loader's message, a function it lacks is named, and the zip table is
// opened by its first use, not with the program.
#include "platform/base/SystemLibrary.h"
#include "platform/base/ZipLibrary.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

const bool zipLoadedAtStart = base::SystemLibrary::isLoaded(base::zipLibrary);

std::string failureOf(void (*f)())
{
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

TEST(SystemLibrary, AMissingLibraryOrFunctionFailsNamingIt)
{
    const std::string missing = failureOf([] { base::SystemLibrary lib("libcustra-fehlt.so.7"); });
    EXPECT_NE(missing.find("libcustra-fehlt.so.7"), std::string::npos) << missing;
    EXPECT_FALSE(base::SystemLibrary::isLoaded("libcustra-fehlt.so.7"));
    const std::string lacking = failureOf([] {
        base::SystemLibrary lib(base::zipLibrary);
        lib.function<void (*)()>("zip_custra_fehlt");
    });
    EXPECT_EQ(lacking, std::string(base::zipLibrary) + ": no zip_custra_fehlt");
}

TEST(ZipLibrary, IsLoadedByItsFirstUseNotAtTheProgramsStart)
{
    EXPECT_FALSE(zipLoadedAtStart);
    const base::ZipLibrary& zl = base::libzip();
    EXPECT_TRUE(base::SystemLibrary::isLoaded(base::zipLibrary));
    int error = 0;
    EXPECT_EQ(zl.zip_open("/nonexistent/custra.zip", ZIP_RDONLY, &error), nullptr);
    EXPECT_EQ(error, ZIP_ER_NOENT);
}

} // namespace
