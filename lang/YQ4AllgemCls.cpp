// General routines: help index lookup, text replacement, units, and the
// spell check of a control's plain text or of the text runs of its RTF
// content (the RTF reading rules stand beside rtfLaeufe).
//
// Help index (.BHK), records of 135 bytes numbered from 1, sorted by the
// upper-cased key (byte comparison), single-byte characters (Windows-1252):
//   offset 0    30  key: numbers with leading zeros to 30 digits, other
//                   keys right-aligned with leading blanks
//   offset 30  100  topic path inside the help, blank-padded
//   offset 130   5  reserved, not read
#include "lang/YQ4AllgemCls.h"

#include "lang/MessageBoxLink.h"
#include "lang/RechtschreibFrm.h"
#include "lang/Text_p.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/HexDigit.h"
#include "platform/base/Error.h"
#include "platform/base/SystemLibrary.h"
#include "platform/files/Process.h"
#include "platform/forms/Runtime.h"

#include <hunspell/hunspell.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <unistd.h>

extern char** environ;

namespace lang {

namespace {

constexpr std::size_t kBhkSatz = 135;
constexpr std::size_t kBhkKey = 30;
constexpr std::size_t kBhkTopic = 100;

std::optional<bool>& ideOverride()
{
    static std::optional<bool> value;
    return value;
}

// Opens the page with xdg-open, without a shell so that the path cannot
// become a command.
void openInBrowser(const std::string& page)
{
    // xdg-open hands over to the browser and returns; a failure to start is
    // not reported, as with the help viewer it stands in for.
    files::runAndWait("xdg-open", {files::fileUri(page)});
}

HelpOpener& openerSlot()
{
    static HelpOpener opener;
    return opener;
}

// Upper case of a Windows-1252 byte text.
std::string ansiUpper(std::string s)
{
    for (char& ch : s) {
        auto b = static_cast<unsigned char>(ch);
        if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
            ch = static_cast<char>(b - 32);
        else if (b == 0x9A || b == 0x9C || b == 0x9E)
            ch = static_cast<char>(b - 16);
        else if (b == 0xFF)
            ch = static_cast<char>(0x9F);
    }
    return s;
}

// A key as the index writes it: a number with leading zeros to 30 digits,
// another text with leading blanks; then upper-cased. ANSI bytes.
std::string indexKey(const std::string& ansiKey)
{
    std::string utf8 = base::fromAnsi(ansiKey, base::CodePage::Windows1252);
    base::Variant v(utf8);
    if (base::IsNumeric(v)) {
        double d = std::nearbyint(base::CDbl(v));
        bool negativ = d < 0;
        std::string digits = std::to_string(static_cast<long long>(std::fabs(d)));
        if (digits.size() < kBhkKey)
            digits.insert(0, kBhkKey - digits.size(), '0');
        return negativ ? "-" + digits : digits;
    }
    std::string s = ansiKey;
    if (s.size() < kBhkKey)
        s.insert(0, kBhkKey - s.size(), ' ');
    return ansiUpper(s);
}

std::string& dictionaryFolder()
{
    static std::string folder;
    return folder;
}

// Hunspell's functions. The library is opened when the first dictionary is
// (see base::SystemLibrary), not at every program start; a missing one
// fails there with the loader's message.
#define CUSTRA_HUNSPELL_FUNCTIONS(F) \
    F(Hunspell_create) F(Hunspell_destroy) F(Hunspell_free_list) F(Hunspell_spell) F(Hunspell_suggest)

struct Hunspell {
    CUSTRA_HUNSPELL_FUNCTIONS(CUSTRA_LIBRARY_FUNCTION)
};

const Hunspell& hunspell()
{
    return base::libraryFunctions<Hunspell>("libhunspell-1.7.so.0", [](const base::SystemLibrary& lib, Hunspell& f) {
        CUSTRA_HUNSPELL_FUNCTIONS(CUSTRA_LIBRARY_FUNCTION_LOAD)
    });
}

// The dictionaries of the spell check, closed on every path.
class Woerterbuecher {
public:
    explicit Woerterbuecher(const std::string& folder)
    {
        for (const char* name : {"de_AT", "de_DE"}) {
            std::string aff = folder + "/" + name + ".aff";
            std::string dic = folder + "/" + name + ".dic";
            if (std::ifstream(aff).good() && std::ifstream(dic).good())
                handles_.push_back(hunspell().Hunspell_create(aff.c_str(), dic.c_str()));
        }
    }
    ~Woerterbuecher()
    {
        for (Hunhandle* h : handles_)
            hunspell().Hunspell_destroy(h);
    }
    Woerterbuecher(const Woerterbuecher&) = delete;
    Woerterbuecher& operator=(const Woerterbuecher&) = delete;

