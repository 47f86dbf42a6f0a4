// The internet links dialog on the test backend: the rows it shows, the
// editor's keys and moves, what each way of closing stores, the action
// button's hand-over to the browser or the mail program and the layout.
#include "app/INetAdrFrm.h"

#include "app/INetAdr.h"
#include "app/MDIMain.h"
#include "OptionenTestSupport.h"
#include "RecordingDesktop.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/forms/TestBackend.h"
#include "ui/FormLayout.h"
#include "ui/SSRoutines.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>

using namespace app;
using registry::Hive;

namespace {

// Gives each test the scripted backend, a recording desktop and known values for the program-wide
// settings the dialog reads. Tests work through ui and the helpers below, and TearDown puts the
// settings back.
class INetAdrFrmTest : public optionentest::OptionenTest {
protected:
    void SetUp() override
    {
        OptionenTest::SetUp();
        ui.setFailureSink([](const std::string& message) { ADD_FAILURE() << message; });
        ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                                "Austria"),
                  -1);
        // The order must be that of the members of gesichert_: two neighbours of the same type,
        // such as the two colours or the four strings, could be swapped here without an error from
        // the compiler.
        gesichert_ = {core::MdiChildEscUnload, core::glBeep, core::glHfE, core::glVfE,
                      core::glZeichenA, core::glZeichenM, core::glZeichenZahl, core::glZeichenF};
        // Comes after the saving, so that TearDown gives back the character sets that were there
        // before the test.
        core::G_InitZeichensaetze();
        core::MdiChildEscUnload = true;
        core::glBeep = true;
        // Colours are in blue-green-red order, so this is a light yellow and the next one a dark
        // red. Both differ from the plain black on white of usual windows, which lets a test tell
        // an editable cell from a read-only one.
        core::glHfE = 0xC0FFFF;
        core::glVfE = 0x000080;
        // The left button counts as released throughout, so no result depends on a real mouse.
        ui::setLeftButtonSource([] { return false; });
        desktop.emplace(dir());
    }
    // Closes a window that a failed assertion left open before anything else, while the desktop
    // and the test's settings it may use are still there. The saved settings follow, and the base
    // class is torn down last.
    void TearDown() override
    {
        if (INetAdrFrm* f = OffenesINetAdrFrm()) {
            f->Cmd(0).Click();  // leaves the stored list as it is
        }
        desktop.reset();
        ui::setLeftButtonSource(nullptr);
        core::MdiChildEscUnload = gesichert_.escUnload;
        core::glBeep = gesichert_.beep;
        core::glHfE = gesichert_.hfE;
        core::glVfE = gesichert_.vfE;
        core::glZeichenA = gesichert_.a;
        core::glZeichenM = gesichert_.m;
        core::glZeichenZahl = gesichert_.zahl;
        core::glZeichenF = gesichert_.f;
        // An answer given to answerMsgBox but never used means that an expected message did not
        // appear, which would otherwise pass unnoticed.
        for (const auto& entry : ui.pendingScript())
            ADD_FAILURE() << "scripted but never shown: " << entry;
        OptionenTest::TearDown();
    }

    // Opens the dialog in the given mode and returns the program's own window object. The
    // reference is good until the window unloads. EXPECT is used because the fatal ASSERT macros
    // need a function that returns void.
    INetAdrFrm& öffnen(std::int16_t aktion)
    {
        ShowINetAdr(aktion);
        INetAdrFrm* f = OffenesINetAdrFrm();
        EXPECT_NE(f, nullptr);
        return *f;
    }
    // Stores a list for the next window to read, so it has to be called before öffnen. Tests pass
    // just the entries they need; the rest is filled up with empty rows. The ASSERT ends this
    // helper alone, not the calling test.
    static void speichern(const std::string& stem, std::vector<INetZeile> rows)
    {
        rows.resize(kINetEinträge);
        ASSERT_TRUE(INetAdrSchreiben(stem, rows));
    }
    // Reads the four visible columns from the grid itself. Text still being typed is not in it
    // until the editor leaves the cell or something else stores it.
    static INetZeile zeile(INetAdrFrm& f, std::int32_t row)
    {
        return {f.SS.cellText(1, row), f.SS.cellText(2, row), f.SS.cellText(3, row), f.SS.cellText(4, row)};
    }
    // Cancel (0) or OK (1) through the button's handler. The window object
    // is released when it unloads: a click through the backend would still
    // look at the button after it is gone.
    static void schließen(INetAdrFrm& f, int knopf) { f.Cmd(static_cast<std::int16_t>(knopf)).Click(); }
    // The column comes first: {4, 5} is column 4 of row 5.
    static std::pair<int, int> at(INetAdrFrm& f) { return {f.SS.Col(), f.SS.Row()}; }
    // Moves the editor down from row 1 to row (column 1).
    void zuZeile(INetAdrFrm& f, std::int32_t row)
    {
        // Goes down only: a row above the current one fails the check below, and a row beyond the
        // last, 50, would never be reached. The column is kept, and each press stores the editor's
        // text into the cell it leaves.
        while (f.SS.Row() < row)
            ui.press(f.It, forms::vbKeyDown);
        ASSERT_EQ(f.SS.Row(), row);
    }
    // Gives nullopt for a value that does not exist, so a removed entry can be told from one that
    // is stored but empty.
    std::optional<std::string> wert(const std::string& name) const
    {
        return reg(Hive::CurrentUser, INetSchlüssel(), name);
    }

    forms::TestBackend ui;
    // Optional because SetUp builds it with the test's folder and TearDown drops it ahead of the
    // base class's own TearDown.
    std::optional<apptest::RecordingDesktop> desktop;

