// The hidden host form of the common dialogs: where it stands, that it
// leaves the open forms again, and the cancel error of its dialog.
#include "UiTestSupport.h"

#include "platform/base/Error.h"
#include "ui/frmPosCmDialog.h"

#include <algorithm>

using uitest::UiTest;

namespace {

// Compares addresses, so it finds this very form object in the list of open forms, not just one of
// the same name.
bool offen(const forms::Form& f)
{
    // One copy of the list supplies both begin() and end(), so the two iterators belong to the
    // same container.
    const auto alle = forms::Forms();
    return std::find(alle.begin(), alle.end(), &f) != alle.end();
}

} // namespace

TEST_F(UiTest, PosCmDialogCentresItselfOnlyWhenMovedToNegativeLeftAndTop)
{
    // The expected centre follows the screen in use: on a width of 15360, a form 6400 wide belongs
    // at (15360 - 6400) / 2 = 4480.
    const double sw = forms::Screen().Width();
    const double sh = forms::Screen().Height();
    // Each row gives the position and size passed to Move, then the expected left and top. The
    // size must come back unchanged in every row.
    struct {
        double links, oben, breite, höhe;
        double erwLinks, erwOben;
    } fälle[] = {
        {-1, -1, 6400, 4000, (sw - 6400) / 2, (sh - 4000) / 2},
        {-1, -1, 6650, 5000, (sw - 6650) / 2, (sh - 5000) / 2},
        {-1, 200, 6400, 4000, -1, 200},  // only one of them negative: stays
        {300, -1, 6400, 4000, 300, -1},
        {300, 200, 6400, 4000, 300, 200},
    };
    for (const auto& c : fälle) {
        SCOPED_TRACE(testing::Message() << c.links << "/" << c.oben);
        // A new form for each row, so no position is carried over from the row before.
        ui::frmPosCmDialog f;
        forms::Load(f);
        f.Move(c.links, c.oben, c.breite, c.höhe);
        EXPECT_DOUBLE_EQ(f.Left(), c.erwLinks);
        EXPECT_DOUBLE_EQ(f.Top(), c.erwOben);
        EXPECT_DOUBLE_EQ(f.Width(), c.breite);
        EXPECT_DOUBLE_EQ(f.Height(), c.höhe);
        EXPECT_FALSE(f.Visible());
        forms::Unload(f);
    }
}

TEST_F(UiTest, PosCmDialogScopeLoadsCentredAndUnloadsAlsoAfterAnError)
{
    try {
        // Built inside the try block, so the error from ShowOpen destroys host before the handler
        // runs. The check after the block therefore sees what the destructor left behind.
        ui::frmPosCmDialog host(6400, 4000);
        EXPECT_TRUE(host.isLoaded());
        EXPECT_TRUE(offen(host));
        EXPECT_EQ(host.Caption(), "Form zum Positioniern des Common-Dialogs");
        EXPECT_DOUBLE_EQ(host.Left(), (forms::Screen().Width() - 6400) / 2);
        EXPECT_DOUBLE_EQ(host.Top(), (forms::Screen().Height() - 4000) / 2);
        // A cancelled dialog with the cancel error switched on raises 32755.
        host.ComDial1.CancelError = true;
        // The answer must be in place before ShowOpen, which asks for it during the call.
        ui.cancelDialog(forms::DialogKind::Open);
        host.ComDial1.ShowOpen();
        // Reached only when ShowOpen returns normally; without this line a missing error would go
        // unnoticed.
        ADD_FAILURE() << "cancel did not raise";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 32755);
    }
    // Searches by name, because host no longer exists here and offen() would need the object
    // itself.
    EXPECT_TRUE(std::none_of(forms::Forms().begin(), forms::Forms().end(), [&](forms::Form* f) {
        return f->Name() == "frmPosCmDialog";
    }));
}

TEST_F(UiTest, PosCmDialogScopeCentresAlsoAtTheDesignSize)
{
    // Serves only to read the design size. Passing the same size to host gives the case in which
    // centring cannot depend on a change of size.
    ui::frmPosCmDialog probe;
    const double w = probe.Width();
    const double h = probe.Height();
    ui::frmPosCmDialog host(w, h);  // no size change, so no Resize event
    EXPECT_DOUBLE_EQ(host.Left(), (forms::Screen().Width() - w) / 2);
    EXPECT_DOUBLE_EQ(host.Top(), (forms::Screen().Height() - h) / 2);
}

TEST_F(UiTest, PosCmDialogColourWithoutCancelErrorKeepsThePresetOnCancel)
{
    ui::frmPosCmDialog host(6650, 5000);
    host.ComDial1.Color = 0x00112233;
    host.ComDial1.Flags = forms::cdlCCRGBInit;
    // With the cancel error off, ShowColor returns normally after a cancel, so the call needs no
    // try block.
    host.ComDial1.CancelError = false;
    // The answer first checks that the preset reached the dialog, then writes another colour and
    // returns false for a cancel. The control must drop that colour.
    ui.answerDialog(forms::DialogKind::Color, [](forms::DialogRequest& r) {
        EXPECT_EQ(r.color, 0x00112233u);
        r.color = 0x00445566;
        return false;
    });
    host.ComDial1.ShowColor();
    EXPECT_EQ(host.ComDial1.Color, 0x00112233u);
}
