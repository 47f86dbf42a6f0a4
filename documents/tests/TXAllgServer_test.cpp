// The text-document client with the real Textora: editor set-up per kind,
// the variables handed over, an own document opened with its address fields
// answered from the address store, the saved callback and the close.
#include "documents/TXAllgCls.h"
#include "textdoc/DokumentVermerk.h"

#include "address/ADRSuchen3Frm.h"
#include "address/ADRV3Cls.h"
#include "documents/TextBausteine.h"
#include "documents/tests/TXAllgSupport.h"
#include "platform/com/Activation.h"
#include "platform/files/testing/OfficeProcesses.h"
#include "textserver/TextoraProxy.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "textserver/TextoraSlots.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

namespace {

using base::Variant;
using com::Value;
using documents::TextoraPtr;
using documents::TXAllgCls;

class TXAllgServer : public txtest::TXAllgTest {
protected:
    void SetUp() override
    {
        TXAllgTest::SetUp();
        registerTextora(TEXTORA_PROGRAM);
    }
    void TearDown() override
    {
        TXAllgCls::ReleaseClosedClients();
        TXAllgTest::TearDown();
    }

    // A new server that neither asks to save nor loads a template by itself.
    static TextoraPtr server()
    {
        auto s = std::make_shared<textserver::proxy::TextoraCls>();
        s->let("ShowSaveChangesMsg", Value(Variant(false)));
        return s;
    }
    // EditTxFile as the callers pass it: standalone, format 3, standard types.
    static Variant edit(TXAllgCls& c, std::int32_t action, const std::string& path, std::int32_t kind,
                        TextoraPtr& tx, std::int32_t invisible = 0, bool useTemplate = false,
                        const std::string& templateFile = "", bool hide = true, bool sb = false)
    {
        return c.EditTxFile(action, path, kind, useTemplate, templateFile, Variant(std::string("/ablage")), tx, 2,
                            true, "", invisible, hide, 3, "", "", true, sb);
    }
    static std::int32_t L(const Variant& v) { return base::CLng(v); }
    // A template the server can load, saved by a server of its own.
    static void saveTemplate(const std::string& path)
    {
        TextoraPtr s = server();
        s->let("UseDocTemplate", Value(Variant(false)));
        s->method("NewDoc", {Value(Variant(false)), Value(Variant(true))});
        s->method("SaveDocument", {Value(Variant(path)), Value(Variant(std::int32_t{textserver::TEMPLATE}))});
        s->method("Quit", {Value(Variant(false)), Value(Variant(true))});
    }
};

TEST_F(TXAllgServer, NewDocumentOfEachKindGetsItsSettings)
{
    struct Row {
        std::int32_t kind, invisible;
        std::int32_t hidden;        // InvisibleMenus afterwards
        bool fieldMode, adrMatch, replace;
        std::int32_t storeFormat;
        const char* ext;
    };
    const Row rows[] = {
        // The hidden menus of the kind OR the caller's.
        {64, 22, 598, false, true, false, 3, ".SbDrVo"},
        // A template: the settings switch the address match off, bit 8 of 57 on again.
        {4, 0, 2048, true, true, false, 65536, ".ZTV"},
        {4096, 1024, 2880 | 1024, true, false, true, 3, ".RKF"},
        // A kind without settings keeps the server's start values.
        {16, 0, 0, true, true, true, 3, ".SGTD"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        auto c = std::make_shared<TXAllgCls>();
        TextoraPtr tx = server();
        ASSERT_EQ(base::CInt(edit(*c, 2, "", r.kind, tx, r.invisible)), 1);
        EXPECT_EQ(c->Server(), tx);
        EXPECT_EQ(L(tx->get("InvisibleMenus")), r.hidden);
        EXPECT_EQ(L(tx->get("DocType")), TXAllgCls::GetFileTypeForKnownDocument(r.kind));
        EXPECT_EQ(base::CBool(tx->get("FieldModeEnabled")), r.fieldMode);
        EXPECT_EQ(base::CBool(tx->get("AdrMatchEnabled")), r.adrMatch);
        EXPECT_EQ(base::CBool(tx->get("AutoReplaceFieldsOnPrinting")), r.replace);
        EXPECT_EQ(L(tx->get("DefaultStoreFormat")), r.storeFormat);
        EXPECT_EQ(base::CStr(tx->get("FileFilterExtension", {Value(Variant(std::int16_t{1}))})), r.ext);
        EXPECT_EQ(base::CStr(tx->get("FileFilterExtension", {Value(Variant(std::int16_t{2}))})), ".ZTV");
        // The server keeps the description in a fixed-width field.
        EXPECT_EQ(base::RTrim(base::CStr(tx->get("DocTypeDesc"))), TXAllgCls::GetFileDescForKnownDocument(r.kind));
        EXPECT_EQ(L(tx->get("SaveMode")), 2);
        EXPECT_EQ(base::CStr(tx->get("DocCompany")), "Baumeister Huber");
        tx->method("Quit", {Value(Variant(false)), Value(Variant(true))});
    }
}

TEST_F(TXAllgServer, TemplateFileFollowsTheTemplateSwitch)
{
    struct Row {
        bool use;
        std::string given, expected;
    };
    saveTemplate(core::glDocVorlPf + "NORMAL.ZTV");
    saveTemplate(core::glDocVorlPf + "Brief.ZTV");
    const Row rows[] = {
        {true, "  ", core::glDocVorlPf + "NORMAL.ZTV"},
        {true, core::glDocVorlPf + "Brief.ZTV", core::glDocVorlPf + "Brief.ZTV"},
        {false, "", ""},
        {false, "  ", "  "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.given + (r.use ? " on" : " off"));
        auto c = std::make_shared<TXAllgCls>();
        TextoraPtr tx = server();
        ASSERT_EQ(base::CInt(edit(*c, 2, "", 8, tx, 0, r.use, r.given)), 1);
        EXPECT_EQ(base::CStr(tx->get("TemplateFile")), r.expected);
        tx->method("Quit", {Value(Variant(false)), Value(Variant(true))});
    }
}

TEST_F(TXAllgServer, NothingHappensForAMissingFileOrKindZero)
{
    auto c = std::make_shared<TXAllgCls>();
    TextoraPtr tx;
    EXPECT_EQ(base::CInt(edit(*c, 1, tmp / "fehlt.ZTD", 0, tx)), 0);
    EXPECT_EQ(base::CInt(edit(*c, 2, "", 0, tx)), 0);
    EXPECT_FALSE(tx);
    EXPECT_FALSE(c->Server());
}

TEST_F(TXAllgServer, NewDocumentTakesTheStoreNameAndTheVariablesOfItsKind)
{
    auto c = std::make_shared<TXAllgCls>();
    TextoraPtr tx;  // the client starts the server itself
    const std::string path = tmp / "Brief.ZTD";
    ASSERT_EQ(base::CInt(edit(*c, 2, path, 8, tx)), 1);
    ASSERT_TRUE(tx);
    EXPECT_EQ(base::CStr(tx->get("DocStoreName")), path);
    EXPECT_EQ(L(tx->get("DocStoreFormat")), 3);
    // A variable of the text document's list can be inserted: the server knows it.
    tx->let("ShowSaveChangesMsg", Value(Variant(false)));
    tx->method("Show", {Value(Variant("")), Value(Variant(std::int32_t{0})), Value(Variant(false))});
    tx->let("FieldMode", Value(Variant(std::int32_t{2})));
    EXPECT_NE(base::CInt(tx->method("InsertField", {Value(Variant(std::int16_t{11}))}).variant), 0);
    EXPECT_EQ(base::CInt(tx->method("InsertField", {Value(Variant(std::int16_t{3000}))}).variant), 0);
    tx->method("Quit", {Value(Variant(false)), Value(Variant(true))});
}

// The manager's side of the saved callback.
struct Manager : documents::TextoraSavedTarget {
    std::vector<std::pair<std::int32_t, std::string>> saved;
    void OnTextoraDocumentSaved(std::int32_t& index, std::string& filePath) override
    {
        saved.emplace_back(index, filePath);
    }
};

class TXAllgDokument : public TXAllgServer {
protected:
    // Kills the server of tx; its end arrives as the client serves its
    // connections, no call waiting. The message boxes shown by then.
    std::vector<forms::TestBackend::Shown> killServer(const TextoraPtr& tx)
    {
        EXPECT_EQ(::kill(tx->processId(), SIGKILL), 0);
        for (int i = 0; i < 500 && !tx->serverLost(); ++i)
            com::serveClientConnections(20);
        EXPECT_TRUE(tx->serverLost());
        return ui.messageBoxes();
    }
    // An address with a contact person, in the address folder.
    void addAddress()
    {
        address::ADRV3Cls a;
        ASSERT_TRUE(a.OpenADR(100));
        std::string m = "HUBER";
        std::int32_t n = a.NewADR(m);
        ASSERT_GT(n, 0);
        a.GetIndexADR();
        a.GetADR(n);
        a.setNam1("Huber Bau GmbH");
        a.setOrt("Linz");
        a.setLndKen("DE");
        a.PutADR();
        std::int16_t anz = 0;
        a.GetAnspPers(anz);
        a.DimAnspPers();
        a.setApAnr(1, "Frau");
        a.setApNam1(1, "Berger");
        a.setApNam2(1, "");
        a.PutAnspPers();
        a.PutADR();
        a.CloseADR();
    }
    // A new document of the client shown in the server's editor; the
    // editor's native window id.
    std::uint32_t shownEditor(TXAllgCls& c, TextoraPtr& tx)
    {
        EXPECT_EQ(base::CInt(edit(c, 2, "", 8, tx)), 1);
        tx->method("Show", {Value(Variant("")), Value(Variant(std::int32_t{0})), Value(Variant(false))});
        return static_cast<std::uint32_t>(L(tx->get("hwnd")));
    }
    // A text document holding the fields Name 1 (2004), town (2010), the
    // contact person's salutation (2017) and name (2019) and the country
    // (2025) for the address HUBER.
    std::string makeDocument()
    {
        const std::string path = tmp / "Huber.ZTD";
        auto c = std::make_shared<TXAllgCls>();
        TextoraPtr tx = server();
        EXPECT_EQ(base::CInt(edit(*c, 2, "", 8, tx)), 1);
        tx->method("Show", {Value(Variant("")), Value(Variant(std::int32_t{0})), Value(Variant(false))});
        tx->let("AdrMatch", Value(Variant("HUBER")));
        tx->let("FieldMode", Value(Variant(std::int32_t{2})));
        for (std::int16_t id : {2004, 2010, 2017, 2019, 2025}) {
            EXPECT_NE(base::CInt(tx->method("InsertField", {Value(Variant(id))}).variant), 0) << id;
            tx->let("SelText", Value(Variant(" ")));
        }
        EXPECT_NE(L(tx->method("SaveDocument", {Value(Variant(path)), Value(Variant(std::int32_t{3}))}).variant), 0);
        tx->method("Quit", {Value(Variant(false)), Value(Variant(true))});
        return path;
    }
};

TEST_F(TXAllgDokument, OpenedDocumentShowsTheAddressOfItsMatch)
{
    addAddress();
    const std::string path = makeDocument();
    auto c = std::make_shared<TXAllgCls>();
    TextoraPtr tx;
    ASSERT_EQ(base::CInt(edit(*c, 1, path, 0, tx, 0, false, "", false)), 1);
    const std::string text = base::CStr(tx->get("Text"));
    EXPECT_NE(text.find("Huber Bau GmbH"), std::string::npos) << text;
    EXPECT_NE(text.find("Linz"), std::string::npos) << text;
    // Salutation and name 1 of contact person 1, each followed by the typed blank.
    EXPECT_NE(text.find("Frau Berger "), std::string::npos) << text;
    EXPECT_NE(text.find(c->LandName("DE")), std::string::npos) << text;
    // After loading a text document (27, bit 8) the address match is on.
    EXPECT_TRUE(base::CBool(tx->get("AdrMatchEnabled")));
    tx->method("Quit", {Value(Variant(false)), Value(Variant(true))});
}

TEST_F(TXAllgDokument, AddressVariablesAnswerFromTheMatchedAddress)
{
    addAddress();
    {
        address::ADRV3Cls a;
        ASSERT_TRUE(a.OpenADR(100));
        std::string m = "HEIM";
        std::int32_t n = a.NewADR(m);
        a.GetIndexADR();
        a.GetADR(n);
        a.setLndKen("AT");
        a.PutADR();
        a.CloseADR();
    }
    auto c = std::make_shared<TXAllgCls>();
    TextoraPtr tx = server();
    ASSERT_EQ(base::CInt(edit(*c, 2, "", 8, tx)), 1);
    struct Row {
        const char* match;
        std::int16_t id;
        std::string expected;
    };
    const Row rows[] = {
        {"HUBER", 2004, "Huber Bau GmbH"},
        {"HUBER", 2010, "Linz"},
        // Salutation, blank, name 1, blank, name 2, trimmed: no blank for the empty name 2.
        {"HUBER", 2021, "Frau Berger"},
        {"HUBER", 2018, address::ADRV3Cls::AnspPersLogik("")},
        {"HUBER", 2025, c->LandName("DE")},
        // Not answered here: the value stays.
        {"HUBER", 2014, "unver\u00e4ndert"},
        // The home country leaves the value; so do an unknown match and no match.
        {"HEIM", 2025, "unver\u00e4ndert"},
        {"HEIM", 2017, "unver\u00e4ndert"},
        {"NIEMAND", 2004, "unver\u00e4ndert"},
        {"", 2004, "unver\u00e4ndert"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.match) + " " + std::to_string(r.id));
        tx->let("AdrMatch", Value(Variant(std::string(r.match))));
        std::string value = "unver\u00e4ndert";
        c->m_Textora_OnUpdateVarValue(r.id, 1, value);
        EXPECT_EQ(value, r.expected);
    }
    EXPECT_FALSE(c->LandName("DE").empty());
    tx->method("Quit", {Value(Variant(false)), Value(Variant(true))});
}

TEST_F(TXAllgDokument, AddressMatchComesFromTheSearchConfirmedOrCancelled)
{
    addAddress();
    {
        address::ADRV3Cls a;
        ASSERT_TRUE(a.OpenADR(100));
        std::string m = "MAIER";
        ASSERT_GT(a.NewADR(m), 0);
        a.CloseADR();
    }
    auto c = std::make_shared<TXAllgCls>();
    bool topMost = false;
    ui.onShow<address::ADRSuchen3Frm>("ADRSuchen3Frm", [&](address::ADRSuchen3Frm& s) {
        topMost = s.TopMost();
        grid::Spread& ss = *s.SS[0];
        for (std::int32_t r = 1; r <= ss.MaxRows(); ++r) {
            Variant v;
            ss.GetText(1, r, v);
            if (base::CStr(v) == "MAIER") {
                ss.setCol(1);
                ss.setRow(r);
                ss.setAction(grid::ActionActiveCell);
            }
        }
        s.Auswählen();
    });
    std::string cur = "HUBER   ", neu;
    bool valid = false;
    c->m_Textora_OnChangeAdrMatch(cur, neu, valid);
    EXPECT_TRUE(topMost);
    EXPECT_EQ(neu, "MAIER");
    EXPECT_TRUE(valid);

    // Cancelled: the dialog's match code still comes back, bValid stays.
    ui.onShow<address::ADRSuchen3Frm>("ADRSuchen3Frm", [](address::ADRSuchen3Frm& s) { s.Cmd(1).Click(); });
    neu = "vorher";
    valid = false;
    c->m_Textora_OnChangeAdrMatch(cur, neu, valid);
    EXPECT_FALSE(valid);
    EXPECT_NE(neu, "vorher");
}

TEST_F(TXAllgDokument, AddressSearchIsShownForTheEditorWindowOfItsServer)
{
    // The window manager puts the search in front of the editor (another
    // process) only when it knows the search is shown for that window.
    addAddress();
    auto c = std::make_shared<TXAllgCls>();
    TextoraPtr tx = server();
    const std::uint32_t editor = shownEditor(*c, tx);
    ASSERT_NE(editor, 0u);
    std::uint32_t owner = 0;
    bool topMost = false;
    ui.onShow<address::ADRSuchen3Frm>("ADRSuchen3Frm", [&](address::ADRSuchen3Frm& s) {
        owner = s.ForeignOwner();
        topMost = s.TopMost();
        s.Cmd(1).Click();
    });
    std::string cur = "HUBER   ", neu;
    bool valid = false;
    c->m_Textora_OnChangeAdrMatch(cur, neu, valid);
    EXPECT_EQ(owner, editor);
    EXPECT_TRUE(topMost);
    // The editor's window id stays what the client was given.
    EXPECT_EQ(static_cast<std::uint32_t>(L(tx->get("hwnd"))), editor);
    // The search serves the program's own windows afterwards.
    EXPECT_EQ(address::AdressSuche().ForeignOwner(), 0u);
    tx->method("Quit", {Value(Variant(false)), Value(Variant(true))});
}

TEST_F(TXAllgDokument, TextBlockChooserIsShownForTheEditorWindowOfItsServer)
{
    // As the address search: the chooser stands in front of the editor
    // that asked for it, another process's window.
    auto c = std::make_shared<TXAllgCls>();
    TextoraPtr tx = server();
    const std::uint32_t editor = shownEditor(*c, tx);
    ASSERT_NE(editor, 0u);
    std::vector<std::pair<bool, std::uint32_t>> asked;  // top-most, foreign owner
    documents::setShowTextBausteinAuswahl(
        [&](const std::string&, const std::string&, bool topMost, std::uint32_t owner, std::int32_t& saNr) {
            asked.emplace_back(topMost, owner);
            saNr = 0;
            return false;
        });
    std::string text = "vorher";
    c->m_Textora_OnInsertTextModule(text);
    documents::setShowTextBausteinAuswahl({});
    EXPECT_EQ(text, "vorher");
    EXPECT_EQ(asked, (std::vector<std::pair<bool, std::uint32_t>>{{true, editor}}));
    EXPECT_EQ(static_cast<std::uint32_t>(L(tx->get("hwnd"))), editor);
    tx->method("Quit", {Value(Variant(false)), Value(Variant(true))});
}

TEST_F(TXAllgDokument, SavedCallbackReachesTheManagerWithIndexAndPath)
{
    auto manager = std::make_shared<Manager>();
    auto c = std::make_shared<TXAllgCls>();
    TextoraPtr tx = server();
    ASSERT_EQ(base::CInt(edit(*c, 2, "", 8, tx)), 1);
    c->setIndex(3);
    c->SetTxDokuVWObjRef(manager);
    const std::string path = tmp / "Neu.ZTD";
    EXPECT_NE(L(tx->method("SaveDocument", {Value(Variant(path)), Value(Variant(std::int32_t{3}))}).variant), 0);
    ASSERT_EQ(manager->saved.size(), 1u);
    EXPECT_EQ(manager->saved[0].first, 3);
    EXPECT_EQ(manager->saved[0].second, path);
    tx->method("Quit", {Value(Variant(false)), Value(Variant(true))});
}

TEST_F(TXAllgDokument, ClientLivesUntilItsEditorClosesThenLetsGo)
{
    std::weak_ptr<TXAllgCls> weak;
    TextoraPtr tx = server();
    {
        auto c = std::make_shared<TXAllgCls>();
        weak = c;
        ASSERT_EQ(base::CInt(edit(*c, 2, "", 8, tx, 0, false, "", false)), 1);
    }
    // The caller let go; the open editor keeps the client.
    ASSERT_FALSE(weak.expired());
    tx->method("Quit", {Value(Variant(false)), Value(Variant(true))});
    TXAllgCls::ReleaseClosedClients();
    EXPECT_TRUE(weak.expired());
}

// The server of the last editor ends with the editor: what its OnClosed
// let go of is released once the loop has served that event, no later
// editor needed (and the office it kept ends with it).
TEST_F(TXAllgDokument, TheServerOfTheLastEditorEndsWithTheEditor)
{
    pid_t pid = 0;
    std::vector<int> offices;
    {
        TextoraPtr tx = server();
        auto c = std::make_shared<TXAllgCls>();
        ASSERT_EQ(base::CInt(edit(*c, 2, "", 8, tx, 0, false, "", false)), 1);
        pid = tx->processId();
        ASSERT_GT(pid, 0);
        // A Word copy saved starts the office the server keeps.
        if (!files::officeProgram().empty()) {
            EXPECT_EQ(L(tx->method("SaveDocument", {Value(Variant(tmp / "Kopie.doc")),
                                                    Value(Variant(std::int32_t{textserver::MS_WORD}))})
                            .variant),
                      1);
            offices = files::test::officesOf(pid);
            EXPECT_EQ(offices.size(), 1u) << "no office kept (python3-uno installed?)";
        }
    }
    // The editor closes as the user closes it (the server's own close,
    // which SIGTERM runs); nothing here holds its server any more.
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    bool ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
        com::serveClientConnections(20);
        com::reapEndedServers();
        ended = ::kill(pid, 0) != 0;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended) << "the text server " << pid << " still runs";
    for (const int office : offices) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (base::test::processRuns(office) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(base::test::processRuns(office)) << "the office " << office << " still runs";
    }
}

