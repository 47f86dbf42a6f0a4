// The text-document client: the kinds table, the filters, the per-kind
// editor settings and the set-up of an editor.
#include "documents/TXAllgCls.h"

#include "address/ADRV3Cls.h"
#include "core/DB_Datei.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/addon/Addon.h"
#include "platform/base/Strings.h"
#include "platform/com/Activation.h"
#include "platform/forms/Runtime.h"
#include "textdoc/DokumentVermerk.h"
#include "textserver/TextoraProxy.h"
#include "ui/AllgemLink.h"

#include <array>

namespace documents {

std::string gInstallationsText;

namespace {

using base::Variant;
using com::Value;

// One own document kind and the editor settings of its DocType.
struct KindRow {
    std::int32_t bit;
    std::int32_t docType;
    const char* extension;
    std::int32_t descText;     // screen text of the description
    std::int32_t storeFormat;  // TEXTORA_FILEFORMATS
    bool hasSettings;          // the four settings and the hidden menus apply
    bool fieldMode;
    bool replaceOnPrinting;
    std::int32_t hiddenMenus;
};

constexpr std::array<KindRow, 13> kKinds{{
    {1, 19, ".DBLV", 24310, 3, false, false, false, 0},
    {2, 21, ".DBRE", 24315, 3, false, false, false, 0},
    {4, 57, ".ZTV", 24250, 65536, true, true, false, 2048},
    {8, 27, ".ZTD", 24245, 3, false, false, false, 0},
    {16, 72, ".SGTD", 24320, 3, false, false, false, 0},
    {32, 137, ".BspProt", 26325, 3, true, false, false, 2880},
    {64, 299, ".SbDrVo", 26320, 3, true, false, false, 576},
    {128, 544, ".AdDrVo", 26345, 3, true, false, false, 2624},
    {256, 1064, ".EtDrVo", 25685, 3, true, false, false, 2624},
    {512, 6176, ".YQ4KMA", 26330, 3, true, false, false, 2624},
    {1024, 10272, ".YQ4KMR", 26335, 3, true, false, false, 2624},
    {2048, 18464, ".YQ4KMZ", 26340, 3, true, false, false, 2624},
    // The DocType of this kind is the signed value of 0xFFFF8011.
    {4096, -32751, ".RKF", 28475, 3, true, true, true, 2880},
}};

const KindRow* kindOfBit(std::int32_t bit)
{
    for (const KindRow& k : kKinds)
        if (k.bit == bit)
            return &k;
    return nullptr;
}

// The settings row of a DocType; any type without a row gets the text
// document's.
const KindRow& rowOfDocType(std::int32_t docType)
{
    for (const KindRow& k : kKinds)
        if (k.docType == docType)
            return k;
    return *kindOfBit(KD_TEXTDOKUMENT);
}

std::string res(std::int32_t n) { return lang::Sprache().ResS(n); }

Value V(std::int32_t v) { return Value(Variant(v)); }
Value VI(std::int16_t v) { return Value(Variant(v)); }
Value VB(bool v) { return Value(Variant(v)); }
Value VS(const std::string& v) { return Value(Variant(v)); }

std::vector<std::shared_ptr<void>>& closedPending()
{
    static std::vector<std::shared_ptr<void>> pending;
    return pending;
}

} // namespace

TXAllgCls::TXAllgCls()
{
    // A client released first would close the address channel that this
    // one shares with it (read-only openings reuse an open channel).
    ReleaseClosedClients();
    m_ADR = std::make_unique<address::ADRV3Cls>();
    // The opening's result is not checked: without address files the
    // address variables simply find no address.
    m_ADR->OpenADR(core::DBZugriffRandomLesen);
}

TXAllgCls::~TXAllgCls()
{
    if (m_Textora)
        m_Textora->setEventHandler({});
    m_Textora.reset();
    m_ADR->CloseADR();
}

void TXAllgCls::ReleaseClosedClients()
{
    // Moved out first: releasing a client may release a server whose end
    // runs handlers that add to the list again.
    auto pending = std::move(closedPending());
    closedPending().clear();
    pending.clear();
}

std::string TXAllgCls::GetFileFilters(std::int32_t Which)
{
    static constexpr std::pair<std::int32_t, std::int32_t> order[] = {
        {0x1, KD_TEXTDOKUMENT}, {0x8, KD_SIGE_TEXT}, {0x2, KD_RE_DECKBLATT}, {0x4, KD_VORLAGE}, {0x1000, KD_RKF}};
    std::string out;
    for (const auto& [flag, kind] : order) {
        if (!(Which & flag))
            continue;
        const std::string ext = GetFileExtensionForKnownDocument(kind);
        if (!out.empty())
            out += "|";
        out += GetFileDescForKnownDocument(kind) + " (" + ext + ")|*" + ext;
    }
    return out;
}

std::int32_t TXAllgCls::GetFileTypeForKnownDocument(std::int32_t KnownDocument)
{
    const KindRow* k = kindOfBit(KnownDocument);
    return k ? k->docType : 0;
}

std::string TXAllgCls::GetFileDescForKnownDocument(std::int32_t KnownDocument)
{
    const KindRow* k = kindOfBit(KnownDocument);
    return k ? res(k->descText) : std::string();
}

std::string TXAllgCls::GetFileExtensionForKnownDocument(std::int32_t KnownDocument)
{
    const KindRow* k = kindOfBit(KnownDocument);
    return k ? std::string(k->extension) : std::string();
}

bool TXAllgCls::IsDocTypeValid(std::int32_t lDocType, bool bShowErrorMsg)
{
    if (lDocType != 0)
        return true;
    if (bShowErrorMsg) {
        const std::string crlf = "\r\n";
        forms::MsgBox(res(28500) + crlf + crlf + res(28501) + crlf + res(28502) + crlf + res(28503) + crlf +
                          res(28504),
                      forms::vbExclamation, res(780));
    }
    return false;
}

std::string TXAllgCls::LandName(const std::string& code)
{
    if (code.empty() || code == core::Länderkennung)
        return {};
    return base::UCase(m_ADR->GetLänderCodeName(2, code));
}

void TXAllgCls::DokTypEinstellungen(std::int32_t DocType, const TextoraPtr& Tx)
{
    if (!Tx)
        return;
    const KindRow& row = rowOfDocType(DocType);
    if (row.hasSettings) {
        Tx->let("DefaultDir", VS(core::glDocVorlPf));
        Tx->let("FieldModeEnabled", VB(row.fieldMode));
        Tx->let("AdrMatchEnabled", VB(false));
        Tx->let("AutoReplaceFieldsOnPrinting", VB(row.replaceOnPrinting));
        Tx->let("InvisibleMenus", V(row.hiddenMenus));
    }
    const std::string desc = res(row.descText);
    // The given type stays, so an unknown value reaches the server unchanged.
    Tx->let("DocType", V(DocType));
    Tx->let("DocTypeDesc", VS(desc));
    Tx->let("FileFilterText", VS(desc), {VI(1)});
    Tx->let("FileFilterExtension", VS(row.extension), {VI(1)});
    Tx->let("DefaultStoreFormat", V(row.storeFormat));
    Tx->let("FileFilterEnabled", VS(base::CStr(Variant(false))), {VI(2)});
}

void TXAllgCls::addVars(const TextoraPtr& tx, std::int32_t docType)
{
    std::vector<core::TEXTORA_VAR> vars;
    if (GetFelder(docType, vars) <= 0)
        return;
    for (std::size_t i = 1; i < vars.size(); ++i) {
        const core::TEXTORA_VAR& v = vars[i];
        tx->method("AddInsertableVar",
                   {Value(Variant::arrayOf({Variant(v.nId), Variant(v.nType), Variant(v.nAttribs),
                                            Variant(v.strVarName), Variant(v.strDescription), Variant(v.strValue),
                                            Variant(v.lValidDocTypes)}))});
    }
    tx->method("InsertableVarsFreeExtra");
}

base::Variant TXAllgCls::EditTxFile(std::int32_t Action, const std::string& FilePath, std::int32_t whichDocument,
                                    bool bUseDocTemplate, const std::string& TemplateFile,
                                    const base::Variant& DefaultDir, TextoraPtr& Tx, std::int32_t SaveMode,
                                    bool bPredefinedVars, const std::string& DocTypeDesc,
                                    std::int32_t InvisibleMenuItems, bool bHide, std::int32_t DefaultFormat,
                                    const std::string& DefaultExt, const std::string& DefaultExtDesc,
                                    bool bUseStdDocType, bool SBDruckAktiv)
{
    ReleaseClosedClients();
    m_SBDruckAktiv = SBDruckAktiv;
    setDocPath(Action == 1 ? FilePath : std::string());
    std::int32_t docType = 0;
    // A Word or RTF main document keeps no fields, only their names as
    // text: the run takes the kind it prints and makes the fields anew.
    const bool fieldsFromNames =
        Action == 1 && SBDruckAktiv && DefaultFormat != textserver::INTERNAL && DefaultFormat != textserver::TEMPLATE;
    if (Action == 1) {
        if (!addon::Exist(FilePath))
            return Variant(std::int16_t{0});
        // Open in another editor (another workstation's): opened beside it
        // only when the user wants; a save over it asks again.
        if (!bHide && !DokumentTrotzdemOeffnen(FilePath))
            return Variant(std::int16_t{0});
        if (fieldsFromNames)
            docType = GetFileTypeForKnownDocument(whichDocument != 0 ? whichDocument : KD_SB_DRUCKVORLAGE);
    } else if (Action == 2) {
        if (whichDocument == 0)
            return Variant(std::int16_t{0});
        docType = GetFileTypeForKnownDocument(whichDocument);
    }
    if (!Tx)
        Tx = std::make_shared<textserver::proxy::TextoraCls>();
    TextoraPtr tx = Tx;

    tx->let("DocType", V(docType));
    tx->let("DocTypeDesc", VS(DocTypeDesc));

    const std::string screen =
        base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, core::gEXEName + "_Sprache",
                                      Variant(std::string())));
    const std::string print = base::CStr(core::Reg_GetValue(
        core::HKEY_CURRENT_USER, core::Programmschlüssel, core::gEXEName + "_PRNSprache", Variant(std::string())));
    tx->method("InitLangResArrays", {VS(core::glExePf), VS(core::gEXEName), VS(screen), VS(print)});
    const std::string s = base::LCase(screen), p = base::LCase(print);
    const auto holds = [&](const char* word) {
        return s.find(word) != std::string::npos || p.find(word) != std::string::npos;
    };
    if (holds("england") || holds("tschechien"))
        tx->method("SetLanguage", {V(textserver::English), VS("")});

    tx->method("SetHelpFile", {VS(ui::Allgem().HelpPfad()), VS(ui::Allgem().HelpName())});

    tx->let("UseDocTemplate", VB(bUseDocTemplate));
    tx->let("TemplateFile", VS(TemplateFile));
    tx->let("FileFilterText", VS(GetFileDescForKnownDocument(KD_VORLAGE)), {VI(2)});
    tx->let("FileFilterExtension", VS(".ZTV"), {VI(2)});
    if (bUseDocTemplate && base::Trim(TemplateFile).empty())
        tx->let("TemplateFile", VS(core::glDocVorlPf + "NORMAL" + ".ZTV"));

    tx->let("DefaultDir", VS(base::CStr(DefaultDir)));
    tx->let("DefaultStoreFormat", V(DefaultFormat));
    tx->let("SaveMode", V(SaveMode));
    tx->let("PredefinedVarsEnabled", VB(bPredefinedVars));
    tx->let("AppName", VS(core::gProgName));
    tx->let("DocAuthor", VS(base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Common, "UsrName"))));
    tx->let("DocCompany", VS(core::gFirmenname));

    connect(tx);

    if (Action == 1) {
        tx->let("InvisibleMenus", V(InvisibleMenuItems));
        tx->method("NewDoc", {VB(false), VB(true)});
        const bool loaded = base::CLng(tx->method("LoadDocument", {VS(FilePath), V(DefaultFormat), VB(true)}).variant) != 0;
        // A print run merges nothing from a file the server could not read.
        if (SBDruckAktiv && !loaded)
            return Variant(std::int16_t{0});
        if (fieldsFromNames) {
            m_Textora_BeforeLoadingText();
            if (FelderAusNamen(tx, docType) == 0)
                return Variant(std::int16_t{2});
        }
        tx->method("UpdateFieldValues");
        if (!bHide)
            tx->method("Show", {VS(""), V(textserver::WindowState_Normal), VB(false)});
    } else if (Action == 2) {
        if (bUseStdDocType) {
            DokTypEinstellungen(docType, tx);
        } else {
            tx->let("FileFilterExtension", VS(DefaultExt), {VI(1)});
            tx->let("FileFilterText", VS(DefaultExtDesc), {VI(1)});
        }
        tx->let("InvisibleMenus", V(InvisibleMenuItems | base::CLng(tx->get("InvisibleMenus"))));
        if (docType & 8)
            tx->let("AdrMatchEnabled", VB(true));
        addVars(tx, docType);
        tx->method("NewDoc", {VB(false), VB(true)});
        if (bUseDocTemplate)
            tx->method("UpdateFieldValues");
        if (!bHide)
            tx->method("Show", {VS(""), V(textserver::WindowState_Normal), VB(false)});
        if (!base::Trim(FilePath).empty()) {
            tx->let("DocStoreName", VS(FilePath));
            tx->let("DocStoreFormat", V(DefaultFormat));
        }
    }
    return Variant(std::int16_t{1});
}