private:
    // The settings the tests change, given back afterwards.
    struct {
        bool escUnload;
        bool beep;
        std::int32_t hfE, vfE;
        std::string a, m, zahl, f;
    } gesichert_;
};

TEST_F(INetAdrFrmTest, FreshListShowsTheDefaultRowsOfTheModeAndBeepsOnce)
{
    const struct {
        std::int16_t aktion;
        const char* caption;
        const char* button;
        const char* stem;
    } fälle[] = {{1, "Internetlinks", "Link öffnen...", "INetLink"},
                 {2, "E-Mail-Adressen", "E-Mail schreiben...", "EMailAdr"}};
    std::set<std::string> symbole;
    for (const auto& c : fälle) {
        SCOPED_TRACE(c.aktion);
        const int beepsVorher = ui.beeps();
        INetAdrFrm& f = öffnen(c.aktion);
        // The backend's counter runs on over both modes, so the difference is checked and not the
        // total.
        EXPECT_EQ(ui.beeps() - beepsVorher, 1);
        EXPECT_EQ(f.Caption(), c.caption);
        EXPECT_EQ(f.Cmd(2).Caption(), c.button);
        EXPECT_EQ(f.Cmd(0).Caption(), "&Abbrechen");
        EXPECT_EQ(f.Cmd(1).Caption(), "&Ok");
        EXPECT_EQ(f.WertStamm(), c.stem);
        EXPECT_TRUE(f.MDIChild());
        EXPECT_FALSE(f.Icon().empty());
        EXPECT_TRUE(symbole.insert(f.Icon()).second);  // each mode its own picture
        EXPECT_TRUE(f.KeyPreview());

        ASSERT_EQ(f.SS.MaxRows(), 50);
        ASSERT_EQ(f.SS.MaxCols(), 5);
        // The rows are compared with the function that supplies the defaults; its index 0 is row 1
        // of the grid, so rows 1 to 3 are indices 0 to 2.
        const auto standard = INetStandardZeilen(c.aktion, "Korvane");
        for (std::int32_t r = 1; r <= 3; ++r)
            EXPECT_EQ(zeile(f, r), standard[static_cast<std::size_t>(r - 1)]) << "row " << r;
        for (std::int32_t r = 4; r <= 50; ++r)
            EXPECT_EQ(zeile(f, r), INetZeile{}) << "row " << r;

        EXPECT_EQ(f.SS.cellText(1, 0), "Name");
        EXPECT_EQ(f.SS.cellText(2, 0), "Adresse");
        EXPECT_EQ(f.SS.cellText(3, 0), "Bemerkung");
        EXPECT_EQ(f.SS.cellText(4, 0), "S");
        EXPECT_EQ(f.SS.cellText(5, 0), "D");
        EXPECT_NEAR(f.SS.RowHeight(0), 1.1 * f.SS.RowHeight(1), 1e-9);
        EXPECT_EQ(f.SS.LockBackColor(), static_cast<forms::OLE_COLOR>(core::glHfgE));
        EXPECT_EQ(f.SS.LockForeColor(), static_cast<forms::OLE_COLOR>(core::glVfgE));
        // The mark of the default rows and the fifth column are locked,
        // the fifth column hidden; the addresses are blue and underlined.
        for (std::int32_t r : {1, 3, 4, 50}) {
            SCOPED_TRACE(r);
            f.SS.setRow(r);
            f.SS.setCol(4);
            // True for rows 1 and 3, false for 4 and 50: the lock ends exactly where the user's
            // rows begin.
            EXPECT_EQ(f.SS.Lock(), r <= 3);
            f.SS.setCol(5);
            EXPECT_TRUE(f.SS.Lock());
            EXPECT_TRUE(f.SS.ColHidden());
            f.SS.setCol(2);
            EXPECT_TRUE(f.SS.FontUnderline());
            EXPECT_EQ(f.SS.CellForeColor(), forms::RGB(0, 0, 255));
            f.SS.setCol(1);
            EXPECT_FALSE(f.SS.Lock());
        }
        // The loop above used Row and Col to address cells, but they also say where the editor
        // stands. They go back to the first cell before the window closes.
        f.SS.setRow(1);
        f.SS.setCol(1);
        f.Cmd(0).Click();
        EXPECT_EQ(OffenesINetAdrFrm(), nullptr);
    }
    // Opening and cancelling both modes has written nothing: the default rows are built by the
    // program and do not become stored entries.
    EXPECT_TRUE(registry::values(Hive::CurrentUser, INetSchlüssel()).empty());
}

