/*
 * Prints small documents through PrevoraCls and checks what ends up on their pages: footer, page
 * number, watermark, header drawing, logos, sketches and rich text. A test sets its options, opens
 * the document, writes the body and closes it with EndDoc before it reads the result. Results are
 * read in two ways: from the text runs that the preview control keeps for each page, or from a
 * saved PDF turned back into words with their positions. PreviewCtl() and PrevoraDocState() are
 * reached without going through the fixture and so outlive a test, which is why the fixture
 * discards the document and marks it closed before it creates its printer object.
 */
#include "controls/skitzel/DrawDocument.h"
#include "controls/skitzel/DrawObject.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"
#include "printserver/PPDruckKopfCls.h"
#include "printserver/tests/DruckPruefer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace prevora;

// Gives -f and -l the same page, so the result holds the text of that page alone, and the final
// "-" sends it to the pipe instead of a file. A tool that can't be started also leaves the result
// empty, so a check that some text is absent proves something only beside a check that other text
// is present.
std::string pdfText(const std::string& pdf, int page)
{
    std::string out;
    const std::string cmd = "pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -";
    FILE* f = ::popen(cmd.c_str(), "r");
    if (!f)
        return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    ::pclose(f);
    return out;
}

// Keeps the events in the order they arrive. The page type comes by reference, so assigning it in
// NewPage hands the new type back to the printer object.
struct Pager : PrevoraEvents {
    std::vector<std::string> events;
    std::vector<PREVORA_ERRORS> errors;
    std::optional<PREVORA_PAGETYPE> changeTo;
    void NewPage(PREVORA_PAGETYPE& t) override
    {
        // Logged before the type is replaced: the entry shows the type the page was opened with,
        // while the later EndPage entry shows the one that took effect.
        events.push_back("NewPage " + std::to_string(t));
        if (changeTo)
            t = *changeTo;
    }
    void EndPage(PREVORA_PAGETYPE& t) override { events.push_back("EndPage " + std::to_string(t)); }
    void Error(PREVORA_ERRORS& e) override { errors.push_back(e); }
};

class PageAssemblyTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("prevora-pages-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        SetErrorLogPath((dir / "PREVORAErrors.log").string());
        ASSERT_TRUE(PreviewCtl().setDevice(print::pdfPrinterName));
        PreviewCtl().setPaperSize(9);
        PreviewCtl().killDoc();
        PrevoraDocState().DocOpen = false;
        p = PrevoraCls::create();
        p->subscribe(&client);
        p->setProjekt("Wohnanlage Nord");
        p->setUsDaZe("Huber 13.12.2026 14:05");
        p->setProgram("Korvane");
        p->setVer("2.1");
    }
    // The printer object goes first, while its subscriber and the folder still exist. The log path
    // is cleared before the folder is deleted, so that a late error is not written to a path that
    // is gone.
    void TearDown() override
    {
        p->Quit();
        p.reset();
        PreviewCtl().killDoc();
        SetErrorLogPath("");
        fs::remove_all(dir);
        forms::FormsTest::TearDown();
    }
    // Opens the document with its first page numbered 1. The result is handed back so that the
    // test itself can stop on a failure; an ASSERT in here would leave only the helper.
    bool start()
    {
        PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
        return p->StartDoc(mode, 1, "Probe", "H");
    }
    // The texts printed on a page, in order.
    static std::vector<std::string> texts(int page)
    {
        // Pages count from 1 and the vector from 0. For a page that does not exist, at() throws
        // and the test fails instead of reading past the end.
        std::vector<std::string> out;
        for (const auto& r : PreviewCtl().pages().at(static_cast<std::size_t>(page - 1)).runs)
            out.push_back(r.text);
        return out;
    }
    // Looks for the part inside one run at a time; a phrase that was printed as two runs is not
    // found.
    static bool has(const std::vector<std::string>& v, const std::string& part)
    {
        for (const auto& s : v)
            if (s.find(part) != std::string::npos)
                return true;
        return false;
    }
    // A scrambled header library whose Standard_01 (200 high) holds drawing;
    // the document takes its header from it.
    void useHeader(const std::vector<std::uint8_t>& drawing)
    {
        const std::string file = (dir / "Kopf.dkf").string();
        {
            // The inner block ends the writer's life before a second object scrambles the same
            // file. A failed ASSERT here returns from this helper only, so the calling test goes
            // on without the header being set.
            PPDruckKopfCls w;
            ASSERT_EQ(w.CreateFile(file), 1);
            ASSERT_EQ(w.AddKopf("Standard_01", 200, 1800), 1);
            ASSERT_EQ(w.AddKopfDaten(drawing, 0), 1);
        }
        ASSERT_EQ(PPDruckKopfCls().DoFileCrypt(file), 1);
        p->setDruckkopfdatei(file);
        p->setDruckkopfname("Standard_01");
    }
    std::string writeFile(const std::string& name, const std::string& content)
    {
        const fs::path f = dir / name;
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the path is returned.
        std::ofstream(f, std::ios::binary) << content;
        return f.string();
    }

    fs::path dir;
    std::shared_ptr<PrevoraCls> p;
    // Subscribed by address in SetUp. Being declared last it is destroyed first, so TearDown has
    // to release p before the fixture's members go.
    Pager client;
};

