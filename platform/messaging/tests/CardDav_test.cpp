// The address books against a real Radicale (htpasswd log-on, loopback
// port), the stored cards read back by python3-vobject; a book that takes
// vCard 4.0 only (a small stand-in: Radicale announces no version); the
// local folder book in a temporary folder.
#include "platform/messaging/CardDav.h"

#include "platform/messaging/testing/RadicaleServer.h"
#include "platform/messaging/testing/VCardFixtures.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace messaging {
namespace {

using test::replaced;

// Runs the address book classes end to end against server processes and files on disk. A fixture
// starts a Python peer or opens a temporary folder; a test then discovers or opens a book,
// creates, reads, updates or lists Card values and checks the outcome and status of the Answer.
// What was stored is often checked a second time outside the book, from the raw file or through a
// separate vCard parser. The url and etag in a Card link the calls: an update is judged by the
// etag of the last read or write. kData is the folder of the peer scripts.
const std::string kData = CUSTRA_TEST_DATA;

// Leaves uid empty, so create has to assign one. Two contacts from here are equal but become two
// resources unless a test copies the uid from one to the other.
Contact baufirma()
{
    Contact c;
    c.formattedName = "Bau Huber GmbH";
    c.familyName = "Bau Huber GmbH";
    c.organization = "Bau Huber GmbH";
    c.nickname = "HUBER";
    c.street = "Hauptstraße 1";
    c.locality = "Graz";
    c.postalCode = "8010";
    c.country = "Österreich";
    c.workPhone = "0316 1234";
    c.email = "office@huber.test";
    c.vatNumber = "ATU12345678";
    // The line break has to be escaped in the card; written raw, it would end the NOTE property
    // after "Zeile 1".
    c.note = "Zeile 1\nZeile 2";
    return c;
}

// gtest builds a new fixture object per test, so each test gets a server process of its own with
// two empty books, and nothing carries over from the test before.
class Radicale : public ::testing::Test {
protected:
    // The blank in the password is deliberate input: it has to survive the peer's command line and
    // the log-on header.
    test::RadicaleServer server{kData + "/radicale_peer.py", "anna", "geheim 1",
                                {"anna/kontakte:Kontakte", "anna/baustelle:Baustelle Süd"}};

    void SetUp() override
    {
        // The port stays 0 when the peer did not start; a fatal failure in SetUp keeps the test
        // body from running.
        ASSERT_GT(server.port(), 0) << "radicale did not start";
        // A client that honours these variables would send the loopback requests to a proxy
        // instead of the test server.
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "all_proxy", "no_proxy"})
            ::unsetenv(v);
    }
    // With the default path, discovery starts at the server's root and finds both books; with a
    // book's path it finds that one book.
    Account account(const std::string& path = "/", const std::string& password = "geheim 1") const
    {
        return Account{server.url(path), "anna", password, {}};
    }
    // A write of another program, without any condition.
    long putElsewhere(const std::string& url, const std::string& text, const std::string& method = "PUT")
    {
        // Bypasses the book under test, so the server's copy and its ETag change without the book
        // knowing. The result is the HTTP status, or 0 without an answer.
        return server.request(method, url, "anna", "geheim 1", text);
    }
    std::string fileOf(const std::string& collection, const std::string& url) const
    {
        // The resource's file has the name of the URL's last segment: ".../anna/kontakte/a.vcf"
        // leads to "a.vcf" in the collection's folder. The name is taken as it stands, without
        // percent-decoding.
        return server.storage(collection) + "/" + url.substr(url.rfind('/') + 1);
    }
};

TEST_F(Radicale, TheAccountFindsItsAddressBooksFromTheServerOrFromABook)
{
    CardDavAccount fromRoot(account());
    ASSERT_TRUE(fromRoot.discover().ok());
    ASSERT_EQ(fromRoot.books().size(), 2u);
    // Baustelle comes before Kontakte although the server was given them the other way round.
    // Other tests rely on these places: books()[0] is baustelle, books()[1] is kontakte.
    EXPECT_EQ(fromRoot.books()[0]->name(), "Baustelle Süd");
    EXPECT_EQ(fromRoot.books()[0]->url(), server.url("/anna/baustelle/"));
    EXPECT_EQ(fromRoot.books()[1]->name(), "Kontakte");
    ASSERT_NE(fromRoot.defaultBook(), nullptr);

    CardDavAccount fromBook(account("/anna/kontakte/"));
    ASSERT_TRUE(fromBook.discover().ok());
    // An account that points at a book yields just that book, which is then the default one. Most
    // tests here start this way.
    ASSERT_EQ(fromBook.books().size(), 1u);
    EXPECT_EQ(fromBook.defaultBook()->url(), server.url("/anna/kontakte/"));
}

TEST_F(Radicale, ARefusedLogOnIsReportedAsRefused)
{
    // A wrong password, an empty one, and the right one with a blank added; the last would get in
    // if the password were trimmed on its way.
    for (const std::string& password : {std::string("falsch"), std::string(), std::string("geheim 1 ")}) {
        SCOPED_TRACE(password);
        CardDavAccount a(account("/", password));
        const Answer r = a.discover();
        EXPECT_EQ(r.outcome, Outcome::Refused);
        EXPECT_EQ(r.status, 401);
        EXPECT_TRUE(a.books().empty());
        // The message must not repeat the password. An empty string is found at position 0 of any
        // text, so for the empty password a character that no message should hold is searched
        // instead.
        EXPECT_EQ(r.text.find(password.empty() ? "\x01" : password), std::string::npos) << r.text;
    }
}

