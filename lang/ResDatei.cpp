// Reader and writer of the enciphered language text files; the layout is
// described in ResDatei.h.
#include "lang/ResDatei.h"

#include "platform/addon/Addon.h"

#include <array>
#include <charconv>

namespace lang {

namespace {

constexpr std::size_t kFeldBreite = 14;          // width of the number field
constexpr std::int64_t kGroessteAnzahl = 1 << 24;  // more texts than any file holds

// Leading number of a field as the runtime's Val reads it: blanks skipped,
// optional sign, digits; anything else ends the number (no digits: 0).
std::int64_t feldZahl(std::string_view feld)
{
    std::size_t i = 0;
    while (i < feld.size() && (feld[i] == ' ' || feld[i] == '\t'))
        ++i;
    bool negativ = false;
    if (i < feld.size() && (feld[i] == '-' || feld[i] == '+')) {
        negativ = feld[i] == '-';
        ++i;
    }
    std::int64_t wert = 0;
    for (; i < feld.size() && feld[i] >= '0' && feld[i] <= '9'; ++i) {
        wert = wert * 10 + (feld[i] - '0');
        if (wert > (std::int64_t(1) << 40))
            break;  // far beyond any 32-bit number; the caller rejects it
    }
    return negativ ? -wert : wert;
}

// Seeds of the six keys; each key is 40 printable characters derived from
// its seed, so that no key stands in the binary as a text.
struct SprachDef {
    const char* name;
    std::uint32_t saat;
    base::CodePage cp;
};

const std::array<SprachDef, 6>& sprachDefs()
{
    static const std::array<SprachDef, 6> defs{{
        {"Austria", 0x41E7u, base::CodePage::Windows1252},
        {"Deutschland", 0x44C3u, base::CodePage::Windows1252},
        {"England", 0x45A9u, base::CodePage::Windows1252},
        {"Tschechien", 0x5431u, base::CodePage::Windows1250},
        {"Slowakai", 0x536Bu, base::CodePage::Windows1250},
        {"Russland", 0x5255u, base::CodePage::Windows1251},
    }};
    return defs;
}

} // namespace

const std::vector<std::string>& bekannteSprachen()
{
    static const std::vector<std::string> namen = [] {
        std::vector<std::string> v;
        for (const auto& d : sprachDefs())
            v.emplace_back(d.name);
        return v;
    }();
    return namen;
}

bool istBekannteSprache(std::string_view sprache)
{
    for (const auto& d : sprachDefs())
        if (sprache == d.name)
            return true;
    return false;
}

std::string sprachSchluesselText(std::string_view sprache)
{
    for (const auto& d : sprachDefs()) {
        if (sprache != d.name)
            continue;
        std::string key;
        key.reserve(40);
        std::uint32_t x = d.saat;
        for (int i = 0; i < 40; ++i) {
            x = x * 1103515245u + 12345u;
            key.push_back(static_cast<char>(33 + (x >> 16) % 94));  // codes 33..126
        }
        return key;
    }
    return {};
}

base::CodePage sprachCodePage(std::string_view sprache)
{
    for (const auto& d : sprachDefs())
        if (sprache == d.name)
            return d.cp;
    return base::CodePage::Windows1252;
}

std::string_view resDateiMarker() { return "QUILLMARDE"; }

std::string resDateiInhalt(const std::vector<ResEintrag>& eintraege, base::CodePage cp)
{
    auto feld = [](std::int64_t zahl) {
        std::string s = std::to_string(zahl);
        s.resize(kFeldBreite, ' ');
        return s;
    };
    std::string out = feld(static_cast<std::int64_t>(eintraege.size()));
    out += resDateiMarker();
    out += "\r\n";
    for (const auto& e : eintraege) {
        out += feld(e.Nr);
        out += base::toAnsi(e.Text, cp);
        out += "\r\n";
    }
    return out;
}

void resDateiChiffre(std::string& bytes, std::string_view schluessel)
{
    std::vector<uint8_t> puffer(bytes.begin(), bytes.end());
    addon::Encrypt2(puffer, schluessel);
    bytes.assign(puffer.begin(), puffer.end());
}

std::string resDateiVerschluesseln(std::string inhalt, std::string_view schluessel)
{
    resDateiChiffre(inhalt, schluessel);
    return inhalt;
}

ResDateiDaten resDateiLesen(std::string_view inhalt, base::CodePage cp)
{
    ResDateiDaten daten;
    // Split at CR LF; a lone CR or LF stays part of its line.
    std::vector<std::string_view> zeilen;
    std::size_t start = 0;
    for (;;) {
        std::size_t pos = inhalt.find("\r\n", start);
        if (pos == std::string_view::npos) {
            zeilen.push_back(inhalt.substr(start));
            break;
        }
        zeilen.push_back(inhalt.substr(start, pos - start));
        start = pos + 2;
    }
    std::string_view kopf = zeilen.front();
    std::string_view marker = kopf.size() > kFeldBreite ? kopf.substr(kFeldBreite) : std::string_view{};
    if (marker != resDateiMarker())
        return daten;
    std::int64_t n = feldZahl(kopf.substr(0, kFeldBreite));
    if (n < 0 || n > kGroessteAnzahl)
        return daten;
    if (static_cast<std::int64_t>(zeilen.size()) - 1 > n + 1)
        return daten;  // more lines than the table has room for
    daten.anzahl = static_cast<std::int32_t>(n);
    daten.eintraege.resize(static_cast<std::size_t>(n) + 1);
    for (std::size_t i = 1; i < zeilen.size(); ++i) {
        std::string_view z = zeilen[i];
        ResEintrag& e = daten.eintraege[i - 1];
        std::int64_t nr = feldZahl(z.substr(0, std::min(z.size(), kFeldBreite)));
        if (nr < INT32_MIN || nr > INT32_MAX)
            return ResDateiDaten{};  // a number no text can carry: damaged
        e.Nr = static_cast<std::int32_t>(nr);
        e.Text = z.size() > kFeldBreite ? base::fromAnsi(z.substr(kFeldBreite), cp) : std::string{};
        std::string_view t = e.Text;
        while (!t.empty() && t.front() == ' ')
            t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ')
            t.remove_suffix(1);
        if (t == "?")
            daten.hatUnuebersetzte = true;
    }
    daten.gueltig = true;
    return daten;
}

} // namespace lang
