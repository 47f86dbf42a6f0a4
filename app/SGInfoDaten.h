// The data of the about box: the program's version data as the build sets
// it, the version row text ("4.00.012   (15.12.2026 10:20:30)") and the six
// rows that the box shows and prints.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace print {
class Printer;
}

namespace app {

// The product data of our binaries; numbers from the build.
struct VersionsDaten {
    std::int16_t Major;
    std::int16_t Minor;
    std::int16_t Revision;
    std::string FileDescription;
    std::string LegalCopyright;
    std::string CompanyName;
    std::string LegalTrademarks;
    std::string ProductName;
};
// The data of Korvane as built.
VersionsDaten KorvaneVersion();

// Major, ".", minor as "00", ".", revision as "000" (more digits when
// larger), then "   (" + the date and time in the general date form (the
// time left out at midnight) + ")" when a file date is given.
std::string VersionsText(std::int16_t major, std::int16_t minor, std::int16_t revision,
                         std::optional<double> dateiDatum);

// One row of the box: caption (ending in a blank), value, tabs in print.
struct InfoZeile {
    std::string Caption;
    std::string Wert;
    int Tabs;
};
// The six rows for the version data; the version row is empty when the
// program file <exePf><programmId>.EXE cannot be found.
std::array<InfoZeile, 6> InfoZeilen(const VersionsDaten& v, const std::string& exePf,
                                    const std::string& programmId);

// Prints the about page on printer (twips): two empty lines, the heading
// "Programminfo", one line per row (caption, its tabs, value), two empty
// lines, 100 "-" and the footer with today's long date and time, each line
// at x = 1000 trimmed of blanks; then ends the document. Printer errors
// reach the caller, which reports them.
void SGInfoDrucken(print::Printer& printer, const std::array<InfoZeile, 6>& zeilen, const std::string& font);

} // namespace app
