// Serial e-mail runs of the dialog with the real text server and a real
// SMTP peer: one merged letter per recipient, attached or as the body, the
// mails as Python's email package reads them, the result codes and their
// messages, cancel after the mail under way, the mail program's hand-over,
// the messaging session of the default profile as the third engine.
#include "MailFrmSupport.h"
#include "address/ADRMailSendebericht.h"
#include "address/BIB_CDO.h"
#include "address/BIB_CDOAnmeldenFrm.h"
#include "core/Tracing.h"
#include "platform/messaging/Session.h"
#include "platform/preview/PreviewControl.h"
#include "platform/registry/Registry.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/base/testing/TestCa.h"
#include "ui/YQ4InputBoxFrm.h"

#include <algorithm>

namespace {

using namespace mailtest;

class MailFrmSenden : public MailFrmTest {
protected:
    ADRMailFrm::TextoraPtr tx;
    std::vector<std::int32_t> letters;  // the letters the opener was asked to fill

    void SetUp() override
    {
        MailFrmTest::SetUp();
        tx = letterServer();
        prepare();
    }
    // A new dialog as the serial-letter manager opens it.
    void prepare()
    {
        gADRMailFrm->setTextora(tx);
        gADRMailFrm->OnBeforePrintingLetter = [this](std::int32_t n, bool&) {
            letters.push_back(n);
            fill(*tx, n);
        };
    }
    void TearDown() override
    {
        if (tx)
            tx->method("Quit", {Value(Variant(false)), Value(Variant(true))});
        tx.reset();
        MailFrmTest::TearDown();
    }
    // Shows the dialog, lets play set it up and press its buttons, closes it.
    void run(const std::function<void(ADRMailFrm&)>& play)
    {
        ui.onShow<ADRMailFrm>("ADRMailFrm", [&](ADRMailFrm& f) {
            play(f);
            ui.click(f.cmd(0));
        });
        gADRMailFrm->Show(forms::vbModal);
    }
    // Three recipients; the extra attachment they all get.
    std::string dreiEmpfaenger()
    {
        const std::string extra = dir + "Lageplan.pdf";
        adrtest::writeFile(extra, std::string("%PDF-1.4\n\x01\x02\xff Plan", 17));
        gADRMailFrm->AddDestination("anna@kunde.test", "Anna Huber");
        gADRMailFrm->AddDestination("karl@kunde.test", "Karl Maier");
        gADRMailFrm->AddDestination("bau@kunde.test", "Bau & Co");
        return extra;
    }
    // Each letter attached beside extra, under a fixed mail text.
    void anlagenModus(ADRMailFrm& f, const std::string& extra)
    {
        f.Im(0).setText("Bauzeitplan für März");
        ui.click(f.optMailType(1));
        f.TxMailText.setText("Anbei Ihr Brief.");
        ui.answerFile(forms::DialogKind::Open, extra);
        ui.click(f.cmd(4));
    }
    // The three stored mails, each with its recipient's merged letter.
    // from: the sender as Python reads it (the SMTP engine puts the user's
    // name before the address, the messaging session sends the address).
    void dreiBriefeAngehaengt(const std::string& extra, const std::string& from = "Baubüro Huber <buero@bau.test>") const
    {
        ASSERT_EQ(storedCount(), 3);
        const char* to[] = {"anna@kunde.test", "karl@kunde.test", "bau@kunde.test"};
        const char* who[] = {"Frau Anna Huber", "Herrn Karl Maier", "Firma Bau & Co"};
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            const StoredMail m = stored(n);
            EXPECT_EQ(m.to, to[n - 1]);
            EXPECT_EQ(m.from, from);
            EXPECT_EQ(m.subject, "Bauzeitplan für März");
            ASSERT_EQ(m.parts.size(), 3u);
            EXPECT_EQ(m.parts[0].type, "text/plain");
            EXPECT_EQ(m.parts[0].bytes.substr(0, 16), "Anbei Ihr Brief.");
            EXPECT_EQ(m.parts[1].name, "Lageplan.pdf");
            EXPECT_EQ(m.parts[1].bytes, adrtest::readFile(extra));
            // The merged letter of this recipient, under the attachment name.
            EXPECT_EQ(m.parts[2].name, res(23815) + ".txt");
            const std::string letter = "Brief an " + std::string(who[n - 1]) + " Zl. " + std::to_string(n) +
                                       " Wien " + std::to_string(n) + ".";
            EXPECT_EQ(m.parts[2].bytes.substr(0, letter.size()), letter);
        }
    }
    // A test mail to the address typed into the input box.
    void probeSenden(ADRMailFrm& f)
    {
        f.Im(0).setText("Probe");
        ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [this](ui::YQ4InputBoxFrm& b) {
            b.Im.setText("probe@kunde.test");
            ui.press(b.Im, forms::vbKeyReturn);
        });
        ui.answerMsgBox(forms::vbOK, res(27595));
        ui.click(f.cmd(2));
    }
    // The test mail arrived with the first letter as its body.
    void probeErhalten() const
    {
        ASSERT_EQ(storedCount(), 1);
        const StoredMail m = stored(1);
        EXPECT_EQ(m.to, "probe@kunde.test");
        EXPECT_EQ(m.subject, "Probe");
        ASSERT_EQ(m.parts.size(), 1u);
        EXPECT_EQ(m.parts[0].bytes.substr(0, 24), "Brief an Frau Anna Huber");
    }
    static void server(ADRMailFrm& f, int port)
    {
        f.optSendEngine(0).setValue(true);
        f.Im(2).setText("127.0.0.1:" + std::to_string(port));
    }
};

