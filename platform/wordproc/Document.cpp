// The document model: run bookkeeping for edits and fragments. Every edit
// works on paragraph offsets found by locate(); the run lists are rebuilt
// through normalize(), which restores invariant 2 of the header.
#include "platform/wordproc/Document.h"

#include "platform/wordproc/Picture.h"

#include "platform/base/Strings.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace wordproc {

namespace {
// Shared by all documents of the process, so no two touch() calls draw the same number, whichever
// document they serve. It starts at 1, so 0 is not handed out.
std::atomic<std::uint64_t> nextRevision{1};

// Splits the runs of p at offset: afterwards a run boundary lies there.
void splitRunsAt(std::vector<Run>& runs, std::size_t offset)
{
    // Runs of 5 and 4 split at 7: the first run ends at 5, so the second is cut into 2 and 2. An
    // offset at or behind the end of the runs changes nothing. The two halves have the same format
    // until the caller changes one; normalize() would merge them again.
    std::size_t at = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (at == offset)
            return;
        if (at + runs[i].length > offset) {
            Run second{static_cast<std::uint32_t>(at + runs[i].length - offset), runs[i].format};
            runs[i].length = static_cast<std::uint32_t>(offset - at);
            runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, second);
            return;
        }
        at += runs[i].length;
    }
}
} // namespace

// Slots whose position is 0 or less count as unset and are left out, so the result may be shorter
// than the slot table, or empty.
std::vector<TabStop> ParaFormat::sortedTabs() const
{
    std::vector<TabStop> out;
    for (const TabStop& t : tabs)
        if (t.pos > 0)
            out.push_back(t);
    std::sort(out.begin(), out.end(), [](const TabStop& a, const TabStop& b) { return a.pos < b.pos; });
    return out;
}

