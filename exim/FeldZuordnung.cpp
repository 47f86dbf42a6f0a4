// The lists of the field-assignment window.
#include "exim/FeldZuordnung.h"

#include "exim/ExIm_p.h"
#include "exim/modExpImp.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace exim {

namespace {

// The form in which names are compared. Both sides must have it: ersteQuelle and
// ersterPaarbarerLinks convert only the list rows and expect name trimmed and upper-cased already.
std::string vergleich(const std::string& s) { return base::UCase(base::Trim(s)); }

// The result has QuellBreite characters even for an empty source, so callers test for "no source"
// by trimming, not by length.
std::string quelle50(const std::string& s) { return detail::breite(base::RTrim(s), QuellBreite); }

void zeileGibtEs(const std::vector<ZuordnungsZeile>& l, int i)
{
    if (i < 0 || i >= static_cast<int>(l.size()))
        throw base::RuntimeError(381, {}, "Zeile " + std::to_string(i) + " der Liste gibt es nicht");
}

int gewaehlt(const std::vector<ZuordnungsZeile>& l)
{
    return static_cast<int>(std::count_if(l.begin(), l.end(), [](const ZuordnungsZeile& z) { return z.selected; }));
}

// Appends the selected rows of von, from the top, unselected to nach and
// removes them from von.
void gewaehlteVerschieben(std::vector<ZuordnungsZeile>& von, std::vector<ZuordnungsZeile>& nach)
{
    for (std::size_t i = 0; i < von.size();) {
        if (von[i].selected) {
            nach.push_back({von[i].text, von[i].itemData, false});
            von.erase(von.begin() + static_cast<long>(i));
        } else {
            // Only a row that stays advances the index; after an erase the next row already stands
            // at i.
            ++i;
        }
    }
}

// The decimal numbers before each TAB of a remembered choice; a token that
// is no plain number gives -1 (skipped by the callers).
std::vector<int> zahlen(const std::string& text)
{
    std::vector<int> out;
    std::size_t start = 0;
    for (std::size_t tab = text.find('\t'); tab != std::string::npos; tab = text.find('\t', start)) {
        std::string_view t(text.data() + start, tab - start);
        int v = -1;
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        // A bad token keeps its place as -1 instead of being dropped, because an import choice is
        // read in twos and a missing number would shift all later pairs. "3 TAB x TAB 5 TAB 1 TAB"
        // gives 3, -1, 5, 1, so the pair 5, 1 still holds. Text after the last TAB is ignored.
        out.push_back(ec == std::errc() && p == t.data() + t.size() && v >= 0 ? v : -1);
        start = tab + 1;
    }
    return out;
}

} // namespace

FeldZuordnung::FeldZuordnung(std::int16_t was, std::int16_t kind, std::vector<std::string> feldListe)
    : was_(was), kind_(kind), feld_(std::move(feldListe))
{
    if (!import())
        return;
    // Names are blanked and not erased, so the list keeps its length and the other names their
    // indexes; linksFuellen skips the blanks. Kind 2, for example, loses the unit price and the
    // surcharge sum, while kind 200 keeps both.
    for (std::string& f : feld_) {
        std::string u = base::UCase(f);
        if (u == "LAND" || (u == base::UCase("Einheitspreis") && kind_ != 200) ||
            (u == base::UCase("Sum. Zuschlagssätze") && kind_ >= 1 && kind_ <= 3))
            f.clear();
    }
}

void FeldZuordnung::linksFuellen()
{
    for (const std::string& f : feld_) {
        if (f.empty())
            continue;
        // The item data of a target is 0 until PairRow stores the number of its source there. Rows
        // are appended without clearing links first.
        links.push_back({f, 0, false});
        // W only grows, and PairRow pads target names with it, so the list has to be filled before
        // the first pairing.
        w_ = std::max(w_, static_cast<int>(base::Len(f)));
    }
}