// start() opens page 1 as a normal page, and the type under test is given to page 2, which is the
// page examined. The three texts looked for come from the project, program and user settings of
// SetUp, so they stand for the footer as a whole.
TEST_F(PageAssemblyTest, FooterAndNoticeFollowThePageType)
{
    struct Case {
        PREVORA_PAGETYPE type;
        bool footer;
    } const cases[] = {{TYPE_NORMAL, true},       {TYPE_TOC, true},          {TYPE_INDEX, true},
                       {TYPE_EMPTY, false},       {TYPE_FOOTER_ONLY, true},  {TYPE_HEADER_ONLY, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Nothing creates this file in the test's folder, so the header really is missing. The
        // flag below is set again in each pass, before the document is opened.
        p->setDruckkopfdatei((dir / "PPDruckKopf.dat").string());
        p->setDruckkopfname("Standard_01");
        PrevoraDocState().KopfFehlt = true;
        ASSERT_TRUE(start());
        p->NewPage(c.type);
        p->text(0, "Rumpf");
        p->EndDoc();
        const auto page2 = texts(2);
        EXPECT_EQ(has(page2, "Wohnanlage Nord"), c.footer);
        EXPECT_EQ(has(page2, "Korvane"), c.footer);
        EXPECT_EQ(has(page2, "Huber 13.12.2026"), c.footer);
        // The missing header is pointed out on every page type.
        EXPECT_TRUE(has(page2, "Benötigte Dateien für den Kopf-Druck fehlen oder sind beschädigt."));
    }
}

TEST_F(PageAssemblyTest, PageNumbersArabicFromTheFirstNumberAndRomanOnContentsPages)
{
    PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
    ASSERT_TRUE(p->StartDoc(mode, 5));
    p->NewPage();
    // Set by hand because the contents pages are opened directly here, without BuildTOC. It has to
    // be in place before page 3 ends, since the roman number is counted from it.
    PrevoraDocState().TOCFirstPage = 3;
    p->NewPage(TYPE_TOC);
    p->NewPage(TYPE_TOC);
    p->EndDoc();
    EXPECT_TRUE(has(texts(1), ": 5"));
    EXPECT_TRUE(has(texts(2), ": 6"));
    EXPECT_TRUE(has(texts(3), ": I"));
    // ": I" is also the beginning of ": II", so the check before this one would pass for the wrong
    // number too.
    EXPECT_FALSE(has(texts(3), ": II"));
    EXPECT_TRUE(has(texts(4), ": II"));
}

TEST_F(PageAssemblyTest, ProgramLineOnlyFooterAndNoFooter)
{
    p->setFußZeile(PP_NUR_GEDR_FUSS);
    ASSERT_TRUE(start());
    p->EndDoc();
    auto t = texts(1);
    EXPECT_TRUE(has(t, "Korvane"));
    EXPECT_FALSE(has(t, "Wohnanlage Nord"));
    // With program and version both empty the program line has nothing to show, and the page must
    // stay without any text, a page number included.
    p->setProgram("");
    p->setVer("");
    ASSERT_TRUE(start());
    p->EndDoc();
    EXPECT_TRUE(texts(1).empty());
    p->setFußZeile(PP_KEIN_FUSS);
    // The program name is back, so the empty page can only come from the footer setting and not
    // from a missing name.
    p->setProgram("Korvane");
    ASSERT_TRUE(start());
    p->EndDoc();
    EXPECT_TRUE(texts(1).empty());
}

// The first page is opened as type 0 by StartDoc, and the client turns it into TYPE_EMPTY during
// that event. EndPage then reports 3 and the footer is left out, although the page began as a
// normal one: the type is looked at again when the page ends.
TEST_F(PageAssemblyTest, TypeAssignedInNewPageGovernsTheEndOfThePage)
{
    client.changeTo = TYPE_EMPTY;
    ASSERT_TRUE(start());
    p->text(0, "Rumpf");
    p->EndDoc();
    ASSERT_EQ(client.events.size(), 2u);
    EXPECT_EQ(client.events[0], "NewPage 0");
    EXPECT_EQ(client.events[1], "EndPage 3");
    EXPECT_EQ(texts(1), std::vector<std::string>{"Rumpf"});
}

// NewPage finishes page 1 with its footer and sets up page 2. Font, text colour and indent chosen
// by the client must come out of that unchanged, or the body would go on in the footer's style.
TEST_F(PageAssemblyTest, ClientAttributesSurviveThePageFurniture)
{
    ASSERT_TRUE(start());
    p->Font(std::string("Courier New"), 14.0, true);
    p->Color(std::nullopt, std::nullopt, 255);
    p->setIndentLeft(100);
    p->NewPage();
    EXPECT_EQ(PreviewCtl().font.name, "Courier New");
    EXPECT_EQ(p->FontSize(), 14);
    EXPECT_TRUE(PreviewCtl().font.bold);
    EXPECT_EQ(PreviewCtl().draw.textColor, 255u);
    EXPECT_EQ(p->IndentLeft(), 100);
    // The body starts at the top of the body region.
    EXPECT_EQ(p->CurrentY(DRUCK_BEREICH_NORMAL), 0);
    p->EndDoc();
}

// The runs are kept in printing order, so the watermark as the first run means it was printed
// before the body and lies beneath it. The minimum size is checked first because two elements are
// read by index.
TEST_F(PageAssemblyTest, WatermarkTextUnderTheBodyExceptOnEmptyPages)
{
    PrevoraDocState().PrintWaterMark = true;
    PrevoraDocState().WaterMarkText = "ENTWURF";
    ASSERT_TRUE(start());
    p->text(0, "Rumpf");
    p->NewPage(TYPE_EMPTY);
    p->EndDoc();
    const auto t1 = texts(1);
    ASSERT_GE(t1.size(), 2u);
    EXPECT_EQ(t1[0], "ENTWURF");
    EXPECT_EQ(t1[1], "Rumpf");
    EXPECT_FALSE(has(texts(2), "ENTWURF"));
}

TEST_F(PageAssemblyTest, LogosAreCopiedAndOnlyTheCopiesDeleted)
{
    const std::string logo = writeFile("firma.png", "PNGDATA");
    // Rows are addressed from 1 in the order given here. Only row 1 names a picture that exists
    // and gets a copy; the rows with "a.bm" and with the missing file come back empty, and row 4
    // is no logo and keeps its text.
    p->SetKopfVars({{"<#LOGO1>", logo},
                    {"<#LOGO2>", "a.bm"},
                    {"<#LOGO3>", (dir / "fehlt.png").string()},
                    {"<#PROJEKT>", "Wohnanlage Nord"}});
    ASSERT_TRUE(start());
    // The path of the copy has to be fetched now, because the row is overwritten further down and
    // would no longer lead to it.
    const std::string copy = p->KopfVar(1);
    EXPECT_NE(copy, logo);
    EXPECT_TRUE(copy.ends_with(".PNG"));
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(p->KopfVar(2), "");
    EXPECT_EQ(p->KopfVar(3), "");
    EXPECT_EQ(p->KopfVar(4), "Wohnanlage Nord");
    // The client points the row at its real logo while the document is built.
    p->setKopfVar(1, logo);
    // By now row 1 names the client's own file. EndDoc has to delete the copy it made at the
    // start; if it went by what the row holds at the end, it would delete the real logo and leave
    // the copy behind.
    p->EndDoc();
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(logo));
}

