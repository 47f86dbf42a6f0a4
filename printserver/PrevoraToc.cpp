// Table of contents, index and page moves: the contents list the headings
// whose outline tags the body pages carry, the index lists the pages on
// which each word of a word list occurs; both are appended as pages of their
// own while the document is open. After the document's end pages move to
// the front or the back.
#include "printserver/PrevoraCls.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Variant.h"
#include "platform/preview/PreviewControl.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraFrm.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace prevora {
namespace {

// Twips in a tenth of a millimetre: 567 twips make a centimetre. Positions handed to text() are in
// tenths, while the control's own coordinates are in twips.
constexpr double kTwips = 5.67;

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
std::int32_t round32(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

// A paragraph style of the contents: font size, bold, left indent (twips).
struct TocStyle {
    double size;
    bool bold;
    double indent;
};

// The styles of heading levels 1 to 4; the first level the document uses
// stands at the left margin, each further level 0.75 cm further in.
TocStyle tocStyle(int level, PREVORA_TEXTTYPE firstHeading)
{
    // The shift is the indent of the first level in use, in whole twips. With TT_HEADER2, level 2
    // lands at 0.25, which rounds to 0 when printed, and level 3 at 425.5.
    const double x = firstHeading == TT_HEADER2 ? 425 : firstHeading == TT_HEADER3 ? 850 : 0;
    // A level above the first one in use keeps its indent instead of going negative: with
    // TT_HEADER3 the shift is 850, and level 2 stays at 425.25.
    auto shifted = [x](double indent) { return x <= indent ? indent - x : indent; };
    switch (level) {
    case 1: return {12, true, 0};
    case 2: return {11, false, shifted(425.25)};
    case 3: return {10, false, shifted(850.5)};
    default: return {9, false, shifted(1275.75)};
    }
}

// The first character of a UTF-8 text.
std::string firstCharacter(const std::string& s)
{
    if (s.empty())
        return {};
    // Bytes of the form 10xxxxxx continue a character, so they are taken along: "Äg" gives the two
    // bytes of "Ä". Cutting after one byte would leave invalid UTF-8.
    std::size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        ++n;
    return s.substr(0, n);
}

// Status panel 1 of the preview window, when it is there.
void showStatus(const std::string& text)
{
    if (PrevoraFrm* w = LoadedPrevoraWindow())
        w->StatusBar.setPaneText(0, text);
}

} // namespace

// Joins runs of consecutive numbers and expects them in ascending order. 1, 2, 3, 5, 6, 9 becomes
// "1-3, 5, 6, 9": a dash is used from three pages on, and a pair is written out. A repeated number
// starts a new run and appears twice.
std::string CompressPageList(const std::vector<std::int32_t>& pages)
{
    std::string out;
    std::size_t i = 0;
    while (i < pages.size()) {
        // Here j moves to the last page of the run that starts at i; a single page leaves j equal
        // to i.
        std::size_t j = i;
        while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1)
            ++j;
        if (!out.empty())
            out += ", ";
        if (j - i >= 2)
            out += std::to_string(pages[i]) + "-" + std::to_string(pages[j]);
        else if (j == i + 1)
            out += std::to_string(pages[i]) + ", " + std::to_string(pages[j]);
        else
            out += std::to_string(pages[i]);
        i = j + 1;
    }
    return out;
}