TEST_F(Radicale, ANoServerAnswerIsAFailureNotARefusal)
{
    const base::test::ClosedPort stopped;
    const int port = stopped.port();
    CardDavAccount a(Account{"http://127.0.0.1:" + std::to_string(port) + "/", "anna", "x", {}});
    const Answer r = a.discover();
    // Failed, not Refused: a user whose server is down should not be told that the log-on was
    // wrong. Status 0 means that no HTTP answer came.
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.text.empty());
}

TEST_F(Radicale, ACreatedContactIsStoredAsAVCardThatVobjectReads)
{
    CardDavAccount a(account("/anna/kontakte/"));
    ASSERT_TRUE(a.discover().ok());
    AddressBook& book = *a.defaultBook();
    std::string ctagBefore;
    // The ctag stands for the state of the whole collection. It is taken before and after the
    // create to show that a change in the book can be noticed without listing it.
    ASSERT_TRUE(a.ctag(book, ctagBefore).ok());
    Card card;
    card.contact = baufirma();
    // create also fills in the caller's card: the checks below find the new resource's URL, its
    // ETag and the assigned UID in it.
    const Answer r = book.create(card);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(r.status, 201);
    EXPECT_TRUE(book.contains(card.url)) << card.url;
    EXPECT_FALSE(card.etag.empty());
    EXPECT_EQ(card.contact.uid.rfind("urn:uuid:", 0), 0u);

    // Reads the file in the server's storage with a separate parser, so an error that the writer
    // and the reader of this program share would still show.
    const std::string fields = server.vobjectFields(kData + "/read_vcard.py", fileOf("anna/kontakte", card.url));
    EXPECT_NE(fields.find("FN[]=Bau Huber GmbH"), std::string::npos) << fields;
    EXPECT_NE(fields.find("ORG[]=Bau Huber GmbH"), std::string::npos) << fields;
    EXPECT_NE(fields.find("NICKNAME[]=HUBER"), std::string::npos) << fields;
    EXPECT_NE(fields.find("ADR[work]=Hauptstraße 1|Graz|8010|Österreich"), std::string::npos) << fields;
    EXPECT_NE(fields.find("X-VAT-NUMBER[]=ATU12345678"), std::string::npos) << fields;
    // The C++ literal \\n is a backslash and an n: the script prints the line break of the note in
    // escaped form.
    EXPECT_NE(fields.find("NOTE[]=Zeile 1\\nZeile 2"), std::string::npos) << fields;

    Card back;
    ASSERT_TRUE(book.read(card.url, back).ok());
    // The ETag noted by create equals the one a read delivers, so a card can be updated right
    // after its creation without being read again.
    EXPECT_EQ(back.etag, card.etag);
    EXPECT_EQ(back.contact.vatNumber, "ATU12345678");
    EXPECT_EQ(back.contact.locality, "Graz");
    std::string ctagAfter;
    ASSERT_TRUE(a.ctag(book, ctagAfter).ok());
    EXPECT_NE(ctagAfter, ctagBefore);

    std::vector<Card> all;
    ASSERT_TRUE(book.list(all).ok());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].url, card.url);
    EXPECT_EQ(all[0].etag, card.etag);
}

TEST_F(Radicale, CreatingOverAnExistingResourceIsRefused)
{
    CardDavAccount a(account("/anna/kontakte/"));
    ASSERT_TRUE(a.discover().ok());
    AddressBook& book = *a.defaultBook();
    Card first;
    first.contact = baufirma();
    ASSERT_TRUE(book.create(first).ok());
    Card second;
    second.contact = baufirma();
    // The UID decides which resource create aims at. Without this copy the second card would get a
    // UID of its own and be stored beside the first.
    second.contact.uid = first.contact.uid;
    second.contact.locality = "Wien";
    const Answer r = book.create(second);
    EXPECT_EQ(r.outcome, Outcome::Conflict);
    // 412 is Precondition Failed: the server itself turned the write down, so no gap is left
    // between a check by the client and its write.
    EXPECT_EQ(r.status, 412);
    Card back;
    ASSERT_TRUE(book.read(first.url, back).ok());
    // The refused create must not have touched the first card, which still says Graz and not Wien.
    EXPECT_EQ(back.contact.locality, "Graz");
}

TEST_F(Radicale, AnUpdateWithAStaleETagIsAConflictAndKeepsTheOtherChange)
{
    CardDavAccount a(account("/anna/kontakte/"));
    ASSERT_TRUE(a.discover().ok());
    AddressBook& book = *a.defaultBook();
    Card card;
    card.contact = baufirma();
    ASSERT_TRUE(book.create(card).ok());

    Contact other = card.contact;
    other.locality = "Leoben";
    // Writes the other change as version 3.0 to the same URL, which gives the resource a new ETag;
    // the one in card is stale from here on.
    const long st = putElsewhere(card.url, writeVCard(other, false));
    // A server may answer a PUT over an existing resource with 201 or 204, so both are taken.
    ASSERT_TRUE(st == 201 || st == 204) << st;
    Card mine = card;
    mine.contact.locality = "Wien";
    const Answer r = book.update(mine);
    EXPECT_EQ(r.outcome, Outcome::Conflict);
    EXPECT_EQ(r.status, 412);
    Card back;
    ASSERT_TRUE(book.read(card.url, back).ok());
    EXPECT_EQ(back.contact.locality, "Leoben");

    // back was read after the other program's write and carries the current ETag, so the same
    // change that was refused above now goes through.
    back.contact.locality = "Wien";
    ASSERT_TRUE(book.update(back).ok());
    Card again;
    ASSERT_TRUE(book.read(card.url, again).ok());
    EXPECT_EQ(again.contact.locality, "Wien");
    // update has to put the new ETag into the caller's card; with the old one, the next update of
    // the same object would be a conflict with itself.
    EXPECT_EQ(again.etag, back.etag);
}

