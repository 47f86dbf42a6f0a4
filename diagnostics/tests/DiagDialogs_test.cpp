// The four small dialogs of the diagnostics program, driven through the
// forms test backend: what they show, what they give back after OK and
// Cancel, and the mail dialog's refusal of empty fields.
#include "diagnostics/CFileChoiceDlg.h"
#include "diagnostics/CMailInfoDlg.h"
#include "diagnostics/CProductChoiceDlg.h"
#include "diagnostics/CUpdateServiceDlg.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace diagnostics;

class DiagDialogsTest : public forms::FormsTest {};

TEST_F(DiagDialogsTest, FileChoiceGivesTheSelectionInSortedOrder)
{
    // Prompt and entries are given to the dialog before it is shown; the handler below then finds
    // them in the controls.
    CFileChoiceDlg d;
    d.setPrompt("Wählen Sie jene Datei aus, die registriert werden soll.");
    for (const char* e : {"zeta.so", "alpha.so", "mitte.so", "beta.so"})
        EXPECT_TRUE(d.AddEntry(e));
    // The handler has to be registered before Show, because the modal call returns only after the
    // dialog has been closed from inside the handler.
    ui.onShow<CFileChoiceDlg>("CFileChoiceDlg", [&](CFileChoiceDlg& f) {
        EXPECT_EQ(f.Caption(), "Datei auswählen");
        EXPECT_EQ(f.promptLabel.Caption(), "Wählen Sie jene Datei aus, die registriert werden soll.");
        // In a lambda a failed ASSERT leaves just the lambda, so the checks and clicks after it
        // are skipped while the test goes on behind Show.
        ASSERT_EQ(f.list.ListCount(), 4);
        EXPECT_EQ(f.list.List(0), "alpha.so");
        EXPECT_EQ(f.list.List(3), "zeta.so");
        // Selected from the bottom up: the result is still in list order.
        f.list.setSelected(3, true);
        f.list.setSelected(0, true);
        f.list.setSelected(2, true);
        ui.click(f.okButton);
    });
    d.Show(forms::vbModal);
    EXPECT_TRUE(d.confirmed());
    // Selected were the indices 3, 0 and 2 of the sorted list. The result follows the list, not
    // the clicks, and beta.so at index 1 is missing from it.
    EXPECT_EQ(d.Selection(), (std::vector<std::string>{"alpha.so", "mitte.so", "zeta.so"}));
}

TEST_F(DiagDialogsTest, FileChoiceEdges)
{
    {
        CFileChoiceDlg d;
        ui.onShow<CFileChoiceDlg>("CFileChoiceDlg", [&](CFileChoiceDlg& f) { ui.click(f.okButton); });
        d.Show(forms::vbModal);
        // OK on an empty list is still a confirmation, so a caller has to expect an empty
        // selection together with confirmed().
        EXPECT_TRUE(d.confirmed());
        EXPECT_EQ(d.SelectionCount(), 0u);
    }
    {
        // An entry longer than its slot is refused, not cut.
        CFileChoiceDlg d;
        // The limit is 259 characters. The refused entry leaves the list as it was, so just one
        // entry is shown below.
        EXPECT_TRUE(d.AddEntry(std::string(259, 'a')));
        EXPECT_FALSE(d.AddEntry(std::string(260, 'b')));
        ui.onShow<CFileChoiceDlg>("CFileChoiceDlg", [&](CFileChoiceDlg& f) {
            ASSERT_EQ(f.list.ListCount(), 1);
            f.list.setSelected(0, true);
            ui.click(f.cancelButton);
        });
        d.Show(forms::vbModal);
        EXPECT_FALSE(d.confirmed());
        EXPECT_EQ(d.SelectionCount(), 1u); // collected on Cancel too; callers ignore it
    }
}

TEST_F(DiagDialogsTest, ProductChoiceStartsOnTheFirstAndStoresTheIndexAlsoOnCancel)
{
    struct Row {
        bool ok;
        int pick;
    };
    // One run ends with OK on index 1, the other with Cancel on index 2, and the index is stored
    // in both. A caller must therefore ask confirmed() before it uses ChosenIndex.
    for (const Row r : {Row{true, 1}, Row{false, 2}}) {
        SCOPED_TRACE(r.ok);
        CProductChoiceDlg d;
        d.setTexts("Setup zurücksetzen", "Das Setup-Programm welches Produkts soll zurückgesetzt werden?");
        d.setItems({"Zelm Custra", "Zelm Bautagebuch", "Zelm Kosten"});
        // Until the dialog has been shown there is no choice, marked by -1. Showing it selects the
        // first product, so OK without a click gives index 0.
        EXPECT_EQ(d.ChosenIndex(), -1);
        ui.onShow<CProductChoiceDlg>("CProductChoiceDlg", [&](CProductChoiceDlg& f) {
            EXPECT_EQ(f.Caption(), "Setup zurücksetzen");
            EXPECT_EQ(f.promptLabel.Caption(), "Das Setup-Programm welches Produkts soll zurückgesetzt werden?");
            EXPECT_EQ(f.products.ListIndex(), 0);
            EXPECT_EQ(f.products.Style(), 2);
            EXPECT_EQ(f.products.droppedHeight(), 100);
            ui.select(f.products, r.pick);
            ui.click(r.ok ? f.okButton : f.cancelButton);
        });
        d.Show(forms::vbModal);
        EXPECT_EQ(d.confirmed(), r.ok);
        EXPECT_EQ(d.ChosenIndex(), r.pick);
    }
}

