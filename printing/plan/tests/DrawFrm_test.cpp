// The drawing editor window: the plan-header set-up, the hidden menu
// entries, the frame of the template modes, saving (drawing buffer,
// metafiles), the macro file, the unsaved-changes question, the
// placeholder insertion and the printout.
#include "printing/plan/DrawFrm.h"
#include "printing/plan/Zeichnungsdateien.h"
#include "DruckTestSupport.h"

#include "controls/skitzel/DrawObject.h"
#include "core/Settings.h"
#include "platform/preview/PreviewControl.h"
#include "printserver/PrevoraBas.h"
#include "project/modSG01.h"
#include "ui/FormLayout.h"
#include "platform/base/Strings.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using printing::DrawFrm;

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, so a missing
// file shows up as a failed comparison and not as an exception.
std::vector<std::uint8_t> lesen(const std::string& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces existing content. The temporary stream closes at the end of the statement, so the bytes
// are on disk before the caller's next step.
void schreiben(const std::string& pfad, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(pfad, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

// Puts four bytes together with the lowest first, so 01 00 00 00 gives 1. The top byte is made
// unsigned before the shift to keep it out of a signed int's sign bit. Nothing checks the length;
// the caller must ensure that at + 3 is inside the vector.
std::int32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24);
}

// The files in this process's private temporary folder.
std::size_t privateTempDateien()
{
    std::size_t n = 0;
    // With an error code the iterator does not throw, and a folder that cannot be opened counts as
    // 0. Callers compare the number before and after an action to find files left behind.
    std::error_code ec;
    for ([[maybe_unused]] const auto& f : fs::directory_iterator(printing::PrivaterTempOrdner(), ec))
        ++n;
    return n;
}

// Shared helpers for the editor tests: one sets the window up for plan headers, one draws a field
// as a user would, and one fetches the drawing's bytes for comparing with files.
class DrawFrmTest : public drucktest::DruckTest {
protected:
    // The window as the plan-header editing sets it up, loaded.
    void alsPlankopfEditor(DrawFrm& f)
    {
        // All settings come before Load, because the window builds its menus and the frame from
        // them while loading.
        f.SetVars(modSG01::PlankopfPlatzhalter(), 11);
        f.setOPERATIONMODE(2);
        f.setFileExtension("*.SGH");
        f.setFileExtensionDescr("Custra Planköpfe");
        // 179 is 128 + 32 + 16 + 2 + 1, so five of the file menu's bits are set. The menu test
        // below lists which entries are left.
        f.setInvisibleMenuItems(179);
        f.SetIntersectionRect(50, 50, 584, 790);
        f.setInitDir(tmp.dir());
        forms::Load(f);
    }
    // A text field the user could have drawn; the control marks the drawing
    // modified as a user's edit does.
    static void zeichnen(DrawFrm& f, const std::string& text = "Baustelle")
    {
        skitzel::CSkitzelCtrl& c = f.Skitzel.ctrl();
        const std::int32_t id = c.Add(skitzel::KindTextField, 100, 120, 300, 160, 0);
        c.SetText(id, text, 0);
        c.m_bModified = true;
    }
    static std::vector<std::uint8_t> puffer(DrawFrm& f)
    {
        std::vector<std::uint8_t> b;
        std::int32_t n = 0;
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return nothing.
        EXPECT_EQ(f.GetGrafik(b, n), 1);
        EXPECT_EQ(static_cast<std::size_t>(n), b.size());
        return b;
    }
};

// Runs the real entry point, PlankopfBearbeiten, and inspects the window from inside its modal
// show. The start folder must come from the global template path, so that is set first.
TEST_F(DrawFrmTest, PlanHeaderEditingSetsTheWindowUpBeforeItLoads)
{
    core::glDocVorlPf = tmp.dir() + "Vorlagen/";
    // The checks sit in a handler that would simply not run if no window appeared; this flag
    // exposes that case.
    bool gezeigt = false;
    ui.onShow<DrawFrm>("DrawFrm", [&](DrawFrm& f) {
        gezeigt = true;
        EXPECT_EQ(f.Caption(), "Zeichnung");
        EXPECT_EQ(f.OPERATIONMODE(), 2);
        EXPECT_EQ(f.InitDir(), core::glDocVorlPf);
        EXPECT_TRUE(f.mEinfuegen.Visible());
        // Tool bar, drawing area and status bar stack over the full width.
        EXPECT_DOUBLE_EQ(f.Skitzel.Top(), f.Toolvane.Top() + f.Toolvane.Height());
        EXPECT_DOUBLE_EQ(f.Stavel.Top(), f.Skitzel.Top() + f.Skitzel.Height());
        EXPECT_DOUBLE_EQ(f.Stavel.Top() + f.Stavel.Height(), f.ScaleHeight());
        EXPECT_DOUBLE_EQ(f.Skitzel.Width(), f.ScaleWidth());
        // The new template holds one object: the invisible frame rectangle
        // of layer 2, the header box's proportions.
        skitzel::CSkitzelCtrl& c = f.Skitzel.ctrl();
        // Stops here on a wrong count, because object 0 is used through its pointer next.
        ASSERT_EQ(c.m_document.GetCount(), 1);
        const skitzel::CDrawObject* o = c.m_document.GetObject(0);
        EXPECT_EQ(o->GetLayer(), 2u);
        EXPECT_EQ(o->GetLogPen().style, 5);
        std::int32_t x1, y1, x2, y2;
        c.GetRange(x1, y1, x2, y2);
        EXPECT_EQ(std::vector<std::int32_t>({x1, y1, x2, y2}), std::vector<std::int32_t>({50, 50, 584, 790}));
        EXPECT_GT(c.GetDrawingSize(), 0);
        // Drawing the frame while loading must not count as a change, or an untouched template
        // would bring up the question about saving.
        EXPECT_FALSE(c.m_bModified);
        // Escape after editing: no question, hidden with Abbruch 0.
        zeichnen(f);
        // Preset to -1 so that the 0 found afterwards must have been written by the Escape key.
        f.Abbruch = -1;
        ui.press(f, forms::vbKeyEscape);
        EXPECT_FALSE(f.Visible());
        EXPECT_EQ(f.Abbruch, 0);
    });
    DrawFrm editor;
    modSG01::PlankopfBearbeiten(editor);
    EXPECT_TRUE(gezeigt);
    EXPECT_FALSE(editor.isLoaded()) << "unloaded after the modal show";
    // The drawing was modified before Escape, so an empty list proves that this way out asks
    // nothing.
    EXPECT_TRUE(ui.messageBoxes().empty());
}

TEST(PlankopfPlatzhalter, SixtyThreeRowsInTheEditorsOrder)
{
    const base::Variant t = modSG01::PlankopfPlatzhalter();
    struct Zeile {
        int nr;
        const char* platzhalter;
        const char* text;
    };
    for (const Zeile& z : {Zeile{1, "<BauherrZ1>", "Bauherr Zeile 1"},
                           {6, "<ProjektbezeichnungZ1>", "Projektbezeichnung Zeile 1"},
                           {9, "<PlantitelZ2>", "Plantitel Zeile 2"},
                           {14, "<PlanungskoordinationZ5>", "Planungskoordination Zeile 5"},
                           {15, "<BaustellenkoordinationZ1>", "Baustellenkoordination Zeile 1"},
                           {21, "<HinweisZ2>", "Hinweis Zeile 2"},
                           {22, "<Datum>", "Datum"},
                           {23, "<Plannummer>", "Plannummer"},
                           {24, "<AEP_Index1>", "Änderungsprotokoll Index Zeile 1"},
                           {27, "<AEP_Änderung1>", "Änderungsprotokoll Änderung Zeile 1"},
                           {62, "<AEP_Bearbeiter10>", "Änderungsprotokoll Bearbeiter Zeile 10"},
                           {63, "<AEP_Änderung10>", "Änderungsprotokoll Änderung Zeile 10"}}) {
        SCOPED_TRACE(z.nr);
        // Rows and columns count from 1; column 1 is the placeholder itself and column 2 the
        // description shown beside it.
        EXPECT_EQ(base::CStr(t.at(z.nr, 1)), z.platzhalter);
        EXPECT_EQ(base::CStr(t.at(z.nr, 2)), z.text);
    }
    EXPECT_EQ(t.ubound(1), 63);
}

// The window opens centred over the main window, not at the screen's
// corner over the main window's menu bar.
TEST_F(DrawFrmTest, OpensCentredOverTheMainWindow)
{
    forms::Form haupt("MDIMain");
    haupt.Move(1200, 600, 16000, 11000);
    // The main window is a global pointer. The old one is kept and put back at the end, because
    // haupt is local and the pointer would otherwise outlive it.
    forms::Form* vorher = ui::MainWindow();
    ui::setMainWindow(&haupt);
    DrawFrm f;
    alsPlankopfEditor(f);
    // Sideways the main window counts: for a width of 10000 the left edge would be 1200 + 3000 =
    // 4200. The height is centred on the screen, and max keeps the top edge from going above it.
    EXPECT_DOUBLE_EQ(f.Left(), 1200 + (16000 - f.Width()) / 2);
    EXPECT_DOUBLE_EQ(f.Top(), std::max(0.0, (forms::Screen().Height() - f.Height()) / 2));
    forms::Unload(f);
    ui::setMainWindow(vorher);
}

TEST_F(DrawFrmTest, HiddenFileMenuEntriesAndTheInsertMenu)
{
    // One case of set-up and expected menus. The insert menu needs both a mode other than 0 and a
    // placeholder count above 0; the last two rows each lack one of these.
    struct Fall {
        std::int32_t bits, modus, anzahl;
        std::vector<int> sichtbar;  // file-menu indexes still shown
        bool einfuegen;
    };
    // A separator goes only when its whole group is hidden. Bit 0x01 takes entry 2 alone, so
    // separator 1 stays for entry 3. 0x70 takes 10, 11 and 12 and with them separator 9, while 179
    // leaves 12 and therefore 9.
    const std::vector<Fall> faelle = {
        {0, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false},
        // plan headers: separators 1 and 7 go, 4 and 9 stay
        {179, 2, 11, {0, 4, 5, 6, 9, 12}, true},
        {0x01, 1, 1, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, true},
        {0x0C | 0x80, 2, 0, {0, 1, 2, 3, 9, 10, 11, 12}, false},
        {0x70, 0, 5, {0, 1, 2, 3, 4, 5, 6, 7, 8}, false},  // mode 0 keeps the insert menu hidden
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.bits);
        DrawFrm f;
        f.SetVars(modSG01::PlankopfPlatzhalter(), fall.anzahl);
        f.setOPERATIONMODE(fall.modus);
        f.InvisibleMenuItems = fall.bits;
        forms::Load(f);
        std::vector<int> sichtbar;
        for (std::int16_t i = 0; i <= 12; ++i)
            if (f.menDatei(i).Visible())
                sichtbar.push_back(i);
        EXPECT_EQ(sichtbar, fall.sichtbar);
        EXPECT_EQ(f.mEinfuegen.Visible(), fall.einfuegen);
        EXPECT_TRUE(f.menAnsicht(0).Checked());
        EXPECT_TRUE(f.Toolvane.ShowRuler());
        forms::Unload(f);
    }
}

