// The legends of the article price lists, the sales statistics, the invoice
// and offer lists and the open-items list.
#include "printing/Legendenschritte.h"
#include "printing/Legendenwerte.h"
#include "printing/PPLegendenCls.h"

#include <string_view>

namespace printing {

namespace {

using B = Beschriftung;
using prevora::AUSRICHTUNG_links;
constexpr auto R = prevora::AUSRICHTUNG_RECHTS;
constexpr auto L = AUSRICHTUNG_links;
constexpr Legendenschritt Lf{0, B::keine(), L, 0, true};

// Layouts shared by two keys: steps for one of them only.
enum Bedingung : int { NurZweiter = 1, NurErster = 2 };
// The line feed for the second key alone. A plain Lf in its place would leave the first key with
// an empty line at the end.
constexpr Legendenschritt LfZweiter{0, B::keine(), L, NurZweiter, true};

// The invoice captions begin at 250, under the name, so the customer number stands out alone at
// the left edge.
const Legendenschritt OPListe[] = {
    {0, B::literal("Kunden-Nummer")}, {250, B::literal("Name"), L, 0, true},
    {250, B::literal("RE-Nummer")},    {450, B::literal("RE-Titel")},
    {1050, B::literal("RE-Datum")},    {1300, B::literal("Planzahldatum")},
    {kRechterRand, B::literal("Betrag"), R, 0, true},
};

// Leg_DX4PR_01 ends after Listenpreis. Leg_DX4PR_02 goes on with three more captions and a third
// line, where EK-Preis stands under VK-Preis at the right edge.
const Legendenschritt PR01[] = {
    {0, B::literal("Art. Nr.")},
    {300, B::literal("Artikelbezeichnung")},
    {1550, B::literal("EH")},
    {kRechterRand, B::literal("Datum"), R},
    Lf,
    {500, B::literal("Lohn"), R},
    {800, B::literal("Sonstiges"), R},
    {1100, B::literal("Listenpreis"), R},
    {1300, B::literal("RGr"), R, NurZweiter},
    {1500, B::literal("Rabatt in %"), R, NurZweiter},
    {kRechterRand, B::literal("VK-Preis"), R, NurZweiter},
    LfZweiter,
    {kRechterRand, B::literal("EK-Preis"), R, NurZweiter},
};

// Two captions share the place 1570. Their conditions exclude each other, so Leg_DX4PR_03 shows
// Listenpreis and Leg_DX4PR_04 shows Nettopreis there.
const Legendenschritt PR03[] = {
    {0, B::literal("Art. Nr.")},
    {300, B::literal("Artikelbezeichnung")},
    {1240, B::literal("EH")},
    {1570, B::literal("Listenpreis"), R, NurErster},
    {1570, B::literal("Nettopreis"), R, NurZweiter},
    {kRechterRand, B::literal("Bruttopreis"), R, 0, true},
};

// Leg_DX4PR_05 leaves the space between EH and the right edge empty; Leg_DX4PR_06 fills it with
// list price and discount.
const Legendenschritt PR05[] = {
    {0, B::literal("Art. Nr.")},
    {300, B::literal("Artikelbezeichnung")},
    {1000, B::literal("EH")},
    {1300, B::literal("Listenpreis"), R, NurZweiter},
    {1550, B::literal("Rabatt in %"), R, NurZweiter},
    {kRechterRand, B::literal("Verkaufspreis"), R, 0, true},
};

const Legendenschritt Stat1[] = {
    {0, B::literal("Art. Nr.")},       {300, B::literal("Artikelbezeichnung")},
    {kRechterRand, B::literal("EH"), R, 0, true},
    {0, B::literal("Rech. Nr")},       {300, B::literal("Kunde")},
    {1500, B::literal("Menge"), R},    {kRechterRand, B::literal("Betrag"), R, 0, true},
};

// The second line is indented to 250, so the invoice number has the left edge to itself. The table
// ends without a line feed, unlike OPListe and Stat1.
const Legendenschritt ReLi01[] = {
    {0, B::literal("Rechn. Nr.")},        {250, B::literal("Rechn. Titel")},
    {1300, B::literal("Datum")},          {1480, B::literal("Planzahldat.")},
    {1660, B::literal("Istzahldat.")},    {2090, B::literal("Betrag"), R},
    {2320, B::literal("Zahlungsbetrag"), R}, {kRechterRand, B::literal("Offener Betrag"), R},
    Lf,
    {250, B::literal("Kundennummer")},    {500, B::literal("Kundenname")},
    {1000, B::literal("Plz + Ort")},      {1800, B::literal("Bauvorhaben")},
    {kRechterRand, B::literal("M"), R},
};

const Legendenschritt ReLi02[] = {
    {0, B::literal("Rechn. Nr.")},     {250, B::literal("Rechn. Titel")},
    {650, B::literal("Kundennummer")}, {900, B::literal("Kundenname")},
    {1400, B::literal("Plz + Ort")},   {1900, B::literal("Datum")},
    {2320, B::literal("Nettobetrag"), R}, {kRechterRand, B::literal("Bruttobetrag"), R},
};

const Legendenschritt AnLi01[] = {
    {0, B::literal("Anbotnummer")},    {250, B::literal("Anbottitel")},
    {1250, B::literal("Bauvorhaben")}, {1850, B::literal("Zeichen")},
    {2050, B::literal("Datum")},       {kRechterRand, B::literal("Betrag"), R},
    Lf,
    {250, B::literal("Kundennummer")}, {500, B::literal("Kundenname")},
    {1250, B::literal("Plz / Ort")},   {2050, B::literal("E-Datum")},
    {kRechterRand, B::literal("Status"), R},
};

// Seven lines for one offer. After the first, each begins at 200, which keeps the column of the
// offer number free. Each Lf closes the line before it, and the last line stays open.
const Legendenschritt AnLi02[] = {
    {0, B::literal("Anbotnummer")},   {200, B::literal("Name 1")},
    {1200, B::literal("Bauvorhaben")}, {kRechterRand, B::literal("Status"), R},
    Lf,
    {200, B::literal("Name 2")},      {1200, B::literal("Datum")},
    {kRechterRand, B::literal("Betrag"), R},
    Lf,
    {200, B::literal("Ansprechperson")}, {1200, B::literal("E-Datum")},
    {kRechterRand, B::literal("Zeichen"), R},
    Lf,
    {200, B::literal("Straße")},      {1200, B::literal("Kundennummer")},
    Lf,
    {200, B::literal("Plz")},         {350, B::literal("Ort")},
    Lf,
    {200, B::literal("Telefon, Fax, Email")},
    Lf,
    {200, B::literal("Kontakte und Notizen")},
};

// The key and the steps are views and own nothing. They must point to literals and to arrays that
// live as long as the program, as the tables above do; a temporary list of steps would leave the
// span dangling.
struct Layout {
    std::string_view key;
    std::span<const Legendenschritt> schritte;
    bool zweiter; // the second key of a shared layout
};

// In the order the keys are compared.
const Layout Layouts[] = {
    {"Leg_OPListe", OPListe, false},  {"Leg_DX4PR_01", PR01, false},   {"Leg_DX4PR_02", PR01, true},
    {"Leg_DX4PR_03", PR03, false},    {"Leg_DX4PR_04", PR03, true},    {"Leg_DX4PR_05", PR05, false},
    {"Leg_DX4PR_06", PR05, true},     {"Leg_Dx4_Stat1", Stat1, false}, {"Leg_DX4ReLi01", ReLi01, false},
    {"Leg_DX4ReLi02", ReLi02, false}, {"Leg_DX4AnLi01", AnLi01, false}, {"Leg_DX4AnLi02", AnLi02, false},
};

} // namespace

// Looks the key up in Layouts and draws the first match; a key that is not listed prints nothing.
// A new legend needs a table of steps and a row in Layouts, and no further branch here.
void PPLegendenCls::Leg_DX4()
{
    for (const auto& l : Layouts) {
        // The comparison is exact, including case: Leg_Dx4_Stat1 is listed with a small x, unlike
        // the other DX4 keys.
        if (gLegKey != l.key)
            continue;
        const bool zweiter = l.zweiter;
        // A step marked NurZweiter prints for the second key, one marked NurErster for the first.
        // For Leg_DX4PR_04 zweiter is true, so Nettopreis prints and Listenpreis is left out.
        // Every condition other than NurZweiter is taken as NurErster, so a third one would need
        // its own case.
        ZeichneSchritte(*PP_, l.schritte, [zweiter](int b) { return b == NurZweiter ? zweiter : !zweiter; });
        return;
    }
}

} // namespace printing
