// Documents folders: creation from the template (and replacing an existing
// one), the synchronisation by the mode table, attributes, the current
// project's folder.
#include "core/DocsFolders.h"

#include "FileServicesTestSupport.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class DocsTest : public filetest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        // glStmPf is a global that outlives the test, so its old value is kept here and put back
        // in TearDown. The new value ends in a slash, and the tests place their templates below
        // that folder.
        savedStm = core::glStmPf;
        core::glStmPf = path("stamm/");
        fs::create_directories(path("stamm"));
    }
    void TearDown() override
    {
        core::glStmPf = savedStm;
        FileTest::TearDown();
    }
    // The mask drops the file type and leaves the permission bits, so results compare directly
    // with octal values such as 0750. A path that cannot be read gives 0, because st starts
    // zeroed.
    mode_t mode(const std::string& rel) const
    {
        struct stat st {};
        ::stat(path(rel).c_str(), &st);
        return st.st_mode & 07777;
    }
    // Source and target trees for a synchronisation: same-named files with
    // older and newer sources, files only on one side, a subfolder the
    // target lacks.
    void makeTrees()
    {
        write("q/gleich-neuer.txt", "Q neu");
        write("q/gleich-aelter.txt", "Q alt");
        write("q/nur-quelle.txt", "Q");
        write("q/Sub/tief.txt", "Q tief");
        write("q/Leer/Unter/x.txt", "Q x");
        write("z/gleich-neuer.txt", "Z");
        write("z/gleich-aelter.txt", "Z");
        write("z/nur-ziel.txt", "Z");
        write("z/Leer/Unter/x.txt", "Z x neuer");
        // The files are written moments apart, so their ages are set explicitly: a source at 2000
        // beside a target at 1000 is the newer one, and the other two pairs are the reverse.
        setMTime("q/gleich-neuer.txt", 2000);
        setMTime("z/gleich-neuer.txt", 1000);
        setMTime("q/gleich-aelter.txt", 1000);
        setMTime("z/gleich-aelter.txt", 2000);
        setMTime("q/Leer/Unter/x.txt", 1000);
        setMTime("z/Leer/Unter/x.txt", 2000);
    }
    std::string savedStm;
};

} // namespace

TEST_F(DocsTest, CreateFromTheTemplateGivesItsContentAndAttributesWithoutReadOnly)
{
    write("stamm/SG_Default.sgdocs/Vorlage.txt", "V");
    write("stamm/SG_Default.sgdocs/Ordner/Innen.txt", "I");
    // Set only after the template's files are written, since a folder without write permission
    // takes no new entries. The new folder is then expected with the owner's write bit added: 0550
    // | 0200 = 0750.
    fs::permissions(path("stamm/SG_Default.sgdocs"), fs::perms(0550));  // read-only template
    EXPECT_TRUE(core::D_CreateDocsFolder(path("Plan.sgdocs"), core::DocsKindSiGe));
    EXPECT_EQ(read("Plan.sgdocs/Vorlage.txt"), "V");
    EXPECT_EQ(read("Plan.sgdocs/Ordner/Innen.txt"), "I");
    EXPECT_EQ(mode("Plan.sgdocs"), 0750u);  // the template's, writable
    // Write permission comes back so that the test's folder can be cleared away.
    fs::permissions(path("stamm/SG_Default.sgdocs"), fs::perms(0750));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(DocsTest, CreateWithoutTemplateOrForAnotherKindGivesAnEmptyFolder)
{
    // The kind decides which template is used: the first case has none on disk, the second finds
    // STAMM___.yqdocs, and 7 is a kind without a template. All three must still succeed and leave
    // a folder.
    struct Case {
        const char* name;
        int32_t kind;
    } cases[] = {{"Ohne.sgdocs", core::DocsKindSiGe}, {"LV.yqdocs", core::DocsKindLV}, {"Anders", 7}};
    write("stamm/STAMM___.yqdocs/nur-fuer-lv.txt", "L");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes sure the first case really runs without its template; otherwise an empty result
        // would prove nothing.
        if (c.kind == core::DocsKindSiGe) {
            ASSERT_FALSE(exists("stamm/SG_Default.sgdocs"));
        }
        EXPECT_TRUE(core::D_CreateDocsFolder(path(c.name), c.kind));
        EXPECT_TRUE(fs::is_directory(path(c.name)));
    }
    // The template for the other kind exists by now, so an empty folder also shows that it is not
    // borrowed.
    EXPECT_TRUE(fs::is_empty(path("Ohne.sgdocs")));
    EXPECT_TRUE(fs::is_empty(path("Anders")));
    EXPECT_EQ(read("LV.yqdocs/nur-fuer-lv.txt"), "L");
}

