// The report file (.yq4d): hand-laid files of every version read as their
// layout says, a written report compared byte for byte with the layout and
// read by an independent Python reader, and damaged or foreign files
// refused with the file and the offset named.
#include "diagnostics/DiagvelDoc.h"
#include "diagnostics/ReportArchive.h"
#include "platform/base/Error.h"
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace diagnostics;

// The layout's pieces, written by hand (not by the code under test).
struct Bytes {
    // Raw bytes, not text: the string may hold NUL bytes, and whole blocks are joined by appending
    // one b to another.
    std::string b;
    // Puts the low byte first, so 5 becomes 05 00 00 00. The value goes through an unsigned type
    // before the shift, which keeps negative counts well defined: -1 becomes FF FF FF FF.
    Bytes& i32(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    // Low byte first as well. A component's location is the one field here that takes two bytes
    // instead of four.
    Bytes& i16(std::int16_t v)
    {
        b += static_cast<char>(static_cast<std::uint16_t>(v) & 0xFF);
        b += static_cast<char>(static_cast<std::uint16_t>(v) >> 8);
        return *this;
    }
    Bytes& u8(int v)
    {
        b += static_cast<char>(v);
        return *this;
    }
    // A short text: one prefix byte, ANSI characters.
    Bytes& t(const std::string& ansi)
    {
        // One prefix byte is enough only up to 254 characters, because 0xFF introduces the longer
        // length forms. A longer text passed here would give a broken file, so keep the hand-laid
        // texts short.
        b += static_cast<char>(ansi.size());
        b += ansi;
        return *this;
    }
};

// Fields 1 to 17 with recognisable texts.
Bytes head(std::int32_t version)
{
    // The version is field 2 and fifteen texts follow it. Fields 3, 4, 6 and 13 ("r3", "r4", "r6",
    // "r13") are the reserved ones, filled here so that a test can see them come back empty after
    // Store().
    Bytes f;
    f.t("YQD V001").i32(version).t("r3").t("r4").t("5A3F").t("r6").t("Debian GNU/Linux 12").t("Version 6.1 x (Build 0)");
    f.t("PID").t("Zelm").t("Owner").t("/usr/lib").t("r13").t("anna").t("firefox.desktop").t("- R\n").t("Datum: x");
    return f;
}

// One product record of version p with one DLL component.
void product(Bytes& f, std::int32_t p, const std::string& name)
{
    // The record begins with its own version p, independent of the file's version, and then eleven
    // texts, of which the product name is the seventh.
    f.i32(p).t("/d/").t("").t("Korvane").t("/e/").t("     {HKLM}").t("4.0.0.12").t(name).t("/m/").t("").t("/t/").t("");
    // The installed flag and the size text stand in front of the optional comment.
    f.i32(1).t("1.0 KB");
    if (p > 3)
        f.t("Tracing Aktiv");
    // The component count; the single component follows directly.
    f.i32(1);
    f.i32(0).i32(1).i32(0x00010002).i32(0x00030004).i32(1).i16(1);
    f.t("").t("Utilor.DLL").t("/e/Utilor.DLL").t("1.2.3.4").t("1.2.3.4").t("Ok");
}

// Lays one printer and its driver without the count in front, which the caller has to write. The
// printer part ends with the status text "Drucker ist bereit"; the five texts after it belong to
// the driver.
void printer(Bytes& f)
{
    f.t("Standard-Drucker; Lokaler Drucker; ").i32(0x44).u8(1).t("HP LaserJet").u8(0).t("usb://HP").t("Buero");
    f.t("Lokal").i32(0).t("Drucker ist bereit").t("HP LaserJet").t("/etc/cups/ppd/Buero.ppd").t("Linux x86_64");
    f.t("English; ").t("1.1; ");
}

// Fields 21 to 27, which depend on the file version: nothing up to version 3, six texts in version
// 4, and the .NET text as a seventh from version 5 on.
Bytes tail(std::int32_t version)
{
    Bytes f;
    // \xD6 is the single ANSI byte for Ö. The escape ends there because the following s is no hex
    // digit.
    if (version > 3)
        f.t("1024 x 768, 32 bpp (kleine Schriftarten)").t("dd.mm.yyyy").t("d. mmmm yyyy").t("hh:mm:ss")
            .t("123.456.789,00").t("Deutsch (\xD6sterreich)");
    if (version >= 5)
        f.t("n.a.");
    return f;
}

// Joins the pieces in file order: head, product count, product, printer count, printer, tail. The
// two versions are separate parameters so that a new file can carry an old product record and the
// other way round.
std::string file(std::int32_t version, std::int32_t productVersion = 4)
{
    Bytes f = head(version);
    f.i32(1);
    product(f, productVersion, "Korvane");
    f.i32(1);
    printer(f);
    f.b += tail(version).b;
    return f.b;
}

// Compares the loaded fields with literals, so that two neighbouring fields swapped in the reader
// show up as wrong texts.
TEST(ReportFile, HandLaidVersion5FileReadsEveryField)
{
    CDiagvelDoc doc;
    ASSERT_TRUE(doc.Load(file(5), "a.yq4d"));
    EXPECT_EQ(doc.m_strVolumeSerial, "5A3F");
    EXPECT_EQ(doc.m_strOSName, "Debian GNU/Linux 12");
    EXPECT_EQ(doc.m_strSystemDirectory, "/usr/lib");
    EXPECT_EQ(doc.m_strUserName, "anna");
    EXPECT_EQ(doc.m_strRemarks, "- R\n");
    EXPECT_EQ(doc.m_strLanguage, "Deutsch (Österreich)"); // ANSI in the file, UTF-8 in memory
    EXPECT_EQ(doc.m_strDotNetVersions, "n.a.");
    ASSERT_EQ(doc.m_products.size(), 1u);
    // The ASSERT before this line stops the test on an empty list, so the index is valid.
    const CProduct& p = *doc.m_products[0];
    EXPECT_EQ(p.m_strName, "Korvane");
    EXPECT_EQ(p.m_strExeFolderState, "     {HKLM}");
    EXPECT_EQ(p.m_strComment, "Tracing Aktiv");
    EXPECT_TRUE(p.IsInstalled());
    EXPECT_FALSE(p.m_versionBound); // a loaded product reads no versions
    ASSERT_EQ(p.m_components.size(), 1u);
    const ComponentEntry& e = p.m_components[0];
    EXPECT_TRUE(e.registrable);
    EXPECT_FALSE(e.faulty);
    // The halves must arrive unchanged as 32-bit numbers; a swapped byte order or a swapped pair
    // would fail here or on the next line.
    EXPECT_EQ(e.versionHigh, 0x00010002u);
    EXPECT_EQ(e.versionLow, 0x00030004u);
    EXPECT_EQ(e.kind, ckDll);
    EXPECT_EQ(e.location, clExeFolder);
    EXPECT_EQ(e.foundPath, "/e/Utilor.DLL");
    EXPECT_EQ(e.status, "Ok");
    ASSERT_EQ(doc.m_printers.GetCount(), 1);
    EXPECT_EQ(doc.m_printers.GetPrinter(0)->attributes, 0x44u);
    EXPECT_EQ(doc.m_printers.GetPrinter(0)->isDefault, 1);
    // The name comes from the text behind the port, not from the driver name that precedes both.
    EXPECT_EQ(doc.m_printers.GetPrinter(0)->printerName, "Buero");
    EXPECT_EQ(doc.m_printers.GetDriver(0)->languageText, "English; ");
    EXPECT_EQ(doc.m_printers.GetDriver(0)->versionText, "1.1; ");
    // The title is the name handed to Load, not something stored in the file.
    EXPECT_EQ(doc.m_title, "a.yq4d");
}

TEST(ReportFile, OlderVersionsReadAsTheirLayoutSays)
{
    // hasDisplay stands for the whole group of fields 21 to 26, which a file either has or lacks
    // as a block.
    struct Case {
        std::int32_t version;
        std::int32_t productVersion;
        bool hasDisplay;
        const char* dotNet;
        const char* comment;
    };
    const Case cases[] = {
        {5, 4, true, "n.a.", "Tracing Aktiv"},
        {4, 4, true, "n.a.", "Tracing Aktiv"}, // no field 27: "n.a." all the same
        {3, 4, false, "n.a.", "Tracing Aktiv"}, // ends after the printer block
        {5, 3, true, "n.a.", ""},              // a product record without comment
        {1, 1, false, "n.a.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + "/" + std::to_string(c.productVersion));
        CDiagvelDoc doc;
        ASSERT_TRUE(doc.Load(file(c.version, c.productVersion), "alt.yq4d"));
        // Fields that the version lacks stay empty, unlike the .NET text, which is filled with
        // "n.a.".
        EXPECT_EQ(doc.m_strDisplay.empty(), !c.hasDisplay);
        EXPECT_EQ(doc.m_strShortDateFormat.empty(), !c.hasDisplay);
        EXPECT_EQ(doc.m_strDotNetVersions, c.dotNet);
        ASSERT_EQ(doc.m_products.size(), 1u);
        EXPECT_EQ(doc.m_products[0]->m_strComment, c.comment);
        // The status is the last text of a component. It reads "Ok" only if the reader skipped the
        // missing comment of an old record without losing its place.
        EXPECT_EQ(doc.m_products[0]->m_components.at(0).status, "Ok");
    }
    // A version 5 file with a real .NET text keeps it.
    Bytes f = head(5);
    // No products and no printers. tail(4) then supplies fields 21 to 26 without field 27, which
    // is appended by hand with a real version list.
    f.i32(0).i32(-1);
    f.b += tail(4).b;
    f.t("1.0; 1.1");
    CDiagvelDoc doc;
    ASSERT_TRUE(doc.Load(f.b, "net.yq4d"));
    EXPECT_EQ(doc.m_strDotNetVersions, "1.0; 1.1");
}

TEST(ReportFile, PrinterCountOfMinusOneOrZeroEndsTheBlock)
{
    // Zero and negative counts have the same meaning: no printer records follow, and the next byte
    // already belongs to field 21.
    for (std::int32_t k : {-1, 0, -7}) {
        SCOPED_TRACE(k);
        Bytes f = head(5);
        f.i32(0).i32(k);
        f.b += tail(5).b;
        CDiagvelDoc doc;
        ASSERT_TRUE(doc.Load(f.b, "p.yq4d"));
        // An empty printer list reports -1, not 0, so code that tests GetCount() for zero would
        // miss it.
        EXPECT_EQ(doc.m_printers.GetCount(), -1);
        EXPECT_TRUE(doc.m_products.empty());
        // The language is the sixth text after the printer count, so a correct value shows that
        // reading went on at the right byte.
        EXPECT_EQ(doc.m_strLanguage, "Deutsch (Österreich)");
    }
}

TEST(ReportFile, WrittenReportMatchesTheLayoutByteForByte)
{
    CDiagvelDoc doc;
    ASSERT_TRUE(doc.Load(file(5), "a.yq4d"));
    // The reserved texts come back empty when written.
    Bytes f;
    f.t("YQD V001").i32(5).t("").t("").t("5A3F").t("").t("Debian GNU/Linux 12").t("Version 6.1 x (Build 0)");
    f.t("PID").t("Zelm").t("Owner").t("/usr/lib").t("").t("anna").t("firefox.desktop").t("- R\n").t("Datum: x");
    f.i32(1);
    product(f, 4, "Korvane");
    f.i32(1);
    printer(f);
    f.b += tail(5).b;
    EXPECT_EQ(doc.Store(), f.b);
    // An empty printer list is written as -1.
    CDiagvelDoc empty;
    // A fresh document comes to 43 bytes: 9 for the header text, 4 for the version, 15 empty texts
    // of one byte, 8 for the two counts and 7 more empty texts.
    const std::string bytes = empty.Store();
    Bytes e;
    e.t("YQD V001").i32(5);
    for (int i = 3; i <= 17; ++i)
        e.t("");
    e.i32(0).i32(-1);
    for (int i = 21; i <= 27; ++i)
        e.t("");
    EXPECT_EQ(bytes, e.b);
    // Checks the start against literal bytes, independently of the Bytes helper. The length 13
    // must be given because the literal contains NUL bytes.
    EXPECT_EQ(bytes.substr(0, 13), std::string("\x08YQD V001\x05\x00\x00\x00", 13));
}

// Up to 254 characters the prefix is one byte. From 255 on it is FF and a 16-bit length, so 300
// (0x012C) gives FF 2C 01. From 0xFFFE on, FF FF FF and a 32-bit length follow. 0xFFFE itself
// cannot use the 16-bit form, since FF FE FF marks a wide text.
TEST(ReportFile, TextLengthPrefixesTakeTheirThreeForms)
{
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    const Case cases[] = {
        {0, std::string("\x00", 1)},
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {300, std::string("\xFF\x2C\x01", 3)},
        {0xFFFD, "\xFF\xFD\xFF"},
        {0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
        {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        ArchiveWriter w;
        w.writeText(std::string(c.length, 'x'));
        // The total size is checked first, which also makes sure the prefix compared below is
        // complete.
        ASSERT_EQ(w.bytes().size(), c.prefix.size() + c.length);
        EXPECT_EQ(w.bytes().substr(0, c.prefix.size()), c.prefix);
        ArchiveReader r(w.bytes(), "t");
        EXPECT_EQ(r.readText(), std::string(c.length, 'x'));
        // Nothing may be left over, otherwise the next field would start at the wrong byte.
        EXPECT_EQ(r.remaining(), 0u);
    }
}

TEST(ReportFile, WideTextsAreReadAsAnsi)
{
    // "Öl€" and a character outside the code page, as UTF-16LE.
    const std::string wide = std::string("\xFF\xFE\xFF\x04\xD6\x00l\x00\xAC\x20\x3A\x04", 12);
    // FF FE FF marks the wide text, and the length after it counts 16-bit units, not bytes: 4
    // units take 8 bytes.
    ArchiveReader r(wide, "w");
    // U+043A has no place in the code page and becomes a question mark instead of making the read
    // fail.
    EXPECT_EQ(r.readText(), "Öl€?");
    EXPECT_EQ(r.remaining(), 0u);
    // A wide text with the 16-bit length form.
    std::string longer = std::string("\xFF\xFE\xFF\xFF\x2C\x01", 6);
    // 300 units match the length 2C 01 (0x012C). Each unit is given with its length 2 because its
    // second byte is NUL.
    for (int i = 0; i < 300; ++i)
        longer += std::string("a\0", 2);
    ArchiveReader r2(longer, "w");
    EXPECT_EQ(r2.readText(), std::string(300, 'a'));
}

// Where each kind of damage is found.
TEST(ReportFile, DamagedFilesAreRefusedNamingFileAndOffset)
{
    const std::string good = file(5);
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t offset;
    };
    std::string hugeCount = head(5).b;
    // The expected offset is where the damaged field starts, not where the bytes run out. The same
    // holds for the other cases.
    const std::size_t countAt = hugeCount.size();
    // 0x7FFFFFFF products with no byte behind the count. The count itself must be refused, before
    // it is used to reserve memory or to loop.
    hugeCount += std::string("\xFF\xFF\xFF\x7F", 4);
    std::string hugeText = head(5).b;
    // 9 is the prefix byte plus the 8 characters of the last text in head(); changing that text
    // means changing this number.
    const std::size_t textAt = hugeText.size() - 9; // the date text "Datum: x"
    // The 32-bit form with 0xFFFFFFF0 characters. A check that adds this length to the position in
    // 32 bits would wrap round and pass.
    hugeText = hugeText.substr(0, textAt) + std::string("\xFF\xFF\xFF\xF0\xFF\xFF\xFF", 7);
    // 13 is the length of "Tracing Aktiv"; the component count follows directly behind the
    // comment.
    std::string hugeComponents = good.substr(0, good.find("Tracing Aktiv") + 13);
    const std::size_t componentsAt = hugeComponents.size();
    // 65536 components, a harmless looking number that still cannot fit into the bytes left.
    hugeComponents += std::string("\x00\x00\x01\x00", 4);
    // A wide text with 0x7F000000 units. Doubled to bytes that is 0xFE000000, more than a signed
    // 32-bit number holds.
    std::string hugeWide = head(5).b.substr(0, textAt) + std::string("\xFF\xFE\xFF\xFF\xFF\xFF\x00\x00\x00\x7F", 10);
    // In the second case the file ends right after the prefix at 19: header 0 to 8, version 9 to
    // 12, "r3" from 13, "r4" from 16. The 5 in the third case is the printer count plus one prefix
    // byte, in the fourth the prefix plus "n.a.".
    const Case cases[] = {
        {"cut inside the version", good.substr(0, 11), 9},
        {"cut inside a text", good.substr(0, 20), 19},
        {"cut before the printer block", good.substr(0, good.find("Standard-Drucker") - 5), good.find("Standard-Drucker") - 5},
        {"cut in the last text", good.substr(0, good.size() - 2), good.size() - 5},
        {"product count beyond the file", hugeCount, countAt},
        {"text length beyond the file", hugeText, textAt},
        {"component count beyond the file", hugeComponents, componentsAt},
        {"wide text beyond the file", hugeWide, textAt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDiagvelDoc doc;
        // A value that does not occur in the file, so that a partly applied read would be noticed.
        doc.m_strOSName = "vorher";
        try {
            doc.Load(c.bytes, "Diagvel-Protokoll.YQ4D");
            ADD_FAILURE() << "read without error";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 57);
            EXPECT_EQ(e.description(), "Unerwartetes Dateiformat.");
            EXPECT_NE(e.context().find("'Diagvel-Protokoll.YQ4D'"), std::string::npos) << e.context();
            if (c.offset != 0) {
                // The colon belongs to the search text; without it, offset 9 would also be found
                // in "Offset 97".
                EXPECT_NE(e.context().find("Offset " + std::to_string(c.offset) + ":"), std::string::npos)
                    << e.context();
            }
        }
        EXPECT_EQ(doc.m_strOSName, "vorher"); // a failed read changes nothing
    }
}

// A header that does not match makes Load return false, whereas damage behind a valid header
// throws.
TEST(ReportFile, ForeignHeaderIsRefusedAndTheReportStays)
{
    const std::string good = file(5);
    // The header takes 9 bytes, so substr(9) keeps the rest of a good file. The second case shows
    // that upper and lower case count. The last two are too short to hold a header, and they too
    // give false, not an exception.
    const std::string cases[] = {
        "\x08YQD V002" + good.substr(9),
        "\x08yqd v001" + good.substr(9),
        "\x07YQD V00" + good.substr(9),
        "",
        "\x09YQD V001",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 9));
        CDiagvelDoc doc;
        doc.m_strOSName = "vorher";
        EXPECT_FALSE(doc.Load(bytes, "fremd.yq4d"));
        EXPECT_EQ(doc.m_strOSName, "vorher");
    }
}

// A reader written from the layout alone, in another language, reads what
// this program writes.
TEST(ReportFile, PythonReaderOfTheLayoutReadsAWrittenReport)
{
    CDiagvelDoc doc;
    ASSERT_TRUE(doc.Load(file(5), "a.yq4d"));
    // 301 characters push the remarks past the one-byte prefix, so the Python reader has to follow
    // the 16-bit form too.
    doc.m_strRemarks = std::string(300, 'r') + "\n";
    // This entry is expected to come back marked as faulty, with version 0 and the name
    // "Fehlerhafter Eintrag!", which covers the faulty flag in the written file.
    doc.m_products[0]->m_components.push_back(ParseComponentEntry("X.OCX|1.0.0.0|FALSE|OCX|3"));
    base::test::TempFolder temp("diagpy");
    const std::string report = temp / "r.yq4d";
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // Python opens the file.
    std::ofstream(report, std::ios::binary) << doc.Store();
    const std::string script = temp / "reader.py";
    std::ofstream(script) << R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
pos = 0
def take(n):
    global pos
    if pos + n > len(data): raise SystemExit('short at %d' % pos)
    pos += n
    return data[pos - n:pos]
def i32(): return struct.unpack('<i', take(4))[0]
def u32(): return struct.unpack('<I', take(4))[0]
def i16(): return struct.unpack('<h', take(2))[0]
def u8(): return take(1)[0]
def text():
    n = u8()
    if n == 0xFF:
        n = struct.unpack('<H', take(2))[0]
        if n == 0xFFFF: n = u32()
    return take(n).decode('cp1252')
out = []
out.append(text()); v = i32(); out.append(str(v))
doc = [text() for _ in range(15)]
out += [doc[2], doc[4], doc[13]]
n = i32()
for _ in range(n):
    p = i32(); t = [text() for _ in range(11)]; inst = i32(); size = text()
    comment = text() if p > 3 else ''
    out += [t[6], str(inst), size, comment]
    for _ in range(i32()):
        faulty = i32(); reg = i32(); hi = u32(); lo = u32(); kind = i32(); loc = i16()
        ct = [text() for _ in range(6)]
        out.append('%d %d %x %x %d %d %s %s' % (faulty, reg, hi, lo, kind, loc, ct[1], ct[5]))
k = i32()
for _ in range(max(k, 0)):
    at = text(); attrs = i32(); default = u8(); drv = text(); broken = u8()
    port = text(); name = text(); server = text(); status = i32(); st = text()
    d = [text() for _ in range(5)]
    out.append('%s %x %d %s %s' % (name, attrs, default, server, d[1]))
out += [text() for _ in range(7)]
if pos != len(data): raise SystemExit('trailing bytes at %d' % pos)
print('\n'.join(out))
)PY";
    // The fixed output encoding makes the umlauts comparable whatever the locale, and 2>&1 puts
    // Python's error messages into out, where the assertion on rc shows them.
    FILE* p = ::popen(("PYTHONIOENCODING=utf-8 /usr/bin/python3 " + script + " " + report + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    std::size_t got;
    // Reads until the end of the output before pclose, so the script cannot block on a full pipe.
    while ((got = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, got);
    // The script ends with SystemExit and a message when bytes are missing or left over, which
    // gives a status other than 0.
    const int rc = ::pclose(p);
    ASSERT_EQ(rc, 0) << out;
    // The remarks end with their own line feed and join adds another, hence the empty line. The
    // version halves and printer attributes are printed in hex: 10002 is 0x00010002.
    const std::string expected = std::string("YQD V001\n5\n5A3F\nDebian GNU/Linux 12\n") + std::string(300, 'r') +
                                 "\n\nKorvane\n1\n1.0 KB\nTracing Aktiv\n"
                                 "0 1 10002 30004 1 1 Utilor.DLL Ok\n"
                                 "1 0 0 0 2 3 Fehlerhafter Eintrag! \n"
                                 "Buero 44 1 Lokal /etc/cups/ppd/Buero.ppd\n"
                                 "1024 x 768, 32 bpp (kleine Schriftarten)\ndd.mm.yyyy\nd. mmmm yyyy\nhh:mm:ss\n"
                                 "123.456.789,00\nDeutsch (Österreich)\nn.a.\n";
    EXPECT_EQ(out, expected);
}

} // namespace