void FeldZuordnung::rechtsFuellen(const std::string& kopfzeile)
{
    std::string sep = kopfzeile.find('\t') != std::string::npos  ? "\t"
                      : kopfzeile.find(';') != std::string::npos ? ";"
                                                                 : "";
    std::int32_t nr = 0;
    // Numbers are given only to fields that are kept: "Name;;Ort" gives Name 0 and Ort 1. The
    // return value turns false once number MaxQuellen - 1 has been given, which ends the reading.
    auto add = [&](std::string f) {
        rechts.push_back({std::move(f), nr++, false});
        return nr < MaxQuellen;
    };
    std::size_t start = 0;
    if (!sep.empty()) {
        for (std::size_t at = kopfzeile.find(sep); at != std::string::npos; at = kopfzeile.find(sep, start)) {
            std::string f = kopfzeile.substr(start, at - start);
            start = at + 1;
            if (!base::Trim(f).empty() && !add(std::move(f)))
                return;
        }
    }
    // What follows the last separator, or the whole line when there is none. A line ending in a
    // separator leaves nothing here and adds no field.
    std::string rest = kopfzeile.substr(start);
    if (!rest.empty())
        add(std::move(rest));
}

bool FeldZuordnung::gepaart(int p) const
{
    zeileGibtEs(links, p);
    return links[p].text.find(PaarMarke) != std::string::npos;
}

std::string FeldZuordnung::PairRow(int p, int q, int mode)
{
    zeileGibtEs(links, p);
    // zeile refers to the row itself, so the target and source parts are copied out before the
    // row's text is overwritten.
    const std::string& zeile = links[p].text;
    std::size_t marke = zeile.find(PaarMarke);
    if (marke != std::string::npos) {
        std::string ziel = zeile.substr(0, marke);
        std::string quelle = quelle50(zeile.substr(marke + std::string_view(PaarMarke).size()));
        if (mode == 1 && !base::Trim(ziel).empty()) {
            // The target part keeps its blank fill to W + 1.
            links[p].text = detail::breite(ziel, static_cast<std::size_t>(w_ + 1));
        }
        // On release the row's item data still holds the source number; nachRechts reads it from
        // there after this call.
        return quelle;  // modes 1 and 3; a paired row stays in mode 2
    }
    if (mode != 2)
        return std::string(QuellBreite, ' ');
    // q is checked only when a pairing is really made; nachRechts passes 0 even when rechts is
    // empty.
    zeileGibtEs(rechts, q);
    std::size_t tab = zeile.find('\t');
    std::string ziel = tab == std::string::npos ? zeile : zeile.substr(0, tab);
    std::string quelle = quelle50(rechts[q].text);
    // With W = 10 the target "Ort" is filled to 11 characters, then come the 5 of the marker and
    // the 50 of the source, 66 in all.
    links[p].text = detail::breite(ziel, static_cast<std::size_t>(w_ + 1)) + PaarMarke + quelle;
    links[p].itemData = rechts[q].itemData;
    // The source leaves rechts, so the rows below it move up by one and row numbers a caller holds
    // for them no longer fit.
    rechts.erase(rechts.begin() + q);
    return quelle;
}

void FeldZuordnung::nachRechts()
{
    if (!import()) {
        gewaehlteVerschieben(links, rechts);
        return;
    }
    for (int p = 0; p < static_cast<int>(links.size()); ++p) {
        if (!links[p].selected || !gepaart(p))
            continue;
        std::string quelle = PairRow(p, 0, 1);
        // The fill blanks are cut off again and the source goes to the end of rechts, not to its
        // former place, still with its own number. The target row stays selected.
        if (!base::Trim(quelle).empty())
            rechts.push_back({base::RTrim(quelle), links[p].itemData, false});
    }
}

