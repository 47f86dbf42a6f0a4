// Start-up initialisation: G_Init on a new user's empty hive, the take-over
// of the previous version's settings, character sets, number masks, the
// system check, the scale factor and the language start.
#include "core/Settings.h"

#include "StartupTestSupport.h"
#include "core/Settings_p.h"
#include "lang/ResDatei.h"
#include "native/utilor/Utilor.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"

using namespace core;
using registry::Hive;
using registry::Value;

namespace {

// Pins what would otherwise come from the machine the tests run on, the system version and the
// screen, and resets state that outlives a test: the cached .NET probe and two globals.
class SettingsTest : public startuptest::StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // A supported version, so G_Init shows no warning box that would upset the counts in tests
        // about other things.
        detail::setSystemVersionOverride(detail::SystemVersion{2, 6, 1});
        detail::setScreenOverride(detail::ScreenTwips{9600, 7200});
        detail::resetDotNetProbe();
        glTerminalserver = false;
        glSprache.clear();
        std::filesystem::create_directories(home());
    }
    void TearDown() override
    {
        detail::setSystemVersionOverride(std::nullopt);
        detail::setScreenOverride(std::nullopt);
        StartupTest::TearDown();
    }
    std::string home() const { return dir() + "/home/"; }
    std::string programm() const { return dir() + "/programm/"; }

    // The machine-wide template as the set-up writes it, and the language files.
    void machineTemplate()
    {
        registry::setValue(Hive::LocalMachine, Common, "glAdrPf", Value::string("/daten/Adressen/"));
        registry::setValue(Hive::LocalMachine, Common, "glUsrHom", Value::string(home()));
        registry::setValue(Hive::LocalMachine, Programmschlüssel, "glPrjPf", Value::string("/daten/Projekte/"));
        registry::setValue(Hive::LocalMachine, Programmschlüssel, "glExePf", Value::string(programm()));
        // The key comes from the language name, so it has to be made from the same country that
        // stands in the file names.
        std::string key = lang::sprachSchluesselText("Austria");
        // Text 3875 ends up in glQMNeinText and 3880 in glQMJaText; the second file needs no texts
        // for these tests.
        writeFile(programm() + "Korvane_Austria.RED",
                  lang::resDateiVerschluesseln(
                      lang::resDateiInhalt({{3875, "Nein"}, {3880, "Ja"}}, base::CodePage::Windows1252), key));
        writeFile(programm() + "Korvane_Austria.REP",
                  lang::resDateiVerschluesseln(lang::resDateiInhalt({}, base::CodePage::Windows1252), key));
    }

    // The previous version's keys with matching program folders.
    void previousVersion()
    {
        std::string v3 = Vorversionsschlüssel();
        // The two program folders differ only in case and must count as the same one; without a
        // match the settings are not offered.
        registry::setValue(Hive::LocalMachine, v3, "glExePf", Value::string("/opt/Custra3/"));
        registry::setValue(Hive::CurrentUser, v3, "glExePf", Value::string("/OPT/custra3/"));
        registry::setValue(Hive::CurrentUser, v3, "glPrjPf", Value::string("/alt/Projekte/"));
        registry::setValue(Hive::CurrentUser, v3, "LastPrj1", Value::string("/alt/Projekte/Bau1"));
        registry::setValue(Hive::CurrentUser, v3, "Korvane_Sprache", Value::string("Deutschland"));
        // The blanks in the name are part of the test: even in this form the value must not be
        // taken over.
        registry::setValue(Hive::CurrentUser, v3, " Korvane_PRNSprache ", Value::string("England"));
        // The number here and the subkey below are bait: the take-over goes through the string
        // values of one key and brings over neither.
        registry::setValue(Hive::CurrentUser, v3, "Zahl", Value::dword(5));
        registry::setValue(Hive::CurrentUser, v3 + "\\Sub", "Tief", Value::string("x"));
    }

    std::optional<Value> user(const std::string& name) const
    {
        return registry::getValue(Hive::CurrentUser, Programmschlüssel, name);
    }
};

// Counts characters and not bytes; in UTF-8 the euro sign alone takes three.
std::size_t chars(const std::string& s) { return base::toCodePoints(s).size(); }

