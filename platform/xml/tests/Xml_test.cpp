// The XML layer: what the reader hands over, what it refuses, and that the
// writer's bytes equal what libxml2's own tree saves for the same document.
#include "platform/xml/Xml.h"

#include "platform/base/Error.h"
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs the reader, checkFile and the writer against small files that each test puts into its own
// temporary folder. Two comparisons carry most of the checks: what a plain open() and next() walk
// reads is the yardstick for both forms of checkFile, and a file saved by libxml2's tree is the
// yardstick for the writer's bytes. Walks are flattened into strings with dump(), collected in a
// Gelesen together with the final error, and compared by vergleiche(). A test that compares two
// ways of reading therefore often states no verdict of its own, only that both agree.
class XmlTest : public ::testing::Test {
protected:
    // Returns the full path, which the tests pass on to the reader. The stream is a temporary, so
    // the file is flushed and closed before the path is returned. Writing the same name again
    // replaces the content, which the table tests rely on. Binary mode keeps CR, zero bytes and
    // Latin-1 bytes as given.
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string p = (std::filesystem::path(temp.path()) / name).string();
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    std::string read(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    base::test::TempFolder temp{"xml"};
};

// Opens the file on the caller's reader, so the caller can still look at prolog() afterwards. It
// returns a value, so it can only use the EXPECT macros: the ASSERT ones need a void function.
// Each node is copied because next() fills the same n again.
std::vector<xml::Node> children(const std::string& path, xml::Reader& r)
{
    std::vector<xml::Node> out;
    EXPECT_TRUE(r.open(path)) << r.error().reason;
    xml::Node n;
    while (r.next(n))
        out.push_back(n);
    EXPECT_FALSE(r.failed()) << r.error().reason;
    return out;
}

TEST_F(XmlTest, HandsOverTheRootsChildrenWithTheirTexts)
{
    const std::string p = write("a.xml",
                                "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                "<Adressen Version=\"4.00\">\n"
                                "  <Adresse>\n    <Adressdaten>\n      <MATCH> m\xFC"
                                "ller </MATCH>\n      <Nam1>A &amp; B &lt;C&gt;</Nam1>\n"
                                "      <Nam2><![CDATA[x<y]]>z</Nam2>\n      <Nam3/>\n"
                                "      <Ort>   </Ort>\n    </Adressdaten>\n  </Adresse>\n"
                                "  <!-- Kommentar -->\n  <Adresse><Text>a&#13;\nb</Text></Adresse>\n"
                                "</Adressen>\n");
    xml::Reader r;
    const auto list = children(p, r);
    EXPECT_TRUE(r.prolog().declaration);
    EXPECT_EQ(r.prolog().version, "1.0");
    EXPECT_EQ(r.prolog().encoding, "ISO-8859-1");
    EXPECT_EQ(r.prolog().rootName, "Adressen");
    ASSERT_EQ(r.prolog().rootAttributes.size(), 1u);
    EXPECT_EQ(r.prolog().rootAttributes[0].first, "Version");
    EXPECT_EQ(r.prolog().rootAttributes[0].second, "4.00");
    ASSERT_EQ(list.size(), 3u);  // the comment counts as a child node of the root
    EXPECT_EQ(list[1].type, xml::NodeType::Comment);
    // Points into list, so list must stay unchanged while daten is in use.
    const xml::Node* daten = list[0].child("Adressdaten");
    ASSERT_NE(daten, nullptr);
    ASSERT_EQ(daten->children.size(), 5u);  // indentation dropped
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"MATCH", " m\xC3\xBCller "},  // blanks kept, converted to UTF-8
        {"Nam1", "A & B <C>"},
        {"Nam2", "x<yz"},
        {"Nam3", ""},
        {"Ort", "   "},  // a leaf's blanks are its text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(daten->child(c.name), nullptr);
        EXPECT_EQ(daten->child(c.name)->text(), c.text);
    }
    ASSERT_NE(list[2].child("Text"), nullptr);
    // The CR survives only because it is written as a character reference; a raw CR LF in the file
    // would reach the text as a single LF, as XML normalises line ends.
    EXPECT_EQ(list[2].child("Text")->text(), "a\r\nb");
    EXPECT_EQ(list[0].child("adressdaten"), nullptr);  // names are case-sensitive
}

