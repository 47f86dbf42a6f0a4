// The set-up that every print run of the main program shares: the print
// header (library, layout, the ten header variables), the footer texts and
// the standard settings handed to the print server.
//
// A print run: create the print object (and the legend object with
// SetPPReferenz when the list has a legend), set the page geometry, gLegKey
// and gLegWerte, call SetDruckKopf (or SetDruckFuss alone), then
// SetDruckEinstellungen(pp, true), StartDoc and, only when it returned true,
// the rows and EndDoc (DruckLaufAusfuehren does these last steps).
//
// Text arguments are in and out: an empty one that has a default holds the
// default afterwards. Errors of the print object reach the caller.
#pragma once

#include "printserver/PrevoraTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace forms {
class PrintSettingsBag;
}
namespace prevora {
class PrevoraCls;
}

namespace printing {

// The ten header variables (placeholder, value) in their fixed row order
// (row 1 at index 0).
std::vector<std::array<std::string, 2>> KopfVars(std::string& Firma, std::string& KopfText1,
                                                 const std::string& ProjBez1, const std::string& ProjBez2,
                                                 const std::string& Titel1, const std::string& Titel2);

void SetDruckKopf(prevora::PrevoraCls& pp, std::string& Titel1, std::string& Titel2, std::string& Druckkopfname,
                  std::string& Firma, std::string& KopfText1, std::string& ProjBez1, std::string& ProjBez2,
                  prevora::PREVORA_FUSSZEILE FussArt);
// Footer kind and the texts of the standard footer: project (when
// glDrPrj), user/date/time, product name and version "4.07".
void SetDruckFuss(prevora::PrevoraCls& pp, prevora::PREVORA_FUSSZEILE FussArt);
// User, date and time as the footer settings switch them on:
// "user / dd.mm.yyyy - hh:mm", each part optional.
std::string GetUsDaZe();
// The standard settings of a print run: StdDruckFont, CenterPrinting,
// WaterMarkPicture, PrintWaterMark, ExportPath, EnableHelp, ArchivPath.
forms::PrintSettingsBag GetDruckEinstellungen(bool PrintWaterMark);
void SetDruckEinstellungen(prevora::PrevoraCls& pp, bool PrintWaterMark);
// The last steps of a print run: the standard settings with the watermark,
// StartDoc and, only when it returned true, the rows and EndDoc. A row
// printer that fails throws the half-built document away (Reset) and its
// error goes on to the caller. Returns whether the document was started.
bool DruckLaufAusfuehren(prevora::PrevoraCls& pp, prevora::PREVORA_PREVIEWMODE modus, std::int16_t erste,
                         const std::string& titel, const std::string& ausrichtung,
                         const std::function<void(prevora::PrevoraCls&)>& zeilen);

// "major.minor" with two minor digits (4, 7 give "4.07").
std::string VersionText(int major, int minor);

} // namespace printing
