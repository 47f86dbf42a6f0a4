// Word and HTML files through LibreOffice: a hand-made web page loaded with
// its formats and table, the control's own HTML read back, a Word file
// written and read back, and the errors without LibreOffice or when it
// writes nothing. Skipped where LibreOffice is not installed.
#include "OfficeFixture.h"

#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/files/Office.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace wordproc;

namespace {

class OfficeFiles : public wordproc::testing::OfficeTest {
protected:
    // The position of the first occurrence of what in the control's text.
    std::size_t at(const std::string& what) const
    {
        const std::u32string text = t.document().plainText32();
        const std::u32string w = base::toCodePoints(what);
        const std::size_t p = text.find(w);
        EXPECT_NE(p, std::u32string::npos) << what;
        return p == std::u32string::npos ? 0 : p;
    }
    // The cell texts of the document's tables, row by row, cells apart by "|".
    std::vector<std::string> cells() const
    {
        std::vector<std::string> rows;
        std::size_t pos = 0;
        int row = -1, table = 0;
        const Document& d = t.document();
        for (std::size_t i = 0; i < d.paragraphCount(); ++i) {
            const Paragraph& p = d.paragraph(i);
            const CellRef& c = p.format.cell;
            if (c.table != 0) {
                if (c.table != table || c.row != row)
                    rows.emplace_back();
                else
                    rows.back() += "|";
                rows.back() += d.plainText(pos, p.text.size());
                table = c.table;
                row = c.row;
            }
            pos += p.text.size() + 1;
        }
        return rows;
    }
};

const char* const kPage = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Baustelle</title></head><body>\n"
                          "<p>Sicherheit auf der <b>Baustelle</b>, <i>immer</i> und <u>überall</u>.</p>\n"
                          "<p align=\"center\">Mitte</p>\n"
                          "<table border=\"1\"><tr><td>Gewerk</td><td>Firma</td></tr>\n"
                          "<tr><td>Maurer</td><td>Bau &amp; Co</td></tr></table>\n"
                          "<p>Ende</p>\n</body></html>\n";

} // namespace

TEST_F(OfficeFiles, AWebPageLoadsWithItsFormatsAndItsTable)
{
    const std::string page = write("Seite.htm", kPage);
    t.setText("alt");
    t.Load(page, fmtHtml);
    const std::string text = t.text();
    EXPECT_NE(text.find("Sicherheit auf der Baustelle, immer und überall."), std::string::npos) << text;
    EXPECT_EQ(text.find("alt"), std::string::npos) << "the page replaced the document";
    const struct {
        const char* word;
        bool bold, italic, underline;
    } rows[] = {
        {"Sicherheit", false, false, false},
        {"Baustelle", true, false, false},
        {"immer", false, true, false},
        {"überall", false, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.word);
        const CharFormat& f = t.document().charFormatAt(at(r.word) + 1);
        EXPECT_EQ(f.bold, r.bold);
        EXPECT_EQ(f.italic, r.italic);
        EXPECT_EQ(f.underline != Underline::None, r.underline);
    }
    EXPECT_EQ(t.document().paraFormatAt(at("Mitte")).align, Align::Center);
    EXPECT_EQ(cells(), (std::vector<std::string>{"Gewerk|Firma", "Maurer|Bau & Co"}));
    EXPECT_NE(text.find("Ende"), std::string::npos);
    // The file stays as it was, and nothing is left behind.
    std::ifstream in(page, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), kPage);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 1);
}

TEST_F(OfficeFiles, TheControlsOwnHtmlReadsBack)
{
    t.Load(write("Seite.htm", kPage), fmtHtml);
    const std::string first = t.text();
    const std::string again = temp.path() + "/wieder.htm";
    t.Save(again, fmtHtml);
    t.setText("");
    t.Load(again, fmtHtml);
    EXPECT_NE(t.text().find("Sicherheit auf der Baustelle, immer und überall."), std::string::npos) << t.text();
    EXPECT_TRUE(t.document().charFormatAt(at("Baustelle") + 1).bold);
    EXPECT_TRUE(t.document().charFormatAt(at("immer") + 1).italic);
    EXPECT_EQ(cells(), (std::vector<std::string>{"Gewerk|Firma", "Maurer|Bau & Co"}));
}

