// The mail log-on options dialog driven through the test backend: which
// fields each kind enables, the checks on OK, and what the caller reads back.
#include "AdressTestSupport.h"
#include "address/ADRMailOptFrm.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/testing/SecretServiceSession.h"
#include "platform/secret/Secret.h"

namespace {

// The tests set the presets on the dialog object, show it modally, and read DialogResult and the
// properties after Show returns but before Unload.
class MailOptFrm : public adrtest::AdressTest {
protected:
    // A Secret Service is there unless a test takes it away.
    void SetUp() override
    {
        AdressTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so no test works without the
        // service by accident.
        ASSERT_TRUE(base::test::SecretServiceSession::shared().available());
        base::test::SecretServiceSession::shared().activate();
    }
    void TearDown() override
    {
        // The connection is dropped before the address is removed. Both belong to the process and
        // not to the fixture, so leaving either would carry over into the next test.
        secret::disconnectService();
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        AdressTest::TearDown();
    }
    // "S" SMTP fields, "P" POP fields, "O" kind buttons: which are enabled.
    static std::string aktiv(ADRMailOptFrm& f)
    {
        std::string out;
        if (f.Opt(0).Enabled() && f.Opt(1).Enabled())
            out += "O";
        const bool smtp = f.txt(0).Enabled() && f.txt(1).Enabled() && f.L(0).Enabled() && f.L(1).Enabled() &&
                          f.chkSavePassword(0).Enabled();
        const bool smtpAus = !f.txt(0).Enabled() && !f.txt(1).Enabled() && !f.L(0).Enabled() && !f.L(1).Enabled() &&
                             !f.chkSavePassword(0).Enabled();
        const bool pop = f.txt(2).Enabled() && f.txt(3).Enabled() && f.txt(4).Enabled() && f.L(4).Enabled() &&
                         f.chkSavePassword(1).Enabled();
        const bool popAus = !f.txt(2).Enabled() && !f.txt(3).Enabled() && !f.txt(4).Enabled() && !f.L(4).Enabled() &&
                            !f.chkSavePassword(1).Enabled();
        // A group counts as on or off just when its controls agree. A mixed state gives "s?" or
        // "p?", which equals none of the expected texts and so fails the test.
        out += smtp ? "S" : smtpAus ? "" : "s?";
        out += pop ? "P" : popAus ? "" : "p?";
        return out;
    }
};

// Checks the enabled fields while the dialog is open, once from the presets and once after a
// click. The row with "tick" and mode 1 starts switched on: the click turns everything off, but
// the chosen kind stays 1.
TEST_F(MailOptFrm, EachKindEnablesOnlyItsFields)
{
    const struct {
        bool needed;
        std::int16_t mode;
        const char* action;  // "" none, "tick" the authentication box, "pop" kind 1, "smtp" kind 0
        const char* enabled;
        // The kind expected back, which differs from mode where a click changes it or where the
        // preset is 2 or -1 and falls back to 0.
        std::int16_t chosen;
    } cases[] = {
        {false, 0, "", "", 0},
        {false, 1, "", "", 1},
        {false, 0, "tick", "OS", 0},
        {true, 0, "", "OS", 0},
        {true, 0, "pop", "OP", 1},
        {true, 1, "", "OP", 1},
        {true, 1, "smtp", "OS", 0},
        {true, 1, "tick", "", 1},   // unticked again
        {true, 2, "", "OS", 0},     // a kind outside 0 and 1 is ignored
        {true, -1, "", "OS", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " mode " + std::to_string(c.mode) + (c.needed ? " needed" : ""));
        // Both presets are set in every row, so no row depends on what an earlier one left.
        gADRMailOptFrm->setAuthenticationNeeded(c.needed);
        gADRMailOptFrm->setAuthenticationMode(c.mode);
        ui.onShow<ADRMailOptFrm>("ADRMailOptFrm", [&](ADRMailOptFrm& f) {
            const std::string a = c.action;
            if (a == "tick")
                ui.click(f.chkAuthentication);
            else if (a == "pop")
                ui.click(f.Opt(1));
            else if (a == "smtp")
                ui.click(f.Opt(0));
            EXPECT_EQ(c.enabled, aktiv(f));
            // Read while the dialog is still open, so the property has to follow the buttons
            // without waiting for OK.
            EXPECT_EQ(c.chosen, f.AuthenticationMode());
            ui.click(f.Cmd(1));
        });
        gADRMailOptFrm->Show(forms::vbModal);
        // Leaving by Cmd(1) gives 2; OK gives 1 in the tests below.
        EXPECT_EQ(2, gADRMailOptFrm->DialogResult());
        forms::Unload(*gADRMailOptFrm);
    }
}

// A rejected OK shows one message and leaves the dialog open; an accepted one closes it with
// result 1.
TEST_F(MailOptFrm, OkChecksTheUserNameAndServerOfTheChosenKind)
{
    const auto& t = lang::Sprache();
    const struct {
        const char* name;
        bool needed;
        std::int16_t mode;
        // Values of spaces count as blank. The row with both the POP server and the POP user blank
        // expects 29385 alone, so the server is checked first. Fields of the kind not chosen are
        // not checked: "pop complete" passes without an SMTP user.
        std::string smtpUser, popServer, popUser;
        std::int32_t message;  // 0: passes
    } cases[] = {
        {"off, all blank", false, 0, "", "", "", 0},
        {"smtp user blank", true, 0, "  ", "pop.test", "anna", 29375},
        {"smtp user given, password blank", true, 0, "anna", "", "", 0},
        {"pop server blank first", true, 1, "anna", " ", "", 29385},
        {"pop user blank", true, 1, "", "pop.test", "", 29390},
        {"pop complete", true, 1, "", "pop.test", "anna", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gADRMailOptFrm->setAuthenticationNeeded(c.needed);
        gADRMailOptFrm->setAuthenticationMode(c.mode);
        gADRMailOptFrm->setSmtpUserName(c.smtpUser);
        gADRMailOptFrm->setPopServer(c.popServer);
        gADRMailOptFrm->setPopUserName(c.popUser);
        ui.onShow<ADRMailOptFrm>("ADRMailOptFrm", [&](ADRMailOptFrm& f) {
            // The answer has to be waiting before the click on OK, since the message opens within
            // that click.
            if (c.message)
                ui.answerMsgBox(forms::vbOK, t.ResS(c.message));
            ui.click(f.Cmd(0));
            if (c.message) {
                EXPECT_TRUE(f.isModal() && f.Visible());  // stays open
                // After a rejected OK the dialog needs this cancel, otherwise Show would not
                // return. This is why rows with a message expect result 2.
                ui.click(f.Cmd(1));
            }
        });
        gADRMailOptFrm->Show(forms::vbModal);
        EXPECT_EQ(c.message ? 2 : 1, gADRMailOptFrm->DialogResult());
        if (c.message) {
            // Calling back() on an empty list is undefined, so this has to stop the test first.
            ASSERT_FALSE(ui.messageBoxes().empty());
            EXPECT_EQ(t.ResS(29380), ui.messageBoxes().back().caption);
        }
        forms::Unload(*gADRMailOptFrm);
    }
}

// First confirms the presets with OK, then leaves by the close box. Authentication is off in the
// first part, so the presets pass through fields the user could not edit.
TEST_F(MailOptFrm, OkHandsBackWhatTheFieldsShow)
{
    ADRMailOptFrm& f = *gADRMailOptFrm;
    f.setAuthenticationNeeded(false);
    f.setAuthenticationMode(1);
    f.setSmtpUserName("anna");
    f.setSmtpPassword("s-pw");
    f.setSaveSmtpPassword(true);
    f.setPopServer("pop.bau.test");
    f.setPopUserName("anna.pop");
    f.setPopPassword("p-pw");
    f.setSavePopPassword(false);
    ui.onShow<ADRMailOptFrm>("ADRMailOptFrm", [&](ADRMailOptFrm& d) { ui.click(d.Cmd(0)); });
    f.Show(forms::vbModal);
    ASSERT_EQ(1, f.DialogResult());
    // Disabled fields still show and hand back the presets.
    EXPECT_FALSE(f.AuthenticationNeeded());
    EXPECT_EQ(1, f.AuthenticationMode());
    EXPECT_EQ("anna", f.SmtpUserName());
    EXPECT_EQ("s-pw", f.SmtpPassword());
    EXPECT_TRUE(f.SaveSmtpPassword());
    EXPECT_EQ("pop.bau.test", f.PopServer());
    EXPECT_EQ("anna.pop", f.PopUserName());
    EXPECT_EQ("p-pw", f.PopPassword());
    EXPECT_FALSE(f.SavePopPassword());
    // The controls can still be read here because OK has closed the dialog without unloading it;
    // the Unload follows below.
    EXPECT_EQ("*", f.txt(1).ctrl().PasswordChar());
    EXPECT_EQ("*", f.txt(3).ctrl().PasswordChar());
    forms::Unload(f);

    // The close box unloads: no confirmed result.
    gADRMailOptFrm->setAuthenticationNeeded(true);
    ui.onShow<ADRMailOptFrm>("ADRMailOptFrm", [&](ADRMailOptFrm& d) { ui.closeBox(d); });
    // The reference is taken before Show, so the checks after it ask the very object that the
    // close box unloaded.
    ADRMailOptFrm& g = *gADRMailOptFrm;
    g.Show(forms::vbModal);
    EXPECT_EQ(2, g.DialogResult());
    EXPECT_FALSE(g.isLoaded());
}

// Both save options are preset to true. With the service they come back true; without it the boxes
// are disabled, a notice appears and both read false.
TEST_F(MailOptFrm, SavingAPasswordNeedsASecretService)
{
    // The order matters: SetUp has made the service reachable, and the second pass takes its
    // address away for the rest of the test.
    for (const bool service : {true, false}) {
        SCOPED_TRACE(service ? "with a Secret Service" : "without");
        if (!service)
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ADRMailOptFrm& f = *gADRMailOptFrm;
        f.setAuthenticationNeeded(true);
        f.setAuthenticationMode(0);
        f.setSmtpUserName("anna");
        f.setSaveSmtpPassword(true);
        f.setSavePopPassword(true);
        ui.onShow<ADRMailOptFrm>("ADRMailOptFrm", [&](ADRMailOptFrm& d) {
            EXPECT_EQ(service, d.chkSavePassword(0).Enabled());
            EXPECT_EQ(!service, d.L(5).Visible());
            EXPECT_EQ(service ? "" : lang::Sprache().ResS(27900), d.L(5).Caption());
            // Kind 1 has its box off as well.
            ui.click(d.Opt(1));
            EXPECT_EQ(service, d.chkSavePassword(1).Enabled());
            // Back to kind 0 before OK, because kind 1 would be stopped by the check for a POP
            // server, which is not set here.
            ui.click(d.Opt(0));
            ui.click(d.Cmd(0));
        });
        f.Show(forms::vbModal);
        ASSERT_EQ(1, f.DialogResult());
        // Without the service the preset true must not survive, or the caller would try to save a
        // password with nowhere to put it.
        EXPECT_EQ(service, f.SaveSmtpPassword());
        EXPECT_EQ(service, f.SavePopPassword());
        forms::Unload(f);
    }
}

}  // namespace