void FeldZuordnung::nachLinks()
{
    if (!import()) {
        gewaehlteVerschieben(rechts, links);
        return;
    }
    for (std::size_t i = 0; i < rechts.size(); ++i) {
        if (!rechts[i].selected)
            continue;
        const int ziele = static_cast<int>(links.size());
        // After a pairing the next source slides into row i and is tried against the following
        // targets. With A and C of the sources A, B, C selected and the targets X and Y selected,
        // X takes A, B slides to row 0 and is passed over, and the next round gives C to Y.
        for (int e = 0; e < ziele; ++e) {
            // PairRow shortens rechts during this loop, so i can come to lie behind its end.
            if (rechts.empty() || i >= rechts.size())
                break;
            if (links[e].selected && rechts[i].selected && !gepaart(e))
                PairRow(e, static_cast<int>(i), 2);
        }
    }
}

void FeldZuordnung::alleWaehlen(int list)
{
    for (ZuordnungsZeile& z : list == 0 ? links : rechts)
        z.selected = true;
}

void FeldZuordnung::hoch()
{
    // Working from the top moves a selected block by one row: with B and C selected, A B C becomes
    // B A C and then B C A. From the bottom, C would be carried along twice. The top row has
    // nothing above it and is not visited.
    for (std::size_t i = 1; i < rechts.size(); ++i) {
        if (!rechts[i].selected)
            continue;
        std::swap(rechts[i - 1].text, rechts[i].text);
        std::swap(rechts[i - 1].itemData, rechts[i].itemData);
        rechts[i - 1].selected = true;
        rechts[i].selected = false;
    }
}

void FeldZuordnung::runter()
{
    // The mirror of hoch, from the bottom up for the same reason. With no row or one row the
    // condition fails at once, so the unsigned index is not used after wrapping.
    for (std::size_t i = rechts.size(); i-- > 1;) {
        std::size_t o = i - 1;
        if (!rechts[o].selected)
            continue;
        std::swap(rechts[o].text, rechts[i].text);
        std::swap(rechts[o].itemData, rechts[i].itemData);
        rechts[i].selected = true;
        rechts[o].selected = false;
    }
}

void FeldZuordnung::automatisch()
{
    for (int q = 0; q < static_cast<int>(links.size()); ++q) {
        if (gepaart(q))
            continue;
        const std::string ziel = vergleich(links[q].text);
        for (int s = 0; s < static_cast<int>(rechts.size()); ++s) {
            if (vergleich(rechts[s].text) == ziel) {
                // The pairing removes source s, so a second target of the same name gets the next
                // source of that name, if there is one. The loop must end here because the row
                // numbers have changed.
                PairRow(q, s, 2);
                break;
            }
        }
    }
}

int FeldZuordnung::ersteQuelle(const std::string& name) const
{
    for (int s = 0; s < static_cast<int>(rechts.size()); ++s)
        if (vergleich(rechts[s].text) == name)
            return s;
    return -1;
}

int FeldZuordnung::ersterPaarbarerLinks(const std::string& name) const
{
    // Paired rows are passed over without a test of their own: their text contains the marker and
    // so does not equal a plain name.
    for (int p = 0; p < static_cast<int>(links.size()); ++p)
        if (vergleich(links[p].text) == name)
            return p;
    return -1;
}

void FeldZuordnung::angebotsPreise()
{
    int k = ersteQuelle("EINHEITSPREIS");
    // Without a unit price column the end of the list takes its place, so k also bounds the index
    // in the loop below.
    if (k < 0)
        k = static_cast<int>(rechts.size());
    // Price-share columns 1 to 4: the sources at positions 6 to 9, when
    // they stand before the unit price.
    std::string anteil[5];
    // Rows count from 0. With the unit price in row 8, share 1 takes row 6 and share 2 row 7,
    // while share 3 would need k above 8 and stays empty. The names are noted before any pairing,
    // since PairRow shifts the rows.
    for (int n = 1; n <= 4; ++n)
        if (k > n + 5)
            anteil[n] = vergleich(rechts[n + 5].text);
    for (int p = 0; p < static_cast<int>(links.size()); ++p) {
        const std::string ziel = vergleich(links[p].text);
        std::string quelle;
        if (ziel == "POSITIONSNUMMER")
            quelle = "POSITIONSNR.";
        else if (ziel == "EINHEITSPREIS")
            quelle = "EINHEITSPREIS";
        else if (ziel == "POSITIONSBETRAG")
            quelle = "BETRAG";
        else
            for (int n = 1; n <= 4; ++n)
                if (ziel == "EP-ANTEIL " + std::to_string(n))
                    quelle = anteil[n];
        // Targets already paired end here too, because their text with the marker matches none of
        // the names above.
        if (quelle.empty())
            continue;
        int s = ersteQuelle(quelle);
        if (s >= 0)
            PairRow(p, s, 2);
    }
}

