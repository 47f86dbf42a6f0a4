// The word-processor control: editing with undo, formats of the selection,
// the dispatch table, keys and mouse, painting with zoom and scrolling,
// clipboard in plain text and RTF, and printing through platform/print.
//
// The view stacks the pages' text areas one below the other (a dotted line
// marks a page end), kLeftPad twips from the left edge, scrolled by
// scrollX_ / scrollY_ twips and scaled by zoom and the screen's resolution.
#include "platform/wordproc/TextControl.h"

#include "platform/base/CodePage.h"

#include "platform/wordproc/Companions.h"
#include "platform/wordproc/Html.h"
#include "platform/wordproc/Rtf.h"
#include "platform/base/Utf16.h"

#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Form.h"
#include "platform/forms/PrinterObject.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/QtCanvas.h"
#include "platform/print/Printers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace wordproc {

namespace {
constexpr int kLeftPad = TextControl::textLeftPad;
// The places here that record a new step drop the oldest one when this count is passed. redo
// pushes a step back without a check, because undo took that step off the same stack before and a
// newly recorded step empties the redo list.
constexpr std::size_t kUndoDepth = 100;
// The view's resolution is fixed at 96 dots per inch. With 1440 twips to the inch, pixelsPerTwip
// gives 96 / 1440 = 1/15 pixel per twip at zoom 100, so 15 twips are one pixel.
constexpr int kScreenDpi = 96;
// setPrinter measures the text at this resolution and the print jobs are opened with it too. Both
// uses have to stay equal, or the words of a printed line would be wider or narrower than the
// layout took them to be.
constexpr int kPrinterDpi = 600;

// Asks the keyboard at the moment of the call, since the key messages handled in WindowProc don't
// carry the modifiers. A negative key state means that the key is held down; the result is the sum
// of the masks of the held keys.
std::int16_t currentShift()
{
    std::int16_t s = 0;
    if (forms::GetKeyState(forms::vbKeyShift) < 0)
        s |= forms::vbShiftMask;
    if (forms::GetKeyState(forms::vbKeyControl) < 0)
        s |= forms::vbCtrlMask;
    if (forms::GetKeyState(forms::vbKeyMenu) < 0)
        s |= forms::vbAltMask;
    return s;
}

// A word is whatever the listed separators don't break, so digits, hyphens and apostrophes belong
// to it: "don't" is one word, "a.b" is two. wordLeft, wordRight and the double click all rest on
// this test, so a separator added here changes all three.
bool isWordChar(char32_t c)
{
    return c != U' ' && c != U'\t' && c != U'\n' && c != U'\v' && c != U'.' && c != U',' && c != U';' &&
           c != U':' && c != U'!' && c != U'?' && c != U'(' && c != U')';
}

// The part code of a text slot: 0 the main text, 1 to 4 the parts 1, 2, 4, 8.
constexpr std::int32_t kPartOfSlotPublic(int slot)
{
    // Slot 0 needs a case of its own because a shift by -1 is undefined. Slot 3 gives 1 << 2 = 4;
    // partSlot goes the other way.
    return slot == 0 ? 0 : 1 << (slot - 1);
}

// Halves are rounded away from zero: 2.5 gives 3 and -2.5 gives -3. Fractions are therefore
// accepted wherever the dispatch table takes a whole number.
std::int32_t toLong(const base::Variant& v)
{
    return static_cast<std::int32_t>(std::lround(v.numberValue()));
}

// A document of plain text in one format (paragraph ends split it).
Document plainFragment(const std::string& utf8, const CharFormat& fmt, const ParaFormat& pf)
{
    Document d;
    d.insertText(0, std::string_view(utf8), fmt);
    // The format is laid on after the insertion and over the whole length, so that the paragraphs
    // split off by line ends get it as well as the first one.
    d.applyParaFormat(0, d.length(), [&](ParaFormat& f) { f = pf; });
    return d;
}
} // namespace

// The canvas draws into image, so image has to outlive it. Members are destroyed in reverse order
// of declaration, which is why image stands first.
struct TextControl::Metrics {
    gfx::Image image;
    std::unique_ptr<gfx::Canvas> canvas;
};

// The waiting values of the two list attribute sets, filled one by one through setListValue. A
// value that is still empty counts as not given, and setListSelector puts a default in its place.
struct TextControl::ListStage {
    base::Variant a[6];
    base::Variant b[10];
};

// One step of undo, in one of two shapes. With paraFormats set, only the paragraph number, the two
// format lists and the selection count. Otherwise the step says that the newLen characters at pos
// stand where before stood. after and fieldsAfter stay empty until undo takes the new text away,
// so typing can be joined to the step by raising newLen alone.
struct TextControl::Edit {
    bool paraFormats = false;
    std::size_t pos = 0;
    std::size_t newLen = 0;
    Document before;
    Document after;
    // The fields the step took away with the text it replaced, and those
    // undo took away with the new text: positions from pos. Undo and redo
    // put them back with their ids.
    std::vector<Field> fieldsBefore;
    std::vector<Field> fieldsAfter;
    std::size_t firstPara = 0;
    std::vector<ParaFormat> formatsBefore;
    std::vector<ParaFormat> formatsAfter;
    // The selection as it was before the step; undo selects it again, so a deleted stretch comes
    // back selected.
    std::size_t selStart = 0;
    std::size_t selLength = 0;
    // Whether text typed directly behind this step may still join it; replaceSelection sets the
    // conditions.
    bool typing = false;
    // What the step did: 1 typing or inserting, 2 deleting, 3 formatting.
    std::int16_t kind = 1;
};

TextControl::TextControl(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry), layout_(std::make_unique<Layout>(doc_)),
      listStage_(std::make_unique<ListStage>())
{
    // layout_ was made on doc_ itself, so later code replaces the contents of doc_ and not the
    // object.
    setBackColor(0xFFFFFF);
    // Gives the layout its measuring canvas and lays the empty text out once. layout_ must exist
    // by now, since setPrinter hands the canvas to it.
    setPrinter({});
}

// Stands here and not in the header because the structures held by unique_ptr are complete only in
// this source file, and deleting them needs their full definition.
TextControl::~TextControl() = default;

// Brings the layout up to date before handing it out, so a caller doesn't see lines from before
// the last edit. The members below follow the same rule and call update before they read a line, a
// page or a caret place.
Layout& TextControl::layout()
{
    layout_->update();
    return *layout_;
}

// ------------------------------------------------------------- text, selection

std::string TextControl::text() const
{
    // This is the text of the part being edited. While a header or footer is active doc_ holds
    // that part, whereas save takes the main text for a whole document.
    return doc_.plainText();
}

// Replaces the text but keeps its look: the selection's character format and the first paragraph's
// format are read before clear() drops them. The character format also goes into pending_, so that
// typing continues in it even when the new text is empty. The step can't be undone, because the
// recorded positions belong to the text that has gone.
void TextControl::setText(const std::string& t)
{
    const CharFormat f = selectionFormat();
    ParaFormat pf = doc_.paraFormatAt(0);
    pf.cell = CellRef{}; // a plain text holds no table
    doc_.clear();
    doc_.applyParaFormat(0, 0, [&](ParaFormat& p) { p = pf; });
    doc_.insertText(0, std::string_view(t), f);
    pending_ = std::make_unique<CharFormat>(f);
    undo_.clear();
    redo_.clear();
    anchor_ = caret_ = 0;
    currentField_ = 0;
    afterEdit();
}

// anchor_ is the end that stays and caret_ the end that moves, and either may be the lower one.
// With the anchor at 7 and the caret at 3 the start is 3 and the length 4.
std::int32_t TextControl::selStart() const
{
    return static_cast<std::int32_t>(std::min(anchor_, caret_));
}

std::int32_t TextControl::selLength() const
{
    return static_cast<std::int32_t>(anchor_ > caret_ ? anchor_ - caret_ : caret_ - anchor_);
}

// Setting the start also closes the selection, so a caller who wants a stretch selected must set
// the start first and the length afterwards. A negative position becomes 0, one beyond the text
// becomes its end.
void TextControl::setSelStart(std::int32_t pos)
{
    const std::size_t p = std::min<std::size_t>(pos < 0 ? 0 : static_cast<std::size_t>(pos), doc_.length());
    anchor_ = caret_ = p;
    selectionChanged();
}

// Keeps the start and places the caret at the end of the new selection. A negative length selects
// to the end of the text, and a length that is too large is cut: with 10 characters and the start
// at 4, a length of 20 selects 6.
void TextControl::setSelLength(std::int32_t len)
{
    const std::size_t s = static_cast<std::size_t>(selStart());
    const std::size_t total = doc_.length();
    const std::size_t l = len < 0 ? total - s : std::min<std::size_t>(static_cast<std::size_t>(len), total - s);
    anchor_ = s;
    caret_ = s + l;
    selectionChanged();
}

std::string TextControl::selText() const
{
    return doc_.plainText(static_cast<std::size_t>(selStart()), static_cast<std::size_t>(selLength()));
}

// The new text takes the format of the text it replaces and becomes an undo step of its own, not
// joined to typing. readOnly_ isn't looked at here; clipboard and insertField check it before they
// call.
void TextControl::setSelText(const std::string& t)
{
    const std::size_t s = static_cast<std::size_t>(selStart());
    replaceSelection(plainFragment(t, selectionFormat(), doc_.paraFormatAt(s)), false);
}

void TextControl::selectAll()
{
    anchor_ = 0;
    caret_ = doc_.length();
    selectionChanged();
}

// ------------------------------------------------------------- own image
//
// The control's own format holds the main text, the header and footer
// parts with their distances and every field, as lines of decimal numbers
// each followed by a block of the length it gives:
//   ZTXIMAGE 2            version
//   parts P               the part set
//   text S D L + L bytes  RTF of slot S (0 main, 1-4 parts 1, 2, 4, 8), distance D
//   field S ID B E K M L + L bytes   a field of slot S: id, start, end, kind, page mode, data
//   end
// An image that begins with "{\rtf" is one of the first version: RTF of
// the main text only.

namespace {
// The line end belongs to the mark, so a comparison covers the whole version line and a longer
// version number doesn't match. loadOwnImage begins reading right behind these bytes.
constexpr std::string_view kImageMark = "ZTXIMAGE 2\n";

// A cursor over the image's bytes. It holds a view and hands out views, so the string given to
// loadOwnImage must live as long as they are used. pos never passes the end of in, and each
// mismatch goes through fail, which throws with the current position.
struct ImageReader {
    std::string_view in;
    std::size_t pos = 0;
    [[noreturn]] void fail(const std::string& why) const
    {
        throw base::RuntimeError(errRtfUnreadable,
                                 "Abbild nicht lesbar bei Byte " + std::to_string(pos) + ": " + why, "TXTextControl");
    }
    // The next line's words.
    std::vector<std::string_view> line()
    {
        const std::size_t nl = in.find('\n', pos);
        if (nl == std::string_view::npos)
            fail("Zeilenende fehlt");
        std::string_view l = in.substr(pos, nl - pos);
        pos = nl + 1;
        std::vector<std::string_view> words;
        while (!l.empty()) {
            // Two spaces in a row give an empty word between them, so such a line has one word too
            // many and fails the caller's test of the word count. A block's data isn't read this
            // way, so it may contain spaces and line ends.
            const std::size_t sp = l.find(' ');
            words.push_back(l.substr(0, sp));
            l = sp == std::string_view::npos ? std::string_view() : l.substr(sp + 1);
        }
        return words;
    }
    long long number(std::string_view w, long long lo, long long hi) const
    {
        long long v = 0;
        // The whole word has to be digits with at most a leading minus: "12x", "+5" and an empty
        // word are refused. The range given by the caller makes the narrowing cast that follows
        // each call fit its type.
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec != std::errc() || end != w.data() + w.size() || v < lo || v > hi)
            fail("Zahl erwartet");
        return v;
    }
    std::string_view block(std::size_t len)
    {
        // Compared with what is left instead of adding len to pos, a sum that could overflow with
        // a huge length. The byte behind the block must be a line end, which shows that the stated
        // length and the data agree.
        if (len > in.size() - pos)
            fail("Block reicht über das Ende");
        const std::string_view b = in.substr(pos, len);
        pos += len;
        if (pos >= in.size() || in[pos] != '\n')
            fail("Zeilenende fehlt");
        ++pos;
        return b;
    }
};

// Unicode text: UTF-16 little-endian behind its byte-order mark.
std::string toUnicodeText(const std::string& utf8)
{
    std::string out("\xFF\xFE");
    // Each code unit is written low byte first whatever the machine's own order: U+20AC becomes AC
    // 20. A character outside the basic plane arrives as two units and takes four bytes.
    for (char16_t c : base::utf16FromUtf8(utf8)) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// Reads it back; a big-endian mark is honoured, text without a mark is
// little-endian.
std::string fromUnicodeText(const std::string& data, const std::string& name)
{
    // UTF-16 consists of two-byte units, so an odd number of bytes can't be such a text and is
    // refused before anything is read.
    if (data.size() % 2 != 0)
        base::raiseError(380, name + ".Load");
    bool big = false;
    // A byte-order mark is skipped so that it doesn't become a character of the text; without one,
    // reading starts at byte 0.
    std::size_t from = 0;
    if (data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF && static_cast<unsigned char>(data[1]) == 0xFE)
        from = 2;
    else if (data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFE && static_cast<unsigned char>(data[1]) == 0xFF)
        from = 2, big = true;
    std::u16string w;
    w.reserve(data.size() / 2);
    for (std::size_t i = from; i + 1 < data.size(); i += 2) {
        const auto a = static_cast<unsigned char>(data[i]), b = static_cast<unsigned char>(data[i + 1]);
        // For the bytes 20 AC behind a big-endian mark, a is the high byte: 0x20 << 8 | 0xAC =
        // 0x20AC. In little-endian order the same character comes as AC 20 and b is the high one.
        w.push_back(static_cast<char16_t>(big ? (a << 8) | b : (b << 8) | a));
    }
    return base::utf8FromUtf16(w);
}

// Turns the reader's false into an exception that gives the byte offset and the reason. The
// document is built in a local and returned only after success, so a failed read leaves the
// caller's text as it was. This form also yields the headers, footers and page details; the other
// one is for the single texts of an image.
Document readRtfOrFail(std::string_view rtf, RtfWarning& warning, RtfSectionParts& parts, const std::string& name)
{
    Document d;
    RtfError err;
    if (!readRtf(rtf, d, parts, err, warning))
        throw base::RuntimeError(errRtfUnreadable,
                                 "RTF nicht lesbar bei Byte " + std::to_string(err.offset) + ": " + err.reason, name);
    return d;
}

Document readRtfOrFail(std::string_view rtf, RtfWarning& warning, const std::string& name)
{
    Document d;
    RtfError err;
    if (!readRtf(rtf, d, err, warning))
        throw base::RuntimeError(errRtfUnreadable,
                                 "RTF nicht lesbar bei Byte " + std::to_string(err.offset) + ": " + err.reason, name);
    return d;
}
} // namespace

// Reads each part through partDocument, so the result is the same whichever part is being edited.
// A text is written before its fields, because loadOwnImage refuses a field whose slot has no text
// yet.
std::string TextControl::ownImage() const
{
    std::string out(kImageMark);
    out += "parts " + std::to_string(partsPresent_) + "\n";
    for (int slot = 0; slot <= 4; ++slot) {
        const Document* d = partDocument(kPartOfSlotPublic(slot));
        if (!d)
            continue;
        const std::string rtf = writeRtf(*d);
        out += "text " + std::to_string(slot) + " " + std::to_string(partDistance_[static_cast<std::size_t>(slot)]) +
               " " + std::to_string(rtf.size()) + "\n" + rtf + "\n";
        // The length in front of the data lets the data hold line ends. Field 3 over positions 10
        // to 15 of the main text, with kind 0, page mode 0 and the data "ab", gives "field 0 3 10
        // 15 0 0 2" and then "ab".
        for (const Field& f : d->fields())
            out += "field " + std::to_string(slot) + " " + std::to_string(f.id) + " " + std::to_string(f.start) + " " +
                   std::to_string(f.end) + " " + std::to_string(f.kind) + " " + std::to_string(f.pageMode) + " " +
                   std::to_string(f.data.size()) + "\n" + f.data + "\n";
    }
    out += "end\n";
    return out;
}

