// A fixture plan printed to PDF through the print server in the detailed
// form (every position with an RTF text) and in the compact form, beside a
// peer that sets the same pages with Qt's text layout into a QPdfWriter: the
// same rows, texts, fonts, cuts, rules, header, legend and footer, so that
// both print the same number of pages with the same words in the same place.
// PLAN_PRINT_BENCH_KEEP=folder keeps the four PDFs for comparing them.
#include "bench/PdfSeiten.h"
#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/GLTyp.h"
#include "core/MainWindowLink.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "platform/base/CodePage.h"
#include "platform/forms/TestBackend.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printing/DruckTemp.h"
#include "printing/plan/SGPlanDruckenFrm.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"

#include <clocale>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace prevora;

// One row of the fixture plan. art is the level: 0 a trade, 1 a hazard, 2 a measure. Only measures
// carry a text; hazards leave gewerk empty, and the peer's text() then draws nothing in that
// column.
struct Pos {
    std::string nr, bez, gewerk, text;
    std::int16_t art;
};

// Must hold the same words as kPlainText, which the peer prints. The string is pure ASCII because
// the umlauts are \' escapes, so it can be stored without conversion. The space after a control
// word such as \b0 only ends that word, hence the second space before "an". \fs20 counts half
// points and gives the 10 points qtDetail uses.
const char* kRtfText = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Vor Beginn der Arbeiten ist der "
                       "\\b Seitenschutz\\b0  an allen Deckenr\\'e4ndern anzubringen und t\\'e4glich zu "
                       "pr\\'fcfen.\\par Verantwortlich ist der Polier des Gewerks.\\par}";
// The peer's form of kRtfText: the newline stands for the inner \par. qtDetail and ersteZeile
// split the text there, so the break must stay in step with the RTF.
const char* kPlainText = "Vor Beginn der Arbeiten ist der Seitenschutz an allen Deckenrändern anzubringen und "
                         "täglich zu prüfen.\nVerantwortlich ist der Polier des Gewerks.";

// Builds nine rows per trade: the trade, then two hazards with three measures each. The numbers
// nest by prefix, for example 01, 0101, 010101, and the rows come out in print order, on which
// both peer layouts rely.
std::vector<Pos> positionen(int gewerke)
{
    std::vector<Pos> p;
    for (int g = 1; g <= gewerke; ++g) {
        const std::string gn = (g < 10 ? "0" : "") + std::to_string(g);
        p.push_back({gn, "Gewerk " + gn, "G" + gn, "", 0});
        for (int h = 1; h <= 2; ++h) {
            const std::string hn = gn + "0" + std::to_string(h);
            p.push_back({hn, "Absturzgefahr Bereich " + std::to_string(h), "", "", 1});
            for (int m = 1; m <= 3; ++m)
                p.push_back({hn + "0" + std::to_string(m), "Seitenschutz an Deckenrändern Nr. " + std::to_string(m),
                             "G" + gn, kRtfText, 2});
        }
    }
    return p;
}

// Owns the fixture's folder, its two open data files and the rows in memory. The server reads the
// files and the peer reads pos, so both print from one source. The constructor sets the global
// core::AktProjekt, and the folder name depends only on process and trade count, so keep just one
// Plan alive at a time.
struct Plan {
    fs::path dir;
    std::int16_t psgKan = 0, psfKan = 0;
    std::int32_t psgInd = 0, psfInd = 0;
    std::vector<Pos> pos;

