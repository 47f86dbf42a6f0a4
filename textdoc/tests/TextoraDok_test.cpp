// The text server's document half on a real word-processor control: the
// container's byte table, its refusals and damage, passwords, own files
// (read back by an outside compound-file reader), foreign files, the
// summary properties and the statistics.
#include "textdoc/TextoraDok.h"

#include "DokTestSupport.h"

#include "platform/addon/Addon.h"
#include "textdoc/cCompoundFile.h"
#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/cfb/StorageFile.h"
#include "platform/files/FileHandle.h"
#include "platform/forms/TestSupport.h"
#include "platform/wordproc/TextControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using namespace doktest;

TEST_F(TextoraDokTest, ContainerFollowsTheByteTable) {
    form.Txt.setText("Hallo Welt");
    dok.CurDocSettings.doc.DocType = 7;
    dok.CurDocSettings.doc.DocTypeDesc = std::string("Brief");
    dok.CurDocSettings.doc.PageMarginLeft = 201;
    dok.CurDocSettings.doc.PageMarginFooterFirstPage = 99;
    dok.CurDocSettings.doc.Orientation = 2;
    dok.CurDocSettings.doc.HFFirstPageDifferent = -1;
    dok.CurDocSettings.doc.DocViewMode = 2;
    dok.CurDocSettings.doc.Zoom = 125;
    dok.CurDocSettings.doc.DocReadOnly = -1;
    dok.CurDocSettings.doc.AdrMatch = std::string("ABCDEFGHIJKLMNOPQRST");
    host.mode = 1;
    dok.modified = true;

    struct Case {
        std::int32_t format;
        std::int32_t storedFormat;
        std::int16_t imageFormat;
    };
    for (const Case c : {Case{3, 3, 3}, Case{65536, 65536, 3}}) {
        SCOPED_TRACE(c.format);
        Bytes b;
        ASSERT_EQ(dok.GetDocument(b, c.format, false), 1);
        ASSERT_GT(b.size(), 680u + 8u);
        EXPECT_EQ(text(b, 0, 12), "TEXTORA__DOC");
        EXPECT_EQ(get32(b, 12), 1);
        EXPECT_EQ(get32(b, 16), 680);
        EXPECT_EQ(get32(b, 20), static_cast<std::int32_t>(b.size() - 680));
        EXPECT_EQ(get32(b, 24), 7);
        EXPECT_EQ(get32(b, 28), c.storedFormat);
        EXPECT_EQ(text(b, 32, 50), "Brief" + std::string(45, ' '));
        EXPECT_EQ(Bytes(b.begin() + 82, b.begin() + 338), Bytes(256, 0)); // template never set
        EXPECT_EQ(text(b, 338, 30), std::string(30, ' '));                // password blank
        EXPECT_EQ(get32(b, 368), 201);
        EXPECT_EQ(get32(b, 372), 200);
        EXPECT_EQ(get32(b, 376), 150);
        EXPECT_EQ(get32(b, 380), 250);
        EXPECT_EQ(get32(b, 384), 2970);
        EXPECT_EQ(get32(b, 388), 2100);
        EXPECT_EQ(get32(b, 392), 100);
        EXPECT_EQ(get32(b, 396), 100);
        EXPECT_EQ(get32(b, 400), 0);
        EXPECT_EQ(get32(b, 404), 99);
        EXPECT_EQ(get32(b, 408), 2);
        EXPECT_EQ(get16(b, 412), -1);
        EXPECT_EQ(get16(b, 414), 0);
        EXPECT_EQ(get32(b, 416), 2);
        EXPECT_EQ(get16(b, 420), 125);
        EXPECT_EQ(get16(b, 422), 1); // the current field mode, not the record's
        EXPECT_EQ(get16(b, 424), -1);
        EXPECT_EQ(text(b, 426, 20), "ABCDEFGHIJKLMNOPQRST");
        EXPECT_EQ(Bytes(b.begin() + 446, b.begin() + 680), Bytes(234, 0));
        EXPECT_EQ(text(b, 680, 4), "ZWPI");
        EXPECT_EQ(get16(b, 684), 1);
        EXPECT_EQ(get16(b, 686), c.imageFormat);
        EXPECT_NE(text(b, 688, b.size() - 688).find("Hallo Welt"), std::string::npos);
    }
    EXPECT_TRUE(dok.modified); // not asked to reset
    Bytes b;
    ASSERT_EQ(dok.GetDocument(b, 3, true), 1);
    EXPECT_FALSE(dok.modified);
}