// A server killed while its editor is open (or that crashes) does not go
// silently: once the client serves its connections it tells the user that
// the editor ended and names the document whose typing since its last save
// is gone; the saved file stays as that save left it. A new document never
// saved is named as such.
TEST_F(TXAllgDokument, AKilledServerTellsWhichDocumentWasNotSaved)
{
    const struct {
        const char* name;
        bool saved;
    } cases[] = {{"saved once", true}, {"never saved", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::weak_ptr<TXAllgCls> weak;
        TextoraPtr tx = server();
        const std::string path = tmp / "Brief.ZTD";
        {
            auto c = std::make_shared<TXAllgCls>();
            weak = c;
            ASSERT_EQ(base::CInt(edit(*c, 2, "", 8, tx, 0, false, "", false)), 1);
        }
        tx->let("SelText", Value(Variant("Gespeichert")));
        if (k.saved) {
            ASSERT_NE(L(tx->method("SaveDocument", {Value(Variant(path)), Value(Variant(std::int32_t{3}))}).variant),
                      0);
        }
        const std::string before = k.saved ? readFile(path) : std::string();
        tx->let("SelText", Value(Variant(" und weiter getippt")));
        ui.answerMsgBox(forms::vbOK, k.saved ? "´" + path + "´ wurde nicht gespeichert" : "Das neue Dokument");
        const auto boxes = killServer(tx);
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes.back().text.find("Der Texteditor wurde unerwartet beendet."), std::string::npos);
        if (k.saved) {
            EXPECT_EQ(readFile(path), before) << "the file stays as saved";
        }
        TXAllgCls::ReleaseClosedClients();
        EXPECT_TRUE(weak.expired());
        // The editor that closes normally leaves without a word.
        if (!k.saved)
            continue;
        auto c2 = std::make_shared<TXAllgCls>();
        TextoraPtr tx2 = server();
        ASSERT_EQ(base::CInt(edit(*c2, 1, path, 8, tx2)), 1);
        tx2->method("Quit", {Value(Variant(false)), Value(Variant(true))});
        for (int i = 0; i < 50; ++i)
            com::serveClientConnections(20);
        EXPECT_EQ(ui.messageBoxes().size(), boxes.size());
    }
}

} // namespace

