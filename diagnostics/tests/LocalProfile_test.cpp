// The local profile: the choice of the control file, the date line, the
// products, the system data from the registry and the display and
// regional texts.
#include "diagnostics/DiagvelDoc.h"

#include "DiagTestSupport.h"
#include "platform/base/Clock.h"

#include <filesystem>

#include <sys/stat.h>

namespace {

using namespace diagnostics;
using registry::Hive;

class LocalProfileTest : public diagtest::DiagTest {
protected:
    void SetUp() override
    {
        DiagTest::SetUp();
        base::setFixedClock(base::DateSerial(2026, 3, 7) + base::TimeSerial(8, 5, 9));
        ::setenv("XDG_CONFIG_HOME", path("config").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", path("etc").c_str(), 1);
        ::setenv("XDG_DATA_HOME", path("data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", path("share").c_str(), 1);
        write("exe/Korvane", diagtest::versionedElf(4, 0, 0, 12));
        registry::setValue(Hive::CurrentUser, "S\\P", "glExePf", registry::Value::string(path("exe/")));
    }
    void TearDown() override
    {
        base::clearFixedClock();
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
            ::unsetenv(v);
        DiagTest::TearDown();
    }
    static std::string product(const std::string& name)
    {
        return "[" + name + "]\r\nEXEName=Korvane\r\nRegRootDirectory=S\\\r\nglExePfDirectory=P\r\n";
    }
};

TEST_F(LocalProfileTest, WithoutControlFileTheProfileIsRefused)
{
    CDiagvelDoc doc;
    doc.m_strOSName = "vorher";
    ui.answerMsgBox(forms::vbOK, "Es konnte keine Steuerdatei im Verzeichnis '" + temp.path() +
                                     "' gefunden werden!\nStellen Sie sicher, dass die Datei Diagvel.yqdini oder "
                                     "Diagvel.ini im angegebenen Verzeichnis existiert.");
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_strOSName, "vorher");
    EXPECT_EQ(ui.messageBoxes().at(0).caption, "Achtung");
    EXPECT_EQ(ui.messageBoxes().at(0).style & 0x70, forms::vbExclamation);
}

TEST_F(LocalProfileTest, LocalVariantWinsAndTheProfileIsFilled)
{
    write("Diagvel.ini", "[Products]\r\nProductList=AusIni\r\n" + product("AusIni"));
    write("Diagvel.yqdini", "[Products]\r\nProductList=Lokal||\r\n" + product("Lokal"));
    write("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=firefox-esr.desktop;other.desktop\n");
    registry::setValue(Hive::LocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion", "RegisteredOwner",
                       registry::Value::string("Anna Bau"));
    CDiagvelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(g_strControlFile, "Diagvel.yqdini");
    ASSERT_EQ(doc.m_products.size(), 1u);
    EXPECT_EQ(doc.m_products[0]->GetName(), "Lokal");
    EXPECT_EQ(doc.m_title, "Lokales Profil");
    EXPECT_EQ(doc.m_strDateTime, "Datum: 07.03.2026  /  Uhrzeit: 08:05:09");  // de_AT
    EXPECT_EQ(doc.m_strRegisteredOwner, "Anna Bau");
    EXPECT_EQ(doc.m_strRegisteredOrganization, "");
    EXPECT_EQ(doc.m_strIEVersion, "firefox-esr.desktop");
    EXPECT_EQ(doc.m_strDotNetVersions, "n.a.");
    EXPECT_EQ(doc.m_strSystemDirectory, path("system"));
    EXPECT_FALSE(doc.m_strVolumeSerial.empty());
    EXPECT_EQ(doc.m_strOSVersion.rfind("Version ", 0), 0u);
    EXPECT_EQ(doc.m_strDisplay, "1280 x 1024, 24 bpp (kleine Schriftarten)");
    EXPECT_EQ(doc.m_strShortDateFormat, base::currentLocale().shortDate);
    EXPECT_EQ(doc.m_strNumberFormat, "123.456.789,00");
    EXPECT_EQ(doc.m_strLanguage, "Deutsch (Österreich)");
    EXPECT_GE(doc.m_printers.GetCount(), 1); // the PDF printer at least
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(temp.path()));
    // The report of the profile reads back equal.
    CDiagvelDoc again;
    ASSERT_TRUE(again.Load(doc.Store(), "x.yq4d"));
    EXPECT_EQ(static_cast<const SystemData&>(again), static_cast<const SystemData&>(doc));
    EXPECT_EQ(again.m_printers, doc.m_printers);
    EXPECT_EQ(again.m_products.at(0)->m_strVersion, doc.m_products[0]->m_strVersion);
    EXPECT_EQ(again.Store(), doc.Store());
}

// Without a chosen default the browser is found as xdg-open finds it: an
// application registered for web addresses, $BROWSER, x-www-browser.
TEST_F(LocalProfileTest, TheBrowserIsFoundAsXdgOpenFindsIt)
{
    write("Diagvel.ini", "[Products]\r\n");
    const char* oldPath = std::getenv("PATH");
    const std::string keptPath = oldPath ? oldPath : "";
    ::setenv("PATH", path("bin").c_str(), 1);
    ::unsetenv("BROWSER");
    std::filesystem::create_directories(path("bin"));
    std::filesystem::create_directories(path("opt"));
    auto profile = [] {
        CDiagvelDoc doc;
        EXPECT_TRUE(doc.OnNewDocument());
        return doc.m_strIEVersion;
    };
    EXPECT_EQ(profile(), "Kein Standard-Webbrowser eingerichtet");
    // The system's alternative, a link to the browser.
    write("opt/chromium", "#!/bin/sh\n");
    ::chmod(path("opt/chromium").c_str(), 0755);
    std::filesystem::create_symlink(path("opt/chromium"), path("bin/x-www-browser"));
    EXPECT_EQ(profile(), "chromium");
    ::setenv("BROWSER", "lynx:w3m", 1);
    EXPECT_EQ(profile(), "lynx");
    // An installed browser registered in the desktop database.
    write("share/applications/mimeinfo.cache",
          "[MIME Cache]\ntext/html=firefox-esr.desktop;\nx-scheme-handler/http=firefox-esr.desktop;chromium.desktop;\n");
    EXPECT_EQ(profile(), "firefox-esr.desktop");
    // A chosen default comes first.
    write("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=chromium.desktop\n");
    EXPECT_EQ(profile(), "chromium.desktop");
    ::unsetenv("BROWSER");
    ::setenv("PATH", keptPath.c_str(), 1);
}

TEST_F(LocalProfileTest, DisplayAndLanguageTexts)
{
    write("Diagvel.ini", "[Products]\r\n");
    struct Case {
        double tpp;
        const char* locale;
        const char* display;
        const char* language;
    };
    const Case cases[] = {
        {15.0, "de_DE", "1280 x 1024, 24 bpp (kleine Schriftarten)", "Deutsch (Deutschland)"},
        {12.0, "de_CH", "1280 x 1024, 24 bpp (große Schriftarten)", "Deutsch (Schweiz)"},
        {10.0, "en_US", "1280 x 1024, 24 bpp (benutzerdefinierter Schriftgrad; 144 dpi)", "0x409"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        ui.setTwipsPerPixel(c.tpp);
        base::setLocale(c.locale);
        CDiagvelDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_EQ(doc.m_strDisplay, c.display);
        EXPECT_EQ(doc.m_strLanguage, c.language);
        EXPECT_TRUE(doc.m_products.empty());
    }
    base::setLocale("de_AT");
}

} // namespace
