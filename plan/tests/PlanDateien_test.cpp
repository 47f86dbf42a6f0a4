/*
 * Checks how a plan's data travels between the chart controls and its files: plan days, drawing
 * objects, links, captions, bar parts and view settings. The storing functions take a mode, 2 to
 * write from the controls and 1 to read into them, and several tests read into a second window so
 * that leftovers cannot pass for loaded data. Captions, parts and links go as chains of blocks
 * into the PSF file, while the PSG header keeps the first block of each chain. Tests of these
 * chains call offen first, which fills the channels in k; the view tests need a window and an INI
 * file.
 */
#include "plan/PlanAnsicht.h"
#include "plan/PlanDateien.h"
#include "plan/PlanKetten.h"

#include "PlanTestSupport.h"

#include "controls/plantrel/Plantrel.h"
#include "controls/tembar/Tembar.h"
#include "core/DB_Datei.h"
#include "core/FolgedatenBlock.h"
#include "core/Settings.h"
#include "platform/base/Locale.h"
#include "platform/grid/Spread.h"
#include "platform/ini/Profile.h"
#include "project/PSGKopf.h"

#include <cstring>
#include <filesystem>

namespace {

using plantest::Pos;

// Holds the grid, the chart and the time scale the functions under test work on. The window is not
// shown in these tests; the controls are used directly.
class Fenster : public forms::Form {
public:
    Fenster() : Form("DateienTest") {}
    grid::Spread SS{this, "SS", {0, 0, 9000, 4000}};
    plantrel::PlantrelCtrl BZP{this, "BZP", {0, 0, 4000, 3000}};
    tembar::Tembar BZLst{this, "BZLst", {0, 0, 4000, 600}};
};

class PlanDateienTest : public plantest::PlanTest {
protected:
    // k holds copies of the two channel numbers but a pointer to psfInd, so blocks appended
    // through k show up in the fixture's count. After a file is reopened the channel in k has to
    // be set again.
    void offen(const std::vector<Pos>& pos)
    {
        planAnlegen(pos);
        psgKan = oeffnen(core::AktProjekt + ".PSG", core::DBZugriffRandom, psgInd);
        psfKan = oeffnen(core::AktProjekt + ".PSF", core::DBZugriffBinaer, psfInd);
        k = plan::PlanKanaele{psgKan, psfKan, &psfInd};
    }
    // The channels are closed before the base class does its own clean-up.
    void TearDown() override
    {
        core::DB_Close(psgKan, false);
        core::DB_Close(psfKan, false);
        PlanTest::TearDown();
    }
    // A bar per row 1..n with a caption.
    void balken(int n, bool beschriftet)
    {
        // Bars are added in order to an empty chart, so bar i has number i, row i and start day
        // 4000 + i, and the tests address it by that number. A caption goes into slot 1, the one
        // left of the bar.
        for (int i = 1; i <= n; ++i) {
            int32_t id = 0;
            fenster.BZP.AddTask(&id, i, "B", 4000 + i, 3, 0, 0, 0, 2, 1);
            if (beschriftet)
                fenster.BZP.setTaskCaption(id, 1, "c" + std::to_string(i));
        }
    }
    // Bundles references to the fixture's own objects, so a read through it changes ansicht and
    // the controls of fenster directly.
    plan::AnsichtZiel ziel() { return {ansicht, fenster.SS, fenster.BZP, fenster.BZLst.ctrl(), 4000, 4400}; }