// Only the machine-wide hive is filled. G_Init has to copy both keys to the user first and then
// read the settings; the long list pins the defaults of settings the template leaves open.
TEST_F(SettingsTest, FirstStartOfANewUserCopiesTheTemplateAndReadsEveryDefault)
{
    machineTemplate();
    ASSERT_TRUE(G_Init(8.25f));
    EXPECT_TRUE(boxes.empty());
    // Both keys were copied.
    EXPECT_EQ(registry::getValue(Hive::CurrentUser, Common, "glAdrPf"), Value::string("/daten/Adressen/"));
    EXPECT_EQ(user("glPrjPf"), Value::string("/daten/Projekte/"));
    // No previous version: no question, and the offer is not made again.
    EXPECT_EQ(user("TakeOverUserSettings"), Value::string("0"));

    EXPECT_EQ(glOS, "NT 6.1");
    EXPECT_EQ(glOSMajor, 6);
    EXPECT_EQ(glTausenderSep, ".");
    EXPECT_EQ(glDezimalSep, ",");
    EXPECT_EQ(glTab, "\t");
    EXPECT_EQ(glAnpassen, 0);
    EXPECT_DOUBLE_EQ(FormScaleFactor, 1.0);
    EXPECT_EQ(glUsr, "");
    EXPECT_EQ(glUsrHom, home());
    EXPECT_EQ(glExePf, programm());
    EXPECT_EQ(glPrjPf, "/daten/Projekte/");
    EXPECT_EQ(glStmPf, "");
    EXPECT_EQ(glArchPf, "");
    // Not in the template, so it is derived from the home folder, and the folder is made on disk
    // at once.
    EXPECT_EQ(glTmpPf, home() + "Temp/");
    EXPECT_TRUE(std::filesystem::is_directory(home() + "Temp"));
    EXPECT_EQ(glAdrPf, "/daten/Adressen/");
    EXPECT_EQ(glTextbausteinPf, "/daten/Adressen/Textbausteine");
    EXPECT_EQ(glUsrPrjAnz, 4);
    EXPECT_EQ(glHfE, static_cast<std::int32_t>(0x80000005u));
    EXPECT_EQ(glHfgE, static_cast<std::int32_t>(0x80000005u));
    EXPECT_EQ(glHfK, static_cast<std::int32_t>(0x80000005u));
    EXPECT_EQ(glVfE, static_cast<std::int32_t>(0x80000008u));
    EXPECT_EQ(glVfgE, static_cast<std::int32_t>(0x80000008u));
    EXPECT_EQ(glVfK, static_cast<std::int32_t>(0x80000008u));
    for (bool f : {glBeep, glInsert, glSelect, glFillChars, glDrPrj, glDrDat, glDrZeit, glDrUID, glPPBund,
                   MdiChildEscUnload})
        EXPECT_FALSE(f);
    EXPECT_EQ(glPPDruckKopfFile, "");
    EXPECT_EQ(glScreenFont, "MS Sans Serif");
    EXPECT_EQ(gStatusBarFontName, "MS Sans Serif");
    EXPECT_EQ(glPPFont, "Arial");
    EXPECT_EQ(glPPLTxtFont, "Arial");
    EXPECT_EQ(Länderkennung, "AT");
    EXPECT_EQ(InputOverwritePasteMode, 0);
    // The screen language is still unset: the full ANSI range.
    EXPECT_EQ(chars(glZeichenA), 224u);

    // The second step of the start: it fills in both language values, which were unset so far, and
    // takes the two answer texts from the encrypted language file.
    ASSERT_TRUE(G_InitSprache());
    EXPECT_EQ(user("Korvane_Sprache"), Value::string("Austria"));
    EXPECT_EQ(user("Korvane_PRNSprache"), Value::string("Austria"));
    EXPECT_EQ(glSprache, "Austria");
    EXPECT_EQ(glQMJaText, "Ja");
    EXPECT_EQ(glQMNeinText, "Nein");
}

