// The protocol list: its temporary record file and the printed list.
#include "printing/ProtokollDruck.h"

#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "lang/tests/LangTestSupport.h"
#include "platform/base/Clock.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printing/Legendenwerte.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace printing;
using base::Variant;

// Drives ProtokollDruck through its action numbers and checks both what it leaves on disk and what
// reaches the preview. Action 1 starts the record file, 2 appends a line, 5 hands back the file
// length, 3 prints and removes the file, 4 drops it unprinted, and 31 and 32 print into a document
// the caller has open. The tests go through the fixture's aktion, then look at the file, at
// Protokollzustand and at the preview pages. These are shared by the whole process, so SetUp and
// TearDown put them into a known state around each test.
std::string lesen(const std::string& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Collects only standard output and drops the exit status. A tool that cannot run therefore gives
// an empty string, which shows up as a failed text search in the caller.
std::string run(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    ::pclose(p);
    return out;
}

// A failed ASSERT in SetUp skips the test body but still runs TearDown, so TearDown has to cope
// with a half-built fixture, such as a null pp.
class ProtokollTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        // The language files must exist before InitResArrays reads them below.
        langtest::writeLanguageFile(tmp.dir(), "Austria", "RED", {{1, "S1"}});
        langtest::writeLanguageFile(tmp.dir(), "Austria", "REP", {{2355, "Protokoll"}, {35, "Kopf"}});
        ASSERT_EQ(lang::Sprache().InitResArrays(tmp.dir(), "Korvane", "Austria", "Austria"), -1);
        prevora::SetErrorLogPath(tmp.dir() + "PREVORAErrors.log");
        base::setFixedClock(base::DateSerial(2026, 12, 13) + base::TimeSerial(9, 5, 0));
        ASSERT_TRUE(prevora::PreviewCtl().setDevice(print::pdfPrinterName));
        prevora::PreviewCtl().setPaperSize(9);
        // A document left by an earlier test in the same process would otherwise add its pages to
        // this one.
        prevora::PreviewCtl().killDoc();
        prevora::PrevoraDocState().DocOpen = false;
        core::glTmpPf = tmp.dir();
        core::AktProjekt = "/home/a/Projekte/Bau";
        core::glPPFont = "Arial";
        core::glExePf = tmp.dir();
        core::gProgName = "Zelm Custra";
        core::glDrDat = core::glDrPrj = core::glDrZeit = core::glDrUID = false;
        // The name comes from the temp folder plus the last part of AktProjekt:
        // "/home/a/Projekte/Bau" gives "Bau.TMP".
        datei = tmp.dir() + "Bau.TMP";
    }
    void TearDown() override
    {
        if (pp)
            pp->Quit();
        pp.reset();
        // Action 3 releases pp, yet a current print object can remain, as the PDF test relies on.
        // It is ended here separately.
        if (auto c = prevora::CurrentPrevora())
            c->Quit();
        prevora::PreviewCtl().killDoc();
        prevora::SetErrorLogPath("");
        core::AktProjekt.clear();
        base::clearFixedClock();
        forms::FormsTest::TearDown();
    }
    void aktion(std::int16_t a, std::string key = {}, Variant inhalt = {}, bool sort = false,
                std::optional<Variant> zusatz = std::nullopt)
    {
        // The key goes in through a member because ProtokollDruck writes to it: after printing it
        // holds the key of the last printed line.
        schluessel = key;
        bool erstAmEnde = true;
        ProtokollDruck(a, schluessel, inhalt, Variant("Wohnanlage Süd"), Variant(sort), zusatz, pp, erstAmEnde);
        // Keeps whatever the call left in the content argument. After action 5 that is the file
        // length.
        laenge = inhalt;
    }
    // The texts of page p, top to bottom, with their box heights.
    std::vector<std::pair<std::string, int>> zeilen(std::size_t p = 0)
    {
        std::vector<std::pair<std::string, int>> out;
        // The box height stands in for the font size, which lets a test tell headings from plain
        // lines.
        for (const auto& r : prevora::PreviewCtl().pages().at(p).runs)
            out.push_back({r.text, r.box.bottom - r.box.top});
        return out;
    }

    langtest::TempFolder tmp;
    std::string datei, schluessel;
    std::shared_ptr<prevora::PrevoraCls> pp;
    Variant laenge;
};

