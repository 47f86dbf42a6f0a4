// The plan window's dialogs: the text and the picture of a new drawing
// object, the display, time-scale and free-column dialogs the print layer
// registers (stood in for here by recording fakes), and the states of the
// tools that open them.
#include "plan/SGBZPlanBearb02Frm.h"
#include "plan/PlanDruckLink.h"
#include "ui/SSToolsFrm.h"

#include "PlanTestSupport.h"

#include "platform/base/Strings.h"
#include "platform/files/FileSystem.h"
#include "platform/gfx/Image.h"

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <optional>

namespace {

using plantest::Pos;

// The tests address these entries by grid row, 1 to 3 in this order. The days matter as well: the
// time-scale test expects 4001, the start of row 2, and the end of the bar in row 3 as its limits.
const std::vector<Pos> kPlan = {
    {"01", 0, "Baustelleneinrichtung", 4000, 3},
    {"01.01", 2, "Geländer", 4001, 10},
    {"01.02", 2, "Netze", 4020, 5},
};

// Fixture that puts recording fakes in place of the registered dialogs. For each dialog a member
// ending in "Ein" keeps what the window handed over, and the optional ending in "Aus" holds the
// answer: empty means cancelled, a value means OK with that value. Tests leave the window open at
// their end; TearDown closes it.
class PlanDialogeTest : public plantest::PlanTest {
protected:
    void SetUp() override
    {
        plantest::PlanTest::SetUp();
        // A copy, not a reference: the tests overwrite the global link itself, and TearDown needs
        // the entries it held before.
        gesichert_ = plan::planDruckLink();
    }
    void TearDown() override
    {
        // The window goes first, while the link and the base fixture it was opened under are still
        // in place. A test may have unloaded it already, so both conditions are asked.
        if (plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded())
            forms::Unload(*plan::gSGBZPlanBearb02);
        // The link outlives the test, and the fakes in it capture this fixture; left there, they
        // would point to a destroyed object.
        plan::planDruckLink() = gesichert_;
        plantest::PlanTest::TearDown();
    }
    // Writes the plan anew, opens its window and makes sure the chart is shown. A test that calls
    // it twice must unload the window in between, as the registration test does.
    plan::SGBZPlanBearb02Frm& oeffnen()
    {
        planAnlegen(kPlan);
        EXPECT_TRUE(plan::SGBZPlanBearb02Oeffnen());
        auto& f = *plan::gSGBZPlanBearb02;
        // The menu entry toggles the chart, so it is clicked only when the chart is off; an
        // unconditional click would hide a chart that already shows.
        if (f.BauzeitPlanAktiv == 0)
            f.menAnsicht_Click(0);
        return f;
    }
    void aufZelle(plan::SGBZPlanBearb02Frm& f, int32_t col, int32_t row)
    {
        // Col and Row only address a cell; the action then makes that cell the active one, and the
        // editor is placed last, on the active cell. The order therefore matters.
        f.SS(0).setCol(col);
        f.SS(0).setRow(row);
        f.SS(0).setAction(grid::ActionActiveCell);
        f.SetCellEditor(1);
    }
    // Every dialog entry answered by a fake that records its call.
    void alleDialoge()
    {
        auto& l = plan::planDruckLink();
        // The input is copied before the answer overwrites it, because w serves both directions.
        // On a cancel w stays untouched and false is returned; the other three fakes keep to the
        // same pattern.
        l.DarstellungBearbeiten = [this](plantrel::PlantrelCtrl&, plan::PlanDarstellung& w) {
            darstellungEin = w;
            ++aufrufe;
            if (!darstellungAus)
                return false;
            w = *darstellungAus;
            return true;
        };
        l.ZeitSkalaBearbeiten = [this](tembar::CTembarCtrl& bar, plan::PlanZeitSkala& w) {
            zeitEin = w;
            ++aufrufe;
            if (!zeitAus)
                return false;
            // The day width is no part of the answer structure: the dialog sets it directly on the
            // time bar it is given, and only on OK.
            bar.setSingleDayWidth(zeitTagesbreite);
            w = *zeitAus;
            return true;
        };
        l.SpaltenBeschriften = [this](std::array<std::string, 3>& frei) {
            spaltenEin = frei;
            ++aufrufe;
            if (!spaltenAus)
                return false;
            frei = *spaltenAus;
            return true;
        };
        l.SkizzenTextBearbeiten = [this](plan::PlanSkizzenText& t) {
            textEin = t;
            ++aufrufe;
            if (!textAus)
                return false;
            t = *textAus;
            return true;
        };
    }

