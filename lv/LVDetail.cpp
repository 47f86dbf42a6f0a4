// The LV detail view: heading, reference fields, texts with gaps, prices.
#include "lv/LVDetail.h"

#include "lv/AdTx01.h"
#include "lv/LVDatei_p.h"
#include "lv/LVModul01.h"
#include "lv/LVSatz.h"
#include "lv/LVSuche.h"
#include "lv/LVTexte.h"
#include "lv/SetTexte2SS.h"

#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/EngineDialogs.h"
#include "core/FolgedatenBlock.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "platform/base/CodePage.h"
#include "platform/base/Format.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "platform/wordproc/TextControl.h"

#include <algorithm>
#include <array>

namespace lv {

namespace {

constexpr int32_t kTextEinzug = 2552;  // 45 mm in twips: where tab stop 1 stands

std::string wert(double v, const std::string& maske) { return base::Format(base::Variant(v), maske); }

// Writes one chain text at the insertion point as an indented paragraph block followed by a blank
// line. A start of 0 or less means the record has no such chain, and the view is left as it is.
// "E" texts are set in italics; other kinds keep the upright face.
void textBlock(wordproc::TextControl& tx, const LVSatz& satz, int32_t start, const char* art, int16_t ltKanal,
               int32_t& ltLetzter, const LVDetailHaken& haken)
{
    if (start <= 0)
        return;
    const bool e = std::string_view(art) == "E";
    tx.setFontSize(12.5);
    tx.setFontBold(false);
    if (e)
        tx.setFontItalic(true);
    // The chain's first block goes in at index 1, not 0; the gap values' chain below is handed
    // over the same way.
    std::vector<int32_t> anker(1002, 0);
    anker[1] = start;
    std::string text;
    core::DB_FolgeText(1, PosTextLaenge, art, detail::ozSchluessel(satz.OZ()), ltKanal, ltLetzter, anker, text, 32);
    // The chain arrives in ANSI and is converted to UTF-8 before the hook sees it. Without a hook
    // the text becomes empty, yet the gap step and the paragraph output below still run.
    text = haken.kettenText ? haken.kettenText(base::fromAnsi(text), satz) : std::string();

    LueckenZeilen zeilen(std::size_t(LueckenMaxZeilen) + 1);
    std::vector<int32_t> lueckenKette(1002, 0);
    lueckenKette[1] = satz.LueckenwertePtr();
    int16_t anzahl = 0;
    LueckenArgs args;
    args.text = text;
    args.fragen = false;
    args.posArt = satz.PosArt();
    args.kurztext = satz.Kurztext();
    // What gets inserted below is args.text as it stands after this call, not the local text.
    SetTexte2SS(4, satz.OZ(), ltKanal, ltLetzter, zeilen, lueckenKette, anzahl, args);

    // The right indent of 567 twips is 10 mm; the page itself has no right margin. The indents go
    // back to 0 before the blank line, so that whatever follows starts at the left margin again.
    tx.setIndentRight(567);
    tx.setParagraphValue(77, 0);
    tx.setIndentLeft(kTextEinzug);  // under the text after tab stop 1
    tx.setSelText(args.text + "\n");
    tx.setIndentRight(0);
    tx.setParagraphValue(77, 0);
    tx.setIndentLeft(0);
    tx.setSelText("\n");
    if (e) {
        tx.setFontSize(12.5);
        tx.setFontBold(false);
        tx.setFontItalic(false);
    }
}

// Writes one line per price share, then the line with quantity, unit, unit price and total. Shares
// of 5 and 7.5 with a quantity of 10 give a unit price of 12.5 and a total of 125. With
// PosFlagOhnePreise set, the amounts stay 0 and a resource text stands in for the unit price.
void preisBlock(wordproc::TextControl& tx, const LVSatz& satz)
{
    const bool ohnePreise = satz.flag(PosFlagOhnePreise);
    const std::string& maske = ohnePreise ? core::glMaske1Z : core::glMaske1;
    std::array<double, 5> werte{};
    if (!ohnePreise) {
        // The unit price adds up all four shares, even when glEPAnteilAnz lists fewer of them
        // above it.
        werte[0] = satz.EPAnteil(1) + satz.EPAnteil(2) + satz.EPAnteil(3) + satz.EPAnteil(4);
        for (int i = 1; i <= 4; ++i)
            werte[std::size_t(i)] = satz.EPAnteil(i);
    }
    AdTx01::TabsLoeschen(tx);
    AdTx01::TabSetzen(tx, 1, 450, 1);
    AdTx01::TabSetzen(tx, 2, 800, 1);
    AdTx01::TabSetzen(tx, 3, 1230, 2);
    int32_t von = 0, bis = 0;
    // The limit of 4 keeps the index inside werte, whose slot 0 holds the sum.
    const int anteile = std::clamp<int>(core::glEPAnteilAnz, 0, 4);
    for (int i = 1; i <= anteile; ++i) {
        tx.setSelText("\t");
        // Taken behind the tab, so the underline starts at the share's name. Each pass overwrites
        // von and bis, which leaves the last share line as the one underlined, like a rule above
        // the sum.
        von = tx.selStart();
        tx.setSelText(core::glEPAnteilName[std::size_t(i)] + "\t:\t" + wert(werte[std::size_t(i)], maske) + "\n");
        bis = tx.selStart();
    }
    if (anteile > 0)
        AdTx01::TextUnterstreichen(tx, von, bis, 1);
    // The sum line needs its own stops. 450, 800 and 1230 recur so that label, colon and unit
    // price stand under the columns of the share lines.
    AdTx01::TabsLoeschen(tx);
    AdTx01::TabSetzen(tx, 1, 330, 2);
    AdTx01::TabSetzen(tx, 2, 350, 1);
    AdTx01::TabSetzen(tx, 3, 450, 1);
    AdTx01::TabSetzen(tx, 4, 800, 1);
    AdTx01::TabSetzen(tx, 5, 1230, 2);
    AdTx01::TabSetzen(tx, 6, 1800, 2);
    tx.setSelText("\t" + wert(satz.Menge(), core::glMaske3Z) + "\t" + detail::trim(satz.Einheit()));
    tx.setSelText("\t" + core::Engine_ResS(3205) + "\t:");
    tx.setSelText("\t" + (ohnePreise ? core::Engine_ResS(13435) : wert(werte[0], maske)));
    // Position types "W" and "E" show asterisks in place of a total.
    const std::string we = satz.PosTyp();
    if (we != "W" && we != "E")
        tx.setSelText("\t" + wert(werte[0] * satz.Menge(), core::glMaske2Z));
    else
        tx.setSelText("\t************");
}

} // namespace

int16_t SeitenbreiteZoom(double paneWidth, double twipsPerPixel, double pageWidth)
{
    // Guards the division below.
    if (pageWidth <= 0)
        return 100;
    // A pane of 4650 twips at 15 twips per pixel and a page of 11906 give (4650 - 300) / 11906 *
    // 100 = 36.5, returned as 36 because the cast cuts the fraction. A pane narrower than the 20
    // pixels turns negative and ends at 10.
    const double percent = (paneWidth - 20 * twipsPerPixel) / pageWidth * 100;
    // The control takes 10 to 400 percent; a narrower or wider pane stays at
    // the nearest of them.
    return static_cast<int16_t>(std::clamp(percent, 10.0, 400.0));
}

void LVSucheFrmDetail(wordproc::TextControl& txt, const std::string& suchProj, int16_t lvKan, int32_t saNr,
                      const LVDetailHaken& haken)
{
    std::string name = suchProj + ".PLT";
    int16_t ltKanal = 0;
    int32_t ltLetzter = 0;
    bool wasOpen = false;
    core::DB_Open(name, core::DBZugriffBinaer, ltKanal, ltLetzter, wasOpen);
    // Runs on each way out once the .PLT is open: early return, normal end or exception. It has to
    // follow DB_Open, since it copies wasOpen, which decides whether the channel is closed.
    // Resetting the selection brings the view back to the top.
    struct Ende {
        wordproc::TextControl& tx;
        int16_t& kanal;
        bool wasOpen;
        ~Ende()
        {
            detail::schliesseNachFehler(kanal, wasOpen);
            tx.setSelStart(0);
            tx.setVisible(true);
        }
    } ende{txt, ltKanal, wasOpen};
    // Leaves before anything is cleared, so the old content stays; the guard still closes the .PLT
    // and moves to the top.
    if (saNr <= LVErsterSatz - 1)
        return;

    txt.setVisible(false);
    txt.setFontName(core::glPPFont.empty() ? std::string("Arial") : core::glPPFont);
    txt.setFormatSelection(true);
    wordproc::PageSetup seite;
    // A4 upright in twips, 297 by 210 mm.
    seite.height = 16837;
    seite.width = 11906;
    seite.marginLeft = 851;  // 15 mm
    seite.marginTop = 851;
    seite.marginBottom = 567;
    seite.marginRight = 0;
    txt.setPage(seite);
    for (int id : {78, 79, 77})
        txt.setParagraphValue(id, 0);  // spacing before and after, first-line indent
    txt.setIndentLeft(0);
    txt.setIndentRight(0);
    // Lifted for the rebuild and set again as the last step.
    txt.setReadOnly(false);
    txt.setText("");
    txt.setProperty(14, base::Variant(int32_t(3)));
    txt.setZoom(SeitenbreiteZoom(txt.Width(), forms::Screen().TwipsPerPixelX(), seite.width));
    AdTx01::TabsLoeschen(txt);

    const LVSatz satz(core::DB_GetSatz(lvKan, saNr, LVSatzLaenge));
    const std::string art = satz.PosArt();
    std::string oz = satz.OZ();
    const std::string nummer = OZFormatieren(oz);
    const std::string bezug = core::SF_GetText(satz.bytes(), 73, 2) + " " + core::SF_GetText(satz.bytes(), 75, 2) +
                              " " + satz.LBNr();
    // Line 1 holds the whole short text (the field and its "K"
    // continuation) at 45 mm, wrapped lines under its start; the
    // continuation is therefore no text block of its own.
    const std::string kurz = satz.KurztextFolgePtr() > 1 ? LVKurztextGanz(satz, ltKanal, ltLetzter) : satz.Kurztext();
    // The left indent and the equally large negative first-line indent cancel out for the first
    // line: the number starts at the margin, while wrapped lines start at 45 mm. Both are reset
    // after the line break so that the next paragraph does not inherit them.
    const auto ersteZeile = [&](const std::string& zeile) {
        txt.setIndentLeft(kTextEinzug);
        txt.setParagraphValue(77, -kTextEinzug);
        txt.setSelText(zeile + "\n");
        txt.setIndentLeft(0);
        txt.setParagraphValue(77, 0);
    };
    txt.setFontSize(13);
    if (LVOhnePreisArt(art)) {
        txt.setFontBold(LVGruppenArt(art));
        // Tab stop 1 at 450 (tenths of a millimetre) and kTextEinzug are the same place; if one
        // moves, the other must follow, or wrapped lines no longer sit under the short text.
        AdTx01::TabSetzen(txt, 1, 450, 1);
        ersteZeile(nummer + "\t" + kurz);
        txt.setFontBold(false);
        txt.setSelText(detail::trim(bezug));
        // A text block below starts a line of its own, not behind the
        // reference fields.
        if (satz.LangtextPtr() > 0 || satz.ETextPtr() > 0)
            txt.setSelText("\n");
    } else {
        txt.setFontBold(true);
        AdTx01::TabSetzen(txt, 1, 450, 1);
        AdTx01::TabSetzen(txt, 2, 1700, 2);
        // The hook runs while the .PLT is still open, so it can read texts through ltKanal.
        std::string erst = haken.nachErstemTab ? haken.nachErstemTab(satz, ltKanal, ltLetzter) : std::string();
        // A blank hook result adds nothing, not even the separating space: "Beton" stays "Beton",
        // while "C25" makes it "Beton C25".
        erst = detail::trim(erst).empty() ? detail::rtrim(kurz) : detail::rtrim(kurz) + " " + erst;
        const std::string zweit = haken.nachZweitemTab ? haken.nachZweitemTab(satz) : std::string();
        // The second tab is written only when there is text to put behind it.
        ersteZeile(nummer + "\t" + erst + (zweit.empty() ? "" : "\t" + zweit));
        txt.setFontBold(false);
        txt.setSelText(bezug + "\n");
    }
    // Each block returns at once if its pointer is unset, so a position without texts goes
    // straight from the reference fields to the prices.
    textBlock(txt, satz, satz.LangtextPtr(), "L", ltKanal, ltLetzter, haken);
    textBlock(txt, satz, satz.ETextPtr(), "E", ltKanal, ltLetzter, haken);
    if (!LVOhnePreisArt(art))
        preisBlock(txt, satz);
    txt.setReadOnly(true);
}

} // namespace lv
