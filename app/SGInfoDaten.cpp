// About-box data: version text and rows.
#include "app/SGInfoDaten.h"

#include "app/KorvaneVersion.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/base/Format.h"
#include "platform/base/Variant.h"
#include "platform/files/FileSystem.h"
#include "platform/print/Printer.h"

#include <cmath>

namespace app {

// Supplies the about box with its content and prints it. KorvaneVersion gives the build's numbers
// and texts; InfoZeilen turns them into captioned rows and completes the last one through
// VersionsText, which appends the program file's date. SGInfoDrucken takes such rows from its
// caller, without building them itself, and lays them out on the printer.
VersionsDaten KorvaneVersion()
{
    return {KORVANE_VERSION_MAJOR,
            KORVANE_VERSION_MINOR,
            KORVANE_VERSION_REVISION,
            "Zelm Custra - SiGe-Koordination",
            "Copyright (C) ING. ZELM - Die Quillmarode GmbH",
            "ING. ZELM - Die Quillmarode GmbH",
            "Custra ist eine Marke der ING. ZELM - Die Quillmarode GmbH",
            "Zelm Custra"};
}

std::string VersionsText(std::int16_t major, std::int16_t minor, std::int16_t revision,
                         std::optional<double> dateiDatum)
{
    std::string t = std::to_string(major) + "." + base::Format(base::Variant(minor), "00") + "." +
                    base::Format(base::Variant(revision), "000");
    if (dateiDatum) {
        double d = *dateiDatum;
        // Dates are day counts with the time as the fraction, so a whole number means midnight:
        // 46000.0 prints the date alone, 46000.5 the date with noon.
        bool mitternacht = d == std::floor(d);
        t += "   (" + base::Format(base::Variant::date(d), mitternacht ? "Short Date" : "General Date") + ")";
    }
    return t;
}

std::array<InfoZeile, 6> InfoZeilen(const VersionsDaten& v, const std::string& exePf, const std::string& programmId)
{
    // The longer captions carry fewer tabs, which brings the printed values roughly into one
    // column. The last row starts with an empty value, which remains if the file date cannot be
    // read.
    std::array<InfoZeile, 6> z{{{"Dateibeschreibung ", v.FileDescription, 2},
                                {"eingetragenes Copyright ", v.LegalCopyright, 1},
                                {"Firmenname ", v.CompanyName, 2},
                                {"geschützte Warenzeichen ", v.LegalTrademarks, 1},
                                {"Produktname ", v.ProductName, 2},
                                {"Interne Version ", "", 3}}};
    try {
        // The Windows name first; an installation here names the program
        // without extension.
        std::string datei = exePf + programmId + ".EXE";
        // The name without extension is not tested here: if that file is missing as well, the
        // error raised while reading its date ends in the handler below.
        if (files::Dir(datei).empty())
            datei = exePf + programmId;
        double d = files::FileDateTime(datei);
        z[5].Wert = VersionsText(v.Major, v.Minor, v.Revision, d);
    } catch (const base::RuntimeError&) {
        // The program file is not where the box expects it: the row stays empty.
    }
    return z;
}

void SGInfoDrucken(print::Printer& printer, const std::array<InfoZeile, 6>& zeilen, const std::string& font)
{
    auto zeile = [&](const std::string& text) {
        printer.setCurrentX(1000);
        printer.Print(base::Trim(text));
    };
    printer.setCurrentY(500);
    printer.setFontName(font);
    printer.setFontSize(12);
    printer.setFontBold(true);
    printer.Print();
    printer.Print();
    printer.setFontSize(12);
    printer.setFontBold(true);
    zeile("Programminfo");
    printer.setFontSize(10);
    printer.setFontBold(false);
    // The rows print in the 10 point normal font set just above, after the bold heading; the font
    // settings hold for every line until they are changed.
    for (const auto& z : zeilen)
        zeile(z.Caption + std::string(static_cast<std::size_t>(z.Tabs), '\t') + z.Wert);
    printer.Print();
    printer.Print();
    zeile(std::string(100, '-'));
    printer.setFontSize(8);
    zeile("ZELM Quillmarode: " + base::Format(base::Variant::date(base::Date()), "Long Date") + " / " +
          base::Format(base::Variant::date(base::Time()), "Long Time"));
    printer.EndDoc();
}

} // namespace app
