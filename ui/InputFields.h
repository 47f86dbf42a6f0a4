// Input fields: every single-line input field (the masked text box Entrel)
// routes its key-press, key-down and focus events here. What a field
// accepts and how it is cleaned up is declared by its Tag, the field kind:
// "" / "a" / "A" free text (A upper case), "M"/"m" match codes (upper
// case), "F"/"f" file-name characters, "Z" digits and blank, a number mask
// (a Tag holding "#", "0", "+" or "-": the display format), "D"/"d" dates,
// "T"/"t" times, "J"/"j" yes/no, "\" + a character list, "L" locked;
// "a*" free text of every character of the ANSI code page (the "€" and the
// rest of Windows-1252 too) for the fields whose text is stored as typed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace entrel {
class Entrel;
}
namespace forms {
class ComboBox;
}

namespace ui {

// The field kind of free text that keeps every character the ANSI code page
// of the record files holds (umlauts, ß, €, punctuation), case unchanged.
inline constexpr const char* kFreitextAnsi = "a*";

// The kind of a Tag, as the filters compare it ("a" for an empty Tag, "#"
// for a number mask, "\" for a character list, else the Tag itself).
std::string E_FeldArt(const std::string& tag);

// The field's text when it got the focus (Ctrl+Z goes back to it).
extern std::string gFokusText;
// Set while a spell check of Ctrl+R runs: the focus routines do nothing.
extern bool gSpellCheckBusy;

// Key press: KeyAscii by reference (0 swallows the key); changed, when
// given, becomes true for every key that reaches the character filter and
// for Ctrl+C/V/X/Y; a character the filter refuses leaves it as it was, so
// the characters accepted before it are still a change. A refused
// character and one the full field drops are named in the status bar
// (zelle: the field is a grid's cell editor, and the hint speaks of the
// cell).
void E_KeyPress(entrel::Entrel& field, std::int16_t& KeyAscii, bool* changed = nullptr, bool zelle = false);
// Key down: mode "M" (input mask: Up/Down walk the fields) or "T" (in-cell
// editor: Shift+Tab becomes Alt+Left). Checks pastes, and the Ctrl keys Y
// (clear), D (delete to the end), K (lower case), G (upper case), R (spell
// check of a free-text field longer than 10 characters, through Allgem()),
// Z (undo to the text on entry).
// The rule every input field that feeds a record keeps, through E_KeyPress
// or, for a plain text box, from its own key press: a typed character that
// the ANSI code page of the record files cannot hold (a "?" once stored) is
// refused, KeyAscii 0, with a short hint in the main window's status bar, so
// what the field shows is what is stored. True when it refused the key.
bool E_ZeichenAblehnen(std::int16_t& KeyAscii);
// The status-bar hint of a refused character.
std::string E_ZeichenHinweis(char32_t zeichen);
// The hint of a character of the code page that the field's kind refuses
// (an umlaut or ß in a match code): E_KeyPress shows it in the status bar.
std::string E_FeldZeichenHinweis(char32_t zeichen);
// The hint of a full field (zelle false) or grid cell (true) of n characters.
std::string E_LaengeHinweis(std::int32_t n, bool zelle);
// Whether a character typed now would be dropped for the field's length
// (MaxLength 0: never).
bool E_FeldVoll(entrel::Entrel& field);

void E_KeyDown(const std::string& Mode, entrel::Entrel& field, std::int16_t& KeyCode, std::int16_t& Shift);
// Ctrl+A selects the field's whole text (KeyCode 0, true); other keys
// false and unchanged.
bool E_AllesMarkieren(entrel::Entrel& field, std::int16_t& KeyCode, std::int16_t Shift);
void E_GotFocus(entrel::Entrel& field);
void E_LostFocus(entrel::Entrel& field);
// A date text "dd.mm.yy" with a two-digit year below 50 (the year's last
// two places blank or "_") with the century 20 put before the year
// ("01.02.07__" gives "01.02.2007"); any other text unchanged.
std::string E_JahrErgaenzen(const std::string& text);
// A date "dd.mm.yyyy" unchanged when it is a date of the calendar with a
// year of 1920 to 2030; else "" after a beep and message 17020.
std::string E_DatumPruefen(const std::string& text);
// Makes the field's insert mode follow the main window's INS panel.
void E_InsertSync(entrel::Entrel& field);
// One beep when glBeep.
void E_Beep();
// Up/Down of a closed drop-down combo move the focus (Shift+Tab / Tab).
void E_ComboKeyDown(forms::ComboBox& combo, std::int16_t& KeyCode);
// One synthetic key stroke to the focused control, with modifier 1 Shift,
// 2 Ctrl or 4 Alt held (0: none). Tab moves the focus as the keyboard does.
void SendKeyEvent(std::int16_t virtualKey, std::int16_t modifier = 0);

// Where E_InsertSync reads the state of the main window's INS panel: true
// insert, false overwrite, nullopt when the bar has no panels (overwrite).
// The main window registers it; without one the fields stay in overwrite.
void setInsertPanelProvider(std::function<std::optional<bool>()> provider);

} // namespace ui