namespace {

// The table variables read their rows from the project's text store.
class TXAllgTabelle : public TXAllgServer {
protected:
    static std::string zeile(const std::string& text, const std::string& w1, std::int16_t bold = 0,
                             std::int16_t rule = 0)
    {
        std::string p(117, ' ');
        p.replace(0, text.size(), text);
        p.replace(40, w1.size(), w1);
        p.replace(94, 2, txtest::le16(bold));
        p.replace(96, 2, txtest::le16(rule));
        p.replace(98, 2, txtest::le16(0));
        p.replace(100, 4, txtest::le32(0));
        p.replace(104, 2, txtest::le16(0));
        return p;
    }
    // Three rows of kind "s" at blocks 2..4; the chain start at .PLV record 8, position 235.
    void writeTable(std::int32_t start)
    {
        writeFile(core::AktProjekt + ".PLT",
                  recordFile(2, 128, {block(3, 3, 1, 's', "", zeile("Summe netto", "1.000,00", -1)),
                                      block(2, 4, 2, 's', "", zeile("-", "")),
                                      block(3, 0, 3, 's', "", zeile("Summe brutto", "1.200,00"))}));
        PLV plv;
        plv.field(8, 235, txtest::le32(start));
        writeFile(core::AktProjekt + ".PLV", plv.bytes);
    }
    // No channel beyond those open before (the client's address store).
    // A client with a new template document (kind 4) in the content view.
    std::shared_ptr<TXAllgCls> clientShowingValues(TextoraPtr& tx)
    {
        auto c = std::make_shared<TXAllgCls>();
        tx = server();
        EXPECT_EQ(base::CInt(edit(*c, 2, "", 4, tx)), 1);
        tx->let("FieldMode", Value(Variant(std::int32_t{2})));
        return c;
    }
    void expectChannelsClosed(const decltype(core::DBKanal)& before)
    {
        for (std::size_t k = 1; k < core::DBKanal.size(); ++k)
            EXPECT_EQ(core::DBKanal[k].Zugriffsart, before[k].Zugriffsart) << "channel " << k;
    }
};

TEST_F(TXAllgTabelle, ChainStartBelowTwoReadsNoRowsAndLeavesTheValue)
{
    for (std::int32_t start : {0, 1}) {
        SCOPED_TRACE(start);
        writeTable(start);
        TextoraPtr tx;
        auto c = clientShowingValues(tx);
        const auto before = core::DBKanal;
        std::string value = "alt";
        // No table is touched, so the server is not asked for one.
        EXPECT_NO_THROW(c->m_Textora_OnUpdateVarValue(524, 1, value));
        EXPECT_EQ(value, "alt");
        expectChannelsClosed(before);
        tx->method("Quit", {Value(Variant(false)), Value(Variant(true))});
    }
}

TEST_F(TXAllgTabelle, AHandlerFailingHalfWayLeftTheProjectFilesOpen)
{
    writeTable(2);
    const std::string plvBefore = readFile(core::AktProjekt + ".PLV");
    TextoraPtr tx;
    auto c = clientShowingValues(tx);
    const auto before = core::DBKanal;
    std::string value = "alt";
    // Whether or not the server builds the table, no channel stays open
    // and the .PLV is only read.
    try {
        c->m_Textora_OnUpdateVarValue(524, 1, value);
    } catch (const base::RuntimeError& e) {
        SCOPED_TRACE(e.description());
        expectChannelsClosed(before);
    }
    expectChannelsClosed(before);
    EXPECT_EQ(readFile(core::AktProjekt + ".PLV"), plvBefore);
    tx->method("Quit", {Value(Variant(false)), Value(Variant(true))});
}

// A document open in the editor of one workstation (a text server of its
// own) and opened in a second: the second is told who has it open and
// opens it only when the user wants. Once the first editor has ended,
// nobody is asked.
TEST_F(TXAllgDokument, ADocumentOpenInOneEditorIsAskedAboutInTheNext)
{
    const std::string path = makeDocument();
    auto first = std::make_shared<TXAllgCls>();
    TextoraPtr tx1;
    ASSERT_EQ(base::CInt(edit(*first, 1, path, 0, tx1, 0, false, "", false)), 1);
    core::DB_Inhaber note;
    ASSERT_TRUE(core::DB_InhaberLesen(documents::DokumentVermerkPfad(path), note));
    EXPECT_EQ(note.prozess, tx1->processId());

    const std::string frage = "geöffnet.\n\nMöchten Sie es trotzdem öffnen?";
    auto second = std::make_shared<TXAllgCls>();
    TextoraPtr tx2;
    ui.answerMsgBox(forms::vbNo, "Das Dokument \u201EHuber.ZTD\u201C ist seit " + note.seit);
    EXPECT_EQ(base::CInt(edit(*second, 1, path, 0, tx2, 0, false, "", false)), 0);
    EXPECT_FALSE(tx2);
    ui.answerMsgBox(forms::vbYes, frage);
    ASSERT_EQ(base::CInt(edit(*second, 1, path, 0, tx2, 0, false, "", false)), 1);
    ASSERT_TRUE(tx2);
    // The first editor's note stays; a print (hidden) asks nothing.
    ASSERT_TRUE(core::DB_InhaberLesen(documents::DokumentVermerkPfad(path), note));
    EXPECT_EQ(note.prozess, tx1->processId());
    TextoraPtr tx3 = server();
    auto printer = std::make_shared<TXAllgCls>();
    EXPECT_EQ(base::CInt(edit(*printer, 1, path, 0, tx3)), 1);
    tx3->method("Quit", {Value(Variant(false)), Value(Variant(true))});
    tx2->method("Quit", {Value(Variant(false)), Value(Variant(true))});
    tx1->method("Quit", {Value(Variant(false)), Value(Variant(true))});
    tx1.reset();
    tx2.reset();
    TXAllgCls::ReleaseClosedClients();
    auto third = std::make_shared<TXAllgCls>();
    TextoraPtr tx4;
    ASSERT_EQ(base::CInt(edit(*third, 1, path, 0, tx4, 0, false, "", false)), 1);
    tx4->method("Quit", {Value(Variant(false)), Value(Variant(true))});
}

// The note of an editor on another computer, whose program may have ended
// long ago: the user is told that this cannot be known from here, and the
// editor opened anyway takes the note over.
TEST_F(TXAllgDokument, ANoteOfAnotherComputerIsTakenOverWhenTheUserOpensAnyway)
{
    const std::string path = makeDocument();
    core::DB_Inhaber fremd;
    fremd.benutzer = "Polier Maier";
    fremd.rechner = "baustelle-7";
    fremd.prozess = 4711;
    fremd.seit = "15.12.2026 07:10";
    ASSERT_TRUE(core::DB_InhaberSchreiben(documents::DokumentVermerkPfad(path), fremd));
    auto c = std::make_shared<TXAllgCls>();
    TextoraPtr tx;
    ui.answerMsgBox(forms::vbNo, "seit 15.12.2026 07:10 von Polier Maier auf dem Rechner baustelle-7 geöffnet.\n"
                                 "Ob das Programm dort noch läuft, lässt sich von hier aus nicht feststellen.");
    EXPECT_EQ(base::CInt(edit(*c, 1, path, 0, tx, 0, false, "", false)), 0);
    core::DB_Inhaber note;
    ASSERT_TRUE(core::DB_InhaberLesen(documents::DokumentVermerkPfad(path), note));
    EXPECT_EQ(note.rechner, "baustelle-7");
    ui.answerMsgBox(forms::vbYes, "baustelle-7");
    ASSERT_EQ(base::CInt(edit(*c, 1, path, 0, tx, 0, false, "", false)), 1);
    ASSERT_TRUE(core::DB_InhaberLesen(documents::DokumentVermerkPfad(path), note));
    EXPECT_EQ(note.prozess, tx->processId());
    tx->method("Quit", {Value(Variant(false)), Value(Variant(true))});
}

// A server that dies after it renamed its save into place, before the
// client heard of that save: the message says what the file holds.
TEST_F(TXAllgDokument, AKilledServerWhoseLastSaveReachedTheFileSaysSo)
{
    TextoraPtr tx = server();
    const std::string path = tmp / "Brief.ZTD";
    {
        auto c = std::make_shared<TXAllgCls>();
        ASSERT_EQ(base::CInt(edit(*c, 2, "", 8, tx, 0, false, "", false)), 1);
    }
    tx->let("SelText", Value(Variant("Erster Stand")));
    ASSERT_NE(L(tx->method("SaveDocument", {Value(Variant(path)), Value(Variant(std::int32_t{3}))}).variant), 0);
    // A later save lands in the file, its report never reaches the client.
    // It is made beside the file and renamed over it, as the server's own
    // save does: a save straight over it would first ask about the editor
    // that has the document open.
    {
        textserver::proxy::TextoraCls later;
        later.let("ShowSaveChangesMsg", Value(Variant(false)));
        later.let("UseDocTemplate", Value(Variant(false)));
        later.method("NewDoc", {Value(Variant(false)), Value(Variant(true))});
        later.let("Text", Value(Variant("Zweiter Stand")));
        const std::string beside = tmp / "Brief-spaeter.ZTD";
        ASSERT_NE(L(later.method("SaveDocument", {Value(Variant(beside)), Value(Variant(std::int32_t{3}))}).variant), 0);
        later.method("Quit", {Value(Variant(false)), Value(Variant(true))});
        std::filesystem::rename(beside, path);
    }
    ui.answerMsgBox(forms::vbOK, "´" + path + "´ wurde zuvor noch gespeichert");
    const auto boxes = killServer(tx);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text.find("unverändert"), std::string::npos) << boxes.back().text;
    TXAllgCls::ReleaseClosedClients();
}

} // namespace
