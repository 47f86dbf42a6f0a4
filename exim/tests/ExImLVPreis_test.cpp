// Prices of bill-of-quantities positions: what the store step derives from
// the columns a row carries (unit price from the shares, total from the
// quantity, the not-totalled flag, the not-offered marker), the position
// grid of a host LV window that receives the amounts, and the sum rows of
// an offer workbook written by xlwt.
#include "LVTestSupport.h"
#include "lv/LVSatz.h"
#include "platform/grid/Spread.h"

namespace {

using eximtest::pad;
using eximtest::readFile;
using eximtest::writeFile;

// The host LV window: column 1 the position numbers, column 2 the headings
// and sum rows.
class LVFenster : public forms::Form {
public:
    LVFenster() : Form("LVFenster")
    {
        SS.setMaxCols(13);
        SS.setMaxRows(6);
    }
    grid::Spread SS{this, "SS", {0, 0, 8000, 3000}};
};

class LVPreisTest : public eximtest::LVTest {
protected:
    void SetUp() override
    {
        eximtest::LVTest::SetUp();
        std::string heading = position("01", "Erdarbeiten");
        heading.replace(0, 2, "HG");
        std::string p2 = position("01.0020", "Abfuhr");
        p2.replace(109, 8, eximtest::f64(2));
        lv::LVSatz nichtSummiert(p2);
        nichtSummiert.setFlag(lv::PosFlagNichtSummiert, true);
        std::string p1 = position("01.0010", "Aushub"), p3 = position("01.0030", "Verfuhr");
        p1.replace(109, 8, eximtest::f64(4));
        p3.replace(109, 8, eximtest::f64(3));
        writeLV({heading, p1, nichtSummiert.bytes(), p3});
        const char* zeilen[][2] = {{"01", "Erdarbeiten"}, {"01.0010", "Aushub"},   {"01.0020", "Abfuhr"},
                                   {"01.0030", "Verfuhr"}, {"", "Summe 010 Andere"}, {"", "Summe 01 Erdarbeiten"}};
        for (int r = 0; r < 6; ++r) {
            fenster.SS.SetText(1, r + 1, base::Variant(zeilen[r][0]));
            fenster.SS.SetText(2, r + 1, base::Variant(zeilen[r][1]));
        }
        exim::ExImLauf::setLVFenster(&fenster.SS);
    }
    void TearDown() override
    {
        exim::ExImLauf::setLVFenster(nullptr);
        eximtest::LVTest::TearDown();
    }
    // Columns 6 to 12 of a grid row, each followed by "|".
    std::string preise(std::int32_t row) const
    {
        std::string s;
        for (std::int32_t c = 6; c <= 12; ++c)
            s += fenster.SS.cellText(c, row) + "|";
        return s;
    }
    exim::ExImLauf& preisLauf(std::int16_t optionen, const std::string& file, const std::vector<std::string>& paare)
    {
        auto& l = neuerLauf(200, 0, file);
        l.KatalogLaden(200, optionen);
        l.FeldListe = paare;
        return l;
    }
    LVFenster fenster;
};

TEST_F(LVPreisTest, StoreStepDerivesTheAmountsTheRowDoesNotCarry)
{
    const struct {
        const char* name;
        std::int16_t optionen;  // 1 shares, 2 unit price, 4 total price
        std::vector<std::string> paare;
        const char* zeilen;  // header and one row, TAB separated
        std::int32_t row;    // grid row of the position
        const char* erwartet;
    } faelle[] = {
        {"unit price is the sum of the shares, total the unit price times the quantity", 1,
         {"Positionsnummer <==> Nr", "EP-Anteil 1 <==> A1", "EP-Anteil 2 <==> A2"},
         "Nr\tA1\tA2\r\n01.0010\t10\t2,5\r\n", 2, "10|2,5|||12,5|50||"},
        {"a given unit price stays and becomes the first share when the shares are 0", 3,
         {"Positionsnummer <==> Nr", "EP-Anteil 1 <==> A1", "Einheitspreis <==> EP"},
         "Nr\tA1\tEP\r\n01.0010\t0\t7\r\n", 2, "7||||7|28||"},
        {"a position not totalled gets no total", 1, {"Positionsnummer <==> Nr", "EP-Anteil 1 <==> A1"},
         "Nr\tA1\r\n01.0020\t5\r\n", 3, "5||||5|||"},
        {"a given total stays", 5, {"Positionsnummer <==> Nr", "EP-Anteil 1 <==> A1", "Positionsbetrag <==> GB"},
         "Nr\tA1\tGB\r\n01.0030\t1\t99\r\n", 4, "1||||1|99||"},
        {"a not-offered position becomes X and nothing is computed", 1,
         {"Positionsnummer <==> Nr", "EP-Anteil 1 <==> A1", "nicht Angeboten <==> NA"},
         "Nr\tA1\tNA\r\n01.0030\t4\tja\r\n", 4, "4||||||X|"},
        {"a heading is not priced", 1, {"Positionsnummer <==> Nr", "EP-Anteil 1 <==> A1"}, "Nr\tA1\r\n01\t8\r\n", 1,
         "|||||||"},
        {"an unknown position is skipped", 1, {"Positionsnummer <==> Nr", "EP-Anteil 1 <==> A1"},
         "Nr\tA1\r\n09.9999\t8\r\n", 2, "|||||||"},
    };
    const std::string vorher = readFile(plv());
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        for (std::int32_t r = 1; r <= 6; ++r)
            for (std::int32_t c = 6; c <= 12; ++c)
                fenster.SS.SetText(c, r, base::Variant(""));
        writeFile(datei(), f.zeilen);
        auto& l = preisLauf(f.optionen, datei(), f.paare);
        ui.answerMsgBox(forms::vbOK, "abgeschlossen");
        exim::ImportOptionen o = optionen(true, false, {1, 2, 3, 4, 5, 6, 7, 8});
        l.ExImDurchfuehren(o);
        EXPECT_EQ(preise(f.row), f.erwartet);
        // The position goes back as it was read; the prices live in the
        // grid, not in the position.
        EXPECT_EQ(readFile(plv()), vorher);
        EXPECT_TRUE(ui.pendingScript().empty());
    }
}

