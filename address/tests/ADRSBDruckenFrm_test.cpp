// The serial-print manager without a text server: the values of a letter
// from its control-file row, the output buttons of both modes, the
// control-file choice, a control file that cannot be loaded, and the
// creation of a control file without any address.
#include "AdressTestSupport.h"

#include "address/ADRAuswahl.h"
#include "address/ADRDruckenFrm.h"
#include "address/ADRSBDruckenFrm.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"

#include <map>

using adrtest::AdressTest;

namespace {

using Werte = std::vector<std::pair<std::int16_t, std::string>>;

class ManagerTest : public AdressTest {
protected:
    void SetUp() override
    {
        AdressTest::SetUp();
        // The manager's open dialog leaves the template folder current,
        // which goes with the test's folder.
        vorher = std::filesystem::current_path();
        std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/ADR_Ländercodes.csv",
                                   dir + "ADR_Ländercodes.csv");
        core::glDocVorlPf = dir;
        core::Länderkennung = "AT";
        // Every use of the document client is counted; none starts a server.
        address::setSerienbriefEditTxFile(
            [this](std::int32_t, const std::string&, std::int32_t, bool, const std::string&, const base::Variant&,
                   address::SerienbriefServer&, std::int32_t, bool, const std::string&, std::int32_t, bool,
                   std::int32_t, const std::string&, const std::string&, bool, bool) {
                ++clientAufrufe;
                return base::Variant(std::int16_t{1});
            });
    }
    void TearDown() override
    {
        address::setSerienbriefEditTxFile(nullptr);
        std::filesystem::current_path(vorher);
        AdressTest::TearDown();
    }
    std::unique_ptr<address::ADRSBDruckenFrm> manager(std::int16_t art)
    {
        auto f = std::make_unique<address::ADRSBDruckenFrm>();
        f->setDruckArt(art);
        forms::Load(*f);
        return f;
    }
    // A control file of the wizard's 28 columns with one row per entry of
    // zeilen (column, text) written by the grid's own save.
    std::string steuerdatei(const std::vector<std::vector<std::pair<std::int32_t, std::string>>>& zeilen)
    {
        forms::Form h{"ADRDruckenFrm"};
        grid::Spread SB{&h, "SB", {}};
        address::SteuerGridEinrichten(SB);
        SB.setMaxRows(std::int32_t(zeilen.size()));
        for (std::size_t r = 0; r < zeilen.size(); ++r)
            for (const auto& [col, text] : zeilen[r])
                SB.setCellText(col, std::int32_t(r + 1), text);
        const std::string pfad = dir + "Kunden.SBSt";
        EXPECT_TRUE(SB.SaveToFile(pfad, false)) << SB.FileError();
        return pfad;
    }
    int clientAufrufe = 0;
    std::filesystem::path vorher;
};

TEST_F(ManagerTest, EachVariableTakesTheCellOfItsColumn)
{
    forms::Form h{"ADRSBDruckenFrm"};
    grid::Spread SS{&h, "SS", {}};
    address::SteuerGridEinrichten(SS);
    SS.setMaxRows(2);
    for (std::int32_t c = 1; c <= 28; ++c)
        SS.setCellText(c, 2, "z" + std::to_string(c));
    SS.setCellText(18, 2, "w");
    SS.setCellText(28, 2, "DE");
    open();
    const Werte w = address::SerienbriefWerte(SS, 2, *adr, "AT");
    const Werte erwartet = {
        {2000, "z1"},  {2001, "z2"},  {2002, "z3"},  {2003, "z4"},  {2004, "z5"},          {2005, "z6"},
        {2006, "z7"},  {2007, "z10"}, {2008, "z11"}, {2009, "z8"},  {2010, "z9"},          {2011, "z12"},
        {2012, "z13"}, {2013, "z14"}, {2017, "z15"}, {2019, "z16"}, {2020, "z17"},         {2018, "geehrte Frau"},
        {2024, "Frau"}, {2014, "z27"}, {2025, "DEUTSCHLAND"},
    };
    EXPECT_EQ(w, erwartet);
    // Row 1 is empty: every value empty, nothing of row 2.
    for (const auto& [id, wert] : address::SerienbriefWerte(SS, 1, *adr, "AT"))
        EXPECT_EQ(wert, "") << id;
}

TEST_F(ManagerTest, SalutationAndCountryFollowTheRowsCodes)
{
    struct Fall {
        const char* sex;
        const char* land;
        const char* v2018;
        const char* v2024;
        const char* v2025;
    };
    const Fall fälle[] = {
        {"m", "", "geehrter Herr", "Herrn", ""},
        {"w", "AT", "geehrte Frau", "Frau", ""},      // the home country
        {"M", "   ", "", "", ""},                       // codes compare exactly; a blank code
        {"W", "EG", "", "", "ÄGYPTEN"},                 // the print name upper-cased, umlaut included
        {"", "XX", "", "", ""},                         // an unknown code
    };
    forms::Form h{"ADRSBDruckenFrm"};
    grid::Spread SS{&h, "SS", {}};
    address::SteuerGridEinrichten(SS);
    SS.setMaxRows(1);
    open();
    for (const Fall& f : fälle) {
        SCOPED_TRACE(std::string(f.sex) + "/" + f.land);
        SS.setCellText(18, 1, f.sex);
        SS.setCellText(28, 1, f.land);
        std::map<std::int16_t, std::string> w;
        for (const auto& [id, wert] : address::SerienbriefWerte(SS, 1, *adr, "AT"))
            w[id] = wert;
        EXPECT_EQ(w[2018], f.v2018);
        EXPECT_EQ(w[2024], f.v2024);
        EXPECT_EQ(w[2025], f.v2025);
    }
}

