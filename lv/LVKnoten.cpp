// Labels and pane text of the LV explorer's chosen node.
#include "lv/LVKnoten.h"

#include "lv/LVBaum.h"
#include "lv/LVDatei_p.h"
#include "lv/LVSatz.h"
#include "lv/LVTexte.h"

#include "core/DB_SatzIO.h"
#include "core/EngineDialogs.h"
#include "core/FolgedatenBlock.h"
#include "core/SatzFeld.h"
#include "core/Tracing.h"
#include "platform/base/CodePage.h"
#include "platform/base/Format.h"
#include "platform/base/Variant.h"
#include "platform/comctl/TreeView.h"
#include "platform/forms/Runtime.h"
#include "platform/wordproc/TextControl.h"

#include <algorithm>
#include <array>

namespace lv {

namespace {

// The mask's sections stand for positive, negative and zero values; zero has a section of its own,
// so a missing quantity does not show as 0.00.
constexpr const char* kMaske = "#,0.00;;\\ \\";

// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx): "Maß" is four bytes
// but gives 3.
int32_t zeichen(std::string_view s)
{
    int32_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// The builder's additions to the text go through here, so that laenge keeps step with it; the
// format ranges are taken from laenge, and a direct append to b.text would shift those that
// follow.
void anhaengen(LVKnotenBild& b, std::string_view s)
{
    b.text += s;
    b.laenge += zeichen(s);
}

void zeilenende(LVKnotenBild& b)
{
    if (b.text.empty() || b.text.back() != '\n')
        anhaengen(b, "\r\n");
}

// By the time a range is entered its text is already in the pane text, so a full list costs the
// format only, not the words.
template <class T>
void eintragen(std::vector<T>& liste, T wert, const char* was)
{
    if (liste.size() >= LVBereicheMax) {
        core::TraceWrite("LVBaumFrm", std::string("KnotenTexte: mehr als 10 ") + was + ", weitere ohne Format");
        return;
    }
    liste.push_back(wert);
}

// The kind must come untrimmed: two blanks are a kind of their own and would no longer match once
// cut.
bool unterposition(const std::string& art)
{
    static constexpr std::array<std::string_view, 6> k{"--", "  ", "U2", "U1", "UG", "GP"};
    for (std::string_view a : k)
        if (a == art)
            return true;
    return false;
}

void kettenSchritt(LVKnotenBild& b, const LVSatz& satz, int32_t start, const char* art, LVBaumDateien& d,
                   const LVTextHaken& haken)
{
    // Block numbers count from 1, so the chain's start goes into entry 1.
    std::vector<int32_t> anker(1002, 0);
    anker[1] = start;
    std::string text;
    core::DB_FolgeText(1, PosTextLaenge, art, detail::ozSchluessel(satz.OZ()), d.ltKanal, d.ltLetzter, anker, text,
                       32);
    // The record text is ANSI and the hook expects UTF-8. Without a hook the chain gives no text.
    text = haken ? haken(base::fromAnsi(text), satz) : std::string();
    const bool frei = std::string_view(art) == " ";
    int32_t kursivAnfang = b.laenge;
    const bool leer = detail::trim(text).empty();
    if (!leer && std::string_view(art) == "N")
        anhaengen(b, "Notiz: \r\n");
    anhaengen(b, text);
    zeilenende(b);
    // A blank line follows each text that is shown; an empty one adds nothing here, because the
    // heading above has already ended its line.
    if (!leer)
        anhaengen(b, "\r\n");
    if (frei)
        eintragen(b.kursiv, std::pair{kursivAnfang, b.laenge - 1}, "kursive Texte");
}

// Goes up through the parents first and appends its own block on the way back, so outer records
// stand above inner ones. Each level overwrites the labels, which therefore end up with the values
// of the node the call began with.
void knotenTexte(LVKnotenBild& b, const comctl::Node& node, const comctl::Node* selected, LVBaumDateien& d,
                 const LVTextHaken& haken)
{
    for (std::size_t i = 1; i < b.L1.size(); ++i)
        b.L1[i].clear();
    if (selected && selected->Key() == "PROJ")
        return;
    const int32_t n = LVBaumSatzNr(node.Key());
    if (n < LVErsterSatz || n > d.lvLetzter)
        return;
    const LVSatz satz(core::DB_GetSatz(d.lvKanal, n, LVSatzLaenge));
    const std::string art = satz.PosArt();
    if (unterposition(art)) {
        if (node.Parent())
            knotenTexte(b, *node.Parent(), selected, d, haken);
    } else if (art != "LG") {
        return;
    }
    const double summe = satz.EPAnteil(1) + satz.EPAnteil(2) + satz.EPAnteil(3) + satz.EPAnteil(4);
    b.L1[1] = satz.OZ();
    b.L1[2] = satz.Kurztext();
    b.L1[3] = base::Format(base::Variant(satz.Menge()), kMaske) + " " + satz.Einheit();
    b.L1[4] = summe != 0 ? core::Engine_ResS(6685) + "= " + base::Format(base::Variant(summe), kMaske) + " " : "";
    b.L1[5] = satz.PosTyp() + core::SF_GetText(satz.bytes(), 66, 1) + core::SF_GetText(satz.bytes(), 64, 2);

    if (!b.text.empty()) {
        zeilenende(b);
        // The mark must fall into the last written line of the block above, whether or not a blank
        // line follows. "ab" CR LF has length 4 and gives 1, inside "ab"; with a second CR LF the
        // length is 6 and gives 3, which LVSteuerPos turns into 2, the end of "ab".
        eintragen(b.trenner, b.laenge - 3, "Trennlinien");
    }
    // The heading holds the whole short text (the field and its "K"
    // continuation), so the continuation is no chain text of its own.
    const int32_t fettAnfang = b.laenge;
    const std::string kurz =
        satz.KurztextFolgePtr() > 1 ? LVKurztextGanz(satz, d.ltKanal, d.ltLetzter) : satz.Kurztext();
    anhaengen(b, detail::trim(satz.OZ()) + " " + kurz + "\t" + satz.Einheit());
    zeilenende(b);
    // Ending one before laenge leaves the paragraph end out of the bold range: a heading of 8
    // characters at 0 gives (0, 9), and position 9 becomes 8 in the control.
    eintragen(b.fett, std::pair{fettAnfang, b.laenge - 1}, "Kopfzeilen");

    // The order of this table is the order of the texts in the pane; the letter selects the chain
    // kind and its layout in kettenSchritt.
    const std::pair<int32_t, const char*> ketten[] = {
        {satz.ZusatztextPtr(1), " "}, {satz.LangtextPtr(), "L"},
        {satz.ZusatztextPtr(2), " "},   {satz.ZusatztextPtr(3), " "}, {satz.ETextPtr(), "E"},
        {satz.ZusatztextPtr(4), " "},   {satz.NotizPtr(), "N"}};
    for (const auto& [start, kind] : ketten)
        if (start > 0)
            kettenSchritt(b, satz, start, kind, d, haken);
}

} // namespace

LVKnotenBild LVKnotenAnzeigen(const comctl::Node& node, const comctl::Node* selected, LVBaumDateien& dateien,
                              const LVTextHaken& haken)
{
    LVKnotenBild b;
    knotenTexte(b, node, selected, dateien, haken);
    return b;
}

// Walks the text from its start on each call. In "ab" CR LF "cd" the "c" is character 4 and gives
// 3. A p past the end gives the length of the whole text as the control counts it.
int32_t LVSteuerPos(const std::string& text, int32_t p)
{
    int32_t zeichenNr = 0, pos = 0;
    for (std::size_t i = 0; i < text.size() && zeichenNr < p; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80)
            continue;
        ++zeichenNr;
        if (c != '\r')
            ++pos;  // CR LF is one paragraph end in the control
    }
    return pos;
}

void LVKnotenZeigen(wordproc::TextControl& pane, const LVKnotenBild& b)
{
    // The control's paragraph values: frame style (2048 switches the bottom
    // line off, 40 a single bottom line on), line width and distance.
    constexpr int kRahmenArt = 19, kRahmenBreite = 18, kRahmenAbstand = 17;
    pane.setFormatSelection(true);
    pane.setReadOnly(false);
    // The pane's lines break at its own width (less a scroll bar), so that
    // long and short texts are read without scrolling sideways; printing
    // lays the text out on its own page.
    wordproc::PageSetup seite = pane.page();
    // The floor of 10 keeps the division below from a zero zoom and the page from growing without
    // bound.
    const int zoom = std::max<int>(10, pane.zoom());
    // Twips at the pane's zoom: a width of 9000 with 15 twips a pixel leaves 8700, which is the
    // page at 100 percent and 4350 at 200. It stays at least one inch (1440) wide.
    seite.width = std::max(1440, int((pane.Width() - 20 * forms::Screen().TwipsPerPixelX()) * 100 / zoom));
    seite.marginLeft = 60;
    seite.marginRight = 60;
    pane.setPage(seite);
    pane.setText("");
    pane.setSelStart(0);
    // Frame lines, bold and italic are reset over the whole pane before the new text goes in, so
    // that the node shown before leaves no format behind.
    pane.setSelLength(-1);
    pane.setParagraphValue(kRahmenBreite, 0);
    pane.setParagraphValue(kRahmenArt, 2048);
    pane.setFontBold(false);
    pane.setFontItalic(false);
    pane.setText(b.text);
    for (int32_t t : b.trenner) {
        if (t <= 0)
            continue;
        pane.setSelStart(LVSteuerPos(b.text, t));
        // No characters need selecting, since the frame values belong to the paragraph that holds
        // the caret.
        pane.setSelLength(0);
        pane.setParagraphValue(kRahmenBreite, 1);
        pane.setParagraphValue(kRahmenAbstand, 300);
        pane.setParagraphValue(kRahmenArt, 40);
    }
    for (const auto& [von, bis] : b.kursiv) {
        // A chain text comes after its record's heading, so 0 is no real start here; the first
        // heading does start at 0, which is why the bold loop has no such test.
        if (von == 0)
            continue;
        pane.setSelStart(LVSteuerPos(b.text, von));
        pane.setSelLength(LVSteuerPos(b.text, bis) - LVSteuerPos(b.text, von));
        pane.setFontItalic(true);
    }
    for (const auto& [von, bis] : b.fett) {
        pane.setSelStart(LVSteuerPos(b.text, von));
        pane.setSelLength(LVSteuerPos(b.text, bis) - LVSteuerPos(b.text, von));
        pane.setFontBold(true);
    }
    pane.setReadOnly(true);
    // The caret at the top: the pane opens on the first line of the text,
    // and its scroll bar leads down to the rest.
    pane.setSelStart(0);
    // Drops the selection left by the last formatted range.
    pane.setSelLength(0);
}

} // namespace lv
