// The whole-project copy from a template plan, built beside the plan.
#include "plan/PlanVorlageKopie.h"

#include "plan/PlanDateiDialog.h"
#include "plan/PlanDateien.h"
#include "plan/PlanKetten.h"
#include "plan/SGBZPlanBearb02Frm.h"
#include "plan/SPAUebernahme.h"

#include "core/DBKopfSatz.h"
#include "core/DB_Datei.h"
#include "core/DB_Lesesitzung.h"
#include "core/DB_SatzIO.h"
#include "core/DB_Schreibsitzung.h"
#include "core/FilePaths.h"
#include "core/FolgedatenBlock.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "platform/base/Error.h"
#include "platform/forms/Runtime.h"
#include "project/PSGKopf.h"
#include "project/SatzKanal.h"
#include "ui/SSRoutines.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace plan {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kSatzLaenge = 256;
constexpr int16_t kTextBlockLaenge = 107;
// A plan file holds at least its 20 header records.
constexpr std::uintmax_t kMinPlanGroesse = 5120;
// Chain starts of a position's texts "T", "L", "R", "P", "A".
constexpr std::array<std::pair<std::size_t, char>, 5> kTextKetten = {
    {{99, 'T'}, {103, 'L'}, {107, 'R'}, {111, 'P'}, {115, 'A'}}};
// Header fields that name blocks of the template's block file.
constexpr project::PSGKopfFeld kAnker[] = {
    project::PSGKopf::SGVorlagepfad,    project::PSGKopf::TextAnker2_6,      project::PSGKopf::LinksStart,
    project::PSGKopf::AendProtStart,    project::PSGKopf::BeschriftungStart, project::PSGKopf::SubTaskStart,
};
constexpr project::PSGKopfFeld kAnkerWeitere[] = {
    project::PSGKopf::TextAnker3_107,   project::PSGKopf::LVDateiStart,           project::PSGKopf::TextAnker3_115,
    project::PSGKopf::TextAnker3_119,   project::PSGKopf::TextAnker3_168,         project::PSGKopf::BauherrBildStart,
    project::PSGKopf::PlanungskoordBildStart, project::PSGKopf::BaustellenkoordBildStart,
    project::PSGKopf::PlangrafikStart,
};

void wegraeumen(const std::string& pfad)
{
    std::error_code ec;
    fs::remove(pfad, ec);  // nothing to do when it is not there
}

// Temporary files of an unfinished build, removed on every way out.
struct NeueDateien {
    std::string psg, psf, psgz;
    ~NeueDateien()
    {
        wegraeumen(psg);
        wegraeumen(psf);
        wegraeumen(psgz);
    }
};

// Channels opened for the build, closed on every way out.
struct Kanal {
    int16_t nr = 0;
    int32_t letzter = 0;
    bool warOffen = false;
    Kanal(std::string datei, int16_t zugriff) { core::DB_Open(datei, zugriff, nr, letzter, warOffen); }
    ~Kanal()
    {
        if (nr > 0)
            core::DB_Close(nr, warOffen);
    }
    Kanal(const Kanal&) = delete;
    Kanal& operator=(const Kanal&) = delete;
};

// A record file of 256-byte records with its 20 header records.
bool istPlanDatei(const std::string& datei)
{
    std::error_code ec;
    const auto groesse = fs::file_size(datei, ec);
    if (ec || groesse < kMinPlanGroesse)
        return false;
    std::ifstream in(datei, std::ios::binary);
    std::array<char, core::DBKopfSatzLaenge> kopf{};
    if (!in.read(kopf.data(), std::streamsize(kopf.size())))
        return false;
    return core::DBKopfSatz::fromBytes(kopf).SatzLaenge == kSatzLaenge;
}

// The plan's own block file is open for writing in this window, which a
// file copy refuses for a source: it is copied as it stands.
bool eigeneKopie(const std::string& quelle, const std::string& ziel)
{
    std::error_code ec;
    fs::copy_file(quelle, ziel, fs::copy_options::overwrite_existing, ec);
    if (ec)
        forms::MsgBox("Die Datei '" + quelle + "' konnte nicht kopiert werden: " + ec.message(), forms::vbCritical,
                      std::string("Achtung"));
    return !ec;
}

bool gleicheDatei(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);  // false when either is missing
}