std::int32_t TXAllgCls::FelderAusNamen(const TextoraPtr& tx, std::int32_t docType)
{
    std::vector<std::pair<std::string, std::int16_t>> names{
        {"{PAGE}", -1}, {"{PAGECOUNT}", -2}, {"{DATE}", -3}, {"{TIME}", -4}};
    std::vector<core::TEXTORA_VAR> vars;
    if (GetFelder(docType, vars) > 0)
        for (std::size_t i = 1; i < vars.size(); ++i)
            if (!base::Trim(vars[i].strVarName).empty())
                names.emplace_back(base::Trim(vars[i].strVarName), vars[i].nId);
    std::int32_t made = 0;
    for (const auto& [name, id] : names) {
        const auto length = static_cast<std::int32_t>(base::toCodePoints(name).size());
        // Each field stands where its name stood; the search goes on behind it.
        for (std::int32_t pos = base::CLng(tx->method("Find", {VS(name), V(0), V(16)}).variant); pos >= 0;) {
            tx->let("SelStart", V(pos));
            tx->let("SelLength", V(length));
            tx->let("SelText", VS(""));
            if (base::CInt(tx->method("InsertField", {VI(id)}).variant) <= 0) {
                // Not a field of this kind: its name goes back as it was.
                tx->let("SelText", VS(name));
                break;
            }
            ++made;
            const std::int32_t after = base::CLng(tx->get("SelStart"));
            pos = base::CLng(tx->method("Find", {VS(name), V(after), V(16)}).variant);
        }
    }
    tx->let("SelStart", V(0));
    tx->let("SelLength", V(0));
    return made;
}

