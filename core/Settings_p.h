// Inputs of the start-up initialisation that tests replace (private to core).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace core::detail {

// The system version as G_Init checks it: platform (1 the 95 family, 2 the
// NT family), major and minor version.
struct SystemVersion {
    std::int32_t platform = 2;
    std::int32_t major = 0;
    std::int32_t minor = 0;
};

// The running system as the version check sees it; a test sets an
// override (nullopt restores the real query).
SystemVersion systemVersion();
// The version the check gets for a Linux kernel release ("6.5.0-..."): a
// supported NT version (6.1) whatever the release.
SystemVersion systemVersionOfKernel(std::string_view release);
void setSystemVersionOverride(std::optional<SystemVersion> version);

// The screen size in twips as L_SetScaleFactor sees it: the forms
// runtime's screen, or the override of a test.
struct ScreenTwips {
    double width = 0;
    double height = 0;
};
ScreenTwips screenTwips();
void setScreenOverride(std::optional<ScreenTwips> screen);

// Resets the .NET probe's cache.
void resetDotNetProbe();

} // namespace core::detail