// Two ways of reading a number meet here. glAnpassen goes by the locale, so "1,25" is 1.25;
// glUsrPrjAnz takes the leading digits up to the comma, so "6,5" is 6. Truth values are true for a
// number other than 0: "-1", "2" and "7" are true, "abc" counts as 0.
TEST_F(SettingsTest, SettingsAreReadWithTheirConversions)
{
    machineTemplate();
    Reg_Copy_Key(Common);
    Reg_Copy_Key(Programmschlüssel);
    struct Case {
        const char* name;
        std::string value;
    } values[] = {
        {"glAnpassen", "1,25"},  {"glUsr", "  AM  "},     {"glBeep", "-1"},       {"glInsert", "2"},
        {"glSelect", "abc"},     {"glHfE", "255"},        {"glVfE", "12.6"},      {"glTmpPf", home() + "T/"},
        {"glScreenFont", "Tahoma"}, {"MdiChildEscUnload", "7"}, {"InputOverwritePasteMode", "3x"},
    };
    for (const auto& v : values)
        Reg_SetValue(HKEY_CURRENT_USER, Common, v.name, base::Variant(v.value));
    Reg_SetValue(HKEY_CURRENT_USER, Programmschlüssel, "glUsrPrjAnz", base::Variant("6,5"));
    Reg_SetValue(HKEY_CURRENT_USER, Programmschlüssel, "Länderkennung", base::Variant("DE"));
    ASSERT_TRUE(G_Init(10));
    EXPECT_DOUBLE_EQ(glAnpassen, 1.25);
    // A positive glAnpassen is taken as the scale factor itself; the screen set in SetUp would
    // have given 1.0.
    EXPECT_DOUBLE_EQ(FormScaleFactor, 1.25);
    EXPECT_EQ(glUsr, "AM");
    EXPECT_TRUE(glBeep);
    EXPECT_TRUE(glInsert);
    EXPECT_FALSE(glSelect);  // no number: 0
    EXPECT_EQ(glHfE, 255);
    EXPECT_EQ(glVfE, 13);
    EXPECT_EQ(glTmpPf, home() + "T/");
    EXPECT_EQ(glScreenFont, "Tahoma");
    EXPECT_EQ(gStatusBarFontName, "Tahoma");
    EXPECT_TRUE(MdiChildEscUnload);
    EXPECT_EQ(InputOverwritePasteMode, 3);
    EXPECT_EQ(glUsrPrjAnz, 6);  // "6,5" reads as its leading number 6
    EXPECT_EQ(Länderkennung, "DE");
}

TEST_F(SettingsTest, TextInGlAnpassenIsAnErrorForTheCaller)
{
    machineTemplate();
    Reg_Copy_Key(Common);
    Reg_SetValue(HKEY_CURRENT_USER, Common, "glAnpassen", base::Variant("groß"));
    // Unlike glSelect, where text counts as 0, glAnpassen is converted strictly, and G_Init lets
    // the error through to its caller.
    EXPECT_THROW(G_Init(8), base::RuntimeError);
}

// The take-over has to run after the template is copied and before the settings are read:
// /alt/Projekte/ replaces the template's folder in the registry and already stands in glPrjPf
// after the same start.
TEST_F(SettingsTest, TakeOverOfThePreviousVersion)
{
    machineTemplate();
    previousVersion();
    answers = {lang::vbYes};
    ASSERT_TRUE(G_Init(8));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Einstellungen übernehmen");
    EXPECT_EQ(boxes[0].style, lang::vbInformation | lang::vbYesNo);
    EXPECT_EQ(boxes[0].prompt,
              "Zelm Custra hat festgestellt, dass eine frühere Version dieses Programmes auf dem Gerät installiert "
              "ist.\r\nEs ist nun möglich die persönlichen Einstellungen der Vorgängerversion zu übernehmen.\r\n\r\n"
              "Möchten Sie Ihre persönlichen Einstellungen (Pfade, Favoriten, ...) von der Vorgängerversion "
              "übernehmen?");
    EXPECT_EQ(user("glPrjPf"), Value::string("/alt/Projekte/"));
    EXPECT_EQ(glPrjPf, "/alt/Projekte/");
    EXPECT_EQ(user("LastPrj1"), Value::string("/alt/Projekte/Bau1"));
    EXPECT_EQ(user("glExePf"), Value::string(programm()));  // never the program folder
    EXPECT_FALSE(user("Korvane_Sprache"));
    EXPECT_FALSE(user(" Korvane_PRNSprache "));
    EXPECT_FALSE(user("Zahl"));  // only string values are listed
    EXPECT_FALSE(registry::keyExists(Hive::CurrentUser, Programmschlüssel + "\\Sub"));
    EXPECT_EQ(user("TakeOverUserSettings"), Value::string("0"));

    boxes.clear();
    // No answer is queued for this start; the stored "0" keeps the question away.
    ASSERT_TRUE(G_Init(8));  // a second start no longer asks
    EXPECT_TRUE(boxes.empty());
}

