// The edition hooks of the start module: the position search and the
// explorer tree through scripted windows (and as cancelled without any),
// the nested explorer request, the detail-line text and the copy of time
// scales between two bars.
#include "app/modSGSolo.h"

#include "controls/tembar/TembarCtrl.h"
#include "core/LVFensterLink.h"
#include "core/MainWindowLink.h"

#include "lv/LVSatz.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

namespace app {
namespace {

// A search window that needs no user: the setters store what they are given, and ShowModal returns
// at once with the scripted choice in place. reg and opMode start at -9, a value no test passes,
// so a setter that was not called shows up.
struct ScriptedSuche : core::LVSucheFenster {
    std::string projName, posNr = "01.02";
    std::int16_t reg = -9, opMode = -9;
    base::Variant showBDPtr;
    std::int32_t satzNr = 0;
    bool ok = true;
    int shown = 0;
    std::int32_t answerSatzNr = 4711; // what the user picks
    std::string answerPosNr = "03.10.0020";

    void setPProjName(const std::string& v) override { projName = v; }
    void setPReg(std::int16_t v) override { reg = v; }
    void setPOpMode(std::int16_t v) override { opMode = v; }
    void setPShowBDPtr(const base::Variant& v) override { showBDPtr = v; }
    std::int32_t pCurrLVSaNr() const override { return satzNr; }
    void setPCurrLVSaNr(std::int32_t v) override { satzNr = v; }
    std::string pPosNr() const override { return posNr; }
    void setPPosNr(const std::string& v) override { posNr = v; }
    bool pOk() const override { return ok; }
    // Overwrites number and position whatever ok says, so a cancelled search also carries a
    // choice.
    void ShowModal() override
    {
        ++shown;
        satzNr = answerSatzNr;
        posNr = answerPosNr;
    }
};

// Kept outside the tree window because ShowLVBaum's tree is gone by the time the test looks at the
// results.
struct BaumLog {
    int made = 0, shown = 0, unloaded = 0;
    bool openWhileShown = false;
    std::string posNr;
    std::int32_t satzNr = 0;
    base::Variant ganzesLV, projekt;
};

// The position setters write to the tree and to the log, while ShowModal changes only the tree.
// Afterwards the log still holds what was handed in, and the tree holds what the user would have
// picked.
struct ScriptedBaum : core::LVBaumFenster {
    BaumLog& log;
    bool weiter = true;
    std::function<void()> whileShown;
    std::string pos;
    std::int32_t satz = 0;
    explicit ScriptedBaum(BaumLog& l) : log(l) {}
    std::string AktPosNrStr() const override { return pos; }
    void setAktPosNrStr(const std::string& v) override { pos = log.posNr = v; }
    std::int32_t AktSatzNr() const override { return satz; }
    void setAktSatzNr(std::int32_t v) override { satz = log.satzNr = v; }
    void setGanzesLV(const base::Variant& v) override { log.ganzesLV = v; }
    void setAktuellesProjekt(const base::Variant& v) override { log.projekt = v; }
    bool WeiterMitOK() const override { return weiter; }
    void ShowModal() override
    {
        ++log.shown;
        // The flag has to be read here, while the window is up; after the call it is false again.
        log.openWhileShown = LVBaumOffen;
        pos = "07.01";
        satz = 99;
        // Runs last, when the position has already changed, so a hook that throws or asks for a
        // second tree meets a window in mid-use. An empty std::function must not be called, hence
        // the check.
        if (whileShown)
            whileShown();
    }
    void Unload() override { ++log.unloaded; }
};

class EditionHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window maker and the current project are global. Both are set afresh for each test
        // so that none depends on the one before.
        core::setLVFensterMacher({});
        core::AktProjekt = "/home/plan/Baustelle";
    }
    void TearDown() override
    {
        // The registered maker may hold the fixture or a test's local variables by reference, so
        // it must not stay registered after the test.
        core::setLVFensterMacher({});
        core::AktProjekt.clear();
    }
    // Registers a tree maker; configure shapes every tree it makes.
    void registerBaum(std::function<void(ScriptedBaum&)> configure = {})
    {
        // Only the tree maker is filled in, and registering replaces the whole set, so a search
        // maker registered earlier is gone. configure is captured by value because the maker runs
        // long after this call has returned.
        core::LVFensterMacher m;
        m.baum = [this, configure] {
            // Counts each request that gets as far as making a window, which is how the nested
            // test sees that a refused one did not.
            ++log.made;
            auto b = std::make_unique<ScriptedBaum>(log);
            if (configure)
                configure(*b);
            return b;
        };
        core::setLVFensterMacher(m);
    }
    BaumLog log;
};

