// QMAnpassenFrm: the modal dialog in which the user chooses the items of the
// quick-menu side panel, its three display options and the background
// picture of the main window. It works on a quick-menu model of its own,
// created at load and released when it closes; every exit except
// "&Abbruch" hands the rows back to the model, which stores them under the
// subkey QMenü.
#pragma once

#include "app/QMAnpassenDaten.h"
#include "platform/comctl/PropertyList.h"
#include "platform/forms/Forms.h"

#include <memory>
#include <string>

namespace comctl {
class ImageList;
}

namespace app {

class QuickMenüCls;

class QMAnpassenFrm : public forms::Form {
public:
    // bilder: the main window's 32 x 32 pictures by item id (nullptr: rows
    // without pictures).
    explicit QMAnpassenFrm(const comctl::ImageList* bilder = nullptr);
    ~QMAnpassenFrm() override;

    comctl::PropertyList QMCreateSUI{this, "QMCreateSUI", {60, 60, 5535, 4875}};
    forms::ControlArray<forms::CommandButton> CMD1{this, "CMD1"};
    forms::Image HGImg{this, "HGImg", {5760, 4200, 1080, 720}};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void CMD1_Click(std::int16_t index);
    void QMCreateSUI_ButtonClick(comctl::PropertyRow& row);
    void QMCreateSUI_KeyDown(std::int16_t& KeyCode, std::int16_t Shift);
    // Shows the picture in the preview; errors of the load reach the caller
    // (53 missing file, 481 not a picture), the preview is then empty.
    void vorschau(const std::string& pfad);

    const comctl::ImageList* bilder_;
    std::unique_ptr<QuickMenüCls> qm_;  // from load until the dialog closes
    bool abbruch_ = false;              // "&Abbruch" pressed
    bool bildGewählt_ = false;          // a browse stored a path in the picture row
};

// Opens the dialog modally over the main window and returns when it has
// closed (the settings are then stored). bilder as in the constructor.
void ShowQMAnpassen(const comctl::ImageList* bilder = nullptr);

} // namespace app
