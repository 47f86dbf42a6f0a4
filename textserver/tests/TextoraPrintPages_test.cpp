// The real Textora program rendering its pages into a print object of the
// client's process: the client's print server, reached by the server
// through automation by member name.
#include "platform/base/Error.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/com/Activation.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "platform/print/tests/PrintTestSupport.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "textserver/TextoraProxy.h"
#include "textserver/TextoraSlots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

using base::Variant;
using com::Value;

// The client's print object as its program hands it to the server: the
// members the server reads, forwarded to the client's print server.
class ClientPrintObject : public com::Dispatch {
public:
    // The print server is shared with the test, so what the server loads through this object shows
    // up in the test's own client pointer.
    explicit ClientPrintObject(std::shared_ptr<prevora::PrevoraCls> pp) : pp_(std::move(pp)) {}
    // Names in the order of the calls, property reads and methods alike. It grows over several
    // print runs until a test clears it.
    std::vector<std::string> calls;
    // Looks up the exact spelling, umlauts and case included. A name missing from ids_ raises an
    // error at once, so a server that starts reading another member fails here and not with a
    // wrong value.
    std::int32_t idOfName(const std::string& name) override
    {
        const auto it = ids_.find(name);
        if (it == ids_.end())
            throw base::RuntimeError(com::errNoSuchMember, name, "ClientPrintObject");
        return it->second;
    }
    Value invoke(std::int32_t dispid, com::InvokeKind, com::Args& a) override
    {
        // Turns the id back into its name for the log. This happens before the switch, so a member
        // that then throws is still recorded, while an unknown id leaves no entry.
        for (const auto& [name, id] : ids_)
            if (id == dispid)
                calls.push_back(name);
        switch (dispid) {
        case 1: return Value(Variant(pp_->Abgebrochen()));
        case 2: return Value(Variant(pp_->KopfHöhe()));
        case 3: return Value(Variant(pp_->LegendenHöhe()));
        case 4: return Value(Variant(pp_->FussHöhe()));
        case 5: return Value(Variant(static_cast<std::int32_t>(pp_->FußZeile())));
        case 6: return Value(Variant(pp_->Program()));
        case 7: return Value(Variant(pp_->Projekt()));
        case 8: return Value(Variant(pp_->UsDaZe()));
        case 9: return Value(Variant(pp_->Ver()));
        case 10: return Value(Variant(pp_->Orientation()));
        case 11:
            // All four arguments are required: at() throws if the server passes fewer.
            pp_->LoadDocument(base::CStr(a.at(0).value.variant), base::CBool(a.at(1).value.variant),
                              base::CStr(a.at(2).value.variant), base::CBool(a.at(3).value.variant));
            return {};
        default: throw base::RuntimeError(com::errNoSuchMember, "", "ClientPrintObject");
        }
    }

private:
    std::shared_ptr<prevora::PrevoraCls> pp_;
    // The numbers are private to this object and must match the cases in invoke; a new member
    // needs an entry here and a case there.
    const std::map<std::string, std::int32_t> ids_ = {
        {"Abgebrochen", 1}, {"KopfHöhe", 2}, {"LegendenHöhe", 3}, {"FussHöhe", 4}, {"FußZeile", 5},
        {"Program", 6},     {"Projekt", 7},  {"UsDaZe", 8},       {"Ver", 9},      {"Orientation", 10},
        {"LoadDocument", 11}};
};

class TextoraPrintPages : public forms::FormsTest {
protected:
    // The folder member is built before this body runs, so its path is ready. The environment is
    // set before the class is registered and a server started, because a child process inherits
    // it.
    TextoraPrintPages()
    {
        setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
        com::registerLocalServer(textserver::kTextoraProgId, textserver::kTextoraClsid, TEXTORA_PROGRAM);
    }
    ~TextoraPrintPages() override { unsetenv("CUSTRA_REGISTRY_DIR"); }
    base::test::TempFolder tmp{"textora-printpages"};
};