// Fills two rows by keyboard alone, closes with OK and opens the dialog again. The number of an
// entry is its row minus 3, so row 4 becomes INetLink(1) and row 5 INetLink(2).
TEST_F(INetAdrFrmTest, TypedRowsRoundTripThroughTheRegistry)
{
    {
        INetAdrFrm& f = öffnen(1);
        zuZeile(f, 4);
        ui.type(f.It, "Bauamt");
        ui.press(f.It, forms::vbKeyTab);
        ui.type(f.It, "https://bauamt.example");
        ui.press(f.It, forms::vbKeyTab);
        ui.type(f.It, "Einreichung");
        ui.press(f.It, forms::vbKeyTab);
        EXPECT_EQ(at(f), std::make_pair(4, 4));
        ui.type(f.It, "x");  // the yes/no kind makes it "X"
        ui.press(f.It, forms::vbKeyReturn);  // past the hidden column to the next row
        EXPECT_EQ(at(f), std::make_pair(1, 5));
        ui.type(f.It, "Labor");
        ui.press(f.It, forms::vbKeyTab);
        ui.type(f.It, "http://labor.example");  // still in the editor when OK is pressed
        schließen(f, 1);
    }
    EXPECT_EQ(OffenesINetAdrFrm(), nullptr);
    EXPECT_EQ(wert("INetLink(1)"), "Bauamt|https://bauamt.example|Einreichung|X");
    EXPECT_EQ(wert("INetLink(2)"), "Labor|http://labor.example||");
    EXPECT_EQ(wert("INetLink(3)"), std::nullopt);
    // The two modes share one registry key and are kept apart by the stem of the value name, so
    // saving links must leave the mail list alone.
    EXPECT_EQ(wert("EMailAdr(1)"), std::nullopt);

    INetAdrFrm& f = öffnen(1);
    EXPECT_EQ(zeile(f, 4), (INetZeile{"Bauamt", "https://bauamt.example", "Einreichung", "X"}));
    // Marked by the user, the row is read-only like a default row.
    zuZeile(f, 4);
    EXPECT_TRUE(f.It.ctrl().ReadOnly());
    EXPECT_EQ(zeile(f, 5), (INetZeile{"Labor", "http://labor.example", "", ""}));
    EXPECT_EQ(zeile(f, 6), INetZeile{});
    EXPECT_EQ(zeile(f, 1), INetStandardZeilen(1, "Korvane")[0]);
}

// If Tab or Enter reached the form, the focus would go to a button or a default button would close
// the window in the middle of an entry.
TEST_F(INetAdrFrmTest, TabAndEnterStayInTheGridSoNothingTypedIsDropped)
{
    INetAdrFrm& f = öffnen(1);
    // Gives the focus a known start, so that the checks below show it was kept and not merely
    // never set.
    f.It.SetFocus();
    zuZeile(f, 4);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ui.press(f.It, forms::vbKeyTab);
        // The editor moved on and keeps the focus: the buttons never get it.
        EXPECT_EQ(forms::Screen().ActiveControl(), &f.It);
    }
    EXPECT_EQ(at(f), std::make_pair(4, 4));
    ui.press(f.It, forms::vbKeyReturn);
    EXPECT_EQ(at(f), std::make_pair(1, 5));
    EXPECT_EQ(forms::Screen().ActiveControl(), &f.It);
    ui.type(f.It, "Labor");
    ui.press(f.It, forms::vbKeyReturn);
    EXPECT_NE(OffenesINetAdrFrm(), nullptr);  // Enter closed nothing
    EXPECT_EQ(f.SS.cellText(1, 5), "Labor");
    schließen(f, 1);
    // A name alone is enough for an entry. The three separators are written even when the fields
    // behind them are empty.
    EXPECT_EQ(wert("INetLink(1)"), "Labor|||");
}

// Works on two stored entries in rows 4 and 5, one changed and then emptied, the other changed in
// two cells, and checks that saving closes the gap.
TEST_F(INetAdrFrmTest, EditingCellsOverwritesAndClearsStoredEntries)
{
    speichern("EMailAdr", {{"Polier", "polier@bau.example", "", ""}, {"Statik", "statik@bau.example", "alt", ""}});
    {
        INetAdrFrm& f = öffnen(2);
        zuZeile(f, 4);
        ui.press(f.It, forms::vbKeyTab);
        EXPECT_EQ(f.It.Text(), "polier@bau.example");
        f.It.setText("bauleiter@bau.example");
        // Down stores the new address in row 4 and keeps column 2, so the editor now stands on the
        // address of the second entry.
        ui.press(f.It, forms::vbKeyDown);
        EXPECT_EQ(at(f), std::make_pair(2, 5));
        // The first entry emptied entirely: the second one moves up.
        for (int c = 1; c <= 3; ++c)
            f.SS.SetText(c, 4, base::Variant(std::string()));
        f.It.setText("");
        ui.press(f.It, forms::vbKeyTab);
        // Typing replaces the "alt" already in the remark instead of adding to it, as the stored
        // "neu" below shows.
        ui.type(f.It, "neu");
        schließen(f, 1);
    }
    EXPECT_EQ(wert("EMailAdr(1)"), "Statik||neu|");
    // Two entries were stored before and one is left, so the second value must be deleted and not
    // just left behind.
    EXPECT_EQ(wert("EMailAdr(2)"), std::nullopt);
}

