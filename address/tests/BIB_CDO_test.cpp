// The messaging session and the address-book synchronisation against a
// real Radicale (htpasswd log-on, loopback port): the log-on dialog, the
// pairing marker, who wins, a contact changed or deleted on the server, a
// write refused by its ETag, and the printed protocol. The stored vCards
// are read back by python3-vobject.
#include "AdressTestSupport.h"
#include "DruckTestSupport.h"

#include "address/ADRAuswahl.h"
#include "address/ADRtoOutLookFrm.h"
#include "address/BIB_CDO.h"
#include "address/BIB_CDOAnmeldenFrm.h"
#include "core/tests/Schreibabbruch.h"
#include "core/Tracing.h"
#include "printserver/PrevoraCls.h"
#include "platform/base/Strings.h"
#include "platform/grid/Spread.h"
#include "platform/messaging/Session.h"
#include "platform/messaging/testing/RadicaleServer.h"
#include "platform/messaging/testing/VCardFixtures.h"
#include "platform/base/testing/PeerProcess.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/base/testing/TestCa.h"
#include "platform/registry/Registry.h"

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

using adrtest::AdressTest;

namespace {

const std::string kMessaging = std::string(CUSTRA_SOURCE_DIR) + "/platform/messaging/tests/data";
// Profiles are written under this key, and CDO_GetDefaultProfile reads DefaultProfile from it when
// core::glOS is "NT 6.1". With "95 4.10" it looks under another key, so a test that leaves glOS
// unset can't count on its profile being found.
const std::string kProfile = "SOFTWARE\\Microsoft\\WINDOWS NT\\CURRENTVERSION\\Windows Messaging Subsystem\\Profiles";

// ---- the marker ------------------------------------------------------------

TEST(SyncMarker, ReadingTakesEveryCompletePairAndNothingOfAMalformedMarker)
{
    // The pairs are listed in marker order and without the extra leading element that
    // CDO_ReadSyncMarker puts in front.
    struct Case {
        const char* marker;
        std::vector<std::pair<std::string, std::string>> pairs;
    };
    // Both outer tags are required: with either one missing, the complete pair a/1 is dropped too.
    // Inside them a pair counts once its F and M are both closed, so
    // "<F>a</F><M>1</M><F>b</F><M>2" yields a/1 and loses b. An empty M is still a pair, with an
    // empty contact id.
    const Case cases[] = {
        {"", {}},
        {"<V1.0></V1.0>", {}},
        {"<V1.0><F>a</F><M>1</M>", {}},
        {"<F>a</F><M>1</M></V1.0>", {}},
        {"<V1.0><F>http://h/a/</F><M>http://h/a/1.vcf</M></V1.0>", {{"http://h/a/", "http://h/a/1.vcf"}}},
        {"<V1.0><F>a</F><M>1</M><F>b</F><M>2</M></V1.0>", {{"a", "1"}, {"b", "2"}}},
        {"<V1.0><F>a</F><M>1</M><F>b</F><M>2</V1.0>", {{"a", "1"}}},
        {"<V1.0><F>a</F><M></M></V1.0>", {{"a", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        std::vector<address::OutlookIDPaar> pairs;
        address::CDO_ReadSyncMarker(c.marker, pairs);
        // Element 0 holds no pair; the pairs start at index 1. A marker without pairs therefore
        // gives a size of 1, and code that walks the list has to begin at 1.
        ASSERT_EQ(pairs.size(), c.pairs.size() + 1);
        for (size_t i = 0; i < c.pairs.size(); ++i) {
            EXPECT_EQ(pairs[i + 1].FolderID, c.pairs[i].first);
            EXPECT_EQ(pairs[i + 1].MessageID, c.pairs[i].second);
        }
    }
}

TEST(SyncMarker, BuildingDropsClearedPairsAndFindingIsExact)
{
    std::vector<address::OutlookIDPaar> pairs;
    // Reading an empty marker is how a new list is started: it leaves the one leading element, and
    // building from that gives the bare outer tags.
    address::CDO_ReadSyncMarker("", pairs);
    EXPECT_EQ(address::CDO_BuildSyncMarker(pairs), "<V1.0></V1.0>");
    address::CDO_SetMessageID(pairs, "http://h/A/", "http://h/A/1.vcf");
    address::CDO_SetMessageID(pairs, "http://h/b/", "http://h/b/2.vcf");
    // The folder is already in the list, so its contact id is replaced where it stands: A keeps
    // its place before b, and no second pair for A appears.
    address::CDO_SetMessageID(pairs, "http://h/A/", "http://h/A/3.vcf");
    EXPECT_EQ(address::CDO_BuildSyncMarker(pairs),
              "<V1.0><F>http://h/A/</F><M>http://h/A/3.vcf</M><F>http://h/b/</F><M>http://h/b/2.vcf</M></V1.0>");
    EXPECT_EQ(address::CDO_FindMessageID(pairs, "http://h/b/"), "http://h/b/2.vcf");
    EXPECT_EQ(address::CDO_FindMessageID(pairs, "http://h/a/"), "");
    // A single blank as contact id clears the pair. Building then leaves the whole pair out
    // instead of writing an empty M.
    address::CDO_SetMessageID(pairs, "http://h/A/", " ");
    EXPECT_EQ(address::CDO_BuildSyncMarker(pairs), "<V1.0><F>http://h/b/</F><M>http://h/b/2.vcf</M></V1.0>");
}

TEST(ContactFields, TagAndNamedFieldsReachTheirVCardPropertiesAndOthersAreNotSupported)
{
    messaging::Contact k;
    using base::Variant;
    // MAPI_E_NOT_FOUND is no failure here: it says the field was empty until now, and the value is
    // stored all the same. Writing the same field again returns 0. A caller that gives up on any
    // code but 0 would take a first write for an error.
    EXPECT_EQ(address::CDO_SetFieldValue(k, Variant("0x8535"), Variant("ATU1"), address::PSETID_Common),
              address::MAPI_E_NOT_FOUND);
    EXPECT_EQ(address::CDO_SetFieldValue(k, Variant("0x8535"), Variant("ATU2"), address::PSETID_Common), 0);
    EXPECT_EQ(k.vatNumber, "ATU2");
    // The same id in the other property set is another field.
    EXPECT_EQ(address::CDO_SetFieldValue(k, Variant("0x8535"), Variant("x"), address::PSETID_Address),
              address::MAPI_E_NO_SUPPORT);
    // A numeric tag is given as an integer and needs no property set, unlike the named fields
    // above, whose id is a string. The return code follows the same rule: stored, but empty
    // before.
    EXPECT_EQ(address::CDO_SetFieldValue(k, Variant(static_cast<std::int32_t>(0x3A08001E)), Variant("01 1")),
              address::MAPI_E_NOT_FOUND);
    EXPECT_EQ(k.workPhone, "01 1");
    EXPECT_EQ(address::CDO_SetFieldValue(k, Variant("0x8022"), Variant(2), address::PSETID_Address),
              address::MAPI_E_NO_SUPPORT);
    EXPECT_EQ(base::CStr(address::CDO_GetFieldValue(k, Variant(static_cast<std::int32_t>(0x3A08001E)))), "01 1");
    // Reading a field that has no counterpart in the contact gives an empty Variant and no error,
    // for named ids as well as for numeric tags.
    EXPECT_TRUE(address::CDO_GetFieldValue(k, Variant("0x8046"), address::PSETID_Address).isEmpty());
    EXPECT_TRUE(address::CDO_GetFieldValue(k, Variant(static_cast<std::int32_t>(0x12345678))).isEmpty());
}

// ---- registry --------------------------------------------------------------

class CdoRegistryTest : public AdressTest {
protected:
    void TearDown() override
    {
        // core::glOS is global and outlives the fixture; left set, it would decide which profile
        // key a later test reads.
        core::glOS.clear();
        AdressTest::TearDown();
    }
};

TEST_F(CdoRegistryTest, MessagingCountsAsInstalledOnlyWithTheTextOne)
{
    const std::string key = "SOFTWARE\\Microsoft\\Windows Messaging Subsystem";
    struct Case {
        // nullopt stands for a value that is missing from the registry, which is a different case
        // from one that is there but empty.
        std::optional<std::string> value;
        bool available;
    } const cases[] = {{std::nullopt, false}, {"", false}, {"0", false}, {"1 ", false}, {"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("<missing>"));
        // Each case starts without the value, so the nullopt case really meets a missing one. The
        // others then write theirs; the text has to match exactly, as "1 " with its trailing blank
        // doesn't count.
        registry::deleteValue(registry::Hive::LocalMachine, key, "OLEMessaging");
        if (c.value)
            registry::setValue(registry::Hive::LocalMachine, key, "OLEMessaging", registry::Value::string(*c.value));
        EXPECT_EQ(address::CDO_IsMessagingAvailable("OLEMessaging"), c.available);
    }
}

TEST_F(CdoRegistryTest, TheDefaultProfileComesFromTheKeyOfTheSystemFamily)
{
    // The two keys get different names, so the returned name shows which key was read.
    core::Reg_SetValue(core::HKEY_CURRENT_USER, kProfile, "DefaultProfile", base::Variant("Büro"));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows Messaging Subsystem\\Profiles",
                       "DefaultProfile", base::Variant("Alt"));
    core::glOS = "NT 6.1";
    EXPECT_EQ(address::CDO_GetDefaultProfile(), "Büro");
    core::glOS = "95 4.10";
    EXPECT_EQ(address::CDO_GetDefaultProfile(), "Alt");
    // "Büro" still stands under the other key. The empty result shows that one family's key is not
    // used as a fallback for the other's.
    registry::deleteValue(registry::Hive::CurrentUser, "SOFTWARE\\Microsoft\\Windows Messaging Subsystem\\Profiles",
                          "DefaultProfile");
    EXPECT_EQ(address::CDO_GetDefaultProfile(), "");
}

// ---- against Radicale ----------------------------------------------------------

class CdoServerTest : public AdressTest {
protected:
    // Prepares the store with ALPHA (VAT number and a two-line note) and BETA (neither), and fills
    // the grid from them. The server is a member and already started when this runs, so its port
    // is checked first. The store is closed again at the end; the helpers below open it when they
    // need it.
    void SetUp() override
    {
        AdressTest::SetUp();
        ASSERT_GT(server.port(), 0) << "radicale did not start";
        // Proxy settings inherited from the shell could lead the requests for the loopback server
        // somewhere else.
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "all_proxy", "no_proxy"})
            ::unsetenv(v);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");  // no secret store in this session
        ::setenv("CUSTRA_SECRET_DIR", (dir + "secrets").c_str(), 1);
        core::glOS = "NT 6.1";
        core::glTmpPf = dir;
        core::AktProjekt = dir + "Bau";
        std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/PPStandard.dkf", dir + "PPStandard.dkf");
        core::glPPDruckKopfFile = "PPStandard";
        // The table translates between the address's country code and the contact's country name,
        // in both directions: AT is exported as "Österreich", and a contact's "Deutschland" comes
        // back as DE. It is written in the ANSI code page.
        adrtest::writeFile(dir + "ADR_Ländercodes.csv",
                           base::toAnsi("Code;Austria\r\nAT;Österreich\r\nDE;Deutschland\r\n"));
        druck.an(dir);
        ASSERT_TRUE(druck.bereit);
        open();
        adresse("ALPHA", "Alpha Bau", "GmbH", "AT", "1010", "Wien", "Hauptstraße 1");
        adr->setUIDNr("ATU11111111");
        adr->AnmTxt();
        adr->setAnmTxt("Polier: Hr. Maier\r\nTor 3");
        adr->PutADR();
        adresse("BETA", "Beta Installationen", "", "DE", "80331", "München", "Marienplatz 2");
        address::AuswahlGridEinrichten(SS);
        address::AuswahlFuellen(*adr, {}, address::AktionOutlook, SS);
        // The tests rely on this layout: they unmark BETA by its row number, 2, and expect ALPHA
        // to be the row that is left.
        ASSERT_EQ(SS.MaxRows(), 2);
        adr->CloseADR();
        adr.reset();
    }
    void TearDown() override
    {
        // The session is held in the global address::gCDOSession, so it has to be ended here or
        // the next test would find it. The globals cleared after it were set in SetUp and would
        // stay set as well.
        address::CDO_LogOff();
        core::glOS.clear();
        core::AktProjekt.clear();
        core::glPPDruckKopfFile.clear();
        ::unsetenv("CUSTRA_SECRET_DIR");
        AdressTest::TearDown();
    }
    void adresse(const std::string& m, const std::string& n1, const std::string& n2, const std::string& land,
                 const std::string& plz, const std::string& ort, const std::string& str)
    {
        add(m);
        adr->setNam1(n1);
        adr->setNam2(n2);
        adr->setLndKen(land);
        adr->setPLZ(plz);
        adr->setOrt(ort);
        adr->setStr(str);
        adr->setTel1("01 234");
        adr->setEmail(base::LCase(m) + "@bau.test");
        adr->PutADR();
    }
    // A profile naming the server; the password is typed into the dialog.
    void profil(const std::string& url)
    {
        // The fields are name, server, user, local folder and mail server. With a server and no
        // local folder, the log-on goes to the server and asks for the password.
        messaging::writeProfile(kProfile, messaging::Profile{"Büro", url, "anna", "", ""});
        core::Reg_SetValue(core::HKEY_CURRENT_USER, kProfile, "DefaultProfile", base::Variant("Büro"));
    }
    // Answers the next log-on dialog with password (nullopt: cancel); what
    // it showed goes to the out arguments.
    void anmeldung(std::optional<std::string> password, std::string* meldung = nullptr, bool* saveEnabled = nullptr)
    {
        // This only registers the answer, so it has to come before the log-on that opens the
        // dialog. The handler runs after this method has returned: the password is captured by
        // value, while meldung and saveEnabled must point to variables that still exist then. Each
        // call answers one dialog, and several calls are used up in order.
        ui.onShow<BIB_CDOAnmeldenFrm>("BIB_CDOAnmeldenFrm", [=, this](BIB_CDOAnmeldenFrm& f) {
            if (meldung)
                *meldung = f.lblMeldung.Caption();
            if (saveEnabled)
                *saveEnabled = f.chkSavePassword.Enabled();
            if (!password) {
                ui.click(f.Cmd(1));
                return;
            }
            ui.type(f.txt(2), *password);
            ui.click(f.Cmd(0));
        });
    }
    // Logs on through the dialog and returns the default book, or null without a session. The path
    // decides what the session offers: "/" gives both books with Baustelle as the default,
    // "/anna/kontakte/" makes Kontakte the default.
    messaging::AddressBook* anmelden(const std::string& path = "/")
    {
        profil(server.url(path));
        anmeldung(std::string("geheim"));
        // CDO_LogOn returns true when it fails, so EXPECT_FALSE is the check for success.
        EXPECT_FALSE(address::CDO_LogOn(address::CDO_GetDefaultProfile()));
        return address::gCDOSession ? address::gCDOSession->defaultContactsFolder() : nullptr;
    }
    // Runs the synchronisation; the protocol's texts as the preview showed
    // them.
    std::vector<std::string> abgleichen(messaging::AddressBook* ziel, std::int16_t sieger, std::int16_t name,
                                        std::int16_t exportModus, std::int16_t abgleichModus)
    {
        // As the tests use them, sieger 0 lets the address win and 1 the contact. exportModus
        // decides about addresses without a contact: 0 creates one, 1 only for flagged addresses,
        // 2 none. abgleichModus decides about pairs that exist: 0 brings them up to date, 2 leaves
        // them alone.
        std::vector<std::string> texte;
        // The texts are read while the preview is open, then the form is unloaded so that the
        // export can return. They are gathered page by page in the order of the runs, which lets
        // the tests compare positions to see under which heading an address stands.
        ui.onShow("PrevoraFrm", [&texte](forms::Form& f) {
            for (const auto& page : prevora::PreviewCtl().pages())
                for (const auto& r : page.runs)
                    texte.push_back(r.text);
            forms::Unload(f);
        });
        address::CDO_ExportADRtoOutLook(ziel, sieger, name, SS, exportModus, abgleichModus);
        return texte;
    }
    static bool steht(const std::vector<std::string>& texte, const std::string& teil)
    {
        // Each text is searched by itself, so a phrase that the layout splits over two runs is not
        // found.
        for (const auto& t : texte)
            if (t.find(teil) != std::string::npos)
                return true;
        return false;
    }
    // The index of the first text holding teil; -1 when none.
    static int wo(const std::vector<std::string>& texte, const std::string& teil)
    {
        for (size_t i = 0; i < texte.size(); ++i)
            if (texte[i].find(teil) != std::string::npos)
                return static_cast<int>(i);
        // Since -1 lies below every real index, a check such as EXPECT_GT(wo(address),
        // wo(heading)) fails when the address is missing from the protocol.
        return -1;
    }
    // Opens the store and loads the record of match. The store stays open, with the record current
    // in adr, so the caller can change it and call PutADR. Tests that go on to synchronise close
    // it and reset adr first, as marke and nurAlphaPaaren do.
    address::ADRV3Cls& lesen(const std::string& match)
    {
        open();
        std::string m = match;
        std::int32_t n = adr->SucheADR(m, 0);
        adr->GetADR(n);
        return *adr;
    }
    // Pairs ALPHA with the contact url of book and marks only ALPHA's row;
    // the marker written.
    std::string nurAlphaPaaren(const messaging::AddressBook& book, const std::string& url)
    {
        std::string m = "<V1.0><F>" + book.url() + "</F><M>" + url + "</M></V1.0>";
        // OutlookID with 2 sets the marker in the loaded record, with 1 it reads it. The new
        // marker is in the file only after PutADR.
        lesen("ALPHA").OutlookID(2, m);
        adr->PutADR();
        adr->CloseADR();
        adr.reset();
        // Column 1 holds the mark of a row; "0" takes the row out of the synchronisation.
        SS.setCellText(1, 2, "0");  // BETA not marked
        return m;
    }
    // Reads the marker from the store afresh and closes it again, so it can be called between two
    // synchronisations and shows what was really written.
    std::string marke(const std::string& match)
    {
        std::string m;
        lesen(match).OutlookID(1, m);
        adr->CloseADR();
        adr.reset();
        return m;
    }
    std::vector<std::string> dateien(const std::string& collection) const
    {
        std::vector<std::string> out;
        std::error_code ec;
        // With the error code given, a collection folder that doesn't exist counts as empty
        // instead of throwing.
        for (const auto& e : std::filesystem::directory_iterator(server.storage(collection), ec))
            if (e.path().extension() == ".vcf")
                out.push_back(e.path().string());
        // The order of a directory listing is unspecified; sorted, two listings can be compared
        // directly.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string datei(const std::string& collection, const std::string& url) const
    {
        // The server stores a contact under the last part of its URL: ".../anna/kontakte/1.vcf" is
        // the file 1.vcf in the collection's folder.
        return server.storage(collection) + "/" + url.substr(url.rfind('/') + 1);
    }
    // Plays another program: the request goes to the server beside the session under test, and the
    // HTTP status is returned. For a PUT the tests accept 201 (created) and 204 (replaced).
    long fremd(const std::string& method, const std::string& url, const std::string& body = {})
    {
        return server.request(method, url, "anna", "geheim", body);
    }
    // GoogleTest makes a new fixture object for each test, so every test gets its own server with
    // these two collections. An entry is the collection's path and, after the colon, the name
    // shown for it.
    messaging::test::RadicaleServer server{kMessaging + "/radicale_peer.py", "anna", "geheim",
                                           {"anna/kontakte:Kontakte", "anna/baustelle:Baustelle"}};
    adrtest::DruckUmgebung druck;
    // The grid is placed on this form and refers to it. Declared before SS, the form is destroyed
    // after it.
    forms::Form host{"ADRDruckenFrm"};
    grid::Spread SS{&host, "SS", {0, 0, 8000, 3000}};
};

TEST_F(CdoServerTest, ALogOnAsksForThePasswordAndNeverStoresItWithoutASecretStore)
{
    profil(server.url("/"));
    std::string meldung;
    // Starts as true, so the false checked below can only come from the dialog.
    bool saveEnabled = true;
    anmeldung(std::string("geheim"), &meldung, &saveEnabled);
    EXPECT_FALSE(address::CDO_LogOn("Büro"));
    ASSERT_TRUE(address::gCDOSession);
    EXPECT_TRUE(address::gCDOSession->loggedOn());
    EXPECT_FALSE(saveEnabled);
    EXPECT_NE(meldung.find("kann nicht gespeichert werden"), std::string::npos) << meldung;
    // One account is one store, and its root holds the two collections of the server.
    ASSERT_EQ(address::gCDOSession->infoStores().size(), 1u);
    EXPECT_EQ(address::gCDOSession->infoStores()[0].root.folders.size(), 2u);
    // is_empty throws for a folder that doesn't exist, so this also demands that the folder is
    // there. The registry files are searched next, as the password must not have ended up in them
    // either.
    EXPECT_TRUE(std::filesystem::is_empty(dir + "secrets"));
    for (const char* hive : {"HKEY_CURRENT_USER.reg", "HKEY_LOCAL_MACHINE.reg"})
        EXPECT_EQ(adrtest::readFile(dir + "registry/" + hive).find("geheim"), std::string::npos) << hive;
    address::CDO_LogOff();
    EXPECT_FALSE(address::gCDOSession);
}

TEST_F(CdoServerTest, ARefusedLogOnShowsWhyAndACancelReportsFailure)
{
    profil(server.url("/"));
    std::string zweite;
    // Two answers for two dialogs: the wrong password brings the dialog up a second time with the
    // server's refusal, and that one is cancelled.
    anmeldung(std::string("falsch"));
    anmeldung(std::nullopt, &zweite);
    EXPECT_TRUE(address::CDO_LogOn("Büro"));
    EXPECT_NE(zweite.find("Der Server hat die Anmeldung abgelehnt."), std::string::npos) << zweite;
    // The session object stays, not logged on.
    ASSERT_TRUE(address::gCDOSession);
    EXPECT_FALSE(address::gCDOSession->loggedOn());
}

TEST_F(CdoServerTest, AMissingProfileIsMadeFromTheDialog)
{
    // No profile has been written, so the dialog opens with an empty server field. txt(0) takes
    // the server, txt(1) the user and txt(2) the password; the confirmed entries become the
    // profile "Standard", which is also made the default.
    ui.onShow<BIB_CDOAnmeldenFrm>("BIB_CDOAnmeldenFrm", [this](BIB_CDOAnmeldenFrm& f) {
        EXPECT_EQ(f.txt(0).Text(), "");
        ui.type(f.txt(0), server.url("/anna/baustelle/"));
        ui.type(f.txt(1), "anna");
        ui.type(f.txt(2), "geheim");
        ui.click(f.Cmd(0));
    });
    EXPECT_FALSE(address::CDO_LogOn(address::CDO_GetDefaultProfile()));
    EXPECT_EQ(address::CDO_GetDefaultProfile(), "Standard");
    const auto p = messaging::readProfile(kProfile, "Standard");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->server, server.url("/anna/baustelle/"));
    EXPECT_EQ(p->user, "anna");
    // The URL typed in names a collection, and that collection becomes the default book.
    EXPECT_EQ(address::gCDOSession->defaultContactsFolder()->name(), "Baustelle");
}

TEST_F(CdoServerTest, AProfileWithoutServerOpensTheLocalFolderWithoutAsking)
{
    // Without a server the fourth field, the local folder, is used. There is nobody to ask for a
    // password, so no dialog is prepared here.
    messaging::writeProfile(kProfile, messaging::Profile{"Lokal", "", "", dir + "Kontakte", ""});
    EXPECT_FALSE(address::CDO_LogOn("Lokal"));
    messaging::AddressBook* book = address::gCDOSession->defaultContactsFolder();
    ASSERT_NE(book, nullptr);
    // The book is a subfolder "Kontakte" of the profile's folder, which itself is called
    // "Kontakte" in this test; hence the doubled name.
    EXPECT_EQ(book->url(), "file://" + dir + "Kontakte/Kontakte/");
    SS.setCellText(1, 2, "0");
    abgleichen(book, 0, 0, 0, 2);
    std::vector<messaging::Card> cards;
    ASSERT_TRUE(book->list(cards).ok());
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(marke("ALPHA"), "<V1.0><F>" + book->url() + "</F><M>" + cards[0].url + "</M></V1.0>");
}

// An address book exported into one file (Outlook writes 2.1, with the
// code page of its cards): the address paired with the file's second card
// is written into that card alone; the others stay byte for byte.
TEST_F(CdoServerTest, AnAddressPairedWithACardOfAnExportedBookIsWrittenIntoThatCardAlone)
{
    messaging::writeProfile(kProfile, messaging::Profile{"Lokal", "", "", dir + "Kontakte", ""});
    std::filesystem::create_directories(dir + "Kontakte/Kontakte");
    // The neighbours are chosen to show any rewriting: the first is a 2.1 card, the third has bare
    // LF line ends and a single Windows-1252 byte for the umlaut. Converting either to another
    // version, line end or code page would change its bytes.
    const std::string eins = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Huber;Anna\r\nTEL;WORK;VOICE:0316 1\r\nEND:VCARD\r\n";
    const std::string zwei = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:alpha-1\r\nFN:Alpha Bau\r\nORG:Alpha Bau\r\n"
                             "ADR;TYPE=WORK:;;Altgasse 9;Wien;;1010;Österreich\r\nEND:VCARD\r\n";
    const std::string drei = "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=Windows-1252:M\xFCller;Max\nEND:VCARD\n";
    const std::string file = dir + "Kontakte/Kontakte/export.vcf";
    adrtest::writeFile(file, eins + zwei + drei);
    EXPECT_FALSE(address::CDO_LogOn("Lokal"));
    messaging::AddressBook* book = address::gCDOSession->defaultContactsFolder();
    ASSERT_NE(book, nullptr);
    std::vector<messaging::Card> cards;
    ASSERT_TRUE(book->list(cards).ok());
    ASSERT_EQ(cards.size(), 3u);
    // A card inside a file of several is addressed by the file's URL and a fragment with its UID.
    // This is the id that goes into the marker.
    const std::string url = book->url() + "export.vcf#uid=alpha-1";
    EXPECT_EQ(cards[1].url, url);
    const std::string m = nurAlphaPaaren(*book, url);
    abgleichen(book, 0, 0, 0, 0);
    const std::string nachher = adrtest::readFile(file);
    // The middle card changes its length, so the first card is compared from the front of the file
    // and the third from its end. The size check in between keeps the start position of the second
    // substr from wrapping below zero.
    EXPECT_EQ(nachher.substr(0, eins.size()), eins);
    ASSERT_GE(nachher.size(), eins.size() + drei.size());
    EXPECT_EQ(nachher.substr(nachher.size() - drei.size()), drei);
    messaging::Card c;
    ASSERT_TRUE(book->read(url, c).ok());
    EXPECT_EQ(c.contact.street, "Hauptstraße 1");
    EXPECT_EQ(c.contact.uid, "alpha-1");
    EXPECT_EQ(marke("ALPHA"), m);
    ASSERT_TRUE(book->list(cards).ok());
    // Still three: the card was replaced in its place and not appended as a fourth.
    EXPECT_EQ(cards.size(), 3u);
}

// A phone's contact paired with an address and written back with the
// program winning, into the folder book and onto the server: the lines of
// what the address holds change (the office's address, numbers, e-mail,
// name, nickname, home page, note); every other line of the card comes
// back as it was, in its version, with its nickname list, its name's
// middle parts, its organisation's unit and its address's region.
TEST_F(CdoServerTest, AWriteBackWithTheProgramWinningKeepsWhatTheAddressDoesNotHold)
{
    const std::string original = messaging::test::phoneCard();
    // The lines the address writes over: held fields whose values differ.
    const auto held = [](const std::string& line) {
        // Property names of a vCard are not case-sensitive, so the line is compared in capitals;
        // this is how "item1.EMAIL;" matches "ITEM1.EMAIL;".
        const std::string up = base::UCase(line);
        for (const char* start : {"FN:", "N:", "NICKNAME:", "URL:", "NOTE:", "X-VAT-NUMBER:", "ITEM1.EMAIL;"})
            if (up.rfind(start, 0) == 0)
                return true;
        return (up.rfind("TEL;", 0) == 0 && up.find("CELL") == std::string::npos) ||
               (up.rfind("ADR;", 0) == 0 && up.find("WORK") != std::string::npos);
    };
    // Both rounds share one store and one grid. nurAlphaPaaren overwrites ALPHA's marker with the
    // book of the round, and the log-off at the end lets the second round open its own session.
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "folder book" : "server");
        messaging::AddressBook* book = nullptr;
        std::string url;
        if (folder) {
            messaging::writeProfile(kProfile, messaging::Profile{"Lokal", "", "", dir + "Kontakte", ""});
            std::filesystem::create_directories(dir + "Kontakte/Kontakte");
            adrtest::writeFile(dir + "Kontakte/Kontakte/telefon.vcf", original);
            ASSERT_FALSE(address::CDO_LogOn("Lokal"));
            book = address::gCDOSession->defaultContactsFolder();
            ASSERT_NE(book, nullptr);
            url = book->url() + "telefon.vcf";
        } else {
            book = anmelden("/anna/kontakte/");
            ASSERT_NE(book, nullptr);
            url = book->url() + "telefon.vcf";
            const long st = fremd("PUT", url, original);
            ASSERT_TRUE(st == 201 || st == 204) << st;
        }
        messaging::Card before;
        ASSERT_TRUE(book->read(url, before).ok());
        // The export finds its contact through the marker alone, so the pair is written by hand
        // for a card that this program didn't create.
        nurAlphaPaaren(*book, url);
        // exportModus 2 and abgleichModus 0: nothing may be created, so the address can only
        // appear under the heading for updated ones.
        const auto texte = abgleichen(book, 0, 0, 2, 0);
        EXPECT_GT(wo(texte, "ALPHA - Alpha Bau"), wo(texte, "In Outlook aktualisierte Adressen."));
        messaging::Card after;
        ASSERT_TRUE(book->read(url, after).ok());
        if (folder) {
            EXPECT_EQ(after.text, adrtest::readFile(dir + "Kontakte/Kontakte/telefon.vcf"));
        }
        // Long lines of a vCard may be folded at different places. They are joined first, so that
        // only a real change of content counts as a difference.
        const auto was = messaging::test::unfoldedLines(before.text);
        const auto now = messaging::test::unfoldedLines(after.text);
        for (const std::string& line : was) {
            if (!held(line)) {
                EXPECT_NE(std::find(now.begin(), now.end(), line), now.end()) << line << "\n" << after.text;
            }
        }
        EXPECT_EQ(std::count(now.begin(), now.end(), "VERSION:3.0"), 1) << after.text;
        // The address's fields, in the card's own form.
        EXPECT_EQ(after.contact.street, "Hauptstraße 1");
        EXPECT_EQ(after.contact.locality, "Wien");
        EXPECT_EQ(after.contact.workPhone, "01 234");
        EXPECT_EQ(after.contact.email, "alpha@bau.test");
        EXPECT_EQ(after.contact.nickname, "ALPHA");
        EXPECT_EQ(after.contact.vatNumber, "ATU11111111");
        // Checked for the folder book only, where the file is what the program itself wrote. The
        // nickname shows the rule: from the card's list only the first entry becomes ALPHA, and
        // "Annerl" stays behind it. Likewise the region "Steiermark" keeps its place between the
        // new town and the new postcode.
        if (folder) {
            // Byte for byte: the lines the address changed, and nothing else.
            for (const char* line : {"NICKNAME:ALPHA,Annerl\r\n", "N:Alpha Bau GmbH;Anna;Maria;Dr.;MSc\r\n",
                                     "ORG:Alpha Bau GmbH;Bauleitung Süd\r\n",
                                     "item1.EMAIL;TYPE=INTERNET;TYPE=HOME:alpha@bau.test\r\n",
                                     "ADR;TYPE=WORK:;;Hauptstraße 1;Wien;Steiermark;1010;Österreich\r\n"})
                EXPECT_NE(after.text.find(line), std::string::npos) << line << "\n" << after.text;
        }
        address::CDO_LogOff();
    }
}