// The ending of the chosen name decides the format. The same drawing is saved three times from one
// window, so saving must not alter it either.
TEST_F(DrawFrmTest, SavedFilesByTheirEnding)
{
    DrawFrm f;
    alsPlankopfEditor(f);
    zeichnen(f);
    const std::vector<std::uint8_t> erwartet = puffer(f);
    // The signature is expected at offset kennungBei. An empty signature means that the file is
    // compared as a whole with the drawing buffer. In an enhanced metafile it stands at 40, after
    // type and size of 4 bytes each and two rectangles of 16.
    struct Fall {
        const char* name;
        std::size_t kennungBei;
        std::vector<std::uint8_t> kennung;
    };
    for (const Fall& fall : {Fall{"Kopf.SGH", 0, {}}, {"Kopf.emf", 40, {' ', 'E', 'M', 'F'}},
                             {"Kopf.WMF", 0, {0xD7, 0xCD, 0xC6, 0x9A}}}) {
        SCOPED_TRACE(fall.name);
        const std::string pfad = tmp.dir() + fall.name;
        // An older file of the name is replaced, not deleted first.
        schreiben(pfad, {'a', 'l', 't'});
        // The save before has cleared the flag, so it is set again; otherwise the check at the end
        // of the pass would prove nothing.
        f.Skitzel.ctrl().m_bModified = true;
        ui.answerFile(forms::DialogKind::Save, pfad);
        if (std::string(fall.name) == "Kopf.WMF")  // text fields may not survive a Windows metafile
            ui.answerMsgBox(forms::vbYes, "als WMF-Datei speichern?");
        f.GrafikSpeichern();
        const std::vector<std::uint8_t> datei = lesen(pfad);
        if (fall.kennung.empty()) {
            EXPECT_EQ(datei, erwartet) << "the whole file is the drawing buffer";
        } else {
            // The signature is cut out with iterators, so the file has to be long enough first:
            // more than 44 bytes for the enhanced metafile.
            ASSERT_GT(datei.size(), fall.kennungBei + 4);
            EXPECT_EQ(std::vector<std::uint8_t>(datei.begin() + fall.kennungBei, datei.begin() + fall.kennungBei + 4),
                      fall.kennung);
        }
        EXPECT_FALSE(f.Skitzel.ctrl().m_bModified);
    }
    // Every save went through the save dialog of that title.
    int dialoge = 0;
    for (const auto& s : ui.shown())
        dialoge += s.caption == "Grafik speichern unter ..." ? 1 : 0;
    EXPECT_EQ(dialoge, 3);
    forms::Unload(f);
}

