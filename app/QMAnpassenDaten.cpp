// Property-list rows of the quick-menu customisation.
#include "app/QMAnpassenDaten.h"

#include "app/QuickMenue.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"

namespace app {

namespace {

// Flattens the quick-menu model into property rows and carries the edited rows back into it.
// Yes/no values travel as display text: jaNein writes the language's yes-text or no-text and
// gesetzt compares with that same yes-text, so both must stay unchanged between loading and
// saving. The option rows are tied to the model's fields by fixed keys, which have to be spelled
// alike in both directions.
bool gesetzt(const std::string& wert) { return wert == core::glQMJaText; }

QMZeile jaNein(std::string key, std::string caption, bool an, std::string bild = {})
{
    QMZeile z{std::move(key), std::move(caption), QMZeile::Art::JaNein, {}, std::move(bild), {}};
    FillChoiceList(z, core::glQMJaText + ";" + core::glQMNeinText);
    z.Wert = an ? core::glQMJaText : core::glQMNeinText;
    return z;
}

} // namespace

// Appends to the choices already in the row. "a;b" adds two entries, "a;" adds "a" and an empty
// one, and an empty string adds a single empty entry.
void FillChoiceList(QMZeile& row, const std::string& choices)
{
    std::size_t start = 0;
    for (;;) {
        std::size_t p = choices.find(';', start);
        row.Auswahl.push_back(choices.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos)
            return;
        start = p + 1;
    }
}

std::vector<QMZeile> QMZeilenLaden(const QuickMenüCls& qm)
{
    std::vector<QMZeile> rows;
    for (std::int16_t g = 1; g <= qm.GetQMParentCounter(); ++g) {
        std::string key, caption;
        qm.GetQMParentArray(g, key, caption);
        rows.push_back({key, caption, QMZeile::Art::Kategorie, {}, {}, {}});
        // Groups and items count from 1, and an item is looked up by its group's key together with
        // its position.
        for (std::int16_t i = 1; i <= qm.GetQMChildCounter(key); ++i) {
            std::string k, c, id;
            bool shown = false;
            qm.GetQMChildArray(i, key, k, c, id, shown);
            rows.push_back(jaNein(k, c, shown, id));
        }
    }
    auto& s = lang::Sprache();
    rows.push_back({"", s.ResS(23065), QMZeile::Art::Kategorie, {}, {}, {}});
    rows.push_back(jaNein("QMShow", s.ResS(23070), qm.QMShow != 0));
    rows.push_back(jaNein("QMVg", s.ResS(23075), qm.QMOnTop != 0));
    rows.push_back(jaNein("QMLProj", s.ResS(23080), qm.QMLProj != 0));
    rows.push_back({"QMHGGrafik", s.ResS(23085), QMZeile::Art::Pfad, qm.QMHGGrafik, {}, {}});
    return rows;
}

void QMZeilenSpeichern(QuickMenüCls& qm, const std::vector<QMZeile>& rows, bool cancelled)
{
    if (cancelled)
        return;
    for (const auto& z : rows) {
        // Category rows are headings without a value, and the options heading even has an empty
        // key.
        if (z.Typ == QMZeile::Art::Kategorie)
            continue;
        qm.PutRegValues(z.Key, z.Wert);
    }
    for (const auto& z : rows) {
        // Flags are stored as -1 or 0, while loading treats anything but 0 as set.
        if (z.Key == "QMShow")
            qm.QMShow = gesetzt(z.Wert) ? -1 : 0;
        else if (z.Key == "QMVg")
            qm.QMOnTop = gesetzt(z.Wert) ? -1 : 0;
        else if (z.Key == "QMLProj")
            qm.QMLProj = gesetzt(z.Wert) ? -1 : 0;
        else if (z.Key == "QMHGGrafik")
            qm.QMHGGrafik = z.Wert;
    }
}

} // namespace app