TEST_F(Radicale, ReadingADeletedOrForeignContact)
{
    CardDavAccount a(account("/"));
    ASSERT_TRUE(a.discover().ok());
    AddressBook& kontakte = *a.books()[1];
    AddressBook& baustelle = *a.books()[0];
    Card card;
    card.contact = baufirma();
    ASSERT_TRUE(kontakte.create(card).ok());
    ASSERT_GE(putElsewhere(card.url, "", "DELETE"), 200);

    Card back;
    // The outcome is NotFound rather than Failed, so a caller can tell a deleted contact from a
    // server in trouble.
    EXPECT_EQ(kontakte.read(card.url, back).outcome, Outcome::NotFound);
    // A contact of another book is neither read nor written through this one.
    EXPECT_EQ(baustelle.read(card.url, back).outcome, Outcome::Failed);
    Card foreign = card;
    foreign.etag = "\"x\"";
    // Failed, not Conflict: the URL is turned down because it is not in this book, whatever ETag
    // the card carries.
    EXPECT_EQ(baustelle.update(foreign).outcome, Outcome::Failed);
    // The first URL climbs out of the book by "..", the second is the book itself without a
    // resource name, the third has the right path on another host and port. A plain prefix
    // comparison would take the first two.
    for (const std::string& bad : {server.url("/anna/baustelle/../kontakte/x.vcf"), server.url("/anna/baustelle/"),
                                   std::string("http://127.0.0.2:1/anna/baustelle/x.vcf")}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(baustelle.contains(bad));
    }
}

// Cards another program put on the server, written back with a change:
// every line the change does not touch comes back as the server gave it,
// the card keeps its version and its lines.
TEST_F(Radicale, AWriteBackKeepsWhatTheContactDoesNotHold)
{
    CardDavAccount a(account("/anna/kontakte/"));
    ASSERT_TRUE(a.discover().ok());
    AddressBook& book = *a.defaultBook();
    // Numbers the file names and, further down, tells which version is expected: 1 is the phone's
    // 3.0 card, 2 the 4.0 card.
    int n = 0;
    // Radicale stores what python3-vobject makes of a card (it refuses
    // one without FN, as the 2.1 card is): the lines are compared as the
    // server gives them.
    for (const std::string& original : {test::phoneCard(), test::version4Card()}) {
        const std::string url = book.url() + "fremd-" + std::to_string(++n) + ".vcf";
        const long st = putElsewhere(url, original);
        ASSERT_TRUE(st == 201 || st == 204) << st;
        Card card;
        ASSERT_TRUE(book.read(url, card).ok());
        // The baseline is the card as served, since the server may already have rewritten what was
        // put there.
        const std::string served = card.text;
        // The phone's card has lines for these three fields. The 4.0 card has no nickname, office
        // number or office address, so there the change has to add lines.
        card.contact.locality = "Wien";
        card.contact.workPhone = "01 234";
        card.contact.nickname = "ALPHA";
        // The text the book is expected to send, worked out from the same inputs before update
        // gets the card.
        const std::string sent = updateVCard(served, card.contact);
        ASSERT_TRUE(book.update(card).ok());
        Card back;
        ASSERT_TRUE(book.read(url, back).ok());
        EXPECT_EQ(back.contact.locality, "Wien");
        EXPECT_EQ(back.contact.workPhone, "01 234");
        EXPECT_EQ(back.contact.nickname, "ALPHA");
        const std::vector<std::string> before = test::unfoldedLines(served);
        const std::vector<std::string> now = test::unfoldedLines(back.text);
        const std::vector<std::string> wanted = test::unfoldedLines(sent);
        // Compares the number of lines with the text sent, so a line dropped or doubled on the way
        // shows even if its content is not looked at below.
        EXPECT_EQ(now.size(), wanted.size()) << back.text;
        // A line has to come back when it is in both the served and the sent text.
        // TITLE:Bauleiterin is in both and is looked for; the old work number is missing from the
        // sent text and is skipped. The order of lines does not matter.
        for (const std::string& line : before) {
            if (std::find(wanted.begin(), wanted.end(), line) == wanted.end())
                continue;  // a line the change rewrote
            EXPECT_NE(std::find(now.begin(), now.end(), line), now.end()) << line << "\n" << back.text;
        }
        EXPECT_EQ(std::count(now.begin(), now.end(), std::string("VERSION:") + (n == 1 ? "3.0" : "4.0")), 1)
            << back.text;
        // Written by a caller that kept no text of the card: the card is
        // read anew and the change goes into it.
        Card bare{back.url, back.etag, back.contact, {}};
        bare.contact.locality = "Graz";
        ASSERT_TRUE(book.update(bare).ok());
        Card again;
        ASSERT_TRUE(book.read(url, again).ok());
        EXPECT_EQ(again.contact.locality, "Graz");
        // An unchanged line count shows that the update without a text did not replace the card by
        // one made from the contact's fields alone, which would lack lines such as TITLE or
        // GENDER.
        EXPECT_EQ(test::unfoldedLines(again.text).size(), now.size()) << again.text;
        // bare was a copy, so back still has the ETag from before that write. Reading the card
        // anew for its text must not swap in the current ETag, or Linz would overwrite Graz
        // unnoticed.
        Card stale{back.url, back.etag, back.contact, {}};  // read before that write
        stale.contact.locality = "Linz";
        EXPECT_EQ(book.update(stale).outcome, Outcome::Conflict);
    }
}