    plan::PlanDruckLink gesichert_;
    // Counts the calls of all four fakes together, cancelled ones included.
    int aufrufe = 0;
    plan::PlanDarstellung darstellungEin;
    std::optional<plan::PlanDarstellung> darstellungAus;
    plan::PlanZeitSkala zeitEin;
    std::optional<plan::PlanZeitSkala> zeitAus;
    // Used only when zeitAus holds an answer; a cancelled time-scale dialog never sets it.
    int16_t zeitTagesbreite = 16;
    std::array<std::string, 3> spaltenEin;
    std::optional<std::array<std::string, 3>> spaltenAus;
    plan::PlanSkizzenText textEin;
    // Unlike the other answers, this one is also edited in place between two calls, which requires
    // that it holds a value at that moment.
    std::optional<plan::PlanSkizzenText> textAus;
};

TEST_F(PlanDialogeTest, ItemsAndToolsOfTheDialogsFollowTheirRegistration)
{
    // Condenses the states into eleven digits, 1 for enabled: five menu entries, then four tools
    // of the main bar, then two of the drawing bar. The expected values are split into the same
    // three groups, which the compiler joins into one string.
    auto zustand = [](plan::SGBZPlanBearb02Frm& f) {
        std::string t;
        for (forms::Menu* m : {&f.menBalken(0), &f.menBalken(1), &f.menBearbeiten(10), &f.menElem(5), &f.menElem(6)})
            t += m->Enabled() ? "1" : "0";
        for (const char* id : {"ID_Darstellung", "ID_ZeitSkala", "ID_DETAIL", "ID_POSCOPY"})
            t += f.ToBa.Tools()(id).Enabled() ? "1" : "0";
        for (const char* id : {"ID_Text", "ID_Grafik"})
            t += f.ToBa1.Tools()(id).Enabled() ? "1" : "0";
        return t;
    };
    // An empty link stands for a program in which no dialog is registered. It is emptied before
    // the window opens, and the window is opened anew once the fakes are in.
    plan::planDruckLink() = {};
    {
        auto& f = oeffnen();
        // Without registrations the last menu entry, ID_DETAIL, ID_POSCOPY and ID_Grafik stay
        // enabled, so these do not depend on the link; the other seven do.
        EXPECT_EQ(zustand(f), "00001" "0011" "01");
        forms::Unload(f);
    }
    alleDialoge();
    auto& f = oeffnen();
    EXPECT_EQ(zustand(f), "11111" "1111" "11");
    // Drawing mode takes the display and time-scale items away and gives them back.
    f.menBalken_Click(3);
    // The first two digits are menBalken(0) and menBalken(1), the display and time-scale entries.
    EXPECT_EQ(zustand(f).substr(0, 2), "00");
    f.menBalken_Click(3);
    EXPECT_EQ(zustand(f).substr(0, 2), "11");
    // A hidden chart disables its tools.
    f.menAnsicht_Click(0);
    EXPECT_FALSE(f.ToBa.Tools()("ID_Darstellung").Enabled());
}

// Switched on, the drawing tool bar stands where the main tool bar stood,
// above the panes, so its tools can be reached; a drag with one of them
// draws on the chart. Switched off, the main tool bar is back.
TEST_F(PlanDialogeTest, DrawingToolBarShowsAboveThePanesAndItsToolsDraw)
{
    alleDialoge();
    auto& f = oeffnen();
    f.ToBa_ButtonClick("ID_ZeichnenEin");
    ASSERT_EQ(f.ZeichenModus, -1);
    EXPECT_FALSE(f.ToBa.Visible());
    ASSERT_TRUE(f.ToBa1.Visible());
    EXPECT_DOUBLE_EQ(f.ToBa1.Top(), f.ToBa.Top());
    EXPECT_DOUBLE_EQ(f.ToBa1.Left(), f.ToBa.Left());
    const double unten = f.ToBa1.Top() + f.ToBa1.Height();
    for (forms::Control* c : f.Controls()) {
        // Controls inside a container are left out because their positions count from that
        // container, not from the form, and could not be compared with the bar's.
        if (c->Container() || !c->Visible() || c == &f.ToBa1 || c->TypeName() == "Menu")
            continue;
        SCOPED_TRACE(c->Name() + std::to_string(c->Index()));
        // Clear of the bar means starting at or beyond its right edge, at or below its lower edge,
        // or ending at or above its upper edge. Shared edges are allowed, so panes may adjoin the
        // bar.
        const bool daneben = c->Left() >= f.ToBa1.Left() + f.ToBa1.Width() || c->Top() >= unten ||
                             c->Top() + c->Height() <= f.ToBa1.Top();
        EXPECT_TRUE(daneben) << "covers the drawing tool bar";
    }
    const std::size_t vorher = f.BZP.drawingObjects().objects().size();
    f.ToBa1_ButtonClick("ID_Rechteck");
    EXPECT_EQ(f.ToBa1.Tools()("ID_Rechteck").Value(), comctl::tbrPressed);
    ui.mouseDown(f.BZP, forms::vbLeftButton, 20, 10);
    ui.mouseMove(f.BZP, forms::vbLeftButton, 60, 30);
    ui.mouseUp(f.BZP, forms::vbLeftButton, 80, 40);
    ASSERT_EQ(f.BZP.drawingObjects().objects().size(), vorher + 1);
    // The count has just grown by one, so the last object is the one drawn by the drag from (20,
    // 10) to (80, 40); it must have a real width and height.
    const plantrel::DrawingObject& o = f.BZP.drawingObjects().objects().back();
    EXPECT_LT(o.left, o.right);
    EXPECT_LT(o.top, o.bottom);
    f.ToBa1_ButtonClick("ID_ZeichnenAus");
    EXPECT_EQ(f.ZeichenModus, 0);
    EXPECT_TRUE(f.ToBa.Visible());
    EXPECT_FALSE(f.ToBa1.Visible());
}

TEST_F(PlanDialogeTest, DisplayDialogTakesTheChartsSettingsAndSetsThemOnOk)
{
    alleDialoge();
    auto& f = oeffnen();
    aufZelle(f, 4, 2);
    f.BZP.setShowRaster(true);
    // 3 is neither of the values an OK can set. If a cancelled dialog wrote its settings back, the
    // mode would turn into 2 and the check for 3 below would fail.
    f.BZP.setLinkMode(3);
    const int32_t hoehe = f.BZP.TaskHoehe();
    // Cancelled: the chart as it was, the grid drawn, the tool up, the editor back.
    f.ToBa.Tools()("ID_Darstellung").setValue(comctl::tbrPressed);
    // The tool was set to pressed by hand just before, so finding it unpressed afterwards shows
    // that the handler itself releases it.
    f.ToBa_ButtonClick("ID_Darstellung");
    EXPECT_EQ(aufrufe, 1);
    EXPECT_TRUE(darstellungEin.ShowRaster);
    EXPECT_EQ(darstellungEin.GenVerzoegerung, 1) << "a link mode other than 1 hands 1";
    EXPECT_EQ(darstellungEin.TaskHoehe, hoehe);
    EXPECT_TRUE(f.BZP.ShowRaster());
    EXPECT_EQ(f.BZP.LinkMode(), 3);
    EXPECT_TRUE(f.SS(0).ReDraw());
    EXPECT_EQ(f.ToBa.Tools()("ID_Darstellung").Value(), comctl::tbrUnpressed);
    EXPECT_EQ(f.SS(0).ActiveCol(), 4);
    EXPECT_EQ(f.SS(0).ActiveRow(), 2);
    EXPECT_EQ(f.SS(0).OperationMode(), grid::OpModeNormal);
    // Confirmed: the values reach the chart; GenVerzoegerung gives LinkMode 2, cleared 1.
    for (int16_t verz : {int16_t(1), int16_t(0)}) {
        SCOPED_TRACE(verz);
        // Starts from what the window handed over last and changes four settings. The height is
        // computed from the original hoehe, so the second round asks for the same height again and
        // does not add another 4.
        plan::PlanDarstellung w = darstellungEin;
        w.ShowRaster = false;
        w.TaskHoehe = int16_t(hoehe + 4);
        w.GenVerzoegerung = verz;
        w.ShowBalkenBeschriftung = true;
        darstellungAus = w;
        f.menBalken_Click(0);
        EXPECT_FALSE(f.BZP.ShowRaster());
        EXPECT_EQ(f.BZP.TaskHoehe(), hoehe + 4);
        EXPECT_TRUE(f.BZP.ShowText());
        // The first round takes the mode from 3 to 2, the second from 2 to 1, so each round has to
        // change it.
        EXPECT_EQ(f.BZP.LinkMode(), verz ? 2 : 1);
        EXPECT_TRUE(f.BZP.AutoRedraw());
        EXPECT_TRUE(f.SS(0).ReDraw());
    }
    // The new bar height reached the grid's rows (as high as a chart row).
    EXPECT_DOUBLE_EQ(f.SS(0).RowHeight(1),
                     grid::Spread::TwipsToRowHeight(forms::Screen().TwipsPerPixelY() * f.BZP.GetZeilenhoehe()));
}

TEST_F(PlanDialogeTest, TimeScaleDialogTakesDatesOnlyWhenTheyChanged)
{
    alleDialoge();
    auto& f = oeffnen();
    // An arbitrary value that makes it visible below that the window's zoom is handed to the
    // dialog and survives a cancel.
    f.ZoomSkala = 70;
    const int32_t beginn = f.PlanBeginn, ende = f.PlanEnde;
    // Cancelled: nothing changes.
    f.ToBa_ButtonClick("ID_ZeitSkala");
    ASSERT_EQ(aufrufe, 1);
    EXPECT_EQ(zeitEin.BeginDate, beginn);
    EXPECT_EQ(zeitEin.FinishDate, ende);
    // Row 1 starts a day earlier, on 4000, but does not set this limit; the first day that counts
    // is row 2's.
    EXPECT_EQ(zeitEin.LatestBeginDate, 4001);  // the earliest bar
    EXPECT_EQ(zeitEin.EarliestFinishDate, f.BZP.FEd(f.GetTaskIDFromRow(3)));
    EXPECT_EQ(zeitEin.ZoomFactor, 70);
    EXPECT_EQ(f.ToBa.Tools()("ID_ZeitSkala").Value(), comctl::tbrUnpressed);
    const int32_t breite = f.BZP.TagesBreite();
    EXPECT_EQ(f.ZoomSkala, 70);
    // OK with the same dates: day width and zoom are taken, the range stays.
    const plantrel::Day vonVorher = f.BZP.rangeStart();
    // The dates equal the plan's own, so only the zoom of 120 and the day width may take effect.
    // The two limits are left at 0, since they are input for the dialog and the window must not
    // take them from the answer.
    zeitAus = plan::PlanZeitSkala{beginn, ende, 0, 0, 120};
    // Five more than the current width, so that a width that was not taken over cannot go
    // unnoticed.
    zeitTagesbreite = int16_t(breite + 5);
    f.menBalken_Click(1);
    EXPECT_EQ(f.BZP.TagesBreite(), breite + 5);
    EXPECT_EQ(f.ZoomSkala, 120);
    EXPECT_EQ(f.BZP.rangeStart(), vonVorher);
    EXPECT_EQ(f.PlanBeginn, beginn);
    // OK with other dates: the plan's period and the chart's range follow.
    zeitAus = plan::PlanZeitSkala{3900, 4200, 0, 0, 120};
    f.menBalken_Click(1);
    EXPECT_EQ(f.PlanBeginn, 3900);
    EXPECT_EQ(f.PlanEnde, 4200);
    EXPECT_EQ(f.BZP.rangeStart(), 3900);
    EXPECT_TRUE(f.SS(0).ReDraw());
}

TEST_F(PlanDialogeTest, FreeColumnCaptionsShowOrHideTheirColumns)
{
    alleDialoge();
    auto& f = oeffnen();
    aufZelle(f, 5, 1);
    spaltenAus = std::array<std::string, 3>{"Firma", "&", "Bauteil"};
    f.menBearbeiten_Click(10);
    // "&" stands for a free column without a caption; a new plan hands over three of them.
    EXPECT_EQ(spaltenEin, (std::array<std::string, 3>{"&", "&", "&"}));
    // Asking moves the grid's Col, but not its active cell; that is why ActiveCol can still be
    // checked for 5 after these calls.
    auto sichtbar = [&](int32_t c) {
        f.SS(0).setCol(c);
        return !f.SS(0).ColHidden();
    };
    // Captions 0, 1 and 2 belong to columns 18, 19 and 20; the middle one was answered with "&"
    // and stays hidden.
    EXPECT_TRUE(sichtbar(18));
    EXPECT_FALSE(sichtbar(19));
    EXPECT_TRUE(sichtbar(20));
    EXPECT_EQ(f.SS(0).cellText(18, 0), "Firma");
    EXPECT_EQ(f.SS(0).cellText(20, 0), "Bauteil");
    EXPECT_EQ(f.FreieSpBez[0], "Firma");
    EXPECT_EQ(f.FreieSpBez[1], "&");
    EXPECT_EQ(f.SS(0).ActiveCol(), 5);
    // Clearing a caption hides its column; a cancelled dialog changes nothing.
    spaltenAus = std::array<std::string, 3>{"&", "&", "Bauteil"};
    f.menBearbeiten_Click(10);
    EXPECT_FALSE(sichtbar(18));
    EXPECT_EQ(f.FreieSpBez[0], "&");
    spaltenAus.reset();
    f.menBearbeiten_Click(10);
    EXPECT_TRUE(sichtbar(20));
    EXPECT_EQ(f.FreieSpBez[2], "Bauteil");
    EXPECT_EQ(aufrufe, 3);
}

// "Tabellenspalten" listed the three unnamed free columns as "&", and
// ticking one showed a column headed "&"; a named one kept the name of
// before its caption changed. The list offers the named free columns, by
// their current names, and no unnamed one.
TEST_F(PlanDialogeTest, TheColumnChoiceOffersNamedFreeColumnsOnly)
{
    alleDialoge();
    auto& f = oeffnen();
    aufZelle(f, 4, 1);
    // The handler is set before the menu click because the list can be read only while the dialog
    // is shown. It collects column 1 of each row and hides the dialog, which lets the click return
    // with namen filled.
    auto eintraege = [&f, this] {
        std::vector<std::string> namen;
        ui.onShow("SSToolsFrm", [&namen](forms::Form& dlg) {
            auto& t = dynamic_cast<ui::SSToolsFrm&>(dlg);
            for (int32_t r = 1; r <= t.SS.MaxRows(); ++r)
                namen.push_back(t.SS.cellText(1, r));
            dlg.Hide();
        });
        f.menAnsicht_Click(3);
        return namen;
    };
    auto hat = [](const std::vector<std::string>& v, const std::string& n) {
        return std::find(v.begin(), v.end(), n) != v.end();
    };
    std::vector<std::string> liste = eintraege();
    EXPECT_FALSE(hat(liste, "&"));
    // Guards the check before it: an empty or unread list would lack "&" too.
    EXPECT_TRUE(hat(liste, "Nummer"));
    spaltenAus = std::array<std::string, 3>{"Firma", "&", "&"};
    f.menBearbeiten_Click(10);
    liste = eintraege();
    EXPECT_TRUE(hat(liste, "Firma"));
    EXPECT_FALSE(hat(liste, "&"));
    spaltenAus = std::array<std::string, 3>{"Bauteil", "&", "&"};
    f.menBearbeiten_Click(10);
    liste = eintraege();
    EXPECT_TRUE(hat(liste, "Bauteil"));
    EXPECT_FALSE(hat(liste, "Firma"));
}

TEST_F(PlanDialogeTest, ANewTextFieldAsksForItsTextAndEditingKeepsItOnCancel)
{
    alleDialoge();
    auto& f = oeffnen();
    auto& objekte = f.BZP.drawingObjects();
    // The object is added directly instead of being drawn, so the chart's event is raised by hand
    // below.
    const int32_t id = objekte.add(plantrel::DrawText, 10, 10, 120, 40);
    // Cancelled: the text field stays as the chart made it.
    const plantrel::DrawingObject vorher = *objekte.find(id);
    int32_t n = id;
    f.BZP.OnTextfeldAdded(n);
    EXPECT_EQ(aufrufe, 1);
    EXPECT_EQ(textEin.Text, "");
    EXPECT_EQ(objekte.find(id)->text, vorher.text);
    // OK: the text, white fill, black frame of strength 1, and the font.
    plan::PlanSkizzenText t = textEin;
    t.Text = "Kranstandort";
    t.ftName = "Arial";
    t.ftGroesse = 14;
    t.ftFett = true;
    textAus = t;
    f.BZP.OnTextfeldAdded(n);
    // Looked up again by its number after the event instead of keeping an earlier pointer.
    const plantrel::DrawingObject* o = objekte.find(id);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->text, "Kranstandort");
    EXPECT_EQ(o->fillColour, 0xFFFFFF);
    EXPECT_EQ(o->frameColour, 0);
    EXPECT_EQ(o->frameStrength, 1);
    EXPECT_EQ(o->font.size, 14);
    EXPECT_NE(o->font.bold, 0);
    EXPECT_EQ(o->font.italic, 0);
    // "&Text bearbeiten ..." only for text fields; it starts with the object's text.
    int32_t art = plantrel::DrawRectangle, fuell = 0xFFFFFF, rahmen = 0, zf = 1, zr = 1;
    int16_t staerke = 1;
    std::string text = "Kranstandort";
    // No entry is chosen; the menu is only built, so that its enabled state for a rectangle can be
    // read.
    ui.choosePopup("");
    f.BZP.OnDrawObjectRButtonUp(n, art, fuell, rahmen, staerke, text, zf, zr);
    EXPECT_FALSE(f.PopMenu1(3).Enabled());
    art = plantrel::DrawText;
    textAus->Text = "Kran Nord";
    ui.choosePopup("PopMenu1", 3);
    f.BZP.OnDrawObjectRButtonUp(n, art, fuell, rahmen, staerke, text, zf, zr);
    EXPECT_EQ(textEin.Text, "Kranstandort");
    EXPECT_EQ(objekte.find(id)->text, "Kran Nord");
    // Cancelled editing keeps the text.
    textAus.reset();
    // The event carries the object's text as an argument, so the variable has to follow the change
    // made just before.
    text = "Kran Nord";
    ui.choosePopup("PopMenu1", 3);
    f.BZP.OnDrawObjectRButtonUp(n, art, fuell, rahmen, staerke, text, zf, zr);
    EXPECT_EQ(objekte.find(id)->text, "Kran Nord");
    // Nothing scripted is left over, which shows that each expected popup menu did appear.
    EXPECT_TRUE(ui.pendingScript().empty());
}

