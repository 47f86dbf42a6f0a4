// Entrel on the Qt backend (offscreen): cut, copy and paste through the
// real clipboard, from the keyboard and as context-menu commands with their
// before and after events and a cancel.
#include "controls/entrel/Entrel.h"

#include "platform/forms/Forms.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

namespace entrel::testing {
namespace {

// Runs Entrel on real Qt events and the clipboard behind the Qt backend. The fixture opens a
// session, shows a form with a plain and a password field, focuses the first and logs its menu
// command events, cancelling the type held in cancelType. Keys are sent as Qt events, which need
// processEvents before the result is checked; menu commands go straight to onCommand and act at
// once.
constexpr int kQtKeyC = 0x43;
constexpr int kQtKeyV = 0x56;
constexpr int kQtKeyX = 0x58;
constexpr int kQtKeyEnd = 0x01000011;
// Qt's ControlModifier flag, sent beside the key code; the codes above are those of Qt's own key
// enumeration.
constexpr int kQtControl = 0x04000000;

class ClipForm : public forms::Form {
public:
    ClipForm() : Form("ClipFrm") { setClientSize(6000, 1500); }
    Entrel Txt{this, "Txt", {120, 120, 3000, 315}};
    Entrel Pwd{this, "Pwd", {120, 600, 3000, 315}};
};

class EntrelQtTest : public ::testing::Test {
protected:
    EntrelQtTest()
    {
        f.Show();
        f.Txt.SetFocus();
        // Lets Qt deliver the pending show and focus events before a test sends keys.
        qtbackend::processEvents();
        f.Txt.ctrl().BeforeContextMenuCommand = [this](std::int32_t type, std::int16_t& cancel) {
            events.push_back("before " + std::to_string(type));
            if (type == cancelType)
                cancel = 1;
        };
        f.Txt.ctrl().AfterContextMenuCommand = [this](std::int32_t type) {
            events.push_back("after " + std::to_string(type));
        };
    }
    // Declared before the form, so the session exists before the controls are built and ends after
    // they are gone.
    qtbackend::Session session;
    ClipForm f;
    std::vector<std::string> events;
    // 0 matches no command type, so nothing is cancelled until a test sets it.
    std::int32_t cancelType = 0;
};

TEST_F(EntrelQtTest, KeyboardCopyCutAndPasteUseTheSystemClipboard)
{
    // A known content beforehand shows that the copy really replaced it.
    forms::Clipboard().SetText("vorher");
    f.Txt.setText("Fußbodenaufbau");
    f.Txt.ctrl().setSelStart(0);
    // Four characters, though "Fußb" is five bytes in UTF-8.
    f.Txt.ctrl().setSelLength(4);
    qtbackend::sendKey(f.Txt, kQtKeyC, "", kQtControl);
    qtbackend::processEvents();
    EXPECT_EQ(forms::Clipboard().GetText(), "Fußb");
    // Copying left the selection in place, so the cut takes the same four characters.
    qtbackend::sendKey(f.Txt, kQtKeyX, "", kQtControl);
    qtbackend::processEvents();
    EXPECT_EQ(f.Txt.Text(), "odenaufbau");
    EXPECT_EQ(forms::Clipboard().GetText(), "Fußb");
    qtbackend::sendKey(f.Txt, kQtKeyEnd, "");
    qtbackend::sendKey(f.Txt, kQtKeyV, "", kQtControl);
    qtbackend::processEvents();
    EXPECT_EQ(f.Txt.Text(), "odenaufbauFußb");
    EXPECT_TRUE(events.empty()); // the keys raise no menu events
}

TEST_F(EntrelQtTest, MenuCommandsRaiseTheirEventsAndACancelStopsThem)
{
    f.Txt.setText("Absturzsicherung");
    f.Txt.ctrl().setSelStart(0);
    f.Txt.ctrl().setSelLength(8);
    f.Txt.ctrl().onCommand(ID_EDIT_COPY);
    EXPECT_EQ(forms::Clipboard().GetText(), "Absturzs");
    f.Txt.ctrl().onCommand(ID_EDIT_CUT);
    // The cut leaves the caret at the start, which is why the later paste restores the original
    // word.
    EXPECT_EQ(f.Txt.Text(), "icherung");
    cancelType = CMC_Paste;
    f.Txt.ctrl().onCommand(ID_EDIT_PASTE);
    EXPECT_EQ(f.Txt.Text(), "icherung");
    cancelType = 0;
    f.Txt.ctrl().onCommand(ID_EDIT_PASTE);
    EXPECT_EQ(f.Txt.Text(), "Absturzsicherung");
    // Paste appears twice with before but once with after: the first attempt was cancelled.
    EXPECT_EQ(events, (std::vector<std::string>{"before 32766", "after 32766", "before 32767", "after 32767",
                                                "before 32765", "before 32765", "after 32765"}));
}

TEST_F(EntrelQtTest, PasswordFieldNeverGivesItsTextToTheClipboard)
{
    forms::Clipboard().SetText("frei");
    f.Pwd.ctrl().setPasswordChar("*");
    f.Pwd.setText("geheim");
    f.Pwd.ctrl().setSelLength(-1);
    f.Pwd.ctrl().onCommand(ID_EDIT_COPY);
    // Cut has to refuse altogether: deleting without copying would lose the text, so the field
    // keeps it too.
    f.Pwd.ctrl().onCommand(ID_EDIT_CUT);
    EXPECT_EQ(forms::Clipboard().GetText(), "frei");
    EXPECT_EQ(f.Pwd.Text(), "geheim");
}

} // namespace
} // namespace entrel::testing
