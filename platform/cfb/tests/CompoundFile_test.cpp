// Compound files: nested storages and streams round trip in every sector
// kind (mini stream, big sectors, DIFAT past 6.8 MB), damaged containers
// are refused with an error naming the file, and a failing save keeps the
// old file.
#include "platform/cfb/CompoundFile.h"

#include "platform/base/Error.h"
#include "platform/base/SystemLibrary.h"
#include "platform/base/testing/ErrorNumber.h"
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using base::test::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// Builds containers with CompoundWriter, reads them back with CompoundReader and compares
// contents, error numbers and error contexts. pattern() gives the same bytes for the same size and
// seed, so a test computes the expected data again instead of keeping it. The damage test patches
// single header, FAT and directory fields of a good container through putLe32(). The SaveFailure
// tests work on a real folder and check what writeFileReplacing() leaves there.
Bytes pattern(std::size_t n, unsigned seed) {
    Bytes b(n);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& v : b) {
        x = x * 1103515245u + 12345u;
        v = static_cast<std::uint8_t>(x >> 16);
    }
    return b;
}

Bytes readAll(const cfb::CompoundReader& r, std::string_view path) {
    return r.openStream(path).readAll(1u << 30);
}

// The top byte is widened before its shift, because promoted to int a byte of 0x80 or more would
// reach the sign bit. The caller makes sure that at + 3 lies within b.
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
// Overwrites four bytes in place, lowest first: 0x00FFFFF0 is stored as F0 FF FF 00.
void putLe32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Whether libgsf and GObject were in the process before main(): a program
// that links compound files must not load them at its start.
const bool gsfLoadedAtStart = base::SystemLibrary::isLoaded("libgsf-1.so.114");
const bool gobjectLoadedAtStart = base::SystemLibrary::isLoaded("libgobject-2.0.so.0");

// The two flags are filled during static initialisation, so the result does not depend on which
// tests ran earlier in the process.
TEST(CompoundLibrary, LibgsfAndGObjectAreLoadedByTheFirstCompoundFileNotAtTheProgramsStart) {
    EXPECT_FALSE(gsfLoadedAtStart);
    EXPECT_FALSE(gobjectLoadedAtStart);
    cfb::CompoundWriter w;
    w.addStream("Daten", pattern(300, 3));
    const Bytes file = w.finish();
    cfb::CompoundReader r(file, "erste.xls");
    EXPECT_EQ(readAll(r, "Daten"), pattern(300, 3));
    EXPECT_TRUE(base::SystemLibrary::isLoaded("libgsf-1.so.114"));
    EXPECT_TRUE(base::SystemLibrary::isLoaded("libgobject-2.0.so.0"));
}

TEST(CompoundFile, StreamsOfEverySizeRoundTripInNestedStorages) {
    // 4095 bytes and less go to the mini stream, 4096 and more to big sectors.
    const std::size_t sizes[] = {0, 1, 63, 64, 4095, 4096, 4097, 70000};
    cfb::CompoundWriter w;
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        w.addStream("Outer/Inner/s" + std::to_string(i), pattern(sizes[i], static_cast<unsigned>(i)));
    w.addStream("Workbook", pattern(5000, 99));
    w.addStream("\x05SummaryInformation", pattern(200, 7));
    Bytes file = w.finish();

    cfb::CompoundReader r(file, "mem.xls");
    EXPECT_TRUE(r.hasStream("workbook"));  // names ignore letter case
    EXPECT_TRUE(r.hasStorage("outer/INNER"));
    // Outer exists, but as a storage, and hasStream() answers for streams only.
    EXPECT_FALSE(r.hasStream("Outer"));
    EXPECT_FALSE(r.hasStream("Missing"));
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        SCOPED_TRACE(sizes[i]);
        std::string path = "Outer/Inner/s" + std::to_string(i);
        cfb::CompoundStream s = r.openStream(path);
        EXPECT_EQ(s.size(), sizes[i]);
        EXPECT_EQ(readAll(r, path), pattern(sizes[i], static_cast<unsigned>(i)));
    }
    EXPECT_EQ(readAll(r, "\x05SummaryInformation"), pattern(200, 7));
    auto names = r.children();
    // Outer, Workbook and the summary stream: children() lists one level, not the streams below
    // Outer/Inner.
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(r.children("Outer/Inner").size(), std::size(sizes));
    // A piece read in the middle, and past the end.
    cfb::CompoundStream s = r.openStream("Workbook");
    std::uint8_t piece[10];
    // Workbook has 5000 bytes, so 5 of the 10 asked for are left at 4995. A start past the end
    // gives 0 bytes, not an error.
    EXPECT_EQ(s.read(4995, piece), 5u);
    EXPECT_EQ(s.read(6000, piece), 0u);
}