// Whatever the reason, the result is the same: nothing is taken over and the flag ends as "0", so
// the question does not come back. Of these rows only the first gets as far as asking.
TEST_F(SettingsTest, TakeOverDeclinedOrNotPossible)
{
    struct Case {
        const char* name;
        std::string takeOver;        // "" missing
        std::string userExePf;       // previous version's per-user glExePf
        std::int16_t answer;         // 0: no question expected
    } cases[] = {
        {"declined", "", "/opt/custra3/", lang::vbNo},
        {"already done", "0", "/opt/custra3/", 0},
        {"other folder", "1", "/opt/custra2/", 0},
        {"no per-user folder", "1", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        registry::deleteTree(Hive::CurrentUser, "Software");
        registry::setValue(Hive::LocalMachine, Vorversionsschlüssel(), "glExePf", Value::string("/opt/Custra3/"));
        if (!c.userExePf.empty())
            registry::setValue(Hive::CurrentUser, Vorversionsschlüssel(), "glExePf", Value::string(c.userExePf));
        registry::setValue(Hive::CurrentUser, Vorversionsschlüssel(), "glPrjPf", Value::string("/alt/"));
        // Skipped for a missing flag, because Reg_SetValue with an empty text would still create
        // the key.
        if (!c.takeOver.empty())
            Reg_SetValue(HKEY_CURRENT_USER, Programmschlüssel, "TakeOverUserSettings", base::Variant(c.takeOver));
        boxes.clear();
        answers.clear();
        if (c.answer)
            answers.push_back(c.answer);
        EXPECT_FALSE(TakeOverPrevVersionUserSettings());
        EXPECT_EQ(boxes.size(), c.answer ? 1u : 0u);
        EXPECT_FALSE(user("glPrjPf"));
        EXPECT_EQ(user("TakeOverUserSettings"), Value::string("0"));
    }
}

// Rows sit on both sides of what is known: 4.90 passes and 4.91 warns, 5.1 passes and 5.3 warns,
// 6.0 passes and 6.3 warns. A warning does not stop the start; only the unknown platform 3 makes
// G_Init return false.
TEST_F(SettingsTest, SystemVersionCheck)
{
    struct Case {
        detail::SystemVersion v;
        bool warning;
        bool ok;
        std::string os;
    } cases[] = {
        {{1, 4, 90}, false, true, "95 4.90"},  // Windows ME
        {{1, 4, 91}, true, true, "95 4.91"},
        {{2, 5, 1}, false, true, "NT 5.1"},
        {{2, 5, 3}, true, true, "NT 5.3"},
        {{2, 6, 3}, true, true, "NT 6.3"},
        {{2, 6, 0}, false, true, "NT 6.0"},
        {{3, 1, 0}, false, false, ""},
    };
    machineTemplate();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.os);
        detail::setSystemVersionOverride(c.v);
        boxes.clear();
        EXPECT_EQ(G_Init(8), c.ok);
        if (!c.ok) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].prompt, "Falsche Windowsversion!");
            EXPECT_EQ(boxes[0].title, "Fehler");
            continue;
        }
        EXPECT_EQ(glOS, c.os);
        ASSERT_EQ(boxes.size(), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_EQ(boxes[0].title, "Achtung");
            EXPECT_EQ(boxes[0].style, lang::vbCritical);
            EXPECT_EQ(boxes[0].prompt, "Unbekannte Betriebssystemversion.\r\n"
                                       "Unter Umständen funktioniert die Anwendung nicht in allen Bereichen! ");
        }
    }
}

// Linux kernel releases are no NT versions: whatever the release, the
// check sees a supported system and starts without a warning.
TEST_F(SettingsTest, NoLinuxKernelReleaseLooksLikeAnUnknownSystem)
{
    machineTemplate();
    // Releases with and without a suffix, one without a third part and an empty one: the numbers
    // must have no influence, and even an empty text must yield a supported version.
    for (const char* release : {"5.10.0-28-amd64", "6.1.0-18-amd64", "6.5.0", "6.18.44-fc-v1782", "7.0", ""}) {
        SCOPED_TRACE(release);
        detail::SystemVersion v = detail::systemVersionOfKernel(release);
        EXPECT_EQ(v.platform, 2);
        detail::setSystemVersionOverride(v);
        boxes.clear();
        EXPECT_TRUE(G_Init(8));
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(glOS, "NT 6.1");
    }
    // The real query on this machine as well.
    detail::setSystemVersionOverride(std::nullopt);
    boxes.clear();
    EXPECT_TRUE(G_Init(8));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SettingsTest, RegistryWithoutWriteAccessStopsTheStart)
{
    // A plain file stands where the registry folder would need a parent, so no folder can be made
    // there, not even by root.
    writeFile(dir() + "/blockiert", "x");
    setenv("CUSTRA_REGISTRY_DIR", (dir() + "/blockiert/registry").c_str(), 1);
    // No template exists either, yet the box is about write access: that check comes before the
    // copy, which would end the program with ProgramEnd.
    EXPECT_FALSE(G_Init(8));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "Schreibzugriff auf die Registrierungsdatei nicht möglich!");
    EXPECT_EQ(boxes[0].title, "Fehler 5");
}