// Both "\r\n" and a lone "\r" become one "\n": "a\r\n\rb" gives "a\n\nb". The result can therefore
// be shorter than the input, which matters to callers that count characters.
std::u32string normalizeLineEnds(std::u32string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r') {
            out.push_back(U'\n');
            if (i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Format 0 is the default format and there is at least one paragraph from the start. length(),
// locate() and the append methods rely on that paragraph and don't check for an empty list.
Document::Document()
{
    formats_.push_back(CharFormat{});
    paras_.emplace_back();
    touch(paras_.back());
}

// Called after a change to a paragraph's content or format, so that a differing revision tells
// that the paragraph has changed. Relaxed order is enough because only the distinctness of the
// numbers counts, not their order against other memory.
void Document::touch(Paragraph& p)
{
    p.revision = nextRevision.fetch_add(1, std::memory_order_relaxed);
}

// Drops empty runs and merges neighbours of one format: lengths 3, 0, 2 with formats A, B, A
// become a single run of 5. It compares table indices, which works because intern() hands out the
// existing index for an equal format.
void Document::normalize(Paragraph& p)
{
    std::vector<Run> out;
    out.reserve(p.runs.size());
    for (const Run& r : p.runs) {
        if (r.length == 0)
            continue;
        if (!out.empty() && out.back().format == r.format)
            out.back().length += r.length;
        else
            out.push_back(r);
    }
    p.runs = std::move(out);
}

// Each paragraph but the last is followed by a mark that counts as one character: "ab" and "c"
// make 2 + 1 + 1 = 4. With no paragraph at all the subtraction would wrap.
std::size_t Document::length() const
{
    std::size_t n = paras_.size() - 1;
    for (const Paragraph& p : paras_)
        n += p.text.size();
    return n;
}

// A position at the end of a paragraph's text belongs to that paragraph, and the one behind its
// mark to the next. With "ab" and "c", position 2 gives {0, 2} and position 3 gives {1, 0}.
Document::Location Document::locate(std::size_t pos) const
{
    for (std::size_t i = 0; i < paras_.size(); ++i) {
        const std::size_t len = paras_[i].text.size();
        if (pos <= len)
            return {i, pos};
        // The extra 1 steps over the paragraph mark. The test above guarantees pos > len, so the
        // subtraction can't wrap.
        pos -= len + 1;
    }
    // Positions behind the end land on the end of the text, so callers may pass one without
    // clamping it first.
    return {paras_.size() - 1, paras_.back().text.size()};
}

// Inverse of locate() for offset 0. With i equal to the number of paragraphs the result is
// length() + 1, one behind the last valid position; removeParagraphs() and insertTable() treat
// that case on their own.
std::size_t Document::paragraphStart(std::size_t i) const
{
    std::size_t pos = 0;
    for (std::size_t k = 0; k < i && k < paras_.size(); ++k)
        pos += paras_[k].text.size() + 1;
    return pos;
}

std::u32string Document::plainText32(std::size_t pos, std::size_t count) const
{
    std::u32string out;
    const std::size_t total = length();
    if (pos >= total)
        return out;
    // Comparing with what is left, rather than adding pos and count, keeps a huge count such as
    // npos from overflowing.
    count = std::min(count, total - pos);
    Location loc = locate(pos);
    std::size_t i = loc.para, off = loc.offset;
    while (count > 0 && i < paras_.size()) {
        const std::u32string& t = paras_[i].text;
        const std::size_t take = std::min(count, t.size() - off);
        out.append(t, off, take);
        count -= take;
        // Characters still wanted after the paragraph's text mean that its mark is inside the
        // range. In the last paragraph count has reached 0 here, because it was cut to the length
        // of the text.
        if (count > 0) {
            out.push_back(U'\n');
            --count;
        }
        ++i;
        off = 0;
    }
    return out;
}

// pos and count are in code points, not in bytes of the result.
std::string Document::plainText(std::size_t pos, std::size_t count) const
{
    return base::fromCodePoints(plainText32(pos, count));
}

// Text typed at an offset continues the format to its left. With runs of 3 (A) and 2 (B), offset 3
// still gives A and offset 4 gives B. A paragraph without text answers with the format of its
// mark.
std::uint32_t Document::formatIndexAt(const Paragraph& p, std::size_t offset) const
{
    if (p.runs.empty())
        return p.endFormat;
    std::size_t at = 0;
    for (const Run& r : p.runs) {
        // The character before offset decides; at offset 0 the first one.
        if (offset == 0 || at + r.length >= offset)
            return r.format;
        at += r.length;
    }
    return p.runs.back().format;
}

// The result refers to the table entry itself. A kept reference to entry 0 shows new values after
// setDefaultFormat().
const CharFormat& Document::charFormatAt(std::size_t pos) const
{
    const Location loc = locate(pos);
    return formats_[formatIndexAt(paras_[loc.para], loc.offset)];
}

const ParaFormat& Document::paraFormatAt(std::size_t pos) const
{
    return paras_[locate(pos).para].format;
}

// Entry 0 is overwritten in place, so every run and mark with index 0 changes at once without a
// walk over the runs. Since the users of that index aren't looked up, all paragraphs get a new
// revision.
void Document::setDefaultFormat(const CharFormat& f)
{
    formats_[0] = f;
    for (Paragraph& p : paras_)
        touch(p);
}

// Finds an equal format or appends a new one. Entries are not removed or reordered, so indices
// already held by runs and marks stay valid.
std::uint32_t Document::intern(const CharFormat& f)
{
    // Documents hold few formats; the most recent ones are the likeliest.
    for (std::size_t i = formats_.size(); i-- > 0;)
        if (formats_[i] == f)
            return static_cast<std::uint32_t>(i);
    formats_.push_back(f);
    return static_cast<std::uint32_t>(formats_.size() - 1);
}

// Adds one character, the new mark, but does not move the fields; the callers have done that
// before. The offset may not lie behind the end of the paragraph's text.
void Document::splitParagraph(std::size_t i, std::size_t offset)
{
    Paragraph& p = paras_[i];
    Paragraph second;
    second.format = p.format;
    // The old mark now ends the second half, so its format goes there; the first half gets a new
    // mark, whose format is chosen below.
    second.endFormat = p.endFormat;
    second.text = p.text.substr(offset);
    splitRunsAt(p.runs, offset);
    std::size_t at = 0, k = 0;
    // Afterwards k is the first run of the second half. The split before guarantees that no run
    // straddles the offset.
    for (; k < p.runs.size() && at < offset; ++k)
        at += p.runs[k].length;
    second.runs.assign(p.runs.begin() + static_cast<std::ptrdiff_t>(k), p.runs.end());
    p.runs.erase(p.runs.begin() + static_cast<std::ptrdiff_t>(k), p.runs.end());
    // The mark of the first half continues the format of its last character.
    if (!p.runs.empty())
        p.endFormat = p.runs.back().format;
    else if (!second.runs.empty())
        p.endFormat = second.runs.front().format;
    for (auto it = p.raw.begin(); it != p.raw.end();) {
        // A raw part exactly at the split stays with the first half's end.
        if (it->offset > offset) {
            // Offsets count from the start of their paragraph: a part at 7 with the split at 5
            // ends up at 2 in the second half.
            second.raw.push_back(RawPart{static_cast<std::uint32_t>(it->offset - offset), std::move(it->rtf)});
            it = p.raw.erase(it);
        } else {
            ++it;
        }
    }
    p.text.resize(offset);
    touch(p);
    touch(second);
    // Kept as the last step, because the insertion can move the paragraphs and leave p dangling.
    paras_.insert(paras_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(second));
}

// Takes away the mark between paragraphs i and i + 1, which must both exist. The result has the
// paragraph format of the first; callers that want the other set it afterwards. Fields are left to
// the callers, as in splitParagraph().
void Document::joinParagraphs(std::size_t i)
{
    Paragraph& a = paras_[i];
    Paragraph& b = paras_[i + 1];
    // Read before the texts are joined, since the raw parts of b move by the old length of a.
    const auto base = static_cast<std::uint32_t>(a.text.size());
    a.text += b.text;
    a.runs.insert(a.runs.end(), b.runs.begin(), b.runs.end());
    for (RawPart& r : b.raw)
        a.raw.push_back(RawPart{r.offset + base, std::move(r.rtf)});
    // The surviving mark is that of b, so its format wins. Only when b has no text and a has some
    // does the mark of a keep its format.
    if (!b.runs.empty() || a.runs.empty())
        a.endFormat = b.endFormat;
    // The last run of a and the first of b may share a format and must then become one run.
    normalize(a);
    touch(a);
    paras_.erase(paras_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
}

// The result counts characters after the line ends are unified, not the bytes of the argument.
std::size_t Document::insertText(std::size_t pos, std::string_view utf8, const CharFormat& fmt)
{
    return insertText(pos, base::toCodePoints(utf8), fmt);
}

// Inserts piece by piece: each stretch without a line end becomes one run, and each line end
// splits the paragraph at the current offset. "a\r\nb" inserts 3 characters and returns 3, so a
// caller should move the caret by the result rather than by the length it passed.
std::size_t Document::insertText(std::size_t pos, std::u32string_view text, const CharFormat& fmt)
{
    const std::u32string t = normalizeLineEnds(text);
    if (t.empty())
        return 0;
    // Runs while the text is still the old one, with the position clamped as locate() will clamp
    // it.
    fieldsInserted(std::min(pos, length()), t.size());
    const std::uint32_t fi = intern(fmt);
    Location loc = locate(pos);
    std::size_t para = loc.para, off = loc.offset;
    std::size_t from = 0;
    // The bound includes t.size() for text that ends in a line end: after "ab\n" from is 3, the
    // next search finds nothing, the piece is empty and the loop ends with the caret at the start
    // of the new paragraph.
    while (from <= t.size()) {
        const std::size_t nl = t.find(U'\n', from);
        const std::size_t end = nl == std::u32string::npos ? t.size() : nl;
        if (end > from) {
            // Fetched anew for each piece, because splitParagraph() inserts into paras_ and ends
            // earlier references.
            Paragraph& p = paras_[para];
            splitRunsAt(p.runs, off);
            std::size_t at = 0, k = 0;
            for (; k < p.runs.size() && at < off; ++k)
                at += p.runs[k].length;
            p.runs.insert(p.runs.begin() + static_cast<std::ptrdiff_t>(k),
                          Run{static_cast<std::uint32_t>(end - from), fi});
            p.text.insert(off, t, from, end - from);
            // Parts behind the insertion point move on with their text. One exactly at the point
            // stays, so it ends up before the new text; for a picture that keeps it next to its
            // character.
            for (RawPart& r : p.raw)
                if (r.offset > off)
                    r.offset += static_cast<std::uint32_t>(end - from);
            // True when the paragraph had no text before; its mark then takes the format of the
            // inserted text.
            if (p.text.size() == end - from)
                p.endFormat = fi;
            normalize(p);
            touch(p);
            off += end - from;
        }
        if (nl == std::u32string::npos)
            break;
        splitParagraph(para, off);
        // The inserted line end carries the given format, even where splitParagraph() has derived
        // another one from the neighbouring runs.
        paras_[para].endFormat = fi;
        ++para;
        off = 0;
        from = nl + 1;
    }
    return t.size();
}

// A picture is one pictureChar in the text plus a raw part at the offset directly behind it. The
// two belong together: remove() and fragment() choose their raw parts so that the pair isn't torn
// apart.
std::size_t Document::insertPicture(std::size_t pos, std::string rtf, const CharFormat& fmt)
{
    // Clamped here, not just within insertText(), because pos + 1 below must be the place right
    // behind the new character.
    pos = std::min(pos, length());
    insertText(pos, std::u32string(1, pictureChar), fmt);
    const Location loc = locate(pos + 1);
    Paragraph& p = paras_[loc.para];
    const auto at = static_cast<std::uint32_t>(loc.offset);
    // Raw parts behind the picture moved on with the character, so none stands at its offset.
    auto it = std::lower_bound(p.raw.begin(), p.raw.end(), at, [](const RawPart& r, std::uint32_t o) { return r.offset < o; });
    p.raw.insert(it, RawPart{at, std::move(rtf)});
    touch(p);
    return 1;
}

void Document::remove(std::size_t pos, std::size_t count)
{
    const std::size_t total = length();
    if (pos >= total || count == 0)
        return;
    count = std::min(count, total - pos);
    // Has to see the range before any text goes, while field positions and pos still refer to the
    // same text.
    fieldsRemoved(pos, count);
    const Location a = locate(pos);
    const Location b = locate(pos + count);
    // Cut the tail of a's paragraph and the head of b's, then join them.
    Paragraph& pa = paras_[a.para];
    if (a.para == b.para) {
        // With boundaries at both ends, each run lies wholly inside or wholly outside the range,
        // so the loop can keep or drop whole runs.
        splitRunsAt(pa.runs, a.offset);
        splitRunsAt(pa.runs, b.offset);
        std::size_t at = 0;
        std::vector<Run> kept;
        for (const Run& r : pa.runs) {
            if (at < a.offset || at >= b.offset)
                kept.push_back(r);
            at += r.length;
        }
        pa.runs = std::move(kept);
        pa.text.erase(a.offset, b.offset - a.offset);
        // A raw part stands before the character at its offset: those after
        // the range's first character up to its end go with the range.
        const auto removed = static_cast<std::uint32_t>(b.offset - a.offset);
        std::vector<RawPart> keptRaw;
        for (RawPart& r : pa.raw) {
            // Removing offsets 2 to 5 keeps a part at 2, drops those at 3, 4 and 5, and moves one
            // at 6 to 3. The part at 5 goes because a picture's part stands behind its character,
            // here at 4; the one at 2 belongs to what comes before.
            if (r.offset <= a.offset)
                keptRaw.push_back(std::move(r));
            else if (r.offset > b.offset)
                keptRaw.push_back(RawPart{r.offset - removed, std::move(r.rtf)});
        }
        pa.raw = std::move(keptRaw);
        normalize(pa);
        touch(pa);
        return;
    }
    // The later split comes first, since it leaves a.para and a.offset valid. Splitting at a first
    // would move b's paragraph on by one. The reference pa must not be used from here on.
    splitParagraph(b.para, b.offset);
    // Now paragraph b.para is the removed head, b.para + 1 the kept tail.
    splitParagraph(a.para, a.offset);
    // a.para keeps the head, a.para + 1 .. b.para + 1 are removed.
    const std::size_t firstGone = a.para + 1, lastGone = b.para + 1;
    // Raw parts inside the removed range go with it, as their text does.
    paras_.erase(paras_.begin() + static_cast<std::ptrdiff_t>(firstGone),
                 paras_.begin() + static_cast<std::ptrdiff_t>(lastGone) + 1);
    // The mark that ended the first paragraph is gone, yet its paragraph format applies to the
    // joined text, not that of the paragraph where the range ended.
    const ParaFormat keep = paras_[a.para].format;
    joinParagraphs(a.para);
    paras_[a.para].format = keep;
}

// Builds a document of its own with page, header, note and tab settings but without fields. A
// range that ends behind a paragraph mark yields an empty last paragraph: "ab\n" gives two
// paragraphs. insertFragment() uses this to tell whether whole paragraphs are brought along.
Document Document::fragment(std::size_t pos, std::size_t count) const
{
    Document out;
    out.paras_.clear();
    // The copy starts with just the default format and interns the others as they turn up, so its
    // indices differ from those here and must be translated for each run and mark.
    out.formats_ = {formats_[0]};
    out.page_ = page_;
    out.header_ = header_;
    out.noteNumbering_ = noteNumbering_;
    out.defaultTab_ = defaultTab_;
    const std::size_t total = length();
    pos = std::min(pos, total);
    count = std::min(count, total - pos);
    const Location a = locate(pos);
    const Location b = locate(pos + count);
    for (std::size_t i = a.para; i <= b.para; ++i) {
        const Paragraph& p = paras_[i];
        const std::size_t from = i == a.para ? a.offset : 0;
        const std::size_t to = i == b.para ? b.offset : p.text.size();
        Paragraph q;
        q.format = p.format;
        q.endFormat = out.intern(formats_[p.endFormat]);
        q.text = p.text.substr(from, to - from);
        std::size_t at = 0;
        for (const Run& r : p.runs) {
            // Cuts the run to the range: with runs of 4 and 6 and the range 2 to 7, the first
            // gives 4 - 2 = 2 characters and the second 7 - 4 = 3.
            const std::size_t s = std::max(at, from), e = std::min<std::size_t>(at + r.length, to);
            if (s < e)
                q.runs.push_back(Run{static_cast<std::uint32_t>(e - s), out.intern(formats_[r.format])});
            at += r.length;
        }
        // The raw parts that remove() would take with the range.
        for (const RawPart& r : p.raw)
            if ((i != a.para || r.offset > from) && r.offset <= to)
                q.raw.push_back(RawPart{static_cast<std::uint32_t>(r.offset - from), r.rtf});
        normalize(q);
        out.touch(q);
        out.paras_.push_back(std::move(q));
    }
    return out;
}

// Splits at the position, puts copies of the fragment's paragraphs between the halves, then joins
// both seams. The split adds one mark and the two joins take two away, so n paragraphs add n - 1
// marks. The fragment is read after the split, so it must be a different document from this one.
std::size_t Document::insertFragment(std::size_t pos, const Document& frag)
{
    fieldsInserted(std::min(pos, length()), frag.length());
    const Location loc = locate(pos);
    const bool atParaStart = loc.offset == 0;
    splitParagraph(loc.para, loc.offset);
    // loc.para is the head, loc.para + 1 the tail; the fragment's paragraphs go between.
    std::vector<Paragraph> mid;
    for (const Paragraph& fp : frag.paras_) {
        Paragraph q;
        q.format = fp.format;
        q.text = fp.text;
        q.raw = fp.raw;
        // Indices of the fragment mean nothing in this table, so each format goes through intern()
        // by value.
        q.endFormat = intern(frag.formats_[fp.endFormat]);
        for (const Run& r : fp.runs)
            q.runs.push_back(Run{r.length, intern(frag.formats_[r.format])});
        normalize(q);
        touch(q);
        mid.push_back(std::move(q));
    }
    const std::size_t n = mid.size();
    const ParaFormat headFormat = paras_[loc.para].format;
    paras_.insert(paras_.begin() + static_cast<std::ptrdiff_t>(loc.para) + 1, std::make_move_iterator(mid.begin()),
                  std::make_move_iterator(mid.end()));
    // Join the last fragment paragraph with the tail (it keeps the fragment's
    // format when the fragment brings paragraph ends), then the head with the first.
    const ParaFormat lastFormat = paras_[loc.para + n].format;
    joinParagraphs(loc.para + n);
    // With n == 1 the fragment brings no paragraph end, and its text takes on the format of the
    // paragraph it lands in. Otherwise the tail joins the fragment's last paragraph and its
    // format.
    paras_[loc.para + n].format = n > 1 ? lastFormat : headFormat;
    const ParaFormat firstFormat = paras_[loc.para + 1].format;
    joinParagraphs(loc.para);
    // At a paragraph start the head is empty, so the fragment's first paragraph sets the format.
    // In mid-paragraph the existing text keeps its own. For n == 1 both choices are the format
    // from before.
    paras_[loc.para].format = atParaStart ? firstFormat : headFormat;
    return frag.length();
}

// Raw parts take no character position, so neither fields nor text offsets move. A new part goes
// behind those at the same offset, which keeps the list sorted and equal offsets in order of
// insertion.
void Document::insertRaw(std::size_t pos, std::string rtf)
{
    const Location loc = locate(pos);
    Paragraph& p = paras_[loc.para];
    const auto it = std::upper_bound(p.raw.begin(), p.raw.end(), loc.offset,
                                     [](std::size_t o, const RawPart& r) { return o < r.offset; });
    p.raw.insert(it, RawPart{static_cast<std::uint32_t>(loc.offset), std::move(rtf)});
    touch(p);
}

// Replaces the content only; the part keeps its offset and with it its place in the list. Either
// index out of range throws.
void Document::setRaw(std::size_t para, std::size_t index, std::string rtf)
{
    Paragraph& p = paras_.at(para);
    p.raw.at(index).rtf = std::move(rtf);
    touch(p);
}

// Calls change once for each run and each mark touched, on a copy of its format. It should
// therefore set just the attributes meant and leave the rest, so that mixed formatting in the
// range survives.
void Document::applyCharFormat(std::size_t pos, std::size_t count, const std::function<void(CharFormat&)>& change)
{
    const std::size_t total = length();
    if (pos >= total || count == 0)
        return;
    count = std::min(count, total - pos);
    const Location a = locate(pos);
    const Location b = locate(pos + count);
    for (std::size_t i = a.para; i <= b.para; ++i) {
        Paragraph& p = paras_[i];
        const std::size_t from = i == a.para ? a.offset : 0;
        const std::size_t to = i == b.para ? b.offset : p.text.size();
        if (from < to) {
            splitRunsAt(p.runs, from);
            splitRunsAt(p.runs, to);
            std::size_t at = 0;
            for (Run& r : p.runs) {
                if (at >= from && at < to) {
                    // A copy, because other runs may share the table entry; changing it in place
                    // would reformat them as well.
                    CharFormat f = formats_[r.format];
                    change(f);
                    r.format = intern(f);
                }
                at += r.length;
            }
            // Runs that have become equal merge again, so formatting a range that already has the
            // format leaves no extra boundaries.
            normalize(p);
        }
        // A paragraph whose mark lies inside the range takes the format too.
        if (i < b.para || p.text.empty()) {
            // The last paragraph is reached here only when it is empty: it has no run that could
            // hold the format, so its mark has to.
            CharFormat f = formats_[p.endFormat];
            change(f);
            p.endFormat = intern(f);
        }
        touch(p);
    }
}

// Paragraphs change as a whole, so a count of 0 still formats the one at pos. A range that ends at
// the start of a paragraph includes that paragraph.
void Document::applyParaFormat(std::size_t pos, std::size_t count, const std::function<void(ParaFormat&)>& change)
{
    const Location a = locate(pos);
    const Location b = locate(pos + count);
    for (std::size_t i = a.para; i <= b.para; ++i) {
        change(paras_[i].format);
        touch(paras_[i]);
    }
}

// Leaves the format table and the page, header and note settings as they are; only text and fields
// go.
void Document::clear()
{
    fields_.clear();
    paras_.clear();
    paras_.emplace_back();
    touch(paras_.back());
}

// ---------------------------------------------------------------- fields

void Document::fieldsInserted(std::size_t pos, std::size_t len)
{
    for (Field& f : fields_) {
        // Takes a field from 5 to 9 and 2 new characters: inserted at 5 they push it to 7 to 11,
        // at 6 they widen it to 5 to 11, and at 9 they stay outside.
        if (pos <= f.start) {
            f.start += len;
            f.end += len;
        } else if (pos < f.end) {
            f.end += len;
        }
    }
}

void Document::fieldsRemoved(std::size_t pos, std::size_t count)
{
    const std::size_t end = pos + count;
    // Positions before the range stay, those inside fall to its start, those behind move left. For
    // the range 4 to 8: 3 stays 3, 6 becomes 4, 10 becomes 6. A field from 2 to 6 thus shrinks to
    // 2 to 4.
    auto map = [&](std::size_t x) { return x <= pos ? x : (x < end ? pos : x - count); };
    std::vector<Field> kept;
    for (Field& f : fields_) {
        // A field goes only when the range covers it completely. An empty field standing on either
        // edge is kept, since the removed text merely touches it.
        const bool inside = f.start >= pos && f.end <= end;
        const bool emptyOnEdge = f.start == f.end && (f.start == pos || f.start == end);
        if (inside && !emptyOnEdge)
            continue;
        f.start = map(f.start);
        f.end = map(f.end);
        kept.push_back(std::move(f));
    }
    fields_ = std::move(kept);
}

// Keeps the list sorted by start, then by id. Ids are not checked for duplicates. The reference
// points into the list and holds only until fields are next added or removed.
Field& Document::addField(const Field& f)
{
    Field g = f;
    const std::size_t total = length();
    g.start = std::min(g.start, total);
    // std::clamp needs its lower bound not above the upper one, which the line before ensures. A
    // field whose end lies before its start becomes empty at its start.
    g.end = std::clamp(g.end, g.start, total);
    auto at = std::find_if(fields_.begin(), fields_.end(), [&](const Field& h) {
        return h.start > g.start || (h.start == g.start && h.id > g.id);
    });
    return *fields_.insert(at, std::move(g));
}

// Null when no field has the id. The pointer ends with the next change of the list, and edits of
// the text can rebuild it through fieldsRemoved().
Field* Document::findField(std::int16_t id)
{
    auto it = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return f.id == id; });
    return it == fields_.end() ? nullptr : &*it;
}

const Field* Document::findField(std::int16_t id) const
{
    // The other overload only searches, so casting the const away changes nothing.
    return const_cast<Document*>(this)->findField(id);
}

// Only the marking goes; the text it covered stays.
void Document::removeField(std::int16_t id)
{
    std::erase_if(fields_, [&](const Field& f) { return f.id == id; });
}

// For building a document from front to back: text goes to the last paragraph without locate(),
// field updates or a new revision, which comes when the paragraph's format is set. Line ends
// aren't split here; appendParagraphEnd() makes paragraphs.
void Document::appendText(std::u32string_view text, std::uint32_t fmt)
{
    if (text.empty())
        return;
    assert(fmt < formats_.size() && "format index outside the table");
    Paragraph& p = paras_.back();
    p.text.append(text);
    // Merging on the spot keeps neighbouring runs distinct, so no normalize() is needed.
    if (!p.runs.empty() && p.runs.back().format == fmt)
        p.runs.back().length += static_cast<std::uint32_t>(text.size());
    else
        p.runs.push_back(Run{static_cast<std::uint32_t>(text.size()), fmt});
    p.endFormat = fmt;
}

// Closes the last paragraph and opens an empty one behind it, to which the next append calls
// write. The new one doesn't inherit the paragraph format.
void Document::appendParagraphEnd(const ParaFormat& pf, std::uint32_t endFmt)
{
    setLastParagraphFormat(pf, endFmt);
    paras_.emplace_back();
    paras_.back().endFormat = endFmt;
    touch(paras_.back());
}

void Document::setLastParagraphFormat(const ParaFormat& pf, std::uint32_t endFmt)
{
    Paragraph& p = paras_.back();
    p.format = pf;
    // With text present, the mark already has the format of the last appended run and keeps it.
    if (p.runs.empty())
        p.endFormat = endFmt;
    touch(p);
}

void Document::appendRaw(std::string rtf)
{
    Paragraph& p = paras_.back();
    // Appending at the end of the text keeps the raw parts sorted by offset.
    p.raw.push_back(RawPart{static_cast<std::uint32_t>(p.text.size()), std::move(rtf)});
}

void Document::appendPicture(std::string rtf, std::uint32_t fmt)
{
    // The character must come first: the raw part then lands one behind it, the same layout that
    // insertPicture() makes.
    appendText(std::u32string(1, pictureChar), fmt);
    appendRaw(std::move(rtf));
}

// Takes back the paragraph that a final appendParagraphEnd() opened and nothing filled. The only
// paragraph is kept even when empty.
void Document::dropEmptyLastParagraph()
{
    if (paras_.size() > 1 && paras_.back().text.empty() && paras_.back().raw.empty())
        paras_.pop_back();
}

// ---------------------------------------------------------------- tables

std::vector<std::int16_t> Document::tableIds() const
{
    std::vector<std::int16_t> ids;
    std::int16_t last = 0;
    for (const Paragraph& p : paras_) {
        const std::int16_t t = p.format.cell.table;
        // Paragraphs of one table follow each other, so an id is noted only where it changes: 0,
        // 3, 3, 0, 5 gives 3 and 5.
        if (t != 0 && t != last)
            ids.push_back(t);
        last = t;
    }
    return ids;
}

// Both ends of the span are inclusive, and span is written only on success. Id 0 marks paragraphs
// outside tables and so never matches.
bool Document::tableSpan(std::int16_t id, ParaSpan& span) const
{
    if (id == 0)
        return false;
    for (std::size_t i = 0; i < paras_.size(); ++i) {
        if (paras_[i].format.cell.table != id)
            continue;
        std::size_t j = i;
        while (j + 1 < paras_.size() && paras_[j + 1].format.cell.table == id)
            ++j;
        span = {i, j};
        return true;
    }
    return false;
}

bool Document::cellSpan(std::int16_t id, std::int16_t row, std::int16_t col, ParaSpan& span) const
{
    ParaSpan t;
    if (!tableSpan(id, t))
        return false;
    // A cell may hold several paragraphs in a row; the first match starts the span and equal
    // neighbours extend it, within the table.
    for (std::size_t i = t.first; i <= t.last; ++i) {
        const CellRef& c = paras_[i].format.cell;
        if (c.row != row || c.col != col)
            continue;
        std::size_t j = i;
        while (j + 1 <= t.last && paras_[j + 1].format.cell.row == row && paras_[j + 1].format.cell.col == col)
            ++j;
        span = {i, j};
        return true;
    }
    return false;
}

std::int16_t Document::tableRows(std::int16_t id) const
{
    return highest(id, &CellRef::row);
}

std::int16_t Document::tableColumns(std::int16_t id) const
{
    return highest(id, &CellRef::col);
}

// Rows may differ in their number of cells, so for columns this is the widest row. An unknown
// table gives 0.
std::int16_t Document::highest(std::int16_t id, std::int16_t CellRef::*member) const
{
    ParaSpan t;
    if (!tableSpan(id, t))
        return 0;
    std::int16_t n = 0;
    for (std::size_t i = t.first; i <= t.last; ++i)
        n = std::max(n, paras_[i].format.cell.*member);
    return n;
}

// Each cell is one empty paragraph, row by row. All refusals (id 0 or in use, no rows or columns,
// position inside a table) come before the first change, so false means an untouched document.
bool Document::insertTable(std::size_t pos, std::int16_t id, std::int16_t rows, std::int16_t cols,
                           std::int32_t cellWidth)
{
    ParaSpan existing;
    if (id == 0 || rows < 1 || cols < 1 || tableSpan(id, existing))
        return false;
    const Location loc = locate(pos);
    if (paras_[loc.para].format.cell.table != 0)
        return false;
    // The paragraph at pos is not split: the table goes before it when pos is at its start, else
    // behind it. In "ab" at position 1, a 2 by 2 table goes behind and adds 4 cells and a
    // follower.
    const std::size_t at = loc.offset == 0 ? loc.para : loc.para + 1;
    const Paragraph& model = paras_[loc.para];
    std::vector<Paragraph> cells;
    const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    cells.reserve(count + 1);
    for (std::int16_t r = 1; r <= rows; ++r)
        for (std::int16_t c = 1; c <= cols; ++c) {
            Paragraph p;
            p.format = model.format;
            // Cells take over the look of the surrounding paragraph, but not its list or frame.
            p.format.list = ListFormat{};
            p.format.frame = Frame{};
            p.format.cell = CellRef{id, r, c, cellWidth, 0};
            p.endFormat = model.endFormat;
            touch(p);
            cells.push_back(std::move(p));
        }
    // A table never ends the text: a plain paragraph follows it.
    const bool needsFollower = at == paras_.size() || paras_[at].format.cell.table != 0;
    // Also needed directly before another table, where the plain paragraph keeps the two apart.
    if (needsFollower) {
        Paragraph p;
        p.format = model.format;
        p.format.cell = CellRef{};
        p.endFormat = model.endFormat;
        touch(p);
        cells.push_back(std::move(p));
    }
    // The new paragraph ends go in where the table begins (behind the last
    // paragraph: before the end of the text, after the mark that ends it).
    const std::size_t inserted = cells.size();
    // Each new paragraph is empty and adds exactly one character, its mark. Behind the last
    // paragraph there is no field to move, as none reaches past the end of the text.
    if (at < paras_.size())
        fieldsInserted(paragraphStart(at), inserted);
    paras_.insert(paras_.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(cells.begin()),
                  std::make_move_iterator(cells.end()));
    return true;
}

void Document::insertEmptyParagraphs(std::size_t at, const Paragraph& model, const std::vector<CellRef>& cells)
{
    std::vector<Paragraph> made;
    made.reserve(cells.size());
    for (const CellRef& c : cells) {
        Paragraph p;
        p.format = model.format;
        p.format.list = ListFormat{};
        p.format.frame = Frame{};
        p.format.cell = c;
        p.endFormat = model.endFormat;
        touch(p);
        made.push_back(std::move(p));
    }
    // A table never ends the text, so at always names a paragraph.
    fieldsInserted(paragraphStart(at), made.size());
    paras_.insert(paras_.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(made.begin()),
                  std::make_move_iterator(made.end()));
}

// Returns the paragraph index of the first new cell, or npos when the table or row doesn't exist
// or count is below 1. The new rows copy the cells and widths of the given row.
std::size_t Document::insertTableRows(std::int16_t id, std::int16_t row, bool below, std::int16_t count)
{
    ParaSpan t;
    if (count < 1 || !tableSpan(id, t))
        return std::string::npos;
    std::size_t first = std::string::npos, last = 0;
    for (std::size_t i = t.first; i <= t.last; ++i)
        if (paras_[i].format.cell.row == row) {
            first = std::min(first, i);
            last = i;
        }
    if (first == std::string::npos)
        return first;
    // Row number -1 differs from both neighbours, so numbering the table
    // afresh gives the new cells their row and columns.
    std::vector<CellRef> cells;
    for (std::int16_t n = 0; n < count; ++n) {
        std::int16_t lastCol = 0;
        for (std::size_t i = first; i <= last; ++i) {
            const CellRef& c = paras_[i].format.cell;
            if (c.col == lastCol)
                continue; // a further paragraph of the same cell
            lastCol = c.col;
            // The numbers alternate between -1 and -2, so that new rows side by side differ too:
            // three rows get -1, -2, -1. With one number for all, renumberTable() would take them
            // for a single row.
            cells.push_back(CellRef{id, std::int16_t(-1 - n % 2), c.col, c.width, 0});
        }
    }
    const std::size_t at = below ? last + 1 : first;
    // A copy, since the insertion moves the paragraphs.
    const Paragraph model = paras_[first];
    insertEmptyParagraphs(at, model, cells);
    renumberTable(id);
    return at;
}

// Adds a cell beside column col in each row that has one; rows without it stay as they are. The
// result is the index of the new cell in the topmost such row, or npos.
std::size_t Document::insertTableColumn(std::int16_t id, std::int16_t col, bool right)
{
    ParaSpan t;
    if (!tableSpan(id, t))
        return std::string::npos;
    std::size_t result = std::string::npos;
    // From the end, so that the indices of the rows before stay valid.
    for (std::size_t i = t.last + 1; i-- > t.first;) {
        const CellRef c = paras_[i].format.cell;
        if (c.col != col)
            continue;
        // i is the last paragraph of the cell; going back to its first one makes a cell of several
        // paragraphs count once.
        std::size_t first = i;
        while (first > t.first && paras_[first - 1].format.cell.row == c.row && paras_[first - 1].format.cell.col == col)
            --first;
        // Column number -1 differs from both neighbours (see above).
        const std::size_t at = right ? i + 1 : first;
        const Paragraph model = paras_[first];
        insertEmptyParagraphs(at, model, {CellRef{id, c.row, std::int16_t(-1), c.width, 0}});
        result = at;
        // Goes on before the whole cell; otherwise its remaining paragraphs would each add another
        // column.
        i = first;
    }
    if (result != std::string::npos)
        renumberTable(id);
    return result;
}

void Document::removeParagraphs(std::size_t first, std::size_t count)
{
    if (first >= paras_.size() || count == 0)
        return;
    count = std::min(count, paras_.size() - first);
    // Handled apart because the paragraph list may not become empty. clear() takes the fields
    // along too.
    if (count == paras_.size()) {
        // The text keeps one empty paragraph in the first one's format.
        ParaFormat f = paras_[0].format;
        f.cell = CellRef{};
        clear();
        paras_[0].format = f;
        touch(paras_[0]);
        return;
    }
    std::size_t len = 0;
    for (std::size_t i = first; i < first + count; ++i)
        len += paras_[i].text.size() + 1;
    // The last paragraphs go with the end mark before them.
    const std::size_t start = first + count == paras_.size() ? paragraphStart(first) - 1 : paragraphStart(first);
    // For "ab" and "c" without the second paragraph, start is 3 - 1 = 2 and len is 2: the mark
    // behind "ab" and the "c". This must run before the erase, while the positions still fit.
    fieldsRemoved(start, len);
    paras_.erase(paras_.begin() + static_cast<std::ptrdiff_t>(first),
                 paras_.begin() + static_cast<std::ptrdiff_t>(first + count));
}

// Numbers rows and columns from 1 in text order, judging by where the old numbers change.
// Neighbouring rows, and neighbouring cells in a row, must therefore differ beforehand: rows 1,
// -1, 2 become 1, 2, 3.
void Document::renumberTable(std::int16_t id)
{
    ParaSpan t;
    if (!tableSpan(id, t))
        return;
    std::int16_t row = 0, col = 0, lastRow = 0, lastCol = 0;
    for (std::size_t i = t.first; i <= t.last; ++i) {
        Paragraph& p = paras_[i];
        CellRef& c = p.format.cell;
        const bool newRow = i == t.first || c.row != lastRow;
        const bool newCell = newRow || c.col != lastCol;
        // The old numbers are remembered before they are overwritten below; comparing with new
        // ones would miss or invent cell borders.
        lastRow = c.row;
        lastCol = c.col;
        if (newRow) {
            ++row;
            col = 0;
        }
        if (newCell)
            ++col;
        // Only paragraphs whose numbers really change get a new revision.
        if (c.row != row || c.col != col) {
            c.row = row;
            c.col = col;
            touch(p);
        }
    }
}

// last is inclusive and may lie behind the end. The numbers that change sets are taken as they
// are, without renumbering.
void Document::changeCells(std::size_t first, std::size_t last, const std::function<void(CellRef&)>& change)
{
    for (std::size_t i = first; i <= last && i < paras_.size(); ++i) {
        change(paras_[i].format.cell);
        touch(paras_[i]);
    }
}

// Formats are compared by value, as two documents may hold the same format under different
// indices. Runs can be compared one by one because both sides are merged. Fields, the formats of
// paragraph marks and revisions don't count.
bool sameContent(const Document& a, const Document& b)
{
    if (a.paras_.size() != b.paras_.size() || !(a.page_ == b.page_) || a.header_ != b.header_ ||
        a.noteNumbering_ != b.noteNumbering_)
        return false;
    for (std::size_t i = 0; i < a.paras_.size(); ++i) {
        const Paragraph& p = a.paras_[i];
        const Paragraph& q = b.paras_[i];
        if (p.text != q.text || !(p.format == q.format) || p.raw != q.raw || p.runs.size() != q.runs.size())
            return false;
        for (std::size_t k = 0; k < p.runs.size(); ++k)
            if (p.runs[k].length != q.runs[k].length || !(a.formats_[p.runs[k].format] == b.formats_[q.runs[k].format]))
                return false;
    }
    return true;
}

namespace {
// Takes the largest value that still fits, again and again. The pairs such as "cm" and "iv" are
// digits of their own, so no subtraction rule is needed: 1994 gives m, cm, xc, iv.
std::string roman(int n, bool upper)
{
    static const std::pair<int, const char*> digits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                         {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                         {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"}, {1, "i"}};
    std::string out;
    for (const auto& [value, text] : digits)
        for (; n >= value; n -= value)
            out += text;
    if (upper)
        for (char& c : out)
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The letter repeats instead of counting on in two places: 26 is "z", 27 is "aa", 28 is "bb", 53
// is "aaa". n must be at least 1.
std::string letters(int n, bool upper)
{
    // a ... z, then aa ... zz, as word processors count on.
    const char c = static_cast<char>((upper ? 'A' : 'a') + (n - 1) % 26);
    return std::string(static_cast<std::size_t>((n - 1) / 26 + 1), c);
}
} // namespace

// With "\ftnnrlc\aftnnauc" the number 4 gives "iv" for a footnote and "D" for an endnote. The
// backslash in the prefix keeps the footnote search from matching inside "\aftnn".
std::string Document::noteMark(int n, bool endnote) const
{
    // The last word of the kind counts, as a reader takes the last one.
    const std::string prefix = endnote ? "\\aftnn" : "\\ftnn";
    std::string kind;
    for (std::size_t at = noteNumbering_.find(prefix); at != std::string::npos;
         at = noteNumbering_.find(prefix, at + 1)) {
        const std::size_t from = at + prefix.size();
        // The kind reaches to the next backslash; without one, the huge count makes substr() take
        // the rest.
        kind = noteNumbering_.substr(from, noteNumbering_.find('\\', from) - from);
    }
    // Keeps roman() and letters() to numbers they can show; others appear as digits, as does any
    // kind not named below.
    if (n < 1 || n > 3999)
        return std::to_string(n);
    if (kind == "rlc" || kind == "ruc")
        return roman(n, kind == "ruc");
    if (kind == "alc" || kind == "auc")
        return letters(n, kind == "auc");
    return std::to_string(n);
}

} // namespace wordproc
