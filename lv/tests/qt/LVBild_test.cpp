// The LV position search on its three tabs and the explorer with an open
// branch, rendered offscreen into PNGs beside the build; every control lies
// inside its window, none covers another, every caption fits.
#include "lv/LVBaumFrm.h"
#include "lv/LVSucheFrm.h"
#include "lv/LVFenster.h"
#include "lv/LVTexte.h"

#include "../LVTestSupport.h"

#include "core/DB_Datei.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Image.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

class QtAnwendung : public ::testing::Environment {
public:
    void SetUp() override { qtbackend::Session session; }
};
[[maybe_unused]] const auto* const kQtAnwendung = ::testing::AddGlobalTestEnvironment(new QtAnwendung);

std::string f64(double v)
{
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);
    return s;
}

class LVBildTest : public lvtest::LVTest {
protected:
    void SetUp() override
    {
        LVTest::SetUp();
        ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                                "Austria"),
                  -1);
        core::glNk2 = 2;
        core::glNk3 = 2;
        core::glEPAnteilAnz = 2;
        core::glEPAnteilName = {"", "Lohn", "Sonstiges", "", ""};
        core::G_InitFormate();
        core::G_InitZeichensaetze();
        core::glPPFont = "Arial";
        const auto pos = [&](const std::string& art, const std::string& oz, const std::string& kurz, double menge,
                             double ep) {
            std::string r = lvSatz(art, oz, kurz);
            r.replace(67, 4, pad(art == "  " ? "m2" : "", 4));
            r.replace(73, 2, "  ");
            r.replace(75, 2, "  ");
            r.replace(83, 7, pad("", 7));
            r.replace(109, 8, f64(menge));
            r.replace(165, 8, f64(ep));
            return r;
        };
        // 010201: a short text running past its 43 characters (chain "K",
        // block 2) and a long text (chain "L", block 3).
        std::string fundament = pos("  ", "010201", "Fundament Beton C25/30 f\xFCr die Au\xDF" "enw\xE4nde d", 38.5, 145);
        fundament.replace(217, 4, le32(2));
        fundament.replace(225, 4, le32(3));
        std::string f = lvDatei({pos("HG", "01", "Rohbau", 0, 0), pos("OG", "0101", "Erdarbeiten", 0, 0),
                                 pos("  ", "010101", "Humus abtragen", 420, 4), pos("  ", "010102", "Aushub Baugrube", 860, 12),
                                 pos("OG", "0102", "Beton- und Stahlbetonarbeiten", 0, 0), fundament,
                                 pos("  ", "010202", "Wand Sichtbeton", 120, 98), pos("HG", "02", "Ausbau", 0, 0),
                                 pos("  ", "0201", "Innenputz Wand", 640, 18)});
        f.replace(384 + 287, 2, le16(-1));
        writeFile(plv(), f);
        const std::string oz = pad("", 14);
        writeFile(plt(), blockDatei({block(1, 0, 1, 'K', oz, "es Nordtrakts"),
                                     block(1, 0, 1, 'L', oz, "Streifenfundament 60/80 cm, Beton C25/30, Bewehrung "
                                                             "nach Plan, Schalung seitlich.")}));
        // The program's text hook: the chains' texts as plain characters.
        lv::LVUmgebung u;
        u.detail.kettenText = [](const std::string& t, const lv::LVSatz&) { return lv::LVTextKlar(t); };
        u.knotenText = u.detail.kettenText;
        lv::setLVUmgebung(u);
        core::setEngineDialogs(&texte_);
        folder_ = std::string(CUSTRA_BINARY_DIR) + "/screens";
        std::filesystem::create_directories(folder_);
    }
    void bild(forms::Form& f, const std::string& name)
    {
        qtbackend::processEvents();
        const std::string png = folder_ + "/" + name + ".png";
        ASSERT_TRUE(qtbackend::saveFormImage(f, png));
        EXPECT_GT(std::filesystem::file_size(png), 1000u);
        for (const std::string& z : qtbackend::layoutFaults(f))
            ADD_FAILURE() << name << ": " << z;
    }
    // The engine's texts (the explorer's unit-price label) from the
    // language files, as the program registers them.
    struct SprachTexte : enginetest::ScriptedDialogs {
        std::string resS(int32_t nr) override { return lang::Sprache().ResS(nr); }
    } texte_;
    std::string folder_;
};