TEST_F(DocsTest, ReplacingAsksFirstAndNoKeepsTheOldFolder)
{
    write("Plan.sgdocs/Alt.txt", "alt");
    dialogs.boxAnswers = {7};  // No
    EXPECT_FALSE(core::D_CreateDocsFolder(path("Plan.sgdocs"), core::DocsKindSiGe));
    EXPECT_EQ(read("Plan.sgdocs/Alt.txt"), "alt");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The question names the folder without path and extension: Plan.sgdocs appears as Plan.
    EXPECT_EQ(dialogs.boxes[0].text, "Ordner Plan ersetzen?\r\nWeiter?");
    EXPECT_EQ(dialogs.boxes[0].options, 4 + 48);
    EXPECT_EQ(dialogs.boxes[0].title, "T780");
}

TEST_F(DocsTest, ReplacingWithYesTrashesTheOldFolderOnlyWhenTheNewOneIsComplete)
{
    write("Plan.sgdocs/Alt.txt", "alt");
    write("stamm/SG_Default.sgdocs/Neu.txt", "neu");
    dialogs.boxAnswers = {6};  // Yes
    // The closing slash is deliberate: the folder must be recognised as the existing one with or
    // without it.
    EXPECT_TRUE(core::D_CreateDocsFolder(path("Plan.sgdocs/"), core::DocsKindSiGe));
    EXPECT_EQ(read("Plan.sgdocs/Neu.txt"), "neu");
    EXPECT_FALSE(exists("Plan.sgdocs/Alt.txt"));
    // The old folder is moved to the trash as a whole and not deleted, so its files can still be
    // read there.
    EXPECT_EQ(trashed(), std::vector<std::string>{"Plan.sgdocs"});
    EXPECT_EQ(read("xdg/Trash/files/Plan.sgdocs/Alt.txt"), "alt");
    // Nothing of the building is left beside it.
    int entries = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 3);  // xdg, stamm, Plan.sgdocs and nothing else
}

TEST_F(DocsTest, AFailedTemplateCopyIsReportedAndTheOldFolderStays)
{
    write("Plan.sgdocs/Alt.txt", "alt");
    write("stamm/SG_Default.sgdocs/a.txt", "x");
    // A named pipe cannot be copied as a file: the copy fails for anyone.
    ASSERT_EQ(::mkfifo(path("stamm/SG_Default.sgdocs/Rohr").c_str(), 0600), 0);
    // Yes is answered to the replace question, so the copy is really tried. The failure then
    // brings the second box, checked below as boxes[1].
    dialogs.boxAnswers = {6};
    EXPECT_FALSE(core::D_CreateDocsFolder(path("Plan.sgdocs"), core::DocsKindSiGe));
    // The old folder may leave its place only after the new one is complete. A failure in the copy
    // must therefore find it untouched and the trash empty.
    EXPECT_EQ(read("Plan.sgdocs/Alt.txt"), "alt");
    EXPECT_TRUE(trashed().empty());
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    // rfind with start 0 tests for a prefix: the text must begin with the message and a blank
    // line.
    EXPECT_EQ(dialogs.boxes[1].text.rfind("T26395\r\n\r\n", 0), 0u);
    // The prefix takes 6 + 4 = 10 characters, so a size above 12 means that at least three more
    // follow it.
    EXPECT_GT(dialogs.boxes[1].text.size(), 12u);  // with the system's text
}

TEST_F(DocsTest, AFolderThatCannotBeCreatedIsReported)
{
    // The parent folders are missing too, and they are not created on the way. Nothing exists at
    // the target, so no replace question comes first and the error is the single box.
    EXPECT_FALSE(core::D_CreateDocsFolder(path("fehlt/tief/Plan.sgdocs"), core::DocsKindSiGe));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].options, 16);
    EXPECT_EQ(dialogs.boxes[0].text.rfind("T26395\r\n\r\n", 0), 0u);
}

