// Language text tables: loading, filling of untranslated entries, lookup
// and the message box by text number.
#include "lang/YQ4SpracheCls.h"

#include "lang/MessageBoxLink.h"
#include "lang/Text_p.h"
#include "lang/YQ4AllgemCls.h"
#include "platform/addon/Addon.h"
#include "platform/base/Error.h"
#include "platform/files/Paths.h"

#include <fstream>
#include <iterator>

namespace lang {

namespace {

// One text table: entries 1..N take part in a lookup; index 0 of the vector
// is entry 1, and the vector holds N + 1 entries once a file was read.
struct Tabelle {
    // Number of entries a lookup may visit. The vector is one longer once a file was read, so its
    // last entry is outside the search but inside a loop over the whole vector, as in Ergaenzen.
    std::int32_t anzahl = 0;
    std::vector<ResEintrag> eintraege;
};

// The tables of this thread, shared by every instance on it.
thread_local Tabelle tBildschirmtexte;
thread_local Tabelle tDrucktexte;

// The reference is to the calling thread's table, so a change made through it is seen by every
// instance on that thread and by none on another.
Tabelle& tabelleVon(bool bildschirm) { return bildschirm ? tBildschirmtexte : tDrucktexte; }

const char* endungVon(bool bildschirm) { return bildschirm ? ".RED" : ".REP"; }

std::string rtrimBlanks(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Binary search over entries 1..N; the forms for a missing number or text.
std::string nachschlagen(const Tabelle& t, std::int32_t search)
{
    // The search needs the entries in ascending order of Nr. Positions count from 1: with five
    // entries the first probe is (1 + 5) / 2 = 3, which is element 2 of the vector. An empty table
    // has high = 0, so the loop is skipped and the result is the "?N?" form.
    std::int64_t low = 1;
    std::int64_t high = t.anzahl;
    while (low <= high) {
        std::int64_t middle = (low + high) / 2;
        const ResEintrag& e = t.eintraege[static_cast<std::size_t>(middle - 1)];
        if (e.Nr == search) {
            // The trimmed copy only decides whether there is a text; a found text is returned with
            // its trailing blanks. "?  " counts as untranslated here, while Ergaenzen fills only
            // an entry that is exactly "?".
            std::string trimmed = rtrimBlanks(e.Text);
            if (trimmed.empty() || trimmed == "?")
                return "?T?<" + std::to_string(search) + ">?T?";
            return e.Text;
        }
        if (e.Nr < search)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return "?N?<" + std::to_string(search) + ">?N?";
}

const std::string kFehlerTitel = "Fehler";

void meldungBeschaedigt(const std::string& datei)
{
    showMessageBox("Die Ressoursedatei ´" + datei + "´ ist beschädigt oder ungültig.\r\n"
                   "Falls das Problem weiterhin auftritt, wenden Sie sich an den technischen Support.\r\n"
                   "Die Programmausführung wird abgebrochen.",
                   vbCritical | vbOKOnly, kFehlerTitel);
}

} // namespace

std::string YQ4SpracheCls::SprachSchluessel(const std::string& sprache) const
{
    // An unknown language is only reported: the empty key goes back to ResDateiLaden, which
    // carries on with the file name.
    std::string key = sprachSchluesselText(sprache);
    if (key.empty())
        showMessageBox("Unbekannte Sprache!", vbInformation | vbOKOnly, "Achtung");
    return key;
}

std::int16_t YQ4SpracheCls::InitResArrays(const std::string& glExePf, const std::string& gEXEName,
                                          const std::string& ResSName, const std::string& ResPName)
{
    try {
        ide_ = YQ4AllgemCls().IsIDE();
        exePf_ = glExePf;
        exeName_ = gEXEName;
        // Must start as true, because the loading steps only ever set it to false.
        ergebnis_ = true;
        bool sUnuebersetzt = false;
        bool pUnuebersetzt = false;
        if (!ResDateiLaden(Art::Bildschirm, ResSName, sUnuebersetzt))
            return 0;
        if (!ResDateiLaden(Art::Druck, ResPName, pUnuebersetzt))
            return 0;
        // Filling waits until both tables are in place, since it loads the Austria file over the
        // table of its kind for a while. In a development run the "?" entries stay, and a lookup
        // shows them in the "?T?" form.
        if (!ide_) {
            if (sUnuebersetzt && !Ergaenzen(Art::Bildschirm))
                ergebnis_ = false;
            if (pUnuebersetzt && !Ergaenzen(Art::Druck))
                ergebnis_ = false;
        }
        return ergebnis_ ? -1 : 0;
    } catch (const base::RuntimeError& e) {
        showMessageBox("Beim Laden der Ressourcedateien ist folgender unerwarteter Fehler aufgetreten:\r\n" +
                           std::to_string(e.number()) + "-" + e.description() +
                           "\r\nDie Programmausführung wird abgebrochen.",
                       vbCritical | vbOKOnly, kFehlerTitel);
        ergebnis_ = false;
        return 0;
    }
}

// Steps of the initialisation for one kind: the requested language's file,
// or the Austria file after the missing-file message.
bool YQ4SpracheCls::ResDateiLaden(Art art, const std::string& spracheRoh, bool& unuebersetzt)
{
    bool bildschirm = art == Art::Bildschirm;
    std::string sprache = rtrimBlanks(spracheRoh);
    std::string key = SprachSchluessel(spracheRoh);
    std::string datei = exePf_ + exeName_ + "_" + sprache + endungVon(bildschirm);
    std::string gelesen = sprache;
    if (addon::Exist(files::resolveExistingPath(datei)) == 0) {
        std::string ersatz = exePf_ + exeName_ + "_Austria" + endungVon(bildschirm);
        showMessageBox("Die Ressourcedatei ´" + datei + "´ ist nicht vorhanden.\r\n"
                       "Es wird die Ressourcedatei ´" + ersatz + "´ verwendet!",
                       vbCritical | vbOKOnly, kFehlerTitel);
        // File, key and language name change together: the key deciphers the content and the name
        // selects the code page, so a mix of two languages would garble the texts. If the
        // replacement is missing too, ResDateiLesen returns false without another message.
        datei = ersatz;
        key = sprachSchluesselText("Austria");
        gelesen = "Austria";
    }
    if (!ResDateiLesen(art, datei, gelesen, key, unuebersetzt)) {
        ergebnis_ = false;
        return false;
    }
    return true;
}

bool YQ4SpracheCls::ResDateiLesen(Art art, const std::string& datei, const std::string& sprache,
                                  const std::string& schluessel, bool& unuebersetzt)
{
    unuebersetzt = false;
    std::string pfad = files::resolveExistingPath(datei);
    if (addon::Exist(pfad) == 0)
        return false;
    std::ifstream in(pfad, std::ios::binary);
    std::string bytes;
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        meldungBeschaedigt(datei);
        return false;
    }
    // Deciphering works on the bytes in place and has to come before the parsing, which expects
    // plain content.
    resDateiChiffre(bytes, schluessel);
    ResDateiDaten daten = resDateiLesen(bytes, sprachCodePage(sprache));
    if (!daten.gueltig) {
        meldungBeschaedigt(datei);
        return false;
    }
    // With "Austria" anywhere in datei the flag stays false, so InitResArrays does not try to fill
    // the Austria table from itself.
    if (datei.find("Austria") == std::string::npos)
        unuebersetzt = daten.hatUnuebersetzte;
    // The table is replaced only after the file proved valid; every earlier return leaves the
    // former table as it was.
    Tabelle& t = tabelleVon(art == Art::Bildschirm);
    t.anzahl = daten.anzahl;
    t.eintraege = std::move(daten.eintraege);
    return true;
}

// Fills the entries that are exactly "?" from the Austria file of the kind;
// the table of the requested language stays in place otherwise.
bool YQ4SpracheCls::Ergaenzen(Art art)
{
    bool bildschirm = art == Art::Bildschirm;
    // The copy is needed because loading the Austria file overwrites this very table; until the
    // copy is put back, ResS and ResP answer from the Austria texts.
    Tabelle kopie = tabelleVon(bildschirm);
    bool dummy = false;
    bool ok = ResDateiLaden(art, "Austria", dummy);
    if (ok) {
        // The filled text is the finished lookup result: "¶" is already CR LF in it, and a number
        // absent from the Austria file gets its "?N?" form stored as the text.
        for (ResEintrag& e : kopie.eintraege)
            if (e.Text == "?")
                e.Text = bildschirm ? ResS(e.Nr) : ResP(e.Nr);
    }
    // Runs after a failed load as well, so the requested language stays usable with its gaps.
    tabelleVon(bildschirm) = std::move(kopie);
    return ok;
}

std::string YQ4SpracheCls::ResS(std::int32_t Search, bool ShortCutWeg, std::int16_t ShortCutHer) const
{
    // The order of steps matters. Old "&" go first, so that the position counts visible
    // characters: "&Datei" with ShortCutWeg and ShortCutHer 2 becomes "Datei", then "D&atei".
    // utf8Offset turns the character position into a byte position, as an umlaut takes two bytes.
    // "¶" is replaced last, so it still counts as one character.
    std::string text = nachschlagen(tBildschirmtexte, Search);
    if (ShortCutWeg)
        text = detail::replaceAll(text, "&", "");
    if (ShortCutHer > 0) {
        std::size_t pos = detail::utf8Offset(text, static_cast<std::size_t>(ShortCutHer - 1));
        text.insert(pos, "&");
    }
    return detail::replaceAll(text, "¶", "\r\n");
}

std::string YQ4SpracheCls::ResP(std::int32_t Search) const
{
    return detail::replaceAll(nachschlagen(tDrucktexte, Search), "¶", "\r\n");
}

std::int16_t YQ4SpracheCls::MyMsgBox(std::int32_t TxtNr1, std::int32_t TxtNr2, std::int16_t Optionen,
                                     const base::Variant& Feld1, const base::Variant& Feld2,
                                     const base::Variant& Feld3, const base::Variant& Feld4) const
{
    std::string titel = TxtNr1 > 0 ? ResS(TxtNr1) : std::string{};
    std::string meldung = TxtNr2 > 0 ? ResS(TxtNr2) : std::string{};
    const base::Variant* felder[] = {&Feld1, &Feld2, &Feld3, &Feld4};
    // Placeholders are filled one after the other, so a "{2}" inside the text of Feld1 is itself
    // replaced by Feld2 in the next round.
    for (int i = 0; i < 4; ++i)
        meldung = YQ4AllgemCls::S_Ersetze(meldung, "{" + std::to_string(i + 1) + "}", base::CStr(*felder[i]));
    // ResS has already converted the message's own "¶"; this pass catches those that came in with
    // the fields.
    meldung = detail::replaceAll(meldung, "¶", "\r\n");
    return showMessageBox(meldung, Optionen, titel);
}

YQ4SpracheCls& Sprache()
{
    // One object serves the whole process, but the tables behind it are per thread: on a thread
    // that loaded nothing, its lookups give the "?N?" form.
    static YQ4SpracheCls instanz;
    return instanz;
}

} // namespace lang