// A record is 128 bytes: 6 for the key and 122 for the text. The first record is there before a
// line is added, so three lines make four records and the lines start at offsets 128, 256 and 384.
TEST_F(ProtokollTest, RecordsHoldKeyAndTextCutAndPaddedAndTheFileGoesAfterPrinting)
{
    aktion(1);
    ASSERT_TRUE(fs::exists(datei));
    aktion(5);
    const std::int32_t leer = base::CLng(laenge);
    EXPECT_EQ(leer, static_cast<std::int32_t>(fs::file_size(datei)));
    aktion(2, "1", Variant("Neue Adressen"));
    aktion(2, "1234567", Variant(std::string(130, 'x') + "Ende"));
    aktion(2, "10001", Variant("Müller Straße"));
    EXPECT_EQ(Protokollzustand().Zeilen, 4);
    // The file has to be read before action 3, which deletes it.
    const std::string bytes = lesen(datei);
    ASSERT_EQ(bytes.size(), 4u * 128u);
    // Key "1" gets 5 blanks and the 13 characters of text get 109, so 6 + 13 + 109 = 128.
    EXPECT_EQ(bytes.substr(128, 128), "1     " + std::string("Neue Adressen") + std::string(122 - 13, ' '));
    // The seven-digit key loses its last digit, and the 134-character text is cut to 122, which
    // drops "Ende".
    EXPECT_EQ(bytes.substr(256, 128), "123456" + std::string(122, 'x'));
    // The text is kept in the ANSI code page: one byte per umlaut.
    EXPECT_EQ(bytes.substr(384, 128), "10001 M\xFCller Stra\xDF" "e" + std::string(122 - 13, ' '));
    aktion(3, {}, Variant("Adressabgleich"));
    EXPECT_FALSE(fs::exists(datei));
    EXPECT_EQ(Protokollzustand().Kanal, 0);
    EXPECT_EQ(Protokollzustand().Zeilen, 0);
    // The last line printed.
    EXPECT_EQ(schluessel, "10001 ");
    EXPECT_FALSE(pp) << "the print object is released at the end";
}

TEST_F(ProtokollTest, SortedLinesGiveHeadingsFollowedByTheirLines)
{
    aktion(1);
    // The keys are added out of order on purpose, and the empty key gets the label "leer" so that
    // its line can be recognised.
    for (const char* k : {"20000", "2", "10000", "1", "", "123456"})
        aktion(2, k, Variant(std::string("Zeile ") + (*k ? k : "leer")));
    aktion(3, {}, Variant(), true);
    ASSERT_EQ(prevora::PreviewCtl().pages().size(), 1u);
    auto z = zeilen();
    std::vector<std::string> texte;
    int kopf = 0, normal = 0;
    // Texts of the page's own header and footer do not begin with "Zeile" and are skipped. The
    // conditional picks which of the two variables receives the height, so each ends with the last
    // one seen.
    for (auto& [t, h] : z) {
        if (t.rfind("Zeile", 0) != 0)
            continue;
        texte.push_back(t);
        const bool ueberschrift = t == "Zeile leer" || t == "Zeile 1" || t == "Zeile 2";
        (ueberschrift ? kopf : normal) = h;
    }
    // Empty key first (blanks sort first), then "1", "10000", "123456", "2", "20000".
    EXPECT_EQ(texte, (std::vector<std::string>{"Zeile leer", "Zeile 1", "Zeile 10000", "Zeile 123456", "Zeile 2",
                                               "Zeile 20000"}));
    EXPECT_GT(kopf, normal) << "headings print in 11 pt, lines in 9 pt";
    EXPECT_FALSE(fs::exists(datei));
}

