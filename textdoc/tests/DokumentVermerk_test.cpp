// A document open in two editors: the note beside the file names who has
// it open, the second editor's save over it asks, and a save over a file
// another program wrote since it was opened asks. The other editor is a
// process of its own.
#include "textdoc/DokumentVermerk.h"
#include "textdoc/TextoraDok.h"

#include "DokTestSupport.h"
#include "textdoc/testing/OtherEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace doktest;
using documents::test::OtherEditor;

class DokumentVermerkTest : public TextoraDokTest {
protected:
    // A saved document that no editor has open any more.
    std::string document(const std::string& name, const std::string& text)
    {
        const std::string path = file(name);
        form.Txt.setText(text);
        EXPECT_EQ(dok.SaveDocAsFile(path, documents::fmtInternal), 1);
        dok.currentName.clear();
        dok.UpdateCaption();
        return path;
    }
    long holder(const std::string& path) const
    {
        core::DB_Inhaber i;
        return core::DB_InhaberLesen(documents::DokumentVermerkPfad(path), i) ? i.prozess : 0;
    }
};

TEST_F(DokumentVermerkTest, TheEditorsNoteNamesItWhileTheDocumentIsOpenAndGoesWithIt)
{
    const std::string path = file("Brief.ztd");
    form.Txt.setText("Erste Fassung");
    ASSERT_EQ(dok.SaveDocAsFile(path, documents::fmtInternal), 1);
    dok.currentName = path;
    dok.UpdateCaption();
    core::DB_Inhaber i;
    ASSERT_TRUE(core::DB_InhaberLesen(documents::DokumentVermerkPfad(path), i));
    EXPECT_EQ(i.benutzer, "Bauleiter Huber");
    EXPECT_EQ(i.prozess, ::getpid());
    EXPECT_EQ(i.seit, "16.12.2026 09:30");
    // This process's own note is no other holder's.
    EXPECT_FALSE(documents::DokumentAndererInhaber(path));
    dok.currentName.clear();
    dok.UpdateCaption();
    EXPECT_FALSE(std::filesystem::exists(documents::DokumentVermerkPfad(path)));
    // A template read as the start of a new document takes no note.
    ASSERT_NE(dok.LoadDocFromFile(path, documents::fmtTemplate, true), 0);
    EXPECT_FALSE(std::filesystem::exists(documents::DokumentVermerkPfad(path)));
    ASSERT_NE(dok.LoadDocFromFile(path, documents::fmtInternal, true), 0);
    EXPECT_EQ(holder(path), ::getpid());
}

TEST_F(DokumentVermerkTest, ASaveOverADocumentOpenInAnotherEditorAsksAndNamesWhoHasIt)
{
    const std::string path = document("Brief.ztd", "Erste Fassung");
    OtherEditor other(path, "Polier Maier");
    ASSERT_TRUE(other.took());
    const auto inhaber = documents::DokumentAndererInhaber(path);
    ASSERT_TRUE(inhaber);
    EXPECT_EQ(inhaber->benutzer, "Polier Maier");
    EXPECT_EQ(documents::DokumentOffenText(path, *inhaber),
              "Das Dokument \u201EBrief.ztd\u201C ist seit 16.12.2026 09:30 von Polier Maier auf dem Rechner " +
                  inhaber->rechner + " geöffnet");

    ASSERT_NE(dok.LoadDocFromFile(path, documents::fmtInternal, true), 0);
    EXPECT_EQ(holder(path), other.pid());  // the first editor's note stays
    const std::string before = base::test::readFile(path);
    form.Txt.setText("Zweite Fassung");
    dok.modified = true;
    struct Case {
        std::int16_t answer;
        std::int32_t result;
        bool replaced;
    } const cases[] = {{forms::vbNo, 0, false}, {forms::vbYes, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ui.answerMsgBox(c.answer, "von Polier Maier auf dem Rechner");
        EXPECT_EQ(dok.SaveDocAsFile(path, documents::fmtInternal), c.result);
        EXPECT_EQ(base::test::readFile(path) != before, c.replaced);
        EXPECT_EQ(holder(path), other.pid());
    }
    // Once the other editor has left it, the document is this one's.
    other.leave();
    EXPECT_FALSE(documents::DokumentAndererInhaber(path));
    ASSERT_NE(dok.LoadDocFromFile(path, documents::fmtInternal, true), 0);
    EXPECT_EQ(holder(path), ::getpid());
}

TEST_F(DokumentVermerkTest, TheNoteOfAKilledEditorIsTakenOver)
{
    const std::string path = document("Brief.ztd", "Erste Fassung");
    OtherEditor other(path, "Polier Maier");
    ASSERT_TRUE(other.took());
    // A second editor of this computer finds it open.
    OtherEditor second(path, "Jemand");
    EXPECT_FALSE(second.took());
    other.kill();
    EXPECT_FALSE(documents::DokumentAndererInhaber(path));
    ASSERT_NE(dok.LoadDocFromFile(path, documents::fmtInternal, true), 0);
    EXPECT_EQ(holder(path), ::getpid());
    form.Txt.setText("Zweite Fassung");
    EXPECT_EQ(dok.SaveDocAsFile(path, documents::fmtInternal), 1);  // nothing asked
}

TEST_F(DokumentVermerkTest, ASaveOverAFileAnotherProgramWroteSinceItWasOpenedAsks)
{
    const std::string path = document("Brief.ztd", "Erste Fassung");
    const std::string elsewhere = document("Anders.ztd", "Fassung eines anderen Rechners");
    ASSERT_NE(dok.LoadDocFromFile(path, documents::fmtInternal, true), 0);
    // Another workstation saves its version over the file (a process of
    // its own, writing by rename as editors do).
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::error_code ec;
        std::filesystem::copy_file(elsewhere, path + ".x", ec);
        std::filesystem::rename(path + ".x", path, ec);
        ::_exit(ec ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_EQ(status, 0);
    const std::string theirs = base::test::readFile(path);
    form.Txt.setText("Meine Fassung");
    dok.modified = true;
    ui.answerMsgBox(forms::vbNo, "wurde von einem anderen Programm geändert, seit es hier geöffnet wurde");
    EXPECT_EQ(dok.SaveDocAsFile(path, documents::fmtInternal), 0);
    EXPECT_EQ(base::test::readFile(path), theirs);
    EXPECT_TRUE(dok.modified);
    ui.answerMsgBox(forms::vbYes, "wurde von einem anderen Programm geändert");
    EXPECT_EQ(dok.SaveDocAsFile(path, documents::fmtInternal), 1);
    EXPECT_NE(base::test::readFile(path), theirs);
    // Saved here last, it is asked about no more.
    form.Txt.setText("Meine zweite Fassung");
    EXPECT_EQ(dok.SaveDocAsFile(path, documents::fmtInternal), 1);
}

}  // namespace
