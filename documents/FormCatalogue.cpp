// The forms of documents/, each made by its default constructor; the note
// editor with the caption and text its callers hand it; the conversion
// notice of the text documents beside them.
#include "documents/FormCatalogue.h"

#include "documents/DateiUberschrDlgFrm.h"
#include "documents/PrjvwAbgleichOptFrm.h"
#include "documents/TXDokSucheFrm.h"
#include "documents/TXDokVorlAuswFrm.h"
#include "documents/TXDokuVwFrm.h"
#include "documents/TXFavEditFrm.h"
#include "documents/TXVorlManagerFrm.h"
#include "documents/TextFrm.h"
#include "documents/YQ4RTFTextFrm.h"
#include "core/DlgParameter.h"
#include "textdoc/ConversionNotice.h"
#include "platform/forms/FormCatalogue.h"

namespace documents {

void registerForms() {
    forms::registerForm<documents::DateiUberschrDlgFrm>("documents", "DateiUberschrDlgFrm");
    forms::registerForm<documents::PrjvwAbgleichOptFrm>("documents", "PrjvwAbgleichOptFrm");
    forms::registerForm<documents::TXDokSucheFrm>("documents", "TXDokSucheFrm");
    forms::registerForm<documents::TXDokVorlAuswFrm>("documents", "TXDokVorlAuswFrm");
    forms::registerForm<documents::TXDokuVwFrm>("documents", "TXDokuVwFrm");
    forms::registerForm<documents::TXFavEditFrm>("documents", "TXFavEditFrm");
    forms::registerForm<documents::TXVorlManagerFrm>("documents", "TXVorlManagerFrm");
    forms::registerForm(forms::CatalogueEntry{"documents", "TextFrm", [] {
        core::DlgParameter(1) = base::Variant(std::string("Anmerkung"));
        core::DlgParameter(2) = base::Variant(std::string("Gerüst an der Nordseite prüfen."));
        return std::shared_ptr<forms::Form>(std::make_shared<documents::TextFrm>());
    }});
    forms::registerForm<documents::YQ4RTFTextFrm>("documents", "YQ4RTFTextFrm");
    // The text documents' conversion notice, with the longest note it
    // shows: a saved file of a long name.
    forms::registerForm(forms::CatalogueEntry{"documents", "UmwandlungFrm", [] {
        auto f = std::make_shared<documents::UmwandlungFrm>();
        f->nameFile("/home/planer/Projekte/Wohnhausanlage Leopoldau/Baustellenordnung Gesamtprojekt.docx", true);
        return std::shared_ptr<forms::Form>(std::move(f));
    }});
}

} // namespace documents