TEST_F(MailFrmSenden, EachRecipientGetsItsOwnMergedLetterAttached)
{
    auto peer = smtp();
    const std::string extra = dreiEmpfaenger();
    std::vector<std::string> files;
    run([&](ADRMailFrm& f) {
        EXPECT_EQ(f.Caption(), res(27415, {"3"}));
        server(f, peer->port);
        anlagenModus(f, extra);
        ui.answerMsgBox(forms::vbOK, res(27615));
        ui.click(f.cmd(1));
        EXPECT_EQ(f.lblNumDests.Caption(), "3");
        EXPECT_EQ(f.lblNumSentMails.Caption(), "3");
        EXPECT_EQ(f.lblNumSendFailures.Caption(), "0");
        EXPECT_EQ(f.lblNumSkippedDests.Caption(), "0");
        EXPECT_EQ(f.TabStrip1.SelectedItem()->Key(), "STATE");
        EXPECT_EQ(f.Frm(3).Caption(), res(27525) + " - " + res(1350));
        EXPECT_TRUE(f.cmd(8).Enabled());
        EXPECT_TRUE(f.cmd(1).Visible());
        EXPECT_FALSE(f.cmd(9).Visible());
        files = f.LetterFiles();
    });
    EXPECT_EQ(letters, (std::vector<std::int32_t>{1, 2, 3}));
    dreiBriefeAngehaengt(extra);
    // The letter files are gone; the log of the run is saved.
    ASSERT_EQ(files.size(), 3u);
    for (const std::string& file : files) {
        EXPECT_FALSE(file.empty());
        EXPECT_EQ(file.rfind(core::glTmpPf, 0), 0u) << file;
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_TRUE(fs::exists(ADRMailSendebericht::LogPfad()));
}

TEST_F(MailFrmSenden, MergedLetterIsTheBodyAndABlankAddressIsSkipped)
{
    auto peer = smtp();
    gADRMailFrm->AddDestination("anna@kunde.test", "Anna Huber");
    gADRMailFrm->AddDestination("  ", "Karl Maier");
    gADRMailFrm->AddDestination("bau@kunde.test", "Bau & Co");
    run([&](ADRMailFrm& f) {
        server(f, peer->port);
        f.Im(0).setText("Brief");
        f.optMailFormat(2).setValue(true);
        f.optSBDocFormat(2).setValue(true);
        // Not "all sent": the message counts what the run did.
        ui.answerMsgBox(forms::vbOK, "2 Mails wurden gesendet, 1 Empfänger wurde übersprungen");
        ui.click(f.cmd(1));
        EXPECT_EQ(f.Sent(), 2);
        EXPECT_EQ(f.Skipped(), 1);
        EXPECT_EQ(f.lblNumSentMails.Caption(), "2");
        EXPECT_EQ(f.lblNumSkippedDests.Caption(), "1");
    });
    ASSERT_EQ(storedCount(), 2);
    const StoredMail third = stored(2);
    EXPECT_EQ(third.to, "bau@kunde.test");
    ASSERT_EQ(third.parts.size(), 1u);
    EXPECT_EQ(third.parts[0].type, "text/html");
    EXPECT_NE(third.parts[0].bytes.find("Brief an Firma Bau &amp; Co Zl. 3 Wien 3."), std::string::npos)
        << third.parts[0].bytes;
}

// A run in which no recipient had an address sends nothing, and says so:
// never that all mails were sent.
TEST_F(MailFrmSenden, ARunThatSendsNothingNeverSaysThatAllMailsWereSent)
{
    auto peer = smtp();
    gADRMailFrm->AddDestination("", "Anna Huber");
    gADRMailFrm->AddDestination("  ", "Karl Maier");
    run([&](ADRMailFrm& f) {
        server(f, peer->port);
        f.Im(0).setText("Brief");
        ui.answerMsgBox(forms::vbOK, res(27905).substr(0, 30));
        ui.click(f.cmd(1));
        EXPECT_EQ(f.lblNumSentMails.Caption(), "0");
        EXPECT_EQ(f.lblNumSkippedDests.Caption(), "2");
    });
    EXPECT_EQ(storedCount(), 0);
    for (const auto& box : ui.messageBoxes())
        EXPECT_EQ(box.text.find(res(27615)), std::string::npos) << box.text;
}

// A plain-text letter as the body is saved in the ANSI code page and sent
// in UTF-8: its umlauts and ß arrive whole.
TEST_F(MailFrmSenden, APlainTextLetterAsTheBodyKeepsItsUmlauts)
{
    auto peer = smtp();
    gADRMailFrm->OnBeforePrintingLetter = [this](std::int32_t, bool&) {
        const std::pair<std::int32_t, const char*> werte[] = {
            {2018, "Herrn Jürgen Weiß"}, {2024, "Straße 5"}, {2025, "Köln"}};
        for (const auto& [id, wert] : werte)
            tx->let("VarValue", Value(Variant(wert)), {Value(Variant(id))});
    };
    gADRMailFrm->AddDestination("juergen@kunde.test", "Jürgen Weiß");
    run([&](ADRMailFrm& f) {
        server(f, peer->port);
        f.Im(0).setText("Brief");
        f.optMailFormat(0).setValue(true);
        f.optSBDocFormat(0).setValue(true);
        ui.answerMsgBox(forms::vbOK, res(27615));
        ui.click(f.cmd(1));
    });
    ASSERT_EQ(storedCount(), 1);
    const StoredMail m = stored(1);
    ASSERT_EQ(m.parts.size(), 1u);
    EXPECT_EQ(m.parts[0].type, "text/plain");
    const std::string brief = "Brief an Herrn Jürgen Weiß Straße 5 Köln.";
    EXPECT_EQ(m.parts[0].bytes.substr(0, brief.size()), brief);
}

TEST_F(MailFrmSenden, EveryMailRefusedGivesItsOwnResult)
{
    auto peer = smtp();
    gADRMailFrm->AddDestination("nobody1@kunde.test", "Eins");
    gADRMailFrm->AddDestination("nobody2@kunde.test", "Zwei");
    run([&](ADRMailFrm& f) {
        server(f, peer->port);
        f.Im(0).setText("Brief");
        ui.answerMsgBox(forms::vbOK, res(27625).substr(0, 20));
        ui.click(f.cmd(1));
        EXPECT_EQ(f.lblNumSentMails.Caption(), "0");
        EXPECT_EQ(f.lblNumSendFailures.Caption(), "2");
    });
    EXPECT_EQ(storedCount(), 0);
    EXPECT_EQ(letters.size(), 2u);
}

TEST_F(MailFrmSenden, StoppedServerEndsTheRunBeforeAnyLetterIsMerged)
{
    const base::test::ClosedPort stopped;
    const std::string closed = stopped.address();
    gADRMailFrm->AddDestination("anna@kunde.test", "Anna Huber");
    run([&](ADRMailFrm& f) {
        f.optSendEngine(0).setValue(true);
        f.Im(2).setText(closed);
        f.Im(0).setText("Brief");
        ui.answerMsgBox(forms::vbOK, res(27730, {closed}).substr(0, 30));
        ui.answerMsgBox(forms::vbOK, res(27620));
        ui.click(f.cmd(1));
        EXPECT_EQ(f.TabStrip1.SelectedItem()->Key(), "SETTINGS");
        EXPECT_TRUE(f.cmd(0).Enabled());
        EXPECT_TRUE(f.cmd(2).Enabled());
        EXPECT_TRUE(f.cmd(8).Enabled());
    });
    EXPECT_TRUE(letters.empty());
    const auto boxes = ui.messageBoxes();
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, res(27730, {closed}));
}