// Saving has to write beside the target and then rename. When the rename fails, the target, the
// flag and the folder must look as they did before.
TEST_F(DrawFrmTest, FailedSaveKeepsTheOldFileAndTheModifiedState)
{
    DrawFrm f;
    alsPlankopfEditor(f);
    zeichnen(f);
    // The target is a folder: the new file cannot be renamed over it.
    const std::string pfad = tmp.dir() + "Kopf.SGH";
    // The subfolder keeps the target from being empty, and it is also the content whose survival
    // is checked.
    fs::create_directories(pfad + "/inhalt");
    ui.answerFile(forms::DialogKind::Save, pfad);
    ui.answerMsgBox(forms::vbOK, "Die Grafik konnte nicht fehlerfrei gespeichert werden!");
    f.GrafikSpeichern();
    EXPECT_TRUE(fs::is_directory(pfad + "/inhalt"));
    EXPECT_TRUE(f.Skitzel.ctrl().m_bModified);
    // An entry passes if it is the target itself or does not have "Kopf" in its name. A
    // half-finished file named after the target would fail.
    for (const auto& e : fs::directory_iterator(tmp.dir()))
        EXPECT_TRUE(e.path().filename() == "Kopf.SGH" || e.path().filename().string().find("Kopf") == std::string::npos)
            << "left beside it: " << e.path();
    forms::Unload(f);
}