    bool leer() const { return handles_.empty(); }
    bool kennt(const std::string& wort) const
    {
        for (Hunhandle* h : handles_)
            if (hunspell().Hunspell_spell(h, wort.c_str()) != 0)
                return true;
        return false;
    }
    std::vector<std::string> vorschlaege(const std::string& wort) const
    {
        std::vector<std::string> out;
        for (Hunhandle* h : handles_) {
            char** list = nullptr;
            int n = hunspell().Hunspell_suggest(h, &list, wort.c_str());
            for (int i = 0; i < n; ++i)
                if (std::find(out.begin(), out.end(), list[i]) == out.end())
                    out.emplace_back(list[i]);
            hunspell().Hunspell_free_list(h, &list, n);
        }
        return out;
    }

private:
    std::vector<Hunhandle*> handles_;
};

// A byte that belongs to a word: a letter, or any byte of a multi-byte
// character (the letters beyond ASCII).
bool wortByte(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0x80; }

} // namespace

void setSpellDictionaryFolder(std::string folder) { dictionaryFolder() = std::move(folder); }

HelpOpener setHelpOpener(HelpOpener opener)
{
    HelpOpener old = std::move(openerSlot());
    openerSlot() = std::move(opener);
    return old;
}

void setIDEOverride(std::optional<bool> ide) { ideOverride() = ide; }

bool YQ4AllgemCls::IsIDE() const
{
    if (ideOverride())
        return *ideOverride();
    // The development environment's executable hosts the library only in a
    // development run; a built installation loads libLinguor.so.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&setIDEOverride), &info) == 0 || !info.dli_fname)
        return false;
    std::string name = info.dli_fname;
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    return name == "vb6.exe";
}

std::string YQ4AllgemCls::BHKSchluessel(const std::string& key)
{
    std::string ansi = base::toAnsi(key, base::CodePage::Windows1252);
    if (ansi.size() > kBhkKey)
        base::raiseError(5, "ContextHelp: Schlüssel länger als 30 Zeichen: " + key);
    return indexKey(ansi);
}

std::optional<std::string> YQ4AllgemCls::BHKSuche(const std::string& indexDatei, const std::string& key)
{
    std::string such = BHKSchluessel(key);
    std::ifstream in(indexDatei, std::ios::binary);
    if (!in)
        base::raiseError(53, "ContextHelp: " + indexDatei);
    in.seekg(0, std::ios::end);
    auto laenge = static_cast<long long>(in.tellg());
    // Record count rounded to a whole number, halves to even.
    auto anzahl = static_cast<long long>(std::nearbyint(static_cast<double>(laenge) / kBhkSatz));
    long long low = 1;
    long long high = anzahl;
    std::string satz(kBhkSatz, '\0');
    while (low <= high) {
        long long middle = (low + high) / 2;
        std::fill(satz.begin(), satz.end(), '\0');  // a short last record reads as zero bytes
        in.clear();
        in.seekg((middle - 1) * static_cast<long long>(kBhkSatz));
        in.read(satz.data(), kBhkSatz);
        std::string k = indexKey(satz.substr(0, kBhkKey));
        if (k == such) {
            std::string topic = satz.substr(kBhkKey, kBhkTopic);
            while (!topic.empty() && (topic.back() == ' ' || topic.back() == '\0'))
                topic.pop_back();
            return base::fromAnsi(topic, base::CodePage::Windows1252);
        }
        if (such < k)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return std::nullopt;
}

void YQ4AllgemCls::ContextHelp(const HelpForm& F, const std::string& ZusNr, const std::string& Reserve)
{
    std::string key = F.HelpContextID > 0 ? std::to_string(F.HelpContextID) : F.Name + ZusNr;
    std::optional<std::string> topic = BHKSuche(helpPfad_ + helpName_ + ".BHK", key);
    std::string page = helpPfad_ + helpName_ + "/";
    if (topic) {
        std::string t = *topic;
        for (char& c : t)
            if (c == '\\') c = '/';
        page += t;
    } else {
        page += "index.html";
    }
    if (openerSlot())
        openerSlot()(page);
    else
        openInBrowser(page);
}

void YQ4AllgemCls::ContextHelp(forms::Form& F, const std::string& ZusNr, const std::string& Reserve)
{
    ContextHelp(HelpForm{F.HelpContextID(), F.Name(), 0}, ZusNr, Reserve);
}

void YQ4AllgemCls::ContextHelpOrNotice(forms::Form& F)
{
    // Without the help's index file there is no help on this computer: the
    // user is told so in plain words rather than by the file error.
    if (addon::Exist(HelpPfad() + HelpName() + ".BHK") == 0) {
        forms::MsgBox(kKeineHilfe, forms::vbInformation);
        return;
    }
    ContextHelp(F, "", "");
}

std::string YQ4AllgemCls::FirstUcase(const std::string& s)
{
    if (s.empty() || s.front() == ' ')
        return s;
    return detail::upperFirst(s);
}

std::string YQ4AllgemCls::S_Ersetze(const std::string& s, const std::string& alt, const std::string& neu)
{
    return detail::replaceAll(s, alt, neu);
}

base::Variant YQ4AllgemCls::S_Ersetze(const base::Variant& s, const std::string& alt, const std::string& neu)
{
    return base::Variant(detail::replaceAll(base::CStr(s), alt, neu));
}

std::string YQ4AllgemCls::S_ErsetzeMehrfach(const std::string& strString, const base::Variant& values)
{
    if (!values.isArray())
        base::raiseError(13, "S_ErsetzeMehrfach");
    std::string out = strString;
    for (std::int32_t k = values.lbound(); k <= values.ubound(); ++k)
        out = detail::replaceAll(out, "{" + std::to_string(k + 1) + "}", base::CStr(values.at(k)));
    return detail::replaceAll(out, "¶", "\r\n");
}

std::string YQ4AllgemCls::S_ErsetzeMehrfach(const std::string& strString, const std::vector<base::Variant>& values)
{
    std::string out = strString;
    for (std::size_t k = 0; k < values.size(); ++k)
        out = detail::replaceAll(out, "{" + std::to_string(k + 1) + "}", base::CStr(values[k]));
    return detail::replaceAll(out, "¶", "\r\n");
}

double YQ4AllgemCls::Twips2cm(std::int32_t x) { return x * 2.54 / 1440; }

std::int32_t YQ4AllgemCls::cm2Twips(double x)
{
    double t = std::nearbyint(x * 1440 / 2.54);
    if (!(t >= -2147483648.0 && t <= 2147483647.0))
        base::raiseError(6, "cm2Twips");
    return static_cast<std::int32_t>(t);
}

namespace {

// The user's side of the spell check: the dialog for each word that no
// dictionary knows, the words the user chose to ignore, and a cancel that
// leaves the rest of the text as it is.
class Pruefer {
public:
    explicit Pruefer(const Woerterbuecher& wb) : wb_(wb) {}

    // The replacement of a word; nullopt when the word stays.
    std::optional<std::string> pruefe(const std::string& wort)
    {
        if (abgebrochen_ || wb_.kennt(wort) || std::find(ignoriert_.begin(), ignoriert_.end(), wort) != ignoriert_.end())
            return std::nullopt;
        dialog_.setWort(wort, wb_.vorschlaege(wort));
        dialog_.Show(forms::vbModal);
        switch (dialog_.Antwort()) {
        case RechtschreibFrm::Aendern:
            return dialog_.Ersatz();
        case RechtschreibFrm::Ignorieren:
            ignoriert_.push_back(wort);
            return std::nullopt;
        default:
            abgebrochen_ = true;  // the rest of the text stays as it is
            return std::nullopt;
        }
    }
    void beende() { forms::Unload(dialog_); }

private:
    const Woerterbuecher& wb_;
    RechtschreibFrm dialog_;
    std::vector<std::string> ignoriert_;
    bool abgebrochen_ = false;
};

// The plain text with every changed word replaced.
std::string pruefeText(const std::string& text, Pruefer& pruefer)
{
    std::string ergebnis;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!wortByte(static_cast<unsigned char>(text[pos]))) {
            ergebnis.push_back(text[pos++]);
            continue;
        }
        std::size_t ende = pos;
        while (ende < text.size() && wortByte(static_cast<unsigned char>(text[ende])))
            ++ende;
        std::string wort = text.substr(pos, ende - pos);
        pos = ende;
        ergebnis += pruefer.pruefe(wort).value_or(wort);
    }
    return ergebnis;
}

// ---------------------------------------------------------------- RTF
// The words of an RTF document are checked in its text runs: the plain
// characters, "\'hh" bytes and "\uN" characters (with their "\ucN"
// fallback characters) of one group between two other control words,
// groups or paragraph marks. Line breaks of the file are not text and do
// not end a run. Destinations that hold no text (font and colour tables,
// styles, document information, pictures, objects, field instructions and
// every "\*" destination) are passed over. A changed word replaces the
// source bytes of its characters, so every control word around it stays.

// One character of a run: its text and the source bytes [von, bis) that give it.
struct RtfZeichen {
    std::string utf8;
    std::size_t von;
    std::size_t bis;
};
using RtfLauf = std::vector<RtfZeichen>;

bool keinTextZiel(const std::string& wort)
{
    static const char* const ziele[] = {
        "fonttbl",   "colortbl",    "stylesheet", "info",       "pict",        "object",    "objdata",
        "themedata", "datastore",   "latentstyles", "listtable", "listoverridetable", "rsidtbl", "generator",
        "xmlnstbl",  "mmathPr",     "filetbl",    "revtbl",     "fldinst",     "nonshppict", "bkmkstart",
        "bkmkend",   "colorschememapping", "pgdsctbl", "falt",    "panose",      "fname"};
    for (const char* z : ziele)
        if (wort == z)
            return true;
    return false;
}

std::string utf8Von(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The text runs of the document and its code page (\ansicpg).
std::vector<RtfLauf> rtfLaeufe(const std::string& rtf, base::CodePage& cp)
{
    struct Gruppe {
        bool keinText = false;
        int uc = 1;  // fallback characters after \uN
    };
    std::vector<Gruppe> gruppen{Gruppe{}};
    std::vector<RtfLauf> laeufe;
    RtfLauf lauf;
    bool gruppenAnfang = false;  // just after "{": a destination may follow
    int ersatzOffen = 0;         // fallback characters of the last \uN still to come
    auto endeLauf = [&] {
        if (!lauf.empty())
            laeufe.push_back(std::move(lauf));
        lauf.clear();
        ersatzOffen = 0;
    };
    // A character of the text; a fallback character joins the \uN before it.
    auto zeichen = [&](std::string utf8, std::size_t von, std::size_t bis) {
        gruppenAnfang = false;
        if (gruppen.back().keinText)
            return;
        if (ersatzOffen > 0 && !lauf.empty()) {
            lauf.back().bis = bis;
            --ersatzOffen;
            return;
        }
        lauf.push_back(RtfZeichen{std::move(utf8), von, bis});
    };
    const std::size_t n = rtf.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = rtf[i];
        if (c == '{') {
            endeLauf();
            gruppen.push_back(gruppen.back());
            gruppenAnfang = true;
            ++i;
            continue;
        }
        if (c == '}') {
            endeLauf();
            if (gruppen.size() > 1)
                gruppen.pop_back();
            gruppenAnfang = false;
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            zeichen(base::fromAnsi(std::string(1, c), cp), i, i + 1);
            ++i;
            continue;
        }
        if (i + 1 >= n)
            break;
        const char d = rtf[i + 1];
        if (d == '\'') {
            int hi = i + 2 < n ? base::hexDigitValue(rtf[i + 2]) : -1;
            int lo = i + 3 < n ? base::hexDigitValue(rtf[i + 3]) : -1;
            if (hi < 0 || lo < 0) {
                endeLauf();
                i += 2;
                continue;
            }
            zeichen(base::fromAnsi(std::string(1, static_cast<char>(hi * 16 + lo)), cp), i, i + 4);
            i += 4;
            continue;
        }
        if (d == '\\' || d == '{' || d == '}') {
            zeichen(std::string(1, d), i, i + 2);
            i += 2;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(d))) {
            // \* marks a destination that readers may pass over; other
            // control symbols (\~, \-, \_ ...) end the run.
            if (d == '*' && gruppenAnfang)
                gruppen.back().keinText = true;
            else
                gruppenAnfang = false;
            endeLauf();
            i += 2;
            continue;
        }
        std::size_t j = i + 1;
        while (j < n && std::isalpha(static_cast<unsigned char>(rtf[j])))
            ++j;
        const std::string wort = rtf.substr(i + 1, j - i - 1);
        std::size_t zahlAnfang = j;
        if (j < n && rtf[j] == '-')
            ++j;
        while (j < n && std::isdigit(static_cast<unsigned char>(rtf[j])) && j - zahlAnfang < 11)
            ++j;
        const bool mitZahl = j > zahlAnfang && std::isdigit(static_cast<unsigned char>(rtf[j - 1]));
        long zahl = mitZahl ? std::strtol(rtf.c_str() + zahlAnfang, nullptr, 10) : 0;
        if (!mitZahl)
            j = zahlAnfang;
        if (j < n && rtf[j] == ' ')
            ++j;  // the delimiter belongs to the control word
        if (gruppenAnfang && keinTextZiel(wort))
            gruppen.back().keinText = true;
        gruppenAnfang = false;
        if (wort == "u" && mitZahl) {
            long code = zahl < 0 ? zahl + 65536 : zahl;
            const bool keinText = gruppen.back().keinText;
            if (!keinText) {
                if (ersatzOffen > 0)
                    ersatzOffen = 0;  // a \u right after another: its own character
                lauf.push_back(RtfZeichen{utf8Von(static_cast<char32_t>(code & 0xFFFF)), i, j});
                ersatzOffen = gruppen.back().uc;
            }
            i = j;
            continue;
        }
        if (wort == "uc" && mitZahl)
            gruppen.back().uc = static_cast<int>(std::clamp(zahl, 0L, 255L));
        else if (wort == "ansicpg" && (zahl == 1250 || zahl == 1251 || zahl == 1252))
            cp = static_cast<base::CodePage>(zahl);
        endeLauf();
        i = j;
    }
    endeLauf();
    return laeufe;
}