TEST_F(CdoServerTest, ANewContactCarriesTheAddressAndTheAddressItsMarker)
{
    messaging::AddressBook* book = anmelden("/anna/kontakte/");
    ASSERT_NE(book, nullptr);
    SS.setCellText(1, 2, "0");  // BETA not marked
    // With 2 as the name form, FN takes both name lines of the address: "Alpha Bau" and "GmbH".
    const auto texte = abgleichen(book, 0, 2, 0, 2);
    const auto files = dateien("anna/kontakte");
    ASSERT_EQ(files.size(), 1u);
    const std::string f = server.vobjectFields(kMessaging + "/read_vcard.py", files[0]);
    for (const char* want : {"FN[]=Alpha Bau GmbH", "N[]=Alpha Bau GmbH|", "NICKNAME[]=ALPHA", "ORG[]=Alpha Bau GmbH",
                             "ADR[work]=Hauptstraße 1|Wien|1010|Österreich", "TEL[work,voice]=01 234",
                             "EMAIL[internet]=alpha@bau.test", "X-VAT-NUMBER[]=ATU11111111",
                             "NOTE[]=Polier: Hr. Maier\\nTor 3"})
        EXPECT_NE(f.find(want), std::string::npos) << want << "\n" << f;
    // The URL is put together from the file found in the storage, so the marker is compared with
    // where the contact really lies and not with what the program believes.
    const std::string url = server.url("/anna/kontakte/") + std::filesystem::path(files[0]).filename().string();
    EXPECT_EQ(marke("ALPHA"), "<V1.0><F>" + book->url() + "</F><M>" + url + "</M></V1.0>");
    EXPECT_EQ(marke("BETA"), "");
    // The protocol: its headings in order, the address under the first.
    const int neu = wo(texte, "In Outlook neu angelegte Adressen.");
    const int zeile = wo(texte, "ALPHA - Alpha Bau, Österreich 1010 Wien");
    ASSERT_GE(neu, 0);
    EXPECT_GT(zeile, neu) << ::testing::PrintToString(texte);
    EXPECT_GT(wo(texte, "In Outlook aktualisierte Adressen."), zeile);
    EXPECT_GT(wo(texte, "In Zelm Primeva aktualisierte Adressen."), zeile);
    // The headings for new and updated addresses are printed even with nothing under them; this
    // one is absent when every address went through.
    EXPECT_FALSE(steht(texte, "Nicht abgeglichene"));
}

