// The search-table entry and the table of the 26 kinds.
#include "plan/PSTSatz.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/SatzFeld.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"

namespace plan {

// Converts search-table entries between their 128 bytes and PSTSatz, reads ranges of them for
// lists and finds an entry by its key. Single entries pass through PSTSatzAus and PSTSatzBytes,
// while PSTZeilenLesen decodes its block directly, so a change of the layout concerns all three.
// An entry's place in SuchTabArten gives its kind number, so inserting or moving a row renumbers
// the kinds after it.
const std::array<SuchTabArt, 26> SuchTabArten = {{
    {'C', "Bauteilcode", 7760, 4, 4},
    {'L', "Leistungszeitraum", 7764, 1, 3},
    {'A', "Abrechnungszeitraum", 7765, 1, 3},
    {'F', "Firma", 3790, 1, 4},
    {'P', "Partie", 7430, 1, 4},
    {'V', "Vorgang", 7420, 1, 4},
    {'S', "Sparte", 15170, 1, 10},
    {'Z', "Zuordnung", 15175, 1, 10},
    {'T', "Abteilung", 15145, 4, 2},
    {'R', "Bereich", 15150, 3, 4},
    {'K', "Kalkulant", 15155, 1, 10},
    {'G', "Kategorie", 15160, 5, 1},
    {'D', "Land", 15165, 4, 3},
    {'E', "Bauleiter", 15180, 3, 10},
    {'N', "Bank", 15185, 4, 5},
    {'U', "Funktionsbereich", 0, 0, 10},
    {'H', "Geschoss", 0, 0, 10},
    {'W', "Gewerk", 1590, 0, 10},
    {'B', "Besprechungskapitel", 0, 0, 2},
    {'O', "Kundenkategorie", 23250, 0, 6},
    {'1', "Abschnitt", 0, 0, 3},
    {'2', "Unterabschnitt", 0, 0, 3},
    {'3', "Horizontale Achse", 0, 0, 3},
    {'4', "Vertikale Achse", 0, 0, 3},
    {'5', "Raumnummer", 0, 0, 3},
    {'Q', "Top", 25820, 0, 6},
}};

int16_t SuchTabArtNr(char art)
{
    // The comparison is case-sensitive: 'C' gives 1 and 'Q' gives 26, but 'c' gives 0.
    for (std::size_t i = 0; i < SuchTabArten.size(); ++i)
        if (SuchTabArten[i].Art == art)
            return int16_t(i + 1);
    return 0;
}

std::string PSTSatzBytes(const PSTSatz& satz)
{
    std::string b(std::size_t(PSTSatzLaenge), '\0');
    core::SatzPuffer p(b.data(), b.size());
    core::SF_PutText(p, 0, 1, satz.Art);
    core::SF_PutText(p, 1, 10, satz.Nr);
    core::SF_PutText(p, 11, 40, satz.Bezeichnung);
    // Padded with NUL and cut to the exact width, so that Reserve still starts at 59 and the
    // record ends at 128.
    b.replace(51, 8, (satz.Wert + std::string(8, '\0')).substr(0, 8));
    b.replace(59, 69, (satz.Reserve + std::string(69, '\0')).substr(0, 69));
    return b;
}

PSTSatz PSTSatzAus(const std::string& bytes)
{
    if (bytes.size() != std::size_t(PSTSatzLaenge))
        base::raiseError(5, "PSTSatz: " + std::to_string(bytes.size()) + " bytes");
    core::SatzDaten d(bytes.data(), bytes.size());
    PSTSatz s;
    s.Art = core::SF_GetText(d, 0, 1);
    s.Nr = core::SF_GetText(d, 1, 10);
    s.Bezeichnung = core::SF_GetText(d, 11, 40);
    s.Wert = bytes.substr(51, 8);
    s.Reserve = bytes.substr(59, 69);
    return s;
}

PSTSatz PSTSatzLesen(int16_t kanal, int32_t n)
{
    return PSTSatzAus(core::DB_GetSatz(kanal, n, PSTSatzLaenge));
}

std::vector<PSTZeile> PSTZeilenLesen(int16_t kanal, int32_t von, int32_t bis)
{
    std::vector<PSTZeile> v;
    // Leaves before the count below could become zero or negative.
    if (bis < von)
        return v;
    // Both ends are included: entries 2 to 4 are three records, 384 bytes.
    const std::string bytes = core::DB_GetSaetze(kanal, von, bis - von + 1, PSTSatzLaenge);
    // Trailing blanks go before the conversion: one string per field.
    auto feld = [](const char* p, std::size_t breite) {
        // The view trims inside the block without copying; a field of blanks only becomes an empty
        // string.
        std::string_view f(p, breite);
        while (!f.empty() && f.back() == ' ')
            f.remove_suffix(1);
        return base::fromAnsi(f);
    };
    v.resize(std::size_t(bis - von + 1));
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char* p = bytes.data() + i * PSTSatzLaenge;
        PSTZeile& z = v[i];
        // The kind is taken as its single stored byte, without conversion, so it can be compared
        // directly with SuchTabArt::Art.
        z.Art = p[0];
        z.Nr = feld(p + 1, 10);
        z.Bezeichnung = feld(p + 11, 40);
    }
    return v;
}

void PSTSatzSchreiben(int16_t kanal, int32_t n, const PSTSatz& satz)
{
    core::DB_PutSatz(kanal, n, PSTSatzLaenge, PSTSatzBytes(satz));
}

void PSTBezeichnungSchreiben(int16_t kanal, int32_t n, const std::string& text)
{
    // The full record is read first so that Wert and Reserve survive. Art and Nr stay the same, so
    // the entry keeps its place in the sort order.
    PSTSatz s = PSTSatzLesen(kanal, n);
    s.Bezeichnung = text;
    PSTSatzSchreiben(kanal, n, s);
}

int32_t eintragFinden(int16_t kanal, int32_t& letzter, const std::string& art, const std::string& code)
{
    // Must come before the search, which takes letzter as the last record; an outdated count could
    // miss entries added since.
    core::DB_GetLastSatzNr(letzter, kanal);
    // The key follows the record's first 11 bytes, so art has to be exactly one character for code
    // to line up with Nr.
    std::string key = art + code;
    int32_t satz = 0;
    bool gefunden = false;
    core::DB_Seek(key, letzter, core::SatzartPST, kanal, satz, gefunden, false);
    // The record number from the search is used only on a hit; otherwise the caller gets 0, which
    // is no valid entry because data starts at record 2.
    return gefunden ? satz : 0;
}

} // namespace plan