TEST_F(DrawFrmTest, EmptyDrawingLeavesExistingFilesAlone)
{
    // alsPlankopfEditor is not used here, because its frame rectangle would make the drawing
    // non-empty.
    DrawFrm f;  // mode 0: a new drawing is empty
    forms::Load(f);
    const std::string kopf = tmp.dir() + "Alt.AGD", makro = tmp.dir() + "Alt.MKR";
    // The short contents are only marks: anything written by either command would change them.
    // Both files are chosen in the save dialog, so the commands get as far as having a target
    // name.
    schreiben(kopf, {'V', '0', '0', '3'});
    schreiben(makro, {'Y', 'Q'});
    ui.answerFile(forms::DialogKind::Save, kopf);
    f.GrafikSpeichern();
    ui.answerFile(forms::DialogKind::Save, makro);
    f.MakroSpeichern();
    EXPECT_EQ(lesen(kopf), std::vector<std::uint8_t>({'V', '0', '0', '3'}));
    EXPECT_EQ(lesen(makro), std::vector<std::uint8_t>({'Y', 'Q'}));
    forms::Unload(f);
}

// Checks the bytes of a saved macro and then reads the same file back. The header is 8 bytes of
// signature, 4 of a number, 16 of range and 63 zeros, 91 in all, followed by the metafile.
TEST_F(DrawFrmTest, MacroFileLayoutAndItsRoundTrip)
{
    DrawFrm f;
    forms::Load(f);
    skitzel::CSkitzelCtrl& c = f.Skitzel.ctrl();
    const std::int32_t r = c.Add(skitzel::KindRectangle, 40, 30, 240, 130, 0);
    c.SetPen(r, 0, 2, 0);
    const std::string pfad = tmp.dir() + "Stempel.MKR";
    // Taken before the first command, so both saving and opening can be checked for temporary
    // files they leave behind.
    const std::size_t tempVorher = privateTempDateien();
    ui.answerFile(forms::DialogKind::Save, pfad);
    f.MakroSpeichern();
    const std::vector<std::uint8_t> b = lesen(pfad);
    // 88 bytes is the smallest header of an enhanced metafile. The check also keeps the fixed
    // offsets below inside the vector.
    ASSERT_GT(b.size(), 91u + 88u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "YQ6__MKR");
    EXPECT_EQ(le32(b, 8), 1);
    std::int32_t x1, y1, x2, y2;
    // The range is asked from the control and not taken from the drawn coordinates, so the test
    // does not depend on how the pen width counts.
    c.GetRange(x1, y1, x2, y2);
    EXPECT_EQ(std::vector<std::int32_t>({le32(b, 12), le32(b, 16), le32(b, 20), le32(b, 24)}),
              std::vector<std::int32_t>({x1, y1, x2, y2}));
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 28, b.begin() + 91), std::vector<std::uint8_t>(63, 0));
    EXPECT_EQ(le32(b, 91), 1) << "EMR_HEADER at offset 91";
    EXPECT_EQ(std::string(b.begin() + 91 + 40, b.begin() + 91 + 44), " EMF");
    EXPECT_EQ(privateTempDateien(), tempVorher) << "the temporary metafile is gone";

    // Opened into another drawing: one picture object on the stored range.
    c.Cls();
    // A text field away from the macro's place. It stays object 0, which puts the opened macro at
    // index 1.
    const std::int32_t t = c.Add(skitzel::KindTextField, 500, 500, 600, 540, 0);
    c.SetText(t, std::string("bleibt"), 0);
    ui.answerFile(forms::DialogKind::Open, pfad);
    f.MakroOeffnen();
    ASSERT_EQ(c.m_document.GetCount(), 2) << "the macro is added, nothing cleared";
    const skitzel::CDrawObject* bild = c.m_document.GetObject(1);
    EXPECT_EQ(bild->GetKind(), skitzel::KindImage);
    const gfx::Rect rb = bild->GetBoundRect();
    EXPECT_EQ(rb.left, x1);
    EXPECT_EQ(rb.top, y1);
    EXPECT_EQ(privateTempDateien(), tempVorher) << "the picture file went with the command";
    forms::Unload(f);
}