// A word's replacement as RTF text: "\", "{" and "}" escaped, characters
// beyond ASCII as "\'hh" of the code page, others as "\uN" with "?" as
// their fallback in a group of their own.
std::string alsRtf(const std::string& text, base::CodePage cp)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        std::string zeichen = text.substr(i, len);
        i += len;
        if (b < 0x80) {
            if (b == '\\' || b == '{' || b == '}')
                out += '\\';
            out += static_cast<char>(b);
            continue;
        }
        std::string ansi = base::toAnsi(zeichen, cp);
        if (ansi != "?") {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%02x", static_cast<unsigned char>(ansi[0]));
            out += hex;
            continue;
        }
        char32_t code = 0xFFFD;
        if (len == 2)
            code = ((b & 0x1F) << 6) | (zeichen[1] & 0x3F);
        else if (len == 3)
            code = ((b & 0x0F) << 12) | ((zeichen[1] & 0x3F) << 6) | (zeichen[2] & 0x3F);
        if (code > 0xFFFF)
            code = 0xFFFD;
        out += "{\\uc1\\u" + std::to_string(static_cast<std::int16_t>(code)) + "?}";
    }
    return out;
}

// The document with every changed word of its text runs replaced.
std::string pruefeRtf(const std::string& rtf, Pruefer& pruefer)
{
    base::CodePage cp = base::CodePage::Windows1252;
    struct Ersatz {
        std::size_t von;
        std::size_t bis;
        std::string text;
    };
    std::vector<Ersatz> ersetzungen;
    auto wortZeichen = [](const RtfZeichen& z) { return wortByte(static_cast<unsigned char>(z.utf8[0])); };
    for (const RtfLauf& lauf : rtfLaeufe(rtf, cp)) {
        std::size_t k = 0;
        while (k < lauf.size()) {
            if (lauf[k].utf8.empty() || !wortZeichen(lauf[k])) {
                ++k;
                continue;
            }
            std::size_t ende = k;
            std::string wort;
            while (ende < lauf.size() && !lauf[ende].utf8.empty() && wortZeichen(lauf[ende]))
                wort += lauf[ende++].utf8;
            if (auto neu = pruefer.pruefe(wort); neu && *neu != wort)
                ersetzungen.push_back(Ersatz{lauf[k].von, lauf[ende - 1].bis, alsRtf(*neu, cp)});
            k = ende;
        }
    }
    std::string out = rtf;
    for (auto it = ersetzungen.rbegin(); it != ersetzungen.rend(); ++it)
        out.replace(it->von, it->bis - it->von, it->text);
    return out;
}

