// The letter road through the started program on the Qt backend: an
// address typed into the address window; the document manager of a new
// project, a new folder in it, a new letter there from the standard
// template; in the editor two pages typed with umlauts and €, a bold
// amount, a 3 x 3 table filled with Tab, the address of the letter chosen
// and its fields inserted, a header and a footer with page fields; saved,
// closed, reopened from the document manager, printed to the PDF printer
// and saved as a Word file. The PDF and the Word file (read back through
// LibreOffice) are checked page by page with pdftotext, the saved letter
// byte by byte where its container fixes the bytes.
//
// The editor's objects are made in the test's process (the class's
// in-process server), so that keys and clicks reach its widgets as they
// reach those of the main program.
#include "GestartetesProgramm.h"

#include "address/ADRBearbeitenFrm.h"
#include "address/ADRDruckenFrm.h"
#include "address/ADRSBDruckenFrm.h"
#include "address/ADRSuchen3Frm.h"
#include "core/Settings.h"
#include "documents/TXAllgCls.h"
#include "documents/TXDokuVwFrm.h"
#include "platform/base/Strings.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/com/Activation.h"
#include "platform/files/Office.h"
#include "platform/gfx/Image.h"
#include "platform/wordproc/Rtf.h"
#include "platform/wordproc/TextControl.h"
#include "textserver/TXInsertFieldFrm.h"
#include "textserver/TXInsertTabFrm.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"
#include "textserver/TextoraFrm.h"
#include "textserver/TextoraProxy.h"
#include "textserver/TextoraSlots.h"
#include "platform/qt/testing/X11Session.h"
#include "ui/YQ4InputBoxFrm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using korvaneqt::geladen;
namespace fs = std::filesystem;
namespace qt = qtbackend::test;

// The output of a command line (pdftotext).
std::string ausgabe(const std::string& befehl)
{
    std::string text;
    if (FILE* p = ::popen(befehl.c_str(), "r")) {
        std::array<char, 4096> puffer{};
        std::size_t n = 0;
        while ((n = std::fread(puffer.data(), 1, puffer.size(), p)) > 0) text.append(puffer.data(), n);
        ::pclose(p);
    }
    return text;
}

// The pages of a PDF as pdftotext lays them out.
std::vector<std::string> pdfSeiten(const std::string& pdf)
{
    const std::string text = ausgabe("pdftotext -layout '" + pdf + "' -");
    std::vector<std::string> seiten;
    std::size_t von = 0;
    for (std::size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', von)) {
        seiten.push_back(text.substr(von, ff - von));
        von = ff + 1;
    }
    if (von < text.size() && text.find_first_not_of(" \n", von) != std::string::npos)
        seiten.push_back(text.substr(von));
    return seiten;
}

// Runs of blanks as one blank: pdftotext -layout spreads a line's words.
std::string eineLeerstelle(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c != ' ' || out.empty() || out.back() != ' ')
            out += c;
    return out;
}

// The letter's texts.
const char* const kAnrede = "Sehr geehrte Damen und Herren,";
const char* const kBetragVor = "die Kosten für das Gerüst betragen ";
const char* const kBetrag = "1.234,56 €";
const char* const kBetragNach = " netto, zahlbar binnen 14 Tagen.";
const char* const kSeite2 = "Zweite Seite: Prüfung der Absturzsicherung am Übergang zur Straße.";
const char* const kGruss = "Mit freundlichen Grüßen";
const char* const kKopf = "Wohnanlage Nord - Seite ";
const char* const kFuss = "Baumeister Öztürk & Söhne, Graz";
const std::array<const char*, 9> kZellen = {"Position", "Menge", "Preis", "Gerüst", "120 m", "850,00 €",
                                            "Fangnetz", "2 Stück", "384,56 €"};

// Each page carries the header with its number and the page count, and
// the footer.
void kopfUndFuss(const std::vector<std::string>& seiten)
{
    for (std::size_t i = 0; i < seiten.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const std::string s = eineLeerstelle(seiten[i]);
        EXPECT_NE(s.find(std::string(kKopf) + std::to_string(i + 1) + " von " + std::to_string(seiten.size())),
                  std::string::npos)
            << seiten[i];
        EXPECT_NE(s.find(kFuss), std::string::npos) << seiten[i];
    }
}

// The Word file of another program: LibreOffice writes it from an RTF with
// a header, a footer and a 3 x 3 table whose cells have lines on all sides.
const char* const kWortKopf = "Kopfzeile der Baustellenordnung Größe";
const char* const kWortFuss = "Fußzeile Bauleitung";
const char* const kWortText = "Text aus Word über die Baustelle";
const char* const kNeueZeile = "Ergänzt am Übergabetag";

std::string wortDateiVonLibreOffice(const std::string& arbeit, const std::string& ziel)
{
    const std::string zelle = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                              "\\clbrdrr\\brdrs\\brdrw10";
    std::string zeile = "\\trowd\\trgaph108";
    for (int x : {3000, 6000, 9000}) zeile += zelle + "\\cellx" + std::to_string(x);
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                      "{\\header \\pard\\plain\\f0\\fs20 Kopfzeile der Baustellenordnung Gr\\'f6\\'dfe\\par}"
                      "{\\footer \\pard\\plain\\f0\\fs20 Fu\\'dfzeile Bauleitung\\par}"
                      "\\pard\\plain\\f0\\fs24 Text aus Word \\'fcber die Baustelle\\par\n";
    for (const char* r : {"A", "B", "C"}) {
        rtf += zeile + "\n\\pard\\intbl";
        for (int c = 1; c <= 3; ++c)
            rtf += std::string(" ") + (std::string(r) == "B" && c == 1 ? std::string("Ger\\'fcst") : r + std::to_string(c)) + "\\cell";
        rtf += "\\row\n";
    }
    rtf += "\\pard Ende\\par}";
    const std::string quelle = arbeit + "/Baustellenordnung.rtf";
    {
        std::ofstream aus(quelle, std::ios::binary);
        aus << rtf;
    }
    files::OfficeJob job;
    job.source = quelle;
    job.filter = "doc:MS Word 97";
    job.outDir = arbeit + "/wort";
    job.profile = arbeit + "/profil";
    const std::string gemacht = files::convertWithOffice(job, {"fehlt", "nichts", "langsam"}, "test");
    const std::string datei = ziel + "/Baustellenordnung.doc";
    std::error_code ec;
    fs::copy_file(gemacht, datei, fs::copy_options::overwrite_existing, ec);
    return ec ? std::string() : datei;
}