// The function returns the name of a file that already exists, which is why its permissions can be
// read. Two calls with the same ending must give different files.
TEST(PrivateTempDatei, NewOwnerOnlyFilesInAnOwnerOnlyFolder)
{
    const std::string a = printing::PrivateTempDatei(".EMF"), b = printing::PrivateTempDatei(".EMF");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(fs::path(a).parent_path(), fs::path(printing::PrivaterTempOrdner()));
    EXPECT_EQ(fs::path(a).extension(), ".EMF");
    // Comparing the full mask for equality means that any right for group or others fails, as does
    // a missing one for the owner.
    EXPECT_EQ(fs::status(a).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(printing::PrivaterTempOrdner()).permissions() & fs::perms::all, fs::perms::owner_all);
    // The files belong to the caller, who has to remove them.
    fs::remove(a);
    fs::remove(b);
}

// Three bad files must each bring the message and leave the drawing empty: one ending after the
// header, one with a wrong signature and one with no bytes at all.
TEST_F(DrawFrmTest, MacroFilesThatAreRefused)
{
    std::vector<std::uint8_t> kurz = printing::MakroDateiBytes({1, 2, 3, 4}, {});  // 91 bytes: no metafile
    std::vector<std::uint8_t> fremd = printing::MakroDateiBytes({1, 2, 3, 4}, std::vector<std::uint8_t>(200, 1));
    // Changes the third letter, so the signature reads "YQX__MKR". The 200 bytes behind the header
    // keep this file from failing merely for being short.
    fremd[2] = 'X';
    struct Fall {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    for (const Fall& fall : {Fall{"kurz.MKR", kurz}, {"fremd.MKR", fremd}, {"leer.MKR", {}}}) {
        SCOPED_TRACE(fall.name);
        DrawFrm f;
        forms::Load(f);
        const std::string pfad = tmp.dir() + fall.name;
        schreiben(pfad, fall.bytes);
        ui.answerFile(forms::DialogKind::Open, pfad);
        ui.answerMsgBox(forms::vbOK, "ist keine gültige Makrodatei!");
        f.MakroOeffnen();
        EXPECT_EQ(f.Skitzel.ctrl().m_document.GetCount(), 0) << "the drawing is unchanged";
        forms::Unload(f);
    }
}

TEST_F(DrawFrmTest, OpeningOverAModifiedTemplateAsksFirst)
{
    DrawFrm quelle;
    alsPlankopfEditor(quelle);
    zeichnen(quelle, "Vorlage");
    const std::string datei = tmp.dir() + "Vorlage.SGH";
    // A template file is just the drawing buffer, so the test can write one without going through
    // the save dialog.
    schreiben(datei, puffer(quelle));
    forms::Unload(quelle);

    // No has to come first: it expects that Entwurf.SGH does not exist, and the Yes pass creates
    // that file.
    for (std::int16_t antwort : {forms::vbNo, forms::vbYes}) {
        SCOPED_TRACE(antwort);
        DrawFrm f;
        alsPlankopfEditor(f);
        zeichnen(f, "Entwurf");
        const std::string gesichert = tmp.dir() + "Entwurf.SGH";
        ui.answerMsgBox(antwort, "Sollen die vorgenommenen Änderungen gespeichert werden?");
        // With Yes a save dialog comes between the question and the open dialog, so it needs an
        // answer of its own.
        if (antwort == forms::vbYes)
            ui.answerFile(forms::DialogKind::Save, gesichert);
        ui.answerFile(forms::DialogKind::Open, datei);
        f.GrafikOeffnen();
        EXPECT_EQ(fs::exists(gesichert), antwort == forms::vbYes);
        // The opened template replaced the drawing.
        bool vorlage = false;
        // The frame rectangle is part of the document too, so all objects are searched and no
        // position is assumed.
        for (int i = 0; i < f.Skitzel.ctrl().m_document.GetCount(); ++i)
            vorlage = vorlage || f.Skitzel.ctrl().m_document.GetObject(i)->GetText() == "Vorlage";
        EXPECT_TRUE(vorlage);
        forms::Unload(f);
    }
    // A file the control cannot read is reported.
    DrawFrm f;
    // Nothing is drawn here, so the question about saving does not come and the only box is the
    // load error.
    alsPlankopfEditor(f);
    schreiben(tmp.dir() + "Kaputt.SGH", {'X', 'Y', 'Z', 'W', 0});
    ui.answerFile(forms::DialogKind::Open, tmp.dir() + "Kaputt.SGH");
    ui.answerMsgBox(forms::vbOK, "konnte nicht fehlerfrei geladen werden!");
    f.GrafikOeffnen();
    forms::Unload(f);
}

// Three windows show the ways to leave. The close box asks and hides, menu entry 12 asks and
// unloads, and in mode 0 the same entry unloads without asking.
TEST_F(DrawFrmTest, CloseBoxHidesAfterTheQuestionAndBeendenUnloads)
{
    DrawFrm f;
    alsPlankopfEditor(f);
    // Shown without vbModal, so the call returns and the test can go on working with the window.
    f.Show();
    zeichnen(f);
    ui.answerMsgBox(forms::vbNo, "Sollen die vorgenommenen Änderungen gespeichert werden?");
    // closeBox returns false because the window refuses to unload. It stays loaded, so the opener
    // can still read its results.
    EXPECT_FALSE(ui.closeBox(f));
    EXPECT_TRUE(f.isLoaded());
    EXPECT_FALSE(f.Visible());
    // The opener's unload from code asks nothing more.
    forms::Unload(f);
    EXPECT_FALSE(f.isLoaded());

    DrawFrm g;
    alsPlankopfEditor(g);
    g.Show();
    zeichnen(g);
    ui.answerMsgBox(forms::vbNo, "Sollen die vorgenommenen Änderungen gespeichert werden?");
    ui.click(g.menDatei(12));
    EXPECT_FALSE(g.isLoaded());
    // Mode 0 never asks.
    DrawFrm h;
    forms::Load(h);
    zeichnen(h);
    ui.click(h.menDatei(12));
    EXPECT_FALSE(h.isLoaded());
}

TEST_F(DrawFrmTest, PlaceholderGoesInAsABorderlessTextFieldNearTheFrame)
{
    DrawFrm f;
    alsPlankopfEditor(f);
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& v) {
        EXPECT_EQ(v.SS.MaxRows(), 63);
        // Column and row are set first; the action then makes that cell the active one, and Return
        // accepts it. Row 23 is the plan number in the placeholder table.
        v.SS.setCol(1);
        v.SS.setRow(23);
        v.SS.setAction(grid::ActionActiveCell);
        ui.press(v.SS, forms::vbKeyReturn);
    });
    ui.click(f.menEinfuegen(0));
    skitzel::CSkitzelCtrl& c = f.Skitzel.ctrl();
    // The frame rectangle is object 0, so the inserted field is the second object.
    ASSERT_EQ(c.m_document.GetCount(), 2);
    const skitzel::CDrawObject* t = c.m_document.GetObject(1);
    EXPECT_EQ(t->GetKind(), skitzel::KindTextField);
    EXPECT_EQ(t->GetText(), "<Plannummer>");
    EXPECT_EQ(t->GetLogPen().style, 5);
    EXPECT_EQ(t->GetLayer(), 1u);
    // The frame's corner is at 50, 50, and the field goes 20 units inside it both ways.
    EXPECT_EQ(t->GetBoundRect().left, 70);
    EXPECT_EQ(t->GetBoundRect().top, 70);
    // Cancelled: nothing added.
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm",
                                     [&](ui::YQ4ArrayViewerFrm& v) { ui.press(v.SS, forms::vbKeyEscape); });
    ui.click(f.menEinfuegen(0));
    EXPECT_EQ(c.m_document.GetCount(), 2);
    forms::Unload(f);
}

