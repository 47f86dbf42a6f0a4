// Documents received from others, made by LibreOffice at test time from
// sources laid out here by hand (flat ODF texts, and RTF as AbiWord writes
// it): each received RTF and Word file is opened in the control, saved as
// RTF and as a Word file, and every file is read back by LibreOffice, which
// must find in what the control saved what it found in what was received:
// the pages, header, footer, margins, notes, pictures and text. Skipped
// where LibreOffice is not installed.
#include "OfficeFixture.h"
#include "PaintedText.h"
#include "PictureFixture.h"

#include "platform/wordproc/Note.h"
#include "platform/wordproc/TextControl.h"

#include "platform/base/Strings.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/files/Office.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

using namespace wordproc;

namespace {

// ------------------------------------------------------------- sources
std::string base64(const std::string& bytes)
{
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned a = static_cast<unsigned char>(bytes[i]);
        const unsigned b = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const unsigned c = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        const unsigned v = (a << 16) | (b << 8) | c;
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? abc[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? abc[v & 63] : '=';
    }
    return out;
}

// A flat ODF text with the given page properties, header and footer
// (paragraph contents; empty: none), the first page's own header and
// footer (empty: the usual ones) and body.
std::string flatText(const std::string& pageProps, const std::string& header, const std::string& footer,
                     const std::string& body, const std::string& firstHeader = {}, const std::string& firstFooter = {})
{
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.3\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
        "<office:automatic-styles><style:page-layout style:name=\"pm1\"><style:page-layout-properties " +
        pageProps + "/><style:header-style/><style:footer-style/></style:page-layout>"
                    "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:paragraph-properties "
                    "fo:break-before=\"page\"/></style:style>"
                    "<style:style style:name=\"Hoch\" style:family=\"text\"><style:text-properties "
                    "style:text-position=\"super 58%\"/></style:style>"
                    "<style:style style:name=\"Tief\" style:family=\"text\"><style:text-properties "
                    "style:text-position=\"sub 58%\"/></style:style>"
                    "<style:style style:name=\"Verborgen\" style:family=\"text\"><style:text-properties "
                    "text:display=\"none\"/></style:style>"
                    "<style:style style:name=\"fr1\" style:family=\"graphic\"><style:graphic-properties "
                    "style:wrap=\"parallel\" style:horizontal-pos=\"from-left\" style:vertical-pos=\"from-top\"/>"
                    "</style:style></office:automatic-styles>\n"
                    "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\">";
    if (!header.empty())
        s += "<style:header><text:p>" + header + "</text:p></style:header>";
    if (!firstHeader.empty())
        s += "<style:header-first><text:p>" + firstHeader + "</text:p></style:header-first>";
    if (!footer.empty())
        s += "<style:footer><text:p>" + footer + "</text:p></style:footer>";
    if (!firstFooter.empty())
        s += "<style:footer-first><text:p>" + firstFooter + "</text:p></style:footer-first>";
    s += "</style:master-page></office:master-styles>\n<office:body><office:text>" + body +
         "</office:text></office:body></office:document>\n";
    return s;
}

const std::string kA4 = "fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" "
                        "fo:margin-left=\"2.5cm\" fo:margin-right=\"2.5cm\"";

std::string frame(const std::string& attributes, const std::string& bytes)
{
    return "<draw:frame draw:style-name=\"fr1\" draw:name=\"Bild\" " + attributes +
           "><draw:image><office:binary-data>" + base64(bytes) + "</office:binary-data></draw:image></draw:frame>";
}

// ------------------------------------------------ what LibreOffice reads
// What LibreOffice finds in a file (its flat ODF text read here).
struct Facts {
    int pages = 0;
    std::string header, footer;
    // The first page's: its own header and footer, or the usual ones.
    std::string firstHeader, firstFooter;
    std::vector<double> margins; // the first page's: left, right, top, bottom, width, height (cm)
    std::vector<std::string> notes;
    int pictures = 0;
    std::string text; // the body's words without the notes, blanks joined
    // The body's raised, lowered and hidden stretches, "^", "_" or "~"
    // before their text.
    std::vector<std::string> scripts;
    // The body's link targets and its fields, by their ODF element
    // ("text:date", "text:title" ...), in the order they stand.
    std::vector<std::string> links;
    std::vector<std::string> fields;
};

std::string between(const std::string& s, const std::string& from, const std::string& to, std::size_t at = 0)
{
    const std::size_t a = s.find(from, at);
    if (a == std::string::npos)
        return {};
    const std::size_t b = s.find(to, a + from.size());
    return b == std::string::npos ? std::string() : s.substr(a + from.size(), b - a - from.size());
}

// Text without its tags and with its blanks joined.
std::string words(std::string xml)
{
    std::string out;
    bool tag = false, blank = false;
    for (char c : xml) {
        if (c == '<') {
            tag = true;
            blank = true; // a tag parts words like a blank (paragraphs, tabs)
        } else if (c == '>') {
            tag = false;
        } else if (!tag) {
            if (c == ' ' || c == '\n' || c == '\t') {
                blank = true;
            } else {
                if (blank && !out.empty())
                    out += ' ';
                blank = false;
                out += c;
            }
        }
    }
    return out;
}

// The raised ("^"), lowered ("_") and hidden ("~") stretches of an ODF
// body, by the automatic text styles that make them so.
std::vector<std::string> scriptsOf(const std::string& fodt, const std::string& body)
{
    std::map<std::string, char> styles;
    const std::string automatic = between(fodt, "<office:automatic-styles>", "</office:automatic-styles>");
    for (std::size_t at = 0; (at = automatic.find("<style:style ", at)) != std::string::npos; ++at) {
        const std::size_t end = automatic.find("</style:style>", at);
        const std::string style = automatic.substr(at, end - at);
        if (style.find("text:display=\"none\"") != std::string::npos) {
            styles[between(style, "style:name=\"", "\"")] = '~';
            continue;
        }
        const std::string position = between(style, "style:text-position=\"", "\"");
        if (position.empty() || position.rfind("0%", 0) == 0)
            continue;
        // "super 58%", "sub 58%", or a percentage: up when positive.
        const char mark = position.rfind("super", 0) == 0 ? '^' : position.rfind("sub", 0) == 0 ? '_'
                          : position[0] == '-' ? '_' : '^';
        styles[between(style, "style:name=\"", "\"")] = mark;
    }
    std::vector<std::string> out;
    for (std::size_t at = 0; (at = body.find("<text:span text:style-name=\"", at)) != std::string::npos; ++at) {
        const std::string name = between(body, "text:style-name=\"", "\"", at);
        const auto found = styles.find(name);
        if (found == styles.end())
            continue;
        // A note's citation leaves its raised span empty here.
        const std::string text = words(between(body, ">", "</text:span>", at));
        if (!text.empty())
            out.push_back(found->second + text);
    }
    return out;
}

double length(const std::string& layout, const std::string& attribute)
{
    const std::string v = between(layout, attribute + "=\"", "\"");
    if (v.empty())
        return -1;
    std::istringstream in(v);
    in.imbue(std::locale::classic());
    double n = 0;
    in >> n;
    const std::string unit = v.substr(v.find_first_not_of("0123456789.-"));
    return unit == "in" ? n * 2.54 : unit == "mm" ? n / 10 : n;
}

// The master page named name in masters, from its opening tag to its end.
std::string masterPage(const std::string& masters, const std::string& name)
{
    const std::size_t at = masters.find("<style:master-page style:name=\"" + name + "\"");
    if (at == std::string::npos)
        return {};
    return masters.substr(at, masters.find("</style:master-page>", at) - at);
}

Facts factsOf(const std::string& fodt)
{
    Facts f;
    f.pages = std::atoi(between(fodt, "meta:page-count=\"", "\"").c_str());
    // The first paragraph's page style is the one a style names, else "Standard".
    std::string master = between(between(fodt, "<office:automatic-styles>", "</office:automatic-styles>"),
                                 "style:master-page-name=\"", "\"");
    if (master.empty())
        master = "Standard";
    const std::string masters = between(fodt, "<office:master-styles>", "</office:master-styles>");
    // A first page of its own: either its parts within the page style, or
    // a page style of its own followed by the usual one.
    const std::string first = masterPage(masters, master);
    const std::string next = between(first.substr(0, first.find('>')), "style:next-style-name=\"", "\"");
    const bool firstStyle = !next.empty() && next != master;
    f.firstHeader = words(between(first, first.find("<style:header-first>") != std::string::npos ? "<style:header-first>" : "<style:header>",
                                  first.find("<style:header-first>") != std::string::npos ? "</style:header-first>" : "</style:header>"));
    f.firstFooter = words(between(first, first.find("<style:footer-first>") != std::string::npos ? "<style:footer-first>" : "<style:footer>",
                                  first.find("<style:footer-first>") != std::string::npos ? "</style:footer-first>" : "</style:footer>"));
    if (firstStyle)
        master = next;
    const std::size_t m = masters.find("<style:master-page style:name=\"" + master + "\"");
    const std::string layoutName = between(masters, "style:page-layout-name=\"", "\"", m);
    const std::string layout = between(fodt, "<style:page-layout style:name=\"" + layoutName + "\"", "</style:page-layout>");
    for (const char* a : {"fo:margin-left", "fo:margin-right", "fo:margin-top", "fo:margin-bottom", "fo:page-width",
                          "fo:page-height"})
        f.margins.push_back(length(between(layout, "<style:page-layout-properties", ">"), a));
    const std::string page = between(masters, ">", "</style:master-page>", m);
    f.header = words(between(page, "<style:header>", "</style:header>"));
    f.footer = words(between(page, "<style:footer>", "</style:footer>"));
    std::string body = between(fodt, "<office:text", "</office:text>");
    for (std::size_t at = 0; (at = body.find("<draw:frame", at)) != std::string::npos; ++at)
        ++f.pictures;
    for (std::size_t n; (n = body.find("<text:note ")) != std::string::npos;) {
        const std::size_t e = body.find("</text:note>", n);
        f.notes.push_back(words(between(body.substr(n, e - n), "<text:note-body>", "</text:note-body>")));
        body.erase(n, e + 12 - n);
    }
    // A page number's shown value is whatever LibreOffice laid out last.
    std::string counted = body;
    for (const char* tag : {"text:page-number", "text:page-count"})
        for (std::size_t at = 0; (at = counted.find("<" + std::string(tag), at)) != std::string::npos; ++at) {
            const std::size_t open = counted.find('>', at), close = counted.find("</" + std::string(tag), at);
            if (open != std::string::npos && close != std::string::npos && open < close)
                counted.replace(open + 1, close - open - 1, "#");
        }
    f.text = words(counted.substr(counted.find('>') + 1));
    f.scripts = scriptsOf(fodt, body);
    for (std::size_t at = 0; (at = body.find("<text:a ", at)) != std::string::npos; ++at)
        f.links.push_back(between(body.substr(at, body.find('>', at) - at), "xlink:href=\"", "\""));
    for (std::size_t at = 0; (at = body.find("<text:", at)) != std::string::npos; ++at) {
        const std::string name = body.substr(at + 1, body.find_first_of(" />", at) - at - 1);
        static const char* const kinds[] = {"text:date", "text:time", "text:title", "text:subject",
                                            "text:initial-creator", "text:author-name", "text:page-number",
                                            "text:page-count", "text:file-name"};
        for (const char* k : kinds)
            if (name == k)
                f.fields.push_back(name);
    }
    return f;
}

void expectSameFacts(const Facts& got, const Facts& want)
{
    EXPECT_EQ(got.pages, want.pages);
    EXPECT_EQ(got.header, want.header);
    EXPECT_EQ(got.footer, want.footer);
    EXPECT_EQ(got.firstHeader, want.firstHeader);
    EXPECT_EQ(got.firstFooter, want.firstFooter);
    ASSERT_EQ(got.margins.size(), want.margins.size());
    for (std::size_t i = 0; i < want.margins.size(); ++i)
        EXPECT_NEAR(got.margins[i], want.margins[i], 0.05) << "margin " << i;
    EXPECT_EQ(got.notes, want.notes);
    EXPECT_EQ(got.pictures, want.pictures);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.scripts, want.scripts);
    EXPECT_EQ(got.links, want.links);
    EXPECT_EQ(got.fields, want.fields);
}