// Reads the whole image into locals first and touches the control only after the end line has been
// reached and a main text was found. Each error throws before that point, so a damaged image
// leaves the open document as it is.
void TextControl::loadOwnImage(const std::string& data)
{
    ImageReader r{data};
    r.pos = kImageMark.size();
    std::array<std::unique_ptr<Document>, 5> texts;
    // Starts from the present distances, so a part that the image doesn't mention keeps its own.
    std::array<std::int32_t, 5> distances = partDistance_;
    std::int32_t parts = 0;
    RtfWarning warning;
    // The highest field id met in the image; the next new field is numbered from there.
    std::int16_t highest = 0;
    for (;;) {
        const std::vector<std::string_view> w = r.line();
        if (w.empty())
            r.fail("leere Zeile");
        if (w[0] == "end" && w.size() == 1)
            break;
        if (w[0] == "parts" && w.size() == 2) {
            parts = static_cast<std::int32_t>(r.number(w[1], 0, 15));
        } else if (w[0] == "text" && w.size() == 4) {
            const auto slot = static_cast<std::size_t>(r.number(w[1], 0, 4));
            distances[slot] = static_cast<std::int32_t>(r.number(w[2], 0, 1 << 24));
            const auto len = static_cast<std::size_t>(r.number(w[3], 0, static_cast<long long>(data.size())));
            texts[slot] = std::make_unique<Document>(readRtfOrFail(r.block(len), warning, Name()));
        } else if (w[0] == "field" && w.size() == 8) {
            const auto slot = static_cast<std::size_t>(r.number(w[1], 0, 4));
            // A field can only be attached to a document that has been read, so the text line of
            // its slot has to come earlier.
            if (!texts[slot])
                r.fail("Feld ohne Text");
            Field f;
            f.id = static_cast<std::int16_t>(r.number(w[2], 1, 32767));
            f.start = static_cast<std::size_t>(r.number(w[3], 0, 1LL << 40));
            f.end = static_cast<std::size_t>(r.number(w[4], 0, 1LL << 40));
            f.kind = static_cast<std::int16_t>(r.number(w[5], -32768, 32767));
            f.pageMode = static_cast<std::int32_t>(r.number(w[6], -2147483648LL, 2147483647LL));
            const auto len = static_cast<std::size_t>(r.number(w[7], 0, static_cast<long long>(data.size())));
            f.data = std::string(r.block(len));
            if (f.end < f.start)
                r.fail("Feldende vor Feldanfang");
            texts[slot]->addField(f);
            highest = std::max(highest, f.id);
        } else {
            r.fail("unbekannte Zeile");
        }
    }
    if (!texts[0])
        r.fail("kein Haupttext");
    // The image is whole: it replaces the document.
    activatePart(16);
    // Any part being edited has just been put away, so doc_ is the main text again and all header
    // and footer slots can be emptied. In the other order the page read below could come from the
    // wrong document.
    setHeaderFooterParts(0);
    // The page setup is the control's, not the image's: it is saved across the replacement of doc_
    // and put back on the new text.
    const PageSetup page = doc_.page();
    doc_ = std::move(*texts[0]);
    doc_.setPage(page);
    // The parts line decides which parts exist. A bit without a text gets an empty document,
    // because the other methods rely on each present part having one; a text whose bit isn't set
    // is dropped.
    for (int slot = 1; slot <= 4; ++slot)
        if (parts & kPartOfSlotPublic(slot))
            parked_[static_cast<std::size_t>(slot)] =
                texts[static_cast<std::size_t>(slot)] ? std::move(texts[static_cast<std::size_t>(slot)])
                                                      : std::make_unique<Document>();
    partsPresent_ = parts;
    partDistance_ = distances;
    // After id 32767 numbering starts again at 1. That is enough here, since freshFieldId passes
    // over ids in use.
    nextFieldId_ = static_cast<std::int16_t>(highest == 32767 ? 1 : highest + 1);
    loadWarning_ = warning.cutOff ? "Ein Text des Abbilds endet, bevor alle Gruppen geschlossen sind." : std::string();
}

// Builds the incoming document completely before doc_ is changed, so an unreadable text throws
// with the old one still in place. After that there are two ways: into the selection, as an
// undoable edit through replaceSelection, or in place of the whole document, which drops the undo
// steps. Data in the control's own format without the version 2 mark is read as RTF.
void TextControl::load(const std::string& data, int format, bool intoSelection)
{
    if (format == fmtOwn && !intoSelection && data.starts_with(kImageMark)) {
        loadOwnImage(data);
        documentReplaced();
        return;
    }
    Document incoming;
    RtfSectionParts parts;
    switch (format) {
    case fmtAnsiText:
        // Plain text in the ANSI code page, as the other programs write it.
        incoming = plainFragment(base::fromAnsi(data), selectionFormat(),
                                 doc_.paraFormatAt(static_cast<std::size_t>(selStart())));
        break;
    case fmtUnicodeText:
        incoming = plainFragment(fromUnicodeText(data, Name()), selectionFormat(),
                                 doc_.paraFormatAt(static_cast<std::size_t>(selStart())));
        break;
    case fmtOwn:
    case fmtRtf: {
        RtfWarning warning;
        // A whole document brings its own header and footer; a text put into
        // the selection brings its text only (its header and footer are
        // taken apart and left, so they never stand in the text).
        incoming = readRtfOrFail(data, warning, parts, Name());
        loadWarning_ = warning.cutOff ? "Der RTF-Text endet bei Byte " + std::to_string(warning.offset) +
                                            ", bevor alle Gruppen geschlossen sind: er ist unvollständig."
                                      : std::string();
        break;
    }
    default:
        base::raiseError(380, Name() + ".Load");
    }
    // Plain text can't end inside an RTF group, so a warning left by an earlier load is removed.
    if (format == fmtAnsiText || format == fmtUnicodeText)
        loadWarning_.clear();
    if (!intoSelection)
        activatePart(16); // a whole document always goes into the main text
    // Only the text is taken over here: the parts read with it go out of scope and the page setup
    // isn't looked at.
    if (intoSelection) {
        replaceSelection(incoming, false);
        return;
    }
    // The page stays the control's (its callers set it before they load),
    // unless a file brings its own.
    const PageSetup page = takeFilePage_ && parts.pageGiven ? incoming.page() : doc_.page();
    // page was worked out before this move because it may come from incoming, which is empty of
    // its contents afterwards.
    doc_ = std::move(incoming);
    doc_.setPage(page);
    // A Word file's first page with its own header or footer: the other
    // one of that page is the usual part.
    if (firstPageOfFile_ && firstPageOfFile_->titlePage) {
        // Set while loadFile reads a Word file. Where the first page lacks a header or footer of
        // its own, it gets a copy of the usual one. replaceHeaderFooterParts finds the copy equal
        // and drops it, and page 1 then shows the usual part.
        RtfSectionParts& first = *firstPageOfFile_;
        parts.titlePage = true;
        parts.firstHeader = first.firstHeader ? std::move(first.firstHeader) : parts.header;
        parts.firstFooter = first.firstFooter ? std::move(first.firstFooter) : parts.footer;
    }
    // Taken out before parts is given away and stored after documentReplaced, because that call
    // empties unkept_.
    std::vector<std::string> unkept = std::move(parts.unkept);
    replaceHeaderFooterParts(std::move(parts));
    documentReplaced();
    unkept_ = std::move(unkept);
}

// Only RTF and Word are warned about; other formats, and a document from which nothing was left
// out on loading, give an empty string, which means that there is nothing to tell.
std::string TextControl::saveLossWarning(std::int16_t format) const
{
    const char* kind = format == fmtRtf ? "RTF" : format == fmtMsWord ? "Word-Dokument" : nullptr;
    if (!kind || unkept_.empty())
        return {};
    return std::string("Beim Speichern als ") + kind + " gehen verloren: " + base::Join(unkept_, ", ") + ".";
}

// Takes over the parts of a file just read. Clearing the set first also brings the main text back
// into doc_ if a part was being edited, so a caller need not do that. Which parts exist afterwards
// depends on the file alone, and distances that the file doesn't give stay as they were.
void TextControl::replaceHeaderFooterParts(RtfSectionParts parts)
{
    setHeaderFooterParts(0);
    // A title page without a single header or footer text counts as no first page, so that such a
    // file doesn't get empty parts.
    const bool firstPage = parts.titlePage && (parts.header || parts.footer || parts.firstHeader || parts.firstFooter);
    if (!firstPage) {
        parts.firstHeader.reset();
        parts.firstFooter.reset();
    } else {
        // A first page of its own has both its parts, empty when not given.
        if (!parts.firstHeader)
            parts.firstHeader.emplace();
        if (!parts.firstFooter)
            parts.firstFooter.emplace();
        // A first-page part the same as the usual one is that one: the file
        // carries it twice (\footerf beside \footer) only because the other
        // part of the first page is its own, and an edit goes to every page.
        // By text and fields: a Word file's first-page parts are read apart
        // from the others, in fonts and with marks of their own.
        auto fieldsOf = [](const Document& d) {
            // The field instructions in their order of appearance. Two footers with equal text
            // stay apart when one has a PAGE field and the other a NUMPAGES field at that place.
            std::vector<std::string> out;
            for (const Paragraph& p : d.paragraphs())
                for (const RawPart& r : p.raw)
                    if (!fieldInstruction(r.rtf).empty())
                        out.push_back(fieldInstruction(r.rtf));
            return out;
        };
        auto same = [&](const Document& first, const Document& usual) {
            return first.plainText() == usual.plainText() && fieldsOf(first) == fieldsOf(usual);
        };
        if (parts.header && same(*parts.firstHeader, *parts.header))
            parts.firstHeader.reset();
        if (parts.footer && same(*parts.firstFooter, *parts.footer))
            parts.firstFooter.reset();
    }
    // The order is that of the slots 1 to 4, which are the parts 1, 2, 4 and 8: header, first
    // header, footer, first footer. Entry 0 is the main text and isn't used here.
    std::optional<Document>* bySlot[] = {nullptr, &parts.header, &parts.firstHeader, &parts.footer,
                                         &parts.firstFooter};
    std::int32_t present = 0;
    for (int slot = 1; slot <= 4; ++slot) {
        std::optional<Document>& d = *bySlot[slot];
        if (!d)
            continue;
        parked_[static_cast<std::size_t>(slot)] = std::make_unique<Document>(std::move(*d));
        present |= kPartOfSlotPublic(slot);
    }
    // A header without a footer (or the reverse) still has its partner, as
    // every part set of the control does.
    if ((present & 1) != (present & 4 ? 1 : 0)) {
        // With only a header, present is 1: slot 3 gets an empty footer and present becomes 5.
        // With only a footer, present is 4: slot 1 is filled and the result is again 5.
        const int slot = present & 1 ? 3 : 1;
        parked_[static_cast<std::size_t>(slot)] = std::make_unique<Document>();
        present |= kPartOfSlotPublic(slot);
    }
    partsPresent_ = present;
    // A distance of 0 means that the file gave none. One value serves both the usual part and the
    // first page's.
    if (parts.headerDistance > 0)
        partDistance_[1] = partDistance_[2] = parts.headerDistance;
    if (parts.footerDistance > 0)
        partDistance_[3] = partDistance_[4] = parts.footerDistance;
}

void TextControl::forgetUndo()
{
    undo_.clear();
    redo_.clear();
}

// The last step of a change that was made to doc_ directly instead of through replaceSelection.
// The caret given may lie beyond the new end and is cut to it.
void TextControl::tableChanged(std::size_t caret)
{
    // Undo steps hold positions of the text before the change.
    undo_.clear();
    redo_.clear();
    // The change may have removed the current field with its text; 0 then stands for no current
    // field, so that a later read doesn't look for a field that is gone.
    currentField_ = doc_.findField(currentField_) ? currentField_ : std::int16_t(0);
    anchor_ = caret_ = std::min(caret, doc_.length());
    afterEdit();
}

// Drops all state that refers to the old text: the current field, the pending format, the undo
// steps and the list of what a file lost. It has to run after doc_ holds the new text, because
// afterEdit lays it out and raises the events; a loader sets unkept_ after this call.
void TextControl::documentReplaced()
{
    currentField_ = 0;
    unkept_.clear();
    pending_.reset();
    undo_.clear();
    redo_.clear();
    anchor_ = caret_ = 0;
    // A new document: its paragraphs are laid out afresh, while the
    // character advances measured on the control's canvas stay valid.
    layout_->invalidate();
    afterEdit();
}

std::string TextControl::save(int format, bool selectionOnly) const
{
    // The whole document is the main text, whichever part is being edited.
    const Document& d = selectionOnly || activePart_ == 0 ? doc_ : *parked_[0];
    // A selection is counted in the part being edited, and in that case d is doc_, so the
    // positions fit. A whole document runs from 0 to the length of the main text.
    const std::size_t s = selectionOnly ? static_cast<std::size_t>(selStart()) : 0;
    const std::size_t l = selectionOnly ? static_cast<std::size_t>(selLength()) : d.length();
    switch (format) {
    case fmtAnsiText: return base::toAnsi(d.plainText(s, l));
    case fmtUnicodeText: return toUnicodeText(d.plainText(s, l));
    case fmtHtml: return selectionOnly ? writeHtml(doc_, s, l) : writeHtml(d);
    // A selection in the own format is plain RTF without the version mark; load reads it back as
    // such.
    case fmtOwn: return selectionOnly ? writeRtf(doc_, s, l) : ownImage();
    // A whole document goes with its headers and footers, as other programs read them.
    case fmtRtf: return selectionOnly ? writeRtf(doc_, s, l) : exchangeRtf();
    default: base::raiseError(380, Name() + ".Save");
    }
}

// PDF and Word files are written by methods of their own. The other formats are first built whole
// in memory, so an error while converting happens before the target file is touched.
void TextControl::Save(const std::string& file, std::int16_t format)
{
    if (format == fmtPdf) {
        printPdf(file);
        return;
    }
    if (format == fmtMsWord) {
        saveWordFile(file);
        return;
    }
    const std::string data = save(format, false);
    // Through a temporary file renamed over the target: a save that dies
    // half-way leaves the old file whole, never a cut one that reads as a
    // shorter text.
    files::writeFileReplacing(file, data, "SaveFile");
}

void TextControl::Load(const std::string& file, std::int16_t format) { loadFile(file, format, false); }

// Opens the file first, so a missing one is reported before any conversion starts. Word and HTML
// files go through a conversion to RTF and then through the same path as RTF; other formats are
// read as bytes and handed to load with their format.
void TextControl::loadFile(const std::string& file, std::int16_t format, bool intoSelection)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw base::RuntimeError(53, {}, file);
    // A whole file read from RTF (Word and HTML files too) brings its page.
    struct FilePage {
        // Holds takeFilePage_ on for the length of this call. The destructor turns it off on each
        // way out, including an exception from the reader; otherwise a later load from memory
        // would take its page from the text too.
        bool& on;
        explicit FilePage(bool& flag) : on(flag) { on = true; }
        ~FilePage() { on = false; }
    } filePage(takeFilePage_);
    if (format == fmtMsWord && !intoSelection) {
        const std::string rtf = officeFileAsRtf(file, format);
        struct FirstPage {
            // Drops the first page's parts when the block is left, also by an exception, so that
            // they can't be applied to the next document loaded.
            std::unique_ptr<RtfSectionParts>& parts;
            ~FirstPage() { parts.reset(); }
        } firstPage{firstPageOfFile_};
        // Has to be in place before load runs, since load looks at it while putting the headers
        // and footers together.
        firstPageOfFile_ = std::make_unique<RtfSectionParts>(officeFirstPageParts(file));
        load(rtf, fmtRtf, false);
    } else if (format == fmtMsWord || format == fmtHtml) {
        load(officeFileAsRtf(file, format), fmtRtf, intoSelection);
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        load(ss.str(), format, intoSelection);
    }
    // The reader knows only bytes, not where they came from, so the file's name is put in front
    // here.
    if (!loadWarning_.empty())
        loadWarning_ = file + ": " + loadWarning_;
}

// ------------------------------------------------------------------ editing

namespace {
// The fields of doc in [pos, pos + len], positions from pos; once the text
// has gone, dropKept leaves those the removal took with it.
std::vector<Field> fieldsWithin(const Document& doc, std::size_t pos, std::size_t len)
{
    // Only fields that lie wholly inside count, and their positions are made relative. For pos 10
    // and len 5 a field from 11 to 14 is returned as 1 to 4; one from 8 to 12 isn't returned,
    // since part of it stays outside.
    std::vector<Field> out;
    for (Field f : doc.fields())
        if (f.start >= pos && f.end <= pos + len) {
            f.start -= pos;
            f.end -= pos;
            out.push_back(std::move(f));
        }
    return out;
}

void dropKept(const Document& doc, std::vector<Field>& fields)
{
    // A field that can still be found by its id survived the removal, as an empty one at the edge
    // may. Keeping it in the list as well would offer restoreFields a field that never went away.
    std::erase_if(fields, [&](const Field& f) { return doc.findField(f.id) != nullptr; });
}

// Puts fields taken away with a text back where that text is again; an id
// in use meanwhile keeps its field.
void restoreFields(Document& doc, const std::vector<Field>& fields, std::size_t pos)
{
    // The loop works on copies because the stored positions must stay relative to the step; it may
    // be undone and redone more than once.
    for (Field f : fields) {
        if (doc.findField(f.id))
            continue;
        f.start += pos;
        f.end += pos;
        doc.addField(f);
    }
}
} // namespace

// The path that typing, pasting, deleting and inserted text share. The order matters: the old text
// and its fields are copied into the step before remove, the fields that survived are sorted out
// after it, and the new text goes in last. A deletion is the same with an empty fragment.
void TextControl::replaceSelection(const Document& frag, bool typing)
{
    const std::size_t s = static_cast<std::size_t>(selStart());
    const std::size_t l = static_cast<std::size_t>(selLength());
    const std::size_t fragLen = frag.length();
    Edit* last = undo_.empty() ? nullptr : undo_.back().get();
    Edit* fresh = nullptr;
    // Typing joins the last step when nothing is selected and the caret stands right behind that
    // step's text. "abc" typed at 5 has pos 5 and newLen 3; the next character at 8 makes newLen
    // 4, and one undo removes all four. After the caret has moved elsewhere the sum no longer fits
    // and a new step begins.
    if (typing && l == 0 && last && last->typing && !last->paraFormats && last->pos + last->newLen == s) {
        last->newLen += fragLen;
    } else {
        auto e = std::make_unique<Edit>();
        // Stays valid after the step has moved into the list: the unique_ptr changes place, not
        // the Edit. It is null when the typing joined an older step, which has nothing to sort out
        // below.
        fresh = e.get();
        e->pos = s;
        e->newLen = fragLen;
        e->before = doc_.fragment(s, l);
        e->fieldsBefore = fieldsWithin(doc_, s, l);
        e->selStart = s;
        e->selLength = l;
        e->typing = typing;
        // Counts as deleting only when something was selected and nothing replaces it; typing over
        // a selection is an insertion.
        e->kind = fragLen == 0 && l > 0 ? 2 : 1;
        undo_.push_back(std::move(e));
        if (undo_.size() > kUndoDepth)
            undo_.erase(undo_.begin());
    }
    // A new edit changes the text that the undone steps refer to, so they can no longer be redone.
    redo_.clear();
    doc_.remove(s, l);
    if (fresh)
        dropKept(doc_, fresh->fieldsBefore);
    doc_.insertFragment(s, frag);
    anchor_ = caret_ = s + fragLen;
    // The inserted text carries its format from here on, so the next character takes it from the
    // text in front of the caret.
    pending_.reset();
    afterEdit();
}

