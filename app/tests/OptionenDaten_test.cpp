// The settings catalogue: LoadDaten and SaveDaten against a registry in a
// temporary folder, with fonts, widths and main-window hooks from the test.
#include "app/OptionenDaten.h"

#include "OptionenTestSupport.h"

#include <algorithm>

using namespace app;
using registry::Hive;

namespace {

// Checks how the settings catalogue turns registry values and process-wide globals into editable
// fields and back, without a dialog. A test typically builds an OptionenDaten over the hooks in u,
// calls LoadDaten, edits the fields as a user would, calls SaveDaten and then compares the
// registry with the core globals. SaveDaten returns the names of the settings it could not write,
// so an empty list means that all went well. SetUp assigns the globals anew because they outlive a
// single test. The hooks read the fixture's members when they are called, so a test may change
// fonts, width or refused after SetUp.
class OptionenDatenTest : public optionentest::OptionenTest {
protected:
    void SetUp() override
    {
        OptionenTest::SetUp();
        core::glUsrHom = dir() + "/home/";
        core::glAnpassen = 0;
        core::glScreenFont = "MS Sans Serif";
        core::glPPFont = "Arial";
        core::glPPLTxtFont = "Arial";
        core::glPPDruckKopfFile.clear();
        core::Länderkennung = "AT";
        // A language is offered for the screen by its .RED file and for printing by its .REP file,
        // so Austria gets both and is in either list.
        writeFile(programm() + "Korvane_Austria.RED", "x");
        writeFile(programm() + "Korvane_Austria.REP", "x");
        u.BildschirmSchriften = [this] { return screen; };
        u.DruckerSchriften = [this] { return printer; };
        u.SchriftAnnehmbar = [this](const std::string& f) { return f != refused; };
        u.LänderName = [](const std::string& c) { return c == "AT" ? std::string("Österreich") : std::string(); };
        // Arial is the reference at 100, and any other font measures width. With width = 130 a
        // font therefore deviates by +30 %.
        u.TextBreite = [this](const std::string& f, bool) { return f == "Arial" ? 100.0 : width; };
        u.QMSchriftgröße = [] { return 8.25f; };
        u.Sprachzuweisung = [this] { ++sprachzuweisungen; };
        u.QuickMenüNeu = [this] { ++quickMenüs; };
        u.Schreiben = EinstellungSchreiben;
    }
    // Flattens both hives and both keys into pairs of full path and text, so that two snapshots
    // can be compared entry by entry.
    std::vector<std::pair<std::string, std::string>> allValues() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto hive : {Hive::CurrentUser, Hive::LocalMachine})
            for (const auto& key : {core::Common, core::Programmschlüssel})
                for (const auto& [n, v] : registry::values(hive, key))
                    out.emplace_back(registry::hiveName(hive) + "\\" + key + "\\" + n, v.text());
        return out;
    }

    OptionenUmgebung u;
    std::vector<std::string> screen{"Arial", "MS Sans Serif", "Tahoma"};
    std::vector<std::string> printer{"Arial", "Times New Roman"};
    std::string refused;
    double width = 100;
    int sprachzuweisungen = 0;
    int quickMenüs = 0;
};

TEST_F(OptionenDatenTest, OkWritesExactlyTheChangedSettingsAndTheirGlobals)
{
    {
        OptionenDaten d(u);
        d.LoadDaten();
        ASSERT_TRUE(d.SaveDaten().empty());  // the first save stores every setting
    }
    // The snapshot comes after a complete save; without it, every setting stored for the first
    // time would count as changed.
    auto vorher = allValues();
    OptionenDaten d(u);
    d.LoadDaten();
    d.E1[0] = "Maria Muster";
    d.Check1[1] = true;
    d.PfadTabelle[2].Wert = "/daten/Projekte/";
    EXPECT_TRUE(d.SaveDaten().empty());
    auto nachher = allValues();
    std::vector<std::string> geändert;
    for (const auto& eintrag : nachher) {
        const auto& [n, v] = eintrag;
        // Looks up eintrag.first and not n, because a lambda may not capture a structured binding
        // before C++20. An entry counts as changed if it is new or its text differs; a deleted
        // value would not show up here.
        auto it = std::find_if(vorher.begin(), vorher.end(), [&](const auto& p) { return p.first == eintrag.first; });
        if (it == vorher.end() || it->second != v)
            geändert.push_back(n);
    }
    std::sort(geändert.begin(), geändert.end());
    const std::string cu = "HKEY_CURRENT_USER\\";
    EXPECT_EQ(geändert, (std::vector<std::string>{cu + core::Common + "\\UsrName", cu + core::Common + "\\glInsert",
                                                  cu + core::Programmschlüssel + "\\glPrjPf"}));
    EXPECT_TRUE(core::glInsert);
    EXPECT_EQ(core::glPrjPf, "/daten/Projekte/");
    // One rebuild for each of the two SaveDaten calls.
    EXPECT_EQ(quickMenüs, 2);
}