// Each further placeholder went onto the same spot and hid the one
// before; now it goes below the placeholders already there.
TEST_F(DrawFrmTest, PlaceholdersInsertedOneAfterAnotherDoNotCoverEachOther)
{
    DrawFrm f;
    alsPlankopfEditor(f);
    // The rows are out of order and their texts differ in length, so the positions must follow the
    // order of inserting and not the row numbers.
    const int zeilen[] = {23, 1, 5};
    for (int zeile : zeilen) {
        ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& v) {
            v.SS.setCol(1);
            v.SS.setRow(zeile);
            v.SS.setAction(grid::ActionActiveCell);
            ui.press(v.SS, forms::vbKeyReturn);
        });
        ui.click(f.menEinfuegen(0));
    }
    skitzel::CSkitzelCtrl& c = f.Skitzel.ctrl();
    // The frame plus three placeholders. The loop below starts at 1, because the frame encloses
    // the fields and would overlap them.
    ASSERT_EQ(c.m_document.GetCount(), 4);
    std::vector<gfx::Rect> r;
    for (int i = 1; i <= 3; ++i)
        r.push_back(c.m_document.GetObject(i)->GetBoundRect());
    // The first keeps its place near the frame's corner.
    EXPECT_EQ(r[0].left, 70);
    EXPECT_EQ(r[0].top, 70);
    for (std::size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].left, 70) << i;
        for (std::size_t k = 0; k < i; ++k) {
            SCOPED_TRACE(std::to_string(k) + " " + std::to_string(i));
            // Two rectangles overlap when each begins before the other ends, in both directions.
            // Touching does not count: a bottom of 90 and a top of 90 pass.
            const bool ueberlappt = r[k].left < r[i].right && r[i].left < r[k].right && r[k].top < r[i].bottom
                                    && r[i].top < r[k].bottom;
            EXPECT_FALSE(ueberlappt);
            EXPECT_GT(r[i].top, r[k].top);
        }
    }
    forms::Unload(f);
}