// Called after the formats have been changed: the new ones are read from doc_, while the old ones
// must have been collected by the caller beforehand. Such a step stores formats only and no text,
// since paragraph formatting moves no position.
void TextControl::recordParaFormats(std::size_t firstPara, std::size_t lastPara, const std::vector<ParaFormat>& before)
{
    auto e = std::make_unique<Edit>();
    e->paraFormats = true;
    e->kind = 3;
    e->firstPara = firstPara;
    e->formatsBefore = before;
    e->selStart = static_cast<std::size_t>(selStart());
    e->selLength = static_cast<std::size_t>(selLength());
    for (std::size_t i = firstPara; i <= lastPara; ++i)
        e->formatsAfter.push_back(doc_.paragraph(i).format);
    undo_.push_back(std::move(e));
    if (undo_.size() > kUndoDepth)
        undo_.erase(undo_.begin());
    redo_.clear();
}

bool TextControl::canUndo() const
{
    return !undo_.empty();
}

std::int16_t TextControl::undoKind() const
{
    return undo_.empty() ? std::int16_t(0) : undo_.back()->kind;
}

std::int16_t TextControl::redoKind() const
{
    return redo_.empty() ? std::int16_t(0) : redo_.back()->kind;
}

bool TextControl::canRedo() const
{
    return !redo_.empty();
}

namespace {
// A length of 0 reaches just the paragraph that starts at pos. With first 2 and three formats,
// paragraphs 2, 3 and 4 each get their own; the second condition stops at the end of the document.
void setParaFormats(Document& doc, std::size_t first, const std::vector<ParaFormat>& formats)
{
    for (std::size_t k = 0; k < formats.size() && first + k < doc.paragraphCount(); ++k) {
        const std::size_t pos = doc.paragraphStart(first + k);
        doc.applyParaFormat(pos, 0, [&](ParaFormat& f) { f = formats[k]; });
    }
}
} // namespace


// Takes the new text out, keeps it in the step for redo, and puts the old one back. Only the top
// step may be undone, because its positions hold for exactly the text it left behind.
void TextControl::undo()
{
    if (undo_.empty())
        return;
    std::unique_ptr<Edit> e = std::move(undo_.back());
    undo_.pop_back();
    if (e->paraFormats) {
        setParaFormats(doc_, e->firstPara, e->formatsBefore);
    } else {
        // Read at this moment and not when the edit was made, so that it includes all the typing
        // that has joined the step since.
        e->after = doc_.fragment(e->pos, e->newLen);
        e->fieldsAfter = fieldsWithin(doc_, e->pos, e->newLen);
        doc_.remove(e->pos, e->newLen);
        dropKept(doc_, e->fieldsAfter);
        // A fragment can have no characters and still hold raw RTF groups that hang on its
        // paragraph, so the length alone doesn't tell whether there is something to put back.
        if (e->before.length() > 0 || !e->before.paragraph(0).raw.empty())
            doc_.insertFragment(e->pos, e->before);
        // Fields come after the text, because their positions count characters that have to be
        // there again.
        restoreFields(doc_, e->fieldsBefore, e->pos);
    }
    anchor_ = e->selStart;
    caret_ = e->selStart + e->selLength;
    redo_.push_back(std::move(e));
    pending_.reset();
    afterEdit();
}

// The counterpart of undo: before is taken out by its length and after put in. The caret goes
// behind the new text, while a paragraph step selects again what was selected when it was made.
void TextControl::redo()
{
    if (redo_.empty())
        return;
    std::unique_ptr<Edit> e = std::move(redo_.back());
    redo_.pop_back();
    if (e->paraFormats) {
        setParaFormats(doc_, e->firstPara, e->formatsAfter);
        anchor_ = e->selStart;
        caret_ = e->selStart + e->selLength;
    } else {
        // Collected anew, since the fields in the old text may have changed after the step was
        // undone.
        e->fieldsBefore = fieldsWithin(doc_, e->pos, e->before.length());
        doc_.remove(e->pos, e->before.length());
        dropKept(doc_, e->fieldsBefore);
        if (e->after.length() > 0 || !e->after.paragraph(0).raw.empty())
            doc_.insertFragment(e->pos, e->after);
        restoreFields(doc_, e->fieldsAfter, e->pos);
        e->newLen = e->after.length();
        anchor_ = caret_ = e->pos + e->newLen;
        // Text typed after a redo begins a step of its own and doesn't join the redone one.
        e->typing = false;
    }
    undo_.push_back(std::move(e));
    pending_.reset();
    afterEdit();
}

// The fields of a copied stretch ride along in a clipboard format of the
// control's own, beside its text and RTF. Layout (text, LF after each line):
//   "fields <length of the copied plain text>"
//   per field: "field <start> <end> <kind> <page mode> <data bytes>", then
//   the data and LF; start and end count from the stretch's start.
// Another program's copy replaces it together with the text, and a paste
// takes it only when its length matches the pasted text.
namespace {
// The static is set on the first call, so the format is registered once and copying and pasting
// use the same number.
std::uint16_t fieldClipboardFormat()
{
    static const std::uint16_t format = forms::RegisterClipboardFormat("Custra Word Processor Fields");
    return format;
}

// Fields without any text are left out, because the reader accepts an end only beyond its start
// and would refuse the whole block. For a stretch from 20 to 30, a field at 22 to 25 is written as
// 2 and 5. Ids aren't written; a paste gives new ones.
std::string fieldsOnClipboard(const Document& doc, std::size_t s, std::size_t l)
{
    std::string out = "fields " + std::to_string(l) + "\n";
    for (const Field& f : doc.fields())
        if (f.start >= s && f.end <= s + l && f.end > f.start)
            out += "field " + std::to_string(f.start - s) + " " + std::to_string(f.end - s) + " " +
                   std::to_string(f.kind) + " " + std::to_string(f.pageMode) + " " + std::to_string(f.data.size()) +
                   "\n" + f.data + "\n";
    return out;
}

// The fields of the clipboard's layout for a pasted text of length len;
// none when the bytes are not that layout (outside input: every number and
// length is checked).
std::vector<Field> fieldsFromClipboard(const std::vector<std::uint8_t>& bytes, std::size_t len)
{
    const std::string data(bytes.begin(), bytes.end());
    std::size_t at = 0;
    // Hands out the words of the next line and moves at behind it; false when no line end is left.
    // A field's data is taken by its length and not through this.
    auto line = [&](std::vector<std::string>& words) {
        const std::size_t end = data.find('\n', at);
        if (end == std::string::npos)
            return false;
        words = base::Split(data.substr(at, end - at), " ");
        at = end + 1;
        return true;
    };
    auto number = [](const std::string& w, long long lo, long long hi, long long& v) {
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        return ec == std::errc{} && end == w.data() + w.size() && !w.empty() && v >= lo && v <= hi;
    };
    std::vector<std::string> w;
    long long total = 0;
    // The stated length has to equal that of the text just pasted, which ties the fields to the
    // same copy. The range test comes before the cast, so no negative number reaches the
    // comparison.
    if (!line(w) || w.size() != 2 || w[0] != "fields" || !number(w[1], 0, 1LL << 40, total) ||
        static_cast<std::size_t>(total) != len)
        return {};
    std::vector<Field> out;
    while (at < data.size()) {
        long long start = 0, end = 0, kind = 0, mode = 0, size = 0;
        // The conditions run from left to right and line has already moved at behind the header,
        // so data.size() - at is what is left for the data. It must hold size bytes and a line
        // end. One bad entry gives up all fields, including those already read.
        if (!line(w) || w.size() != 6 || w[0] != "field" || !number(w[1], 0, total, start) ||
            !number(w[2], start + 1, total, end) || !number(w[3], -32768, 32767, kind) ||
            !number(w[4], -2147483648LL, 2147483647LL, mode) ||
            !number(w[5], 0, static_cast<long long>(data.size() - at), size) ||
            data.size() - at < static_cast<std::size_t>(size) + 1 || data[at + static_cast<std::size_t>(size)] != '\n')
            return {};
        // The id isn't set here; clipboard gives each field a fresh one before it enters the
        // document.
        Field f;
        f.start = static_cast<std::size_t>(start);
        f.end = static_cast<std::size_t>(end);
        f.kind = static_cast<std::int16_t>(kind);
        f.pageMode = static_cast<std::int32_t>(mode);
        f.data = data.substr(at, static_cast<std::size_t>(size));
        at += static_cast<std::size_t>(size) + 1;
        out.push_back(std::move(f));
    }
    return out;
}
} // namespace

// Actions are 1 cut, 2 copy, 3 paste and 4 delete. The changes go through replaceSelection or
// load, so the text part of each can be undone. In a read-only text cutting only copies, while
// pasting and deleting do nothing.
void TextControl::clipboard(std::int16_t action)
{
    switch (action) {
    case 1:
    case 2:
        // With nothing selected the clipboard keeps what it has.
        if (selLength() > 0) {
            const auto s = static_cast<std::size_t>(selStart()), l = static_cast<std::size_t>(selLength());
            // Emptied first, so that the three forms put on next belong to the same stretch and
            // none is left from an earlier copy.
            forms::Clipboard().Clear();
            forms::Clipboard().SetText(selText(), forms::vbCFText);
            forms::Clipboard().SetText(save(fmtRtf, true), forms::vbCFRTF);
            const std::string fields = fieldsOnClipboard(doc_, s, l);
            forms::Clipboard().SetData(fieldClipboardFormat(), {fields.begin(), fields.end()});
        }
        if (action == 1 && selLength() > 0 && !readOnly_)
            replaceSelection(Document{}, false);
        return;
    case 3:
        if (readOnly_)
            return;
        if (forms::Clipboard().GetFormat(forms::vbCFRTF)) {
            const auto s = static_cast<std::size_t>(selStart());
            // The length without the selection that the paste will replace. With 100 characters,
            // 10 of them selected, and 4 pasted, this is 90, the new length is 94, and the
            // difference of 4 is the pasted length that the fields must match.
            const std::size_t before = doc_.length() - static_cast<std::size_t>(selLength());
            load(forms::Clipboard().GetText(forms::vbCFRTF), fmtRtf, true);
            // Fields copied from this kind of control come back as new fields
            // (fresh ids), each announced by FieldCreated.
            std::vector<std::int16_t> created;
            if (const auto bytes = forms::Clipboard().GetData(fieldClipboardFormat())) {
                for (Field f : fieldsFromClipboard(*bytes, doc_.length() - before)) {
                    // The copied field may still stand in this document, so its id can't be used
                    // twice.
                    f.id = freshFieldId();
                    f.start += s;
                    f.end += s;
                    doc_.addField(f);
                    created.push_back(f.id);
                }
            }
            if (FontChanged)
                FontChanged();
            // Raised after the last field is in the document and apart from the loop that adds
            // them, so a handler finds the pasted fields complete.
            for (const std::int16_t id : created)
                if (FieldCreated)
                    FieldCreated(id);
        } else if (forms::Clipboard().GetFormat(forms::vbCFText)) {
            // Reached when the clipboard has no RTF; the text then takes the format of the
            // selection.
            setSelText(forms::Clipboard().GetText(forms::vbCFText));
        }
        return;
    case 4:
        if (selLength() > 0 && !readOnly_)
            replaceSelection(Document{}, false);
        return;
    default:
        base::raiseError(380, Name() + ".Clipboard");
    }
}

bool TextControl::canPaste() const
{
    return !readOnly_ &&
           (forms::Clipboard().GetFormat(forms::vbCFRTF) || forms::Clipboard().GetFormat(forms::vbCFText));
}

// Closes each text edit. The text is laid out first, because scrolling to the caret needs its new
// place; then Change is raised, and the position events follow. Change comes even while updates
// are locked, whereas the layout, the scrolling and the position events wait.
void TextControl::afterEdit()
{
    relayout();
    ensureCaretVisible();
    if (Change)
        Change();
    selectionChanged();
}

// Does nothing while updates are locked, so a row of edits costs one layout in the end. Code that
// reads the layout in between calls update itself, and refresh catches up when the lock is lifted.
void TextControl::relayout()
{
    if (locked_)
        return;
    layout_->update();
    Invalidate();
}

// To be called after each change of anchor_ or caret_. While updates are locked only the current
// placed picture is given up; companions and PosChange are skipped.
void TextControl::selectionChanged()
{
    placedCurrent_ = 0; // a placed picture stays current only until the selection moves
    if (locked_)
        return;
    Invalidate();
    companionsChanged();
    if (PosChange)
        PosChange();
}

// Each companion may be missing. The figures for the status bar bring the layout up to date, and
// while a header or footer is edited pageCount lays out the main text separately, so calling this
// often isn't free.
void TextControl::companionsChanged()
{
    if (statusBar_)
        statusBar_->showPosition(caretLine(), caretColumn(), caretPage(), pageCount(), zoom_);
    if (ruler_)
        ruler_->Invalidate();
    if (buttonBar_)
        buttonBar_->Invalidate();
}

// --------------------------------------------------------- character format

CharFormat TextControl::selectionFormat() const
{
    // Without a selection, a format chosen but not yet typed with comes before that of the text.
    // With one, the question is put one position behind the start, so that the first selected
    // character answers and not the one in front of it. setFieldText does the same.
    if (selLength() == 0)
        return pending_ ? *pending_ : doc_.charFormatAt(caret_);
    return doc_.charFormatAt(static_cast<std::size_t>(selStart()) + 1);
}

// change runs twice with different effect: on a copy of the current format, which may become the
// format for typing, and on the runs in the document, where each keeps the attributes that change
// leaves alone. Making a mixed stretch bold therefore doesn't level its fonts.
void TextControl::changeCharFormat(const std::function<void(CharFormat&)>& change)
{
    std::size_t s = static_cast<std::size_t>(selStart());
    std::size_t l = static_cast<std::size_t>(selLength());
    CharFormat next = selectionFormat();
    change(next);
    if (!formatSelection_) {
        // Formatting the whole text: every run, every paragraph mark, and typing.
        s = 0;
        l = doc_.length();
    }
    if (l > 0) {
        auto e = std::make_unique<Edit>();
        // Recorded as a replacement of the stretch by one of the same length, so undo puts the old
        // text back together with its formats.
        e->pos = s;
        e->newLen = l;
        e->kind = 3;
        e->before = doc_.fragment(s, l);
        e->selStart = static_cast<std::size_t>(selStart());
        e->selLength = static_cast<std::size_t>(selLength());
        undo_.push_back(std::move(e));
        if (undo_.size() > kUndoDepth)
            undo_.erase(undo_.begin());
        redo_.clear();
        doc_.applyCharFormat(s, l, change);
    }
    if (l == 0 || !formatSelection_) {
        // An empty paragraph shows its mark's size; the caret keeps the format for typing.
        const Document::Location loc = doc_.locate(caret_);
        // A paragraph without characters has no run to format, so its mark is changed instead; the
        // height of the empty line and the caret then follow the new size.
        if (doc_.paragraph(loc.para).text.empty())
            doc_.applyCharFormat(doc_.paragraphStart(loc.para), 0, change);
        pending_ = std::make_unique<CharFormat>(next);
    }
    if (locked_)
        return;
    layout_->update();
    Invalidate();
    // Choosing a format just for the next typing leaves the text as it was, so Change isn't raised
    // for it.
    if (l > 0 && Change)
        Change();
    companionsChanged();
}

void TextControl::setFontBold(bool on)
{
    changeCharFormat([on](CharFormat& f) { f.bold = on; });
}
void TextControl::setFontItalic(bool on)
{
    changeCharFormat([on](CharFormat& f) { f.italic = on; });
}
void TextControl::setFontStrikethru(bool on)
{
    changeCharFormat([on](CharFormat& f) { f.strike = on; });
}
void TextControl::setFontUnderline(bool on)
{
    // Switching on sets a single line even where another style was in use; UnderlineStyle chooses
    // among the styles.
    changeCharFormat([on](CharFormat& f) { f.underline = on ? Underline::Single : Underline::None; });
}
void TextControl::setUnderlineStyle(std::int16_t style)
{
    // Checked before the cast, since any other number would be stored as an enumeration value
    // without a name.
    if (style < 0 || style > static_cast<int>(Underline::Wave))
        base::raiseError(380, Name() + ".UnderlineStyle");
    changeCharFormat([style](CharFormat& f) { f.underline = static_cast<Underline>(style); });
}
void TextControl::setFontName(const std::string& name)
{
    if (name.empty())
        return; // the bought control ignored an empty face too
    changeCharFormat([&name](CharFormat& f) { f.font = name; });
}
void TextControl::setFontSize(double points)
{
    // Written as a negated range so that a value that isn't a number is refused too, since each
    // comparison with it is false.
    if (!(points >= 1 && points <= 1638))
        base::raiseError(380, Name() + ".FontSize");
    // Sizes are kept in half points: 10.5 becomes 21, and 10.3 is rounded from 20.6 to the same
    // 21.
    const int half = static_cast<int>(std::lround(points * 2));
    changeCharFormat([half](CharFormat& f) { f.halfPoints = half; });
}

