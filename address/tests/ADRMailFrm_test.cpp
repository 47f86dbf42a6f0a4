// The serial e-mail dialog driven through the test backend, without a run
// that merges: pages and options, the attachment list, the mail-text
// commands, the input checks and the settings kept between openings.
#include "MailFrmSupport.h"
#include "address/ADRMailOptFrm.h"
#include "platform/base/Strings.h"
#include "platform/registry/Registry.h"
#include "ui/TextEditors.h"
#include "ui/YQ4InputBoxFrm.h"

namespace {

using namespace mailtest;

// The dialog is modal, so a test cannot touch it after Show. Checks and clicks go into the
// function handed to run, and each answer to a message box or file dialog is queued before the
// click that raises it.
class MailFrm : public MailFrmTest {
protected:
    // Registers the script, then shows the dialog modally. The closing click on cmd(0) comes after
    // play, and without it Show would not return. A failed ASSERT in play leaves that function
    // alone, so the dialog is still closed.
    void run(const std::function<void(ADRMailFrm&)>& play)
    {
        // Capturing by reference is sound because the modal Show ends before run returns and play
        // goes out of scope.
        ui.onShow<ADRMailFrm>("ADRMailFrm", [&](ADRMailFrm& f) {
            play(f);
            ui.click(f.cmd(0));
        });
        gADRMailFrm->Show(forms::vbModal);
    }
    // Joins the tab keys from left to right, so one comparison covers both which tabs exist and
    // their order.
    static std::string tabs(ADRMailFrm& f)
    {
        std::string out;
        // Tabs count from 1, so the comma is put before the second key and those after it.
        for (std::int32_t i = 1; i <= f.TabStrip1.Tabs().Count(); ++i)
            out += (i > 1 ? "," : "") + f.TabStrip1.Tabs().Item(i).Key();
        return out;
    }
    // Gives the numbers of the visible panels in ascending order. A result of "2" therefore also
    // proves that the other four are hidden; two open pages would read "02".
    static std::string visiblePages(ADRMailFrm& f)
    {
        std::string out;
        for (std::int16_t i = 0; i <= 4; ++i)
            if (f.Panels(i).Visible())
                out += std::to_string(i);
        return out;
    }
    // Writes each attachment row as name, folder and Tag, closed by a semicolon. The Tag is
    // included because it holds the lower-case full path, which the visible columns do not show.
    static std::string entries(ADRMailFrm& f)
    {
        std::string out;
        auto& items = f.ListViewAttachments.ListItems();
        for (std::int32_t i = 1; i <= items.Count(); ++i)
            out += items.Item(i).Text() + "|" + items.Item(i).SubItems(1) + "|" + items.Item(i).Tag + ";";
        return out;
    }
    // Copies the texts of the recorded boxes in order. Comparing the whole list also fails on a
    // box nobody expected, which a single queued answer would not show.
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> out;
        for (const auto& b : ui.messageBoxes())
            out.push_back(b.text);
        return out;
    }
};

TEST_F(MailFrm, MailTypeDecidesTheTextPageAndTheAttachmentFields)
{
    // Two recipients are added before the dialog opens, and the caption is expected to carry their
    // number, "2".
    gADRMailFrm->AddDestination("a@kunde.test", "A");
    gADRMailFrm->AddDestination("b@kunde.test", "B");
    run([&](ADRMailFrm& f) {
        EXPECT_EQ(f.Caption(), res(27415, {"2"}));
        EXPECT_EQ(tabs(f), "GENERAL,ATTACHMENT,STATE,SETTINGS");
        EXPECT_EQ(visiblePages(f), "0");
        EXPECT_EQ(f.Im(1).Text(), res(23815));
        EXPECT_FALSE(f.Im(1).Enabled());
        EXPECT_FALSE(f.Frm(2).Enabled());
        EXPECT_FALSE(f.cmd(8).Enabled());
        EXPECT_FALSE(f.cmd(6).Enabled());
        EXPECT_FALSE(f.cmd(9).Visible());
        // No messaging registered by the set-up; the integrated function is
        // the default.
        EXPECT_FALSE(f.optSendEngine(2).Enabled());
        EXPECT_TRUE(f.optSendEngine(0).Value());

        // Mail type 1 puts TEXT in third place, before STATE, so later tabs move by one. The test
        // therefore picks tabs by key and not by position.
        ui.click(f.optMailType(1));
        EXPECT_EQ(tabs(f), "GENERAL,ATTACHMENT,TEXT,STATE,SETTINGS");
        EXPECT_TRUE(f.Im(1).Enabled());
        EXPECT_TRUE(f.Frm(2).Enabled());
        f.TabStrip1.setSelectedItem(f.TabStrip1.Tabs().Item("TEXT"));
        EXPECT_EQ(visiblePages(f), "2");
        f.TabStrip1.setSelectedItem(f.TabStrip1.Tabs().Item("SETTINGS"));
        EXPECT_EQ(visiblePages(f), "4");

        // Switching back happens while SETTINGS is open. The TEXT tab must go and the dialog must
        // return to page 0 and not stay on page 4.
        ui.click(f.optMailType(0));
        EXPECT_EQ(tabs(f), "GENERAL,ATTACHMENT,STATE,SETTINGS");
        EXPECT_EQ(visiblePages(f), "0");
        EXPECT_FALSE(f.Im(1).Enabled());

        // Engine 1 switches off controls that engine 0 leaves on; going back to engine 0 shows
        // that the switch can be undone.
        ui.click(f.optSendEngine(1));
        EXPECT_FALSE(f.Im(2).Enabled());
        EXPECT_FALSE(f.L(12).Enabled());
        ui.click(f.optSendEngine(0));
        EXPECT_TRUE(f.Im(2).Enabled());
    });
}