TEST_F(EditionHooksTest, WithoutRegisteredWindowsBothActAsCancelled)
{
    std::string projekt = "P", posNr = "01";
    std::int16_t reg = 1, mode = 5;
    std::int32_t satzNr = 12;
    // Starts as a Boolean true, so that the Integer 0 checked below can only have been written by
    // the call.
    base::Variant ok(true);
    ShowLVSuche(projekt, reg, mode, satzNr, posNr, ok);
    EXPECT_EQ(base::CInt(ok), 0);
    EXPECT_EQ(ok.varType(), base::vbInteger);
    EXPECT_EQ(posNr, "01");
    EXPECT_EQ(satzNr, 12);
    EXPECT_EQ(ShowLVBaum(posNr, satzNr), 0);
    EXPECT_EQ(posNr, "01");
    EXPECT_EQ(satzNr, 12);
    EXPECT_FALSE(LVBaumOffen);
}

TEST_F(EditionHooksTest, SearchTakesTheArgumentsAndGivesBackItsChoice)
{
    ScriptedSuche suche;
    core::LVFensterMacher m;
    // The maker hands out a plain pointer to the test's own window, so both rounds use the same
    // object and shown adds up to 2. The window must outlive each call that uses it.
    m.suche = [&] { return &suche; };
    core::setLVFensterMacher(m);
    struct Case {
        bool withPicture;
        bool ok;
        std::int16_t wantOk;
    };
    // Covers both overloads: without the picture argument the window receives false. A confirmed
    // search gives -1, the Basic value of True, and a cancelled one 0.
    for (const Case& c : {Case{false, true, -1}, Case{true, false, 0}}) {
        SCOPED_TRACE(c.withPicture);
        std::string projekt = "/home/plan/Baustelle", posNr = "";
        std::int16_t reg = 0, mode = 3;
        std::int32_t satzNr = 0;
        base::Variant ok;
        suche.ok = c.ok;
        if (c.withPicture)
            ShowLVSuche(projekt, reg, mode, satzNr, posNr, base::Variant(true), ok);
        else
            ShowLVSuche(projekt, reg, mode, satzNr, posNr, ok);
        EXPECT_EQ(suche.projName, "/home/plan/Baustelle");
        EXPECT_EQ(suche.reg, 0);
        EXPECT_EQ(suche.opMode, 3);
        EXPECT_EQ(base::CBool(suche.showBDPtr), c.withPicture);
        // Checked in the cancelled round too: the search writes its choice back either way, and
        // only ok tells the caller whether to use it. The explorer differs and leaves its
        // arguments alone.
        EXPECT_EQ(satzNr, 4711);
        EXPECT_EQ(posNr, "03.10.0020");
        EXPECT_EQ(ok.varType(), base::vbInteger);
        EXPECT_EQ(base::CInt(ok), c.wantOk);
    }
    EXPECT_EQ(suche.shown, 2);
}

TEST_F(EditionHooksTest, ExplorerWithOkGivesBackItsPositionAndIsUnloaded)
{
    registerBaum();
    std::string posNr = "01.01";
    std::int32_t satzNr = 41;
    EXPECT_EQ(ShowLVBaum(posNr, satzNr), -1);
    EXPECT_EQ(posNr, "07.01");
    EXPECT_EQ(satzNr, 99);
    // The log has the values handed in, 01.01 and 41, while the arguments now carry the tree's
    // 07.01 and 99.
    EXPECT_EQ(log.posNr, "01.01");
    EXPECT_EQ(log.satzNr, 41);
    EXPECT_FALSE(base::CBool(log.ganzesLV));
    EXPECT_EQ(base::CStr(log.projekt), "/home/plan/Baustelle"); // the open project
    EXPECT_TRUE(log.openWhileShown);
    EXPECT_FALSE(LVBaumOffen);
    EXPECT_EQ(log.unloaded, 1);
    // The two optional arguments replace the defaults seen above, which are false and the open
    // project.
    ShowLVBaum(posNr, satzNr, base::Variant(true), base::Variant("/anderes/Projekt"));
    EXPECT_TRUE(base::CBool(log.ganzesLV));
    EXPECT_EQ(base::CStr(log.projekt), "/anderes/Projekt");
}

TEST_F(EditionHooksTest, ExplorerClosedWithoutOkLeavesTheArguments)
{
    // The scripted tree still moves to 07.01 and 99, so unchanged arguments show that the result
    // is copied back only after OK.
    registerBaum([](ScriptedBaum& b) { b.weiter = false; });
    std::string posNr = "01.01";
    std::int32_t satzNr = 41;
    EXPECT_EQ(ShowLVBaum(posNr, satzNr), 0);
    EXPECT_EQ(posNr, "01.01");
    EXPECT_EQ(satzNr, 41);
    EXPECT_EQ(log.unloaded, 1);
}

