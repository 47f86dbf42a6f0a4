// The address road through the started program on the Qt backend: the
// address window opened on the empty store of a fresh installation, three
// addresses typed with a contact person each (every field of the contact
// person page found by its label), a note and a contact, stored with "Ok",
// the program ended and started again, the window opened once more, an
// address found by type-ahead and one by full text; the stored records are
// read back byte by byte against values laid out here, the contact persons,
// notes and contacts field by field. The road goes on to the address list
// printed to the PDF printer, a serial e-mail through a loopback SMTP
// server (aiosmtpd) read back with Python's email package, and the
// addresses synchronised with a loopback CardDAV server (Radicale), whose
// cards vobject reads.
#include "GestartetesProgramm.h"

#include "address/ADRBearbeitenFrm.h"
#include "address/ADRDruckenFrm.h"
#include "address/ADRKontAbfraFrm.h"
#include "address/ADRMailFrm.h"
#include "address/ADRSBDruckenFrm.h"
#include "address/ADRtoOutLookFrm.h"
#include "address/BIB_CDO.h"
#include "address/BIB_CDOAnmeldenFrm.h"
#include "address/ADRSuchen3Frm.h"
#include "address/Fenster_p.h"
#include "address/ADRV3Cls.h"
#include "controls/entrel/Entrel.h"
#include "exim/ExImContr2Frm.h"
#include "exim/frmAdrCsv.h"
#include "controls/widgora/LinkLabelCtl.h"
#include "controls/widgora/YQLabel.h"
#include "core/RegAccess.h"
#include "exim/frmAdrCsv.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/base/testing/PeerProcess.h"
#include "platform/com/Activation.h"
#include "platform/messaging/Session.h"
#include "platform/messaging/testing/RadicaleServer.h"
#include "platform/preview/PreviewControl.h"
#include "printserver/PrevoraBas.h"
#include "textserver/TextoraProxy.h"
#include "textserver/TextoraSlots.h"
#include "ui/YQ4SatzNewFrm.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using korvaneqt::geladen;
namespace qt = qtbackend::test;

struct Person {
    const char* anrede;
    const char* vorname;
    const char* nachname;
    const char* funktion;
    const char* abteilung;
    const char* geburt;  // as typed: ddmmyyyy
    const char* geburtGespeichert;
    const char* telefon1;
    const char* telefon2;
    const char* email;
    const char* fax;
    const char* geschlecht;
    const char* hobby;
    const char* kennung;
};

struct Kontakt {
    const char* datum;  // as typed: ddmmyyyy
    const char* datumGespeichert;
    const char* zeit;  // as typed: hhmm
    const char* zeitGespeichert;
    const char* thema;
    const char* kontakter;
};

struct Adresse {
    const char* match;
    const char* name;
    const char* strasse;
    const char* plz;
    const char* ort;
    const char* email;
    Person person;
    // The note's lines, typed with Return between them.
    std::vector<const char*> anmerkung;
    Kontakt kontakt;
};

const Adresse kAdressen[] = {
    {"GRUBER", "Hochbau Gruber GmbH", "Hauptplatz 3", "8010", "Graz", "office@hochbau-gruber.at",
     {"Frau", "Jolanda", "Maier-Öztürk", "Bauleiterin", "Hochbau", "03071981", "03.07.1981", "+43 316 4711-0",
      "+43 664 1234567", "j.maier@hochbau-gruber.at", "+43 316 4711-99", "w", "Bergsteigen", "JM-001"},
     {"Zufahrt über den Hof", "Tor 3 öffnet ab 7 Uhr"},
     {"04012027", "04.01.2027", "0930", "09:30:00", "Angebot Rohbau über 12.000 €", "KOORD"}},
    {"WEISS", "Weiß Gerüstbau KG", "Straße der Einheit 5", "01067", "Dresden", "info@weiss-geruest.de",
     {"Herr", "Jürgen", "Weiß", "Polier", "Gerüste", "11121975", "11.12.1975", "+49 351 100",
      "+49 171 2000", "j.weiss@geruest.de", "+49 351 101", "m", "Fußball", "JW-7"},
     {"Gerüstfreigabe nur schriftlich"},
     {"05012027", "05.01.2027", "1415", "14:15:00", "Gerüststellung Fassade", "KOORD"}},
    {"ADLER", "Adler & Söhne Baumeister", "Lendkai 17", "8020", "Graz", "office@adler.at",
     {"Frau", "Ärzte-Sabine", "Adler", "Geschäftsführerin", "Büro", "29021980", "29.02.1980", "0316 555",
      "0664 555", "office@adler.at", "0316 556", "w", "Schach", "SA"},
     {"Größter Auftraggeber", "Rechnungen an das Büro", "Skonto 3 %"},
     {"07012027", "07.01.2027", "0800", "08:00:00", "Baubesprechung Lendkai", "KOORD"}},
};

