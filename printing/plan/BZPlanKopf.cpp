// The standard plan header and the header from a template.
#include "printing/plan/BZPlanKopf.h"

#include "controls/skitzel/DrawDocument.h"
#include "controls/skitzel/DrawOutput.h"
#include "core/ValueHelpers.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "printing/plan/BZPlanBilder.h"
#include "printing/plan/PrintWMFBas.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace printing {

namespace {

std::string element(const std::vector<std::string>& d, std::size_t i) { return i < d.size() ? d[i] : std::string(); }

int rund(double v) { return static_cast<int>(base::roundHalfEven(v)); }

// The plan date: the numeric value of element 26, rounded, as a date text.
std::string planDatum(const std::vector<std::string>& d)
{
    const std::string t = base::Trim(element(d, 26));
    return core::G_Num2Datum(rund(base::Val(t)));
}

} // namespace

// With 9 entries the result is 1; with 12 it is 4, so entries 4 to 12 are shown and the first
// three drop out. An n of 0 gives 1, which lies beyond n and leaves the rows of both headers
// empty.
int AendProtErsterEintrag(int n) { return n <= 9 ? 1 : n - 8; }

std::vector<std::array<std::string, 2>> PlankopfVariablen(const std::vector<std::string>& Daten,
                                                          const std::vector<modSG01::AendProtEintrag>& Eintraege,
                                                          int n)
{
    std::vector<std::array<std::string, 2>> t;
    // 23 single placeholders plus four for each of ten change-log rows make 63.
    t.reserve(63);
    // Blanks are cut on both sides here, while the standard header cuts them on the right only and
    // so keeps an indentation.
    auto trimmed = [&](std::string name, std::size_t i) { t.push_back({std::move(name), base::Trim(element(Daten, i))}); };
    for (int z = 1; z <= 5; ++z)
        trimmed("<BauherrZ" + std::to_string(z) + ">", 3 + z);
    trimmed("<ProjektbezeichnungZ1>", 1);
    trimmed("<ProjektbezeichnungZ2>", 2);
    trimmed("<PlantitelZ1>", 22);
    trimmed("<PlantitelZ2>", 23);
    for (int z = 1; z <= 5; ++z)
        trimmed("<PlanungskoordinationZ" + std::to_string(z) + ">", 9 + z);
    for (int z = 1; z <= 5; ++z)
        trimmed("<BaustellenkoordinationZ" + std::to_string(z) + ">", 15 + z);
    trimmed("<HinweisZ1>", 24);
    trimmed("<HinweisZ2>", 25);
    t.push_back({"<Datum>", planDatum(Daten)});
    trimmed("<Plannummer>", 27);
    // At most nine entries are shown, so the tenth row is empty: with n = 12 the rows run from
    // entry 4 to 12 and j = 10 asks for 13. The row is still listed, so that its placeholders are
    // replaced by empty text and do not stay visible.
    const int s = AendProtErsterEintrag(n);
    for (int j = 1; j <= 10; ++j) {
        const int i = s + j - 1;
        // The number is checked against n and against the list itself, so an n larger than the
        // list gives empty rows instead of a read past its end.
        const bool da = i <= n && i >= 1 && static_cast<std::size_t>(i) <= Eintraege.size();
        const modSG01::AendProtEintrag e = da ? Eintraege[std::size_t(i - 1)] : modSG01::AendProtEintrag{};
        // The closing bracket is part of the name; without it "<AEP_Index1" would also match the
        // start of "<AEP_Index10>".
        const std::string nr = std::to_string(j) + ">";
        t.push_back({"<AEP_Index" + nr, da ? std::to_string(i) : ""});
        t.push_back({"<AEP_Datum" + nr, da ? core::G_Num2Datum(e.Datum) : ""});
        t.push_back({"<AEP_Bearbeiter" + nr, da ? base::Trim(e.Bearbeiter) : ""});
        t.push_back({"<AEP_Änderung" + nr, da ? base::Trim(e.Notiz) : ""});
    }
    return t;
}