TEST_F(PageAssemblyTest, WatermarkPictureCopyIsRemovedAtTheEnd)
{
    const std::string picture = writeFile("marke.png", "PNGDATA");
    PrevoraDocState().PrintWaterMark = true;
    PrevoraDocState().WaterMarkPicture = picture;
    ASSERT_TRUE(start());
    const std::string copy = PrevoraDocState().WaterMarkTempFile;
    // An empty path does not exist as a file either, so without this stop the final check for the
    // removed copy would pass even if no copy had ever been made.
    ASSERT_FALSE(copy.empty());
    EXPECT_TRUE(fs::exists(copy));
    p->EndDoc();
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(picture));
}

// Six letters take the place of a drawing. The failure is reported once, and the page still gets
// its footer and its EndPage event. The log names VSPrinter_EndPage, which shows that the header
// is drawn while the page is being ended.
TEST_F(PageAssemblyTest, UnreadableHeaderDrawingIsReportedAndThePageCompletes)
{
    useHeader({'X', 'Y', 'Z', 'Q', 'W', 'E'});
    ASSERT_TRUE(start());
    p->EndDoc();
    ASSERT_EQ(client.errors.size(), 1u);
    EXPECT_EQ(client.errors[0], ERROR_UNKNOWN);
    std::ifstream in(dir / "PREVORAErrors.log");
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(log.find("SetDrawing ist fehlgeschlagen"), std::string::npos);
    EXPECT_NE(log.find("VSPrinter_EndPage"), std::string::npos);
    EXPECT_TRUE(has(texts(1), "Wohnanlage Nord"));
    EXPECT_EQ(client.events.back(), "EndPage 0");
}

} // namespace