// Environment variables set for a scope, as they were afterwards.
class Umgebung {
public:
    explicit Umgebung(std::vector<std::pair<std::string, std::string>> werte)
    {
        for (const auto& [name, wert] : werte) {
            const char* alt = std::getenv(name.c_str());
            alt_.emplace_back(name, alt ? std::optional<std::string>(alt) : std::nullopt);
            setenv(name.c_str(), wert.c_str(), 1);
        }
    }
    ~Umgebung()
    {
        for (const auto& [name, wert] : alt_)
            if (wert)
                setenv(name.c_str(), wert->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    Umgebung(const Umgebung&) = delete;
    Umgebung& operator=(const Umgebung&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> alt_;
};

// The note as the store keeps it from the text control: the lines joined
// by line feeds.
std::string anmerkungText(const Adresse& a)
{
    std::string t;
    for (const char* zeile : a.anmerkung)
        t += (t.empty() ? "" : "\n") + std::string(zeile);
    return t;
}

class Adressweg : public korvaneqt::GestartetesProgramm {
protected:
    static address::ADRBearbeitenFrm& fenster()
    {
        auto* f = dynamic_cast<address::ADRBearbeitenFrm*>(geladen("ADRBearbeitenFrm"));
        EXPECT_NE(f, nullptr) << "the address window is not open";
        return *f;
    }
    // A click into the field, its text selected and replaced by typing.
    static void tippen(entrel::Entrel& feld, const std::string& text)
    {
        klicken(feld);
        qt::key(forms::vbKeyA, forms::vbCtrlMask);
        qt::type(text);
        qtbackend::processEvents();
        EXPECT_EQ(feld.Text(), text) << feld.Name() << "(" << feld.Index() << ")";
    }
    // The visible fields of the contact person page beside the visible
    // label with this caption, left to right.
    static std::vector<entrel::Entrel*> felderNeben(address::ADRBearbeitenFrm& f, const std::string& caption)
    {
        const forms::Control* label = nullptr;
        for (forms::Control* c : f.Controls()) {
            const auto* l = dynamic_cast<const widgora::YQLabel*>(c);
            const auto* ll = dynamic_cast<const widgora::LinkLabelCtl*>(c);
            if (c->Visible() && ((l && l->Caption() == caption) || (ll && ll->Caption() == caption)))
                label = c;
        }
        std::vector<entrel::Entrel*> felder;
        if (!label)
            return felder;
        const double zeile = label->Top() + label->Height() / 2;
        for (forms::Control* c : f.Controls()) {
            auto* e = dynamic_cast<entrel::Entrel*>(c);
            if (e && e->Visible() && e->Name() == "Im3" && e->Top() <= zeile && zeile <= e->Top() + e->Height() &&
                e->Left() >= label->Left() + label->Width())
                felder.push_back(e);
        }
        std::sort(felder.begin(), felder.end(), [](auto* a, auto* b) { return a->Left() < b->Left(); });
        return felder;
    }
    // The shown address's main data and its first contact person.
    void eintragen(address::ADRBearbeitenFrm& f, const Adresse& a)
    {
        ASSERT_EQ(f.LMatch.Caption(), a.match);
        tippen(f.Im(3), a.name);
        tippen(f.Im(6), a.strasse);
        tippen(f.Im(8), a.plz);
        tippen(f.Im(9), a.ort);
        tippen(f.Im(13), a.email);
        // The note on page 2, its lines ended by Return.
        f.ZeigeSeite(1);
        qtbackend::processEvents();
        klicken(f.TX);
        for (std::size_t i = 0; i < a.anmerkung.size(); ++i) {
            if (i > 0)
                qt::key(forms::vbKeyReturn);
            qt::type(a.anmerkung[i]);
        }
        f.ZeigeSeite(3);
        qtbackend::processEvents();
        const Person& p = a.person;
        const struct {
            const char* label;
            std::vector<const char*> texte;
        } felder[] = {
            {"Anrede", {p.anrede}},
            {"Vorname", {p.vorname}},
            {"Nachname", {p.nachname}},
            {"Funktion", {p.funktion}},
            {"Abteilung", {p.abteilung}},
            {"Geburtsdatum", {p.geburt}},
            {"Telefon", {p.telefon1, p.telefon2}},
            {"E-Mail", {p.email}},
            {"Fax", {p.fax}},
            {"Geschlecht", {p.geschlecht}},
            {"Hobby", {p.hobby}},
            {"Kennung", {p.kennung}},
        };
        for (const auto& feld : felder) {
            SCOPED_TRACE(feld.label);
            const auto neben = felderNeben(f, feld.label);
            ASSERT_EQ(neben.size(), feld.texte.size());
            for (std::size_t k = 0; k < neben.size(); ++k) {
                // The click puts the caret where it lands: typing starts at
                // the field's beginning.
                klicken(*neben[k]);
                qt::key(forms::vbKeyHome);
                qt::type(feld.texte[k]);
            }
        }
        // The contact on page 6: each field under its label.
        f.ZeigeSeite(5);
        qtbackend::processEvents();
        const Kontakt& k = a.kontakt;
        const struct {
            const char* label;
            const char* text;
        } kontakt[] = {
            {"Datum", k.datum}, {"Zeit", k.zeit}, {"Thema", k.thema}, {"Ansprechpartner", p.nachname},
            {"Kontakter", k.kontakter},
        };
        for (const auto& feld : kontakt) {
            SCOPED_TRACE(feld.label);
            entrel::Entrel* unter = feldUnter(f, feld.label);
            ASSERT_NE(unter, nullptr);
            klicken(*unter);
            qt::key(forms::vbKeyHome);
            qt::type(feld.text);
        }
        f.ZeigeSeite(0);
        qtbackend::processEvents();
    }
    // The visible field of the contacts page right under the first visible
    // label with this caption.
    static entrel::Entrel* feldUnter(address::ADRBearbeitenFrm& f, const std::string& caption)
    {
        for (forms::Control* c : f.Controls()) {
            const auto* l = dynamic_cast<const widgora::YQLabel*>(c);
            if (!l || !l->Visible() || l->Caption() != caption)
                continue;
            for (forms::Control* d : f.Controls()) {
                auto* e = dynamic_cast<entrel::Entrel*>(d);
                if (e && e->Visible() && e->Name() == "Im5" && e->Left() <= l->Left() + 60 &&
                    l->Left() < e->Left() + e->Width() && e->Top() >= l->Top() + l->Height() - 60 &&
                    e->Top() <= l->Top() + l->Height() + 120)
                    return e;
            }
        }
        return nullptr;
    }
    // The road's start: the program started on a fresh installation, the
    // address window opened on the empty store (the first match code's
    // question cancelled), the three addresses typed, "Ok".
    void anlegen()
    {
        starten();
        neuerMatchcode("");
        app::MainWin().menExtras_Click(0);
        qtbackend::processEvents();
        address::ADRBearbeitenFrm& f = fenster();
        EXPECT_EQ(f.LMatch.Caption(), "");
        EXPECT_EQ(korvaneqt::leseI32(stammDatei(), 0), 2);  // still no address
        for (const Adresse& a : kAdressen) {
            SCOPED_TRACE(a.match);
            neuerMatchcode(a.match);
            klickeWerkzeug(f.ToBa1, "ID_New");
            qtbackend::processEvents();
            eintragen(f, a);
        }
        bild(f, "adressweg_fenster");
        klicken(f.Cmd(0));  // "Ok" stores and closes
        qtbackend::processEvents();
        EXPECT_EQ(geladen("ADRBearbeitenFrm"), nullptr);
    }
    // The address window opened from the menu.
    address::ADRBearbeitenFrm& öffnen()
    {
        app::MainWin().menExtras_Click(0);
        qtbackend::processEvents();
        return fenster();
    }
    // The letter "Brief an {Name 1}, {Straße}." saved as a main document
    // of serial letters by the text server.
    static void briefSchreiben(const std::string& pfad)
    {
        using base::Variant;
        using com::Value;
        textserver::proxy::TextoraCls s;
        s.let("UseDocTemplate", Value(Variant(false)));
        s.let("ShowSaveChangesMsg", Value(Variant(false)));
        s.let("DocType", Value(Variant(std::int32_t(299))));  // a serial letter
        s.method("NewDoc", {Value(Variant(false)), Value(Variant(true))});
        s.let("Text", Value(Variant("Brief an ")));
        for (std::int16_t id : {2004, 2007}) {
            const std::string name = "{V" + std::to_string(id) + "}";
            s.method("AddInsertableVar", {Value(Variant::arrayOf({Variant(id), Variant(std::int32_t(16)),
                                                                  Variant(std::int32_t(0)), Variant(name),
                                                                  Variant(""), Variant(""),
                                                                  Variant(std::int32_t(-1))}))});
            s.let("SelStart", Value(Variant(std::int32_t(100000))));
            EXPECT_GT(base::CInt(s.method("InsertField", {Value(Variant(id))}).variant), 0);
            s.let("SelStart", Value(Variant(std::int32_t(100000))));
            s.let("SelText", Value(Variant(id == 2007 ? std::string(".") : std::string(", "))));
        }
        s.method("SaveDocument", {Value(Variant(pfad)), Value(Variant(std::int32_t(3)))});
        s.method("Quit", {Value(Variant(false)), Value(Variant(true))});
    }
    // The loopback SMTP peer (aiosmtpd), which stores each mail it takes
    // in the folder mails; its port in smtpPort_, ended with the test.
    void smtpStarten(const std::string& mails)
    {
        int port = 0;
        smtpPid_ = base::test::startPeer(
            {"/usr/bin/python3", CUSTRA_SOURCE_DIR "/platform/mail/tests/data/smtp_server.py", "plain", mails}, port);
        smtpPort_ = port;
    }
    void TearDown() override
    {
        korvaneqt::GestartetesProgramm::TearDown();
        if (smtpPid_ > 0) {
            ::kill(smtpPid_, SIGTERM);
            ::waitpid(smtpPid_, nullptr, 0);
        }
    }
    // The mail dialog's settings page: the integrated mail function on the
    // loopback server.
    void mailServerEinstellen(ADRMailFrm& d)
    {
        for (std::int32_t i = 1; i <= d.TabStrip1.Tabs().Count(); ++i)
            if (d.TabStrip1.Tabs().Item(i).Key() == "SETTINGS")
                d.TabStrip1.Tabs().Item(i).setSelected(true);
        qtbackend::processEvents();
        klicken(d.optSendEngine(0));
        klicken(d.Im(2));
        qt::key(forms::vbKeyA, forms::vbCtrlMask);
        qt::type("127.0.0.1:" + std::to_string(smtpPort_));
    }
    int smtpPort_ = 0;
    pid_t smtpPid_ = 0;
    std::string stammDatei() const { return korvaneqt::dateiLesen(core::glAdrPf + "STAMM___.ADR"); }
};

TEST_F(Adressweg, ThreeAddressesTypedIntoAnEmptyStoreAreStoredFieldByFieldAndShownAfterARestart)
{
    anlegen();
    neuStarten();
    address::ADRBearbeitenFrm& wieder = öffnen();
    EXPECT_EQ(wieder.LMatch.Caption(), "ADLER");  // the first in match-code order
    EXPECT_EQ(wieder.Im(3).Text(), "Adler & Söhne Baumeister");

    // F2 in a field of the first page: the list, "WE" typed ahead into it,
    // Return takes the row.
    klicken(wieder.Im(3));
    std::string liste;
    qt::whenModalShown([&liste] {
        auto* s = dynamic_cast<address::ADRSuchen3Frm*>(geladen("ADRSuchen3Frm"));
        if (!s) {
            ADD_FAILURE() << "no address search";
            return;
        }
        // The dialog opens with the focus on its tab strip: a click into
        // the list first.
        klicken(*s->SS[0]);
        liste = qt::focusName();
        qt::type("WE");
        qtbackend::processEvents();
        if (s->StatBar.paneText(0) != "WE") {
            ADD_FAILURE() << "typed ahead: \"" << s->StatBar.paneText(0) << "\" with the focus on " << liste;
            klicken(s->Cmd(1));
            return;
        }
        qt::key(forms::vbKeyReturn);
    });
    qt::key(forms::vbKeyF2);
    qtbackend::processEvents();
    EXPECT_EQ(liste, "ADRSuchen3Frm.SS0");
    EXPECT_EQ(wieder.LMatch.Caption(), "WEISS");
    EXPECT_EQ(wieder.Im(6).Text(), "Straße der Einheit 5");

    // F3: the full-text search for a word of a note, the hit taken with "Ok".
    klicken(wieder.Im(3));
    qt::whenModalShown([] {
        auto* s = dynamic_cast<address::ADRSuchen3Frm*>(geladen("ADRSuchen3Frm"));
        if (!s) {
            ADD_FAILURE() << "no address search";
            return;
        }
        EXPECT_EQ(s->Seite(), 1);
        klicken(s->ChkIn(4));  // the notes too
        klicken(s->Im);
        qt::type("Skonto");
        klicken(s->CmdSuchen);
        ASSERT_EQ((*s->SS[1]).MaxRows(), 1);
        EXPECT_EQ(base::RTrim(address::ZellText((*s->SS[1]), 1, 1)), "ADLER");
        klicken(s->Cmd(0));
    });
    qt::key(forms::vbKeyF3);
    qtbackend::processEvents();
    EXPECT_EQ(wieder.LMatch.Caption(), "ADLER");
    klicken(wieder.Cmd(0));  // "Ok"
    qtbackend::processEvents();
    EXPECT_EQ(geladen("ADRBearbeitenFrm"), nullptr);

    // The records in match-code order, laid out by hand.
    const std::string datei = stammDatei();
    ASSERT_EQ(datei.size(), std::size_t(5 * 896));
    EXPECT_EQ(korvaneqt::leseI32(datei, 0), 5);
    const Adresse* ordnung[] = {&kAdressen[2], &kAdressen[0], &kAdressen[1]};
    for (std::size_t i = 0; i < 3; ++i) {
        const Adresse& a = *ordnung[i];
        SCOPED_TRACE(a.match);
        const std::string satz = datei.substr((i + 2) * 896, 896);
        std::string erwartet = satz;
        korvaneqt::text(erwartet, 0, 10, a.match);
        korvaneqt::text(erwartet, 62, 40, base::toAnsi(a.name));
        korvaneqt::text(erwartet, 182, 40, base::toAnsi(a.strasse));
        korvaneqt::text(erwartet, 242, 7, a.plz);
        korvaneqt::text(erwartet, 249, 40, base::toAnsi(a.ort));
        korvaneqt::text(erwartet, 739, 6, "");  // no lock left
        for (const auto& [von, breite] : {std::pair{0, 10}, {62, 40}, {182, 40}, {242, 7}, {249, 40}, {739, 6}})
            EXPECT_EQ(satz.substr(std::size_t(von), std::size_t(breite)),
                      erwartet.substr(std::size_t(von), std::size_t(breite)))
                << "at " << von;
    }

    // The contact persons, notes and contacts, read through the store.
    beenden();
    address::ADRV3Cls leser;
    ASSERT_TRUE(leser.OpenADR(102));
    for (const Adresse& a : kAdressen) {
        SCOPED_TRACE(a.match);
        std::string m = a.match;
        std::int32_t n = leser.SucheADR(m, 0);
        ASSERT_GE(n, 3);
        leser.GetADR(n);
        EXPECT_EQ(leser.Email(), a.email);
        EXPECT_EQ(leser.AnmTxt(), anmerkungText(a));
        std::int16_t anzahl = 0;
        leser.GetAnspPers(anzahl);
        ASSERT_EQ(anzahl, 1);
        const Person& p = a.person;
        EXPECT_EQ(leser.apAnr(1), p.anrede);
        EXPECT_EQ(leser.apNam1(1), p.vorname);
        EXPECT_EQ(leser.apNam2(1), p.nachname);
        EXPECT_EQ(leser.apFkt(1), p.funktion);
        EXPECT_EQ(leser.apAbt(1), p.abteilung);
        EXPECT_EQ(leser.apGDat(1), p.geburtGespeichert);
        EXPECT_EQ(leser.apTel1(1), p.telefon1);
        EXPECT_EQ(leser.apTel2(1), p.telefon2);
        EXPECT_EQ(leser.apEmail(1), p.email);
        EXPECT_EQ(leser.apFax(1), p.fax);
        EXPECT_EQ(leser.apSex(1), p.geschlecht);
        EXPECT_EQ(leser.apHob(1), p.hobby);
        EXPECT_EQ(leser.apKenn(1), p.kennung);
        std::int16_t kontakte = 0;
        leser.GetKont(kontakte);
        const Kontakt& k = a.kontakt;
        EXPECT_EQ(leser.koDat(1), k.datumGespeichert);
        EXPECT_EQ(leser.koZeit(1), k.zeitGespeichert);
        EXPECT_EQ(leser.koThem(1), k.thema);
        EXPECT_EQ(leser.koAnsp(1), p.nachname);
        EXPECT_EQ(leser.koWer(1), k.kontakter);
        EXPECT_EQ(leser.koDat(2), "");  // one contact only
    }
    leser.CloseADR();
}

// An address stored through an address object of its own, as another
// workstation stores one; false when it could not be added.
bool hinzufügen(const std::string& match, const std::string& name)
{
    address::ADRV3Cls a;
    if (!a.OpenADR(100)) {
        a.CloseADR();
        return false;
    }
    std::string m = match;
    const std::int32_t n = a.NewADR(m);
    if (n > 0) {
        a.GetIndexADR();
        std::int32_t nr = n;
        a.GetADR(nr);
        a.setNam1(name);
        a.PutADR();
    }
    a.CloseADR();
    return n > 0;
}

// Two workstations on one address folder: workstation B, a process of its
// own, adds AABAU in front of every address while A's address window is
// open. In A, F2, ZIMMEREI typed ahead in the list and taken: A shows
// ZIMMEREI, not the address that now stands at its old record number, and
// stepping through the window reaches every address the file holds, AABAU
// and ZIMMEREI included.
TEST_F(Adressweg, AnAddressAddedAtAnotherWorkstationMovesNothingUnderTheOpenWindow)
{
    anlegen();
    ASSERT_TRUE(hinzufügen("ZIMMEREI", "Zimmerei Holzer"));
    // Workstation B: forked while this process holds none of the address
    // files, it opens them itself when told to and adds AABAU.
    int los[2], fertig[2];
    ASSERT_EQ(pipe(los), 0);
    ASSERT_EQ(pipe(fertig), 0);
    const pid_t b = fork();
    ASSERT_GE(b, 0);
    if (b == 0) {
        close(los[1]);
        close(fertig[0]);
        char c = 0;
        if (read(los[0], &c, 1) != 1)
            _exit(6);
        int code = 0;
        try {
            if (!hinzufügen("AABAU", "Aabau Erdbau"))
                code = 4;
        } catch (...) {
            code = 5;
        }
        if (write(fertig[1], "F", 1) != 1)
            code = 7;
        _exit(code);
    }
    close(los[0]);
    close(fertig[1]);
    struct Ende {
        pid_t b;
        int los, fertig;
        ~Ende()
        {
            ::close(los);
            ::close(fertig);
            if (b > 0) {
                ::kill(b, SIGKILL);
                ::waitpid(b, nullptr, 0);
            }
        }
    } ende{b, los[1], fertig[0]};

    // A shows ZIMMEREI, the last address, when B adds.
    address::ADRBearbeitenFrm& f = öffnen();
    ASSERT_EQ(f.LMatch.Caption(), "ADLER");
    klickeWerkzeug(f.ToBa1, "ID_Last");
    qtbackend::processEvents();
    ASSERT_EQ(f.LMatch.Caption(), "ZIMMEREI");
    ASSERT_EQ(write(los[1], "G", 1), 1);
    pollfd p{fertig[0], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 30000), 1) << "workstation B did not add";
    char c = 0;
    ASSERT_EQ(read(fertig[0], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(b, &status, 0), b);
    ende.b = 0;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(korvaneqt::leseI32(stammDatei(), 0), 7);  // five addresses now

    // F2 in the name field: ZIMMEREI typed ahead into the list, Return.
    klicken(f.Im(3));
    std::int32_t zeilen = 0;
    qt::whenModalShown([&zeilen] {
        auto* s = dynamic_cast<address::ADRSuchen3Frm*>(geladen("ADRSuchen3Frm"));
        if (!s) {
            ADD_FAILURE() << "no address search";
            return;
        }
        klicken(*s->SS[0]);
        zeilen = s->SS[0]->MaxRows();
        qt::type("ZI");
        qtbackend::processEvents();
        qt::key(forms::vbKeyReturn);
    });
    qt::key(forms::vbKeyF2);
    qtbackend::processEvents();
    EXPECT_EQ(zeilen, 5);  // the list holds B's address too
    EXPECT_EQ(f.LMatch.Caption(), "ZIMMEREI");
    EXPECT_EQ(f.Im(3).Text(), "Zimmerei Holzer");

    // Stepping: first, Page Down through every address, last.
    const auto zeigt = [&f](const char* match) {
        qtbackend::processEvents();
        EXPECT_EQ(f.LMatch.Caption(), match);
    };
    klickeWerkzeug(f.ToBa1, "ID_First");
    zeigt("AABAU");
    EXPECT_EQ(f.Im(3).Text(), "Aabau Erdbau");
    for (const char* match : {"ADLER", "GRUBER", "WEISS", "ZIMMEREI", "ZIMMEREI"}) {
        SCOPED_TRACE(match);
        klicken(f.Im(3));
        qt::key(forms::vbKeyPageDown);
        zeigt(match);
    }
    klickeWerkzeug(f.ToBa1, "ID_First");
    zeigt("AABAU");
    klickeWerkzeug(f.ToBa1, "ID_Last");
    zeigt("ZIMMEREI");
    klicken(f.Cmd(0));  // "Ok"
    qtbackend::processEvents();
    EXPECT_EQ(geladen("ADRBearbeitenFrm"), nullptr);
    EXPECT_EQ(geladen("Error01Frm"), nullptr);

    // The file holds every address once, in match-code order, each as
    // stored.
    const std::string datei = stammDatei();
    ASSERT_EQ(datei.size(), std::size_t(7 * 896));
    const char* ordnung[] = {"AABAU", "ADLER", "GRUBER", "WEISS", "ZIMMEREI"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(base::RTrim(datei.substr((i + 2) * 896, 10)), ordnung[i]);
}

// The contact query of the started program over the typed addresses and
// 27 more that another instance stored (so that the status bar lets events
// run during the walk): Abfragen > Kontakte, criteria typed, a click on the
// results' tab; the typed contacts come in match-code order with their address,
// and a date bound leaves out the later ones.
TEST_F(Adressweg, TheContactQueryFindsTheTypedContactsAmongMoreAddresses)
{
    anlegen();
    {
        address::ADRV3Cls weitere;
        ASSERT_TRUE(weitere.OpenADR(100));
        for (int i = 0; i < 27; ++i) {
            std::string m = "ZUSATZ" + std::to_string(10 + i);
            std::int32_t n = weitere.NewADR(m);
            ASSERT_GT(n, 0);
            weitere.GetIndexADR();
            weitere.GetADR(n);
            std::int16_t k = 0;
            weitere.GetKont(k);
            weitere.setKoDat(1, "06.01.2027");
            weitere.setKoThem(1, "Zusatz " + std::to_string(i));
            weitere.setKoWer(1, "ANDERE");
            weitere.PutKont();
            weitere.PutADR();
        }
        weitere.CloseADR();
    }
    address::ADRBearbeitenFrm& f = öffnen();
    f.menAbfr_Click(0);
    qtbackend::processEvents();
    auto* q = dynamic_cast<address::ADRKontAbfraFrm*>(geladen("ADRKontAbfraFrm"));
    ASSERT_NE(q, nullptr);
    auto zeilen = [&] {
        std::vector<std::string> z;
        for (std::int32_t r = 1; r <= q->SS.MaxRows(); ++r)
            z.push_back(q->SS.cellText(1, r) + "|" + q->SS.cellText(2, r) + "|" + q->SS.cellText(7, r) + "|" +
                        q->SS.cellText(9, r) + "|" + q->SS.cellText(11, r));
        return z;
    };
    auto zeile = [](const Adresse& a) {
        return std::string(a.match) + "|" + a.name + "|" + a.kontakt.datumGespeichert + "|" + a.kontakt.thema + "|" +
               a.kontakt.kontakter;
    };
    tippen(q->Im1(3), "KOORD");
    klickeReiter(q->SSTab, 2);
    ASSERT_TRUE(q->SS.Visible());
    EXPECT_EQ(zeilen(), (std::vector<std::string>{zeile(kAdressen[2]), zeile(kAdressen[0]), zeile(kAdressen[1])}));
    bild(*q, "adressweg_kontaktabfrage");

    klickeReiter(q->SSTab, 1);
    klicken(q->Im1(3));
    qt::key(forms::vbKeyA, forms::vbCtrlMask);
    qt::key(forms::vbKeyDelete);
    EXPECT_EQ(q->Im1(3).Text(), "");
    klicken(q->Im1(6));
    qt::key(forms::vbKeyHome);
    qt::type("05012027");
    klickeReiter(q->SSTab, 2);
    EXPECT_EQ(zeilen(), (std::vector<std::string>{zeile(kAdressen[0]), zeile(kAdressen[1])}));
}

// The address list (F8) of all three addresses printed to the PDF printer:
// the wizard's list kind chosen, the shown address's bounds emptied, the
// printer button; the PDF holds every address's match code, name, street,
// postcode and town.
TEST_F(Adressweg, TheAddressListPrintedToThePdfPrinterHoldsTheTypedAddresses)
{
    anlegen();
    address::ADRBearbeitenFrm& f = öffnen();
    const std::string pdf = (tmp_ / "Adressenliste.pdf").string();
    qt::whenModalShown([pdf] {
        auto* w = dynamic_cast<address::ADRDruckenFrm*>(geladen("ADRDruckenFrm"));
        if (!w) {
            ADD_FAILURE() << "no print wizard";
            return;
        }
        EXPECT_EQ(w->Schritt(), 0);
        klicken(w->Cmb0);
        if (qt::popupShown())
            qt::key(forms::vbKeyEscape);
        while (w->Cmb0.ListIndex() < 1)
            qt::key(forms::vbKeyDown);
        EXPECT_EQ(w->Cmb0.Text(), w->Cmb0.List(1));
        klicken(w->Cmd(1));
        ASSERT_EQ(w->Schritt(), 1);
        EXPECT_EQ(w->Im(0).Text(), "ADLER");
        for (std::int16_t i : {0, 1}) {
            klicken(w->Im(i));
            qt::key(forms::vbKeyHome);
            qt::key(forms::vbKeyEnd, forms::vbShiftMask);
            qt::key(forms::vbKeyDelete);
            EXPECT_EQ(w->Im(i).Text(), "");
        }
        klicken(w->Cmd(1));
        ASSERT_EQ(w->Schritt(), 2);
        EXPECT_EQ(w->SS.MaxRows(), 3);
        qt::whenModalShown(pdfDrucker(pdf));
        korvaneqt::GestartetesProgramm::bild(*w, "adressweg_listenauswahl");
        klicken(w->CmdPrint(1));
    });
    qt::key(forms::vbKeyF8);
    qtbackend::processEvents();
    EXPECT_EQ(geladen("ADRDruckenFrm"), nullptr);
    klicken(f.Cmd(1));
    qtbackend::processEvents();
    ASSERT_TRUE(fs::exists(pdf));
    const std::string text = base::test::commandOutput("pdftotext -layout '" + pdf + "' -");
    base::test::commandOutput("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf + "' '" CUSTRA_BINARY_DIR
                              "/screens/Adressweg_Adressenliste'");
    for (const Adresse& a : kAdressen) {
        SCOPED_TRACE(a.match);
        for (const std::string& t : {std::string(a.match), std::string(a.name), std::string(a.strasse),
                                     std::string(a.plz) + " " + a.ort})
            EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
    }
}

// The three addresses synchronised with an address book of a loopback
// Radicale: Datenaustausch > synchronisation, the wizard's selection, the
// password typed into the log-on dialog, "all addresses" exported; every
// address is a card on the server that vobject reads with its name,
// street, town, e-mail and note.
TEST_F(Adressweg, TheTypedAddressesBecomeCardsOfACardDavAddressBook)
{
    const std::string daten = CUSTRA_SOURCE_DIR "/platform/messaging/tests/data";
    messaging::test::RadicaleServer server{daten + "/radicale_peer.py", "anna", "geheim", {"anna/kontakte:Kontakte"}};
    ASSERT_GT(server.port(), 0) << "radicale did not start";
    for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "all_proxy", "no_proxy"})
        ::unsetenv(v);
    anlegen();
    messaging::writeProfile(address::CDO_ProfilesKey(),
                            messaging::Profile{"Büro", server.url("/anna/kontakte/"), "anna", "", ""});
    core::Reg_SetValue(core::HKEY_CURRENT_USER, address::CDO_ProfilesKey(), "DefaultProfile", base::Variant("Büro"));
    address::ADRBearbeitenFrm& f = öffnen();
    ASSERT_TRUE(f.menDatAus(5).Enabled()) << "the messaging interface is not there";
    std::vector<std::string> protokoll;
    qt::whenModalShown([&protokoll] {
        auto* w = dynamic_cast<address::ADRDruckenFrm*>(geladen("ADRDruckenFrm"));
        if (!w) {
            ADD_FAILURE() << "no print wizard";
            return;
        }
        ASSERT_EQ(w->Schritt(), 1);
        klicken(w->Cmd(1));
        ASSERT_EQ(w->SS.MaxRows(), 3);
        qt::whenModalShown([&protokoll] {
            auto* a = dynamic_cast<BIB_CDOAnmeldenFrm*>(geladen("BIB_CDOAnmeldenFrm"));
            if (!a) {
                ADD_FAILURE() << "no log-on dialog";
                return;
            }
            klicken(a->txt(2));
            qt::type("geheim");
            qt::whenModalShown([&protokoll] {
                auto* s = dynamic_cast<ADRtoOutLookFrm*>(geladen("ADRtoOutLookFrm"));
                if (!s) {
                    ADD_FAILURE() << "no synchronisation dialog";
                    return;
                }
                ASSERT_NE(s->TargetFolder(), nullptr);
                // The export page's tab, then "all addresses".
                s->SSTab1.Tabs().Item(2).setSelected(true);
                qtbackend::processEvents();
                ASSERT_TRUE(s->Option2(0).Visible());
                klicken(s->Option2(0));
                EXPECT_TRUE(s->Option2(0).Value());
                qt::whenModalShown([&protokoll] {
                    for (const auto& seite : prevora::PreviewCtl().pages())
                        for (const auto& r : seite.runs)
                            protokoll.push_back(r.text);
                    if (forms::Form* vorschau = geladen("PrevoraFrm"))
                        forms::Unload(*vorschau);
                });
                klicken(s->Command1(0));
            });
            klicken(a->Cmd(0));
        });
        klicken(w->CmdPrint(0));
    });
    f.menDatAus_Click(5);
    qtbackend::processEvents();
    EXPECT_EQ(geladen("ADRtoOutLookFrm"), nullptr);
    EXPECT_FALSE(protokoll.empty());
    klicken(f.Cmd(1));
    qtbackend::processEvents();

    std::vector<std::string> karten;
    for (const auto& e : fs::directory_iterator(server.storage("anna/kontakte")))
        if (e.path().extension() == ".vcf")
            karten.push_back(server.vobjectFields(daten + "/read_vcard.py", e.path().string()));
    ASSERT_EQ(karten.size(), std::size(kAdressen));
    for (const Adresse& a : kAdressen) {
        SCOPED_TRACE(a.match);
        const auto karte = std::find_if(karten.begin(), karten.end(), [&](const std::string& k) {
            return k.find(std::string("ORG[]=") + a.name) != std::string::npos;
        });
        ASSERT_NE(karte, karten.end()) << a.name;
        EXPECT_NE(karte->find(std::string("|") + a.ort + "|" + a.plz + "|"), std::string::npos) << *karte;
        EXPECT_NE(karte->find(std::string("]=") + a.strasse + "|"), std::string::npos) << *karte;
        EXPECT_NE(karte->find(std::string("=") + a.email + "\n"), std::string::npos) << *karte;
        EXPECT_NE(karte->find(std::string("NOTE[]=") + a.anmerkung.front()), std::string::npos) << *karte;
    }
}

// A serial e-mail to the three addresses through a loopback SMTP server
// (aiosmtpd): Drucken > Serienbrief, a letter with the name and street
// fields opened as main document, the control file made through the
// wizard, the e-mail output with a long subject with umlauts, "Alle
// senden" and the sender's name given when the dialog asks for it. Python's email package reads each mail: its recipient, the
// sender "Name" <address>, the subject whole; no header line of the stored
// mail is longer than 76 characters; the body is the recipient's letter.
TEST_F(Adressweg, ASerialEMailReachesEveryTypedAddressThroughALoopbackServer)
{
    const std::string mails = (tmp_ / "mails").string();
    fs::create_directories(mails);
    smtpStarten(mails);
    ASSERT_GT(smtpPort_, 0) << "the SMTP peer did not start";
    setenv("CUSTRA_SECRET_DIR", (tmp_ / "secrets").c_str(), 1);
    anlegen();
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "UsrName", base::Variant(""));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "UserEmail", base::Variant("buero@bau.test"));
    const std::string brief = (tmp_ / "Brief.SbDrVo").string();
    briefSchreiben(brief);
    ASSERT_TRUE(fs::exists(brief));
    const std::string steuer = (tmp_ / "Empfaenger.SBSt").string();
    const std::string betreff = "Einladung zur Baubesprechung am Lendkai: Übergabe der Gerüste und Außenanlagen";