TEST_F(TextoraDokTest, ContainerFormatsTwoSevenAndEightAreRefused) {
    for (std::int32_t f : {2, 7, 8, 0, 4}) {
        SCOPED_TRACE(f);
        Bytes b;
        EXPECT_EQ(dok.GetDocument(b, f, false), 0);
        EXPECT_TRUE(b.empty());
        // HTML is written to a file (a copy for others), never kept in memory.
        if (f == 4)
            continue;
        EXPECT_EQ(dok.SaveDocAsFile(file("x.ztd"), f), 0);
        EXPECT_FALSE(std::filesystem::exists(file("x.ztd")));
    }
    EXPECT_EQ(dok.SaveDocAsFile(file("x.html"), 4), 1);
    std::ifstream in(file("x.html"), std::ios::binary);
    std::string head(15, '\0');
    in.read(head.data(), 15);
    EXPECT_EQ(head, "<!DOCTYPE html>");
    // The caller's array must be empty: the join refuses a filled one.
    Bytes filled{1, 2, 3};
    EXPECT_EQ(dok.GetDocument(filled, 3, false), 0);
    EXPECT_EQ(filled, (Bytes{1, 2, 3}));
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0], (std::pair<std::int32_t, std::string>{-2, "JoinByteArrays ist fehlgeschlagen!"}));
}

TEST_F(TextoraDokTest, HandLaidContainerSetsSettingsTextAndFieldMode) {
    Bytes b = handContainer("{\\rtf1\\ansi Guten Tag}");
    ASSERT_EQ(dok.SetDocument(b, 3, true), 1);
    EXPECT_EQ(form.Txt.text(), "Guten Tag");
    const documents::DocSettings& d = dok.CurDocSettings.doc;
    EXPECT_EQ(d.DocType, 0x41);
    EXPECT_EQ(documents::TrimmedField(d.DocTypeDesc), "Bauherrenbrief");
    EXPECT_EQ(d.PageMarginLeft, 250);
    EXPECT_EQ(d.PageMarginFooterFirstPage, 140);
    EXPECT_EQ(d.Orientation, 2);
    EXPECT_EQ(d.HFFirstPageDifferent, -1);
    // The control takes twips: 5.67 per tenth of a millimetre.
    EXPECT_EQ(form.Txt.page().marginLeft, 1418);  // 250 * 5.67 = 1417.5
    EXPECT_EQ(form.Txt.page().marginTop, 1191);   // 210 * 5.67 = 1190.7
    EXPECT_EQ(form.Txt.page().width, 11907);      // 2100 * 5.67
    EXPECT_EQ(form.Txt.zoom(), 150);
    EXPECT_TRUE(form.Txt.readOnly());
    EXPECT_EQ(host.mode, 1);
    EXPECT_EQ(host.adrMatchCaption, "ADR-0815");
    EXPECT_EQ(host.beforeLoading, 1);
    // The summary part is fresh; the opened time is now.
    EXPECT_EQ(dok.CurDocSettings.DocTitle, "");
    EXPECT_EQ(dok.CurDocSettings.Opened, (documents::SystemTime{2026, 12, 3, 16, 9, 30, 5, 0}));
    EXPECT_TRUE(host.errors.empty());

    // A template raises no BeforeLoadingText and still loads as format 3.
    ASSERT_EQ(dok.SetDocument(b, 65536, true), 1);
    EXPECT_EQ(host.beforeLoading, 1);
    EXPECT_EQ(form.Txt.text(), "Guten Tag");
}

