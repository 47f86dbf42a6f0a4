// The settings of the main program and its start-up initialisation: the
// globals filled once by G_Init from the settings roots, the allowed
// character sets of the input filters, the number masks, the form scale
// factor, the start of the language texts, the one-time take-over of the
// previous version's user settings and the environment probes.
//
// Each global that mirrors a registry value bears the value's name. Texts
// are UTF-8, flags Booleans, colours 32-bit numbers that may hold a system
// colour code (0x80000005 the window background, 0x80000008 window text).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace core {

// ---- settings read by G_Init, in reading order ----
extern double glAnpassen;            // -1 no scaling, 0 by screen size, > 0 the factor
extern std::string glUsr;            // user id
extern std::string glUsrHom;         // the user's home folder
extern std::string glExePf;          // program folder
extern std::string glPrjPf;          // projects folder
extern std::string glStmPf;          // master-data folder
extern std::string glArchPf;         // archive folder
extern std::string glTmpPf;          // temporary folder (default glUsrHom + "Temp/")
extern std::string glExpPf;          // export folder
extern std::string glDruDokPf;       // saved print documents
extern std::string glYQ2Dat;
extern std::string glAdrPf;          // address folder
extern std::string glTextbausteinPf; // glAdrPf + "Textbausteine"
extern std::int16_t glUsrPrjAnz;     // recent projects shown (4)
extern std::string glDocVorlPf;      // document templates
extern std::string glABBDat;
extern std::string glHBVDat;
extern std::int32_t glHfE;           // background of the focused input field
extern std::int32_t glHfgE;          // grid background of locked cells
extern std::int32_t glHfK;
extern std::int32_t glVfE;           // text colour of the focused input field
extern std::int32_t glVfgE;
extern std::int32_t glVfK;
extern bool glBeep;
extern bool glInsert;
extern bool glSelect;
extern bool glFillChars;
extern bool glDrPrj;
extern bool glDrDat;
extern bool glDrZeit;
extern bool glDrUID;
extern bool glPPBund;
extern std::string glPPDruckKopfFile;
extern std::string glPPZusAdr;
extern std::string glPPLogoFile;
extern std::string glPPWaZeFile;
extern std::string glScreenFont;     // "MS Sans Serif"
extern std::string glPPFont;         // "Arial"
extern std::string glPPLTxtFont;     // "Arial"
extern std::string Länderkennung;    // "AT"
extern std::int32_t InputOverwritePasteMode;
extern bool MdiChildEscUnload;

// ---- further globals ----
extern std::string glOS;             // "NT 6.1"
extern std::int32_t glOSMajor;
extern std::string glTausenderSep;   // "." when the locale gives none
extern std::string glDezimalSep;     // ","
extern std::string glTab;
extern bool glTerminalserver;
extern std::string glLand;           // screen language as G_InitZeichensaetze read it
extern std::string glSprache;        // screen language as G_InitSprache read it
extern std::string glZeichenA;
extern std::string glZeichenM;
extern std::string glZeichenZahl;
extern std::string glZeichenF;
extern std::int16_t glNk1, glNk2, glNk3, glNk4, glNk5;
extern std::string glMaske1, glMaske1Z, glMaske2Z, glMaske3Z, glMaske4Z, glMaske5Z;
// Price and unit-price settings of the bills of quantities, fixed by the main
// window's load: decimals of the price masks and of a unit-price component,
// the number of components in use, their names (1 to 4, index 0 unused) and
// the segment lengths of the position number (1 to 6, index 0 unused).
extern std::int16_t glNKPreis;
extern std::int16_t glNKEPAnteil;
extern std::int16_t glEPAnteilAnz;
extern std::array<std::string, 5> glEPAnteilName;
extern std::array<std::int16_t, 7> glOZSegmente;
// The price shares that the lists print as column captions: their number
// and their names (1 to 4, index 0 unused), set by the main window's load.
extern std::int16_t glPreisanteilAnz;
extern std::array<std::string, 5> glPreisanteilBez;
extern std::string glQMJaText;       // screen text 3880, before a quick-menu item
extern std::string glQMNeinText;     // screen text 3875, after it
extern double FormScaleFactor;       // 1.0: no change

// Reads every setting, builds the character sets, takes over earlier user
// settings and computes FormScaleFactor. False after a fatal message (the
// caller ends the program).
bool G_Init(float fontSize);
// FormScaleFactor from glAnpassen, the screen size and the font size.
void L_SetScaleFactor(float& fontSize);
// value x FormScaleFactor.
double L_Scale(double value);
// The four allowed-character sets of the screen language.
void G_InitZeichensaetze();
// The number masks from glNk1 to glNk5.
void G_InitFormate();
// Reads (or defaults to "Austria") both languages and loads the language
// texts; false when they cannot be loaded.
bool G_InitSprache();
// glTerminalserver from the utility library.
void IsTerminalserver();
// Cached after the first call.
bool IsDotNetFrameworkAvailable();
// Offers once to copy the previous version's user settings; true when copied.
bool TakeOverPrevVersionUserSettings();

// The user id that soft locks and the creator fields of files record:
// glUsr trimmed; while it is empty, the login name of the process cut to
// the 6 ANSI characters of those fields (empty only without a login name).
std::string Benutzerkennung();

} // namespace core