TEST_F(SettingsTest, MissingMachineTemplateEndsTheProgram)
{
    EXPECT_THROW(G_Init(8), forms::ProgramEnd);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Fehlende Parameter");
}

// The user's own glUsrHom counts only if UserHomeFlag is "1" and the program runs on a terminal
// server; if either is missing, the machine-wide folder is used.
TEST_F(SettingsTest, UserHomeFolderOnATerminalServer)
{
    struct Case {
        const char* flag;
        bool terminal;
        std::string expected;
    } cases[] = {
        {"1", true, "/home/tsuser/"},
        {"0", true, ""},  // the machine value
        {"1", false, ""},
    };
    machineTemplate();
    Reg_Copy_Key(Common);
    Reg_SetValue(HKEY_CURRENT_USER, Common, "glUsrHom", base::Variant("/home/tsuser/"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + (c.terminal ? " terminal" : " workstation"));
        // The flag is read from the machine-wide key, so it is the administrator's to set.
        Reg_SetValue(HKEY_LOCAL_MACHINE, Common, "UserHomeFlag", base::Variant(c.flag));
        glTerminalserver = c.terminal;
        ASSERT_TRUE(G_Init(8));
        EXPECT_EQ(glUsrHom, c.expected.empty() ? home() : c.expected);
    }
}