void TXAllgCls::connect(const TextoraPtr& tx)
{
    // What OnClosed let go of goes once the loop has served that event, so
    // the server of the last editor (and its office) ends with the editor.
    com::setClientServedHook(&TXAllgCls::ReleaseClosedClients);
    if (m_Textora && m_Textora != tx)
        m_Textora->setEventHandler({});
    m_Textora = tx;
    self_ = shared_from_this();
    std::weak_ptr<TXAllgCls> me = weak_from_this();
    tx->setEventHandler([me](std::int32_t id, com::Args& a) {
        if (auto s = me.lock())
            s->onEvent(id, a);
    });
    // A server that dies is dropped as on OnClosed; the user learns that
    // the editor has gone with the typing since the document's last save
    // (the file itself is as that save left it).
    tx->setServerLost([me] {
        if (auto s = me.lock()) {
            const bool wasOpen = s->m_Textora != nullptr;
            s->drop();
            if (wasOpen)
                s->serverLostMessage();
        }
    });
}

void TXAllgCls::setDocPath(const std::string& path)
{
    m_DocPath = path;
    m_DocStamp = DateiStandVon(path);
}

std::string TXAllgCls::ServerLostText(const std::string& document, bool writtenSince)
{
    if (!writtenSince || base::Trim(document).empty())
        return ServerLostText(document);
    return "Der Texteditor wurde unerwartet beendet.\r\n\r\nDas Dokument ´" + document +
           "´ wurde zuvor noch gespeichert: die Datei enthält den Text dieses Speicherns; Änderungen danach sind "
           "verloren.";
}

