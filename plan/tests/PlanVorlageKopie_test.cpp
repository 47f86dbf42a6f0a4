/*
 * Copies a whole template plan over the open one and checks rows, bars, texts, header fields and
 * files afterwards. The fixture builds two projects on disk, a template with texts, a link and a
 * drawing, and a smaller plan with dates of its own; the window then opens the smaller one and a
 * menu item, or the start assistant, runs the copy. Refused, cancelled and failing copies are
 * judged by the bytes of the plan's two files, successful ones through the window's own channels.
 * The current project name decides where the helpers write, so it is switched before each plan is
 * built.
 */
#include "plan/PlanVorlageKopie.h"

#include "PlanTestSupport.h"

#include "controls/plantrel/Model.h"
#include "core/FolgedatenBlock.h"
#include "plan/PlanKetten.h"
#include "plan/SGBZPlanBearb02Frm.h"
#include "project/PSGKopf.h"
#include "project/SGFirstFrm.h"

#include <filesystem>

namespace {

using plantest::Pos;
namespace fs = std::filesystem;

constexpr int32_t D0 = projekttest::kHeute;

// Header fields that name blocks of a block file (record, 1-based position).
const std::pair<int, int> kAnker[] = {{2, 1},   {2, 6},   {2, 238}, {2, 242}, {2, 246}, {3, 107}, {3, 111},
                                      {3, 115}, {3, 119}, {3, 168}, {4, 216}, {4, 220}, {5, 216}, {6, 177}};

class PlanVorlageKopieTest : public plantest::PlanTest {
protected:
    // Values differ on purpose between the two plans (three rows against two, two bars against
    // one, start 1111 against 4000), so that a result tells which plan it came from.
    void SetUp() override
    {
        PlanTest::SetUp();
        // The template: three positions, texts of two of them, a link, a
        // drawing file, header fields of its own.
        vorlage = prj("Vorlage");
        // planAnlegen writes to the current project, so the template has to be the current one
        // while it is built.
        core::AktProjekt = vorlage;
        planAnlegen({{"01", 0, "Gewerk V"},
                     {"01.01", 2, "Netze V", D0, 4, 31},
                     {"01.02", 2, "Gerüst V", D0 + 5, 2, 32}});
        int32_t psgInd = 0, psfInd = 0;
        int16_t psg = oeffnen(vorlage + ".PSG", core::DBZugriffRandom, psgInd);
        int16_t psf = oeffnen(vorlage + ".PSF", core::DBZugriffBinaer, psfInd);
        ASSERT_NE(psg, 0);
        ASSERT_NE(psf, 0);
        // Offsets 99 to 115 of a record hold five block numbers of four bytes each. The first and
        // the last of them are used here, in two different records.
        texte(psg, psf, psfInd, 21, 99, "T", "Text der Vorlage zu 01");
        texte(psg, psf, psfInd, 22, 115, "A", "Notiz der Vorlage zu 01.01");
        plantrel::Model m;
        m.setNumRows(4);
        for (int32_t nr : {31, 32}) {
            int32_t n = nr;
            // Numbers 31 and 32 go to rows 2 and 3, the rows of the positions that carry these
            // task numbers.
            ASSERT_EQ(m.AddTask(&n, nr - 29, "x", D0, 2, 0, 0, 1, 2, plantrel::kAddKeepNumber), 1);
        }
        ASSERT_EQ(m.AddBeziehung(31, 32, plantrel::EA, 1, 2), 1);
        std::vector<int32_t> bloecke(std::size_t(plan::kMaxLinksBloecke) + 2, 0);
        plan::PlanKanaele k{psg, psf, &psfInd};
        ASSERT_TRUE(plan::StoreLinks(k, bloecke, m));
        for (auto [satz, pos] : kAnker)
            if (!(satz == 2 && pos == 233)) {
                // A value other than zero in these fields makes the later check for zero
                // meaningful: 777 would survive if the copy took the template's header as it is.
                ASSERT_TRUE(project::PSGKopf_SetLong(psg, project::PSGKopfFeld{int16_t(satz), int16_t(pos), 4}, 777));
            }
        project::PSGKopf_SetLong(psg, project::PSGKopf::PlanBeginn, 1111);
        project::PSGKopf_SetText(psg, project::PSGKopf::FreieSpalte2, "Firma");
        core::DB_Close(psg, false);
        core::DB_Close(psf, false);
        schreiben(vorlage + ".PSGZ", "V001 Zeichnung");
        // Taken after both channels are closed, as the reference for the check that copying leaves
        // the template alone.
        vorlageVorher = lesen(vorlage + ".PSG") + lesen(vorlage + ".PSF");

        // The open plan: two positions with dates of its own.
        core::AktProjekt = prj("Bau");
        // One of the two positions has a bar, so an untouched plan shows two rows and one task.
        planAnlegen({{"A", 2, "alt 1", D0, 3, 5}, {"B", 2, "alt 2"}});
        psg = oeffnen(core::AktProjekt + ".PSG", core::DBZugriffRandom, psgInd);
        project::PSGKopf_SetLong(psg, project::PSGKopf::PlanBeginn, 4000);
        project::PSGKopf_SetLong(psg, project::PSGKopf::PlanEnde, 4100);
        core::DB_Close(psg, false);
    }