// The automatic colour reads as 0, so a caller can't tell it from a black that was set.
std::int32_t TextControl::textColor() const
{
    const Color c = selectionFormat().color;
    return c == autoColor ? 0 : static_cast<std::int32_t>(c);
}
void TextControl::setTextColor(std::int32_t color)
{
    // Cut to the three colour bytes, so bits above them don't get into the format.
    changeCharFormat([color](CharFormat& f) { f.color = static_cast<Color>(color) & 0xFFFFFF; });
}
std::int32_t TextControl::textBackColor() const
{
    const Color c = selectionFormat().background;
    return c == autoColor ? 0xFFFFFF : static_cast<std::int32_t>(c);
}
void TextControl::setTextBackColor(std::int32_t color)
{
    changeCharFormat([color](CharFormat& f) {
        // White is stored as no background, and textBackColor reports no background as white, so
        // the value reads back as it was set.
        f.background = (static_cast<Color>(color) & 0xFFFFFF) == 0xFFFFFF ? autoColor : static_cast<Color>(color) & 0xFFFFFF;
    });
}

// Goes to the nearest size of the list in the given direction: from 10.5 up to 11 or down to 10.
// Beyond the list it moves by about a tenth in whole points, from 72 to ceil(79.2) = 80 and from 8
// down to floor(7.27) = 7. The ends are held at 1 and 1638, because setFontSize raises an error
// outside them.
void TextControl::stepFontSize(bool larger)
{
    static const int sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    const double now = fontSize();
    double next = now;
    if (larger) {
        next = std::ceil(now * 1.1);
        for (int s : sizes)
            if (s > now) {
                next = s;
                break;
            }
    } else {
        next = std::max(1.0, std::floor(now / 1.1));
        for (auto it = std::rbegin(sizes); it != std::rend(sizes); ++it)
            if (*it < now) {
                next = *it;
                break;
            }
    }
    setFontSize(std::min(next, 1638.0));
}

// --------------------------------------------------------- paragraph format

ParaFormat TextControl::paragraphFormat() const
{
    return doc_.paraFormatAt(static_cast<std::size_t>(selStart()));
}

// The old formats are copied before the change and the new ones are read by recordParaFormats
// after it, so this order has to stay. The range runs from the paragraph of the selection's start
// to that of its end; without a selection it is the caret's paragraph.
void TextControl::changeParaFormat(const std::function<void(ParaFormat&)>& change)
{
    const std::size_t s = static_cast<std::size_t>(selStart());
    const std::size_t l = static_cast<std::size_t>(selLength());
    const std::size_t first = doc_.locate(s).para, last = doc_.locate(s + l).para;
    std::vector<ParaFormat> before;
    for (std::size_t i = first; i <= last; ++i)
        before.push_back(doc_.paragraph(i).format);
    doc_.applyParaFormat(s, l, change);
    recordParaFormats(first, last, before);
    relayout();
    companionsChanged();
    // Not raised while updates are locked, unlike the Change of a text edit in afterEdit.
    if (Change && !locked_)
        Change();
}

void TextControl::setAlignment(std::int16_t a)
{
    if (a < 0 || a > 3)
        base::raiseError(380, Name() + ".Alignment");
    changeParaFormat([a](ParaFormat& f) { f.align = static_cast<Align>(a); });
}
void TextControl::setIndentLeft(std::int32_t twips)
{
    changeParaFormat([twips](ParaFormat& f) { f.leftIndent = std::max(0, twips); });
}
void TextControl::setIndentRight(std::int32_t twips)
{
    changeParaFormat([twips](ParaFormat& f) { f.rightIndent = std::max(0, twips); });
}

void TextControl::setCurrentTab(std::int16_t n)
{
    // Tab stops are numbered from 1 outside and from 0 in the array. The check here lets the
    // members below subtract 1 without testing again.
    if (n < 1 || n > tabStopCount)
        base::raiseError(380, Name() + ".CurrentTab");
    currentTab_ = n;
}
std::int32_t TextControl::tabPosition() const
{
    return paragraphFormat().tabs[static_cast<std::size_t>(currentTab_ - 1)].pos;
}
void TextControl::setTabPosition(std::int32_t twips)
{
    const std::size_t i = static_cast<std::size_t>(currentTab_ - 1);
    // Placing a stop also makes it a left one, so a caller who wants another type has to set it
    // after the position.
    changeParaFormat([&](ParaFormat& f) {
        f.tabs[i].pos = std::max(0, twips);
        f.tabs[i].kind = TabKind::Left;
    });
}

std::int16_t TextControl::tabType() const
{
    // The outside types 1 to 4 are the enumeration's values plus 1; setTabType takes the 1 off
    // again.
    return static_cast<std::int16_t>(
        static_cast<int>(paragraphFormat().tabs[static_cast<std::size_t>(currentTab_ - 1)].kind) + 1);
}
void TextControl::setTabType(std::int16_t type)
{
    if (type < 1 || type > 4)
        base::raiseError(380, Name() + ".TabType");
    const std::size_t i = static_cast<std::size_t>(currentTab_ - 1);
    changeParaFormat([&](ParaFormat& f) { f.tabs[i].kind = static_cast<TabKind>(type - 1); });
}

namespace {
// The frame style of a paragraph: 1 left, 2 right, 4 top, 8 bottom, 16 lines
// at the tab positions, 64 a double line (32 a single one), 128 connected.
constexpr std::pair<int, int> kStyleSides[] = {
    {1, side::Left}, {2, side::Right}, {4, side::Top}, {8, side::Bottom}};

// Gives the state as it can be read. A single line has no bit of its own here; it shows as 64
// missing. Left and right sides with a double line read 1 + 2 + 64 = 67.
std::int32_t frameStyleOf(const Frame& f)
{
    std::int32_t v = 0;
    for (const auto& [bit, sd] : kStyleSides)
        if (f.sides & sd)
            v |= bit;
    if (f.tabLines)
        v |= 16;
    if (f.doubleLine)
        v |= 64;
    if (f.connected)
        v |= 128;
    return v;
}

// Switches the attributes of the low byte on and those of the high byte
// off; the others stay as they are.
void applyFrameStyle(Frame& f, std::int32_t value)
{
    // The value 0x0401 has 1 in the low byte and 4 in the high one: it switches the left side on
    // and the top side off and leaves right and bottom alone. A bit set in both bytes switches on,
    // because the low byte is asked first.
    const int on = value & 0xFF, off = (value >> 8) & 0xFF;
    for (const auto& [bit, sd] : kStyleSides) {
        if (on & bit)
            f.sides |= sd;
        else if (off & bit)
            f.sides &= ~sd;
    }
    if (on & 16)
        f.tabLines = true;
    else if (off & 16)
        f.tabLines = false;
    if (on & 128)
        f.connected = true;
    else if (off & 128)
        f.connected = false;
    // The kind of line is chosen by the low byte alone: 64 makes it double, 32 single, and with
    // both set double wins.
    if (on & 64)
        f.doubleLine = true;
    else if (on & 32)
        f.doubleLine = false;
}
} // namespace

std::int32_t TextControl::paragraphValue(int dispid) const
{
    const ParaFormat f = paragraphFormat();
    switch (dispid) {
    case 17:
    case 18:
    case 19: {
        // Over several paragraphs: the attributes all of them have; a width
        // or distance they do not share reads -1.
        const Document::ParaSpan span = selectedParagraphs();
        // The style starts with all bits set and each paragraph takes away those it lacks, so what
        // remains is what they share.
        std::int32_t style = 0xFF, width = 0, distance = 0;
        for (std::size_t i = span.first; i <= span.last; ++i) {
            const Frame& fr = doc_.paragraph(i).format.frame;
            style &= frameStyleOf(fr);
            // The first paragraph sets the value and the first one that differs turns it to -1.
            // Widths of 10, 20 and 20 give 10, then -1, and stay at -1, since stored widths set
            // here aren't negative and so don't match it.
            width = i == span.first || width == fr.lineWidth ? fr.lineWidth : -1;
            distance = i == span.first || distance == fr.distance ? fr.distance : -1;
        }
        return dispid == 19 ? style : dispid == 18 ? width : distance;
    }
    case 53: return f.lineSpacing;
    case 77: return f.firstIndent;
    case 78: return f.spaceBefore;
    case 79: return f.spaceAfter;
    default: base::raiseError(438, Name());
    }
}

// Uses the same member numbers as paragraphValue. Distances and spaces are held at 0 or more,
// while line spacing and first-line indent are stored as given and may be negative.
void TextControl::setParagraphValue(int dispid, std::int32_t v)
{
    switch (dispid) {
    case 17: changeParaFormat([v](ParaFormat& f) { f.frame.distance = std::max(0, v); }); return;
    case 18: changeParaFormat([v](ParaFormat& f) { f.frame.lineWidth = std::clamp(v, 0, 255); }); return;
    case 19: changeParaFormat([v](ParaFormat& f) { applyFrameStyle(f.frame, v); }); return;
    case 53: changeParaFormat([v](ParaFormat& f) { f.lineSpacing = v; }); return;
    case 77: changeParaFormat([v](ParaFormat& f) { f.firstIndent = v; }); return;
    case 78: changeParaFormat([v](ParaFormat& f) { f.spaceBefore = std::max(0, v); }); return;
    case 79: changeParaFormat([v](ParaFormat& f) { f.spaceAfter = std::max(0, v); }); return;
    default: base::raiseError(438, Name());
    }
}

// The list attribute sets. Set A (bullets): 0 level, 1 indent, 2 bullet
// character, 3 reserved, 4 on, 5 start. Set B (numbers): 0 level, 1 number
// format (3 decimal), 2 start, 3 indent, 4 on, 5 text before, 6 text after,
// 7 to 9 reserved. Writes go into a staging copy that selector 2 (bullets)
// or 4 (numbers) applies to the selected paragraphs; selector 1 starts a
// new staging copy from the paragraph's list.
namespace {
// Fills both sets from the one list a paragraph has: level, indent and start appear in each, and
// the fifth value tells which of the two is on. Both are off for a paragraph without a list.
void fillStage(TextControl::ListStage& st, const ListFormat& l)
{
    const bool bullet = l.kind == ListKind::Bullet, number = l.kind == ListKind::Number;
    st.a[0] = std::int16_t(l.level), st.a[1] = std::int16_t(l.indent), st.a[2] = std::int16_t(183);
    st.a[3] = std::int16_t(0), st.a[4] = bullet, st.a[5] = std::int16_t(l.start);
    st.b[0] = std::int16_t(l.level), st.b[1] = std::int16_t(3), st.b[2] = std::int16_t(l.start);
    st.b[3] = std::int16_t(l.indent), st.b[4] = number, st.b[5] = std::string(), st.b[6] = std::string(".");
    st.b[7] = st.b[8] = st.b[9] = std::int16_t(0);
}
} // namespace

// The answers 1, 2 and 4 are the same numbers that setListSelector accepts.
std::int32_t TextControl::listKind() const
{
    switch (paragraphFormat().list.kind) {
    case ListKind::None: return 1;
    case ListKind::Bullet: return 2;
    case ListKind::Number: return 4;
    }
    return 1;
}

// The order of use is: 1 to fill the staging copy from the paragraph, setListValue for the values
// to change, then 2 or 4 to apply them to the selected paragraphs. Applying leaves the staging
// copy as it is.
void TextControl::setListSelector(std::int32_t selector)
{
    ListStage& st = *listStage_;
    listSelector_ = selector;
    if (selector == 1) {
        fillStage(st, paragraphFormat().list);
        return;
    }
    if (selector == 2 || selector == 4) {
        const bool bullets = selector == 2;
        const base::Variant* v = bullets ? st.a : st.b;
        // The on value decides between setting and removing: when it is empty or 0, applying the
        // set takes the list off the paragraphs, whatever the other values say.
        const bool on = !v[4].isEmpty() && v[4].numberValue() != 0;
        ListFormat l;
        l.kind = on ? (bullets ? ListKind::Bullet : ListKind::Number) : ListKind::None;
        // Values that weren't given become level 1, indent 360 and start 1. The level is held
        // between 1 and 9 and the start at 0 or more; the indent is taken as it is.
        l.level = std::clamp(toLong(v[0].isEmpty() ? base::Variant(std::int16_t(1)) : v[0]), 1, 9);
        l.indent = toLong(v[bullets ? 1 : 3].isEmpty() ? base::Variant(std::int16_t(360)) : v[bullets ? 1 : 3]);
        l.start = std::max(0, toLong(v[bullets ? 5 : 2].isEmpty() ? base::Variant(std::int16_t(1)) : v[bullets ? 5 : 2]));
        // Goes through changeParaFormat as a whole, so the complete list setting is one step of
        // undo.
        changeParaFormat([&l](ParaFormat& f) { f.list = l; });
        return;
    }
    base::raiseError(380, Name() + ".ListSelector");
}

// Answers from the list of the selected paragraph, through a copy of its own, and not from the
// staging copy. A value written with setListValue can therefore not be read back before selector 2
// or 4 has applied it.
base::Variant TextControl::listValue(int set, int index) const
{
    ListStage st;
    fillStage(st, paragraphFormat().list);
    if (set == 153 && index >= 0 && index < 6)
        return st.a[index];
    if (set == 154 && index >= 0 && index < 10)
        return st.b[index];
    base::raiseError(380, Name() + ".ListValue");
}

void TextControl::setListValue(int set, int index, const base::Variant& v)
{
    ListStage& st = *listStage_;
    if (set == 153 && index >= 0 && index < 6)
        st.a[index] = v;
    else if (set == 154 && index >= 0 && index < 10)
        st.b[index] = v;
    else
        base::raiseError(380, Name() + ".ListValue");
}

// ------------------------------------------------------------------ search

namespace {
// Case folding of Latin letters, one code point for one, so that positions
// in the folded text are positions in the document.
char32_t folded(char32_t c)
{
    // A to Z become a to z, and the capitals from U+00C0 to U+00DE move to U+00E0 and up by the
    // same 32. U+00D7 is the multiplication sign in the middle of that range and has no small
    // letter.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 32;
    return c;
}
} // namespace

// Returns the position and selects the hit, or returns -1 and leaves the selection alone. The line
// ends of the wanted text are brought to the document's form first, so that it can match across
// paragraphs.
std::int32_t TextControl::find(const std::string& what, std::int32_t start, std::int32_t options)
{
    std::u32string needle = normalizeLineEnds(base::toCodePoints(what));
    if (needle.empty())
        return -1;
    std::u32string hay = doc_.plainText32();
    if (!(options & findMatchCase)) {
        for (char32_t& c : needle)
            c = folded(c);
        for (char32_t& c : hay)
            c = folded(c);
    }
    // A negative start means the start of the selection, which after a hit is the hit itself. To
    // find the next one, a caller has to pass a position beyond it.
    const std::size_t from = start < 0 ? static_cast<std::size_t>(selStart()) : static_cast<std::size_t>(start);
    if (from > hay.size())
        return -1;
    const std::size_t at = hay.find(needle, from);
    if (at == std::u32string::npos)
        return -1;
    anchor_ = at;
    caret_ = at + needle.size();
    selectionChanged();
    return static_cast<std::int32_t>(at);
}

// ------------------------------------------------------------------ fields

std::int16_t TextControl::freshFieldId()
{
    // Ids are unique over the text being edited and all parked ones, so a field can't clash when
    // its part becomes active. The search begins at the last id given plus 1 and runs past 32767
    // back to 1.
    if (nextFieldId_ <= 0)
        nextFieldId_ = 1; // ids wrapped: start again at 1, skipping ids in use
    std::int16_t id = nextFieldId_;
    while (doc_.findField(id) || std::any_of(parked_.begin(), parked_.end(), [&](const auto& d) {
               return d && d->findField(id);
           }))
        id = static_cast<std::int16_t>(id == 32767 ? 1 : id + 1);
    nextFieldId_ = static_cast<std::int16_t>(id == 32767 ? 1 : id + 1);
    return id;
}

bool TextControl::insertField(const std::string& t)
{
    if (readOnly_)
        return false;
    const std::size_t s = static_cast<std::size_t>(selStart());
    // Counted in the characters the document stores, after the line ends are brought to its form.
    // The bytes of t would be wrong here: an "ä" is two bytes but one position.
    const std::size_t len = normalizeLineEnds(base::toCodePoints(t)).size();
    setSelText(t);
    // s was noted before the text went in, because the caret stands behind it now.
    const std::int16_t id = freshFieldId();
    Field f;
    f.id = id;
    f.start = s;
    f.end = s + len;
    doc_.addField(f);
    currentField_ = id;
    Invalidate();
    return true;
}

// Raises an error for an unknown id instead of returning null, so the members that read the
// current field fail the same way when there is none. The reference points into doc_ and must not
// be held across adding or removing fields.
Field& TextControl::field(std::int16_t id)
{
    Field* f = doc_.findField(id);
    if (!f)
        base::raiseError(380, Name() + ".Field");
    return *f;
}

const Field& TextControl::field(std::int16_t id) const
{
    return const_cast<TextControl*>(this)->field(id);
}

void TextControl::setCurrentField(std::int16_t id)
{
    // Called for its check alone: an id that doesn't exist raises the error before currentField_
    // changes. 0 means no current field.
    if (id != 0)
        field(id);
    currentField_ = id;
}

std::string TextControl::fieldText() const
{
    const Field& f = field(currentField_);
    return doc_.plainText(f.start, f.end - f.start);
}

