// Offscreen pictures of the address print wizard's steps, the label options,
// the single label and the control-file editor, drawn by the Qt backend
// with the Austrian texts (build/address_<form>_<n>.png).
#include "address/ADEtDrFrm.h"
#include "address/ADEtOptFrm.h"
#include "address/ADRAuswahl.h"
#include "address/ADRDruckenFrm.h"
#include "address/ADRSBSteuBearbFrm.h"
#include "address/ADRV3Cls.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/qt/QtBackend.h"

#include "BildSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Saves one picture per wizard step or window, with the suffix n keeping pictures of the same form
// class apart, such as _0, _1 and _2 for the print wizard. The test shares one open address object
// with three records among the wizard runs and the control file, and gives each form its own block
// so that it is unloaded before the next one starts. An assertion that fails in this helper ends
// only the helper, so the test goes on to the remaining pictures.
void bild(forms::Form& f, const std::string& n)
{
    qtbackend::processEvents();
    const std::string path = std::string(CUSTRA_BINARY_DIR) + "/address_" + f.Name() + "_" + n + ".png";
    std::filesystem::remove(path);
    ASSERT_TRUE(qtbackend::saveFormImage(f, path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

} // namespace

TEST(DruckAssistentBild, TheWizardStepsTheLabelWindowsAndTheEditorShowTheirControls)
{
    qtbackend::Session session;
    ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                            "Austria"),
              -1);
    std::string tmpl = (std::filesystem::temp_directory_path() / "druckbild-XXXXXX").string();
    const std::string dir = std::string(mkdtemp(tmpl.data())) + "/";
    setenv("CUSTRA_REGISTRY_DIR", dir.c_str(), 1);
    core::glAdrPf = dir;
    core::glExePf = dir;
    core::glUsr = "KOORD";
    address::ADRV3Cls adr;
    ASSERT_TRUE(adr.OpenADR(100));
    // Three records give the control file below something to list.
    for (const char* m : {"ALPHA", "BETA", "GAMMA"}) {
        std::string s = m;
        std::int32_t n = adr.NewADR(s);
        adr.GetIndexADR();
        adr.GetADR(n);
        adr.setNam1(std::string(m) + " Bau GmbH");
        adr.setPLZ("1010");
        adr.setOrt("Wien");
        adr.PutADR();
    }
    {
        address::ADRDruckenFrm f;
        f.setPcADR(&adr);
        // The action is set before Show, so the wizard starts with it; the second step is then
        // reached by calling SeiteAnzeigen directly.
        f.setP_Aktion(address::AktionSteuerdatei);
        f.Show();
        bild(f, "1");
        f.SeiteAnzeigen(2);
        bild(f, "2");
        forms::Unload(f);
    }
    {
        // A fresh wizard without an action set, which gives the picture with suffix 0.
        address::ADRDruckenFrm f;
        f.setPcADR(&adr);
        f.Show();
        bild(f, "0");
        forms::Unload(f);
    }
    {
        address::ADEtOptFrm f;
        f.setWasAktion(2);
        f.Show();
        bild(f, "2");
        forms::Unload(f);
    }
    {
        address::ADEtDrFrm f;
        // The label gets its address field by field, so this window needs no record from the
        // store.
        f.setAdrAnrede("Firma");
        f.setAdrName1("Alpha Bau GmbH");
        f.setAnsprechperson("Herr Max Muster");
        f.setAdrStr("Hauptstraße 1");
        f.setAdrPlz("1010");
        f.setAdrOrt("Wien");
        f.Show();
        bild(f, "0");
        forms::Unload(f);
    }
    {
        forms::Form h{"H"};
        // The two grids sit on a bare form that is never shown; they only carry the selection and
        // control data into SteuerdateiErstellen.
        grid::Spread SS{&h, "SS", {}}, SB{&h, "SB", {}};
        address::AuswahlGridEinrichten(SS);
        address::SteuerGridEinrichten(SB);
        // The grids must be set up before this call fills the selection from the store.
        address::AuswahlFuellen(adr, {}, address::AktionSteuerdatei, SS);
        std::string fehler;
        // The editor below opens this file by its path, so a failure stops the test here and
        // prints the reason from fehler.
        ASSERT_TRUE(address::SteuerdateiErstellen(adr, SS, SB, dir + "Kunden.SBSt", fehler)) << fehler;
        address::ADRSBSteuBearbFrm f;
        f.setP_SteuerDatName(dir + "Kunden.SBSt");
        f.Show();
        bild(f, "0");
        forms::Unload(f);
    }
    // Closed after the last form, since the wizards were working on this object through a pointer.
    adr.CloseADR();
    adrbild::aufräumen(dir);
}