void PlankopfFuellen(std::int32_t hDC, const gfx::Rect& box, const std::vector<std::string>& Daten,
                     const std::string& Vorlage, const std::vector<modSG01::AendProtEintrag>& Eintraege, int n)
{
    std::error_code ec;
    // With the error code passed in, a path that cannot be examined counts as no file and does not
    // throw.
    if (Vorlage.empty() || !std::filesystem::is_regular_file(Vorlage, ec))
        return;
    std::vector<std::uint8_t> bytes;
    {
        std::ifstream in(Vorlage, std::ios::binary);
        if (!in)
            return;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The template is read into a drawing of its own each time, so a
    // second print shows only the new values.
    skitzel::CDrawDocument zeichnung;
    // A result other than 1 means the buffer was not accepted; nothing has been drawn up to here.
    if (zeichnung.ReadDrawing(bytes, 0, static_cast<std::int64_t>(bytes.size())) != 1)
        return;
    for (const auto& [name, wert] : PlankopfVariablen(Daten, Eintraege, n))
        zeichnung.ReplaceVar(name, wert);
    skitzel::Print2hDC(zeichnung, hDC, box.left, box.top, box.right, box.bottom, 0, skitzel::OutputHost{});
}

std::vector<double> StandardPlankopfQuerlinien()
{
    // These fractions repeat the ones in StandardPlankopfZeichnen by hand. Whoever moves a rule
    // there must move it here too, or a printed sheet may end in the middle of a text.
    std::vector<double> g{0.10, 0.24, 0.34, 0.48};
    // j = 0 is the top of the change log at 0.62, j = 10 the lower edge of its last entry row at
    // 0.82.
    for (int j = 0; j <= 10; ++j)
        g.push_back(0.62 + 0.02 * j);
    g.push_back(0.90);
    return g;
}

// hDC itself goes only to the pictures; lines and texts go through the WMF_* routines, which keep
// the font last set. Each font change therefore has to stand before the texts it is meant for.
void StandardPlankopfZeichnen(std::int32_t hDC, const gfx::Rect& box, const std::vector<std::string>& Daten,
                              const std::vector<modSG01::AendProtEintrag>& Eintraege, int n)
{
    // The absolute size makes x() and y() count to the right and down from Left and Top even when
    // the corners are swapped.
    const double W = std::abs(static_cast<double>(box.right) - box.left);
    const double H = std::abs(static_cast<double>(box.bottom) - box.top);
    const int L = box.left, T = box.top, R = box.right;
    // With L = 100 and W = 400, x(0.30) is 220. Rounding from the fraction each time keeps errors
    // from adding up across the box.
    auto x = [&](double f) { return rund(L + f * W); };
    auto y = [&](double g) { return rund(T + g * H); };
    auto d = [&](std::size_t i) { return base::RTrim(element(Daten, i)); };
    auto quer = [&](int yy, int breite) { WMF_Line(L, yy, R, yy, breite); };
    auto zelle = [&](int l, int t, int r, int b, const std::string& text, unsigned format) {
        if (text.empty())
            return;
        WMF_TextBox(l, t, r, b, text, format);
    };
    const unsigned mitte = 5, links = 4;

    quer(T, 3);
    WMF_SetFont("Arial", 26, true);
    zelle(L, T, R, y(0.06), d(1), mitte);
    WMF_SetFont("Arial", 21, false);
    zelle(L, y(0.06), R, y(0.10), d(2), mitte);
    quer(y(0.10), 1);

    // A block of five lines or, when its picture element names a file, the
    // picture instead (only .EMF, .WMF and .BMP are drawn; with another
    // ending the block stays empty).
    auto block = [&](const std::string& titel, double g0, double g1, std::size_t erste, const std::string& bild) {
        WMF_SetFont("Arial", 16, true);
        WMF_TextOut(x(0.02), y(g0 + 0.02), titel);
        WMF_Line(x(0.30), y(g0), x(0.30), y(g1), 1);
        if (bild.empty()) {
            WMF_SetFont("Arial", 18, false);
            // In a block from 0.34 to 0.48 the five lines start at 0.36, 0.38, 0.40, 0.42 and
            // 0.44.
            for (int k = 0; k < 5; ++k)
                WMF_TextOut(x(0.32), y(g0 + 0.02 + 0.02 * k), d(erste + std::size_t(k)));
        } else {
            BildZeichnen(hDC, bild, gfx::Rect{x(0.32), y(g0 + 0.02), R, y(g1 - 0.02)}, 2, true);
        }
        quer(y(g1), 1);
    };
    block("Bauherr", 0.10, 0.24, 4, element(Daten, 9));
    WMF_SetFont("Arial", 26, true);
    zelle(L, y(0.24), R, y(0.30), d(22), mitte);
    WMF_SetFont("Arial", 21, false);
    zelle(L, y(0.30), R, y(0.34), d(23), mitte);
    quer(y(0.34), 1);
    // The path is trimmed on the right, so an element of blanks alone counts as no picture and the
    // five lines are drawn.
    block("Planungskoordination", 0.34, 0.48, 10, base::RTrim(element(Daten, 15)));
    block("Baustellenkoordination", 0.48, 0.62, 16, element(Daten, 21));

    // Change log: a title row, nine entry rows, and a note when entries
    // were left out.
    WMF_SetFont("Arial", 13, false);
    const int s = AendProtErsterEintrag(n);
    for (int j = 1; j <= 10; ++j) {
        // The rule below row j: 0.64 for the title row, 0.82 for the last entry row. The rule
        // above the title row was already drawn as the end of the block before.
        quer(rund(T + 0.62 * H + 0.02 * (j * H)), 1);
        const int t = rund(T + 0.62 * H + 0.02 * ((j - 1) * H));
        const int b = rund(T + 0.64 * H + 0.02 * ((j - 1) * H));
        std::string nr, datum, bearbeiter, notiz;
        if (j == 1) {
            nr = "Index";
            datum = "Datum";
            notiz = "Änderung";
            bearbeiter = "Bearbeiter";
        } else {
            // Row 1 holds the titles, so row 2 shows entry s. With n = 12 and s = 4, row 10 shows
            // entry 12.
            const int i = s + j - 2;
            if (i <= n && i >= 1 && static_cast<std::size_t>(i) <= Eintraege.size()) {
                const modSG01::AendProtEintrag& e = Eintraege[std::size_t(i - 1)];
                nr = std::to_string(i);
                datum = core::G_Num2Datum(e.Datum);
                notiz = base::RTrim(e.Notiz);
                bearbeiter = base::RTrim(e.Bearbeiter);
            }
        }
        // Rows without an entry pass empty texts, which zelle skips, so they keep their rules and
        // stay blank.
        zelle(L, t, x(0.06), b, nr, mitte);
        zelle(x(0.06), t, x(0.15), b, datum, mitte);
        zelle(x(0.16), t, x(0.30), b, bearbeiter, links);
        zelle(x(0.31), t, R, b, notiz, links);
    }
    // From ten entries on the first ones are left out, the same limit as in AendProtErsterEintrag.
    // The note has a row of its own from 0.82 to 0.84, which stays blank otherwise.
    if (n > 9) {
        zelle(L, y(0.82), x(0.075), y(0.84), "--", mitte);
        zelle(x(0.075), y(0.82), x(0.15), y(0.84), "--", mitte);
        zelle(x(0.31), y(0.82), R, y(0.84), "Für weitere Änderungen siehe Änderungsprotokoll", links);
        zelle(x(0.16), y(0.82), x(0.30), y(0.84), "--", links);
    }
    for (double f : {0.06, 0.15, 0.30})
        WMF_Line(x(f), y(0.62), x(f), y(0.84), 1);
    quer(y(0.84), 1);

    WMF_SetFont("Arial", 16, false);
    WMF_TextOut(x(0.02), y(0.85), "Hinweis");
    WMF_Line(x(0.30), y(0.84), x(0.30), y(0.90), 1);
    WMF_TextOut(x(0.32), y(0.85), d(24));
    WMF_TextOut(x(0.32), y(0.87), d(25));
    quer(y(0.90), 1);
    WMF_TextOut(x(0.02), y(0.90), "Datum");
    WMF_TextOut(x(0.01), y(0.92), planDatum(Daten));
    WMF_Line(x(0.30), y(0.90), x(0.30), rund(T + H), 1);
    WMF_TextOut(x(0.02), y(0.94), "Plannummer");
    // This rule ends at 0.30, so the signature field beside it stays one open area. As it does not
    // cross the whole box, it is no place for a sheet to end and is absent from
    // StandardPlankopfQuerlinien.
    WMF_Line(L, y(0.94), x(0.30), y(0.94), 1);
    WMF_TextOut(x(0.32), y(0.90), "Unterschrift");
    WMF_SetFont("Arial", 20, false);
    WMF_TextOut(x(0.01), y(0.97), d(27));
}

} // namespace printing