void TextControl::setFieldText(const std::string& t)
{
    // A copy, not a reference: removeField takes the original away, and the copy carries id, kind,
    // mode and data over to the new text.
    Field f = field(currentField_);
    // The field's mark is taken off while its text changes, else removing
    // all of the old text would remove the field with it.
    doc_.removeField(f.id);
    // The new text takes the format of the old text's first character. An empty field has none, so
    // the format at its position is used.
    const CharFormat fmt = doc_.charFormatAt(f.end > f.start ? f.start + 1 : f.start);
    doc_.remove(f.start, f.end - f.start);
    const std::size_t len = doc_.insertText(f.start, std::string_view(t), fmt);
    // A field from 10 to 15 that gets the text "abc" ends at 13.
    f.end = f.start + len;
    doc_.addField(f);
    // Edits before the change keep positions that no longer hold.
    undo_.clear();
    redo_.clear();
    const std::size_t total = doc_.length();
    // The new text may be shorter, so both ends of the selection are cut to the new length.
    anchor_ = std::min(anchor_, total);
    caret_ = std::min(caret_, total);
    afterEdit();
}

std::int32_t TextControl::fieldStart() const
{
    return static_cast<std::int32_t>(field(currentField_).start);
}

std::int32_t TextControl::fieldEnd() const
{
    return static_cast<std::int32_t>(field(currentField_).end);
}

void TextControl::deleteField(bool withText)
{
    const Field f = field(currentField_);
    // The mark goes before the text, so the undo step recorded below holds the text alone.
    doc_.removeField(f.id);
    currentField_ = 0;
    if (withText && f.end > f.start) {
        anchor_ = f.start;
        caret_ = f.end;
        replaceSelection(Document{}, false);
    } else {
        Invalidate();
    }
}

// Steps through the fields in the order the document keeps them. 0 asks for the first one and is
// also the answer after the last one or for an unknown id, so a loop can run until it gets 0.
std::int16_t TextControl::nextField(std::int16_t after) const
{
    const auto& fs = doc_.fields();
    if (after == 0)
        return fs.empty() ? 0 : fs.front().id;
    for (std::size_t i = 0; i < fs.size(); ++i)
        if (fs[i].id == after)
            return i + 1 < fs.size() ? fs[i + 1].id : 0;
    return 0;
}

std::string TextControl::fieldData(std::int16_t id) const
{
    return field(id).data;
}

void TextControl::setFieldData(std::int16_t id, const std::string& data)
{
    field(id).data = data;
}

// -------------------------------------------------------- headers, footers

namespace {
// The slot of a part: 0 the main text, 1 to 4 the parts 1, 2, 4, 8; -1 none.
int partSlot(std::int32_t part)
{
    // Both 0 and 16 mean the main text: 0 is how activePart_ notes it, 16 is what callers pass to
    // go back to it. Sums of several parts give -1, since only one part can be edited at a time.
    switch (part) {
    case 0:
    case 16: return 0;
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 8: return 4;
    default: return -1;
    }
}
} // namespace

// Makes the set of parts exactly the given one: new parts start empty, those that stay keep their
// text, and the others are dropped with theirs.
void TextControl::setHeaderFooterParts(std::int32_t parts)
{
    parts &= 15;
    // While a part is edited, its text is in doc_ and the main text is parked. A part about to go
    // must first be swapped out, or doc_ would go on holding it.
    if (activePart_ != 0 && !(parts & activePart_))
        activatePart(16);
    for (int slot = 1; slot <= 4; ++slot) {
        const std::int32_t bit = kPartOfSlotPublic(slot);
        // The part being edited has an empty slot but counts as present, so the test asks
        // partsPresent_ and not the slot.
        if ((parts & bit) && !(partsPresent_ & bit))
            parked_[static_cast<std::size_t>(slot)] = std::make_unique<Document>();
        else if (!(parts & bit))
            parked_[static_cast<std::size_t>(slot)].reset();
    }
    partsPresent_ = parts;
}

// Swaps the wanted text into doc_. The rule it keeps is that the part being edited has an empty
// slot in parked_, while the main text is in slot 0 whenever another part is active. It returns
// false for a part that isn't there, and true without any event when the part is already active.
bool TextControl::activatePart(std::int32_t part)
{
    const int slot = partSlot(part);
    if (slot < 0 || (slot > 0 && !(partsPresent_ & part)))
        return false;
    const int cur = partSlot(activePart_);
    if (slot == cur)
        return true;
    const PageSetup page = doc_.page();
    // The old text is put away before doc_ gets the new one, since a move the other way round
    // would overwrite it. The slot it came from is then cleared.
    parked_[static_cast<std::size_t>(cur)] = std::make_unique<Document>(std::move(doc_));
    doc_ = std::move(*parked_[static_cast<std::size_t>(slot)]);
    parked_[static_cast<std::size_t>(slot)].reset();
    doc_.setPage(page); // every part is laid out on the main text's page
    activePart_ = kPartOfSlotPublic(slot);
    anchor_ = caret_ = 0;
    currentField_ = 0;
    pending_.reset();
    // The steps hold positions of the text just put away and would damage this one.
    undo_.clear();
    redo_.clear();
    layout_->invalidate();
    relayout();
    selectionChanged();
    // Raised last, when text, selection and layout all belong to the new part, so that a handler
    // can edit it at once.
    if (activePart_ != 0) {
        if (HeaderFooterActivated)
            HeaderFooterActivated(activePart_);
    } else if (MainTextActivated) {
        MainTextActivated();
    }
    return true;
}

bool TextControl::selectPart(std::int32_t part)
{
    if (!activatePart(part))
        return false;
    selectAll();
    return true;
}

std::int32_t TextControl::partDistance(std::int32_t part) const
{
    const int slot = partSlot(part);
    // The main text has no distance, so 0 and 16 are refused as well as unknown parts.
    if (slot <= 0)
        base::raiseError(380, Name() + ".HeaderFooterDistance");
    return partDistance_[static_cast<std::size_t>(slot)];
}

void TextControl::setPartDistance(std::int32_t part, std::int32_t twips)
{
    const int slot = partSlot(part);
    if (slot <= 0 || twips < 0)
        base::raiseError(380, Name() + ".HeaderFooterDistance");
    partDistance_[static_cast<std::size_t>(slot)] = twips;
    Invalidate();
}

// Finds a part wherever it is at the moment: in doc_ while it is edited, else in its slot. The
// answer is null for a part the document doesn't have. Code that reads all parts should come
// through here and not go to parked_ directly.
const Document* TextControl::partDocument(std::int32_t part) const
{
    const int slot = partSlot(part);
    if (slot < 0)
        return nullptr;
    if (slot == partSlot(activePart_))
        return &doc_;
    return parked_[static_cast<std::size_t>(slot)].get();
}

// ---------------------------------------------------------------------- page

void TextControl::setPage(const PageSetup& p)
{
    PageSetup q = p;
    // Keeps width and height at 1 or more; margins larger than the page are dealt with where the
    // height of the text area is worked out.
    q.width = std::max(q.width, 1);
    q.height = std::max(q.height, 1);
    doc_.setPage(q);
    // The main text must have the new page even while it is parked, because counting and painting
    // pages use it. The other parked parts get the page when they are activated.
    if (activePart_ != 0)
        parked_[0]->setPage(q);
    layout_->invalidate();
    relayout();
    companionsChanged();
}

std::int32_t TextControl::pageCount()
{
    if (activePart_ != 0) {
        // The pages are the main text's, whichever text is being edited.
        Layout main(*parked_[0]);
        // Measured on the same canvas as the control's own layout; other widths could break lines,
        // and so pages, at other places.
        main.setMetricsCanvas(metrics_ ? metrics_->canvas.get() : nullptr);
        main.update();
        return main.pageCount();
    }
    layout_->update();
    return layout_->pageCount();
}

// ---------------------------------------------------------------------- view

void TextControl::setZoom(std::int16_t percent)
{
    // The lower limit also keeps pixelsPerTwip above zero, by which many members divide.
    if (percent < 10 || percent > 400)
        base::raiseError(380, Name() + ".ZoomFactor");
    if (percent == zoom_)
        return;
    // Only the drawing changes: the layout is in twips and doesn't depend on the zoom, so nothing
    // has to be laid out again.
    zoom_ = percent;
    Invalidate();
    companionsChanged();
    if (ZoomChanged)
        ZoomChanged();
}

void TextControl::setControlChars(bool on)
{
    controlChars_ = on;
    Invalidate();
}

void TextControl::setUpdateLocked(bool on)
{
    // The flag is changed before refresh so that what follows already sees the control unlocked.
    // Edits made meanwhile are caught up by one layout and one repaint.
    locked_ = on;
    if (!on)
        refresh();
}

void TextControl::refresh()
{
    layout_->update();
    Invalidate();
    companionsChanged();
}

// ------------------------------------------------------------------ printing

void TextControl::setPrinter(const std::string& deviceName)
{
    printer_ = deviceName;
    // Images and fonts of Qt need its application object, so it has to exist before the canvas is
    // made.
    gfx::ensureGuiApplication();
    auto m = std::make_unique<Metrics>();
    // The text is always laid out in the printer's resolution: the widths
    // of a screen font are rounded to its pixels (some per cent off at ten
    // points), so a line measured on the screen would run into its next
    // piece on paper and in a PDF. The screen draws each word where this
    // layout puts it.
    m->image = gfx::Image(8, 8);
    m->canvas = gfx::createImageCanvas(m->image, kPrinterDpi);
    metrics_ = std::move(m);
    // The layout uses a canvas that metrics_ owns. The line above has just destroyed the old one,
    // so the new one must be handed over before anything is measured.
    layout_->setMetricsCanvas(metrics_->canvas.get());
    relayout();
}

namespace {
// Puts into shown the numbers of the page-number and page-count fields of
// other writers, kept as their RTF groups: pageOf gives a position's page
// (from 1), pages the count. False when shown has none.
bool showPageFieldGroups(Document& shown, const std::function<int(std::size_t)>& pageOf, int pages)
{
    bool any = false;
    // From the end, so that places stay valid.
    for (std::size_t i = shown.paragraphCount(); i-- > 0;) {
        const std::size_t start = shown.paragraphStart(i);
        for (std::size_t k = shown.paragraph(i).raw.size(); k-- > 0;) {
            // r points into shown, so its name and offset are used up before insertText changes
            // the paragraph.
            const RawPart& r = shown.paragraph(i).raw[k];
            const std::string name = fieldInstruction(r.rtf);
            if (name != "PAGE" && name != "NUMPAGES" && name != "SECTIONPAGES")
                continue;
            const std::size_t at = start + r.offset;
            // at is also right for the layout of the text without numbers: the numbers put in so
            // far all stand behind it. With groups at 10 and 50, the one at 50 is filled first and
            // the other is still at 10 when its page is asked for.
            const std::string number = std::to_string(name == "PAGE" ? pageOf(at) : pages);
            shown.insertText(at, std::string_view(number), shown.charFormatAt(at));
            any = true;
        }
    }
    return any;
}
} // namespace

// Draws one page of the main text with its header and footer, in twips and with page counting from
// 1. The offsets are the distance from the sheet's corner to the canvas's origin. The main text is
// drawn even while another part is edited, through a layout made for this call. No selection,
// caret or control characters are painted.
void TextControl::paintPage(gfx::Canvas& c, std::int32_t page, int offsetX, int offsetY)
{
    const bool mainActive = activePart_ == 0;
    const Document& main = mainActive ? doc_ : *parked_[0];
    std::unique_ptr<Layout> own;
    Layout* body = layout_.get();
    if (mainActive) {
        layout_->update();
    } else {
        own = std::make_unique<Layout>(main);
        own->setMetricsCanvas(metrics_ ? metrics_->canvas.get() : nullptr);
        own->update();
        body = own.get();
    }
    const PageSetup& pg = main.page();
    const int ox = pg.marginLeft - offsetX;
    // The text's own page fields show their numbers on the page drawn; the
    // text with them is laid out apart (its pages stay the text's).
    bool hasPageFields = false;
    // A look at the raw groups first, so that a text without fields isn't copied for each page.
    for (const Paragraph& p : main.paragraphs())
        for (const RawPart& r : p.raw)
            hasPageFields = hasPageFields || !fieldInstruction(r.rtf).empty();
    Document withNumbers;
    if (hasPageFields) {
        withNumbers = main;
        // The scan above finds any field; this says whether one of them is a page number or count.
        // If not, the ordinary layout is used and the copy is left aside.
        hasPageFields = showPageFieldGroups(
            withNumbers, [&](std::size_t pos) { return body->caret(pos).page + 1; }, body->pageCount());
    }
    if (hasPageFields) {
        Layout l(withNumbers);
        l.setMetricsCanvas(metrics_ ? metrics_->canvas.get() : nullptr);
        l.update();
        l.paintPage(c, page - 1, ox, pg.marginTop - offsetY, PaintOptions{});
    } else {
        body->paintPage(c, page - 1, ox, pg.marginTop - offsetY, PaintOptions{});
    }
    // The page's header and footer: the first page's own when the document
    // has them.
    auto paintPart = [&](std::int32_t part, bool top) {
        const Document* d = partDocument(part);
        if (!d)
            return;
        // Fields in page-number mode show the number of the page printed.
        Document shown = *d;
        const auto& fs = d->fields();
        // From the last field to the first, so that a number put in doesn't move the ends of the
        // fields still to come.
        for (auto it = fs.rbegin(); it != fs.rend(); ++it)
            if (it->pageMode == 3)
                shown.insertText(it->end, std::string_view(std::to_string(page)), shown.charFormatAt(it->end));
        // So do the page-number and page-count fields of other writers.
        showPageFieldGroups(shown, [&](std::size_t) { return page; }, body->pageCount());
        Layout l(shown);
        l.setMetricsCanvas(metrics_ ? metrics_->canvas.get() : nullptr);
        l.update();
        const int dist = partDistance(part);
        // A header's distance is measured from the top edge of the sheet. A footer's is measured
        // from the bottom to its lowest line: on a page 16838 high, with a distance of 567 and
        // text 300 high, it begins at 15971.
        const int y = top ? dist : pg.height - dist - static_cast<int>(l.totalHeight());
        l.paintPage(c, 0, ox, y - offsetY, PaintOptions{});
    };
    // The first page's part replaces the usual one only on page 1 and only when the document has
    // it; header and footer are decided separately.
    paintPart(page == 1 && (partsPresent_ & 2) ? 2 : 1, true);
    paintPart(page == 1 && (partsPresent_ & 8) ? 8 : 4, false);
}

void TextControl::printOn(gfx::Canvas& c, const gfx::DeviceCaps& caps, std::int32_t page)
{
    const int saved = c.saveDC();
    c.setMapMode(gfx::MapMode::Anisotropic);
    // From here on one unit is a twip: 1440 units cover as many dots as the device has to the
    // inch. At 600 dpi, 720 twips are 300 dots. The device's offset is turned into twips in the
    // same way, so 100 dots become 100 * 1440 / 600 = 240.
    c.setWindowExt({1440, 1440});
    c.setViewportExt({caps.dpiX, caps.dpiY});
    c.setWindowOrg({0, 0});
    c.setViewportOrg({0, 0});
    // The sheet's corner from the printable area's corner.
    paintPage(c, page, caps.offsetX * 1440 / std::max(caps.dpiX, 1), caps.offsetY * 1440 / std::max(caps.dpiY, 1));
    c.restoreDC(saved);
}

// Draws on the device whose handle was set as print device. No page or job is begun or ended here;
// that stays with the owner of the device. The handle is looked up anew on each call.
void TextControl::printPageOnDevice(std::int32_t page)
{
    gfx::Canvas* c = gfx::canvasFromHandle(printDevice_);
    if (!c)
        base::raiseError(5, Name() + ".PrintPage");
    if (page < 1 || page > pageCount())
        base::raiseError(380, Name() + ".PrintPage");
    printOn(*c, c->deviceCaps(), page);
}

void TextControl::print(const std::string& jobName, std::int32_t first, std::int32_t last, std::int32_t copies)
{
    const int pages = pageCount();
    // The range is cut to the pages there are: in a text of 5 pages, 0 to 99 prints 1 to 5, and a
    // last page before the first prints the first alone.
    first = std::clamp(first, 1, pages);
    last = std::clamp(last, first, pages);
    print::Printer& rp = forms::Printer();
    // The control's own printer comes first, then the one chosen for the program, then the
    // system's default. A name that is no longer found falls through to the next.
    std::optional<print::PrinterInfo> info = printer_.empty() ? std::nullopt : print::findPrinter(printer_);
    if (!info)
        info = print::findPrinter(rp.DeviceName());
    if (!info)
        info = print::defaultPrinter();
    print::JobSettings js;
    js.title = jobName;
    js.copies = std::max(1, copies);
    // Only a PDF printer writes to a file of the program's choosing, so the name isn't passed on
    // to others.
    js.outputFile = info->isPdf ? rp.outputFile() : std::string();
    js.orientation = doc_.page().width > doc_.page().height ? print::Orientation::Landscape : print::Orientation::Portrait;
    js.dpi = kPrinterDpi;
    print::PrintJob job(*info, js);
    for (int p = first; p <= last; ++p) {
        // The job starts with a page open, so a new one is begun between pages and not before the
        // first.
        if (p > first)
            job.newPage();
        const gfx::DeviceCaps caps = job.caps();
        printOn(job.canvas(), caps, p);
    }
    job.finish();
}

