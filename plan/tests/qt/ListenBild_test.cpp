// The list windows rendered offscreen into PNGs beside the build
// (build/screens): the later-works table and mask, the trades table and
// mask, the search-table editor with one kind's entries and the import
// window with a source chosen and a group checked.
#include "plan/GEMaskeFrm.h"
#include "plan/GETabelleFrm.h"
#include "plan/GWSatz.h"
#include "plan/PSASatz.h"
#include "plan/SPAMaskeFrm.h"
#include "plan/SPATabelleFrm.h"
#include "plan/SuchTab3Frm.h"
#include "plan/SuchTabImportFrm.h"

#include "app/ToolPictures.h"
#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/FolgedatenBlock.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "plan/PSTSatz.h"
#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/base/Strings.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

// Opens a Qt session once before the first test and ends it when SetUp returns, as the object is
// local; each test then creates a session of its own.
class QtAnwendung : public ::testing::Environment {
public:
    void SetUp() override { qtbackend::Session session; }
};
// Registered during static initialisation, before the tests are started. googletest takes
// ownership of the environment and deletes it; the pointer only gives the registration a variable
// to initialise.
[[maybe_unused]] const auto* const kQtAnwendung = ::testing::AddGlobalTestEnvironment(new QtAnwendung);

// The folder lies in the build tree and outlasts the tests, unlike the fixture's temporary folder.
// Creating it when it already exists does nothing.
std::string bildOrdner()
{
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    return folder;
}

// A modal window that, once shown, lets the test arrange it, saves its
// picture and closes itself.
template <class F>
class Bild : public F {
public:
    std::function<void(F&)> vorher;
    std::string png;
    // Set when the picture is written (the window object goes with its unload).
    bool* gespeichert = nullptr;

protected:
    void Form_Activate() override
    {
        // The window's own activation comes first, so vorher finds the window in its normal state.
        F::Form_Activate();
        // Without a file name or a flag the window behaves like F. Once the picture is saved, a
        // further activation takes no second one.
        if (png.empty() || !gespeichert || *gespeichert)
            return;
        if (vorher)
            vorher(*this);
        // Pending events are worked off so that what vorher changed is laid out and painted before
        // the picture is taken.
        qtbackend::processEvents();
        *gespeichert = qtbackend::saveFormImage(*this, png);
        // Ends the caller's modal Show. The object must not be used after this, which is why the
        // result has already gone into the caller's flag.
        forms::Unload(*this);
    }
};

