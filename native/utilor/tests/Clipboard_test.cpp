// The clipboard exports of Utilor on the forms runtime's test backend (and
// without a display): byte arrays round trip, the contents are replaced,
// the text format is ANSI, and every failure code.
#include "native/utilor/Utilor.h"

#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Feeds byte arrays to the clipboard exports and reads them back, checking each result through the
// exports and through forms::Clipboard(). Strings become arrays in bytes and return to strings in
// contentOf. Fixture tests hand their arrays to keep, so the destructor frees them even when a
// fatal assertion ends a test early. The headless test works without the fixture: it resets the
// runtime, takes the backend away and destroys its two arrays itself.
SAFEARRAY* bytes(const std::string& content, int32_t lbound = 0)
{
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, lbound, static_cast<uint32_t>(content.size()));
    if (!content.empty())
        std::memcpy(a->data, content.data(), content.size());
    return a;
}

// The length comes from count and not from a terminating zero, so zeros inside the data take part
// in the comparison. This only suits arrays of one-byte elements.
std::string contentOf(SAFEARRAY* a) { return std::string(static_cast<const char*>(a->data), a->count); }

class UtilorClipboardTest : public forms::FormsTest {
protected:
    ~UtilorClipboardTest() override
    {
        for (SAFEARRAY* a : made)
            SafeArrayDestroy(a);
    }
    // Stores the pointer's present value, so a target may be kept only after the export has filled
    // it. A kept array must not be destroyed by the test as well.
    SAFEARRAY* keep(SAFEARRAY* a)
    {
        made.push_back(a);
        return a;
    }
    std::vector<SAFEARRAY*> made;
    const int32_t docs = forms::RegisterClipboardFormat("Custra Dokumentliste");
};

TEST_F(UtilorClipboardTest, ByteArraysRoundTripUnderARegisteredFormat)
{
    forms::Clipboard().SetText("vorher");
    // The array has eight bytes and lower bound 1, but only four are placed: the length argument
    // decides, and copying starts at the first element whatever its index.
    SAFEARRAY* source = keep(bytes(std::string("\x00\x01\xFF\x7F" "Rest", 8), 1));
    ASSERT_EQ(SetClipboardDataFromByteArray(docs, &source, 4), 1);
    // The clipboard holds that format only.
    EXPECT_FALSE(forms::Clipboard().GetFormat(forms::vbCFText));

    SAFEARRAY* target = nullptr;
    ASSERT_EQ(GetClipboardDataAsByteArray(docs, &target), 1);
    keep(target);
    EXPECT_EQ(target->lbound, 0);
    EXPECT_EQ(contentOf(target), std::string("\x00\x01\xFF\x7F", 4));
    // Both lock counts must be back at zero, since a SAFEARRAY that is still locked refuses to be
    // destroyed.
    EXPECT_EQ(target->locks, 0);
    EXPECT_EQ(source->locks, 0);
    // Only the low 16 bits of the format count.
    SAFEARRAY* again = nullptr;
    ASSERT_EQ(GetClipboardDataAsByteArray(0x7FFF0000 | docs, &again), 1);
    keep(again);
    EXPECT_EQ(contentOf(again), contentOf(target));
}

TEST_F(UtilorClipboardTest, FailureCodes)
{
    SAFEARRAY* ten = keep(bytes("0123456789"));
    SAFEARRAY* none = nullptr;
    // A null array and a null pointer to it both give -1; an array that is there but unsuitable
    // gives 0.
    EXPECT_EQ(SetClipboardDataFromByteArray(docs, &none, 1), -1);
    EXPECT_EQ(SetClipboardDataFromByteArray(docs, nullptr, 1), -1);
    EXPECT_EQ(SetClipboardDataFromByteArray(docs, &ten, 11), 0);  // array too short
    EXPECT_EQ(SetClipboardDataFromByteArray(0, &ten, 1), 0);      // no format
    SAFEARRAY* numbers = keep(SafeArrayCreateVector(VT_I4, 0, 4));
    EXPECT_EQ(SetClipboardDataFromByteArray(docs, &numbers, 4), 0);  // not a byte array
    EXPECT_FALSE(forms::Clipboard().GetFormat(docs));

    SAFEARRAY* target = nullptr;
    EXPECT_EQ(GetClipboardDataAsByteArray(docs, &target), -1);  // not offered
    EXPECT_EQ(GetClipboardDataAsByteArray(0, &target), -1);
    // Empty data is no data.
    ASSERT_EQ(SetClipboardDataFromByteArray(docs, &ten, 0), 1);
    // Length 0 still offers the format, so reading gives 0 instead of the -1 for a format not
    // offered. The target stays null and can be used again below.
    EXPECT_TRUE(forms::Clipboard().GetFormat(docs));
    EXPECT_EQ(GetClipboardDataAsByteArray(docs, &target), 0);
    EXPECT_EQ(target, nullptr);

    // A target that is not empty stays as it was; the clipboard stays usable.
    ASSERT_EQ(SetClipboardDataFromByteArray(docs, &ten, 10), 1);
    SAFEARRAY* full = keep(bytes("alt"));
    EXPECT_EQ(GetClipboardDataAsByteArray(docs, &full), -2);
    EXPECT_EQ(contentOf(full), "alt");
    ASSERT_EQ(GetClipboardDataAsByteArray(docs, &target), 1);
    keep(target);
    EXPECT_EQ(contentOf(target), "0123456789");
}

