#include "platform/secret/Secret.h"

#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace secret {
namespace {

class SecretFile : public ::testing::Test {
protected:
    base::test::TempFolder tmp;
    std::string dir;
    void SetUp() override
    {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");  // the fallback store
        dir = tmp.path() + "/secrets";
        ::setenv("CUSTRA_SECRET_DIR", dir.c_str(), 1);
    }
    void TearDown() override { ::unsetenv("CUSTRA_SECRET_DIR"); }
};

TEST_F(SecretFile, StoredReplacedAndRemoved)
{
    EXPECT_EQ(lookupPassword("proxy"), std::nullopt);
    ASSERT_TRUE(storePassword("proxy", "geheim#1"));
    EXPECT_EQ(lookupPassword("proxy"), "geheim#1");
    ASSERT_TRUE(storePassword("proxy", ""));
    EXPECT_EQ(lookupPassword("proxy"), "");
    EXPECT_EQ(lookupPassword("other"), std::nullopt);
    EXPECT_TRUE(removePassword("proxy"));
    EXPECT_EQ(lookupPassword("proxy"), std::nullopt);
    EXPECT_TRUE(removePassword("proxy"));
}

TEST_F(SecretFile, OnlyTheOwnerCanReadIt)
{
    ASSERT_TRUE(storePassword("../../etc/x", "pw"));
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The item name cannot leave the folder: its file is named by hex digits.
    const std::string file = dir + "/2e2e2f2e2e2f6574632f78";
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A file others can read is not taken as a stored password.
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(lookupPassword("../../etc/x"), std::nullopt);
    // Nor a folder others can enter.
    ::chmod(file.c_str(), 0600);
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(lookupPassword("../../etc/x"), std::nullopt);
    EXPECT_FALSE(storePassword("y", "pw"));
}

}  // namespace
}  // namespace secret
