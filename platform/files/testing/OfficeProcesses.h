// The LibreOffice processes a server program keeps, as tests find them.
#pragma once

#include "platform/base/testing/ProcessState.h"
#include "platform/files/Office.h"
#include "platform/files/Process.h"

#include <vector>

namespace files::test {

// The offices started for the server pid (by its driver, a child of it).
inline std::vector<int> officesOf(int server)
{
    std::vector<int> out;
    for (const auto& p : processesOf(officeProgramFolder() + "/soffice.bin"))
        if (const int driver = base::test::parentOf(p.pid); driver != 0 && base::test::parentOf(driver) == server)
            out.push_back(p.pid);
    return out;
}

} // namespace files::test