// One received document: its source, what the control must show of it.
struct Row {
    const char* what;
    const char* sourceName; // .fodt: made into .rtf and .doc by LibreOffice; .rtf: received as it is and as .doc
    std::string source;
    std::function<void(TextControl&, const Facts&)> shown;
    // Received also as Word 2007 and OpenDocument files.
    bool everyWordFormat = false;
};

class ReceivedDocuments : public wordproc::testing::OfficeTest {
protected:
    // The file LibreOffice makes of source in filter ("rtf:Rich Text Format" ...).
    std::string convert(const std::string& source, const std::string& filter, const std::string& into)
    {
        files::OfficeJob job;
        job.source = source;
        job.filter = filter;
        job.outDir = temp / into;
        job.profile = temp / "profil";
        return files::convertInKeptOffice(job, {"fehlt", "nichts", "langsam"}, "test");
    }
    Facts read(const std::string& file, const std::string& into)
    {
        return factsOf(base::test::readFile(convert(file, "fodt", into)));
    }

    void check(const Row& row)
    {
        SCOPED_TRACE(row.what);
        const std::string source = write(row.sourceName, row.source);
        const bool flat = std::string_view(row.sourceName).ends_with(".fodt");
        std::vector<std::pair<std::string, std::int16_t>> received = {
            {flat ? convert(source, "rtf:Rich Text Format", "rtf") : source, fmtRtf},
            {convert(source, "doc:MS Word 97", "doc"), fmtMsWord}};
        if (row.everyWordFormat) {
            received.emplace_back(convert(source, "docx:MS Word 2007 XML", "docx"), fmtMsWord);
            received.emplace_back(convert(source, "odt:writer8", "odt"), fmtMsWord);
        }
        int n = 0;
        for (const auto& [file, format] : received) {
            SCOPED_TRACE(file);
            const std::string tag = std::to_string(++n);
            const Facts want = read(file, "ref" + tag);
            t.Load(file, format);
            row.shown(t, want);
            const std::string asRtf = temp / ("gespeichert" + tag + ".rtf");
            const std::string asDoc = temp / ("gespeichert" + tag + ".doc");
            const std::string asDocx = temp / ("gespeichert" + tag + ".docx");
            t.Save(asRtf, fmtRtf);
            t.Save(asDoc, fmtMsWord);
            t.Save(asDocx, fmtMsWord);
            {
                SCOPED_TRACE("saved as RTF");
                expectSameFacts(read(asRtf, "rtf" + tag), want);
            }
            {
                SCOPED_TRACE("saved as Word file");
                expectSameFacts(read(asDoc, "doc" + tag), want);
            }
            {
                SCOPED_TRACE("saved as Word 2007 file");
                expectSameFacts(read(asDocx, "docx" + tag), want);
            }
        }
    }

};