    address::ADRBearbeitenFrm& f = öffnen();
    bool gesendet = false;
    qt::whenModalShown([&, this] {
        auto* m = dynamic_cast<address::ADRSBDruckenFrm*>(geladen("ADRSBDruckenFrm"));
        if (!m) {
            ADD_FAILURE() << "no serial-print manager";
            return;
        }
        dateiWaehlen(brief);
        klicken(m->cmdHaupt(1));
        EXPECT_EQ(m->Hauptdokument(), brief);
        // The control file: its name, then the wizard's criteria and
        // selection of every address.
        dateiWaehlen(steuer, [] {
            auto* w = dynamic_cast<address::ADRDruckenFrm*>(geladen("ADRDruckenFrm"));
            if (!w) {
                ADD_FAILURE() << "no print wizard";
                return;
            }
            klicken(w->Cmd(1));
            ASSERT_EQ(w->SS.MaxRows(), 3);
            klicken(w->CmdPrint(0));
        });
        klicken(m->cmdDatQu(0));
        EXPECT_EQ(m->Steuerdatei(), steuer);
        ASSERT_TRUE(m->CmdPrint(2).Enabled());
        qt::whenModalShown([&, this] {
            auto* d = dynamic_cast<ADRMailFrm*>(geladen("ADRMailFrm"));
            if (!d) {
                ADD_FAILURE() << "no serial e-mail dialog";
                return;
            }
            EXPECT_EQ(d->NumDests(), 3);
            klicken(d->Im(0));
            qt::type(betreff);
            mailServerEinstellen(*d);
            // Without a sender name the dialog asks for one: "Ja", the name
            // typed into the input box, Enter; the run's result confirmed.
            qt::whenModalShown([&gesendet] {
                qt::whenModalShown([&gesendet] {
                    qt::whenModalShown([&gesendet] {
                        gesendet = true;
                        EXPECT_TRUE(qt::pressMessageBoxButton("OK")) << qt::messageBoxText();
                    });
                    qt::type("Baubüro Huber");
                    qt::key(forms::vbKeyReturn);
                });
                EXPECT_TRUE(qt::pressMessageBoxButton("Ja")) << qt::messageBoxText();
            });
            klicken(d->cmd(1));
            klicken(d->cmd(0));
        });
        klicken(m->CmdPrint(2));
        klicken(m->CmdClose);
    });
    f.menDruck_Click(3);
    qtbackend::processEvents();
    EXPECT_TRUE(gesendet);
    klicken(f.Cmd(1));
    qtbackend::processEvents();