void FeldZuordnung::UpdateButtons(ZuordnungsKnoepfe& k) const
{
    const int selL = gewaehlt(links), selR = gewaehlt(rechts);
    if (!import()) {
        k.ok = !rechts.empty();
        k.alleRechts = !rechts.empty();
        k.alleLinks = !links.empty();
        k.rechts = selL > 0;
        k.links = selR > 0;
        return;
    }
    bool irgendGepaart = false, gewaehltGepaart = false;
    for (int p = 0; p < static_cast<int>(links.size()); ++p) {
        if (gepaart(p)) {
            irgendGepaart = true;
            gewaehltGepaart = gewaehltGepaart || links[p].selected;
        }
    }
    if (!links.empty())
        k.ok = irgendGepaart;
    k.alleLinks = true;
    k.alleRechts = !rechts.empty();
    // Pairing is offered only for equal numbers on both sides: two sources with two targets, but
    // not two with one.
    k.links = selL == selR && selL != 0;
    k.rechts = gewaehltGepaart;
}

std::vector<std::string> FeldZuordnung::ergebnis() const
{
    std::vector<std::string> out;
    if (!import()) {
        for (const ZuordnungsZeile& z : rechts)
            out.push_back(base::Trim(z.text));
    } else {
        // Pair rows go out with their fill blanks, in the order of the targets and not in the
        // order of pairing.
        for (int p = 0; p < static_cast<int>(links.size()); ++p)
            if (gepaart(p))
                out.push_back(links[p].text);
    }
    out.emplace_back();
    return out;
}

std::string FeldZuordnung::merkwahl() const
{
    std::string out;
    if (!import()) {
        for (const ZuordnungsZeile& z : rechts) {
            // The name is looked up by its exact text, so the remembered number is the index in
            // the field list and not the row in rechts; the order of the numbers keeps the order
            // of choice.
            auto it = std::find(feld_.begin(), feld_.end(), z.text);
            if (it != feld_.end())
                out += std::to_string(it - feld_.begin()) + "\t";
        }
        return out;
    }
    // Target row 3 with source number 12 gives "3 TAB 12 TAB".
    for (int p = 0; p < static_cast<int>(links.size()); ++p)
        if (gepaart(p))
            out += std::to_string(p) + "\t" + std::to_string(links[p].itemData) + "\t";
    return out;
}