// Appends the contents behind the pages printed so far, so it has to run while the document is
// open, after the last heading to be listed. It returns 0 without an open document and otherwise
// 1, also when the user cancelled on the way.
std::int32_t PrevoraCls::BuildTOC(PREVORA_TEXTTYPE TextType, const std::string& StructureText)
{
    PrevoraDocStateT& s = PrevoraDocState();
    if (!s.DocOpen)
        return 0;
    preview::PreviewControl& c = PreviewCtl();
    showStatus(" " + lang::Sprache().ResS(17180));
    NewPage(TYPE_TOC);
    // Read after NewPage, so it is the first contents page. It bounds the loop below, and
    // MoveTOCToFront later takes it as the start of the pages to move.
    s.TOCFirstPage = PageCount();
    // The title and the entries change the font freely; RestoreAttributes at the end gives the
    // caller its settings back.
    SaveAttributes();
    Font(s.StdFont, 26.0, true, false);
    text(0, lang::Sprache().ResP(3510), AUSRICHTUNG_links, true, -1, TextType, StructureText);

    const std::string marker = kPdfOutlineTag;
    // Headings on the contents' own pages are not listed.
    for (std::int32_t a = 1; a < s.TOCFirstPage && !s.Abgebrochen; ++a) {
        for (const auto& tag : c.pages().at(static_cast<std::size_t>(a - 1)).tags) {
            if (s.Abgebrochen)
                break;
            if (tag.text.compare(0, marker.size(), marker) != 0)
                continue;
            const std::string rest = tag.text.substr(marker.size());
            // Behind the marker stands the level, a bar and the heading: "2|Scope" gives "2" and
            // "Scope". Only the first bar divides, so a heading may contain others. Without a bar
            // the whole rest counts as the level and the heading is empty.
            const auto bar = rest.find('|');
            const std::string level = rest.substr(0, bar);
            const std::string heading = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
            // Levels 1 to 3 get space above; other levels are skipped.
            static const std::pair<const char*, std::int32_t> levels[] = {{"1", 50}, {"2", 25}, {"3", 15}, {"4", 0}};
            // Becomes the level as a number from 1 to 4; 0 means that the text matched none of
            // them.
            int n = 0;
            for (int i = 0; i < 4; ++i)
                if (level == levels[i].first)
                    n = i + 1;
            if (n == 0)
                continue;
            if (levels[n - 1].second > 0)
                VAbst(levels[n - 1].second);
            const TocStyle style = tocStyle(n, s.FirstHeadingType);
            Font(s.StdFont, style.size, style.bold, false, false);
            // An entry that would run past the body continues on the next
            // contents page rather than off the sheet.
            PruefeUmbruch(round32(TextHeight("Äg")));
            text(round32(style.indent / kTwips), heading);
            // Where the heading ends, relative to the left margin (1/10 mm).
            const double end = (c.currentX + c.textWidth(heading) - c.marginLeft) / kTwips;
            // The printed number follows the document's numbering, not the position: with
            // FirstPageNumber 5, the third page is listed as 7.
            const std::string number = std::to_string(a + s.FirstPageNumber - 1);
            // Heading, leader and number share one line, so the line feed comes after the three of
            // them.
            DrawTOCLeader(end, number);
            PrintTOCPageNumber(end, number);
            lf(1);
        }
    }
    RestoreAttributes();
    showStatus("");
    return 1;
}

// A leader needs a number at the right edge to run to, so nothing is drawn when numbers are off or
// follow the heading directly.
void PrevoraCls::DrawTOCLeader(double headingEnd, const std::string& number)
{
    const PrevoraDocStateT& s = PrevoraDocState();
    if (s.TOCDotLineType == DL_NONE || !s.TOCPageNumsRightAlign || !s.TOCShowPageNums)
        return;
    gfx::Canvas* canvas = PreviewCtl().canvas();
    if (!canvas)
        return;
    // The canvas is in twips: the descent needs no conversion from pixels.
    const double descent = canvas->textMetrics().descent / kTwips;
    // The text height less the descent puts the line on the baseline of the heading, not under its
    // descenders.
    const std::int32_t y = round32(CurrentY(DRUCK_BEREICH_NORMAL) + TextHeight("Äg") - descent);
    // Leaves 2 mm free at both ends. A heading ending at 600 and a number 40 wide in a width of
    // 1700 give a line from 620 to 1640.
    const std::int32_t x1 = round32(headingEnd + 20);
    switch (s.TOCDotLineType) {
    case DL_DASH: Style(bsTransparent, psDash, 2); break;
    case DL_LINE: Style(bsTransparent, psSolid, 1); break;
    // DL_NONE has returned above and is named here just to complete the switch.
    case DL_NONE:
    case DL_DOT: Style(bsTransparent, psDot, 2); break;
    }
    const std::int32_t x2 = round32(NettoDruckBreite() - TextWidth(number) - 20);
    DrawLine(x1, y, x2, y, DRUCK_BEREICH_NORMAL);
}

// A right-aligned number ends at the edge of the print width, where the leader left room for it;
// otherwise it stands 3 mm behind the heading.
void PrevoraCls::PrintTOCPageNumber(double headingEnd, const std::string& number)
{
    const PrevoraDocStateT& s = PrevoraDocState();
    if (!s.TOCShowPageNums)
        return;
    if (s.TOCPageNumsRightAlign)
        text(NettoDruckBreite(), number, AUSRICHTUNG_RECHTS);
    else
        text(round32(headingEnd + 30), number, AUSRICHTUNG_links);
}