TEST_F(ManagerTest, OutputIsOfferedOnlyWithBothFilesAndMailOnlyForLetters)
{
    const std::string datei = steuerdatei({{{1, "ALPHA"}}});
    for (std::int16_t art : {1, 2}) {
        SCOPED_TRACE(art);
        auto f = manager(art);
        EXPECT_EQ(f->Caption(), lang::Sprache().ResS(art == 1 ? 25665 : 25670));
        EXPECT_EQ(f->CmdPrint(2).Visible(), art == 1);
        EXPECT_FALSE(f->cmdHaupt(2).Enabled());
        EXPECT_FALSE(f->cmdDatQu(2).Enabled());
        // A cancelled choice leaves everything as it was.
        ui.cancelDialog(forms::DialogKind::Open);
        ui.click(f->cmdDatQu(1));
        EXPECT_EQ(f->Steuerdatei(), "");
        EXPECT_FALSE(f->cmdDatQu(2).Enabled());
        ui.answerFile(forms::DialogKind::Open, datei);
        ui.click(f->cmdDatQu(1));
        EXPECT_EQ(f->Steuerdatei(), datei);
        EXPECT_EQ(f->L(1).Caption(), datei);
        EXPECT_TRUE(f->cmdDatQu(2).Enabled());
        // Without a main document no output.
        for (std::int16_t i = 0; i < 3; ++i)
            EXPECT_FALSE(f->CmdPrint(i).Enabled()) << i;
        forms::Unload(*f);
    }
    EXPECT_EQ(clientAufrufe, 0);
}

TEST_F(ManagerTest, AControlFileThatCannotBeLoadedStopsThePrintRunWithItsMessage)
{
    const std::string kaputt = dir + "Kaputt.SBSt";
    adrtest::writeFile(kaputt, "kein Steuergitter");
    for (std::int16_t knopf : {0, 1, 2}) {
        SCOPED_TRACE(knopf);
        auto f = manager(1);
        ui.answerFile(forms::DialogKind::Open, kaputt);
        ui.click(f->cmdDatQu(1));
        ui.answerMsgBox(forms::vbOK, "Kaputt.SBSt");
        f->CmdPrint_Click(knopf);
        EXPECT_EQ(f->SS.MaxRows(), 0);
        forms::Unload(*f);
    }
    // No text server was asked for: no letters, no mail, nothing stored.
    EXPECT_EQ(clientAufrufe, 0);
    const auto boxen = ui.messageBoxes();
    ASSERT_EQ(boxen.size(), 3u);
    EXPECT_EQ(boxen[0].caption, lang::Sprache().ResS(14870));
}

TEST_F(ManagerTest, AControlFileCannotBeCreatedWithoutAnyAddress)
{
    open();
    adr->CloseADR();
    adr.reset();
    auto f = manager(1);
    ui.answerMsgBox(forms::vbOK, lang::Sprache().ResS(26350).substr(0, 20));
    ui.click(f->cmdDatQu(0));
    EXPECT_EQ(f->Steuerdatei(), "");
    EXPECT_FALSE(f->cmdDatQu(2).Enabled());
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].caption, lang::Sprache().ResS(780));
    forms::Unload(*f);
}

TEST_F(ManagerTest, TheCreatedControlFileComesFromTheWizardsControlFileAction)
{
    open();
    add("ALPHA", "Alpha Bau");
    add("BETA", "Beta Installationen");
    adr->CloseADR();
    adr.reset();
    auto f = manager(1);
    const std::string neu = dir + "Neu.SBSt";
    ui.answerFile(forms::DialogKind::Save, neu);
    ui.onShow("ADRDruckenFrm", [this](forms::Form& w) {
        // Criteria as they are, then the selection page and its action.
        auto& c = dynamic_cast<address::ADRDruckenFrm&>(w);
        c.SeiteAnzeigen(2);
        ui.click(c.CmdPrint(0));
    });
    ui.click(f->cmdDatQu(0));
    EXPECT_EQ(f->Steuerdatei(), neu);
    EXPECT_TRUE(f->cmdDatQu(2).Enabled());
    forms::Form h{"ADRDruckenFrm"};
    grid::Spread SB{&h, "SB", {}};
    ASSERT_TRUE(SB.LoadFromFile(neu)) << SB.FileError();
    ASSERT_EQ(SB.MaxRows(), 2);
    EXPECT_EQ(SB.cellText(1, 1), "ALPHA");
    EXPECT_EQ(SB.cellText(1, 2), "BETA");
    forms::Unload(*f);
}

} // namespace
