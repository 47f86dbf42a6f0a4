// The schedule print dialog: its loading, the option boxes, the way to the
// second page and the output buttons, with a plan editor of the test's own.
#include "printing/plan/SGBZPlanDruck01Frm.h"

#include "DruckTestSupport.h"

#include "controls/plantrel/Plantrel.h"
#include "controls/tembar/Tembar.h"
#include "core/Settings.h"
#include "platform/grid/Spread.h"
#include "printserver/PrevoraCls.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

class Editor : public forms::Form, public printing::BZPlanEditor {
public:
    explicit Editor(bool gemeinsam) : forms::Form("Editor"), gemeinsam_(gemeinsam)
    {
        for (std::int16_t i = 0; i <= 3; ++i) {
            Grids.add(i, {0, 0, 4500, 2500});
            Grids(i).setMaxCols(6);
            Grids(i).setMaxRows(0);
        }
        Grids(0).setMaxRows(2);
        Grids(0).SetText(4, 1, base::Variant(std::string("Erdarbeiten")));
        Lst.ctrl().AddTimeScale(1, 16800, 16830);
    }
    forms::ControlArray<grid::Spread> Grids{this, "SS"};
    tembar::Tembar Lst{this, "BZLst", {0, 0, 4000, 600}};
    plantrel::PlantrelCtrl Bzp{this, "BZP", {0, 600, 4000, 3000}};
    plantrel::PlantrelCtrl Bzpg{this, "BZPG", {0, 0, 4000, 1500}};
    plantrel::PlantrelCtrl& BZP() override { return Bzp; }
    plantrel::PlantrelCtrl& BZPG() override { return Bzpg; }
    tembar::Tembar& BZLst() override { return Lst; }
    grid::Spread& SS(int index) override { return Grids(static_cast<std::int16_t>(index)); }
    int SSTabTab() const override { return 0; }
    void GeneriereGemeinsames(int) override {}
    std::string psiaElem(int) const override { return "M"; }
    bool GZ_keitenAktiv() const override { return gemeinsam_; }

private:
    bool gemeinsam_;
};

class SGBZPlanDruckTest : public drucktest::DruckTest {
protected:
    void SetUp() override
    {
        DruckTest::SetUp();
        core::glTmpPf = tmp.dir();
        core::glDocVorlPf = tmp.dir();
    }
    // The dialog loaded for the editor; the test drives it before it shows.
    std::unique_ptr<printing::SGBZPlanDruck01Frm> laden(Editor& ed)
    {
        auto f = std::make_unique<printing::SGBZPlanDruck01Frm>();
        f->BearbFrm = &ed;
        forms::Load(*f);
        return f;
    }
};

TEST_F(SGBZPlanDruckTest, LoadingFollowsTheEditorsCommonView)
{
    {
        Editor ed(false);
        auto f = laden(ed);
        for (std::int16_t i : {0, 1, 2, 8}) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(f->Chk(i).Enabled());
        }
        EXPECT_EQ(f->EMFDatei, tmp.dir() + "Bau.EMF");
        EXPECT_EQ(f->LenSpin(0).Value(), 10);
        EXPECT_TRUE(f->Opt(0).Value());
        EXPECT_EQ(f->Chk(9).Value(), forms::vbChecked);
        EXPECT_TRUE(f->KopfOpt(0).Value());
    }
    Editor ed(true);
    auto f = laden(ed);
    for (std::int16_t i : {0, 1, 8})
        EXPECT_EQ(f->Chk(i).Value(), forms::vbChecked);
    // Unchecking the protective installations takes the coordination lines.
    EXPECT_TRUE(f->Chk(2).Enabled());
    ui.click(f->Chk(8));
    EXPECT_FALSE(f->Chk(2).Enabled());
    EXPECT_EQ(f->Chk(2).Value(), forms::vbUnchecked);
    ui.click(f->Chk(8));
    EXPECT_TRUE(f->Chk(2).Enabled());
    EXPECT_EQ(f->Chk(2).Value(), forms::vbUnchecked);
    // Without the header its options are disabled.
    ui.click(f->Chk(9));
    for (forms::Control* c : std::initializer_list<forms::Control*>{&f->KopfOpt(0), &f->KopfOpt(1),
                                                                     &f->TxtPlankopfFile, &f->CmdSearchPlanKopf})
        EXPECT_FALSE(c->Enabled());
}

