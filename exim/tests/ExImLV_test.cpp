// Bill-of-quantities positions: an import into an empty LV laid out by
// hand (record 41 and its "K" continuation block), updates of an existing
// position, the letter, status and yes/no columns, the stop on a bad
// "Zusatzauftrag", and the export of positions to text.
#include "LVTestSupport.h"
#include "core/tests/Schreibabbruch.h"
#include "lv/LVModul01.h"
#include "platform/addon/Addon.h"

#include <algorithm>
#include <filesystem>
#include <random>

namespace {

using eximtest::le16;
using eximtest::le32;
using eximtest::pad;
using eximtest::readFile;
using eximtest::writeFile;

using eximtest::LVTest;

TEST_F(LVTest, ImportIntoAnEmptyLVWritesRecord41AndItsContinuation)
{
    writeLV({});
    const std::string kurz = "Mauerwerk aus Hochlochziegeln 25 cm, Mörtel"  // 43 characters
                             "gruppe2";                                        // 7 more
    ASSERT_EQ(base::toCodePoints(kurz).size(), 50u);
    importiere(base::toAnsi("OZ\tKurz\tEH\r\n01.0010\t" + kurz + "\tm2\r\n"),
               {res(5370) + " <==> OZ", res(3170) + " <==> Kurz", res(5360) + " <==> EH"}, optionen(true, false));
    const std::string f = readFile(plv());
    ASSERT_EQ(f.size(), 15744u);
    std::int32_t last = 0;
    std::memcpy(&last, f.data(), 4);
    EXPECT_EQ(last, 41);
    std::string erwartet = position("01.0010", base::toAnsi(kurz.substr(0, kurz.size() - 7)), "m2");
    erwartet.replace(217, 4, le32(2));  // chain "K" from block 2
    EXPECT_EQ(record(41), erwartet);
    const std::string t = readFile(plt());
    ASSERT_GE(t.size(), 256u);
    std::string block = le32(1) + le32(0) + le16(1) + "K" + std::string(14, ' ') + pad("gruppe2", 103);
    EXPECT_EQ(t.substr(128, 128), block);
}

TEST_F(LVTest, ShortTextOfAtMost43CharactersLeavesTheContinuationAlone)
{
    std::string alt = position("01.0010", "alt");
    alt.replace(217, 4, le32(9));
    writeLV({alt});
    importiere("OZ\tKurz\r\n01.0010\tkurz\r\n", {res(5370) + " <==> OZ", res(3170) + " <==> Kurz"},
               optionen(true, false, {1}));
    std::string erwartet = position("01.0010", "kurz");
    erwartet.replace(217, 4, le32(9));
    EXPECT_EQ(record(41), erwartet);
}

// Rows in any order into a sorted LV: each new position stands once at its
// place among the old ones, and a row that names a position an earlier row
// of the same import added updates it (the new positions go into the file
// together, before such a row looks the number up).
TEST_F(LVTest, RowsInAnyOrderStoreEachPositionOnceInOrderAndALaterRowUpdatesAnAddedOne)
{
    const std::vector<std::string> alt = {position("01", "Gruppe eins"), position("01.0020", "alt zwanzig"),
                                          position("02", "Gruppe zwei")};
    std::vector<std::pair<std::string, std::string>> zeilen = {
        {"01.0010", "zehn"}, {"02.0010", "zwei zehn"}, {"01.0030", "dreissig"}, {"00", "vorne"},
        {"03", "Gruppe drei"}, {"01.0015", "fuenfzehn"}};
    std::vector<std::string> erwartet = {position("00", "vorne"),       position("01", "Gruppe eins"),
                                         position("01.0010", "zehn neu"), position("01.0015", "fuenfzehn"),
                                         position("01.0020", "alt zwanzig"), position("01.0030", "dreissig"),
                                         position("02", "Gruppe zwei"), position("02.0010", "zwei zehn"),
                                         position("03", "Gruppe drei")};
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::shuffle(zeilen.begin(), zeilen.end(), rng);
        std::string text = "OZ\tKurz\r\n";
        for (const auto& [oz, kurz] : zeilen)
            text += oz + "\t" + kurz + "\r\n";
        text += "01.0010\tzehn neu\r\n";  // after the row that added it
        writeLV(alt);
        std::string kopf = readFile(plv());
        kopf.replace(384 + 287, 2, le16(-1));  // the records are sorted
        writeFile(plv(), kopf);
        importiere(text, {res(5370) + " <==> OZ", res(3170) + " <==> Kurz"}, optionen(true, false, {1}));
        const std::string f = readFile(plv());
        ASSERT_EQ(f.size(), (40u + erwartet.size()) * 384u);
        std::int32_t last = 0;
        std::memcpy(&last, f.data(), 4);
        EXPECT_EQ(last, 40 + std::int32_t(erwartet.size()));
        for (std::size_t i = 0; i < erwartet.size(); ++i)
            EXPECT_EQ(record(41 + std::int32_t(i)), erwartet[i]) << "record " << 41 + i;
    }
}

