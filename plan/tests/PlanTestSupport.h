// Shared by the plan tests: a project in a temporary folder with a plan
// file of chosen positions and an empty block file, a fixed clock, and raw
// byte access so that results are judged from the files themselves.
#pragma once

#include "project/tests/ProjektTestSupport.h"

#include "core/DB_Datei.h"
#include "core/GLTyp.h"
#include "core/SatzFeld.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "project/SatzKanal.h"

#include <cstring>
#include <string>
#include <vector>

namespace plantest {

// One plan position as a test writes it.
struct Pos {
    std::string nr;
    int16_t art = 2;
    std::string text;
    int32_t beginn = 0;
    double dauer = 0;
    int32_t taskId = 0;
    int32_t farbe = 0x00FF00;
    int16_t muster = 3;
};

inline std::string satz(const Pos& p)
{
    std::string s(core::PSGSatzLaenge, ' ');
    std::span<char> w(s.data(), s.size());
    core::SF_PutText(w, 0, 10, p.nr);
    core::SF_PutI16(w, 10, p.art);
    core::SF_PutText(w, 12, 43, p.text);
    core::SF_PutI32(w, 75, 0x11111111);
    core::SF_PutI32(w, 79, 0x22222222);
    core::SF_PutI32(w, 83, 0x33333333);
    core::SF_PutI32(w, 87, p.beginn);
    core::SF_PutF64(w, 91, p.dauer);
    for (int i = 0; i < 5; ++i)
        core::SF_PutI32(w, std::size_t(99 + 4 * i), 0);
    core::SF_PutI32(w, 119, 100);
    core::SF_PutI32(w, 169, p.taskId);
    core::SF_PutI32(w, 173, p.farbe);
    core::SF_PutI16(w, 177, p.muster);
    return s;
}

class PlanTest : public projekttest::ProjektTest {
protected:
    void SetUp() override
    {
        ProjektTest::SetUp();
        core::AktProjekt = prj("Bau");
    }
    void TearDown() override
    {
        core::AktProjekt.clear();
        ProjektTest::TearDown();
    }

    // Writes <project>.PSG with the positions and an empty <project>.PSF.
    void planAnlegen(const std::vector<Pos>& positionen)
    {
        int32_t letzter = 0;
        int16_t ch = oeffnen(core::AktProjekt + ".PSG", core::DBZugriffRandom, letzter);
        ASSERT_NE(ch, 0);
        for (std::size_t i = 0; i < positionen.size(); ++i)
            project::SatzSchreiben(ch, int32_t(21 + i), 256, satz(positionen[i]));
        core::DB_SetLastSatzNr(int32_t(20 + positionen.size()), ch);
        core::DB_Close(ch, false);
        int16_t f = oeffnen(core::AktProjekt + ".PSF", core::DBZugriffBinaer, letzter);
        ASSERT_NE(f, 0);
        core::DB_Close(f, false);
    }

    std::string psg() const { return lesen(core::AktProjekt + ".PSG"); }
    std::string psf() const { return lesen(core::AktProjekt + ".PSF"); }
    // Record n (1-based) of the plan file as bytes.
    std::string psgSatz(int32_t n) const { return psg().substr(std::size_t(n - 1) * 256, 256); }
};

} // namespace plantest
