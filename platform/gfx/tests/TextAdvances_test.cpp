// Character advances and text widths from the kept per-font measures agree
// with Qt's shaping of each text prefix, for plain texts, texts whose
// neighbours may shape together (ligature and kerning pairs) and texts that
// take Qt's own measure (tabs, combining marks, other scripts).
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Fonts.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Qt_p.h"

#include <QFontMetricsF>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>

namespace gfx {
namespace {

// What Qt gives for each prefix of text in a font of pixel size px.
std::vector<int> shapedAdvances(const Font& f, int px, const QString& text)
{
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(static_cast<int>(std::lround(96 / 0.0254)));
    device.setDotsPerMeterY(static_cast<int>(std::lround(96 / 0.0254)));
    QFont q(QString::fromStdString(resolveFontFamily(f.faceName)));
    q.setPixelSize(px);
    q.setWeight(static_cast<QFont::Weight>(f.weight));
    q.setItalic(f.italic);
    q.setKerning(false);
    const QFontMetricsF m(q, &device);
    std::vector<int> out;
    int done = 0;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        const int upTo = static_cast<int>(std::lround(m.horizontalAdvance(text.left(i))));
        out.push_back(upTo - done);
        done = upTo;
    }
    return out;
}

TEST(TextAdvances, AgreeWithShapingOfEachPrefix)
{
    const char* texts[] = {
        "Seitenschutz an Deckenrändern Nr. 3",
        "office affluent ffi ffl fl fi",
        "AVATAR To Wa Ty LT",
        "Straße Öl Ärger Übung çà",
        "a\tb",
        "x\u0301y",
        "Ωμέγα und Ж",
        "",
    };
    struct Face {
        const char* name;
        int weight;
        bool italic;
    } faces[] = {{"Arial", 400, false}, {"Arial", 700, true}, {"Times New Roman", 400, false},
                 {"Courier New", 400, false}, {"DejaVu Sans", 700, false}};
    Image image(10, 10, 0xFFFFFF);
    auto canvas = createImageCanvas(image, 96);
    for (const Face& face : faces)
        for (int px : {11, 40})
            for (const char* t : texts) {
                Font f;
                f.faceName = face.name;
                f.height = -px;
                f.weight = face.weight;
                f.italic = face.italic;
                canvas->selectFont(f);
                const QString s = QString::fromUtf8(t);
                const std::vector<int> expected = shapedAdvances(f, px, s);
                SCOPED_TRACE(std::string(face.name) + " " + std::to_string(px) + " " + t);
                // Twice: the second from what the first kept.
                for (int round = 0; round < 2; ++round) {
                    EXPECT_EQ(characterAdvances(*canvas, s), expected);
                    int sum = 0;
                    for (int a : expected)
                        sum += a;
                    if (QString(s).remove(u'\t') == s) {
                        EXPECT_EQ(canvas->textExtent(t).cx, sum);
                    }
                }
            }
}

} // namespace
} // namespace gfx
