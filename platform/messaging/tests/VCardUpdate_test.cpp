// A contact written back into the card it was read from: what the contact
// changed is written, every other line, parameter and component stays byte
// for byte, in the card's own version and line ends.
#include "platform/messaging/VCard.h"
#include "platform/messaging/testing/VCardFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace messaging {
namespace {

using test::replaced;

// What the synchronisation writes from an address when the program wins:
// the name, the company as family name and organisation, the match code as
// nickname, the office's address, numbers, e-mail, home page, VAT number
// and note.
Contact fromAddress(Contact c)
{
    c.formattedName = "ALPHA";
    c.familyName = "Alpha Bau GmbH";
    c.nickname = "ALPHA";
    c.organization = "Alpha Bau GmbH";
    c.postOfficeBox = "";
    c.street = "Hauptstraße 1";
    c.locality = "Wien";
    c.postalCode = "1010";
    c.country = "Österreich";
    c.workPhone = "01 234";
    c.homePhone = "01 999";
    c.fax = "";
    c.email = "alpha@bau.test";
    c.url = "https://alpha-bau.test";
    c.vatNumber = "ATU11111111";
    c.note = "Polier: Hr. Maier\nTor 3";
    return c;
}

Contact readOrFail(const std::string& text)
{
    Contact c;
    EXPECT_TRUE(readVCard(text, c)) << text;
    return c;
}

TEST(VCardUpdate, AnUnchangedContactLeavesEveryCardAsItWas)
{
    for (const std::string& card : {test::phoneCard(), test::version4Card(), test::version21Card(),
                                    test::lfCardWithoutVersion()}) {
        SCOPED_TRACE(card);
        EXPECT_EQ(updateVCard(card, readOrFail(card)), card);
    }
}

TEST(VCardUpdate, OnlyWhatTheAddressChangedIsWrittenIntoTheCard)
{
    struct Case {
        const char* name;
        std::string card;
        std::vector<std::pair<std::string, std::string>> lines;  // replaced, whole lines with their breaks
    };
    const Case cases[] = {
        {"phone, 3.0",
         test::phoneCard(),
         {{"FN:Dr. Anna Maria Huber MSc\r\n", "FN:ALPHA\r\n"},
          {"N:Huber;Anna;Maria;Dr.;MSc\r\n", "N:Alpha Bau GmbH;Anna;Maria;Dr.;MSc\r\n"},
          {"NICKNAME:Anni,Annerl\r\n", "NICKNAME:ALPHA,Annerl\r\n"},
          // the e-mail the reader took is the private one: its value changes, its types stay
          {"item1.EMAIL;TYPE=INTERNET;TYPE=HOME:anna.huber@privat.test\r\n",
           "item1.EMAIL;TYPE=INTERNET;TYPE=HOME:alpha@bau.test\r\n"},
          {"TEL;TYPE=WORK;TYPE=VOICE:+43 316 222222\r\n", "TEL;TYPE=WORK;TYPE=VOICE:01 234\r\n"},
          {"TEL;TYPE=HOME;TYPE=VOICE:+43 316 333333\r\n", "TEL;TYPE=HOME;TYPE=VOICE:01 999\r\n"},
          {"TEL;TYPE=WORK;TYPE=FAX:+43 316 222223\r\n", ""},
          // region and the other address stay; the flat was part of the street
          {"ADR;TYPE=WORK:;Top 3;Baustraße 1;Graz;Steiermark;8020;Österreich\r\n",
           "ADR;TYPE=WORK:;;Hauptstraße 1;Wien;Steiermark;1010;Österreich\r\n"},
          {"URL:https://alpha-bau.test/alt\r\n", "URL:https://alpha-bau.test\r\n"},
          {"NOTE:Polier: Hr. Huber\r\n", "NOTE:Polier: Hr. Maier\\nTor 3\r\n"},
          {"END:VCARD\r\n", "X-VAT-NUMBER:ATU11111111\r\nEND:VCARD\r\n"}}},
        {"4.0",
         test::version4Card(),
         {{"FN:Bernd Berger\r\n", "FN:ALPHA\r\n"},
          {"N:Berger;Bernd;;;\r\n", "N:Alpha Bau GmbH;Bernd;;;\r\n"},
          {"ORG:Berger KG;Einkauf\r\n", "ORG:Alpha Bau GmbH;Einkauf\r\n"},
          // the mobile number and the home address the reader took for
          // want of office ones stay; the office's are new beside them
          {"END:VCARD\r\n",
           "NICKNAME:ALPHA\r\nADR;TYPE=work:;;Hauptstraße 1;Wien;;1010;Österreich\r\n"
           "TEL;VALUE=text;TYPE=work,voice:01 234\r\nTEL;VALUE=text;TYPE=home,voice:01 999\r\n"
           "EMAIL;TYPE=work:alpha@bau.test\r\nURL:https://alpha-bau.test\r\nNOTE:Polier: Hr. Maier\\nTor 3\r\n"
           "X-VAT-NUMBER:ATU11111111\r\nEND:VCARD\r\n"}}},
        {"2.1",
         test::version21Card(),
         {{"N;CHARSET=Windows-1252:M\xFC"
           "ller;Max\r\n",
           "N;CHARSET=UTF-8:Alpha Bau GmbH;Max\r\n"},
          {"TEL;WORK;VOICE:0316 1\r\n", "TEL;WORK;VOICE:01 234\r\n"},
          {"NOTE;ENCODING=QUOTED-PRINTABLE:Alt=0D=0AZeile\r\n",
           "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Polier: Hr. Maier=0D=0ATor 3\r\n"},
          // the home address stays; the office's address is new beside it
          {"\r\nEND:VCARD\r\n",
           "\r\nFN:ALPHA\r\nNICKNAME:ALPHA\r\nORG:Alpha Bau GmbH\r\n"
           "ADR;WORK;CHARSET=UTF-8:;;Hauptstraße 1;Wien;;1010;Österreich\r\nTEL;HOME;VOICE:01 999\r\n"
           "EMAIL;INTERNET:alpha@bau.test\r\nURL:https://alpha-bau.test\r\nX-VAT-NUMBER:ATU11111111\r\n"
           "END:VCARD\r\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Contact wanted = fromAddress(readOrFail(c.card));
        const std::string written = updateVCard(c.card, wanted);
        std::string expected = c.card;
        for (const auto& [from, to] : c.lines)
            expected = replaced(expected, from, to);
        EXPECT_EQ(written, expected);
        // What was written reads back as the contact wanted it, in the
        // card's own version.
        const Contact back = readOrFail(written);
        EXPECT_EQ(back.formattedName, wanted.formattedName);
        EXPECT_EQ(back.familyName, wanted.familyName);
        EXPECT_EQ(back.givenName, wanted.givenName);
        EXPECT_EQ(back.nickname, wanted.nickname);
        EXPECT_EQ(back.organization, wanted.organization);
        EXPECT_EQ(back.workPhone, wanted.workPhone);
        EXPECT_EQ(back.homePhone, wanted.homePhone);
        EXPECT_EQ(back.fax, wanted.fax);
        EXPECT_EQ(back.email, wanted.email);
        EXPECT_EQ(back.url, wanted.url);
        EXPECT_EQ(back.vatNumber, wanted.vatNumber);
        EXPECT_EQ(back.note, wanted.note);
        // Written again with nothing changed, it stays as it is.
        EXPECT_EQ(updateVCard(written, back), written);
    }
}

TEST(VCardUpdate, AFieldEmptiedRemovesItsLineOrOnlyItsComponents)
{
    const std::string card = test::phoneCard();
    Contact c = readOrFail(card);
    c.nickname.clear();
    c.organization.clear();
    c.formattedName.clear();
    c.familyName.clear();
    c.givenName.clear();
    c.note.clear();
    c.street.clear();
    c.locality.clear();
    c.postalCode.clear();
    c.country.clear();
    // The name lines a card needs stay, emptied.
    std::string expected = replaced(card, "NICKNAME:Anni,Annerl\r\n", "NICKNAME:,Annerl\r\n");
    expected = replaced(expected, "FN:Dr. Anna Maria Huber MSc\r\n", "FN:\r\n");
    expected = replaced(expected, "N:Huber;Anna;Maria;Dr.;MSc\r\n", "N:;;Maria;Dr.;MSc\r\n");
    expected = replaced(expected, "ORG:Alpha Bau GmbH;Bauleitung Süd\r\n", "ORG:;Bauleitung Süd\r\n");
    expected = replaced(expected, "NOTE:Polier: Hr. Huber\r\n", "");
    expected = replaced(expected, "ADR;TYPE=WORK:;Top 3;Baustraße 1;Graz;Steiermark;8020;Österreich\r\n",
                        "ADR;TYPE=WORK:;;;;Steiermark;;\r\n");
    EXPECT_EQ(updateVCard(card, c), expected);
    Contact berger = readOrFail(test::version4Card());
    berger.familyName.clear();
    berger.givenName.clear();
    EXPECT_EQ(updateVCard(test::version4Card(), berger), replaced(test::version4Card(), "N:Berger;Bernd;;;", "N:;;;;"));
}

TEST(VCardUpdate, ALongValueIsFoldedAndAStreetWithItsFlatKeepsTheFlat)
{
    const std::string card = test::phoneCard();
    Contact c = readOrFail(card);
    ASSERT_EQ(c.street, "Baustraße 1, Top 3");
    c.street = "Neugasse 7, Top 3";
    c.note = std::string(100, 'x');
    std::string expected = replaced(card, "ADR;TYPE=WORK:;Top 3;Baustraße 1;Graz;Steiermark;8020;Österreich\r\n",
                                    "ADR;TYPE=WORK:;Top 3;Neugasse 7;Graz;Steiermark;8020;Österreich\r\n");
    expected = replaced(expected, "NOTE:Polier: Hr. Huber\r\n",
                        "NOTE:" + std::string(70, 'x') + "\r\n " + std::string(30, 'x') + "\r\n");
    EXPECT_EQ(updateVCard(card, c), expected);
}

// The public vCard files of other projects' test suites (Evolution,
// ez-vcard, KContacts: phones, Outlook, Apple, Google), where they are at
// hand: the folder CUSTRA_VCARD_CORPUS names, else corpus/vcf of the
// shared folder beside the checkout. Every card written back unchanged
// stays as it is; written back with the address's fields, every line of a
// property the contact does not hold stays byte for byte and in its order,
// and the version stays.
TEST(VCardUpdate, EveryCardOfThePublicCorpusKeepsWhatTheContactDoesNotHold)
{
    const char* named = std::getenv("CUSTRA_VCARD_CORPUS");
    const std::filesystem::path folder =
        named ? std::filesystem::path(named) : std::filesystem::path(CUSTRA_SOURCE_DIR) / "../shared/corpus/vcf";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        GTEST_SKIP() << "no vCard corpus at " << folder;
    const auto heldProperty = [](const std::string& line) {
        std::string name = line.substr(0, line.find_first_of(";:"));
        if (const size_t dot = name.find('.'); dot != std::string::npos)
            name = name.substr(dot + 1);
        for (char& c : name)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        for (const char* held :
             {"UID", "FN", "N", "NICKNAME", "ORG", "ADR", "TEL", "EMAIL", "URL", "NOTE", "X-VAT-NUMBER"})
            if (name == held)
                return true;
        return false;
    };
    int cards = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".vcf")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const CardText& c : readVCards(text)) {
            if (!c.ok)
                continue;
            SCOPED_TRACE(entry.path().filename().string() + " at " + std::to_string(c.begin));
            ++cards;
            const std::string card = text.substr(c.begin, c.end - c.begin);
            EXPECT_EQ(updateVCard(card, c.contact), card);
            const std::string written = updateVCard(card, fromAddress(c.contact));
            std::vector<std::string> kept;
            for (const std::string& line : test::unfoldedLines(card))
                if (!heldProperty(line))
                    kept.push_back(line);
            std::vector<std::string> now;
            for (const std::string& line : test::unfoldedLines(written))
                if (!heldProperty(line))
                    now.push_back(line);
            EXPECT_EQ(now, kept) << written;
            Contact back;
            ASSERT_TRUE(readVCard(written, back)) << written;
            EXPECT_EQ(back.vatNumber, "ATU11111111");
            EXPECT_EQ(back.nickname, "ALPHA");
            EXPECT_EQ(back.organization, "Alpha Bau GmbH");
        }
    }
    EXPECT_GT(cards, 0);
}

}  // namespace
}  // namespace messaging