TEST(DocSettingsRecord, TextFieldCutByAZeroReadsTheSameAfterWritingAgain) {
    struct Case {
        const char* what;
        std::string field; // the 50 bytes of DocTypeDesc as stored
        documents::FixedText read;
    };
    const Case cases[] = {
        {"never set", std::string(50, '\0'), std::nullopt},
        {"blank", std::string(50, ' '), std::string()},
        {"zero first, bytes behind it", std::string("\0Rest") + std::string(45, ' '), std::string()},
        {"text, zero, more text", std::string("Brief\0xyz") + std::string(41, '\0'), std::string("Brief")},
        {"padded text", std::string("Brief") + std::string(45, ' '), std::string("Brief")},
        {"inner blanks stay", std::string(" a b") + std::string(46, ' '), std::string(" a b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes rec(documents::DocSettingsSize, 0);
        putText(rec, 8, c.field);
        const auto first = documents::DecodeDocSettings(std::span<const std::uint8_t, 656>(rec.data(), 656));
        EXPECT_EQ(first.DocTypeDesc, c.read);
        const auto written = documents::EncodeDocSettings(first);
        const auto again = documents::DecodeDocSettings(std::span<const std::uint8_t, 656>(written.data(), 656));
        EXPECT_EQ(again, first);
    }
}

TEST_F(TextoraDokTest, AddressMatchOfTwentyCharactersSurvivesGetAndSet) {
    dok.CurDocSettings.doc.AdrMatch = std::string("12345678901234567890");
    form.Txt.setText("x");
    Bytes b;
    ASSERT_EQ(dok.GetDocument(b, 3, false), 1);
    dok.CurDocSettings = documents::InitDocSettings();
    ASSERT_EQ(dok.SetDocument(b, 3, false), 1);
    EXPECT_EQ(documents::TrimmedField(dok.CurDocSettings.doc.AdrMatch), "12345678901234567890");
    EXPECT_EQ(host.adrMatchCaption, "12345678901234567890");
    Bytes again;
    ASSERT_EQ(dok.GetDocument(again, 3, false), 1);
    EXPECT_EQ(Bytes(again.begin() + 24, again.begin() + 680), Bytes(b.begin() + 24, b.begin() + 680));
}

TEST_F(TextoraDokTest, BytesThatAreNoContainerAreRefusedWithoutTouchingTheEditor) {
    form.Txt.setText("bleibt");
    const Bytes good = handContainer("{\\rtf1 neu}");
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes short679(good.begin(), good.begin() + 679);
    Bytes oneShort = good;
    put32(oneShort, 20, get32(good, 20) - 1);
    Bytes oneLong = good;
    put32(oneLong, 20, get32(good, 20) + 1);
    Bytes marker = good;
    marker[11] = 'X';
    const Case cases[] = {
        {"679 bytes", short679},
        {"length one short", oneShort},
        {"length one long", oneLong},
        {"wrong marker", marker},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dok.SetDocument(c.bytes, 3, false), -1);
        EXPECT_EQ(form.Txt.text(), "bleibt");
        EXPECT_EQ(dok.CurDocSettings.doc.PageMarginLeft, 200);
    }
    // Asked to, the refusal shows the error box with text 23780.
    ui.answerMsgBox(forms::vbOK, "23780");
    EXPECT_EQ(dok.SetDocument(short679, 3, true), -1);
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].caption, "Textora-Error");
    EXPECT_NE(ui.messageBoxes()[0].text.find("TextoraFrm::SetDocument"), std::string::npos);
    EXPECT_NE(ui.messageBoxes()[0].text.find("-1"), std::string::npos);
}

