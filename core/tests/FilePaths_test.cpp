// Path texts, folder changes, the copy with its error dialog, the tree
// listing and the shell-style file operation.
#include "core/FilePaths.h"

#include "FileServicesTestSupport.h"
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>

namespace fs = std::filesystem;
using filetest::FileTest;

TEST(PathTexts, SplitPath)
{
    // The extension is what follows the last dot of the whole path, even when that dot is in a
    // folder name: "/daten.alt/Plan" gives "alt/Plan". The base name ends at the first dot of the
    // name, so "Plan.Alt.PSG" gives "Plan".
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* base;  // "?" = left as it came
        const char* ext;
    } cases[] = {
        {"/daten/Plan.Alt.PSG", "/daten/", "Plan.Alt.PSG", "Plan", "PSG"},
        {"Datei.txt", "", "", "?", "txt"},            // bare name: no folder, no name
        {"/daten.alt/Plan", "/daten.alt/", "Plan", "?", "alt/Plan"},
        {"/daten/.profile", "/daten/", ".profile", "?", "profile"},  // a leading dot is no base name
        {"/daten/", "/daten/", "", "?", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The outputs start with "x" to show that each is overwritten even when the answer is
        // empty. Only base may keep its value, and its "?" makes that visible.
        std::string folder = "x", name = "x", ext = "x", drive = "x", base = "?";
        core::D_SplitPath(c.path, folder, name, ext, drive, &base);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(base, c.base);
        EXPECT_EQ(ext, c.ext);
        EXPECT_EQ(drive, "");  // no drives
    }
}

TEST(PathTexts, ShortPathAtItsBoundaries)
{
    // Exactly 50 characters are still returned unchanged; one more starts the shortening.
    std::string fifty = "/" + std::string(39, 'a') + "/Datei.txt";  // 1 + 39 + 10
    ASSERT_EQ(fifty.size(), 50u);
    EXPECT_EQ(core::D_ShortPath(fifty), fifty);
    std::string fiftyOne = "/" + std::string(40, 'a') + "/Datei.txt";
    // The last slash and the name stay whole, with dots in front of them; the part kept here is
    // the slash and the 40 letters.
    EXPECT_EQ(core::D_ShortPath(fiftyOne), fiftyOne.substr(0, 41) + "...../Datei.txt");
    std::string longName = "/daten/" + std::string(60, 'n');
    // A name that is longer than the limit by itself is not cut either; the folder part gives way
    // completely.
    EXPECT_EQ(core::D_ShortPath(longName), "...../" + std::string(60, 'n'));
}

TEST(PathTexts, JoinAndNameParts)
{
    EXPECT_EQ(core::PathJoin("/daten/", "Plan.PSG"), "/daten/Plan.PSG");
    EXPECT_EQ(core::PathJoin("/daten", "Plan.PSG"), "/daten/Plan.PSG");
    // An empty folder still gets the slash here, whereas PathAddSlash leaves an empty text empty.
    EXPECT_EQ(core::PathJoin("", "x"), "/x");
    EXPECT_EQ(core::PathAddSlash(""), "");
    EXPECT_EQ(core::PathAddSlash("/a/"), "/a/");
    EXPECT_EQ(core::PathJoinSlash("/a", "b"), "/a/b/");
    // The flag decides about the closing slash. A part that brings its own slash, such as "c/",
    // does not get a second one.
    EXPECT_EQ(core::PathAppend("/a", true, {"b", "c/", "d"}), "/a/b/c/d/");
    EXPECT_EQ(core::PathAppend("/a", false, {}), "/a");

    // Unlike D_SplitPath, the extension includes its dot, and a dot in a folder name does not
    // count: "/daten.alt/Plan" has none.
    struct Case {
        const char* path;
        const char* ext;
        const char* name;
        const char* folder;
    } cases[] = {
        {"/daten/Plan.PSG", ".PSG", "Plan.PSG", "/daten/"},
        {"/daten.alt/Plan", "", "Plan", "/daten.alt/"},
        {"Plan.PSG", ".PSG", "Plan", "Plan"},       // no folder: the name before the dot, cut off the end
        {"/daten/", "", "", ""},
        {".profile", "", "", ""},                   // starts with its only dot
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(core::GetFileExt(c.path), c.ext);
        EXPECT_EQ(core::GetFileName(c.path), c.name);
        EXPECT_EQ(core::GetFolderName(c.path), c.folder);
    }
    EXPECT_EQ(core::GetPathWithoutExt("/daten/Plan.PSG"), "/daten/Plan");
}