    int anzahl = 0;
    for (const auto& e : fs::directory_iterator(mails))
        anzahl += e.path().extension() == ".eml";
    ASSERT_EQ(anzahl, 3);
    // The recipients in the wizard's match-code order.
    const Adresse* ordnung[] = {&kAdressen[2], &kAdressen[0], &kAdressen[1]};
    for (int n = 1; n <= 3; ++n) {
        const Adresse& a = *ordnung[n - 1];
        SCOPED_TRACE(a.match);
        const std::string eml = mails + "/" + std::to_string(n) + ".eml";
        const std::string gelesen = base::test::commandOutput(
            "/usr/bin/python3 " CUSTRA_SOURCE_DIR "/platform/mail/tests/data/parse_mail.py '" + eml + "'");
        EXPECT_NE(gelesen.find(std::string("\nTo: ") + a.email + "\n"), std::string::npos) << gelesen;
        EXPECT_NE(gelesen.find("From: Baubüro Huber <buero@bau.test>\n"), std::string::npos) << gelesen;
        EXPECT_NE(gelesen.find("\nSubject: " + betreff + "\n"), std::string::npos) << gelesen;
        // The body is the recipient's merged letter, in UTF-8.
        std::string hex;
        for (unsigned char c : "Brief an " + std::string(a.name) + ", " + a.strasse + ".") {
            static const char* const ziffern = "0123456789abcdef";
            hex += ziffern[c >> 4];
            hex += ziffern[c & 15];
        }
        EXPECT_NE(gelesen.find("Part: text/plain utf-8  " + hex), std::string::npos) << gelesen;
        // Every line of the header, folded lines too, within 76 characters.
        const std::string roh = korvaneqt::dateiLesen(eml);
        const std::string kopf = roh.substr(0, roh.find("\r\n\r\n"));
        for (std::size_t von = 0; von < kopf.size();) {
            const std::size_t bis = std::min(kopf.find("\r\n", von), kopf.size());
            EXPECT_LE(bis - von, 76u) << kopf.substr(von, bis - von);
            von = bis + 2;
        }
    }
}