TEST(CompoundFile, FileOverSixPointEightMegabytesUsesDifatSectors) {
    TempFolder tmp;
    // A FAT sector of 512 bytes describes 128 sectors, so the 109 that the header can list cover
    // 109 * 128 * 512 = 7,143,424 bytes. This stream alone takes 14,649 sectors and with them at
    // least 115 FAT sectors.
    Bytes big = pattern(7'500'000, 3);
    cfb::CompoundWriter w;
    w.addStream("Workbook", big);
    w.addStream("Small", pattern(100, 4));
    Bytes file = w.finish();
    ASSERT_GT(file.size(), 7'000'000u);
    // Header: 109 FAT sector numbers fit in it; more need DIFAT sectors,
    // whose count stands at offset 0x48.
    EXPECT_GT(le32(file, 0x2C), 109u);
    EXPECT_GE(le32(file, 0x48), 1u);
    cfb::writeFileReplacing(tmp / "big.xls", file);
    cfb::CompoundReader r(tmp / "big.xls");
    EXPECT_EQ(readAll(r, "Workbook"), big);
    EXPECT_EQ(readAll(r, "Small"), pattern(100, 4));
}

TEST(CompoundFile, WriterRefusesBadPathsAndSecondFinish) {
    cfb::CompoundWriter w;
    w.addStream("A", pattern(3, 1));
    // Names that differ only in letter case count as the same entry.
    EXPECT_EQ(base::test::errorNumberOf([&] { w.addStream("a", pattern(3, 1)); }), 5);
    EXPECT_EQ(base::test::errorNumberOf([&] { w.addStream("", pattern(3, 1)); }), 5);
    // A directory entry has room for 32 UTF-16 units including the closing zero, so 31 characters
    // is the longest name.
    EXPECT_EQ(base::test::errorNumberOf([&] { w.addStream(std::string(32, 'x'), pattern(3, 1)); }), 5);
    EXPECT_EQ(base::test::errorNumberOf([&] { w.addStream("A/B", pattern(3, 1)); }), 5);  // A is a stream
    // Succeeds after four refused streams, so a refusal leaves the writer usable. Only finish()
    // ends its use; bytes() may be called repeatedly.
    w.finish();
    EXPECT_EQ(base::test::errorNumberOf([&] { w.finish(); }), 5);
}

TEST(CompoundFile, EmptyStoragesSurviveTheRoundTripAndAnEditedCopyKeepsTheRest) {
    cfb::CompoundWriter w;
    // Creates the parent Kopf along the way; the next call adds to that same storage.
    w.addStorage("Kopf/Variablen");
    w.addStorage("Kopf/Berechtigungen");
    w.addStream("Kopf/Kopfdaten", {});
    w.addStream("Kopf/Kopfhoehe", pattern(6, 1));
    w.addStream("Andere/Daten", pattern(5000, 2));
    EXPECT_EQ(base::test::errorNumberOf([&] { w.addStorage("kopf/variablen"); }), 5);
    // Storages and streams share one set of names within their parent, so a stream's name is taken
    // for a storage too.
    EXPECT_EQ(base::test::errorNumberOf([&] { w.addStorage("Kopf/Kopfhoehe"); }), 5);
    const Bytes file = w.bytes();
    // bytes() leaves the writer usable.
    w.addStream("Spaeter", pattern(1, 3));

    cfb::CompoundReader r(file, "mem.dkf");
    EXPECT_TRUE(r.hasStorage("Kopf/Variablen"));
    EXPECT_TRUE(r.children("Kopf/Variablen").empty());
    // The container was laid out before Spaeter was added, and later changes to the writer do not
    // reach it.
    EXPECT_FALSE(r.hasStream("Spaeter"));

    cfb::CompoundWriter edit(r, 1u << 20);
    EXPECT_TRUE(edit.hasStorage("Kopf/Berechtigungen"));
    EXPECT_TRUE(edit.hasStream("Kopf/Kopfdaten"));
    EXPECT_EQ(edit.streamData("Andere/Daten"), pattern(5000, 2));
    EXPECT_EQ(edit.streamData("Kopf/Kopfhoehe"), pattern(6, 1));
    // Kopf is a storage and has no data; the next line asks the reverse, the entries of a stream.
    EXPECT_EQ(base::test::errorNumberOf([&] { (void)edit.streamData("Kopf"); }), 5);
    EXPECT_EQ(base::test::errorNumberOf([&] { (void)edit.entries("Kopf/Kopfdaten"); }), 5);
    // A stream over the copy's limit is refused.
    EXPECT_EQ(base::test::errorNumberOf([&] { cfb::CompoundWriter big(r, 4999); }), 7);
}

