// Utilor's clipboard exports on the real Qt clipboard: byte arrays round
// trip under a registered format, the text format reaches text/plain as
// UTF-8 and comes back as ANSI, ClearClipboard empties it.
#include "native/utilor/Utilor.h"

#include "platform/forms/Forms.h"
#include "platform/qt/QtBackend.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

SAFEARRAY* bytes(const std::string& content)
{
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<uint32_t>(content.size()));
    std::memcpy(a->data, content.data(), content.size());
    return a;
}

std::string contentOf(SAFEARRAY* a) { return std::string(static_cast<const char*>(a->data), a->count); }

class UtilorQtClipboard : public ::testing::Test {
protected:
    qtbackend::Session session;
};

TEST_F(UtilorQtClipboard, ByteArraysRoundTripThroughTheSystemClipboard)
{
    const int32_t docs = forms::RegisterClipboardFormat("Custra Dokumentliste");
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    const std::string payload("\x00\x01\xFE\xFF" "Daten", 9);
    SAFEARRAY* source = bytes(payload);
    ASSERT_EQ(SetClipboardDataFromByteArray(docs, &source, 9), 1);

    const QMimeData* d = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->hasText());  // the contents were replaced
    QByteArray raw = d->data("application/x-custra-custra%20dokumentliste");
    EXPECT_EQ(std::string(raw.constData(), raw.size()), payload);

    SAFEARRAY* target = nullptr;
    ASSERT_EQ(GetClipboardDataAsByteArray(docs, &target), 1);
    EXPECT_EQ(contentOf(target), payload);
    SAFEARRAY* full = target;
    EXPECT_EQ(GetClipboardDataAsByteArray(docs, &full), -2);
    SafeArrayDestroy(target);
    SafeArrayDestroy(source);

    EXPECT_NE(ClearClipboard(), 0);
    SAFEARRAY* none = nullptr;
    EXPECT_EQ(GetClipboardDataAsByteArray(docs, &none), -1);
    EXPECT_EQ(none, nullptr);
}

TEST_F(UtilorQtClipboard, TheTextFormatIsUtf8OnTheClipboardAndAnsiInTheArray)
{
    SAFEARRAY* ansi = bytes(std::string("Gr\xFC\xDF" "e\0", 6));
    ASSERT_EQ(SetClipboardDataFromByteArray(1, &ansi, 6), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Grüße");
    SafeArrayDestroy(ansi);

    QGuiApplication::clipboard()->setText(QStringLiteral("Fußweg"));
    SAFEARRAY* target = nullptr;
    ASSERT_EQ(GetClipboardDataAsByteArray(1, &target), 1);
    EXPECT_EQ(contentOf(target), std::string("Fu\xDFweg\0", 7));
    SafeArrayDestroy(target);
}

} // namespace

namespace {

// A bitmap or a file list cannot be placed as raw bytes on the desktop's
// clipboard: the export says so and the user's contents stay.
TEST_F(UtilorQtClipboard, AFormatTheClipboardCannotHoldLeavesItsContentsAndFails)
{
    for (int32_t format : {2, 15}) {
        SCOPED_TRACE(format);
        QGuiApplication::clipboard()->setText(QStringLiteral("Inhalt des Benutzers"));
        SAFEARRAY* source = bytes("BM..");
        EXPECT_EQ(SetClipboardDataFromByteArray(format, &source, 4), 0);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Inhalt des Benutzers"));
        SafeArrayDestroy(source);
    }
}

} // namespace
