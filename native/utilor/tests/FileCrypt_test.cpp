// The file-scrambling exports of Utilor.
#include "native/utilor/Utilor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Scrambles small files in a temporary folder made for each test, restores them and compares the
// bytes on disk. CryptFile combines each byte with the repeating key by exclusive or and appends
// the mark "$#C", which IsFileCrypted looks for. EnCryptFile is the way back, whatever its name
// suggests: with 0 as third argument it writes the plain text to a copy, with 1 it restores the
// file itself, and the path to use comes back in the BSTR.
class FileCryptTest : public ::testing::Test {
protected:
    FileCryptTest()
    {
        std::string tmpl = (fs::temp_directory_path() / "utilorcrypt-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
    }
    ~FileCryptTest() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& content)
    {
        const std::string p = dir + "/" + name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    static std::string slurp(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Narrows each UTF-16 unit to one byte, which gives the right path only while it is plain
    // ASCII.
    static std::string text(BSTR s)
    {
        std::string out;
        for (uint32_t i = 0; i < SysStringLen(s); ++i)
            out += static_cast<char>(s[i]);
        return out;
    }
    std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {})); }
    std::string dir;
};

TEST_F(FileCryptTest, ScrambleMarksAndUnscrambleRestoresIntoAnOwnerOnlyCopy)
{
    const std::string f = write("kopf.dkf", "Hallo");
    EXPECT_EQ(IsFileCrypted(f.c_str()), 0);
    ASSERT_EQ(CryptFile(f.c_str(), "k"), 1);
    const std::string scrambled = slurp(f);
    // Five bytes of text and three of mark.
    ASSERT_EQ(scrambled.size(), 8u);
    EXPECT_EQ(scrambled.substr(5), "$#C");
    EXPECT_EQ(scrambled[0], static_cast<char>('H' ^ 'k')); // a one-byte key scrambles every byte with it
    EXPECT_EQ(scrambled[4], static_cast<char>('o' ^ 'k'));
    EXPECT_EQ(IsFileCrypted(f.c_str()), -1);
    EXPECT_EQ(entries(), 1u); // no temporary file left

    BSTR result = nullptr;
    ASSERT_EQ(EnCryptFile(f.c_str(), "k", 0, &result), 1);
    const std::string plain = text(result);
    EXPECT_NE(plain, f);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(fs::path(plain).filename().string().rfind("Tmp", 0), 0u);
    EXPECT_EQ(slurp(plain), "Hallo");
    EXPECT_EQ(fs::status(plain).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(slurp(f), scrambled);
    // The copy stays until the caller deletes it.
    fs::remove(plain);

    ASSERT_EQ(EnCryptFile(f.c_str(), "k", 1, &result), 1);
    EXPECT_EQ(text(result), f);
    EXPECT_EQ(slurp(f), "Hallo");
    EXPECT_EQ(entries(), 1u);
    SysFreeString(result);
}

TEST_F(FileCryptTest, LongKeyCyclesAndAWrongKeyGarbles)
{
    const std::string content = "Sicherheits- und Gesundheitsschutzplan";
    const std::string f = write("a.dkf", content);
    ASSERT_EQ(CryptFile(f.c_str(), "Schluessel"), 1);
    const std::string s = slurp(f);
    // The key has ten letters, so byte 10, an s, meets the S of the key again: 0x73 ^ 0x53 = 0x20.
    for (std::size_t i = 0; i < content.size(); ++i)
        ASSERT_EQ(s[i], static_cast<char>(content[i] ^ "Schluessel"[i % 10])) << i;
    BSTR result = nullptr;
    // A wrong key is not noticed: the call reports success, removes the mark and leaves garbled
    // text of the right length in the file.
    ASSERT_EQ(EnCryptFile(f.c_str(), "Anderer", 1, &result), 1);
    EXPECT_NE(slurp(f), content);
    EXPECT_EQ(slurp(f).size(), content.size());
    SysFreeString(result);
}

TEST_F(FileCryptTest, UnmarkedFilesAndFailures)
{
    const std::string plain = write("plain.dkf", "abcdef");
    BSTR result = nullptr;
    EXPECT_EQ(EnCryptFile(plain.c_str(), "k", 0, &result), 1);
    // Without a mark no copy is made and the file's own path comes back, so a caller must compare
    // paths before deleting the result as a temporary file.
    EXPECT_EQ(text(result), plain);
    EXPECT_EQ(slurp(plain), "abcdef");
    EXPECT_EQ(entries(), 1u);

    const std::string onlyMark = write("mark.dkf", "$#C");
    // The mark alone does not count as scrambled, as no content stands before it.
    EXPECT_EQ(IsFileCrypted(onlyMark.c_str()), 0);
    const std::string empty = write("leer.dkf", "");
    EXPECT_EQ(CryptFile(empty.c_str(), "k"), -2);
    EXPECT_EQ(EnCryptFile(empty.c_str(), "k", 0, &result), -2);
    EXPECT_EQ(entries(), 3u);
    // The codes differ by cause: -2 for an empty file, -1 for one that cannot be found, 0 for a
    // null argument or an empty key.
    EXPECT_EQ(CryptFile((dir + "/fehlt").c_str(), "k"), -1);
    EXPECT_EQ(EnCryptFile((dir + "/fehlt").c_str(), "k", 0, &result), -1);
    EXPECT_EQ(CryptFile(plain.c_str(), ""), 0);
    EXPECT_EQ(CryptFile(nullptr, "k"), 0);
    EXPECT_EQ(EnCryptFile(plain.c_str(), nullptr, 0, &result), 0);
    EXPECT_EQ(IsFileCrypted(nullptr), 0);
    SysFreeString(result);
}

} // namespace
