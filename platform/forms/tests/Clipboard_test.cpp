// The runtime's clipboard: formats registered by name, one block of bytes
// per format beside the text, Clear; and the pointer position of the last
// mouse input in another window's client coordinates.
#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace forms;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

class ClipboardTest : public FormsTest {};

TEST(ClipboardFormats, RegistrationGivesOneNumberPerNameWithoutRegardToCase) {
    const std::uint16_t docs = RegisterClipboardFormat("Custra Dokumente");
    EXPECT_GE(docs, 0xC000);
    EXPECT_EQ(RegisterClipboardFormat("CUSTRA DOKUMENTE"), docs);
    EXPECT_EQ(RegisterClipboardFormat("custra dokumente"), docs);
    const std::uint16_t other = RegisterClipboardFormat("Custra Suche");
    EXPECT_GE(other, 0xC000);
    EXPECT_NE(other, docs);
    EXPECT_EQ(RegisterClipboardFormat("Custra Suche"), other);
    // The name stays as first registered.
    EXPECT_EQ(clipboardFormatName(docs), "Custra Dokumente");
    EXPECT_EQ(RegisterClipboardFormat(""), 0);
    for (std::uint16_t f : {std::uint16_t{0}, std::uint16_t{1}, std::uint16_t{15}, std::uint16_t{0xBF01},
                            std::uint16_t{0xFFFF}}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(clipboardFormatName(f), "");
    }
}

// The same checks on whichever backend is installed.
void checkFormatsStandApart() {
    const std::uint16_t docs = RegisterClipboardFormat("Custra Dokumente");
    const std::uint16_t search = RegisterClipboardFormat("Custra Suche");
    Clipboard().Clear();
    Clipboard().SetText("Zeile ä");
    Clipboard().SetData(docs, Bytes{0, 1, 2, 0xFF, 0});
    Clipboard().SetText("{\\rtf1 fett}", vbCFRTF);
    Clipboard().SetData(search, Bytes{});

    EXPECT_EQ(Clipboard().GetText(), "Zeile ä");
    EXPECT_EQ(Clipboard().GetData(vbCFText), bytesOf("Zeile ä"));
    EXPECT_EQ(Clipboard().GetData(docs), (Bytes{0, 1, 2, 0xFF, 0}));
    EXPECT_EQ(Clipboard().GetText(vbCFRTF), "{\\rtf1 fett}");
    // An empty block is a format all the same.
    EXPECT_TRUE(Clipboard().GetFormat(search));
    EXPECT_EQ(Clipboard().GetData(search), Bytes{});
    // Of a wider argument only the low 16 bits count.
    EXPECT_EQ(Clipboard().GetData(0x10000 | docs), (Bytes{0, 1, 2, 0xFF, 0}));
    EXPECT_TRUE(Clipboard().GetFormat(static_cast<std::int16_t>(docs)));
    // A registered format holds no text.
    EXPECT_EQ(Clipboard().GetText(docs), "");

    // Replacing one format leaves the others.
    Clipboard().SetData(docs, Bytes{7});
    Clipboard().SetText("neu");
    EXPECT_EQ(Clipboard().GetData(docs), Bytes{7});
    EXPECT_EQ(Clipboard().GetText(vbCFRTF), "{\\rtf1 fett}");
    EXPECT_EQ(Clipboard().GetText(), "neu");

    // Format 0 is none: nothing set, nothing found.
    Clipboard().SetData(0, Bytes{1});
    EXPECT_EQ(Clipboard().GetData(0), std::nullopt);

    Clipboard().Clear();
    for (std::int32_t f : {std::int32_t{vbCFText}, std::int32_t{vbCFRTF}, std::int32_t{docs}, std::int32_t{search}}) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(Clipboard().GetFormat(f));
        EXPECT_EQ(Clipboard().GetData(f), std::nullopt);
    }
    EXPECT_EQ(Clipboard().GetText(), "");
    EXPECT_EQ(Clipboard().GetText(vbCFRTF), "");
}

TEST_F(ClipboardTest, FormatsStandApartAndClearRemovesEveryOne) { checkFormatsStandApart(); }

TEST(ClipboardHeadless, FormatsStandApartWithoutADisplay) {
    resetRuntime();
    setBackend(nullptr);
    checkFormatsStandApart();
}

TEST_F(ClipboardTest, TheUnregisteredNumbersAreFormatsOfTheirOwn) {
    Clipboard().SetData(7, Bytes{'O', 'E', 'M', 0});
    EXPECT_TRUE(Clipboard().GetFormat(7));
    EXPECT_FALSE(Clipboard().GetFormat(vbCFText));
    EXPECT_EQ(Clipboard().GetData(7), (Bytes{'O', 'E', 'M', 0}));
}

class PointerFrm : public Form {
public:
    PointerFrm() : Form("PointerFrm") {
        setClientSize(6000, 4000);
        Move(1500, 750);  // 100, 50 pixels
    }
    Frame Fra{this, "Fra", {300, 150, 3000, 3000}};          // 20, 10 pixels in the form
    TextBox Txt{Parent(&Fra), "Txt", {600, 300, 1200, 300}};  // 40, 20 pixels in the frame
};

class OtherFrm : public Form {
public:
    OtherFrm() : Form("OtherFrm") {
        setClientSize(3000, 3000);
        Move(6000, 3000);  // 400, 200 pixels
    }
};

TEST_F(ClipboardTest, MessagePositionInTheClientPixelsOfAnyWindow) {
    PointerFrm f;
    OtherFrm o;
    f.Show();
    o.Show();
    int x = -99;
    int y = -99;
    EXPECT_FALSE(GetMessagePos(f.hWnd(), x, y));  // no mouse input yet
    EXPECT_EQ(x, -99);

    ui.mouseMove(f.Txt, 0, 5, 7);
    struct Case {
        const char* window;
        HWND hwnd;
        int x;
        int y;
    } cases[] = {
        {"the control itself", f.Txt.hWnd(), 5, 7},
        {"its frame", f.Fra.hWnd(), 45, 27},
        {"its form", f.hWnd(), 65, 37},
        {"a form right of and below it", o.hWnd(), 165 - 400, 87 - 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        ASSERT_TRUE(GetMessagePos(c.hwnd, x, y));
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    // The last input counts, on whichever window it came.
    ui.mouseDown(o, vbLeftButton, 1, 2);
    ASSERT_TRUE(GetMessagePos(f.Txt.hWnd(), x, y));
    EXPECT_EQ(x, 400 + 1 - 160);
    EXPECT_EQ(y, 200 + 2 - 80);
    EXPECT_FALSE(GetMessagePos(0, x, y));
}

} // namespace