std::string part(TextControl& t, std::int32_t which)
{
    const Document* d = t.partDocument(which);
    return d ? d->plainText() : std::string();
}

int notesIn(const Document& d)
{
    int n = 0;
    for (const Paragraph& p : d.paragraphs())
        for (std::size_t i = 0; i < p.text.size(); ++i)
            n += noteAt(p, i).empty() ? 0 : 1;
    return n;
}

} // namespace

TEST_F(ReceivedDocuments, PageBreak)
{
    check({"a page break", "Umbruch.fodt",
           flatText(kA4, "", "",
                    "<text:p>Erste Seite</text:p><text:p text:style-name=\"P1\">Zweite Seite</text:p>"),
           [](TextControl& c, const Facts& want) {
               EXPECT_EQ(want.pages, 2);
               EXPECT_EQ(c.pageCount(), 2) << "Seite 1/2";
           }});
}

TEST_F(ReceivedDocuments, HeaderAndFooter)
{
    check({"a header and a footer", "Kopf.fodt",
           flatText(kA4, "Kopf Baustelle Süd", "Fußzeile Stand 2024", "<text:p>Text der Seite</text:p>"),
           [](TextControl& c, const Facts& want) {
               EXPECT_EQ(want.header, "Kopf Baustelle Süd");
               EXPECT_EQ(part(c, 1), "Kopf Baustelle Süd");
               EXPECT_EQ(part(c, 4), "Fußzeile Stand 2024");
           }});
}