TEST_F(LVBildTest, SearchWindowTabsAndExplorer)
{
    qtbackend::Session session;
    // The layout adaptation of a screen of 1280 x 1024 pixels and more
    // enlarges every window by 1.2: the button row stays inside.
    struct Faktor {
        double alt = core::FormScaleFactor;
        ~Faktor() { core::FormScaleFactor = alt; }
    } faktor;
    core::FormScaleFactor = 1.2;
    {
        lv::LVSucheFrm w;
        w.setPProjName(path("Bau"));
        w.setPReg(1);
        w.setPOpMode(3);
        w.setPCurrLVSaNr(43);
        w.setPPosNr("");
        w.Show(forms::vbModeless);
        EXPECT_EQ(w.Caption(), "LV-Positionssuche");
        bild(w, "LVSucheFrm_1_Liste");
        w.TabStrip1.Tabs().Item(2).setSelected(true);
        w.I1.setText("beton");
        w.CMD1(2).Click();  // the search button
        qtbackend::processEvents();
        EXPECT_EQ(w.SS(1).MaxRows(), 3);
        bild(w, "LVSucheFrm_2_Suche");
        for (int i = 0; i < 5; ++i)
            EXPECT_LE(w.CMD1(i).Top() + w.CMD1(i).Height(), w.ScaleHeight()) << i;
        // The tab panels lie on the strip's client area, above the buttons.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(w.SSPan(i).Top(), w.TabStrip1.Top()) << i;
            EXPECT_LE(w.SSPan(i).Top() + w.SSPan(i).Height(), w.TabStrip1.Top() + w.TabStrip1.Height()) << i;
            EXPECT_LE(w.SSPan(i).Top() + w.SSPan(i).Height(), w.CMD1(0).Top()) << i;
        }
        w.SS(1).setRow(1);
        w.TabStrip1.Tabs().Item(3).setSelected(true);
        bild(w, "LVSucheFrm_3_Detail");
        forms::Unload(w);
    }
    {
        lv::LVBaumFrm b;
        b.setAktPosNrStr("");
        b.setAktSatzNr(46);
        b.setGanzesLV(base::Variant(false));
        b.setAktuellesProjekt(base::Variant(path("Bau")));
        b.Show(forms::vbModeless);
        EXPECT_EQ(b.Caption(), "LV - Explorer");
        bild(b, "LVBaumFrm_Zweig");
        // Opened at a record, the tree has the keys.
        EXPECT_TRUE(qtbackend::widgetInfo(b.TV).focused);
        // The chosen position's pane: its whole short text and its long text.
        EXPECT_NE(b.TX0.text().find("Fundament Beton C25/30 f\u00fcr die Au\u00dfenw\u00e4nde des Nordtrakts"),
                  std::string::npos)
            << b.TX0.text();
        EXPECT_NE(b.TX0.text().find("Streifenfundament 60/80 cm"), std::string::npos);
        // The project and the records show their images before the texts.
        ASSERT_EQ(b.TV.Images(), &b.ImgList);
        gfx::Image baum(b.TV.clientWidth(), b.TV.clientHeight());
        b.TV.paint(*gfx::createImageCanvas(baum, 96));
        const auto gezeigt = b.TV.shownNodes();
        ASSERT_GE(gezeigt.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(gezeigt[i]->Key());
            const char* schlüssel = i == 0 ? "YQLogo" : "LV";
            EXPECT_EQ(base::CStr(gezeigt[i]->Value("Image")), schlüssel);
            const gfx::Image& soll = b.ImgList.listImages().Item(base::Variant(std::string(schlüssel))).Picture();
            const forms::PixelRect row = b.TV.nodeRect(*gezeigt[i]);
            // The whole picture somewhere in the row's first 80 pixels.
            bool gefunden = false;
            for (int y = row.top; y + 16 <= row.bottom && !gefunden; ++y)
                for (int x = row.left; x < row.left + 80 && !gefunden; ++x) {
                    bool gleich = true;
                    for (int py = 0; py < 16 && gleich; ++py)
                        for (int px = 0; px < 16 && gleich; ++px)
                            gleich = soll.pixel(px, py) == b.ImgList.MaskColor() ||
                                     baum.pixel(x + px, y + py) == soll.pixel(px, py);
                    gefunden = gleich;
                }
            EXPECT_TRUE(gefunden);
        }
        forms::Unload(b);
    }
}

} // namespace