// Walks from a default row to a free one and on to its mark. Read-only cells can still be entered
// and left by keyboard, and the editor's colours change with the kind of cell it stands on.
TEST_F(INetAdrFrmTest, DefaultRowsAreReadOnlyAndTheirMarkIsOutOfReach)
{
    INetAdrFrm& f = öffnen(1);
    const auto standard = INetStandardZeilen(1, "Korvane");
    EXPECT_EQ(at(f), std::make_pair(1, 1));
    EXPECT_TRUE(f.It.ctrl().ReadOnly());
    EXPECT_EQ(f.It.BackColor(), forms::vbWindowBackground);
    EXPECT_EQ(f.It.ForeColor(), forms::vbWindowText);
    EXPECT_EQ(f.It.Text(), standard[0][0]);
    ui.type(f.It, "weg");
    // The keys reach the editor but change nothing, since it is read-only here.
    EXPECT_EQ(f.It.Text(), standard[0][0]);
    ui.press(f.It, forms::vbKeyTab);
    ui.press(f.It, forms::vbKeyTab);
    EXPECT_EQ(at(f), std::make_pair(3, 1));
    ui.press(f.It, forms::vbKeyTab);  // column 4 is locked, column 5 hidden
    EXPECT_EQ(at(f), std::make_pair(1, 2));
    zuZeile(f, 4);
    EXPECT_FALSE(f.It.ctrl().ReadOnly());
    EXPECT_EQ(f.It.BackColor(), static_cast<forms::OLE_COLOR>(core::glHfE));
    EXPECT_EQ(f.It.ForeColor(), static_cast<forms::OLE_COLOR>(core::glVfE));
    for (int i = 0; i < 3; ++i)
        ui.press(f.It, forms::vbKeyTab);
    EXPECT_EQ(at(f), std::make_pair(4, 4));
    // The mark takes one character of the yes/no kind.
    ui.type(f.It, "Xx");
    // The second character is refused, so the cell holds one mark and not "Xx".
    EXPECT_EQ(f.It.Text(), "X");
    ui.press(f.It, forms::vbKeyUp);
    EXPECT_EQ(at(f), std::make_pair(4, 4));  // rows 1 to 3 of the mark column are locked
    ui.press(f.It, forms::vbKeyLeft, forms::vbAltMask);
    // The row is now marked "X": its texts are read-only like a default row.
    EXPECT_EQ(at(f), std::make_pair(3, 4));
    EXPECT_TRUE(f.It.ctrl().ReadOnly());
    schließen(f, 1);
    EXPECT_EQ(wert("INetLink(1)"), std::nullopt);  // a row with only a mark is not stored
}

TEST_F(INetAdrFrmTest, NavigationKeysMoveTheEditorAndF4TakesTheTextAbove)
{
    INetAdrFrm& f = öffnen(1);
    // With a page of a single row, Page Down could not be told from a plain Down.
    ASSERT_GT(f.SeitenZeilen(), 1);
    const struct {
        std::int16_t key;
        std::int16_t shift;
        std::pair<int, int> ziel;
    } schritte[] = {
        {forms::vbKeyEnd, forms::vbAltMask, {1, 50}},
        {forms::vbKeyHome, forms::vbAltMask, {1, 1}},
        {forms::vbKeyPageDown, 0, {1, 1 + f.SeitenZeilen()}},
        {forms::vbKeyPageUp, 0, {1, 1}},
        {forms::vbKeyRight, forms::vbAltMask, {2, 1}},
        {forms::vbKeyRight, 0, {2, 1}},                   // a plain arrow stays in the editor
        {forms::vbKeyDown, forms::vbShiftMask, {2, 1}},  // Shift alone moves nothing
        {forms::vbKeyDown, forms::vbCtrlMask, {2, 1}},
        {forms::vbKeyDown, forms::vbShiftMask | forms::vbCtrlMask, {2, 2}},
        {forms::vbKeyEnd, 0, {2, 2}},
    };
    // The steps build on each other: each begins in the cell where the one before it ended. A step
    // added in the middle therefore changes what the later ones must expect.
    for (const auto& s : schritte) {
        SCOPED_TRACE(std::to_string(s.key) + "/" + std::to_string(s.shift));
        ui.press(f.It, s.key, s.shift);
        EXPECT_EQ(at(f), s.ziel);
        EXPECT_TRUE(f.It.Visible());
    }
    // The last step ended in column 2, so the editor is now on the address of row 4, and F4 copies
    // the address of the third default row.
    zuZeile(f, 4);
    ui.press(f.It, forms::vbKeyF4);
    EXPECT_EQ(f.It.Text(), INetStandardZeilen(1, "Korvane")[2][1]);
    ui.press(f.It, forms::vbKeyDown);
    // F4 puts the text into the editor first; the grid gets it when the editor moves on.
    EXPECT_EQ(f.SS.cellText(2, 4), INetStandardZeilen(1, "Korvane")[2][1]);
    ui.press(f.It, forms::vbKeyHome, forms::vbAltMask);
    ui.press(f.It, forms::vbKeyF4);  // row 1 has nothing above it
    EXPECT_EQ(f.It.Text(), INetStandardZeilen(1, "Korvane")[0][1]);
}

