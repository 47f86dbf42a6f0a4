// The font list: fontconfig's families, the fonts-wine folder and the
// Windows names bound to metric-compatible fonts; the same list, answers and
// Qt fonts whichever of Qt and the list loads fontconfig's configuration
// first, and the same as Qt given the folder's files one by one.
#include "platform/gfx/Fonts.h"
#include "platform/gfx/QtCanvas.h"

#include "platform/base/testing/PeerProcess.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace gfx {
namespace {

// Names the list has neither installed nor bound to an installed font:
// their answer is fontconfig's fallback over the fonts it matches.
constexpr const char* unknownNames[] = {"Keine Schrift", "Courier 10 Pitch", "MS Serif", "Helv", "Fixedsys Excelsior",
                                        "Small Fonts Pro", "Tahoma Neu", "Marlett Pro"};
// Installed families of the wine folder, bitmap-only ones first.
constexpr const char* wineFamilies[] = {"MS Sans Serif", "Courier", "System", "Fixedsys", "Small Fonts",
                                        "Tahoma",        "Symbol",  "Marlett", "Webdings", "Wingdings"};

// What a process shows of its fonts: Qt's families with their styles and
// what Qt draws the folder's families with ("qt"), the list ("list"), and
// the answers for the names above ("answers").
struct FontView {
    std::string qt, list, answers;
};

std::string qtFonts()
{
    std::ostringstream out;
    for (const QString& family : QFontDatabase::families()) {
        out << family.toStdString() << ":";
        for (const QString& style : QFontDatabase::styles(family))
            out << " " << style.toStdString();
        out << "\n";
    }
    for (const char* family : wineFamilies)
        for (int px : {11, 13, 16}) {
            QFont f(QString::fromUtf8(family));
            f.setPixelSize(px);
            const QFontInfo info(f);
            const QRawFont raw = QRawFont::fromFont(f);
            out << family << " " << px << ": " << info.family().toStdString() << " " << info.styleName().toStdString()
                << " " << info.pixelSize() << " " << raw.familyName().toStdString() << " "
                << raw.styleName().toStdString() << " " << raw.glyphIndexesForString(QStringLiteral("Ab")).size()
                << "\n";
        }
    return out.str();
}

std::string listAnswers()
{
    std::ostringstream out;
    for (const char* name : unknownNames)
        out << name << " -> " << resolveFontFamily(name) << " / " << outlineFontFamily(name) << "\n";
    for (const char* name : wineFamilies)
        out << name << " -> " << resolveFontFamily(name) << " / " << outlineFontFamily(name) << "\n";
    return out.str();
}

std::string joined(const std::vector<std::string>& list)
{
    std::string out;
    for (const std::string& s : list)
        out += s + "\n";
    return out;
}

// Qt given the folder's TrueType files one by one, as it once was.
void addFilesOneByOne()
{
    const QDir dir(QStringLiteral("/usr/share/wine/fonts"));
    for (const QString& file : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.TTF")}, QDir::Files))
        QFontDatabase::addApplicationFont(dir.filePath(file));
}

// In a child started by viewInAFreshProcess: the view in the order given
// by CUSTRA_FONT_ORDER, written to CUSTRA_FONT_VIEW; the child ends there.
[[maybe_unused]] const bool freshProcess = [] {
    const char* order = std::getenv("CUSTRA_FONT_ORDER");
    const char* file = std::getenv("CUSTRA_FONT_VIEW");
    if (!order || !file)
        return false;
    static int argc = 1;
    static char name[] = "fonts";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    FontView v;
    const std::string o = order;
    if (o == "list-first") {
        v.list = joined(screenFonts());
        new QGuiApplication(argc, argv);
        registerExtraFonts();
    } else if (o == "qt-first") {
        new QGuiApplication(argc, argv);
        registerExtraFonts();
        v.list = joined(screenFonts());
    } else if (o == "qt-filled-before") {
        new QGuiApplication(argc, argv);
        (void)QFontDatabase::families(); // text measured before the first canvas
        registerExtraFonts();
        v.list = joined(screenFonts());
    } else if (o == "one-by-one") {
        new QGuiApplication(argc, argv);
        addFilesOneByOne();
    }
    v.qt = qtFonts();
    if (o != "one-by-one")
        v.answers = listAnswers();
    std::ofstream(file) << v.qt << "\x1e" << v.list << "\x1e" << v.answers;
    std::_Exit(0);
}();

FontView viewInAFreshProcess(const std::string& order)
{
    char file[] = "/tmp/custra-fonts-XXXXXX";
    const int fd = ::mkstemp(file);
    ::close(fd);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("CUSTRA_FONT_ORDER", order.c_str(), 1);
        ::setenv("CUSTRA_FONT_VIEW", file, 1);
        ::execl("/proc/self/exe", "fonts", "--gtest_list_tests", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    ::unlink(file);
    FontView v;
    std::string text = all.str();
    const size_t a = text.find('\x1e'), b = text.find('\x1e', a + 1);
    if (a == std::string::npos || b == std::string::npos)
        return v;
    v.qt = text.substr(0, a);
    v.list = text.substr(a + 1, b - a - 1);
    v.answers = text.substr(b + 1);
    return v;
}

// fontconfig's own fallback for a name (fc-match), with the folder added to
// the system's configuration.
std::string fallbackOf(const std::string& pattern, const std::string& format)
{
    char conf[] = "/tmp/custra-fonts-conf-XXXXXX";
    const int fd = ::mkstemp(conf);
    const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                             "<include>/etc/fonts/fonts.conf</include>\n<dir>/usr/share/wine/fonts</dir>\n"
                             "</fontconfig>\n";
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
    const std::string out = base::test::commandOutput("FONTCONFIG_FILE=" + std::string(conf) + " fc-match -f '" +
                                                      format + "' '" + pattern + "'");
    ::unlink(conf);
    return out;
}

TEST(Fonts, ListAnswersAndQtsFontsAreTheSameWhicheverLoadsTheConfigurationFirst)
{
    const FontView listFirst = viewInAFreshProcess("list-first");
    const FontView qtFirst = viewInAFreshProcess("qt-first");
    const FontView filledBefore = viewInAFreshProcess("qt-filled-before");
    const FontView oneByOne = viewInAFreshProcess("one-by-one");
    ASSERT_FALSE(listFirst.list.empty());
    ASSERT_FALSE(oneByOne.qt.empty());
    // Qt has the folder's fonts, bitmap-only ones included, as given the
    // files one by one.
    EXPECT_NE(oneByOne.qt.find("MS Sans Serif:"), std::string::npos);
    EXPECT_NE(oneByOne.qt.find("Tahoma:"), std::string::npos);
    EXPECT_EQ(listFirst.qt, oneByOne.qt);
    EXPECT_EQ(qtFirst.qt, oneByOne.qt);
    EXPECT_EQ(filledBefore.qt, oneByOne.qt);
    EXPECT_EQ(qtFirst.list, listFirst.list);
    EXPECT_EQ(filledBefore.list, listFirst.list);
    EXPECT_EQ(qtFirst.answers, listFirst.answers);
    EXPECT_EQ(filledBefore.answers, listFirst.answers);
    // The fallbacks are fontconfig's over the system's fonts and the
    // folder's accepted ones, not over the bitmap-only files Qt has.
    std::ostringstream expected;
    for (const char* name : unknownNames) {
        const std::string family = fallbackOf(name, "%{family[0]}");
        expected << name << " -> " << family << " / " << family << "\n";
    }
    for (const char* name : wineFamilies) {
        std::string outline = name;
        const std::string match = fallbackOf(std::string(name) + ":scalable=true:outline=true", "%{family[0]}|%{scalable}");
        if (fallbackOf(name, "%{family[0]}|%{scalable}") != std::string(name) + "|True")
            outline = match.substr(match.size() - 5) == "|True" ? match.substr(0, match.size() - 5) : "Liberation Sans";
        expected << name << " -> " << name << " / " << outline << "\n";
    }
    EXPECT_EQ(listFirst.answers, expected.str());
}

TEST(Fonts, StartUpFontsAreInstalled)
{
    // The start-up refuses to run without these two.
    EXPECT_TRUE(isFontInstalled("Arial"));
    EXPECT_TRUE(isFontInstalled("Wingdings"));
    // From the wine folder and from fonts-liberation2.
    EXPECT_TRUE(isFontInstalled("Tahoma"));
    EXPECT_TRUE(isFontInstalled("MS Sans Serif"));
    EXPECT_TRUE(isFontInstalled("Liberation Sans"));
    EXPECT_TRUE(isFontInstalled("Times New Roman"));
    EXPECT_TRUE(isFontInstalled("Courier New"));
}

TEST(Fonts, LookUpIsExactAndCaseSensitive)
{
    EXPECT_FALSE(isFontInstalled("arial"));
    EXPECT_FALSE(isFontInstalled("Arial "));
    EXPECT_FALSE(isFontInstalled(""));
    EXPECT_FALSE(isFontInstalled("Keine Schrift"));
}

TEST(Fonts, ListIsSortedIgnoringCaseWithoutDuplicates)
{
    const auto list = screenFonts();
    ASSERT_FALSE(list.empty());
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    for (size_t i = 1; i < list.size(); ++i) {
        SCOPED_TRACE(list[i]);
        EXPECT_LE(lower(list[i - 1]), lower(list[i]));
        EXPECT_NE(list[i - 1], list[i]);
    }
    EXPECT_EQ(printerFonts(), list);
}

TEST(Fonts, WindowsNamesResolveToTheirMetricCompatibleFonts)
{
    struct Case {
        const char* name;
        const char* family;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Liberation Sans", "Liberation Sans"},
        {"Wingdings", "Wingdings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveFontFamily(c.name), c.family);
    }
    // An unknown name falls back to an installed family.
    EXPECT_TRUE(isFontInstalled(resolveFontFamily("Keine Schrift")));
}

} // namespace
} // namespace gfx