TEST_F(TextoraDokTest, DamagedContainersEndInTheirResults) {
    // Version 2 with a correct marker and length is taken.
    EXPECT_EQ(dok.SetDocument(handContainer("{\\rtf1 zwei}", 2), 3, false), 1);
    EXPECT_EQ(form.Txt.text(), "zwei");

    // Exactly 680 bytes: no data part, the third extraction fails.
    Bytes bare = handContainer("");
    bare.resize(680);
    put32(bare, 20, 0);
    EXPECT_EQ(dok.SetDocument(bare, 3, false), 0);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0], (std::pair<std::int32_t, std::string>{-2, "ExtractByteArray(3) ist fehlgeschlagen!"}));

    // An offset before the start: the extraction is out of bounds.
    Bytes before = handContainer("{\\rtf1 x}");
    put32(before, 16, -4);
    put32(before, 20, static_cast<std::int32_t>(before.size()) + 4);
    EXPECT_EQ(dok.SetDocument(before, 3, false), 0);
    ASSERT_EQ(host.errors.size(), 2u);
    EXPECT_EQ(host.errors[1].first, 0);

    // A data part that is no image we know: the error box, result 0.
    Bytes foreign = handContainer("{\\rtf1 x}");
    foreign[684] = 9; // image version 9
    ui.answerMsgBox(forms::vbOK, "TextoraFrm::SetDocument");
    EXPECT_EQ(dok.SetDocument(foreign, 3, false), 0);
}

TEST_F(TextoraDokTest, PasswordIsAskedAndARefusalStartsANewDocument) {
    Bytes b = handContainer("{\\rtf1 vertraulich}");
    std::string field = addon::HashPassword("Geheim-42");
    field.resize(30, ' ');  // the container's 30-character field
    putText(b, 24 + 314, field);
    host.passwordAnswer = false;
    EXPECT_EQ(dok.SetDocument(b, 3, false), 0);
    EXPECT_EQ(host.passwordAsked, std::vector<bool>{true});
    EXPECT_EQ(host.newDocuments, 1);
    EXPECT_NE(form.Txt.text(), "vertraulich");

    host.passwordAnswer = true;
    EXPECT_EQ(dok.SetDocument(b, 3, false), 1);
    EXPECT_EQ(form.Txt.text(), "vertraulich");
    EXPECT_TRUE(addon::PasswordMatchesHash("Geheim-42", *dok.CurDocSettings.doc.Password));
}

TEST(DocumentStatistics, WordsAndParagraphs) {
    struct Case {
        const char* text;
        bool plainEmpty;
        std::int32_t words;
        std::int32_t paragraphs;
    };
    const Case cases[] = {
        {"a b", false, 2, 0},
        {"a\tb", false, 1, 0},
        {"", true, 0, 0},
        {" a", false, 1, 0},
        {"a  b\nc", false, 3, 1},
        {"\xE4rger \xF6l", false, 2, 0}, // umlauts are word characters
        {"a\r\nb\n", false, 2, 2},
        {"\t\x01x", false, 0, 0},        // after control characters no word starts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(documents::CountWords(c.text, c.plainEmpty), c.words);
        EXPECT_EQ(documents::CountParagraphs(c.text), c.paragraphs);
    }
}

TEST_F(TextoraDokTest, CountsOfTheControlsDocument) {
    form.Txt.setText("Erste Zeile mit Wörtern\nzweite");
    EXPECT_EQ(dok.GetWordsCount(), 5);
    EXPECT_EQ(dok.GetParagraphsCount(false), 1);
    EXPECT_EQ(dok.GetCharsCount(), 29);
    EXPECT_GE(dok.GetLinesCount(), 2);
    form.Txt.setSelStart(0);
    form.Txt.setSelLength(5);
    EXPECT_EQ(dok.GetParagraphsCount(true), 0); // a selection inside one paragraph
    form.Txt.setText("");
    EXPECT_EQ(dok.GetWordsCount(), 0);
    EXPECT_EQ(dok.GetParagraphsCount(false), 0);
}

} // namespace