// Runs the dialog once per registry value. The text "1" makes the engine available; a missing
// value, "0" and an empty text do not.
TEST_F(MailFrm, TheSessionEngineIsOfferedOnlyWhereTheSetUpRegisteredIt)
{
    const std::string key = "SOFTWARE\\Microsoft\\Windows Messaging Subsystem";
    // The first row chooses the engine, so the rows after it show that a
    // stored choice is not restored where the engine is not offered.
    const struct {
        // No value means the entry is absent, which is a different case from an entry holding an
        // empty text.
        std::optional<std::string> value;
        bool offered;
    } cases[] = {{"1", true}, {std::nullopt, false}, {"0", false}, {"", false}, {"1", true}};
    // True for the first row alone, where engine 2 gets chosen and is left as the stored choice
    // when the dialog closes.
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("<missing>"));
        // The registry keeps its content from row to row. Without this delete the second row,
        // meant to have no entry, would still find the "1" of the first.
        registry::deleteValue(registry::Hive::LocalMachine, key, "OLEMessaging");
        if (c.value)
            registry::setValue(registry::Hive::LocalMachine, key, "OLEMessaging", registry::Value::string(*c.value));
        run([&](ADRMailFrm& f) {
            EXPECT_EQ(f.optSendEngine(2).Enabled(), c.offered);
            // In the second row engine 2 was the last choice, yet engine 0 must be selected,
            // because a disabled option may not stay chosen.
            if (!c.offered) {
                EXPECT_FALSE(f.optSendEngine(2).Value());
                EXPECT_TRUE(f.optSendEngine(0).Value());
            } else if (first) {
                ui.click(f.optSendEngine(2));
                EXPECT_FALSE(f.Im(2).Enabled());
                EXPECT_FALSE(f.L(12).Enabled());
            }
        });
        first = false;
    }
}

// Two files count as the same when their full paths match without regard to case. Equal names in
// different folders are both accepted, so Plan.pdf may appear once for a and once for b.
TEST_F(MailFrm, AttachmentsAreListedOncePerFileInAnyCase)
{
    const std::string a = dir + "a/", b = dir + "b/";
    run([&](ADRMailFrm& f) {
        ui.answerFile(forms::DialogKind::Open, a + "Plan.pdf");
        ui.click(f.cmd(4));
        // The same file in other letters is refused with its full path.
        ui.answerFile(forms::DialogKind::Open, a + "PLAN.PDF");
        ui.answerMsgBox(forms::vbOK, res(27555, {a + "PLAN.PDF"}));
        ui.click(f.cmd(4));
        ui.answerFile(forms::DialogKind::Open, b + "Plan.pdf");
        ui.click(f.cmd(4));
        // Several files: the folder and the names, separated by NUL.
        ui.answerDialog(forms::DialogKind::Open, [&](forms::DialogRequest& r) {
            EXPECT_EQ(r.flags, 0x81A04);
            EXPECT_EQ(r.title, res(27550));
            // The substr cuts b before its last slash, so "/t/b/" becomes "/t/b", and the dialog
            // code has to put the slash back for the folder column. The NULs are built as
            // one-character strings because a literal would end at its first NUL.
            r.fileName = std::string(b + "x.txt").substr(0, b.size() - 1) + std::string(1, '\0') + "x.txt" +
                         std::string(1, '\0') + "Y.txt";
            return true;
        });
        ui.click(f.cmd(4));
        // A cancelled dialog must add no row; the expected list below ends with the two files
        // picked before it.
        ui.cancelDialog(forms::DialogKind::Open);
        ui.click(f.cmd(4));
        auto low = [](std::string s) { return base::LCase(s); };
        // The rows stand in the order of adding. The name column keeps its letters while the Tag
        // is lowered: Y.txt shows as "Y.txt" but is tagged with a path ending in "y.txt".
        EXPECT_EQ(entries(f), "Plan.pdf|" + a + "|" + low(a + "Plan.pdf") + ";" + "Plan.pdf|" + b + "|" +
                                  low(b + "Plan.pdf") + ";" + "x.txt|" + b + "|" + low(b + "x.txt") + ";" +
                                  "Y.txt|" + b + "|" + low(b + "y.txt") + ";");
    });
    // Exactly one refusal was shown, so neither the second folder nor the multiple selection was
    // taken for a duplicate.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{res(27555, {a + "PLAN.PDF"})});
}