TEST_F(LVPreisTest, WithoutAHostWindowNothingIsPricedAndTheRunEnds)
{
    exim::ExImLauf::setLVFenster(nullptr);
    writeFile(datei(), "Nr\tA1\r\n01.0010\t10\r\n");
    const std::string vorher = readFile(plv());
    auto& l = preisLauf(1, datei(), {"Positionsnummer <==> Nr", "EP-Anteil 1 <==> A1"});
    ui.answerMsgBox(forms::vbOK, "abgeschlossen");
    exim::ImportOptionen o{};
    l.ExImDurchfuehren(o);
    EXPECT_EQ(preise(2), "|||||||");
    EXPECT_EQ(readFile(plv()), vorher);
    EXPECT_TRUE(std::filesystem::exists(dir + "P1.PVF"));
}

TEST_F(LVPreisTest, OfferWorkbookSumRowsReachTheirHeadingsAndTheImportGoesOn)
{
    const std::string mappe = dir + "ANGEBOT.XLS";
    const std::string out = eximtest::python(
        dir,
        "import sys, xlwt\n"
        "b = xlwt.Workbook()\n"
        "s = b.add_sheet('ANGEBOTSPREISE')\n"
        "b.add_sheet('ZUSAMMENSTELLUNG')\n"
        "rows = [['Gruppe', 'Positionsnr.', 'Kurztext', 'Menge', 'EH', 'Lohn', 'Einheitspreis', 'Betrag'],\n"
        "        [None, '01.0010', 'Aushub', 4, 'm3', None, 3, 12],\n"
        "        ['Summe 07', None, None, None, None, None, None, 70],\n"
        "        ['Summe 01', None, None, None, None, None, None, 500],\n"
        "        [None, '01.0030', 'Verfuhr', 3, 'm3', None, 2, 6],\n"
        "        [None, None, None, None, None, None, None, None],\n"
        "        [None, '01.0020', 'Abfuhr', 2, 'm3', None, 9, 18]]\n"
        "for r, row in enumerate(rows):\n"
        "  for c, v in enumerate(row):\n"
        "    if v is not None: s.write(r, c, v)\n"
        "b.save(sys.argv[1])\n",
        "'" + mappe + "'");
    ASSERT_EQ(out, "");
    auto& l = preisLauf(6, mappe,
                        {"Positionsnummer <==> Positionsnr.", "Einheitspreis <==> Einheitspreis",
                         "Positionsbetrag <==> Betrag"});
    ui.answerMsgBox(forms::vbOK, "abgeschlossen");
    exim::ImportOptionen o{};
    l.ExImDurchfuehren(o);
    EXPECT_EQ(preise(2), "3||||3|12||");
    EXPECT_EQ(preise(4), "2||||2|6||");
    // The sum of heading 01 goes to its sum row; "Summe 010" is another
    // heading's, and a heading that the LV lacks is passed over.
    EXPECT_EQ(fenster.SS.cellText(11, 6), "500");
    EXPECT_EQ(fenster.SS.cellText(11, 5), "");
    // The row after the empty one is not read.
    EXPECT_EQ(preise(3), "|||||||");
}

