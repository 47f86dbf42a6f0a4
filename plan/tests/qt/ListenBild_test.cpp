// The search-table windows rendered offscreen into PNGs beside the build
// (build/screens): the editor with one kind's entries and the import window
// with a source chosen and a group checked.
#include "plan/SuchTab3Frm.h"
#include "plan/SuchTabImportFrm.h"

#include "app/ToolPictures.h"
#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "plan/PSTSatz.h"
#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

class QtAnwendung : public ::testing::Environment {
public:
    void SetUp() override { qtbackend::Session session; }
};
[[maybe_unused]] const auto* const kQtAnwendung = ::testing::AddGlobalTestEnvironment(new QtAnwendung);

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
        F::Form_Activate();
        if (png.empty() || !gespeichert || *gespeichert)
            return;
        if (vorher)
            vorher(*this);
        qtbackend::processEvents();
        *gespeichert = qtbackend::saveFormImage(*this, png);
        forms::Unload(*this);
    }
};

class ListenBildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base::setLocale("de_AT");
        base::setFixedClock(46188.5);
        std::string tmpl = (std::filesystem::temp_directory_path() / "listenbild-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
        setenv("CUSTRA_REGISTRY_DIR", (dir_ + "/registry").c_str(), 1);
        std::filesystem::create_directories(dir_ + "/registry");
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
    std::string dir_;
    forms::Form haupt_{"Hauptfenster"};
};

TEST_F(ListenBildTest, SuchtabellenEditorUndImport)
{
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
            f.SmUITree.Nodes().Item(20).setSelected(true);
            f.SmUITree.NodeClick(f.SmUITree.Nodes().Item(20));
        };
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
            f.QuelleWaehlen(quelle);
            auto& n = f.TreeView.Nodes();
            n.Item("Abrechnung").setExpanded(true);
            n.Item("Abrechnung").setChecked(true);
            for (comctl::Node* k = n.Item("Abrechnung").Child(); k; k = k->Next())
                k->setChecked(true);
            n.Item("Objektberechnung").setExpanded(true);
            n.Item("Raumnummer").setSelected(true);
        };
        frm->Show(forms::vbModal);
        EXPECT_TRUE(gespeichert);
    }
    for (const char* name : {"SuchTab3Frm", "SuchTabImportFrm"})
        EXPECT_GT(std::filesystem::file_size(ordner + "/" + name + ".png"), 1000u) << name;
}

} // namespace