TEST_F(INetAdrFrmTest, ClickOnACellMovesTheEditorThereAndScrollingAwayParksIt)
{
    INetAdrFrm& f = öffnen(1);
    zuZeile(f, 4);
    ui.type(f.It, "Bauamt");
    // Clicks the middle of a cell. GetCellPos gives twips while the backend's mouse takes pixels,
    // hence the division by 15: a cell at x 600 that is 300 wide is hit at (600 + 150) / 15 = 50.
    auto klick = [&](std::int32_t col, std::int32_t row) {
        double x, y, w, h;
        ASSERT_TRUE(f.SS.GetCellPos(col, row, x, y, w, h));
        const int px = static_cast<int>((x + w / 2) / 15), py = static_cast<int>((y + h / 2) / 15);
        ui.mouseDown(f.SS, forms::vbLeftButton, px, py);
        ui.mouseUp(f.SS, forms::vbLeftButton, px, py);
    };
    klick(3, 2);
    EXPECT_EQ(f.SS.cellText(1, 4), "Bauamt");  // stored into the cell it left
    EXPECT_EQ(at(f), std::make_pair(3, 2));
    EXPECT_TRUE(f.It.ctrl().ReadOnly());  // a default row
    klick(2, 6);
    EXPECT_EQ(at(f), std::make_pair(2, 6));
    EXPECT_FALSE(f.It.ctrl().ReadOnly());
    klick(4, 0);  // a header: the editor stays where it is
    EXPECT_EQ(at(f), std::make_pair(2, 6));

    // The user scrolls the cell out of view: the editor's text goes into
    // the cell and the editor hides; scrolling back brings it again.
    ui.type(f.It, "https://x.example");
    f.SS.setTopRow(30);
    EXPECT_FALSE(f.It.Visible());
    EXPECT_EQ(f.SS.cellText(2, 6), "https://x.example");
    f.SS.setTopRow(1);
    EXPECT_TRUE(f.It.Visible());
    EXPECT_EQ(f.It.Text(), "https://x.example");
    schließen(f, 1);
    EXPECT_EQ(wert("INetLink(1)"), "Bauamt|||");
    // An address without a name is stored too. Rows 4 and 6 become entries 1 and 2, as the empty
    // row 5 between them is skipped.
    EXPECT_EQ(wert("INetLink(2)"), "|https://x.example||");
}

TEST_F(INetAdrFrmTest, QuickMenuPanelGivesWayWhileTheWindowIsOpen)
{
    MDIMain m;
    m.QMOnTop = 0;
    m.QMShow = -1;
    // The link points to a local object, so it is cleared before the test ends. The window has to
    // close before that, because its closing brings the panel back through this link.
    core::setMainWindowLink(&m);
    INetAdrFrm& f = öffnen(2);
    EXPECT_FALSE(m.QMPic.Visible());
    EXPECT_FALSE(m.Pic4Hintergrund.Visible());
    schließen(f, 0);
    EXPECT_TRUE(m.QMPic.Visible());
    EXPECT_TRUE(m.Pic4Hintergrund.Visible());
    core::setMainWindowLink(nullptr);
}

// The separator divides the fields of a stored entry, so one inside a cell would shift the fields
// behind it when the entry is read again.
TEST_F(INetAdrFrmTest, SeparatorCannotBeTypedOrPastedIntoACell)
{
    INetAdrFrm& f = öffnen(1);
    zuZeile(f, 4);
    const int beeps = ui.beeps();
    ui.type(f.It, "a|b");
    EXPECT_EQ(f.It.Text(), "ab");
    f.It.setText("c|d|e");  // as a paste puts it in
    EXPECT_EQ(f.It.Text(), "cde");
    // One beep for the typed character and one for the whole pasted text, although that held two
    // separators.
    EXPECT_EQ(ui.beeps() - beeps, 2);
    schließen(f, 1);
    EXPECT_EQ(wert("INetLink(1)"), "cde|||");
}

TEST_F(INetAdrFrmTest, AltDeleteRemovesOnlyUnmarkedUserRowsAndTheListIsRenumbered)
{
    // These entries fill rows 4 to 8. "drei" has a blank as its mark and "vier" a small x, to
    // cover marks other than an empty text and a capital X.
    speichern("INetLink", {{"eins", "https://1.example", "", ""},
                           {"zwei", "https://2.example", "", ""},
                           {"drei", "https://3.example", "", " "},
                           {"vier", "https://4.example", "", "x"},
                           {"fünf", "https://5.example", "", ""}});
    {
        INetAdrFrm& f = öffnen(1);
        const struct {
            // Row 2 is a default row and row 7 is "vier" with its small x, so both stay. Row 5 is
            // "zwei", which has no mark and can go.
            std::int32_t row;
            bool gelöscht;
        } fälle[] = {{2, false}, {7, false}, {5, true}};
        for (const auto& c : fälle) {
            SCOPED_TRACE(c.row);
            // Back to row 1 first, since zuZeile moves down only.
            ui.press(f.It, forms::vbKeyHome, forms::vbAltMask);
            zuZeile(f, c.row);
            // Both rows are copied before the key is pressed: a deletion has to bring the row
            // below into this place, a refusal has to leave the row as it was.
            const INetZeile vorher = zeile(f, c.row), danach = zeile(f, c.row + 1);
            ui.press(f.It, forms::vbKeyDelete, forms::vbAltMask);
            EXPECT_EQ(zeile(f, c.row), c.gelöscht ? danach : vorher);
            EXPECT_EQ(f.SS.MaxRows(), 50);
            EXPECT_EQ(at(f), std::make_pair(1, c.row));
            // The editor must show the row that moved up. If it kept the deleted text, the next
            // move would write that into the wrong row.
            EXPECT_EQ(f.It.Text(), f.SS.cellText(1, c.row));
        }
        // The fifth row ("zwei") went, "drei" with its blank mark took its place.
        EXPECT_EQ(zeile(f, 5)[0], "drei");
        schließen(f, 1);
    }
    EXPECT_EQ(registry::values(Hive::CurrentUser, INetSchlüssel()).size(), 4u);
    EXPECT_EQ(wert("INetLink(1)"), "eins|https://1.example||");
    // The blank mark is stored as it is and not trimmed away.
    EXPECT_EQ(wert("INetLink(2)"), "drei|https://3.example|| ");
    EXPECT_EQ(wert("INetLink(4)"), "fünf|https://5.example||");
    // Four entries remain, numbered 1 to 4. A fifth value left from the old list would show "fünf"
    // twice at the next opening.
    EXPECT_EQ(wert("INetLink(5)"), std::nullopt);
}