TEST_F(LVPreisTest, WorkbookWithoutAnAmountColumnIsNoOfferWorkbook)
{
    const std::string mappe = dir + "ANGEBOT.XLS";
    const std::string out = eximtest::python(dir,
                                             "import sys, xlwt\n"
                                             "b = xlwt.Workbook()\n"
                                             "s = b.add_sheet('ANGEBOTSPREISE')\n"
                                             "b.add_sheet('ZUSAMMENSTELLUNG')\n"
                                             "for r, row in enumerate([['Gruppe', 'Nr', 'EP'], [None, '01.0010', 3],\n"
                                             "                         ['Summe 01', None, None], [None, '01.0030', 2]]):\n"
                                             "  for c, v in enumerate(row):\n"
                                             "    if v is not None: s.write(r, c, v)\n"
                                             "b.save(sys.argv[1])\n",
                                             "'" + mappe + "'");
    ASSERT_EQ(out, "");
    auto& l = preisLauf(2, mappe, {"Positionsnummer <==> Nr", "Einheitspreis <==> EP"});
    ui.answerMsgBox(forms::vbOK, "abgeschlossen");
    ui.answerMsgBox(forms::vbOK, "Zeile 3: ´Positionsnummer´ ist leer, die Zeile wurde nicht eingelesen.");
    exim::ImportOptionen o{};
    l.ExImDurchfuehren(o);
    EXPECT_TRUE(ui.pendingScript().empty());
    // The row without its key is named, not stored, as in any workbook; the
    // rows after it are read.
    EXPECT_EQ(preise(2), "3||||3|12||");
    EXPECT_EQ(preise(4), "2||||2|6||");
}

} // namespace

namespace {

TEST_F(LVPreisTest, ADroppedNoteIsStoredNowhereAndNamedInTheImportProtocol)
{
    // Rows 2 and 4 carry notes, row 3 none; row 5's position is unknown and
    // the row is not imported at all.
    writeFile(datei(), "Nr\tA1\tAnm\r\n01.0010\t10\tbitte pruefen\r\n01.0020\t5\t\r\n01.0030\t1\t  x  \r\n"
                       "09.9999\t2\tweg\r\n");
    const std::string lvVorher = readFile(plv());
    auto& l = preisLauf(1, datei(), {"Positionsnummer <==> Nr", "EP-Anteil 1 <==> A1", "Anmerkung <==> Anm"});
    ui.answerMsgBox(forms::vbOK, "abgeschlossen");
    ui.answerMsgBox(forms::vbOK, "Importprotokoll");
    exim::ImportOptionen o{};
    l.ExImDurchfuehren(o);
    EXPECT_TRUE(ui.pendingScript().empty());
    EXPECT_EQ(l.Protokoll(), (std::vector<std::string>{
                                 "Zeichensatz der Datei: ANSI (Windows-1252)",
                                 "Zeile 2, Position 01.0010: Anmerkung nicht übernommen (der Preissatz der Position "
                                 "ist unbekannt)",
                                 "Zeile 4, Position 01.0030: Anmerkung nicht übernommen (der Preissatz der Position "
                                 "ist unbekannt)"}));
    const std::string gezeigt = ui.messageBoxes().back().text;
    EXPECT_NE(gezeigt.find("Importprotokoll\r\n" + l.Protokoll()[0] + "\r\n" + l.Protokoll()[1] + "\r\n" +
                           l.Protokoll()[2]),
              std::string::npos)
        << gezeigt;
    // The prices still arrive; no note is written anywhere.
    EXPECT_EQ(preise(2), "10||||10|40||");
    EXPECT_EQ(fenster.SS.cellText(13, 2), "");
    EXPECT_EQ(readFile(plv()), lvVorher);
    EXPECT_EQ(readFile(plt()).substr(0, 4), eximtest::le32(1));  // no text block written
}

} // namespace