TEST_F(ReceivedDocuments, MarginsOfALandscapePage)
{
    check({"margins of a landscape page", "Raender.fodt",
           flatText("fo:page-width=\"29.7cm\" fo:page-height=\"21cm\" style:print-orientation=\"landscape\" "
                    "fo:margin-top=\"1.5cm\" fo:margin-bottom=\"2.2cm\" fo:margin-left=\"3.1cm\" fo:margin-right=\"1.2cm\"",
                    "", "", "<text:p>Quer</text:p>"),
           [](TextControl& c, const Facts&) {
               const PageSetup& p = c.page();
               EXPECT_NEAR(p.width, 16838, 10);
               EXPECT_NEAR(p.height, 11906, 10);
               EXPECT_NEAR(p.marginLeft, 1757, 10);
               EXPECT_NEAR(p.marginRight, 680, 10);
           }});
}

TEST_F(ReceivedDocuments, Footnotes)
{
    // Endnotes are left out: LibreOffice gives them a page of their own in
    // RTF and none in a Word file, whoever wrote it.
    check({"two footnotes", "Noten.fodt",
           flatText(kA4, "", "",
                    "<text:p>Gerüst<text:note text:id=\"n1\" text:note-class=\"footnote\"><text:note-citation>1"
                    "</text:note-citation><text:note-body><text:p>Nach ÖNORM B 4007</text:p></text:note-body>"
                    "</text:note> prüfen<text:note text:id=\"n2\" text:note-class=\"footnote\"><text:note-citation>2"
                    "</text:note-citation><text:note-body><text:p>Siehe Anhang</text:p></text:note-body></text:note>"
                    "</text:p>"),
           [](TextControl& c, const Facts& want) {
               EXPECT_EQ(want.notes.size(), 2u);
               EXPECT_EQ(notesIn(c.document()), 2);
           }});
}

