// The contact history print.
#include "address/ADRKontakeDruckFrm.h"

#include "address/ADRV3Cls.h"
#include "address/DruckSpalten_p.h"
#include "address/Fenster_p.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "platform/forms/Runtime.h"
#include "printing/DruckEinrichtung.h"
#include "printserver/PrevoraCls.h"
#include "ui/FormLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace address {

namespace {

// Tab stops T1..T10 (0.1 mm from the left of the net print area) and the
// width long texts are cut to, per format.
constexpr std::int32_t kHoch[11] = {0, 160, 250, 610, 950, 1300, 1600, 0, 160, 610, 1300};
// Indices 0 to 6 are the columns of the current contact, 7 to 10 those of the next one. In
// portrait 7 to 10 start again at 0 because the next contact gets its own row; here they carry on
// to the right, from 1730, in the same row.
constexpr std::int32_t kQuer[11] = {0, 160, 250, 580, 890, 1210, 1480, 1730, 1890, 1980, 2290};
// Must stay below the narrowest wrapped column: in landscape 890 - 580 = 310 against 300, in
// portrait 950 - 610 = 340 against 330, which leaves a gap of 10 (1 mm) either way.
constexpr std::int32_t kKürzenHoch = 330, kKürzenQuer = 300;

} // namespace

ADRKontakeDruckFrm::ADRKontakeDruckFrm() : Form("ADRKontakeDruckFrm")
{
    setCaption("Kontakte  drucken");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(3900, 1400);
    optFormat.add(0, {120, 120, 2300, 255}).setCaption("Hochformat");
    optFormat.add(1, {120, 480, 2300, 255}).setCaption("Querformat");
    optFormat(0).setValue(true);
    Chk.setCaption("Anmerkungen drucken");
    Cmd.add(0, {2580, 90, 1200, 345}).setCaption("&Bildschirm");
    Cmd.add(1, {2580, 510, 1200, 345}).setCaption("&Drucker");
    Cmd.add(2, {2580, 930, 1200, 345}).setCaption("&Abbrechen");
    // Index 0 prints to the preview and 1 to the printer; 2 only hides. The dialog is hidden, not
    // unloaded, so the print object it owns outlives the click.
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        Hide();
        if (i < 2)
            PrintContactHistory(i == 0);
    });
}

// Form_Unload has already emptied pp_ in the normal case; this covers a dialog destroyed without
// it, so that the print object keeps no pointer to a dead subscriber.
ADRKontakeDruckFrm::~ADRKontakeDruckFrm()
{
    if (pp_)
        pp_->unsubscribe(this);
}

void ADRKontakeDruckFrm::Form_Load()
{
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
}

void ADRKontakeDruckFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        Hide();
    } else if (KeyCode == forms::vbKeyF1) {
        std::int16_t k = KeyCode;
        FensterTaste(*this, k);  // context help of the dialog
        KeyCode = 0;
    }
}

void ADRKontakeDruckFrm::Form_Unload(std::int16_t&)
{
    if (pp_)
        pp_->unsubscribe(this);
    pp_.reset();
}

