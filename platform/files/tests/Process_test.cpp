#include "platform/files/Process.h"

#include <gtest/gtest.h>

TEST(Process, ArgumentsReachTheProgramUnchangedAndNoShellRunsThem)
{
    // A shell would run the second command; as one argument it is only text.
    EXPECT_TRUE(files::runAndWait("test", {"a; false", "=", "a; false"}));
    EXPECT_FALSE(files::runAndWait("false", {}));
    EXPECT_FALSE(files::runAndWait("custra-no-such-program", {}));
}

TEST(Process, FileUriEncodesEverythingOutsideTheUnreservedSet)
{
    EXPECT_EQ(files::fileUri("/home/a/Plan 1#%.html"), "file:///home/a/Plan%201%23%25.html");
    EXPECT_EQ(files::percentEncodePath("/ä~x"), "/%C3%A4~x");
}