    explicit Plan(int gewerke) : pos(positionen(gewerke))
    {
        dir = fs::temp_directory_path() / ("plan-print-bench-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(gewerke));
        fs::create_directories(dir);
        core::AktProjekt = (dir / "Bau").string();
        std::string psg = core::AktProjekt + ".PSG", psf = core::AktProjekt + ".PSF";
        std::int32_t letzter = 0;
        bool offen = false;
        core::DB_Open(psg, core::DBZugriffRandom, psgKan, letzter, offen);
        core::DB_Open(psf, core::DBZugriffBinaer, psfKan, psfInd, offen);
        // Row i goes to record 21 + i, so the last record number is 20 plus the row count: 1,206
        // rows fill records 21 to 1226, and 1226 becomes psgInd.
        for (std::size_t i = 0; i < pos.size(); ++i) {
            std::string s(core::PSGSatzLaenge, ' ');
            std::span<char> w(s.data(), s.size());
            core::InitPSGSatz(w);
            core::SF_PutText(w, 0, 10, pos[i].nr);
            core::SF_PutI16(w, 10, pos[i].art);
            core::SF_PutText(w, 12, 43, pos[i].bez);
            core::SF_PutText(w, 65, 10, pos[i].gewerk);
            if (!pos[i].text.empty()) {
                // Each long text goes to the .PSF under the position's number, with kind "T" for
                // the text and "L" for the LV positions. Entry 1 of the block list is then stored
                // in the position's record, at offset 99 or 103, as the link to it. psfInd runs
                // through all these calls, and its final value is handed to the print dialog.
                std::vector<std::int32_t> bloecke(10002, 0);
                std::string ansi = pos[i].text;
                core::DB_FolgeText(2, 107, "T", core::SF_GetText(s, 0, 10), psfKan, psfInd, bloecke, ansi, 32);
                core::SF_PutI32(w, 99, bloecke[1]);
                std::vector<std::int32_t> lv(10002, 0);
                // Unlike the RTF text, this literal holds a raw umlaut, so it is converted to ANSI
                // before it is stored. Its wording must match kLvText.
                std::string l = base::toAnsi("LV 01.02.03 Geländer, Seitenschutz");
                core::DB_FolgeText(2, 107, "L", core::SF_GetText(s, 0, 10), psfKan, psfInd, lv, l, 32);
                core::SF_PutI32(w, 103, lv[1]);
            }
            core::DB_PutSatz(psgKan, static_cast<std::int32_t>(21 + i), 256, s);
        }
        psgInd = static_cast<std::int32_t>(20 + pos.size());
        core::DB_SetLastSatzNr(psgInd, psgKan);
    }
    ~Plan()
    {
        // Copying has to come before remove_all deletes the folder. The target folder must already
        // exist, since copy_file creates none. The four benchmarks use different file names, so
        // their PDFs do not overwrite each other there.
        if (const char* behalten = std::getenv("PLAN_PRINT_BENCH_KEEP"))
            for (const auto& e : fs::directory_iterator(dir))
                if (e.path().extension() == ".pdf")
                    fs::copy_file(e.path(), fs::path(behalten) / e.path().filename(),
                                  fs::copy_options::overwrite_existing);
        core::DB_Close(psgKan, false);
        core::DB_Close(psfKan, false);
        fs::remove_all(dir);
    }
};

struct Umgebung {
    forms::TestBackend backend;
    Umgebung()
    {
        core::glPPFont = "Arial";
        PreviewCtl().setDevice(print::pdfPrinterName);
        PreviewCtl().setPaperSize(9);
        SetErrorLogPath((fs::temp_directory_path() / "plan-print-bench.log").string());
    }
};

// Built on the first call from a benchmark, thus after main has created the QGuiApplication, and
// then shared by all benchmarks. Every benchmark calls it before building its Plan.
Umgebung& umgebung()
{
    static Umgebung u;
    return u;
}

// The server's run for form maske; returns the pages.
int serverDruck(Plan& plan, std::int16_t maske, const std::string& pdf)
{
    // The dialog gets the channels and last record numbers that Plan already holds open, and gets
    // them before Load. maske is the list index of the form: 0 detailed, 1 compact.
    printing::SGPlanDruckenFrm f;
    f.setPPSGKan(plan.psgKan);
    f.setPPSGInd(plan.psgInd);
    f.setPPSFKan(plan.psfKan);
    f.setPPSFInd(plan.psfInd);
    forms::Load(f);
    f.Cmb.setListIndex(maske);
    // "&Bildschirm": the run, then the dialog unloads.
    umgebung().backend.click(f.Cmd(0));
    // The document is saved and its pages are counted while the preview still holds them; Quit and
    // killDoc follow, so that the next iteration starts with a new run.
    CurrentPrevora()->SaveDocument(pdf, DOCTYPE_PDF);
    const int seiten = static_cast<int>(PreviewCtl().pages().size());
    CurrentPrevora()->Quit();
    PreviewCtl().killDoc();
    return seiten;
}

// The peer: the same pages set by Qt's text layout into a PDF writer at the
// server's resolution. It does the server's work page for page: the header
// box with its two centred lines, the legend captions and the footer's rules,
// page number and program line on every page; the rows with the forms'
// fonts, columns, cuts, separators, spacing and page breaks; the long texts
// laid out line by line (the bold run and both paragraphs of the stored
// text), the compact cells from the first line of a text laid out as wide as
// a landscape page. Lengths are in tenths of a millimetre, as in the forms.
class QtSatz {
public:
    QtSatz(const std::string& pdf, bool quer)
        : writer_(QString::fromStdString(pdf)), quer_(quer), breite_(quer ? 2549 : 1799), hoehe_(quer ? 1570 : 2410),
          oben_(quer ? 400 : 430), seitenHoehe_(quer ? 2100 : 2970)
    {
        writer_.setPageSize(QPageSize(QPageSize::A4));
        writer_.setPageOrientation(quer ? QPageLayout::Landscape : QPageLayout::Portrait);
        writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer_.setResolution(600);
        // Page size, orientation, margins and resolution are set before begin(), so they already
        // hold for the first page. The resolution must equal the 600 in px_, or every position
        // would be scaled wrongly. rahmen() then dresses page one; later pages get theirs from
        // neueSeite().
        p_.begin(&writer_);
        rahmen();
    }
    int seiten() const { return seite_; }