TEST_F(ReceivedDocuments, FloatingPicture)
{
    check({"a floating picture", "Frei.fodt",
           flatText(kA4, "", "",
                    "<text:p>Vor dem Bild " +
                        frame("text:anchor-type=\"paragraph\" svg:x=\"4cm\" svg:y=\"0.5cm\" svg:width=\"3cm\" "
                              "svg:height=\"1.5cm\"",
                              wordproc::testing::redPngBytes()) +
                        "nach dem Bild</text:p>"),
           [](TextControl& c, const Facts& want) {
               EXPECT_EQ(want.pictures, 1);
               EXPECT_EQ(c.pictureCount(), 1);
           }});
}

TEST_F(ReceivedDocuments, WmfPicture)
{
    check({"a WMF picture", "Wmf.fodt",
           flatText(kA4, "", "",
                    "<text:p>Logo " +
                        frame("text:anchor-type=\"as-char\" svg:width=\"2cm\" svg:height=\"1cm\"", wordproc::testing::redWmf()) +
                        " Ende</text:p>"),
           [](TextControl& c, const Facts& want) {
               EXPECT_EQ(want.pictures, 1);
               EXPECT_EQ(c.pictureCount(), 1) << "the WMF is shown";
           }});
}

// AbiWord marks a link's result \*; LibreOffice reads it as the plain one.
TEST_F(ReceivedDocuments, StarredLinkResult)
{
    check({"a starred link result", "Abi.rtf",
           "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}}"
           "{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\\kerning0\\cf0\\ftnbj\\fet2\\ftnstart1"
           "\\ftnnar\\aftnnar\\ftnstart1\\aftnstart1\\aenddoc\\facingp\\titlepg\\revprop3{\\*\\generator AbiWord}"
           "\\sectd\\sbknone\\pgwsxn11906\\pghsxn16838\\marglsxn1417\\margrsxn1417\\margtsxn1417\\margbsxn1134"
           "\\pard\\plain\\ltrpar\\s15 {\\field{\\*\\fldinst HYPERLINK \"https://bau.example.at/\"}{\\*\\fldrslt "
           "{\\cf1\\ul Beispiel}}}{\\f0  Ende}\\par}",
           [](TextControl& c, const Facts& want) {
               EXPECT_NE(want.text.find("Beispiel"), std::string::npos) << want.text;
               EXPECT_NE(c.text().find("Beispiel Ende"), std::string::npos) << c.text();
           }});
}

