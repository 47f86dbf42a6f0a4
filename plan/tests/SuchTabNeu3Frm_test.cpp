// The new search-table entry dialog: proposals, insert, refusal, keys.
#include "plan/SuchTabNeu3Frm.h"

#include "plan/PSTSatz.h"
#include "plan/tests/ListenTestSupport.h"
#include "platform/base/Strings.h"

#include <map>

namespace {

// Holds one table open for the whole test, with kanal as its channel and letzter as its last
// record number. Entries made by eintrag and by the dialog both raise that number, so zeigen
// copies it into the dialog and back again afterwards.
class SuchTabNeuTest : public listentest::ListenTest {
protected:
    void SetUp() override
    {
        ListenTest::SetUp();
        kanal = oeffnen(datei, core::DBZugriffRandom, letzter);
        ASSERT_GT(kanal, 0);
    }
    void eintrag(std::string key)
    {
        int32_t n = 0;
        bool ok = false;
        core::DB_AddNew(datei, key, core::SatzartPST, kanal, letzter, n, ok);
        ASSERT_TRUE(ok);
    }
    // Opens the dialog for kind art; play acts on it while shown.
    struct Antwort {
        bool ok;
        std::string newNr;
        std::string vorschlag;
    };
    Antwort zeigen(const std::string& art, int16_t lng, std::function<void(plan::SuchTabNeu3Frm&)> play,
                   const std::string& preset = {})
    {
        forms::FormRef<plan::SuchTabNeu3Frm> dlg;
        dlg->Art = art;
        dlg->LngNr = lng;
        dlg->NewNr = preset;
        dlg->pSuchTabDatei = datei;
        dlg->pPSTKan = kanal;
        dlg->pPSTInd = letzter;
        std::string vorschlag;
        ui.onShow<plan::SuchTabNeu3Frm>("SuchTabNeu3Frm", [&](plan::SuchTabNeu3Frm& f) {
            // Read before play can change the field: the code proposed on opening.
            vorschlag = f.Im(0).Text();
            play(f);
        });
        dlg->Show(forms::vbModal);
        letzter = dlg->pPSTInd;
        // A finished insert only hides the dialog, so its results can still be read after Show.
        // They are copied before Unload, which empties NewNr.
        Antwort a{dlg->ok(), dlg->NewNr, vorschlag};
        forms::Unload(*dlg);
        EXPECT_EQ(dlg->NewNr, "");
        return a;
    }
    std::string datei = pfad("P.PST");
    int16_t kanal = 0;
    int32_t letzter = 0;
};

TEST_F(SuchTabNeuTest, ProposalsFromTheHighestCodeOfTheKind)
{
    EXPECT_EQ(plan::SuchTabNeuVorschlag("", 'L', 3, kanal, letzter), "001");
    eintrag("C0001");
    eintrag("C0009");
    eintrag("L001");
    // The successor of the highest code is proposed, 0010 after 0009; gaps such as 0002 are not
    // filled.
    EXPECT_EQ(plan::SuchTabNeuVorschlag("", 'C', 4, kanal, letzter), "0010");
    EXPECT_EQ(plan::SuchTabNeuVorschlag("", 'L', 3, kanal, letzter), "002");
    // A kind without entries starts at 1, filled with zeros to the given length.
    EXPECT_EQ(plan::SuchTabNeuVorschlag("", 'W', 10, kanal, letzter), "0000000001");
    // A preset number is padded to the length, while a preset of letters stays as it is.
    EXPECT_EQ(plan::SuchTabNeuVorschlag("7", 'C', 4, kanal, letzter), "0007");
    EXPECT_EQ(plan::SuchTabNeuVorschlag("AB", 'C', 4, kanal, letzter), "AB");
}

TEST_F(SuchTabNeuTest, EnterMovesToTextThenInsertsAndReturnsCodeAsStored)
{
    eintrag("O000001");
    Antwort a = zeigen("O", 6, [&](plan::SuchTabNeu3Frm& f) {
        EXPECT_EQ(f.L(1).Caption(), "Kundenkategorie");
        EXPECT_EQ(f.Im(0).ctrl().MaxLength(), 6);
        f.Im(0).setText("ab12");  // as preset by a caller: not upper-cased by typing
        ui.press(f.Im(0), forms::vbKeyReturn);
        // Enter in the code field only moves on; Enter in the text field inserts and hides the
        // dialog.
        EXPECT_TRUE(f.Visible());
        ui.type(f.Im(1), "Großkunde");
        ui.press(f.Im(1), forms::vbKeyReturn);
        EXPECT_FALSE(f.Visible());
    });
    EXPECT_EQ(a.vorschlag, "000002");
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.newNr, "AB12");
    EXPECT_EQ(letzter, 3);
    // Records are 128 bytes long, so the third starts at byte 256: one byte for the kind, 10 for
    // the code, 40 for the text. The ß is stored as the single byte DF, which makes nine
    // characters and 31 blanks.
    std::string b = lesen(datei).substr(128 * 2, 128);
    EXPECT_EQ(b.substr(0, 11), "OAB12      ");
    EXPECT_EQ(b.substr(11, 40), "Gro\xdf" "kunde" + std::string(31, ' '));
    // A later opening proposes the successor of the new highest code.
    Antwort b2 = zeigen("O", 6, [&](plan::SuchTabNeu3Frm& f) { ui.click(f.Cmd1(1)); });
    // The number at the end counts on from 12 to 13 and the letters stay, without filling to the
    // length of 6.
    EXPECT_EQ(b2.vorschlag, "AB13");
    EXPECT_FALSE(b2.ok);
}