// The language is compared with its exact case: "austria" gets the full 224 characters like an
// unset language, while Austria and Deutschland get 103. Russland leaves that set at 224 but
// doubles glZeichenF from 90 to 180.
TEST_F(SettingsTest, CharacterSetsByLanguage)
{
    struct Case {
        std::string language;
        std::size_t a, f;
    } cases[] = {
        {"", 224, 90}, {"Austria", 103, 90}, {"Deutschland", 103, 90}, {"austria", 224, 90},
        {"England", 224, 90}, {"Russland", 224, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Reg_SetValue(HKEY_CURRENT_USER, Programmschlüssel, "Korvane_Sprache", base::Variant(c.language));
        G_InitZeichensaetze();
        EXPECT_EQ(glLand, c.language);
        EXPECT_EQ(chars(glZeichenA), c.a);
        EXPECT_EQ(chars(glZeichenF), c.f);
        EXPECT_EQ(chars(glZeichenM), 69u);
        EXPECT_EQ(glZeichenZahl, "1234567890+-,. ");
    }
    // Kept before the next call overwrites it. It holds Russland's set only because that row is
    // the last in the table.
    std::string russlandF = glZeichenF;
    Reg_SetValue(HKEY_CURRENT_USER, Programmschlüssel, "Korvane_Sprache", base::Variant("Austria"));
    G_InitZeichensaetze();
    for (const char* missing : {"/", "\\", "?", "*", "<", ">", "|", ".", ":", "°", "½", "¼", "\""}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(glZeichenF.find(missing), std::string::npos);
    }
    // Russland's additions, in code order, start with code 128 (the euro sign).
    EXPECT_EQ(russlandF.rfind(glZeichenF, 0), 0u);
    EXPECT_EQ(russlandF.substr(glZeichenF.size(), 3), "€");
    EXPECT_EQ(glZeichenF.find("€"), std::string::npos);
}

// The decimals come from glNk1 to glNk5: 2 gives "#,0.00", 4 gives "#,0.0000". With 0 decimals
// masks 1 and 2 have no point, while masks 4 and 5 keep it as "#,0.". The Z masks add sections
// after semicolons, the last of which is for zero.
TEST_F(SettingsTest, NumberMasks)
{
    struct Case {
        std::int16_t nk[5];
        std::string m1, m1z, m2z, m3z, m4z, m5z;
    } cases[] = {
        {{0, 2, 2, 0, 0}, "#,0", "#,0;;\\ \\", "#,0.00;;\\ \\", "#,0.00;;\\ \\", "#,0.;;\\ \\", "#,0.;;\\ \\"},
        {{3, 0, 1, 4, 2}, "#,0.000", "#,0.000;;\\ \\", "#,0;;\\ \\", "#,0.0;;\\ \\", "#,0.0000;;\\ \\",
         "#,0.00;;\\ \\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m1);
        glNk1 = c.nk[0];
        glNk2 = c.nk[1];
        glNk3 = c.nk[2];
        glNk4 = c.nk[3];
        glNk5 = c.nk[4];
        G_InitFormate();
        EXPECT_EQ(glMaske1, c.m1);
        EXPECT_EQ(glMaske1Z, c.m1z);
        EXPECT_EQ(glMaske2Z, c.m2z);
        EXPECT_EQ(glMaske3Z, c.m3z);
        EXPECT_EQ(glMaske4Z, c.m4z);
        EXPECT_EQ(glMaske5Z, c.m5z);
    }
    // The globals outlive the test, so they go back to 0 for the ones after it.
    glNk1 = glNk2 = glNk3 = glNk4 = glNk5 = 0;
}

// glAnpassen 0 lets the screen decide: 12000x9000 gives 1.1 and 15360x11520 gives 1.2, while
// 13000x9000 and the wide 19200x11000 stay at 1.0. A negative value switches this off, a positive
// one is the factor itself. Russland adds a factor of 1.2 on top.
TEST_F(SettingsTest, ScaleFactor)
{
    struct Case {
        double anpassen;
        double w, h;
        std::string sprache;
        double factor;
    } cases[] = {
        {0, 9600, 7200, "", 1.0},     {0, 12000, 9000, "", 1.1},    {0, 15360, 12000, "", 1.2},
        {0, 15360, 11520, "", 1.2},   {0, 13000, 9000, "", 1.0},    {0, 19200, 11000, "", 1.0},
        {-1, 19200, 15360, "", 1.0},  {1.5, 9600, 7200, "", 1.5},   {-2, 19200, 15360, "", 1.0},
        {-1, 9600, 7200, "Russland", 1.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.anpassen) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        glAnpassen = c.anpassen;
        glSprache = c.sprache;
        detail::setScreenOverride(detail::ScreenTwips{c.w, c.h});
        float size = 8.25f;
        L_SetScaleFactor(size);
        EXPECT_EQ(size, 8.25f);
        // Follows the rounding of the code: the scaled size is a float, so 8.25 times 1.1 divided
        // by 8.25 is not exactly 1.1. The table's value is therefore compared with a tolerance as
        // well. For Russland it already contains the 1.2, so the basis is 1.0 here.
        double expected = static_cast<float>(8.25f * (c.sprache.empty() ? c.factor : 1.0)) / 8.25f;
        if (!c.sprache.empty())
            expected *= 1.2;
        EXPECT_DOUBLE_EQ(FormScaleFactor, expected);
        EXPECT_NEAR(FormScaleFactor, c.factor, 1e-6);
        EXPECT_DOUBLE_EQ(L_Scale(100), 100 * FormScaleFactor);
    }
    float zero = 0;
    glAnpassen = 1.5;
    glSprache.clear();
    L_SetScaleFactor(zero);
    EXPECT_DOUBLE_EQ(FormScaleFactor, 1.5);  // no division by a zero font size
}

// The first answer is kept for the process, so a change to the registry needs a reset before it
// can be seen.
TEST_F(SettingsTest, DotNetProbeIsCached)
{
    EXPECT_FALSE(IsDotNetFrameworkAvailable());
    registry::createKey(Hive::LocalMachine, "SOFTWARE\\Microsoft\\.NETFramework\\policy\\v1.1");
    EXPECT_FALSE(IsDotNetFrameworkAvailable());  // cached
    detail::resetDotNetProbe();
    EXPECT_TRUE(IsDotNetFrameworkAvailable());
    detail::resetDotNetProbe();
    // The setting "0" switches the answer to no, although the key of the framework is still there.
    Reg_SetValue(HKEY_LOCAL_MACHINE, Common, "UseNetFramework", base::Variant("0"));
    EXPECT_FALSE(IsDotNetFrameworkAvailable());
}

TEST_F(SettingsTest, TerminalServerFlagFromTheUtilityLibrary)
{
    // Starts with the opposite of the right answer, so the test holds on any machine and fails if
    // the call leaves the flag alone.
    glTerminalserver = !(IsTerminalServicesEnabled() == 1);
    IsTerminalserver();
    EXPECT_EQ(glTerminalserver, IsTerminalServicesEnabled() == 1);
}

} // namespace
