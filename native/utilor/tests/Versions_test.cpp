// The version exports of Utilor: the version note in ELF files of either
// width and byte order, found through sections or segments, damaged and
// foreign files, the comparison table and the version text.
#include "native/utilor/Utilor.h"
#include "native/utilor/VersionNote.h"

#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using base::test::TempFolder;

// Writes integers in the chosen byte order.
struct Writer {
    // Set before the first put; bytes already written are not reordered.
    bool big = false;
    std::string out;
    // Writes the lowest bytes of v, at most 8. put(0x0102, 2) appends 02 01 in little-endian order
    // and 01 02 in big-endian order.
    void put(uint64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i) {
            int shift = 8 * (big ? bytes - 1 - i : i);
            out += static_cast<char>((v >> shift) & 0xFF);
        }
    }
    // Pads the whole output, not the last item, so it aligns correctly only if the note starts at
    // a multiple of 4. note() ensures this by using a new Writer each time.
    void pad4()
    {
        while (out.size() % 4)
            out += '\0';
    }
};

// One note: name (with its zero), type, descriptor words.
std::string note(bool big, const std::string& name, uint32_t type, const std::vector<uint32_t>& desc)
{
    // The name size counts the zero but not the padding. For "Custra" it is 7, padded to 8 bytes,
    // so a version note is 12 + 8 + 12 = 32 bytes. The length is a multiple of 4, which lets notes
    // be joined end to end.
    Writer w;
    w.big = big;
    w.put(name.size() + 1, 4);
    w.put(desc.size() * 4, 4);
    w.put(type, 4);
    w.out += name;
    w.out += '\0';
    w.pad4();
    for (uint32_t d : desc)
        w.put(d, 4);
    return w.out;
}

// The descriptor holds major and minor in the first word, build and revision in the second, and
// the flags that SupportsSelfRegister looks at in the third.
std::string versionNote(bool big, uint32_t ms, uint32_t ls, uint32_t flags = 0)
{
    return note(big, "Custra", 1, {ms, ls, flags});
}

// A minimal ELF file whose note blocks are sections (SHT_NOTE) or, without
// section headers, segments (PT_NOTE).
struct Elf {
    // The cases fill this struct by position: width, byte order, segments, blocks. Changing the
    // order of the members would silently change their meaning there.
    bool wide = true;
    bool big = false;
    bool segments = false;
    std::vector<std::string> blocks;

    // Lays the file out as header, blocks, table. With one 32-byte version note in a 64-bit file
    // the block lies at 64 and the table at 96; two section entries of 64 bytes end the file at
    // 224. The table comes last, so cutting the end of the file damages only the table.
    std::string bytes() const
    {
        const int headerSize = wide ? 64 : 52;
        const int entrySize = segments ? (wide ? 56 : 32) : (wide ? 64 : 40);
        std::string body;
        std::vector<std::pair<uint64_t, uint64_t>> places;
        for (const std::string& b : blocks) {
            // The offset is taken before the block is appended, so it is the block's start counted
            // from the beginning of the file.
            places.emplace_back(headerSize + body.size(), b.size());
            body += b;
        }
        const uint64_t table = headerSize + body.size();
        const uint64_t count = blocks.size() + (segments ? 0 : 1);  // sections start with the null one
        const int addr = wide ? 8 : 4;
        Writer w;
    w.big = big;
        w.out = std::string("\x7F" "ELF", 4);
        w.out += static_cast<char>(wide ? 2 : 1);
        w.out += static_cast<char>(big ? 2 : 1);
        w.out += '\1';
        // Fills the identification up to its fixed 16 bytes: 4 for the magic, 3 for width, order
        // and version, 9 zeros.
        w.out.append(9, '\0');
        w.put(3, 2);   // shared object
        w.put(62, 2);  // machine
        w.put(1, 4);
        w.put(0, addr);                     // entry
        w.put(segments ? table : 0, addr);  // phoff
        w.put(segments ? 0 : table, addr);  // shoff
        w.put(0, 4);
        w.put(headerSize, 2);
        w.put(segments ? entrySize : 0, 2);
        w.put(segments ? count : 0, 2);
        w.put(segments ? 0 : entrySize, 2);
        w.put(segments ? 0 : count, 2);
        // No string table for section names. A reader has to recognise the note sections by their
        // type.
        w.put(0, 2);
        w.out += body;
        if (!segments)
            w.out.append(entrySize, '\0');
        for (const auto& [offset, size] : places) {
            if (segments) {
                w.put(4, 4);  // PT_NOTE
                // The flags of a program header stand in different places: right after the type in
                // 64-bit files, before the alignment in 32-bit ones. Hence the two opposite
                // conditions around the common fields.
                if (wide)
                    w.put(4, 4);
                w.put(offset, addr);
                w.put(0, addr);
                w.put(0, addr);
                w.put(size, addr);
                w.put(size, addr);
                if (!wide)
                    w.put(4, 4);
                w.put(4, addr);
            } else {
                w.put(0, 4);
                w.put(7, 4);  // SHT_NOTE
                w.put(2, addr);
                w.put(0, addr);
                w.put(offset, addr);
                w.put(size, addr);
                w.put(0, 4);
                w.put(0, 4);
                w.put(4, addr);
                w.put(0, addr);
            }
        }
        return w.out;
    }
};

