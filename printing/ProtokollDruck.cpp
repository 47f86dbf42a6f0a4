/*
 * Collects the lines of a protocol as fixed-length records in a temporary file and later sorts and
 * prints them or throws them away. The single state gZustand keeps channel, path and last record
 * number between calls, so one protocol is in progress at a time and action 1 has to come before
 * the others. Action 2 appends a record built by feld; the ending actions go through beenden,
 * which reopens the file and hands its records to druckeZeilen. Action 3 creates its own print
 * server for this, while 31 and 32 print into the caller's.
 */
#include "printing/ProtokollDruck.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "printing/DruckEinrichtung.h"
#include "printing/Legendenwerte.h"
#include "printing/PPLegendenCls.h"
#include "printserver/PrevoraCls.h"

#include <filesystem>

namespace printing {

namespace {

// The two field lengths below have to add up to this one (6 + 122 = 128), as a record is written
// by joining the fields and read back by the same offsets.
constexpr std::int16_t kSatzLaenge = 128;
constexpr std::size_t kSchluesselLaenge = 6;
constexpr std::size_t kTextLaenge = 122;
constexpr std::int32_t kStandardTitel = 2355; // printer text: "protocol"

ProtokollZustand gZustand;

// The open project's name; "" when no project is open.
std::string projektName()
{
    const std::string& p = core::AktProjekt;
    if (p.empty())
        return {};
    const auto slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Cutting and padding follow the conversion because the record offsets count ANSI bytes: "Tür" has
// four bytes in UTF-8 but three here, so as a key it gets three blanks.
std::string feld(const std::string& utf8, std::size_t laenge)
{
    std::string ansi = base::toAnsi(utf8);
    ansi.resize(laenge, ' ');
    return ansi;
}

std::string rtrim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

bool istWahr(const base::Variant& v)
{
    if (v.isEmpty() || v.isNull())
        return false;
    return base::CBool(v);
}

void druckeZeilen(prevora::PrevoraCls& pp, std::string& Schluessel)
{
    pp.Font(std::string("Courier New"), 9.0, false, false, false, false);
    // Record 1 holds no line, and Zeilen is the number of the last record, not the line count:
    // three lines occupy records 2 to 4.
    for (std::int32_t i = 2; i <= gZustand.Zeilen; ++i) {
        const std::string satz = core::DB_GetSatz(gZustand.Kanal, i, kSatzLaenge);
        const std::string key = base::fromAnsi(satz.substr(0, kSchluesselLaenge));
        const std::string text = base::fromAnsi(rtrim(satz.substr(kSchluesselLaenge, kTextLaenge)));
        Schluessel = key;
        // The padding does not count: "A1" is stored with four blanks but has size 2 here, so it
        // prints as a heading.
        if (rtrim(key).size() <= 4) {
            pp.PruefeUmbruch(200);
            if (i > 2)
                pp.lf(1);
            pp.Font(core::glPPFont, 11.0, true);
            pp.text(0, text, prevora::AUSRICHTUNG_links, false, -1, prevora::TT_NONE, "");
            pp.VAbst(20);
            pp.Font(std::string("Courier New"), 9.0, false);
        } else {
            // The server does not break the page for a single line: a long
            // list would run past the body and lose its lines.
            pp.PruefeUmbruch(static_cast<std::int32_t>(pp.TextHeight("Äg") + 0.5));
            pp.text(0, text, prevora::AUSRICHTUNG_links, false, -1, prevora::TT_NONE, "");
        }
        pp.lf(1);
    }
}

// Closes and deletes the protocol file and forgets the protocol, on every
// way out of an ending action.
struct Aufraeumen {
    ~Aufraeumen()
    {
        // The deletion needs path and channel, so the reset has to come after it.
        core::DB_CloseKill(1, gZustand.Pfad, gZustand.Kanal);
        gZustand = {};
    }
};

void beenden(std::int16_t Aktion, std::string& Schluessel, base::Variant& Inhalt,
             const std::optional<base::Variant>& Bez, const base::Variant& Sortieren,
             const std::optional<base::Variant>& SortZusatz, std::shared_ptr<prevora::PrevoraCls>& pp,
             bool ErstAmEnde)
{
    // Declared first and so destroyed last: the file stays until printing has ended, and it also
    // goes when there were no lines or an exception leaves the function.
    Aufraeumen aufraeumen;
    if (gZustand.Zeilen <= 1)
        return;
    core::DB_SetLastSatzNr(gZustand.Zeilen, gZustand.Kanal);
    // The sort is given the path, not the channel, so the file is closed before it and opened
    // again afterwards for reading.
    core::DB_Close(gZustand.Kanal, false);
    if (istWahr(Sortieren)) {
        const std::int32_t zusatz = SortZusatz ? base::CLng(*SortZusatz) : 0;
        std::int32_t erster = 2, letzter = gZustand.Zeilen;
        // The range starts at record 2, which keeps record 1 in its place. With SortZusatz 10 the
        // sort key is 16 characters long.
        core::DB_ShellSort(gZustand.Pfad, kSatzLaenge, erster, letzter, 1,
                           static_cast<std::int16_t>(kSchluesselLaenge + zusatz), 0, "");
    }
    std::int32_t letzter = 0;
    bool warOffen = false;
    core::DB_Open(gZustand.Pfad, core::DBZugriffRandom, gZustand.Kanal, letzter, warOffen);
    if (gZustand.Kanal == 0 || Aktion == 4)
        return;

    if (Aktion == 3) {
        auto neu = prevora::PrevoraCls::create();
        PPLegendenCls legende;
        const std::string titel = Inhalt.isEmpty() ? lang::Sprache().ResP(kStandardTitel) : base::CStr(Inhalt);
        const std::string bez = Bez && !Bez->isEmpty() ? base::CStr(*Bez) : std::string();
        neu->setDruckkopfdatei(core::glExePf + core::glPPDruckKopfFile + ".dkf");
        neu->setDruckkopfname("Standard_02");
        neu->SetKopfVars({{"<Titel1>", titel}, {"<Bez>", bez}});
        gLegKey.clear();
        neu->setLegendenHöhe(0);
        SetDruckFuss(*neu, prevora::PP_STANDARD_FUSS);
        SetDruckEinstellungen(*neu, true);
        // From here the caller's reference names the new server, and Freigeben empties it on
        // return; neu keeps the object alive until this block ends.
        pp = neu;
        // The print object goes on every way out; the legend object with it.
        struct Freigeben {
            std::shared_ptr<prevora::PrevoraCls>& pp;
            ~Freigeben() { pp.reset(); }
        } freigeben{pp};
        prevora::PREVORA_PREVIEWMODE modus =
            ErstAmEnde ? prevora::PREV_MODE_BILDSCHIRM_INVISIBLE : prevora::PREV_MODE_BILDSCHIRM;
        // A start the user or the server refused prints nothing.
        if (!neu->StartDoc(modus, 1, titel, "H", prevora::TYPE_NORMAL))
            return;
        druckeZeilen(*neu, Schluessel);
        neu->EndDoc();
        if (ErstAmEnde)
            neu->Show(true);
        else
            neu->BringToTop(true);
        return;
    }
    if (!pp)
        return;
    if (Aktion == 31) {
        pp->NewPage(prevora::TYPE_NORMAL, false);
        // Cleared only after the page change, so whatever that change triggers still finds the old
        // key, while later page breaks find an empty one. Action 32 leaves the key alone.
        gLegKey.clear();
    }
    druckeZeilen(*pp, Schluessel);
}

} // namespace

const ProtokollZustand& Protokollzustand() { return gZustand; }

void ProtokollDruck(std::int16_t& Aktion, std::string& Schluessel, base::Variant& Inhalt,
                    const std::optional<base::Variant>& Bez, const base::Variant& Sortieren,
                    const std::optional<base::Variant>& SortZusatz, std::shared_ptr<prevora::PrevoraCls>& pp,
                    bool& ErstAmEnde)
{
    switch (Aktion) {
    case 1: {
        gZustand = {};
        gZustand.Pfad = core::glTmpPf + projektName() + ".TMP";
        core::DB_CloseKill(1, gZustand.Pfad, 0);
        std::int32_t letzter = 0;
        bool warOffen = false;
        std::string pfad = gZustand.Pfad;
        core::DB_Open(pfad, core::DBZugriffRandom, gZustand.Kanal, letzter, warOffen);
        gZustand.Zeilen = 1;
        break;
    }
    case 2: {
        // Without an open channel the line is dropped and Zeilen does not move.
        if (gZustand.Kanal == 0)
            break;
        std::string satz = feld(Schluessel, kSchluesselLaenge) + feld(base::CStr(Inhalt), kTextLaenge);
        ++gZustand.Zeilen;
        core::DB_PutSatz(gZustand.Kanal, gZustand.Zeilen, kSatzLaenge, satz);
        break;
    }
    case 3:
    case 31:
    case 32:
    case 4:
        beenden(Aktion, Schluessel, Inhalt, Bez, Sortieren, SortZusatz, pp, ErstAmEnde);
        break;
    case 5: {
        std::error_code ec;
        // This overload reports a missing file through ec instead of throwing, and the length then
        // becomes 0.
        const auto n = std::filesystem::file_size(gZustand.Pfad, ec);
        Inhalt = base::Variant(static_cast<std::int32_t>(ec ? 0 : n));
        break;
    }
    default:
        break;
    }
}

} // namespace printing
