// The rows of the quick-menu customisation dialog's property list, filled
// from the quick-menu model and handed back to it on closing: one category
// row per group, one yes/no row per item, the options category, three
// yes/no option rows and the background-picture path row.
#pragma once

#include <string>
#include <vector>

namespace app {

class QuickMenüCls;

struct QMZeile {
    enum class Art { Kategorie, JaNein, Pfad };
    std::string Key;
    std::string Caption;
    Art Typ;
    std::string Wert;
    std::string Bild;  // picture key (the item's id)
    std::vector<std::string> Auswahl;
};

// Splits choices at ";" into the row's choice list, in order.
void FillChoiceList(QMZeile& row, const std::string& choices);
// The rows for the model (CreateArrays already called), with the yes-text
// and no-text of the language (glQMJaText, glQMNeinText).
std::vector<QMZeile> QMZeilenLaden(const QuickMenüCls& qm);
// Unless cancelled: every non-category row by position to PutRegValues with
// its value text (the model stores "-1" for the yes-text, "0" for anything
// else), then the model's four options from their rows: a flag is set
// exactly when its row holds the yes-text, the picture path as it stands.
void QMZeilenSpeichern(QuickMenüCls& qm, const std::vector<QMZeile>& rows, bool cancelled);

} // namespace app