TEST(Numbers, DivAndSum)
{
    // A divisor this close to zero counts as zero and the answer is 0 in place of a huge number or
    // an error. At 1E-4 the division is carried out: 1 / 0.0001 = 10000. The -2 below shows that
    // size matters and not sign.
    EXPECT_EQ(core::G_Div(1, 1E-5), 0);
    EXPECT_DOUBLE_EQ(core::G_Div(1, 1E-4), 10000);
    EXPECT_DOUBLE_EQ(core::G_Div(-3, -2), 1.5);
    EXPECT_DOUBLE_EQ(core::G_Sum4(1, 2, 3, 4.5), 10.5);
}

TEST(Guid, ThirtyTwoUpperCaseHexDigitsAndUnique)
{
    std::string a = core::CreateGUIDString();
    std::string b = core::CreateGUIDString();
    ASSERT_EQ(a.size(), 32u);
    // No other character may occur, which also rules out hyphens and braces.
    EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_NE(a, b);
}

TEST_F(FileTest, FolderExistsWithAndWithoutTheClosingSlash)
{
    write("a/f.txt", "x");
    EXPECT_TRUE(core::D_FolderExists(path("a")));
    EXPECT_TRUE(core::D_FolderExists(path("a") + "/"));
    EXPECT_TRUE(core::D_FolderExists(path("a/f.txt")));  // a file answers too
    EXPECT_FALSE(core::D_FolderExists(path("b")));
    EXPECT_FALSE(core::D_FolderExists(""));
}

TEST_F(FileTest, ChDirFallsBackToTheExportFolderAndSaysSo)
{
    // The files serve only to bring their folders into being.
    write("export/x", "");
    write("ziel/x", "");
    core::glExpPf = path("export");
    // The folder is a variable because the call writes the fallback into it; the caller learns
    // from it where it ended up.
    std::string folder = path("ziel");
    EXPECT_TRUE(core::D_ChDir(folder));
    EXPECT_EQ(fs::current_path(), fs::path(path("ziel")));
    folder = path("fehlt");
    EXPECT_FALSE(core::D_ChDir(folder));  // the fallback is no success
    EXPECT_EQ(folder, path("export"));
    EXPECT_EQ(fs::current_path(), fs::path(path("export")));
    // Now the fallback is missing as well, and the call must still return false.
    core::glExpPf = path("auch-fehlt");
    folder = path("fehlt");
    EXPECT_FALSE(core::D_ChDir(folder));
    core::glExpPf.clear();
}

TEST_F(FileTest, FileCopyRetriesOnlyWithTheUsersAnswer)
{
    write("quelle.txt", "neu");
    write("ziel.txt", "alt");
    EXPECT_TRUE(core::D_FileCopy(path("quelle.txt"), path("ziel.txt")));
    EXPECT_EQ(read("ziel.txt"), "neu");
    EXPECT_TRUE(dialogs.errors.empty());

    // The target is held open (locked) by another program: the dialog
    // shows; retry after it was closed copies.
    write("quelle.txt", "neuer");
    int fd = ::open(path("ziel.txt").c_str(), O_RDWR);
    // The lock belongs to this open file and not to the process, so it also blocks a second
    // opening within the same test; an ordinary fcntl lock would not. A length of 0 from the
    // zeroed structure covers the whole file.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
    dialogs.errorAnswers = {core::ErrAntwWiederholen};
    // Closing the file while the dialog is up releases the lock, so the retry can succeed. Setting
    // fd to -1 keeps the later cleanup from closing it twice.
    dialogs.onError = [&] {
        if (fd >= 0)
            ::close(fd), fd = -1;
    };
    bool ok = core::D_FileCopy(path("quelle.txt"), path("ziel.txt"));
    if (fd >= 0)
        ::close(fd);
    // Where locks do not hinder the copy, no dialog appears and the rest cannot be tested.
    if (dialogs.errors.empty())
        GTEST_SKIP() << "the file layer copies onto locked files here";
    EXPECT_TRUE(ok);
    EXPECT_EQ(read("ziel.txt"), "neuer");
    // One error only: the first retry after the release already succeeds.
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].Buttons, "1101");
    EXPECT_EQ(dialogs.errors[0].ErrInProc, "D_FileCopy | " + path("quelle.txt"));
    EXPECT_TRUE(dialogs.errors[0].errorGiven);
}