// The chooser took its column widths and longest texts from row 1
// ("<BauherrZ1>", "Bauherr Zeile 1"), so longer placeholders and
// descriptions were cut in the list.
TEST_F(DrawFrmTest, ThePlaceholderListShowsTheLongestEntriesWhole)
{
    DrawFrm f;
    alsPlankopfEditor(f);
    bool gezeigt = false;
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& v) {
        gezeigt = true;
        EXPECT_EQ(v.SS.MaxRows(), 63);
        // One long entry for each column, plus the short first row as a counter-check.
        const struct {
            int zeile, spalte;
            const char* text;
        } faelle[] = {{15, 1, "<BaustellenkoordinationZ1>"},
                      {62, 2, "Änderungsprotokoll Bearbeiter Zeile 10"},
                      {1, 1, "<BauherrZ1>"}};
        for (const auto& fall : faelle) {
            SCOPED_TRACE(fall.text);
            base::Variant wert;
            ASSERT_TRUE(v.SS.GetText(fall.spalte, fall.zeile, wert));
            EXPECT_EQ(base::CStr(wert), fall.text);
            // The column width is compared with the number of characters, so the column must be at
            // least as wide as its longest text.
            EXPECT_GE(v.SS.ColWidth(fall.spalte), static_cast<double>(base::Len(fall.text)));
        }
        ui.press(v.SS, forms::vbKeyEscape);
    });
    ui.click(f.menEinfuegen(0));
    EXPECT_TRUE(gezeigt);
    forms::Unload(f);
}