    // Stores a text in the block file and enters its first block number, returned in element 1, in
    // the record at the given offset. The position number from the first ten bytes goes along with
    // the text. The last-block counter is passed by reference, because writing moves it on and the
    // next text has to continue from there.
    void texte(int16_t psg, int16_t psf, int32_t& psfInd, int32_t satz, std::size_t offset, const char* art,
               std::string text)
    {
        std::string s = project::SatzLesen(psg, satz, 256);
        std::vector<int32_t> bloecke(50, 0);
        core::DB_FolgeText(2, 107, art, s.substr(0, 10), psf, psfInd, bloecke, text);
        core::SF_PutI32(core::SatzPuffer(s.data(), s.size()), offset, bloecke[1]);
        project::SatzSchreiben(psg, satz, 256, s);
    }
    // The way back: the block number from the record goes into element 1 and the text is read from
    // there, through the window's own channels. The counter is copied since the window is const
    // here.
    std::string text(const plan::SGBZPlanBearb02Frm& f, int32_t satz, std::size_t offset, const char* art)
    {
        std::string s = project::SatzLesen(f.PSGKan, satz, 256);
        std::vector<int32_t> bloecke(50, 0);
        bloecke[1] = i32(s, offset);
        std::string t;
        int32_t ind = f.PSFInd;
        core::DB_FolgeText(1, 107, art, s.substr(0, 10), f.PSFKan, ind, bloecke, t);
        return t;
    }
    // This name hides the inherited function that opens a file channel; the using-declaration
    // below brings that one back for SetUp.
    plan::SGBZPlanBearb02Frm& oeffnen()
    {
        EXPECT_TRUE(plan::SGBZPlanBearb02Oeffnen());
        return *plan::gSGBZPlanBearb02;
    }
    void kopieren(plan::SGBZPlanBearb02Frm& f, const std::string& datei)
    {
        // The warning comes before the file dialog, and the click runs through both.
        ui.answerMsgBox(forms::vbOK, "Die Positionen des bestehenden Projektes werden dabei gelöscht!");
        ui.answerFile(forms::DialogKind::Open, datei);
        ui.click(f.menKopieren(1));
    }
    using ProjektTest::oeffnen;