// Builds the new plan file and block file in neu from the template.
bool aufbauen(const NeueDateien& neu, const std::string& vorlage, int32_t planBeginn, int32_t planEnde)
{
    Kanal psg(neu.psg, core::DBZugriffRandom);
    Kanal psf(neu.psf, core::DBZugriffBinaer);
    Kanal qPsg(vorlage + ".PSG", core::DBZugriffRandomLesen);
    Kanal qPsf(vorlage + ".PSF", core::DBZugriffBinaerLesen);
    if (psg.nr == 0 || psf.nr == 0 || qPsg.nr == 0 || qPsf.nr == 0)
        return false;
    // The template's texts are read from memory: its block file is read
    // once, as it stands when the copy begins. It stays open shared, so
    // another process may write it meanwhile; the copy is of that moment's
    // bytes, as a plain copy of the files would be.
    core::DB_Lesesitzung vorlageTexte(qPsf.nr);
    // The new files are written in one pass each once they are complete.
    core::DB_Schreibsitzung psgSitzung(psg.nr), psfSitzung(psf.nr);
    for (const auto& f : kAnker)
        if (!project::PSGKopf_SetLong(psg.nr, f, 0))
            return false;
    if (!project::PSGKopf_SetLong(psg.nr, project::PSGKopf::PlanBeginn, planBeginn) ||
        !project::PSGKopf_SetLong(psg.nr, project::PSGKopf::PlanEnde, planEnde))
        return false;
    for (const auto& f : kAnkerWeitere)
        if (!project::PSGKopf_SetLong(psg.nr, f, 0))
            return false;
    // The new plan file is a copy of the template's: its record i is the
    // template's record i, all read in one go.
    const std::string vorlageSaetze = core::DB_GetSaetze(qPsg.nr, 21, psg.letzter - 20, kSatzLaenge);
    std::string z;
    for (int32_t i = 21; i <= psg.letzter; ++i) {
        const char* q = vorlageSaetze.data() + std::size_t(i - 21) * kSatzLaenge;
        z.assign(q, std::size_t(kSatzLaenge));
        core::SatzDaten qd(q, std::size_t(kSatzLaenge));
        core::SatzPuffer zw(z.data(), z.size());
        const std::string qNr = core::SF_GetText(qd, 0, 10);
        const std::string& zNr = qNr;
        for (const auto& [offset, art] : kTextKetten) {
            int32_t start = core::SF_GetI32(qd, offset);
            std::string kennung(1, art);
            core::DB_FolgedatenCopy(start, kTextBlockLaenge, kennung, kVorlageMaxBloecke, qNr, qPsf.nr, qPsf.letzter,
                                    zNr, psf.nr, psf.letzter);
            core::SF_PutI32(zw, offset, start);
        }
        project::SatzSchreiben(psg.nr, i, kSatzLaenge, z);
    }
    int32_t links = project::PSGKopf_GetLong(qPsg.nr, project::PSGKopf::LinksStart);
    std::string kennung = " ";
    core::DB_FolgedatenCopy(links, kKettenNutzlast, kennung, kVorlageMaxBloecke, "", qPsf.nr, qPsf.letzter, "",
                            psf.nr, psf.letzter);
    if (!project::PSGKopf_SetLong(psg.nr, project::PSGKopf::LinksStart, links > 0 ? links : 0))
        return false;
    psfSitzung.Abschliessen();
    psgSitzung.Abschliessen();
    return true;
}

// A file error while building is reported; the plan is not touched yet.
bool aufbauenGemeldet(const NeueDateien& neu, const std::string& vorlage, int32_t planBeginn, int32_t planEnde)
{
    try {
        return aufbauen(neu, vorlage, planBeginn, planEnde);
    } catch (const base::RuntimeError& e) {
        forms::MsgBox("Die Vorlage '" + vorlage + "' konnte nicht übernommen werden: " + e.description(),
                      forms::vbCritical, std::string("Achtung"));
        return false;
    }
}

} // namespace