void FeldZuordnung::RestoreLastChoice(const std::string& text)
{
    std::vector<int> n = zahlen(text);
    if (!import()) {
        // All rows are copied before any is removed, since the numbers mean rows of the full list.
        // For 0 and 2, removing row 0 at once would make 2 point at the former row 3.
        for (int k : n)
            if (k >= 0 && k < static_cast<int>(links.size()) && !links[k].text.empty())
                rechts.push_back({links[k].text, links[k].itemData, false});
        for (const ZuordnungsZeile& z : rechts) {
            auto it = std::find_if(links.begin(), links.end(),
                                   [&](const ZuordnungsZeile& l) { return l.text == z.text; });
            if (it != links.end())
                links.erase(it);
        }
        return;
    }
    // Pairs (target row, source number), each applied by selecting the two
    // rows and "&<<", so that crossed pairs come back as they were.
    for (std::size_t i = 0; i + 1 < n.size(); i += 2) {
        const int p = n[i], nr = n[i + 1];
        if (p < 0 || nr < 0 || p >= static_cast<int>(links.size()) || gepaart(p))
            continue;
        // The source is searched by its number, because its row changes with each pair already
        // made.
        auto q = std::find_if(rechts.begin(), rechts.end(), [&](const ZuordnungsZeile& z) { return z.itemData == nr; });
        if (q == rechts.end())
            continue;
        for (ZuordnungsZeile& z : links)
            z.selected = false;
        for (ZuordnungsZeile& z : rechts)
            z.selected = false;
        // With exactly one row selected on each side, nachLinks can pair only these two.
        links[p].selected = true;
        q->selected = true;
        nachLinks();
    }
    for (ZuordnungsZeile& z : links)
        z.selected = false;
    for (ZuordnungsZeile& z : rechts)
        z.selected = false;
}

std::vector<std::pair<int, std::string>> FeldZuordnung::profilEintraege() const
{
    std::vector<std::pair<int, std::string>> out;
    if (!import()) {
        // An export entry names the field on both sides, as in "Name <==> Name"; import entries
        // below carry the target row as their number, so unpaired rows leave gaps.
        for (std::size_t n = 0; n < rechts.size(); ++n)
            out.emplace_back(static_cast<int>(n), rechts[n].text + " <==> " + rechts[n].text);
        return out;
    }
    for (std::size_t n = 0; n < links.size(); ++n)
        if (links[n].text.find("<==>") != std::string::npos)
            out.emplace_back(static_cast<int>(n), links[n].text);
    return out;
}

void FeldZuordnung::profilAnwenden(const std::vector<std::string>& eintraege)
{
    for (const std::string& roh : eintraege) {
        std::string e = vergleich(roh);
        // The marker is searched without its trailing blank, since trimming removes that blank
        // from an entry with an empty source part.
        std::size_t m = e.find("<==>");
        if (m == std::string::npos)
            continue;
        std::string links_ = base::Trim(e.substr(0, m));
        if (!import()) {
            // Only the left part counts for an export. Matching fields go to the end of rechts, so
            // the order of the entries becomes the order of the chosen fields.
            for (std::size_t i = 0; i < links.size();) {
                if (vergleich(links[i].text) == links_) {
                    rechts.push_back({links[i].text, links[i].itemData, false});
                    links.erase(links.begin() + static_cast<long>(i));
                } else {
                    ++i;
                }
            }
            continue;
        }
        std::string rechts_ = base::Trim(e.substr(m + 4));
        int p = ersterPaarbarerLinks(links_);
        int s = ersteQuelle(rechts_);
        // An entry whose target is unknown or already paired, or whose source is not in rechts,
        // has no effect.
        if (p >= 0 && s >= 0)
            PairRow(p, s, 2);
    }
}

} // namespace exim

namespace exim {

std::optional<std::string> ExcelKopfzeile(const std::string& datei, std::int16_t kind, bool& angebot)
{
    angebot = false;
    ExcelApp app;
    ExcelWb wb;
    if (!ExcelOpen(app, wb, datei)) {
        // The application is closed on this path as well, as on the normal one below.
        ExcelQuit(app, wb);
        return std::nullopt;
    }
    const std::int16_t klasse = ExcelVersion();
    // The workbook is examined only for kind 200; for other kinds angebot stays false.
    angebot = kind == 200 && XL_IsOfferWorkbook(wb.get());
    std::string kopf;
    for (std::int32_t i = 1; i <= 256; ++i) {
        std::string v = ExcelGetValue(wb.get(), 1, i, klasse);
        if (v.empty())
            break;
        // The TAB after each name makes rechtsFuellen split at TAB even for a single column, so a
        // name containing ";" stays whole.
        kopf += v + "\t";
    }
    ExcelQuit(app, wb);
    return kopf;
}

} // namespace exim