// A card of version 2.1, as older address books put them on a server.
const char* const kVCard21 = "BEGIN:VCARD\r\nVERSION:2.1\r\nUID:outlook-alt\r\nN:Huber;Josef\r\nFN:Josef Huber\r\n"
                             "TEL;WORK;VOICE:0316 1234\r\nADR;WORK;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=C3=9Fe 1;"
                             "Graz;;8010;=C3=96sterreich\r\nEND:VCARD\r\n";

TEST_F(Radicale, ACardOfVersion21IsReadBesideTheOthers)
{
    CardDavAccount a(account("/"));
    ASSERT_TRUE(a.discover().ok());
    AddressBook& kontakte = *a.books()[1];
    Card card;
    card.contact = baufirma();
    ASSERT_TRUE(kontakte.create(card).ok());
    const std::string alt = kontakte.url() + "outlook-alt.vcf";
    ASSERT_LT(putElsewhere(alt, kVCard21), 300);
    std::vector<Card> all;
    ASSERT_TRUE(kontakte.list(all).ok());
    ASSERT_EQ(all.size(), 2u);
    // The order of the list is not relied on: both cards have the locality Graz, and the card of
    // version 2.1 is recognised by its URL.
    for (const Card& c : all) {
        SCOPED_TRACE(c.url);
        Card back;
        const Answer r = kontakte.read(c.url, back);
        ASSERT_TRUE(r.ok()) << r.text;
        EXPECT_EQ(back.contact.locality, "Graz");
        if (c.url == alt) {
            // The card was put as "Hauptstra=C3=9Fe 1". C3 9F is the UTF-8 form of ß, so both
            // bytes have to be decoded together as one character.
            EXPECT_EQ(back.contact.street, "Hauptstraße 1");
            EXPECT_EQ(back.contact.country, "Österreich");
            EXPECT_EQ(back.contact.workPhone, "0316 1234");
        }
    }
}

// Starts one Python peer per test, which keeps its cards as files in store. Since store is a
// member, the folder goes after TearDown has ended the peer.
class VCard4Book : public ::testing::Test {
protected:
    base::test::TempFolder store{"carddav4"};
    pid_t pid = -1;
    int port = 0;

    void SetUp() override
    {
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "all_proxy", "no_proxy"})
            ::unsetenv(v);
        pid = base::test::startPeer({"/usr/bin/python3", kData + "/carddav4_peer.py", store.path()}, port);
        ASSERT_GT(port, 0) << "the CardDAV peer did not start";
    }
    void TearDown() override
    {
        // The test for a positive pid matters: kill with -1 would signal every process the user
        // may signal. waitpid then collects the child, so it has ended before its folder is
        // removed.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // Returns the raw bytes of the stored card, for checks of the exact text. A file that cannot
    // be opened gives an empty string, and the prefix checks then fail.
    std::string stored(const std::string& url) const
    {
        std::ifstream in(store.path() + "/" + url.substr(url.rfind('/') + 1), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    std::string fields(const std::string& url) const
    {
        return base::test::commandOutput("/usr/bin/python3 " + kData + "/read_vcard.py '" + store.path() + "/" +
                                         url.substr(url.rfind('/') + 1) + "'");
    }
};

TEST_F(VCard4Book, ABookTakingOnlyVersion4GetsVersion4OnCreateAndUpdate)
{
    CardDavAccount a(Account{"http://127.0.0.1:" + std::to_string(port) + "/book/", "", "", {}});
    const Answer found = a.discover();
    ASSERT_TRUE(found.ok()) << found.text;
    ASSERT_NE(a.defaultBook(), nullptr);
    AddressBook& book = *a.defaultBook();
    EXPECT_EQ(book.name(), "Kontakte 4");

    Card card;
    card.contact = baufirma();
    // These fields add a home number, a fax and a URL, so that three TEL lines differing in their
    // types have to be told apart.
    card.contact.homePhone = "0664 555";
    card.contact.fax = "0316 1235";
    card.contact.url = "https://huber.test";
    const Answer made = book.create(card);
    ASSERT_TRUE(made.ok()) << made.text;
    EXPECT_EQ(made.status, 201);
    const std::string first = stored(card.url);
    // rfind with position 0 looks at the start of the text only, which makes it a test for a
    // prefix: VERSION has to be the line right after BEGIN.
    EXPECT_EQ(first.rfind("BEGIN:VCARD\r\nVERSION:4.0\r\n", 0), 0u) << first;
    const std::string f = fields(card.url);
    // The expected pieces are substrings of the script's output. The UID is given only up to its
    // prefix, because the rest is new in each run.
    for (const char* expected :
         {"VERSION[]=4.0", "FN[]=Bau Huber GmbH", "N[]=Bau Huber GmbH|", "ORG[]=Bau Huber GmbH", "NICKNAME[]=HUBER",
          "ADR[work]=Hauptstraße 1|Graz|8010|Österreich", "TEL[work,voice]=0316 1234", "TEL[home,voice]=0664 555",
          "TEL[work,fax]=0316 1235", "EMAIL[work]=office@huber.test", "URL[]=https://huber.test",
          "X-VAT-NUMBER[]=ATU12345678", "NOTE[]=Zeile 1\\nZeile 2", "UID[]=urn:uuid:"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(f.find(expected), std::string::npos) << f;
    }

    // An update keeps the version (the stand-in refuses any other).
    Card back;
    ASSERT_TRUE(book.read(card.url, back).ok());
    EXPECT_EQ(back.contact.workPhone, "0316 1234");
    EXPECT_EQ(back.contact.fax, "0316 1235");
    back.contact.locality = "Wien";
    const Answer changed = book.update(back);
    ASSERT_TRUE(changed.ok()) << changed.text;
    // 204 for a replaced resource, where the create above gave 201.
    EXPECT_EQ(changed.status, 204);
    EXPECT_EQ(stored(card.url).rfind("BEGIN:VCARD\r\nVERSION:4.0\r\n", 0), 0u);
    EXPECT_NE(fields(card.url).find("ADR[work]=Hauptstraße 1|Wien|8010|Österreich"), std::string::npos);
    std::vector<Card> all;
    ASSERT_TRUE(book.list(all).ok());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].etag, back.etag);
}

// A server on loopback that takes every connection and never says a word:
// the request is sent, and nothing comes back.
class SilentServer {
public:
    // Any failing step returns early and leaves port_ at 0, which the test asserts against; the
    // destructor copes with that state.
    SilentServer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // sin_port is 0 from the initialisation, so the system picks a free port at bind, and
        // getsockname reads it back. The chain stops at the first call that fails.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        // Accepted sockets are kept open. Closing one would give the client an end of connection
        // at once, and its time limits would not be tested.
        taker_ = std::thread([this] {
            for (int c; (c = ::accept(fd_, nullptr, nullptr)) >= 0;) {
                const std::lock_guard<std::mutex> lock(m_);
                taken_.push_back(c);
            }
        });
    }
    // The order counts: shutdown makes the blocked accept return, join waits for the thread, and
    // the descriptors are closed last, so their numbers cannot be reused while the thread still
    // works with them.
    ~SilentServer()
    {
        if (taker_.joinable()) {
            ::shutdown(fd_, SHUT_RDWR);  // ends the accept
            taker_.join();
        }
        // No lock is needed here, since the thread that fills the list has ended.
        for (int c : taken_)
            ::close(c);
        if (fd_ >= 0)
            ::close(fd_);
    }
    // The object owns a thread and descriptors; a copy would close them a second time.
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return port_; }
    std::size_t taken()
    {
        // The accepting thread may be adding to the list while the test asks for its size.
        const std::lock_guard<std::mutex> lock(m_);
        return taken_.size();
    }

