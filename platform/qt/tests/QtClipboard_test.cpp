// The runtime's clipboard formats on the real Qt clipboard (offscreen):
// text as text/plain, RTF as text/rtf, registered formats under our MIME
// types, so that another of our programs finds them by name.
#include "platform/qt/QtBackend.h"

#include "platform/forms/Forms.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace forms;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the clipboard from both sides: what the runtime writes is looked up in Qt's QMimeData
// under the expected MIME type, and what is put there through Qt is read back through the runtime.
// Custom formats depend on one rule shared by both directions, the MIME name derived from the
// registered name. The tests use the one clipboard of the process, so each sets the content it
// needs first.
class QtClipboardTest : public ::testing::Test {
protected:
    qtbackend::Session session;
};

TEST_F(QtClipboardTest, FormatsRoundTripBesideTheTextAndClearRemovesThemAll) {
    const std::uint16_t docs = RegisterClipboardFormat("Custra Dokumente-1");
    Clipboard().Clear();
    Clipboard().SetText("Gerüst");
    // The zeros at both ends and the bytes above 0x7F would show a loss if the data were handled
    // as C text.
    Clipboard().SetData(docs, Bytes{0, 1, 0x80, 0xFF, 0});
    Clipboard().SetText("{\\rtf1 fett}", vbCFRTF);
    Clipboard().SetData(7, Bytes{'O', 'E', 'M'});

    const QMimeData* d = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->text().toStdString(), "Gerüst");
    EXPECT_EQ(d->data("text/rtf").toStdString(), "{\\rtf1 fett}");
    // The expected type holds the registered name in lower case, with the blank as %20 and the
    // hyphen as %2D.
    QByteArray raw = d->data("application/x-custra-custra%20dokumente%2D1");
    EXPECT_EQ(Bytes(raw.begin(), raw.end()), (Bytes{0, 1, 0x80, 0xFF, 0}));
    EXPECT_TRUE(d->hasFormat("application/x-custra-cf-7"));

    EXPECT_EQ(Clipboard().GetText(), "Gerüst");
    EXPECT_EQ(Clipboard().GetData(docs), (Bytes{0, 1, 0x80, 0xFF, 0}));
    EXPECT_EQ(Clipboard().GetText(vbCFRTF), "{\\rtf1 fett}");
    EXPECT_EQ(Clipboard().GetData(7), (Bytes{'O', 'E', 'M'}));
    EXPECT_TRUE(Clipboard().GetFormat(docs));

    // New text replaces the text only.
    Clipboard().SetText("neu");
    EXPECT_EQ(Clipboard().GetText(), "neu");
    EXPECT_EQ(Clipboard().GetData(docs), (Bytes{0, 1, 0x80, 0xFF, 0}));

    Clipboard().Clear();
    for (std::int32_t f : {std::int32_t{vbCFText}, std::int32_t{vbCFRTF}, std::int32_t{docs}, std::int32_t{7}}) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(Clipboard().GetFormat(f));
        EXPECT_EQ(Clipboard().GetData(f), std::nullopt);
    }
}

TEST_F(QtClipboardTest, WhatAnotherProgramPutsThereIsReadByFormat) {
    const std::uint16_t docs = RegisterClipboardFormat("CUSTRA Fremd");
    auto* foreign = new QMimeData;
    foreign->setText(QStringLiteral("von außen"));
    // The format is registered as CUSTRA Fremd but offered in lower case, so the match must not
    // depend on case.
    foreign->setData("application/x-custra-custra%20fremd", QByteArray("\x01\x02", 2));
    // The clipboard takes ownership of the object here, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(foreign);
    EXPECT_TRUE(Clipboard().GetFormat(vbCFText));
    EXPECT_EQ(Clipboard().GetText(), "von außen");
    EXPECT_EQ(Clipboard().GetData(docs), (Bytes{1, 2}));
    EXPECT_FALSE(Clipboard().GetFormat(vbCFRTF));
}

} // namespace