// Each test gets a temporary folder for project files and settings, a fixed locale and a fixed
// clock, so the pictures do not depend on the user's settings or the time of the run. The tests
// fill real tables first, then open the windows on them and save what is drawn. The assertions
// cover that a picture was written and, for the mask, that captions, positions and focus are
// right; the look of a picture is not compared with anything.
class ListenBildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base::setLocale("de_AT");
        base::setFixedClock(46188.5);
        std::string tmpl = (std::filesystem::temp_directory_path() / "listenbild-XXXXXX").string();
        // mkdtemp replaces the six X in place, so it needs a writable string.
        dir_ = mkdtemp(tmpl.data());
        setenv("CUSTRA_REGISTRY_DIR", (dir_ + "/registry").c_str(), 1);
        std::filesystem::create_directories(dir_ + "/registry");
        // Here -1 is the value for success.
        ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                                "Austria"),
                  -1);
        core::AktProjekt = dir_ + "/Bau";
        core::glPrjPf = dir_;
        app::BuildToolPictures(haupt_);
    }
    void TearDown() override
    {
        app::ReleaseToolPictures();
        core::AktProjekt.clear();
        base::clearFixedClock();
        std::error_code ec;
        // With an error code, a failed removal is reported through ec instead of being thrown out
        // of TearDown.
        std::filesystem::remove_all(dir_, ec);
    }
    void tabelle(const std::string& datei, const std::vector<std::pair<std::string, std::string>>& eintraege)
    {
        std::string n = datei;
        int16_t ch = 0;
        int32_t letzter = 0;
        bool offen = false;
        core::DB_Open(n, core::DBZugriffRandom, ch, letzter, offen);
        for (auto [key, text] : eintraege) {
            int32_t satz = 0;
            bool ok = false;
            core::DB_AddNew(datei, key, core::SatzartPST, ch, letzter, satz, ok);
            plan::PSTBezeichnungSchreiben(ch, satz, text);
        }
        core::DB_Close(ch, false);
    }
    // A documentation of groups and entries, some with texts.
    void dokumentationAnlegen(const std::string& basis)
    {
        // The .PSA file takes the records, the .PSF file their long texts.
        std::string psa = basis + ".PSA", psf = basis + ".PSF";
        int16_t ch = 0, fch = 0;
        int32_t ind = 0, find = 0;
        bool w = false, fw = false;
        core::DB_Open(psa, core::DBZugriffRandom, ch, ind, w);
        core::DB_Open(psf, core::DBZugriffBinaer, fch, find, fw);
        const std::pair<const char*, const char*> saetze[] = {
            {"01", "Dach"}, {"01.01", "Dachrinnen reinigen"}, {"01.02", "Schneefang prüfen"},
            {"02", "Fassade"}, {"02.01", "Fenster reinigen"}, {"02.02", "Anstrich erneuern"}};
        for (const auto& [nr, text] : saetze) {
            std::string key = nr;
            int32_t n = 0;
            bool ok = false;
            core::DB_AddNew(psa, key, core::SatzartPSA, ch, ind, n, ok);
            plan::PSASatz s = plan::PSASatzLesen(ch, n);
            s.Bezeichnung = text;
            // A number of two characters, such as 01, is a group and gets no long text; 01.01 has
            // five and gets one.
            if (std::string(nr).size() > 2) {
                // kette is used from index 1, hence the extra element. DB_FolgeText stores the
                // text and leaves its first block in kette[1]. That number has to be in the record
                // before PSASatzSchreiben writes it, or the entry would not lead to its text.
                std::vector<int32_t> kette(plan::SpArKettenMax + 1, 0);
                std::string t = std::string("Anseilschutz verwenden: ") + text;
                core::DB_FolgeText(2, plan::SpArBlockText, "t", s.Nr, fch, find, kette, t);
                s.TextStart(1) = kette[1];
            }
            plan::PSASatzSchreiben(ch, n, s);
        }
        core::DB_Close(ch, w);
        core::DB_Close(fch, fw);
    }
    std::string dir_;
    forms::Form haupt_{"Hauptfenster"};
};

TEST_F(ListenBildTest, SuchtabellenEditorUndImport)
{
    // Declared before the windows, so it is destroyed after them.
    qtbackend::Session session;
    tabelle(dir_ + "/STAMM___.PST", {{"O000001", "Stammkunde"},
                                     {"O000002", "Laufkunde"},
                                     {"O000003", "Öffentliche Hand"},
                                     {"O000004", "Wohnbaugenossenschaft"},
                                     {"C0011", "Decke"}});
    const std::string ordner = bildOrdner();
    {
        bool gespeichert = false;
        forms::FormRef<Bild<plan::SuchTab3Frm>> frm;
        frm->gespeichert = &gespeichert;
        frm->png = ordner + "/SuchTab3Frm.png";
        frm->vorher = [](plan::SuchTab3Frm& f) {
            // Marking the node and raising its click are two steps; the click is what runs the
            // editor's handler.
            f.SmUITree.Nodes().Item(20).setSelected(true);
            f.SmUITree.NodeClick(f.SmUITree.Nodes().Item(20));
        };
        // Takes the base path without .PST. The call returns after the window has saved its
        // picture and unloaded itself, so the flag can be checked next.
        frm->Form_Open(dir_ + "/STAMM___");
        EXPECT_TRUE(gespeichert);
    }
    tabelle(dir_ + "/Vorlage.PST", {{"C0001", "Fundament"}});
    {
        bool gespeichert = false;
        forms::FormRef<Bild<plan::SuchTabImportFrm>> frm;
        frm->gespeichert = &gespeichert;
        frm->png = ordner + "/SuchTabImportFrm.png";
        const std::string quelle = dir_ + "/Vorlage.PST";
        frm->vorher = [quelle](plan::SuchTabImportFrm& f) {
            // Sets the source directly, so no file dialog has to be answered.
            f.QuelleWaehlen(quelle);
            auto& n = f.TreeView.Nodes();
            n.Item("Abrechnung").setExpanded(true);
            n.Item("Abrechnung").setChecked(true);
            // The kinds are checked one by one, without relying on the group's check to be passed
            // down when it is set from code.
            for (comctl::Node* k = n.Item("Abrechnung").Child(); k; k = k->Next())
                k->setChecked(true);
            n.Item("Objektberechnung").setExpanded(true);
            n.Item("Raumnummer").setSelected(true);
        };
        frm->Show(forms::vbModal);
        EXPECT_TRUE(gespeichert);
    }
    // The limit rules out an empty or cut-off file; file_size throws when there is no file at all.
    for (const char* name : {"SuchTab3Frm", "SuchTabImportFrm"})
        EXPECT_GT(std::filesystem::file_size(ordner + "/" + name + ".png"), 1000u) << name;
}

