/*
 * Checks the settings an update client starts with: servers, proxy, folders and the proxy
 * password, as read from the registry and saved back. Each test that reads settings first writes
 * registry values, then calls readStartSettings and compares the result; the save test reads once
 * more to see what a later start would find. Registry and password store are pointed into a
 * temporary folder through environment variables, which must be set before the first registry
 * call. The last test needs neither store and only converts a connection into transfer options.
 */
#include "update/NovalinkSettings.h"

#include "platform/base/CodePage.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/registry/Registry.h"
#include "platform/secret/Secret.h"
#include "update/ClsNovalink.h"
#include "update/NovalinkStart.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace novalink {
namespace {

using registry::Hive;
using registry::Value;

class Settings : public ::testing::Test {
protected:
    base::test::TempFolder tmp;
    const std::string program = programKey("Zelm Custra", "4.00.012");
    // Runs after the members are constructed, so tmp already has its path. The final 1 replaces
    // values inherited from the caller's environment.
    void SetUp() override
    {
        ::setenv("CUSTRA_REGISTRY_DIR", (tmp.path() + "/reg").c_str(), 1);
        ::setenv("CUSTRA_SECRET_DIR", (tmp.path() + "/secrets").c_str(), 1);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    // Runs before tmp is destroyed, so the variables never name a folder that is already gone.
    void TearDown() override
    {
        ::unsetenv("CUSTRA_REGISTRY_DIR");
        ::unsetenv("CUSTRA_SECRET_DIR");
    }
    void machine(const std::string& key, const std::string& name, const Value& v)
    {
        // Called for every value, so the key usually exists already; creating it again must keep
        // the values written before.
        registry::createKey(Hive::LocalMachine, key);
        registry::setValue(Hive::LocalMachine, key, name, v);
    }
};

TEST_F(Settings, ServersFoldersAndOptions)
{
    // Slots 2 and 5 are filled and the rest are missing. The gaps are dropped, so the list has two
    // entries, in slot order.
    machine(commonKey(), "LUServer(2)", Value::string("update.zelm.at"));
    machine(commonKey(), "LUServer(5)", Value::string("https://backup"));
    // Counts from zero in the list without gaps: 1 selects the server from slot 5, not the one
    // from a slot 1.
    machine(commonKey(), "LUServerRecent", Value::string("1"));
    machine(commonKey(), "LUProxyOption", Value::string("7"));
    machine(commonKey(), "LUProxyServer", Value::string("proxy:3128"));
    machine(commonKey(), "glAdrPf", Value::string("/daten/adressen"));
    machine(commonKey(), "UserHomeFlag", Value::dword(1));
    machine(commonKey(), "glUsrHom", Value::expandString("/home/%USER%"));  // not read: counts as missing
    machine(program, "glExePf", Value::string("/opt/custra/"));
    // The user's hive needs its own key, since machine() writes to the machine's hive only.
    registry::createKey(Hive::CurrentUser, commonKey());
    registry::setValue(Hive::CurrentUser, commonKey(), "glUsrHom", Value::string("/home/anna"));

    const StartSettings s = readStartSettings(program, false, false);
    ASSERT_EQ(s.servers.size(), 2u);
    EXPECT_EQ(s.servers[0], "HTTP://UPDATE.ZELM.AT/");
    EXPECT_EQ(s.servers[1], "HTTPS://BACKUP/");
    EXPECT_EQ(s.serverIndex, 1);
    EXPECT_EQ(s.connection.option, 0);  // an unknown option counts as the system's settings
    EXPECT_EQ(s.connection.server, "proxy:3128");
    EXPECT_EQ(s.folders.at("glExePf"), "/opt/custra/");
    EXPECT_EQ(s.folders.at("glAdrPf"), "/daten/adressen/");
    EXPECT_EQ(s.folders.at("glUsrHom"), "");  // no terminal server: the machine value, which is missing
    // Without a registry value this folder falls back to a relative default, while glPrjPf below
    // stays empty.
    EXPECT_EQ(s.folders.at("glTmpPf"), "Temp/");
    EXPECT_EQ(s.folders.at("glPrjPf"), "");
    // Derived from glExePf, so a different program folder also moves the key file.
    EXPECT_EQ(s.trustedKeyFile, "/opt/custra/novalink.pub");

    // On a terminal server with per-user homes the user's value counts,
    // but never under the install service.
    EXPECT_EQ(readStartSettings(program, true, false).folders.at("glUsrHom"), "/home/anna/");
    EXPECT_EQ(readStartSettings(program, true, true).folders.at("glUsrHom"), "");
    // An empty program key leaves every program folder empty.
    EXPECT_EQ(readStartSettings("", false, false).folders.at("glExePf"), "");
}

TEST_F(Settings, SaveWritesOptionsAndMovesTheOldPasswordIntoTheStore)
{
    const std::string old = ClsNovalink().Scramble(1, "alt-pw");
    // The registry holds texts as UTF-8: the scrambled ANSI characters as they read.
    machine(commonKey(), "LUProxyPasswort", Value::string(base::fromAnsi(old)));
    machine(commonKey(), "LUProxyServer", Value::string("proxy:1"));
    StartSettings s = readStartSettings(program, false, false);
    EXPECT_EQ(s.connection.password, "alt-pw");
    // Tells the caller that the password still sits in the registry and has to be moved by a save.
    EXPECT_TRUE(s.passwordFromOldValue);

    s.connection.server.clear();
    // Zero is a real choice and must be written as "0"; only the emptied server deletes its value.
    s.connection.option = 0;
    saveConnection(s.connection);
    EXPECT_FALSE(registry::getValue(Hive::LocalMachine, commonKey(), "LUProxyServer"));  // empty: deleted
    EXPECT_FALSE(registry::getValue(Hive::LocalMachine, commonKey(), "LUProxyPasswort"));
    EXPECT_EQ(registry::getValue(Hive::LocalMachine, commonKey(), "LUProxyOption")->data, "0");
    EXPECT_EQ(secret::lookupPassword(kProxyPasswordItem), "alt-pw");
    // The old registry value is gone by now, so the password can only come from the store.
    const StartSettings again = readStartSettings(program, false, false);
    EXPECT_EQ(again.connection.password, "alt-pw");
    EXPECT_FALSE(again.passwordFromOldValue);
    EXPECT_EQ(again.connection.server, "");
}

TEST_F(Settings, TransferOptionsHandOverTheProxyOnlyForOption2)
{
    ConnectionSettings c{2, "proxy:3128", "anna", "pw"};
    http::ConnectionOptions o = transferOptions(c);
    EXPECT_EQ(o.accessType, 2);
    EXPECT_EQ(o.proxy, "proxy:3128");
    EXPECT_EQ(o.proxyPassword, "pw");
    // The proxy data in c stays filled; only the option changes, so the empty results come from
    // the option alone.
    for (int option : {0, 1}) {
        c.option = option;
        o = transferOptions(c);
        EXPECT_EQ(o.accessType, option);
        EXPECT_EQ(o.proxy, "");
        EXPECT_EQ(o.proxyPassword, "");
    }
}

}  // namespace
}  // namespace novalink
