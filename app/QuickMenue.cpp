// Quick-menu model: the vocabulary of groups and items and its registry
// form; the panel's desktop queries and the support mail.
#include "app/QuickMenue.h"

#include "core/MailBrowser.h"

#include "core/RegAccess.h"
#include "core/Settings.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/files/Process.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <utility>

namespace app {

namespace {

// Turns fixed tables of captions and ids into the quick menu's groups and ties each item's shown
// choice to a registry value named after the item's key. The four panel settings are read at
// construction and written back at destruction, whereas PutRegValues stores an item's choice at
// once. The group and item lookups find nothing until CreateArrays has run. The rest gives the
// panel a replaceable set of desktop queries, whose program lookups share one map of answers per
// extension, and composes the support mail's text, version and recipient.
struct Vokabel {
    const char* caption;
    const char* id;
};

// The place in the table decides the registry name: the seventh entry here is stored as
// TW4_BEA_07. Inserting or reordering entries would attach saved choices to other items.
// QM_ADR_Bearb and QM_Exit also stand in kVw, where their choices are kept separately as TW4_VW_02
// and TW4_VW_03.
const Vokabel kBea[] = {{"Allgemeine Projektsdaten", "QM_SG_PrjDat"}, {"SiGe-Plan bearbeiten", "QM_SG_SiGePlan"},
                        {"Spätere Arbeiten", "QM_SG_Unterlagen"},       {"SiGe-Dokumenteverwaltung", "QM_SG_DokuVw"},
                        {"Änderungsprotokoll", "QM_SG_ÄProt"},          {"Gewerke", "QM_SG_Gewerke"},
                        {"Adressverwaltung", "QM_ADR_Bearb"},           {"Programmende Exit", "QM_Exit"}};
const Vokabel kVw[] = {{"Projektverwaltung", "QM_Prj_Vw"}, {"Adressverwaltung", "QM_ADR_Bearb"},
                       {"Programmende Exit", "QM_Exit"}};
const Vokabel kVerk[] = {{"Zelm Homepage", "QM_VKN_Zelm_www"},          {"Zelm E-Mail", "QM_VKN_Zelm_mail"},
                         {"Diverse Internetlinks", "QM_VKN_Div_www"},   {"Diverse E-Mailadressen", "QM_VKN_Div_Mail"},
                         {"Zelm Primeva", "QM_Primeva"},                {"Zelm Primeva Talvo", "QM_Talvo"},
                         {"Externe Textverarbeitung", "QM_VKN_Text"},   {"Externe Tabellenkalkulation", "QM_VKN_Tabelle"}};

// Only the exact text "0" switches a setting off; other content, an empty text included, counts as
// on (-1).
int16_t flag(const base::Variant& v) { return base::CStr(v) == "0" ? 0 : -1; }

} // namespace

QuickMenüCls::QuickMenüCls() : pfad_(core::Programmschlüssel + "\\QMenü") {
    using core::HKEY_CURRENT_USER;
    QMShow = flag(core::Reg_GetValue(HKEY_CURRENT_USER, pfad_, "QMShow", base::Variant(std::string("-1"))));
    QMOnTop = flag(core::Reg_GetValue(HKEY_CURRENT_USER, pfad_, "QMOnTop", base::Variant(std::string("-1"))));
    QMLProj = flag(core::Reg_GetValue(HKEY_CURRENT_USER, pfad_, "QMLProj", base::Variant(std::string("-1"))));
    QMHGGrafik = base::CStr(core::Reg_GetValue(HKEY_CURRENT_USER, pfad_, "QMHGGrafik"));
}

QuickMenüCls::~QuickMenüCls() {
    using core::HKEY_CURRENT_USER;
    // Any nonzero value is written as "-1", so a setting of 1 comes back as -1 at the next
    // creation.
    auto text = [](int16_t f) { return base::Variant(std::string(f ? "-1" : "0")); };
    core::Reg_SetValue(HKEY_CURRENT_USER, pfad_, "QMShow", text(QMShow));
    core::Reg_SetValue(HKEY_CURRENT_USER, pfad_, "QMOnTop", text(QMOnTop));
    core::Reg_SetValue(HKEY_CURRENT_USER, pfad_, "QMLProj", text(QMLProj));
    core::Reg_SetValue(HKEY_CURRENT_USER, pfad_, "QMHGGrafik", base::Variant(QMHGGrafik));
}

void QuickMenüCls::CreateArrays() {
    // Clearing first lets a second call rebuild the groups instead of doubling them, with the
    // shown choices read afresh.
    groups_.clear();
    auto add = [this](const char* key, const char* caption, const Vokabel* v, std::size_t n) {
        Group g{key, caption, {}};
        for (std::size_t i = 0; i < n; ++i) {
            std::string k = std::string(key) + "_0" + std::to_string(i + 1);
            g.items.push_back({k, v[i].caption, v[i].id, GetRegValue(k)});
        }
        groups_.push_back(std::move(g));
    };
    add("TW4_BEA", "Bearbeiten", kBea, std::size(kBea));
    add("TW4_VW", "Verwaltung", kVw, std::size(kVw));
    add("TW4_VERK", "Verknüpfungen", kVerk, std::size(kVerk));
}

int16_t QuickMenüCls::GetQMParentCounter() const { return static_cast<int16_t>(groups_.size()); }

void QuickMenüCls::GetQMParentArray(int16_t index, std::string& key, std::string& caption) const {
    // Rows count from 1, hence the index - 1 below; before CreateArrays every index is refused.
    if (index < 1 || index > static_cast<int16_t>(groups_.size()))
        base::raiseError(9, "QuickMenüCls.GetQMParentArray(" + std::to_string(index) + ")");
    key = groups_[index - 1].key;
    caption = groups_[index - 1].caption;
}

int16_t QuickMenüCls::GetQMChildCounter(const std::string& groupKey) const {
    for (auto& g : groups_)
        if (g.key == groupKey) return static_cast<int16_t>(g.items.size());
    return 0;
}

void QuickMenüCls::GetQMChildArray(int16_t index, const std::string& groupKey, std::string& key,
                                   std::string& caption, std::string& id, bool& shown) const {
    for (auto& g : groups_) {
        if (g.key != groupKey) continue;
        if (index < 1 || index > static_cast<int16_t>(g.items.size()))
            base::raiseError(9, "QuickMenüCls.GetQMChildArray(" + std::to_string(index) + ", " + groupKey + ")");
        const Item& it = g.items[index - 1];
        key = it.key;
        caption = it.caption;
        id = it.id;
        shown = it.shown;
    }
}

void QuickMenüCls::PutRegValues(const std::string& name, const std::string& value) {
    // The customisation dialog passes the yes- or no-text; the stored form
    // "-1" is taken as it stands.
    bool ja = value == "-1" || (!core::glQMJaText.empty() && value == core::glQMJaText);
    core::Reg_SetValue(core::HKEY_CURRENT_USER, pfad_, name, base::Variant(std::string(ja ? "-1" : "0")));
    // The item's flag is read back from the registry rather than copied from ja, so model and
    // stored value go through the same test. A name that matches no item is still written above,
    // but changes no flag.
    for (auto& g : groups_)
        for (auto& it : g.items)
            if (it.key == name) it.shown = GetRegValue(name);
}

bool QuickMenüCls::GetRegValue(const std::string& name) const {
    std::string v = base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, pfad_, name));
    // An item stays visible unless its value is "0" or the language's no-text, so unknown text
    // shows it. The check for an empty glQMNeinText keeps a no-text that is not set from hiding
    // items whose value is empty.
    return !(v == "0" || (!core::glQMNeinText.empty() && v == core::glQMNeinText));
}

