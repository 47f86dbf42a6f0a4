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

class XmlTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(list[2].child("Text")->text(), "a\r\nb");
    EXPECT_EQ(list[0].child("adressdaten"), nullptr);  // names are case-sensitive
}

TEST_F(XmlTest, AnEmptyRootHasNoChildren)
{
    xml::Reader r;
    EXPECT_TRUE(children(write("e.xml", "<Adressen Version=\"4.00\"/>"), r).empty());
    EXPECT_FALSE(r.prolog().declaration);
    EXPECT_EQ(r.prolog().encoding, "");
}

TEST_F(XmlTest, RefusesUnsafeAndBrokenFiles)
{
    const std::string secret = write("geheim.txt", "GEHEIM");
    std::string deep = "<a>";
    for (int i = 0; i < 200; ++i)
        deep += "<b>";
    for (int i = 0; i < 200; ++i)
        deep += "</b>";
    deep += "</a>";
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
        if (r.open(p)) {
            xml::Node node;
            while (r.next(node))
                EXPECT_EQ(node.text().find("GEHEIM"), std::string::npos);
        }
        EXPECT_TRUE(r.failed());
    }
}

TEST_F(XmlTest, ATextBeyondTheLimitIsRefusedAndOneAtItPasses)
{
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
    darüberMitText.insert(darüberMitText.find("</b>"), "x");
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
            lesbar = !r.failed();
        }
        EXPECT_EQ(ok, lesbar);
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

TEST_F(XmlTest, ErrorsNameLineColumnAndSourceLine)
{
    const std::string p = write("z.xml", "<r>\n<a>x</b>\n</r>\n");
    xml::Prolog prolog;
    long n = 0;
    xml::ParseError e;
    ASSERT_FALSE(xml::checkFile(p, prolog, n, e));
    EXPECT_EQ(e.line, 2);
    EXPECT_GT(e.column, 0);
    EXPECT_EQ(e.sourceText, "<a>x</b>");
    xml::ParseError missing;
    EXPECT_FALSE(xml::checkFile(p + ".fehlt", prolog, n, missing));
    EXPECT_NE(missing.code, 0);
}

// The same document built with libxml2's tree and saved by it.
std::string savedByTree(const std::string& templ, const std::vector<std::pair<std::string, std::string>>& leaves,
                        const std::string& out)
{
    xmlDocPtr doc = xmlReadFile(templ.c_str(), nullptr, XML_PARSE_NONET);
    xmlNodePtr root = xmlDocGetRootElement(doc);
    xmlNodePtr a = xmlNewChild(root, nullptr, BAD_CAST "Adresse", nullptr);
    for (const auto& [n, v] : leaves) {
        xmlNodePtr e = xmlNewChild(a, nullptr, BAD_CAST n.c_str(), nullptr);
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
    xml::Writer w(out, r.prolog());
    w.start("Adresse");
    w.start("Leer");
    w.end();
    w.leaf("Nam1", "M\xC3\xBCller\r\n\"x\"");
    w.finish();
    EXPECT_EQ(read(out), "<?xml version=\"1.0\"?>\n<Primeva Version=\"4.00\"><Adresse><Leer/>"
                         "<Nam1>M\xC3\xBCller&#13;\n\"x\"</Nam1></Adresse></Primeva>\n");
}

TEST_F(XmlTest, AWriterIntoAMissingFolderRaises75)
{
    xml::Prolog p;
    p.rootName = "r";
    try {
        xml::Writer w((std::filesystem::path(temp.path()) / "fehlt" / "x.xml").string(), p);
        FAIL() << "no error";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 75);
    }
}

} // namespace