// Packs two 16-bit halves, so ms(4, 1) is 0x00040001. It serves for build and revision too. The
// minor half is not masked and must stay below 65536.
constexpr uint32_t ms(uint32_t major, uint32_t minor) { return major << 16 | minor; }

class VersionsTest : public ::testing::Test {
protected:
    // An existing file of that name is replaced, which lets the loops reuse one name. Files that
    // are compared with each other need different names.
    std::string file(const std::string& name, const std::string& bytes)
    {
        std::string p = tmp / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    TempFolder tmp{"utilorversion"};
};

TEST_F(VersionsTest, GetFileVersionReadsTheNoteOfEveryElfKind)
{
    // A foreign note that must be passed over. Placed before ours in the same section, it makes
    // the reader advance by the padded sizes, here 12 + 4 + 16 = 32 bytes.
    const std::string gnu = note(false, "GNU", 3, {0x11111111, 0x22222222, 0x33333333, 0x44444444});
    struct Case {
        const char* what;
        Elf elf;
    } cases[] = {
        {"64-bit little-endian section", {true, false, false, {versionNote(false, ms(4, 1), ms(2, 3))}}},
        {"after another note in the same section",
         {true, false, false, {gnu + versionNote(false, ms(4, 1), ms(2, 3))}}},
        {"in the second note section", {true, false, false, {gnu, versionNote(false, ms(4, 1), ms(2, 3))}}},
        {"32-bit big-endian section", {false, true, false, {versionNote(true, ms(4, 1), ms(2, 3))}}},
        {"64-bit segment", {true, false, true, {versionNote(false, ms(4, 1), ms(2, 3))}}},
        {"32-bit little-endian segment", {false, false, true, {versionNote(false, ms(4, 1), ms(2, 3))}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string p = file("a.so", c.elf.bytes());
        uint32_t hi = 0;
        uint32_t lo = 0;
        ASSERT_EQ(GetFileVersion(p.c_str(), &hi, &lo), 1);
        EXPECT_EQ(hi, ms(4, 1));
        EXPECT_EQ(lo, ms(2, 3));
    }
}

TEST_F(VersionsTest, FilesWithoutAReadableNoteHaveNoVersion)
{
    std::string whole = Elf{true, false, false, {versionNote(false, 1, 2)}}.bytes();
    // The file header says little-endian, but the note's words are big-endian. Its name size 7
    // then reads as 0x07000000, far more than the section holds.
    std::string bigNoteInLittleFile = Elf{true, false, false, {versionNote(true, 1, 2)}}.bytes();
    // A note whose descriptor size runs past its section.
    std::string overlong = versionNote(false, 1, 2);
    // Byte 4 is the low byte of the descriptor size in a little-endian note. It goes from 12 to
    // 64, while only 12 descriptor bytes follow.
    overlong[4] = '\x40';
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a text file", "Kein Programm\n"},
        {"an empty file", ""},
        {"a cut header", whole.substr(0, 30)},
        {"a cut section table", whole.substr(0, whole.size() - 10)},
        {"another owner's note", Elf{true, false, false, {note(false, "Custrb", 1, {1, 2, 0})}}.bytes()},
        {"another note type", Elf{true, false, false, {note(false, "Custra", 2, {1, 2, 0})}}.bytes()},
        {"a descriptor too short", Elf{true, false, false, {note(false, "Custra", 1, {1, 2})}}.bytes()},
        {"a note running past its section", Elf{true, false, false, {overlong}}.bytes()},
        {"a note in the other byte order", bigNoteInLittleFile},
        {"no notes at all", Elf{true, false, false, {}}.bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string p = file("b.so", c.bytes);
        // Starting values other than 0 show that a failed call leaves both outputs as they were.
        uint32_t hi = 7;
        uint32_t lo = 7;
        EXPECT_EQ(GetFileVersion(p.c_str(), &hi, &lo), 0);
        EXPECT_EQ(hi, 7u);
        EXPECT_EQ(lo, 7u);
    }
    uint32_t hi = 0;
    uint32_t lo = 0;
    EXPECT_EQ(GetFileVersion((tmp / "fehlt.so").c_str(), &hi, &lo), 0);
    EXPECT_EQ(GetFileVersion(nullptr, &hi, &lo), 0);
    EXPECT_EQ(GetFileVersion(tmp.path().c_str(), &hi, &lo), 0);  // a folder
}

// Ties the note in the built library to the version numbers of the build: major and minor in the
// high word, build and revision in the low one.
TEST_F(VersionsTest, OurBuiltLibraryCarriesTheProjectVersion)
{
    uint32_t hi = 0;
    uint32_t lo = 0;
    ASSERT_EQ(GetFileVersion(UTILOR_LIBRARY, &hi, &lo), 1);
    EXPECT_EQ(hi, ms(UTILOR_VERSION_MAJOR, UTILOR_VERSION_MINOR));
    EXPECT_EQ(lo, ms(UTILOR_VERSION_BUILD, UTILOR_VERSION_REVISION));
    // A system library has no version of ours.
    EXPECT_EQ(GetFileVersion("/bin/sh", &hi, &lo), 0);
}

TEST_F(VersionsTest, CompareFileVersionTable)
{
    auto with = [&](const std::string& name, uint32_t hi, uint32_t lo) {
        return file(name, Elf{true, false, false, {versionNote(false, hi, lo)}}.bytes());
    };
    const std::string v4012 = with("v4012.so", ms(4, 0), ms(0, 12));
    const std::string v4012b = with("v4012b.so", ms(4, 0), ms(0, 12));
    const std::string v4013 = with("v4013.so", ms(4, 0), ms(0, 13));
    const std::string v5 = with("v5.so", ms(5, 0), 0);
    // The revision's high bit: versions compare unsigned.
    const std::string vHigh = with("vhigh.so", ms(4, 0), 0x8000FFFFu);
    const std::string none = file("none.txt", "Text");
    const std::string missing = tmp / "fehlt.so";
    // The members are references, so the strings must be named variables that outlive the table,
    // as they are here.
    struct Case {
        const std::string& first;
        const std::string& second;
        int16_t result;
    } cases[] = {
        {v4012, v4012b, 0}, {v4012, v4013, -1}, {v4013, v4012, 1},  {v5, v4013, 1},
        {v4013, v5, -1},    {vHigh, v4013, 1},  {none, v4012, 0},    {missing, v4012, 0},
        {v4012, none, 1},   {v4012, missing, 1}, {missing, missing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " / " + c.second);
        EXPECT_EQ(CompareFileVersion(c.first.c_str(), c.second.c_str()), c.result);
    }
    EXPECT_EQ(CompareFileVersion(nullptr, v4012.c_str()), 0);
}

TEST_F(VersionsTest, GetFileVersionStringNeedsRoomForTheTextAndItsZero)
{
    const std::string p = file("v.so", Elf{true, false, false, {versionNote(false, ms(4, 10), ms(0, 12))}}.bytes());
    const std::string text = "4.10.0.12";  // 9 characters
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    // Nine characters need ten bytes. With a length of 9 the call fails and fills those 9 bytes
    // with zeros, so the caller finds an empty string and not half a version.
    EXPECT_EQ(GetFileVersionString(p.c_str(), buf, static_cast<int16_t>(text.size())), 0);
    EXPECT_EQ(std::string(buf, text.size()), std::string(text.size(), '\0'));  // cleared
    EXPECT_EQ(buf[text.size()], 'x');                                           // only length bytes
    std::memset(buf, 'x', sizeof buf);
    ASSERT_EQ(GetFileVersionString(p.c_str(), buf, static_cast<int16_t>(text.size() + 1)), 1);
    EXPECT_STREQ(buf, text.c_str());
    std::memset(buf, 'x', sizeof buf);
    // The version is looked up before the buffer is cleared, so this failure differs from the one
    // above: the old contents remain.
    EXPECT_EQ(GetFileVersionString((tmp / "fehlt").c_str(), buf, 16), 0);
    EXPECT_EQ(buf[0], 'x');  // no version: the buffer untouched
}

// The two files differ only in the third descriptor word. The built library has a readable note
// without the flag and gives 0, the same answer as a missing file or a null path.
TEST_F(VersionsTest, SupportsSelfRegisterFollowsTheNotesFlag)
{
    const std::string self = file("self.so", Elf{true, false, false, {versionNote(false, 1, 0, CUSTRA_SELF_REGISTER)}}.bytes());
    const std::string plain = file("plain.so", Elf{true, false, false, {versionNote(false, 1, 0, 0)}}.bytes());
    EXPECT_EQ(SupportsSelfRegister(self.c_str()), 1);
    EXPECT_EQ(SupportsSelfRegister(plain.c_str()), 0);
    EXPECT_EQ(SupportsSelfRegister(UTILOR_LIBRARY), 0);
    EXPECT_EQ(SupportsSelfRegister((tmp / "fehlt").c_str()), 0);
    EXPECT_EQ(SupportsSelfRegister(nullptr), 0);
}

} // namespace