TEST_F(MailFrmSenden, CancelStopsAfterTheMailUnderWay)
{
    auto peer = smtp();
    for (const char* a : {"anna@kunde.test", "karl@kunde.test", "bau@kunde.test"})
        gADRMailFrm->AddDestination(a, a);
    int clicks = 0;
    run([&](ADRMailFrm& f) {
        server(f, peer->port);
        f.Im(0).setText("Brief");
        ui.answerMsgBox(forms::vbOK, res(27620));
        // The user presses cancel as soon as it can be pressed.
        ui.onDoEvents([&] {
            if (f.cmd(9).Visible() && f.cmd(9).Enabled() && clicks == 0) {
                ++clicks;
                ui.click(f.cmd(9));
            }
        });
        ui.click(f.cmd(1));
        ui.onDoEvents({});
        EXPECT_EQ(f.lblNumSentMails.Caption(), "1");
        EXPECT_EQ(f.Frm(3).Caption(), res(27525) + " - " + res(14870));
        // Every merged letter is gone, also those not sent.
        for (const std::string& file : f.LetterFiles())
            EXPECT_FALSE(fs::exists(file)) << file;
    });
    EXPECT_EQ(clicks, 1);
    // All three letters were merged (cancel is off during the merge).
    EXPECT_EQ(letters.size(), 3u);
    EXPECT_EQ(storedCount(), 1);
}