void TextControl::printPdf(const std::string& file)
{
    const std::optional<print::PrinterInfo> info = print::findPrinter(print::pdfPrinterName);
    if (!info)
        base::raiseError(482, Name());
    // Into a file beside the target, renamed over it once the job is whole.
    const std::string part = file + ".part";
    print::JobSettings js;
    js.title = std::filesystem::path(file).filename().string();
    js.outputFile = part;
    js.orientation = doc_.page().width > doc_.page().height ? print::Orientation::Landscape : print::Orientation::Portrait;
    js.dpi = kPrinterDpi;
    try {
        // The job lives inside the try block: it is destroyed, and its file let go, before the
        // file is renamed or removed.
        print::PrintJob job(*info, js);
        for (int p = 1, pages = pageCount(); p <= pages; ++p) {
            if (p > 1)
                job.newPage();
            const gfx::DeviceCaps caps = job.caps();
            printOn(job.canvas(), caps, p);
        }
        job.finish();
    } catch (...) {
        // Cleaning up reports into ec instead of throwing, so the exception passed on is the one
        // that stopped the job.
        std::error_code ec;
        std::filesystem::remove(part, ec);
        throw;
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    // When the target can't be replaced, the finished part file is removed and the target named in
    // the error.
    if (ec) {
        std::filesystem::remove(part, ec);
        throw base::RuntimeError(75, {}, file);
    }
}

// --------------------------------------------------------------- companions

void TextControl::setStatusBar(StatusBar* bar)
{
    statusBar_ = bar;
    // A null pointer takes the bar off. A new bar is told its control before companionsChanged
    // fills it with the present position.
    if (bar)
        bar->attach(this);
    companionsChanged();
}

void TextControl::setRuler(Ruler* ruler)
{
    ruler_ = ruler;
    if (ruler)
        ruler->attach(this);
}

void TextControl::setButtonBar(ButtonBar* bar)
{
    buttonBar_ = bar;
    if (bar)
        bar->attach(this);
}

// For formats chosen with a key: they go to the selection even when the program has set formatting
// to the whole text. The program's setting comes back on both ways out, and FontChanged is raised
// only when the change went through.
void TextControl::userFormat(const std::function<void()>& change)
{
    const bool was = formatSelection_;
    formatSelection_ = true;
    try {
        change();
    } catch (...) {
        formatSelection_ = was;
        throw;
    }
    formatSelection_ = was;
    if (FontChanged)
        FontChanged();
}

// twipsAtPixel is the inverse, exact to the rounding. Both count from the left edge of the text,
// so the padding and the scrolled distance are added on one side and taken off on the other.
int TextControl::pixelAtTwips(int twips) const
{
    return static_cast<int>(std::lround((kLeftPad + twips - scrollX_) * pixelsPerTwip()));
}

int TextControl::twipsAtPixel(int px) const
{
    return static_cast<int>(std::lround(px / pixelsPerTwip())) + scrollX_ - kLeftPad;
}

// -------------------------------------------------------------- caret place

double TextControl::pixelsPerTwip() const
{
    // At zoom 100 this is 1/15, at 200 it is 2/15. Painting, hit testing and scrolling all use
    // this scale, and OnPaint sets up the same one on its canvas.
    return kScreenDpi / 1440.0 * zoom_ / 100.0;
}

// Gives the caret in window pixels, which may be negative or beyond the window when it is scrolled
// out of view; ensureCaretVisible reads just that. The rectangle is one pixel wide and at least
// one high.
forms::PixelRect TextControl::caretRect()
{
    layout_->update();
    const CaretPlace c = layout_->caret(caret_);
    const PageSetup& pg = doc_.page();
    // Pages are stacked by their text areas, without the margins. The lower limit of 1 matters
    // where margins fill the page, since hitTest and OnPaint divide by this height.
    const int pageH = std::max(1, pg.height - pg.marginTop - pg.marginBottom);
    const double k = pixelsPerTwip();
    const int x = static_cast<int>(std::lround((kLeftPad + c.x - scrollX_) * k));
    // With text areas 14000 high, a caret 300 below the top of the second page and a view scrolled
    // by 14000, 1 * 14000 + 300 - 14000 = 300 twips, which is pixel 20 at zoom 100.
    const int y = static_cast<int>(std::lround((static_cast<long long>(c.page) * pageH + c.top - scrollY_) * k));
    return {x, y, x + 1, y + std::max(1, static_cast<int>(std::lround(c.height * k)))};
}

int TextControl::caretLine()
{
    layout_->update();
    return static_cast<int>(layout_->caret(caret_).line) + 1;
}

// Counted from the beginning of the paragraph and not of the line, so the number goes on rising
// over the lines of a wrapped paragraph.
int TextControl::caretColumn() const
{
    const Document::Location loc = doc_.locate(caret_);
    return static_cast<int>(loc.offset) + 1;
}

int TextControl::caretPage()
{
    layout_->update();
    return layout_->caret(caret_).page + 1;
}

int TextControl::viewHeightTwips() const
{
    return static_cast<int>(std::lround(clientHeight() / pixelsPerTwip()));
}

int TextControl::verticalScrollMax()
{
    layout_->update();
    // A text shorter than the window gives 0, so there is nothing to scroll.
    return static_cast<int>(std::max<long long>(0, layout_->totalHeight() - viewHeightTwips()));
}

void TextControl::setVerticalScroll(int twips)
{
    // VScrolled is raised only when the clamped place differs from the present one, so a bar that
    // sets the value in answer to the event doesn't go round in circles.
    const int y = std::clamp(twips, 0, std::max(0, verticalScrollMax()));
    if (y == scrollY_)
        return;
    scrollY_ = y;
    Invalidate();
    if (VScrolled)
        VScrolled();
}

void TextControl::ensureCaretVisible()
{
    const int vorher = scrollY_;
    // Its destructor compares the scroll place on leaving with that on entering, so the event is
    // raised once, after the final value is set, whichever return is taken.
    struct Melden {
        TextControl& t;
        const int& vorher;
        ~Melden()
        {
            if (t.scrollY_ != vorher && t.VScrolled)
                t.VScrolled();
        }
    } melden{*this, vorher};
    if (locked_ || clientHeight() <= 0)
        return;
    const forms::PixelRect r = caretRect();
    const double k = pixelsPerTwip();
    // The pixels by which the caret sticks out are turned into twips and rounded outwards: 20
    // pixels below the edge at zoom 100 scroll by about 300. Up and down it scrolls no further
    // than needed.
    if (r.top < 0)
        scrollY_ += static_cast<int>(std::floor(r.top / k));
    else if (r.bottom > clientHeight())
        scrollY_ += static_cast<int>(std::ceil((r.bottom - clientHeight()) / k));
    // Sideways 200 twips are added, so that the next characters typed don't each scroll the view
    // again.
    if (r.left < 0)
        scrollX_ += static_cast<int>(std::floor(r.left / k)) - 200;
    else if (r.left > clientWidth() - 4)
        scrollX_ += static_cast<int>(std::ceil((r.left - clientWidth() + 4) / k)) + 200;
    scrollX_ = std::max(0, scrollX_);
    scrollY_ = std::max(0, scrollY_);
}

// The inverse of the sums in caretRect: from a window pixel to twips in the stack of pages. The
// page is still contained in y; hitTest splits it off.
void TextControl::viewPlace(int px, int py, int& x, long long& y) const
{
    const double k = pixelsPerTwip();
    y = static_cast<long long>(std::lround(py / k)) + scrollY_;
    x = static_cast<int>(std::lround(px / k)) + scrollX_ - kLeftPad;
}

std::size_t TextControl::hitTest(int px, int py)
{
    layout_->update();
    const PageSetup& pg = doc_.page();
    const int pageH = std::max(1, pg.height - pg.marginTop - pg.marginBottom);
    int x = 0;
    long long y = 0;
    viewPlace(px, py, x, y);
    // For y = 30000 and pages 14000 high this is page 2, counted from 0, and 2000 twips into it. A
    // point above the text counts as its top.
    const int page = static_cast<int>(std::max(0LL, y) / pageH);
    return layout_->positionAt(page, x, static_cast<int>(std::max(0LL, y) - static_cast<long long>(page) * pageH));
}

std::int32_t TextControl::charIndexAt(std::int32_t x, std::int32_t y)
{
    // The point comes in the screen's twips, as forms give coordinates, and not in those of the
    // document. It is made into pixels first; the zoom and the scroll place enter afterwards in
    // hitTest.
    const double tppX = forms::Screen().TwipsPerPixelX(), tppY = forms::Screen().TwipsPerPixelY();
    const int px = static_cast<int>(std::floor(x / tppX)), py = static_cast<int>(std::floor(y / tppY));
    if (x < 0 || y < 0 || px >= clientWidth() || py >= clientHeight())
        return -1;
    layout_->update();
    // Below the last line there is no character, while hitTest would answer with a near one; this
    // test keeps the two cases apart.
    if (std::lround(py / pixelsPerTwip()) + scrollY_ >= layout_->totalHeight())
        return -1;
    return static_cast<std::int32_t>(hitTest(px, py));
}

// ---------------------------------------------------------------- keys

void TextControl::moveCaret(std::size_t pos, bool extend)
{
    // Callers may pass a position past the end, as the right arrow does with caret_ + 1; it is cut
    // here. Extending leaves anchor_ where it is, so the selection grows or shrinks at the caret's
    // end.
    caret_ = std::min(pos, doc_.length());
    if (!extend)
        anchor_ = caret_;
    // A format chosen for typing belongs to the place where it was chosen and is given up when the
    // caret moves.
    pending_.reset();
    ensureCaretVisible();
    selectionChanged();
}

// Separators in front of the position are passed first, then the word: in "ab cd " it goes from 6
// to 3. At the start of a word it therefore reaches the one before.
std::size_t TextControl::wordLeft(std::size_t pos) const
{
    const std::u32string t = doc_.plainText32(0, pos);
    std::size_t i = pos;
    while (i > 0 && !isWordChar(t[i - 1]))
        --i;
    while (i > 0 && isWordChar(t[i - 1]))
        --i;
    return i;
}

std::size_t TextControl::wordRight(std::size_t pos) const
{
    const std::size_t total = doc_.length();
    // Looks at no more than 4096 characters, so a single jump is limited to that length and a long
    // text isn't copied for each key.
    const std::u32string t = doc_.plainText32(pos, std::min<std::size_t>(total - pos, 4096));
    std::size_t i = 0;
    while (i < t.size() && isWordChar(t[i]))
        ++i;
    // The separators behind the word are passed too, so the caret lands on the next word: in "ab
    // cd" from 0 to 4. A paragraph end stops it.
    while (i < t.size() && !isWordChar(t[i]) && t[i] != U'\n')
        ++i;
    return pos + i;
}

// Builds a fragment of one character in the current format and sends it through replaceSelection,
// so typing over a selection, overwriting and plain typing share one path.
void TextControl::typeChar(char32_t c)
{
    if (readOnly_)
        return;
    std::u32string s(1, c);
    CharFormat f = selectionFormat();
    // Overwriting is done by selecting the next character, which the edit then replaces. At the
    // end of a paragraph nothing is selected and the character is inserted.
    if (!insert_ && selLength() == 0) {
        // Overwrite takes the next character, never a paragraph end.
        const Document::Location loc = doc_.locate(caret_);
        if (loc.offset < doc_.paragraph(loc.para).text.size() && c != U'\n')
            anchor_ = caret_ + 1;
    }
    Document frag;
    frag.insertText(0, std::u32string_view(s), f);
    frag.applyParaFormat(0, 0, [&](ParaFormat& pf) { pf = doc_.paraFormatAt(static_cast<std::size_t>(selStart())); });
    // Marks the edit as typing, so that the following characters can join it. An overwritten
    // character is selected at this point and makes a step of its own; in insert mode typing over
    // a selection counts as typing too.
    replaceSelection(frag, insert_ || selLength() == 0);
}

// Editing keys check readOnly_ themselves, while moving and copying work in a read-only text as
// well. The first switch handles keys by their own meaning, and what it doesn't know goes on to
// the shortcuts with Ctrl below.
void TextControl::handleKey(std::int16_t key, std::int16_t shift)
{
    const bool sh = (shift & forms::vbShiftMask) != 0;
    const bool ctrl = (shift & forms::vbCtrlMask) != 0;
    layout_->update();
    const auto& lines = layout_->lines();
    switch (key) {
    case forms::vbKeyLeft:
        // Without Shift an existing selection is closed at the side of the arrow and the caret
        // isn't moved any further.
        if (!sh && selLength() > 0)
            moveCaret(static_cast<std::size_t>(selStart()), false);
        else
            moveCaret(ctrl ? wordLeft(caret_) : (caret_ > 0 ? caret_ - 1 : 0), sh);
        return;
    case forms::vbKeyRight:
        if (!sh && selLength() > 0)
            moveCaret(static_cast<std::size_t>(selStart() + selLength()), false);
        else
            moveCaret(ctrl ? wordRight(caret_) : caret_ + 1, sh);
        return;
    case forms::vbKeyUp:
    case forms::vbKeyDown:
    case forms::vbKeyPageUp:
    case forms::vbKeyPageDown: {
        if (lines.empty())
            return;
        const CaretPlace c = layout_->caret(caret_);
        long long step = key == forms::vbKeyUp ? -1 : key == forms::vbKeyDown ? 1 : 0;
        if (step == 0) {
            // A page counts 276 twips to the line, as the wheel and the scroll bar do. A window
            // 400 pixels high at zoom 100 is 6000 twips, so the caret goes 21 lines. At least one
            // line is moved.
            const long long visible = std::max(1LL, static_cast<long long>(clientHeight() / pixelsPerTwip() / 276));
            step = key == forms::vbKeyPageUp ? -visible : visible;
        }
        const long long target = std::clamp<long long>(static_cast<long long>(c.line) + step, 0,
                                                       static_cast<long long>(lines.size()) - 1);
        // The caret is already in the first or last line, so it goes to the very start or end of
        // the text.
        if (target == static_cast<long long>(c.line))
            moveCaret(step < 0 ? 0 : doc_.length(), sh);
        else
            moveCaret(layout_->positionInLine(static_cast<std::size_t>(target), c.x), sh);
        return;
    }
    case forms::vbKeyHome:
        if (ctrl || lines.empty()) {
            moveCaret(0, sh);
        } else {
            // Home goes to the start of the line as laid out, not of the paragraph.
            moveCaret(lines[layout_->caret(caret_).line].position, sh);
        }
        return;
    case forms::vbKeyEnd:
        if (ctrl || lines.empty()) {
            moveCaret(doc_.length(), sh);
        } else {
            const std::size_t li = layout_->caret(caret_).line;
            // A place further right than a line reaches, so that positionInLine answers with the
            // line's last position.
            moveCaret(layout_->positionInLine(li, 1 << 30), sh);
        }
        return;
    case forms::vbKeyBack:
        if (readOnly_)
            return;
        // With nothing selected, the character or word in front of the caret is selected first;
        // then one deletion serves both cases and undo brings the text back. At the start of the
        // text nothing happens.
        if (selLength() == 0 && caret_ > 0)
            anchor_ = ctrl ? wordLeft(caret_) : caret_ - 1;
        if (selLength() > 0)
            replaceSelection(Document{}, false);
        return;
    case forms::vbKeyDelete:
        if (readOnly_)
            return;
        if (sh) {
            clipboard(1);
            return;
        }
        if (selLength() == 0 && caret_ < doc_.length())
            anchor_ = ctrl ? wordRight(caret_) : caret_ + 1;
        if (selLength() > 0)
            replaceSelection(Document{}, false);
        return;
    case forms::vbKeyInsert:
        if (sh)
            clipboard(3);
        else if (ctrl)
            clipboard(2);
        else if (shift == 0)
            insert_ = !insert_;
        return;
    case forms::vbKeyReturn:
        // With Shift a line break inside the paragraph is typed, without it a new paragraph.
        if (!readOnly_)
            typeChar(sh ? U'\v' : U'\n');
        return;
    case forms::vbKeyTab:
        // In a table Tab goes to the next cell, Shift+Tab to the one before
        // (their text selected, as word processors do); Tab in the last cell
        // adds a row. Elsewhere it types a tab character.
        if (!ctrl && tableAtCaret() != 0) {
            tabToCell(sh);
            return;
        }
        if (!readOnly_ && !ctrl)
            typeChar(U'\t');
        return;
    default:
        break;
    }
    // Alt together with Ctrl is what AltGr sends on many keyboards, and its characters arrive by
    // WM_CHAR; taken as shortcuts they would cut or undo while a sign is being typed.
    if (!ctrl || (shift & forms::vbAltMask))
        return;
    switch (key) {
    case forms::vbKeyA: selectAll(); return;
    case forms::vbKeyC: clipboard(2); return;
    case forms::vbKeyX: clipboard(1); return;
    case forms::vbKeyV: clipboard(3); return;
    case forms::vbKeyZ: undo(); return;
    case forms::vbKeyY: redo(); return;
    // Switches to the opposite of the selection's present state, through userFormat, so that a key
    // formats the selection alone.
    case forms::vbKeyB: userFormat([this] { setFontBold(!fontBold()); }); return;
    case forms::vbKeyI: userFormat([this] { setFontItalic(!fontItalic()); }); return;
    case forms::vbKeyU: userFormat([this] { setFontUnderline(!fontUnderline()); }); return;
    default: return;
    }
}

// ---------------------------------------------------------------- messages

forms::LRESULT TextControl::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    // Keys arrive twice: WM_KEYDOWN for movement, editing keys and shortcuts, WM_CHAR for the
    // characters to type. Messages that the base class needs too, such as mouse and focus, are
    // passed on to it after the control's own work.
    switch (msg) {
    case forms::WM_KEYDOWN: {
        auto code = static_cast<std::int16_t>(wParam);
        const std::int16_t shift = currentShift();
        if (KeyDown)
            KeyDown(code, shift);
        // The handler has the code before the control does and may change it; a code set to 0 is
        // dropped.
        if (code != 0)
            handleKey(code, shift);
        return 0;
    }
    case forms::WM_CHAR: {
        auto ascii = static_cast<std::int16_t>(wParam);
        if (KeyPress)
            KeyPress(ascii);
        // KeyAscii is the character's byte in the ANSI code page (what the
        // handlers see and may replace): the text takes the character that
        // byte stands for, so a typed euro sign is U+20AC, not U+0080.
        const auto k = static_cast<std::uint16_t>(ascii);
        // Below 0x80 code page and Unicode agree. A value above 0xFF can't be a byte of the code
        // page and is taken as the character itself.
        const char32_t c = k < 0x80 ? char32_t(k)
                           : k <= 0xFF ? base::ansiToUnicode(static_cast<unsigned char>(k), base::ansiCodePage())
                                       : char32_t(k);
        // Control characters come as keys (Enter, Tab, Backspace), not as text.
        if (ascii != 0 && c >= 0x20 && (currentShift() & forms::vbCtrlMask) == 0)
            typeChar(c);
        return 0;
    }
    case forms::WM_KEYUP: {
        auto code = static_cast<std::int16_t>(wParam);
        if (KeyUp)
            KeyUp(code, currentShift());
        return 0;
    }
    case forms::WM_LBUTTONDOWN: {
        if (forms::GetFocus() != hWnd())
            forms::SetFocusTo(hWnd());
        // Shift and a click extend the selection, so in that case a placed picture isn't looked
        // for and the click goes to the text.
        const bool extend = (wParam & forms::MK_SHIFT) != 0;
        // A click on a placed picture makes it the current object.
        if (const std::int16_t n = extend ? 0 : placedPictureAt(forms::GET_X_LPARAM(lParam), forms::GET_Y_LPARAM(lParam))) {
            setCurrentObject(n);
            return CustomControl::WindowProc(msg, wParam, lParam);
        }
        moveCaret(hitTest(forms::GET_X_LPARAM(lParam), forms::GET_Y_LPARAM(lParam)), extend);
        selecting_ = true;
        // Keeps the mouse messages coming while a selection is dragged beyond the window; the
        // button's release gives them up again.
        SetCapture();
        return CustomControl::WindowProc(msg, wParam, lParam);
    }
    case forms::WM_MOUSEMOVE:
        // Asks for the held button as well as the flag, so that a release that went elsewhere
        // doesn't leave the selection following the mouse.
        if (selecting_ && (wParam & forms::MK_LBUTTON))
            moveCaret(hitTest(forms::GET_X_LPARAM(lParam), forms::GET_Y_LPARAM(lParam)), true);
        return CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_LBUTTONUP:
        selecting_ = false;
        if (hasCapture())
            ReleaseCapture();
        return CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_LBUTTONDBLCLK: {
        if (const std::int16_t n = placedPictureAt(forms::GET_X_LPARAM(lParam), forms::GET_Y_LPARAM(lParam))) {
            setCurrentObject(n);
            if (ImageActivated)
                ImageActivated(n);
            return CustomControl::WindowProc(msg, wParam, lParam);
        }
        const std::size_t at = hitTest(forms::GET_X_LPARAM(lParam), forms::GET_Y_LPARAM(lParam));
        // On a picture: the picture, before or behind the hit position, becomes the current object.
        for (const std::size_t p : {at, at > 0 ? at - 1 : at}) {
            // Selects one character at a time so that currentObject can say whether it is a
            // picture. If neither is one, the lines below set the selection anew.
            anchor_ = p;
            caret_ = std::min(p + 1, doc_.length());
            if (const std::int16_t n = currentObject(); n != 0) {
                selectionChanged();
                if (ImageActivated)
                    ImageActivated(n);
                return CustomControl::WindowProc(msg, wParam, lParam);
            }
        }
        // Starting one position further makes a click before a word's first letter find that word:
        // in "ab cd" a hit at 3 asks from 4 and gets 3, where asking from 3 would give 0.
        anchor_ = wordLeft(std::min(at + 1, doc_.length()));
        caret_ = anchor_;
        const std::u32string t = doc_.plainText32(anchor_, 4096);
        std::size_t i = 0;
        while (i < t.size() && isWordChar(t[i]))
            ++i;
        caret_ = anchor_ + i;
        selectionChanged();
        return CustomControl::WindowProc(msg, wParam, lParam);
    }
    case forms::WM_MOUSEWHEEL: {
        const auto delta = static_cast<std::int16_t>(forms::HIWORD(wParam));
        const int vorher = scrollY_;
        // A full notch is 120 and moves three lines of 276 twips. Turned towards the user the
        // delta is -120, so the view goes down by 828.
        scrollY_ = std::max(0, scrollY_ - delta / 120 * 3 * 276);
        Invalidate();
        if (scrollY_ != vorher && VScrolled)
            VScrolled();
        return 0;
    }
    case forms::WM_VSCROLL: {
        // Codes 0 and 1 move by a line, 2 and 3 by the height of the window, up and down in each
        // pair. Other codes leave the place as it is.
        const int code = static_cast<int>(forms::LOWORD(wParam));
        const int page = static_cast<int>(clientHeight() / pixelsPerTwip());
        if (code == 0)
            scrollY_ -= 276;
        else if (code == 1)
            scrollY_ += 276;
        else if (code == 2)
            scrollY_ -= page;
        else if (code == 3)
            scrollY_ += page;
        scrollY_ = std::max(0, scrollY_);
        Invalidate();
        if (VScrolled)
            VScrolled();
        return 0;
    }
    case forms::WM_SETFOCUS:
        focused_ = true;
        Invalidate();
        return CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_KILLFOCUS:
        focused_ = false;
        Invalidate();
        return CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_SIZE:
        // A smaller window may leave the caret outside, so the view follows it.
        ensureCaretVisible();
        Invalidate();
        return 0;
    case msgHeaderOrFooter:
        return activePart_;
    case msgObjectInfo:
        // The second parameter is the address of the caller's buffer, which objectInfo gets as
        // bytes; the answer is 1 or 0.
        return objectInfo(static_cast<std::int32_t>(wParam), reinterpret_cast<std::uint8_t*>(lParam)) ? 1 : 0;
    case msgLineCount:
        layout_->update();
        return static_cast<forms::LRESULT>(layout_->lines().size());
    case msgLineStart:
        layout_->update();
        return static_cast<forms::LRESULT>(layout_->lineStart(static_cast<std::size_t>(wParam)));
    case msgFontStep:
        stepFontSize(wParam != 0);
        return 0;
    case msgSetPrinter: {
        // "device,driver,port": the device name is what the layout needs.
        const char* printerText = reinterpret_cast<const char*>(lParam);
        // A null pointer counts as an empty name.
        std::string device = printerText ? printerText : "";
        const std::size_t comma = device.find(',');
        if (comma != std::string::npos)
            device.resize(comma);
        setPrinter(device);
        return 1;
    }
    default:
        return CustomControl::WindowProc(msg, wParam, lParam);
    }
}

