// What a printer's driver answers about itself: the papers with their
// numbers, names and sizes, the paper sources, duplex, colour and collate
// support, the default settings block with its field mask, and the driver,
// port, status, location and comment the print dialog shows.
//
// CUPS destinations are asked through the scheduler (media and
// media-source attributes); every query has a time limit, so that a
// printer that does not answer makes the query fail instead of blocking the
// dialog. The PDF printer offers the whole paper table and one automatic
// source.
//
// Sizes are tenths of a millimetre, in portrait terms (width <= height for
// the classic papers).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace print {

// One paper: its number (the settings block's paper code), its name and
// its portrait size.
struct PrinterPaper {
    int number = 0;
    std::string name;
    int width = 0;
    int height = 0;
};

// One paper source: its bin code (1 upper, 2 lower, 3 middle, 4 manual,
// 5 envelope, 7 automatic, 11 large capacity, 15 main, 256 and up the
// printer's own) and its name.
struct PaperSource {
    int code = 0;
    std::string name;
    std::string keyword; // what CUPS calls it ("top", "tray-1"); "" for the PDF printer
};

// The field bits of a settings block: which fields the driver supports.
namespace field {
inline constexpr std::uint32_t orientation = 0x1;
inline constexpr std::uint32_t paperSize = 0x2;
inline constexpr std::uint32_t scale = 0x10;
inline constexpr std::uint32_t copies = 0x100;
inline constexpr std::uint32_t defaultSource = 0x200;
inline constexpr std::uint32_t printQuality = 0x400;
inline constexpr std::uint32_t color = 0x800;
inline constexpr std::uint32_t duplex = 0x1000;
inline constexpr std::uint32_t ttOption = 0x4000;
inline constexpr std::uint32_t collate = 0x8000;
} // namespace field

// The public fields of a printer settings block with its field mask.
struct DeviceSettings {
    std::uint32_t fields = 0;
    std::int16_t paperSize = 9;      // paper number
    std::int16_t orientation = 1;    // 1 portrait, 2 landscape
    std::int16_t defaultSource = 7;  // bin code
    std::int16_t copies = 1;
    std::int16_t duplex = 1;         // 1 simplex, 2 long edge, 3 short edge
    std::int16_t printQuality = 600; // dots per inch, or -1 draft .. -4 high
    std::int16_t collate = 0;        // 1 collated copies
    std::int16_t scale = 100;        // percent
    std::int16_t color = 1;          // 1 monochrome, 2 colour
    std::int16_t ttOption = 2;       // 1 as bitmaps, 2 downloaded, 3 substituted
};

// The scheduler's state of a printer.
enum class PrinterState : int { Idle, Printing, Stopped };

struct PrinterCapabilities {
    std::string deviceName;
    std::string driverName;  // "CUPS" or "PDF"
    std::string port;        // device URI, "FILE:" for the PDF printer
    std::string model;       // make and model (the dialog's "Typ")
    std::string location;
    std::string comment;
    PrinterState state = PrinterState::Idle;
    std::string stateMessage; // the scheduler's last message, "" when none
    std::vector<PrinterPaper> papers;   // in the driver's order
    std::vector<PaperSource> sources;   // in the driver's order
    bool duplex = false;
    bool color = false;
    bool collate = false;
    DeviceSettings defaults;  // the printer's own settings, fields = what it supports
};

// The time a query of a printer may take before it counts as failed.
inline constexpr int queryTimeoutMs = 2000;

// The capabilities of the printer with that device name; nullopt when no
// such printer exists, the scheduler cannot be reached or a query ran out
// of time.
std::optional<PrinterCapabilities> printerCapabilities(std::string_view deviceName);

// The paper number of a CUPS media name (PWG "iso_a4_210x297mm" or the
// classic "A4"); 0 when the table does not know it.
int paperNumberOfMedia(std::string_view media);
// The bin code of a CUPS media-source keyword; 0 when the table does not
// know it.
int binCodeOfSource(std::string_view keyword);

} // namespace print