private:
    int fd_ = -1;
    int port_ = 0;
    // Started in the constructor's body, when the mutex and the list declared below already exist.
    std::thread taker_;
    std::mutex m_;
    std::vector<int> taken_;
};

// The limits shortened to a second or two: a silent server ends the
// request by the stall limit, and by the answer's limit where the stall
// limit is longer; the user reads a German message naming the server.
TEST(CardDav, AServerThatNeverAnswersRunsOutOfTimeWithAGermanMessage)
{
    SilentServer server;
    ASSERT_GT(server.port(), 0);
    const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
    // Two sets of limits, one per cause. In the first the stall limit of 1 second ends the
    // request; in the second the stall limit of 60 is out of reach, so the answer's limit of 2
    // seconds has to do it.
    TimeLimits stall;
    stall.stallSeconds = 1;
    TimeLimits answer;
    answer.stallSeconds = 60;
    answer.answerSeconds = 2;
    std::size_t connections = 0;
    for (const TimeLimits& limits : {stall, answer}) {
        SCOPED_TRACE(limits.stallSeconds);
        CardDavAccount a(Account{origin + "/anna/kontakte/", "", "", {}}, limits);
        const Answer r = a.discover();
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_EQ(r.status, 0);
        // The message names the scheme, host and port but not the path of the book. The wording is
        // the same for both limits.
        EXPECT_EQ(r.text, "Zeitüberschreitung: " + origin + " hat nicht rechtzeitig geantwortet");
        EXPECT_TRUE(a.books().empty());
        // The count has to grow in each round, so connections is brought up to date at the end of
        // the loop.
        EXPECT_GT(server.taken(), connections);  // it was connected, not refused
        connections = server.taken();
    }
}

TEST(CardDav, ALogOnIsNeverSentInClearOverTheNetwork)
{
    struct Case {
        const char* url;
        bool refused;
    } const cases[] = {
        {"http://kontakte.invalid/dav/", true},
        {"HTTP://Kontakte.invalid:8080/", true},
        {"http://127.0.0.2/", true},
        {"http://user@kontakte.invalid/", true},
    };
    // The https row shows that the rule looks at the scheme. The string has to outlive the list of
    // cases, which keeps only a pointer to its characters.
    const std::string tls = "https://127.0.0.1:" + std::to_string(base::test::freePort()) + "/";
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({tls.c_str(), false});
    for (const Case& c : all) {
        SCOPED_TRACE(c.url);
        CardDavAccount a(Account{c.url, "anna", "geheim", {}});
        const Answer r = a.discover();
        // Status 0 in both kinds of row: no HTTP answer was received. The outcome tells a log-on
        // withheld from a connection that failed.
        EXPECT_EQ(r.status, 0);
        if (c.refused) {
            EXPECT_EQ(r.outcome, Outcome::Refused);
            EXPECT_NE(r.text.find("ohne TLS"), std::string::npos) << r.text;
        } else {
            EXPECT_EQ(r.outcome, Outcome::Failed);  // tried: nothing listens there
        }
        EXPECT_EQ(r.text.find("geheim"), std::string::npos);
    }
}

// tmp is declared before book: members are built in this order and destroyed in reverse, so the
// folder is there before the book opens it and goes after the book.
class FolderBookTest : public ::testing::Test {
protected:
    base::test::TempFolder tmp{"kontakte"};
    std::unique_ptr<AddressBook> book = openFolderBook(tmp.path(), "Lokal");
};