TEST_F(ListenBildTest, TabellenUndMasken)
{
    qtbackend::Session session;
    const std::string ordner = bildOrdner();
    const std::string basis = core::AktProjekt;
    dokumentationAnlegen(basis);
    {
        std::string pgw = basis + ".PGW";
        int16_t ch = 0;
        int32_t ind = 0;
        bool w = false;
        core::DB_Open(pgw, core::DBZugriffRandom, ch, ind, w);
        const std::pair<const char*, const char*> gewerke[] = {
            {"01", "Baumeister"}, {"02", "Dachdecker"}, {"03", "Spengler"}, {"04", "Maler"}};
        for (const auto& [nr, text] : gewerke) {
            std::string key = nr;
            int32_t n = 0;
            bool ok = false;
            core::DB_AddNew(pgw, key, core::SatzartGW, ch, ind, n, ok);
            plan::GWSatz s = plan::GWSatzLesen(ch, n);
            s.Bezeichnung = text;
            s.Name1 = std::string(text) + " GmbH";
            s.Ort = "Mondsee";
            s.PLZ = "A-5310";
            s.Telefon = "06232 1234";
            plan::GWSatzSchreiben(ch, n, s);
        }
        core::DB_Close(ch, w);
    }

    auto& t = plan::SPATabelle();
    // The table window has to be open first: the mask below is given its channels and record
    // numbers. It stays loaded until the mask is gone.
    t.Form_Open();
    ASSERT_TRUE(t.isLoaded());
    // Back to the normal state first, so that the size given to Move takes effect.
    t.setWindowState(forms::vbNormal);
    t.Move(0, 0, 12000, 4500);
    qtbackend::processEvents();
    ASSERT_TRUE(qtbackend::saveFormImage(t, ordner + "/SPATabelleFrm.png"));
    {
        bool gespeichert = false;
        forms::FormRef<Bild<plan::SPAMaskeFrm>> maske;
        maske->gespeichert = &gespeichert;
        maske->png = ordner + "/SPAMaskeFrm.png";
        maske->pTabelle = &t;
        maske->pPSAKan = t.pPSAKan();
        maske->pPSAInd = t.pPSAInd();
        maske->pPSFKan = t.pPSFKan();
        maske->pPSFInd = t.pPSFInd();
        maske->pCurrSaNr = 22;
        maske->Show(forms::vbModal);
        EXPECT_TRUE(gespeichert);
    }
    forms::Unload(t);

    auto& g = plan::GETabelle();
    g.Form_Open();
    ASSERT_TRUE(g.isLoaded());
    g.setWindowState(forms::vbNormal);
    g.Move(0, 0, 12000, 4500);
    qtbackend::processEvents();
    ASSERT_TRUE(qtbackend::saveFormImage(g, ordner + "/GETabelleFrm.png"));
    {
        bool gespeichert = false;
        forms::FormRef<Bild<plan::GEMaskeFrm>> maske;
        maske->gespeichert = &gespeichert;
        maske->png = ordner + "/GEMaskeFrm.png";
        maske->pTabelle = &g;
        // The mask works on the channel of g, so g is unloaded only after the mask has closed.
        maske->pPGWKan = g.pPGWKan();
        maske->pPGWInd = g.pPGWInd();
        maske->pCurrSaNr = 3;
        maske->Show(forms::vbModal);
        EXPECT_TRUE(gespeichert);
    }
    forms::Unload(g);
    for (const char* name : {"SPATabelleFrm", "SPAMaskeFrm", "GETabelleFrm", "GEMaskeFrm"})
        EXPECT_GT(std::filesystem::file_size(ordner + "/" + name + ".png"), 1000u) << name;
}