TEST_F(UtilorClipboardTest, TheTextFormatHoldsAnsiTextWithItsZero)
{
    // The literal is split so that the e is not read as part of the hex escape. The explicit
    // length 10 keeps the zero and the four bytes after it.
    SAFEARRAY* ansi = keep(bytes(std::string("Gr\xFC\xDF" "e\0Rest", 10)));
    ASSERT_EQ(SetClipboardDataFromByteArray(forms::vbCFText, &ansi, 10), 1);
    EXPECT_EQ(forms::Clipboard().GetText(), "Grüße");  // up to the first zero

    forms::Clipboard().SetText("Fußweg € 5");
    SAFEARRAY* target = nullptr;
    ASSERT_EQ(GetClipboardDataAsByteArray(forms::vbCFText, &target), 1);
    keep(target);
    // In Windows-1252 ß is the byte DF and the euro sign 80, so ten characters and the closing
    // zero make 11 bytes.
    EXPECT_EQ(contentOf(target), std::string("Fu\xDFweg \x80 5\0", 11));
}

TEST_F(UtilorClipboardTest, ClearClipboardRemovesEveryFormat)
{
    forms::Clipboard().SetText("Text");
    forms::Clipboard().SetData(docs, {1, 2, 3});
    forms::Clipboard().SetText("{\\rtf1 x}", forms::vbCFRTF);
    EXPECT_NE(ClearClipboard(), 0);
    for (int32_t f : {int32_t{forms::vbCFText}, int32_t{forms::vbCFRTF}, docs}) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(forms::Clipboard().GetFormat(f));
        SAFEARRAY* target = nullptr;
        EXPECT_EQ(GetClipboardDataAsByteArray(f, &target), -1);
    }
}

TEST_F(UtilorClipboardTest, SetStringClipboardDataPlacesACopyOfTheBlock)
{
    char block[] = {'a', 0, 'b', 'c'};
    EXPECT_EQ(SetStringClipboardData(docs, nullptr, 4), 0);
    // Length 0 is refused here, whereas SetClipboardDataFromByteArray accepts it.
    EXPECT_EQ(SetStringClipboardData(docs, block, 0), 0);
    EXPECT_FALSE(forms::Clipboard().GetFormat(docs));
    forms::Clipboard().SetText("vorher");
    ASSERT_EQ(SetStringClipboardData(docs, block, 4), 1);
    block[0] = 'X';  // the clipboard holds its own copy
    EXPECT_EQ(forms::Clipboard().GetData(docs), (std::vector<uint8_t>{'a', 0, 'b', 'c'}));
    EXPECT_FALSE(forms::Clipboard().GetFormat(forms::vbCFText));
}

TEST(UtilorClipboardHeadless, WithoutADisplayTheClipboardLivesInMemory)
{
    forms::resetRuntime();
    forms::setBackend(nullptr);
    const int32_t docs = forms::RegisterClipboardFormat("Custra Dokumentliste");
    SAFEARRAY* source = bytes("abc");
    ASSERT_EQ(SetClipboardDataFromByteArray(docs, &source, 3), 1);
    SAFEARRAY* target = nullptr;
    ASSERT_EQ(GetClipboardDataAsByteArray(docs, &target), 1);
    EXPECT_EQ(contentOf(target), "abc");
    EXPECT_EQ(ClearClipboard(), 1);
    EXPECT_FALSE(forms::Clipboard().GetFormat(docs));
    SafeArrayDestroy(source);
    SafeArrayDestroy(target);
}

} // namespace
