// The windows of the export and import on the test backend: the import
// options and their flags, the field-assignment window with its slots,
// remembered choice, header reading and profiles, the range limits.
#include "EximTestSupport.h"
#include "exim/ExImContr2Frm.h"
#include "exim/ExImContrFrm.h"
#include "exim/ExImKatalog.h"
#include "exim/frmAdrCsv.h"
#include "exim/frmExImGrenzen.h"
#include "core/DlgParameter.h"
#include "exim/ExImFenster_p.h"
#include "platform/base/testing/CpuTime.h"

#include <chrono>

namespace {

using eximtest::readFile;
using eximtest::writeFile;
using forms::DialogKind;

// Copies the entries in list order, so that a test compares order and count in one expectation. An
// empty list box gives an empty vector.
std::vector<std::string> liste(const forms::ListBox& l)
{
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < l.ListCount(); ++i)
        out.push_back(l.List(i));
    return out;
}

// Fixture for the window tests. A test first queues in ui what the user will do, then opens the
// window; the modal call runs the queued steps and returns once the window has closed.
class Fenster : public eximtest::EximTest {
protected:
    // Looks the text up by number in the current language, so the expectations follow the
    // program's own texts.
    std::string res(int n) const { return lang::Sprache().ResS(n); }
    // Reads a value below the program's key. A missing value comes back as "<leer>", which keeps
    // it apart from a stored empty text.
    std::string regWert(const std::string& name)
    {
        base::Variant v = core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, name);
        return v.isEmpty() ? std::string("<leer>") : base::CStr(v);
    }
    // The field-assignment window as the controller opens it.
    struct Ergebnis {
        // -7 is neither of the results the tests expect, -1 for OK and 0 for closed without
        // result, so a call that leaves ok alone is noticed.
        std::int16_t ok = -7;
        std::vector<std::string> felder, von, bis, form, sort;
        // Marker texts: they survive only if the call writes nothing to these two, which the
        // cancel tests check.
        std::string datei = "<unverändert>", sortierer = "<unverändert>";
        base::Variant mail;
    };
    // Runs one whole pass through the controller: was is 1 for an export and 0 for an import, kind
    // selects the kind of data. Dialogs, messages and window handlers must be queued in ui before
    // the call, because it returns only after the window is closed. The lists in the result are
    // the very ones the controller was given and may have changed.
    Ergebnis feldfenster(std::int16_t was, std::int16_t kind, std::vector<std::string> felder,
                         std::vector<std::string> formate = {})
    {
        exim::ExImContrFrm c;
        Ergebnis e;
        e.felder = std::move(felder);
        // The count comes from e.felder, since felder has been moved from by now. Without formats
        // every field gets "a"; given formats should match the fields in number.
        e.form = formate.empty() ? std::vector<std::string>(e.felder.size(), "a") : std::move(formate);
        c.ImortExport(was, "", e.felder, kind, e.ok, e.datei, e.von, e.bis, e.form, e.sort, e.sortierer);
        // The mail wish is no parameter of the call; it is a member of the controller and must be
        // read while c still lives.
        e.mail = c.MailAnhang;
        // The windows exchange values through global slots. After the call they must all be Null
        // again, on OK as on cancel, or a later window would find old values.
        for (int i = 1; i <= 15; ++i)
            EXPECT_TRUE(core::DlgParameter(i).isNull()) << "slot " << i;
        return e;
    }
};

// ------------------------------------------------------------ options

TEST_F(Fenster, OptionsDialogOffersThePairsAfterTheKey)
{
    exim::ExImContr2Frm d;
    // Five entries give two lines: the first is the key's pair and is not offered, the blank and
    // the empty entry are dropped.
    d.setListArray({"Matchcode <==> M", "Name      <==> N", "   ", "Ort       <==> O", ""});
    ui.onShow<exim::ExImContr2Frm>("ExImContr2Frm", [&](exim::ExImContr2Frm& f) {
        EXPECT_EQ(liste(f.List1), (std::vector<std::string>{"Name      <==> N", "Ort       <==> O"}));
        EXPECT_EQ(f.List1.font().Name, "Courier New");  // "<==>" in one column
        // The starting state takes new records and changes existing ones: Option1(0) leads to flag
        // 1, while flag 2 comes from Option2(0), which is not set yet.
        EXPECT_TRUE(f.Option1(0).Value());
        EXPECT_TRUE(f.Option2(1).Value());
        EXPECT_TRUE(f.Command1(0).Enabled());
        // OK at once: nothing ticked while fields are to be reconciled.
        ui.answerMsgBox(forms::vbOK, "welche Felder");
        // The answer must be queued before the click, since the message box is modal within it.
        // The window stays open after it.
        ui.click(f.Command1(0));
        EXPECT_TRUE(f.Visible());
        // New ignored and existing unchanged: the import would do nothing.
        ui.click(f.Option1(1));
        ui.click(f.Option2(0));
        EXPECT_FALSE(f.Command1(0).Enabled());
        EXPECT_FALSE(f.List1.Enabled());
        // Taking new records again is enough to enable OK, although existing ones still stay
        // unchanged and the list stays disabled.
        ui.click(f.Option1(0));
        EXPECT_TRUE(f.Command1(0).Enabled());
        // "alle" then "keine" while the list is disabled: nothing ticked.
        ui.click(f.Command2(0));
        EXPECT_EQ(f.List1.SelCount(), 2);
        ui.click(f.Command2(1));
        EXPECT_EQ(f.List1.SelCount(), 0);
        f.List1.setSelected(1, true);
        ui.click(f.Command1(0));  // closes whatever is ticked
        EXPECT_FALSE(f.Visible());
    });
    d.Show(forms::vbModal);
    EXPECT_FALSE(d.Cancel());
    // Reads the options from the window's controls, so it has to come before Unload. The window
    // was only hidden by OK.
    auto o = exim::ImportOptionenAus(d, {"Matchcode", "Name", "Ort"});
    EXPECT_EQ(o[1], -1);
    EXPECT_EQ(o[2], -1);
    // A field's flag is its position in the field list plus 10: Ort is at 2 and sets 12, Name is
    // at 1 and would set 11.
    EXPECT_EQ(o[12], -1);  // the tick stays and is read
    EXPECT_EQ(o[11], 0);
    forms::Unload(d);
}

