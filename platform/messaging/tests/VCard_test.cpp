// vCards written here and read by python3-vobject, and hand-made cards of
// both versions read here.
#include "platform/messaging/VCard.h"

#include "platform/base/testing/PeerProcess.h"
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

namespace messaging {
namespace {

Contact huber()
{
    Contact c;
    c.uid = "urn:uuid:5f2c1e9a-0000-4000-8000-000000000001";
    c.formattedName = "Ing. Anna Huber";
    c.familyName = "Huber";
    c.givenName = "Anna";
    c.nickname = "Anni";
    c.organization = "Bau; Söhne, GmbH";
    c.street = "Hauptstraße 1";
    c.locality = "Graz";
    c.postalCode = "8010";
    c.country = "AT";
    c.workPhone = "+43 316 1234";
    c.homePhone = "+43 664 5678";
    c.fax = "+43 316 1235";
    c.email = "anna@bau.test";
    c.url = "https://bau.test/a?b=1&c=2";
    c.note = "Zeile 1\r\nEMAIL:evil@x.test\\";
    c.vatNumber = "ATU12345678";
    return c;
}

TEST(VCard, WrittenCardsReadByVobjectInBothVersions)
{
    for (const bool v4 : {true, false}) {
        SCOPED_TRACE(v4 ? "4.0" : "3.0");
        base::test::TempFolder tmp;
        base::test::writeFile(tmp / "c.vcf", writeVCard(huber(), v4));
        const std::string fields =
            base::test::commandOutput("/usr/bin/python3 " + std::string(CUSTRA_TEST_DATA) + "/read_vcard.py " + (tmp / "c.vcf"));
        EXPECT_EQ(std::string("VERSION[]=") + (v4 ? "4.0" : "3.0") + "\n"
                  "UID[]=urn:uuid:5f2c1e9a-0000-4000-8000-000000000001\n"
                  "FN[]=Ing. Anna Huber\n"
                  "N[]=Huber|Anna\n"
                  "NICKNAME[]=Anni\n"
                  "ORG[]=Bau; Söhne, GmbH\n"
                  "ADR[work]=Hauptstraße 1|Graz|8010|AT\n"
                  "TEL[work,voice]=+43 316 1234\n"
                  "TEL[home,voice]=+43 664 5678\n"
                  "TEL[work,fax]=+43 316 1235\n"
                  "EMAIL[" + (v4 ? "work" : "internet") + "]=anna@bau.test\n"
                  "URL[]=https://bau.test/a?b=1&c=2\n"
                  "NOTE[]=Zeile 1\\nEMAIL:evil@x.test\\\n"
                  "X-VAT-NUMBER[]=ATU12345678\n",
                  fields);
        Contact back;
        ASSERT_TRUE(readVCard(writeVCard(huber(), v4), back));
        Contact expected = huber();
        expected.note = "Zeile 1\nEMAIL:evil@x.test\\";  // a line break reads back as LF
        EXPECT_EQ(expected.note, back.note);
        EXPECT_EQ(expected.organization, back.organization);
        EXPECT_EQ(expected.street, back.street);
        EXPECT_EQ(expected.fax, back.fax);
        EXPECT_EQ(expected.homePhone, back.homePhone);
        EXPECT_EQ(expected.workPhone, back.workPhone);
        EXPECT_EQ(expected.email, back.email);
        EXPECT_EQ(expected.url, back.url);
        EXPECT_EQ(expected.vatNumber, back.vatNumber);
    }
}

TEST(VCard, LongLinesAreFoldedWithoutCuttingACharacter)
{
    Contact c;
    c.formattedName = "X";
    for (int i = 0; i < 100; ++i)
        c.note += "ä";
    const std::string card = writeVCard(c);
    size_t start = 0;
    while (start < card.size()) {
        const size_t end = card.find("\r\n", start);
        ASSERT_NE(std::string::npos, end);
        EXPECT_LE(end - start, 75u);
        if (end + 2 < card.size() && card[end + 2] == ' ') {
            EXPECT_NE(0x80, static_cast<unsigned char>(card[end + 3]) & 0xC0);  // a character's first byte
        }
        start = end + 2;
    }
    Contact back;
    ASSERT_TRUE(readVCard(card, back));
    EXPECT_EQ(c.note, back.note);
}

TEST(VCard, HandMadeCardsOfOtherWritersAreRead)
{
    // 3.0 with a group prefix, bare types, lower-case names, a folded line
    // and LF line ends; 4.0 with tel: URIs and quoted type lists.
    const std::string v3 =
        "BEGIN:VCARD\nVERSION:3.0\nitem1.FN:Max Mu\n ster\nn:Muster;Max;;;\nTEL;WORK;FAX:01 2\n"
        "TEL;TYPE=HOME:03 4\nTEL:05 6\nADR;TYPE=HOME:;;Heim 1;Linz;;4020;AT\nX-UNKNOWN:x\n"
        "NOTE:a\\,b\\;c\\nd\nEND:VCARD\n";
    Contact c;
    ASSERT_TRUE(readVCard(v3, c));
    EXPECT_EQ("Max Muster", c.formattedName);
    EXPECT_EQ("Muster", c.familyName);
    EXPECT_EQ("Max", c.givenName);
    EXPECT_EQ("01 2", c.fax);
    EXPECT_EQ("03 4", c.homePhone);
    EXPECT_EQ("05 6", c.workPhone);
    EXPECT_EQ("Heim 1", c.street);  // no work address: the first one
    EXPECT_EQ("4020", c.postalCode);
    EXPECT_EQ("a,b;c\nd", c.note);

    const std::string v4 =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Eva\r\nADR;TYPE=home:;;Heim;A;;1;AT\r\nADR;TYPE=work:;;Amt 2;Wien;;1010;AT\r\n"
        "TEL;VALUE=uri;TYPE=\"work,voice\":tel:+43-1-2\r\nEND:VCARD\r\n";
    ASSERT_TRUE(readVCard(v4, c));
    EXPECT_EQ("Eva", c.formattedName);
    EXPECT_EQ("Amt 2", c.street);  // the work address wins
    EXPECT_EQ("Wien", c.locality);
    EXPECT_EQ("+43-1-2", c.workPhone);
    EXPECT_EQ("", c.fax);

    // Google's and Outlook's 3.0 put a flat or a c/o into the extended
    // address: it stays with the street, behind it.
    const struct {
        const char* adr;
        const char* street;
    } rows[] = {
        {"ADR;TYPE=WORK:;Top 5;Hauptstraße 1;Graz;;8010;Österreich", "Hauptstraße 1, Top 5"},
        {"ADR;TYPE=WORK:;c/o Bau Huber\\, 2. Stock;;Graz;;8010;", "c/o Bau Huber, 2. Stock"},
        {"ADR;TYPE=WORK:Postfach 7;;Hauptstraße 1;Graz;;8010;", "Hauptstraße 1"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.adr);
        Contact g;
        ASSERT_TRUE(readVCard(std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:x\r\n") + r.adr + "\r\nEND:VCARD\r\n", g));
        EXPECT_EQ(g.street, r.street);
        EXPECT_EQ(g.locality, "Graz");
        EXPECT_EQ(g.postalCode, "8010");
    }
}

TEST(VCard, ACardWithAByteOrderMarkInFrontIsRead)
{
    const std::string card = "\xEF\xBB\xBF" "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jörg Weiß\r\nN:Weiß;Jörg;;;\r\n"
                             "EMAIL:j.weiss@bau.test\r\nEND:VCARD\r\n";
    Contact c;
    ASSERT_TRUE(readVCard(card, c));
    EXPECT_EQ("Jörg Weiß", c.formattedName);
    EXPECT_EQ("Weiß", c.familyName);
    EXPECT_EQ("j.weiss@bau.test", c.email);
}

TEST(VCard, TextsThatAreNoCardAreRefused)
{
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"no end", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\n"},
        {"version 2.1", "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:A\r\nEND:VCARD\r\n"},
        {"no version", "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\n"},
        {"no begin", "VERSION:4.0\r\nFN:A\r\nEND:VCARD\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Contact contact;
        contact.formattedName = "unverändert";
        EXPECT_FALSE(readVCard(c.text, contact));
        EXPECT_EQ("unverändert", contact.formattedName);
    }
}

}  // namespace
}  // namespace messaging