TEST_F(DiagDialogsTest, UpdateServiceCheckComesBackOnlyWithOk)
{
    struct Row {
        std::int16_t start;
        bool ok;
        std::int16_t expected;
    };
    // The click turns the check round in both rows. The first starts checked and ends unchecked
    // with OK; the second starts unchecked, is checked by the click, and Cancel throws that away.
    const Row rows[] = {{forms::vbChecked, true, forms::vbUnchecked}, {forms::vbUnchecked, false, forms::vbUnchecked}};
    for (const Row& r : rows) {
        CUpdateServiceDlg d;
        // The field carries the value both ways: it fills the check box on showing and takes the
        // new state on OK.
        d.m_check = r.start;
        ui.onShow<CUpdateServiceDlg>("CUpdateServiceDlg", [&](CUpdateServiceDlg& f) {
            EXPECT_EQ(f.Caption(), "Live-Update konfigurieren");
            EXPECT_EQ(f.allowUsers.Caption(), "Benutzern ohne Admin-Rechte Live-Updates erlauben");
            EXPECT_EQ(f.allowUsers.Value(), r.start);
            ui.click(f.allowUsers);
            ui.click(r.ok ? f.okButton : f.cancelButton);
        });
        d.Show(forms::vbModal);
        EXPECT_EQ(d.confirmed(), r.ok);
        EXPECT_EQ(d.m_check, r.expected);
    }
}

TEST_F(DiagDialogsTest, MailInfoRefusesBlankFieldsAndTrimsTheTexts)
{
    CMailInfoDlg d;
    // One showing plays two attempts: OK with a blank company name is refused and leaves the
    // dialog open, then OK with the field filled closes it.
    ui.onShow<CMailInfoDlg>("CMailInfoDlg", [&](CMailInfoDlg& f) {
        EXPECT_EQ(f.Caption(), "Protokoll senden");
        EXPECT_EQ(f.companyLabel.Caption(), "&Firmenname");
        EXPECT_EQ(f.problemLabel.Caption(), "&Kurze Beschreibung des Problems");
        EXPECT_EQ(f.ActiveControl(), &f.company);  // nothing filled in: the first field
        // Blanks alone must count as empty, so the text has to be trimmed before it is tested.
        f.company.setText("   ");
        f.contact.setText("  Anna Polier ");
        f.phone.setText("0664 1234567");
        f.problem.setText("Druck bricht ab.\r\n");
        // The answer is set before the click because the message box comes up while the click is
        // being handled.
        ui.answerMsgBox(forms::vbOK, "Bitte füllen Sie alle Eingabefelder aus.");
        ui.click(f.okButton);
        EXPECT_TRUE(f.Visible()); // still open
        f.company.setText("\tBaufirma Polier ");
        ui.click(f.okButton);
    });
    d.Show(forms::vbModal);
    ASSERT_TRUE(d.confirmed());
    // With the company known the focus starts on the contact person.
    CMailInfoDlg known;
    known.m_strCompany = "Baufirma Polier";
    ui.onShow<CMailInfoDlg>("CMailInfoDlg", [&](CMailInfoDlg& f) {
        EXPECT_EQ(f.ActiveControl(), &f.contact);
        ui.click(f.cancelButton);
    });
    known.Show(forms::vbModal);
    // Read after both dialogs: the single box comes from the refused OK. Cancel in the second
    // dialog closed it with blank fields and without a message.
    const auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Fehlende Angaben");
    // The mask takes the icon out of the style and leaves the buttons aside.
    EXPECT_EQ(boxes[0].style & 0x70, forms::vbExclamation);
    EXPECT_EQ(d.m_strCompany, "Baufirma Polier");
    EXPECT_EQ(d.m_strContact, "Anna Polier");
    EXPECT_EQ(d.m_strPhone, "0664 1234567");
    // The line break at the end is trimmed away like blanks, while the blanks inside the sentence
    // stay.
    EXPECT_EQ(d.m_strProblem, "Druck bricht ab.");
}

} // namespace