// The cancel button and the close box must have the same effect: Cancel() is true, whatever the
// options were.
TEST_F(Fenster, OptionsDialogCancelAndCloseBox)
{
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        exim::ExImContr2Frm d;
        d.setListArray({"A <==> a", "B <==> b", ""});
        ui.onShow<exim::ExImContr2Frm>("ExImContr2Frm", [&](exim::ExImContr2Frm& f) {
            if (closeBox)
                ui.closeBox(f);
            else
                ui.click(f.Command1(1));
        });
        d.Show(forms::vbModal);
        EXPECT_TRUE(d.Cancel());
        forms::Unload(d);
    }
}

// Checks the translation into flags without a window: 1 for taking new records, 2 for leaving
// existing ones unchanged, 10 plus the position for each ticked field.
TEST_F(Fenster, ImportFlagsFromTheTickedLines)
{
    // The 31 names have the positions 0 to 30, so the last one, zeile(30), leads to flag 40. The
    // size is asserted first because the cases index into the list.
    const auto kat = exim::KatalogBilden(51);
    ASSERT_EQ(kat.size(), 31u);
    // Builds a line as the list shows it: the name filled up or cut to 30 characters, then the
    // marker. The blanks must be removed again before the name can be found.
    auto zeile = [&](int k) { return base::Left(kat.FeldNamen[std::size_t(k)] + std::string(40, ' '), 30) + "<==> X"; };
    // gesetzt lists the flags expected to be -1. Entries 7 and 9 give 17 and 19; the key at
    // position 0 would give 10 but sets nothing. A name without "<==>" or one unknown to the
    // catalogue is passed over without an error.
    struct Case {
        const char* name;
        bool neu, behalten;
        std::vector<std::string> angehakt;
        std::vector<int> gesetzt;
    } cases[] = {
        {"entries 7 and 9", true, false, {zeile(7), zeile(9)}, {1, 17, 19}},
        {"the key's line sets nothing", false, false, {zeile(0)}, {}},
        {"existing unchanged", false, true, {zeile(30)}, {2, 40}},
        {"no marker, unknown field", true, false, {kat.FeldNamen[3], "Unbekannt <==> X"}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = exim::ImportOptionenAus(c.neu, c.behalten, c.angehakt, kat.FeldNamen);
        // Walks through all flags from 1 to 100, so that a flag set by mistake is found as well as
        // a missing one.
        for (int i = 1; i <= 100; ++i) {
            bool soll = std::find(c.gesetzt.begin(), c.gesetzt.end(), i) != c.gesetzt.end();
            EXPECT_EQ(o[std::size_t(i)], soll ? -1 : 0) << i;
        }
    }
    // Field 91 and beyond have no flag.
    std::vector<std::string> viele(95, "F");
    for (std::size_t i = 0; i < viele.size(); ++i)
        viele[i] += std::to_string(i);
    // F90 is at position 90 and gets the last flag, 90 + 10 = 100. F91 would need 101 and must be
    // dropped, not written past the range.
    auto o = exim::ImportOptionenAus(false, false, {"F90 <==> x", "F91 <==> y"}, viele);
    EXPECT_EQ(o[100], -1);
    // Counting over the whole array shows that F91 did not land on some other flag either.
    EXPECT_EQ(std::count(o.begin(), o.end(), -1), 1);
}

// ------------------------------------------------ field assignment

TEST_F(Fenster, ExportChoiceSlotsAndRememberedChoice)
{
    // The export folder is where the save dialog starts: its suggestion below is this folder with
    // the name "Adressen".
    core::glExpPf = dir;
    const std::string ziel = dir + "Adressen.txt";
    writeFile(ziel, "alt");
    ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& f) {
        EXPECT_EQ(f.Caption(), res(3915) + " " + res(6045));
        EXPECT_FALSE(f.Cmd1(7).Visible());
        EXPECT_FALSE(f.Cmd1(6).Visible());  // no range limits for addresses
        EXPECT_TRUE(f.Email.Visible());
        EXPECT_FALSE(f.Cmd1(0).Enabled());
        EXPECT_EQ(liste(f.List1(0)), (std::vector<std::string>{"A", "B", "C", "D"}));
        // Ticks B and D. Cmd1(5) then moves the ticked fields to the right-hand list, where they
        // keep their order.
        f.List1(0).setSelected(1, true);
        f.List1(0).setSelected(3, true);
        ui.click(f.List1(0));
        ui.click(f.Cmd1(5));
        EXPECT_EQ(liste(f.List1(1)), (std::vector<std::string>{"B", "D"}));
        // Selects D, the second of the chosen fields; SSC(0) moves it up one place, ahead of B.
        // This order is the one handed back and remembered.
        f.List1(1).setSelected(1, true);
        ui.click(f.SSC(0));
        EXPECT_EQ(liste(f.List1(1)), (std::vector<std::string>{"D", "B"}));
        ui.click(f.Email);
        // Fields left over: asked first; Cancel keeps the window.
        ui.answerMsgBox(forms::vbCancel);
        // A and C are not chosen, so OK asks before it goes on. After Cancel the save dialog must
        // not appear, and none is queued for this click.
        ui.click(f.Cmd1(0));
        EXPECT_TRUE(f.Visible());
        ui.answerMsgBox(forms::vbOK);
        ui.answerDialog(DialogKind::Save, [&](forms::DialogRequest& r) {
            EXPECT_EQ(r.fileName, dir + "Adressen");
            r.fileName = ziel;
            return true;
        });
        ui.click(f.Cmd1(0));
    });
    auto e = feldfenster(1, 51, {"A", "B", "C", "D"});
    EXPECT_EQ(e.ok, -1);
    // The chosen fields come back in their new order, with an empty entry closing the list.
    EXPECT_EQ(e.felder, (std::vector<std::string>{"D", "B", ""}));
    EXPECT_EQ(e.datei, ziel);
    // The limits and formats still have one entry for each of the four fields offered, not for the
    // two chosen.
    EXPECT_EQ(e.von.size(), 4u);
    EXPECT_EQ(e.form, (std::vector<std::string>{"a", "a", "a", "a"}));
    EXPECT_EQ(base::CLng(e.mail), 1);
    EXPECT_EQ(readFile(ziel), "alt");  // replaced only by the export itself
    // The choice is kept as positions in the offered list, each followed by TAB: D is at 3 and B
    // at 1.
    EXPECT_EQ(regWert("51ExField"), "3\t1\t");

    // The next opening starts from the remembered choice.
    ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& f) {
        // The stored positions 3 and 1 are turned back into D and B in that order; what is left
        // keeps the order of the field list.
        EXPECT_EQ(liste(f.List1(1)), (std::vector<std::string>{"D", "B"}));
        EXPECT_EQ(liste(f.List1(0)), (std::vector<std::string>{"A", "C"}));
        ui.press(f, forms::vbKeyEscape);
    });
    auto z = feldfenster(1, 51, {"A", "B", "C", "D"});
    EXPECT_EQ(z.ok, 0);
    EXPECT_EQ(z.datei, "<unverändert>");
    // After Escape there is no mail value at all, not even a 0.
    EXPECT_TRUE(z.mail.isEmpty());
}