    std::string vorlage, vorlageVorher;
};

TEST_F(PlanVorlageKopieTest, TheTemplatesPositionsReplaceThePlansWithTextsOfTheirOwn)
{
    auto& f = oeffnen();
    ASSERT_TRUE(f.menKopieren(1).Enabled());
    EXPECT_TRUE(f.menKopieren(0).Enabled());  // single positions through the template-copy window
    // The size before the copy marks where the plan's old blocks end.
    const int32_t psfVorher = int32_t(lesen(core::AktProjekt + ".PSF").size());
    kopieren(f, vorlage + ".PSG");
    EXPECT_TRUE(ui.pendingScript().empty());

    ASSERT_EQ(f.SS(0).MaxRows(), 3);
    EXPECT_EQ(f.SS(0).cellText(4, 2).substr(0, 7), "Netze V");
    EXPECT_EQ(f.BZP.NumTasks(), 2);
    EXPECT_EQ(f.BZP.GetNumBeziehungen(), 0);  // the template's link
    EXPECT_EQ(f.PSGInd, 23);
    // Texts copied into the plan's own block file.
    EXPECT_EQ(text(f, 21, 99, "T"), "Text der Vorlage zu 01");
    EXPECT_EQ(text(f, 22, 115, "A"), "Notiz der Vorlage zu 01.01");
    const std::string s21 = project::SatzLesen(f.PSGKan, 21, 256);
    // Block numbers are turned into bytes by 128. With 1280 bytes before the copy, number 10
    // passes (1280 > 1152) and 9 fails (1152 > 1152), as it would point into the old blocks.
    EXPECT_GT(i32(s21, 99) * 128, psfVorher - 128);  // appended to the plan's block file
    // The second block number of this record was zero in the template and must not pick up a
    // value.
    EXPECT_EQ(i32(s21, 103), 0);

    // The files as the copy left them (closing writes the window's chains).
    const std::string r2 = psgSatz(2);
    // Positions in the table count from 1, string offsets from 0, hence the minus one.
    for (auto [satz, pos] : kAnker)
        EXPECT_EQ(i32(psgSatz(satz), std::size_t(pos - 1)), 0) << satz << "/" << pos;
    // Start and end date stay those of the open plan; the template's start was 1111.
    EXPECT_EQ(i32(r2, 224), 4000);
    EXPECT_EQ(i32(r2, 228), 4100);
    // Offset 232 is position 233, a header field that the table of cleared ones leaves out: it has
    // to be filled after the copy.
    EXPECT_GT(i32(r2, 232), 0);
    EXPECT_EQ(psgSatz(3).substr(137, 15), "Firma          ");
    EXPECT_EQ(lesen(core::AktProjekt + ".PSGZ"), "V001 Zeichnung");
    // The template's column captions stay the plan's after closing.
    EXPECT_EQ(f.FreieSpBez[1], "Firma");
    // Closing writes the header again, so the caption is checked once more from the file
    // afterwards.
    EXPECT_TRUE(forms::Unload(f));
    EXPECT_EQ(psgSatz(3).substr(137, 15), "Firma          ");
    // The template is untouched; no temporary files are left.
    EXPECT_EQ(lesen(vorlage + ".PSG") + lesen(vorlage + ".PSF"), vorlageVorher);
    for (const auto& e : fs::directory_iterator(core::glPrjPf))
        EXPECT_EQ(e.path().string().find("~neu"), std::string::npos) << e.path();
}

// A template that was once open in the plan window stores its empty
// free-column captions as "&": the copy shows no column headed "&".
TEST_F(PlanVorlageKopieTest, FreeColumnsWithoutCaptionInTheTemplateStayHiddenAfterTheCopy)
{
    int32_t psgInd = 0;
    int16_t psg = oeffnen(vorlage + ".PSG", core::DBZugriffRandom, psgInd);
    ASSERT_TRUE(project::PSGKopf_SetText(psg, project::PSGKopf::FreieSpalte1, "&"));
    ASSERT_TRUE(project::PSGKopf_SetText(psg, project::PSGKopf::FreieSpalte3, "&"));
    core::DB_Close(psg, false);
    auto& f = oeffnen();
    kopieren(f, vorlage + ".PSG");
    struct Fall {
        int32_t spalte;
        bool versteckt;
        const char* kopf;
    };
    // Columns 18 to 20 are the free ones and map to captions 0 to 2. Only the middle one has a
    // real caption in the template and may be visible.
    for (const Fall& c : {Fall{18, true, "&"}, Fall{19, false, "Firma"}, Fall{20, true, "&"}}) {
        SCOPED_TRACE(c.spalte);
        f.SS(0).setCol(c.spalte);
        EXPECT_EQ(f.SS(0).ColHidden(), c.versteckt);
        EXPECT_EQ(f.FreieSpBez[std::size_t(c.spalte - 18)], c.kopf);
    }
    EXPECT_TRUE(forms::Unload(f));
}

TEST_F(PlanVorlageKopieTest, TheOpenPlanItselfAndFilesThatAreNoPlanLeaveThePlanByteIdentical)
{
    schreiben(prj("Klein.PSG"), std::string(300, 'x'));
    // The first file, with 300 bytes, is shorter than the 20 header records of 256 bytes (5120).
    // This one is longer, so its size does not give it away and the record length has to.
    std::string falsch(6000, '\0');
    falsch[10] = char(128);  // record length 128
    schreiben(prj("Kurz.PSG"), falsch);
    auto& f = oeffnen();
    // Read with the window already open, so that anything opening writes is not taken for a change
    // made by the copy.
    const std::string vorher = psg() + psf();
    const std::pair<std::string, const char*> faelle[] = {
        {core::AktProjekt + ".PSG", "ist der SiGe-Plan dieses Projektes"},
        {prj("Klein.PSG"), "Klein.PSG' ist kein SiGe-Plan"},
        {prj("Kurz.PSG"), "Kurz.PSG' ist kein SiGe-Plan"},
    };
    for (const auto& [datei, meldung] : faelle) {
        SCOPED_TRACE(datei);
        ui.answerMsgBox(forms::vbOK, "Die Positionen des bestehenden Projektes");
        ui.answerFile(forms::DialogKind::Open, datei);
        ui.answerMsgBox(forms::vbOK, meldung);
        ui.click(f.menKopieren(1));
        EXPECT_TRUE(ui.pendingScript().empty());
        EXPECT_TRUE(psg() + psf() == vorher);
        EXPECT_EQ(f.SS(0).MaxRows(), 2);
    }
    // Cancel in the question or in the dialog: nothing happens.
    ui.answerMsgBox(forms::vbCancel, "Die Positionen des bestehenden Projektes");
    // No file dialog is scripted here, since Cancel in the question has to end the command before
    // one is shown.
    ui.click(f.menKopieren(1));
    ui.answerMsgBox(forms::vbOK, "Die Positionen des bestehenden Projektes");
    ui.cancelDialog(forms::DialogKind::Open);
    ui.click(f.menKopieren(1));
    EXPECT_TRUE(ui.pendingScript().empty());
    EXPECT_TRUE(psg() + psf() == vorher);
    EXPECT_TRUE(forms::Unload(f));
}

TEST_F(PlanVorlageKopieTest, AFailingCopyLeavesThePlanByteIdentical)
{
    auto& f = oeffnen();
    const std::string vorher = psg() + psf();
    // The copy's place is taken: the file copy fails (and reports it).
    fs::create_directories(core::AktProjekt + "~neu.PSG/x");
    kopieren(f, vorlage + ".PSG");
    EXPECT_TRUE(psg() + psf() == vorher);
    EXPECT_EQ(f.SS(0).MaxRows(), 2);
    EXPECT_EQ(f.BZP.NumTasks(), 1);
    // The temporary block file must not stay behind either when its partner fails.
    EXPECT_FALSE(fs::exists(core::AktProjekt + "~neu.PSF"));
    EXPECT_TRUE(forms::Unload(f));
}

TEST_F(PlanVorlageKopieTest, ATemplateWithoutBlockFileIsRefusedAndNotTouched)
{
    auto& f = oeffnen();
    const std::string vorher = psg() + psf();
    fs::remove(vorlage + ".PSF");
    ui.answerMsgBox(forms::vbOK, "Die Positionen des bestehenden Projektes");
    ui.answerFile(forms::DialogKind::Open, vorlage + ".PSG");
    ui.answerMsgBox(forms::vbOK, "Vorlage.PSF' der Vorlage fehlt.");
    ui.click(f.menKopieren(1));
    EXPECT_TRUE(ui.pendingScript().empty());
    EXPECT_TRUE(psg() + psf() == vorher);
    // Opening a channel on a missing block file creates an empty one, as planAnlegen relies on;
    // the refusal has to come before that happens.
    EXPECT_FALSE(fs::exists(vorlage + ".PSF"));
    EXPECT_TRUE(forms::Unload(f));
}

TEST_F(PlanVorlageKopieTest, TheAssistantsWholeProjectCopyFillsANewPlanAtOpening)
{
    core::AktProjekt = prj("Neu");
    // No positions: the file has its 20 header records only, which makes opening offer the
    // assistant.
    planAnlegen({});
    // Registered before the window opens, because the assistant is shown during the opening and
    // the handler has to operate it from inside.
    ui.onShow("SGFirstFrm", [this](forms::Form& frm) {
        auto& a = dynamic_cast<project::SGFirstFrm&>(frm);
        EXPECT_TRUE(a.Opt(1).Enabled());
        a.Opt(1).setValue(true);
        ui.click(a.Cmd(0));
    });
    ui.answerFile(forms::DialogKind::Open, vorlage + ".PSG");  // no question: the plan is empty
    auto& f = oeffnen();
    EXPECT_TRUE(ui.pendingScript().empty());
    EXPECT_EQ(f.StartFall, 2);
    ASSERT_EQ(f.SS(0).MaxRows(), 3);
    EXPECT_EQ(f.BZP.NumTasks(), 2);
    EXPECT_EQ(f.BZP.GetNumBeziehungen(), 0);
    EXPECT_EQ(text(f, 22, 115, "A"), "Notiz der Vorlage zu 01.01");
    EXPECT_FALSE(f.menExt(4).Visible());
    EXPECT_TRUE(forms::Unload(f));
}

// Each copy reads the template as it stands then, also while another
// channel holds its block file open for writing, which can write to it
// again once the copy is done.
TEST_F(PlanVorlageKopieTest, EachCopyReadsTheTemplateAsItStandsThen)
{
    auto& f = oeffnen();
    kopieren(f, vorlage + ".PSG");
    ASSERT_EQ(text(f, 21, 99, "T"), "Text der Vorlage zu 01");

    int32_t psgInd = 0, psfInd = 0;
    int16_t psg = oeffnen(vorlage + ".PSG", core::DBZugriffRandom, psgInd);
    int16_t psf = oeffnen(vorlage + ".PSF", core::DBZugriffBinaer, psfInd);
    ASSERT_NE(psg, 0);
    ASSERT_NE(psf, 0);
    // The new text goes in through the template's own channel, which then stays open during the
    // second copy.
    texte(psg, psf, psfInd, 21, 99, "T", "Neuer Text der Vorlage");
    core::DB_Close(psg, false);  // a plan file open for writing is not copied
    kopieren(f, vorlage + ".PSG");
    EXPECT_TRUE(ui.pendingScript().empty());
    EXPECT_EQ(text(f, 21, 99, "T"), "Neuer Text der Vorlage");
    EXPECT_EQ(text(f, 22, 115, "A"), "Notiz der Vorlage zu 01.01");
    // The template's own channel reads and writes the file itself again.
    psg = oeffnen(vorlage + ".PSG", core::DBZugriffRandom, psgInd);
    // The block channel is still the one opened before the copy, so this shows that it can go on
    // writing.
    texte(psg, psf, psfInd, 22, 115, "A", "Zweite Notiz");
    // Read back by hand, as the text helper would look in the open plan's files and not in the
    // template's.
    const std::string s22 = project::SatzLesen(psg, 22, 256);
    std::vector<int32_t> bloecke(50, 0);
    bloecke[1] = i32(s22, 115);
    std::string t;
    core::DB_FolgeText(1, 107, "A", s22.substr(0, 10), psf, psfInd, bloecke, t);
    EXPECT_EQ(t, "Zweite Notiz");
    core::DB_Close(psg, false);
    core::DB_Close(psf, false);
    EXPECT_TRUE(forms::Unload(f));
}

} // namespace