TEST_F(ProtokollTest, EndingWithoutLinesOrWithActionFourPrintsNothing)
{
    aktion(1);
    aktion(3);
    EXPECT_FALSE(pp);
    EXPECT_FALSE(fs::exists(datei));
    EXPECT_TRUE(prevora::PreviewCtl().pages().empty());

    // Starting again after an ended list also shows that action 3 left nothing behind that blocks
    // a new one.
    aktion(1);
    aktion(2, "1", Variant("x"));
    aktion(4);
    EXPECT_FALSE(fs::exists(datei));
    EXPECT_TRUE(prevora::PreviewCtl().pages().empty());
    EXPECT_EQ(Protokollzustand().Zeilen, 0);
}

// Unlike action 3, these actions must leave pp set and the document open, because the test itself
// calls EndDoc on it afterwards. The first list continues the page that holds "Vorher", the second
// lands on page two.
TEST_F(ProtokollTest, ActionsThirtyOneAndThirtyTwoPrintIntoTheCallersDocument)
{
    pp = prevora::PrevoraCls::create();
    pp->setFußZeile(prevora::PP_KEIN_FUSS);
    prevora::PREVORA_PREVIEWMODE m = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    ASSERT_TRUE(pp->StartDoc(m, 1, "Import", "H"));
    pp->text(0, "Vorher");
    pp->lf(1);
    aktion(1);
    aktion(2, "10000", Variant("Erste Liste"));
    aktion(32);
    aktion(1);
    aktion(2, "10000", Variant("Zweite Liste"));
    aktion(31);
    pp->EndDoc();
    ASSERT_EQ(prevora::PreviewCtl().pages().size(), 2u);
    auto has = [&](std::size_t p, const std::string& t) {
        for (auto& [s, h] : zeilen(p))
            if (s == t)
                return true;
        return false;
    };
    EXPECT_TRUE(has(0, "Vorher"));
    EXPECT_TRUE(has(0, "Erste Liste"));
    EXPECT_TRUE(has(1, "Zweite Liste"));
    EXPECT_FALSE(fs::exists(datei));
}

TEST_F(ProtokollTest, ThePrintedListAsPdf)
{
    aktion(1);
    aktion(2, "1", Variant("Neue Adressen"));
    // Adding 100 keeps the keys equally long, "10100" to "10179", so text order equals number
    // order and the lines fall between headings "1" and "2".
    for (int i = 0; i < 80; ++i)
        aktion(2, "10" + std::to_string(100 + i), Variant("Adresse " + std::to_string(i)));
    aktion(2, "2", Variant("Geänderte Adressen"));
    aktion(2, "20001", Variant("Adresse X"));
    // Keep the document for the PDF: print with the screen mode and save.
    std::int16_t a = 3;
    bool erstAmEnde = true;
    Variant titel("Adressabgleich");
    ProtokollDruck(a, schluessel, titel, Variant("Wohnanlage"), Variant(true), std::nullopt, pp, erstAmEnde);
    const std::string pdf = tmp.dir() + "protokoll.pdf";
    // The finished document is reached through the current print object, not through pp.
    auto c = prevora::CurrentPrevora();
    ASSERT_TRUE(c);
    c->SaveDocument(pdf, prevora::DOCTYPE_PDF);
    const std::string info = run("pdfinfo " + pdf);
    // The match includes the padding and the line end, so a count such as 20 cannot pass as 2.
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    const std::string text = run("pdftotext -layout " + pdf + " -");
    EXPECT_NE(text.find("Neue Adressen"), std::string::npos);
    EXPECT_NE(text.find("Geänderte Adressen"), std::string::npos);
    // Every line is there, none lost past the bottom of the body.
    for (int i = 0; i < 80; ++i)
        EXPECT_NE(text.find("Adresse " + std::to_string(i) + "\n"), std::string::npos) << i;
    // The last line of the first group must come before the second heading, which shows that the
    // order survives the page break.
    EXPECT_LT(text.find("Adresse 79"), text.find("Geänderte Adressen"));
}

} // namespace