TEST_F(XmlTest, AnEmptyRootHasNoChildren)
{
    // Without a declaration the prolog must say so and leave the encoding empty instead of filling
    // in a default.
    xml::Reader r;
    EXPECT_TRUE(children(write("e.xml", "<Adressen Version=\"4.00\"/>"), r).empty());
    EXPECT_FALSE(r.prolog().declaration);
    EXPECT_EQ(r.prolog().encoding, "");
}

TEST_F(XmlTest, RefusesUnsafeAndBrokenFiles)
{
    // secret holds the path of the file, not its content; the content GEHEIM is what the loop
    // below searches for in the texts handed over.
    const std::string secret = write("geheim.txt", "GEHEIM");
    std::string deep = "<a>";
    // 200 nested elements under the root make 201 levels, far beyond the default maxDepth of 32.
    for (int i = 0; i < 200; ++i)
        deep += "<b>";
    for (int i = 0; i < 200; ++i)
        deep += "</b>";
    deep += "</a>";
    // Each entity stands for ten of the one before: lol1 is 10 times "lol", lol2 100 times, lol9
    // 10^9 times. Expanding &lol9; in full would give about 3 GB of text from a file of well under
    // 2 KB.
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    laughs += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n";
    for (int i = 2; i <= 9; ++i)
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"" + [&] {
            std::string s;
            for (int k = 0; k < 10; ++k)
                s += "&lol" + std::to_string(i - 1) + ";";
            return s;
        }() + "\">\n";
    laughs += "]>\n<lolz><x>&lol9;</x></lolz>\n";
    struct Case {
        const char* what;
        std::string bytes;
        int code;  // 0: any libxml2 error
    } cases[] = {
        {"external entity naming a local file",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret + "\">]>\n<r><a>&x;</a></r>",
         xml::kErrDoctype},
        {"billion laughs", laughs, 0},  // libxml2's own loop guard may come first
        {"external DTD", "<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/x.dtd\"><r/>", xml::kErrDoctype},
        {"200 levels", deep, xml::kErrDepth},
        {"undeclared entity", "<r><a>&x;</a></r>", 0},
        {"not closed", "<r><a>x</a>", 0},
        {"two roots", "<r/><r/>", 0},
        {"broken after the root", "<r><a/></r><", 0},
        {"empty file", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one file name, so p names the current case's bytes only until the next
        // round.
        const std::string p = write("f.xml", c.bytes);
        xml::Prolog prolog;
        long n = 0;
        xml::ParseError e;
        EXPECT_FALSE(xml::checkFile(p, prolog, n, e));
        if (c.code) {
            EXPECT_EQ(e.code, c.code) << e.reason;
        } else {
            EXPECT_NE(e.code, 0);
        }
        EXPECT_FALSE(e.reason.empty());
        EXPECT_EQ(e.url, p);
        // Whatever was handed over before the refusal, no secret leaked into it.
        xml::Reader r;
        // The file is read a second time through next(), because checkFile hands over no nodes in
        // which a leak could show.
        if (r.open(p)) {
            xml::Node node;
            while (r.next(node))
                EXPECT_EQ(node.text().find("GEHEIM"), std::string::npos);
        }
        // Has to hold on both paths: when open() already refuses, and when the walk starts and
        // breaks off later. A plain end of the root would leave failed() false.
        EXPECT_TRUE(r.failed());
    }
}

TEST_F(XmlTest, ATextBeyondTheLimitIsRefusedAndOneAtItPasses)
{
    // The limit is inclusive: 8 bytes pass and 9 do not. In the third case &amp; counts as at
    // least one byte, so 4 + 1 + 4 = 9 is over the limit even after substitution.
    xml::Limits lim;
    lim.maxText = 8;
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {{"12345678", true}, {"123456789", false}, {"1234&amp;5678", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        xml::Prolog prolog;
        long n = 0;
        xml::ParseError e;
        EXPECT_EQ(xml::checkFile(write("t.xml", "<r><a><b>" + c.text + "</b></a></r>"), prolog, n, e, lim), c.ok);
        if (!c.ok) {
            EXPECT_EQ(e.code, xml::kErrTextLength);
        }
    }
}

// checkFile walks the file without building its nodes: it refuses what
// reading the root's children one by one refuses, at the same place, and
// counts the children that reading hands over.
TEST_F(XmlTest, TheCheckRefusesAndCountsWhatReadingTheChildrenDoes)
{
    // 40 elements under the root make 41 levels. The test changes only maxText in its limits, so
    // the default depth of 32 applies here.
    std::string tief = "<r>";
    for (int i = 0; i < 40; ++i)
        tief += "<b>";
    for (int i = 0; i < 40; ++i)
        tief += "</b>";
    tief += "</r>";
    // Nested as deep as the limit allows, and one level more (empty, so
    // that only the text of the deeper one would be refused).
    std::string amRand = "<r>", darüber = "<r>";
    for (int i = 0; i < 30; ++i)
        amRand += "<b>";
    amRand += "x";
    for (int i = 0; i < 30; ++i)
        amRand += "</b>";
    amRand += "</r>";
    for (int i = 0; i < 31; ++i)
        darüber += "<b>";
    for (int i = 0; i < 31; ++i)
        darüber += "</b>";
    darüber += "</r>";
    std::string darüberMitText = darüber;
    // The first closing tag directly follows the innermost opening one, so the x lands in the
    // deepest element, at level 33.
    darüberMitText.insert(darüberMitText.find("</b>"), "x");
    // Several entries probe whose text is counted against the limit of 8. Text on both sides of a
    // comment belongs to one element, so 1234 and 56789 make 9. In 1234<b>12345678</b>5678 the
    // outer element has 8 bytes of its own and b has another 8.
    const std::string faelle[] = {
        amRand,
        darüber,
        darüberMitText,
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r V=\"4.00\">\n<a>\xE4</a>\n<!-- k -->\n<a><b>x</b></a>\n</r>\n",
        "<r>\n<a/>\n<?pi x?>\n<!--c-->\n<a>1</a><a><![CDATA[<&>]]></a>\n</r>",
        "<r><a>1234567</a><a>12345678</a></r>",
        "<r><a>&lt;&#65;&gt;</a></r>",
        "<r><a>1</a>\n  <a><b>2</b>x</a>\n</r>\n",
        "<r/>",
        "<r>\n  <!-- vorne -->\n  <?pi daten?>\n  text\n  <a/>\n</r>",
        "<r><a>1234<!--c-->5678</a></r>",
        "<r><a>1234<!--c-->56789</a></r>",
        "<r><a>1234<b>12345678</b>5678</a></r>",
        "<r><a><![CDATA[1234]]>56789</a></r>",
        "<r>123456789</r>",
        "<r>12345678<a/>12345678</r>",
        "<r><a>12345678&amp;</a></r>",
        tief,
        "<r><a>x</a>",
        "<r><a>x</b></r>",
        "<r><a/></r><!-- danach --><",
        "<r><a/></r>\n<r/>",
        "<!DOCTYPE r [<!ENTITY x \"y\">]><r><a>&x;</a></r>",
        "<r><a>&x;</a></r>",
        "",
    };
    xml::Limits lim;
    lim.maxText = 8;
    for (const std::string& bytes : faelle) {
        SCOPED_TRACE(bytes);
        const std::string p = write("c.xml", bytes);
        xml::Prolog prolog;
        // Starts at -1 so that a count never set cannot pass for the 0 children of an empty root.
        long n = -1;
        xml::ParseError e;
        const bool ok = xml::checkFile(p, prolog, n, e, lim);

        xml::Reader r(lim);
        long gelesen = 0;
        bool lesbar = r.open(p);
        if (lesbar) {
            xml::Node node;
            while (r.next(node))
                ++gelesen;
            // A walk that ends in an error counts as unreadable even if some children came first,
            // since checkFile gives one verdict for the whole file.
            lesbar = !r.failed();
        }
        EXPECT_EQ(ok, lesbar);
        // These comparisons run for files that pass as well, so both sides must then agree on
        // their error fields too.
        EXPECT_EQ(e.code, r.error().code) << e.reason;
        EXPECT_EQ(e.reason, r.error().reason);
        EXPECT_EQ(e.line, r.error().line);
        EXPECT_EQ(e.column, r.error().column);
        EXPECT_EQ(e.filePosition, r.error().filePosition);
        if (ok) {
            EXPECT_EQ(n, gelesen);
            EXPECT_EQ(prolog.rootName, r.prolog().rootName);
        }
    }
}

// A node and its subtree as one line: type, name, value, children.
std::string dump(const xml::Node& n)
{
    // Indexed by the value of NodeType, so the letters must follow the order of that enum:
    // Element, Text, Comment, ProcessingInstruction.
    static const char* const art[] = {"E", "T", "C", "P"};
    // An element a holding one text node x becomes E<a|>[T<|x>,]. Each child is followed by a
    // comma, and the brackets are missing when there are no children. Two neighbouring text nodes
    // thus look different from one joined text.
    std::string out = std::string(art[int(n.type)]) + "<" + n.name + "|" + n.value + ">";
    if (!n.children.empty()) {
        out += "[";
        for (const xml::Node& c : n.children)
            out += dump(c) + ",";
        out += "]";
    }
    return out;
}

// What reading a file hands over: the children, then whether it failed and why.
struct Gelesen {
    std::vector<std::string> kinder;
    bool failed = false;
    xml::ParseError error;
};

// Continues from wherever r stands, so it serves for a whole walk as well as for the rest of one.
// The caller supplies n, which lets a test pass a node that still holds old content; next() has to
// replace all of it. failed() and error() are read only after next() has returned false.
Gelesen leseAus(xml::Reader& r, xml::Node& n)
{
    Gelesen g;
    while (r.next(n))
        g.kinder.push_back(dump(n));
    g.failed = r.failed();
    g.error = r.error();
    return g;
}

// As open() and next() read the file.
Gelesen gelesenVomReader(const std::string& p, xml::Limits lim)
{
    xml::Reader r(lim);
    // A file refused by open() gives a result with no children and failed set, the same form as a
    // walk that broke before its first child.
    if (!r.open(p)) {
        Gelesen g;
        g.failed = true;
        g.error = r.error();
        return g;
    }
    xml::Node n;
    return leseAus(r, n);
}

void vergleiche(const Gelesen& a, const Gelesen& b)
{
    EXPECT_EQ(a.kinder.size(), b.kinder.size());
    // A size mismatch above does not end the function, so the loop stops at the shorter list. Only
    // the first differing child is reported, cut to 400 characters, because one slip usually
    // shifts all the later ones.
    for (std::size_t i = 0; i < std::min(a.kinder.size(), b.kinder.size()); ++i)
        if (a.kinder[i] != b.kinder[i]) {
            ADD_FAILURE() << "child " << i << ":\n" << a.kinder[i].substr(0, 400) << "\n" << b.kinder[i].substr(0, 400);
            break;
        }
    EXPECT_EQ(a.failed, b.failed);
    EXPECT_EQ(a.error.code, b.error.code) << a.error.reason;
    EXPECT_EQ(a.error.reason, b.error.reason);
    EXPECT_EQ(a.error.line, b.error.line);
    EXPECT_EQ(a.error.column, b.error.column);
    EXPECT_EQ(a.error.filePosition, b.error.filePosition);
    EXPECT_EQ(a.error.sourceText, b.error.sourceText);
}

// A file of n addresses like the exchange files, some with a long note,
// so that it spans many chunks of the parser.
std::string adressDatei(int n, const std::string& kopf = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n")
{
    std::string s = kopf + "<Adressen Version=\"4.00\">\n";
    for (int i = 0; i < n; ++i) {
        s += "  <Adresse>\n    <Adressdaten>\n      <MATCH>M" + std::to_string(i) + "</MATCH>\n";
        // The umlauts are single Latin-1 bytes. With a kopf that declares UTF-8 or nothing, they
        // are not valid UTF-8, and some cases use the function in just that way.
        s += "      <Nam1>M\xFCller &amp; S\xF6hne &lt;" + std::to_string(i) + "&gt;</Nam1>\n      <Nam2/>\n";
        s += "      <Ort>  Wien  </Ort>\n    </Adressdaten>\n    <Anmerkungen><Text>";
        // Every seventh note, starting with the first, is 3000 characters long and the others 20.
        // This varies where the chunk borders fall within an address.
        s += std::string(std::size_t(i % 7 == 0 ? 3000 : 20), char('a' + i % 26)) + "&#13;\nZeile<![CDATA[<x>]]>";
        s += "</Text></Anmerkungen>\n    <!-- k" + std::to_string(i) + " -->\n  </Adresse>\n";
        // Adds two more children of the root at i = 0, 50, 100 and so on. The root of
        // adressDatei(400) thus has 400 + 8 * 2 = 416 children, while the comment inside an
        // address is not one of them.
        if (i % 50 == 0)
            s += "  <?pi nr" + std::to_string(i) + "?>\n  <!-- zwischen -->\n";
    }
    return s + "</Adressen>\n";
}

// Latin-1 text as UTF-16LE with its byte order mark.
std::string utf16(const std::string& latin1)
{
    std::string out = "\xFF\xFE";
    // Latin-1 codes equal the Unicode code points, so a zero high byte is all that is needed: \xFC
    // becomes FC 00.
    for (char c : latin1) {
        out += c;
        out += '\0';
    }
    return out;
}

// The children a checked reader hands over are those of the text reader's
// walk, node for node, and where the check lets a file through only after
// the walk, reading it refuses what the walk refuses.
TEST_F(XmlTest, AReaderLeftOpenByTheCheckHandsOverWhatTheWalkReads)
{
    // Both texts are longer than a 64 KiB chunk of the parser, so they arrive in pieces. The 70000
    // blanks are the text of a leaf and must be kept, yet only the end tag shows that they are not
    // indentation before a child element.
    std::string langerText = "<r><a>" + std::string(200000, 'x') + "</a><a>" + std::string(70000, ' ') + "</a></r>";
    std::string tief = "<r>";
    // 31 elements and the root make 32 levels, exactly the default maxDepth.
    for (int i = 0; i < 31; ++i)
        tief += "<b>";
    for (int i = 0; i < 31; ++i)
        tief += "</b>";
    tief += "</r>";
    struct Fall {
        std::string bytes;
        // The same 4 MiB as the default in Limits, so cases that give only bytes run with the
        // normal limit.
        std::size_t maxText = 4u << 20;
    } fälle[] = {
        {adressDatei(3)},
        {adressDatei(400)},
        {adressDatei(40, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")},
        {adressDatei(40, "")},
        {"\xEF\xBB\xBF<r><a>M\xC3\xBCller \xE2\x82\xAC</a></r>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r><a>\xC3\xA4</a></r>"},
        {utf16(adressDatei(30, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"))},
        {"<r xmlns:p=\"urn:x\"><p:a><p:b>1</p:b><c xmlns=\"urn:y\">2</c></p:a></r>"},
        {"<r><a> <b/> <!--c--> x <?pi?> </a><a> <!--c--> </a><a>1<![CDATA[ 2 ]]>3</a></r>"},
        {"<r><a><![CDATA[ ]]><b/>\n</a><a>&lt;&#65;&#x42;&gt;&amp;&quot;&apos;</a><a></a><a/></r>"},
        {"<r>\n<!--c-->\n<?pi daten?>\n<a/>\n</r>\n<!-- danach -->\n<?pi?>\n"},
        {"<!-- vorne --><?pi vorne?>\n<r/>"},
        {"<r>\r\n<a>z1\r\nz2\rz3</a>\r\n</r>"},
        {langerText},
        {tief},
        {"<r><a>12345678</a><a>1234<!--c-->5678</a></r>", 8},
        {"<r><a>123456789</a></r>", 8},
        {"<r>text<a/></r>"},
        {"<r><a>x</a>"},
        {"<r><a>x</b></r>"},
        {adressDatei(300) + "<"},
        {adressDatei(300).insert(150000, "</x>")},
        {"<r><a/></r>\n<r/>"},
        {"<!DOCTYPE r [<!ENTITY x \"y\">]><r><a>&x;</a></r>"},
        {"<r><a>&x;</a></r>"},
        {"<r><a>\xFF</a></r>"},
        {""},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.bytes.substr(0, 120));
        const std::string p = write("o.xml", f.bytes);
        xml::Limits lim;
        lim.maxText = f.maxText;
        // The plain walk is the reference; it uses a reader of its own, with the same limits as
        // the checked one.
        const Gelesen erwartet = gelesenVomReader(p, lim);
        xml::Reader r(lim);
        long n = -1;
        xml::ParseError e;
        Gelesen g;
        if (xml::checkFile(p, r, n, e)) {
            xml::Node node;
            // Should next() keep any of these three empty nodes, dump() would show them as extra
            // E<|> entries.
            node.children.resize(3);  // a node handed in with room of its own
            g = leseAus(r, node);
            EXPECT_EQ(n, long(g.kinder.size()));
            // A freshly opened reader supplies the prolog that the checked reader must also offer.
            xml::Reader offen(lim);
            ASSERT_TRUE(offen.open(p));
            EXPECT_EQ(r.prolog().rootName, offen.prolog().rootName);
            EXPECT_EQ(r.prolog().rootAttributes, offen.prolog().rootAttributes);
            EXPECT_EQ(r.prolog().encoding, offen.prolog().encoding);
            EXPECT_EQ(r.prolog().declaration, offen.prolog().declaration);
        } else {
            g.failed = true;
            g.error = e;
            // With the children taken over, vergleiche() is left to compare the error. A file that
            // the check refuses but the walk reads still shows up, as failed then differs.
            g.kinder = erwartet.kinder;  // the check refuses before anything is handed over
        }
        vergleiche(g, erwartet);
    }
}

// A file changed after the check is read as it now stands: what was
// handed over stays, and the text reader's walk goes on from the child
// reached with its own refusal and position.
TEST_F(XmlTest, AFileChangedAfterTheCheckIsReadAsItStandsWithTheWalksRefusal)
{
    const std::string ganz = adressDatei(600);
    // Changed in the middle of the parser's fourth chunk of 64 KiB, far
    // from where the text reader's walk would look ahead of a child.
    const std::size_t mitte = 3 * 65536 + 32768;
    // Makes sure that the change does not fall close to the end of the file. If adressDatei() is
    // made shorter, the count of 600 has to grow.
    ASSERT_GT(ganz.size(), mitte + 65536);
    std::string kaputt = ganz;
    // Eight bytes take the place of nine, so kaputt is one byte shorter than ganz. Written over it
    // in place, it leaves the old final line break behind, which does no harm after the root.
    kaputt.replace(mitte, 9, "<x><</y>");
    // Cut just before the next address and closed properly, so the result is well-formed with
    // fewer children. The blanks bring it back to the old size: the in-place write then covers
    // every old byte, and whitespace after the root is allowed.
    std::string kürzer = ganz.substr(0, ganz.find("<Adresse>", mitte)) + "</Adressen>\n";
    kürzer.resize(ganz.size(), ' ');
    struct Fall {
        const char* was;
        std::string neu;
        int nachKindern;  // children read before the change
        bool bricht;
    } fälle[] = {
        {"broken before reading", kaputt, 0, true},
        {"broken after a child", kaputt, 1, true},
        {"shorter after five", kürzer, 5, false},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.was);
        const std::string p = write("w.xml", ganz);
        xml::Reader r;
        long n = 0;
        xml::ParseError e;
        ASSERT_TRUE(xml::checkFile(p, r, n, e)) << e.reason;
        xml::Node node;
        Gelesen g;
        // Five children are address 0, the instruction and the comment that follow it, and
        // addresses 1 and 2. All of them lie far before the changed place.
        for (int k = 0; k < f.nachKindern; ++k) {
            ASSERT_TRUE(r.next(node));
            g.kinder.push_back(dump(node));
        }
        {
            // Opening for both reading and writing does not truncate, so the bytes change inside
            // the very file the reader holds open. The block closes the stream, which flushes the
            // bytes before reading goes on.
            std::fstream in(p, std::ios::in | std::ios::out | std::ios::binary);
            in.write(f.neu.data(), std::streamsize(f.neu.size()));
        }
        const Gelesen rest = leseAus(r, node);
        g.kinder.insert(g.kinder.end(), rest.kinder.begin(), rest.kinder.end());
        g.failed = rest.failed;
        g.error = rest.error;
        // Children read before the change and those read after it must together equal a fresh walk
        // of the changed file. This works because the changed file begins with the same children.
        vergleiche(g, gelesenVomReader(p, {}));
        EXPECT_EQ(g.failed, f.bricht);
        // n counts the children of the unchanged file, 600 + 12 * 2 = 624. Reaching fewer shows
        // that the change was really noticed.
        EXPECT_LT(g.kinder.size(), std::size_t(n));
    }
    // Replaced by another file: the reader keeps to the one checked.
    const std::string p = write("e.xml", ganz);
    xml::Reader r;
    long n = 0;
    xml::ParseError e;
    ASSERT_TRUE(xml::checkFile(p, r, n, e));
    // Renaming puts another file under the name p but leaves the one already open untouched,
    // unlike the in-place write above.
    std::filesystem::rename(write("neu.xml", kaputt), p);
    xml::Node node;
    const Gelesen g = leseAus(r, node);
    EXPECT_FALSE(g.failed) << g.error.reason;
    EXPECT_EQ(long(g.kinder.size()), n);
    // p now names the broken file, so the expected children come from a new copy of the original
    // bytes.
    EXPECT_EQ(g.kinder, gelesenVomReader(write("alt.xml", ganz), {}).kinder);
}

TEST_F(XmlTest, ErrorsNameLineColumnAndSourceLine)
{
    const std::string p = write("z.xml", "<r>\n<a>x</b>\n</r>\n");
    xml::Prolog prolog;
    long n = 0;
    xml::ParseError e;
    ASSERT_FALSE(xml::checkFile(p, prolog, n, e));
    EXPECT_EQ(e.line, 2);
    EXPECT_GT(e.column, 0);
    // The source line comes without its line break and without its neighbours.
    EXPECT_EQ(e.sourceText, "<a>x</b>");
    xml::ParseError missing;
    EXPECT_FALSE(xml::checkFile(p + ".fehlt", prolog, n, missing));
    EXPECT_NE(missing.code, 0);
}

// The same document built with libxml2's tree and saved by it.
std::string savedByTree(const std::string& templ, const std::vector<std::pair<std::string, std::string>>& leaves,
                        const std::string& out)
{
    // The template supplies the declaration, encoding and root attributes, so the saved file
    // starts from the same prolog that the writer is given.
    xmlDocPtr doc = xmlReadFile(templ.c_str(), nullptr, XML_PARSE_NONET);
    xmlNodePtr root = xmlDocGetRootElement(doc);
    xmlNodePtr a = xmlNewChild(root, nullptr, BAD_CAST "Adresse", nullptr);
    for (const auto& [n, v] : leaves) {
        xmlNodePtr e = xmlNewChild(a, nullptr, BAD_CAST n.c_str(), nullptr);
        // The text is added as a node of its own because the content argument of xmlNewChild would
        // treat "&" as the start of an entity reference. An empty value gets no node, so the
        // element is saved as <Nam2/>. The document owns the added nodes, and xmlFreeDoc frees
        // them with it.
        if (!v.empty())
            xmlAddChild(e, xmlNewText(BAD_CAST v.c_str()));
    }
    xmlSaveFile(out.c_str(), doc);
    xmlFreeDoc(doc);
    std::ifstream in(out, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(XmlTest, TheWriterSavesWhatTheTreeWould)
{
    const std::vector<std::pair<std::string, std::string>> leaves = {
        {"Nam1", "M\xC3\xBCller & S\xC3\xB6hne <GmbH>"}, {"Nam2", ""}, {"Text", "Zeile 1\r\nZeile 2"},
        {"Euro", "\xE2\x82\xAC 5"}, {"Quote", "\"a\" 'b'"}};
    // The ISO-8859-1 template makes the euro sign the interesting leaf: that encoding lacks it, so
    // it has to come out as a character reference, while the umlauts stay single bytes.
    const char* templates[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Adressen Version=\"4.00\"/>\n",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Adressen Version=\"4.00\"></Adressen>\n",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Adressen Version=\"4.00\" Art=\"x&amp;y\r\"/>",
    };
    for (const char* t : templates) {
        SCOPED_TRACE(t);
        const std::string templ = write("vorlage.xml", t);
        xml::Reader r;
        ASSERT_TRUE(r.open(templ));
        const std::string mine = (std::filesystem::path(temp.path()) / "mine.xml").string();
        {
            xml::Writer w(mine, r.prolog());
            w.start("Adresse");
            for (const auto& [n, v] : leaves)
                w.leaf(n, v);
            w.end();
            // Must come before the comparison, since it closes the root and the file; until then
            // the bytes on disk may be incomplete.
            w.finish();
        }
        EXPECT_EQ(read(mine), savedByTree(templ, leaves, (std::filesystem::path(temp.path()) / "tree.xml").string()));
    }
}

TEST_F(XmlTest, ATemplateWithoutEncodingIsWrittenAsUtf8)
{
    // libxml2's tree would fall back to character references here; the
    // exchange files keep the characters.
    const std::string templ = write("ohne.xml", "<Primeva Version=\"4.00\" />");
    xml::Reader r;
    ASSERT_TRUE(r.open(templ));
    const std::string out = (std::filesystem::path(temp.path()) / "ohne-out.xml").string();
    // The writer is still alive when the file is read below, so finish() alone must have brought
    // everything to disk.
    xml::Writer w(out, r.prolog());
    w.start("Adresse");
    w.start("Leer");
    // Closes Leer, which had no content and so becomes <Leer/>. Adresse is left open on purpose of
    // the expected bytes: finish() has to close it before the root.
    w.end();
    w.leaf("Nam1", "M\xC3\xBCller\r\n\"x\"");
    w.finish();
    // The declaration appears although the template has none, with version 1.0 and no encoding. In
    // text the CR is escaped but the line feed and the quotes stay as they are.
    EXPECT_EQ(read(out), "<?xml version=\"1.0\"?>\n<Primeva Version=\"4.00\"><Adresse><Leer/>"
                         "<Nam1>M\xC3\xBCller&#13;\n\"x\"</Nam1></Adresse></Primeva>\n");
}

TEST_F(XmlTest, AWriterIntoAMissingFolderRaises75)
{
    xml::Prolog p;
    p.rootName = "r";
    try {
        // The constructor itself has to raise the error, as it creates the file; FAIL() is reached
        // only if it does not.
        xml::Writer w((std::filesystem::path(temp.path()) / "fehlt" / "x.xml").string(), p);
        FAIL() << "no error";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 75);
    }
}

} // namespace