// A letterhead on the first page only, with the usual header and footer on
// the pages after it, as a Word file carries it.
TEST_F(ReceivedDocuments, FirstPageHeaderAndFooter)
{
    check({"a first page's own header and footer", "Briefkopf.fodt",
           flatText(kA4, "Kopf Folgeseite", "Fuß Folgeseite",
                    "<text:p>Erste Seite</text:p><text:p text:style-name=\"P1\">Zweite Seite</text:p>",
                    "Briefkopf Planungsbüro", "Fuß Bankverbindung"),
           [](TextControl& c, const Facts& want) {
               EXPECT_EQ(part(c, 1), want.header);
               EXPECT_EQ(part(c, 4), want.footer);
               // Without a first page of its own the first page shows the usual parts.
               const bool own = (c.headerFooterParts() & 2) != 0;
               EXPECT_EQ(part(c, own ? 2 : 1), want.firstHeader);
               EXPECT_EQ(part(c, own ? 8 : 4), want.firstFooter);
           },
           true});
}

// Areas, limits and formulas as a site letter quotes them, and a remark
// hidden in the text.
TEST_F(ReceivedDocuments, SuperscriptSubscriptAndHiddenText)
{
    check({"superscript, subscript and hidden text", "Hoch.fodt",
           flatText(kA4, "", "",
                    "<text:p>Fläche 25 m<text:span text:style-name=\"Hoch\">2</text:span>, Grenzwert 10"
                    "<text:span text:style-name=\"Hoch\">-3</text:span> mg, H<text:span "
                    "text:style-name=\"Tief\">2</text:span>O<text:span text:style-name=\"Verborgen\"> intern"
                    "</text:span></text:p>"),
           [](TextControl& c, const Facts& want) {
               EXPECT_EQ(want.scripts, (std::vector<std::string>{"^2", "^-3", "_2", "~intern"}));
               EXPECT_TRUE(c.document().charFormatAt(base::toCodePoints(c.document().plainText()).size()).hidden);
               const Document& d = c.document();
               const std::u32string text = base::toCodePoints(d.plainText());
               const std::pair<const char32_t*, Script> marks[] = {
                   {U"2,", Script::Super}, {U"-3", Script::Super}, {U"2O", Script::Sub}, {U"O", Script::Normal}};
               for (const auto& [at, script] : marks) {
                   const std::size_t pos = text.find(at);
                   ASSERT_NE(pos, std::u32string::npos);
                   EXPECT_EQ(d.charFormatAt(pos + 1).script, script) << base::fromCodePoints(at);
               }
           },
           true});
}