// Returns 1 when the index is complete, 0 without an open document or after a cancel, and -1 when
// the word list is not a regular file. Both checks come before NewPage, so a refused call adds no
// page.
std::int32_t PrevoraCls::BuildIndex(const std::string& WordListFile, PREVORA_TEXTTYPE TextType,
                                    const std::string& StructureText)
{
    PrevoraDocStateT& s = PrevoraDocState();
    if (!s.DocOpen)
        return 0;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(WordListFile, ec))
        return -1;
    preview::PreviewControl& c = PreviewCtl();
    NewPage(TYPE_INDEX);
    // The pages the index covers: the index does not list its own pages.
    const std::int32_t lastIndexed = PageCount() - 1;
    SaveAttributes();
    Font(s.StdFont, 26.0, true);
    text(0, lang::Sprache().ResP(3505), AUSRICHTUNG_links, true, -1, TextType, StructureText);
    Font(s.StdFont, 9.0, false, false);
    // Set after the title, so the two columns begin below it.
    c.setColumns(2);
    c.columnSpacing = 1134;
    showStatus(" " + lang::Sprache().ResS(17095));

    std::vector<std::string> words;
    std::ifstream in(WordListFile, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // The file is read in binary mode, which leaves the carriage return of a CR LF line end on
        // the word, where it would spoil the search.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        words.push_back(line);
    }
    // Ascending by the bytes (for UTF-8 the order of the characters' codes).
    std::sort(words.begin(), words.end());
    PrevoraFrm* window = LoadedPrevoraWindow();
    if (window) {
        window->ProgressBar.setMin(0);
        // At least 1, so an empty word list does not give the bar a range of zero.
        window->ProgressBar.setMax(std::max<double>(1, static_cast<double>(words.size())));
        window->ProgressBar.setValue(0);
        window->ProgressBar.setVisible(true);
    }
    for (std::size_t j = 0; j < words.size(); ++j) {
        // Relies on the sorting above: an entry is compared only with the word and the letter
        // before it.
        AddIndexEntry(words[j], lastIndexed);
        // A cancelled index stays as it is, in two columns.
        if (s.Abgebrochen)
            return 0;
        if (window)
            window->ProgressBar.setValue(static_cast<double>(j + 1));
    }
    RestoreAttributes();
    c.setColumns(1);
    if (window)
        window->ProgressBar.setVisible(false);
    return 1;
}

// Prints one word with the pages it occurs on, and a letter heading before it when the first
// letter changes. A word that is not found leaves no trace on the page.
void PrevoraCls::AddIndexEntry(const std::string& word, std::int32_t lastIndexed)
{
    PrevoraDocStateT& s = PrevoraDocState();
    preview::PreviewControl& c = PreviewCtl();
    // Sorting has put equal words next to each other, so looking at the previous one is enough to
    // drop duplicates.
    if (word == LastIndexWord_)
        return;
    // Noted before the search, so a repeated word without hits is not searched for again either.
    LastIndexWord_ = word;
    std::vector<std::int32_t> hits;
    // A copy of the body pages alone, so hits on the index pages being written cannot turn up. The
    // minimum keeps the end iterator inside the page list.
    const preview::Pages body(c.pages().begin(), c.pages().begin() + std::min<std::size_t>(lastIndexed, c.pages().size()));
    // The search resumes on the page after the last hit, so a page is listed once however often
    // the word stands on it.
    for (int a = preview::findText(body, word, 1); a > 0 && !s.Abgebrochen; a = preview::findText(body, word, a + 1))
        hits.push_back(a + s.FirstPageNumber - 1);
    if (hits.empty())
        return;
    const std::string list = CompressPageList(hits);
    const std::string letter = firstCharacter(word);
    // The comparison is by bytes, so "a" and "A" get headings of their own, while "Apfel" and
    // "Ast" share one.
    if (letter != LastIndexLetter_) {
        lf(1);
        LastIndexLetter_ = letter;
        // The 24 point font serves for measuring and for the line feed: when the rest of the
        // column is no higher than such a line, the feed moves on so that the letter does not
        // stand alone at the bottom. The letter itself is printed in 16 point.
        Font(std::nullopt, 24.0);
        if (NettoDruckHöhe() - CurrentY(DRUCK_BEREICH_NORMAL) <= TextHeight("Äg"))
            lf(1);
        Font(std::nullopt, 16.0, true, std::nullopt, false);
        text(0, letter);
        lf(1);
    }
    Font(std::nullopt, 10.0, false, std::nullopt, false);
    const std::string entry = word + "     ";
    text(0, entry);
    // Measured while the word's 10 point font is still set; after the change to 8 point the width
    // would come out too small.
    const double width = c.textWidth(entry);
    Font(std::nullopt, 8.0, std::nullopt, std::nullopt, true);
    c.indentFirst = 0;
    // The page list starts behind the word, and its further lines align there too. Both indents go
    // back to 0 afterwards, or the next word would start indented.
    c.indentLeft = width;
    Paragraph(list, 0);
    setIndentLeft(0);
    setIndentFirst(0);
    lf(0.1);
}

