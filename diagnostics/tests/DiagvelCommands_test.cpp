// The commands of the diagnostics program on its document: which are
// enabled, the product choice, the open dispatch (reports, libraries
// offered for registration, foreign and damaged files), and the rights
// tests, questions and result boxes of the repair and configuration
// commands, answered through the forms test backend.
#include "diagnostics/CFileChoiceDlg.h"
#include "diagnostics/CProductChoiceDlg.h"
#include "diagnostics/DiagvelCommands.h"
#include "diagnostics/DiagvelDoc.h"

#include "DiagTestSupport.h"

#include <set>

namespace {

using namespace diagnostics;

// Gives the command tests a document whose repaint request is counted, and helpers that add
// products and answer the product choice.
class CommandsTest : public diagtest::DiagTest {
protected:
    // Adds a product with an existing folder of its own and gives back a reference to it. The
    // document owns the product, and the reference stays good when more are added, because the
    // list holds pointers; clearing the list ends it.
    CProduct& add(const std::string& name, bool installed = true)
    {
        auto p = std::make_unique<CProduct>();
        p->m_strName = name;
        p->m_installed = installed ? 1 : 0;
        // The folder ends with a slash because file names are appended to it directly.
        p->m_strExeFolder = path("prod/" + name + "/");
        std::filesystem::create_directories(p->m_strExeFolder);
        doc.m_products.push_back(std::move(p));
        return *doc.m_products.back();
    }
    // The next product choice picks index (or cancels with -1).
    void choose(int index, const std::string& caption)
    {
        // Caption and index are captured by copy: the handler runs when the command opens the
        // dialog, long after choose has returned.
        ui.onShow<CProductChoiceDlg>("CProductChoiceDlg", [=, this](CProductChoiceDlg& f) {
            EXPECT_EQ(f.Caption(), caption);
            if (index < 0) {
                ui.click(f.cancelButton);
                return;
            }
            ui.select(f.products, index);
            ui.click(f.okButton);
        });
    }
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> out;
        for (const auto& b : ui.messageBoxes())
            out.push_back(b.text);
        return out;
    }
    CDiagvelDoc doc;
    int repaints = 0;
    void SetUp() override
    {
        // The base set-up comes first, since it moves into the temporary folder and points the
        // registry there.
        DiagTest::SetUp();
        doc.m_updateAllViews = [this] { ++repaints; };
    }
};