// The later-works mask as the screen shows it at the scales a user meets
// (1.2 on a large screen): every caption fits its control, every control
// lies inside the window, and clicking a text field focuses that field.
TEST_F(ListenBildTest, MaskeZeigtJedesFeldGanzInJedemMassstab)
{
    qtbackend::Session session;
    dokumentationAnlegen(core::AktProjekt);
    const std::string ordner = bildOrdner();
    const double vorher = core::FormScaleFactor;
    for (double faktor : {1.0, 1.2}) {
        SCOPED_TRACE(faktor);
        // The factor has to be in place before the table and the mask are opened.
        core::FormScaleFactor = faktor;
        auto& t = plan::SPATabelle();
        t.Form_Open();
        ASSERT_TRUE(t.isLoaded());
        // The results are kept outside the mask, which is gone by the time they are checked.
        bool gespeichert = false;
        std::vector<std::string> zuBreit, aussen;
        std::vector<int16_t> fokus;
        {
            forms::FormRef<Bild<plan::SPAMaskeFrm>> maske;
            maske->gespeichert = &gespeichert;
            maske->png = ordner + (faktor == 1.0 ? "/SPAMaskeFrm_100.png" : "/SPAMaskeFrm_120.png");
            maske->pTabelle = &t;
            maske->pPSAKan = t.pPSAKan();
            maske->pPSAInd = t.pPSAInd();
            maske->pPSFKan = t.pPSFKan();
            maske->pPSFInd = t.pPSFInd();
            maske->pCurrSaNr = 22;
            maske->vorher = [&](plan::SPAMaskeFrm& m) {
                // Widths and positions are measured once the layout is settled, and inside vorher
                // because the window still exists there.
                qtbackend::processEvents();
                zuBreit = qtbackend::captionsWiderThanControls(m);
                aussen = qtbackend::controlsOutsideClientArea(m);
                for (int16_t i = 0; i < 7; ++i) {
                    qtbackend::sendClick(m.Txt(i));
                    qtbackend::processEvents();
                    // All seven fields are asked after each click. If the click on field 3 left
                    // the focus on field 2, the list would read 0, 1, 2, 2, 4, 5, 6 and fail the
                    // comparison.
                    for (int16_t k = 0; k < 7; ++k)
                        if (qtbackend::widgetInfo(m.Txt(k)).focused)
                            fokus.push_back(k);
                }
            };
            maske->Show(forms::vbModal);
        }
        forms::Unload(t);
        EXPECT_TRUE(gespeichert);
        // Joined into the message, so a failure names the controls concerned.
        EXPECT_TRUE(zuBreit.empty()) << base::Join(zuBreit, "\n");
        EXPECT_TRUE(aussen.empty()) << base::Join(aussen, "\n");
        EXPECT_EQ(fokus, (std::vector<int16_t>{0, 1, 2, 3, 4, 5, 6}));
    }
    // The factor is global and would otherwise carry over to later tests.
    core::FormScaleFactor = vorher;
}

} // namespace
