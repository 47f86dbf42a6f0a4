// Offscreen pictures of the export and import windows, drawn by the Qt
// backend with the Austrian texts (build/exim_<form>.png): every control
// inside its window, no caption wider than its control.
#include "core/DlgParameter.h"
#include "core/Settings.h"
#include "exim/ExImContr2Frm.h"
#include "exim/ExImContrFrm.h"
#include "exim/ExImFenster_p.h"
#include "exim/ExImKatalog.h"
#include "exim/frmAdrCsv.h"
#include "exim/frmExImGrenzen.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/testing/QtTesting.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Shows the export and import windows in an offscreen Qt session and checks how they are laid out.
// SetUp loads the language texts and makes a private folder; a test then fills core::DlgParameter
// or the form's own setters, calls Show and passes the form to pruefen, which measures it and
// saves its picture. The parameters have to be in place before Show, and the form stays loaded
// until pruefen is done.
class ExImBild : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no window is judged with texts
        // that did not load.
        ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                                "Austria"),
                  -1);
        std::string tmpl = (std::filesystem::temp_directory_path() / "eximbild-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so tmpl has to be a writable
        // string. The slash at the end lets tests append a file name directly.
        dir = std::string(mkdtemp(tmpl.data())) + "/";
        // The 1 replaces a value inherited from the environment. The variable outlives the test;
        // the next SetUp points it to a new folder.
        setenv("CUSTRA_REGISTRY_DIR", dir.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void pruefen(forms::Form& f)
    {
        qtbackend::processEvents();
        // ADD_FAILURE does not stop the test, so one run names all offending controls and still
        // writes the picture that shows them.
        for (const auto& c : qtbackend::controlsOutsideClientArea(f))
            ADD_FAILURE() << f.Name() << ": outside " << c;
        for (const auto& c : qtbackend::captionsWiderThanControls(f))
            ADD_FAILURE() << f.Name() << ": caption wider than " << c;
        const std::string path = std::string(CUSTRA_BINARY_DIR) + "/exim_" + f.Name() + ".png";
        // A picture left from an earlier run would satisfy the size check below. The path comes
        // from f.Name(), so tests that show the same form write the same file and the last one
        // stays.
        std::filesystem::remove(path);
        ASSERT_TRUE(qtbackend::saveFormImage(f, path));
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
    }
    qtbackend::Session session;
    std::string dir;
};

} // namespace

TEST_F(ExImBild, FieldWindowExportOfPersonnel)
{
    const auto kat = exim::KatalogBilden(300);
    // Slot 1 is 1 for this export and 0 for the import below; slots 3 and 4 carry the names and
    // formats of the same catalogue, whose number 300 is repeated in slot 5.
    core::DlgParameter(1) = base::Variant(std::int16_t(1));
    core::DlgParameter(2) = base::Variant(std::string());
    core::DlgParameter(3) = exim::detail::alsArray(kat.FeldNamen);
    core::DlgParameter(4) = exim::detail::alsArray(kat.FormList);
    core::DlgParameter(5) = base::Variant(std::int16_t(300));
    exim::frmAdrCsv f;
    f.Show();
    EXPECT_EQ(f.Cmd1(6).Caption(), "&Grenzen");
    EXPECT_TRUE(f.Cmd1(6).Enabled());
    // NachRechts takes no argument, so the entry has to be selected before the call.
    f.List1(0).setSelected(0, true);
    f.NachRechts();
    pruefen(f);
    forms::Unload(f);
    // The parameters are shared by all tests in the process; without the reset the next one would
    // start with these.
    core::DlgParameterReset();
}