// An option the editor's state or another option keeps from being ticked
// says why in its tip; one that can be ticked has none and takes a click.
TEST_F(SGBZPlanDruckTest, OptionsThatCannotBeTickedSayWhy)
{
    {
        Editor ed(false);
        auto f = laden(ed);
        for (std::int16_t i : {0, 1, 2, 8}) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(f->Chk(i).Enabled());
            EXPECT_NE(f->Chk(i).ToolTipText().find("Gemeinsame Zuständigkeiten"), std::string::npos);
        }
        for (std::int16_t i : {3, 4, 5, 6, 7}) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(f->Chk(i).Enabled());
            ui.click(f->Chk(i));
            EXPECT_EQ(f->Chk(i).Value(), forms::vbChecked);
        }
    }
    Editor ed(true);
    auto f = laden(ed);
    for (std::int16_t i : {0, 1, 2, 8})
        EXPECT_EQ(f->Chk(i).ToolTipText(), "") << i;
    ui.click(f->Chk(8));
    EXPECT_NE(f->Chk(2).ToolTipText().find("Gemeinsame Schutzeinrichtungen"), std::string::npos);
    ui.click(f->Chk(8));
    EXPECT_EQ(f->Chk(2).ToolTipText(), "");
    ui.click(f->Chk(2));
    EXPECT_EQ(f->Chk(2).Value(), forms::vbChecked);
}

TEST_F(SGBZPlanDruckTest, MissingTemplateKeepsTheFirstPage)
{
    Editor ed(false);
    auto f = laden(ed);
    f->KopfOpt(1).setValue(true);
    f->TxtPlankopfFile.setText(tmp.dir() + "Fehlt.SGH");
    ui.answerMsgBox(forms::vbOK, "Fehlt.SGH' existiert nicht!");
    ui.click(f->Cmd(4));
    EXPECT_TRUE(f->SSPan(0).Visible());
    EXPECT_FALSE(fs::exists(f->EMFDatei));
    // Without the header the template is not looked for.
    ui.click(f->Chk(9));
    ui.click(f->Cmd(4));
    EXPECT_FALSE(f->SSPan(0).Visible());
    EXPECT_TRUE(f->SSPan(1).Visible());
    EXPECT_TRUE(fs::exists(f->EMFDatei));
}

TEST_F(SGBZPlanDruckTest, NextShowsThePictureOverItsSheets)
{
    Editor ed(false);
    auto f = laden(ed);
    ui.click(f->Cmd(4));
    ASSERT_TRUE(f->SSPan(1).Visible());
    for (std::int16_t i = 0; i < 3; ++i)
        EXPECT_TRUE(f->Cmd(i).Visible());
    EXPECT_FALSE(f->Cmd(4).Visible());
    EXPECT_GT(f->EMFBreite, 0);
    EXPECT_EQ(f->lbBreit.Caption(), "1");
    EXPECT_EQ(f->lbHoch.Caption(), "1");
    // The picture box keeps the picture's proportions in the frame.
    EXPECT_NEAR(f->Pic(1).Width() / f->Pic(1).Height(), double(f->EMFBreite) / f->EMFHoehe, 0.02);
    // Cancel on page 2 saves nothing.
    ui.click(f->Cmd(3));
    EXPECT_FALSE(f->isLoaded());
    EXPECT_FALSE(fs::exists(core::AktProjekt + ".PSGA"));
}

TEST_F(SGBZPlanDruckTest, FailedPictureStaysOnThePageOne)
{
    Editor ed(false);
    auto f = laden(ed);
    fs::create_directories(f->EMFDatei + ".tmp" + std::to_string(::getpid()) + "/x");
    ui.answerMsgBox(forms::vbOK, "konnte nicht aktualisiert werden");
    ui.click(f->Cmd(4));
    EXPECT_TRUE(f->SSPan(0).Visible());
    EXPECT_FALSE(f->SSPan(1).Visible());
}