TEST_F(FolderBookTest, ContactsAreFilesWrittenOnlyWhenUnchangedSinceRead)
{
    Card card;
    card.contact = baufirma();
    ASSERT_TRUE(book->create(card).ok());
    ASSERT_TRUE(book->contains(card.url)) << card.url;
    const std::string file = card.url.substr(7);
    // The usual mode, so that colleagues sharing the folder read it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // A umask of 022 gives 0666 & ~022 = 0644. A file made by mkstemp and moved into place would
    // have 0600, and colleagues could not read it.
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
    EXPECT_EQ(std::filesystem::path(file).parent_path(), std::filesystem::path(tmp.path()));
    const std::string fields = base::test::commandOutput("/usr/bin/python3 " + kData + "/read_vcard.py '" + file + "'");
    EXPECT_NE(fields.find("X-VAT-NUMBER[]=ATU12345678"), std::string::npos) << fields;

    Card same;
    same.contact = baufirma();
    // The same UID leads to the same file, so create has to refuse instead of replacing the card.
    same.contact.uid = card.contact.uid;
    EXPECT_EQ(book->create(same).outcome, Outcome::Conflict);

    // Changed by another program after our read: refused.
    {
        // Writes past the book, as another program would, straight into the file; the ETag in card
        // no longer fits its content.
        Contact other = card.contact;
        other.locality = "Leoben";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << writeVCard(other) << "\r\n";
    }
    Card mine = card;
    mine.contact.locality = "Wien";
    EXPECT_EQ(book->update(mine).outcome, Outcome::Conflict);
    Card back;
    ASSERT_TRUE(book->read(card.url, back).ok());
    EXPECT_EQ(back.contact.locality, "Leoben");
    back.contact.locality = "Wien";
    ASSERT_TRUE(book->update(back).ok());
    // Reads into mine, which replaces its stale ETag and contact by what is stored now.
    ASSERT_TRUE(book->read(card.url, mine).ok());
    EXPECT_EQ(mine.contact.locality, "Wien");

    std::vector<Card> all;
    ASSERT_TRUE(book->list(all).ok());
    // Still one contact: neither the refused create nor the refused update left a second file that
    // counts as a card.
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(FolderBookTest, NoContactUrlLeavesTheFolder)
{
    Card c;
    const std::string base = book->url();
    // Tried are a step up, a subfolder, the folder itself, a file elsewhere on the system, and the
    // "." entry.
    for (const std::string& bad : {base + "../x.vcf", base + "sub/x.vcf", base, std::string("file:///etc/passwd"),
                                   base + "."}) {
        SCOPED_TRACE(bad);
        const Answer r = book->read(bad, c);
        EXPECT_FALSE(r.ok());
        // NotFound would mean that the URL was accepted and looked up. The missing file at the end
        // of the test shows what that outcome is for.
        EXPECT_NE(r.outcome, Outcome::NotFound);
    }
    EXPECT_EQ(book->read(base + "missing.vcf", c).outcome, Outcome::NotFound);
}

}  // namespace
// Stands after the unnamed namespace has been closed. The fixture can still be named, because such
// a namespace's members are visible in the one around it.
TEST_F(FolderBookTest, ACardTheReaderDoesNotTakeIsNamedWithItsReason)
{
    const struct {
        std::string text;
        const char* reason;
    } rows[] = {
        {"BEGIN:VCARD\r\nVERSION:1.0\r\nFN:x\r\nEND:VCARD\r\n", "vCard 1.0 wird nicht gelesen"},
        {"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:x\r\n", "vCard ohne END:VCARD"},
        {"Hallo\r\n", "kein BEGIN:VCARD"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.reason);
        // Each row overwrites the same file, so the folder holds one text at a time.
        std::ofstream(tmp.path() + "/x.vcf", std::ios::binary | std::ios::trunc) << r.text;
        Card back;
        const Answer a = book->read(book->url() + "x.vcf", back);
        EXPECT_EQ(a.outcome, Outcome::Failed);
        // The whole message is compared: it names the contact's URL and gives the reader's reason
        // in brackets.
        EXPECT_EQ(a.text, "Kein vCard: " + book->url() + "x.vcf (" + r.reason + ")");
    }
}

