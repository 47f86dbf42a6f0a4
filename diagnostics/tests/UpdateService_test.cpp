// The update-service command against the real service-control library,
// copied beside the program, on a private system bus whose Python peer
// plays systemd's manager: the dialog starts from the service's state, a
// changed check box switches the start type, an unchanged one writes
// nothing, and a busy or unreachable service is reported by its number.
#include "diagnostics/CUpdateServiceDlg.h"
#include "diagnostics/DiagvelDoc.h"
#include "platform/forms/TestSupport.h"

#include "setup/tests/BusSupport.h"

namespace {

using namespace diagnostics;
namespace fs = std::filesystem;

class UpdateServiceTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        manager = std::make_unique<setuptest::PrivateManager>(tmp.path());
        ASSERT_TRUE(manager->ready()) << manager->errors();
        fs::create_directories(tmp.path() / "prog");
        fs::copy_file(SERVALO_LIBRARY, tmp.path() / "prog" / "libServalo.so");
        doc.m_strProgramFolder = (tmp.path() / "prog").string();
        doc.m_isAdministrator = [](bool) { return true; };
        manager->dump();
    }
    std::string fileState()
    {
        std::istringstream in(manager->dump());
        for (std::string l; std::getline(in, l);)
            if (l.rfind("unit sertavo.service ", 0) == 0) {
                const auto at = l.find("UnitFileState=") + 14;
                return l.substr(at, l.find(' ', at) - at);
            }
        return {};
    }
    setuptest::TempFolder tmp;
    std::unique_ptr<setuptest::PrivateManager> manager;
    CDiagvelDoc doc;
};

TEST_F(UpdateServiceTest, TheCheckBoxFollowsTheStateAndSwitchesTheStartType)
{
    manager->set("sertavo.socket", "ActiveState", "active");
    const std::string before = fileState();
    // Running: the box starts set; OK without a change writes nothing.
    ui.onShow<CUpdateServiceDlg>("CUpdateServiceDlg", [&](CUpdateServiceDlg& f) {
        EXPECT_EQ(f.allowUsers.Value(), forms::vbChecked);
        ui.click(f.okButton);
    });
    doc.ConfigureUpdateService();
    EXPECT_TRUE(ui.messageBoxes().empty());
    EXPECT_EQ(fileState(), before);
    // Cleared: on demand (3), both units disabled.
    ui.onShow<CUpdateServiceDlg>("CUpdateServiceDlg", [&](CUpdateServiceDlg& f) {
        ui.click(f.allowUsers);
        ui.click(f.okButton);
    });
    ui.answerMsgBox(forms::vbOK, "Live-Update wurde erfolgreich konfiguriert.");
    doc.ConfigureUpdateService();
    EXPECT_EQ(fileState(), "disabled");
    // Now stopped: the box starts cleared; set, the service starts automatically (2).
    ui.onShow<CUpdateServiceDlg>("CUpdateServiceDlg", [&](CUpdateServiceDlg& f) {
        EXPECT_EQ(f.allowUsers.Value(), forms::vbUnchecked);
        ui.click(f.allowUsers);
        ui.click(f.okButton);
    });
    ui.answerMsgBox(forms::vbOK, "Die Änderungen werden nach dem nächsten System-Neustart aktiv.");
    doc.ConfigureUpdateService();
    EXPECT_EQ(fileState(), "enabled");
}

TEST_F(UpdateServiceTest, BusyOrUnreachableServiceIsReportedWithItsNumber)
{
    manager->set("sertavo.socket", "ActiveState", "activating");
    manager->set("sertavo.service", "ActiveState", "inactive");
    ui.answerMsgBox(forms::vbOK, "Die Funktion wird abgebrochen.\nFehlernummer: 2");
    doc.ConfigureUpdateService();
    manager->fail("LoadUnit sertavo.service", "org.freedesktop.DBus.Error.AccessDenied");
    ui.answerMsgBox(forms::vbOK, "Auf den Live-Update-Dienst konnte nicht zugegriffen werden.\nDie "
                                 "Dienstverwaltung (systemd) ist nicht erreichbar oder verweigert den Zugriff.\n"
                                 "Fehlernummer: -1");
    doc.ConfigureUpdateService();
    EXPECT_EQ(ui.messageBoxes().size(), 2u);
    EXPECT_EQ(ui.messageBoxes().back().text, "Auf den Live-Update-Dienst konnte nicht zugegriffen werden.\nDie "
                                             "Dienstverwaltung (systemd) ist nicht erreichbar oder verweigert den "
                                             "Zugriff.\nFehlernummer: -1");
}

} // namespace