TEST_F(SuchTabNeuTest, CancelEscapeAndRefusedCodeLeaveFileUnchanged)
{
    eintrag("L001");
    std::string vorher = lesen(datei);
    Antwort a = zeigen("L", 3, [&](plan::SuchTabNeu3Frm& f) {
        EXPECT_EQ(f.Im(0).Tag(), "Z");
        EXPECT_EQ(f.L(1).Caption(), "Leistungszeitraum");
        ui.click(f.Cmd1(1));
    });
    EXPECT_FALSE(a.ok);
    Antwort b = zeigen("L", 3, [&](plan::SuchTabNeu3Frm& f) { ui.press(f, forms::vbKeyEscape); });
    EXPECT_FALSE(b.ok);
    Antwort c = zeigen(
        "L", 3,
        [&](plan::SuchTabNeu3Frm& f) {
            // 001 exists already: after the message the dialog closes without success, as with
            // Cancel.
            f.Im(0).setText("001");
            ui.answerMsgBox(forms::vbOK);
            ui.click(f.Cmd1(0));
            EXPECT_FALSE(f.Visible());
        });
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(lesen(datei), vorher);
}

// Another workstation adds entries in front of the new one between its
// insert and the writing of its text: the text reaches the new entry, and
// the other entries keep theirs.
TEST_F(SuchTabNeuTest, TextReachesTheNewEntryAfterAnotherWorkstationAddedInFront)
{
    struct Fall {
        const char* titel;
        std::vector<std::string> neu;
    };
    const std::vector<Fall> fälle = {
        {"one added in front", {"C0001"}},
        {"five added in front", {"C0002", "C0003", "C0004", "C0005", "C0006"}},
    };
    const auto texte = [&] {
        // Entries added by another workstation do not raise letzter, so the number is fetched anew
        // before reading.
        core::DB_GetLastSatzNr(letzter, kanal);
        std::map<std::string, std::string> out;
        for (int32_t n = 2; n <= letzter; ++n) {
            const plan::PSTSatz s = plan::PSTSatzLesen(kanal, n);
            out[s.Art + base::RTrim(s.Nr)] = base::RTrim(s.Bezeichnung);
        }
        return out;
    };
    eintrag("O000001");
    plan::PSTBezeichnungSchreiben(kanal, 2, "Erster");
    int nr = 1;
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.titel);
        // Gives 000002 and then 000003.
        const std::string code = "00000" + std::to_string(++nr);
        std::map<std::string, std::string> erwartet;
        Antwort a = zeigen("O", 6, [&](plan::SuchTabNeu3Frm& f) {
            // Called when the new record exists but its text is not yet written. In the first case
            // C0001 moves the new entry from record 3 to 4; in the second, five entries move it
            // from 5 to 10. The expected texts are read at this moment, so afterwards only the new
            // entry's own text has to be set.
            f.NachDemAnlegen = [&] {
                ASSERT_EQ(anderenArbeitsplatzEinfuegen(datei, fall.neu), 0);
                erwartet = texte();
            };
            f.Im(0).setText(code);
            ui.type(f.Im(1), std::string("Neu ") + fall.titel);
            ui.press(f.Im(1), forms::vbKeyReturn);
        });
        EXPECT_TRUE(a.ok);
        EXPECT_EQ(a.newNr, code);
        erwartet["O" + code] = std::string("Neu ") + fall.titel;
        EXPECT_EQ(texte(), erwartet);
    }
}

TEST(SuchTabNeuArtName, NamesOfTheDialog)
{
    EXPECT_EQ(plan::SuchTabNeuArtName('M'), "Stoffgruppe");
    EXPECT_EQ(plan::SuchTabNeuArtName('Q'), "");
    // Digits serve as kind letters too.
    EXPECT_EQ(plan::SuchTabNeuArtName('5'), "Raumnummer");
    EXPECT_EQ(plan::SuchTabNeuArtName('X'), "");
}

} // namespace