TEST_F(MailFrmSenden, MailProgramIsCountedAsHandedOverNeverAsSent)
{
    const std::string args = mailProgramm();
    gADRMailFrm->AddDestination("anna@kunde.test", "Anna Huber");
    gADRMailFrm->AddDestination("karl@kunde.test", "Karl Maier");
    run([&](ADRMailFrm& f) {
        ui.click(f.optSendEngine(1));
        EXPECT_FALSE(f.Im(2).Enabled());
        f.Im(0).setText("Brief");
        ui.answerMsgBox(forms::vbOK, res(27885).substr(0, 30));
        ui.click(f.cmd(1));
        EXPECT_EQ(f.L(6).Caption(), res(27880) + ":");
        EXPECT_EQ(f.lblNumSentMails.Caption(), "2");
        EXPECT_EQ(f.HandedOver(), 2);
    });
    const std::string recorded = adrtest::readFile(args);
    EXPECT_NE(recorded.find("mailto:anna%40kunde.test"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("mailto:karl%40kunde.test"), std::string::npos) << recorded;
    EXPECT_EQ(ui.messageBoxes().back().text, res(27885));
}

TEST_F(MailFrmSenden, TestMailGoesToTheTypedAddressWhichIsRemembered)
{
    auto peer = smtp();
    gADRMailFrm->AddDestination("anna@kunde.test", "Anna Huber");
    gADRMailFrm->AddDestination("karl@kunde.test", "Karl Maier");
    run([&](ADRMailFrm& f) {
        server(f, peer->port);
        probeSenden(f);
        EXPECT_EQ(f.lblNumDests.Caption(), "1");
    });
    probeErhalten();
    EXPECT_EQ(base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Forms + "\\ADRMailFrm", "TestAddress")),
              "probe@kunde.test");
}