    static QFont schrift(double pt, bool fett = false, bool kursiv = false)
    {
        QFont f("Arial");
        f.setPointSizeF(pt);
        f.setBold(fett);
        f.setItalic(kursiv);
        return f;
    }
    // The line height of a font, rounded as the server rounds its line feed.
    int zeile(const QFont& f) { return static_cast<int>(std::lround(QFontMetricsF(f, &writer_).height() / px_)); }
    // Measured against the writer, so the metrics are those of its 600 dpi and not of a screen;
    // dividing by px_ turns them into tenths of a millimetre.
    double breite(const QString& t, const QFont& f) { return QFontMetricsF(f, &writer_).horizontalAdvance(t) / px_; }

    // Text with its top at y, left-aligned at x or right-aligned ending at x.
    void text(int x, int y, const QString& t, const QFont& f, bool rechts = false)
    {
        if (t.isEmpty())
            return;
        // drawText expects the baseline, so the font's ascent is added to the top y. The 200 is
        // the left margin: the writer's own margins are zero, and x counts from the margin while y
        // counts from the sheet's top edge.
        p_.setFont(f);
        const double links = rechts ? x - breite(t, f) : x;
        p_.drawText(QPointF((200 + links) * px_, y * px_ + QFontMetricsF(f, &writer_).ascent()), t);
    }
    // Draws at the current body position without moving it, so several columns can share a line;
    // the caller advances with vAbst afterwards.
    void body(int x, const QString& t, const QFont& f, bool rechts = false) { text(x, oben_ + y_, t, f, rechts); }
    // dicke is in device pixels, unlike the other lengths: 5 at 600 dpi is about 0.2 mm.
    void linie(int x1, int x2, int y, int dicke)
    {
        p_.setPen(QPen(Qt::black, dicke));
        p_.drawLine(QPointF((200 + x1) * px_, y * px_), QPointF((200 + x2) * px_, y * px_));
    }