// Escape, the cancel button, the menu entry and the close box must end alike: ok is 0 and the file
// name is untouched. The fields come back as given, without the closing empty entry that OK adds.
TEST_F(Fenster, EveryWayOfClosingWithoutOkHandsBackNothing)
{
    enum Weg { Esc, Abbrechen, Exit, CloseBox };
    for (Weg w : {Esc, Abbrechen, Exit, CloseBox}) {
        SCOPED_TRACE(w);
        ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& f) {
            switch (w) {
            case Esc: ui.press(f, forms::vbKeyEscape); break;
            case Abbrechen: ui.click(f.Cmd1(1)); break;
            case Exit: ui.click(f.menBearbeiten(7)); break;
            case CloseBox: ui.closeBox(f); break;
            }
        });
        auto e = feldfenster(1, 300, {"A", "B"});
        EXPECT_EQ(e.ok, 0);
        EXPECT_EQ(e.felder, (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(e.datei, "<unverändert>");
    }
}

TEST_F(Fenster, TheImportsFileDialogOffersCsvFilesAsTextFiles)
{
    const std::string quelle = dir + "in.csv";
    writeFile(quelle, "Matchcode;Name\r\nA1;x\r\n");
    std::string filter;
    ui.answerDialog(DialogKind::Open, [&](forms::DialogRequest& r) {
        filter = r.filter;
        r.fileName = quelle;
        return true;
    });
    ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& f) {
        // The header "Matchcode;Name" is split at the semicolon into two sources, so a .csv file
        // goes the same way as a text file.
        EXPECT_EQ(liste(f.List1(1)), (std::vector<std::string>{"Matchcode", "Name"}));
        ui.press(f, forms::vbKeyEscape);
    });
    feldfenster(0, 51, {"Matchcode", "Name"});
    EXPECT_EQ(filter, "Textdateien (*.txt;*.csv)|*.txt;*.csv|Excel-Dateien (*.xls)|*.xls|Alle Dateien (*.*)|*.*");
}

