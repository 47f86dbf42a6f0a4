// The automation interface of Textora: the 184 members of TextoraCls in
// interface order (dispatch id = position), with their kind, their
// arguments and defaults and whether they need the loaded editor (G), and
// the 16 events. The one table drives the server's dispatch and the
// client's proxy, so both always agree on order, defaults and the guard.
//
// Argument list of a slot: one item per argument, separated by
// ",": a type letter (S text, L 32-bit, I 16-bit, B Boolean, V Variant,
// A byte array, O object), then "=value" for an optional argument with its
// default ("S=" an empty text, "B=-1" True), "?" for an optional argument
// left out, nothing for a required one; a leading "&" marks a by-reference
// argument that comes back.
#pragma once

#include "platform/com/Dispatch.h"

#include <cstdint>
#include <string_view>

namespace textserver {

enum class SlotKind : std::uint8_t { Method, Get, Let };

struct SlotInfo {
    std::int16_t pos;       // dispatch id, 1 to 184
    std::string_view name;  // member name
    SlotKind kind;
    bool guarded;           // G: nothing before the editor has loaded
    std::string_view args;  // argument list (see above)
    char result;            // result type letter as in args; '-' none
};

inline constexpr int kSlotCount = 184;

// The slot at a dispatch id; nullptr outside 1 to 184.
const SlotInfo* slotInfo(int dispid);
// The dispatch id of a member and kind ("SelStart", Let); 0 when none.
int slotId(std::string_view name, SlotKind kind);
// The invoke kind a slot is reached with.
com::InvokeKind invokeKindOf(SlotKind kind);

// Fills args up to the slot's arguments: left-out optional ones get their
// default (or stay missing where the default is "left out"), and the
// by-reference marks are set. A required argument missing raises 449; more
// arguments than the slot has 450.
void completeArgs(const SlotInfo& slot, com::Args& args);

// The empty value a guarded member returns before the editor has loaded:
// 0, False, an empty text or no object by the member's result type
// (Find: -1).
com::Value guardValue(const SlotInfo& slot);

// Events of the event interface, dispatch id = event id.
enum TextoraEvent : std::int32_t {
    EvError = 1,
    EvOnUpdateVarValue = 2,
    EvOnClosed = 3,
    EvOnInsertTextModule = 4,
    EvOnSaveDocument = 5,
    EvOnSaveDocumentAs = 6,
    EvOnOpenDocument = 7,
    EvOnNewDocument = 8,
    EvOnDocumentSaved = 9,
    EvOnDocumentLoaded = 10,
    EvBeforeLoadingText = 11,
    EvOnChangeAdrMatch = 12,
    EvBeforePrintingLetter = 13,
    EvAfterLetterPrinted = 14,
    EvOnLettersPrinted = 15,
    EvUserEvent = 16,
};

// Registration of the class.
inline constexpr const char* kTextoraProgId = "Textora.TextoraCls";
inline constexpr const char* kTextoraClsid = "{C745FDD0-CB70-4914-8FDB-84247320B96A}";

// Enumerations of the type library.
enum TEXTORA_WINDOWSTATE : std::int32_t { WindowState_Normal = 0, WindowState_Minimized = 1, WindowState_Maximized = 2 };
enum TEXTORA_DOC_VIEWMODE : std::int32_t { Normal_View = 0, Centered_View = 2 };
enum TEXTORA_SCREEN_ELEMENT : std::int32_t {
    Toolbar = 1, StyleBar = 2, Ruler = 4, StatusBar = 8, Textcontrol = 16, Magnifier = 32
};
enum TEXTORA_MENU_ELEMENT : std::int32_t {
    MENU_DATEI = 1, MENU_DATEI_NEU = 2, MENU_DATEI_OEFFNEN = 4, MENU_DATEI_SPEICHERN = 8,
    MENU_DATEI_SPEICHERN_UNTER = 16, MENU_DATEI_SEITE_EINRICHTEN = 32, MENU_DATEI_SEITENANSICHT = 64,
    MENU_DATEI_EIGENSCHAFTEN = 128, MENU_ANSICHT_KOPF_FUSS_ZEILE = 256, MENU_DATEI_DRUCKEN = 512,
    MENU_EINFUEGEN_TEXTBAUSTEIN = 1024, MENU_EXTRAS_DOKUMENTSCHUTZ = 2048
};
enum TEXTORA_PAPER_ORIENTATION : std::int32_t { Portrait = 1, Landscape = 2 };
enum TEXTORA_PREDEFINED_VARS : std::int32_t { PV_CURPAGE = -1, PV_PAGENUMS = -2, PV_DATE = -3, PV_TIME = -4 };
enum TEXTORA_FIELDMODES : std::int32_t { FM_VARIABLE = 1, FM_CONTENT = 2 };
enum TEXTORA_FILEFORMATS : std::int32_t {
    ANSI_TEXT = 1, INTERNAL = 3, HTML = 4, RTF = 5, UNICODE_TEXT = 6, MS_WORD = 9, PDF = 12, TEMPLATE = 65536
};
enum TEXTORA_SAVEMODES : std::int32_t { MASTER = 1, STANDALONE = 2 };
enum TEXTORA_LANGUAGE : std::int32_t {
    French = 33, Spanisch = 34, Italian = 39, German_Switzerland = 41, German_Austria = 43, German = 49,
    Japanese = 81, English = 0
};
enum TEXTORA_HEADERSFOOTERS : std::int32_t {
    HEADER = 1, FIRST_HEADER = 2, FOOTER = 4, FIRST_FOOTER = 8, MAIN_TEXT = 16, AUTO = -1
};
enum TEXTORA_ALIGNMENT : std::int32_t { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTER = 2, ALIGN_JUSTIFIED = 3 };

} // namespace textserver
