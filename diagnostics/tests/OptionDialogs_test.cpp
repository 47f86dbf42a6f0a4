// The tracing and product option dialogs, driven through the forms test
// backend: what they show from the registry and what OK and Cancel write.
#include "diagnostics/CProductOptionsDialog.h"
#include "diagnostics/CTraceOptionsDialog.h"
#include "diagnostics/Product.h"

#include "DiagTestSupport.h"

namespace {

using namespace diagnostics;
using registry::Hive;

class OptionDialogsTest : public diagtest::DiagTest {
protected:
    void SetUp() override
    {
        DiagTest::SetUp();
        p.m_strProgramKey = "Software\\Zelm\\Custra\\4.0";
        p.m_strSettingsRoot = "Software\\Zelm\\";
        p.m_strTempFolder = "/home/a/Temp";
        p.m_supportsTracing = 1;
        p.m_supportsProductConfiguration = 1;
    }
    std::optional<registry::Value> trace(const char* name)
    {
        return registry::getValue(Hive::CurrentUser, "Software\\Zelm\\Custra\\4.0\\Tracing", name);
    }
    CProduct p;
};

TEST_F(OptionDialogsTest, TraceDialogShowsTheValuesAndOkWritesThem)
{
    registry::setValue(Hive::CurrentUser, "Software\\Zelm\\Custra\\4.0\\Tracing", "TraceLevel",
                       registry::Value::string("7")); // out of range: "Aus"
    CTraceOptionsDialog d(p);
    ui.onShow<CTraceOptionsDialog>("CTraceOptionsDialog", [&](CTraceOptionsDialog& f) {
        EXPECT_EQ(f.Caption(), "Tracing einstellen");
        EXPECT_EQ(f.logLabel.Caption(), "Protokolldatei:");
        EXPECT_EQ(f.levelLabel.Caption(), "Stufe:");
        EXPECT_EQ(f.methods.Caption(), "Methodenaufrufe");
        ASSERT_EQ(f.level.ListCount(), 4);
        EXPECT_EQ(f.level.List(0), "Aus");
        EXPECT_EQ(f.level.List(3), "Informationen");
        // The closed list ends above the buttons.
        EXPECT_LT(f.level.Top() + f.level.Height(), f.okButton.Top());
        EXPECT_EQ(f.level.ListIndex(), 0);
        EXPECT_EQ(f.methods.Value(), forms::vbUnchecked);
        EXPECT_EQ(f.logFile.Text(), "/home/a/Temp/TraceLog.log"); // the proposal
        ui.select(f.level, 2);
        ui.click(f.methods);
        ui.click(f.okButton);
    });
    d.Show(forms::vbModal);
    EXPECT_TRUE(d.confirmed());
    EXPECT_EQ(trace("TraceLevel"), registry::Value::string("2"));
    EXPECT_EQ(trace("TraceMethods"), registry::Value::string("1"));
    EXPECT_EQ(trace("TraceLogFile"), registry::Value::string("/home/a/Temp/TraceLog.log"));
}

TEST_F(OptionDialogsTest, TraceDialogWithAnEmptyLogWritesItEmptyAndCancelWritesNothing)
{
    p.SetTraceLogFile("/var/log/k.log");
    p.SetTraceLevel(3);
    {
        CTraceOptionsDialog d(p);
        ui.onShow<CTraceOptionsDialog>("CTraceOptionsDialog", [&](CTraceOptionsDialog& f) {
            EXPECT_EQ(f.logFile.Text(), "/var/log/k.log");
            EXPECT_EQ(f.level.ListIndex(), 3);
            f.logFile.setText("");
            ui.click(f.okButton);
        });
        d.Show(forms::vbModal);
    }
    EXPECT_EQ(trace("TraceLogFile"), registry::Value::string(""));
    EXPECT_EQ(p.BuildComment(), ""); // tracing is off without a log
    {
        CTraceOptionsDialog d(p);
        ui.onShow<CTraceOptionsDialog>("CTraceOptionsDialog", [&](CTraceOptionsDialog& f) {
            ui.select(f.level, 1);
            f.logFile.setText("/anders.log");
            ui.press(f, 27); // Escape
        });
        d.Show(forms::vbModal);
        EXPECT_FALSE(d.confirmed());
    }
    EXPECT_EQ(trace("TraceLevel"), registry::Value::string("3"));
    EXPECT_EQ(trace("TraceLogFile"), registry::Value::string(""));
}

TEST_F(OptionDialogsTest, EscapeOptionAsksBeforeSwitchingOn)
{
    CProductOptionsDialog d(p);
    ui.onShow<CProductOptionsDialog>("CProductOptionsDialog", [&](CProductOptionsDialog& f) {
        EXPECT_EQ(f.Caption(), "Optionen setzen");
        EXPECT_EQ(f.escUnload.Value(), forms::vbUnchecked);
        ui.click(f.escUnload);
        // Cancel in the warning: the dialog stays, nothing is written.
        ui.answerMsgBox(forms::vbCancel, "Sie haben festgelegt, dass jedes Fenster mit der ESCAPE-Taste");
        ui.click(f.okButton);
        EXPECT_TRUE(f.Visible());
        EXPECT_FALSE(p.GetMdiChildEscUnload());
        ui.answerMsgBox(forms::vbOK, "auf eigene Gefahr");
        ui.click(f.okButton);
    });
    d.Show(forms::vbModal);
    EXPECT_TRUE(d.confirmed());
    EXPECT_TRUE(p.GetMdiChildEscUnload());
    const auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Schließen jedes Fensters mit Escape");
    EXPECT_EQ(boxes[0].style, forms::vbOKCancel | forms::vbExclamation);

    // Switching it off asks nothing.
    CProductOptionsDialog off(p);
    ui.onShow<CProductOptionsDialog>("CProductOptionsDialog", [&](CProductOptionsDialog& f) {
        EXPECT_EQ(f.escUnload.Value(), forms::vbChecked);
        ui.click(f.escUnload);
        ui.click(f.okButton);
    });
    off.Show(forms::vbModal);
    EXPECT_FALSE(p.GetMdiChildEscUnload());
    EXPECT_EQ(ui.messageBoxes().size(), 2u);
}

} // namespace