TEST_F(SGBZPlanDruckTest, ScreenOutputSavesTheOptionsAndAnswersThePrintServer)
{
    Editor ed(false);
    auto f = laden(ed);
    f->LenSpin(3).setValue(33);
    ui.click(f->Cmd(4));
    f->CSSpin(0).setValue(2);
    ui.click(f->Cmd(0));
    ASSERT_TRUE(f->PP);
    EXPECT_FALSE(f->Visible());
    EXPECT_EQ(f->PP->PageCount(), 2);
    std::ifstream in(core::AktProjekt + ".PSGA", std::ios::binary);
    const std::string psga{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(psga.find("Pl\xE4neAnz=33\r\n"), std::string::npos) << psga;
    EXPECT_NE(psga.find("Seiten breit=2\r\n"), std::string::npos);

    // Settings changed while printing: the document is built anew.
    EXPECT_EQ(f->PP->RaisePageSettingsChanged(2), 0);
    EXPECT_EQ(f->PP->RaisePageSettingsChanged(1), -1);
    // Page set-up from the preview: laid out again on the same object.
    EXPECT_EQ(f->PP->RaisePageSettingsChanged(3), 0);
    EXPECT_EQ(f->PP->PageCount(), 2);
    // Closing the preview unloads the dialog and lets the print object go.
    f->PP->RaisePreviewClosed();
    EXPECT_FALSE(f->isLoaded());
    EXPECT_FALSE(f->PP);
}

} // namespace

namespace {

// The sheet figures are those the output prints: a number typed into a
// sheet spinner counts at once, and sheets the small picture leaves empty
// are named and not printed.
TEST_F(SGBZPlanDruckTest, TypedSheetCountsAndEmptySheetsShowInTheFigures)
{
    Editor ed(false);
    auto f = laden(ed);
    ui.click(f->Cmd(4));
    ASSERT_TRUE(f->SSPan(1).Visible());
    f->CSSpin(1).textBox().setText("4");
    EXPECT_EQ(f->Blaetter(1), 4);
    EXPECT_EQ(f->lbBreit.Caption(), "1");
    EXPECT_EQ(f->lbHoch.Caption(), "1");
    EXPECT_EQ(f->Lbl(13).Caption(), "3 der 4 Seiten blieben leer und werden nicht gedruckt.");
    ASSERT_EQ(f->Kacheln().blaetter.size(), 1u);
    ui.click(f->Cmd(0));
    ASSERT_TRUE(f->PP);
    EXPECT_EQ(f->PP->PageCount(), 1);
    f->PP->RaisePreviewClosed();
}

// A time axis that shows none of the plan's bars is announced before the
// picture is made; "Nein" stays on the options page.
TEST_F(SGBZPlanDruckTest, ATimeAxisWithoutThePlansBarsIsAnnounced)
{
    Editor ed(false);
    plantrel::Day von = 16800, bis = 16830;
    ed.Bzp.SetDateTime(von, bis);
    std::int32_t nr = 0;
    ed.Bzp.AddTask(&nr, 1, "t", 17000, 5, 0, 0, 0, 2, plantrel::kAddNewNumber);
    ASSERT_EQ(printing::BalkenImZeitraum(ed.Bzp), 0);
    auto f = laden(ed);
    ui.answerMsgBox(forms::vbNo, "enthält keinen Balken des Plans");
    ui.click(f->Cmd(4));
    EXPECT_TRUE(f->SSPan(0).Visible());
    EXPECT_FALSE(fs::exists(f->EMFDatei));
    ui.answerMsgBox(forms::vbYes, "Balkendiagramm > Zeitskala > Anpassen");
    ui.click(f->Cmd(4));
    EXPECT_TRUE(f->SSPan(1).Visible());
}

} // namespace
