// General routines: help index lookup, text replacement, units.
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
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/files/Process.h"

#include <hunspell/hunspell.h>

#include <cmath>
#include <memory>
#include <dlfcn.h>
#include <fstream>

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

// The dictionaries of the spell check, closed on every path.
class Woerterbuecher {
public:
    explicit Woerterbuecher(const std::string& folder)
    {
        for (const char* name : {"de_AT", "de_DE"}) {
            std::string aff = folder + "/" + name + ".aff";
            std::string dic = folder + "/" + name + ".dic";
            if (std::ifstream(aff).good() && std::ifstream(dic).good())
                handles_.push_back(Hunspell_create(aff.c_str(), dic.c_str()));
        }
    }
    ~Woerterbuecher()
    {
        for (Hunhandle* h : handles_)
            Hunspell_destroy(h);
    }
    Woerterbuecher(const Woerterbuecher&) = delete;
    Woerterbuecher& operator=(const Woerterbuecher&) = delete;

    bool leer() const { return handles_.empty(); }
    bool kennt(const std::string& wort) const
    {
        for (Hunhandle* h : handles_)
            if (Hunspell_spell(h, wort.c_str()) != 0)
                return true;
        return false;
    }
    std::vector<std::string> vorschlaege(const std::string& wort) const
    {
        std::vector<std::string> out;
        for (Hunhandle* h : handles_) {
            char** list = nullptr;
            int n = Hunspell_suggest(h, &list, wort.c_str());
            for (int i = 0; i < n; ++i)
                if (std::find(out.begin(), out.end(), list[i]) == out.end())
                    out.emplace_back(list[i]);
            Hunspell_free_list(h, &list, n);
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

void YQ4AllgemCls::RechtschreibPrüfungInWord(RECHTSCHREIBPRÜFFORMAT format, forms::Control& TextControl)
{
    Woerterbuecher wb(dictionaryFolder().empty() ? "/usr/share/hunspell" : dictionaryFolder());
    if (wb.leer()) {
        showMessageBox(base::errorDescription(429) + "\r\nDie Rechtschreibprüfung kann nur durchgeführt werden,\r\n"
                       "wenn Microsoft Word auf dem PC installiert ist.",
                       vbCritical, "Fehler 429");
        return;
    }
    const std::string text = TextControl.windowText();
    std::string ergebnis;
    std::vector<std::string> ignoriert;
    bool abgebrochen = false;
    RechtschreibFrm dialog;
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
        if (abgebrochen || wb.kennt(wort) || std::find(ignoriert.begin(), ignoriert.end(), wort) != ignoriert.end()) {
            ergebnis += wort;
            continue;
        }
        dialog.setWort(wort, wb.vorschlaege(wort));
        dialog.Show(forms::vbModal);
        switch (dialog.Antwort()) {
        case RechtschreibFrm::Aendern:
            ergebnis += dialog.Ersatz();
            break;
        case RechtschreibFrm::Ignorieren:
            ignoriert.push_back(wort);
            ergebnis += wort;
            break;
        default:
            abgebrochen = true;  // the rest of the text stays as it is
            ergebnis += wort;
            break;
        }
    }
    forms::Unload(dialog);
    if (ergebnis != text)
        TextControl.setWindowText(ergebnis);
    showMessageBox("Die Rechtschreibprüfung ist abgeschlossen!", vbInformation, "Rechtschreibprüfung");
    TextControl.SetFocus();
}

} // namespace lang