// All three hooks write into one list, so the comparison at the end checks their order as well as
// their arguments.
TEST_F(OptionenDatenTest, SavingRebuildsTheQuickMenuBetweenTheTreeHooksAndSetsTheStatusBarFont)
{
    std::vector<std::string> aufrufe;
    u.QMBaumExpand = [&](std::int16_t aktion) { aufrufe.push_back("QMBaumExpand(" + std::to_string(aktion) + ")"); };
    u.QuickMenüNeu = [&] { aufrufe.push_back("InitQuickMenü"); };
    u.StatusBarSchrift = [&](const std::string& name) { aufrufe.push_back("StatusBar " + name); };
    core::glScreenFont = "Tahoma";
    OptionenDaten d(u);
    d.LoadDaten();
    EXPECT_TRUE(d.SaveDaten().empty());
    EXPECT_EQ(aufrufe, (std::vector<std::string>{"QMBaumExpand(2)", "InitQuickMenü", "QMBaumExpand(1)",
                                                 "StatusBar Tahoma"}));
}

// The slider holds ten times the factor: 1.3 gives 13, while 1.25 gives 12.5, is rounded to 12 and
// is saved as 1,2. The values -1 and 0 select options of their own, with the slider disabled at
// 10. Stored texts use the decimal comma.
TEST_F(OptionenDatenTest, ScalingFactorIsShownOnTheSliderAndWrittenBack)
{
    struct Case {
        double stored;
        std::int16_t option;
        std::int16_t slider;
        const char* label;
        const char* written;
    } cases[] = {
        {1.3, 2, 13, "1,3", "1,3"},
        {1.25, 2, 12, "1,2", "1,2"},  // halves to the even position
        {-1, 0, 10, "", "-1"},
        {0, 1, 10, "", "0"},
        {-0.5, -1, 10, "", "-0,5"},  // no option: the global keeps its value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        core::glAnpassen = c.stored;
        OptionenDaten d(u);
        d.LoadDaten();
        EXPECT_EQ(d.BildOpt, c.option);
        EXPECT_EQ(d.Slider1, c.slider);
        EXPECT_EQ(d.Label1, c.label);
        EXPECT_EQ(d.SliderEnabled, c.option == 2);
        d.SaveDaten();
        EXPECT_EQ(reg(Hive::CurrentUser, core::Common, "glAnpassen"), c.written);
    }
}

// Only the flag "1" together with a terminal server leads to the user's hive; the other two
// combinations write to the machine.
TEST_F(OptionenDatenTest, UserHomeFolderGoesToTheMachineUnlessFlaggedOnATerminalServer)
{
    struct Case {
        const char* flag;
        bool terminal;
        Hive hive;
    } cases[] = {{"1", false, Hive::LocalMachine}, {"1", true, Hive::CurrentUser}, {"0", true, Hive::LocalMachine}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + (c.terminal ? " TS" : ""));
        // Both hives are emptied first, otherwise a value left by the previous case would break
        // the check that the other hive has none.
        registry::deleteValue(Hive::LocalMachine, core::Common, "glUsrHom");
        registry::deleteValue(Hive::CurrentUser, core::Common, "glUsrHom");
        registry::setValue(Hive::LocalMachine, core::Common, "UserHomeFlag", registry::Value::string(c.flag));
        core::glTerminalserver = c.terminal;
        OptionenDaten d(u);
        d.LoadDaten();
        d.PfadTabelle[0].Wert = "/home/neu/";
        d.SaveDaten();
        EXPECT_EQ(reg(c.hive, core::Common, "glUsrHom"), "/home/neu/");
        Hive other = c.hive == Hive::CurrentUser ? Hive::LocalMachine : Hive::CurrentUser;
        EXPECT_EQ(reg(other, core::Common, "glUsrHom"), std::nullopt);
    }
}