// Rows from the fourth on are what gets stored. A row inserted at 3 moves the third default row to
// row 4, where it counts as a stored entry, and "eigen" moves on to row 5.
TEST_F(INetAdrFrmTest, AltInsertInADefaultRowPushesItIntoTheStoredList)
{
    const auto standard = INetStandardZeilen(1, "Korvane");
    speichern("INetLink", {{"eigen", "https://eigen.example", "", ""}});
    {
        INetAdrFrm& f = öffnen(1);
        zuZeile(f, 3);
        ui.press(f.It, forms::vbKeyInsert, forms::vbAltMask);
        EXPECT_EQ(zeile(f, 3), INetZeile{});
        EXPECT_EQ(zeile(f, 4), standard[2]);
        EXPECT_EQ(zeile(f, 5)[0], "eigen");
        EXPECT_EQ(f.SS.MaxRows(), 50);
        EXPECT_EQ(at(f), std::make_pair(1, 3));
        EXPECT_FALSE(f.It.ctrl().ReadOnly());  // the new row is the user's
        EXPECT_EQ(f.It.Text(), "");
        schließen(f, 1);
    }
    // The mark moved along with the row, so the stored copy stays protected like a default row.
    EXPECT_EQ(wert("INetLink(1)"), standard[2][0] + "|" + standard[2][1] + "|" + standard[2][2] + "|X");
    EXPECT_EQ(wert("INetLink(2)"), "eigen|https://eigen.example||");

    INetAdrFrm& f = öffnen(1);
    // The default rows are built anew at each opening, so this one now stands twice: as the
    // default in row 3 and as the stored copy in row 4.
    EXPECT_EQ(zeile(f, 3), standard[2]);
    EXPECT_EQ(zeile(f, 4), standard[2]);
    EXPECT_EQ(zeile(f, 5)[0], "eigen");
}

// An insertion moves the last row out of the grid, so a full list would lose an entry. 47 entries
// behind 3 default rows fill all 50 rows, with "n1" in row 4 and "n47" in row 50.
TEST_F(INetAdrFrmTest, AltInsertIsRefusedWhileTheLastRowHoldsAnEntry)
{
    std::vector<INetZeile> voll(kINetEinträge);
    for (int i = 0; i < kINetEinträge; ++i)
        voll[static_cast<std::size_t>(i)] = {"n" + std::to_string(i + 1), "", "", ""};
    speichern("INetLink", voll);
    {
        INetAdrFrm& f = öffnen(1);
        zuZeile(f, 4);
        const int beeps = ui.beeps();
        ui.press(f.It, forms::vbKeyInsert, forms::vbAltMask);
        EXPECT_EQ(ui.beeps() - beeps, 1);
        EXPECT_EQ(f.SS.cellText(1, 4), "n1");
        EXPECT_EQ(f.SS.cellText(1, 50), "n47");
        EXPECT_EQ(f.SS.MaxRows(), 50);
        schließen(f, 1);
    }
    EXPECT_EQ(wert("INetLink(47)"), "n47|||");
}

// Runs the same edits before each way of closing. They leave row 4 changed, row 5 empty and row 6
// with text still in the editor, so a saving close yields two entries: "altX" and, moved up over
// the gap, "im Editor".
TEST_F(INetAdrFrmTest, CancelDiscardsEverythingEveryOtherCloseStores)
{
    enum class Weg { Abbrechen, Ok, Schließfeld, Escape, EscapeAmKnopf, EscapeAus };
    const struct {
        Weg weg;
        bool geschlossen;
        bool gespeichert;
    } fälle[] = {{Weg::Abbrechen, true, false},
                 {Weg::Ok, true, true},
                 {Weg::Schließfeld, true, true},
                 {Weg::Escape, true, true},
                 {Weg::EscapeAmKnopf, true, true},
                 {Weg::EscapeAus, false, false}};
    for (const auto& c : fälle) {
        SCOPED_TRACE(static_cast<int>(c.weg));
        // Stored anew for each way, because a saving close in the pass before has changed the
        // list.
        speichern("INetLink", {{"alt", "https://alt.example", "", ""}, {"bleibt", "", "", ""}});
        // A window object of the test's own: it outlives its unload, so the
        // backend may still look at the pressed control afterwards.
        INetAdrFrm f;
        // The mode has to be set before Show, since it decides which list the window reads.
        f.setAktion(1);
        f.Show();
        zuZeile(f, 4);
        f.It.setText("altX");  // column 1 of row 4
        ui.press(f.It, forms::vbKeyDown);
        ui.press(f.It, forms::vbKeyDelete, forms::vbAltMask);  // "bleibt" deleted
        zuZeile(f, 6);
        ui.type(f.It, "im Editor");  // not yet stored into its cell
        // Set just before the key is pressed: this setting is the sole difference between Escape
        // and EscapeAus, which share one branch below.
        core::MdiChildEscUnload = c.weg != Weg::EscapeAus;
        switch (c.weg) {
        case Weg::Abbrechen: ui.click(f.Cmd(0)); break;
        case Weg::Ok: ui.click(f.Cmd(1)); break;
        case Weg::Schließfeld: ui.closeBox(f); break;
        case Weg::Escape:
        case Weg::EscapeAus: ui.press(f.It, forms::vbKeyEscape); break;
        case Weg::EscapeAmKnopf: ui.press(f.Cmd(2), forms::vbKeyEscape); break;  // the window's key preview
        }
        EXPECT_EQ(!f.isLoaded(), c.geschlossen);
        // Escape was switched off, so the window is still there. Cancel closes it, and the stored
        // list has to be the old one.
        if (!c.geschlossen) {
            ui.click(f.Cmd(0));
            ASSERT_FALSE(f.isLoaded());
        }
        if (c.gespeichert) {
            EXPECT_EQ(wert("INetLink(1)"), "altX|https://alt.example||");
            EXPECT_EQ(wert("INetLink(2)"), "im Editor|||");
        } else {
            EXPECT_EQ(wert("INetLink(1)"), "alt|https://alt.example||");
            EXPECT_EQ(wert("INetLink(2)"), "bleibt|||");
        }
        EXPECT_EQ(wert("INetLink(3)"), std::nullopt);
        core::MdiChildEscUnload = true;
    }
}