TEST_F(ExImBild, FieldWindowImportOfAddressesWithItsPairs)
{
    // The source is chosen in the real open dialog: its name typed, Enter.
    const std::string quelle = dir + "Adressen.txt";
    {
        // Binary mode keeps the CR LF as written. The four tab-separated names in the first line
        // are the four entries expected in List1(1).
        std::FILE* f = std::fopen(quelle.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("Matchcode\tName 1\tOrt\tPLZ\r\nA1\tAlpha\tWien\t1010\r\n", f);
        std::fclose(f);
    }
    const auto kat = exim::KatalogBilden(51);
    core::DlgParameter(1) = base::Variant(std::int16_t(0));
    core::DlgParameter(2) = base::Variant(std::string());
    core::DlgParameter(3) = exim::detail::alsArray(kat.FeldNamen);
    core::DlgParameter(4) = exim::detail::alsArray(kat.FormList);
    core::DlgParameter(5) = base::Variant(std::int16_t(51));
    exim::frmAdrCsv f;
    // The callback is registered before Show because the modal dialog opens inside that call and
    // holds it until Enter closes it.
    qtbackend::test::whenModalShown([&] {
        qtbackend::test::type(quelle);
        qtbackend::test::key(forms::vbKeyReturn);
    });
    f.Show();
    qtbackend::processEvents();
    ASSERT_NE(f.modell(), nullptr);
    ASSERT_EQ(f.List1(1).ListCount(), 4);
    // No range limits in an import.
    EXPECT_FALSE(f.Cmd1(6).Enabled());
    EXPECT_FALSE(qtbackend::widgetInfo(f.Cmd1(6)).enabled);
    f.Automatisch();
    // The pair rows share one column for "<==>".
    std::size_t spalte = std::string::npos;
    int paare = 0;
    for (std::int32_t r = 0; r < f.List1(0).ListCount(); ++r) {
        const std::string t = f.List1(0).List(r);
        const std::size_t m = t.find("<==>");
        if (m == std::string::npos)
            continue;
        ++paare;
        // m is a byte offset, which an umlaut before the arrow would push up, so the length of the
        // text in front is compared instead.
        const std::size_t zeichen = base::Len(t.substr(0, m));
        // The first pair sets the column for the others; npos means that no pair was seen yet.
        if (spalte == std::string::npos)
            spalte = zeichen;
        EXPECT_EQ(zeichen, spalte) << t;
    }
    // Without this the loop would also pass on a list with no pairs at all.
    EXPECT_GE(paare, 3);
    pruefen(f);
    forms::Unload(f);
    core::DlgParameterReset();
}

TEST_F(ExImBild, ImportOptions)
{
    exim::ExImContr2Frm d;
    d.setListArray({"Matchcode <==> MATCH", "Name 1    <==> NAME", "Ort       <==> ORT", ""});
    d.Show();
    EXPECT_EQ(d.Caption(), "Übernahmeoptionen");
    EXPECT_EQ(d.List1.ListCount(), 2);
    pruefen(d);
    forms::Unload(d);
}

TEST_F(ExImBild, RangeLimits)
{
    const auto kat = exim::KatalogBilden(300);
    auto& p = core::DlgParameter;
    // This form numbers its slots differently from frmAdrCsv: the catalogue number is in 1, the
    // names in 2 and the formats in 5. Slots 3, 4 and 6 get one empty text per catalogue field, so
    // their lengths match the names.
    p(1) = base::Variant(std::int16_t(300));
    p(2) = exim::detail::alsArray(kat.FeldNamen);
    p(3) = exim::detail::alsArray(std::vector<std::string>(kat.size(), ""));
    p(4) = exim::detail::alsArray(std::vector<std::string>(kat.size(), ""));
    p(5) = exim::detail::alsArray(kat.FormList);
    p(6) = exim::detail::alsArray(std::vector<std::string>(kat.size(), ""));
    exim::frmExImGrenzen g;
    g.setGewaehlteFelder({kat.FeldNamen[0], kat.FeldNamen[1]});
    g.Show();
    EXPECT_EQ(g.Caption(), lang::Sprache().ResS(6315));
    pruefen(g);
    forms::Unload(g);
    core::DlgParameterReset();
}

TEST_F(ExImBild, ControllerDuringARun)
{
    core::DlgParameter(1) = base::Variant(std::int16_t(51));
    core::DlgParameter(2) = base::Variant(std::int16_t(1));
    exim::ExImContrFrm c;
    c.Aktiviert = true;  // the run itself is not started here
    c.Show();
    // No run fills the labels, so sample texts stand in; the long company name gives the caption
    // check something to measure.
    c.Label1(0).setCaption("A1");
    c.Label1(1).setCaption("Alpha Baugesellschaft m.b.H.");
    pruefen(c);
    forms::Unload(c);
}