// Covers no selection, several rows and a single row, as the question differs between them.
TEST_F(MailFrm, RemovingAttachmentsAsksFirst)
{
    run([&](ADRMailFrm& f) {
        for (const char* name : {"eins.pdf", "zwei.pdf", "drei.pdf"}) {
            ui.answerFile(forms::DialogKind::Open, dir + name);
            ui.click(f.cmd(4));
        }
        auto& items = f.ListViewAttachments.ListItems();
        // Nothing selected: no question.
        ui.click(f.cmd(3));
        // Rows 1 and 3 are chosen because they are not neighbours: removing row 1 first would move
        // row 3 to place 2, so a removal that ignored the shift would hit the wrong row.
        items.Item(1).setSelected(true);
        items.Item(3).setSelected(true);
        ui.answerMsgBox(forms::vbNo, res(27565, {"2"}));
        ui.click(f.cmd(3));
        EXPECT_EQ(items.Count(), 3);
        // The same question with "2" comes again without a new selection, so answering No has kept
        // both the rows and their selection.
        ui.answerMsgBox(forms::vbYes, res(27565, {"2"}));
        ui.click(f.cmd(3));
        // An ASSERT, because the next line reads item 1 and needs it to exist.
        ASSERT_EQ(items.Count(), 1);
        EXPECT_EQ(items.Item(1).Text(), "zwei.pdf");
        items.Item(1).setSelected(true);
        // A single row is asked about with a text of its own, 27560, which takes no number.
        ui.answerMsgBox(forms::vbYes, res(27560));
        ui.click(f.cmd(3));
        EXPECT_EQ(items.Count(), 0);
    });
}

// Both ways of starting are tried without a recipient. The first ends in message 27600; the second
// asks for an address in an input box, and Escape there ends it without a further message.
TEST_F(MailFrm, NoRecipientsAndNoTestAddressSendNothing)
{
    run([&](ADRMailFrm& f) {
        // Not even the empty subject is asked about.
        ui.answerMsgBox(forms::vbOK, res(27600));
        ui.click(f.cmd(1));
        ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm",
                                      [this](ui::YQ4InputBoxFrm& b) { ui.press(b.Im, forms::vbKeyEscape); });
        ui.click(f.cmd(2));
        EXPECT_FALSE(f.cmd(8).Enabled());  // no run, no log
    });
    EXPECT_EQ(boxTexts(), std::vector<std::string>{res(27600)});
}

