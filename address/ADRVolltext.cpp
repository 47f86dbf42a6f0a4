// The full-text address search over the master file's blocks.
#include "address/ADRVolltext.h"

#include "address/ADRSatz.h"
#include "address/ADRV3Cls.h"
#include "core/DB_Datei.h"
#include "core/Settings.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/files/FileNumbers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace address {

namespace {

constexpr std::int32_t kBlockSätze = 50;

// Offsets and lengths of the fields the search reads from a record.
constexpr std::size_t kNr = 0, kNrLen = 10;
constexpr std::size_t kNam1 = 62, kNamLen = 40;  // Nam2 at 102, Nam3 at 142
constexpr std::size_t kStr = 182, kStrLen = 40;
constexpr std::size_t kPlz = 242, kPlzLen = 7;
constexpr std::size_t kOrt = 249, kOrtLen = 40;
constexpr std::size_t kLnd = 777, kLndLen = 2;

using Tafel = std::array<unsigned char, 256>;

// The upper-casing of the record text: a-z and the pairs äÄ öÖ üÜ of the
// code page, nothing else (as UpperTbl with "äÄöÖüÜ").
Tafel großTafel()
{
    Tafel t;
    for (int b = 0; b < 256; ++b)
        t[std::size_t(b)] = static_cast<unsigned char>(b >= 'a' && b <= 'z' ? b - 32 : b);
    const base::CodePage cp = base::ansiCodePage();
    for (auto [klein, groß] : {std::pair{U'ä', U'Ä'}, {U'ö', U'Ö'}, {U'ü', U'Ü'}}) {
        const int k = base::unicodeToAnsi(klein, cp), g = base::unicodeToAnsi(groß, cp);
        if (k >= 0 && g >= 0)
            t[std::size_t(k)] = static_cast<unsigned char>(g);
    }
    return t;
}

// The case folding of the all-words test: every letter of the code page to
// its capital where the code page has one.
Tafel faltTafel()
{
    Tafel t;
    for (int b = 0; b < 256; ++b) {
        t[std::size_t(b)] = static_cast<unsigned char>(b);
        if (b < 128) {
            if (b >= 'a' && b <= 'z')
                t[std::size_t(b)] = static_cast<unsigned char>(b - 32);
            continue;
        }
        const std::string ein(1, char(b));
        const std::string groß = base::toAnsi(base::UCase(base::fromAnsi(ein)));
        if (groß.size() == 1 && groß != "?")
            t[std::size_t(b)] = static_cast<unsigned char>(groß[0]);
    }
    return t;
}

void anwenden(std::string& s, const Tafel& t)
{
    for (char& c : s)
        c = char(t[static_cast<unsigned char>(c)]);
}

bool enthält(std::string_view text, std::string_view wort)
{
    if (wort.empty())
        return true;
    if (wort.size() > text.size())
        return false;
    // Long texts (notes, contact persons) by memmem, which stays linear
    // whatever the text; the short field texts of a record by the word's
    // first byte, which costs no set-up per call.
    if (text.size() > 256)
        return memmem(text.data(), text.size(), wort.data(), wort.size()) != nullptr;
    const char* p = text.data();
    const char* const ende = p + (text.size() - wort.size() + 1);
    while (p < ende) {
        p = static_cast<const char*>(std::memchr(p, wort[0], std::size_t(ende - p)));
        if (!p)
            return false;
        if (std::memcmp(p + 1, wort.data() + 1, wort.size() - 1) == 0)
            return true;
        ++p;
    }
    return false;
}

constexpr std::uint64_t kJedesByte = 0x0101010101010101ull;
constexpr std::uint64_t kBit7 = 0x8080808080808080ull;

// The bytes whose upper-cased form (by groß) the folding changes: ANSI
// letters the upper-casing leaves small, such as é.
Tafel faltÄndertTafel(const Tafel& groß, const Tafel& falt)
{
    Tafel t;
    for (std::size_t b = 0; b < 256; ++b)
        t[b] = falt[groß[b]] != groß[b] ? 1 : 0;
    return t;
}

// n bytes of p upper-cased into z by the table groß; returns true when the
// folding would change one of them (ändert). Eight ASCII bytes at a time are
// upper-cased as one word (a-z are the only ASCII bytes the table changes,
// and the folding changes none once upper-cased); a word holding other bytes
// goes through the tables byte by byte.
bool großKopieren(char* z, const char* p, std::size_t n, const Tafel& groß, const Tafel& ändert)
{
    unsigned char faltbar = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x;
        std::memcpy(&x, p + i, 8);
        if (x & kBit7) {
            for (std::size_t j = i; j < i + 8; ++j) {
                const unsigned char b = static_cast<unsigned char>(p[j]);
                z[j] = char(groß[b]);
                faltbar |= ändert[b];
            }
            continue;
        }
        // Per byte (none reaches bit 7, so no carry crosses a byte): bit 7
        // of abA set from 'a' on, of überZ set past 'z'.
        const std::uint64_t abA = x + kJedesByte * (0x80 - 'a');
        const std::uint64_t überZ = x + kJedesByte * (0x80 - 'z' - 1);
        x -= ((abA & ~überZ) & kBit7) >> 2;  // 0x20 off each small letter
        std::memcpy(z + i, &x, 8);
    }
    for (; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(p[i]);
        z[i] = char(groß[b]);
        faltbar |= ändert[b];
    }
    return faltbar != 0;
}