TEST_F(Fenster, APipeSeparatedFileIsNamedBeforeTheAssignmentWindowShows)
{
    const std::string quelle = dir + "strich.csv";
    writeFile(quelle, "Matchcode|Name\r\nA1|x\r\n");
    ui.answerFile(DialogKind::Open, quelle);
    ui.answerMsgBox(forms::vbOK, "´" + quelle + "´ ist durch „|“ getrennt. Der Import erwartet den Tabulator oder den "
                                 "Strichpunkt (;) als Trennzeichen.");
    auto e = feldfenster(0, 51, {"Matchcode", "Name"});
    // An empty script proves that both the file dialog and the message really appeared. No handler
    // for the assignment window is queued, as the import ends with the message.
    EXPECT_TRUE(ui.pendingScript().empty());
    EXPECT_EQ(e.ok, 0);
}

TEST_F(Fenster, ImportPairsFromTheTextHeaderAndRefusesOkWithoutKey)
{
    const std::string quelle = dir + "in.txt";
    // The header holds both separators. TAB takes precedence, so "Straße;X" stays one source. The
    // text is written in ANSI, and the ß must come through the reading unharmed.
    writeFile(quelle, base::toAnsi("  matchcode \tStraße;X\tName\r\nA1\tx\ty\r\n"));
    ui.answerFile(DialogKind::Open, quelle);
    ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& f) {
        EXPECT_EQ(f.Caption(), res(3915) + " " + res(6040));
        EXPECT_FALSE(f.Email.Visible());
        EXPECT_FALSE(f.Cmd1(3).Visible());
        EXPECT_FALSE(f.Cmd1(6).Enabled());  // no range limits in an import
        EXPECT_FALSE(f.menBearbeiten(5).Enabled());
        // A fixed-pitch font keeps "<==>" in one column.
        EXPECT_EQ(f.List1(0).font().Name, "Courier New");
        EXPECT_EQ(f.List1(1).font().Name, "Courier New");
        EXPECT_EQ(liste(f.List1(0)), (std::vector<std::string>{"Matchcode", "Name", "Ort"}));  // no Land
        EXPECT_EQ(liste(f.List1(1)), (std::vector<std::string>{"  matchcode ", "Straße;X", "Name"}));
        // Pair Name first: the key row is still unpaired.
        f.List1(0).setSelected(1, true);
        // Source 2 is Name. Cmd1(4) joins the field selected on the left with the source selected
        // on the right.
        f.List1(1).setSelected(2, true);
        ui.click(f.List1(1));
        EXPECT_TRUE(f.Cmd1(4).Enabled());
        ui.click(f.Cmd1(4));
        // One pair is enough to enable OK even though the key has none; the missing key is only
        // refused on the click.
        EXPECT_TRUE(f.Cmd1(0).Enabled());
        // Each click brings two messages, first for the unused sources, then for the missing key.
        // The answer to the second makes no difference: OK and Cancel both leave the window open.
        for (std::int16_t antwort : {forms::vbOK, forms::vbCancel}) {
            ui.answerMsgBox(forms::vbOK, "");  // sources left over
            ui.answerMsgBox(antwort, "Matchcode");
            ui.click(f.Cmd1(0));
            EXPECT_TRUE(f.Visible());
        }
        ui.click(f.Cmd1(7));  // auto: Matchcode with "  matchcode "
        // Pairing by name ignores case and outer blanks. In the pair the source keeps its leading
        // blanks and is filled up to 50 characters: "  matchcode" has 11, so 39 follow.
        EXPECT_EQ(f.List1(0).List(0), "Matchcode <==> " + std::string("  matchcode") + std::string(39, ' '));
        ui.answerMsgBox(forms::vbOK, "");
        // Only the question about the unused "Straße;X" is left; with the key paired the second
        // message no longer comes.
        ui.click(f.Cmd1(0));
    });
    auto e = feldfenster(0, 51, {"Matchcode", "Name", "Land", "Ort"});
    EXPECT_EQ(e.ok, -1);
    EXPECT_EQ(e.datei, quelle);
    // Two pairs and the closing empty entry. Ort has no source and is not handed back.
    ASSERT_EQ(e.felder.size(), 3u);
    EXPECT_EQ(e.felder[0], "Matchcode <==>   matchcode" + std::string(39, ' '));
    EXPECT_EQ(e.felder[1], "Name      <==> Name" + std::string(46, ' '));
    EXPECT_EQ(e.felder[2], "");
    // Pairs of positions, field then source, each followed by TAB: Matchcode 0 with source 0, Name
    // 1 with source 2.
    EXPECT_EQ(regWert("51ImField"), "0\t0\t1\t2\t");

    // The remembered pairs come back in the next import of the kind.
    ui.answerFile(DialogKind::Open, quelle);
    ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& f) {
        EXPECT_EQ(f.List1(0).List(0).substr(0, 26), "Matchcode <==>   matchcode");
        EXPECT_EQ(f.List1(0).List(1).substr(0, 19), "Name      <==> Name");
        // Sources used by a remembered pair leave the right-hand list, so just the unpaired one
        // remains.
        EXPECT_EQ(liste(f.List1(1)), std::vector<std::string>{"Straße;X"});
        ui.click(f.Cmd1(1));
    });
    EXPECT_EQ(feldfenster(0, 51, {"Matchcode", "Name", "Land", "Ort"}).ok, 0);
}