// Runs act once the next modal window that is the form name is shown;
// modal windows before it (message boxes, other forms) pass untouched.
void wennGezeigt(const std::string& name, std::function<void()> act, int weitere = 8)
{
    qt::whenModalShown([name, act, weitere] {
        if (geladen(name)) {
            act();
            return;
        }
        if (weitere > 0)
            wennGezeigt(name, act, weitere - 1);
        else
            ADD_FAILURE() << name << " was not shown";
    });
}

// The serial-letter run under the open address window, then "Ok": an edit
// typed into the shown address; the labels (a label document opened, a
// control file made through the wizard); the serial letters (the editor,
// the letter opened, a control file made through the wizard, e-mail to
// every address through a loopback SMTP server, "Alle senden"); the Office
// address export through the field window and the wizard; a second edit,
// "Ok". Every one of these windows shares the address window's files and
// none closes them under it: "Ok" stores, no error shows, and the record
// and its note read back byte by byte.
TEST_F(Adressweg, AfterTheSerialLetterRunTheOpenAddressWindowStoresOnOk)
{
    const std::string mails = (tmp_ / "mails").string();
    fs::create_directories(mails);
    smtpStarten(mails);
    ASSERT_GT(smtpPort_, 0) << "the SMTP peer did not start";
    setenv("CUSTRA_SECRET_DIR", (tmp_ / "secrets").c_str(), 1);
    anlegen();
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "UsrName", base::Variant("Baubüro Huber"));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "UserEmail", base::Variant("buero@bau.test"));
    const std::string brief = (tmp_ / "Brief.SbDrVo").string();
    const std::string etikett = (tmp_ / "Etikett.ETDrVo").string();
    briefSchreiben(brief);
    briefSchreiben(etikett);
    const std::string steuerEt = (tmp_ / "Etiketten.SBSt").string();
    const std::string steuerSb = (tmp_ / "Briefe.SBSt").string();
    const std::string mappe = (tmp_ / "Adressen.xls").string();
    // The wizard of a control file or an export: every address.
    const auto alle = [] {
        auto* w = dynamic_cast<address::ADRDruckenFrm*>(geladen("ADRDruckenFrm"));
        ASSERT_NE(w, nullptr);
        klicken(w->Cmd(1));
        ASSERT_EQ(w->SS.MaxRows(), 3);
        klicken(w->CmdPrint(0));
    };

    address::ADRBearbeitenFrm& f = öffnen();
    ASSERT_EQ(f.LMatch.Caption(), "ADLER");
    tippen(f.Im(10), "0316 777-0");

    // Labels: 1 Öffnen, 2 Erstellen, 3 Drucker. The print dialog opens in
    // the text server, a build of it that answers its windows with Enter:
    // the default printer, without a print server the built-in PDF printer,
    // which writes into the documents folder of the home folder set here.
    const fs::path heim = tmp_ / "home";
    fs::create_directories(heim);
    const std::string fensterLog = (tmp_ / "fenster.log").string();
    {
        const std::string antwortend = CUSTRA_BINARY_DIR "/bin/TextoraAnswering";
        ASSERT_TRUE(fs::exists(antwortend)) << antwortend;
        Umgebung umgebung({{"HOME", heim.string()},
                           {"XDG_CONFIG_HOME", (heim / ".config").string()},
                           {"CUPS_SERVER", (tmp_ / "kein-cups.sock").string()},
                           {"CUSTRA_MODAL_LOG", fensterLog}});
        com::registerLocalServer(textserver::kTextoraProgId, textserver::kTextoraClsid, antwortend);
        qt::whenModalShown([&] {
            auto* m = dynamic_cast<address::ADRSBDruckenFrm*>(geladen("ADRSBDruckenFrm"));
            ASSERT_NE(m, nullptr);
            dateiWaehlen(etikett);
            klicken(m->cmdHaupt(1));
            EXPECT_EQ(m->Hauptdokument(), etikett);
            dateiWaehlen(steuerEt, [&] { alle(); });
            klicken(m->cmdDatQu(0));
            EXPECT_EQ(m->Steuerdatei(), steuerEt);
            ASSERT_TRUE(m->CmdPrint(1).Enabled());
            klicken(m->CmdPrint(1));
            klicken(m->CmdClose);
        });
        f.menEtDruck_Click(1);
        qtbackend::processEvents();
        com::registerLocalServer(textserver::kTextoraProgId, textserver::kTextoraClsid,
                                 (tmp_ / "Korvane" / "Textora").string());
    }
    ASSERT_TRUE(fs::exists(steuerEt));
    // The text server showed its print dialog, and the labels of the three
    // addresses reached the PDF printer.
    EXPECT_NE(korvaneqt::dateiLesen(fensterLog).find("| Drucken |"), std::string::npos)
        << korvaneqt::dateiLesen(fensterLog);
    std::string etiketten;
    for (const auto& e : fs::directory_iterator(heim / "Documents"))
        if (e.path().extension() == ".pdf")
            etiketten += base::test::commandOutput("pdftotext '" + e.path().string() + "' -");
    for (const char* name : {"Hochbau Gruber GmbH", "Adler & Söhne Baumeister"})
        EXPECT_NE(etiketten.find(name), std::string::npos) << name << " in " << etiketten;

    // Serial letters: 1 Erstellen (the editor), the letter opened, 2
    // Erstellen, 3 E-Mail, "Alle senden".
    bool gesendet = false;
    qt::whenModalShown([&, this] {
        auto* m = dynamic_cast<address::ADRSBDruckenFrm*>(geladen("ADRSBDruckenFrm"));
        ASSERT_NE(m, nullptr);
        klicken(m->cmdHaupt(0));
        qtbackend::processEvents();
        dateiWaehlen(brief);
        klicken(m->cmdHaupt(1));
        EXPECT_EQ(m->Hauptdokument(), brief);
        dateiWaehlen(steuerSb, [&] { alle(); });
        klicken(m->cmdDatQu(0));
        EXPECT_EQ(m->Steuerdatei(), steuerSb);
        ASSERT_TRUE(m->CmdPrint(2).Enabled());
        qt::whenModalShown([&, this] {
            auto* d = dynamic_cast<ADRMailFrm*>(geladen("ADRMailFrm"));
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->NumDests(), 3);
            klicken(d->Im(0));
            qt::type("Baubesprechung");
            mailServerEinstellen(*d);
            qt::whenModalShown([&gesendet] {
                gesendet = true;
                EXPECT_TRUE(qt::pressMessageBoxButton("OK")) << qt::messageBoxText();
            });
            klicken(d->cmd(1));
            klicken(d->cmd(0));
        });
        klicken(m->CmdPrint(2));
        klicken(m->CmdClose);
    });
    f.menDruck_Click(3);
    qtbackend::processEvents();
    EXPECT_TRUE(gesendet);

    // The Office address export: every field, the workbook named, every
    // address in the wizard.
    bool exportiert = false;
    wennGezeigt("frmAdrCsv", [&] {
        auto* fw = dynamic_cast<exim::frmAdrCsv*>(geladen("frmAdrCsv"));
        ASSERT_NE(fw, nullptr);
        fw->AlleWaehlen(0);
        fw->NachRechts();
        dateiWaehlen(mappe, [&] {
            const auto wählen = [&] {
                qt::whenModalShown([&exportiert] {
                    exportiert = true;
                    EXPECT_TRUE(qt::pressMessageBoxButton("OK")) << qt::messageBoxText();
                });
                alle();
            };
            if (geladen("ADRDruckenFrm"))
                wählen();
            else
                wennGezeigt("ADRDruckenFrm", wählen);
        });
        fw->OkKlick();
    });
    f.menExportImport_Click(1);
    qtbackend::processEvents();
    EXPECT_TRUE(exportiert);
    EXPECT_TRUE(fs::exists(mappe));

    // A second edit, with a note line, then "Ok": stored, no error shown.
    ASSERT_EQ(geladen("ADRBearbeitenFrm"), &f);
    ASSERT_EQ(f.LMatch.Caption(), "ADLER");
    tippen(f.Im(11), "0664 777");
    f.ZeigeSeite(1);
    qtbackend::processEvents();
    klicken(f.TX);
    qt::key(forms::vbKeyEnd, forms::vbCtrlMask);
    qt::key(forms::vbKeyReturn);
    qt::type("Serienbrief verschickt");
    f.ZeigeSeite(0);
    qtbackend::processEvents();
    klicken(f.Cmd(0));
    qtbackend::processEvents();
    EXPECT_EQ(geladen("ADRBearbeitenFrm"), nullptr);
    EXPECT_EQ(geladen("Error01Frm"), nullptr);

    // ADLER is record 3: Telefon 1 and 2 (30 bytes each) as typed, the
    // lock field empty, the note its lines and the new one.
    const std::string stamm = stammDatei();
    ASSERT_EQ(korvaneqt::leseI32(stamm, 0), 5);
    const std::string satz = stamm.substr(2 * 896, 896);
    EXPECT_EQ(satz.substr(0, 10), "ADLER     ");
    address::ADRV3Cls a;
    ASSERT_TRUE(a.OpenADR(102));
    std::int32_t n = 3;
    a.GetADR(n);
    EXPECT_EQ(a.Tel1(), "0316 777-0");
    EXPECT_EQ(a.Tel2(), "0664 777");
    EXPECT_EQ(a.LockFlg(), "");
    EXPECT_EQ(a.AnmTxt(), anmerkungText(kAdressen[2]) + "\nSerienbrief verschickt");
    a.CloseADR();
}

