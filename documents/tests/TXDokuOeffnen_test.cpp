// Opening the document manager's entries: own text documents through a
// client of the real Textora, print documents in a preview, everything else
// through the desktop's opener (a recording xdg-open first in PATH).
#include "documents/TXDokuOeffnen.h"

#include "documents/TXAllgCls.h"
#include "documents/tests/TXAllgSupport.h"
#include "platform/com/Activation.h"
#include "textserver/TextoraProxy.h"
#include "textserver/TextoraSlots.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using documents::IsValidTextoraFile;

TEST(TXDokuOeffnenArt, OwnTextDocumentsByTheirExtensionInAnyCase)
{
    const std::pair<const char*, bool> rows[] = {
        {"Plan.ZTD", true},        {"plan.ztd", true},     {"/Docs/Brief.Sgtd", true}, {"a.DBRE", true},
        {"Vorlage.ztv", true},     {"LV.dblv", true},
        {"/A.ZTD/Brief", false},   {".ZTD", false},        {"/docs/.ZTD", false},      {"Brief.ZTDX", false},
        {"Brief", false},          {"Bericht.zdd", false}, {"", false},
    };
    for (const auto& [path, own] : rows)
        EXPECT_EQ(IsValidTextoraFile(path), own) << path;
}

class TXDokuOeffnen : public txtest::TXAllgTest {
protected:
    void SetUp() override
    {
        TXAllgTest::SetUp();
        registerTextora(TEXTORA_PROGRAM);
        // The desktop's opener records its argument.
        std::filesystem::create_directories(tmp / "bin");
        writeFile(tmp / "bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + (tmp / "geoeffnet") + "\"\n");
        std::filesystem::permissions(tmp / "bin/xdg-open", std::filesystem::perms::owner_all);
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (tmp / "bin:" + oldPath).c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", oldPath.c_str(), 1);
        documents::TXAllgCls::ReleaseClosedClients();
        TXAllgTest::TearDown();
    }
    // A saved text document of the real server.
    std::string textDocument(const std::string& name)
    {
        auto s = std::make_shared<textserver::proxy::TextoraCls>();
        s->let("UseDocTemplate", com::Value(base::Variant(false)));
        s->method("NewDoc", {com::Value(base::Variant(false)), com::Value(base::Variant(true))});
        const std::string path = tmp / name;
        s->method("SaveDocument", {com::Value(base::Variant(path)), com::Value(base::Variant(std::int32_t{3}))});
        s->method("Quit", {com::Value(base::Variant(false)), com::Value(base::Variant(true))});
        return path;
    }
    std::string oldPath;
};

TEST_F(TXDokuOeffnen, SelectionOpensEachEntryByItsKindInListOrder)
{
    const std::string sgtd = textDocument("Bericht.SGTD");
    const std::string pdf = tmp / "Plan.pdf";
    const std::string zdd = tmp / "fehlt.ZDD";  // a missing print document opens nothing
    writeFile(pdf, "%PDF-1.4\n");
    const std::string txt = tmp / "Notiz.txt";
    writeFile(txt, "x");
    documents::TXDokuEditoren m(nullptr);
    m.setCurrentFolder(tmp.path());
    EXPECT_EQ(m.OpenSelectedDocuments(true, {sgtd, zdd, pdf, txt}, std::nullopt), 0);
    ASSERT_EQ(m.m_TxEditors().size(), 1u);
    EXPECT_EQ(m.m_TxEditors()[0]->Index(), 1);
    ASSERT_TRUE(m.m_TxEditors()[0]->Server());
    EXPECT_EQ(base::CStr(m.m_TxEditors()[0]->Server()->get("DefaultDir")), tmp.path());
    // Only the two foreign files went to the desktop, in list order.
    EXPECT_EQ(readFile(tmp / "geoeffnet"), pdf + "\n" + txt + "\n");
    m.m_TxEditors()[0]->Server()->method("Quit", {com::Value(base::Variant(false)), com::Value(base::Variant(true))});
}

// A file the desktop cannot open (its opener ends with an error, as
// xdg-open does for a type without a program): the user is told which file,
// in German; a file it opens asks nothing.
TEST_F(TXDokuOeffnen, AFileTheDesktopCannotOpenIsNamedInAMessage)
{
    const std::string doc = tmp / "Vertrag.doc";
    writeFile(doc, "x");
    writeFile(tmp / "bin/xdg-open", "#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
    documents::TXDokuEditoren m(nullptr);
    m.setCurrentFolder(tmp.path());
    ui.answerMsgBox(forms::vbOK, "\u201EVertrag.doc\u201C konnte nicht geöffnet werden");
    EXPECT_EQ(m.OpenSelectedDocuments(false, {doc}, doc), 0);
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes().front().style & 0x30, forms::vbExclamation);
}

TEST_F(TXDokuOeffnen, TheSameDocumentTwiceGivesTwoEditorsWithTheNextIndex)
{
    const std::string ztd = textDocument("brief.ztd");
    documents::TXDokuEditoren m(nullptr);
    m.setCurrentFolder(tmp.path());
    m.setAktion(1);
    m.OpenSelectedDocuments(false, {}, ztd);
    // The first editor has it open: the second opens it when the user wants.
    ui.answerMsgBox(forms::vbYes, "\u201Ebrief.ztd\u201C ist seit ");
    m.OpenSelectedDocuments(false, {}, ztd);
    ASSERT_EQ(m.m_TxEditors().size(), 2u);
    EXPECT_EQ(m.m_TxEditors()[1]->Index(), 2);
    for (const auto& c : m.m_TxEditors()) {
        ASSERT_TRUE(c->Server());
        // Plan-project mode hides the text-block item.
        EXPECT_EQ(base::CLng(c->Server()->get("InvisibleMenus")) & 1024, 1024);
        c->Server()->method("Quit", {com::Value(base::Variant(false)), com::Value(base::Variant(true))});
    }
    // Nothing focused: nothing opens.
    EXPECT_EQ(m.OpenSelectedDocuments(false, {ztd}, std::nullopt), 0);
    EXPECT_EQ(m.m_TxEditors().size(), 2u);
}

TEST_F(TXDokuOeffnen, WithoutACurrentFolderNoTextDocumentOpens)
{
    const std::string ztd = textDocument("Brief.ZTD");
    documents::TXDokuEditoren m(nullptr);
    m.OpenSelectedDocuments(false, {}, ztd);
    EXPECT_TRUE(m.m_TxEditors().empty());
    EXPECT_FALSE(std::filesystem::exists(tmp / "geoeffnet"));
}

} // namespace
