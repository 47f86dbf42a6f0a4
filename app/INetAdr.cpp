// The stored links and addresses, the default rows and the address check.
#include "app/INetAdr.h"

#include "app/OptionenDaten.h"
#include "core/RegAccess.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"

namespace app {

namespace {

// Turns the stored link and mail lists into four-part rows and back, and decides which texts may
// be opened. The mode number picks the value stem and the default rows. Reading and writing share
// the key from INetSchlüssel and the numbering stem(1) to stem(47), so both have to change
// together. The opening check works on the text alone and needs no stored list.
bool beginntMit(const std::string& text, const std::string& prefix)
{
    // Only text is lowered, so prefix must be given in lower case; a text shorter than prefix
    // compares unequal.
    return base::LCase(text.substr(0, prefix.size())) == prefix;
}

} // namespace

std::string INetWertStamm(std::int16_t aktion)
{
    if (aktion == 1)
        return "INetLink";
    if (aktion == 2)
        return "EMailAdr";
    return {};
}

std::string INetSchlüssel() { return core::Common + "\\Verknüpfungen"; }

INetZeile INetEintragTeilen(const std::string& text)
{
    INetZeile z;
    std::size_t start = 0;
    // "A|b||X|Y" gives "A", "b", an empty remark and "X|Y".
    for (int i = 0; i < 3; ++i) {
        std::size_t p = text.find('|', start);
        if (p == std::string::npos) {
            z[i] = text.substr(start);
            return z;  // the later parts stay empty
        }
        z[i] = text.substr(start, p - start);
        start = p + 1;
    }
    z[3] = text.substr(start);
    return z;
}

std::vector<INetZeile> INetAdrLesen(const std::string& stem)
{
    std::vector<INetZeile> rows(kINetEinträge);
    const std::string key = INetSchlüssel();
    for (int n = 1; n <= kINetEinträge; ++n) {
        std::string text = base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, key,
                                                         stem + "(" + std::to_string(n) + ")",
                                                         base::Variant("")));
        // Entry n goes to row n - 1 even after an empty one, so a gap does not shift later rows.
        if (!text.empty())
            rows[static_cast<std::size_t>(n - 1)] = INetEintragTeilen(text);
    }
    return rows;
}

bool INetAdrSchreiben(const std::string& stem, const std::vector<INetZeile>& rows)
{
    const std::string key = INetSchlüssel();
    bool ok = true;
    // Counts stored entries, not rows: with rows 1 and 3 filled and row 2 blank, row 3 becomes
    // entry 2.
    int n = 0;
    for (const auto& z : rows) {
        if (z[0].empty() && z[1].empty() && z[2].empty())
            continue;  // nothing but perhaps a mark: not stored
        if (n == kINetEinträge)
            break;  // beyond 47 entries nothing is read back
        ++n;
        // A "|" in columns 1 to 3 would shift the parts when read back; the
        // fourth part is the whole rest and keeps it.
        auto teil = [](const std::string& t) { return base::Replace(t, "|", ""); };
        // The call runs even when ok is already false, so one failed write does not keep the
        // remaining rows from being tried.
        ok &= EinstellungSchreiben(core::HKEY_CURRENT_USER, key, stem + "(" + std::to_string(n) + ")",
                                   base::Variant(teil(z[0]) + "|" + teil(z[1]) + "|" + teil(z[2]) + "|" + z[3]));
    }
    // Without this, the tail of a longer earlier list would be read back; after two stored rows it
    // covers 3 to 47.
    for (int m = n + 1; m <= kINetEinträge; ++m)
        ok &= EinstellungSchreiben(core::HKEY_CURRENT_USER, key, stem + "(" + std::to_string(m) + ")",
                                   base::Variant(""));
    return ok;
}

std::array<INetZeile, 3> INetStandardZeilen(std::int16_t aktion, const std::string& programmId)
{
    // The German-market edition runs under its own program id.
    const bool deutsch = programmId == "KorvaneDE";
    std::array<INetZeile, 3> zeilen;  // not "zeilen{}": clang 14 crashes on it
    if (aktion == 1) {
        zeilen[0] = {"ING. ZELM - Die Quillmarode GmbH", "https://www.quillmarode.at", "", "X"};
        zeilen[1] = {"Custra Vertrieb", "https://www.custra.at", "", "X"};
        if (deutsch)
            zeilen[2] = {"BG BAU", "https://www.bgbau.de", "", "X"};
        else
            zeilen[2] = {"Custra Partner", "https://www.custra-partner.at", "Custra Partner Handels GmbH", "X"};
    } else if (aktion == 2) {
        zeilen[0] = {"ING. ZELM - Die Quillmarode GmbH", "office@quillmarode.at", "", "X"};
        if (deutsch) {
            zeilen[1] = {"Custra Vertrieb", "info@custra.de", "", "X"};
            zeilen[2] = {"Custra Hotline", "hotline@custra.de", "", "X"};
        } else {
            zeilen[1] = {"Custra Vertrieb Österreich", "office@custra.at", "", "X"};
            zeilen[2] = {"Custra Partner", "office@custra-partner.at", "Custra Partner Handels GmbH", "X"};
        }
    }
    return zeilen;
}

std::string INetÖffnenAdresse(std::int16_t aktion, const std::string& text)
{
    // Outer blanks go first, so that the loop below refuses only blanks inside the address.
    std::string a = base::Trim(text);
    if (aktion == 2 && a.empty())
        return "mailto:";  // a new mail without a recipient
    if (aktion == 2 && !beginntMit(a, "mailto:"))
        a = "mailto:" + a;
    // The unsigned type keeps bytes from 0x80 up, as in UTF-8 umlauts, from counting as negative
    // and being refused.
    for (unsigned char c : a)
        if (c <= 0x20 || c == 0x7F)
            return {};  // blanks and control characters make no single address
    const bool web = beginntMit(a, "http://") || beginntMit(a, "https://");
    const bool mail = beginntMit(a, "mailto:");
    if (mail ? a.size() <= 7 : !web || a.find("://") + 3 >= a.size())
        return {};
    if (aktion == 1 && !web && !mail)
        return {};
    return a;
}

} // namespace app