TEST_F(MailFrmSenden, PrivateCaIsTrustedThroughTheSettingOnly)
{
    base::test::TempFolder pki("pki");
    ASSERT_TRUE(base::test::makeTestCa(pki.path()));
    Peer peer({"/usr/bin/python3", std::string(CUSTRA_SOURCE_DIR) + "/platform/mail/tests/data/smtp_server.py",
               "starttls", mails, pki.path() + "/srv.pem", pki.path() + "/srv.key"});
    ASSERT_GT(peer.port, 0);
    const std::string server = "127.0.0.1:" + std::to_string(peer.port);
    // The system store does not know the CA: the server check fails.
    gADRMailFrm->AddDestination("anna@kunde.test", "Anna Huber");
    run([&](ADRMailFrm& f) {
        f.Im(2).setText(server);
        f.Im(0).setText("Brief");
        ui.answerMsgBox(forms::vbOK, res(27730, {server}).substr(0, 30));
        ui.answerMsgBox(forms::vbOK, res(27620));
        ui.click(f.cmd(1));
    });
    EXPECT_EQ(storedCount(), 0);

    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "MailCaFile", Variant(pki.path() + "/ca.pem"));
    prepare();
    gADRMailFrm->AddDestination("anna@kunde.test", "Anna Huber");
    run([&](ADRMailFrm& f) {
        f.Im(2).setText(server);
        f.Im(0).setText("Brief");
        ui.answerMsgBox(forms::vbOK, res(27615));
        ui.click(f.cmd(1));
    });
    ASSERT_EQ(storedCount(), 1);
    EXPECT_EQ(adrtest::readFile(mails + "/1.meta").substr(0, 5), "tls=1");
}

TEST_F(MailFrmSenden, EventsTheDialogDoesNotAnswerGoOnToTheHandlerBeforeIt)
{
    using textserver::EvAfterLetterPrinted;
    using textserver::EvBeforePrintingLetter;
    using textserver::EvOnLettersPrinted;
    // The server comes with a handler of its own (the text-document client's).
    std::vector<std::int32_t> seen;
    gADRMailFrm->setTextora(nullptr);
    tx->setEventHandler([&](std::int32_t id, com::Args&) { seen.push_back(id); });
    prepare();
    auto peer = smtp();
    gADRMailFrm->AddDestination("anna@kunde.test", "Anna Huber");
    run([&](ADRMailFrm& f) {
        server(f, peer->port);
        f.Im(0).setText("Brief");
        ui.answerMsgBox(forms::vbOK, res(27615));
        ui.click(f.cmd(1));
    });
    auto has = [&](std::int32_t id) { return std::find(seen.begin(), seen.end(), id) != seen.end(); };
    EXPECT_TRUE(has(EvOnLettersPrinted));
    EXPECT_FALSE(has(EvBeforePrintingLetter));
    EXPECT_FALSE(has(EvAfterLetterPrinted));
    EXPECT_EQ(letters, std::vector<std::int32_t>{1});
    // The dialog is gone: the server's handler has all its events back.
    seen.clear();
    EXPECT_EQ(base::CLng(tx->method("SerialReplacement", {Value(Variant(std::int32_t(1)))}).variant), 1);
    EXPECT_TRUE(has(EvBeforePrintingLetter));
    EXPECT_TRUE(has(EvAfterLetterPrinted));
    EXPECT_EQ(letters, std::vector<std::int32_t>{1});
    tx->setEventHandler({});  // seen ends with this test, the server later
}

