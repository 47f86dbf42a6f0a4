// vCards written here and read by python3-vobject, and hand-made cards of
// both versions read here.
#include "platform/messaging/VCard.h"

#include "platform/base/testing/PeerProcess.h"
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

namespace messaging {
namespace {

// The shared fixture of the write tests. Its values carry the characters a writer must escape or
// leave alone: a semicolon and a comma in the organization, an ampersand and an equals sign in the
// URL, non-ASCII letters in the street.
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
    // The text after the line break looks like a property line of its own, and the note ends in a
    // backslash. Both must stay inside NOTE: if the line break went out raw, a reader would see a
    // second EMAIL, and an unescaped backslash would spoil the end of the value.
    c.note = "Zeile 1\r\nEMAIL:evil@x.test\\";
    c.vatNumber = "ATU12345678";
    return c;
}

TEST(VCard, WrittenCardsReadByVobjectInBothVersions)
{
    // One pass per written version. The trace names the version in a failure, and each pass has
    // its own folder, so a file of the 4.0 pass cannot be read in the 3.0 pass.
    for (const bool v4 : {true, false}) {
        SCOPED_TRACE(v4 ? "4.0" : "3.0");
        base::test::TempFolder tmp;
        base::test::writeFile(tmp / "c.vcf", writeVCard(huber(), v4));
        const std::string fields =
            base::test::commandOutput("/usr/bin/python3 " + std::string(CUSTRA_TEST_DATA) + "/read_vcard.py " + (tmp / "c.vcf"));
        // The script prints one line per property as NAME[types]=value, with structured values
        // joined by a bar, so N gives "Huber|Anna". Values arrive unescaped: the semicolon and
        // comma of ORG stand bare. The line break of the note is printed as a backslash and an n,
        // to keep one property on one line. Apart from VERSION, the two versions differ here only
        // in the type of EMAIL: work in 4.0, internet in 3.0.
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
        // The second half sends the same contact through this library's own reader. ASSERT is used
        // because the comparisons below mean nothing when the card was refused.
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
    // The note is 100 times a two-byte character, 200 bytes, so it cannot fit on one line and the
    // writer has to fold it.
    Contact c;
    c.formattedName = "X";
    for (int i = 0; i < 100; ++i)
        c.note += "ä";
    const std::string card = writeVCard(c);
    size_t start = 0;
    while (start < card.size()) {
        const size_t end = card.find("\r\n", start);
        // Each line, the last one included, must end in CRLF. The ASSERT also guards the loop:
        // going on from npos would give a senseless next start.
        ASSERT_NE(std::string::npos, end);
        // The limit is 75 bytes, not characters, and does not count the line break. The leading
        // space of a continuation line does count, since start stands on it.
        EXPECT_LE(end - start, 75u);
        // A line that begins with a space continues the one before it, so the byte after the space
        // is the first one behind the cut. UTF-8 continuation bytes have 10 as their top bits: "ä"
        // is C3 A4, where C3 & C0 gives C0 and passes, while A4 & C0 gives 80 and would show a cut
        // inside the character.
        if (end + 2 < card.size() && card[end + 2] == ' ') {
            EXPECT_NE(0x80, static_cast<unsigned char>(card[end + 3]) & 0xC0);  // a character's first byte
        }
        start = end + 2;
    }
    // Unfolding has to remove exactly the line break and one space at each fold, or the 100
    // characters do not come back unchanged.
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
    // The fold is a line break plus one space, and both go: "Max Mu" and "ster" join without a
    // gap.
    EXPECT_EQ("Max Muster", c.formattedName);
    EXPECT_EQ("Muster", c.familyName);
    EXPECT_EQ("Max", c.givenName);
    // The number typed WORK and FAX goes to the fax field and does not count as the work phone.
    // That is why the work phone below comes from the TEL line without any type.
    EXPECT_EQ("01 2", c.fax);
    EXPECT_EQ("03 4", c.homePhone);
    EXPECT_EQ("05 6", c.workPhone);
    EXPECT_EQ("Heim 1", c.street);  // no work address: the first one
    EXPECT_EQ("4020", c.postalCode);
    EXPECT_EQ("a,b;c\nd", c.note);

    const std::string v4 =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Eva\r\nADR;TYPE=home:;;Heim;A;;1;AT\r\nADR;TYPE=work:;;Amt 2;Wien;;1010;AT\r\n"
        "TEL;VALUE=uri;TYPE=\"work,voice\":tel:+43-1-2\r\nEND:VCARD\r\n";
    // The contact still holds the values of the 3.0 card on purpose: the empty fax checked below
    // shows that a successful read starts afresh and does not merge into what was there.
    ASSERT_TRUE(readVCard(v4, c));
    EXPECT_EQ("Eva", c.formattedName);
    EXPECT_EQ("Amt 2", c.street);  // the work address wins
    EXPECT_EQ("Wien", c.locality);
    // The scheme "tel:" is taken off and the rest is kept as written, hyphens included. The quoted
    // list "work,voice" counts as two types.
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
    // Row by row: with both parts present the extended address follows the street after a comma
    // and a space; with an empty street it stands alone, without a separator; the post office box
    // of the third row does not reach the street. Locality and postal code must be unaffected in
    // each row.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.adr);
        Contact g;
        ASSERT_TRUE(readVCard(std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:x\r\n") + r.adr + "\r\nEND:VCARD\r\n", g));
        EXPECT_EQ(g.street, r.street);
        EXPECT_EQ(g.locality, "Graz");
        EXPECT_EQ(g.postalCode, "8010");
    }
}

TEST(VCard, ACardWithoutVersionIsReadAsTheOthers)
{
    // As Evolution wrote them.
    Contact c;
    // INTERNET stands here as a bare type without "TYPE=", and the address must still be found.
    ASSERT_TRUE(readVCard("BEGIN:VCARD\nUID:simple-1\nFN:Foo Bar\nEMAIL;INTERNET:foo.bar@example.org\nEND:VCARD\n", c));
    EXPECT_EQ(c.formattedName, "Foo Bar");
    EXPECT_EQ(c.email, "foo.bar@example.org");
}

TEST(VCard, ACardWithAByteOrderMarkInFrontIsRead)
{
    // The literal is split after the mark because a hex escape takes in all hex digits that
    // follow: the B and E of BEGIN would otherwise become part of the last escape.
    const std::string card = "\xEF\xBB\xBF" "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jörg Weiß\r\nN:Weiß;Jörg;;;\r\n"
                             "EMAIL:j.weiss@bau.test\r\nEND:VCARD\r\n";
    Contact c;
    ASSERT_TRUE(readVCard(card, c));
    // The name is checked along with the first property so that a mark which only spoils the BEGIN
    // line cannot go unnoticed.
    EXPECT_EQ("Jörg Weiß", c.formattedName);
    EXPECT_EQ("Weiß", c.familyName);
    EXPECT_EQ("j.weiss@bau.test", c.email);
}

TEST(VCard, TextsThatAreNoCardAreRefused)
{
    // Each of the three non-empty texts has a single defect: a missing END, a version that is not
    // supported, or a missing BEGIN.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"no end", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\n"},
        {"version 1.0", "BEGIN:VCARD\r\nVERSION:1.0\r\nFN:A\r\nEND:VCARD\r\n"},
        {"no begin", "VERSION:4.0\r\nFN:A\r\nEND:VCARD\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Contact contact;
        // The contact is filled beforehand to show that a refused text leaves the caller's data as
        // it was, so a caller may pass a live contact and need not restore it.
        contact.formattedName = "unverändert";
        EXPECT_FALSE(readVCard(c.text, contact));
        EXPECT_EQ("unverändert", contact.formattedName);
    }
}

// Cards of version 2.1 as Outlook, Android and BlackBerry write them.
TEST(VCard, Version21CardsAreReadWithTheirEncodings)
{
    // Each wanted contact is built by a lambda called on the spot. Fields a row does not set stay
    // empty and are compared as well, so a value that lands in the wrong field also fails.
    const struct {
        const char* name;
        std::string card;
        Contact want;  // the fields compared below
    } rows[] = {
        {"Outlook: quoted-printable with soft line breaks, Windows-1252",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=Windows-1252:M\xFCller;J\xFCrgen\r\n"
         "FN;CHARSET=Windows-1252:J\xFCrgen M\xFCller\r\nORG:Bau AG\r\n"
         "TEL;WORK;VOICE:0316 1234\r\nTEL;HOME;VOICE:0316 999\r\nTEL;WORK;FAX:0316 1235\r\n"
         "ADR;WORK;ENCODING=QUOTED-PRINTABLE;CHARSET=Windows-1252:;;Hauptstra=DFe 1=\r\n;Graz;;8010;=D6sterreich\r\n"
         "NOTE;ENCODING=QUOTED-PRINTABLE:Tor 3=0D=0ABitte l=\r\nauten\r\n"
         "EMAIL;PREF;INTERNET:j@bau.test\r\nEND:VCARD\r\n",
         [] {
             Contact c;
             c.familyName = "Müller";
             // The byte FC stands raw in the card, without quoted-printable; CHARSET=Windows-1252
             // alone makes it "ü".
             c.givenName = "Jürgen";
             c.formattedName = "Jürgen Müller";
             c.organization = "Bau AG";
             c.workPhone = "0316 1234";
             c.homePhone = "0316 999";
             c.fax = "0316 1235";
             // "=DF" decodes to the Windows-1252 byte for "ß". The "=" at the line end is a soft
             // break that vanishes, so the semicolon on the next physical line still separates the
             // street from the locality.
             c.street = "Hauptstraße 1";
             c.locality = "Graz";
             c.postalCode = "8010";
             c.country = "Österreich";
             // "=0D=0A" is an encoded CRLF that belongs to the text and is read as a single LF,
             // whereas the soft break inside "l=" and "auten" leaves nothing behind.
             c.note = "Tor 3\nBitte lauten";
             c.email = "j@bau.test";
             return c;
         }()},
        {"Android: UTF-8 quoted-printable, no FN, a photo in BASE64",
         "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C5=81ukasz;Nowak;;;\n"
         "PHOTO;ENCODING=BASE64;JPEG:/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAP//////////\n"
         " //////////////////8=\n\nTEL;CELL:0664 1\nEND:VCARD\n",
         [] {
             Contact c;
             c.familyName = "Łukasz";
             c.givenName = "Nowak";
             // Without an FN line the name is put together from N, given name first, although N
             // lists the family name first.
             c.formattedName = "Nowak Łukasz";
             // A mobile number fills the work phone when no work number is there. That it is found
             // also shows that the folded photo data and the blank line after it do not upset the
             // reading of the lines below.
             c.workPhone = "0664 1";
             return c;
         }()},
        {"BlackBerry: ISO-8859-1 and Windows-1250",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=ISO-8859-1:Jos\xE9 Weiss\r\n"
         "ORG;CHARSET=WINDOWS-1250;ENCODING=QUOTED-PRINTABLE:=A3=F3d=9F Bud\r\nEND:VCARD\r\n",
         [] {
             Contact c;
             c.formattedName = "José Weiss";
             // The same bytes mean other characters in other code pages: A3, F3 and 9F are "Ł",
             // "ó" and "ź" in Windows-1250, but A3 is a pound sign in ISO-8859-1. The charset must
             // therefore be taken from each property.
             c.organization = "Łódź Bud";
             return c;
         }()},
        {"a soft line break that is folded as well",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:x\r\nNOTE;QUOTED-PRINTABLE;CHARSET=UTF-8:Gr=C3=BC=\r\n =C3=9Fe=\r\n  aus Graz\r\n"
         "END:VCARD\r\n",
         [] {
             Contact c;
             c.formattedName = "x";
             // One space after each soft break belongs to the fold and is dropped. The second
             // break is followed by two, so one remains as the blank before "aus".
             // QUOTED-PRINTABLE stands here without "ENCODING=".
             c.note = "Grüße aus Graz";
             return c;
         }()},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Contact c;
        std::string why;
        // This overload also hands back the reason for a refusal, which is printed when the
        // assertion fails.
        ASSERT_TRUE(readVCard(r.card, c, why)) << why;
        EXPECT_EQ(r.want.familyName, c.familyName);
        EXPECT_EQ(r.want.givenName, c.givenName);
        EXPECT_EQ(r.want.formattedName, c.formattedName);
        EXPECT_EQ(r.want.organization, c.organization);
        EXPECT_EQ(r.want.workPhone, c.workPhone);
        EXPECT_EQ(r.want.homePhone, c.homePhone);
        EXPECT_EQ(r.want.fax, c.fax);
        EXPECT_EQ(r.want.street, c.street);
        EXPECT_EQ(r.want.locality, c.locality);
        EXPECT_EQ(r.want.postalCode, c.postalCode);
        EXPECT_EQ(r.want.country, c.country);
        EXPECT_EQ(r.want.note, c.note);
        EXPECT_EQ(r.want.email, c.email);
        // Written back as before: version 4.0, UTF-8.
        const std::string out = writeVCard(c);
        EXPECT_NE(out.find("VERSION:4.0\r\n"), std::string::npos);
        EXPECT_EQ(out.find("QUOTED-PRINTABLE"), std::string::npos);
    }
}

TEST(VCard, ThePreferredValueIsTakenElseTheFirst)
{
    // Each row gives the property lines of a card and the four values expected from them; an empty
    // string means the field must stay empty.
    const struct {
        const char* name;
        const char* lines;
        const char* work;
        const char* org;
        const char* email;
        const char* street;
    } rows[] = {
        {"two work numbers, the mobile second", "TEL;TYPE=WORK,VOICE:01 1\r\nTEL;TYPE=WORK,CELL:0664 2\r\n", "01 1", "", "",
         ""},
        {"the mobile first", "TEL;TYPE=CELL:0664 2\r\nTEL;TYPE=WORK:01 1\r\n", "01 1", "", "", ""},
        {"PREF=1 on the second", "TEL;TYPE=work:01 1\r\nTEL;TYPE=work;PREF=1:01 2\r\nEMAIL:a@x.test\r\nEMAIL;PREF=1:b@x.test\r\n",
         "01 2", "", "b@x.test", ""},
        {"TYPE=pref (3.0)", "TEL;TYPE=WORK:01 1\r\nTEL;TYPE=WORK,PREF:01 3\r\n", "01 3", "", "", ""},
        {"a bare PREF (2.1)", "TEL;WORK;VOICE:01 1\r\nTEL;WORK;VOICE;PREF:01 4\r\n", "01 4", "", "", ""},
        {"two ORG lines", "ORG:Erste GmbH;Bau\r\nORG:Zweite KG\r\n", "", "Erste GmbH", "", ""},
        {"the preferred ORG", "ORG:Erste GmbH\r\nORG;PREF=1:Zweite KG\r\n", "", "Zweite KG", "", ""},
        {"two work addresses, the preferred second",
         "ADR;TYPE=WORK:;;Amt 1;Wien;;1010;AT\r\nADR;TYPE=WORK,PREF:;;Amt 2;Wien;;1010;AT\r\n", "", "", "", "Amt 2"},
        {"a work address after a preferred home one",
         "ADR;TYPE=HOME;PREF=1:;;Heim 1;Linz;;4020;AT\r\nADR;TYPE=WORK:;;Amt 1;Wien;;1010;AT\r\n", "", "", "", "Heim 1"},
    };
    // The rows fix an order of choice. A preferred entry beats an earlier one of its kind,
    // otherwise the first stays. A work number beats a mobile one that comes before it, and a
    // preferred home address beats a work address that is not preferred. Of ORG only the first
    // component is kept: "Erste GmbH;Bau" gives "Erste GmbH".
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Contact c;
        // The frame says version 3.0 for all rows, so PREF=1 of 4.0 and the bare PREF of 2.1 must
        // be understood whatever version the card declares.
        ASSERT_TRUE(readVCard(std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:x\r\n") + r.lines + "END:VCARD\r\n", c));
        EXPECT_EQ(r.work, c.workPhone);
        EXPECT_EQ(r.org, c.organization);
        EXPECT_EQ(r.email, c.email);
        EXPECT_EQ(r.street, c.street);
    }
}

TEST(VCard, EveryCardOfATextIsReadWithWhereItStands)
{
    const std::string a = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nEND:VCARD\r\n";
    // This card holds another one as its agent. The first END:VCARD closes the agent, so a reader
    // that stops there would lose the telephone number and report a wrong end.
    const std::string b = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Berg;Bert\r\n"
                          "AGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:Sekretariat\r\nEND:VCARD\r\n"
                          "TEL;WORK:01 2\r\nEND:VCARD\r\n";
    const std::string c = "BEGIN:VCARD\r\nVERSION:1.0\r\nFN:Carl\r\nEND:VCARD\r\n";
    const std::string d = "BEGIN:VCARD\nVERSION:4.0\nFN:Dora\n";
    // The byte order mark and the blank line lie between or before the cards and belong to none of
    // them. The card without an end stands last, so it runs to the end of the text.
    const std::string text = "\xEF\xBB\xBF" + a + "\r\n" + b + c + d;
    const std::vector<CardText> cards = readVCards(text);
    // The checks below index the list, so a wrong count has to stop the test here.
    ASSERT_EQ(cards.size(), 4u);
    // begin and end are byte offsets into the whole text, end being one past the last byte. The
    // mark counts, so the first card begins at 3, and the line break after END:VCARD is part of
    // the card.
    EXPECT_EQ(text.substr(cards[0].begin, cards[0].end - cards[0].begin), a);
    EXPECT_EQ(text.substr(cards[1].begin, cards[1].end - cards[1].begin), b);
    EXPECT_EQ(text.substr(cards[2].begin, cards[2].end - cards[2].begin), c);
    EXPECT_EQ(text.substr(cards[3].begin, cards[3].end - cards[3].begin), d);
    EXPECT_TRUE(cards[0].ok);
    EXPECT_EQ(cards[0].contact.formattedName, "Anna");
    ASSERT_TRUE(cards[1].ok) << cards[1].reason;
    EXPECT_EQ(cards[1].contact.formattedName, "Bert Berg");  // the agent's FN is not the card's
    EXPECT_EQ(cards[1].contact.workPhone, "01 2");
    // A card that cannot be read keeps its place in the list, with its range and a reason, and
    // does not stop the cards around it.
    EXPECT_FALSE(cards[2].ok);
    EXPECT_EQ(cards[2].reason, "vCard 1.0 wird nicht gelesen");
    EXPECT_FALSE(cards[3].ok);
    EXPECT_EQ(cards[3].reason, "vCard ohne END:VCARD");
    // Text without any BEGIN:VCARD gives an empty list, not an entry with a reason.
    EXPECT_TRUE(readVCards("Hallo\r\n").empty());
}

}  // namespace
}  // namespace messaging