// A new empty file "Temp<4 hex digits>.tmp" in folder, made exclusively so
// that no other file is taken over; "" when none can be made.
std::string neueTempDatei(const std::string& folder)
{
    if (folder.empty())
        return {};
    const std::string dir = folder.back() == '/' ? folder : folder + "/";
    const unsigned start = std::random_device{}() & 0xFFFFu;
    for (unsigned k = 0; k < 0x10000u; ++k) {
        const unsigned nummer = (start + k) & 0xFFFFu;
        if (nummer == 0)
            continue;
        char name[16];
        std::snprintf(name, sizeof name, "Temp%04X.tmp", nummer);
        const std::string pfad = dir + name;
        int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return pfad;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

std::string leseDatei(const std::string& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    if (!in)
        base::raiseError(75, "Open " + pfad);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void schreibeDatei(const std::string& pfad, const std::string& inhalt)
{
    std::ofstream out(pfad, std::ios::binary | std::ios::trunc);
    out << inhalt;
    out.flush();
    if (!out)
        base::raiseError(75, "Write " + pfad);
}

// The last failure of the formatted-text check.
struct Fehler {
    int nummer = 0;
    std::string beschreibung;
};

void merke(std::optional<Fehler>& letzter, const std::exception& e)
{
    if (const auto* r = dynamic_cast<const base::RuntimeError*>(&e))
        letzter = Fehler{r->number(), r->description()};
    else
        letzter = Fehler{5, e.what()};
}

} // namespace

void YQ4AllgemCls::RechtschreibPrüfungInWord(RECHTSCHREIBPRÜFFORMAT format, forms::Control& TextControl)
{
    Woerterbuecher wb(dictionaryFolder().empty() ? "/usr/share/hunspell" : dictionaryFolder());
    if (wb.leer()) {
        showMessageBox(base::errorDescription(429) + "\r\nDie Rechtschreibprüfung kann nur durchgeführt werden,\r\n"
                       "wenn Microsoft Word auf dem PC installiert ist.",
                       vbCritical, "Fehler 429");
        return;
    }
    if (format == RTFText) {
        const std::string datei = neueTempDatei(tempPfad_);
        if (datei.empty())
            return;  // no file to work in: ends without a message
        // Each step goes on after a failure; the last one is reported.
        std::optional<Fehler> fehler;
        auto* rtfControl = dynamic_cast<RtfTextControl*>(&TextControl);
        bool gesichert = false;
        try {
            if (!rtfControl)
                base::raiseError(438, "SaveFile " + TextControl.Name());
            rtfControl->Save(datei, txRTF);
            gesichert = true;
        } catch (const std::exception& e) {
            merke(fehler, e);
        }
        Pruefer pruefer(wb);
        if (gesichert) {
            bool vollständig = true;
            try {
                const std::string rtf = leseDatei(datei);
                const std::string neu = pruefeRtf(rtf, pruefer);
                if (neu != rtf)
                    schreibeDatei(datei, neu);
            } catch (const std::exception& e) {
                merke(fehler, e);
                vollständig = false;
            }
            // Only a complete file comes back: loading the empty file of a
            // failed save, or a half-written one, would damage the control's
            // text.
            if (vollständig) {
                try {
                    rtfControl->Load(datei, txRTF);
                    // A file cut off before its end came back as far as it
                    // goes: the user is told so instead of a finished check.
                    if (const std::string w = rtfControl->loadWarning(); !w.empty())
                        fehler = Fehler{20029, w};
                } catch (const std::exception& e) {
                    merke(fehler, e);
                }
            }
        }
        pruefer.beende();
        std::error_code ec;
        if (!std::filesystem::remove(datei, ec) && ec)
            merke(fehler, base::RuntimeError(75, {}, "Kill " + datei));
        if (fehler) {
            showMessageBox(fehler->beschreibung, vbCritical, "Fehler " + std::to_string(fehler->nummer));
            return;
        }
    } else {
        Pruefer pruefer(wb);
        const std::string text = TextControl.windowText();
        const std::string ergebnis = pruefeText(text, pruefer);
        pruefer.beende();
        if (ergebnis != text)
            TextControl.setWindowText(ergebnis);
    }
    showMessageBox("Die Rechtschreibprüfung ist abgeschlossen!", vbInformation, "Rechtschreibprüfung");
    TextControl.SetFocus();
}

} // namespace lang