// Every word occurs in text, without regard to case (text already folded).
bool alleWörter(const std::vector<std::string>& gefaltet, std::string_view text)
{
    for (const std::string& w : gefaltet)
        if (!enthält(text, w))
            return false;
    return true;
}

std::vector<std::string> falten(const std::vector<std::string>& wörter)
{
    static const Tafel falt = faltTafel();
    std::vector<std::string> out = wörter;
    for (std::string& w : out)
        anwenden(w, falt);
    return out;
}

} // namespace

std::vector<std::string> VolltextWörter(std::string_view suchtext)
{
    static const Tafel groß = großTafel();
    std::vector<std::string> wörter;
    const std::string ansi = base::toAnsi(suchtext);
    std::string wort;
    auto ende = [&] {
        if (!wort.empty())
            wörter.push_back(wort);
        wort.clear();
    };
    for (char c : ansi) {
        if (c == ' ' || c == '.')
            ende();
        else
            wort += char(groß[static_cast<unsigned char>(c)]);
    }
    ende();
    if (wörter.size() > 10)
        wörter.clear();
    return wörter;
}

bool VolltextTrifft(const std::vector<std::string>& wörter, std::string_view text)
{
    if (wörter.empty())
        return false;
    static const Tafel falt = faltTafel();
    std::string t = base::toAnsi(text);
    anwenden(t, falt);
    return alleWörter(falten(wörter), t);
}