// An address book exported into one file: Google, Apple and Outlook write
// every contact into one .vcf.
TEST_F(FolderBookTest, EveryCardOfAFileIsAContactAndAnUpdateKeepsTheOthersByteForByte)
{
    // The three cards differ in version, line ends and whether they have a UID, so an update that
    // treated the file as one uniform text would damage a neighbour.
    const std::string eins = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:g-1\r\nFN:Anna Huber\r\nN:Huber;Anna;;;\r\n"
                             "ADR;TYPE=WORK:;;Hauptstraße 1;Graz;;8010;AT\r\nEND:VCARD\r\n";
    const std::string zwei = "BEGIN:VCARD\nVERSION:2.1\nN:Berg;Bert\nTEL;WORK;VOICE:01 2\n"
                             "ADR;WORK;ENCODING=QUOTED-PRINTABLE:;;Gasse 2;Linz;;4020;=C3=96sterreich\nEND:VCARD\n";
    const std::string drei = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:g-3\r\nFN:Carla Corn\r\nNOTE:x\\, y\r\nEND:VCARD\r\n";
    const std::string file = tmp.path() + "/adressbuch.vcf";
    // The empty line after the first card belongs to no card; it has to survive the update of the
    // second.
    std::ofstream(file, std::ios::binary) << eins << "\r\n" << zwei << drei;

    std::vector<Card> all;
    ASSERT_TRUE(book->list(all).ok());
    ASSERT_EQ(all.size(), 3u);
    const std::string url = book->url() + "adressbuch.vcf";
    // Cards in a shared file are told apart by a fragment: by UID where there is one, else by
    // their place counted from 1.
    EXPECT_EQ(all[0].url, url + "#uid=g-1");
    EXPECT_EQ(all[1].url, url + "#n=2");  // no UID: its place
    EXPECT_EQ(all[2].url, url + "#uid=g-3");
    Card a, b, c;
    ASSERT_TRUE(book->read(all[0].url, a).ok());
    ASSERT_TRUE(book->read(all[1].url, b).ok());
    ASSERT_TRUE(book->read(all[2].url, c).ok());
    EXPECT_EQ(a.contact.locality, "Graz");
    EXPECT_EQ(b.contact.locality, "Linz");
    EXPECT_EQ(b.contact.country, "Österreich");
    EXPECT_EQ(c.contact.note, "x, y");
    EXPECT_EQ(a.etag, all[0].etag);
    // The URL of the file alone names its first card.
    Card first;
    ASSERT_TRUE(book->read(url, first).ok());
    EXPECT_EQ(first.contact.formattedName, "Anna Huber");
    // The file has three cards, so place 7 is well formed but leads nowhere.
    EXPECT_EQ(book->read(url + "#n=7", first).outcome, Outcome::NotFound);

    // The middle card changed and written back: the others stay as they were.
    b.contact.locality = "Wels";
    ASSERT_TRUE(book->update(b).ok());
    // Named by its place until now, the card is named by a UID of its own.
    EXPECT_EQ(b.url.rfind(url + "#uid=urn:uuid:", 0), 0u) << b.url;
    const std::string after = base::test::readFile(file);
    // The first card and the 2 bytes of the empty line behind it must be unchanged.
    ASSERT_EQ(after.substr(0, eins.size() + 2), eins + "\r\n");
    ASSERT_GE(after.size(), drei.size());
    EXPECT_EQ(after.substr(after.size() - drei.size()), drei);
    // What is left between the untouched front and the untouched last card is the middle card as
    // rewritten: it starts at eins.size() + 2, and its length is the total less both neighbours
    // and those 2 bytes.
    const std::string mitte = after.substr(eins.size() + 2, after.size() - drei.size() - eins.size() - 2);
    // It keeps its version and its line ends; only the address changed.
    EXPECT_EQ(mitte.rfind("BEGIN:VCARD\nVERSION:2.1\nN:Berg;Bert\nTEL;WORK;VOICE:01 2\n"
                          "ADR;WORK;CHARSET=UTF-8:;;Gasse 2;Wels;;4020;Österreich\nUID:urn:uuid:",
                          0),
              0u)
        << mitte;
    Card back;
    ASSERT_TRUE(book->read(b.url, back).ok());
    EXPECT_EQ(back.contact.locality, "Wels");
    EXPECT_EQ(back.etag, b.etag);
    // The last card, read before that write, is still written: its bytes did
    // not change. A stale read of the middle one is refused.
    c.contact.note = "neu";
    ASSERT_TRUE(book->update(c).ok());
    Card alt = b;
    // Joins the card's new URL with the ETag listed before the update, so the refusal comes from
    // the ETag and not from a URL that has gone out of use.
    alt.etag = all[1].etag;
    EXPECT_EQ(book->update(alt).outcome, Outcome::Conflict);
    EXPECT_EQ(base::test::readFile(file).substr(0, eins.size()), eins);
    ASSERT_TRUE(book->list(all).ok());
    EXPECT_EQ(all.size(), 3u);
}

// Another program writes the file between this book's reading and its
// rename (the seam): a change, an addition or a removal of another card is
// kept beside this book's change; a change of the card itself refuses the
// update and leaves the other's file. The file keeps its mode, owner and
// group.
TEST_F(FolderBookTest, AnotherProgramsWriteJustBeforeTheRenameIsKept)
{
    // Four small cards; three make up the file and the fourth is what the other program adds.
    // Expected files are put together from these pieces, so each comparison covers every byte.
    const std::string eins = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:g-1\r\nFN:Anna Huber\r\nEND:VCARD\r\n";
    const std::string zwei = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:g-2\r\nFN:Bert Berg\r\nTEL;TYPE=WORK:01 2\r\n"
                             "X-KEEP:yes\r\nEND:VCARD\r\n";
    const std::string drei = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:g-3\r\nFN:Carla Corn\r\nEND:VCARD\r\n";
    const std::string vier = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:g-4\r\nFN:Dora Dach\r\nEND:VCARD\r\n";
    // The second card as it should stand after this book's update: the number replaced, the X-KEEP
    // line kept.
    const std::string neuZwei = replaced(zwei, "TEL;TYPE=WORK:01 2\r\n", "TEL;TYPE=WORK:09 9\r\n");
    struct Case {
        const char* name;
        std::string python;  // what the other program does to the file (argv[1])
        Outcome outcome;
        std::string file;    // the file afterwards
    };
    const std::string eins2 = replaced(eins, "FN:Anna Huber", "FN:Anna Huber-Berg");
    // The other program writes in place or, as most editors do, by renaming.
    const char* inPlace = "import sys;p=sys.argv[1];t=open(p,'rb').read();";
    // The snippets are wrapped in double quotes for the shell, so they use single quotes inside.
    // \\r\\n reaches Python as an escape in a bytes literal and becomes a real line end there.
    const Case cases[] = {
        {"another card changed in place", "t=t.replace(b'Anna Huber',b'Anna Huber-Berg');open(p,'wb').write(t)",
         Outcome::Ok, eins2 + neuZwei + drei},
        {"another card changed by rename",
         "t=t.replace(b'Anna Huber',b'Anna Huber-Berg');open(p+'.x','wb').write(t);import os;os.rename(p+'.x',p)",
         Outcome::Ok, eins2 + neuZwei + drei},
        {"a card added",
         "open(p,'ab').write(b'BEGIN:VCARD\\r\\nVERSION:3.0\\r\\nUID:g-4\\r\\nFN:Dora Dach\\r\\nEND:VCARD\\r\\n')",
         Outcome::Ok, eins + neuZwei + drei + vier},
        {"another card removed",
         "t=t.replace(b'BEGIN:VCARD\\r\\nVERSION:3.0\\r\\nUID:g-3\\r\\nFN:Carla Corn\\r\\nEND:VCARD\\r\\n',b'');"
         "open(p,'wb').write(t)",
         Outcome::Ok, eins + neuZwei},
        {"the card itself changed", "t=t.replace(b'01 2',b'01 3');open(p,'wb').write(t)", Outcome::Conflict,
         eins + replaced(zwei, "01 2", "01 3") + drei},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = tmp.path() + "/buch.vcf";
        base::test::writeFile(file, eins + zwei + drei);
        // Set by chmod, because the umask could take away the group's write bit when the file is
        // made. A replacement file would not have this mode by itself.
        ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
        // Only root may give a file away. For other users the owner and group checks below compare
        // the user's own ids.
        if (::getuid() == 0) {
            ASSERT_EQ(::chown(file.c_str(), 4711, 4712), 0);  // a colleague's file
        }
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        Card card;
        ASSERT_TRUE(book->read(book->url() + "buch.vcf#uid=g-2", card).ok());
        card.contact.workPhone = "09 9";
        int runs = 0;
        // The hook runs between the book's reading of the file and its rename, the moment in which
        // another program's write could be lost.
        detail::setBeforeReplace([&](const std::string& path) {
            // The other program writes once. Should the book find the change and come by here
            // again, the file has to be left alone, or a card would be added twice.
            if (runs++ == 0) {
                base::test::commandOutput(std::string("/usr/bin/python3 -c \"") + inPlace + c.python + "\" '" + path +
                                          "'");
                ::stat(path.c_str(), &before);  // as the other program left it
            }
        });
        const Answer a = book->update(card);
        // The lambda refers to local variables of this round, so it has to be taken out before
        // they go, and before another test updates a card.
        detail::setBeforeReplace({});
        EXPECT_EQ(a.outcome, c.outcome) << a.text;
        EXPECT_EQ(base::test::readFile(file), c.file);
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        // No ".neu~" file may be left beside the book, whether the update went through or was
        // refused.
        EXPECT_FALSE(std::filesystem::exists(file + ".neu~"));
    }
}

