// General routines shared by the main program, the text server and the
// print server: context help through the help index (.BHK), text
// replacement and template filling, first-letter capitals, twips and
// centimetres, the development-environment check and the spell check of a
// control's text.
#pragma once

#include "platform/base/Variant.h"
#include "platform/forms/FileContent.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace forms {
class Control;
class Form;
}

namespace lang {

enum RECHTSCHREIBPRÜFFORMAT : std::int32_t { NURTEXT = 1, RTFText = 2 };

// A control that saves its content into a file and loads it back in a
// format of its own numbering (the word-processor control): the spell check
// of formatted text uses RTF (txRTF).
inline constexpr std::int16_t txRTF = 5;
using RtfTextControl = forms::FileContentControl;

// What context help needs of a form.
struct HelpForm {
    std::int32_t HelpContextID = 0;
    std::string Name;
    std::int32_t hWnd = 0;
};

// Opens a help page: the file path of the help's HTML folder page and the
// topic inside it (empty: the start page). The default opens the page in
// the desktop's browser.
using HelpOpener = std::function<void(const std::string& page)>;
HelpOpener setHelpOpener(HelpOpener opener);

// The message that F1 shows where the help is not installed.
inline constexpr const char* kKeineHilfe = "Die Hilfe ist auf diesem Computer nicht installiert.";

class YQ4AllgemCls {
public:
    // Not read by anything in the library.
    RECHTSCHREIBPRÜFFORMAT Prüfformat = NURTEXT;

    // True only when the library runs inside the development environment;
    // the built library never does.
    bool IsIDE() const;

    void setHelpName(std::string name) { helpName_ = std::move(name); }
    const std::string& HelpName() const { return helpName_; }
    // The help folder, ending in "/".
    void setHelpPfad(std::string pfad) { helpPfad_ = std::move(pfad); }
    const std::string& HelpPfad() const { return helpPfad_; }
    void setTempPfad(std::string pfad) { tempPfad_ = std::move(pfad); }
    const std::string& TempPfad() const { return tempPfad_; }

    // Shows the help topic of the form: the key is its HelpContextID when
    // above 0, else Name followed by ZusNr. The help is the HTML folder
    // <HelpPfad><HelpName>/; a topic found in <HelpPfad><HelpName>.BHK opens
    // that page, an unknown key the start page index.html. An index that
    // cannot be opened raises 53; a key longer than 30 characters raises 5.
    void ContextHelp(const HelpForm& F, const std::string& ZusNr = {}, const std::string& Reserve = {});
    // The same for a form of the forms runtime.
    void ContextHelp(forms::Form& F, const std::string& ZusNr = {}, const std::string& Reserve = {});
    // F1 of a window: ContextHelp of the form without additional number;
    // where the help's index file is missing, the message kKeineHilfe
    // instead of the file error.
    void ContextHelpOrNotice(forms::Form& F);

    // The topic of a key in a help index, nullopt when the key is absent.
    // Errors as ContextHelp.
    static std::optional<std::string> BHKSuche(const std::string& indexDatei, const std::string& key);
    // The 30-character search key of the index (numbers with leading zeros,
    // else right-aligned with blanks, upper-cased; ANSI bytes).
    static std::string BHKSchluessel(const std::string& key);

    // Reserved extension points.
    std::int32_t UserMethod(const base::Variant& param) { return 0; }
    void setUserProperty(std::int32_t Index, const base::Variant& value) {}
    base::Variant UserProperty(std::int32_t Index) const { return {}; }

    // s with its first character upper-cased; empty or blank-leading texts
    // unchanged.
    static std::string FirstUcase(const std::string& s);

    // Every occurrence of alt in s (as text) replaced by neu, scanning left
    // to right behind each insertion; an empty alt changes nothing.
    static base::Variant S_Ersetze(const base::Variant& s, const std::string& alt, const std::string& neu);
    static std::string S_Ersetze(const std::string& s, const std::string& alt, const std::string& neu);

    // "{k+1}" replaced by values(k) for every index k of the array from
    // its lower bound, then "¶" by CR LF. values must be an array (else 13).
    static std::string S_ErsetzeMehrfach(const std::string& strString, const base::Variant& values);
    // The same with an array indexed from 0.
    static std::string S_ErsetzeMehrfach(const std::string& strString, const std::vector<base::Variant>& values);

    static double Twips2cm(std::int32_t x);
    // Rounded to the nearest integer, halves to even; beyond 32 bits: 6.
    static std::int32_t cm2Twips(double x);

    // Checks the spelling of the control's text with the de_AT and de_DE
    // dictionaries: every word that neither knows is shown in the spelling
    // dialog (change, ignore, cancel); changed words replace the text, then
    // "Die Rechtschreibprüfung ist abgeschlossen!" and the control gets the
    // focus. Without dictionaries the error message is shown and the
    // control stays unchanged.
    // NURTEXT checks the control's text. RTFText has the control (an
    // RtfTextControl) save its content as RTF into a new file "Temp….tmp"
    // in TempPfad, checks the words of the document's text runs (not of
    // font tables, styles, pictures or other non-text parts), writes the
    // changed words into their runs so that the formatting stays, lets the
    // control load the file and deletes it. No file can be made: nothing
    // is shown. A failing step (error 438 for a control that cannot save
    // RTF) does not stop the others; the last failure is shown as its
    // description with the title "Fehler " + number in place of the
    // completion message. A control whose content could not be saved is
    // not loaded again, so it keeps its content.
    void RechtschreibPrüfungInWord(RECHTSCHREIBPRÜFFORMAT format, forms::Control& TextControl);

private:
    std::string helpName_;
    std::string helpPfad_;
    std::string tempPfad_;
};

// The folder of the hunspell dictionaries de_AT and de_DE (default
// /usr/share/hunspell); "" restores the default.
void setSpellDictionaryFolder(std::string folder);

// Forces the answer of IsIDE (tests of the development-run behaviour);
// nullopt restores the real check.
void setIDEOverride(std::optional<bool> ide);

} // namespace lang