// With no project open the protocol's header shows the firm and the
// standard header text, never the layout's placeholders.
TEST_F(CdoServerTest, TheProtocolHeaderWithoutAProjectHasNoPlaceholders)
{
    messaging::AddressBook* book = anmelden("/anna/kontakte/");
    ASSERT_NE(book, nullptr);
    core::AktProjekt.clear();
    // The firm's name is global and TearDown doesn't restore it, so the old value is put back
    // right after the run.
    const std::string firma = core::gFirmenname;
    core::gFirmenname = "Hochbau Gruber GmbH";
    const std::string pdf = dir + "protokoll.pdf";
    // The document is saved from inside the handler, while the preview has it open; once the form
    // is unloaded the run is over.
    ui.onShow("PrevoraFrm", [&pdf](forms::Form& f) {
        ASSERT_NE(prevora::CurrentPrevora(), nullptr);
        prevora::CurrentPrevora()->SaveDocument(pdf, prevora::DOCTYPE_PDF);
        forms::Unload(f);
    });
    address::CDO_ExportADRtoOutLook(book, 0, 0, SS, 0, 2);
    core::gFirmenname = firma;
    const std::string text = adrtest::run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    ASSERT_NE(text.find("In Outlook neu angelegte Adressen."), std::string::npos) << text;
    EXPECT_NE(text.find("Hochbau Gruber GmbH"), std::string::npos) << text;
    EXPECT_NE(text.find("Protokoll für Adressen"), std::string::npos) << text;
    EXPECT_EQ(text.find("<"), std::string::npos) << text;  // no placeholder left
}