TEST_F(OptionenDatenTest, SettingThatCannotBeWrittenIsReportedAndTheRestIsStored)
{
    // Refuses each write to the machine hive and passes the rest to the real writer, as for a user
    // without administrator rights.
    u.Schreiben = [](std::uint32_t hive, const std::string& k, const std::string& n, const base::Variant& v) {
        return hive != core::HKEY_LOCAL_MACHINE && EinstellungSchreiben(hive, k, n, v);
    };
    OptionenDaten d(u);
    d.LoadDaten();
    d.E1[7] = "maria@example.at";
    // The installation's value unchanged is not written at all.
    registry::setValue(Hive::LocalMachine, core::Common, "glUsrHom", registry::Value::string(core::glUsrHom));
    EXPECT_EQ(d.SaveDaten(), std::vector<std::string>{});
    d.PfadTabelle[0].Wert = "/home/neu/";
    // The result carries the value name, whereas NurAdministrator carries the caption for display.
    // The global keeps its old folder, so program and registry stay in step.
    EXPECT_EQ(d.SaveDaten(), std::vector<std::string>{"glUsrHom"});
    EXPECT_EQ(d.NurAdministrator, std::vector<std::string>{d.PfadTabelle[0].Caption});
    EXPECT_NE(core::glUsrHom, "/home/neu/");
    EXPECT_EQ(reg(Hive::CurrentUser, core::Common, "UserEmail"), "maria@example.at");
}

// An empty field deletes its registry value and does not store an empty text. The user id is
// stored with its blanks as typed, and only the global glUsr is trimmed.
TEST_F(OptionenDatenTest, ClearedFieldRemovesTheValueAndTrimsOnlyTheUserIdGlobal)
{
    registry::setValue(Hive::CurrentUser, core::Common, "UsrAdr3", registry::Value::string("Hauptstraße 1"));
    OptionenDaten d(u);
    d.LoadDaten();
    EXPECT_EQ(d.E1[4], "Hauptstraße 1");
    EXPECT_EQ(d.L1_26, "Österreich");
    d.E1[4].clear();
    d.E1[1] = " MM ";
    d.SaveDaten();
    EXPECT_EQ(reg(Hive::CurrentUser, core::Common, "UsrAdr3"), std::nullopt);
    EXPECT_EQ(reg(Hive::CurrentUser, core::Common, "glUsr"), " MM ");
    EXPECT_EQ(core::glUsr, "MM");
}

// England has a .RED file but no .REP file: it can be chosen for the screen, while the stored
// print language falls back to index 0 and is saved as Austria. Klingon has a file but is not a
// known name, so it is left out.
TEST_F(OptionenDatenTest, LanguageListsOfferKnownNamesAndAMissingStoredLanguageFallsToTheFirst)
{
    writeFile(programm() + "Korvane_England.RED", "x");
    writeFile(programm() + "Korvane_Klingon.RED", "x");
    registry::setValue(Hive::CurrentUser, core::Programmschlüssel, "Korvane_Sprache", registry::Value::string("England"));
    registry::setValue(Hive::CurrentUser, core::Programmschlüssel, "Korvane_PRNSprache",
                       registry::Value::string("England"));
    OptionenDaten d(u);
    d.LoadDaten();
    EXPECT_EQ(d.SprachNamen, (std::vector<std::string>{"Austria", "England"}));
    EXPECT_EQ(d.Cmb1Index, 1);
    EXPECT_EQ(d.DruckSprachNamen, std::vector<std::string>{"Austria"});
    EXPECT_EQ(d.Cmb2Index, 0);
    d.SaveDaten();
    EXPECT_EQ(reg(Hive::CurrentUser, core::Programmschlüssel, "Korvane_Sprache"), "England");
    EXPECT_EQ(reg(Hive::CurrentUser, core::Programmschlüssel, "Korvane_PRNSprache"), "Austria");
    EXPECT_EQ(sprachzuweisungen, 0);  // the screen language did not change
    d.Cmb1Index = 0;
    d.SaveDaten();
    EXPECT_EQ(sprachzuweisungen, 1);
}