// The plain text of a part of the editor (1 header, 4 footer); "-" when
// the document has no such part.
std::string teilText(const wordproc::TextControl& c, std::int32_t teil)
{
    if (!(c.headerFooterParts() & teil))
        return "-";
    const wordproc::Document* d = c.partDocument(teil);
    return d ? d->plainText() : "-";
}

class Briefweg : public korvaneqt::GestartetesProgramm {
protected:
    void SetUp() override
    {
        korvaneqt::GestartetesProgramm::SetUp();
        com::setInProcessServer(textserver::kTextoraProgId, [] { return textserver::TextoraCls::create(); });
    }
    void TearDown() override
    {
        if (textserver::LoadedEditor()) {
            textserver::Module().ShowSaveChangesMsg = false;
            textserver::Module().Modified = false;
        }
        korvaneqt::GestartetesProgramm::TearDown();
        textserver::Module().ServerObject.reset();
        com::setInProcessServer(textserver::kTextoraProgId, {});
    }

    static textserver::TextoraFrm& editor()
    {
        textserver::TextoraFrm* e = textserver::LoadedEditor();
        EXPECT_NE(e, nullptr) << "the editor is not open";
        return *e;
    }
    static documents::TXDokuVwFrm& verwaltung()
    {
        auto* f = dynamic_cast<documents::TXDokuVwFrm*>(geladen("TXDokuVwFrm"));
        EXPECT_NE(f, nullptr) << "the document manager is not open";
        return *f;
    }
    // A menu entry chosen: its menu's opening rules first, as when it drops down.
    static void menue(forms::Menu& eintrag)
    {
        if (forms::Menu* oben = eintrag.parentMenu(); oben && oben->Click)
            oben->Click();
        ASSERT_TRUE(eintrag.isEffectivelyEnabled()) << eintrag.Caption();
        ASSERT_TRUE(eintrag.Click) << eintrag.Caption();
        eintrag.Click();
        qtbackend::processEvents();
    }
    // Clicks into the middle of a pixel rectangle of a control.
    static void klickeIn(const forms::Component& c, const forms::PixelRect& r, bool doppelt = false)
    {
        qt::clickAt(c, (r.left + r.right) / 2, (r.top + r.bottom) / 2, doppelt);
        qtbackend::processEvents();
    }
    // The input box shown next gets text typed and "OK".
    static void eingabe(const std::string& text)
    {
        qt::whenModalShown([text] {
            auto* box = dynamic_cast<ui::YQ4InputBoxFrm*>(geladen("YQ4InputBoxFrm"));
            if (!box) {
                ADD_FAILURE() << "no input box";
                return;
            }
            qt::type(text);
            klicken(box->Cmd(0));
        });
    }
    // The addresses of the roads; the first n of them typed into the
    // address window of the fresh store.
    struct Anschrift {
        const char* match;
        const char* name;
        const char* strasse;
        const char* plz;
        const char* ort;
    };
    static constexpr Anschrift kAnschriften[] = {
        {"GRUBER", "Hochbau Gruber GmbH", "Hauptplatz 3", "8010", "Graz"},
        {"OEZTUERK", "Baumeister Öztürk & Söhne", "Lendkai 17", "8020", "Graz"},
        {"WEISS", "Weiß Gerüstbau KG", "Straße der Einheit 5", "1100", "Wien"},
    };
    void anschriftenAnlegen(std::size_t n = std::size(kAnschriften))
    {
        neuerMatchcode("");
        app::MainWin().menExtras_Click(0);
        qtbackend::processEvents();
        auto* f = dynamic_cast<address::ADRBearbeitenFrm*>(geladen("ADRBearbeitenFrm"));
        ASSERT_NE(f, nullptr);
        for (std::size_t i = 0; i < n; ++i) {
            const Anschrift& a = kAnschriften[i];
            neuerMatchcode(a.match);
            klickeWerkzeug(f->ToBa1, "ID_New");
            for (const auto& [feld, text] : {std::pair{3, a.name}, {6, a.strasse}, {8, a.plz}, {9, a.ort}}) {
                klicken(f->Im(static_cast<std::int16_t>(feld)));
                qt::key(forms::vbKeyA, forms::vbCtrlMask);
                qt::type(text);
            }
        }
        klicken(f->Cmd(0));
        ASSERT_EQ(geladen("ADRBearbeitenFrm"), nullptr);
    }
    // A run of the serial-print manager from the address window's menu
    // (entry of menDruck or menEtDruck): the installed template opened,
    // a control file of every address made through the wizard, printed
    // on the PDF printer into pdf.
    void seriendruck(forms::Menu& eintrag, const std::string& vorlage, const std::string& steuer, const std::string& pdf)
    {
        qt::whenModalShown([&] {
            auto* m = dynamic_cast<address::ADRSBDruckenFrm*>(geladen("ADRSBDruckenFrm"));
            if (!m) {
                ADD_FAILURE() << "no serial-print manager";
                return;
            }
            dateiWaehlen(vorlage);
            klicken(m->cmdHaupt(1));
            EXPECT_EQ(m->Hauptdokument(), vorlage);
            dateiWaehlen(steuer, [] {
                auto* w = dynamic_cast<address::ADRDruckenFrm*>(geladen("ADRDruckenFrm"));
                if (!w) {
                    ADD_FAILURE() << "no print wizard";
                    return;
                }
                klicken(w->Cmd(1));
                EXPECT_EQ(w->SS.MaxRows(), static_cast<std::int32_t>(std::size(kAnschriften)));
                klicken(w->CmdPrint(0));
            });
            klicken(m->cmdDatQu(0));
            EXPECT_EQ(m->Steuerdatei(), steuer);
            EXPECT_TRUE(m->CmdPrint(1).Enabled());
            qt::whenModalShown(pdfDrucker(pdf));
            klicken(m->CmdPrint(1));
            klicken(m->CmdClose);
        });
        menue(eintrag);
        EXPECT_EQ(geladen("ADRSBDruckenFrm"), nullptr);
    }

