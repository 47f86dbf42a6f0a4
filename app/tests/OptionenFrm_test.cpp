// The options dialog on the test backend: what OK, Cancel, Escape and the
// close box store, the page keys and the folder rows that may not change.
#include "app/OptionenFrm.h"

#include "OptionenTestSupport.h"
#include "platform/forms/TestBackend.h"

#include <algorithm>

using namespace app;
using registry::Hive;

namespace {

class OptionenFrmTest : public optionentest::OptionenTest {
protected:
    void SetUp() override
    {
        OptionenTest::SetUp();
        ui.setFailureSink([](const std::string& message) { ADD_FAILURE() << message; });
        core::glUsrHom = dir() + "/home/";
        core::glPrjPf = dir() + "/prj/";
        core::glStmPf = dir() + "/stamm/";
        core::glInsert = false;
        core::glAnpassen = 0;
        core::glScreenFont = "MS Sans Serif";
        core::glPPFont = "Arial";
        core::glPPLTxtFont = "Arial";
        core::Länderkennung = "AT";
        writeFile(programm() + "Korvane_Austria.RED", "x");
        writeFile(programm() + "Korvane_Austria.REP", "x");
        u.BildschirmSchriften = [] { return std::vector<std::string>{"Arial", "MS Sans Serif", "Tahoma"}; };
        u.DruckerSchriften = [] { return std::vector<std::string>{"Arial", "Times New Roman"}; };
        u.SchriftAnnehmbar = [](const std::string&) { return true; };
        u.LänderName = [](const std::string& c) { return c == "AT" ? std::string("Österreich") : std::string(); };
        u.TextBreite = [](const std::string&, bool) { return 100.0; };
        u.QMSchriftgröße = [] { return 8.25f; };
        u.Schreiben = EinstellungSchreiben;
        // A first save stores every setting, so that later saves change
        // only what the user changed.
        OptionenDaten d(u);
        d.LoadDaten();
        ASSERT_TRUE(d.SaveDaten().empty());
    }
    std::vector<std::pair<std::string, std::string>> allValues() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto hive : {Hive::CurrentUser, Hive::LocalMachine})
            for (const auto& key : {core::Common, core::Programmschlüssel})
                for (const auto& [n, v] : registry::values(hive, key))
                    out.emplace_back(registry::hiveName(hive) + "\\" + key + "\\" + n, v.text());
        std::sort(out.begin(), out.end());
        return out;
    }

    forms::TestBackend ui;
    OptionenUmgebung u;
};

TEST_F(OptionenFrmTest, OkStoresTheChangedFieldsAndEveryOtherExitStoresNothing)
{
    enum class Weg { Ok, Abbrechen, Escape, Schließfeld };
    const struct {
        Weg weg;
        bool gespeichert;
    } fälle[] = {{Weg::Ok, true}, {Weg::Abbrechen, false}, {Weg::Escape, false}, {Weg::Schließfeld, false}};
    for (const auto& c : fälle) {
        SCOPED_TRACE(static_cast<int>(c.weg));
        core::glInsert = false;
        OptionenDaten ausgangsDaten(u);
        ausgangsDaten.LoadDaten();
        ASSERT_TRUE(ausgangsDaten.SaveDaten().empty());
        const auto vorher = allValues();
        {
            OptionenFrm f(u);
            forms::Load(f);
            ASSERT_TRUE(f.isLoaded());
            f.E1(0).setText("Maria Muster");
            ui.click(f.Check1(1));
            ASSERT_EQ(f.Check1(1).Value(), 1);
            switch (c.weg) {
            case Weg::Ok: ui.click(f.cmdBeenden(1)); break;
            case Weg::Abbrechen: ui.click(f.cmdBeenden(0)); break;
            case Weg::Escape: ui.press(f, 27); break;
            case Weg::Schließfeld: ui.closeBox(f); break;
            }
            EXPECT_FALSE(f.isLoaded());
        }
        const auto nachher = allValues();
        if (!c.gespeichert) {
            EXPECT_EQ(nachher, vorher);
            EXPECT_FALSE(core::glInsert);
            continue;
        }
        std::vector<std::string> geändert;
        for (const auto& [n, v] : nachher) {
            auto it = std::find_if(vorher.begin(), vorher.end(), [&](const auto& p) { return p.first == n; });
            if (it == vorher.end() || it->second != v)
                geändert.push_back(n);
        }
        const std::string cu = "HKEY_CURRENT_USER\\";
        std::vector<std::string> erwartet{cu + core::Common + "\\UsrName", cu + core::Common + "\\glInsert"};
        std::sort(erwartet.begin(), erwartet.end());
        std::sort(geändert.begin(), geändert.end());
        EXPECT_EQ(geändert, erwartet);
        EXPECT_TRUE(core::glInsert);
        EXPECT_TRUE(ui.messageBoxes().empty());
        // Reset for the next case.
        registry::deleteValue(Hive::CurrentUser, core::Common, "UsrName");
    }
}

