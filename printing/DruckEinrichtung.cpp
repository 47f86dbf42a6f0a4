/*
 * Prepares a print object and runs one document through it. SetDruckKopf fills in missing header
 * texts, hands over the header and ends with SetDruckFuss, which builds the footer from the global
 * settings in core. DruckLaufAusfuehren then passes the standard settings, starts the document and
 * lets the caller's function print the rows. It sets neither header nor footer, so those calls
 * have to come before it. The globals are read at each call, so a changed setting counts from the
 * next call on.
 */
#include "printing/DruckEinrichtung.h"

#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Variant.h"
#include "platform/forms/PrintSettingsBag.h"
#include "platform/forms/Runtime.h"
#include "printserver/PrevoraCls.h"

#include <cstdio>

namespace printing {

namespace {
constexpr std::int32_t kStandardKopfText = 35; // printer text: the header's default line
}

std::vector<std::array<std::string, 2>> KopfVars(std::string& Firma, std::string& KopfText1,
                                                 const std::string& ProjBez1, const std::string& ProjBez2,
                                                 const std::string& Titel1, const std::string& Titel2)
{
    // Firma and KopfText1 are the caller's own strings: a default filled in here stays there, and
    // a second call with them keeps it.
    if (Firma.empty())
        Firma = core::gFirmenname;
    if (KopfText1.empty())
        KopfText1 = lang::Sprache().ResP(kStandardKopfText);
    // The rows hold copies, so later changes to the arguments do not reach them. <Bez> repeats
    // ProjBez1, and <Gewerk> is always blank.
    return {
        {"<Firma>", Firma},
        {"<KopfText1>", KopfText1},
        {"<ProjBez1>", ProjBez1},
        {"<ProjBez2>", ProjBez2},
        {"<Titel1>", Titel1},
        {"<Titel2>", Titel2},
        {"<Bez>", ProjBez1},
        {"<#LOGO>", core::glPPLogoFile},
        {"<#KADR>", core::glPPZusAdr},
        {"<Gewerk>", ""},
    };
}

void SetDruckKopf(prevora::PrevoraCls& pp, std::string& Titel1, std::string& Titel2, std::string& Druckkopfname,
                  std::string& Firma, std::string& KopfText1, std::string& ProjBez1, std::string& ProjBez2,
                  prevora::PREVORA_FUSSZEILE FussArt)
{
    if (Druckkopfname.empty())
        Druckkopfname = "Standard_01";
    auto vars = KopfVars(Firma, KopfText1, ProjBez1, ProjBez2, Titel1, Titel2);
    // The parts are joined without a separator, so the one between folder and file must already be
    // in the globals.
    pp.setDruckkopfdatei(core::glExePf + core::glPPDruckKopfFile + ".dkf");
    pp.setDruckkopfname(Druckkopfname);
    pp.SetKopfVars(vars);
    SetDruckFuss(pp, FussArt);
}

std::string VersionText(int major, int minor)
{
    char buf[32];
    // %02d sets a minimum width, not a maximum: 4 and 12 give "4.12", 4 and 100 give "4.100". Two
    // ints of any size fit into the 32 bytes.
    std::snprintf(buf, sizeof buf, "%d.%02d", major, minor);
    return buf;
}

void SetDruckFuss(prevora::PrevoraCls& pp, prevora::PREVORA_FUSSZEILE FussArt)
{
    pp.setFußZeile(FussArt);
    // The project's name, not the path of its folder.
    std::string projekt;
    // With glDrPrj off, the empty text is still passed on and replaces an earlier project name.
    if (core::glDrPrj) {
        projekt = core::AktProjekt;
        // Both kinds of slash count: "C:\Daten\Halle7" becomes "Halle7", and a name without any
        // slash stays whole. The path must not end in a slash, or nothing is left.
        const auto slash = projekt.find_last_of("/\\");
        if (slash != std::string::npos)
            projekt.erase(0, slash + 1);
    }
    pp.setProjekt(projekt);
    pp.setUsDaZe(GetUsDaZe());
    pp.setProgram(core::gProgName);
    pp.setVer(VersionText(forms::App().Major, forms::App().Minor));
}

std::string GetUsDaZe()
{
    // Separators appear only between parts that are switched on: user and time give "user /
    // hh:mm", the date alone has neither " / " nor " - ", and with all three off the result is
    // empty.
    std::string s;
    if (core::glDrUID) {
        s = core::glUsr;
        if (core::glDrDat || core::glDrZeit)
            s += " / ";
    }
    if (core::glDrDat) {
        s += base::Format(base::Variant::date(base::Date()), "dd.mm.yyyy");
        if (!core::glDrZeit)
            return s;
        s += " - ";
    }
    if (core::glDrZeit)
        s += base::Format(base::Variant::date(base::Time()), "Short Time");
    return s;
}

forms::PrintSettingsBag GetDruckEinstellungen(bool PrintWaterMark)
{
    forms::PrintSettingsBag bag;
    bag.WriteProperty("StdDruckFont", base::Variant(core::glPPFont));
    // Passed as a 16-bit -1 or 0, the Visual Basic form of True and False, unlike the plain bool
    // of the other switches.
    bag.WriteProperty("CenterPrinting", base::Variant(std::int16_t(core::glPPBund ? -1 : 0)));
    bag.WriteProperty("WaterMarkPicture", base::Variant(core::glPPWaZeFile));
    bag.WriteProperty("PrintWaterMark", base::Variant(PrintWaterMark));
    bag.WriteProperty("ExportPath", base::Variant(core::glDruDokPf));
    bag.WriteProperty("EnableHelp", base::Variant(true));
    // Archived documents go where the print-file viewer opens, so that
    // they are found again there.
    bag.WriteProperty("ArchivPath", base::Variant(core::glDruDokPf));
    return bag;
}

void SetDruckEinstellungen(prevora::PrevoraCls& pp, bool PrintWaterMark)
{
    pp.InitStdSettings(GetDruckEinstellungen(PrintWaterMark));
}

bool DruckLaufAusfuehren(prevora::PrevoraCls& pp, prevora::PREVORA_PREVIEWMODE modus, std::int16_t erste,
                         const std::string& titel, const std::string& ausrichtung,
                         const std::function<void(prevora::PrevoraCls&)>& zeilen)
{
    SetDruckEinstellungen(pp, true);
    // On false nothing has been started, so neither EndDoc nor Reset is called.
    if (!pp.StartDoc(modus, erste, titel, ausrichtung, prevora::TYPE_NORMAL))
        return false;
    try {
        zeilen(pp);
    } catch (...) {
        // A half-built document is thrown away; the error goes on to the
        // program's error message.
        pp.Reset();
        // Rethrows the original error unchanged, so EndDoc is never reached for a failed run.
        throw;
    }
    // Stands outside the try block: an error from EndDoc itself reaches the caller without a
    // Reset.
    pp.EndDoc();
    return true;
}

} // namespace printing