    // The names that "Feld einfügen" lists now; closed with Escape.
    static std::vector<std::string> feldListe()
    {
        std::vector<std::string> namen;
        qt::whenModalShown([&namen] {
            auto* d = dynamic_cast<textserver::TXInsertFieldFrm*>(geladen("TXInsertFieldFrm"));
            if (!d) {
                ADD_FAILURE() << "no insert-field dialog";
                return;
            }
            for (std::int32_t i = 1; i <= d->ListView.ListItems().Count(); ++i)
                namen.push_back(d->ListView.ListItems().Item(i).Text());
            qt::key(forms::vbKeyEscape);
        });
        qt::key(forms::vbKeyF2);
        qtbackend::processEvents();
        EXPECT_EQ(geladen("TXInsertFieldFrm"), nullptr);
        return namen;
    }

    // The entry of the insert-field dialog whose text is name, inserted.
    static void feldEinfuegen(const std::string& name, std::vector<std::string>* liste = nullptr)
    {
        qt::whenModalShown([name, liste] {
            auto* d = dynamic_cast<textserver::TXInsertFieldFrm*>(geladen("TXInsertFieldFrm"));
            if (!d) {
                ADD_FAILURE() << "no insert-field dialog";
                return;
            }
            if (liste) {
                bild(*d, "briefweg_feld_einfuegen");
                for (const std::string& fehler : qtbackend::layoutFaults(*d)) ADD_FAILURE() << fehler;
            }
            comctl::ListItem* treffer = nullptr;
            for (std::int32_t i = 1; i <= d->ListView.ListItems().Count(); ++i) {
                comctl::ListItem& it = d->ListView.ListItems().Item(i);
                if (liste)
                    liste->push_back(it.Text());
                if (it.Text() == name)
                    treffer = &it;
            }
            if (!treffer) {
                ADD_FAILURE() << "no field " << name;
                klicken(d->Cmd(1));
                return;
            }
            treffer->EnsureVisible();
            qtbackend::processEvents();
            klickeIn(d->ListView, d->ListView.itemRect(*treffer));
            // Enter takes the default button "OK" and inserts the field.
            qt::key(forms::vbKeyReturn);
            qtbackend::processEvents();
            if (geladen("TXInsertFieldFrm")) {
                ADD_FAILURE() << "Enter left the insert-field dialog open";
                klicken(d->Cmd(0));
            }
        });
        qt::key(forms::vbKeyF2);
        qtbackend::processEvents();
    }
};

