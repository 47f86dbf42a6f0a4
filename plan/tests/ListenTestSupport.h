// Shared by the plan tests: a temporary project folder, a fixed clock, the
// forms test backend for dialogs, and helpers that build later-works
// documentations through the record engine.
#pragma once

#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/EngineDialogs.h"
#include "core/FolgedatenBlock.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "core/tests/EngineTestSupport.h"
#include "plan/PSASatz.h"
#include "plan/PSTSatz.h"
#include "platform/base/Clock.h"
#include "platform/base/testing/Bytes.h"
#include "platform/base/testing/Kindprozess.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/base/Locale.h"
#include "platform/files/FileNumbers.h"
#include "platform/forms/TestSupport.h"
#include "ui/InputFields.h"
#include "ui/UiDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace listentest {

// 15.06.2026 as an OLE date; day number 16967.
inline constexpr double kHeuteOle = 46188.0;
inline constexpr int32_t kHeute = 16967;

class ListenTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        base::setFixedClock(kHeuteOle + 0.5);
        savedUsr = core::glUsr;
        core::glUsr = "TESTER";
        oldRegistry = std::getenv("CUSTRA_REGISTRY_DIR") ? std::getenv("CUSTRA_REGISTRY_DIR") : "";
        setenv("CUSTRA_REGISTRY_DIR", pfad("registry").c_str(), 1);
        std::filesystem::create_directories(dir / "registry");
        base::setLocale("de_AT");
        core::SetSettingsRoots();
        // The input settings of an Austrian installation.
        core::glZeichenA = "1234567890qwertzuiop\xc3\xbc" "asdfghjkl\xc3\xb6\xc3\xa4yxcvbnmQWERTZUIOP\xc3\x9c"
                           "ASDFGHJKL\xc3\x96\xc3\x84YXCVBNM\xc3\x9f!$%&/()=?'#@+*~<>|,;.:-_ ";
        core::glZeichenM = "1234567890qwertzuiopasdfghjklyxcvbnmQWERTZUIOPASDFGHJKLYXCVBNM+*-/._ ";
        core::glZeichenZahl = "1234567890+-,. ";
        core::glDezimalSep = ",";
        core::glTausenderSep = ".";
        core::glInsert = true;
        core::FormScaleFactor = 1.0;
        ui::gFokusText.clear();
        ui::setInsertPanelProvider([] { return std::optional<bool>(true); });
        // The engine's messages reach the forms backend, as at start-up.
        ui::RegisterUiDialogs();
    }
    void TearDown() override
    {
        enginetest::closeAllChannels();
        ui::setInsertPanelProvider(nullptr);
        core::setEngineDialogs(nullptr);
        if (oldRegistry.empty())
            unsetenv("CUSTRA_REGISTRY_DIR");
        else
            setenv("CUSTRA_REGISTRY_DIR", oldRegistry.c_str(), 1);
        core::glUsr = savedUsr;
        base::clearFixedClock();
        forms::FormsTest::TearDown();
    }

    std::string pfad(const std::string& name) const { return (dir / name).string(); }
    static std::string lesen(const std::string& p) { return base::test::readFile(p); }
    static void schreiben(const std::string& p, const std::string& b) { base::test::writeFile(p, b); }
    static int32_t i32(const std::string& b, std::size_t off) { return base::test::i32(b, off); }
    static std::string pad(std::string s, std::size_t n)
    {
        s.resize(n, ' ');
        return s;
    }

    int16_t oeffnen(const std::string& datei, int16_t modus, int32_t& letzter, bool* warOffen = nullptr)
    {
        std::string n = datei;
        int16_t ch = 0;
        bool w = false;
        core::DB_Open(n, modus, ch, letzter, w);
        if (warOffen)
            *warOffen = w;
        return ch;
    }

    // Another workstation: a second process adds the search-table entries
    // keys to datei, each with the text "Fremd <key>", then runs danach on its
    // channel (when given). 0 when all went in and danach gave 0.
    int anderenArbeitsplatzEinfuegen(const std::string& datei, const std::vector<std::string>& keys,
                                     std::function<int(int16_t, int32_t&)> danach = {})
    {
        return base::test::imKindprozess([&] {
            // Handles and locks of its own, not the parent's.
            files::Close();
            for (auto& k : core::DBKanal)
                k = core::DBKanalEintrag();
            int32_t letzter = 0;
            int16_t kanal = oeffnen(datei, core::DBZugriffRandom, letzter);
            if (kanal <= 0)
                return 2;
            for (std::string k : keys) {
                int32_t n = 0;
                bool ok = false;
                core::DB_AddNew(datei, k, core::SatzartPST, kanal, letzter, n, ok);
                if (!ok)
                    return 3;
                plan::PSTBezeichnungSchreiben(kanal, n, "Fremd " + k);
            }
            const int rc = danach ? danach(kanal, letzter) : 0;
            core::DB_Close(kanal, false);
            return rc;
        });
    }

    // A documentation at base with the numbers given; record k gets the
    // designation "<prefix> k" and, when withTexts, text "t" and "H" as
    // "<prefix>-t-<nr>" and "<prefix>-H-<nr>".
    void dokumentation(const std::string& base, const std::vector<std::string>& nummern, const std::string& prefix,
                       bool mitTexten = true)
    {
        int32_t psaInd = 0, psfInd = 0;
        int16_t psa = oeffnen(base + ".PSA", core::DBZugriffRandom, psaInd);
        int16_t psf = oeffnen(base + ".PSF", core::DBZugriffBinaer, psfInd);
        for (std::string nr : nummern) {
            int32_t n = 0;
            bool ok = false;
            core::DB_AddNew(base + ".PSA", nr, core::SatzartPSA, psa, psaInd, n, ok);
            ASSERT_TRUE(ok) << nr;
            plan::PSASatz s = plan::PSASatzLesen(psa, n);
            s.Bezeichnung = prefix + " " + nr;
            s.AenderungsTag = 100;
            if (mitTexten)
                for (int16_t t : {int16_t(1), int16_t(7)}) {
                    std::vector<int32_t> kette(plan::SpArKettenMax + 1, 0);
                    std::string text = prefix + "-" + plan::SpArTextArten[t - 1].Kennung + "-" + nr;
                    core::DB_FolgeText(2, plan::SpArBlockText, plan::SpArTextArten[t - 1].Kennung, s.Nr, psf,
                                       psfInd, kette, text);
                    s.TextStart(t) = kette[1];
                }
            plan::PSASatzSchreiben(psa, n, s);
        }
        core::DB_Close(psa, false);
        core::DB_Close(psf, false);
    }

    // Text number t of record n of the documentation behind the channels.
    static std::string text(int16_t psa, int16_t psf, int32_t& psfInd, int32_t n, int16_t t)
    {
        plan::PSASatz s = plan::PSASatzLesen(psa, n);
        std::vector<int32_t> kette(plan::SpArKettenMax + 1, 0);
        kette[1] = s.TextStart(t);
        std::string text;
        core::DB_FolgeText(1, plan::SpArBlockText, plan::SpArTextArten[t - 1].Kennung, s.Nr, psf, psfInd, kette,
                           text);
        return text;
    }

    static std::string nummer(int i, int breite = 3)
    {
        std::string s = std::to_string(i);
        return std::string(std::size_t(breite) - s.size(), '0') + s;
    }

    base::test::TempFolder temp{"plan"};
    std::filesystem::path dir{temp.path()};
    std::string savedUsr;
    std::string oldRegistry;
};

} // namespace listentest