TEST_F(OptionenFrmTest, OpensOnTheFoldersPageAndAltOneToThreeSwitchPages)
{
    OptionenFrm f(u);
    forms::Load(f);
    EXPECT_EQ(f.Tab(), 1);
    EXPECT_TRUE(f.SSPanTab(0).Enabled());
    for (std::int16_t k = 1; k < 5; ++k)
        EXPECT_FALSE(f.SSPanTab(k).Enabled()) << k;
    const struct {
        std::int16_t key, shift, tab;
    } fälle[] = {{'2', 4, 2}, {'3', 4, 3}, {'1', 4, 1}, {'4', 4, 1}, {'5', 4, 1}, {'2', 0, 1}, {'3', 2, 1}};
    for (const auto& c : fälle) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.key)) + " shift " + std::to_string(c.shift));
        ui.press(f, c.key, c.shift);
        EXPECT_EQ(f.Tab(), c.tab);
        for (std::int16_t k = 0; k < 5; ++k)
            EXPECT_EQ(f.SSPanTab(k).Enabled(), k == c.tab - 1) << k;
        EXPECT_EQ(f.HelpContextID(), 1003000 + c.tab);
    }
    EXPECT_TRUE(f.isLoaded());
    ui.click(f.cmdBeenden(0));
}

TEST_F(OptionenFrmTest, SettingTheRegistryRefusesIsNamedToTheUser)
{
    u.Schreiben = [](std::uint32_t hive, const std::string& k, const std::string& n, const base::Variant& v) {
        return hive != core::HKEY_LOCAL_MACHINE && EinstellungSchreiben(hive, k, n, v);
    };
    OptionenFrm f(u);
    forms::Load(f);
    f.E1(7).setText("maria@example.at");
    ui.answerMsgBox(1, "nicht gespeichert");
    ui.click(f.cmdBeenden(1));
    EXPECT_FALSE(f.isLoaded());
    auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("nicht gespeichert"), std::string::npos);
    EXPECT_NE(boxes[0].text.find("glUsrHom"), std::string::npos);
    EXPECT_EQ(reg(Hive::CurrentUser, core::Common, "UserEmail"), "maria@example.at");
}

TEST_F(OptionenFrmTest, GreyFolderRowsDisableTheChangeCommand)
{
    OptionenFrm f(u);
    forms::Load(f);
    ASSERT_EQ(f.ListView1.ListCount(), 13);
    for (int row = 0; row < 13; ++row) {
        SCOPED_TRACE(row);
        ui.select(f.ListView1, row);
        ui.click(f.ListView1);
        const bool grau = row == 1 || row == 9 || row == 11 || row == 12;
        EXPECT_EQ(f.cmdChange.Enabled(), !grau);
    }
    ui.click(f.cmdBeenden(0));
}

TEST_F(OptionenFrmTest, FolderChoiceChangesTheRowAndOkStoresIt)
{
    OptionenFrm f(u);
    f.Show();
    // A grey row: neither the button, a double click nor Enter asks.
    ui.select(f.ListView1, 1);
    ui.click(f.ListView1);
    const std::string programmZeile = f.ListView1.List(1);
    ui.click(f.cmdChange);
    ui.dblClick(f.ListView1);
    ui.press(f.ListView1, 13);
    EXPECT_EQ(f.ListView1.List(1), programmZeile);
    // A cancelled choice leaves the row, a chosen folder replaces it.
    ui.select(f.ListView1, 2);
    ui.click(f.ListView1);
    const std::string projektZeile = f.ListView1.List(2);
    ui.cancelDialog(forms::DialogKind::Folder);
    ui.click(f.cmdChange);
    EXPECT_EQ(f.ListView1.List(2), projektZeile);
    ui.answerFile(forms::DialogKind::Folder, dir() + "/neu");
    ui.press(f.ListView1, 13);
    EXPECT_EQ(f.ListView1.List(2), f.Daten().PfadTabelle[2].Caption + "\t" + dir() + "/neu/");
    EXPECT_EQ(f.ActiveControl(), &f.ListView1);
    ui.click(f.cmdBeenden(1));
    EXPECT_EQ(core::glPrjPf, dir() + "/neu/");
    EXPECT_EQ(reg(Hive::CurrentUser, core::Programmschlüssel, "glPrjPf"), dir() + "/neu/");
}

TEST_F(OptionenFrmTest, MasterFolderChangedOtherThanByCaseOrBlanksIsReportedOnce)
{
    const struct {
        std::string neu;
        bool meldung;
    } fälle[] = {{"  " + dir() + "/STAMM/ ", false}, {dir() + "/anders/", true}};
    for (const auto& c : fälle) {
        SCOPED_TRACE(c.neu);
        core::glStmPf = dir() + "/stamm/";
        const auto vorher = ui.messageBoxes().size();
        OptionenFrm f(u);
        forms::Load(f);
        f.ListView1.setList(3, f.Daten().PfadTabelle[3].Caption + "\t" + c.neu);
        if (c.meldung)
            ui.answerMsgBox(1, "Stammverzeichnis");
        ui.click(f.cmdBeenden(1));
        const auto boxes = ui.messageBoxes();
        ASSERT_EQ(boxes.size() - vorher, c.meldung ? 1u : 0u);
        if (c.meldung)
            EXPECT_NE(boxes.back().text.find("Stammverzeichnis"), std::string::npos);
    }
}

} // namespace