    void vAbst(int u) { y_ += u; }
    // The page number is raised before rahmen() because the footer prints it. y_ counts from the
    // top of the body, so 0 is the first body line on the new page.
    void neueSeite()
    {
        writer_.newPage();
        ++seite_;
        y_ = 0;
        rahmen();
    }
    // Starts a new page if less than rest is left, and says whether it did. Callers add their
    // spacing only on false, so no gap opens at the top of a page. In landscape with y_ at 1500,
    // 70 are left: a rest of 100 breaks, a rest of 70 does not.
    bool pruefeUmbruch(int rest)
    {
        if (hoehe_ - y_ >= rest)
            return false;
        neueSeite();
        return true;
    }
    // The text shortened to a printed width, by the share of its characters
    // that fits (the server's cut).
    QString cut(const QString& t, int w, const QFont& f)
    {
        const double b = std::nearbyint(breite(t, f));
        if (b <= w)
            return t;
        // A text of 40 characters that is 800 wide, cut to 380, keeps 40 / 800 * 380 = 19
        // characters. This assumes average character widths, so the result may come out somewhat
        // wider or narrower than w.
        return t.left(static_cast<int>(std::nearbyint(t.size() / b * w)));
    }
    // The first line of a text laid out as wide as a landscape page; more
    // tells whether further lines follow.
    QString ersteZeile(const QString& t, const QFont& f, bool& mehr)
    {
        const QStringList absaetze = t.split('\n');
        QTextLayout layout(absaetze[0], f, &writer_);
        layout.beginLayout();
        QTextLine l = layout.createLine();
        // The width has to be set before the second createLine, because it decides how much text
        // the first line takes. The second line is valid only if text is left over. A further
        // paragraph also counts as more, even when the first one fits on its line.
        l.setLineWidth(2570 * px_);
        const QTextLine weiter = layout.createLine();
        layout.endLayout();
        mehr = weiter.isValid() || absaetze.size() > 1;
        return absaetze[0].mid(l.textStart(), l.textLength()).trimmed();
    }
    QString zelle(const QString& t, int w, const QFont& f)
    {
        if (t.isEmpty())
            return {};
        bool mehr = false;
        const QString z = ersteZeile(t, f, mehr);
        // The 40 taken off w leave room for the dots. kPlainText has two paragraphs, so its cell
        // is cut for 340 of its 380 and gets the dots whatever the width of its first line.
        if (breite(z, f) > w || mehr)
            return cut(z, w - 40, f) + " ...";
        return z;
    }
    // Draws from column x to the right edge and moves down by 20. The compact form therefore asks
    // for 20 plus a line height before a row.
    void trennlinie(int x)
    {
        linie(x, breite_, oben_ + y_, 5);
        y_ += 20;
    }
    // A paragraph wrapped between the indents, breaking the page between lines.
    void absatz(const QString& t, const QList<QTextLayout::FormatRange>& formate, const QFont& f, int links, int rechts)
    {
        QTextLayout layout(t, f, &writer_);
        layout.setFormats(formate);
        layout.beginLayout();
        std::vector<QTextLine> zeilen;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth((breite_ - links - rechts) * px_);
            zeilen.push_back(l);
        }
        layout.endLayout();
        // The paragraph is laid out completely first and drawn afterwards, so a page break only
        // moves the remaining lines and never changes the wrapping. A line that ends exactly at
        // hoehe_ still fits.
        for (QTextLine& l : zeilen) {
            const int h = static_cast<int>(std::lround(l.height() / px_));
            if (y_ + h > hoehe_)
                neueSeite();
            // draw() adds the line's own offset within the layout; subtracting l.y() cancels it,
            // so y_ alone places the line, also after a page break.
            l.draw(&p_, QPointF((200 + links) * px_, (oben_ + y_) * px_ - l.y()));
            y_ += h;
        }
    }

private:
    // Draws everything that repeats on each page. It works in sheet coordinates and leaves y_
    // alone. The box covers 100 to 300 and the legend starts at 310; the portrait legend has a
    // second line, "Ende" below "Beginn".
    void rahmen()
    {
        const QFont fett = schrift(10, true), kursiv = schrift(8, false, true);
        p_.setPen(QPen(Qt::black, 7));
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(QRectF(200 * px_, 100 * px_, breite_ * px_, 200 * px_));
        const QString k1 = "Benötigte Dateien für den Kopf-Druck fehlen oder sind beschädigt.",
                      k2 = "Führen Sie das Setup-Programm erneut aus und wählen Sie den Punkt 'Reparieren'.";
        text(static_cast<int>(breite_ / 2 - breite(k1, fett) / 2), 120, k1, fett);
        text(static_cast<int>(breite_ / 2 - breite(k2, fett) / 2), 120 + zeile(fett), k2, fett);
        if (quer_) {
            const std::pair<int, const char*> spalten[] = {
                {0, "Leistungen/Gewerke"}, {400, "Gefährdungen"}, {800, "Maßnahmen"},     {1200, "Koord."},
                {1400, "Text/Regelwerke"}, {1800, "LV Positionen"}, {2100, "Pläne"}, {2300, "Auftrag im Gewerk."}};
            for (const auto& [x, t] : spalten)
                text(x, 310, t, kursiv);
        } else {
            const std::pair<int, const char*> spalten[] = {{0, "Nummer"},
                                                           {250, "Leistung/Gewerk / Gefährdung / Maßnahme"},
                                                           {960, "Gemeinsamkeit"},
                                                           {1170, "Zuständigkeit"}};
            for (const auto& [x, t] : spalten)
                text(x, 310, t, kursiv);
            text(1600, 310, "Dauer", kursiv, true);
            text(breite_, 310, "Beginn", kursiv, true);
            text(breite_, 310 + zeile(kursiv), "Ende", kursiv, true);
        }
        // The footer as the server sets it here (no language file loaded).
        const int fuss = seitenHoehe_ - 80;
        const QFont normal = schrift(10), klein = schrift(6);
        linie(0, breite_, fuss, 3);
        text(breite_, fuss, "?N?<90>?N?: " + QString::number(seite_), normal, true);
        linie(0, breite_, fuss + zeile(normal), 3);
        text(breite_, fuss + zeile(normal), "?N?<95>?N? Zelm Custra ?N?<3500>?N? 0.00", klein, true);
    }