TEST_F(LVTest, LetterStatusAndYesNoColumnsSetTheirFlagBits)
{
    const struct {
        std::string typ, status, ja;
        std::string posTyp;
        bool bit12, bit16;
        std::int16_t status_;
    } rows[] = {
        {"W", "E", "J", "W", true, true, 2},    {"E", "", "j", "E", true, false, 1},
        {"", "H", "N", " ", false, false, 3},   {"X", "e", "", "X", false, false, 0},
        {"Wx", "Z", "J", "W", true, true, 0},   {"E", " H ", "J ", "E", true, true, 3},  // blanks around a cell dropped, as from a workbook
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typ + "/" + r.status + "/" + r.ja);
        writeLV({});
        importiere("OZ\tT\tS\tJ\r\n01\t" + r.typ + "\t" + r.status + "\t" + r.ja + "\r\n",
                   {res(5370) + " <==> OZ", res(5375) + " <==> T", res(5386) + " <==> S", res(5470) + " <==> J"},
                   optionen(true, false));
        const std::string rec = record(41);
        EXPECT_EQ(rec.substr(63, 1), r.posTyp);
        std::string flags = rec.substr(100, 8);
        EXPECT_EQ(addon::GetBit(flags, 12), r.bit12);
        EXPECT_EQ(addon::GetBit(flags, 16), r.bit16);
        std::int16_t status = -1;
        lv::PosStatusGetSet(1, flags, status);
        EXPECT_EQ(status, r.status_);
    }
}

TEST_F(LVTest, BadZusatzauftragStopsTheImportNamingTheLine)
{
    const struct {
        std::string wert;
        bool stop;
        std::int16_t stored;
    } rows[] = {{"12", false, 12}, {"2,5", false, 2}, {"-32768", false, -32768}, {"32768", true, 0},
                {"", true, 0},      {"x", true, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.wert);
        writeLV({});
        if (r.stop)
            ui.answerMsgBox(forms::vbOK, "Zeile 2");
        importiere("OZ\tZ\r\n01\t" + r.wert + "\r\n", {res(5370) + " <==> OZ", "Zusatzauftrag <==> Z"},
                   optionen(true, false), !r.stop);
        const std::string f = readFile(plv());
        if (r.stop) {
            EXPECT_EQ(f.size(), 40u * 384u);
        } else {
            std::int16_t z = 0;
            std::memcpy(&z, f.data() + 40 * 384 + 354, 2);
            EXPECT_EQ(z, r.stored);
        }
    }
}

TEST_F(LVTest, ExportWritesPositionsWithTheirNumbersInTheUsersFormat)
{
    std::string p = position("01.0010", "Aushub", "m3");
    const double menge = 1234.5, ep = 12.25;
    p.replace(109, 8, eximtest::f64(menge));
    p.replace(165, 8, eximtest::f64(ep));
    writeLV({p, position("01.0020", "Verfuhr")});
    auto& l = neuerLauf(100, 1, datei(), {res(5370), res(3170), res(3195), res(6285) + " 1", res(5386), "Zusatzauftrag"});
    ui.answerMsgBox(forms::vbOK, "LV.TXT");
    exim::ImportOptionen o{};
    l.ExImDurchfuehren(o);
    EXPECT_EQ(readFile(datei()), base::toAnsi(res(5370) + "\t" + res(3170) + "\t" + res(3195) + "\t" + res(6285) +
                                              " 1\t" + res(5386) + "\tZusatzauftrag\t\r\n"
                                              "01.0010\tAushub\t1234,5\t12,25\tZ\t0\t\r\n"
                                              "01.0020\tVerfuhr\t0\t0\tZ\t0\t\r\n"));
}

} // namespace