    Fenster fenster;
    plan::PlanAnsicht ansicht;
    int16_t psgKan = 0, psfKan = 0;
    int32_t psgInd = 0, psfInd = 0;
    plan::PlanKanaele k;
};

TEST_F(PlanDateienTest, PlanDaysComeFromTheHeaderOrTheDatedPositions)
{
    struct Fall {
        const char* name;
        int32_t kopfBeginn, kopfEnde;
        std::vector<Pos> pos;
        int32_t beginn, ende;
    };
    // One unusable header date discards both: with the start at 0, the end 4200 gives way too. The
    // range then runs from the earliest dated position to the latest end, rounded up to whole
    // days: 4000 + 10 = 4010, 4100 + 0.6 = 4100.6, so the end is 4101. If no position qualifies,
    // the plan covers 365 days from today.
    const Fall faelle[] = {
        {"header set", 4000, 4200, {{"01", 2, "a", 3000, 5}}, 4000, 4200},
        {"start unset", 0, 4200, {{"01", 2, "a", 4000, 10}, {"02", 2, "b", 4100, 0.6}}, 4000, 4101},
        {"end before start", 4200, 4100, {{"01", 2, "a", 4000, 10}}, 4000, 4010},
        {"kind 3 ignored", 0, 0, {{"01", 3, "gs", 100, 5}, {"02", 2, "b", 4000, 2}}, 4000, 4002},
        {"undated duration ignored", 0, 0, {{"01", 2, "a", 0, 9000}, {"02", 2, "b", 4000, 2}}, 4000, 4002},
        {"no positions", 0, 0, {}, projekttest::kHeute, projekttest::kHeute + 365},
        {"only undated", 0, 0, {{"01", 2, "a", 0, 30}}, projekttest::kHeute, projekttest::kHeute + 365},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        offen(f.pos);
        project::PSGKopf_SetLong(psgKan, project::PSGKopf::PlanBeginn, f.kopfBeginn);
        project::PSGKopf_SetLong(psgKan, project::PSGKopf::PlanEnde, f.kopfEnde);
        int32_t b = 0, e = 0;
        plan::InitPlanBeginnEnde(psgKan, psgInd, b, e);
        EXPECT_EQ(b, f.beginn);
        EXPECT_EQ(e, f.ende);
        // Each case builds its own files. They are closed and then removed, so that no positions
        // or header dates reach the next case.
        core::DB_Close(psgKan, false);
        core::DB_Close(psfKan, false);
        std::filesystem::remove(core::AktProjekt + ".PSG");
        std::filesystem::remove(core::AktProjekt + ".PSF");
    }
}

TEST_F(PlanDateienTest, DrawingFileIsTheBufferAndOneZeroAndGoesWithTheLastObject)
{
    offen({});
    const std::string datei = core::AktProjekt + ".PSGZ";
    int32_t id = fenster.BZP.drawingObjects().add(plantrel::DrawText, 5, 5, 100, 40);
    fenster.BZP.EditDrawingObject(id, 0x123456, 0x654321, 3, "Text", 1, 0);
    plan::DrawingObjectsGetPut(2, datei, fenster.BZP);
    // The vector is given its size before the call, since GetDrawingObjects fills a buffer whose
    // length the caller has asked for first.
    std::vector<uint8_t> puffer(std::size_t(fenster.BZP.GetDrawObjBufferSize()));
    fenster.BZP.GetDrawingObjects(&puffer);
    std::string z = lesen(datei);
    ASSERT_EQ(z.size(), puffer.size() + 1);
    EXPECT_EQ(z.substr(0, puffer.size()), std::string(puffer.begin(), puffer.end()));
    EXPECT_EQ(z.back(), '\0');
    // A leftover with .neu added to its name would mean that the write was not carried through to
    // the end.
    EXPECT_FALSE(std::filesystem::exists(datei + ".neu"));

    Fenster zweites;
    plan::DrawingObjectsGetPut(1, datei, zweites.BZP);
    // The object is looked up under the id from the first window: ids are part of the stored data
    // and survive the round trip.
    const plantrel::DrawingObject* o = zweites.BZP.drawingObjects().find(id);
    ASSERT_NE(o, nullptr);
    std::vector<uint8_t> wieder(std::size_t(zweites.BZP.GetDrawObjBufferSize()));
    zweites.BZP.GetDrawingObjects(&wieder);
    EXPECT_EQ(wieder, puffer);

    // Writing an empty chart deletes the file instead of leaving one without objects.
    zweites.BZP.RemoveAllDrawingObjects();
    plan::DrawingObjectsGetPut(2, datei, zweites.BZP);
    EXPECT_FALSE(std::filesystem::exists(datei));
    plan::DrawingObjectsGetPut(1, datei, zweites.BZP);  // a missing file loads nothing
    EXPECT_EQ(zweites.BZP.GetDrawObjBufferSize(), 0);
}

TEST_F(PlanDateienTest, LinksBufferComesBackByteForByte)
{
    // Trailing blanks and zero bytes are data in a binary chain.
    std::vector<uint8_t> b = {'V', '0', '0', '1', 0x16, ' ', ' ', 0, ' '};
    std::string t = plan::LinksText(b);
    // The text form is five characters longer than the data, so 9 bytes become 14.
    EXPECT_EQ(t.size(), b.size() + 5);
    std::vector<uint8_t> z = plan::LinksPuffer(t);
    // Reading back adds one zero byte at the end, so the 9 bytes return as 10. The comparison
    // covers the first 9, and the closing zero is checked separately.
    ASSERT_EQ(z.size(), b.size() + 1);
    EXPECT_TRUE(std::equal(b.begin(), b.end(), z.begin()));
    EXPECT_EQ(z.back(), 0);
    // With 6 of the 14 characters left, the result is empty rather than a partial buffer.
    EXPECT_TRUE(plan::LinksPuffer(t.substr(0, 6)).empty());  // shorter than it claims
}

TEST_F(PlanDateienTest, LinksTooLongForTheChainKeepTheOldAnchor)
{
    offen({});
    balken(3, false);
    ASSERT_EQ(fenster.BZP.AddBeziehung(1, 2, plantrel::EA, 0, 1), 1);
    std::vector<int32_t> bloecke;
    // A first, small set of links gives the header a valid start, which the failed attempt below
    // must not touch.
    ASSERT_TRUE(plan::StoreLinks(k, bloecke, fenster.BZP));
    const int32_t anker = project::PSGKopf_GetLong(psgKan, project::PSGKopf::LinksStart);
    EXPECT_GT(anker, 1);

    // 13000 links need more blocks than a chain can be read back with.
    Fenster gross;
    for (int i = 1; i <= 200; ++i) {
        int32_t id = 0;
        gross.BZP.AddTask(&id, i, "B", 4000, 1, 0, 0, 0, 2, 1);
    }
    // A chain read back holds at most 2000 blocks of 117 bytes, 234000 in total, so the loop runs
    // until the buffer has passed that. The size is tested once per predecessor, after its full
    // row of 199 links, as a bar is not linked to itself.
    for (int p = 1; p <= 200 && gross.BZP.GetLinksBufferSize() < 2000 * 117 + 19; ++p)
        for (int s = 1; s <= 200; ++s)
            if (p != s)
                gross.BZP.AddBeziehung(p, s, plantrel::AA, 0, 1);
    // The answer is queued before the call because StoreLinks reports the refusal in a message
    // box, which would otherwise find no reply.
    ui.answerMsgBox(forms::vbOK, "nicht gespeichert");
    EXPECT_FALSE(plan::StoreLinks(k, bloecke, gross.BZP));
    // The header still names the chain of the small set, so the refused links have not replaced
    // it.
    EXPECT_EQ(project::PSGKopf_GetLong(psgKan, project::PSGKopf::LinksStart), anker);

    // Without links the anchor is cleared.
    fenster.BZP.RemoveAllBeziehungen();
    EXPECT_TRUE(plan::StoreLinks(k, bloecke, fenster.BZP));
    EXPECT_EQ(project::PSGKopf_GetLong(psgKan, project::PSGKopf::LinksStart), 0);
}

TEST_F(PlanDateienTest, OverTwoThousandBarsStoreEveryCaptionAndPart)
{
    offen({});
    // The bars outnumber the 2000 records of a chain, but few have a caption or a second part.
    // Storing works because the limit applies to the records written and not to the bars in the
    // chart.
    balken(2100, false);
    fenster.BZP.setTaskCaption(5, 2, "oben");
    fenster.BZP.setTaskCaption(2100, 4, "unten");
    // Bar 7 starts on day 4007 and lasts three days, so a cut at 4009 falls inside it and leaves
    // two parts.
    ASSERT_EQ(fenster.BZP.CutSubTask(7, 4009), 2);
    std::string saetze;
    std::vector<int32_t> bloecke, subBloecke;
    plan::TaskCaptionsGetPut(2, k, saetze, bloecke, fenster.BZP);
    plan::SubTasksGetPut(2, k, saetze, subBloecke, fenster.BZP);

    Fenster wieder;
    // The stored records name their bars by number, so the second window needs bars with the same
    // numbers before anything is loaded.
    for (int i = 1; i <= 2100; ++i) {
        int32_t id = i;
        wieder.BZP.AddTask(&id, i, "B", 4000 + i, 3, 0, 0, 0, 2, 0);
    }
    // New, empty buffers make sure that the second window is filled from the file and not from the
    // records held by the first.
    std::string s2;
    std::vector<int32_t> b2, u2;
    plan::TaskCaptionsGetPut(1, k, s2, b2, wieder.BZP);
    plan::SubTasksGetPut(1, k, s2, u2, wieder.BZP);
    EXPECT_EQ(wieder.BZP.TaskCaption(5, 2), "oben");
    EXPECT_EQ(wieder.BZP.TaskCaption(2100, 4), "unten");
    EXPECT_EQ(wieder.BZP.GetNumSubTasks(7), 2);
    EXPECT_EQ(wieder.BZP.GetSubTaskStartDate(7, 1), fenster.BZP.GetSubTaskStartDate(7, 1));

    // More captioned bars than the chain holds: said, not cut silently.
    for (int i = 1; i <= 2100; ++i)
        fenster.BZP.setTaskCaption(i, 1, "x");
    // Now 2100 captions need 2100 records, 100 more than fit, and the expected message has to name
    // that count.
    ui.answerMsgBox(forms::vbOK, "2100 beschriftete Balken");
    plan::TaskCaptionsGetPut(2, k, saetze, bloecke, fenster.BZP);
}

TEST_F(PlanDateienTest, ChainRecordsHoldTheirBytesAndAreComparedBeforeWriting)
{
    offen({});
    balken(3, true);
    fenster.BZP.setTaskCaption(2, 2, "Gr\u00f6\u00dfe");                // ANSI in the record
    fenster.BZP.setTaskCaption(2, 5, std::string(25, 'L'));   // cut to 20
    // The caption record: task, slots above, below, right, left, inside of
    // 20 blanks each, 13 0 bytes.
    auto beschriftung = [](int32_t nr, std::string oben, std::string links, std::string innen) {
        std::string r(117, '\0');
        r.replace(4, 100, std::string(100, ' '));
        r[0] = char(nr);
        r.replace(4, oben.size(), oben);
        r.replace(64, links.size(), links);
        r.replace(84, innen.size(), innen);
        return r;
    };
    // "c2" is the caption from balken and sits in the left slot. The literal is split after \xDF
    // because the following "e" is a hex digit.
    EXPECT_EQ(plan::BeschriftungSatz(2, fenster.BZP), beschriftung(2, "Gr\xF6\xDF" "e", "c2", std::string(20, 'L')));
    EXPECT_EQ(plan::BeschriftungSatz(9, fenster.BZP), beschriftung(9, "", "", ""));  // no such bar
    std::string teil(117, '\0');
    // Six 32-bit numbers, low byte first, take up 24 bytes, and the other 93 of the record stay
    // zero. The third number is then replaced by 4112, which needs two bytes: 16 * 256 + 16.
    for (int i = 0; i < 6; ++i)
        teil[std::size_t(i) * 4] = char(i + 1);
    teil[8] = char(0x10);  // 4112: bytes 0x10 0x10
    teil[9] = char(0x10);
    EXPECT_EQ(plan::SubTaskSatz(1, 2, 4112, 4, 5, 6), teil);
    // A negative number is stored in two's complement, so -1 fills its four bytes with FF.
    EXPECT_EQ(plan::SubTaskSatz(-1, 0, 0, 0, 0, 0).substr(0, 4), std::string(4, '\xFF'));

    // What is written is what the records say, read back by the block store.
    std::string saetze;
    // saetze keeps the records of the last write one after another, without separators; record r,
    // counted from 1, starts at (r - 1) * 117.
    auto gehalten = [&](std::size_t r) { return saetze.substr((r - 1) * 117, 117); };
    std::vector<int32_t> bloecke;
    plan::TaskCaptionsGetPut(2, k, saetze, bloecke, fenster.BZP);
    // Reads the chain through the block store, starting from the header, so the check does not
    // depend on the function under test. Entry 0 of the result stays empty because records count
    // from 1, and the vectors have room for 2000 of them.
    auto gelesen = [&] {
        std::vector<std::string> d(2001);
        std::vector<int32_t> b(2002, 0);
        b[1] = project::PSGKopf_GetLong(psgKan, project::PSGKopf::BeschriftungStart);
        int16_t n = 0;
        bool offen = true;
        int16_t kanal = psfKan;
        core::DB_Folgedaten(1, {}, 117, "F", "", kanal, psfInd, d, b, n, offen);
        d.resize(std::size_t(n) + 1);
        return d;
    };
    ASSERT_EQ(saetze.size(), 3u * 117);
    for (int32_t nr = 1; nr <= 3; ++nr)
        EXPECT_EQ(gehalten(std::size_t(nr)), plan::BeschriftungSatz(nr, fenster.BZP)) << nr;
    EXPECT_EQ(gelesen(), (std::vector<std::string>{"", gehalten(1), gehalten(2), gehalten(3)}));
    const int32_t anker = bloecke[1];

    // A changed caption: the chain is written again into its blocks.
    fenster.BZP.setTaskCaption(3, 1, "neu");
    plan::TaskCaptionsGetPut(2, k, saetze, bloecke, fenster.BZP);
    // The rewritten chain keeps its first block, so the start in the header remains valid.
    EXPECT_EQ(bloecke[1], anker);
    EXPECT_EQ(gelesen()[3], plan::BeschriftungSatz(3, fenster.BZP));
    // A bar less: two records, nothing held after them.
    ASSERT_EQ(fenster.BZP.RemoveTask(1), 1);
    plan::TaskCaptionsGetPut(2, k, saetze, bloecke, fenster.BZP);
    const std::vector<std::string> zwei = gelesen();
    ASSERT_EQ(zwei.size(), 3u);
    EXPECT_EQ(zwei[1], plan::BeschriftungSatz(2, fenster.BZP));
    EXPECT_EQ(saetze.size(), 2u * 117) << "nothing held after the two records";

    // Unchanged records are not written again: a chain spoilt on disk
    // behind the window's back stays spoilt.
    std::string roh = psf();
    // The data of a block begins after 11 bytes, so this is the first byte of the second record.
    const std::size_t zweiterSatz = std::size_t(bloecke[2] - 1) * 128 + 11;
    core::DB_Close(psfKan, false);
    roh[zweiterSatz] = 'X';
    base::test::writeFile(core::AktProjekt + ".PSF", roh);
    psfKan = oeffnen(core::AktProjekt + ".PSF", core::DBZugriffBinaer, psfInd);
    // k has its own copy of the channel number, which still names the closed channel until it is
    // replaced here.
    k.psfKan = psfKan;
    // The records built from the chart equal those held in saetze, so no block is written and the
    // X stays in the file.
    plan::TaskCaptionsGetPut(2, k, saetze, bloecke, fenster.BZP);
    EXPECT_EQ(psf()[zweiterSatz], 'X');
}

TEST_F(PlanDateienTest, SubTasksOfAPlanWithoutBarsClearTheAnchor)
{
    offen({});
    std::string saetze;
    std::vector<int32_t> bloecke;
    // A start of 77 is planted so that the 0 afterwards can come only from the call. The chart has
    // no bars, so there is nothing to store.
    project::PSGKopf_SetLong(psgKan, project::PSGKopf::SubTaskStart, 77);
    plan::SubTasksGetPut(2, k, saetze, bloecke, fenster.BZP);
    EXPECT_EQ(project::PSGKopf_GetLong(psgKan, project::PSGKopf::SubTaskStart), 0);
}

TEST_F(PlanDateienTest, MissingViewFileGivesEveryDefault)
{
    fenster.SS.setMaxCols(21);
    // The scale factor is global, so it is set to 1 here to have column widths compared unscaled.
    core::FormScaleFactor = 1.0;
    plan::AnsichtLesenSchreiben(1, (dir / "fehlt.PSGA").string(), ziel());
    EXPECT_EQ(ansicht.BauzeitPlanAktiv, 0);
    EXPECT_EQ(ansicht.MDIMainArrange, 2);
    EXPECT_EQ(fenster.BZP.TaskHoehe(), 12);
    EXPECT_EQ(fenster.BZP.Task2TaskAbstand(), 4);
    EXPECT_EQ(fenster.BZP.WeekendDefaultColor(), 14671839);
    EXPECT_EQ(fenster.BZP.WeekendDefaultPattern(), 1);
    EXPECT_EQ(fenster.BZP.TagesBreite(), 8);
    EXPECT_EQ(fenster.BZP.AutoScrollSize(), 5);
    EXPECT_TRUE(fenster.BZP.ShowRaster());
    EXPECT_TRUE(fenster.BZP.ShowWeekend());
    EXPECT_EQ(fenster.BZP.LinkMode(), 1);
    EXPECT_TRUE(fenster.BZP.AutoRedraw());
    EXPECT_EQ(fenster.SS.ColWidth(4), 30);
    auto& bar = fenster.BZLst.ctrl();
    // The count has to be right before the three scales are read by index, hence the ASSERT.
    ASSERT_EQ(bar.TimeScalesCount(), 3);
    EXPECT_EQ(bar.TimeScaleType(0), 1);
    EXPECT_EQ(bar.TimeScaleType(1), 2);
    EXPECT_EQ(bar.TimeScaleType(2), 4);
}

TEST_F(PlanDateienTest, ViewFileIsWrittenOnlyWhereItsValuesChange)
{
    fenster.SS.setMaxCols(21);
    core::FormScaleFactor = 1.0;
    // Reading a missing file puts the defaults into the window, so the values written next are
    // known.
    plan::AnsichtLesenSchreiben(1, (dir / "fehlt.PSGA").string(), ziel());
    const std::string datei = (dir / "w.PSGA").string();
    plan::AnsichtLesenSchreiben(2, datei, ziel());
    const std::string neu = lesen(datei);
    // A search that may match only at position 0 tests for the beginning of the file.
    EXPECT_EQ(neu.rfind("[ALLGEMEIN]\r\nBauzeitPlanAktiv%=0\r\nGZ_keitenAktiv%=0\r\nHSplitTop&=", 0), 0u);
    EXPECT_NE(neu.find("\r\n\r\n[SS]\r\nCol01=3\r\nCol02=7\r\n"), std::string::npos);
    EXPECT_NE(neu.find("Col21=5\r\n\r\n[BZP]\r\nBZP.ShowRaster=-1\r\n"), std::string::npos);
    EXPECT_TRUE(neu.ends_with("\r\nBZP.WeekendDefaultPattern=1\r\n"));

    // Comments in each section and a key in other spelling: equal values
    // leave every byte.
    std::string gleich = neu;
    // The inserted line is 21 bytes long including its line break; the erase calls further down
    // rely on that length.
    for (const char* kopf : {"[ALLGEMEIN]\r\n", "[SS]\r\n", "[BZP]\r\n"}) {
        std::size_t p = gleich.find(kopf) + std::strlen(kopf);
        gleich.insert(p, "; eigener Kommentar\r\n");
    }
    gleich.replace(gleich.find("BZP.ShowRaster="), 15, "bzp.showraster=");
    // A section the view does not own has to survive the writes below as well.
    gleich += "\r\n[BZP_DRUCKOPTIONEN]\r\nRand=5\r\n";
    base::test::writeFile(datei, gleich);
    plan::AnsichtLesenSchreiben(2, datei, ziel());
    EXPECT_EQ(lesen(datei), gleich);

    // A changed width rewrites [SS] alone (its comment goes with it); a
    // changed chart setting then [BZP], its key keeping its spelling.
    fenster.SS.setColWidth(5, 7.5);
    plan::AnsichtLesenSchreiben(2, datei, ziel());
    std::string erwartet = gleich;
    // The comment begins 6 bytes after the start of "[SS]", behind the header and its line break.
    // The comments in the other sections stay in the expected text, as those sections are not
    // rewritten.
    erwartet.erase(erwartet.find("[SS]\r\n") + 6, 21);
    erwartet.replace(erwartet.find("Col05=7\r\n"), 9, "Col05=7,5\r\n");
    EXPECT_EQ(lesen(datei), erwartet);
    fenster.BZP.setShowRaster(false);
    plan::AnsichtLesenSchreiben(2, datei, ziel());
    // The expectation builds on the previous one, so this also shows that the second write leaves
    // [SS] alone. The section header with its line break is 7 bytes here.
    erwartet.erase(erwartet.find("[BZP]\r\n") + 7, 21);
    erwartet.replace(erwartet.find("bzp.showraster=-1"), 17, "bzp.showraster=0");
    EXPECT_EQ(lesen(datei), erwartet);
}

TEST_F(PlanDateienTest, ViewValuesAreCheckedOnReading)
{
    struct Fall {
        const char* zeilen;
        int16_t taskHoehe, abstand;
        int32_t scalen;
        int16_t scaleHoehe;  // -1: unchanged
    };
    // Values out of range fall back to the defaults: heights 25 and 8 become 12, distances 3 and
    // 11 become 4, while 20 and 10 are accepted. A bar height of 60 is shared by three time
    // scales, 20 each. Scale types 0 and 8 do not change the number of scales, and text in place
    // of a number counts as no value.
    const Fall faelle[] = {
        {"BZP.TaskHoehe=25\r\nBZP.Task2TaskAbstand=3\r\n", 12, 4, 3, -1},
        {"BZP.TaskHoehe=8\r\nBZP.Task2TaskAbstand=11\r\n", 12, 4, 3, -1},
        {"BZP.TaskHoehe=20\r\nBZP.Task2TaskAbstand=10\r\nBZP.BarHeight=60\r\n", 20, 10, 3, 20},
        {"TimeScaleType_1=0\r\nTimeScaleType_3=8\r\n", 12, 4, 3, -1},
        {"BZP.TaskHoehe=abc\r\nZoomSkala=xyz\r\n", 12, 4, 3, -1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zeilen);
        // A new window for each case keeps values accepted in one from showing up in the next.
        Fenster w;
        w.SS.setMaxCols(21);
        plan::PlanAnsicht a;
        const std::string datei = (dir / "v.PSGA").string();
        base::test::writeFile(datei, std::string("[BZP]\r\n") + f.zeilen);
        // The height is taken before reading, as the cases marked -1 expect it unchanged.
        const int16_t vorher = w.BZLst.ctrl().SingleTimeScaleHeight();
        plan::AnsichtLesenSchreiben(1, datei, {a, w.SS, w.BZP, w.BZLst.ctrl(), 4000, 4400});
        EXPECT_EQ(w.BZP.TaskHoehe(), f.taskHoehe);
        EXPECT_EQ(w.BZP.Task2TaskAbstand(), f.abstand);
        EXPECT_EQ(w.BZLst.ctrl().TimeScalesCount(), f.scalen);
        EXPECT_EQ(w.BZLst.ctrl().SingleTimeScaleHeight(), f.scaleHoehe == -1 ? vorher : f.scaleHoehe);
        EXPECT_EQ(a.ZoomSkala, 50);
        EXPECT_TRUE(w.BZP.AutoRedraw());  // redrawing is back after a bad value too
    }
}

TEST_F(PlanDateienTest, ColumnWidthsAreRealsInTheLocaleAndZeroHides)
{
    fenster.SS.setMaxCols(21);
    const std::string datei = (dir / "s.PSGA").string();
    // Both a point and a comma are read as the decimal sign, while writing uses the comma of the
    // locale.
    base::test::writeFile(datei, "[SS]\r\nCol07=0\r\nCol04=0\r\nCol05=7.5\r\nCol06=8,25\r\n");
    plan::AnsichtLesenSchreiben(1, datei, ziel());
    auto& ss = fenster.SS;
    // ColHidden reports on the current column, so the column is selected first.
    ss.setCol(7);
    EXPECT_TRUE(ss.ColHidden());
    ss.setCol(4);
    EXPECT_TRUE(ss.ColHidden());
    // A width of 0 hides the column without becoming its width: column 4 keeps the default of 30
    // for when it is shown again.
    EXPECT_EQ(ss.ColWidth(4), 30);
    EXPECT_EQ(ss.ColWidth(5), 7.5);
    EXPECT_EQ(ss.ColWidth(6), 8.25);
    ss.setColWidth(6, 8.25);
    plan::AnsichtLesenSchreiben(2, datei, ziel());
    EXPECT_EQ(ini::GetPrivateProfileString("SS", "Col06", "", datei, 255), "8,25");
    EXPECT_EQ(plan::RealText(7.5), "7,5");
    double w = 0;
    // Text that is not a number is reported through the return value, so a caller can tell it from
    // a width of 0.
    EXPECT_FALSE(plan::RealWert("sieben", w));
}

} // namespace