    // writer_ must be declared before p_: members are destroyed in reverse order, so the painter
    // ends its work while the writer still exists.
    QPdfWriter writer_;
    QPainter p_;
    bool quer_;
    int breite_, hoehe_, oben_, seitenHoehe_;
    const double px_ = 600 / 254.0;  // device pixels per tenth of a millimetre
    int seite_ = 1;
    int y_ = 0;
};

const QString kLvText = QString::fromUtf8("LV 01.02.03 Geländer, Seitenschutz");

// Sets the detailed form in portrait: one heading line per position, followed for measures by the
// two paragraphs and the LV positions.
void qtDetail(QtSatz& s, const Plan& plan)
{
    const QFont normal = QtSatz::schrift(10), kursiv = QtSatz::schrift(10, false, true);
    const int zeile = s.zeile(normal);
    // The stored text's two paragraphs, the first with its bold run.
    const QStringList absaetze = QString::fromUtf8(kPlainText).split('\n');
    QTextLayout::FormatRange fett;
    fett.start = static_cast<int>(absaetze[0].indexOf("Seitenschutz"));
    // 12 is the length of "Seitenschutz", the word that the RTF text sets in bold.
    fett.length = 12;
    fett.format.setFontWeight(QFont::Bold);
    bool erste = true;
    for (const Pos& pos : plan.pos) {
        // The space a row needs to stay on the page falls with its level, as does the gap above
        // it. The first row, a trade, gets neither check nor gap, because it already stands at the
        // top of page one.
        const int reserve = pos.art == 0 ? 400 : pos.art == 1 ? 300 : 200;
        const int abstand = pos.art == 0 ? 60 : pos.art == 1 ? 40 : 20;
        if (pos.art != 0 || !erste) {
            if (!s.pruefeUmbruch(reserve))
                s.vAbst(abstand);
        }
        erste = false;
        const QFont kopf = QtSatz::schrift(pos.art == 0 ? 14 : pos.art == 1 ? 12 : 10, true);
        s.body(0, QString::fromStdString(pos.nr), kopf);
        QString bez = QString::fromStdString(pos.bez);
        // Only measures are cut: 700 from column 250 ends at 950, just before the next legend
        // column at 960.
        s.body(250, pos.art == 2 ? s.cut(bez, 700, kopf) : bez, kopf);
        s.body(1170, QString::fromStdString(pos.gewerk), normal);
        if (pos.art == 2)
            s.body(1599, " ", normal, true);
        s.body(1799, " ", normal, true);
        s.vAbst(zeile);
        if (pos.text.empty())
            continue;
        // The texts, then the LV positions under their italic heading.
        if (!s.pruefeUmbruch(150))
            s.vAbst(15);
        s.absatz(absaetze[0], {fett}, normal, 250, -300);
        s.absatz(absaetze[1], {}, normal, 250, -300);
        s.vAbst(20);
        if (!s.pruefeUmbruch(150))
            s.vAbst(10);
        // The heading does not move y_, so the LV text starts beside it on the same line, at 550.
        // The check for 150 before it keeps the two together.
        s.body(250, "LV Positionen", kursiv);
        s.absatz(kLvText, {}, normal, 550, -600);
        s.vAbst(20);
    }
}