TEST_F(CdoServerTest, ASecondAddressBookAddsASecondPairAfterTheFirst)
{
    anmelden("/");
    messaging::AddressBook* baustelle = address::gCDOSession->getFolder(server.url("/anna/baustelle/"));
    messaging::AddressBook* kontakte = address::gCDOSession->getFolder(server.url("/anna/kontakte/"));
    ASSERT_TRUE(baustelle && kontakte);
    abgleichen(kontakte, 0, 0, 0, 0);
    const std::string erste = marke("ALPHA");
    abgleichen(baustelle, 0, 0, 0, 0);
    const std::string beide = marke("ALPHA");
    std::vector<address::OutlookIDPaar> pairs;
    address::CDO_ReadSyncMarker(beide, pairs);
    // The leading element and two pairs, in the order in which the books were synchronised.
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[1].FolderID, kontakte->url());
    EXPECT_EQ(pairs[2].FolderID, baustelle->url());
    // "</V1.0>" has 7 characters. Without them the first marker must be the start of the second,
    // which shows that the new pair was appended and the existing one left as it was.
    EXPECT_EQ(beide.substr(0, erste.size() - 7), erste.substr(0, erste.size() - 7));
    EXPECT_TRUE(baustelle->contains(pairs[2].MessageID));
    EXPECT_EQ(dateien("anna/kontakte").size(), 2u);
    EXPECT_EQ(dateien("anna/baustelle").size(), 2u);
    // A third run into the first book updates its contacts, creates none.
    const auto texte = abgleichen(kontakte, 0, 0, 0, 0);
    EXPECT_EQ(dateien("anna/kontakte").size(), 2u);
    EXPECT_GT(wo(texte, "BETA - Beta Installationen"), wo(texte, "In Outlook aktualisierte Adressen."));
    // An update leaves the marker alone, because the contact keeps its URL.
    EXPECT_EQ(marke("ALPHA"), beide);
}