// The address import through the started program: a file that LibreOffice
// Calc saved (";", every text quoted, UTF-8; exim/tests/data/textquelle,
// made by its make.sh) chosen in the import window's open dialog, its
// columns assigned automatically, the import options confirmed; the five
// addresses with their umlauts, a ";" and doubled quotes are stored field
// by field, the protocol names the character set.
TEST_F(Adressweg, ACsvFileOfLibreOfficeIsImportedThroughTheImportWindow)
{
    const std::string quelle = CUSTRA_SOURCE_DIR "/exim/tests/data/textquelle/adressen_lo.csv";
    starten();
    neuerMatchcode("");
    app::MainWin().menExtras_Click(0);
    qtbackend::processEvents();
    address::ADRBearbeitenFrm& f = fenster();
    std::vector<std::string> gesehen;  // the steps of the road, in order
    auto protokoll = [&gesehen] {
        gesehen.push_back("protokoll");
        EXPECT_NE(qt::messageBoxText().find("Zeichensatz der Datei: UTF-8"), std::string::npos)
            << qt::messageBoxText();
        EXPECT_TRUE(qt::pressMessageBoxButton("OK"));
    };
    auto fertig = [&gesehen, protokoll] {
        gesehen.push_back("fertig");
        EXPECT_NE(qt::messageBoxText().find("abgeschlossen"), std::string::npos) << qt::messageBoxText();
        qt::whenModalShown(protokoll);
        EXPECT_TRUE(qt::pressMessageBoxButton("OK"));
    };
    auto optionen = [&gesehen, fertig] {
        gesehen.push_back("optionen");
        auto* d = dynamic_cast<exim::ExImContr2Frm*>(geladen("ExImContr2Frm"));
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->Option1(0).Value());  // new addresses are imported
        klicken(d->Option2(0));             // and none is there to update
        qt::whenModalShown(fertig);
        klicken(d->Command1(0));
    };
    auto zuordnen = [&gesehen, optionen] {
        gesehen.push_back("zuordnen");
        auto* z = dynamic_cast<exim::frmAdrCsv*>(geladen("frmAdrCsv"));
        ASSERT_NE(z, nullptr);
        ASSERT_NE(z->modell(), nullptr);
        // The captions without their quotes, each a column of its own.
        std::vector<std::string> spalten;
        for (std::int32_t r = 0; r < z->List1(1).ListCount(); ++r)
            spalten.push_back(base::Trim(z->List1(1).List(r)));
        EXPECT_EQ(spalten, (std::vector<std::string>{"Match-Code", "Name 1", "Straße", "PLZ", "Ort", "Telefon 1"}));
        klicken(z->Cmd1(7));  // assign by name: every column finds its field
        EXPECT_EQ(z->List1(1).ListCount(), 0);
        qt::whenModalShown(optionen);
        klicken(z->Cmd1(0));
    };
    dateiWaehlen(quelle, zuordnen);
    f.menExportImport_Click(0);
    qtbackend::processEvents();
    EXPECT_EQ(gesehen, (std::vector<std::string>{"zuordnen", "optionen", "fertig", "protokoll"}));
    klicken(f.Cmd(0));
    qtbackend::processEvents();
    EXPECT_EQ(geladen("ADRBearbeitenFrm"), nullptr);

    // The records in match-code order, the fields laid out by hand in
    // Windows-1252.
    const struct {
        const char *match, *name, *strasse, *plz, *ort, *telefon;
    } erwartet[] = {
        {"ADLER", "Adler & Söhne; Baumeister", "Lendkai 17", "8020", "Graz", "0316 555"},
        {"GRUBER", "Hochbau Gruber GmbH", "Hauptplatz 3", "8010", "Graz", "+43 316 4711-0"},
        {"MUELLER", "Müller \"Zum Kranführer\"", "Mühlgasse 2", "4020", "Linz", "0732 12"},
        {"OEZTUERK", "Öztürk Bau", "Südtiroler Platz 1", "1040", "Wien", "01 5050"},
        {"WEISS", "Weiß Gerüstbau KG", "Straße der Einheit 5", "01067", "Dresden", "+49 351 100"},
    };
    const std::string datei = stammDatei();
    ASSERT_EQ(datei.size(), std::size_t(7 * 896));
    EXPECT_EQ(korvaneqt::leseI32(datei, 0), 7);
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& a = erwartet[i];
        SCOPED_TRACE(a.match);
        const std::string satz = datei.substr((i + 2) * 896, 896);
        std::string soll = satz;
        korvaneqt::text(soll, 0, 10, a.match);
        korvaneqt::text(soll, 62, 40, base::toAnsi(a.name));
        korvaneqt::text(soll, 182, 40, base::toAnsi(a.strasse));
        korvaneqt::text(soll, 242, 7, a.plz);
        korvaneqt::text(soll, 249, 40, base::toAnsi(a.ort));
        korvaneqt::text(soll, 289, 40, a.telefon);
        for (const auto& [von, breite] :
             {std::pair{0, 10}, {62, 40}, {182, 40}, {242, 7}, {249, 40}, {289, 40}})
            EXPECT_EQ(satz.substr(std::size_t(von), std::size_t(breite)),
                      soll.substr(std::size_t(von), std::size_t(breite)))
                << "at " << von;
    }
}

} // namespace