// A link to a web page and the letter's date, title and author, as fields
// that stay fields.
TEST_F(ReceivedDocuments, LinkAndDocumentFields)
{
    std::string source =
        flatText(kA4, "", "",
                 "<text:p>Siehe <text:a xlink:type=\"simple\" xlink:href=\"https://bau.example.at/plan?id=7\">"
                 "Bauzeitplan</text:a> vom <text:date text:date-value=\"2024-03-01\">01.03.2024</text:date>, "
                 "<text:title>Baustellenordnung Süd</text:title> von <text:initial-creator>Maria Berger"
                 "</text:initial-creator>.</text:p>");
    source.replace(source.find("office:version="), 0,
                   "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
                   "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" ");
    source.replace(source.find("<office:automatic-styles>"), 0,
                   "<office:meta><dc:title>Baustellenordnung Süd</dc:title><meta:initial-creator>Maria Berger"
                   "</meta:initial-creator></office:meta>");
    check({"a link and the date, title and author", "Felder.fodt", source,
           [](TextControl& c, const Facts& want) {
               EXPECT_EQ(want.links, std::vector<std::string>{"https://bau.example.at/plan?id=7"});
               EXPECT_EQ(want.fields.size(), 3u);
               EXPECT_NE(c.text().find("Bauzeitplan"), std::string::npos) << c.text();
           },
           true});
}

// A letterhead on the first page over the footer of every page (a Word
// file carries it as the first page's own footer beside the usual one):
// read back from what the control saved, the footer is one part again, so
// that an edit of it goes to every page, the first one too.
TEST_F(ReceivedDocuments, FooterOfEveryPageStaysOnePart)
{
    const std::string source =
        write("Kopfbogen.fodt", flatText(kA4, "Kopf Folgeseite", "Fuß jeder Seite",
                                         "<text:p>Erste Seite</text:p><text:p text:style-name=\"P1\">Zweite Seite"
                                         "</text:p>",
                                         "Briefkopf Planungsbüro", "Fuß jeder Seite"));
    // (LibreOffice's own RTF gives no first page of its own.)
    const std::string received[] = {convert(source, "doc:MS Word 97", "doc"),
                                    convert(source, "docx:MS Word 2007 XML", "docx")};
    int n = 0;
    for (const std::string& file : received) {
        SCOPED_TRACE(file);
        EXPECT_EQ(read(file, "ref" + std::to_string(n)).firstFooter, "Fuß jeder Seite");
        t.Load(file, fmtMsWord);
        const std::string saved = temp / ("wieder" + std::to_string(++n) + ".rtf");
        t.Save(saved, fmtRtf);
        t.Load(saved, fmtRtf);
        EXPECT_EQ(t.headerFooterParts() & (2 | 8), 2) << "the first page has its own header only";
        EXPECT_EQ(part(t, 2), "Briefkopf Planungsbüro");
        EXPECT_EQ(part(t, 4), "Fuß jeder Seite");
    }
}

// Parts the document does not hold yet, named before a save loses them: a
// vertically merged cell, a table in a table and a list of two levels.
TEST_F(ReceivedDocuments, UnkeptPartsNamedBeforeTheSave)
{
    std::string source = flatText(
        kA4, "", "",
        "<table:table table:name=\"T1\"><table:table-column table:number-columns-repeated=\"2\"/>"
        "<table:table-row><table:table-cell table:number-rows-spanned=\"2\"><text:p>Gewerk</text:p></table:table-cell>"
        "<table:table-cell><table:table><table:table-column/><table:table-row><table:table-cell><text:p>Innen</text:p>"
        "</table:table-cell></table:table-row></table:table></table:table-cell></table:table-row>"
        "<table:table-row><table:covered-table-cell/><table:table-cell><text:p/></table:table-cell>"
        "</table:table-row></table:table>"
        "<text:list text:style-name=\"L1\"><text:list-item><text:p>Erste Ebene</text:p><text:list><text:list-item>"
        "<text:p>Zweite Ebene</text:p></text:list-item></text:list></text:list-item></text:list>");
    source.replace(source.find("office:version="), 0,
                   "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" ");
    source.replace(source.find("</office:automatic-styles>"), 0,
                   "<text:list-style style:name=\"L1\"><text:list-level-style-bullet text:level=\"1\" "
                   "text:bullet-char=\"•\"/><text:list-level-style-bullet text:level=\"2\" text:bullet-char=\"–\"/>"
                   "</text:list-style>");
    check({"a merged cell, a nested table and two list levels", "Zellen.fodt", source,
           [](TextControl& c, const Facts&) {
               for (const std::int16_t format : {fmtRtf, fmtMsWord}) {
                   const std::string warning = c.saveLossWarning(format);
                   EXPECT_EQ(warning.rfind(format == fmtRtf ? "Beim Speichern als RTF gehen verloren: "
                                                            : "Beim Speichern als Word-Dokument gehen verloren: ",
                                           0),
                             0u)
                       << warning;
                   for (const char* part : {"verbundene Zellen", "verschachtelte Tabellen", "Listenebenen"})
                       EXPECT_NE(warning.find(part), std::string::npos) << warning;
               }
           },
           true});
}

// The text's own "Seite n von m", drawn with the numbers of the page.
TEST_F(ReceivedDocuments, PageFieldsOfTheText)
{
    check({"page fields in the text", "Seiten.fodt",
           flatText(kA4, "", "",
                    "<text:p>Seite <text:page-number text:select-page=\"current\">1</text:page-number> von "
                    "<text:page-count>2</text:page-count>.</text:p><text:p text:style-name=\"P1\">Zweite "
                    "Seite <text:page-number text:select-page=\"current\">2</text:page-number></text:p>"),
           [](TextControl& c, const Facts& want) {
               EXPECT_EQ(want.fields, (std::vector<std::string>{"text:page-number", "text:page-count",
                                                                "text:page-number"}));
               ASSERT_EQ(c.pageCount(), 2);
               for (const auto& [page, shown] : {std::pair{1, "Seite 1 von 2."}, std::pair{2, "Zweite Seite 2"}}) {
                   const auto texts =
                       wordproc::testing::paintedTexts([&, p = page](gfx::Canvas& g) { c.paintPage(g, p); });
                   std::string all;
                   for (const auto& t : texts)
                       all += t.text;
                   EXPECT_NE(all.find(shown), std::string::npos) << all;
               }
           }});
}
