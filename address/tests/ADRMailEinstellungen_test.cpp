// The serial e-mail settings in a temporary registry, with the passwords in
// gnome-keyring's Secret Service on a private session bus; and without one.
#include "address/ADRMailEinstellungen.h"

#include "core/RegAccess.h"
#include "core/ScrambleText.h"
#include "platform/base/testing/SecretServiceSession.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/secret/Secret.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Google Test builds a new fixture object for each test, so the folder, and with it the registry
// and the file store, starts out new every time. The session comes from shared() instead, and
// TearDown itself deletes no keyring entries.
class MailEinstellungen : public ::testing::Test {
protected:
    base::test::TempFolder tmp;
    const std::string tag = "SB";
    base::test::SecretServiceSession& service = base::test::SecretServiceSession::shared();
    void SetUp() override
    {
        ::setenv("CUSTRA_REGISTRY_DIR", (tmp.path() + "/reg").c_str(), 1);
        ::setenv("CUSTRA_SECRET_DIR", (tmp.path() + "/secrets").c_str(), 1);
        core::SetSettingsRoots();
        // A fatal failure here skips the test body, but TearDown still runs and takes the
        // variables set above away again.
        ASSERT_TRUE(service.available()) << "no Secret Service came up";
        // TearDown removes the bus address after every test, so the shared session has to be
        // activated anew for the next one.
        service.activate();
        ASSERT_TRUE(ADRMail_KennwortSpeicherbar());
    }
    void TearDown() override
    {
        secret::disconnectService();
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::unsetenv("CUSTRA_REGISTRY_DIR");
        ::unsetenv("CUSTRA_SECRET_DIR");
    }
    // Files the fallback store of other passwords holds.
    std::size_t secretFiles() const
    {
        std::size_t n = 0;
        // With an error code, a folder that does not exist yet gives an empty range and the count
        // stays 0; the overload without it would throw.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(tmp.path() + "/secrets", ec))
            n += e.is_regular_file();
        return n;
    }
    std::string key() const { return core::Forms + "\\ADRMailFrm" + tag; }
    std::string value(const std::string& name) const
    {
        const base::Variant v = core::Reg_GetValue(core::HKEY_CURRENT_USER, key(), name, base::Variant("<none>"));
        return base::CStr(v);
    }
    // Every byte the registry stand-in keeps on disk.
    std::string registryBytes() const
    {
        // The walk takes no error code, so it throws if the registry folder does not exist; call
        // this after something has been written.
        std::string all;
        for (const auto& e : std::filesystem::recursive_directory_iterator(tmp.path() + "/reg"))
            if (e.is_regular_file())
                all += base::test::readFile(e.path().string());
        return all;
    }
};

// A stored number counts only if it lies in 0 to 2 and that engine is offered; otherwise the
// lowest offered index wins. So "2" with the third engine missing gives 0, not the neighbouring 1,
// and "3" with only engines 1 and 2 offered gives 1.
TEST_F(MailEinstellungen, EngineFallsBackToTheFirstOfferedOne)
{
    const struct {
        const char* stored;  // nullptr: no value
        std::array<bool, 3> offered;
        int engine;
    } cases[] = {
        {nullptr, {true, true, true}, 0},   // first start
        {nullptr, {false, true, true}, 1},
        {"2", {true, true, true}, 2},
        {"2", {true, true, false}, 0},
        {"0", {false, true, true}, 1},       // engine 0 no longer offered
        {"1", {true, true, true}, 1},
        {"x", {true, true, true}, 0},        // not a number reads as 0
        {"x", {false, false, true}, 2},
        {"3", {false, true, true}, 1},
        {"-1", {true, true, true}, 0},
        {"1", {false, false, false}, -1},    // nothing offered: none selected
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // All rows share one key, so each must overwrite what the row before left; a nullptr row
        // does so with an empty string.
        core::Reg_SetValue(core::HKEY_CURRENT_USER, key(), "Engine", base::Variant(c.stored ? c.stored : ""));
        EXPECT_EQ(c.engine, ADRMail_LadeEinstellungen(tag, c.offered).Engine);
    }
}