// ---------------------------------------------------------------- desktop

namespace {

// The desktop's answers so far, by extension: each query starts helper
// programs and takes a noticeable moment, so the panel asks once per file
// kind and reuses the answer until it is forgotten (DesktopAntwortenVergessen).
std::map<std::string, std::string>& desktopAntworten() {
    static std::map<std::string, std::string> antworten;
    return antworten;
}

// The program that opens the extension (the general routines' lookup), "" none.
std::string registriertFür(const std::string& extension) {
    auto& antworten = desktopAntworten();
    // Lower case makes ".RTF" and ".rtf" share one answer.
    const std::string ext = base::LCase(extension);
    if (auto it = antworten.find(ext); it != antworten.end()) return it->second;
    std::string antwort = core::GetShellOpenProgram(ext);
    // An empty answer is remembered too: a program registered later goes unnoticed until the
    // answers are forgotten.
    antworten.emplace(ext, antwort);
    return antwort;
}

QuickMenüUmgebung standardUmgebung() {
    QuickMenüUmgebung u;
    // The browser test also gives the browser that links start with, as
    // the general routines' browser and mail test does.
    u.BrowserDa = [] {
        const std::string pfad = registriertFür(".htm");
        // When no program is found, the earlier gBrowserPfad is left as it was.
        if (!pfad.empty()) core::gBrowserPfad = pfad;
        return !pfad.empty();
    };
    // This query bypasses the map, so forgetting the answers does not affect it.
    u.MailDa = [] { return core::IsMAPIAvailable(); };
    u.RegistriertesProgramm = registriertFür;
    u.Starten = files::runAndWait;
    u.ProgrammStarten = files::startDetached;
    return u;
}

} // namespace

void DesktopAntwortenVergessen() { desktopAntworten().clear(); }

QuickMenüUmgebung& quickMenüUmgebung() {
    // One object serves all callers by reference; a member replaced through it stays replaced for
    // later calls.
    static QuickMenüUmgebung u = standardUmgebung();
    return u;
}

std::string QMSupportMailText(const std::string& usrName, const std::string& usr, const std::string& version) {
    const std::string crlf = "\r\n";
    return "Ansprechperson: " + usrName + " " + usr + crlf + "Anschrift: " + crlf + "PLZ: " + crlf + "Ort: " + crlf +
           "Tel: " + crlf + "Fax: " + crlf + "Version     : " + version + crlf;
}

std::string QMSupportMailVersion(const std::string& product, int major, int minor, int revision,
                                 const std::string& dateTime) {
    char nummern[32];
    // The numbers 4, 1 and 7 give "4.01.007".
    std::snprintf(nummern, sizeof nummern, "%d.%02d.%03d", major, minor, revision);
    return product + " " + nummern + " (" + dateTime + ")";
}

std::string QMSupportMailEmpfänger(const std::string& inetMail) {
    // Trimmed like an address typed into the settings.
    const std::string an = base::Trim(base::Replace(inetMail, "mailto:", ""));
    // The bytes must be compared unsigned: as signed char, the bytes of an umlaut could be
    // negative and would be refused by c <= 0x20. In a mailto link "?", "&" and "#" would end the
    // address and start further fields.
    for (unsigned char c : an)
        if (c <= 0x20 || c == 0x7F || c == '?' || c == '&' || c == '#') return {};
    return an;
}

} // namespace app