TEST_F(OfficeFiles, AWordFileIsWrittenFromTheDocumentAndReadsBack)
{
    t.Load(write("Seite.htm", kPage), fmtHtml);
    const std::string doc = temp.path() + "/Brief.doc";
    write("Brief.doc", "alter Inhalt");
    t.Save(doc, fmtMsWord);
    std::ifstream in(doc, std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    EXPECT_EQ(head, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) << "a compound file replaced the old one";
    t.setText("");
    t.Load(doc, fmtMsWord);
    EXPECT_NE(t.text().find("Sicherheit auf der Baustelle, immer und überall."), std::string::npos) << t.text();
    EXPECT_TRUE(t.document().charFormatAt(at("Baustelle") + 1).bold);
    EXPECT_TRUE(t.document().charFormatAt(at("überall") + 1).underline != Underline::None);
    EXPECT_EQ(cells(), (std::vector<std::string>{"Gewerk|Firma", "Maurer|Bau & Co"}));
    // Into the selection: the file's text goes in at the caret.
    t.setText("[]");
    t.setSelStart(1);
    t.loadFile(doc, fmtMsWord, true);
    EXPECT_EQ(t.text().substr(0, 1), "[");
    EXPECT_NE(t.text().find("Baustelle"), std::string::npos);
}

TEST_F(OfficeFiles, AWordFileOfAnotherWriterKeepsLinkTextListsAndNestedCells)
{
    // A letter laid out by hand in RTF, turned into a .docx by LibreOffice
    // as Word would hand it on, loaded through LibreOffice's RTF.
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\u-3913 ?;}"
        "{\\levelnumbers;}\\f1\\fi-360\\li720}\\listid1}{\\list\\listtemplateid2{\\listlevel\\levelnfc0"
        "\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid2}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
        "{\\listoverride\\listid2\\listoverridecount0\\ls2}}\n"
        "\\pard Siehe {\\field{\\*\\fldinst HYPERLINK \"https://bau.example.at/nord\"}{\\fldrslt Baustelle Nord}} heute.\\par\n"
        "{\\listtext\\f1 \\'b7\\tab}\\pard\\ls1\\fi-360\\li720 Ger\\'fcst\\par\n"
        "{\\listtext 1.\\tab}\\pard\\ls2\\fi-360\\li720 Erster\\par\n"
        "{\\listtext 2.\\tab}\\pard\\ls2\\fi-360\\li720 Zweiter\\par\n"
        "\\pard\\intbl Au\\'dfen A\\cell\n"
        "\\pard\\intbl\\itap2 Innen 1\\nestcell Innen 2\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx4000\\cellx6000\\nestrow}{\\nonesttables\\par}\n"
        "\\pard\\intbl\\itap1 Au\\'dfen B\\cell\\trowd\\cellx3000\\cellx8000\\row\n"
        "\\pard Ende\\par}";
    files::PrivateFolder work("wordproc-docx-");
    files::OfficeJob job;
    job.source = write("Brief.rtf", rtf);
    job.filter = "docx:MS Word 2007 XML";
    job.outDir = work.path() + "/aus";
    job.profile = work.path() + "/profil";
    const std::string docx = files::convertWithOffice(job, {"fehlt", "nichts", "langsam"}, "test");
    t.Load(docx, fmtMsWord);
    const std::string text = t.text();
    for (const char* teil : {"Siehe Baustelle Nord heute.", "Gerüst", "Erster", "Zweiter", "Außen A", "Außen B", "Ende"})
        EXPECT_NE(text.find(teil), std::string::npos) << teil << " in " << text;
    // The list paragraphs are lists, their marks drawn by the layout.
    EXPECT_EQ(t.document().paraFormatAt(at("Gerüst")).list.kind, ListKind::Bullet);
    EXPECT_EQ(t.document().paraFormatAt(at("Erster")).list.kind, ListKind::Number);
    EXPECT_EQ(t.document().paraFormatAt(at("Zweiter")).list.kind, ListKind::Number);
    // The inner cells stay paragraphs of their own.
    bool innen1 = false, innen2 = false;
    for (std::size_t i = 0; i < t.document().paragraphCount(); ++i) {
        const std::string p = base::Trim(t.document().plainText(t.document().paragraphStart(i),
                                                                  t.document().paragraph(i).text.size()));
        innen1 |= p == "Innen 1";
        innen2 |= p == "Innen 2";
    }
    EXPECT_TRUE(innen1 && innen2) << text;
}