// Each row passes the earlier checks and fails at its own. All three must end with message 27620,
// no log to open and a dialog that can still be closed.
TEST_F(MailFrm, InputChecksStopTheRunBeforeItStarts)
{
    // The first row fills in nothing and still meets just the question about the subject, so that
    // check comes before the one for the server, which the second row reaches by setting a
    // subject.
    const struct {
        const char* name;
        std::function<void(ADRMailFrm&)> setUp;
        std::vector<std::pair<std::int16_t, std::string>> answers;  // the boxes in order, answered
    } cases[] = {
        {"no subject, No", [](ADRMailFrm&) {}, {{forms::vbNo, res(27645)}}},
        {"no server",
         [](ADRMailFrm& f) { f.Im(0).setText("Brief"); },
         {{forms::vbOK, res(27665)}}},
        {"attachment mode: name taken, no text",
         [this](ADRMailFrm& f) {
             f.Im(0).setText("Brief");
             ui.click(f.optMailType(1));
             f.Im(1).setText("");
         },
         {{forms::vbYes, res(27655)}, {forms::vbNo, res(27660)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a recipient the run would stop at message 27600 and never reach the check of the
        // row.
        gADRMailFrm->AddDestination("a@kunde.test", "A");
        run([&](ADRMailFrm& f) {
            c.setUp(f);
            for (const auto& [answer, text] : c.answers)
                ui.answerMsgBox(answer, text);
            // Queued after the answers of the row, since this message closes every stopped run.
            ui.answerMsgBox(forms::vbOK, res(27620));
            ui.click(f.cmd(1));
            EXPECT_FALSE(f.cmd(8).Enabled());
            // This is the button run clicks afterwards, so it has to be enabled again for the
            // dialog to close.
            EXPECT_TRUE(f.cmd(0).Enabled());
            // A missing server also opens the page where it can be entered.
            if (std::string(c.name) == "no server") {
                EXPECT_EQ(f.TabStrip1.SelectedItem()->Key(), "SETTINGS");
            }
            // The rfind with position 0 tests for a prefix. Yes to question 27655 puts the default
            // name back into the field that setUp emptied, and it stays there although the next
            // question stops the run.
            if (std::string(c.name).rfind("attachment", 0) == 0) {
                EXPECT_EQ(f.Im(1).Text(), res(23815));
            }
        });
    }
}

// Name and address are asked for one after the other, and the name is stored at once. Refusing the
// address later does not take it back.
TEST_F(MailFrm, MissingSenderIsAskedForAndStoredForTheProgram)
{
    // Blank values make the dialog treat the sender as unknown. They are set before opening, so
    // nothing left in the settings can answer for the user.
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "UsrName", Variant(""));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "UserEmail", Variant(""));
    gADRMailFrm->AddDestination("a@kunde.test", "A");
    // Name given, address refused: the run does not start, the name stays.
    run([&](ADRMailFrm& f) {
        f.Im(0).setText("Brief");
        f.Im(2).setText("mail.test");
        ui.answerMsgBox(forms::vbYes, res(27670).substr(0, 20));
        // Registered before the click on cmd(1), because the input box opens inside that click;
        // Return confirms the name.
        ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [this](ui::YQ4InputBoxFrm& b) {
            EXPECT_EQ(b.Caption(), res(27675));
            b.Im.setText("Anna Huber");
            ui.press(b.Im, forms::vbKeyReturn);
        });
        ui.answerMsgBox(forms::vbNo, res(27685));
        ui.answerMsgBox(forms::vbOK, res(27620));
        ui.click(f.cmd(1));
    });
    // Both values are read after the dialog has closed: the name was kept, the refused address
    // left no value.
    EXPECT_EQ(base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Common, "UsrName")), "Anna Huber");
    EXPECT_TRUE(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Common, "UserEmail").isEmpty());
}

// Turns on the log-on with a user name and a blank password. Starting the run must then ask for
// the password, and Escape at that point stops it with message 27620.
TEST_F(MailFrm, PasswordThatIsNotStoredIsAskedForEachTime)
{
    gADRMailFrm->AddDestination("a@kunde.test", "A");
    run([&](ADRMailFrm& f) {
        f.Im(0).setText("Brief");
        f.Im(2).setText("mail.test");
        // This handler serves the options dialog opened by cmd(10). It confirms with OK, since
        // cancelling would not hand the ticked box and the user name back.
        ui.onShow<ADRMailOptFrm>("ADRMailOptFrm", [this](ADRMailOptFrm& o) {
            ui.click(o.chkAuthentication);
            o.txt(0).setText("anna");
            o.txt(1).setText("");
            ui.click(o.Cmd(0));
        });
        ui.click(f.cmd(10));
        ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [this](ui::YQ4InputBoxFrm& b) {
            EXPECT_EQ(b.Caption(), res(26555));
            ui.press(b.Im, forms::vbKeyEscape);
        });
        ui.answerMsgBox(forms::vbOK, res(27620));
        ui.click(f.cmd(1));
    });
    // Nothing of the log-on is kept but the user name.
    const std::string key = core::Forms + "\\ADRMailFrm";
    EXPECT_EQ(base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, key, "SmtpUser")), "anna");
    EXPECT_EQ(base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, key, "Authentication")), "1");
    EXPECT_TRUE(core::Reg_GetValue(core::HKEY_CURRENT_USER, key, "SmtpPassword").isEmpty());
}

