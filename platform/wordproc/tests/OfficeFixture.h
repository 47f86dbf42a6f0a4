// The fixture of the tests with LibreOffice: a form holding the control,
// loaded for each test, and a temporary folder for the files. Tests skip
// where LibreOffice is not installed.
#pragma once

#include "platform/wordproc/TextControl.h"

#include "platform/base/testing/TempFolder.h"
#include "platform/files/Office.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace wordproc::testing {

class OfficeHost : public forms::Form {
public:
    OfficeHost() : Form("Host") { setClientSize(9000, 6000); }
    TextControl Txt{this, "Txt", {0, 0, 9000, 6000}};
};

class OfficeTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        if (files::officeProgram().empty())
            GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
        forms::Load(host);
    }
    void TearDown() override { forms::Unload(host); }
    // Writes bytes into the temporary folder as name; its path.
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = temp.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    OfficeHost host;
    TextControl& t = host.Txt;
    base::test::TempFolder temp{"wordproc-office"};
};

} // namespace wordproc::testing
