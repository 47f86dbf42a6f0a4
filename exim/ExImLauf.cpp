// The engine: start, export, the two imports, end. The per-kind side and
// the converters are in ExImQuellen.cpp, ExImLV.cpp, ExImLVPreis.cpp and
// ExImRessourcen.cpp.
#include "exim/ExImLauf.h"

#include "exim/Ansprechpartner_p.h"
#include "exim/ExIm_p.h"
#include "exim/TextQuelle.h"

#include "address/ADRV3Cls.h"
#include "core/DB_Lesesitzung.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "lv/SECls.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Runtime.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <optional>

namespace exim {

namespace {

// A value as one field of a text line: line breaks deleted (the pieces
// joined with nothing), a TAB, which would shift the columns, a blank.
void feldAnhaengen(std::string& zeile, std::string_view wert)
{
    // Runs without a line break or TAB go on in one piece.
    for (std::size_t i = 0; i < wert.size();) {
        std::size_t j = i;
        while (j < wert.size() && wert[j] != '\r' && wert[j] != '\n' && wert[j] != '\t')
            ++j;
        zeile.append(wert, i, j - i);
        if (j < wert.size() && wert[j] == '\t')
            zeile += ' ';
        i = j + 1;
    }
    zeile += '\t';
}

// A value's text for feldAnhaengen: a text value itself, else its CStr in
// puffer.
std::string_view wertText(const base::Variant& v, std::string& puffer)
{
    if (v.isString())
        return v.stringValue();
    puffer = base::CStr(v);
    return puffer;
}

// Appends a line of UTF-8 text to the export's bytes in the ANSI code page;
// a line of ASCII only is the same bytes.
void ansiAnhaengen(std::string& bytes, const std::string& text)
{
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        bytes += text;
    else
        bytes += base::toAnsi(text);
}

void fehlerZeigen(const std::string& text)
{
    forms::MsgBox(text, forms::vbOKOnly, lang::Sprache().ResS(780));
}

std::string fehlerText(const base::RuntimeError& e)
{
    return e.context().empty() ? e.description() : e.description() + " (" + e.context() + ")";
}

} // namespace

// The target of a run: a workbook or a text file. A text export goes to a
// temporary file beside the target that replaces it once the run is done
// (cancelled by the user: with the lines written so far); a failed run
// removes it, so the target is the old file or the whole new one.
struct ExImLauf::Ziel {
    bool mappe = false;
    std::int16_t klasse = 0;
    ExcelApp app;
    ExcelWb wb;
    std::FILE* datei = nullptr;                    // text import
    std::optional<files::FileReplacement> ersatz;  // text export
    std::string puffer;  // text export: lines not yet handed to the file
    void schreiben()
    {
        if (ersatz && !puffer.empty()) {
            if (detail::vorDemSchreiben)
                detail::vorDemSchreiben();
            ersatz->write(puffer.data(), puffer.size());
            puffer.clear();
        }
    }
    // The lines written replace the target.
    void abschliessen()
    {
        if (!ersatz)
            return;
        schreiben();
        if (detail::vorDemSchreiben)
            detail::vorDemSchreiben();
        ersatz->commit();
        ersatz.reset();
    }
    ~Ziel()
    {
        if (datei)
            std::fclose(datei);
    }
};

ExImLauf::ExImLauf() = default;
ExImLauf::~ExImLauf() = default;

void ExImLauf::KatalogLaden(std::int16_t kind, std::int16_t optionen)
{
    welcheListe = kind;
    Optionen = optionen;
    katalog = KatalogBilden(kind, optionen);
    FeldListe = katalog.FeldNamen;
    VonNr.assign(katalog.size(), "");
    BisNr.assign(katalog.size(), "");
}

void ExImLauf::ExImDurchfuehren(ImportOptionen& opts)
{
    try {
        QuelleOeffnen();
    } catch (const base::RuntimeError& e) {
        // A damaged source file: said, and the run does not start.
        fehlerZeigen(fehlerText(e));
        Abbruch = true;
        QuelleSchliessen();
        return;
    }
    if (ErsterSatz == -1 && LetzterSatz == -1) {
        QuelleSchliessen();
        return;
    }
    Laeuft = true;
    Ziel z;
    const long punkt = base::InStrRev(ExImName, ".");
    z.mappe = punkt > 0 && base::UCase(base::Mid(ExImName, punkt + 1)) == "XLS";
    bool progress = false;
    try {
        if (z.mappe) {
            if (!ExcelOpen(z.app, z.wb)) {
                QuelleSchliessen();
                return;
            }
            z.klasse = ExcelVersion();
            if (z.klasse == 0) {
                ExcelQuit(z.app, z.wb);
                QuelleSchliessen();
                lang::Sprache().MyMsgBox(780, 17015, forms::vbExclamation);
                return;
            }
            if (was == 1) {
                ExcelOpen(z.app, z.wb);
                z.wb->fetteZeile = 1;
                if (z.klasse == 1)
                    z.wb->book.fontPoints = 12;
            } else if (was == 0) {
                z.wb.reset();
                // A workbook that cannot be read has been reported; nothing
                // is imported and the run does not claim success.
                if (!ExcelOpen(z.app, z.wb, ExImName))
                    Abbruch = true;
            }
        } else if (was == 1) {
            z.ersatz.emplace(ExImName, "Export");
        } else if (was == 0) {
            z.datei = std::fopen(ExImName.c_str(), "rb");
            if (!z.datei)
                throw base::RuntimeError(53, {}, ExImName);
        }
        progress = true;
        if (was == 1)
            exportieren(z);
        else if (was == 0 && !Abbruch) {
            if (z.mappe)
                importierenMappe(z, opts);
            else
                importierenText(z, opts);
            // The new positions of the rows read, also of an import that
            // stopped at a row.
            if (welcheListe == ExImDatenArt::LVPositionen)
                lvNeueEinfuegen();
        }
        // A text export that ran to its end, or that the user cancelled,
        // replaces the target before the run reports its end.
        z.abschliessen();
    } catch (const base::RuntimeError& e) {
        fehlerZeigen(fehlerText(e));
        Abbruch = true;
    } catch (const std::exception& e) {
        fehlerZeigen(e.what());
        Abbruch = true;
    }
    // A failed export leaves the target as it was.
    z.ersatz.reset();
    // End of every run.
    if (progress)
        core::StatusBar_Handler(3, 0, 0, "");
    if (!Abbruch && nichtGespeichert_ == 0 && (was == 0 || was == 1)) {
        // A run that ended well is news, not a warning.
        if (was == 1)
            forms::MsgBox(Caption + " " + lang::Sprache().ResS(6150) + "\r\n" + lang::Sprache().ResS(6300) + " " +
                              ExImName + lang::Sprache().ResS(6305) + detail::AnsprechpartnerHinweis(ansprechNichtAlle_),
                          forms::vbInformation, Caption);
        else if (welcheListe != ExImDatenArt::Abrechnung)
            forms::MsgBox(Caption + " " + lang::Sprache().ResS(6150), forms::vbInformation, Caption);
    }
    protokollZeigen();
    if (z.mappe)
        ExcelQuit(z.app, z.wb);
    QuelleSchliessen();
}

void ExImLauf::protokollZeigen() const
{
    if (protokoll_.empty())
        return;
    // A box holds a screenful; the protocol itself keeps every line.
    constexpr std::size_t MaxGezeigt = 25;
    std::string text = Caption + ": Importprotokoll";
    if (nichtGespeichert_ > 0)
        text += "\r\nDer Import ist nicht vollständig: " + std::to_string(nichtGespeichert_) +
                (nichtGespeichert_ == 1 ? " Zeile wurde" : " Zeilen wurden") + " nicht gespeichert.";
    for (std::size_t i = 0; i < protokoll_.size() && i < MaxGezeigt; ++i)
        text += "\r\n" + protokoll_[i];
    if (protokoll_.size() > MaxGezeigt)
        text += "\r\n... und " + std::to_string(protokoll_.size() - MaxGezeigt) + " weitere Zeilen";
    forms::MsgBox(text, nichtGespeichert_ > 0 ? forms::vbExclamation : forms::vbInformation, Caption);
}

void ExImLauf::nichtGespeichert(const std::string& grund)
{
    ++nichtGespeichert_;
    protokoll_.push_back("Zeile " + std::to_string(zeilenNr_) + ": " + grund);
}

void ExImLauf::exportieren(Ziel& z)
{
    if (welcheListe >= ExImDatenArt::Lohn && welcheListe <= ExImDatenArt::Geraet)
        forms::MsgBox("Beachten Sie Bitte, daß bei dieser Schnittstelle keine weiteren Kosten exportiert werden können!",
                      forms::vbInformation);
    const std::size_t n = FeldListe.size();
    if (z.mappe) {
        for (std::size_t i = 0; i < n; ++i) {
            SpaltenFormatSetzen(FeldListe[i], std::int32_t(i), *z.wb);
            ExcelSetValue(z.wb.get(), 1, std::int32_t(i + 1), base::Variant(FeldListe[i]), z.klasse);
        }
    } else {
        std::string kopf;
        for (std::size_t i = 0; i < n; ++i)
            feldAnhaengen(kopf, FeldListe[i]);
        z.puffer += base::toAnsi(kopf) + "\r\n";
    }
    // The catalogue index of each chosen field, found once.
    std::vector<int> index(n);
    for (std::size_t i = 0; i < n; ++i)
        index[i] = katalog.indexOf(FeldListe[i]);
    core::StatusBar_Handler(1, ErsterSatz, LetzterSatz, Caption);
    std::int32_t zeile = 1;
    bool ganz = true;
    std::string text, wertPuffer;
    // The addresses in match-code order, every one the store holds while
    // the export runs and each once, however other workstations insert or
    // delete meanwhile: the count taken as the run began would leave out
    // those added since, and record numbers move with each insert.
    std::optional<address::ADRV3Cls::Lauf> lauf;
    if (welcheListe == ExImDatenArt::Adressen && adr_)
        lauf.emplace(*adr_, ErsterSatz, std::numeric_limits<std::int32_t>::max());
    for (std::int32_t r = ErsterSatz; lauf || r <= LetzterSatz; ++r) {
        if (lauf) {
            if (!lauf->Weiter())
                break;
            r = lauf->SatzNr();
            adresseGelesen();
        }
        if (r % 10 == 0) {
            if (lauf)
                lauf->Aussetzen();  // the status bar lets events run
            core::StatusBar_Handler(2, r, 0, "");
        }
        if (!lauf)
            SatzLesen(r);
        if (SatzInGrenzen()) {
            ++zeile;
            if (z.mappe && std::uint32_t(zeile) > xls::MaxRows) {
                // The row does not fit the format: nothing is saved.
                lang::Sprache().MyMsgBox(780, 6144, forms::vbExclamation);
                Abbruch = true;
                ganz = false;
                break;
            }
            text.clear();
            for (std::size_t i = 0; i < n; ++i) {
                const base::Variant v = exportWert(index[i]);
                if (z.mappe) {
                    if (!base::Trim(base::CStr(v)).empty())
                        ExcelSetValue(z.wb.get(), zeile, std::int32_t(i + 1), v, z.klasse);
                } else {
                    feldAnhaengen(text, wertText(v, wertPuffer));
                }
            }
            if (!z.mappe) {
                ansiAnhaengen(z.puffer, text);
                z.puffer += "\r\n";
                if (z.puffer.size() > (1u << 16))
                    z.schreiben();
            }
        }
        if (lauf)
            lauf->Aussetzen();
        forms::DoEvents();
        if (Abbruch) {
            ganz = false;
            break;
        }
    }
    if (ganz && z.mappe) {
        ExcelAutoFit(*z.wb);
        if (detail::vorDemSchreiben)
            detail::vorDemSchreiben();
        ExcelSpeichern(*z.wb, ExImName);
    }
}

bool ExImLauf::zeileEntscheiden(bool gefunden, ImportOptionen& opts) const
{
    if (welcheListe == ExImDatenArt::Abrechnung)
        return true;
    if (!gefunden)
        return opts[1] == base::vbTrue;
    return opts[2] == base::vbFalse;
}

bool ExImLauf::vorpruefen(const std::vector<Zuordnung>& paare, const std::vector<std::string>& ohneSpalte,
                          bool eineSpalte)
{
    if (!ohneSpalte.empty()) {
        std::string liste;
        for (const auto& s : ohneSpalte)
            liste += (liste.empty() ? "" : ", ") + ("´" + s + "´");
        if (eineSpalte)
            liste += "\r\n\r\nDie Kopfzeile der Datei ergibt nur eine Spalte. Der Import trennt die Spalten am "
                     "Tabulator oder am Strichpunkt (;).";
        lang::Sprache().MyMsgBox(780, 6141, forms::vbExclamation, base::Variant(liste));
    }
    const std::string& key = katalog.FeldNamen.empty() ? std::string() : katalog.FeldNamen[0];
    // Without a key column no row could be found or told apart.
    for (const auto& p : paare)
        if (p.feld == key)
            return true;
    lang::Sprache().MyMsgBox(780, 6142, forms::vbExclamation, base::Variant(key));
    Abbruch = true;
    return false;
}

void ExImLauf::ohneSchluessel(std::int32_t zeile)
{
    const std::string& key = katalog.FeldNamen.empty() ? std::string() : katalog.FeldNamen[0];
    protokoll_.push_back("Zeile " + std::to_string(zeile) + ": ´" + key +
                         "´ ist leer, die Zeile wurde nicht eingelesen.");
}

void ExImLauf::zeileImportieren(bool gefunden, const std::vector<std::pair<std::string, base::Variant>>& werte,
                                ImportOptionen& opts)
{
    SatzZuruecksetzen(gefunden);
    // An address found has been read by its match code as it was found.
    if (((opts[2] == base::vbFalse && gefunden) || welcheListe == ExImDatenArt::Abrechnung) &&
        welcheListe != ExImDatenArt::Adressen)
        SatzLesen(AktSatzNr);
    if (welcheListe == ExImDatenArt::Adressen && adr_) {
        branchen_.assign(11, "");
        branchenGesetzt_ = false;
        adr_->DimAdrBraPtr();
        adr_->DimAnspPers();
        if (gefunden) {
            std::int16_t anz = 0;
            adr_->GetAnspPers(anz);
            // An existing address takes its changed chains in new blocks,
            // and the record written last points to them, as the address
            // window stores: an import cut short leaves it whole, as it was.
            adr_->KettenNeuSchreiben();
        }
    }
    for (const auto& [feld, wert] : werte) {
        base::Variant v = wert;
        FeldKonvertieren(0, feld, opts, v);
    }
    SatzSchreiben();
}

void ExImLauf::importierenText(Ziel& z, ImportOptionen& opts)
{
    std::fseek(z.datei, 0, SEEK_END);
    const long laenge = std::ftell(z.datei);
    std::fseek(z.datei, 0, SEEK_SET);
    core::StatusBar_Handler(1, 1, std::int32_t(std::min<long>(laenge, INT32_MAX)), Caption);
    TextQuelle quelle(z.datei, Zeichensatz);
    // The protocol names the character set: always when rows of a file of
    // another set than Windows-1252 are read, and ahead of the row notes of
    // a Windows-1252 file.
    const std::size_t vorher = protokoll_.size();
    struct AnsiVermerk {
        std::vector<std::string>& p;
        std::size_t ab;
        bool ansi;
        ~AnsiVermerk()
        {
            if (ansi && p.size() > ab)
                p.insert(p.begin() + std::ptrdiff_t(ab), ZeichensatzText(base::Charset::Windows1252, false));
        }
    } ansiVermerk{protokoll_, vorher, quelle.zeichensatz() == base::Charset::Windows1252};
    std::vector<std::string> kopf;
    const TextQuelle::Ergebnis k = quelle.kopfLesen(kopf);
    if (k == TextQuelle::Ergebnis::Ende)
        return;
    if (k == TextQuelle::Ergebnis::ZuLang) {
        lang::Sprache().MyMsgBox(780, 6140, forms::vbOKOnly, base::Variant(std::int32_t(1)));
        Abbruch = true;
        return;
    }
    // A file of another separator would match no caption: it is named as
    // such, with the separators the import takes.
    if (quelle.kommaGetrennt()) {
        lang::Sprache().MyMsgBox(780, 6148, forms::vbExclamation, base::Variant(ExImName));
        Abbruch = true;
        return;
    }
    if (quelle.fremderTrenner() != '\0') {
        forms::MsgBox(TrennerText(ExImName, quelle.fremderTrenner()), forms::vbExclamation, lang::Sprache().ResS(780));
        Abbruch = true;
        return;
    }
    std::vector<std::string> ohne;
    const std::vector<Zuordnung> paare = SpaltenZuordnen(kopf, 0, FeldListe, &ohne);
    for (std::size_t j = 0; j < FeldListe.size(); ++j)
        FeldListe[j] = j < paare.size() ? paare[j].feld : std::string();
    if (!vorpruefen(paare, ohne, kopf.size() == 1))
        return;
    // A file read in Windows-1252 that holds letters of Windows-1250 at the
    // same bytes ("£ukasz" for "Łukasz"): each such value is named with
    // its row, after one line saying what the file probably is.
    const bool ansi1252 = quelle.zeichensatz() == base::Charset::Windows1252;
    bool fremdGemeldet = false;
    if (quelle.zeichensatz() != base::Charset::Windows1252)
        protokoll_.push_back(ZeichensatzText(quelle.zeichensatz(), quelle.mitBOM()));
    const std::string& key = katalog.FeldNamen[0];
    std::int64_t gelesen = 0;
    std::vector<std::pair<std::string, base::Variant>> werte;
    std::vector<std::string> felder;
    while (!Abbruch) {
        std::int64_t zeichen = 0;
        const TextQuelle::Ergebnis e = quelle.lesen(felder, zeichen);
        if (e == TextQuelle::Ergebnis::Ende)
            break;
        const std::int32_t zeilenNr = quelle.zeilenNr();
        zeilenNr_ = zeilenNr;
        gelesen += zeichen;
        core::StatusBar_Handler(2, std::int32_t(std::min<std::int64_t>(gelesen, INT32_MAX)), 0, "");
        if (e == TextQuelle::Ergebnis::ZuLang || felder.size() != kopf.size()) {
            lang::Sprache().MyMsgBox(780, 6140, forms::vbOKOnly, base::Variant(zeilenNr));
            Abbruch = true;
            break;
        }
        try {
            bool gefunden = false;
            AktSatzNr = -1;
            werte.clear();
            std::string keyWert;
            for (const auto& p : paare) {
                const std::string v = detail::zellWert(felder[std::size_t(p.spalte)]);
                if (p.feld == key)
                    keyWert = v;
                if (ansi1252)
                    if (const std::string fremd = FremdeZeichen(v); !fremd.empty()) {
                        if (!fremdGemeldet)
                            protokoll_.push_back(
                                "Die Datei enthält Zeichen, die im Zeichensatz Windows-1252 keinen Sinn ergeben; sie ist "
                                "wohl in einem anderen Zeichensatz geschrieben, etwa Windows-1250 (mitteleuropäisch: Ł, ł, "
                                "Ś, ś ...). Speichern Sie sie als UTF-8 (in LibreOffice Calc: „Text CSV“, Zeichensatz "
                                "„Unicode (UTF-8)“) und importieren Sie sie erneut.");
                        fremdGemeldet = true;
                        protokoll_.push_back("Zeile " + std::to_string(zeilenNr) + ", " + p.feld + ": ´" + v +
                                             "´ enthält " + fremd);
                    }
                werte.emplace_back(p.feld, base::Variant(v));
            }
            // A row without its key is not stored, by either road.
            if (keyWert.empty()) {
                ohneSchluessel(zeilenNr);
                forms::DoEvents();
                continue;
            }
            gefunden = SatzSuchen(keyWert);
            if (welcheListe == ExImDatenArt::LVPreise)
                opts[1] = opts[2] = base::vbFalse;
            const bool rein = zeileEntscheiden(gefunden, opts);
            if (welcheListe != ExImDatenArt::Abrechnung)
                opts[3] = gefunden ? base::vbTrue : base::vbFalse;
            if (rein && !Abbruch)
                zeileImportieren(gefunden, werte, opts);
        } catch (const base::RuntimeError& e) {
            // The row cannot be stored: the import stops here, naming it.
            lang::Sprache().MyMsgBox(780, 6143, forms::vbOKOnly, base::Variant(zeilenNr),
                                     base::Variant(fehlerText(e)));
            Abbruch = true;
            break;
        }
        forms::DoEvents();
    }
}

void ExImLauf::importierenMappe(Ziel& z, ImportOptionen& opts)
{
    ExcelMappe* wb = z.wb.get();
    // An offer workbook: its amount column is the last of H to L headed
    // "BETRAG".
    std::int32_t betragSpalte = 0;
    if (welcheListe == ExImDatenArt::LVPreise && z.klasse == 2 && XL_IsOfferWorkbook(wb))
        for (std::int32_t c = 8; c <= 12; ++c)
            if (base::UCase(base::Trim(ExcelGetValue(wb, 1, c, z.klasse))) == "BETRAG")
                betragSpalte = c;
    const bool angebot = betragSpalte > 0;
    std::vector<std::string> kopf;
    for (std::int32_t c = 1; c <= std::int32_t(xls::MaxCols); ++c) {
        std::string h = ExcelGetValue(wb, 1, c, z.klasse);
        if (h.empty())
            break;
        kopf.push_back(std::move(h));
    }
    std::vector<std::string> ohne;
    const std::vector<Zuordnung> paare = SpaltenZuordnen(kopf, 1, FeldListe, &ohne);
    for (std::size_t j = 0; j < FeldListe.size(); ++j)
        FeldListe[j] = j < paare.size() ? paare[j].feld : std::string();
    if (!vorpruefen(paare, ohne))
        return;
    const std::string& key = katalog.FeldNamen[0];
    std::int32_t keySpalte = 0;
    for (const auto& p : paare)
        if (p.feld == key) {
            keySpalte = p.spalte;
            break;
        }
    std::vector<std::pair<std::string, base::Variant>> werte;
    // The list ends at its first empty row; the sheet's last row used tells
    // whether rows follow it.
    const std::int32_t letzte = wb->book.sheets.empty() ? 0 : std::int32_t(wb->aktiv().rowCount());
    const auto zeileLeer = [&](std::int32_t row) {
        for (std::int32_t c = 1; c <= std::int32_t(xls::MaxCols); ++c)
            if (!ExcelGetValue(wb, row, c, z.klasse).empty())
                return false;
        return true;
    };
    for (std::int32_t row = 2; row <= letzte; ++row) {
        zeilenNr_ = row;
        const std::string keyWert = detail::zellWert(ExcelGetValue(wb, row, keySpalte, z.klasse));
        try {
            if (keyWert.empty()) {
                if (!angebot) {
                    // A row with values but no key is not stored, as from a
                    // text file, and named. An empty row ends the list; rows
                    // after it are named, not read.
                    if (!zeileLeer(row)) {
                        ohneSchluessel(row);
                        continue;
                    }
                    std::int32_t danach = row + 1;
                    while (danach <= letzte && zeileLeer(danach))
                        ++danach;
                    if (danach <= letzte)
                        protokoll_.push_back("Zeile " + std::to_string(row) +
                                             " ist leer: der Import endet dort. Die Zeilen " + std::to_string(danach) +
                                             " bis " + std::to_string(letzte) + " wurden nicht eingelesen.");
                    break;
                }
                // A sum row of an offer workbook names a heading of the
                // bill of quantities; the row after the last has column 1
                // empty as well.
                const std::string spalte1 = ExcelGetValue(wb, row, 1, z.klasse);
                summenZeile(spalte1, ExcelGetValue(wb, row, betragSpalte, z.klasse));
                if (spalte1.empty())
                    break;
                forms::DoEvents();
                if (Abbruch)
                    break;
                continue;
            }
            bool gefunden = false;
            AktSatzNr = -1;
            if (welcheListe != ExImDatenArt::Abrechnung)
                gefunden = SatzSuchen(keyWert);
            if (welcheListe == ExImDatenArt::LVPreise)
                opts[1] = opts[2] = base::vbFalse;
            const bool rein = zeileEntscheiden(gefunden, opts);
            if (welcheListe != ExImDatenArt::Abrechnung)
                opts[3] = gefunden ? base::vbTrue : base::vbFalse;
            if (rein && !Abbruch) {
                werte.clear();
                for (const auto& p : paare)
                    if (katalog.indexOf(p.feld) >= 0)
                        werte.emplace_back(p.feld,
                                           base::Variant(detail::zellWert(ExcelGetValue(wb, row, p.spalte, z.klasse))));
                zeileImportieren(gefunden, werte, opts);
            }
        } catch (const base::RuntimeError& e) {
            lang::Sprache().MyMsgBox(780, 6143, forms::vbOKOnly, base::Variant(row), base::Variant(fehlerText(e)));
            Abbruch = true;
            break;
        }
        forms::DoEvents();
        if (Abbruch)
            break;
    }
}

void ExImLauf::SpaltenFormatSetzen(const std::string& feld, std::int32_t i, ExcelMappe& wb)
{
    for (std::size_t k = 0; k < katalog.size(); ++k) {
        if (katalog.FeldNamen[k] != feld)
            continue;
        const std::string f = SpaltenFormat(katalog.FormList[k]);
        if (!f.empty())
            ExcelSpaltenFormat(wb, i + 1, f);
    }
}

} // namespace exim