// Without a readable source there is nothing to assign. No handler for the field window is queued
// in either case, and the call must still return with ok 0.
TEST_F(Fenster, ImportWithoutSourceClosesAtOnce)
{
    ui.cancelDialog(DialogKind::Open);
    EXPECT_EQ(feldfenster(0, 51, {"Matchcode"}).ok, 0);
    // A workbook that is none: reported, closed without result.
    writeFile(dir + "kaputt.XLS", "keine Mappe");
    ui.answerFile(DialogKind::Open, dir + "kaputt.XLS");
    ui.answerMsgBox(forms::vbOK, "");
    EXPECT_EQ(feldfenster(0, 51, {"Matchcode"}).ok, 0);
}

TEST_F(Fenster, WorkbookHeaderYields256SourcesQuickly)
{
    // 300 filled header cells, written by xlwt.
    const std::string mappe = dir + "breit.xls";
    // Fills the cells of row 0 with S0 to S255, the full width of an .xls sheet. The script prints
    // nothing when it succeeds, so any output stops the test before the window opens.
    std::string out = eximtest::python(dir,
                                       "import sys, xlwt\n"
                                       "wb = xlwt.Workbook(); ws = wb.add_sheet('Daten')\n"
                                       "for i in range(256): ws.write(0, i, 'S%d' % i)\n"
                                       "wb.save(sys.argv[1])\n",
                                       "'" + mappe + "'");
    ASSERT_EQ(out, "");
    // xlwt stops at 256 columns; the window reads up to column 256.
    ui.answerFile(DialogKind::Open, mappe);
    std::chrono::nanoseconds dauer{};
    ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& f) {
        EXPECT_EQ(f.List1(1).ListCount(), 256);
        EXPECT_EQ(f.List1(1).List(255), "S255");
        ui.click(f.Cmd1(1));
    });
    // Processor time: a busy machine stretches the wall-clock time only.
    auto t0 = base::test::processCpuTime();
    // The measured time covers the whole call: choosing the file, reading the header, filling the
    // lists and closing.
    feldfenster(0, 300, {"Personalnummer", "S3"});
    dauer = base::test::processCpuTime() - t0;
    std::printf("[ figures ] field window on a 256-column .xls header: %lld ms processor time\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(dauer).count()));
    // The bound is generous; it is there to catch a header reading whose cost grows out of
    // proportion with the columns.
    EXPECT_LT(dauer, std::chrono::milliseconds(2000));
}

