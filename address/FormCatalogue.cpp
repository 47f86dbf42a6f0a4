// The forms of address/, each made by its default constructor; the address
// window and the address search over a store with a few addresses.
#include "address/FormCatalogue.h"

#include "address/ADEtDrFrm.h"
#include "address/ADEtOptFrm.h"
#include "address/ADRBearbeitenFrm.h"
#include "address/ADRBranchenBearbFrm.h"
#include "address/ADRBranchenDruckFrm.h"
#include "address/ADRDruckenFrm.h"
#include "address/ADRKontAbfraFrm.h"
#include "address/ADRKontakeDruckFrm.h"
#include "address/ADRMailFrm.h"
#include "address/ADRMailOptFrm.h"
#include "address/ADRSBDruckenFrm.h"
#include "address/ADRSBSteuBearbFrm.h"
#include "address/ADRSuchen3Frm.h"
#include "address/ADRV3Cls.h"
#include "address/ADRXMLImportFrm.h"
#include "address/ADRZuOrdFrm.h"
#include "address/ADRtoOutLookFrm.h"
#include "address/BIB_CDOAnmeldenFrm.h"
#include "address/LiefBeurtAdrFrm.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/forms/FormCatalogue.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <memory>
#include <string>

namespace address {

namespace {

// Three addresses in the store of the address folder (glAdrPf), each added
// once: the windows that show addresses have something to show.
void einigeAdressen()
{
    // The match text finds or creates the address; the other texts go into the new record through
    // the setters below.
    struct Adresse {
        const char* match;
        const char* name;
        const char* strasse;
        const char* land;
        const char* plz;
        const char* ort;
    };
    static const Adresse kAdressen[] = {
        {"GRUBER", "Hochbau Gruber GmbH", "Hauptplatz 3", "A", "8010", "Graz"},
        {"MAIER", "Maier & Söhne Baumeister", "Lendkai 17", "A", "8020", "Graz"},
        {"WEISS", "Weiß Gerüstbau KG", "Straße der Einheit 5", "D", "01067", "Dresden"},
    };
    ADRV3Cls a;
    if (!a.OpenADR(100)) {
        // Closed after a failed open as well. The forms are then still made, just without these
        // addresses.
        a.CloseADR();
        return;
    }
    for (const auto& d : kAdressen) {
        std::string m = d.match;
        // This function runs each time one of the forms below is made, so the search is what keeps
        // a second GRUBER out of the store.
        if (a.SucheADR(m, 0) > 0)
            continue;
        // Filled again from d.match, so that NewADR does not depend on what the search left in m.
        m = d.match;
        // The new address is created first and then read by its match text, which makes it the
        // record that the setters change and PutADR writes. If either step fails, only this
        // address is left out.
        if (a.NewADR(m) <= 0 || a.LeseADRvonMatch(d.match) == 0)
            continue;
        a.setNam1(d.name);
        a.setStr(d.strasse);
        a.setLndKen(d.land);
        a.setPLZ(d.plz);
        a.setOrt(d.ort);
        a.PutADR();
    }
    a.CloseADR();
}

template <class T>
void mitAdressen(const char* name)
{
    // The addresses are added when the catalogue makes the form, not here, so registering alone
    // touches no store. The result is converted to a pointer to the base class, the type shared by
    // the entries, and still destroys the object as a T.
    forms::registerForm(forms::CatalogueEntry{"address", name, [] {
                                                  einigeAdressen();
                                                  return std::shared_ptr<forms::Form>(std::make_shared<T>());
                                              }});
}

// The address window on page i (1 to 5; 0 is the plain entry).
void fensterSeite(std::int16_t i)
{
    // Entry names count from 1 while pages count from 0: page 1 is "ADRBearbeitenFrm:Seite2". The
    // lambda copies i because it runs long after this function has returned.
    forms::registerForm(forms::CatalogueEntry{
        "address", "ADRBearbeitenFrm:Seite" + std::to_string(i + 1), [i] {
            einigeAdressen();
            auto f = std::make_shared<ADRBearbeitenFrm>();
            f->Show();
            // Comes after Show, so that what the form does on loading cannot replace the chosen
            // page.
            f->ZeigeSeite(i);
            return std::shared_ptr<forms::Form>(f);
        }});
}

// The address search on page i (1: the full-text search, 2: the detail).
void suchSeite(std::int16_t i)
{
    forms::registerForm(forms::CatalogueEntry{
        "address", "ADRSuchen3Frm:Seite" + std::to_string(i + 1), [i] {
            einigeAdressen();
            auto f = std::make_shared<ADRSuchen3Frm>();
            // Set before Show, so the value is there when the form loads. Page 1 gets 114, page 2
            // gets 113.
            f->setPF2F3Key(i == 1 ? 114 : 113);
            f->Show();
            f->ZeigeSeite(i);
            return std::shared_ptr<forms::Form>(f);
        }});
}

// The print wizard making a control file, on step i (1: the criteria with
// the contact-person criteria, 2: the selection), over the address folder's
// store; the store stays open for the rest of the process.
void steuerdateiSchritt(std::int16_t i)
{
    forms::registerForm(forms::CatalogueEntry{
        "address", "ADRDruckenFrm:Steuerdatei" + std::to_string(i), [i] {
            einigeAdressen();
            // Static because the form keeps a bare pointer to it and outlives this lambda. Both
            // steps share the one object, and each making of a form calls OpenADR on it again.
            static ADRV3Cls adr;
            adr.OpenADR(100);
            auto f = std::make_shared<ADRDruckenFrm>();
            // The store and the action must be set before Show; the step is chosen afterwards, on
            // the loaded form.
            f->setPcADR(&adr);
            f->setP_Aktion(AktionSteuerdatei);
            f->Show();
            f->SeiteAnzeigen(i);
            return std::shared_ptr<forms::Form>(f);
        }});
}

} // namespace

// Forms that need no data are registered directly by type, the address window and the search
// through mitAdressen. Names with a leading :: lie outside the namespace address and would
// otherwise be looked up in it first.
void registerForms() {
    forms::registerForm<address::ADEtDrFrm>("address", "ADEtDrFrm");
    forms::registerForm<address::ADEtOptFrm>("address", "ADEtOptFrm");
    mitAdressen<address::ADRBearbeitenFrm>("ADRBearbeitenFrm");
    forms::registerForm<address::ADRBranchenBearbFrm>("address", "ADRBranchenBearbFrm");
    forms::registerForm<address::ADRBranchenDruckFrm>("address", "ADRBranchenDruckFrm");
    forms::registerForm<address::ADRDruckenFrm>("address", "ADRDruckenFrm");
    // Gives "ADRDruckenFrm:Steuerdatei1" and "ADRDruckenFrm:Steuerdatei2" beside the plain entry
    // above.
    for (std::int16_t i = 1; i <= 2; ++i)
        steuerdateiSchritt(i);
    forms::registerForm<address::ADRKontAbfraFrm>("address", "ADRKontAbfraFrm");
    forms::registerForm<address::ADRKontakeDruckFrm>("address", "ADRKontakeDruckFrm");
    forms::registerForm<::ADRMailFrm>("address", "ADRMailFrm");
    forms::registerForm<::ADRMailOptFrm>("address", "ADRMailOptFrm");
    forms::registerForm<address::ADRSBDruckenFrm>("address", "ADRSBDruckenFrm");
    forms::registerForm<address::ADRSBSteuBearbFrm>("address", "ADRSBSteuBearbFrm");
    mitAdressen<address::ADRSuchen3Frm>("ADRSuchen3Frm");
    for (std::int16_t i = 1; i <= 2; ++i)
        suchSeite(i);
    // Gives the entries Seite2 to Seite6; the first page is the plain entry registered above.
    for (std::int16_t i = 1; i <= 5; ++i)
        fensterSeite(i);
    // The country chooser of the address window's country code.
    forms::registerForm(forms::CatalogueEntry{"address", "YQ4ArrayViewerFrm:Laender", [] {
                                                  // Never opened here: the country table is asked for
                                                  // without a preceding OpenADR, and this object ends
                                                  // with the lambda.
                                                  ADRV3Cls a;
                                                  auto f = std::make_shared<ui::YQ4ArrayViewerFrm>();
                                                  f->Init(2, lang::Sprache().ResS(31270),
                                                          LänderAuswahlWerte(a.GetLänderCodeTabelle(1)));
                                                  return std::shared_ptr<forms::Form>(f);
                                              }});
    forms::registerForm<address::ADRXMLImportFrm>("address", "ADRXMLImportFrm");
    forms::registerForm<address::ADRZuOrdFrm>("address", "ADRZuOrdFrm");
    forms::registerForm<::ADRtoOutLookFrm>("address", "ADRtoOutLookFrm");
    forms::registerForm<::BIB_CDOAnmeldenFrm>("address", "BIB_CDOAnmeldenFrm");
    forms::registerForm<address::LiefBeurtAdrFrm>("address", "LiefBeurtAdrFrm");
}

} // namespace address