// Two processes of this system write different cards of one file at once:
// each waits for the other's lock, and neither change is lost.
TEST_F(FolderBookTest, TwoWritersOfOneFileLoseNothing)
{
    std::string text;
    // Cards k-0 to k-39 in one file, so that any two updates compete for the same file although
    // they concern different cards.
    for (int i = 0; i < 40; ++i)
        text += "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:k-" + std::to_string(i) + "\r\nFN:K " + std::to_string(i) +
                "\r\nEND:VCARD\r\n";
    const std::string file = tmp.path() + "/buch.vcf";
    base::test::writeFile(file, text);
    std::vector<pid_t> children;
    for (int half = 0; half < 2; ++half) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves by _exit, which skips destructors and gtest's own ending; otherwise it
        // would remove the temporary folder under the parent. The exit status is its number of
        // failures, at most 20.
        if (pid == 0) {
            // Each child opens a book of its own after the fork, so the two share nothing but the
            // file.
            auto own = openFolderBook(tmp.path(), "Lokal");
            int bad = 0;
            // Child 0 takes the even cards and child 1 the odd ones, 20 each. No card has two
            // writers, so a conflict here would be a false one.
            for (int i = half; i < 40; i += 2) {
                Card card;
                if (!own->read(own->url() + "buch.vcf#uid=k-" + std::to_string(i), card).ok()) {
                    ++bad;
                    continue;
                }
                card.contact.note = "von " + std::to_string(half);
                bad += own->update(card).ok() ? 0 : 1;
            }
            ::_exit(bad);
        }
        children.push_back(pid);
    }
    // Both children are waited for before the file is looked at; a child ended by a signal counts
    // as a failure too.
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::vector<Card> all;
    ASSERT_TRUE(book->list(all).ok());
    ASSERT_EQ(all.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        Card card;
        ASSERT_TRUE(book->read(book->url() + "buch.vcf#uid=k-" + std::to_string(i), card).ok());
        // Card 7 was written by child 1 and has to say "von 1". A lost update would show as an
        // empty note.
        EXPECT_EQ(card.contact.note, "von " + std::to_string(i % 2)) << i;
    }
}

// A phone's card and cards of other writers written back through the
// folder book: what the contact did not change stays byte for byte.
TEST_F(FolderBookTest, AWriteBackKeepsWhatTheContactDoesNotHold)
{
    for (const std::string& card : {test::phoneCard(), test::version4Card(), test::version21Card()}) {
        // The same file is overwritten with the next card in each round, so the cards do not meet.
        const std::string file = tmp.path() + "/karte.vcf";
        base::test::writeFile(file, card);
        Card read;
        ASSERT_TRUE(book->read(book->url() + "karte.vcf", read).ok());
        read.contact.locality = "Wien";
        read.contact.workPhone = "01 234";
        ASSERT_TRUE(book->update(read).ok());
        // The expected text is worked out from the contact as update left it. That matters for the
        // 2.1 card, which has no UID: update may assign one, and the file then holds it too.
        EXPECT_EQ(base::test::readFile(file), updateVCard(card, read.contact));
        Card back;
        ASSERT_TRUE(book->read(book->url() + "karte.vcf", back).ok());
        EXPECT_EQ(back.contact.locality, "Wien");
        EXPECT_EQ(back.contact.workPhone, "01 234");
        EXPECT_EQ(back.etag, read.etag);
    }
}

}  // namespace messaging