TEST_F(MailEinstellungen, FirstStartGivesEmptyDefaults)
{
    const ADRMailEinstellungen s = ADRMail_LadeEinstellungen(tag, {true, true, true});
    EXPECT_EQ("", s.TestAddress);
    EXPECT_EQ("", s.SMTPServer);
    EXPECT_FALSE(s.Authentication);
    EXPECT_EQ(0, s.AuthMode);
    EXPECT_EQ("", s.SmtpUser);
    EXPECT_FALSE(s.SaveSmtpPassword);
    EXPECT_EQ("", s.SmtpPassword);
    EXPECT_EQ("", s.PopPassword);
}

TEST_F(MailEinstellungen, SavedPasswordsLiveInTheSecretStoreNeverInTheRegistry)
{
    ADRMailEinstellungen s;
    s.TestAddress = "test@bau.test";
    s.SMTPServer = "smtps://mail.bau.test";
    s.Engine = 1;
    s.Authentication = true;
    s.AuthMode = 1;
    s.SmtpUser = "anna";
    s.Pop3Server = "pop.bau.test";
    s.PopUser = "anna.pop";
    // A password is kept only while its own flag is set, so both flags are needed for the lookups
    // below.
    s.SaveSmtpPassword = true;
    s.SavePopPassword = true;
    s.SmtpPassword = "Smtp-Geheim7";
    s.PopPassword = "Pop-Geheim8";
    ADRMail_SpeichereEinstellungen(tag, s);

    EXPECT_EQ("1", value("Engine"));
    EXPECT_EQ("1", value("Authentication"));
    EXPECT_EQ("1", value("AuthenticationMode"));
    EXPECT_EQ("1", value("SaveSmtpPassword"));
    EXPECT_EQ("<none>", value("SmtpPassword"));
    EXPECT_EQ("<none>", value("PopPassword"));
    EXPECT_EQ(secret::lookupPassword(ADRMail_KennwortEintrag(tag, "SmtpPassword")), "Smtp-Geheim7");
    EXPECT_EQ(secret::lookupPassword(ADRMail_KennwortEintrag(tag, "PopPassword")), "Pop-Geheim8");
    // Another program of the desktop finds it in the keyring; no file holds it.
    EXPECT_EQ(base::test::SecretServiceSession::lookup(ADRMail_KennwortEintrag(tag, "SmtpPassword")), "Smtp-Geheim7");
    // Zero files shows that the passwords went to the service and not to the fallback store.
    EXPECT_EQ(secretFiles(), 0u);
    // ScrambleText changes its argument in place. The result is searched for as well, since a
    // scrambled password in the registry would escape the search for the plain text.
    std::string scrambled = "Smtp-Geheim7";
    core::ScrambleText(scrambled);
    const std::string bytes = registryBytes();
    EXPECT_EQ(std::string::npos, bytes.find("Smtp-Geheim7"));
    EXPECT_EQ(std::string::npos, bytes.find("Pop-Geheim8"));
    EXPECT_EQ(std::string::npos, bytes.find(scrambled));

    // Engine 1 is among those offered, so the saved choice comes back instead of a fallback.
    const ADRMailEinstellungen back = ADRMail_LadeEinstellungen(tag, {true, true, true});
    EXPECT_EQ("test@bau.test", back.TestAddress);
    EXPECT_EQ("smtps://mail.bau.test", back.SMTPServer);
    EXPECT_EQ(1, back.Engine);
    EXPECT_TRUE(back.Authentication);
    EXPECT_EQ(1, back.AuthMode);
    EXPECT_EQ("anna", back.SmtpUser);
    EXPECT_EQ("pop.bau.test", back.Pop3Server);
    EXPECT_EQ("anna.pop", back.PopUser);
    EXPECT_TRUE(back.SaveSmtpPassword);
    EXPECT_TRUE(back.SavePopPassword);
    EXPECT_EQ("Smtp-Geheim7", back.SmtpPassword);
    EXPECT_EQ("Pop-Geheim8", back.PopPassword);
}