TEST_F(CdoServerTest, WhenTheContactsWinAChangeMadeElsewhereIsTakenOver)
{
    messaging::AddressBook* book = anmelden("/anna/kontakte/");
    abgleichen(book, 0, 0, 0, 0);
    std::vector<address::OutlookIDPaar> pairs;
    address::CDO_ReadSyncMarker(marke("ALPHA"), pairs);
    messaging::Card card;
    ASSERT_TRUE(book->read(pairs[1].MessageID, card).ok());
    card.contact.locality = "Graz";
    card.contact.street = "Neugasse 5";
    card.contact.country = "Deutschland";
    // An empty value on the winning side is taken over too: it must clear the address's VAT number
    // and not be skipped as missing.
    card.contact.vatNumber = "";
    card.contact.note = "Neu";
    const long st = fremd("PUT", card.url, messaging::writeVCard(card.contact, false));
    ASSERT_TRUE(st == 201 || st == 204) << st;
    const std::string vorher = adrtest::readFile(datei("anna/kontakte", card.url));

    const auto texte = abgleichen(book, 1, 0, 2, 0);
    address::ADRV3Cls& a = lesen("ALPHA");
    EXPECT_EQ(a.Ort(), "Graz");
    EXPECT_EQ(a.Str(), "Neugasse 5");
    // The contact's country name went back through the country table to its code.
    EXPECT_EQ(a.LndKen(), "DE");
    EXPECT_EQ(a.UIDNr(), "");
    EXPECT_EQ(a.AnmTxt(), "Neu");
    EXPECT_EQ(base::Trim(a.Nam1()), "Alpha Bau");
    // With the contact winning, data flows one way only. Even a write with equal content could
    // change the stored bytes, so the file is compared as a whole.
    EXPECT_EQ(adrtest::readFile(datei("anna/kontakte", card.url)), vorher);  // the contact unchanged
    EXPECT_GT(wo(texte, "ALPHA - Alpha Bau"), wo(texte, "In Zelm Primeva aktualisierte Adressen."));
}

