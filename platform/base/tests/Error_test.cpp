/*
 * Checks the runtime error type from three sides: the parts an error carries and the message
 * what() builds from them, the standard text looked up for a number, and raiseError, which throws
 * instead of returning.
 */
#include "platform/base/Error.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(RuntimeError, StandardTextContextAndWhat)
{
    // The empty second argument selects the standard text of 53. A given text, as for 30005 below,
    // replaces it.
    const RuntimeError e(53, {}, "Open /home/a/Plan.PSG");
    EXPECT_EQ(e.number(), 53);
    EXPECT_EQ(e.description(), "Datei nicht gefunden");
    EXPECT_EQ(e.context(), "Open /home/a/Plan.PSG");
    EXPECT_STREQ(e.what(), "Fehler 53: Datei nicht gefunden (Open /home/a/Plan.PSG)");
    const RuntimeError own(30005, "Eigener Text");
    EXPECT_EQ(own.description(), "Eigener Text");
    EXPECT_STREQ(own.what(), "Fehler 30005: Eigener Text");
}

TEST(RuntimeError, DescriptionsOfTheNumbersThisLayerRaises)
{
    struct Case {
        int number;
        const char* text;
    } cases[] = {
        {5, "Unzulässiger Prozeduraufruf oder ungültiges Argument"},
        {6, "Überlauf"},
        {9, "Index außerhalb des gültigen Bereichs"},
        {13, "Typen unverträglich"},
        {93, "Ungültige Musterzeichenfolge"},
        {94, "Unzulässige Verwendung von Null"},
        {12345, "Anwendungs- oder objektdefinierter Fehler"},
    };
    // 12345 has no text of its own and falls back to the general one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(errorDescription(c.number), c.text);
    }
}

TEST(RuntimeError, RaiseErrorThrowsTheNumber)
{
    try {
        raiseError(94, "CStr");
        // Without this line a raiseError that returned would let the test pass.
        FAIL() << "raiseError returned";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 94);
        EXPECT_EQ(e.context(), "CStr");
    }
}

} // namespace
} // namespace base