namespace {

TEST_F(LVTest, AllocationFieldsAreZeroWhenThePositionNamesNoCalculationRecord)
{
    // Positions naming no record (0), a record beyond the .PK7 (which has
    // none yet) and record 1, the file's header.
    std::string p1 = position("01.0010", "Aushub"), p2 = position("01.0020", "Abfuhr"),
                p3 = position("01.0030", "Verfuhr");
    p2.replace(285, 4, le32(5));
    p3.replace(285, 4, le32(1));
    writeLV({p1, p2, p3});
    writeFile(dir + "P1.PK7", eximtest::header(1, 128));
    auto& l = neuerLauf(100, 1, datei(), {res(5370), "Umlagemenge", "Abstimmungspreis", "Umlagepreis"});
    ui.answerMsgBox(forms::vbOK, "LV.TXT");
    exim::ImportOptionen o{};
    l.ExImDurchfuehren(o);
    EXPECT_EQ(readFile(datei()), base::toAnsi(res(5370)) +
                                     "\tUmlagemenge\tAbstimmungspreis\tUmlagepreis\t\r\n"
                                     "01.0010\t0\t0\t0\t\r\n"
                                     "01.0020\t0\t0\t0\t\r\n"
                                     "01.0030\t0\t0\t0\t\r\n");
}

} // namespace

namespace {

// An import that updates two positions and adds two, its process killed
// before each of its writes in turn. Whatever it left, the next import
// into the LV tells it apart from a whole one: an LV touched but without
// every update and every new position keeps the mark of the import at
// work, and the
// next import's protocol says that one was cut short; that import removes
// the mark.
TEST_F(LVTest, AnImportKilledAfterItsUpdatesIsReportedByTheNextImport)
{
    writeLV({position("01.0010", "alt zehn"), position("01.0020", "alt zwanzig")});
    const std::string plvAlt = readFile(plv()), pltAlt = readFile(plt()), marke = plv() + ".import~";
    const std::vector<std::string> spalten = {res(5370) + " <==> OZ", res(3170) + " <==> Kurz"};
    const std::string text = "OZ\tKurz\r\n01.0010\tneu zehn\r\n01.0020\tneu zwanzig\r\n01.0015\tfuenfzehn\r\n"
                             "01.0030\tdreissig\r\n";
    int halb = 0;
    const int status = core::test::vorJedemSchreibenSterben(
        200,
        [&](int n) {
            writeFile(plv(), plvAlt);
            writeFile(plt(), pltAlt);
            core::test::vorDemSchreibenSterben(n);
            importiere(text, spalten, optionen(true, false, {1}));
            return 0;
        },
        [&](int n, int st) {
            SCOPED_TRACE("killed before write " + std::to_string(n));
            const std::string f = readFile(plv());
            static const char* const kNeu[] = {"neu zehn", "neu zwanzig", "fuenfzehn", "dreissig"};
            const bool ganz = std::all_of(std::begin(kNeu), std::end(kNeu),
                                          [&](const char* t) { return f.find(pad(t, 43)) != std::string::npos; });
            const bool markiert = std::filesystem::exists(marke);
            if (st == 0) {
                EXPECT_TRUE(ganz);
                EXPECT_FALSE(markiert);
                return;
            }
            const bool unberuehrt = f == plvAlt && readFile(plt()) == pltAlt;
            EXPECT_TRUE(ganz || markiert || unberuehrt);
            halb += !ganz && f.find(pad("neu zehn", 43)) != std::string::npos;
            // The next import, of one row.
            writeFile(datei(), "OZ\tKurz\r\n01.0010\tneu zehn\r\n");
            auto& l = neuerLauf(100, 0, datei(), spalten);
            ui.answerMsgBox(forms::vbOK, "abgeschlossen");
            if (markiert)
                ui.answerMsgBox(forms::vbOK, "abgebrochen");
            auto o = optionen(true, false, {1});
            l.ExImDurchfuehren(o);
            EXPECT_FALSE(std::filesystem::exists(marke));
        });
    EXPECT_EQ(status, 0);
    EXPECT_GT(halb, 0);  // killed with its updates written and its new positions not
}

} // namespace