TEST_F(CommandsTest, CommandsEnabledByTheProducts)
{
    struct Row {
        const char* what;
        int products; // 0 none, 1 one without update client, 2 one with it
        int id;
        bool enabled;
    };
    // Registering chosen files needs a product, and the update service needs one that supports it.
    // A new profile and registering DLLs work without products, while copy and next pane stay
    // disabled even with one.
    const Row rows[] = {
        {"chosen files, no products", 0, cmdRegisterChosen, false},
        {"chosen files, a product", 1, cmdRegisterChosen, true},
        {"update service, no products", 0, cmdConfigureUpdate, false},
        {"update service, no product supports it", 1, cmdConfigureUpdate, false},
        {"update service, one supports it", 2, cmdConfigureUpdate, true},
        {"new profile", 0, cmdNewProfile, true},
        {"register DLLs, no products", 0, cmdRegisterDlls, true},
        {"copy", 2, cmdEditCopy, false},
        {"next pane", 2, cmdNextPane, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The rows share one document, so the product of the row before has to go first.
        doc.m_products.clear();
        if (r.products > 0)
            add("A").m_supportsNovalink = r.products == 2 ? 1 : 0;
        EXPECT_EQ(doc.IsCommandEnabled(r.id), r.enabled);
    }
}

TEST_F(CommandsTest, MenuTableHoldsEveryCommandOnceAndTheToolBarItsNine)
{
    // Inserting an id a second time reports false, which finds commands that stand in the table
    // twice.
    std::set<int> ids;
    for (const MenuEntry& e : MenuTable())
        EXPECT_TRUE(ids.insert(e.id).second) << e.id;
    // Checks that these ids are present; further entries in the table would not fail here.
    for (int id : {57600, 57601, 57604, 57607, 57609, 57612, 57665, 59392, 59393, 32771, 32772, 32782, 32778, 32779,
                   32775, 136, 32780, 32792, 32776, 32777, 32781, 32788, 32790, 57664})
        EXPECT_EQ(ids.count(id), 1u) << id;
    // The order counts as well. The nine entries are seven commands and two zeros, which stand
    // between the groups.
    EXPECT_EQ(std::vector<int>(ToolBarTable().begin(), ToolBarTable().end()),
              (std::vector<int>{57600, 57601, 57604, 57612, 0, 57609, 57607, 0, 57664}));
    EXPECT_STREQ(StatusTextOf(32782), "Die Operation wurde ausgeführt.");
}

TEST_F(CommandsTest, ProductChoiceListsInstalledProductsAndReturnsTheChosenOne)
{
    // The middle product is not installed and is left out of the list. "Zweites" is therefore at
    // index 1 in the dialog but at index 2 in the document, and the command must translate between
    // the two.
    add("Erstes");
    add("Nicht da", false);
    CProduct& second = add("Zweites");
    ui.onShow<CProductChoiceDlg>("CProductChoiceDlg", [&](CProductChoiceDlg& f) {
        EXPECT_EQ(f.promptLabel.Caption(), "Wählen Sie das betreffende Produkt.");
        ASSERT_EQ(f.products.ListCount(), 2);
        EXPECT_EQ(f.products.List(1), "Zweites");
        ui.select(f.products, 1);
        ui.click(f.okButton);
    });
    // The addresses are compared: the command gives back the document's own product, not a copy,
    // and a null pointer when the choice is cancelled.
    EXPECT_EQ(doc.ChooseProduct("Produkt auswählen"), &second);
    choose(-1, "Produkt auswählen");
    EXPECT_EQ(doc.ChooseProduct("Produkt auswählen"), nullptr);
}

TEST_F(CommandsTest, OpenDispatchByNameAndHeader)
{
    CDiagvelDoc other;
    // The two documents have different system names, so the tests below can tell whose data is
    // held after an attempt to open.
    other.m_strOSName = "Anderes System";
    other.m_strDotNetVersions = "";
    const std::string valid = write("bericht.yq4d", other.Store());
    std::string foreign = other.Store();
    // One character of a valid report is changed, so the refusal can come from the header alone.
    foreign[8] = '2'; // "YQD V002"
    const std::string foreignFile = write("fremd.yq4d", foreign);
    // The first 40 bytes still contain the correct header. This file passes the header test and
    // fails later, while its content is read.
    const std::string damaged = write("kaputt.yq4d", other.Store().substr(0, 40));
    // The name decides that this is a library, in any mix of upper and lower case. Its content
    // plays no part here, because the question is answered with No.
    const std::string library = write("prod/Teil.Dll", "kein ELF");
    doc.m_title = "Lokales Profil";
    doc.m_strOSName = "Dieses System";

    // A library asks; No leaves everything as it was.
    ui.answerMsgBox(forms::vbNo, "Soll die Datei '" + library + "' registriert werden?");
    EXPECT_FALSE(doc.OnOpenDocument(library));
    // The flag marks an open that left the old report in place; the successful open at the end
    // clears it again.
    EXPECT_TRUE(doc.m_bOpenRefused);
    EXPECT_EQ(doc.m_title, "Lokales Profil");

    ui.answerMsgBox(forms::vbOK, "Die Datei 'fremd.yq4d' kann mit diesem Programm nicht geöffnet werden!");
    EXPECT_FALSE(doc.OnOpenDocument(foreignFile));
    EXPECT_EQ(ui.messageBoxes().back().caption, "Achtung");
    EXPECT_EQ(ui.messageBoxes().back().style & 0x70, forms::vbCritical);
    // A refused file must leave the data of the current report untouched. The same is checked for
    // the damaged file, where reading had already begun.
    EXPECT_EQ(doc.m_strOSName, "Dieses System");

    ui.answerMsgBox(forms::vbOK, "Unerwartetes Dateiformat.");
    EXPECT_FALSE(doc.OnOpenDocument(damaged));
    EXPECT_EQ(doc.m_strOSName, "Dieses System");
    EXPECT_EQ(doc.m_title, "Lokales Profil");

    // After all that a report opens.
    EXPECT_TRUE(doc.OnOpenDocument(valid));
    EXPECT_FALSE(doc.m_bOpenRefused);
    EXPECT_EQ(doc.m_strOSName, "Anderes System");
    // The title becomes the file name without its folder.
    EXPECT_EQ(doc.m_title, "bericht.yq4d");
}

TEST_F(CommandsTest, OpenedLibraryOutsideTheProductFoldersIsNotLoaded)
{
    add("A");
    const std::string outside = write("woanders/boese.so", "x");
    // Just a part of the question is given here; the file name is enough to recognise it.
    ui.answerMsgBox(forms::vbYes, "boese.so");
    ui.answerMsgBox(forms::vbOK, "Die Registrierung schlug fehl! (Fehler: 0)");
    EXPECT_FALSE(doc.OnOpenDocument(outside));
    // The same steps with a library in the product's own folder: this one is loaded and
    // registered, so the place of the file makes the difference.
    const auto inside = std::filesystem::path(doc.m_products[0]->GetExeFolder()) / "regtest_ok.so";
    std::filesystem::copy_file(std::string(REGTEST_MODULES) + "/regtest_ok.so", inside);
    ui.answerMsgBox(forms::vbYes, "regtest_ok.so");
    ui.answerMsgBox(forms::vbOK, "Die Registrierung wurde erfolgreich durchgeführt!");
    EXPECT_FALSE(doc.OnOpenDocument(inside.string())); // the open fails: the report stays
}

TEST_F(CommandsTest, SaveWritesTheReportAndNamesTheDocument)
{
    doc.m_strOSName = "Gespeichert";
    // After a successful save the title is the bare file name, and the file holds exactly what
    // Store gives.
    ASSERT_TRUE(doc.OnSaveDocument(path("neu.yq4d")));
    EXPECT_EQ(doc.m_title, "neu.yq4d");
    EXPECT_EQ(read(path("neu.yq4d")), doc.Store());
    ui.answerMsgBox(forms::vbOK, "Fehler beim Speichern");
    // The missing folders are not created. The save reports its failure in a box, returns false
    // and leaves the title of the last good save.
    EXPECT_FALSE(doc.OnSaveDocument(path("fehlt/ordner/x.yq4d")));
    EXPECT_EQ(doc.m_title, "neu.yq4d");
}

TEST_F(CommandsTest, RepairCommandsTestRightsAndAskFirst)
{
    add("A");
    bool admin = false;
    // The test of the rights is replaced by a variable captured by reference, so setting it to
    // true further down changes the answer for later commands. The repair commands pass true for
    // the platform check.
    doc.m_isAdministrator = [&](bool platformCheck) {
        EXPECT_TRUE(platformCheck);
        return admin;
    };
    struct Row {
        const char* what;
        std::function<void()> run;
        const char* refusal;
    };
    // Each command is run without rights and must stop at its own refusal, before a question or a
    // choice comes up.
    const Row rows[] = {
        {"register DLLs", [&] { doc.RegisterProductFiles(1); }, "Nur Administratoren dürfen Dateien registrieren."},
        {"register chosen", [&] { doc.RegisterChosenFiles(); }, "Nur Administratoren dürfen Dateien registrieren."},
        {"delete wrong", [&] { doc.DeleteWrongVersionFiles(1); },
         "Dieser Menüpunkt kann nur von Benutzern mit Administratoren-Rechten ausgeführt werden!"},
        {"reset setup", [&] { doc.ResetSetupInformation(); }, "Nur Administratoren dürfen ein Setup rücksetzen."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ui.answerMsgBox(forms::vbOK, r.refusal);
        r.run();
    }
    // A refused command changes nothing, so it must not ask for a repaint either.
    EXPECT_EQ(repaints, 0);
    admin = true;
    // The hot-line question answered No: no product choice, nothing done.
    ui.answerMsgBox(forms::vbNo, "Möchten Sie trotzdem fortfahren?");
    // With No the command ends at the question. No choice dialog is prepared here, and the repaint
    // count further down stays free of this run.
    doc.RegisterProductFiles(2);
    // Yes, the product chosen: the components registered, the view repainted.
    ui.answerMsgBox(forms::vbYes, "Möchten Sie trotzdem fortfahren?");
    // The answers follow the path of the command: question, product choice, result box. The
    // product has no components, and the run still ends with the success box and one repaint.
    choose(0, "OCX-Dateien registrieren");
    ui.answerMsgBox(forms::vbOK, "Die Komponentenregistrierung wurde durchgeführt");
    doc.RegisterProductFiles(2);
    EXPECT_EQ(repaints, 1);
    // Deleting asks with OK/Abbrechen, Abbrechen as default.
    ui.answerMsgBox(forms::vbCancel, "Ein willkürlicher Aufruf");
    doc.DeleteWrongVersionFiles(1);
    // Copied, because further message boxes are added to the list afterwards.
    const auto last = ui.messageBoxes().back();
    EXPECT_EQ(last.caption, "Achtung!!!");
    // The mask keeps the buttons and the default button and leaves out the icon. The second
    // button, Abbrechen, must be the default, so that Enter alone deletes nothing.
    EXPECT_EQ(last.style & 0xF0F, forms::vbOKCancel | forms::vbDefaultButton2);
    // Without a product that has a setup id the reset says so.
    const std::size_t before = ui.messageBoxes().size();
    ui.answerMsgBox(forms::vbOK, "Keines der Produkte hat Setup-Informationen");
    doc.ResetSetupInformation();
    // Exactly one box is added: the command ends with the message and asks no further question.
    EXPECT_EQ(ui.messageBoxes().size(), before + 1);
}

TEST_F(CommandsTest, RegisterChosenFilesReportsAFailedName)
{
    CProduct& p = add("A");
    const std::string folder = p.m_strExeFolder;
    // A loadable library stands under the one name and a text under the other, so one registration
    // succeeds and the other fails.
    std::filesystem::copy_file(std::string(REGTEST_MODULES) + "/regtest_ok.so", folder + "gut.dll");
    write("prod/A/schlecht.dll", "kein ELF"); // cannot be loaded
    for (const char* name : {"gut.dll", "schlecht.dll"}) {
        ComponentEntry c;
        c.name = name;
        c.kind = ckDll;
        c.location = clExeFolder;
        // Both components are marked as registrable and lie in the program folder, so the file
        // choice offers both.
        c.registrable = true;
        c.requiredVersion = "0.0.0.0";
        p.m_components.push_back(c);
    }
    doc.m_isAdministrator = [](bool) { return true; };
    struct Row {
        std::vector<int> picks;
        const char* result; // nullptr: no box
    };
    // One failed file is enough for the failure text, even if the others were registered. OK with
    // nothing selected ends without a result box.
    const Row rows[] = {
        {{0}, "Die Datei(en) wurde(n) erfolgreich registriert."},
        {{0, 1}, "Eine oder mehrere Dateien konnten nicht ordnungsgemäß registriert werden."},
        {{}, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.picks.size());
        ui.answerMsgBox(forms::vbYes, "Möchten Sie trotzdem fortfahren?");
        // The product and file choices are prepared anew in each row, because every run of the
        // command goes through both dialogs.
        choose(0, "Produkt auswählen");
        ui.onShow<CFileChoiceDlg>("CFileChoiceDlg", [&](CFileChoiceDlg& f) {
            ASSERT_EQ(f.list.ListCount(), 2);
            for (int i : r.picks)
                f.list.setSelected(i, true);
            ui.click(f.okButton);
        });
        if (r.result)
            ui.answerMsgBox(forms::vbOK, r.result);
        const std::size_t before = ui.messageBoxes().size();
        doc.RegisterChosenFiles();
        // A run with files shows two boxes, the question and the result. With an empty selection
        // just the question appears, so the count grows by 1.
        EXPECT_EQ(ui.messageBoxes().size(), before + 2 - (r.result ? 0 : 1));
    }
}

TEST_F(CommandsTest, ConfigurationCommandsAskBeforeChoosing)
{
    CProduct& p = add("A");
    // Tracing: cancelling the question shows no product choice.
    ui.answerMsgBox(forms::vbCancel, "Zelm-Quillmarode");
    doc.ConfigureTracing();
    // This time the question is confirmed, so the product choice follows, and the chosen product
    // is then turned down because it has no tracing.
    ui.answerMsgBox(forms::vbOK, "Zelm-Quillmarode");
    choose(0, "Produkt auswählen");
    ui.answerMsgBox(forms::vbOK, "Das ausgewählte Produkt unterstützt kein Tracing.");
    doc.ConfigureTracing();
    EXPECT_EQ(ui.messageBoxes().back().caption, "Abbruch");
    // Configuring a product asks no question first: the choice comes up at once, and the refusal
    // depends on the chosen product.
    choose(0, "Produkt auswählen");
    ui.answerMsgBox(forms::vbOK, "Das ausgewählte Produkt unterstützt diese Funktion nicht.");
    doc.ConfigureProduct();
    // Takeover without previous-version values says so after the question.
    ui.answerMsgBox(forms::vbOK, "Vorgängereinstellungen gehen die aktuellen Einstellungen verloren");
    ui.answerMsgBox(forms::vbOK, "Keines der Produkte hat Einstellungen einer Vorgängerversion, die übernommen "
                                 "werden können.");
    doc.TakeOverPreviousSettings();
    // The six boxes are one for the cancelled tracing, two for the confirmed one, one for the
    // product configuration and two for the takeover. Another number would mean a question too
    // many or one left out.
    EXPECT_EQ(ui.messageBoxes().size(), 6u);
    (void)p;
}

TEST_F(CommandsTest, UpdateServiceCommandNeedsTheLibraryBesideTheProgram)
{
    // The product must support the update service for the command to get as far as its library.
    add("A").m_supportsNovalink = 1;
    doc.m_isAdministrator = [](bool platformCheck) {
        // This command asks for the rights without the platform check, unlike the repair commands
        // above.
        EXPECT_FALSE(platformCheck);
        return true;
    };
    // A library of that name in the current folder is never taken.
    std::filesystem::copy_file(std::string(REGTEST_MODULES) + "/regtest_ok.so", path("libServalo.so"));
    // The program folder exists but is still empty. The message that the file was not found
    // therefore shows that the copy in the current folder was passed over.
    doc.m_strProgramFolder = path("prog");
    std::filesystem::create_directories(doc.m_strProgramFolder);
    ui.answerMsgBox(forms::vbOK, "Die Datei 'Servalo.dll' wurde nicht gefunden.");
    doc.ConfigureUpdateService();
    // One without the three exports is damaged.
    std::filesystem::copy_file(std::string(REGTEST_MODULES) + "/regtest_ok.so", path("prog/libServalo.so"));
    ui.answerMsgBox(forms::vbOK, "Die Datei 'Servalo.dll' ist beschädigt oder in einer falschen Version vorhanden.");
    // The file is now in the right place and is a loadable library, so this box comes from the
    // missing exports and not from the search.
    doc.ConfigureUpdateService();
    // Without rights the refusal comes first, although the unusable library is still in the
    // program folder: the rights are tested before the library.
    doc.m_isAdministrator = [](bool) { return false; };
    ui.answerMsgBox(forms::vbOK, "Nur Administratoren dürfen das Live-Update konfigurieren.");
    doc.ConfigureUpdateService();
}

} // namespace
