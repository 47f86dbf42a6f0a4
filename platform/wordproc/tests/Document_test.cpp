// The document model: plain text positions, edits across paragraphs,
// fragments and their insertion, formats of ranges.
#include "platform/wordproc/Document.h"

#include <gtest/gtest.h>

using namespace wordproc;

namespace {
CharFormat boldFormat()
{
    CharFormat f;
    f.bold = true;
    return f;
}
} // namespace

TEST(Document, LineEndsOfEveryKindMakeOneParagraphEnd)
{
    // A "\r\n" pair is one end, so two pairs in a row make three paragraphs. Empty text still has
    // one paragraph.
    struct Case {
        const char* in;
        const char* plain;
        std::size_t paragraphs;
    } cases[] = {
        {"a\r\nb", "a\nb", 2}, {"a\rb", "a\nb", 2}, {"a\nb", "a\nb", 2}, {"a\r\n\r\nb", "a\n\nb", 3},
        {"a\r", "a\n", 2},     {"", "", 1},        {"\n", "\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        Document d;
        d.insertText(0, std::string_view(c.in), CharFormat{});
        EXPECT_EQ(d.plainText(), c.plain);
        EXPECT_EQ(d.paragraphCount(), c.paragraphs);
        // Each paragraph end counts as one position, whatever it was in the input: "a\r\nb" has
        // length 3.
        EXPECT_EQ(d.length(), std::string(c.plain).size());
    }
}

TEST(Document, InsertInsideAParagraphSplitsItsRuns)
{
    Document d;
    d.insertText(0, std::string_view("Hello World"), CharFormat{});
    d.insertText(5, std::string_view(","), boldFormat());
    EXPECT_EQ(d.plainText(), "Hello, World");
    const Paragraph& p = d.paragraph(0);
    // The runs are "Hello", the bold "," and " World", of 5, 1 and 6 characters.
    ASSERT_EQ(p.runs.size(), 3u);
    EXPECT_EQ(p.runs[1].length, 1u);
    EXPECT_TRUE(d.format(p.runs[1].format).bold);
    EXPECT_FALSE(d.format(p.runs[2].format).bold);
    EXPECT_TRUE(d.charFormatAt(6).bold);  // typing continues the character before
    EXPECT_FALSE(d.charFormatAt(5).bold);
}

TEST(Document, RemoveAcrossParagraphsJoinsThemAndKeepsTheFirstFormat)
{
    Document d;
    d.insertText(0, std::string_view("one\ntwo\nthree"), CharFormat{});
    d.applyParaFormat(0, 0, [](ParaFormat& f) { f.align = Align::Center; });
    // Takes offsets 2 to 8, which leaves "on" of the first paragraph and "hree" of the third.
    d.remove(2, 7); // "e\ntwo\nt"
    EXPECT_EQ(d.plainText(), "onhree");
    EXPECT_EQ(d.paragraphCount(), 1u);
    // The centring was set on the first paragraph only, so it shows whose format the joined
    // paragraph has.
    EXPECT_EQ(d.paragraph(0).format.align, Align::Center);
    d.remove(100, 3); // beyond the end: nothing
    d.remove(0, 100); // clamped
    EXPECT_EQ(d.plainText(), "");
    // Even an emptied document keeps one paragraph.
    EXPECT_EQ(d.paragraphCount(), 1u);
}

TEST(Document, FragmentAndInsertGiveTheRangeBackWithItsFormats)
{
    Document d;
    d.insertText(0, std::string_view("alpha\nbeta\ngamma"), CharFormat{});
    d.applyCharFormat(3, 5, [](CharFormat& f) { f.italic = true; }); // "ha\nbe"
    // Offset 6 is the "b" of "beta", so only the second paragraph is indented.
    d.applyParaFormat(6, 1, [](ParaFormat& f) { f.leftIndent = 567; });
    // A fragment of the whole text serves as a snapshot to compare with after the round trip.
    const Document before = d.fragment(0, d.length());
    const Document frag = d.fragment(3, 5);
    EXPECT_EQ(frag.plainText(), "ha\nbe");
    d.remove(3, 5);
    EXPECT_EQ(d.plainText(), "alpta\ngamma");
    d.insertFragment(3, frag);
    EXPECT_EQ(d.plainText(), "alpha\nbeta\ngamma");
    EXPECT_TRUE(sameContent(d, before));
    EXPECT_TRUE(d.charFormatAt(4).italic);
    // The removal joined "beta" to the first paragraph, so the indent can only have come back with
    // the fragment.
    EXPECT_EQ(d.paraFormatAt(7).leftIndent, 567);
}

TEST(Document, RevisionsChangeWithEveryEditOfAParagraphOnly)
{
    Document d;
    d.insertText(0, std::string_view("a\nb\nc"), CharFormat{});
    const auto r0 = d.paragraph(0).revision, r1 = d.paragraph(1).revision, r2 = d.paragraph(2).revision;
    // Offset 2 is the start of "b"; the text becomes "a\nxb\nc", and only the middle paragraph may
    // get a new revision. The test asks for a different number, not for a higher one.
    d.insertText(2, std::string_view("x"), CharFormat{});
    EXPECT_EQ(d.paragraph(0).revision, r0);
    EXPECT_NE(d.paragraph(1).revision, r1);
    EXPECT_EQ(d.paragraph(2).revision, r2);
}

TEST(Document, RawPartsMoveWithTheirTextAndGoWithARemovedRange)
{
    Document d;
    d.insertText(0, std::string_view("abcd"), CharFormat{});
    Document withRaw;
    withRaw.appendText(U"ab", 0);
    withRaw.appendRaw("{\\pict x}");
    withRaw.appendText(U"cd", 0);
    // The part was appended after "ab", at offset 2; two characters put before it move it to 4.
    withRaw.insertText(0, std::string_view("__"), CharFormat{});
    ASSERT_EQ(withRaw.paragraph(0).raw.size(), 1u);
    EXPECT_EQ(withRaw.paragraph(0).raw[0].offset, 4u);
    // "__ab[P]cd": P stands before "c". A range from "c" on leaves it, one
    // that ends at "c" takes it.
    EXPECT_TRUE(withRaw.fragment(4, 2).paragraph(0).raw.empty());
    const Document frag = withRaw.fragment(3, 1);
    ASSERT_EQ(frag.paragraph(0).raw.size(), 1u);
    EXPECT_EQ(frag.paragraph(0).raw[0].rtf, "{\\pict x}");
    // Removing and putting back a range keeps exactly one copy.
    withRaw.remove(3, 1);
    EXPECT_TRUE(withRaw.paragraph(0).raw.empty());
    // The fragment holds "b" with the part behind it, so inserting at 3 puts the part at 3 + 1 = 4
    // again.
    withRaw.insertFragment(3, frag);
    ASSERT_EQ(withRaw.paragraph(0).raw.size(), 1u);
    EXPECT_EQ(withRaw.paragraph(0).raw[0].offset, 4u);
    // Removes "cd", which begins just where the part stands. A part at the start of a removed
    // range stays and now ends the paragraph.
    withRaw.remove(4, 2);
    ASSERT_EQ(withRaw.paragraph(0).raw.size(), 1u);
    EXPECT_EQ(withRaw.plainText(), "__ab");
}