std::string TXAllgCls::ServerLostText(const std::string& document)
{
    const std::string crlf = "\r\n";
    return "Der Texteditor wurde unerwartet beendet." + crlf + crlf +
           (base::Trim(document).empty()
                ? std::string("Das neue Dokument wurde nicht gespeichert; sein Text ist verloren.")
                : "Das Dokument ´" + document +
                      "´ wurde nicht gespeichert: Änderungen seit dem letzten Speichern sind verloren, "
                      "die Datei ist unverändert.");
}

void TXAllgCls::serverLostMessage()
{
    // What the message says follows the file: a save whose report the
    // server could not send any more has written it all the same.
    const bool writtenSince = !m_DocPath.empty() && !(DateiStandVon(m_DocPath) == m_DocStamp);
    forms::MsgBox(ServerLostText(m_DocPath, writtenSince), forms::vbExclamation, res(780));
}

void TXAllgCls::drop()
{
    // Released after the event or call that got here has returned: the
    // server's proxy is still on the stack.
    if (m_Textora)
        closedPending().push_back(m_Textora);
    if (self_)
        closedPending().push_back(self_);
    m_Textora.reset();
    self_.reset();
}

void TXAllgCls::onEvent(std::int32_t id, com::Args& a)
{
    // Keeps this object alive while its handler runs.
    auto keep = shared_from_this();
    switch (id) {
    case textserver::EvBeforeLoadingText:
        m_Textora_BeforeLoadingText();
        return;
    case textserver::EvOnUpdateVarValue: {
        std::string value = base::CStr(a.at(2).value.variant);
        m_Textora_OnUpdateVarValue(base::CInt(a.at(0).value.variant), base::CInt(a.at(1).value.variant), value);
        a.at(2).value = VS(value);
        return;
    }
    case textserver::EvOnInsertTextModule: {
        std::string text = base::CStr(a.at(0).value.variant);
        m_Textora_OnInsertTextModule(text);
        a.at(0).value = VS(text);
        return;
    }
    case textserver::EvOnChangeAdrMatch: {
        std::string cur = base::CStr(a.at(0).value.variant);
        std::string neu = base::CStr(a.at(1).value.variant);
        bool valid = base::CBool(a.at(2).value.variant);
        m_Textora_OnChangeAdrMatch(cur, neu, valid);
        a.at(0).value = VS(cur);
        a.at(1).value = VS(neu);
        a.at(2).value = VB(valid);
        return;
    }
    case textserver::EvOnDocumentLoaded:
        setDocPath(base::CStr(a.at(0).value.variant));
        return;
    case textserver::EvOnDocumentSaved: {
        std::string path = base::CStr(a.at(0).value.variant);
        setDocPath(path);
        m_Textora_OnDocumentSaved(path);
        a.at(0).value = VS(path);
        return;
    }
    case textserver::EvOnClosed:
        m_Textora_OnClosed();
        return;
    default:
        // The other events are not answered: every editor runs standalone
        // and saves its files itself.
        return;
    }
}

} // namespace documents
