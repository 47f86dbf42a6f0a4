// The forms of ui/: most made by their default constructor, the message box
// and the grid sort dialog with what their callers hand them.
#include "ui/FormCatalogue.h"

#include "ui/DatumSucheFrm.h"
#include "ui/Error01Frm.h"
#include "ui/SSQuickPrintFrm.h"
#include "ui/SSToolsFrm.h"
#include "ui/SimpleProgressFrm.h"
#include "ui/YQ4ArrayViewerFrm.h"
#include "ui/YQ4InputBoxFrm.h"
#include "ui/YQ4MsgBoxFrm.h"
#include "ui/YQ4MsgBoxV4Frm.h"
#include "ui/YQ4SatzNewFrm.h"
#include "ui/frmPosCmDialog.h"
#include "ui/frmSortSS.h"
#include "core/DlgParameter.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/forms/FormCatalogue.h"
#include "platform/grid/Spread.h"

#include <memory>

namespace ui {

namespace {

// A question with three answers, its texts in the dialog parameter block as
// ShowMsgBox fills it.
std::shared_ptr<forms::Form> msgBoxMitDreiKnöpfen() {
    const auto& s = lang::Sprache();
    // The parameter block is shared, so it is cleared first; otherwise slots beyond the five set
    // here could keep values from an earlier dialog. Slot 1 is the caption, 2 the message and 3 to
    // 5 the buttons. All are filled before the form is made.
    core::DlgParameterReset();
    core::DlgParameter(1) = base::Variant(s.ResS(780));
    core::DlgParameter(2) = base::Variant(std::string("Sollen die Änderungen gespeichert werden?"));
    core::DlgParameter(3) = base::Variant(s.ResS(14690));
    core::DlgParameter(4) = base::Variant(s.ResS(14695));
    core::DlgParameter(5) = base::Variant(s.ResS(815));
    return std::make_shared<YQ4MsgBoxFrm>();
}

// The sort dialog over a list with two header rows (captions, then a
// second row), as the contact query hands it its grid.
struct SortierteListe {
    // Declared before the dialog, so the list is built first and destroyed last: the dialog works
    // on its grid through gSortGrid and must not outlive it.
    struct Liste : forms::Form {
        Liste() : Form("SortierteListe") {}
        grid::Spread SS{this, "SS", {0, 0, 6000, 3000}};
    } liste;
    frmSortSS dialog;
    explicit SortierteListe(std::int16_t aktion) {
        auto& g = liste.SS;
        // The grid gets its size and header rows before any text is set.
        g.setMaxCols(4);
        g.setMaxRows(3);
        g.setColHeaderRows(2);
        const char* spalten[] = {"Name", "Ort", "Telefon", "Kontakt am"};
        const char* zeilen[][4] = {{"Maier", "Wien", "01 1234", "03.02.2026"},
                                   {"Huber", "Linz", "0732 55", "12.01.2026"},
                                   {"Berger", "Graz", "0316 9", "30.11.2025"}};
        // Grid columns and rows count from 1, the arrays from 0: column 2, row 3 takes
        // zeilen[2][1], "Graz". Rows -1000 and -999 are the first and second header row, and both
        // carry the captions.
        for (std::int32_t c = 1; c <= 4; ++c) {
            g.SetText(c, -1000, base::Variant(std::string(spalten[c - 1])));
            g.SetText(c, -999, base::Variant(std::string(spalten[c - 1])));
            for (std::int32_t r = 1; r <= 3; ++r) g.SetText(c, r, base::Variant(std::string(zeilen[r - 1][c - 1])));
        }
        dialog.setScanHeaderRow(-999);
        dialog.setAktion(aktion);
        // gSortGrid is a single shared pointer, so one such context should be alive at a time.
        gSortGrid = &g;
    }
    ~SortierteListe() {
        // The destructor body runs before the members go, so the dialog is unloaded while its grid
        // still exists, and only then is the pointer cleared.
        if (dialog.isLoaded()) forms::Unload(dialog);
        gSortGrid = nullptr;
    }
};

void registerSortDialog(const char* name, std::int16_t aktion) {
    forms::registerForm({"ui", name, [aktion] {
                             auto ctx = std::make_shared<SortierteListe>(aktion);
                             // The returned pointer shows the dialog but shares ownership of the
                             // whole context. List and grid therefore live as long as the caller
                             // holds the form, and releasing it runs the destructor above.
                             return std::shared_ptr<forms::Form>(ctx, &ctx->dialog);
                         }});
}

} // namespace

void registerForms() {
    forms::registerForm<ui::DatumSucheFrm>("ui", "DatumSucheFrm");
    forms::registerForm<ui::Error01Frm>("ui", "Error01Frm");
    forms::registerForm<ui::SSQuickPrintFrm>("ui", "SSQuickPrintFrm");
    forms::registerForm<ui::SSToolsFrm>("ui", "SSToolsFrm");
    forms::registerForm<ui::SimpleProgressFrm>("ui", "SimpleProgressFrm");
    forms::registerForm<ui::YQ4ArrayViewerFrm>("ui", "YQ4ArrayViewerFrm");
    forms::registerForm<ui::YQ4InputBoxFrm>("ui", "YQ4InputBoxFrm");
    // The function itself is passed, not its result, so the parameter slots are filled when the
    // form is made and not at registration.
    forms::registerForm({"ui", "YQ4MsgBoxFrm", msgBoxMitDreiKnöpfen});
    forms::registerForm<ui::YQ4MsgBoxV4Frm>("ui", "YQ4MsgBoxV4Frm");
    forms::registerForm<ui::YQ4SatzNewFrm>("ui", "YQ4SatzNewFrm");
    forms::registerForm<ui::frmPosCmDialog>("ui", "frmPosCmDialog");
    // One dialog class under three names, which differ only in the Aktion value handed to the
    // dialog.
    registerSortDialog("frmSortSS:Sortieren", 1);
    registerSortDialog("frmSortSS:Spalten", 2);
    registerSortDialog("frmSortSS:Zeilen", 3);
}

} // namespace ui