TEST_F(MailEinstellungen, ClearingTheSaveFlagRemovesThePassword)
{
    ADRMailEinstellungen s;
    s.SaveSmtpPassword = true;
    s.SmtpPassword = "Smtp-Geheim7";
    s.SavePopPassword = true;
    s.PopPassword = "Pop-Geheim8";
    ADRMail_SpeichereEinstellungen(tag, s);
    // The password text stays in the struct, so only the cleared flag can cause the removal.
    s.SaveSmtpPassword = false;
    ADRMail_SpeichereEinstellungen(tag, s);
    // The two lookups report a missing entry differently: nullopt here, an empty string from the
    // session's own lookup.
    EXPECT_EQ(secret::lookupPassword(ADRMail_KennwortEintrag(tag, "SmtpPassword")), std::nullopt);
    EXPECT_EQ(base::test::SecretServiceSession::lookup(ADRMail_KennwortEintrag(tag, "SmtpPassword")), "");
    const ADRMailEinstellungen back = ADRMail_LadeEinstellungen(tag, {true, true, true});
    EXPECT_FALSE(back.SaveSmtpPassword);
    EXPECT_EQ("", back.SmtpPassword);
    EXPECT_EQ("Pop-Geheim8", back.PopPassword);  // the other flag is still set
}

TEST_F(MailEinstellungen, ScrambledPasswordOfAnEarlierVersionMovesIntoTheSecretStore)
{
    std::string old = "Alt-Kennwort";
    core::ScrambleText(old);
    core::Reg_SetValue(core::HKEY_CURRENT_USER, key(), "SmtpPassword", base::Variant(old));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, key(), "SaveSmtpPassword", base::Variant("1"));

    // Loading also writes here: it unscrambles the registry value, stores the password in the
    // secret store and deletes the value.
    const ADRMailEinstellungen s = ADRMail_LadeEinstellungen(tag, {true, true, true});
    EXPECT_EQ("Alt-Kennwort", s.SmtpPassword);
    EXPECT_EQ("<none>", value("SmtpPassword"));
    EXPECT_EQ(secret::lookupPassword(ADRMail_KennwortEintrag(tag, "SmtpPassword")), "Alt-Kennwort");
    // The registry value is gone by now, so this second load can get the password only from the
    // secret store.
    EXPECT_EQ("Alt-Kennwort", ADRMail_LadeEinstellungen(tag, {true, true, true}).SmtpPassword);
}

TEST_F(MailEinstellungen, WithoutASecretServiceNoPasswordIsKept)
{
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // SetUp has already had a yes to this question, so the answer must follow the environment at
    // the time of the call and not be remembered.
    EXPECT_FALSE(ADRMail_KennwortSpeicherbar());
    ADRMailEinstellungen s;
    s.SaveSmtpPassword = true;
    s.SmtpPassword = "Smtp-Geheim7";
    // The flag is set and the password filled, yet the save has to drop the password without
    // falling back to a file or the registry.
    ADRMail_SpeichereEinstellungen(tag, s);
    EXPECT_EQ(secretFiles(), 0u);
    EXPECT_EQ("<none>", value("SmtpPassword"));
    EXPECT_EQ(std::string::npos, registryBytes().find("Smtp-Geheim7"));
    EXPECT_EQ("", ADRMail_LadeEinstellungen(tag, {true, true, true}).SmtpPassword);
    // Other callers keep their owner-only file.
    EXPECT_TRUE(secret::storePassword("andere", "x"));
    // The count of one also proves that secretFiles() looks in the right folder, which gives the
    // zero above its meaning.
    EXPECT_EQ(secretFiles(), 1u);
}

}  // namespace