TEST_F(INetAdrFrmTest, ListThatCannotBeStoredIsReportedNotPassedOverInSilence)
{
    INetAdrFrm& f = öffnen(1);
    zuZeile(f, 4);
    ui.type(f.It, "Bauamt");
    // The registry's folder becomes unreachable: a file stands in its path.
    writeFile(dir() + "/gesperrt", "x");
    // No folder can be made below a plain file, whatever rights the test runs with, so the saving
    // is bound to fail.
    setenv("CUSTRA_REGISTRY_DIR", (dir() + "/gesperrt/registry").c_str(), 1);
    // The answer has to be ready before OK is pressed, because the message appears while the
    // window is closing.
    ui.answerMsgBox(forms::vbOK, "nicht vollständig gespeichert");
    schließen(f, 1);
    // The failure is reported but does not hold the window open.
    EXPECT_EQ(OffenesINetAdrFrm(), nullptr);
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].style, forms::vbOKOnly + forms::vbExclamation);
}

TEST_F(INetAdrFrmTest, ActionButtonHandsTheActiveRowsAddressToTheBrowserOrTheMailProgram)
{
    // The link is full of characters a shell would act on: $(id) and the backquotes would run a
    // command, and ; and & would split the line. It must reach the browser unchanged as one
    // argument.
    speichern("INetLink", {{"Amt", "https://amt.example/?q=$(id);a=`id`&b='c'", "", ""}, {"leer", "", "", ""}});
    speichern("EMailAdr", {{"Polier", "polier@bau.example", "", ""}, {"leer", "", "", ""}});
    const struct {
        std::int16_t aktion;
        std::int32_t row;
        std::string browser;  // the browser's one argument, "" : not started
        std::string mailAn;   // xdg-email's last argument, "" : not run
    } fälle[] = {
        {1, 4, "https://amt.example/?q=$(id);a=`id`&b='c'", ""},
        {1, 1, INetStandardZeilen(1, "Korvane")[0][1], ""},  // default rows too
        {1, 5, "", ""},                                      // an empty link opens nothing
        {2, 4, "", "mailto:polier%40bau.example"},
        {2, 2, "", "mailto:office%40custra.at"},
        {2, 5, "", "mailto:"},  // an empty address: a mail without a recipient
    };
    for (const auto& c : fälle) {
        SCOPED_TRACE(std::to_string(c.aktion) + "/" + std::to_string(c.row));
        INetAdrFrm& f = öffnen(c.aktion);
        // The editor stays in column 1, yet the button takes the address: the row alone decides,
        // not the column.
        zuZeile(f, c.row);
        ui.click(f.Cmd(2));
        ASSERT_EQ(OffenesINetAdrFrm(), &f);  // the window stays open
        if (c.browser.empty())
            EXPECT_EQ(desktop->browserStarts(false), "1|ENDE|\n");
        else
            EXPECT_EQ(desktop->browserStarts(), "1|" + c.browser + "|\n");
        const std::vector<std::string> mail = desktop->mailArgumente();
        if (c.mailAn.empty()) {
            EXPECT_TRUE(mail.empty());
        } else {
            ASSERT_FALSE(mail.empty());
            EXPECT_EQ(mail.back(), c.mailAn);
            // The mail helper's signature closes the body; no attachment.
            const auto body = std::find(mail.begin(), mail.end(), "--body");
            // Both checks are needed before body[1] is read: the option has to be there, and so
            // does an argument behind it.
            ASSERT_NE(body, mail.end());
            ASSERT_NE(body + 1, mail.end());
            EXPECT_EQ(body[1].rfind("\r\n\r\nErstellt mit ", 0), 0u) << body[1];
            EXPECT_EQ(std::find(mail.begin(), mail.end(), "--attach"), mail.end());
        }
        schließen(f, 0);
    }
    EXPECT_TRUE(ui.messageBoxes().empty());
}

