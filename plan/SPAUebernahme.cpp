// Takeover of a whole later-works documentation, built beside the old one.
#include "plan/SPAUebernahme.h"

#include "core/DB_Datei.h"
#include "core/FilePaths.h"
#include "core/FolgedatenBlock.h"
#include "core/ValueHelpers.h"
#include "plan/PSASatz.h"
#include "platform/addon/Addon.h"
#include "platform/forms/Runtime.h"

#include <filesystem>
#include <system_error>

namespace plan {
namespace {

namespace fs = std::filesystem;

// Chains are copied with at most this many blocks each.
constexpr int32_t KopieMaxBloecke = 1000;

void oeffnen(std::string name, int16_t modus, int16_t& kanal, int32_t& letzter, bool& warOffen)
{
    core::DB_Open(name, modus, kanal, letzter, warOffen);
}

void schliessen(int16_t& kanal, bool warOffen)
{
    if (kanal > 0)
        core::DB_Close(kanal, warOffen);
    kanal = 0;
}

// Removes a temporary file of an unfinished build; a missing one is fine.
void wegraeumen(const std::string& pfad)
{
    std::error_code ec;
    fs::remove(pfad, ec);  // nothing to do when it is not there
}

// The temporary files of the build: their names end in the kinds' extensions
// so that the engine opens them with the right layout.
struct NeueDateien {
    std::string psa;
    std::string psf;
    ~NeueDateien()
    {
        wegraeumen(psa);
        wegraeumen(psf);
    }
};

// Builds the new documentation in neu: records of the copied source .PSA,
// today's change day, every text re-chained into the new .PSF, the template
// reference cleared. False when a file could not be opened.
bool aufbauen(const NeueDateien& neu, const std::string& quelle)
{
    int16_t psa = 0, psf = 0, qPsa = 0, qPsf = 0;
    int32_t psaInd = 0, psfInd = 0, qPsaInd = 0, qPsfInd = 0;
    bool w1 = false, w2 = false, w3 = false, w4 = false;
    struct Schliesser {
        int16_t* k[4];
        bool* w[4];
        ~Schliesser()
        {
            for (int i = 0; i < 4; ++i)
                schliessen(*k[i], *w[i]);
        }
    } schliesser{{&psa, &psf, &qPsa, &qPsf}, {&w1, &w2, &w3, &w4}};

    oeffnen(neu.psa, core::DBZugriffRandom, psa, psaInd, w1);
    oeffnen(neu.psf, core::DBZugriffBinaer, psf, psfInd, w2);
    oeffnen(quelle + ".PSA", core::DBZugriffRandomLesen, qPsa, qPsaInd, w3);
    oeffnen(quelle + ".PSF", core::DBZugriffBinaerLesen, qPsf, qPsfInd, w4);
    if (psa == 0 || psf == 0 || qPsa == 0 || qPsf == 0)
        return false;

    const int32_t heute = addon::Date2Num(core::G_DatumHeute());
    PSAVorlagepfadStartSetzen(psa, 0);
    for (int32_t i = PSAErsterSatz; i <= psaInd; ++i) {
        PSASatz q = PSASatzLesen(qPsa, i);
        PSASatz z = PSASatzLesen(psa, i);
        z.AenderungsTag = heute;
        for (int16_t t = 1; t <= SpArTextAnzahl; ++t) {
            int32_t start = q.TextStart(t);
            std::string art = SpArTextArten[std::size_t(t - 1)].Kennung;
            core::DB_FolgedatenCopy(start, SpArBlockText, art, KopieMaxBloecke, q.Nr, qPsf, qPsfInd, z.Nr, psf,
                                    psfInd);
            z.TextStart(t) = start;
        }
        PSASatzSchreiben(psa, i, z);
    }
    return true;
}

bool gleicheDatei(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);  // false when either is missing
}

} // namespace

std::string SpArQuellBasis(const std::string& gewaehlteDatei)
{
    std::string ordner, datei, ext, laufwerk;
    core::D_SplitPath(gewaehlteDatei, ordner, datei, ext, laufwerk);
    std::size_t punkt = datei.find('.');
    return ordner + (punkt == std::string::npos ? datei : datei.substr(0, punkt));
}

SpArUebernahmeErgebnis SpArProjektUebernehmen(const std::string& gewaehlteDatei, const std::string& aktProjekt,
                                              SpArDateien& dateien)
{
    const std::string quelle = SpArQuellBasis(gewaehlteDatei);
    const std::string eigenePSA = aktProjekt + ".PSA";
    const std::string eigenePSF = aktProjekt + ".PSF";
    if (gleicheDatei(quelle + ".PSA", eigenePSA) || gleicheDatei(gewaehlteDatei, eigenePSA)) {
        forms::MsgBox("Die Datei ´" + gewaehlteDatei +
                          "´ ist die Unterlage dieses Projektes und kann nicht übernommen werden.",
                      forms::vbExclamation, std::string("Achtung"));
        return SpArUebernahmeErgebnis::EigeneDatei;
    }
    if (!fs::is_regular_file(quelle + ".PSA")) {
        forms::MsgBox("Datei ´" + quelle + ".PSA´ nicht gefunden !", forms::vbExclamation, std::string("Achtung"));
        return SpArUebernahmeErgebnis::QuelleFehlt;
    }

    schliessen(dateien.PSAKan, dateien.PSAWarOffen);
    schliessen(dateien.PSFKan, dateien.PSFWarOffen);

    NeueDateien neu{aktProjekt + "~neu.PSA", aktProjekt + "~neu.PSF"};
    wegraeumen(neu.psa);
    wegraeumen(neu.psf);
    bool fertig = core::D_FileCopy(quelle + ".PSA", neu.psa) &&
                  (!fs::exists(eigenePSF) || core::D_FileCopy(eigenePSF, neu.psf)) && aufbauen(neu, quelle);
    if (fertig) {
        // The new .PSF first: with the old .PSA it only holds extra blocks.
        std::error_code ec;
        fs::rename(neu.psf, eigenePSF, ec);
        if (!ec)
            fs::rename(neu.psa, eigenePSA, ec);
        if (ec) {
            forms::MsgBox("Die Unterlage konnte nicht ersetzt werden: " + ec.message(), forms::vbCritical,
                          std::string("Achtung"));
            fertig = false;
        }
    }

    oeffnen(eigenePSA, core::DBZugriffRandom, dateien.PSAKan, dateien.PSAInd, dateien.PSAWarOffen);
    oeffnen(eigenePSF, core::DBZugriffBinaer, dateien.PSFKan, dateien.PSFInd, dateien.PSFWarOffen);
    return fertig ? SpArUebernahmeErgebnis::Uebernommen : SpArUebernahmeErgebnis::Fehlgeschlagen;
}

} // namespace plan
