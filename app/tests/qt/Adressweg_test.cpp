// The address road through the started program on the Qt backend: the
// address window opened on the empty store of a fresh installation, three
// addresses typed with a contact person each (every field of the contact
// person page found by its label), stored with "Ok", the program ended and
// started again, the window opened once more; the stored records are read
// back byte by byte against values laid out here, the contact persons field
// by field.
#include "GestartetesProgramm.h"

#include "address/ADRBearbeitenFrm.h"
#include "address/ADRV3Cls.h"
#include "controls/entrel/Entrel.h"
#include "controls/widgora/LinkLabelCtl.h"
#include "controls/widgora/YQLabel.h"
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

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

struct Adresse {
    const char* match;
    const char* name;
    const char* strasse;
    const char* plz;
    const char* ort;
    Person person;
};

const Adresse kAdressen[] = {
    {"GRUBER", "Hochbau Gruber GmbH", "Hauptplatz 3", "8010", "Graz",
     {"Frau", "Jolanda", "Maier-Öztürk", "Bauleiterin", "Hochbau", "03071981", "03.07.1981", "+43 316 4711-0",
      "+43 664 1234567", "j.maier@hochbau-gruber.at", "+43 316 4711-99", "w", "Bergsteigen", "JM-001"}},
    {"WEISS", "Weiß Gerüstbau KG", "Straße der Einheit 5", "01067", "Dresden",
     {"Herr", "Jürgen", "Weiß", "Polier", "Gerüste", "11121975", "11.12.1975", "+49 351 100",
      "+49 171 2000", "j.weiss@geruest.de", "+49 351 101", "m", "Fußball", "JW-7"}},
    {"ADLER", "Adler & Söhne Baumeister", "Lendkai 17", "8020", "Graz",
     {"Frau", "Ärzte-Sabine", "Adler", "Geschäftsführerin", "Büro", "29021980", "29.02.1980", "0316 555",
      "0664 555", "office@adler.at", "0316 556", "w", "Schach", "SA"}},
};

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
        f.ZeigeSeite(0);
        qtbackend::processEvents();
    }
    std::string stammDatei() const { return korvaneqt::dateiLesen(core::glAdrPf + "STAMM___.ADR"); }
};

TEST_F(Adressweg, ThreeAddressesTypedIntoAnEmptyStoreAreStoredFieldByFieldAndShownAfterARestart)
{
    starten();
    // A fresh installation: the empty store asks for the first match code;
    // cancelled, the window opens on the empty store all the same.
    neuerMatchcode("");
    app::MainWin().menExtras_Click(0);
    qtbackend::processEvents();
    address::ADRBearbeitenFrm& f = fenster();
    EXPECT_EQ(f.LMatch.Caption(), "");
    EXPECT_EQ(korvaneqt::leseI32(stammDatei(), 0), 2);  // still no address
    for (std::size_t i = 0; i < std::size(kAdressen); ++i) {
        SCOPED_TRACE(kAdressen[i].match);
        neuerMatchcode(kAdressen[i].match);
        klickeWerkzeug(f.ToBa1, "ID_New");
        qtbackend::processEvents();
        eintragen(f, kAdressen[i]);
    }
    bild(f, "adressweg_fenster");
    klicken(f.Cmd(0));  // "Ok" stores and closes
    qtbackend::processEvents();
    EXPECT_EQ(geladen("ADRBearbeitenFrm"), nullptr);

    neuStarten();
    app::MainWin().menExtras_Click(0);
    qtbackend::processEvents();
    address::ADRBearbeitenFrm& wieder = fenster();
    EXPECT_EQ(wieder.LMatch.Caption(), "ADLER");  // the first in match-code order
    EXPECT_EQ(wieder.Im(3).Text(), "Adler & Söhne Baumeister");
    klicken(wieder.Cmd(1));  // "Abbrechen"
    qtbackend::processEvents();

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

    // The contact persons, read through the store.
    beenden();
    address::ADRV3Cls leser;
    ASSERT_TRUE(leser.OpenADR(102));
    for (const Adresse& a : kAdressen) {
        SCOPED_TRACE(a.match);
        std::string m = a.match;
        std::int32_t n = leser.SucheADR(m, 0);
        ASSERT_GE(n, 3);
        leser.GetADR(n);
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
    }
    leser.CloseADR();
}

} // namespace