TEST_F(PlanDialogeTest, APictureIsTakenOnlyWhenItsReaderAcceptsTheFile)
{
    // No fakes are registered here: choosing a picture goes through the file dialog, not through
    // the link.
    auto& f = oeffnen();
    const std::filesystem::path export_ = dir / "Export";
    std::filesystem::create_directories(export_);
    // The export folder is a global setting, so it is kept and put back at the end of the test.
    const std::string merkExport = core::glExpPf;
    core::glExpPf = export_.string() + "/";
    const std::string gut = (export_ / "plan.bmp").string();
    gfx::Image(8, 6, 0x00FF00).save(gut);
    auto schreiben = [&](const std::string& name, std::vector<uint8_t> b) {
        const std::string p = (export_ / name).string();
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return p;
    };
    // Carries the two letters a bitmap begins with and is otherwise zero, so a check of the
    // signature alone would accept it.
    std::vector<uint8_t> bmp(40, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    const std::string kaputtBmp = schreiben("kaputt.bmp", bmp);
    // Has the record type, a size field matching its 88 bytes and the signature at offset 40, but
    // nothing usable behind them; it too fails only when really read.
    std::vector<uint8_t> emf(88, 0);
    emf[0] = 1;
    emf[4] = 88;
    std::memcpy(emf.data() + 40, " EMF", 4);
    const std::string kaputtEmf = schreiben("kaputt.emf", emf);
    // Plain text under a bitmap's extension: the name must not decide.
    const std::string text = schreiben("notiz.bmp", {'H', 'a', 'l', 'l', 'o'});
    const std::string vorher = files::CurDir();

    struct Fall {
        const char* name;
        std::optional<std::string> datei;  // nullopt: cancelled
        // Whether the picture object is still on the chart afterwards; a cancelled dialog and an
        // unreadable file both remove it.
        bool bleibt;
    };
    for (const Fall& c : {Fall{"cancelled", std::nullopt, false}, Fall{"a bitmap", gut, true},
                          Fall{"a damaged bitmap", kaputtBmp, false}, Fall{"a damaged EMF", kaputtEmf, false},
                          Fall{"no picture at all", text, false}}) {
        SCOPED_TRACE(c.name);
        auto& objekte = f.BZP.drawingObjects();
        int32_t id = objekte.add(plantrel::DrawPicture, 10, 10, 90, 60);
        std::string start, titel, filter;
        ui.answerDialog(forms::DialogKind::Open, [&](forms::DialogRequest& r) {
            start = r.initDir;
            titel = r.title;
            filter = r.filter;
            if (!c.datei)
                return false;
            r.fileName = *c.datei;
            return true;
        });
        // Only a chosen file that cannot be read brings a message. A cancel removes the object
        // silently, so no answer is prepared for it.
        if (c.datei && !c.bleibt)
            ui.answerMsgBox(forms::vbOK, "kein lesbares Bild");
        f.BZP.OnImageAdded(id);
        // Compares the folders themselves, not their spelling, since the setting ends in a slash
        // and the dialog's folder may not.
        EXPECT_TRUE(std::filesystem::equivalent(start, export_)) << start;
        EXPECT_EQ(titel, "Bild einfügen");
        EXPECT_EQ(filter,
                  "Windows Bitmap(*.bmp)|*.bmp|Windows Meta File(*.wmf)|*.wmf|Windows Enhanced Meta File(*.emf)|*.emf");
        EXPECT_EQ(objekte.find(id) != nullptr, c.bleibt);
        if (c.bleibt) {
            EXPECT_EQ(objekte.find(id)->pictureFormat, plantrel::PictureBmp);
        }
        // Opening the dialog in the export folder must not leave the program's current directory
        // changed.
        EXPECT_EQ(files::CurDir(), vorher);
        EXPECT_TRUE(ui.pendingScript().empty());
    }
    core::glExpPf = merkExport;
}

TEST_F(PlanDialogeTest, DetailToolIsCheckedWhileThePositionWindowIsOpen)
{
    auto& f = oeffnen();
    aufZelle(f, 4, 2);
    // Neither pressed nor unpressed, so the check below fails if the position window never
    // appears.
    int16_t waehrend = -1;
    // The tool's state can be read only while the window is open; unloading it from here lets the
    // button click return.
    ui.onShow("SGPlanPosBearb01Frm", [&](forms::Form& w) {
        waehrend = f.ToBa.Tools()("ID_DETAIL").Value();
        forms::Unload(w);
    });
    f.ToBa_ButtonClick("ID_DETAIL");
    EXPECT_EQ(waehrend, comctl::tbrPressed);
    EXPECT_EQ(f.ToBa.Tools()("ID_DETAIL").Value(), comctl::tbrUnpressed);
}

} // namespace