// Runs PrintPages three times against one client job: appending the whole document, replacing the
// pages by a single one, and with the job cancelled.
TEST_F(TextoraPrintPages, PagesOfTheDocumentAreAppendedToTheClientsPrintJob)
{
    ASSERT_TRUE(prevora::PreviewCtl().setDevice(print::pdfPrinterName));
    auto client = prevora::PrevoraCls::create();
    client->setProjekt("Wohnanlage Nord");
    client->setFußZeile(prevora::PP_STANDARD_FUSS);
    prevora::PREVORA_PREVIEWMODE mode = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    ASSERT_TRUE(client->StartDoc(mode, 1, "Client", "H"));
    client->EndDoc(); // the client's own page, then the server's appended
    // The base for the sums below: with 3 server pages, the appended job must count 1 + 3 = 4.
    const std::int32_t before = client->PageCount();
    ASSERT_EQ(before, 1);
    auto object = std::make_shared<ClientPrintObject>(client);

    textserver::proxy::TextoraCls s;
    s.let("UseDocTemplate", Value(Variant(false)));
    s.let("ShowSaveChangesMsg", Value(Variant(false)));
    s.method("NewDoc");
    std::string text;
    // The paragraphs are numbered so that the first and the last can be searched for in the PDF.
    // 120 of them must fill at least two pages, or the later request for page 2 would have nothing
    // to print.
    for (int i = 1; i <= 120; ++i)
        text += "Absatz" + std::to_string(i) + "\n";
    s.let("Text", Value(Variant(text)));
    const std::int32_t pages = base::CLng(s.get("PageCount"));
    ASSERT_GE(pages, 2);
    // Pages 0 to 999 are the whole document.
    s.method("PrintPages", {Value(Variant(std::int32_t(0))), Value(Variant(std::int32_t(999))),
                            Value::ofObject(object), Value(Variant(true)), Value(Variant(false)),
                            Value(Variant("Text"))});
    // The cancel flag is asked before anything else, and handing over the pages is the last step,
    // after the heights and texts have been read.
    EXPECT_EQ(object->calls.front(), "Abgebrochen");
    EXPECT_EQ(object->calls.back(), "LoadDocument");
    EXPECT_EQ(client->PageCount(), before + pages);
    const std::string pdf = tmp / "client.pdf";
    client->SaveDocument(pdf, prevora::DOCTYPE_PDF);
    // Counted in the written file, independently of the client's own page counter.
    EXPECT_EQ(print::testing::pdfPages(pdf), before + pages);
    const std::string all = print::testing::pdfText(pdf);
    EXPECT_NE(all.find("Absatz1"), std::string::npos);
    EXPECT_NE(all.find("Absatz120"), std::string::npos);
    // Without the client's footer the server's pages carry none.
    EXPECT_EQ(print::testing::pdfText(pdf, 2).find("Wohnanlage Nord"), std::string::npos);

    // Replacing the client's pages, with its footer: pages 2 to 2 only.
    s.method("PrintPages", {Value(Variant(std::int32_t(2))), Value(Variant(std::int32_t(2))),
                            Value::ofObject(object), Value(Variant(false)), Value(Variant(true))});
    // With the fourth argument False the earlier pages are dropped: one page is left, not the old
    // count plus one.
    EXPECT_EQ(client->PageCount(), 1);
    const std::string second = tmp / "second.pdf";
    client->SaveDocument(second, prevora::DOCTYPE_PDF);
    const std::string one = print::testing::pdfText(second);
    // The line end matters: "Absatz1" alone would also match "Absatz10" or "Absatz100", which may
    // well stand on page 2.
    EXPECT_EQ(one.find("Absatz1\n"), std::string::npos);
    // The project name was set on the client, so it can reach the server's page only through the
    // print object.
    EXPECT_NE(one.find("Wohnanlage Nord"), std::string::npos);

    // A cancelled print job gets nothing, and the fields keep their mode.
    s.let("FieldMode", Value(Variant(std::int32_t(textserver::FM_VARIABLE))));
    // The flag is set in the shared state behind the print server and put back right after the
    // call, so the later steps see a job that is not cancelled.
    prevora::PrevoraDocState().Abgebrochen = true;
    object->calls.clear();
    s.method("PrintPages", {Value(Variant(std::int32_t(1))), Value(Variant(std::int32_t(999))),
                            Value::ofObject(object)});
    prevora::PrevoraDocState().Abgebrochen = false;
    // One question and nothing more: after the answer True the server neither reads the layout nor
    // loads pages.
    EXPECT_EQ(object->calls, std::vector<std::string>{"Abgebrochen"});
    EXPECT_EQ(client->PageCount(), 1);
    EXPECT_EQ(base::CLng(s.get("FieldMode")), textserver::FM_VARIABLE);
    s.method("Quit", {Value(Variant(false)), Value(Variant(true))});
    client->Quit();
}