TEST_F(FileTest, FileCopyOfAMissingSourceCancelledIsFalse)
{
    EXPECT_FALSE(core::D_FileCopy(path("fehlt.txt"), path("ziel.txt")));
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // The missing source is reported under this number, and no target file is left behind.
    EXPECT_EQ(dialogs.errors[0].errorNumber, 53);
    EXPECT_FALSE(exists("ziel.txt"));
}

TEST_F(FileTest, DirectoryGetFilesWalksOnlyMatchingFoldersAndNoLinks)
{
    write("t/a.txt", "");
    write("t/b.doc", "");
    write("t/sub/c.txt", "");          // "sub" does not match *.txt
    write("t/alt.txt/d.txt", "");      // a folder that matches
    write("t/x/y/e.doc", "");
    write("aussen/geheim.txt", "");
    fs::create_directory_symlink(path("aussen"), path("t/link.txt"));
    fs::create_directory_symlink(path("aussen"), path("t/link2"));

    std::vector<std::string> names;
    int32_t n = core::DirectoryGetFiles(path("t"), "", names, "*.txt", true);
    // Names start at index 1, so the first element is skipped, and the returned count leaves it
    // out too. Sorting is needed because the listing has no fixed order.
    std::vector<std::string> got(names.begin() + 1, names.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(n, 2);
    // The pattern applies to folders as well: alt.txt matches and is entered, sub is not. The link
    // link.txt matches too but is not followed.
    EXPECT_EQ(got, (std::vector<std::string>{"a.txt", "alt.txt/d.txt"}));

    names.clear();
    n = core::DirectoryGetFiles(path("t"), "", names, "*.*", true);
    got.assign(names.begin() + 1, names.end());
    std::sort(got.begin(), got.end());
    // "*.*" also takes names without a dot, so sub and x are walked now.
    EXPECT_EQ(got, (std::vector<std::string>{"a.txt", "alt.txt/d.txt", "b.doc", "sub/c.txt", "x/y/e.doc"}));

    std::vector<std::string> keep = {"bleibt"};
    EXPECT_EQ(core::DirectoryGetFiles(path("t"), "", keep, "*.xls", true), 0);
    // Without a hit the list stays exactly as it was, with no extra first element.
    EXPECT_EQ(keep, std::vector<std::string>{"bleibt"});
    EXPECT_EQ(core::DirectoryGetFiles(path("fehlt"), "", keep, "*.*", true), 0);
    // A prefix names a subfolder and is part of every name.
    names.clear();
    EXPECT_EQ(core::DirectoryGetFiles(path("t"), "x", names, "*.*", true), 1);
    EXPECT_EQ(names.at(1), "x/y/e.doc");
}

TEST_F(FileTest, ShFileOpCopiesTreesWildcardsAndPairs)
{
    // Path lists end each entry with a NUL. It is built by count because the literal "\0" would
    // turn into an empty string.
    const std::string nul(1, '\0');
    write("q/a.txt", "A");
    write("q/sub/b.txt", "B");
    // A whole folder onto a new name.
    EXPECT_EQ(core::D_ShFileOp(path("q") + nul, path("kopie") + nul, core::FO_COPY, 0, core::FOF_NOCONFIRMATION,
                               false),
              0);
    // The target did not exist, so it becomes the copy itself: kopie/sub and not kopie/q/sub.
    EXPECT_EQ(read("kopie/sub/b.txt"), "B");
    // The content of a folder into another.
    EXPECT_EQ(core::D_ShFileOp(path("q/*.*") + nul, path("inhalt") + nul, core::FO_COPY, 0, 0, true), 0);
    // With the wildcard the entries of q land directly in the target, subfolders included, and the
    // target folder is created.
    EXPECT_EQ(read("inhalt/a.txt"), "A");
    EXPECT_EQ(read("inhalt/sub/b.txt"), "B");
    // Pairs.
    write("p1", "1");
    write("p2", "2");
    EXPECT_EQ(core::D_ShFileOp(path("p1") + nul + path("p2") + nul, path("z1") + nul + path("z2") + nul,
                               core::FO_COPY, 0, 0, true),
              0);
    // Two sources and two targets are matched by position: p1 goes to z1 and p2 to z2.
    EXPECT_EQ(read("z1"), "1");
    EXPECT_EQ(read("z2"), "2");
}

TEST_F(FileTest, ShFileOpReportsFailuresAndShowsThemUnlessSuppressed)
{
    const std::string nul(1, '\0');
    EXPECT_NE(core::D_ShFileOp(path("fehlt") + nul, path("z") + nul, core::FO_COPY, 0, core::FOF_NOERRORUI, false),
              0);
    // The failure is still returned, but FOF_NOERRORUI keeps the box away; the same call without
    // the flag shows one that names the path.
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_NE(core::D_ShFileOp(path("fehlt") + nul, path("z") + nul, core::FO_COPY, 0, 0, false), 0);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].text.find(path("fehlt")), std::string::npos);
    EXPECT_FALSE(core::D_DeleteFolder(path("fehlt"), true, true, true));
    // An empty name means nothing to do and counts as success, while a missing folder is a
    // failure.
    EXPECT_TRUE(core::D_DeleteFolder("", true, true, true));
}