// The check mark has to follow the tool window both when it opens and when it closes. The ruler
// entry and two edit commands are tried in the same window.
TEST_F(DrawFrmTest, ToolWindowCheckMarkFollowsTheToolBar)
{
    DrawFrm f;
    forms::Load(f);
    EXPECT_FALSE(f.menAnsicht(2).Checked());
    ui.click(f.menAnsicht(2));
    EXPECT_TRUE(f.menAnsicht(2).Checked());
    EXPECT_NE(f.Skitzel.toolWindowForm(), nullptr);
    ui.click(f.menAnsicht(2));
    EXPECT_FALSE(f.menAnsicht(2).Checked());
    // The rulers follow the view menu.
    ui.click(f.menAnsicht(0));
    EXPECT_FALSE(f.Toolvane.ShowRuler());
    EXPECT_FALSE(f.menAnsicht(0).Checked());
    // Select all, then align needs two objects.
    skitzel::CSkitzelCtrl& c = f.Skitzel.ctrl();
    // The top edges differ, 10 and 30, so aligning has something to do; equal tops would pass
    // without it.
    c.Add(skitzel::KindRectangle, 10, 10, 50, 50, 0);
    c.Add(skitzel::KindRectangle, 100, 30, 180, 60, 0);
    ui.click(f.menBearbeiten(2));
    EXPECT_EQ(c.m_selection.size(), 2u);
    ui.click(f.menBearbeiten(6));  // top edges
    EXPECT_EQ(c.m_document.GetObject(0)->GetBoundRect().top, c.m_document.GetObject(1)->GetBoundRect().top);
    forms::Unload(f);
}

// Neither a printer nor a real dialog is used: the sink collects page lists and the print dialog
// is replaced by a function. Three calls cover an empty drawing, a cancelled dialog and a real
// printout.
TEST_F(DrawFrmTest, PrintoutDrawsThePictureOnlyAfterAStartedDocument)
{
    std::vector<std::vector<int>> gedruckt;
    prevora::PreviewCtl().setPrintSink(
        [&](const preview::Pages&, const std::vector<int>& seiten, const std::string&, int, int) {
            gedruckt.push_back(seiten);
        });
    int gefragt = 0;
    // The dialog function holds this by reference, so changing it later changes the answer: 2
    // cancels and 1 starts printing.
    std::int16_t ergebnis = 2;
    prevora::SetPrintDialog([&](auto*, std::string&, std::string&, prevora::PrintDialogRecord& r) {
        ++gefragt;
        EXPECT_EQ(r.optionFlags & 0x80, 0) << "no screen button";
        return ergebnis;
    });
    DrawFrm f;
    forms::Load(f);
    // The empty drawing is turned away before the dialog, so the counter stays at 0.
    f.GrafikDrucken();  // an empty drawing prints nothing
    EXPECT_EQ(gefragt, 0);
    zeichnen(f);
    f.GrafikDrucken();  // cancelled in the dialog
    EXPECT_EQ(gefragt, 1);
    EXPECT_TRUE(gedruckt.empty());
    ergebnis = 1;
    f.GrafikDrucken();
    EXPECT_EQ(gefragt, 2);
    ASSERT_EQ(gedruckt.size(), 1u);
    EXPECT_EQ(gedruckt[0], std::vector<int>({1}));
    // If there is no log file, the text is empty and the check passes. It fails only if drawing
    // the picture was recorded as an error.
    std::ifstream log(tmp.dir() + "PREVORAErrors.log");
    const std::string zeilen((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(zeilen.find("DrawPicture"), std::string::npos) << zeilen;
    // Both hooks refer to local variables of this test and outlive it unless they are removed
    // here.
    prevora::SetPrintDialog(nullptr);
    prevora::PreviewCtl().setPrintSink(nullptr);
    forms::Unload(f);
}

} // namespace
