// The wizard's free list through a text-document template merged by the
// real Textora, printed on the built-in PDF printer and read back with
// pdftotext: each address's block with its fields, contact-person and
// country fields emptied for an address without them; and the wizard's
// template choice that gates the next step.
#include "AdressTestSupport.h"
#include "DruckTestSupport.h"

#include "address/ADRAuswahl.h"
#include "address/ADRDruckenFrm.h"
#include "address/ADRListen.h"
#include "core/TextoraVar.h"
#include "platform/com/Activation.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"
#include "printserver/PrevoraCls.h"
#include "textserver/TextoraProxy.h"
#include "textserver/TextoraSlots.h"

using adrtest::AdressTest;

namespace {

using base::Variant;
using com::Value;

class FreieListeTest : public AdressTest {
protected:
    void SetUp() override
    {
        AdressTest::SetUp();
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        com::registerLocalServer(textserver::kTextoraProgId, textserver::kTextoraClsid, TEXTORA_PROGRAM);
        druck = std::make_unique<adrtest::DruckUmgebung>();
        druck->an(dir);
        ASSERT_TRUE(druck->bereit);
        std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/PPStandard.dkf", dir + "PPStandard.dkf");
        core::glPPDruckKopfFile = "PPStandard";
        adrtest::writeFile(dir + "ADR_Ländercodes.csv",
                           base::toAnsi("Code;Austria\r\nAT;Österreich\r\nDE;Deutschland\r\n"));
        open();
        adresse("ALPHA", "Alpha Bau GmbH", "AT", "1010", "Wien");
        std::int16_t n = 0;
        adr->GetAnspPers(n);
        const char* personen[3][3] = {{"Herr", "Max", "Muster"}, {"", "Eva", "Zweite"}, {"Frau", "Lisa", "Dritte"}};
        for (std::int32_t i = 1; i <= 3; ++i) {
            adr->setApAnr(i, personen[i - 1][0]);
            adr->setApNam1(i, personen[i - 1][1]);
            adr->setApNam2(i, personen[i - 1][2]);
        }
        adr->PutAnspPers();
        adr->PutADR();
        adresse("BETA", "Beta Installationen", "", "4020", "Linz");
        std::int16_t m = 0;
        adr->GetAnspPers(m);
        adr->setApNam1(1, "Otto");
        adr->setApNam2(1, "Einzig");
        adr->PutAnspPers();
        adr->PutADR();
        adresse("GAMMA", "Gamma Elektro", "DE", "80331", "München");
        address::AuswahlGridEinrichten(SS);
        address::AuswahlFuellen(*adr, {}, address::AktionListe, SS);
        ASSERT_EQ(SS.MaxRows(), 3);
    }
    void TearDown() override
    {
        druck.reset();
        core::glPPDruckKopfFile.clear();
        AdressTest::TearDown();
    }
    void adresse(const std::string& m, const std::string& name, const std::string& land, const std::string& plz,
                 const std::string& ort)
    {
        add(m);
        adr->setNam1(name);
        adr->setLndKen(land);
        adr->setPLZ(plz);
        adr->setOrt(ort);
        adr->PutADR();
    }
    // "<name> / <postcode> <town> / <person 1>|<person 2>|<person 3> /
    // <country>" as variable fields, saved by a server of its own.
    std::string vorlage()
    {
        const std::string pfad = dir + "Adressblock.AdDrVo";
        textserver::proxy::TextoraCls s;
        s.let("ShowSaveChangesMsg", Value(Variant(false)));
        s.let("UseDocTemplate", Value(Variant(false)));
        // The document type of address-list templates, whose bit 32 the
        // free variables are valid for.
        s.let("DocType", Value(Variant(std::int32_t(544))));
        s.method("NewDoc", {Value(Variant(false)), Value(Variant(true))});
        std::vector<core::TEXTORA_VAR> vars;
        address::ADRV3Cls::InitFreieDruckVars(vars);
        for (std::size_t i = 1; i < vars.size(); ++i) {
            const core::TEXTORA_VAR& v = vars[i];
            s.method("AddInsertableVar",
                     {Value(Variant::arrayOf({Variant(v.nId), Variant(v.nType), Variant(v.nAttribs),
                                              Variant(v.strVarName), Variant(v.strDescription), Variant(v.strValue),
                                              Variant(v.lValidDocTypes)}))});
        }
        s.method("InsertableVarsFreeExtra");
        // Positions:        0123456789012345678901
        s.let("Text", Value(Variant("N: ; P:  ; A: ||; L: ;")));
        // From the back, so that the earlier positions stay where they are.
        const std::pair<std::int32_t, std::int16_t> felder[] = {{21, 2025}, {16, 2023}, {15, 2022}, {14, 2021},
                                                                {9, 2010},  {8, 2009},  {3, 2004}};
        for (const auto& [pos, id] : felder) {
            s.let("SelStart", Value(Variant(pos)));
            EXPECT_GT(base::CInt(s.method("InsertField", {Value(Variant(id))}).variant), 0) << id;
        }
        EXPECT_TRUE(base::CBool(s.method("SaveDocument", {Value(Variant(pfad)),
                                                          Value(Variant(std::int32_t(textserver::INTERNAL)))})
                                    .variant));
        s.method("Quit", {Value(Variant(false)), Value(Variant(true))});
        return pfad;
    }
    std::string seite(const std::string& p, int n) { return adrtest::pdfSeite(p, n, false); }
    int seiten(const std::string& p) { return adrtest::pdfSeiten(p); }
    std::unique_ptr<adrtest::DruckUmgebung> druck;
    forms::Form host{"ADRDruckenFrm"};
    grid::Spread SS{&host, "SS", {0, 0, 8000, 3000}};
};

TEST_F(FreieListeTest, EachAddressFillsTheTemplatesFieldsAndLeavesNoneOfThePreviousAddress)
{
    address::ADRListenDruck d(*adr, SS);
    d.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    d.freieVorlage = vorlage();
    ASSERT_TRUE(d.DruckeFreieListe());
    const std::string p = dir + "frei.pdf";
    d.pp()->SaveDocument(p, prevora::DOCTYPE_PDF);
    // A page per group (the match codes' first letters differ).
    ASSERT_EQ(seiten(p), 3);
    const std::string s1 = seite(p, 1), s2 = seite(p, 2), s3 = seite(p, 3);
    EXPECT_LT(s1.find("Auswahlkriterien:"), s1.find("N: Alpha Bau GmbH")) << s1;
    EXPECT_NE(s1.find("N: Alpha Bau GmbH; P: AT-1010 Wien; A: Herr Max Muster|Eva Zweite|Frau Lisa Dritte; L: Österreich;"),
              std::string::npos)
        << s1;
    // One contact person: the other two fields are empty; no country.
    EXPECT_NE(s2.find("N: Beta Installationen; P: 4020 Linz; A: Otto Einzig||; L: ;"), std::string::npos) << s2;
    EXPECT_NE(s3.find("N: Gamma Elektro; P: DE-80331 München; A: ||; L: Deutschland;"), std::string::npos) << s3;
}

// The address-list template the installation ships prints the free list
// of a fresh installation: each address with its match code, names, street
// and place.
TEST_F(FreieListeTest, TheInstalledAddressListTemplatePrintsEveryAddress)
{
    address::ADRListenDruck d(*adr, SS);
    d.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    d.freieVorlage = std::string(CUSTRA_BINARY_DIR) + "/bin/Dokumentvorlagen/Adressliste.AdDrVo";
    ASSERT_TRUE(std::filesystem::exists(d.freieVorlage));
    ASSERT_TRUE(d.DruckeFreieListe());
    const std::string p = dir + "installiert.pdf";
    d.pp()->SaveDocument(p, prevora::DOCTYPE_PDF);
    ASSERT_EQ(seiten(p), 3);
    const struct {
        int seite;
        const char* texte[2];
    } rows[] = {{1, {"ALPHA: Alpha Bau GmbH", "AT-1010 Wien"}},
                {2, {"BETA: Beta Installationen", "4020 Linz"}},
                {3, {"GAMMA: Gamma Elektro", "DE-80331 München"}}};
    for (const auto& r : rows) {
        const std::string s = seite(p, r.seite);
        for (const char* t : r.texte) EXPECT_NE(s.find(t), std::string::npos) << t << "\n" << s;
        // No field shows its name.
        EXPECT_EQ(s.find("{"), std::string::npos) << s;
    }
}

TEST_F(FreieListeTest, TheFreeListGoesOnOnlyWithAChosenTemplate)
{
    address::ADRDruckenFrm f;
    f.setPcADR(adr.get());
    forms::Load(f);
    ui.select(f.Cmb0, 3);
    EXPECT_TRUE(f.cmdFreieListen.Visible());
    EXPECT_TRUE(f.L0(2).Visible());
    EXPECT_FALSE(f.Cmd(1).Enabled());
    for (std::int16_t i = 2; i <= 5; ++i) EXPECT_FALSE(f.Chk(i).Enabled()) << i;
    EXPECT_TRUE(f.Chk(1).Enabled());
    const std::string pfad = dir + "Liste.AdDrVo";
    ui.answerFile(forms::DialogKind::Open, pfad);
    ui.click(f.cmdFreieListen);
    EXPECT_EQ(f.L0(2).Caption(), pfad);
    EXPECT_TRUE(f.Cmd(1).Enabled());
    // Back on the first step the chosen template still lets it go on; a
    // cancelled choice takes it away.
    f.SeiteAnzeigen(1);
    f.SeiteAnzeigen(0);
    EXPECT_TRUE(f.Cmd(1).Enabled());
    ui.cancelDialog(forms::DialogKind::Open);
    ui.click(f.cmdFreieListen);
    EXPECT_EQ(f.L0(2).Caption(), "");
    EXPECT_FALSE(f.Cmd(1).Enabled());
    ui.select(f.Cmb0, 1);
    EXPECT_FALSE(f.cmdFreieListen.Visible());
    EXPECT_TRUE(f.Cmd(1).Enabled());
    forms::Unload(f);
}

} // namespace