TEST_F(DocsTest, SynchronisationFollowsTheModeTable)
{
    // One row per mode, with the content each same-named target file must have afterwards. In the
    // first mode gleich-neuer.txt is replaced because 2000 is newer than 1000, while
    // gleich-aelter.txt stays because 1000 is older than 2000.
    struct Case {
        int16_t mode;
        const char* neuer;   // target's gleich-neuer.txt afterwards
        const char* aelter;  // target's gleich-aelter.txt afterwards
        const char* x;       // target's Leer/Unter/x.txt (target newer)
    } cases[] = {
        {core::SyncAutomatisch, "Q neu", "Z", "Z x neuer"},  // only newer sources
        {core::SyncUeberschreiben, "Q neu", "Q alt", "Q x"},  // every same-named file
        {3, "Z", "Z", "Z x neuer"},                            // any other mode: never
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each run changes the target, so both trees are built afresh; otherwise a row would see
        // the files copied by the row before.
        fs::remove_all(path("q"));
        fs::remove_all(path("z"));
        makeTrees();
        // Mode and result are passed as variables because the call can write to them, as the
        // single-mode test shows; fresh ones keep the rows independent.
        int16_t mode = c.mode;
        int32_t result = 1;  // the options dialog is not shown again
        EXPECT_EQ(core::D_SyncDocsFolder("Plan", path("q"), path("z/"), mode, false, result, true), 0);
        EXPECT_EQ(dialogs.optionsShown, 0);
        EXPECT_EQ(read("z/gleich-neuer.txt"), c.neuer);
        EXPECT_EQ(read("z/gleich-aelter.txt"), c.aelter);
        EXPECT_EQ(read("z/Leer/Unter/x.txt"), c.x);
        // Whatever the mode: missing files are copied, subfolders made,
        // the target's own files stay.
        EXPECT_EQ(read("z/nur-quelle.txt"), "Q");
        EXPECT_EQ(read("z/Sub/tief.txt"), "Q tief");
        EXPECT_EQ(read("z/nur-ziel.txt"), "Z");
    }
    // None of the three modes may ask about a single file.
    EXPECT_TRUE(dialogs.replaces.empty());
}

TEST_F(DocsTest, SingleModeAsksPerSameNamedFile)
{
    makeTrees();
    // The scripted options dialog hands back this mode, which must replace the one passed in
    // below.
    dialogs.optionsMode = core::SyncEinzelabgleich;
    dialogs.optionsResult = 1;
    // Sorted answers by the order the walk meets the files.
    dialogs.replaceAnswers = {true, false, true};
    int16_t mode = core::SyncAutomatisch;
    int32_t result = 0;  // shows the options dialog
    EXPECT_EQ(core::D_SyncDocsFolder("Plan", path("q"), path("z"), mode, false, result, false), 0);
    EXPECT_EQ(dialogs.optionsShown, 1);
    EXPECT_EQ(mode, core::SyncEinzelabgleich);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(dialogs.replaces.size(), 3u);
    // The order in which a folder is walked is not fixed, so the test cannot know in advance which
    // file gets the No. It notes the answer under each file's name and compares the contents
    // later.
    std::map<std::string, bool> asked;
    for (size_t i = 0; i < dialogs.replaces.size(); ++i) {
        const auto& r = dialogs.replaces[i];
        std::string name = fs::path(r.dest).filename().string();
        // Mirrors the scripted answers true, false, true: only the second question, index 1, was
        // declined.
        asked[name] = i != 1;
        EXPECT_EQ(r.source, path("q/") + (name == "x.txt" ? "Leer/Unter/" : "") + name);
        // The folder is given relative to the tree's root with a closing slash, and is empty for
        // files at the top.
        EXPECT_EQ(r.folder, name == "x.txt" ? "Leer/Unter/" : "");
    }
    for (const auto& [name, yes] : asked) {
        std::string rel = name == "x.txt" ? "Leer/Unter/x.txt" : name;
        SCOPED_TRACE(rel);
        // Source and target of each pair start with different contents, so equal contents
        // afterwards mean the file was copied and different ones mean it was left alone.
        EXPECT_EQ(read("z/" + rel) == read("q/" + rel), yes);
    }
    // The next call with the result kept shows no dialog and keeps the mode.
    dialogs.replaceAnswers = {false, false, false};
    EXPECT_EQ(core::D_SyncDocsFolder("Plan", path("q"), path("z"), mode, false, result, false), 0);
    // Still 1, counted over both calls: result kept its 1 from the first call, and that suppresses
    // the dialog.
    EXPECT_EQ(dialogs.optionsShown, 1);
}