// The same take-over, its process killed before each of its writes in
// turn: a program that opens the store afterwards reads the address as it
// was or as the whole take-over makes it, never its new note beside its old
// place, nor its old note beside the new place.
TEST_F(CdoServerTest, ATakeOverKilledAtAnyWriteLeavesTheAddressWholeOldOrWholeNew)
{
    messaging::AddressBook* book = anmelden("/anna/kontakte/");
    abgleichen(book, 0, 0, 0, 0);
    std::vector<address::OutlookIDPaar> pairs;
    address::CDO_ReadSyncMarker(marke("ALPHA"), pairs);
    messaging::Card card;
    ASSERT_TRUE(book->read(pairs[1].MessageID, card).ok());
    card.contact.locality = "Graz";
    card.contact.note = "Neu";
    const long st = fremd("PUT", card.url, messaging::writeVCard(card.contact, false));
    ASSERT_TRUE(st == 201 || st == 204) << st;
    // The two store files are about to be read and later overwritten directly, so the program must
    // not keep them open.
    dateienSchliessen();
    const std::string adrDatei = dir + "STAMM___.ADR", adfDatei = dir + "STAMM___.ADF";
    const std::string adrAlt = adrtest::readFile(adrDatei), adfAlt = adrtest::readFile(adfDatei);
    // Opens the store as a fresh program would and joins place, note and marker into one text,
    // such as "Graz|Neu|<V1.0>...". A mixture of old and new in any of the three then differs from
    // both whole states. Everything is closed again before the next run replaces the files.
    auto stand = [&] {
        address::ADRV3Cls& a = lesen("ALPHA");
        std::string ids;
        a.OutlookID(1, ids);
        const std::string s = a.Ort() + "|" + a.AnmTxt() + "|" + ids;
        adr->CloseADR();
        adr.reset();
        dateienSchliessen();
        return s;
    };
    const std::string alt = stand();
    std::vector<std::string> gesehen;
    const int status = core::test::vorJedemSchreibenSterben(
        60,
        [&](int n) {
            // Each run starts from the same bytes, otherwise it would continue on what the one
            // killed before it left behind. The files are put back before the countdown is armed,
            // so these writes are not the ones at which the process dies.
            adrtest::writeFile(adrDatei, adrAlt);
            adrtest::writeFile(adfDatei, adfAlt);
            core::test::vorDemSchreibenSterben(n);
            abgleichen(book, 1, 0, 2, 0);
            return 0;
        },
        [&](int, int) { gesehen.push_back(stand()); }, 60000);
    ASSERT_EQ(status, 0);
    // The last state recorded is taken as the whole new one. Its first 9 characters, "Graz|Neu|",
    // confirm that the take-over had gone through by then; without this check a series that never
    // finished would compare old with old.
    const std::string neu = gesehen.back();
    EXPECT_EQ(neu.substr(0, 9), "Graz|Neu|") << neu;
    for (std::size_t i = 0; i < gesehen.size(); ++i)
        EXPECT_TRUE(gesehen[i] == alt || gesehen[i] == neu) << "killed before write " << i + 1 << ": " << gesehen[i]
                                                            << "\n  old: " << alt << "\n  new: " << neu;
}

TEST_F(CdoServerTest, AContactDeletedOnTheServerIsCreatedAgain)
{
    messaging::AddressBook* book = anmelden("/anna/kontakte/");
    SS.setCellText(1, 2, "0");
    abgleichen(book, 0, 0, 0, 0);
    std::vector<address::OutlookIDPaar> pairs;
    address::CDO_ReadSyncMarker(marke("ALPHA"), pairs);
    const std::string alt = pairs[1].MessageID;
    ASSERT_GE(fremd("DELETE", alt), 200);
    ASSERT_TRUE(dateien("anna/kontakte").empty());

    // Sieger is 1 here, yet the contact is created: there is nothing on the other side that could
    // win.
    const auto texte = abgleichen(book, 1, 0, 0, 0);  // the winner plays no part for a missing contact
    const auto files = dateien("anna/kontakte");
    ASSERT_EQ(files.size(), 1u);
    address::CDO_ReadSyncMarker(marke("ALPHA"), pairs);
    // The list of the earlier call is passed in again; its size of 2 shows that reading replaces
    // the contents and that the dead pair was overwritten, not kept beside the new one.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_NE(pairs[1].MessageID, alt);
    EXPECT_EQ(datei("anna/kontakte", pairs[1].MessageID), files[0]);
    EXPECT_GT(wo(texte, "ALPHA - Alpha Bau"), wo(texte, "In Outlook neu angelegte Adressen."));
    // Between the first and the second heading, so it is listed as new and not as updated.
    EXPECT_LT(wo(texte, "ALPHA - Alpha Bau"), wo(texte, "In Outlook aktualisierte Adressen."));
}

TEST_F(CdoServerTest, ModesTwoAndTwoWriteNothing)
{
    messaging::AddressBook* book = anmelden("/anna/kontakte/");
    abgleichen(book, 0, 0, 0, 2);  // ALPHA and BETA get contacts
    const auto vorher = dateien("anna/kontakte");
    // The names of the files alone wouldn't show a contact rewritten in place, so the contents are
    // kept as well.
    std::vector<std::string> inhalt;
    for (const auto& f : vorher)
        inhalt.push_back(adrtest::readFile(f));
    const std::string adrVorher = adrBytes();

    const auto texte = abgleichen(book, 0, 0, 2, 2);
    EXPECT_EQ(dateien("anna/kontakte"), vorher);
    for (size_t i = 0; i < vorher.size(); ++i)
        EXPECT_EQ(adrtest::readFile(vorher[i]), inhalt[i]);
    EXPECT_EQ(adrBytes(), adrVorher);
    EXPECT_TRUE(steht(texte, "In Outlook neu angelegte Adressen."));
    // The protocol still comes up with its headings, but an address that was left alone isn't
    // mentioned in it.
    EXPECT_FALSE(steht(texte, "ALPHA"));
    EXPECT_FALSE(steht(texte, "BETA"));
}

TEST_F(CdoServerTest, ExportModeOneTakesOnlyFlaggedAddresses)
{
    messaging::AddressBook* book = anmelden("/anna/kontakte/");
    // Both rows of the grid stay marked; with exportModus 1 the flag in the address decides in
    // addition to the mark. ALPHA has no flag and gets neither a contact nor a marker.
    lesen("BETA").setExpOutL(-1);
    adr->PutADR();
    adr->CloseADR();
    adr.reset();
    abgleichen(book, 0, 0, 1, 2);
    EXPECT_EQ(dateien("anna/kontakte").size(), 1u);
    EXPECT_EQ(marke("ALPHA"), "");
    EXPECT_NE(marke("BETA"), "");
}

// Another program changes the contact between our read and our write.
class ChangedBetween final : public messaging::AddressBook {
public:
    // The real book is held by reference and must outlive this object.
    ChangedBetween(messaging::AddressBook& real, std::function<void(const messaging::Card&)> change)
        : real_(real), change_(std::move(change))
    {
    }
    const std::string& url() const override { return real_.url(); }
    const std::string& name() const override { return real_.name(); }
    // The foreign change is made after the real read has filled c, so the caller goes on with the
    // old card while the server already holds a newer one. Its next update is then based on an
    // outdated ETag. The answer returned is still that of the read.
    messaging::Answer read(const std::string& u, messaging::Card& c) override
    {
        messaging::Answer a = real_.read(u, c);
        change_(c);
        return a;
    }
    messaging::Answer create(messaging::Card& c) override { return real_.create(c); }
    messaging::Answer update(messaging::Card& c) override { return real_.update(c); }
    messaging::Answer list(std::vector<messaging::Card>& c) override { return real_.list(c); }

private:
    messaging::AddressBook& real_;
    std::function<void(const messaging::Card&)> change_;
};