// ------------------------------------------------------------------ painting

void TextControl::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&)
{
    // Nothing is drawn while updates are locked; refresh asks for a repaint when the lock ends.
    if (locked_)
        return;
    layout_->update();
    const int w = clientWidth(), h = clientHeight();
    canvas.fillRect(gfx::Rect{0, 0, w, h}, gfx::solidBrush(gfx::resolveColor(BackColor())));
    const PageSetup& pg = doc_.page();
    const int pageH = std::max(1, pg.height - pg.marginTop - pg.marginBottom);
    const int saved = canvas.saveDC();
    canvas.setMapMode(gfx::MapMode::Anisotropic);
    // The factor 100 stands here so that the zoom can stay a whole per cent in the line below. At
    // 150 the ratio is 96 * 150 / 144000 = 0.1 pixel per twip, the same as pixelsPerTwip gives.
    canvas.setWindowExt({1440 * 100, 1440 * 100});
    canvas.setViewportExt({kScreenDpi * zoom_, kScreenDpi * zoom_});
    // Moves the scrolled place to the window's corner, so that the drawing below uses the text's
    // own twips. Unscrolled, the text begins kLeftPad to the right of the edge.
    canvas.setWindowOrg({scrollX_ - kLeftPad, scrollY_});
    canvas.setViewportOrg({0, 0});
    const double k = pixelsPerTwip();
    const long long top = scrollY_, bottom = scrollY_ + static_cast<long long>(h / k) + 1;
    // Only the pages that the window touches are drawn. The extra twip in bottom covers what the
    // cast cuts off.
    const int firstPage = static_cast<int>(top / pageH);
    const int lastPage = std::min(layout_->pageCount() - 1, static_cast<int>(bottom / pageH));
    PaintOptions o;
    o.selStart = static_cast<std::size_t>(selStart());
    o.selLength = static_cast<std::size_t>(selLength());
    o.controlChars = controlChars_;
    o.placedSelected = currentPlacedIndex();
    o.tableGrid = tableGrid_;
    const int areaW = pg.width - pg.marginLeft - pg.marginRight;
    for (int p = firstPage; p <= lastPage; ++p) {
        layout_->paintPage(canvas, p, 0, p * pageH, o);
        if (p + 1 < layout_->pageCount()) {
            // The line stands between two pages; the last one has none behind it.
            canvas.selectPen(gfx::makePen(2, 0, 0x808080));
            canvas.moveTo(0, (p + 1) * pageH);
            canvas.lineTo(areaW, (p + 1) * pageH);
        }
    }
    // The caret is a line of the canvas, drawn after the text so that the text doesn't cover it,
    // and shown only while the control has the focus.
    if (focused_) {
        const CaretPlace c = layout_->caret(caret_);
        canvas.selectPen(gfx::makePen(0, 0, 0));
        canvas.moveTo(c.x, c.page * pageH + c.top);
        canvas.lineTo(c.x, c.page * pageH + c.top + c.height);
    }
    canvas.restoreDC(saved);
}

// ------------------------------------------------------------ dispatch table

namespace {
using V = base::Variant;
using TC = TextControl;
base::Variant b(bool v) { return V(v); }
} // namespace