namespace {

// Page 1 is ended by NewPage while the variable still says "Seeblick"; page 2 is ended by EndDoc
// after it was changed. Each page shows the value in force at its end, not the one it began with.
TEST_F(PageAssemblyTest, HeaderDrawingShowsTheVariablesOfEachPage)
{
    skitzel::CDrawDocument header;
    header.CreateObject(skitzel::KindTextField, 0, 0, 3000, 300)->SetText("Baustelle <#BV>");
    useHeader(header.DrawingBytes());
    p->SetKopfVars({{"<#BV>", "Seeblick"}});
    ASSERT_TRUE(start());
    p->NewPage();
    // Comes after page 2 was opened and still applies to it, because its header has not been drawn
    // yet.
    p->setKopfVar(1, "Talblick");
    p->EndDoc();
    EXPECT_TRUE(client.errors.empty());
    const std::string pdf = (dir / "kopf.pdf").string();
    p->SaveDocument(pdf, DOCTYPE_PDF);
    // The PDF is searched because the placeholder sits inside a drawing; finding the new word on
    // page 2 also gives weight to the check below that the raw placeholder is gone.
    EXPECT_NE(pdfText(pdf, 1).find("Seeblick"), std::string::npos);
    EXPECT_NE(pdfText(pdf, 2).find("Talblick"), std::string::npos);
    EXPECT_EQ(pdfText(pdf, 2).find("<#BV>"), std::string::npos);
}

} // namespace

