// The quick-menu customisation dialog: fills the property list from its own
// quick-menu model, lets the user pick the background picture, and hands
// the rows back to the model when it closes (unless cancelled).
#include "app/QMAnpassenFrm.h"

#include "app/QuickMenue.h"
#include "core/FilePaths.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Image.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/frmPosCmDialog.h"

namespace app {

namespace {

std::string T(std::int32_t nr) { return lang::Sprache().ResS(nr); }

constexpr std::int32_t kDateiFlags = 2054;  // path must exist, no read-only box, confirm overwrite
const char* const kBildFilter = "Bitmap (*.bmp)|*.bmp|Jpg (*.jpg)|*.jpg";

comctl::ValueKind artDerZeile(QMZeile::Art art)
{
    switch (art) {
    case QMZeile::Art::Kategorie: return comctl::ValueKind::Category;
    case QMZeile::Art::JaNein: return comctl::ValueKind::Choice;
    case QMZeile::Art::Pfad: return comctl::ValueKind::File;
    }
    return comctl::ValueKind::Text;
}

QMZeile::Art artDerZeile(comctl::ValueKind kind)
{
    switch (kind) {
    case comctl::ValueKind::Category: return QMZeile::Art::Kategorie;
    case comctl::ValueKind::Choice:
    case comctl::ValueKind::Boolean: return QMZeile::Art::JaNein;
    case comctl::ValueKind::File:
    case comctl::ValueKind::Text:
    case comctl::ValueKind::Color: return QMZeile::Art::Pfad;
    }
    return QMZeile::Art::Pfad;
}

} // namespace

QMAnpassenFrm::QMAnpassenFrm(const comctl::ImageList* bilder) : Form("QMAnpassenFrm"), bilder_(bilder)
{
    setCaption("Quick Menü anpassen");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setKeyPreview(true);
    setClientSize(6975, 5010);
    CMD1.add(0, {5760, 60, 1095, 315}).setCaption("&OK");
    CMD1.add(1, {5760, 420, 1095, 315}).setCaption("&Abbruch");
    CMD1.on(&forms::CommandButton::Click, [this](std::int16_t i) { CMD1_Click(i); });
    HGImg.setStretch(true);
    HGImg.setBorderStyle(1);
    QMCreateSUI.ButtonClick = [this](comctl::PropertyRow& r) { QMCreateSUI_ButtonClick(r); };
    QMCreateSUI.KeyDown = [this](std::int16_t& k, std::int16_t s) { QMCreateSUI_KeyDown(k, s); };
}

QMAnpassenFrm::~QMAnpassenFrm() = default;

void QMAnpassenFrm::Form_Load()
{
    qm_ = std::make_unique<QuickMenüCls>();
    abbruch_ = false;
    bildGewählt_ = false;
    setWidth(7100);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));

    qm_->CreateArrays();
    QMCreateSUI.setImageList(bilder_);
    QMCreateSUI.clear();
    for (const QMZeile& z : QMZeilenLaden(*qm_)) {
        auto& row = QMCreateSUI.addRow(z.Key, z.Caption, artDerZeile(z.Typ), z.Bild);
        for (const auto& wahl : z.Auswahl)
            row.addChoice(wahl);
        row.setValue(z.Wert);
    }
    QMCreateSUI.setCurrentRow(1);

    // A stored picture that cannot be shown leaves the preview empty; the
    // path stays in its row and is stored again on closing.
    try {
        vorschau(qm_->QMHGGrafik);
    } catch (const base::RuntimeError&) {
        HGImg.setPicture("");  // any load error: no preview
    }
}

void QMAnpassenFrm::vorschau(const std::string& pfad)
{
    if (!pfad.empty())
        gfx::Image::load(pfad);  // 53 or 481 before the preview takes it
    HGImg.setPicture(pfad);
}

void QMAnpassenFrm::CMD1_Click(std::int16_t index)
{
    if (index == 1)
        abbruch_ = true;
    forms::Unload(*this);
}

void QMAnpassenFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::ContextHelpOf(*this);
    } else if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        forms::Unload(*this);
    }
}

void QMAnpassenFrm::QMCreateSUI_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        forms::Unload(*this);
        return;
    }
    comctl::PropertyRow* row = QMCreateSUI.currentRow();
    if (KeyCode == forms::vbKeyDelete && row && row->Key() == "QMHGGrafik" && !QMCreateSUI.isEditing()) {
        KeyCode = 0;
        row->setValue("");
        HGImg.setPicture("");
    }
}

void QMAnpassenFrm::QMCreateSUI_ButtonClick(comctl::PropertyRow& row)
{
    if (row.Key() != "QMHGGrafik")
        return;
    std::string datei;
    std::string ordner;
    bool abgebrochen = false;
    {
        ui::frmPosCmDialog host(6400, 4000);
        auto& dlg = host.ComDial1;
        // From here every failing step is passed over and the next one runs;
        // only the outcomes of the file choice and the picture load count.
        try {
            ordner = files::CurDir();
        } catch (const base::RuntimeError&) {
            ordner.clear();  // no current folder: nothing to restore later
        }
        if (!bildGewählt_) {
            // The first browse starts in the program folder (or the folder
            // D_ChDir falls back to); later ones where the dialog stands.
            std::string start = core::glExePf;
            try {
                core::D_ChDir(start);
            } catch (const base::RuntimeError&) {
                // The folder stays as asked for; the dialog falls back itself.
            }
            dlg.InitDir = start;
        }
        dlg.DialogTitle = T(16270) + "...";
        dlg.Filter = kBildFilter;
        dlg.Flags = kDateiFlags;
        dlg.CancelError = true;
        try {
            dlg.ShowOpen();
            datei = dlg.FileName;
        } catch (const base::RuntimeError& e) {
            // Cancel (32755) stops the browse; any other failure leaves the
            // file name empty, which stops it a step later.
            abgebrochen = e.number() == forms::cdlCancel;
        }
    }
    if (abgebrochen)
        return;  // row, preview and flag as they were
    // There are no drives here: only the remembered folder comes back.
    try {
        if (!ordner.empty())
            files::ChDir(ordner);
    } catch (const base::RuntimeError&) {
        // The remembered folder is gone: the browse goes on from where it is.
    }
    if (datei.empty())
        return;
    try {
        vorschau(datei);
    } catch (const base::RuntimeError& e) {
        // Not a picture: the row is emptied and the preview cleared. Any
        // other failure keeps the file name and what the preview showed.
        if (e.number() == 481) {
            datei.clear();
            HGImg.setPicture("");
        }
    }
    row.setValue(datei);
    bildGewählt_ = true;
}

void QMAnpassenFrm::Form_Unload(std::int16_t&)
{
    if (!qm_)
        return;
    std::vector<QMZeile> rows;
    for (int i = 1; i <= QMCreateSUI.rowCount(); ++i) {
        const comctl::PropertyRow& r = QMCreateSUI.row(i);
        rows.push_back({r.Key(), r.Caption(), artDerZeile(r.Kind()), r.Value(), r.PictureKey(), {}});
    }
    QMZeilenSpeichern(*qm_, rows, abbruch_);
    qm_.reset();  // the release writes the four options
}

void ShowQMAnpassen(const comctl::ImageList* bilder)
{
    QMAnpassenFrm dlg(bilder);
    dlg.Show(forms::vbModal, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    if (dlg.isLoaded())
        forms::Unload(dlg);
}

} // namespace app