// Works only after the document's end and with contents built; -1 means there are none. Everything
// from the first contents page to the last page moves, so an index appended after the contents
// comes along.
std::int32_t PrevoraCls::MoveTOCToFront()
{
    const PrevoraDocStateT& s = PrevoraDocState();
    if (s.DocOpen || s.TOCFirstPage == -1 || s.Abgebrochen)
        return 0;
    movePages(s.TOCFirstPage, PageCount(), true);
    return 1;
}

// An empty variant says that the move was refused: document still open, cancelled or without
// pages. Otherwise the result is 1, even when the range turns out empty and nothing moves.
base::Variant PrevoraCls::MovePages(std::int32_t FirstPage, std::int32_t LastPage, bool ToFront)
{
    const PrevoraDocStateT& s = PrevoraDocState();
    if (s.DocOpen || s.Abgebrochen || PageCount() == 0)
        return base::Variant();
    movePages(FirstPage, LastPage, ToFront);
    return base::Variant(static_cast<std::int16_t>(1));
}

void PrevoraCls::movePages(std::int32_t first, std::int32_t last, bool toFront)
{
    preview::PreviewControl& c = PreviewCtl();
    // The order is changed in a copy and handed back as a whole at the end, so an empty range
    // leaves the control untouched.
    preview::Pages pages = c.pages();
    const auto n = static_cast<std::int32_t>(pages.size());
    first = std::max(first, 1);
    last = std::min(last, n);
    if (first > last)
        return;
    // The end iterator points behind the last page to move. Of six pages, moving 5 to 6 to the
    // front gives 5, 6, 1, 2, 3, 4; of five, moving 2 to 3 to the back gives 1, 4, 5, 2, 3. The
    // other pages keep their order.
    const auto b = pages.begin() + (first - 1), e = pages.begin() + last;
    if (toFront)
        std::rotate(pages.begin(), b, e);
    else
        std::rotate(b, e, pages.end());
    c.setPages(std::move(pages), false);
}

void PrevoraCls::GetDeckblätter(std::vector<std::string>& Deckblätter) const
{
    Deckblätter = PrevoraDocState().Deckblaetter;
}

void PrevoraCls::SetDeckblätter(const std::vector<std::string>& vNewBlätter)
{
    PrevoraDocState().Deckblaetter = vNewBlätter;
    // Set on each call, without comparing the new list with the old one.
    PrevoraDocState().DeckblaetterChanged = true;
}

// These settings live in the shared document state, not in the object. BuildTOC reads them while
// it prints, so they have to be set before it is called.
PREVORA_TEXTTYPE PrevoraCls::FirstHeadingType() const { return PrevoraDocState().FirstHeadingType; }
void PrevoraCls::setFirstHeadingType(PREVORA_TEXTTYPE v) { PrevoraDocState().FirstHeadingType = v; }
bool PrevoraCls::TOCShowPageNums() const { return PrevoraDocState().TOCShowPageNums; }
void PrevoraCls::setTOCShowPageNums(bool v) { PrevoraDocState().TOCShowPageNums = v; }
bool PrevoraCls::TOCPageNumsRightAlign() const { return PrevoraDocState().TOCPageNumsRightAlign; }
void PrevoraCls::setTOCPageNumsRightAlign(bool v) { PrevoraDocState().TOCPageNumsRightAlign = v; }
PREVORA_TOCDOTLINE PrevoraCls::TOCDotLineType() const { return PrevoraDocState().TOCDotLineType; }
void PrevoraCls::setTOCDotLineType(PREVORA_TOCDOTLINE v) { PrevoraDocState().TOCDotLineType = v; }

} // namespace prevora
