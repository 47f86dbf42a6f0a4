// Shared by the project tests: a temporary project and master-data folder
// per test, a fixed clock, the settings globals pointing there, the forms
// test backend for dialogs, and raw byte access to files so that results are
// judged from the files themselves.
#pragma once

#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "core/Settings.h"
#include "core/tests/EngineTestSupport.h"
#include "platform/base/Clock.h"
#include "platform/base/testing/Bytes.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/files/FileNumbers.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace projekttest {

// 15.06.2026 as an OLE date; day number 16967 (days since 1.1.1980).
inline constexpr double kHeuteOle = 46188.0;
inline constexpr int32_t kHeute = 16967;

class ProjektTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "Projekte");
        std::filesystem::create_directories(dir / "Stammdaten");
        base::setFixedClock(kHeuteOle + 0.5);
        savedPrj = core::glPrjPf;
        savedStm = core::glStmPf;
        savedUsr = core::glUsr;
        core::glPrjPf = (dir / "Projekte").string() + "/";
        core::glStmPf = (dir / "Stammdaten").string() + "/";
        core::glUsr = "TESTER";
    }
    void TearDown() override
    {
        enginetest::closeAllChannels();
        core::glPrjPf = savedPrj;
        core::glStmPf = savedStm;
        core::glUsr = savedUsr;
        base::clearFixedClock();
        forms::FormsTest::TearDown();
    }

    // Copies the built template SG_Default into the test's master-data folder.
    void vorlageKopieren()
    {
        for (const char* ext : {".PSG", ".PSA", ".PGW", ".PSF", ".PLT"})
            std::filesystem::copy_file(std::string(SG_DEFAULT_DIR) + "/SG_Default" + ext,
                                       core::glStmPf + "SG_Default" + ext,
                                       std::filesystem::copy_options::overwrite_existing);
        std::filesystem::create_directories(core::glStmPf + "SG_Default.sgdocs");
    }

    int16_t oeffnen(const std::string& pfad, int16_t modus, int32_t& letzter)
    {
        std::string n = pfad;
        int16_t ch = 0;
        bool warOffen = false;
        core::DB_Open(n, modus, ch, letzter, warOffen);
        return ch;
    }

    static std::string lesen(const std::string& p) { return base::test::readFile(p); }
    static void schreiben(const std::string& p, const std::string& bytes) { base::test::writeFile(p, bytes); }
    static int32_t i32(const std::string& b, std::size_t off) { return base::test::i32(b, off); }
    static int16_t i16(const std::string& b, std::size_t off) { return base::test::i16(b, off); }
    static std::string le32(int32_t v) { return base::test::le32(v); }

    std::string prj(const std::string& name) const { return core::glPrjPf + name; }

    base::test::TempFolder temp{"project"};
    std::filesystem::path dir{temp.path()};
    std::string savedPrj, savedStm, savedUsr;
};

} // namespace projekttest
