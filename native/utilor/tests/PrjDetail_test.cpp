// The project-detail reader: heads of LV project files laid out by hand,
// read on the worker and written into the list view's columns 2 to 4 on
// the runtime's thread.
#include "native/utilor/Utilor.h"
#include "native/utilor/Utilor_p.h"

#include "platform/comctl/ListView.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The head of a .PLV: last record number at 0, designation at 396 (43),
// trade at 482 (15), status at 729 (25), ANSI; the rest NUL.
std::string head(std::int32_t last, const std::string& designation, const std::string& trade,
                 const std::string& status, std::size_t size = 768)
{
    std::string h(std::max<std::size_t>(size, 768), '\0');
    std::memcpy(h.data(), &last, 4);
    auto put = [&](std::size_t at, std::size_t width, const std::string& t) {
        std::string f = t;
        f.resize(width, ' ');
        h.replace(at, width, f);
    };
    put(396, 43, designation);
    put(482, 15, trade);
    put(729, 25, status);
    h.resize(size);
    return h;
}

class ListFrm : public forms::Form {
public:
    ListFrm() : forms::Form("ListFrm")
    {
        for (const char* c : {"Datei", "Bezeichnung", "Gewerk", "Status"})
            LV.ColumnHeaders().Add(-1, {}, c);
    }
    comctl::ListView LV{this, "LV", {0, 0, 6000, 3000}};
};

class PrjDetail : public forms::FormsTest {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "prjdetail-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        forms::Load(frm);
    }
    void TearDown() override
    {
        utilor::detail::prjDetailFertig();
        forms::Unload(frm);
        fs::remove_all(dir);
        forms::FormsTest::TearDown();
    }
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    comctl::ListItem& item(const std::string& text)
    {
        auto& i = frm.LV.ListItems().Add(-1, {}, text);
        return i;
    }
    std::string columns(std::int32_t i)
    {
        auto& it = frm.LV.ListItems().Item(i);
        return it.SubItems(1) + "|" + it.SubItems(2) + "|" + it.SubItems(3);
    }
    std::string dir;
    ListFrm frm;
};

} // namespace

TEST_F(PrjDetail, FillsColumnsTwoToFourFromEachFilesHead)
{
    write("Bau1.PLV", head(141, "  Wohnanlage S\xFC" "d ", "Baumeister", "offen"));
    write("Bau2.PLV", head(20, std::string(43, ' '), "", "abgeschlossen"));
    write("Kurz.PLV", head(41, "Kurz", "Elektro", "fehlt", 600));  // ends before the status
    item("Bau1");
    auto& missing = item("Fehlt");
    missing.setSubItems(1, "bleibt");
    item("Bau2");
    item("Kurz");
    ASSERT_EQ(ReadPrjDetailV3(dir.c_str(), ".PLV", std::int32_t(frm.LV.hWnd()), 0), 1);
    utilor::detail::prjDetailFertig();
    EXPECT_EQ(columns(1), "Wohnanlage S\xC3\xBC" "d|Baumeister|offen");
    EXPECT_EQ(columns(2), "bleibt||");          // no file: the columns stay as they were
    EXPECT_EQ(columns(3), "||abgeschlossen");   // a field of blanks is empty
    EXPECT_EQ(columns(4), "Kurz|Elektro|");     // past the end of a short file: empty
}

TEST_F(PrjDetail, AFolderWithOrWithoutTheSeparatorGivesTheSamePaths)
{
    write("A.PLV", head(50, "Projekt A", "Maler", "neu"));
    item("A");
    for (const std::string& folder : {dir, dir + "/"}) {
        SCOPED_TRACE(folder);
        frm.LV.ListItems().Item(1).setSubItems(1, "");
        ASSERT_EQ(ReadPrjDetailV3(folder.c_str(), ".PLV", std::int32_t(frm.LV.hWnd()), 0), 1);
        utilor::detail::prjDetailFertig();
        EXPECT_EQ(columns(1), "Projekt A|Maler|neu");
    }
}

TEST_F(PrjDetail, OverLongFolderOrExtensionStartsNothing)
{
    write("A.PLV", head(50, "Projekt A", "Maler", "neu"));
    item("A");
    struct Case {
        std::string folder, extension;
        int result;
    };
    const Case cases[] = {
        {std::string(261, 'x'), ".PLV", 0},
        {dir, "." + std::string(32, 'P'), 0},  // 33 characters
        {dir + std::string(260 - dir.size(), '/'), ".PLV", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.size());
        frm.LV.ListItems().Item(1).setSubItems(1, "");
        EXPECT_EQ(ReadPrjDetailV3(c.folder.c_str(), c.extension.c_str(), std::int32_t(frm.LV.hWnd()), 0), c.result);
        utilor::detail::prjDetailFertig();
        EXPECT_EQ(frm.LV.ListItems().Item(1).SubItems(1), c.result ? "Projekt A" : "");
    }
}

TEST_F(PrjDetail, StopWithoutAReaderChangesNothingAndARestartJoinsTheRunningWorker)
{
    for (int i = 0; i < 200; ++i) {
        write("P" + std::to_string(i) + ".PLV", head(41, "P" + std::to_string(i), "", ""));
        item("P" + std::to_string(i));
    }
    EXPECT_EQ(StopReadPrjDetailV3(), 1);
    forms::DoEvents();
    EXPECT_EQ(columns(1), "||");
    ASSERT_EQ(ReadPrjDetailV3(dir.c_str(), ".PLV", std::int32_t(frm.LV.hWnd()), 0), 1);
    EXPECT_EQ(StopReadPrjDetailV3(), 1);
    utilor::detail::prjDetailFertig();
    // The worker ended after the item it was at; a new start runs anew.
    ASSERT_EQ(ReadPrjDetailV3(dir.c_str(), ".PLV", std::int32_t(frm.LV.hWnd()), 0), 1);
    // Starting again while it runs stops and joins the running worker first.
    ASSERT_EQ(ReadPrjDetailV3(dir.c_str(), ".PLV", std::int32_t(frm.LV.hWnd()), 0), 1);
    utilor::detail::prjDetailFertig();
    for (int i = 1; i <= 200; ++i)
        ASSERT_EQ(frm.LV.ListItems().Item(i).SubItems(1), "P" + std::to_string(i - 1));
}

TEST_F(PrjDetail, AResultGoesOnlyToTheItemItWasReadFor)
{
    write("A.PLV", head(50, "Projekt A", "", ""));
    item("A");
    ASSERT_EQ(ReadPrjDetailV3(dir.c_str(), ".PLV", std::int32_t(frm.LV.hWnd()), 0), 1);
    // Before the runtime's thread takes the result, the list changes.
    frm.LV.ListItems().Item(1).setText("B");
    utilor::detail::prjDetailFertig();
    EXPECT_EQ(columns(1), "||");
}