// ---- the messaging session (engine 2) ------------------------------------

class MailFrmSitzung : public MailFrmSenden {
protected:
    const std::string kProfile =
        "SOFTWARE\\Microsoft\\WINDOWS NT\\CURRENTVERSION\\Windows Messaging Subsystem\\Profiles";

    void SetUp() override
    {
        MailFrmSenden::SetUp();
        // A profile made in the log-on dialog keeps its contacts below here.
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            oldData = old;
        ::setenv("XDG_DATA_HOME", (dir + "data").c_str(), 1);
        core::glOS = "NT 6.1";
        registry::setValue(registry::Hive::LocalMachine, "SOFTWARE\\Microsoft\\Windows Messaging Subsystem",
                           "OLEMessaging", registry::Value::string("1"));
    }
    void TearDown() override
    {
        address::CDO_LogOff();
        core::glOS.clear();
        if (oldData)
            ::setenv("XDG_DATA_HOME", oldData->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        MailFrmSenden::TearDown();
    }
    std::optional<std::string> oldData;
    // The default profile: its contacts in a local folder, its mails
    // through mailServer.
    void profil(const std::string& mailServer)
    {
        messaging::writeProfile(kProfile, messaging::Profile{"Büro", "", "", dir + "Kontakte", mailServer});
        core::Reg_SetValue(core::HKEY_CURRENT_USER, kProfile, "DefaultProfile", Variant("Büro"));
    }
    void sitzung(ADRMailFrm& f)
    {
        ASSERT_TRUE(f.optSendEngine(2).Enabled());
        ui.click(f.optSendEngine(2));
        EXPECT_FALSE(f.Im(2).Enabled());
    }
    // The texts of the saved send log.
    static std::vector<std::string> bericht()
    {
        auto pp = prevora::PrevoraCls::create();
        pp->LoadDocument(ADRMailSendebericht::LogPfad(), false, "", false);
        std::vector<std::string> out;
        for (const auto& page : prevora::PreviewCtl().pages())
            for (const auto& r : page.runs)
                out.push_back(r.text);
        pp->Quit();
        return out;
    }
    static int zaehle(const std::vector<std::string>& texte, const std::string& teil)
    {
        return static_cast<int>(std::count_if(texte.begin(), texte.end(), [&](const std::string& t) {
            return t.find(teil) != std::string::npos;
        }));
    }
};

TEST_F(MailFrmSitzung, EachRecipientGetsItsMergedLetterThroughTheSession)
{
    auto peer = smtp();
    profil("127.0.0.1:" + std::to_string(peer->port));
    const std::string extra = dreiEmpfaenger();
    bool angemeldet = false;
    run([&](ADRMailFrm& f) {
        sitzung(f);
        // The SMTP field is not the session's: what it holds is not used.
        f.Im(2).setText("");
        anlagenModus(f, extra);
        // The session is logged on while the mails go out, and off after.
        ui.onDoEvents([&] {
            if (f.cmd(9).Enabled() && address::gCDOSession && address::gCDOSession->loggedOn())
                angemeldet = true;
        });
        ui.answerMsgBox(forms::vbOK, res(27615));
        ui.click(f.cmd(1));
        ui.onDoEvents({});
        EXPECT_EQ(f.lblNumSentMails.Caption(), "3");
        EXPECT_EQ(f.lblNumSendFailures.Caption(), "0");
        EXPECT_EQ(f.L(6).Caption(), res(27425) + ":");
    });
    EXPECT_TRUE(angemeldet);
    EXPECT_FALSE(address::gCDOSession);
    EXPECT_EQ(letters, (std::vector<std::int32_t>{1, 2, 3}));
    dreiBriefeAngehaengt(extra, "buero@bau.test");
}

TEST_F(MailFrmSitzung, StoppedMailServerFailsEveryMailWithTheSessionsText)
{
    const base::test::ClosedPort stopped;
    profil(stopped.address());
    gADRMailFrm->AddDestination("anna@kunde.test", "Anna Huber");
    gADRMailFrm->AddDestination("karl@kunde.test", "Karl Maier");
    run([&](ADRMailFrm& f) {
        sitzung(f);
        f.Im(0).setText("Brief");
        ui.answerMsgBox(forms::vbOK, res(27625).substr(0, 20));
        ui.click(f.cmd(1));
        EXPECT_EQ(f.lblNumSentMails.Caption(), "0");
        EXPECT_EQ(f.lblNumSendFailures.Caption(), "2");
        EXPECT_EQ(f.Frm(3).Caption(), res(27525) + " - " + res(1350));
    });
    // No server check for the session: both letters were merged.
    EXPECT_EQ(letters.size(), 2u);
    EXPECT_EQ(storedCount(), 0);
    const std::vector<std::string> log = bericht();
    EXPECT_EQ(zaehle(log, res(27780, {"Anna Huber", "anna@kunde.test", res(27855)})), 1);
    EXPECT_EQ(zaehle(log, res(27780, {"Karl Maier", "karl@kunde.test", res(27855)})), 1);
}

TEST_F(MailFrmSitzung, WithoutAProfileTheLogOnDialogIsAskedOncePerRun)
{
    // Cancelled, or answered with the local folder (a profile without a
    // mail server): either way no mail can go out.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "local folder" : "cancelled");
        registry::deleteValue(registry::Hive::CurrentUser, kProfile, "DefaultProfile");
        prepare();
        letters.clear();
        gADRMailFrm->AddDestination("anna@kunde.test", "Anna Huber");
        gADRMailFrm->AddDestination("karl@kunde.test", "Karl Maier");
        int gefragt = 0;
        run([&](ADRMailFrm& f) {
            sitzung(f);
            f.Im(0).setText("Brief");
            ui.onShow<BIB_CDOAnmeldenFrm>("BIB_CDOAnmeldenFrm", [&](BIB_CDOAnmeldenFrm& d) {
                ++gefragt;
                EXPECT_EQ(d.txt(0).Text(), "");
                ui.click(d.Cmd(ok ? 0 : 1));
            });
            ui.answerMsgBox(forms::vbOK, res(27625).substr(0, 20));
            ui.click(f.cmd(1));
            EXPECT_EQ(f.lblNumSendFailures.Caption(), "2");
        });
        EXPECT_EQ(gefragt, 1);
        EXPECT_FALSE(address::gCDOSession);
        EXPECT_EQ(storedCount(), 0);
        EXPECT_EQ(zaehle(bericht(), res(27855)), 2);
        // Only a log-on that succeeded leaves its profile behind.
        EXPECT_EQ(address::CDO_GetDefaultProfile(), ok ? "Standard" : "");
    }
}

TEST_F(MailFrmSitzung, TestMailGoesThroughTheSessionWithTheFirstLetterAsBody)
{
    auto peer = smtp();
    profil("127.0.0.1:" + std::to_string(peer->port));
    gADRMailFrm->AddDestination("anna@kunde.test", "Anna Huber");
    gADRMailFrm->AddDestination("karl@kunde.test", "Karl Maier");
    run([&](ADRMailFrm& f) {
        sitzung(f);
        probeSenden(f);
    });
    probeErhalten();
}

}  // namespace