TEST_F(Briefweg, ALetterWrittenFiledReopenedPrintedToPdfAndSavedAsWord)
{
    starten();
    neuesProjekt("Briefweg");
    anschriftenAnlegen(1);

    // The document manager, a new folder "Briefe" in the project's store.
    app::MainWin().menBearbeiten_Click(5);
    documents::TXDokuVwFrm& dv = verwaltung();
    ASSERT_TRUE(dv.m_StoreOpen());
    const std::string ablage = core::AktProjekt + ".sgdocs";
    eingabe("Briefe");
    klickeIn(dv.SmartTree, dv.SmartTree.labelRect(*dv.m_CurrentNode()));
    menue(dv.menDateiNeu(0));
    ASSERT_TRUE(fs::is_directory(ablage + "/Briefe"));
    comctl::Node* briefe = nullptr;
    for (std::int32_t i = 1; i <= dv.SmartTree.Nodes().Count(); ++i)
        if (dv.SmartTree.Nodes().Item(i).Text() == "Briefe")
            briefe = &dv.SmartTree.Nodes().Item(i);
    ASSERT_NE(briefe, nullptr);
    klickeIn(dv.SmartTree, dv.SmartTree.labelRect(*briefe));
    ASSERT_EQ(dv.m_CurrentNode(), briefe);

    // Five files of another folder imported at once: the folder typed into
    // the file dialog, then the five names in quotes.
    {
        const fs::path herkunft = tmp_ / "Eingang";
        fs::create_directories(herkunft);
        const std::vector<std::string> namen = {"Angebot Gerüst.pdf", "Bauzeitplan.xls", "Protokoll 1.txt",
                                                "Protokoll 2.txt", "Übergabe.rtf"};
        for (const std::string& n : namen)
            std::ofstream(herkunft / n, std::ios::binary) << n;
        std::string getippt;
        for (const std::string& n : namen)
            getippt += "\"" + n + "\" ";
        qt::whenModalShown([herkunft, getippt] {
            qt::type(herkunft.string() + "/");
            qt::key(forms::vbKeyReturn);
            qtbackend::processEvents();
            qt::type(getippt);
            qtbackend::processEvents();
            if (qt::popupShown())
                qt::key(forms::vbKeyEscape);
            qt::key(forms::vbKeyReturn);
        });
        menue(dv.menDatei(9));
        EXPECT_EQ(geladen("Error01Frm"), nullptr);
        std::vector<std::string> gelistet;
        for (std::int32_t i = 1; i <= dv.ListView.ListItems().Count(); ++i)
            gelistet.push_back(dv.ListView.ListItems().Item(i).Key());
        for (const std::string& n : namen) {
            SCOPED_TRACE(n);
            EXPECT_EQ(korvaneqt::dateiLesen(ablage + "/Briefe/" + n), n);
            EXPECT_NE(std::find(gelistet.begin(), gelistet.end(), ablage + "/Briefe/" + n), gelistet.end());
        }
        bild(dv, "briefweg_importiert");
    }

    // The template manager from the manager's tool bar: the installed
    // templates listed, every control inside its window.
    qt::whenModalShown([] {
        forms::Form* vm = geladen("TXVorlManagerFrm");
        if (!vm) {
            ADD_FAILURE() << "the template manager is not shown";
            return;
        }
        bild(*vm, "briefweg_vorlagen");
        for (const std::string& fehler : qtbackend::controlsOutsideClientArea(*vm)) ADD_FAILURE() << fehler;
        forms::Unload(*vm);
    });
    klickeWerkzeug(dv.Toolbar, "ID_TEMPLATE_MANAGER");

    // A new letter of the window's kind: named in the save dialog, made
    // from the standard template and saved at once.
    dateiWaehlen("Brief an Gruber");
    {
        // The face of the New button, not its arrow.
        const comctl::Tool& neu = dv.Toolbar.Tools()("ID_NEW");
        const forms::PixelRect r = dv.Toolbar.toolRects().at(static_cast<std::size_t>(neu.Index() - 1));
        qt::clickAt(dv.Toolbar, r.left + 4, (r.top + r.bottom) / 2);
        qtbackend::processEvents();
    }
    const std::string brief = ablage + "/Briefe/Brief an Gruber.SGTD";
    ASSERT_TRUE(fs::exists(brief));
    ASSERT_NE(textserver::LoadedEditor(), nullptr);
    textserver::TextoraFrm& e = editor();
    bild(e, "briefweg_neu");

    // The address of the letter: chosen in the address search.
    qt::whenModalShown([] {
        auto* s = dynamic_cast<address::ADRSuchen3Frm*>(geladen("ADRSuchen3Frm"));
        if (!s) {
            ADD_FAILURE() << "no address search";
            return;
        }
        klicken(s->Im);
        qt::type("Gruber");
        qt::key(forms::vbKeyReturn);
        qtbackend::processEvents();
        klicken(s->Cmd(0));
    });
    klicken(e.btnAdrMatch);
    EXPECT_EQ(base::Trim(textserver::Module().CurrentDoc.AdrMatch), "GRUBER");
    // The button shows the chosen match code in the tool bar.
    {
        const std::string pfad = std::string(CUSTRA_BINARY_DIR) + "/screens/briefweg_adresse.png";
        ASSERT_TRUE(qtbackend::saveFormImage(e, pfad));
        const gfx::Image img = gfx::Image::load(pfad);
        const auto knopf = qtbackend::widgetInfo(e.btnAdrMatch);
        EXPECT_TRUE(knopf.visible);
        EXPECT_EQ(e.btnAdrMatch.Caption(), "GRUBER");
        // The picture holds the menu bar above the client area.
        const int oben = img.height() - qtbackend::widgetInfo(e).height;
        int tinte = 0;
        for (int y = oben + knopf.y; y < oben + knopf.y + knopf.height && y < img.height(); ++y)
            for (int x = knopf.x; x < knopf.x + knopf.width && x < img.width(); ++x)
                tinte += gfx::redOf(img.pixel(x, y)) < 100;
        EXPECT_GT(tinte, 20) << "the match-code button is hidden";
    }

    // Page 1: the address as fields, the salutation, a bold amount.
    wordproc::TextControl& tx = e.TXTextControl;
    klicken(tx);
    qt::key(forms::vbKeyEnd, forms::vbCtrlMask);
    std::vector<std::string> felder;
    feldEinfuegen("{ADR_NAME1}", &felder);
    qt::key(forms::vbKeyReturn);
    feldEinfuegen("{ADR_STRASSE}");
    qt::key(forms::vbKeyReturn);
    feldEinfuegen("{ADR_PLZ}");
    qt::type(" ");
    feldEinfuegen("{ADR_ORT}");
    qt::key(forms::vbKeyReturn);
    qt::key(forms::vbKeyReturn);
    qt::type(kAnrede);
    qt::key(forms::vbKeyReturn);
    qt::key(forms::vbKeyReturn);
    qt::type(kBetragVor);
    qt::key(forms::vbKeyB, forms::vbCtrlMask);
    qt::type(kBetrag);
    qt::key(forms::vbKeyB, forms::vbCtrlMask);
    qt::type(kBetragNach);
    qt::key(forms::vbKeyReturn);

    // A 3 x 3 table, filled cell by cell with Tab.
    qt::whenModalShown([] {
        auto* d = dynamic_cast<textserver::TXInsertTabFrm*>(geladen("TXInsertTabFrm"));
        if (!d) {
            ADD_FAILURE() << "no insert-table dialog";
            return;
        }
        bild(*d, "briefweg_tabelle_einfuegen");
        for (const std::string& fehler : qtbackend::layoutFaults(*d)) ADD_FAILURE() << fehler;
        for (forms::ComboBox* c : {&d->cboCols, &d->cboRows}) {
            klicken(*c);
            if (qt::popupShown())
                qt::key(forms::vbKeyEscape);
            qt::key(forms::vbKeyA, forms::vbCtrlMask);
            qt::type("3");
        }
        klicken(d->Cmd(0));
    });
    menue(e.menTabelle(0));
    for (std::size_t i = 0; i < kZellen.size(); ++i) {
        qt::type(kZellen[i]);
        if (i + 1 < kZellen.size())
            qt::key(forms::vbKeyTab);
    }
    EXPECT_EQ(tx.tableAtCaret() != 0, true);
    qt::key(forms::vbKeyEnd, forms::vbCtrlMask);

    // Page 2 after a manual page break.
    menue(e.menEinfugen(0));
    qt::type(kSeite2);
    qt::key(forms::vbKeyReturn);
    qt::key(forms::vbKeyReturn);
    qt::type(kGruss);

    // Header and footer, each with the page and the page count. While the
    // header is edited "Feld einfügen" offers {PAGE} too, beside the
    // page count; outside it only the page count.
    EXPECT_EQ(std::count(felder.begin(), felder.end(), "{PAGE}"), 0);
    EXPECT_EQ(std::count(felder.begin(), felder.end(), "{PAGECOUNT}"), 1);
    menue(e.menAnsicht(3));
    {
        const std::vector<std::string> imKopf = feldListe();
        EXPECT_EQ(std::count(imKopf.begin(), imKopf.end(), "{PAGE}"), 1);
        EXPECT_EQ(std::count(imKopf.begin(), imKopf.end(), "{PAGECOUNT}"), 1);
    }
    qt::type(kKopf);
    klickeWerkzeug(e.HeaderFooterToolBar, "ID_CURPAGE");
    qt::type(" von ");
    klickeWerkzeug(e.HeaderFooterToolBar, "ID_PAGENUMS");
    klickeWerkzeug(e.HeaderFooterToolBar, "ID_CHANGE_HF");
    qt::type(kFuss);
    menue(e.menAnsicht(3));
    bild(e, "briefweg_brief");
    EXPECT_EQ(tx.pageCount(), 2);
    // Each menu of the editor dropped down over the letter, as a picture.
    for (const auto& [menu, name] : {std::pair<forms::Menu*, const char*>{&e.MenuDatei, "datei"},
                                     {&e.MenuBearbeiten, "bearbeiten"}, {&e.MenuAnsicht, "ansicht"},
                                     {&e.menuEinfugen, "einfuegen"}, {&e.menuFormat, "format"},
                                     {&e.menuExtras, "extras"}, {&e.menuTabelle, "tabelle"}}) {
        const std::string prefix = std::string(CUSTRA_BINARY_DIR) + "/screens/briefweg_menu_" + name;
        if (menu->Click)
            menu->Click();
        qtbackend::capturePopups(prefix);
        e.PopupMenu(*menu, 0, 0);
        EXPECT_TRUE(fs::exists(prefix + ".png")) << name;
    }

    // A plan text document offers the recipient's address fields and no
    // group of the project or the company.
    int adressfelder = 0;
    for (const std::string& f : felder) {
        adressfelder += f.rfind("{ADR_", 0) == 0 || f.rfind("{AP_", 0) == 0;
        EXPECT_NE(f, "{PROJEKTPFAD}");
        EXPECT_NE(f, "{FIRMENNAME}");
    }
    EXPECT_EQ(adressfelder, 20);

    // Saved with Ctrl+S, closed.
    qt::key(forms::vbKeyS, forms::vbCtrlMask);
    EXPECT_FALSE(textserver::Module().Modified);
    const std::string getippt = tx.text();
    menue(e.menDatei(14));
    ASSERT_EQ(textserver::LoadedEditor(), nullptr);

    // The container's bytes: the letter's kind and its address.
    {
        cfb::CompoundReader datei(brief);
        ASSERT_TRUE(datei.hasStream("DataBlock"));
        const std::vector<std::uint8_t> b = datei.openStream("DataBlock").readAll(1 << 24);
        const std::string s(b.begin(), b.end());
        ASSERT_GE(s.size(), std::size_t(680));
        EXPECT_EQ(s.substr(0, 12), "TEXTORA__DOC");
        EXPECT_EQ(korvaneqt::leseI32(s, 24), 72);
        EXPECT_EQ(s.substr(24 + 402, 20), std::string("GRUBER") + std::string(14, ' '));
    }

    // Reopened from the document manager's list with a double click on its name.
    comctl::ListItem* eintrag = nullptr;
    for (std::int32_t i = 1; i <= dv.ListView.ListItems().Count(); ++i)
        if (dv.ListView.ListItems().Item(i).Key() == brief)
            eintrag = &dv.ListView.ListItems().Item(i);
    ASSERT_NE(eintrag, nullptr);
    {
        // Without full-row selection only the first column takes the click.
        const forms::PixelRect r = dv.ListView.itemRect(*eintrag);
        qt::clickAt(dv.ListView, r.left + 24, (r.top + r.bottom) / 2, true);
        qtbackend::processEvents();
    }
    EXPECT_EQ(dv.ListView.SelectedItem(), eintrag);
    ASSERT_NE(textserver::LoadedEditor(), nullptr);
    textserver::TextoraFrm& wieder = editor();
    EXPECT_EQ(wieder.TXTextControl.text(), getippt);
    EXPECT_EQ(wieder.TXTextControl.pageCount(), 2);

    // "Öffnen" cancelled: the document and its title stay.
    const std::string titel = wieder.Caption();
    EXPECT_NE(titel.find("Brief an Gruber"), std::string::npos) << titel;
    klicken(wieder.TXTextControl);
    qt::whenModalShown([] { qt::key(forms::vbKeyEscape); });
    qt::key(forms::vbKeyO, forms::vbCtrlMask);
    ASSERT_EQ(textserver::LoadedEditor(), &wieder);
    EXPECT_EQ(wieder.Caption(), titel);
    EXPECT_EQ(wieder.TXTextControl.text(), getippt);

    // A line added, then a damaged file chosen with Ctrl+O (the changes
    // kept for now): the file is refused, the letter stays open under its
    // name with its change, and Ctrl+S saves it where it was.
    {
        const std::string kaputt = ablage + "/Briefe/Kaputt.SGTD";
        {
            cfb::CompoundWriter w;
            w.addStream("DataBlock", std::vector<std::uint8_t>(900, 0x41));
            const std::vector<std::uint8_t> bytes = w.finish();
            std::ofstream(kaputt, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
        }
        qt::key(forms::vbKeyEnd, forms::vbCtrlMask);
        qt::type(" Nachtrag");
        const std::string geaendert = wieder.TXTextControl.text();
        ASSERT_TRUE(textserver::Module().Modified);
        qt::whenModalShown([kaputt] {
            EXPECT_NE(qt::messageBoxText().find("geändert"), std::string::npos) << qt::messageBoxText();
            dateiWaehlen(kaputt, [] {
                EXPECT_NE(qt::messageBoxText().find("kein gültiges Textora-Dokument"), std::string::npos)
                    << qt::messageBoxText();
                EXPECT_TRUE(qt::pressMessageBoxButton("OK"));
            });
            EXPECT_TRUE(qt::pressMessageBoxButton("Nein"));
        });
        qt::key(forms::vbKeyO, forms::vbCtrlMask);
        ASSERT_EQ(textserver::LoadedEditor(), &wieder);
        EXPECT_EQ(wieder.Caption(), titel);
        EXPECT_EQ(wieder.TXTextControl.text(), geaendert);
        EXPECT_TRUE(textserver::Module().Modified);
        EXPECT_EQ(textserver::Module().DocStoreName, brief);
        klicken(wieder.TXTextControl);
        qt::key(forms::vbKeyS, forms::vbCtrlMask);
        EXPECT_FALSE(textserver::Module().Modified);
        fs::remove(kaputt);
    }

    // Printed on the PDF printer.
    const std::string pdf = (tmp_ / "Brief an Gruber.pdf").string();
    qt::whenModalShown(pdfDrucker(pdf));
    menue(wieder.menDatei(9));
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<std::string> seiten = pdfSeiten(pdf);
    ASSERT_EQ(seiten.size(), 2u);
    kopfUndFuss(seiten);
    {
        const std::string s = eineLeerstelle(seiten[0]);
        EXPECT_NE(s.find("Hochbau Gruber GmbH"), std::string::npos) << seiten[0];
        EXPECT_NE(s.find("Hauptplatz 3"), std::string::npos) << seiten[0];
        EXPECT_NE(s.find("8010 Graz"), std::string::npos) << seiten[0];
        EXPECT_NE(s.find(std::string("betragen ") + kBetrag + " netto"), std::string::npos) << seiten[0];
        for (const char* z : kZellen) EXPECT_NE(s.find(z), std::string::npos) << z;
        EXPECT_NE(eineLeerstelle(seiten[1]).find(kSeite2), std::string::npos) << seiten[1];
    }

    // Saved as a Word file, read back through LibreOffice.
    const std::string doc = ablage + "/Briefe/Brief an Gruber.doc";
    std::string vorschlag;
    qt::whenModalShown([&vorschlag] {
        // The letter's own name is proposed; the name typed over it, then
        // the Word entry of the type list, reached with Tab.
        vorschlag = qt::fileDialogName();
        qt::key(forms::vbKeyA, forms::vbCtrlMask);
        qt::type("Brief an Gruber");
        // The name of the letter itself drops down the completion: it is
        // closed, the typed name stays.
        qtbackend::processEvents();
        if (qt::popupShown())
            qt::key(forms::vbKeyEscape);
        for (int i = 0; i < 6 && qt::focusName() != "(QComboBox)"; ++i) qt::key(forms::vbKeyTab);
        EXPECT_EQ(qt::focusName(), "(QComboBox)");
        // The entry after the letter's own type: "Word-Dokument (*.doc)".
        qt::key(forms::vbKeyDown);
        qt::key(forms::vbKeyReturn);

    });
    menue(wieder.menDatei(5));
    EXPECT_EQ(vorschlag, "Brief an Gruber.SGTD");
    ASSERT_TRUE(fs::exists(doc));
    EXPECT_TRUE(cfb::hasCompoundSignature(doc));
    files::PrivateFolder zurueck("briefweg-doc-");
    files::OfficeJob job;
    job.source = doc;
    job.filter = "pdf";
    job.outDir = zurueck.path() + "/aus";
    job.profile = zurueck.path() + "/profil";
    const std::vector<std::string> wort = pdfSeiten(files::convertWithOffice(job, {"fehlt", "nichts", "langsam"}, "test"));
    ASSERT_EQ(wort.size(), 2u) << (wort.empty() ? std::string() : wort[0]);
    // LibreOffice lays the Word file out itself: header (its page number a
    // field) and footer on each page, the fields as their values, the
    // table, the bold amount after its blank, the second page's text.
    kopfUndFuss(wort);
    const std::string w = eineLeerstelle(wort[0]);
    for (const char* text : {"Hochbau Gruber GmbH", "Hauptplatz 3", "8010 Graz", kAnrede})
        EXPECT_NE(w.find(text), std::string::npos) << text;
    EXPECT_NE(w.find(std::string("betragen ") + kBetrag + kBetragNach), std::string::npos) << w;
    for (const char* z : kZellen) EXPECT_NE(w.find(z), std::string::npos) << z;
    const std::string w2 = eineLeerstelle(wort[1]);
    EXPECT_NE(w2.find(kSeite2), std::string::npos) << wort[1];
    EXPECT_NE(w2.find(kGruss), std::string::npos) << wort[1];

    // A Word file that LibreOffice wrote, with a header, a footer and a
    // bordered 3 x 3 table, opened with Ctrl+O in the running editor.
    const std::string fremd = wortDateiVonLibreOffice(zurueck.path(), ablage + "/Briefe");
    ASSERT_FALSE(fremd.empty()) << "LibreOffice wrote no Word file";
    // Since the print run no window is active: the offscreen platform has
    // no window manager to hand the activation back to the editor when the
    // print run's windows go, as a desktop's does, and keys such as Ctrl+O
    // reached no window. The editor is activated as a click on its title
    // bar does.
    wieder.Show();
    qtbackend::processEvents();
    EXPECT_EQ(forms::Screen().ActiveForm(), &wieder);
    klicken(wieder.TXTextControl);
    dateiWaehlen(fremd);
    qt::key(forms::vbKeyO, forms::vbCtrlMask);
    ASSERT_EQ(textserver::LoadedEditor(), &wieder);
    EXPECT_NE(wieder.Caption().find("Baustellenordnung"), std::string::npos) << wieder.Caption();
    EXPECT_NE(wieder.TXTextControl.text().find(kWortText), std::string::npos) << wieder.TXTextControl.text();
    // Its own header and footer, not the letter's.
    EXPECT_EQ(teilText(wieder.TXTextControl, 1), kWortKopf);
    EXPECT_EQ(teilText(wieder.TXTextControl, 4), kWortFuss);
    // A line added at its start, saved as Word under another name: the
    // file's own name and type are proposed.
    klicken(wieder.TXTextControl);
    qt::key(forms::vbKeyHome, forms::vbCtrlMask);
    qt::type(kNeueZeile);
    qt::key(forms::vbKeyReturn);
    const std::string zurueckDoc = ablage + "/Briefe/Baustellenordnung neu.doc";
    qt::whenModalShown([&vorschlag] {
        vorschlag = qt::fileDialogName();
        qt::key(forms::vbKeyA, forms::vbCtrlMask);
        qt::type("Baustellenordnung neu.doc");
        qtbackend::processEvents();
        if (qt::popupShown())
            qt::key(forms::vbKeyEscape);
        qt::key(forms::vbKeyReturn);
    });
    menue(wieder.menDatei(5));
    EXPECT_EQ(vorschlag, "Baustellenordnung.doc");
    ASSERT_TRUE(fs::exists(zurueckDoc));
    EXPECT_TRUE(cfb::hasCompoundSignature(zurueckDoc));
    // LibreOffice reads it back: header, footer, the table's text and the
    // lines on all four sides of each cell.
    files::OfficeJob rtfJob;
    rtfJob.source = zurueckDoc;
    rtfJob.filter = "rtf";
    rtfJob.outDir = zurueck.path() + "/rtf";
    rtfJob.profile = zurueck.path() + "/profil";
    const std::string rtf = files::convertWithOffice(rtfJob, {"fehlt", "nichts", "langsam"}, "test");
    wordproc::Document gelesen;
    wordproc::RtfSectionParts teile;
    wordproc::RtfError fehler;
    wordproc::RtfWarning warnung;
    ASSERT_TRUE(wordproc::readRtf(korvaneqt::dateiLesen(rtf), gelesen, teile, fehler, warnung)) << fehler.reason;
    ASSERT_TRUE(teile.header);
    ASSERT_TRUE(teile.footer);
    EXPECT_EQ(teile.header->plainText(), kWortKopf);
    EXPECT_EQ(teile.footer->plainText(), kWortFuss);
    const std::string wtext = gelesen.plainText();
    EXPECT_EQ(wtext.find(kNeueZeile), 0u) << wtext;
    EXPECT_NE(wtext.find(kWortText), std::string::npos) << wtext;
    int zellen = 0, umrandet = 0;
    for (const wordproc::Paragraph& p : gelesen.paragraphs()) {
        if (p.format.cell.table == 0)
            continue;
        ++zellen;
        const wordproc::CellRef& r = p.format.cell;
        umrandet += r.rule > 0 && r.ruleTop > 0 && r.ruleLeft > 0 && r.ruleRight > 0;
    }
    EXPECT_EQ(zellen, 9);
    EXPECT_EQ(umrandet, 9);
    for (const char* z : {"A1", "B2", "C3", "Gerüst"})
        EXPECT_NE(wtext.find(z), std::string::npos) << z;
}

// Labels and serial letters on a fresh installation: three addresses
// typed, then from the address window the label list (Etiketten >
// Etikettenliste) and the serial letters (Drucken > Serienbrief), each with
// the template the set-up installs, a control file of every address made
// through the wizard, printed on the PDF printer. Every typed address is
// printed: its name, street, postcode and town (pdftotext), each label on
// a page of its own.
TEST_F(Briefweg, LabelsAndSerialLettersFromTheInstalledTemplatesPrintTheTypedAddresses)
{
    starten();
    anschriftenAnlegen();
    const std::string vorlagen = core::glDocVorlPf;
    ASSERT_TRUE(fs::exists(vorlagen + "Etiketten.EtDrVo")) << vorlagen;
    ASSERT_TRUE(fs::exists(vorlagen + "Serienbrief.SbDrVo")) << vorlagen;
    const std::string etiketten = (tmp_ / "Etiketten.pdf").string();
    const std::string briefe = (tmp_ / "Serienbriefe.pdf").string();

    app::MainWin().menExtras_Click(0);
    qtbackend::processEvents();
    auto* f = dynamic_cast<address::ADRBearbeitenFrm*>(geladen("ADRBearbeitenFrm"));
    ASSERT_NE(f, nullptr);
    seriendruck(f->menEtDruck(1), vorlagen + "Etiketten.EtDrVo", (tmp_ / "Etiketten.SBSt").string(), etiketten);
    seriendruck(f->menDruck(3), vorlagen + "Serienbrief.SbDrVo", (tmp_ / "Briefe.SBSt").string(), briefe);
    klicken(f->Cmd(1));
    EXPECT_EQ(geladen("Error01Frm"), nullptr);

    for (const std::string& pdf : {etiketten, briefe}) {
        SCOPED_TRACE(pdf);
        ASSERT_TRUE(fs::exists(pdf));
        const std::vector<std::string> seiten = pdfSeiten(pdf);
        // One page for each address, in the wizard's match-code order.
        ASSERT_EQ(seiten.size(), std::size(kAnschriften));
        const Anschrift* ordnung[] = {&kAnschriften[0], &kAnschriften[1], &kAnschriften[2]};
        for (std::size_t i = 0; i < seiten.size(); ++i) {
            const Anschrift& a = *ordnung[i];
            const std::string s = eineLeerstelle(seiten[i]);
            for (const std::string& t : {std::string(a.name), std::string(a.strasse), std::string(a.plz) + " " + a.ort})
                EXPECT_NE(s.find(t), std::string::npos) << t << "\n" << seiten[i];
        }
    }
    fs::create_directories(CUSTRA_BINARY_DIR "/screens");
    ausgabe("pdftoppm -png -r 80 -f 1 -l 1 -singlefile '" + etiketten + "' '" CUSTRA_BINARY_DIR "/screens/briefweg_etikett'");
    ausgabe("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + briefe + "' '" CUSTRA_BINARY_DIR "/screens/briefweg_serienbrief'");
    EXPECT_TRUE(fs::exists(CUSTRA_BINARY_DIR "/screens/briefweg_etikett.png"));
}

// The role of the next test, on an X server with a window manager: a new
// letter of the road, its editor shown again full-screen (maximised) as
// the user left it, then Extras > "Adresse suchen ...". While the search
// stands the role writes the ids of both windows, takes a screenshot on
// "bild <file>" and closes the search on "zu".
TEST_F(Briefweg, DISABLED_AdresssucheUnterX11)
{
    if (!std::getenv("CUSTRA_X11_BRIEFWEG"))
        GTEST_SKIP() << "started by BriefwegX11 only";
    starten();
    neuesProjekt("BriefwegX11");
    anschriftenAnlegen(1);
    app::MainWin().menBearbeiten_Click(5);
    documents::TXDokuVwFrm& dv = verwaltung();
    klickeIn(dv.SmartTree, dv.SmartTree.labelRect(*dv.m_CurrentNode()));
    dateiWaehlen("Brief an Gruber");
    {
        const comctl::Tool& neu = dv.Toolbar.Tools()("ID_NEW");
        const forms::PixelRect r = dv.Toolbar.toolRects().at(static_cast<std::size_t>(neu.Index() - 1));
        qt::clickAt(dv.Toolbar, r.left + 4, (r.top + r.bottom) / 2);
        qtbackend::processEvents();
    }
    ASSERT_FALSE(dv.m_TxEditors().empty());
    const documents::TextoraPtr tx = dv.m_TxEditors().back()->Server();
    ASSERT_NE(tx, nullptr);
    tx->method("Show", {com::Value(base::Variant(std::string())), com::Value(base::Variant(std::int32_t(2))),
                        com::Value(base::Variant(false))});
    qtbackend::processEvents();
    std::printf("editor %d\n", base::CLng(tx->get("hwnd")));
    std::fflush(stdout);
    bool gezeigt = false;
    qt::whenModalShown([&gezeigt] {
        auto* s = dynamic_cast<address::ADRSuchen3Frm*>(geladen("ADRSuchen3Frm"));
        if (!s) {
            ADD_FAILURE() << "no address search";
            return;
        }
        gezeigt = true;
        std::printf("suche %u\n", forms::nativeWindowId(s->hWnd()));
        std::fflush(stdout);
        for (std::string c = qt::nextCommandLine([] { qtbackend::processEvents(); }); c != "zu" && !c.empty();
             c = qt::nextCommandLine([] { qtbackend::processEvents(); }))
            if (c.rfind("bild ", 0) == 0) {
                std::printf("bild %s\n", qt::saveScreenImage(c.substr(5)) ? "ok" : "fehlt");
                std::fflush(stdout);
            }
        klicken(s->Cmd(1));
    });
    menue(editor().menExtras(9));
    EXPECT_TRUE(gezeigt);
    EXPECT_EQ(geladen("ADRSuchen3Frm"), nullptr);
}

// Extras > "Adresse suchen ..." of a full-screen letter editor under X11
// with a window manager: the search comes up in front of the editor (the
// window system knows it as the editor's dialog) and has the keyboard, and
// the screen shows it there.
TEST(BriefwegX11, DieAdresssucheStehtVorDemVollbildEditor)
{
    qt::X11Session x;
    if (!x.ok())
        GTEST_SKIP() << x.reason();
    qt::X11Role rolle(x, "Briefweg.DISABLED_AdresssucheUnterX11", {{"CUSTRA_X11_BRIEFWEG", "1"}});
    const std::optional<std::string> e = rolle.lineAfter("editor ");
    ASSERT_TRUE(e) << "the editor did not come up";
    const std::optional<std::string> s = rolle.lineAfter("suche ");
    ASSERT_TRUE(s) << "the address search did not come up";
    const std::uint32_t editorId = static_cast<std::uint32_t>(std::stoul(*e));
    const std::uint32_t sucheId = static_cast<std::uint32_t>(std::stoul(*s));
    EXPECT_TRUE(x.settle([&] { return x.mapped(sucheId); }));
    EXPECT_TRUE(x.settle([&] { return qt::X11Session::holds(x.wmState(editorId), "_NET_WM_STATE_MAXIMIZED"); }))
        << x.wmState(editorId);
    EXPECT_TRUE(qt::X11Session::holds(x.xprop("-id " + std::to_string(sucheId) + " WM_TRANSIENT_FOR"),
                                      qt::X11Session::hexId(editorId)))
        << x.xprop("-id " + std::to_string(sucheId) + " WM_TRANSIENT_FOR");
    EXPECT_TRUE(x.settle([&] { return x.above(sucheId, editorId) && x.activeWindow() == sucheId; }))
        << "the search is not in front of the editor with the focus; active " << x.activeWindow() << "\n"
        << x.xprop("-root _NET_CLIENT_LIST_STACKING") << "\neditor " << x.wmState(editorId) << "\nsearch "
        << x.wmState(sucheId);
    fs::create_directories(CUSTRA_BINARY_DIR "/screens");
    const std::string png = CUSTRA_BINARY_DIR "/screens/briefweg_adresssuche_vollbild_x11.png";
    rolle.command("bild " + png);
    EXPECT_EQ(rolle.lineAfter("bild "), std::optional<std::string>("ok"));
    EXPECT_TRUE(fs::exists(png));
    rolle.command("zu");
    const int status = rolle.end();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