namespace {

// A sketch of a w x h rectangle (drawing units, taken as device pixels).
std::vector<std::uint8_t> sketch(std::int32_t w, std::int32_t h)
{
    skitzel::CDrawDocument d;
    d.CreateObject(skitzel::KindRectangle, 0, 0, w, h);
    return d.DrawingBytes();
}

TEST_F(PageAssemblyTest, SketchesScaleDownToWidthAndHeightAndBreakThePage)
{
    p->setFußZeile(PP_KEIN_FUSS);
    ASSERT_TRUE(start());
    const double tpp = p->TwipsPerPixelY();
    // Drawing units per 1/10 mm.
    const double perTenth = 5.67 / tpp;
    // Width and height shrink by the same factor. A sketch of 800 x 200 in a width of 400 is
    // halved and ends up 100 high; one of 100 x 600 with a height limit of 300 is halved to 300.
    // The first case has room to spare and keeps its 200, so sketches are not enlarged.
    struct Case {
        const char* what;
        std::int32_t w, h, width, maxH;
        double drawn; // height in 1/10 mm
    } const cases[] = {
        {"fits", std::int32_t(400 * perTenth), std::int32_t(200 * perTenth), 1000, 1000, 200},
        {"twice as wide", std::int32_t(800 * perTenth), std::int32_t(200 * perTenth), 400, 1000, 100},
        {"too high", std::int32_t(100 * perTenth), std::int32_t(600 * perTenth), 1000, 300, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same height, so the drawn height can be read from how far the
        // position moved and no case runs into a page break.
        p->SetCurrentY(100, DRUCK_BEREICH_NORMAL);
        p->DrawSkizze(0, c.width, sketch(c.w, c.h), c.maxH, false);
        // The tolerance of 2 tenths absorbs the cut to whole pixels in the sizes above.
        EXPECT_NEAR(p->CurrentY(DRUCK_BEREICH_NORMAL), 100 + c.drawn, 2);
    }
    // Higher than the space left: a new page, drawn at the top of its body.
    p->SetCurrentY(p->NettoDruckHöhe() - 100, DRUCK_BEREICH_NORMAL);
    // Only 100 tenths are left for a sketch of 300. Afterwards the position is 300 and not 400,
    // which shows that drawing began at 0 on the new page instead of at an offset carried over.
    const int before = p->PageCount();
    p->DrawSkizze(0, 1000, sketch(std::int32_t(100 * perTenth), std::int32_t(300 * perTenth)), -1, false);
    EXPECT_EQ(p->PageCount(), before + 1);
    EXPECT_NEAR(p->CurrentY(DRUCK_BEREICH_NORMAL), 300, 2);
    p->EndDoc();
    EXPECT_TRUE(client.errors.empty());
}

// A sketch that can't be read must neither move the position nor end the document: the text after
// it would otherwise leave a gap. One error is raised, and EndDoc still follows.
TEST_F(PageAssemblyTest, UnreadableSketchIsReported)
{
    ASSERT_TRUE(start());
    p->SetCurrentY(100, DRUCK_BEREICH_NORMAL);
    p->DrawSkizze(0, 1000, {'n', 'i', 'c', 'h', 't'});
    EXPECT_EQ(p->CurrentY(DRUCK_BEREICH_NORMAL), 100);
    ASSERT_EQ(client.errors.size(), 1u);
    EXPECT_EQ(client.errors[0], ERROR_UNKNOWN);
    p->EndDoc();
}

} // namespace

namespace {

TEST_F(PageAssemblyTest, RichTextIsPrintedAndMovesTheCurrentY)
{
    p->setFußZeile(PP_KEIN_FUSS);
    ASSERT_TRUE(start());
    // \fs20 counts half points, so the text is 10 points high, and \'fc is the ANSI byte for ü,
    // which has to arrive in the PDF as a real letter.
    const std::string rtf = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs20 {\b Gefahr:} Absturzsicherung pr\'fcfen\par})";
    const double h = p->TextRTFHeight(rtf);
    // Ten points are about 35 tenths of a millimetre. The limits of 30 and 60 accept one line with
    // its spacing and reject two.
    EXPECT_GT(h, 30);
    EXPECT_LT(h, 60);
    EXPECT_GT(p->TextRTFWidth(rtf), 100);
    EXPECT_LT(p->TextRTFWidth(rtf), p->NettoDruckBreite());
    p->SetCurrentY(100, DRUCK_BEREICH_NORMAL);
    p->TextRTF(0, rtf);
    // Measuring and printing must agree: callers can rely on TextRTFHeight to tell how far TextRTF
    // will move the position.
    EXPECT_NEAR(p->CurrentY(DRUCK_BEREICH_NORMAL), 100 + h, 1);
    // Plain text goes through as text.
    p->TextRTF(0, "Schutzhelm tragen");
    p->EndDoc();
    EXPECT_TRUE(client.errors.empty());
    const std::string pdf = (dir / "rtf.pdf").string();
    p->SaveDocument(pdf, DOCTYPE_PDF);
    const std::string t = pdfText(pdf, 1);
    EXPECT_NE(t.find("Gefahr: Absturzsicherung prüfen"), std::string::npos) << t;
    EXPECT_NE(t.find("Schutzhelm tragen"), std::string::npos) << t;
    EXPECT_EQ(t.find("rtf1"), std::string::npos);
}

TEST_F(PageAssemblyTest, LongRichTextContinuesOnTheNextPage)
{
    p->setFußZeile(PP_KEIN_FUSS);
    ASSERT_TRUE(start());
    std::string rtf = R"({\rtf1\ansi\fs20 )";
    // 120 paragraphs of 10 points need more than 4200 tenths of a millimetre, so the text has to
    // be carried over to a further page.
    for (int i = 1; i <= 120; ++i)
        rtf += "Absatz " + std::to_string(i) + R"(\par )";
    rtf += "}";
    p->TextRTF(0, rtf);
    p->EndDoc();
    EXPECT_GE(p->PageCount(), 2);
    const std::string pdf = (dir / "lang.pdf").string();
    p->SaveDocument(pdf, DOCTYPE_PDF);
    std::string all;
    for (int i = 1; i <= p->PageCount(); ++i)
        all += pdfText(pdf, i);
    // The line end belongs to the search text; without it "Absatz 1" would also be found in
    // "Absatz 12" and a lost first paragraph would go unnoticed.
    for (const char* w : {"Absatz 1\n", "Absatz 60\n", "Absatz 120\n"})
        EXPECT_NE(all.find(w), std::string::npos) << w;
    EXPECT_EQ(pdfText(pdf, 1).find("Absatz 120"), std::string::npos);
}

// A text brings the indents of the page it was written on: written for the
// column it keeps them, from a wider page they shrink with it (at most a
// quarter of the column), and a negative right indent stays in the body.
TEST_F(PageAssemblyTest, RichTextIndentsAreLaidOutInsideTheColumn)
{
    p->setFußZeile(PP_KEIN_FUSS);
    ASSERT_TRUE(start());
    const double spalte = p->NettoDruckBreite();             // tenths of a mm
    // An inch has 1440 twips and 254 tenths of a millimetre. This is the column width in the unit
    // that RTF uses for its paper width and indents.
    const long tw = std::lround(spalte * 1440.0 / 254.0);    // twips
    // Margins of 0 make the paper width the width of the text's own page. The unindented "Anfang"
    // marks the column's left edge in the PDF, and the number behind each repeated word keeps the
    // words countable.
    auto rtf = [](long paperw, long li, long ri, const std::string& wort, int wiederholt) {
        std::string t = R"({\rtf1\ansi\fs20\paperw)" + std::to_string(paperw) +
                        R"(\margl0\margr0 Anfang\par\li)" + std::to_string(li) + R"(\ri)" +
                        std::to_string(ri) + " ";
        for (int i = 0; i < wiederholt; ++i)
            t += wort + std::to_string(i) + " ";
        return t + R"(\par})";
    };
    struct Fall {
        const char* wort;
        long paperw, li, ri;
        double einzug;  // expected indent, share of the column
    };
    // "Brief" has the column's width, so its half stays a half. "Breit" is indented by 1.2 columns
    // on a page of 2, which would scale to 0.6 of the column and is held at 0.25. The right indent
    // of -3000 twips would push the lines beyond the body.
    const Fall faelle[] = {
        {"Brief", tw, tw / 2, 0, 0.5},             // written for the column
        {"Breit", 2 * tw, tw * 6 / 5, 0, 0.25},    // a page twice as wide
        {"Rechts", tw, 0, -3000, 0.0},             // reaches past the body
    };
    for (const Fall& f : faelle)
        p->TextRTF(0, rtf(f.paperw, f.li, f.ri, f.wort, 60));
    p->EndDoc();
    const std::string pdf = (dir / "einzug.pdf").string();
    p->SaveDocument(pdf, DOCTYPE_PDF);
    const druckpruefer::PdfSeiten s = druckpruefer::pdfLesen(pdf);
    // The large start value means "not found" and is ruled out by the ASSERT before other
    // positions are measured from it.
    double links = 1e9;
    for (const auto& w : s.woerter)
        if (w.text == "Anfang")
            links = std::min(links, w.x);
    ASSERT_LT(links, 1e9);
    const double rechts = links + spalte * druckpruefer::kPt;
    for (const Fall& f : faelle) {
        double x = 1e9, r = 0;
        int n = 0;
        for (const auto& w : s.woerter)
            if (w.text.rfind(f.wort, 0) == 0) {
                // Over all lines of a paragraph the smallest x is its indent and the largest right
                // end shows where the lines wrap. A count of 60 proves that no word was lost or
                // split.
                x = std::min(x, w.x);
                r = std::max(r, w.rechts);
                ++n;
            }
        EXPECT_EQ(n, 60) << f.wort;
        EXPECT_NEAR(x - links, f.einzug * spalte * druckpruefer::kPt, 3) << f.wort;
        EXPECT_LE(r, rechts + 0.5) << f.wort;
        EXPECT_GT(r, rechts - 30) << f.wort << ": the text wraps at the column's right edge";
    }
}

// A price line from a page twice as wide as the column, under a hanging
// indent that shrinks to a quarter of the column: its stops up to the
// indent go with the indent, those beyond it keep their distances at the
// page's scale, so each figure ends at its own stop, all on one line.
TEST_F(PageAssemblyTest, RichTextTabStopsBeyondTheIndentsShrinkWithThePage)
{
    p->setFußZeile(PP_KEIN_FUSS);
    ASSERT_TRUE(start());
    const double spalte = p->NettoDruckBreite();           // tenths of a mm
    const long tw = std::lround(spalte * 1440.0 / 254.0);  // twips
    // 1.2 columns on a page of 2 columns; the layout brings this down to a quarter of the column,
    // a factor of 0.25 / 1.2.
    const long li = tw * 6 / 5;
    auto t = [](long v) { return std::to_string(v); };
    // "Anfang" again marks the left edge. The second paragraph hangs by its full indent, so "01"
    // starts at the edge and the tab leads to the stop on the indent. \pard then clears the
    // indent, and the price line brings only stops, at 1.0, 1.2, 1.7 and 1.9 columns; those at
    // 1.0, 1.7 and 1.9 are right-aligned, so their figures are measured at the right end.
    const std::string rtf = R"({\rtf1\ansi\fs20\paperw)" + t(2 * tw) + R"(\margl0\margr0 Anfang\par)" +
                            R"(\pard\li)" + t(li) + R"(\fi-)" + t(li) + R"(\tx)" + t(li) + R"( 01\tab Seitenschutz\par)" +
                            R"(\pard\tqr\tx)" + t(li - tw / 5) + R"(\tx)" + t(li) + R"(\tqr\tx)" + t(li + tw / 2) +
                            R"(\tqr\tx)" + t(tw * 19 / 10) + R"(\tab 120,00\tab Einheitspreis\tab 5,00\tab 600,00\par})";
    p->TextRTF(0, rtf);
    p->EndDoc();
    const std::string pdf = (dir / "stopps.pdf").string();
    p->SaveDocument(pdf, DOCTYPE_PDF);
    const druckpruefer::PdfSeiten s = druckpruefer::pdfLesen(pdf);
    // Finds the first word with exactly this text. The pointer leads into s and is null if the
    // word is missing, hence the joint ASSERT before any of them is used.
    auto wort = [&](const std::string& text) -> const druckpruefer::Wort* {
        for (const auto& w : s.woerter)
            if (w.text == text)
                return &w;
        return nullptr;
    };
    const auto *anfang = wort("Anfang"), *text = wort("Seitenschutz"), *einheit = wort("Einheitspreis"),
               *menge = wort("120,00"), *preis = wort("5,00"), *summe = wort("600,00");
    ASSERT_TRUE(anfang && text && einheit && menge && preis && summe);
    const double pt = spalte * druckpruefer::kPt / tw;  // points per twip
    // The indent: a quarter of the column; the stop on it stays with it.
    EXPECT_NEAR(text->x - anfang->x, tw / 4.0 * pt, 2);
    EXPECT_NEAR(einheit->x, text->x, 1);
    // Scaled as the indent (a quarter of the column for 6/5 of it) ...
    EXPECT_NEAR(menge->rechts - anfang->x, (li - tw / 5) * (tw / 4.0 / li) * pt, 2);
    // ... and beyond it at the page's half.
    EXPECT_NEAR(preis->rechts - anfang->x, (tw / 4.0 + tw / 4.0) * pt, 2);
    // This stop lies 0.7 columns beyond the indent, which is 0.35 at half scale, so the sum ends
    // at 0.25 + 0.35 = 0.6 of the column. The price before it ends at 0.25 + 0.25 = 0.5.
    EXPECT_NEAR(summe->rechts - anfang->x, (tw / 4.0 + tw * 7 / 20.0) * pt, 2);
    for (const auto* w : {einheit, preis, summe})
        EXPECT_NEAR(w->y, menge->y, 1) << w->text;
}

// No start() here: without an open document both measures give 0 instead of an error.
TEST_F(PageAssemblyTest, RichTextMeasuresZeroWithoutADocument)
{
    EXPECT_EQ(p->TextRTFHeight("{\\rtf1 x\\par}"), 0);
    EXPECT_EQ(p->TextRTFWidth("{\\rtf1 x\\par}"), 0);
}

} // namespace