TEST_F(CdoServerTest, AnUpdateRefusedByItsETagIsAProtocolLineAndOverwritesNothing)
{
    messaging::AddressBook* book = anmelden("/anna/kontakte/");
    SS.setCellText(1, 2, "0");
    abgleichen(book, 0, 0, 0, 2);
    const std::string markeVorher = marke("ALPHA");
    std::string fremderText;
    ChangedBetween zwischendurch(*book, [&](const messaging::Card& gelesen) {
        messaging::Contact k = gelesen.contact;
        k.formattedName = "Von anderer Stelle";
        k.locality = "Leoben";
        fremderText = messaging::writeVCard(k, false);
        const long st = fremd("PUT", gelesen.url, fremderText);
        EXPECT_TRUE(st == 201 || st == 204) << st;
    });
    // The wrapper gives out the real book's URL, so the marker's pair is found and the run takes
    // the update path. An unknown URL would lead to a new contact instead.
    const auto texte = abgleichen(&zwischendurch, 0, 0, 0, 0);
    const auto files = dateien("anna/kontakte");
    ASSERT_EQ(files.size(), 1u);
    const std::string f = server.vobjectFields(kMessaging + "/read_vcard.py", files[0]);
    EXPECT_NE(f.find("FN[]=Von anderer Stelle"), std::string::npos) << f;
    // The refusal concerns this one write. The pair stays valid, so a later run can try the same
    // contact again.
    EXPECT_EQ(marke("ALPHA"), markeVorher);
    const int kopf = wo(texte, "Nicht abgeglichene Adressen.");
    ASSERT_GE(kopf, 0);
    EXPECT_GT(wo(texte, "inzwischen an anderer Stelle geändert"), kopf);
}

TEST_F(CdoServerTest, AContactIdOutsideTheBookIsNeverWrittenNorReplaced)
{
    anmelden("/");
    messaging::AddressBook* book = address::gCDOSession->getFolder(server.url("/anna/kontakte/"));
    messaging::AddressBook* baustelle = address::gCDOSession->getFolder(server.url("/anna/baustelle/"));
    ASSERT_TRUE(book && baustelle);
    // A contact of the other book, written there by another program.
    messaging::Card other;
    other.contact.formattedName = "Fremder Kontakt";
    ASSERT_TRUE(baustelle->create(other).ok());
    // Read back from the storage after the server has taken the contact, so it can be compared
    // byte for byte after the run.
    const std::string otherText = adrtest::readFile(datei("anna/baustelle", other.url));
    // A damaged marker pairs the first book with that contact.
    {
        address::ADRV3Cls& a = lesen("ALPHA");
        // The folder is the first book, but the contact's URL lies in the second. Following it
        // would overwrite someone else's contact; treating it as deleted would create a new one
        // and replace the marker. The address must instead end up among those not synchronised.
        std::string m = "<V1.0><F>" + book->url() + "</F><M>" + other.url + "</M></V1.0>";
        a.OutlookID(2, m);
        a.PutADR();
        a.CloseADR();
        adr.reset();
    }
    SS.setCellText(1, 2, "0");
    const auto texte = abgleichen(book, 0, 0, 0, 0);
    EXPECT_EQ(adrtest::readFile(datei("anna/baustelle", other.url)), otherText);
    EXPECT_TRUE(dateien("anna/kontakte").empty());
    EXPECT_GT(wo(texte, "ALPHA - Alpha Bau"), wo(texte, "Nicht abgeglichene Adressen."));
}

TEST_F(CdoServerTest, WithoutATargetFolderNothingIsProcessed)
{
    anmelden("/anna/kontakte/");
    // The message is the only sign of the missing folder. The protocol is still shown afterwards,
    // with its headings and no addresses.
    ui.answerMsgBox(forms::vbOK, "Synchronisation der Daten nicht möglich!");
    const std::string adrVorher = adrBytes();
    const auto texte = abgleichen(nullptr, 0, 0, 0, 0);
    EXPECT_TRUE(dateien("anna/kontakte").empty());
    EXPECT_EQ(adrBytes(), adrVorher);
    EXPECT_TRUE(steht(texte, "In Outlook aktualisierte Adressen."));
    EXPECT_FALSE(steht(texte, "ALPHA"));
}

// ---- the dialog ------------------------------------------------------------

TEST_F(CdoServerTest, TheDialogListsTheBooksWithTheDefaultChosenAndFollowsClicks)
{
    profil(server.url("/anna/kontakte/"));
    anmeldung(std::string("geheim"));
    ui.onShow<ADRtoOutLookFrm>("ADRtoOutLookFrm", [this](ADRtoOutLookFrm& f) {
        ASSERT_TRUE(f.Command1(0).Enabled());
        EXPECT_EQ(f.Caption(), "Outlook - Sychronisation");
        EXPECT_EQ(f.SSTab1.Tabs().Item(2).Caption(), "Zelm Custra nach Outlook");
        EXPECT_EQ(f.SSTab1.Tabs().Item(3).Caption(), "Outlook nach Zelm Custra");
        EXPECT_EQ(f.Option1(0).Caption(), "Zelm Custra");
        // Option2 and Option3 both start at their third choice. That is the combination with which
        // the run below creates and changes nothing.
        EXPECT_TRUE(f.Option2(2).Value());
        EXPECT_TRUE(f.Option3(2).Value());
        EXPECT_EQ(f.Combo1.ListIndex(), 0);
        auto& nodes = f.tvFolders.Nodes();
        ASSERT_EQ(nodes.Count(), 2);
        EXPECT_EQ(nodes.Item(1).Text(), "anna auf 127.0.0.1:" + std::to_string(server.port()));
        EXPECT_EQ(nodes.Item(2).Text(), "Kontakte (Standardeinstellung)");
        // A book's node carries "F" and the URL as its key. The first node is the account itself
        // and no book.
        EXPECT_EQ(nodes.Item(2).Key(), "F" + server.url("/anna/kontakte/"));
        EXPECT_TRUE(nodes.Item(2).Selected());
        ASSERT_NE(f.TargetFolder(), nullptr);
        EXPECT_EQ(f.TargetFolder()->url(), server.url("/anna/kontakte/"));
        // A click on the store keeps the book.
        f.tvFolders.NodeClick(nodes.Item(1));
        EXPECT_EQ(f.TargetFolder()->url(), server.url("/anna/kontakte/"));
        // The first opening's choices write nothing.
        ui.onShow("PrevoraFrm", [](forms::Form& p) { forms::Unload(p); });
        ui.click(f.Command1(0));
    });
    ShowADRtoOutLookFrm(SS);
    EXPECT_TRUE(dateien("anna/kontakte").empty());
    EXPECT_EQ(marke("ALPHA"), "");
    // The dialog logs on by itself and owns the session while it is open; closing it ends the
    // session.
    EXPECT_FALSE(address::gCDOSession);  // logged off on unload
}

TEST_F(CdoServerTest, TheDialogRunsTheChosenOptionsIntoTheClickedBook)
{
    profil(server.url("/"));
    anmeldung(std::string("geheim"));
    ui.onShow<ADRtoOutLookFrm>("ADRtoOutLookFrm", [this](ADRtoOutLookFrm& f) {
        auto& nodes = f.tvFolders.Nodes();
        // The account and its two books. The default is the second node, so the click on the third
        // really changes the target.
        ASSERT_EQ(nodes.Count(), 3);
        EXPECT_EQ(nodes.Item(2).Text(), "Baustelle (Standardeinstellung)");
        f.tvFolders.NodeClick(nodes.Item(3));
        EXPECT_EQ(f.TargetFolder()->url(), server.url("/anna/kontakte/"));
        // Only the first option group is changed, to creating contacts; the other stays at its
        // starting choice. Both addresses are still unpaired, so this is enough to export them.
        ui.click(f.Option2(0));
        ui.select(f.Combo1, 1);
        ui.onShow("PrevoraFrm", [](forms::Form& p) { forms::Unload(p); });
        ui.click(f.Command1(0));
    });
    ShowADRtoOutLookFrm(SS);
    EXPECT_TRUE(dateien("anna/baustelle").empty());
    const auto files = dateien("anna/kontakte");
    ASSERT_EQ(files.size(), 2u);
    std::string alle;
    for (const auto& f : files)
        alle += server.vobjectFields(kMessaging + "/read_vcard.py", f);
    // The line end belongs to the search: it tells "Alpha Bau" from "Alpha Bau GmbH", and so shows
    // that the name form chosen in the combo box was used.
    EXPECT_NE(alle.find("FN[]=Alpha Bau\n"), std::string::npos) << alle;
    EXPECT_NE(alle.find("FN[]=Beta Installationen\n"), std::string::npos) << alle;
}