TEST_F(FileTest, DeleteWithUndoGoesToTheTrashWithItsOrigin)
{
    const std::string nul(1, '\0');
    write("weg/a.txt", "A");
    write("auch weg.txt", "B");
    // FOF_ALLOWUNDO sends the files to the trash; the other two flags keep the call from asking or
    // showing errors.
    const int16_t undo = core::FOF_ALLOWUNDO | core::FOF_NOCONFIRMATION | core::FOF_NOERRORUI;
    EXPECT_EQ(core::D_ShFileOp(path("weg") + nul + path("auch weg.txt") + nul, "", core::FO_DELETE, 0, undo, false),
              0);
    EXPECT_FALSE(exists("weg"));
    EXPECT_FALSE(exists("auch weg.txt"));
    // Without undo (D_DeleteList, D_DeleteFolder) a file is gone for good.
    write("endgueltig.txt", "C");
    write("ordner/x", "C");
    EXPECT_TRUE(core::D_DeleteList(path("endgueltig.txt") + nul, true, true, true));
    EXPECT_TRUE(core::D_DeleteFolder(path("ordner") + "/", true, true, true));
    EXPECT_FALSE(exists("ordner"));
    // Only the two entries deleted with undo are here; endgueltig.txt and ordner are not.
    EXPECT_EQ(trashed(), (std::vector<std::string>{"auch weg.txt", "weg"}));
    std::ifstream info(dir + "/xdg/Trash/info/auch weg.txt.trashinfo");
    std::string text((std::istreambuf_iterator<char>(info)), {});
    // The origin is stored percent-encoded, so the blank in the name appears as %20.
    EXPECT_NE(text.find("[Trash Info]\nPath=" + path("auch%20weg.txt") + "\nDeletionDate="), std::string::npos);
    // A second file of the same name gets a name of its own in the trash.
    write("weg/a.txt", "A2");
    EXPECT_EQ(core::D_ShFileOp(path("weg") + nul, "", core::FO_DELETE, 0, undo, false), 0);
    // The earlier entry keeps its name and the newcomer gets a number, so neither overwrites the
    // other.
    EXPECT_EQ(trashed(), (std::vector<std::string>{"auch weg.txt", "weg", "weg.2"}));
}