std::vector<VolltextTreffer> VolltextSuche(std::string_view suchtext, const VolltextFelder& felder, ADRV3Cls* adr,
                                           std::int32_t* reads)
{
    std::vector<VolltextTreffer> treffer;
    if (reads)
        *reads = 0;
    const std::vector<std::string> wörter = VolltextWörter(suchtext);
    if (wörter.empty())
        return treffer;
    static const Tafel groß = großTafel();
    static const Tafel falt = faltTafel();
    static const Tafel ändert = faltÄndertTafel(groß, falt);
    const std::vector<std::string> gefaltet = falten(wörter);
    const std::string& erstes = wörter.front();
    const bool ketten = adr && (felder.anmerkung || felder.ansprech);

    std::string datei = core::glAdrPf + "STAMM___.ADR";
    // Opening would create a missing file: a missing file finds nothing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(datei, ec))
        return treffer;
    std::int16_t kanal = 0;
    std::int32_t letzter = 0;
    bool warOffen = false;
    core::DB_Open(datei, core::DBZugriffBinaer, kanal, letzter, warOffen);
    if (kanal == 0)
        return treffer;

    const std::int64_t f = ADRSatzLaenge;
    std::string block;
    std::string t, tf;
    t.reserve(1024);
    bool faltbar = false;  // the folding would change a byte of t
    // Appends the field upper-cased: the record text is built and
    // upper-cased in one pass.
    auto anhängen = [&](const char* p, std::size_t n) {
        const std::size_t at = t.size();
        t.resize(at + n);
        faltbar |= großKopieren(t.data() + at, p, n, groß, ändert);
    };
    // Room for a hit per record at once: growing the list would move every
    // hit again at each step (a search for a town finds most records).
    // Pages of room no hit reaches are never touched.
    treffer.reserve(std::size_t(std::max<std::int32_t>(letzter - ADRErsterSatz + 1, 0)));
    std::int32_t satz = ADRErsterSatz;
    try {
        while (satz <= letzter) {
            const std::int32_t m = std::min<std::int32_t>(kBlockSätze, letzter - satz + 1);
            block.resize(std::size_t(m * f));
            files::GetBytes(kanal, std::int64_t(satz - 1) * f + 1, block);
            if (reads)
                ++*reads;
            for (std::int32_t k = 0; k < m; ++k) {
                const char* r = block.data() + std::size_t(k * f);
                t.clear();
                faltbar = false;
                if (felder.match)
                    anhängen(r + kNr, kNrLen);
                if (felder.name)
                    anhängen(r + kNam1, 3 * kNamLen);  // Nam1, Nam2, Nam3 stand side by side
                if (felder.plz)
                    anhängen(r + kPlz, kPlzLen);
                if (felder.ort) {
                    anhängen(r + kOrt, kOrtLen);
                    anhängen(r + kStr, kStrLen);
                }
                if (ketten) {
                    std::string nr = base::fromAnsi(std::string_view(r + kNr, kNrLen));
                    if (adr->LeseADRvonMatch(nr) > 0) {
                        std::string mehr;
                        if (felder.anmerkung)
                            mehr += base::toAnsi(adr->AnmTxt());
                        if (felder.ansprech) {
                            if (!t.empty() || !mehr.empty())
                                mehr += "\r\n";
                            std::int16_t anz = 0;
                            adr->GetAnspPers(anz);
                            for (std::int32_t i = 1; i <= anz; ++i)
                                mehr += base::toAnsi(base::Trim(adr->apNam1(i)) + " " + adr->apNam2(i)) + "\r\n";
                        }
                        anhängen(mehr.data(), mehr.size());
                    }
                }
                if (!enthält(t, erstes))
                    continue;
                // Both sides are upper-cased by the same table: a word found
                // as it stands is found; only the others need the folding.
                // Text the folding leaves alike (ASCII, ß, capitals) is its
                // own folding: only a word the folding changes can still
                // be there, folded.
                bool alle = true;
                bool gefaltetDa = false;
                for (std::size_t w = 1; w < wörter.size() && alle; ++w) {
                    if (enthält(t, wörter[w]))
                        continue;
                    if (!faltbar) {
                        alle = gefaltet[w] != wörter[w] && enthält(t, gefaltet[w]);
                        continue;
                    }
                    if (!gefaltetDa) {
                        tf = t;
                        anwenden(tf, falt);
                        gefaltetDa = true;
                    }
                    alle = enthält(tf, gefaltet[w]);
                }
                if (!alle)
                    continue;
                VolltextTreffer h;
                h.nr = base::fromAnsi(std::string_view(r + kNr, kNrLen));
                h.nam1 = base::fromAnsi(std::string_view(r + kNam1, kNamLen));
                const std::string_view lnd(r + kLnd, kLndLen), plz(r + kPlz, kPlzLen);
                h.kennPlz = addon::QPTrim(lnd).empty() ? base::fromAnsi(plz)
                                                        : base::fromAnsi(lnd) + "-" + base::fromAnsi(plz);
                h.ort = base::fromAnsi(std::string_view(r + kOrt, kOrtLen));
                h.satzNr = satz + k;
                treffer.push_back(std::move(h));
            }
            satz += m;
        }
    } catch (...) {
        core::DB_Close(kanal, warOffen);
        throw;
    }
    core::DB_Close(kanal, warOffen);
    // A few hits give the unused room back (moving them costs little).
    if (treffer.capacity() > 2 * treffer.size() + 64)
        treffer.shrink_to_fit();
    return treffer;
}

} // namespace address