// Sets the compact form in landscape. A trade, its first hazard and that hazard's first measure
// share one printed line, since only a measure advances y_.
void qtKompakt(QtSatz& s, const Plan& plan)
{
    const QFont normal = QtSatz::schrift(9);
    const int zeile = s.zeile(normal);
    const QString text = QString::fromUtf8(kPlainText);
    std::array<bool, 4> vorher{};
    auto trennlinie = [&](int x, int art) {
        // A rule is due unless the row continues the line of its parent, and vorher remembers only
        // the level drawn last. For one trade with levels 0 1 2 2 2 1 2 2 2 the rules start at 0,
        // none, none, 800, 800, 400, none, 800, 800.
        const bool faellig = art == 0 ? true : art == 1 ? !vorher[0] : !vorher[1];
        if (faellig)
            s.trennlinie(x);
        vorher = {};
        vorher[static_cast<std::size_t>(art)] = true;
    };
    bool amZeilenanfang = true, erste = true;
    for (const Pos& pos : plan.pos) {
        const QString bez = QString::fromStdString(pos.bez);
        if (pos.art == 0) {
            if (!erste && !s.pruefeUmbruch(100))
                s.vAbst(40);
            trennlinie(0, 0);
            s.body(0, s.cut(bez, 390, normal), normal);
            amZeilenanfang = false;
        } else if (pos.art == 1) {
            // The page may break only at the start of a line. A hazard right after its trade skips
            // the check, otherwise the trade's cell would stay behind on the old page.
            if (amZeilenanfang)
                s.pruefeUmbruch(20 + zeile);
            trennlinie(400, 1);
            s.body(400, s.cut(bez, 380, normal), normal);
            amZeilenanfang = false;
        } else {
            const QString t = s.zelle(pos.text.empty() ? QString() : text, 380, normal);
            if (amZeilenanfang)
                s.pruefeUmbruch(20 + zeile);
            trennlinie(800, 2);
            s.body(800, s.cut(bez, 380, normal), normal);
            s.body(1400, t, normal);
            s.body(1800, s.zelle(pos.text.empty() ? QString() : kLvText, 280, normal), normal);
            s.body(2300, QString::fromStdString(pos.gewerk), normal);
            s.vAbst(zeile);
            amZeilenanfang = true;
        }
        erste = false;
    }
}

int qtDruck(const Plan& plan, bool kompakt, const std::string& pdf)
{
    QtSatz s(pdf, kompakt);
    if (kompakt)
        qtKompakt(s, plan);
    else
        qtDetail(s, plan);
    // The page count is read while s is alive; its destructor then ends the painter, which
    // completes the PDF. The file may be read only after this function has returned.
    return s.seiten();
}

// Trades that fill about 100 pages in each form.
constexpr int kGewerkeDetail = 134;
// With nine rows per trade these are 1,206 rows for the detailed form and 3,753 for the compact
// one, which sets them in six lines per trade, 2,502 in all.
constexpr int kGewerkeKompakt = 417;

void BM_ServerDetailliert(benchmark::State& state)
{
    umgebung();
    Plan plan(kGewerkeDetail);
    int seiten = 0;
    for (auto _ : state)
        seiten = serverDruck(plan, 0, (plan.dir / "detail.pdf").string());
    state.counters["pages"] = seiten;
    // Counted from the written file, beside the count the run itself reports. It must happen
    // before plan goes out of scope, since its destructor deletes the folder.
    state.counters["work_pages"] = benchwork::pdfSeiten((plan.dir / "detail.pdf").string());
}

void BM_QtDetailliert(benchmark::State& state)
{
    umgebung();
    Plan plan(kGewerkeDetail);
    int seiten = 0;
    for (auto _ : state)
        seiten = qtDruck(plan, false, (plan.dir / "qt-detail.pdf").string());
    state.counters["pages"] = seiten;
    state.counters["work_pages"] = benchwork::pdfSeiten((plan.dir / "qt-detail.pdf").string());
}

void BM_ServerKompakt(benchmark::State& state)
{
    umgebung();
    Plan plan(kGewerkeKompakt);
    int seiten = 0;
    for (auto _ : state)
        seiten = serverDruck(plan, 1, (plan.dir / "kompakt.pdf").string());
    state.counters["pages"] = seiten;
    state.counters["work_pages"] = benchwork::pdfSeiten((plan.dir / "kompakt.pdf").string());
}

void BM_QtKompakt(benchmark::State& state)
{
    umgebung();
    Plan plan(kGewerkeKompakt);
    int seiten = 0;
    for (auto _ : state)
        seiten = qtDruck(plan, true, (plan.dir / "qt-kompakt.pdf").string());
    state.counters["pages"] = seiten;
    state.counters["work_pages"] = benchwork::pdfSeiten((plan.dir / "qt-kompakt.pdf").string());
}

// The fixed count makes the library skip its search for a suitable number of iterations, which
// would call the function, and so build the Plan, several times.
BENCHMARK(BM_ServerDetailliert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QtDetailliert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ServerKompakt)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QtKompakt)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before any benchmark runs, because Qt's fonts and text layout need it. The
    // numeric locale is reset after it, since its constructor is what changes the locale.
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // the application switched it to the environment's
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