TEST_F(Fenster, ProfileSavedAndOpenedThroughTheMenu)
{
    const std::string profil = dir + "Import.CSVPR";
    const std::string quelle = dir + "in.txt";
    writeFile(quelle, "K;N;O\r\n");
    ui.answerFile(DialogKind::Open, quelle);
    ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& f) {
        // Selects Matchcode on the left and N, the second source, on the right.
        f.List1(0).setSelected(0, true);
        f.List1(1).setSelected(1, true);
        ui.click(f.List1(1));
        ui.click(f.Cmd1(4));  // Matchcode <==> N
        // The save dialog asks before it replaces an existing profile.
        ui.answerDialog(DialogKind::Save, [&](forms::DialogRequest& r) {
            // The replace question is left to the dialog, which asks only when this flag is set.
            EXPECT_NE(r.flags & forms::cdlOFNOverwritePrompt, 0) << r.flags;
            r.fileName = profil;
            return true;
        });
        ui.answerMsgBox(forms::vbOK, "Das Profil wurde in der Datei " + profil + " gespeichert.");
        ui.click(f.menBearbeiten(0));
        // A failed write is reported and not confirmed.
        ui.answerFile(DialogKind::Save, dir + "fehlt/p.CSVPR");
        // The folder "fehlt" does not exist, so the write fails. The window must survive the
        // error, as the next click still uses it.
        ui.answerMsgBox(forms::vbOK, "konnte nicht");
        ui.click(f.menBearbeiten(0));
        ui.click(f.Cmd1(1));
    });
    feldfenster(0, 51, {"Matchcode", "Name"});
    // The profile holds the kind and one line for each pair, with the source filled up to 50
    // characters: "N" and 49 blanks. It stays although the window was then cancelled.
    EXPECT_EQ(readFile(profil), "[Feldzuordnung]\r\nTyp=51\r\nFeldzuordnungen Nr 0=Matchcode <==> N" +
                                    std::string(49, ' ') + "\r\n");

    // Opened in another import of the kind; a profile of kind 200 changes
    // nothing and says nothing.
    writeFile(dir + "lv.CSVPR", "[Feldzuordnung]\r\nTyp=200\r\nFeldzuordnungen Nr 0=Name <==> O\r\n");
    // The same sources in another order, case and separator, to show that a profile is matched by
    // name and not by position.
    writeFile(quelle, "O\tn\r\n");
    ui.answerFile(DialogKind::Open, quelle);
    ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& f) {
        ui.answerFile(DialogKind::Open, dir + "lv.CSVPR");
        ui.click(f.menBearbeiten(1));
        // Both sources are still free, so the profile of the other kind has paired nothing, not
        // even Name with O, which exist here too.
        EXPECT_EQ(f.List1(1).ListCount(), 2);
        ui.answerFile(DialogKind::Open, profil);
        ui.click(f.menBearbeiten(1));
        // The pair shows the name as the present file spells it, "n", not the "N" stored in the
        // profile.
        EXPECT_EQ(f.List1(0).List(0), "Matchcode <==> n" + std::string(49, ' '));
        EXPECT_TRUE(f.Cmd1(0).Enabled());
        ui.click(f.Cmd1(1));
    });
    feldfenster(0, 51, {"Matchcode", "Name"});
}

// ------------------------------------------------------- range limits

TEST_F(Fenster, RangeRowsAndEditors)
{
    const std::string b = res(5885);
    // The three fields that begin with the text b differ only in their number. They stand for one
    // setting and share a row in the window.
    std::vector<std::string> felder = {"Nr", "Text", "Name", b + "1", b + "2", b + "10", "Datum", "Betrag", ""};
    std::vector<std::string> formate = {"M10", "T", "a", "M6", "M6", "M6", "D", "#,0.00;;\\ \\", "a"};
    std::vector<std::string> von(9), bis(9);
    von[3] = "10";
    bis[3] = "20";
    // Nine fields give six rows: Text, with format "T", gets none, and the three numbered fields
    // become one row named b. The field with the empty name keeps its row.
    auto z = exim::GrenzZeilenBilden(felder, formate, von, bis, b);
    std::vector<std::string> namen;
    for (auto& r : z)
        namen.push_back(r.name);
    EXPECT_EQ(namen, (std::vector<std::string>{"Nr", "Name", b, "Datum", "Betrag", ""}));
    // feld is the position in the field list, not the row: row 2 belongs to field 3, the first of
    // the numbered ones, and shows its limits 10 and 20.
    EXPECT_EQ(z[2].feld, 3);
    EXPECT_EQ(z[2].von, "10");
    // A field of format "a" has its upper limit locked; one of format "M10" may have both.
    EXPECT_TRUE(z[1].bisGesperrt);
    EXPECT_FALSE(z[0].bisGesperrt);

    struct Case {
        // "M" with a number gives editor "A" with that many characters, so M14 allows 14. The
        // other formats are handed on as the editor's kind with 10 characters, and only "D" has a
        // mask.
        std::string format, art;
        int laenge;
        std::string maske;
    } editoren[] = {
        {"M10", "A", 10, ""}, {"M14", "A", 14, ""}, {"a", "a", 10, ""}, {"D", "D", 10, "%%.%%.%%%%"},
        {"0000", "0000", 10, ""}, {"#,0.0000;;\\ \\", "#,0.0000;;\\ \\", 10, ""},
    };
    for (const Case& c : editoren) {
        SCOPED_TRACE(c.format);
        auto e = exim::GrenzEditorFuer(c.format);
        EXPECT_EQ(e.art, c.art);
        EXPECT_EQ(e.maxLaenge, c.laenge);
        EXPECT_EQ(e.maske, c.maske);
    }
    // The given text comes first, then the fields that can be sorted by. Langtext, Kommentar and
    // Anmerkung are left out whatever their case.
    EXPECT_EQ(exim::SortEintraege({"Name", "Langtext", "kommentar", "ANMERKUNG", "Ort"}, "(keine)"),
              (std::vector<std::string>{"(keine)", "Name", "Ort"}));
    EXPECT_EQ(exim::SortEintraege({}, "(keine)"), std::vector<std::string>{"(keine)"});
}

