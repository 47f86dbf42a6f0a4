// The enumerations and records of the print server's automation interface,
// with the numbers its clients pass. Measures are tenths of a millimetre.
#pragma once

#include <cstdint>

namespace prevora {

// Gives the print server's settings, flags and errors fixed numbers on a signed 32-bit base, so an
// integer from a client converts straight to a name and back. Renumbering a value would change
// what existing callers ask for. Two kinds of set occur: plain choices, of which one is passed at
// a time, and sets of single bits that can be joined. The header holds data only; its one record
// and its text constant carry no logic.
enum PREVORA_PREVIEWMODE : std::int32_t {
    PREV_MODE_DRUCKER = 0,
    PREV_MODE_BILDSCHIRM = -1,
    PREV_MODE_NONE = 2,
    PREV_MODE_BILDSCHIRM_INVISIBLE = 3,
};

// Counting starts at 1, so a zeroed variable names no region.
enum PREVORA_DRUCKBEREICH : std::int32_t {
    DRUCK_BEREICH_KOPF = 1,
    DRUCK_BEREICH_LEGENDE = 2,
    DRUCK_BEREICH_FUSS = 3,
    DRUCK_BEREICH_NORMAL = 4,
};

enum PREVORA_AUSRICHTUNG : std::int32_t {
    AUSRICHTUNG_links = 1,
    AUSRICHTUNG_RECHTS = 2,
    AUSRICHTUNG_ZENTRIERT = 3,
    AUSRICHTUNG_DEZIMAL = 4,
};

// Not interchangeable with the brush styles below: transparent is 5 here and 1 there.
enum PREVORA_PenStyles : std::int32_t {
    psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, pDashDotDot = 4, psTransparent = 5, psInsideSolid = 6,
};

enum PREVORA_BrushStyles : std::int32_t {
    bsSolid = 0, bsTransparent = 1, bsHorzLine = 2, bsVerLine = 3, bsDiagonalUp = 4, bsDiagonalDown = 5,
    bsCross = 6, bsDiagonalCross = 7,
};

enum PREVORA_MARGINMODE : std::int32_t { SET_MINDRUCKBEREICH = 0, SET_RECHTENRAND = 1 };

// Single bits from 8 upwards, so options add up without overlap: 8 | 128 is 136. The result of |
// is an integer and needs a cast back to the enumeration.
enum PRINTDLG_FLAGS_EX : std::int32_t {
    PRINT_DECKBLÄTTER = 8,
    PRINT_ERSTE_SEITE_ANDERS = 16,
    SHOW_DECKBLÄTTER_PANEL = 32,
    SHOW_ERSTESEITE_PANEL = 64,
    SHOW_SCREEN_BUTTON = 128,
    DISABLE_PRINTER_SELECTION = 256,
    HIDE_SCREEN_BUTTON = 512,
};

enum PREVORA_ELEMENTS : std::int32_t {
    BUTTON_OPTIONEN = 1,
    OPTION_SEITE_EINRICHTEN = 2,
    OPTION_DRUCKER_EINRICHTEN = 4,
    OPTION_DOKUMENTSTRUKTUR = 8,
    OPTION_NACH_TEXT_SUCHEN = 16,
    OPTION_DOKUMENT_EXPORTIEREN = 32,
    OPTION_DOKUMENT_SENDEN = 64,
    OPTION_DOKUMENT_ARCHIVIEREN = 128,
};

enum PREVORA_ERRORS : std::int32_t {
    ERROR_SUCCESS = 0,
    ERROR_INVALID_PREVIEWHANDLE = 1,
    ERROR_INVALID_DRUCKBEREICH = 2,
    ERROR_INVALID_PROPERTY_VALUE = 4,
    ERROR_LEFTMARGIN_IN_UNPRINTABLE_AREA = 8,
    ERROR_RIGHTMARGIN_IN_UNPRINTABLE_AREA = 16,
    ERROR_TOPMARGIN_IN_UNPRINTABLE_AREA = 32,
    ERROR_BOTTOMMARGIN_IN_UNPRINTABLE_AREA = 64,
    ERROR_CANNOT_SET_PAPERBIN = 128,
    ERROR_PRINTER_NOT_AVAILABLE = 256,
    ERROR_PRINTER_NOT_RESPONDING = 512,
    ERROR_ALREADY_PRINTING = 1024,
    ERROR_DEVICE_INCAPABLE = 2048,
    ERROR_UNKNOWN = 4096,
    ERROR_PICTURE_NOT_FOUND = 8192,
    ERROR_PRINTER_NAME_INVALID = 16384,
};

enum PREVORA_TEXTTYPE : std::int32_t { TT_NONE = 0, TT_HEADER1 = 1, TT_HEADER2 = 2, TT_HEADER3 = 3, TT_HEADER4 = 4 };

enum PREVORA_PAGETYPE : std::int32_t {
    TYPE_NORMAL = 0, TYPE_TOC = 1, TYPE_INDEX = 2, TYPE_EMPTY = 3, TYPE_FOOTER_ONLY = 4, TYPE_HEADER_ONLY = 5,
};

enum PREVORA_FUSSZEILE : std::int32_t { PP_KEIN_FUSS = 0, PP_STANDARD_FUSS = 1, PP_NUR_GEDR_FUSS = 2 };

enum PREVORA_PRINTDOCFLAGS : std::int32_t { PF_VERWENDE_PARAMETER = 0, PF_LETZE_EINSTELLUNGEN = 1 };

enum PREVORA_TOCDOTLINE : std::int32_t { DL_NONE = 1, DL_DOT = 2, DL_DASH = 3, DL_LINE = 4 };

enum PREVORA_DOCTYPE : std::int32_t { DOCTYPE_PDF = 1, DOCTYPE_ZDD = 2 };

// For 0 to 8 the column is the value modulo 3, but the bottom row (3 to 5) comes before the middle
// one (6 to 8). 9 and 10 have no name.
enum PREVORA_PIC_ALIGN : std::int32_t {
    LeftTop = 0, CenterTop = 1, RightTop = 2, LeftBottom = 3, CenterBottom = 4, RightBottom = 5,
    LeftMiddle = 6, CenterMiddle = 7, RightMiddle = 8, Stretch = 11,
};

struct PREVORA_POINT {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

// The marker that heading output carries: "%PDFHdr|" level "|" heading text.
inline constexpr const char* kPdfOutlineTag = "%PDFHdr|";

} // namespace prevora
