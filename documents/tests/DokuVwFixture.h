// Test fixture of the document manager window: the project's store in a
// temp folder, files laid out by hand, the window loaded in plan mode.
#pragma once

#include "documents/TXDokuVwFrm.h"
#include "documents/tests/SummaryFixture.h"
#include "documents/tests/TXAllgSupport.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/forms/Runtime.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace txtest {

// Prepares a document store on disk and the window that shows it, for tests to fill and inspect. A
// test lays out its files with file, setDay and compound, then calls open, which loads the form,
// and reads the result through listTexts. Paths given to the helpers are relative to store. The
// form is a member, so one window serves the whole test, and TearDown unloads it while the temp
// folder still exists.
class TXDokuVwFrmTest : public txtest::TXAllgTest {
protected:
    void SetUp() override
    {
        TXAllgTest::SetUp();
        core::glStmPf = tmp / "stamm/";
        store = tmp / "prj/Bau.sgdocs";
    }
    void TearDown() override
    {
        // A test may never have opened the window or may have unloaded it itself, so only a loaded
        // form is unloaded, and before the base class clears up.
        if (f.isLoaded())
            forms::Unload(f);
        TXAllgTest::TearDown();
    }
    void file(const std::string& rel, std::size_t size = 0)
    {
        std::filesystem::create_directories(std::filesystem::path(store + "/" + rel).parent_path());
        writeFile(store + "/" + rel, std::string(size, 'x'));
    }
    // Noon of the day (UTC) as the file's last write.
    void setDay(const std::string& rel, int year, int month, int day)
    {
        // tm counts years from 1900 and months from 0: 1 February 2027 becomes 127, 1, 1. Noon
        // keeps the calendar day the same in time zones less than twelve hours from UTC.
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = 12;
        const timeval tv[2] = {{timegm(&t), 0}, {timegm(&t), 0}};
        // The file must already exist, so call file first. The second timeval is the last write.
        ASSERT_EQ(::utimes((store + "/" + rel).c_str(), tv), 0);
    }
    void open()
    {
        // Set before Load, so the form already has its mode while it loads.
        f.setAktion(1);
        forms::Load(f);
    }
    std::vector<std::string> listTexts()
    {
        std::vector<std::string> out;
        // List items count from 1; an empty list gives an empty vector.
        for (std::int32_t i = 1; i <= f.ListView.ListItems().Count(); ++i)
            out.push_back(f.ListView.ListItems().Item(i).Text());
        return out;
    }
    std::string compound(const std::string& rel, bool withDocSummary)
    {
        cfb::CompoundWriter w;
        w.addStream("DataBlock", std::vector<std::uint8_t>(64, 0x11));
        w.addStream("\x05SummaryInformation",
                    properties(kSummary, {{2, lpstr("Baustellenordnung")}, {3, lpstr("Sicherheit")},
                                          {4, lpstr("Anna Huber")}, {5, lpstr("SiGe; Plan")}, {6, lpstr("Entwurf")}}));
        // The stream name is split into two literals because D is a hex digit and would otherwise
        // be read as part of the \x05 escape.
        if (withDocSummary)
            w.addStream("\x05" "DocumentSummaryInformation", properties(kDocSummary, {{2, lpstr("Pl\xE4ne")}}));
        const auto bytes = w.finish();
        std::filesystem::create_directories(std::filesystem::path(store + "/" + rel).parent_path());
        writeFile(store + "/" + rel, std::string(bytes.begin(), bytes.end()));
        return store + "/" + rel;
    }
    // A recording xdg-open first on PATH (until restoreOpener): each opened
    // path becomes a line of tmp/geoeffnet.
    void recordingOpener()
    {
        std::filesystem::create_directories(tmp / "bin");
        writeFile(tmp / "bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + (tmp / "geoeffnet") + "\"\n");
        std::filesystem::permissions(tmp / "bin/xdg-open", std::filesystem::perms::owner_all);
        // Keeps the PATH for restoreOpener, which the test must call itself since TearDown does
        // not. A second call before that would save the already changed PATH.
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (tmp / "bin:" + oldPath).c_str(), 1);
    }
    void restoreOpener() { setenv("PATH", oldPath.c_str(), 1); }
    std::string oldPath;
    std::string store;
    documents::TXDokuVwFrm f;
};

} // namespace txtest