TEST_F(Fenster, RangeWindowHandsBackTheEditedLimits)
{
    // The next call changes this global set of characters; the old value is kept and put back at
    // the end for the tests that follow.
    const std::string zeichen = core::glZeichenA;
    core::G_InitZeichensaetze();  // the editor's character filter
    const std::string b = res(5885);
    std::vector<std::string> felder = {"Nr", "Name", b + "1", b + "2", "Datum", ""};
    std::vector<std::string> formate = {"M10", "a", "M6", "M6", "D", "a"};
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {{"OK", true}, {"Escape while typing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& p = core::DlgParameter;
        // The window takes its input from the global slots: 1 the kind, 2 the fields, 3 and 4 the
        // limits, 5 the formats. They must be filled before Show, because loading reads them.
        p(1) = base::Variant(std::int16_t(300));
        p(2) = exim::detail::alsArray(felder);
        p(3) = exim::detail::alsArray(std::vector<std::string>(6, ""));
        p(4) = exim::detail::alsArray(std::vector<std::string>(6, ""));
        p(5) = exim::detail::alsArray(formate);
        p(6) = exim::detail::alsArray(std::vector<std::string>(6, ""));
        p(7) = base::Variant(std::string());
        exim::frmExImGrenzen g;
        g.setGewaehlteFelder({"Name", "Langtext"});
        ui.onShow<exim::frmExImGrenzen>("frmExImGrenzen", [&](exim::frmExImGrenzen& f) {
            // Six fields give five rows, as the two numbered ones share row 3. cellText takes the
            // column first, then the row.
            EXPECT_EQ(f.SS.MaxRows(), 5);
            EXPECT_EQ(f.SS.cellText(1, 3), b);
            // One entry for no sorting and one for Name; Langtext is not offered.
            EXPECT_EQ(f.Combo1.ListCount(), 2);
            // First activation: row 1, column 2, 35 characters of plain text.
            EXPECT_EQ(f.SS.Col(), 2);
            EXPECT_EQ(f.SS.Row(), 1);
            EXPECT_EQ(f.It.ctrl().MaxLength(), 35);
            ui.type(f.It, "a1");
            ui.press(f.It, forms::vbKeyUp);  // stays on row 1
            EXPECT_EQ(f.SS.Row(), 1);
            // The key finds no row above, yet it still writes the text from the editor into the
            // cell.
            EXPECT_EQ(f.SS.cellText(2, 1), "a1");
            ui.press(f.It, forms::vbKeyDown, forms::vbShiftMask);
            // With Shift held the down key does not change the row.
            EXPECT_EQ(f.SS.Row(), 1);
            f.moveTo(2, 3);  // the branch row: M6
            EXPECT_EQ(f.It.ctrl().MaxLength(), 6);
            ui.type(f.It, "10");
            f.moveTo(2, 4);  // date
            EXPECT_EQ(f.It.ctrl().Mask(), "%%.%%.%%%%");
            ui.press(f.It, forms::vbKeyPageDown);
            // Page down goes to the last row, here the one with the empty name.
            EXPECT_EQ(f.SS.Row(), 5);
            f.moveTo(2, 2);
            ui.type(f.It, "x");  // still in the editor at closing
            // The x has not been written to its cell yet, so OK must fetch it from the editor
            // first, while Escape must drop it.
            if (c.ok)
                ui.click(f.cmd1(0));
            else
                ui.press(f.It, forms::vbKeyEscape);
        });
        g.Show(forms::vbModal);
        if (!c.ok) {
            // Slot 1 held the kind on the way in and now holds the result. After Escape it is
            // false and the slot for the limits is Null, so a caller has to check slot 1 first.
            EXPECT_FALSE(base::CBool(p(1)));
            EXPECT_TRUE(p(2).isNull());
        } else {
            EXPECT_TRUE(base::CBool(p(1)));
            // The results lie in other slots than the input: 2 has the lower limits, 4 the
            // formats, 6 the sorting.
            auto von = exim::detail::alsListe(p(2));
            // The limits are again one for each field, not for each row: row 3 goes back to field
            // 2, and field 3, which shares the row, stays empty.
            ASSERT_EQ(von.size(), 6u);
            EXPECT_EQ(von[0], "a1");  // typed before the first move: plain text
            EXPECT_EQ(von[1], "x");
            EXPECT_EQ(von[2], "10");
            EXPECT_EQ(von[3], "");  // only the first branch field
            EXPECT_EQ(exim::detail::alsListe(p(4)), formate);
            EXPECT_EQ(base::CStr(p(6)), res(6350));
        }
        // Clears the slots so that the second case does not start with the results of the first.
        core::DlgParameterReset();
    }
    core::glZeichenA = zeichen;
}

TEST_F(Fenster, TenThousandRangeRowsOpenQuickly)
{
    std::vector<std::string> felder, formate;
    for (int i = 0; i < 10000; ++i) {
        // These names end in numbers too but do not begin with the branch text, so each keeps a
        // row of its own.
        felder.push_back("Feld" + std::to_string(i));
        formate.push_back(i % 3 == 0 ? "a" : "M10");
    }
    auto& p = core::DlgParameter;
    p(1) = base::Variant(std::int16_t(300));
    p(2) = exim::detail::alsArray(felder);
    p(3) = exim::detail::alsArray(std::vector<std::string>(felder.size(), ""));
    p(4) = exim::detail::alsArray(std::vector<std::string>(felder.size(), ""));
    p(5) = exim::detail::alsArray(formate);
    p(6) = exim::detail::alsArray(std::vector<std::string>(felder.size(), ""));
    exim::frmExImGrenzen g;
    std::chrono::nanoseconds dauer{};
    auto t0 = base::test::processCpuTime();
    ui.onShow<exim::frmExImGrenzen>("frmExImGrenzen", [&](exim::frmExImGrenzen& f) {
        // Taken when the window appears, so loading and filling the rows count but closing does
        // not.
        dauer = base::test::processCpuTime() - t0;
        EXPECT_EQ(f.SS.MaxRows(), 10000);
        ui.click(f.cmd1(1));
    });
    g.Show(forms::vbModal);
    std::printf("[ figures ] range window with 10,000 rows: %lld ms processor time\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(dauer).count()));
    EXPECT_LT(dauer, std::chrono::milliseconds(2000));
    core::DlgParameterReset();
}

} // namespace

namespace {

TEST_F(Fenster, RangeWindowErrorIsReportedAndTheWindowStays)
{
    // A field list that is no list of texts: the load's error is shown
    // with the handler's name, the window opens all the same.
    auto& p = core::DlgParameter;
    // The other range tests put the kind here as a number. This text is none, and the remaining
    // slots are not filled.
    p(1) = base::Variant(std::string("keine Zahl"));
    exim::frmExImGrenzen g;
    // Loading runs before the window is shown, so this message comes first and must be queued
    // ahead of the handler.
    ui.answerMsgBox(forms::vbOK, "frmExImGrenzen - Form_Load");
    ui.onShow<exim::frmExImGrenzen>("frmExImGrenzen", [&](exim::frmExImGrenzen& f) {
        EXPECT_TRUE(f.Visible());
        ui.click(f.cmd1(1));
    });
    g.Show(forms::vbModal);
    // Cancelling still writes its result: the text in slot 1 has been replaced by false.
    EXPECT_FALSE(base::CBool(p(1)));
    core::DlgParameterReset();
}

// Runs the controller from its slots to the start of the import for four kinds, and checks whether
// the options window comes between the assignment and the run.
TEST_F(Fenster, OnlyImportsOfKindsOtherThan200And400AskForOptions)
{
    struct Case {
        std::int16_t kind;
        bool optionen;
    } cases[] = {{51, true}, {300, true}, {200, false}, {400, false}};
    const std::string quelle = dir + "in.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        exim::ExImContrFrm f;
        // Loading the controller reads these slots and builds the catalogue from them, so they are
        // filled before Load.
        core::DlgParameter(1) = base::Variant(c.kind);
        core::DlgParameter(2) = base::Variant(std::int16_t(0));
        core::DlgParameter(3) = base::Variant(std::int16_t(c.kind == 200 ? 7 : 0));
        forms::Load(f);
        // The key differs between kinds. Taking it from the loaded catalogue gives each kind a
        // source whose one column is its own key.
        const std::string schluessel = f.lauf.katalog.FeldNamen.at(0);
        writeFile(quelle, base::toAnsi(schluessel + "\r\n"));
        ui.answerFile(DialogKind::Open, quelle);
        ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& w) {
            // Pairs the key with the only source. Nothing is left over and the key is present, so
            // OK raises no question.
            ui.click(w.Cmd1(7));
            // Queued only for the kinds that ask.
            if (c.optionen)
                ui.onShow<exim::ExImContr2Frm>("ExImContr2Frm", [&](exim::ExImContr2Frm& d) {
                    // Leaving existing records unchanged lets OK pass with no field ticked; new
                    // ones are taken by default. That is why flags 1 and 2 are both expected
                    // below.
                    ui.click(d.Option2(0));
                    ui.click(d.Command1(0));
                });
            ui.click(w.Cmd1(0));
        });
        exim::ImportOptionen bekommen{};
        int laeufe = 0;
        // Stands in for the import itself: it records the options and counts the runs, so no data
        // is touched. It must be set before Show, which leads up to the run.
        f.engine = [&](exim::ImportOptionen& o) {
            bekommen = o;
            ++laeufe;
        };
        f.Show(forms::vbModal);
        EXPECT_EQ(laeufe, 1);
        // The kinds that do not ask still run, with both flags left at 0.
        EXPECT_EQ(bekommen[1], c.optionen ? -1 : 0);
        EXPECT_EQ(bekommen[2], c.optionen ? -1 : 0);
        EXPECT_EQ(f.lauf.FeldListe.size(), 1u);
        // The controller closes and unloads itself after the run; the test does not unload it.
        EXPECT_FALSE(f.isLoaded());
    }
}

} // namespace