TEST(CompoundFile, RemoveAndRenameEditTheTreeInPlace) {
    cfb::CompoundWriter w;
    w.addStream("Standard_01/Kopfdaten", pattern(10, 1));
    w.addStream("Standard_01/Variablen/<Titel1>", pattern(4, 2));
    w.addStream("Standard_02/Kopfdaten", pattern(20, 3));
    w.addStream("Standard_03/Kopfdaten", pattern(30, 4));

    struct RenameCase {
        const char* path;
        std::string newName;
        int error;
    } const refused[] = {{"Standard_09", "X", 5},        {"Standard_01", "standard_02", 5},
                         {"Standard_01", "", 5},         {"Standard_01", std::string(32, 'n'), 5},
                         {"Standard_01", "a/b", 5},      {"", "Wurzel", 5}};
    // The cases are a missing entry, a sibling's name in other letter case, an empty name, 32
    // characters, a name with a slash, and the root itself. They run before the real renames,
    // which then find Standard_01 still under its old name.
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.path) + " -> " + c.newName);
        EXPECT_EQ(base::test::errorNumberOf([&] { w.renameEntry(c.path, c.newName); }), c.error);
    }
    // Renaming to the same name in another letter case is allowed.
    w.renameEntry("Standard_01", "STANDARD_01");
    w.renameEntry("STANDARD_01", "Formular");
    // Removes the storage together with the stream inside it. The second attempt finds nothing and
    // returns false instead of throwing.
    EXPECT_TRUE(w.removeEntry("standard_02"));
    EXPECT_FALSE(w.removeEntry("Standard_02"));
    EXPECT_FALSE(w.removeEntry(""));
    // Kopfdaten is a stream, so the path leads nowhere and the answer is again false.
    EXPECT_FALSE(w.removeEntry("Formular/Kopfdaten/x"));
    // Takes the last entry out of Variablen; the storage itself stays behind empty, as checked at
    // the end.
    EXPECT_TRUE(w.removeEntry("Formular/Variablen/<Titel1>"));

    const Bytes fertig = w.finish();
    cfb::CompoundReader r(fertig, "mem.dkf");
    auto names = r.children();
    // Sorted so that the comparison does not depend on the order in which children() lists the
    // entries.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Formular", "Standard_03"}));
    EXPECT_EQ(readAll(r, "Formular/Kopfdaten"), pattern(10, 1));
    EXPECT_TRUE(r.hasStorage("Formular/Variablen"));
    EXPECT_TRUE(r.children("Formular/Variablen").empty());
}

// The error of opening bytes as a container, with its context.
std::string openError(const Bytes& bytes) {
    // Opening need not touch a stream's sector chain, so the streams at the root are read as well;
    // without that, damage to the Workbook chain could go unnoticed. Exceptions of other types
    // pass through and fail the test.
    try {
        cfb::CompoundReader r(bytes, "damaged.xls");
        for (const std::string& name : r.children()) {
            if (r.hasStream(name)) r.openStream(name).readAll(1u << 26);
        }
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), cfb::DamagedFileError);
        return e.context();
    }
    // Nothing was reported. The caller then searches an empty context for the file name and fails,
    // so accepted damage shows up as an error.
    return {};
}