VorlageKopieErgebnis PlanVorlageUebernehmen(const std::string& gewaehlteDatei, const std::string& aktProjekt,
                                            OffenerPlan plan, bool& vorlageHatPSGZ)
{
    vorlageHatPSGZ = false;
    const std::string vorlage = SpArQuellBasis(gewaehlteDatei);
    const std::string eigenePSG = aktProjekt + ".PSG", eigenePSF = aktProjekt + ".PSF";
    if (gleicheDatei(vorlage + ".PSG", eigenePSG) || gleicheDatei(gewaehlteDatei, eigenePSG)) {
        forms::MsgBox("Die Datei '" + gewaehlteDatei +
                          "' ist der SiGe-Plan dieses Projektes und kann nicht als Vorlage dienen.",
                      forms::vbExclamation, std::string("Achtung"));
        return VorlageKopieErgebnis::Abgelehnt;
    }
    if (!istPlanDatei(vorlage + ".PSG")) {
        forms::MsgBox("Die Datei '" + vorlage + ".PSG' ist kein SiGe-Plan und kann nicht als Vorlage dienen.",
                      forms::vbExclamation, std::string("Achtung"));
        return VorlageKopieErgebnis::Abgelehnt;
    }
    if (!fs::is_regular_file(vorlage + ".PSF")) {
        // Opening it would make an empty one in the template's folder.
        forms::MsgBox("Die Datei '" + vorlage + ".PSF' der Vorlage fehlt.", forms::vbExclamation,
                      std::string("Achtung"));
        return VorlageKopieErgebnis::Abgelehnt;
    }
    const project::PSGKopfSatz kopf(plan.PSGKan, project::PSGKopf::PlanBeginn.satz);
    const int32_t beginn = kopf.Long(project::PSGKopf::PlanBeginn);
    const int32_t ende = kopf.Long(project::PSGKopf::PlanEnde);

    NeueDateien neu{aktProjekt + "~neu.PSG", aktProjekt + "~neu.PSF", aktProjekt + "~neu.PSGZ"};
    wegraeumen(neu.psg);
    wegraeumen(neu.psf);
    wegraeumen(neu.psgz);
    std::error_code ec;
    vorlageHatPSGZ = fs::is_regular_file(vorlage + ".PSGZ", ec);
    bool fertig = core::D_FileCopy(vorlage + ".PSG", neu.psg) && eigeneKopie(eigenePSF, neu.psf) &&
                  (!vorlageHatPSGZ || core::D_FileCopy(vorlage + ".PSGZ", neu.psgz)) &&
                  aufbauenGemeldet(neu, vorlage, beginn, ende);
    if (!fertig) {
        vorlageHatPSGZ = false;
        return VorlageKopieErgebnis::Fehlgeschlagen;
    }

    core::DB_Close(plan.PSGKan, plan.psgWarOffen);
    core::DB_Close(plan.PSFKan, plan.psfWarOffen);
    // The new block file first: with the old plan file it only holds
    // blocks nobody references.
    fs::rename(neu.psf, eigenePSF, ec);
    if (!ec)
        fs::rename(neu.psg, aktProjekt + ".PSG", ec);
    if (!ec && vorlageHatPSGZ)
        fs::rename(neu.psgz, aktProjekt + ".PSGZ", ec);
    if (ec) {
        forms::MsgBox("Der SiGe-Plan konnte nicht ersetzt werden: " + ec.message(), forms::vbCritical,
                      std::string("Achtung"));
        fertig = false;
    }
    std::string psgName = eigenePSG, psfName = eigenePSF;
    core::DB_Open(psgName, plan.psgZugriff, plan.PSGKan, plan.PSGInd, plan.psgWarOffen);
    core::DB_Open(psfName, core::DBZugriffBinaer, plan.PSFKan, plan.PSFInd, plan.psfWarOffen);
    if (plan.PSGKan == 0 || plan.PSFKan == 0)
        base::raiseError(75, "reopen " + aktProjekt);
    return fertig ? VorlageKopieErgebnis::Kopiert : VorlageKopieErgebnis::Fehlgeschlagen;
}

void SGBZPlanBearb02Frm::GesamtesProjektKopieren()
{
    if (PSGInd >= 21 && forms::MsgBox("Die Positionen des bestehenden Projektes werden dabei gelöscht!",
                                      forms::vbOKCancel + forms::vbCritical + forms::vbDefaultButton2,
                                      std::string("Achtung")) != forms::vbOK)
        return;
    const std::string datei =
        PlanDateiWaehlen({false, 4100, core::glPrjPf, "Vorlageprojekt auswählen", "Alle Dateien(*.PSG)|*.PSG", {}, {}});
    if (datei.empty())
        return;
    SetCellEditor(2);
    bool mitPSGZ = false;
    const VorlageKopieErgebnis erg = PlanVorlageUebernehmen(
        datei, projekt_,
        OffenerPlan{PSGKan, PSGInd, psgWasOpen_, PSFKan, PSFInd, psfWasOpen_, core::DBZugriffRandomSperre}, mitPSGZ);
    zeilen_.PSGKan = PSGKan;
    zeilen_.PSGInd = PSGInd;
    if (erg != VorlageKopieErgebnis::Kopiert) {
        SetCellEditor(1);  // the plan is as it was
        return;
    }

    // The free-column captions are the template's now; the window writes
    // its own back when it closes, so it takes them over.
    FreieSpaltenLesen();
    for (int i = 0; i < 3; ++i) {
        SS(0).SetText(18 + i, 0, base::Variant(FreieSpBez[i]));
        SS(0).SetText(18 + i, KopfZeile2, base::Variant(FreieSpalteBeschreibung(i)));
        SS(0).setCol(18 + i);
        // "&" stands for no caption, as a plan stores an empty one.
        SS(0).setColHidden(FreieSpBez[i] == "&");
    }

    BZP.RemoveAllDrawingObjects();
    BZP.RemoveAllBeziehungen();
    BZP.RemoveAllTasks();
    BZP.Redraw();
    InitPlanBeginnEnde(PSGKan, PSGInd, PlanBeginn, PlanEnde);
    zeilen_.PlanBeginn = PlanBeginn;
    plantrel::Day beginn = PlanBeginn, ende = PlanEnde;
    BZP.SetDateTime(beginn, ende);
    SS(0).setMaxRows(std::max<int32_t>(PSGInd - 20, 0));
    BZP.setNumRows(SS(0).MaxRows() + 1);
    if (FormBereit == -1) {
        zeilen_.ShowAllPSGSaetze();
        PlanKanaele k{PSGKan, PSFKan, &PSFInd};
        LoadLinks(k, LinksBloecke, BZP);
        if (mitPSGZ)
            DrawingObjectsGetPut(1, projekt_ + ".PSGZ", BZP);
    }
    SichtbareZeilen = ui::SS_VisibleRows(SS(0), 2);
    if (SS(0).MaxRows() >= 1) {
        SS(0).setRow(1);
        SS(0).setCol(4);
        SS(0).setAction(grid::ActionActiveCell);
    }
    SetCellEditor(1);
    ShowExcelImportMenu();
}

} // namespace plan