// A stored font that is not installed falls to the first entry, and saving makes that the new
// global. A missing header library instead gives index -1, and saving removes the stored value.
// KOformulare is not offered although its file exists.
TEST_F(OptionenDatenTest, ScreenFontsAndPrintHeaderLibraries)
{
    screen.push_back("Arial CE");
    core::glScreenFont = "Courier";
    core::glPPDruckKopfFile = "Fehlt";
    for (const char* f : {"Bau.dkf", "KOformulare.dkf", "Amt.dkf"})
        writeFile(programm() + f, "x");
    OptionenDaten d(u);
    d.LoadDaten();
    EXPECT_EQ(d.Cmb3, (std::vector<std::string>{"MS Sans Serif", "Tahoma", "Arial"}));  // Arial CE only for Czech
    EXPECT_EQ(d.Cmb3Index, 0);
    EXPECT_EQ(d.CmbLayout, (std::vector<std::string>{"Amt", "Bau"}));
    EXPECT_EQ(d.CmbLayoutIndex, -1);
    registry::setValue(Hive::CurrentUser, core::Common, "glPPDruckKopfFile", registry::Value::string("Fehlt"));
    d.SaveDaten();
    EXPECT_EQ(reg(Hive::CurrentUser, core::Common, "glPPDruckKopfFile"), std::nullopt);
    EXPECT_EQ(core::glScreenFont, "MS Sans Serif");

    writeFile(programm() + "Korvane_Tschechien.RED", "x");
    registry::setValue(Hive::CurrentUser, core::Programmschlüssel, "Korvane_Sprache",
                       registry::Value::string("Tschechien"));
    OptionenDaten cz(u);
    cz.LoadDaten();
    EXPECT_EQ(cz.Cmb3.back(), "Arial CE");
}

// Only identical spellings are merged: Arial appears twice and is kept once, while arial stays
// beside it. The font refused by the hook is dropped.
TEST_F(OptionenDatenTest, PrinterFontsAreSortedIgnoringCaseWithExactDuplicatesOnce)
{
    printer = {"Zapf", "arial", "Arial", "Kaputt", "Arial"};
    refused = "Kaputt";
    OptionenDaten d(u);
    EXPECT_EQ(d.GetDruckerSchriften(), (std::vector<std::string>{"arial", "Arial", "Zapf"}));
}

// The limits are inclusive and, with a reference width of 100, can be read as percentages: list 0
// accepts -20 to +10, list 1 accepts -40 to +40.
TEST_F(OptionenDatenTest, PrintFontCheckBoundaries)
{
    struct Case {
        int liste;
        double w1;
        bool ok;
    } cases[] = {{0, 110, true}, {0, 111, false}, {0, 80, true},  {0, 79, false},
                 {1, 140, true}, {1, 141, false}, {1, 60, true},  {1, 59, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.liste) + " " + std::to_string(c.w1));
        EXPECT_EQ(DruckFontAngenommen(c.liste, DruckFontAbweichung(100, c.w1)), c.ok);
    }
}

TEST_F(OptionenDatenTest, RefusedPrintFontIsNotWrittenAndAcceptedEmptySelectionWritesArial)
{
    core::glPPFont = "Times New Roman";
    core::glPPLTxtFont = "Times New Roman";
    width = 130;  // +30 %: refused for list 0, accepted for list 1
    OptionenDaten d(u);
    d.LoadDaten();
    EXPECT_EQ(d.Marke[0], "");
    EXPECT_EQ(d.Marke[1], "\xC3\xBC");
    EXPECT_FALSE(d.WarnungSichtbar);  // the later check of list 1 passed
    // Assigning the index runs no check by itself, so the click handler has to be called
    // afterwards.
    d.cmbDruckFontIndex[1] = -1;
    d.cmbDruckFont_Click(1);  // empty entry: checked as Arial
    EXPECT_EQ(d.VorschauFont[1], "Arial");
    d.SaveDaten();
    EXPECT_EQ(core::glPPFont, "Times New Roman");
    // The refused font leaves both the global and the registry untouched, so a later start does
    // not find a font that failed the check.
    EXPECT_EQ(reg(Hive::CurrentUser, core::Common, "glPPFont"), std::nullopt);
    EXPECT_EQ(reg(Hive::CurrentUser, core::Common, "glPPLTxtFont"), "Arial");
}

} // namespace