TEST_F(DocsTest, SynchronisationIntoAMissingTargetCopiesTheFolderWithTemplateAttributes)
{
    write("stamm/SG_Default.sgdocs/x", "");
    // A mode unlike the 0750 seen elsewhere, so that the check on neu shows the attributes came
    // from this template.
    fs::permissions(path("stamm/SG_Default.sgdocs"), fs::perms(0700));
    write("q/a.txt", "A");
    write("q/Sub/b.txt", "B");
    int16_t syncMode = 1;
    int32_t result = 0;
    EXPECT_EQ(core::D_SyncDocsFolder("Plan", path("q/"), path("neu/"), syncMode, false, result, true), 0);
    EXPECT_EQ(dialogs.optionsShown, 0);  // no target, no question
    EXPECT_EQ(read("neu/a.txt"), "A");
    EXPECT_EQ(read("neu/Sub/b.txt"), "B");
    EXPECT_EQ(mode("neu"), 0700u);
    // A missing source does nothing.
    EXPECT_EQ(core::D_SyncDocsFolder("Plan", path("fehlt"), path("neu2"), syncMode, false, result, true), 0);
    // The target must not even be created as an empty folder.
    EXPECT_FALSE(exists("neu2"));
}

TEST_F(DocsTest, TheWalkDoesNotFollowLinksOutOfTheTree)
{
    write("q/a.txt", "A");
    write("aussen/geheim.txt", "G");
    // The link sits inside the source but leads to a folder beside it; following it would copy
    // files that do not belong to the tree.
    fs::create_directory_symlink(path("aussen"), path("q/Verweis"));
    write("z/b.txt", "B");
    std::string from, to;
    core::D_SyncCollect(path("q"), path("z"), "", from, to, core::SyncUeberschreiben);
    // Both lists are single strings in which a NUL ends each path, and equal positions form a
    // source and target pair. Exactly one entry in each shows that the link was taken neither as a
    // file nor as a folder.
    EXPECT_EQ(from, path("q/a.txt") + std::string(1, '\0'));
    EXPECT_EQ(to, path("z/a.txt") + std::string(1, '\0'));
    EXPECT_FALSE(exists("z/Verweis"));
}

TEST_F(DocsTest, CopyDocsAttributesTakesTheTemplateExactly)
{
    write("ziel/x", "");
    EXPECT_TRUE(core::D_CopyDocsAttributes(path("ziel")));  // no template: unchanged
    mode_t before = mode("ziel");
    write("stamm/SG_Default.sgdocs/x", "");
    fs::permissions(path("stamm/SG_Default.sgdocs"), fs::perms(0550));
    EXPECT_TRUE(core::D_CopyDocsAttributes(path("ziel/")));
    // Unlike creation, which adds the write bit, this call takes the mode as it is: 0550 stays
    // 0550.
    EXPECT_EQ(mode("ziel"), 0550u);  // read-only included
    // Guards the check above: had the folder been 0550 from the start, it would prove nothing.
    EXPECT_NE(before, 0550u);
    // Both folders become writable again so that they can be removed after the test.
    fs::permissions(path("stamm/SG_Default.sgdocs"), fs::perms(0750));
    fs::permissions(path("ziel"), fs::perms(0750));
}

TEST(PrjDocsFolder, FromTheOpenProject)
{
    // AktProjekt is a global and there is no fixture here, so the test restores it itself. The
    // checks are EXPECT and not ASSERT, so a failed one still reaches that last line.
    std::string saved = core::AktProjekt;
    core::AktProjekt.clear();
    // No open project gives an empty text and not a bare ".yqdocs".
    EXPECT_EQ(core::PrjDocsFolder(), "");
    core::AktProjekt = "/daten/Plan";
    EXPECT_EQ(core::PrjDocsFolder(), "/daten/Plan.yqdocs");
    core::AktProjekt = saved;
}