TEST_F(OfficeFiles, WhenLibreOfficeWritesNothingOurMessageComesAndTheDocumentStays)
{
    t.setText("bleibt");
    int number = 0;
    std::string text;
    // A folder of a document's name: LibreOffice ends without a result.
    const std::string folder = temp.path() + "/Ordner.doc";
    std::filesystem::create_directory(folder);
    try {
        t.Load(folder, fmtMsWord);
    } catch (const base::RuntimeError& e) {
        number = e.number();
        text = e.description();
    }
    EXPECT_EQ(number, 75);
    EXPECT_NE(text.find("nicht in RTF umgewandelt"), std::string::npos) << text;
    EXPECT_EQ(t.text(), "bleibt");
    // A missing file: 53, LibreOffice is not asked.
    try {
        t.Load(temp.path() + "/fehlt.doc", fmtMsWord);
        ADD_FAILURE() << "no error";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 53);
    }
}

namespace {
// The text of each page of a PDF as pdftotext lays it out; empty when the
// tool is missing.
std::vector<std::string> pdfPages(const std::string& pdf)
{
    std::vector<std::string> pages;
    FILE* p = ::popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r");
    if (!p)
        return pages;
    std::string all;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        all.append(buf, n);
    ::pclose(p);
    std::size_t from = 0;
    for (std::size_t ff = all.find('\f'); ff != std::string::npos; ff = all.find('\f', from)) {
        pages.push_back(all.substr(from, ff - from));
        from = ff + 1;
    }
    return pages;
}
} // namespace

// A Word file carries the document's headers and footers (the first page's
// own header too) with its main text and the page number as a field:
// LibreOffice, printing the file it reads, shows on page 1 the first-page
// header, on page 2 the header, and on both the footer with the page's number.
TEST_F(OfficeFiles, AWordFileKeepsTheHeadersAndFooters)
{
    t.setText("Brief an die Baufirma");
    t.setSelStart(static_cast<std::int32_t>(t.document().length()));
    t.setSelText("\f");
    t.setSelText("Zweite Seite");
    t.setHeaderFooterParts(1 | 2 | 4);
    const struct {
        std::int32_t part;
        const char* text;
    } parts[] = {{1, "Kopfzeile Baustelle"}, {2, "Erste Seite Kopf"}, {4, "Fusszeile Seite 1"}};
    for (const auto& p : parts) {
        ASSERT_TRUE(t.activatePart(p.part));
        t.setText(p.text);
    }
    // The footer's "1" shows the page it stands on.
    ASSERT_TRUE(t.activatePart(4));
    t.setSelStart(16);
    t.setSelLength(1);
    ASSERT_TRUE(t.insertField("1"));
    t.field(t.currentField()).pageMode = 3;
    ASSERT_TRUE(t.activatePart(16));
    const std::string doc = temp.path() + "/Brief.doc";
    t.Save(doc, fmtMsWord);

    files::PrivateFolder back("wordproc-back-");
    files::OfficeJob job;
    job.source = doc;
    job.filter = "pdf";
    job.outDir = back.path() + "/aus";
    job.profile = back.path() + "/profil";
    const std::vector<std::string> pages =
        pdfPages(files::convertWithOffice(job, {"fehlt", "nichts", "langsam"}, "test"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("Erste Seite Kopf"), std::string::npos) << pages[0];
    EXPECT_EQ(pages[0].find("Kopfzeile Baustelle"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("Brief an die Baufirma"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("Fusszeile Seite 1"), std::string::npos) << pages[0];
    EXPECT_NE(pages[1].find("Kopfzeile Baustelle"), std::string::npos) << pages[1];
    EXPECT_NE(pages[1].find("Zweite Seite"), std::string::npos) << pages[1];
    EXPECT_NE(pages[1].find("Fusszeile Seite 2"), std::string::npos) << "the page number is a field: " << pages[1];

    // Opened again, the control's own Word file has its two pages and its header.
    t.setText("");
    t.setHeaderFooterParts(0);
    t.Load(doc, fmtMsWord);
    EXPECT_EQ(t.pageCount(), 2);
    EXPECT_NE(t.text().find("Zweite Seite"), std::string::npos);
    ASSERT_TRUE(t.partDocument(1));
    EXPECT_EQ(t.partDocument(1)->plainText(), "Kopfzeile Baustelle");
}