// One text passes through load, save, a cancelled load and the editor, so each step starts from
// what the one before it left.
TEST_F(MailFrm, MailTextIsLoadedEditedAndSaved)
{
    const std::string txt = dir + "vorlage.txt", rtf = dir + "vorlage.rtf", out = dir + "gespeichert";
    adrtest::writeFile(txt, "Sehr geehrte Damen und Herren,");
    // A file under the bare name already exists with known content, so a save that forgot the
    // extension would show by overwriting it.
    adrtest::writeFile(out, "alt");
    // Stands in for the real editor: a text containing "Damen" comes back empty, other text
    // unchanged, both as confirmed. The former editor is kept because the replacement outlives
    // this test.
    const auto oldEditor = ui::setRTFTextEditor([](const ui::RTFTextAuftrag& a) {
        ui::RTFTextErgebnis r;
        r.Ok = true;
        r.RTFText = a.RTFText.find("Damen") != std::string::npos ? std::string() : a.RTFText;
        return r;
    });
    run([&](ADRMailFrm& f) {
        ui.click(f.optMailType(1));
        ui.answerDialog(forms::DialogKind::Open, [&](forms::DialogRequest& r) {
            EXPECT_EQ(r.filter, "Textdateien|*.txt|RTF-Dateien|*.rtf");
            r.fileName = txt;
            r.filterIndex = 1;
            return true;
        });
        ui.click(f.cmd(7));
        EXPECT_EQ(f.TxMailText.text(), "Sehr geehrte Damen und Herren,");
        // Puts the insertion point inside the loaded text, so the font is read there.
        f.TxMailText.setSelStart(3);
        EXPECT_EQ(f.TxMailText.fontName(), "Arial");
        EXPECT_EQ(f.TxMailText.fontSize(), 10);
        EXPECT_TRUE(f.cmd(6).Enabled());
        // A name typed without extension is saved with the chosen type's;
        // the file of the bare name stays as it was.
        ui.answerDialog(forms::DialogKind::Save, [&](forms::DialogRequest& r) {
            // Type 2 is the second pair of the filter, *.rtf, so "gespeichert" must be written as
            // "gespeichert.rtf".
            r.fileName = out;
            r.filterIndex = 2;
            return true;
        });
        ui.click(f.cmd(6));
        // The first five characters prove that the content is RTF and not plain text under an RTF
        // extension.
        EXPECT_EQ(adrtest::readFile(out + ".rtf").substr(0, 5), "{\\rtf");
        EXPECT_EQ(adrtest::readFile(out), "alt");
        // Cancelling the load changes nothing.
        ui.cancelDialog(forms::DialogKind::Open);
        ui.click(f.cmd(7));
        EXPECT_EQ(f.TxMailText.text(), "Sehr geehrte Damen und Herren,");
        // The editor gives back an empty text: nothing left to save.
        ui.click(f.cmd(5));
        EXPECT_EQ(f.TxMailText.text(), "");
        EXPECT_FALSE(f.cmd(6).Enabled());
    });
    ui::setRTFTextEditor(oldEditor);
    EXPECT_TRUE(ui.messageBoxes().empty());
}

// Opens the dialog twice: what the first opening leaves on closing is what the second must show.
TEST_F(MailFrm, SettingsComeBackAtTheNextOpening)
{
    const std::string key = core::Forms + "\\ADRMailFrm";
    // A stored engine that is not offered falls back to the first one that is.
    core::Reg_SetValue(core::HKEY_CURRENT_USER, key, "Engine", Variant("2"));
    run([&](ADRMailFrm& f) {
        EXPECT_TRUE(f.optSendEngine(0).Value());
        EXPECT_EQ(f.Im(2).Text(), "");
        f.Im(2).setText("smtps://mail.bau.test");
        ui.click(f.optSendEngine(1));
    });
    // The unusable "2" has been replaced by the engine clicked last.
    EXPECT_EQ(base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, key, "Engine")), "1");
    run([&](ADRMailFrm& f) {
        EXPECT_TRUE(f.optSendEngine(1).Value());
        EXPECT_EQ(f.Im(2).Text(), "smtps://mail.bau.test");
        // The restored engine 1 disables the field but leaves its text, so the entry is still
        // there on a change back to engine 0.
        EXPECT_FALSE(f.Im(2).Enabled());
    });
}

}  // namespace