TEST(CompoundFile, DamagedContainersAreRefusedNamingTheFile) {
    cfb::CompoundWriter w;
    // With 20000 bytes the stream lies in big sectors, so its chain stands in the FAT. The whole
    // file needs fewer than 128 sectors, so the first FAT sector holds the entries of all of them.
    w.addStream("Workbook", pattern(20000, 5));
    const Bytes good = w.finish();
    // Header field 0x30 names the first directory sector and 0x4C the first FAT sector. Sector n
    // starts at 512 + 512 * n, behind the header, and its FAT entry lies 4 * n bytes into the FAT.
    // Directory entries take 128 bytes: the root comes first, then Workbook, with the child at
    // 0x4C, the start sector at 0x74 and the size at 0x78.
    const std::uint32_t dirStart = le32(good, 0x30);
    const std::uint32_t firstFat = le32(good, 0x4C);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"no signature", [](Bytes& b) { b[0] = 0; }},
        {"cut after the header", [](Bytes& b) { b.resize(512); }},
        {"empty", [](Bytes& b) { b.clear(); }},
        {"directory beyond the file", [](Bytes& b) { putLe32(b, 0x30, 0x00FFFFF0); }},
        {"FAT sector beyond the file", [](Bytes& b) { putLe32(b, 0x4C, 0x00FFFFF0); }},
        {"directory chain loops on itself",
         [&](Bytes& b) { putLe32(b, 512 + 512 * firstFat + 4 * dirStart, dirStart); }},
        {"stream chain loops",
         [&](Bytes& b) {
             // The Workbook stream's first sector points back at itself.
             std::uint32_t first = le32(b, 512 + 512 * dirStart + 128 + 0x74);
             putLe32(b, 512 + 512 * firstFat + 4 * first, first);
         }},
        {"stream beyond its chain",
         [&](Bytes& b) { putLe32(b, 512 + 512 * dirStart + 128 + 0x78, 0x7FFFFFF0); }},
        {"directory child cycle",
         [&](Bytes& b) { putLe32(b, 512 + 512 * dirStart + 0x4C, 0); }},  // root's child is the root
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so that one fault cannot hide behind an earlier one.
        Bytes bad = good;
        c.damage(bad);
        std::string context = openError(bad);
        EXPECT_NE(context.find("damaged.xls"), std::string::npos) << context;
    }
}

TEST(CompoundFile, MissingFileAndFolderGiveRuntimeErrors) {
    TempFolder tmp;
    EXPECT_EQ(base::test::errorNumberOf([&] { cfb::CompoundReader r(tmp / "none.xls"); }), 53);
    EXPECT_EQ(base::test::errorNumberOf([&] { cfb::CompoundReader r(tmp.path()); }), 75);
    // The signature query answers false for a missing file, where opening a reader throws 53.
    EXPECT_FALSE(cfb::hasCompoundSignature(tmp / "none.xls"));
}

class SaveFailure : public ::testing::Test {
protected:
    void SetUp() override {
        target = tmp / "plan.xls";
        base::test::writeFile(target, "old contents");
    }
    // Checks both halves of a failed save: the target's contents are untouched, and the folder
    // holds no entry besides it.
    void expectOldFileKept() {
        EXPECT_EQ(base::test::readFile(target), "old contents");
        std::size_t entries = 0;
        for (auto& e : std::filesystem::directory_iterator(tmp.path())) (void)e, ++entries;
        EXPECT_EQ(entries, 1u) << "the temporary file was left behind";
    }
    TempFolder tmp;
    std::string target;
};

TEST_F(SaveFailure, ReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
    ::chmod(tmp.path().c_str(), 0555);
    // The target itself is still writable; what the folder's mode forbids is creating a new file
    // beside it. The number is kept and compared only after the mode is restored, so that a failed
    // check cannot leave the folder locked.
    int number = base::test::errorNumberOf([&] { cfb::writeFileReplacing(target, pattern(1000, 1)); });
    ::chmod(tmp.path().c_str(), 0755);
    EXPECT_EQ(number, 75);
    expectOldFileKept();
}

TEST_F(SaveFailure, InjectedWriteErrorKeepsTheOldFile) {
    // A file-size limit makes the write fail part way (EFBIG) as a full
    // disk would.
    struct rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return EFBIG, which the save
    // can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, since a process without privileges could not raise the hard
    // one again. 4096 bytes let the save of 100000 begin but not finish.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    int number = base::test::errorNumberOf([&] { cfb::writeFileReplacing(target, pattern(100000, 1)); });
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and signal handling hold for the whole process, so both are put back before anything
    // is checked.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_NE(number, 0);
    expectOldFileKept();
}

TEST_F(SaveFailure, SuccessfulSaveReplacesAndKeepsPermissions) {
    ::chmod(target.c_str(), 0640);
    // The new contents arrive in a new file, which would have its own mode if the old one were not
    // carried over.
    cfb::writeFileReplacing(target, pattern(10, 2));
    Bytes want = pattern(10, 2);
    EXPECT_EQ(base::test::readFile(target), std::string(want.begin(), want.end()));
    struct stat st{};
    ::stat(target.c_str(), &st);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

} // namespace