TEST_F(CdoServerTest, AMailLogsOnWithTheSessionsPasswordOverTlsTrustedThroughTheSetting)
{
    base::test::TempFolder pki("pki");
    ASSERT_TRUE(base::test::makeTestCa(pki.path()));
    const std::string mails = dir + "mails";
    std::filesystem::create_directories(mails);
    int port = 0;
    // The peer writes what it receives into the mails folder and reports its port through the last
    // argument. It gets the test CA's server certificate and key, and the user and password it
    // expects.
    const pid_t peer = base::test::startPeer({"/usr/bin/python3", std::string(CUSTRA_SOURCE_DIR) +
                                              "/platform/mail/tests/data/smtp_server.py", "starttls", mails,
                                              pki.path() + "/srv.pem", pki.path() + "/srv.key", "anna", "geheim"},
                                             port);
    ASSERT_GT(port, 0);
    // The account with a mail server; the password only typed into the log-on.
    messaging::writeProfile(kProfile, messaging::Profile{"Büro", server.url("/"), "anna", "",
                                                         "127.0.0.1:" + std::to_string(port)});
    core::Reg_SetValue(core::HKEY_CURRENT_USER, kProfile, "DefaultProfile", base::Variant("Büro"));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "UserEmail", base::Variant("koord@bau.test"));
    anmeldung(std::string("geheim"));
    ASSERT_FALSE(address::CDO_LogOn(address::CDO_GetDefaultProfile()));

    const base::Variant keine;
    // The test CA is no CA of the system: refused until the setting names it.
    EXPECT_FALSE(address::CDO_SendMail(address::gCDOSession.get(), "Anna", "anna@bau.test", "Plan", "Text", keine,
                                       keine));
    // The session stays the same between the two attempts, so the setting takes effect without a
    // new log-on.
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "MailCaFile", base::Variant(pki.path() + "/ca.pem"));
    EXPECT_TRUE(address::CDO_SendMail(address::gCDOSession.get(), "Anna", "anna@bau.test", "Plan", "Text", keine,
                                      keine));
    ::kill(peer, SIGTERM);
    ::waitpid(peer, nullptr, 0);
    // The peer has been stopped and waited for by now, so its files are complete. There is a first
    // message and no second: the refused attempt delivered nothing.
    ASSERT_TRUE(std::filesystem::exists(mails + "/1.meta"));
    EXPECT_EQ(adrtest::readFile(mails + "/1.meta"), "tls=1 login=anna from=koord@bau.test to=anna@bau.test");
    EXPECT_FALSE(std::filesystem::exists(mails + "/2.meta"));
}

TEST_F(CdoServerTest, AFailedLogOnLeavesOnlyCancelAndEscapeCloses)
{
    profil(server.url("/"));
    anmeldung(std::nullopt);
    ui.answerMsgBox(forms::vbOK, "Anmeldung an Outlook konnte nicht erfolgen!");
    ui.onShow<ADRtoOutLookFrm>("ADRtoOutLookFrm", [this](ADRtoOutLookFrm& f) {
        // The export button is locked without a session, and the tree stays empty. Escape has to
        // be enough to leave the dialog.
        EXPECT_FALSE(f.Command1(0).Enabled());
        EXPECT_EQ(f.tvFolders.Nodes().Count(), 0);
        ui.press(f, forms::vbKeyEscape);
    });
    ShowADRtoOutLookFrm(SS);
    // A cancelled log-on leaves a session object that isn't logged on; closing the dialog removes
    // that as well.
    EXPECT_FALSE(address::gCDOSession);
    EXPECT_TRUE(dateien("anna/kontakte").empty());
}

}  // namespace

// ---- a mail through the session --------------------------------------------

class CdoMailTest : public AdressTest {
protected:
    // The profile has a local folder and a mail server but no address-book server, so the log-on
    // needs no dialog. The sender's address comes from the UserEmail setting and not from the
    // profile.
    void SetUp() override
    {
        AdressTest::SetUp();
        core::glOS = "NT 6.1";
        std::filesystem::create_directories(dir + "mails");
        peer = base::test::startPeer({"/usr/bin/python3", std::string(CUSTRA_SOURCE_DIR) +
                                      "/platform/mail/tests/data/smtp_server.py", "plain", dir + "mails"}, port);
        ASSERT_GT(port, 0);
        messaging::writeProfile(kProfile, messaging::Profile{"Lokal", "", "", dir + "Kontakte",
                                                             "127.0.0.1:" + std::to_string(port)});
        core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "UserEmail", base::Variant("koord@bau.test"));
        ASSERT_FALSE(address::CDO_LogOn("Lokal"));
    }
    void TearDown() override
    {
        address::CDO_LogOff();
        // TearDown also runs when an assertion stopped SetUp early. peer may still be -1 then, and
        // kill with -1 would signal every process this user can reach.
        if (peer > 0) {
            ::kill(peer, SIGTERM);
            ::waitpid(peer, nullptr, 0);
        }
        core::glOS.clear();
        AdressTest::TearDown();
    }
    int mails() const
    {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir + "mails"))
            n += e.path().extension() == ".eml";
        return n;
    }
    pid_t peer = -1;
    int port = 0;
};

TEST_F(CdoMailTest, AMailGoesThroughTheProfilesServerOnlyWithMatchingAttachmentBounds)
{
    using base::Variant;
    adrtest::writeFile(dir + "Plan.pdf", "%PDF-1.4 Plan");
    const Variant keine;
    // Without a session the call returns false; it doesn't fall back to another way of sending.
    EXPECT_FALSE(address::CDO_SendMail(nullptr, "Anna", "anna@bau.test", "Betreff", "Text", keine, keine));
    EXPECT_TRUE(address::CDO_SendMail(address::gCDOSession.get(), "Anna", "anna@bau.test", "Ohne", "Text", keine,
                                      keine));
    ASSERT_EQ(mails(), 1);

    // Both arrays have two elements, but the paths run from 1 to 2 and the names from 0 to 1. The
    // bounds themselves have to agree, not just the count, and nothing is sent otherwise.
    Variant pfade = Variant::array({{1, 2}});
    pfade.at(1) = Variant(dir + "Plan.pdf");
    pfade.at(2) = Variant(dir + "Plan.pdf");
    Variant namen = Variant::array({{0, 1}});
    EXPECT_FALSE(
        address::CDO_SendMail(address::gCDOSession.get(), "Anna", "anna@bau.test", "Falsch", "Text", pfade, namen));
    EXPECT_EQ(mails(), 1);

    Variant einer = Variant::array({{0, 0}});
    einer.at(0) = Variant(dir + "Plan.pdf");
    Variant name = Variant::array({{0, 0}});
    name.at(0) = Variant("Plan.pdf");
    EXPECT_TRUE(
        address::CDO_SendMail(address::gCDOSession.get(), "Anna", "anna@bau.test", "Mit Plan", "Text", einer, name));
    ASSERT_EQ(mails(), 2);
    std::string gelesen;
    // The test doesn't depend on how the peer numbers its files: it tries 0, 1 and 2 until the
    // subject turns up. A number without a file only gives an empty text, as the script's error
    // output is discarded.
    for (int n = 0; n < 3 && gelesen.find("Mit Plan") == std::string::npos; ++n)
        gelesen = adrtest::run("/usr/bin/python3 " + std::string(CUSTRA_SOURCE_DIR) +
                               "/platform/mail/tests/data/parse_mail.py '" + dir + "mails/" + std::to_string(n) +
                               ".eml' 2>/dev/null");
    EXPECT_NE(gelesen.find("From: koord@bau.test"), std::string::npos) << gelesen;
    EXPECT_NE(gelesen.find("Plan.pdf"), std::string::npos) << gelesen;
}