const std::vector<TextControl::Member>& TextControl::dispatchTable()
{
    // Each member has its number, a name for readers, and up to three functions: reading, writing
    // and calling. The missing ones tell property, setProperty and invoke what isn't allowed. An
    // entry that can be read but has neither writer nor call accepts a value and merely keeps it.
    // The table is built on first use and stays unchanged, so pointers into it remain valid.
    static const std::vector<Member> table = {
        {2, "format applies to the selection", [](const TC& c, int) { return b(c.formatSelection()); },
         [](TC& c, const V& v, int) { c.setFormatSelection(v.numberValue() != 0); }, nullptr},
        {6, "bold", [](const TC& c, int) { return b(c.fontBold()); },
         [](TC& c, const V& v, int) { c.setFontBold(v.numberValue() != 0); }, nullptr},
        {7, "italic", [](const TC& c, int) { return b(c.fontItalic()); },
         [](TC& c, const V& v, int) { c.setFontItalic(v.numberValue() != 0); }, nullptr},
        {8, "font name", [](const TC& c, int) { return V(c.fontName()); },
         [](TC& c, const V& v, int) { c.setFontName(v.stringValue()); }, nullptr},
        {9, "font size", [](const TC& c, int) { return V(static_cast<std::int16_t>(std::lround(c.fontSize()))); },
         [](TC& c, const V& v, int) { c.setFontSize(v.numberValue()); }, nullptr},
        {10, "strike-through", [](const TC& c, int) { return b(c.fontStrikethru()); },
         [](TC& c, const V& v, int) { c.setFontStrikethru(v.numberValue() != 0); }, nullptr},
        {11, "underline", [](const TC& c, int) { return b(c.fontUnderline()); },
         [](TC& c, const V& v, int) { c.setFontUnderline(v.numberValue() != 0); }, nullptr},
        {12, "page width", [](const TC& c, int) { return V(c.page().width); },
         [](TC& c, const V& v, int) { PageSetup p = c.page(); p.width = toLong(v); c.setPage(p); }, nullptr},
        {13, "page height", [](const TC& c, int) { return V(c.page().height); },
         [](TC& c, const V& v, int) { PageSetup p = c.page(); p.height = toLong(v); c.setPage(p); }, nullptr},
        {4, "preview option", [](const TC& c, int) { return c.keptValue(4); }, nullptr, nullptr},
        {14, "page layout option", [](const TC& c, int) { return c.keptValue(14); }, nullptr, nullptr},
        {115, "table grid lines shown", [](const TC& c, int) { return b(c.tableGrid_); },
         [](TC& c, const V& v, int) {
             // Only the drawing depends on it: OnPaint passes the flag on with its options, so a
             // repaint is enough and the layout stays.
             c.tableGrid_ = v.numberValue() != 0;
             c.Invalidate();
         },
         nullptr},
        {36, "language of the control's own texts", [](const TC& c, int) { return c.keptValue(36); }, nullptr,
         nullptr},
        {135, "resource file of the control's own texts", [](const TC& c, int) { return c.keptValue(135); },
         nullptr, nullptr},
        {15, "plain text", [](const TC& c, int) { return V(c.text()); },
         [](TC& c, const V& v, int) { c.setText(v.stringValue()); }, nullptr},
        {16, "alignment", [](const TC& c, int) { return V(c.alignment()); },
         [](TC& c, const V& v, int) { c.setAlignment(static_cast<std::int16_t>(toLong(v))); }, nullptr},
        {17, "frame distance", [](const TC& c, int) { return V(c.paragraphValue(17)); },
         [](TC& c, const V& v, int) { c.setParagraphValue(17, toLong(v)); }, nullptr},
        {18, "frame line width", [](const TC& c, int) { return V(c.paragraphValue(18)); },
         [](TC& c, const V& v, int) { c.setParagraphValue(18, toLong(v)); }, nullptr},
        {19, "frame style", [](const TC& c, int) { return V(c.paragraphValue(19)); },
         [](TC& c, const V& v, int) { c.setParagraphValue(19, toLong(v)); }, nullptr},
        {22, "left margin", [](const TC& c, int) { return V(c.page().marginLeft); },
         [](TC& c, const V& v, int) { PageSetup p = c.page(); p.marginLeft = toLong(v); c.setPage(p); }, nullptr},
        {23, "top margin", [](const TC& c, int) { return V(c.page().marginTop); },
         [](TC& c, const V& v, int) { PageSetup p = c.page(); p.marginTop = toLong(v); c.setPage(p); }, nullptr},
        {24, "right margin", [](const TC& c, int) { return V(c.page().marginRight); },
         [](TC& c, const V& v, int) { PageSetup p = c.page(); p.marginRight = toLong(v); c.setPage(p); }, nullptr},
        {25, "bottom margin", [](const TC& c, int) { return V(c.page().marginBottom); },
         [](TC& c, const V& v, int) { PageSetup p = c.page(); p.marginBottom = toLong(v); c.setPage(p); }, nullptr},
        {26, "print device", [](const TC& c, int) { return V(c.printDevice()); },
         [](TC& c, const V& v, int) { c.setPrintDevice(toLong(v)); }, nullptr},
        {27, "control characters shown", [](const TC& c, int) { return b(c.controlChars()); },
         [](TC& c, const V& v, int) { c.setControlChars(v.numberValue() != 0); }, nullptr},
        {29, "insert mode", [](const TC& c, int) { return b(c.insertMode()); },
         [](TC& c, const V& v, int) { c.setInsertMode(v.numberValue() != 0); }, nullptr},
        {30, "selection length", [](const TC& c, int) { return V(c.selLength()); },
         [](TC& c, const V& v, int) { c.setSelLength(toLong(v)); }, nullptr},
        {31, "selection start", [](const TC& c, int) { return V(c.selStart()); },
         [](TC& c, const V& v, int) { c.setSelStart(toLong(v)); }, nullptr},
        {32, "selected text", [](const TC& c, int) { return V(c.selText()); },
         [](TC& c, const V& v, int) { c.setSelText(v.stringValue()); }, nullptr},
        {37, "view mode", [](const TC& c, int) { return V(c.viewMode()); },
         [](TC& c, const V& v, int) { c.setViewMode(toLong(v)); }, nullptr},
        {39, "zoom", [](const TC& c, int) { return V(c.zoom()); },
         [](TC& c, const V& v, int) { c.setZoom(static_cast<std::int16_t>(toLong(v))); }, nullptr},
        {44, "current tab stop", [](const TC& c, int) { return V(c.currentTab()); },
         [](TC& c, const V& v, int) { c.setCurrentTab(static_cast<std::int16_t>(toLong(v))); }, nullptr},
        {46, "tab stop position", [](const TC& c, int) { return V(c.tabPosition()); },
         [](TC& c, const V& v, int) { c.setTabPosition(toLong(v)); }, nullptr},
        {53, "line spacing", [](const TC& c, int) { return V(c.paragraphValue(53)); },
         [](TC& c, const V& v, int) { c.setParagraphValue(53, toLong(v)); }, nullptr},
        {55, "status bar", [](const TC& c, int) { return V(c.statusBar() ? c.statusBar()->hWnd() : 0); },
         [](TC& c, const V& v, int) {
             // A handle that isn't a status bar's gives null in the cast, which takes the present
             // bar off. Ruler and button bar work the same way.
             c.setStatusBar(dynamic_cast<StatusBar*>(forms::fromHandle(static_cast<forms::HWND>(toLong(v)))));
         },
         nullptr},
        {56, "ruler", [](const TC& c, int) { return c.keptValue(56); },
         [](TC& c, const V& v, int) {
             c.setRuler(dynamic_cast<Ruler*>(forms::fromHandle(static_cast<forms::HWND>(toLong(v)))));
         },
         nullptr},
        {57, "button bar", [](const TC& c, int) { return c.keptValue(57); },
         [](TC& c, const V& v, int) {
             c.setButtonBar(dynamic_cast<ButtonBar*>(forms::fromHandle(static_cast<forms::HWND>(toLong(v)))));
         },
         nullptr},
        {65, "read-only", [](const TC& c, int) { return b(c.readOnly()); },
         [](TC& c, const V& v, int) { c.setReadOnly(v.numberValue() != 0); }, nullptr},
        {68, "undo kind", [](const TC& c, int) { return V(c.undoKind()); }, nullptr,
         nullptr},
        {69, "redo kind", [](const TC& c, int) { return V(c.redoKind()); }, nullptr,
         nullptr},
        {70, "page count", [](const TC& c, int) { return V(const_cast<TC&>(c).pageCount()); }, nullptr, nullptr},
        {75, "left indent", [](const TC& c, int) { return V(c.indentLeft()); },
         [](TC& c, const V& v, int) { c.setIndentLeft(toLong(v)); }, nullptr},
        {76, "right indent", [](const TC& c, int) { return V(c.indentRight()); },
         [](TC& c, const V& v, int) { c.setIndentRight(toLong(v)); }, nullptr},
        {77, "first-line indent", [](const TC& c, int) { return V(c.paragraphValue(77)); },
         [](TC& c, const V& v, int) { c.setParagraphValue(77, toLong(v)); }, nullptr},
        {78, "space before", [](const TC& c, int) { return V(c.paragraphValue(78)); },
         [](TC& c, const V& v, int) { c.setParagraphValue(78, toLong(v)); }, nullptr},
        {79, "space after", [](const TC& c, int) { return V(c.paragraphValue(79)); },
         [](TC& c, const V& v, int) { c.setParagraphValue(79, toLong(v)); }, nullptr},
        {80, "text background colour", [](const TC& c, int) { return V(c.textBackColor()); },
         [](TC& c, const V& v, int) { c.setTextBackColor(toLong(v)); }, nullptr},
        {40, "current field", [](const TC& c, int) { return V(c.currentField()); },
         [](TC& c, const V& v, int) { c.setCurrentField(static_cast<std::int16_t>(toLong(v))); }, nullptr},
        {41, "field option", [](const TC& c, int) { return c.keptValue(41); }, nullptr, nullptr},
        {21, "text area option", [](const TC& c, int) { return c.keptValue(21); }, nullptr, nullptr},
        {136, "field settings", [](const TC& c, int) { return c.keptValue(136); }, nullptr, nullptr},
        {43, "field text", [](const TC& c, int) { return V(c.fieldText()); },
         [](TC& c, const V& v, int) { c.setFieldText(v.stringValue()); }, nullptr},
        {73, "field start", [](const TC& c, int) { return V(c.fieldStart()); }, nullptr, nullptr},
        {74, "field end", [](const TC& c, int) { return V(c.fieldEnd()); }, nullptr, nullptr},
        {95, "insert field", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             // The number of arguments is checked before one is read; an entry that needs
             // arguments raises 449 when they are missing.
             if (a.empty())
                 base::raiseError(449, c.Name());
             return b(c.insertField(a[0].stringValue()));
         }},
        {96, "delete field", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             // Without an argument the text goes with the field; a 0 takes off the mark alone.
             c.deleteField(a.empty() || a[0].numberValue() != 0);
             return V();
         }},
        {124, "field kind", [](const TC& c, int i) { return V(c.field(static_cast<std::int16_t>(i)).kind); },
         [](TC& c, const V& v, int i) { c.field(static_cast<std::int16_t>(i)).kind = static_cast<std::int16_t>(toLong(v)); },
         nullptr},
        {125, "next field", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             return V(c.nextField(static_cast<std::int16_t>(a.empty() ? 0 : toLong(a[0]))));
         }},
        {126, "field data", [](const TC& c, int i) { return V(c.fieldData(static_cast<std::int16_t>(i))); },
         [](TC& c, const V& v, int i) { c.setFieldData(static_cast<std::int16_t>(i), v.stringValue()); }, nullptr},
        {144, "page number mode", [](const TC& c, int i) { return V(c.field(static_cast<std::int16_t>(i)).pageMode); },
         [](TC& c, const V& v, int i) {
             c.field(static_cast<std::int16_t>(i)).pageMode = toLong(v);
             // The page number takes the field's place only when a page is painted for printing,
             // so the text and its layout stay as they are.
             c.Invalidate();
         },
         nullptr},
        {130, "find", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             if (a.empty())
                 base::raiseError(449, c.Name());
             // Left-out arguments mean: from the start of the selection, and with the option
             // findNoMessage.
             return V(c.find(a[0].stringValue(), a.size() > 1 ? toLong(a[1]) : -1,
                             a.size() > 2 ? toLong(a[2]) : TextControl::findNoMessage));
         }},
        {137, "activate part", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) { return b(c.activatePart(a.empty() ? 16 : toLong(a[0]))); }},
        {138, "select part", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) { return b(c.selectPart(a.empty() ? 16 : toLong(a[0]))); }},
        {140, "parts present", [](const TC& c, int) { return V(c.headerFooterParts()); },
         [](TC& c, const V& v, int) { c.setHeaderFooterParts(toLong(v)); }, nullptr},
        {141, "part distance", [](const TC& c, int i) { return V(c.partDistance(i)); },
         [](TC& c, const V& v, int i) { c.setPartDistance(i, toLong(v)); }, nullptr},
        {83, "print page", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             if (a.empty())
                 base::raiseError(449, c.Name());
             c.printPageOnDevice(toLong(a[0]));
             return V();
         }},
        {97, "insert a picture as a character", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             // (kind, file, text position, scale 1, scale 2, ...): kind 0 is a picture file.
             if (a.size() < 5)
                 base::raiseError(449, c.Name());
             if (toLong(a[0]) != 0)
                 base::raiseError(5, c.Name() + ".ObjectInsertAsChar");
             return b(c.insertPictureFile(a[1].stringValue(), toLong(a[2]), toLong(a[3]), toLong(a[4])));
         }},
        {98, "insert a picture at a page position", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             // (kind, file, x, y, scale 1, scale 2, 0, value 8, value 9, text
             // flow, distance left, top, right, bottom): kind 0 is a picture file.
             if (a.size() < 6)
                 base::raiseError(449, c.Name());
             if (toLong(a[0]) != 0)
                 base::raiseError(5, c.Name() + ".ObjectInsertFixed");
             // Reads an argument that may be missing at the end of the list. Without a tenth one
             // the text flow is 3, and distances not given are 0.
             auto at = [&](std::size_t i, std::int32_t otherwise) { return a.size() > i ? toLong(a[i]) : otherwise; };
             return b(c.insertPlacedPictureFile(a[1].stringValue(), toLong(a[2]), toLong(a[3]), toLong(a[4]),
                                                toLong(a[5]), at(9, 3), {at(10, 0), at(11, 0), at(12, 0), at(13, 0)}));
         }},
        {20, "picture place option", [](const TC& c, int) { return c.keptValue(20); }, nullptr, nullptr},
        {99, "load a file into the document", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             // (file name, 0, format, into the selection)
             if (a.size() < 3)
                 base::raiseError(449, c.Name());
             // The second argument isn't used; format and target are the third and fourth. Without
             // a fourth the file replaces the document.
             c.loadFile(a[0].stringValue(), static_cast<std::int16_t>(toLong(a[2])), a.size() > 3 && a[3].numberValue() != 0);
             return V();
         }},
        {54, "current object", [](const TC& c, int) { return V(c.currentObject()); },
         [](TC& c, const V& v, int) { c.setCurrentObject(static_cast<std::int16_t>(toLong(v))); }, nullptr},
        {58, "object scale 1", [](const TC& c, int) { return V(c.objectScale(1)); },
         [](TC& c, const V& v, int) { c.setObjectScale(1, toLong(v)); }, nullptr},
        {59, "object scale 2", [](const TC& c, int) { return V(c.objectScale(2)); },
         [](TC& c, const V& v, int) { c.setObjectScale(2, toLong(v)); }, nullptr},
        {51, "picture file filter", [](const TC&, int) { return V(TextControl::pictureFilter()); }, nullptr, nullptr},
        {87, "undo", nullptr, nullptr, [](TC& c, const std::vector<V>&) { c.undo(); return V(); }},
        {88, "redo", nullptr, nullptr, [](TC& c, const std::vector<V>&) { c.redo(); return V(); }},
        {90, "clipboard", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             // A missing action becomes 0, which clipboard refuses with its error.
             c.clipboard(static_cast<std::int16_t>(a.empty() ? 0 : toLong(a[0])));
             return V();
         }},
        {123, "underline style", [](const TC& c, int) { return V(c.underlineStyle()); },
         [](TC& c, const V& v, int) { c.setUnderlineStyle(static_cast<std::int16_t>(toLong(v))); }, nullptr},
        {127, "load", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             if (a.size() < 2)
                 base::raiseError(449, c.Name());
             c.load(a[0].stringValue(), toLong(a[1]), a.size() > 2 && a[2].numberValue() != 0);
             return V();
         }},
        {128, "save", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             if (a.empty())
                 base::raiseError(449, c.Name());
             return V(c.save(toLong(a[0]), a.size() > 1 && a[1].numberValue() != 0));
         }},
        {149, "print", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             if (a.size() < 4)
                 base::raiseError(449, c.Name());
             c.print(a[0].stringValue(), toLong(a[1]), toLong(a[2]), toLong(a[3]));
             return V();
         }},
        {148, "character index at a point", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             if (a.size() < 2)
                 base::raiseError(449, c.Name());
             return V(c.charIndexAt(toLong(a[0]), toLong(a[1])));
         }},
        {150, "window-update lock", [](const TC& c, int) { return b(c.updateLocked()); },
         [](TC& c, const V& v, int) { c.setUpdateLocked(v.numberValue() != 0); }, nullptr},
        {153, "bullet attribute set", [](const TC& c, int i) { return c.listValue(153, i); },
         [](TC& c, const V& v, int i) { c.setListValue(153, i, v); }, nullptr},
        {154, "number attribute set", [](const TC& c, int i) { return c.listValue(154, i); },
         [](TC& c, const V& v, int i) { c.setListValue(154, i, v); }, nullptr},
        {155, "attribute set kind", [](const TC& c, int) { return V(c.listKind()); },
         [](TC& c, const V& v, int) { c.setListSelector(toLong(v)); }, nullptr},
        {157, "save as text", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             // Differs from the save member in its default: without an argument the whole document
             // is given as RTF.
             return V(c.save(a.empty() ? fmtRtf : toLong(a[0]), a.size() > 1 && a[1].numberValue() != 0));
         }},
        {108, "insert table", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             if (a.size() < 2)
                 base::raiseError(449, c.Name());
             // Arguments left out are passed as -1 for the third and 0 for the fourth.
             return V(c.insertTable(toLong(a[0]), toLong(a[1]), a.size() > 2 ? toLong(a[2]) : -1,
                                    a.size() > 3 ? toLong(a[3]) : 0));
         }},
        {109, "delete table rows", nullptr, nullptr,
         [](TC& c, const std::vector<V>&) { return b(c.deleteTableRows()); }},
        {158, "delete table columns", nullptr, nullptr,
         [](TC& c, const std::vector<V>&) { return b(c.deleteTableColumns()); }},
        {110, "can insert table", [](const TC& c, int) { return b(c.canInsertTable()); }, nullptr, nullptr},
        {111, "can delete table columns", [](const TC& c, int) { return b(c.canDeleteTableColumns()); }, nullptr,
         nullptr},
        {162, "can insert a table column", [](const TC& c, int) { return b(c.canInsertTableColumn()); }, nullptr,
         nullptr},
        {163, "can insert a table row", [](const TC& c, int) { return b(c.canInsertTableRow()); }, nullptr, nullptr},
        {159, "insert table rows", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             // (1 above / 2 below the caret's row, count)
             if (a.empty())
                 base::raiseError(449, c.Name());
             return b(c.insertTableRows(toLong(a[0]), a.size() > 1 ? toLong(a[1]) : 1));
         }},
        {160, "insert a table column", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             // (1 left / 2 right of the caret's column)
             if (a.empty())
                 base::raiseError(449, c.Name());
             return b(c.insertTableColumn(toLong(a[0])));
         }},
        {84, "paragraph dialog", nullptr, nullptr, [](TC& c, const std::vector<V>&) { return b(c.paragraphDialog()); }},
        {151, "selection can be cut or copied", [](const TC& c, int) { return b(c.canCopy()); }, nullptr, nullptr},
        {152, "clipboard can be pasted", [](const TC& c, int) { return b(c.canPaste()); }, nullptr, nullptr},
        {161, "can delete table rows", [](const TC& c, int) { return b(c.canDeleteTableRows()); }, nullptr, nullptr},
        {117, "table columns", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             if (a.empty())
                 base::raiseError(449, c.Name());
             return V(c.tableColumns(toLong(a[0])));
         }},
        {118, "table rows", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             if (a.empty())
                 base::raiseError(449, c.Name());
             return V(c.tableRows(toLong(a[0])));
         }},
        // Cell members take (table, row, column); a further argument sets.
        {119, "cell text", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             if (a.size() < 3)
                 base::raiseError(449, c.Name());
             if (a.size() > 3) {
                 c.setCellText(toLong(a[0]), toLong(a[1]), toLong(a[2]), a[3].stringValue());
                 return V();
             }
             return V(c.cellText(toLong(a[0]), toLong(a[1]), toLong(a[2])));
         }},
        {129, "cell attribute", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             if (a.size() < 4)
                 base::raiseError(449, c.Name());
             if (a.size() > 4) {
                 c.setCellAttribute(toLong(a[0]), toLong(a[1]), toLong(a[2]), toLong(a[3]), toLong(a[4]));
                 return V();
             }
             return V(c.cellAttribute(toLong(a[0]), toLong(a[1]), toLong(a[2]), toLong(a[3])));
         }},
        {132, "cell start", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             if (a.size() < 3)
                 base::raiseError(449, c.Name());
             return V(c.cellStart(toLong(a[0]), toLong(a[1]), toLong(a[2])));
         }},
        {133, "cell length", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             if (a.size() < 3)
                 base::raiseError(449, c.Name());
             return V(c.cellLength(toLong(a[0]), toLong(a[1]), toLong(a[2])));
         }},
        // The enumeration takes the continuation and answers the table's id;
        // the next continuation is the one given plus 1 (0 after the last).
        {131, "next table", nullptr, nullptr,
         [](TC& c, const std::vector<V>& a) {
             std::int32_t cont = a.empty() ? 0 : toLong(a[0]);
             // An argument that is missing starts the enumeration at 0.
             return V(c.nextTable(cont));
         }},
        {120, "table at the caret", [](const TC& c, int) { return V(c.tableAtCaret()); }, nullptr, nullptr},
        {121, "table column at the caret", [](const TC& c, int) { return V(c.tableColumnAtCaret()); }, nullptr,
         nullptr},
        {122, "table row at the caret", [](const TC& c, int) { return V(c.tableRowAtCaret()); }, nullptr, nullptr},
        {-513, "text colour", [](const TC& c, int) { return V(c.textColor()); },
         [](TC& c, const V& v, int) { c.setTextColor(toLong(v)); }, nullptr},
        {-550, "refresh", nullptr, nullptr, [](TC& c, const std::vector<V>&) { c.refresh(); return V(); }},
    };
    return table;
}

namespace {
const TextControl::Member* findMember(int dispid)
{
    // A plain search from the top, so of two entries with the same number the first would count.
    // Null means that the number isn't known.
    for (const TextControl::Member& m : TextControl::dispatchTable())
        if (m.dispid == dispid)
            return &m;
    return nullptr;
}
} // namespace

base::Variant TextControl::keptValue(int dispid) const
{
    for (const auto& [id, v] : kept_)
        if (id == dispid)
            return v;
    // A value nobody has set yet reads as the number 0.
    return base::Variant(std::int32_t(0));
}

base::Variant TextControl::property(int dispid, int index) const
{
    const Member* m = findMember(dispid);
    // A member that can only be called has no reader and gives the same error as an unknown
    // number.
    if (!m || !m->get)
        base::raiseError(438, Name());
    return m->get(*this, index);
}

// An unknown number raises an error. With a writer in the table, the value goes to it and takes
// effect. Without one, a readable entry just stores the value through keep, and a method is
// refused.
void TextControl::setProperty(int dispid, const base::Variant& value, int index)
{
    const Member* m = findMember(dispid);
    if (!m)
        base::raiseError(438, Name());
    if (!m->set) {
        if (m->call || !m->get)
            base::raiseError(438, Name());
        keep(dispid, value);
        return;
    }
    // The readers of these two answer from the kept values, not from the attached object, so the
    // handle is stored before it is used.
    if (dispid == 56 || dispid == 57)
        keep(dispid, value); // the handle reads back as given
    m->set(*this, value, index);
}

void TextControl::keep(int dispid, const base::Variant& value)
{
    // A value only the bought control knew: kept, so that reading gives it back.
    for (auto& [id, v] : kept_)
        if (id == dispid) {
            v = value;
            return;
        }
    kept_.emplace_back(dispid, value);
}

base::Variant TextControl::invoke(int dispid, const std::vector<base::Variant>& args)
{
    const Member* m = findMember(dispid);
    // Members without a call function are properties and can't be invoked; the number of arguments
    // is left to the entry itself.
    if (!m || !m->call)
        base::raiseError(438, Name());
    return m->call(*this, args);
}

} // namespace wordproc
