// Signatures made by the minisign tool itself, checked by our reader.
#include "platform/sign/Minisign.h"

#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sign {
namespace {

// Needs the minisign tool on the PATH. Keys, payloads and signatures all lie in the test's own
// temporary folder.
class Minisign : public ::testing::Test {
protected:
    base::test::TempFolder tmp;
    std::string dir() const { return tmp.path(); }

    // -W makes a key without a password, so the tool does not stop to ask for one. A failed ASSERT
    // here leaves only this helper, not the test that called it.
    void makeKey(const std::string& name)
    {
        const std::string cmd = "minisign -G -W -f -p " + dir() + "/" + name + ".pub -s " + dir() + "/" + name +
                                ".key >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // The comment stands between single quotes in a shell command, so it must not contain one
    // itself. legacy adds -l, for a signature over the file instead of its hash.
    void signFile(const std::string& key, const std::string& file, const std::string& comment, bool legacy = false)
    {
        const std::string cmd = "minisign -S " + std::string(legacy ? "-l " : "") + "-s " + dir() + "/" + key +
                                ".key -m " + dir() + "/" + file + " -t '" + comment + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // False means either that a text did not parse or that the signature did not hold; an
    // EXPECT_FALSE on it does not tell which.
    bool check(const std::string& keyName, const std::string& file, const std::string& sigText)
    {
        const auto key = parsePublicKey(base::test::readFile(dir() + "/" + keyName + ".pub"));
        const auto sig = parseSignature(sigText);
        if (!key || !sig)
            return false;
        Verifier v(*key, *sig);
        const std::string bytes = base::test::readFile(dir() + "/" + file);
        // In uneven pieces, as a download arrives.
        for (std::size_t at = 0; at < bytes.size(); at += 7)
            v.update(std::string_view(bytes).substr(at, 7));
        return v.verify();
    }
};

TEST_F(Minisign, SignedFileCheckedWithTrustedComment)
{
    makeKey("a");
    // 5003 bytes make 714 pieces of 7 and a last one of 5, so a short final piece is covered too.
    base::test::writeFile(dir() + "/f.bin", std::string(5000, 'x') + "end");
    // The tabs must come back unchanged from parseSignature, as the comment is compared whole
    // below.
    signFile("a", "f.bin", "file:f.bin\ttarget:glExePf\tversion:1-0");
    const std::string sig = base::test::readFile(dir() + "/f.bin.minisig");
    EXPECT_TRUE(check("a", "f.bin", sig));
    const auto parsed = parseSignature(sig);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->prehashed);
    EXPECT_EQ(parsed->trustedComment, "file:f.bin\ttarget:glExePf\tversion:1-0");
}

TEST_F(Minisign, RefusedSignatures)
{
    makeKey("a");
    makeKey("b");
    base::test::writeFile(dir() + "/f.bin", "payload");
    signFile("a", "f.bin", "one");
    const std::string sig = base::test::readFile(dir() + "/f.bin.minisig");

    EXPECT_FALSE(check("b", "f.bin", sig)) << "another key";
    // Same length as the signed payload, with only the last letter changed.
    base::test::writeFile(dir() + "/g.bin", "payloaD");
    EXPECT_FALSE(check("a", "g.bin", sig)) << "tampered file";

    // The trusted comment swapped for another one: the global signature fails.
    std::string swapped = sig;
    // The first line also contains "trusted comment: ", inside "untrusted comment: ". Searching
    // with the "one" attached finds the third line, and the 20 characters replaced below are
    // exactly this text.
    const std::size_t at = swapped.find("trusted comment: one");
    ASSERT_NE(at, std::string::npos);
    swapped.replace(at, 20, "trusted comment: two");
    EXPECT_FALSE(check("a", "f.bin", swapped));

    // All prefixes are right, so parsing gets as far as the base64, which is far too short for the
    // 74 bytes needed.
    EXPECT_FALSE(check("a", "f.bin", "untrusted comment: x\nbm9uZQ==\ntrusted comment: x\nbm9uZQ==\n"));
    // An empty text has no lines and fails the line count.
    EXPECT_FALSE(check("a", "f.bin", ""));
}

TEST_F(Minisign, LegacySignatureOverTheFileItself)
{
    makeKey("a");
    base::test::writeFile(dir() + "/f.bin", "legacy payload");
    signFile("a", "f.bin", "legacy", true);
    const std::string sig = base::test::readFile(dir() + "/f.bin.minisig");
    const auto parsed = parseSignature(sig);
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->prehashed);
    EXPECT_TRUE(check("a", "f.bin", sig));
    // Two letters change places; sig still holds the signature of the earlier content.
    base::test::writeFile(dir() + "/f.bin", "legacy paylaod");
    EXPECT_FALSE(check("a", "f.bin", sig));
}

}  // namespace
}  // namespace sign
