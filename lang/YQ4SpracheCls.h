// The language texts: every user-visible text is addressed by its number.
// Two tables, screen texts (.RED) and printer texts (.REP), loaded from the
// enciphered files of a language (see ResDatei.h), answer ResS and ResP;
// MyMsgBox builds a message box from a title and a message number.
//
// The tables belong to the thread that loaded them: every instance on that
// thread sees them, so an instance that never loads (the print server's)
// reads what the main program loaded. Before the first load both tables
// are empty and every lookup gives the number-not-found form.
#pragma once

#include "lang/ResDatei.h"
#include "platform/base/Variant.h"

#include <cstdint>
#include <string>

namespace lang {

class YQ4SpracheCls {
public:
    // Loads both tables of <glExePf><gEXEName>_<language>.RED/.REP (the
    // folder ends in "/"). A missing file of the requested language falls
    // back to "Austria" after a message; untranslated ("?") entries are
    // filled from the Austria files unless in a development run. -1 when
    // both tables were loaded, 0 after a message (the program then ends).
    std::int16_t InitResArrays(const std::string& glExePf, const std::string& gEXEName,
                               const std::string& ResSName, const std::string& ResPName);

    // The screen text of Search: "?N?<n>?N?" form when the number is
    // missing, "?T?<n>?T?" when its text is blank or "?". ShortCutWeg
    // removes every "&"; ShortCutHer > 0 then inserts "&" before that
    // 1-based character (beyond the end: appended). "¶" becomes CR LF.
    std::string ResS(std::int32_t Search, bool ShortCutWeg = false, std::int16_t ShortCutHer = 0) const;
    // The printer text of Search, with the same forms.
    std::string ResP(std::int32_t Search) const;

    // Title ResS(TxtNr1) and message ResS(TxtNr2) (0 or less: empty), the
    // message's "{1}".."{4}" filled with Feld1..Feld4 as text, then "¶"
    // turned into CR LF; shown with the style Optionen. Returns the
    // message-box result code.
    std::int16_t MyMsgBox(std::int32_t TxtNr1, std::int32_t TxtNr2, std::int16_t Optionen,
                          const base::Variant& Feld1 = {}, const base::Variant& Feld2 = {},
                          const base::Variant& Feld3 = {}, const base::Variant& Feld4 = {}) const;

private:
    enum class Art { Bildschirm, Druck };
    bool ResDateiLaden(Art art, const std::string& sprache, bool& unuebersetzt);
    bool ResDateiLesen(Art art, const std::string& datei, const std::string& sprache,
                       const std::string& schluessel, bool& unuebersetzt);
    bool Ergaenzen(Art art);
    std::string SprachSchluessel(const std::string& sprache) const;

    std::string exePf_;
    std::string exeName_;
    bool ide_ = false;
    bool ergebnis_ = false;
};

// The process's language-text object, created on first use.
YQ4SpracheCls& Sprache();

} // namespace lang