TEST_F(EditionHooksTest, NestedExplorerRequestIsRefused)
{
    // Starts at 1, so the 0 expected below must come from the refused call.
    std::int16_t nested = 1;
    std::string innerPos = "unverändert";
    std::int32_t innerSatz = 5;
    registerBaum([&](ScriptedBaum& b) {
        // Runs inside the outer tree's ShowModal, while LVBaumOffen is set. The inner call returns
        // 0 without asking for a tree, and the outer one then finishes as usual with -1.
        b.whileShown = [&] { nested = ShowLVBaum(innerPos, innerSatz); };
    });
    std::string posNr = "01";
    std::int32_t satzNr = 1;
    EXPECT_EQ(ShowLVBaum(posNr, satzNr), -1);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(innerPos, "unverändert");
    EXPECT_EQ(innerSatz, 5);
    EXPECT_EQ(log.made, 1); // the nested request made no second tree
}

TEST_F(EditionHooksTest, ExplorerErrorReachesTheCallerAndFreesTheFlag)
{
    // The error is thrown from within ShowModal, so the flag has to be cleared and the tree
    // unloaded on the way out, before the exception reaches the caller.
    registerBaum([](ScriptedBaum& b) { b.whileShown = [] { throw std::runtime_error("Baum kaputt"); }; });
    std::string posNr = "01";
    std::int32_t satzNr = 1;
    EXPECT_THROW(ShowLVBaum(posNr, satzNr), std::runtime_error);
    EXPECT_FALSE(LVBaumOffen);
    EXPECT_EQ(log.unloaded, 1);
    // A maker without the error. Had the flag stayed set, this call would be refused with 0 like a
    // nested one.
    registerBaum();
    EXPECT_EQ(ShowLVBaum(posNr, satzNr), -1); // the explorer opens again
}

TEST_F(EditionHooksTest, DetailLinesGetNothingAppended)
{
    lv::LVSatz satz;
    // The record gets a number, so the empty result does not merely come from an empty record.
    satz.setOZ("01.01");
    EXPECT_EQ(LVDetailPrefix(satz), "");
}

// A bar without a display.
struct BarWindow : tembar::TembarWindow {
    int windowHandle() const override { return 1; }
    void invalidate() override {}
    void updateNow() override {}
    void scrollClient(int) override {}
    bool ambientUserMode() const override { return true; }
    int clientWidth() const override { return 100; }
    int clientHeight() const override { return 40; }
};

// The windows are declared before the bars because members are built in that order and destroyed
// in reverse: each bar is given its window on construction.
struct TwoBars {
    BarWindow w1, w2;
    tembar::CTembarCtrl source{w1}, target{w2};
    TwoBars()
    {
        source.OnCreate();
        target.OnCreate();
    }
};

TEST_F(EditionHooksTest, CopyTimeScales)
{
    using Scale = std::tuple<std::int16_t, std::int16_t, std::int16_t>; // type, alignment, format
    struct Case {
        const char* name;
        std::vector<Scale> source;
        int targetBefore; // scales the target had
    };
    // The copy replaces the target's scales and does not add to them: 2 become 0, 3 become 1, and
    // 0 become 4 in the source's order.
    const Case cases[] = {
        {"empty source", {}, 2},
        {"target had more", {{4, 0, 113}}, 3},
        {"in order", {{1, 2, 301}, {2, 1, 202}, {4, 0, 100}, {8, 1, 2}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoBars b;
        b.source.setSingleDayWidth(22);
        for (const auto& [type, align, format] : c.source) {
            // Each source scale ends at 5, far from the 100 and 160 passed to the copy, so the
            // rows checked below show which range was used.
            const std::int16_t i = b.source.AddTimeScale(type, 1, 5);
            b.source.setTimeScaleTextAlign(i, align);
            b.source.setTimeScaleTextFormat(i, format);
        }
        for (int i = 0; i < c.targetBefore; ++i)
            b.target.AddTimeScale(8, 1, 2);
        // Set on the target alone, so that the 19 found after the copy proves the height was left
        // as it was.
        b.target.setSingleTimeScaleHeight(19);
        CopyTimeScales(b.source, b.target, 100, 160);
        EXPECT_EQ(b.target.SingleDayWidth(), 22);
        EXPECT_EQ(b.target.SingleTimeScaleHeight(), 19); // not copied
        std::vector<Scale> copied;
        for (std::int16_t i = 0; i < b.target.TimeScalesCount(); ++i) {
            copied.push_back({b.target.TimeScaleType(i), b.target.TimeScaleTextAlign(i),
                              b.target.TimeScaleTextFormat(i)});
            EXPECT_EQ(b.target.rows().Row(i)->GetStart(), 100);
            EXPECT_EQ(b.target.rows().Row(i)->GetFinish(), 160);
        }
        // One comparison covers the number of scales, their order and all three values of each.
        EXPECT_EQ(copied, c.source);
        EXPECT_EQ(b.source.TimeScalesCount(), static_cast<std::int16_t>(c.source.size())); // unchanged
        // An empty source has no row 0 to ask.
        if (!c.source.empty()) {
            // The source row keeps its own end, 5, and has not taken over the 160 meant for the
            // target.
            EXPECT_EQ(b.source.rows().Row(0)->GetFinish(), 5);
        }
    }
}

} // namespace
} // namespace app