// Covers two foreign schemes, a text a program would take for an option, an address without a
// scheme and one with a blank inside. Each must be named in a message and start nothing.
TEST_F(INetAdrFrmTest, AddressThatIsNoWebOrMailAddressIsRefusedWithAMessage)
{
    for (const char* text : {"file:///etc/passwd", "javascript:alert(1)", "--help", "www.ohne-schema.example",
                             "https://a.example b"}) {
        SCOPED_TRACE(text);
        INetAdrFrm& f = öffnen(1);
        zuZeile(f, 4);
        ui.press(f.It, forms::vbKeyTab);
        f.It.setText(text);  // still in the editor: the button stores it first
        ui.answerMsgBox(forms::vbOK, "kann nicht geöffnet werden");
        ui.click(f.Cmd(2));
        EXPECT_EQ(desktop->browserStarts(false), "1|ENDE|\n");
        // The refused text stays in its cell, so the user can correct it.
        EXPECT_EQ(f.SS.cellText(2, 4), text);
        const auto boxen = ui.messageBoxes();
        ASSERT_FALSE(boxen.empty());
        // The backend collects messages over all passes, so the last one belongs to this address.
        EXPECT_NE(boxen.back().text.find(text), std::string::npos);
        EXPECT_EQ(boxen.back().style, forms::vbOKOnly + forms::vbExclamation);
        schließen(f, 0);
    }
}

TEST_F(INetAdrFrmTest, MailProgramThatCannotStartIsReportedBrowserIsNot)
{
    desktop->mailProgramm(false);
    INetAdrFrm& f = öffnen(2);
    // A single click brings two messages in this order, so both answers are prepared beforehand.
    ui.answerMsgBox(forms::vbOK, "Die Mailsystem-DLL ist ungültig.");
    ui.answerMsgBox(forms::vbOK, "Es ist kein E-Mail-Programm verfügbar!");
    ui.click(f.Cmd(2));
    ASSERT_EQ(ui.messageBoxes().size(), 2u);
    EXPECT_EQ(ui.messageBoxes()[1].caption, "Hinweis");
    EXPECT_EQ(ui.messageBoxes()[1].style, forms::vbCritical);
    ASSERT_EQ(OffenesINetAdrFrm(), &f);
    schließen(f, 0);

    // A browser that cannot start, and none found: nothing said.
    for (const std::string& browser : {dir() + "/bin/fehlt", std::string()}) {
        SCOPED_TRACE(browser);
        core::gBrowserPfad = browser;
        INetAdrFrm& g = öffnen(1);
        ui.click(g.Cmd(2));
        // Still the two messages of the mail part above, so the browser has added none.
        EXPECT_EQ(ui.messageBoxes().size(), 2u);
        ASSERT_EQ(OffenesINetAdrFrm(), &g);
        schließen(g, 0);
    }
}

TEST_F(INetAdrFrmTest, LayoutFillsTheWindowAndKeepsItsMinimumSize)
{
    INetAdrFrm& f = öffnen(1);
    const struct {
        // The second size is below the minimum and grows to 3000 by 5000; the other two are taken
        // as they are.
        double breite, höhe;
        double erwBreite, erwHöhe;
    } fälle[] = {{12000, 8000, 12000, 8000}, {2000, 2000, 3000, 5000}, {9400, 5400, 9400, 5400}};
    const double X = ui::L_GetSystemMetrics(32), Y = ui::L_GetSystemMetrics(33);
    for (const auto& c : fälle) {
        SCOPED_TRACE(c.breite);
        f.Move(f.Left(), f.Top(), c.breite, c.höhe);
        EXPECT_DOUBLE_EQ(f.Width(), c.erwBreite);
        EXPECT_DOUBLE_EQ(f.Height(), c.erwHöhe);
        const double W = f.ScaleWidth(), H = f.ScaleHeight();
        EXPECT_DOUBLE_EQ(f.SS.Width(), W);
        // The 500 twips below the grid are the strip for the buttons.
        EXPECT_DOUBLE_EQ(f.SS.Height(), H - 500);
        // The columns fill the client area (the shared fitting also counts
        // the hidden column's width).
        double cw = 0, ch = 0;
        f.SS.GetClientArea(cw, ch);
        double sum = 0;
        // Column 0 holds the row headers and counts as well; the hidden column 5 is left out.
        // Rounding of the widths is allowed for with two column units.
        for (std::int32_t col = 0; col <= 4; ++col)
            sum += grid::Spread::ColWidthToTwips(f.SS.ColWidth(col));
        EXPECT_NEAR(sum, cw, 2 * grid::ColUnitTwips);
        EXPECT_NEAR(f.SS.ColWidth(1), f.SS.ColWidth(3), 1e-9);
        EXPECT_DOUBLE_EQ(f.Cmd(0).Left(), W - f.Cmd(0).Width() - X);
        EXPECT_DOUBLE_EQ(f.Cmd(0).Top(), H - f.Cmd(0).Height() - Y);
        // The buttons are placed from right to left, each measured from its neighbour: Cancel at
        // the edge, OK two gaps away from it and the action button four gaps from OK.
        EXPECT_DOUBLE_EQ(f.Cmd(1).Left(), f.Cmd(0).Left() - f.Cmd(1).Width() - 2 * X);
        EXPECT_DOUBLE_EQ(f.Cmd(2).Left(), f.Cmd(1).Left() - f.Cmd(2).Width() - 4 * X);
        EXPECT_DOUBLE_EQ(f.Cmd(2).Top(), f.Cmd(0).Top());
        EXPECT_EQ(f.SeitenZeilen(), ui::SS_VisibleRows(f.SS, 1));
    }
    // Minimised, nothing is laid out.
    const double gridBreite = f.SS.Width();
    f.setWindowState(forms::vbMinimized);
    f.Move(f.Left(), f.Top(), 15000, 9000);
    EXPECT_DOUBLE_EQ(f.SS.Width(), gridBreite);
}

} // namespace