// Needs adr_ to be set and positioned on the address to print. Column positions and format go into
// members, not locals, because EndPage reads them when the print object raises its page event.
void ADRKontakeDruckFrm::PrintContactHistory(bool Vorschau)
{
    using namespace prevora;
    format_ = ui::GetOptionIndex(*this, "optFormat") == 1 ? 1 : 0;
    const bool quer = format_ == 1;
    const bool anmerkungen = Chk.Value() == forms::vbChecked;
    for (std::size_t i = 0; i < T_.size(); ++i)
        T_[i] = quer ? kQuer[i] : kHoch[i];
    const std::int32_t kürzen = quer ? kKürzenQuer : kKürzenHoch;
    // EndPage draws into pp_, whichever object raised the event, so the previous document has to
    // be detached before pp_ is replaced.
    if (pp_)
        pp_->unsubscribe(this);
    pp_ = PrevoraCls::create();
    PrevoraCls& pp = *pp_;
    pp.subscribe(this);
    pp.setKopfHöhe(50);
    std::string titel1 = "Kontakte", titel2, kopf = "Standard_02", firma, kopfText, prj1 = " ", prj2;
    printing::SetDruckKopf(pp, titel1, titel2, kopf, firma, kopfText, prj1, prj2, PP_STANDARD_FUSS);
    const std::string ausrichtung = quer ? "Q" : "H";
    if (quer) {
        // The last column starts at 2290, so this width leaves it 260.
        pp.setMinDruckBreite(2550);
    } else {
        // Portrait has a single heading line; landscape prints two and keeps the height it has.
        pp.setLegendenHöhe(50);
    }
    printing::SetDruckEinstellungen(pp, true);
    PREVORA_PREVIEWMODE modus = Vorschau ? PREV_MODE_BILDSCHIRM : PREV_MODE_DRUCKER;
    // Titled: the preview keeps the caption of the document before it
    // when the title is empty.
    if (!pp.StartDoc(modus, 1, "Kontakte", ausrichtung, TYPE_NORMAL))
        return;  // PP is kept until the dialog unloads
    auto links = [&pp](std::int32_t x, const std::string& t) {
        pp.text(x, t, AUSRICHTUNG_links, false, -1, TT_NONE, "");
    };
    ADRV3Cls& a = *adr_;
    pp.Font(core::glPPFont, 10.0, false, false, false);
    pp.Font(std::nullopt, std::nullopt, true);
    links(0, a.Nr());
    links(T_[2], a.Nam1());
    pp.lf(1);
    pp.VAbst(5);
    pp.HStrich(1, 0, 0, 0, DRUCK_BEREICH_NORMAL);
    pp.VAbst(15);
    pp.Font(std::nullopt, 8.0, false);
    std::int16_t n = 0;
    // Returns the number of contacts in n; with 0 the loop is skipped and the page shows just the
    // address line and its rule.
    a.GetKont(n);
    // One line of a contact: cells side by side, a text that is wider than
    // its column wrapped inside it; the line ends on its last text line, so
    // that the line feeds below keep their meaning.
    struct Zelle {
        std::int32_t x;
        std::vector<std::string> zeilen;
    };
    // Measured after the 8 point font is set, since all row heights below are multiples of it; the
    // sample has both an umlaut and a descender.
    const std::int32_t zeilenHöhe = static_cast<std::int32_t>(std::lround(pp.TextHeight("Äg")));
    auto fest = [](std::int32_t x, const std::string& t) { return Zelle{x, {t}}; };
    // Each cell needs at least one line, even for an empty text: with none, the step back in
    // drucken would turn into a step down.
    auto umbrochen = [&](std::int32_t x, const std::string& t) { return Zelle{x, SpaltenZeilen(pp, t, kürzen)}; };
    // Yields 1 even for a row without cells, which is why the space calculation tests nächster for
    // empty itself.
    auto höhe = [](const std::vector<Zelle>& zeile) {
        std::size_t h = 1;
        for (const Zelle& z : zeile)
            h = std::max(h, z.zeilen.size());
        return static_cast<std::int32_t>(h);
    };
    // Each cell is printed downwards and then steps back to the first line, so the next one starts
    // level with it. With cells of 1, 3 and 2 lines, the second goes back 2 line heights, and the
    // row finally moves down 2 to end on the third line.
    auto drucken = [&](const std::vector<Zelle>& zeile) {
        const std::int32_t h = höhe(zeile);
        for (const Zelle& z : zeile) {
            for (std::size_t k = 0; k < z.zeilen.size(); ++k) {
                if (k > 0)
                    pp.VAbst(zeilenHöhe);
                links(z.x, z.zeilen[k]);
            }
            pp.VAbst(-zeilenHöhe * static_cast<std::int32_t>(z.zeilen.size() - 1));
        }
        pp.VAbst(zeilenHöhe * (h - 1));
    };
    for (std::int32_t i = 1; i <= n; ++i) {
        std::vector<Zelle> aktuell{fest(0, a.koDat(i)),
                                   fest(T_[1], StundenMinuten(a.koZeit(i))),
                                   umbrochen(T_[2], a.koThem(i)),
                                   umbrochen(T_[3], a.koAnsp(i)),
                                   umbrochen(T_[4], a.koWer(i)),
                                   fest(T_[5], a.KontaktArten(a.koArt(i))),
                                   fest(T_[6], a.KontaktStatus(a.koStat(i)))};
        std::vector<Zelle> nächster{fest(T_[7], a.konxtD(i)), fest(T_[8], StundenMinuten(a.konxtZ(i))),
                                    umbrochen(T_[9], a.konxtAnsp(i)), fest(T_[10], a.KontaktArten(a.konxtArt(i)))};
        // Landscape joins both halves into one row of 11 cells; the emptied nächster then adds no
        // height.
        if (quer) {
            aktuell.insert(aktuell.end(), nächster.begin(), nächster.end());
            nächster.clear();
        }
        std::int32_t start = a.KozAnm(i);
        std::string notiz;
        if (anmerkungen && start > 0)
            a.KoAnmTxt(1, start, notiz);
        // The contact stays together on one page: its lines, its note and
        // the separator below it.
        // The note, in italics, wraps between T2 and its right indent; each
        // of its own lines begins a line.
        const std::int32_t rechterEinzug = quer ? 1400 : 600;
        std::vector<std::string> notizZeilen;
        if (!notiz.empty()) {
            // Italics must be on while the note is measured, or its line breaks would not suit the
            // font it is printed in. At a net width of 2550, landscape leaves it 2550 - 250 - 1400
            // = 900.
            pp.Font(std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
            notizZeilen = AbsatzZeilen(pp, notiz, pp.NettoDruckBreite() - T_[2] - rechterEinzug);
            pp.Font(std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
        }
        // Deliberately generous: 2 lines for the current contact, 1 for the next and no note give
        // 4 line heights plus 20, the 20 being the gaps around the separator.
        std::int32_t bedarf = zeilenHöhe * (höhe(aktuell) + (nächster.empty() ? 0 : höhe(nächster)) + 1) + 20;
        if (!notizZeilen.empty())
            bedarf += static_cast<std::int32_t>(std::lround(1.2 * zeilenHöhe)) +
                      zeilenHöhe * static_cast<std::int32_t>(notizZeilen.size()) + 5;
        // A contact taller than a whole page could not be kept together anyway, so it starts where
        // the last one ended.
        if (bedarf <= pp.NettoDruckHöhe())
            pp.PruefeUmbruch(bedarf);
        drucken(aktuell);
        if (!quer) {
            pp.lf(1);
            drucken(nächster);
        }
        if (!notizZeilen.empty()) {
            pp.Font(std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
            pp.lf(1.2);
            // The indents match the width the note was wrapped to, and are reset afterwards so
            // that the next contact's columns are not shifted.
            pp.setIndentLeft(T_[2]);
            pp.setIndentFirst(T_[2]);
            pp.setIndentRight(rechterEinzug);
            for (std::size_t k = 0; k < notizZeilen.size(); ++k) {
                if (k > 0)
                    pp.lf(1);
                links(T_[2], notizZeilen[k]);
            }
            pp.setIndentRight(0);
            pp.setIndentFirst(0);
            pp.setIndentLeft(0);
            pp.Font(std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
            pp.VAbst(5);
        }
        pp.lf(1);
        pp.VAbst(10);
        pp.HStrich(1, 0, 0, 0, DRUCK_BEREICH_NORMAL);
        pp.VAbst(10);
    }
    pp.EndDoc();
}

// Draws the column headings into the legend area of the page, using the format and tab stops of
// the latest print. Without a print object there is nothing to draw on.
void ADRKontakeDruckFrm::EndPage(prevora::PREVORA_PAGETYPE&)
{
    using namespace prevora;
    if (!pp_)
        return;
    PrevoraCls& pp = *pp_;
    auto links = [&pp](std::int32_t x, const std::string& t) {
        pp.text(x, t, AUSRICHTUNG_links, false, -1, TT_NONE, "");
    };
    pp.Font(core::glPPFont, 8.0, false, false, true);
    pp.SetCurrentY(10, DRUCK_BEREICH_LEGENDE);
    const bool quer = format_ == 1;
    if (quer) {
        links(0, "AKTUELLER KONTAKT");
        links(T_[7], "NÄCHSTER KONTAKT");
        pp.lf(1);
    }
    static const char* const kKöpfe[] = {"Datum", "Zeit", "Thema", "Ansprechpartner", "Kontakter", "Kontaktart",
                                         "Status"};
    links(0, kKöpfe[0]);
    // Headings 1 to 6 pair with the cells of aktuell by index, so a change to the column order has
    // to be made in both places.
    for (int k = 1; k <= 6; ++k)
        links(T_[std::size_t(k)], kKöpfe[k]);
    if (quer) {
        links(T_[7], "Datum");
        links(T_[8], "Zeit");
        links(T_[9], "Ansprechpartner");
        links(T_[10], "Kontaktart");
    }
}

} // namespace address