// Prints four letters while the handler calls back into the print object and the server, fills the
// field for each letter and refuses the second.
TEST_F(TextoraPrintPages, SerialLettersAskTheClientBeforeEachLetterAndSkipWhatItSkips)
{
    textserver::proxy::TextoraCls s;
    std::vector<std::int32_t> letters;
    std::vector<std::int32_t> pagesBefore;
    // Starts at -1, a count no job can have, so a missing EvOnLettersPrinted shows up as a
    // failure.
    std::int32_t pagesAtEnd = -1;
    textserver::proxy::TextoraCls* server = &s;
    s.setEventHandler([&](std::int32_t id, com::Args& a) {
        if (id == textserver::EvBeforePrintingLetter) {
            // The event carries the letter's number, the print object and, last, a flag the
            // handler can set to leave this letter out.
            const std::int32_t letter = base::CLng(a[0].value.variant);
            letters.push_back(letter);
            // The print object answers while the event is pending, and so
            // does the server.
            const com::ObjectPtr pp = a[1].value.object;
            com::Args none;
            pagesBefore.push_back(
                base::CLng(pp->invoke(pp->idOfName("PageCount"), com::InvokeKind::PropertyGet, none).variant));
            // Index 7 is the variable added below with AddInsertableVar. Its value has to be set
            // before the handler returns, since the letter is printed after that.
            server->let("VarValue", Value(Variant("Empfänger " + std::to_string(letter))),
                        {Value(Variant(std::int32_t(7)))});
            if (letter == 2)
                a[2].value = Value(Variant(true));
        } else if (id == textserver::EvOnLettersPrinted) {
            const com::ObjectPtr pp = a[0].value.object;
            com::Args none;
            pagesAtEnd = base::CLng(pp->invoke(pp->idOfName("PageCount"), com::InvokeKind::PropertyGet, none).variant);
        }
    });
    s.let("UseDocTemplate", Value(Variant(false)));
    s.let("ShowSaveChangesMsg", Value(Variant(false)));
    s.let("DocType", Value(Variant(std::int32_t(4))));
    s.method("NewDoc");
    // The first element, 7, is the number by which VarValue and InsertField address this variable;
    // "{Name}" is the text its field shows in the document.
    s.method("AddInsertableVar", {Value(Variant::arrayOf({Variant(std::int16_t(7)), Variant(std::int32_t(16)),
                                                         Variant(std::int32_t(0)), Variant("{Name}"), Variant(""),
                                                         Variant(""), Variant(std::int32_t(-1))}))});
    s.let("Text", Value(Variant("Sehr geehrte ")));
    // "Sehr geehrte " has 13 characters, so position 13 is the end of the text and the field lands
    // behind the blank.
    s.let("SelStart", Value(Variant(std::int32_t(13))));
    ASSERT_GT(base::CInt(s.method("InsertField", {Value(Variant(std::int16_t(7)))}).variant), 0);
    const std::int32_t result = base::CLng(
        s.method("PrintSerialLetters", {Value(Variant(std::int32_t(4))), Value(Variant("Serienbrief")),
                                        Value(Variant(std::int32_t(prevora::PREV_MODE_BILDSCHIRM_INVISIBLE)))})
            .variant);
    EXPECT_EQ(result, 0); // the automation call answers 0 after a run
    // A skipped letter is still announced, and the numbering goes on without a gap.
    EXPECT_EQ(letters, (std::vector<std::int32_t>{1, 2, 3, 4}));
    // Letter 2 is skipped: letters 1, 3 and 4 take one page each (the
    // print job's first page is open from its start).
    EXPECT_EQ(pagesBefore, (std::vector<std::int32_t>{1, 1, 1, 2}));
    // Traced: letter 1 uses the open page (1), letter 2 adds none (1), letter 3 adds one (2),
    // letter 4 another (3).
    EXPECT_EQ(pagesAtEnd, 3);
    // The field holds the value of the last letter; the mode is back.
    EXPECT_EQ(base::CStr(s.get("Text")), "Sehr geehrte {Name}");
    s.method("Quit", {Value(Variant(false)), Value(Variant(true))});
}

} // namespace
