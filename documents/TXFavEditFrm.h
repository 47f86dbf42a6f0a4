// TXFavEditFrm: the favourites editor, a modal dialog over the document
// manager. It keeps no list of its own: every change goes to the manager
// given in TxDokuVwReference (add from a chosen plan file, remove after a
// question, rename, move up and down), and row k always shows favourite k.
#pragma once

#include "platform/comctl/ListView.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>

namespace documents {

class TXDokuVwFrm;

class TXFavEditFrm : public forms::Form {
public:
    TXFavEditFrm();

    // The manager worked on; set before the dialog is shown.
    TXDokuVwFrm* TxDokuVwReference = nullptr;
    // Columns "Ordner"/"Anmerkung", added rows without a name.
    bool ViewMode = false;

    comctl::ListView ListView{this, "ListView", {120, 360, 6900, 3000}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};
    forms::ControlArray<forms::Label> L{this, "L"};
    forms::CommonDialog ComDlg{this, "ComDlg"};

    void AddFavoriteProc();
    void RemoveFavoriteProc();
    void EditFavoriteNameProc();
    void MoveFavoriteUpProc();
    void MoveFavoriteDownProc();
    void FillFavoriteList();

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_KeyPress(std::int16_t& KeyAscii) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void InitFavoriteColumns();
    // The selected row's index, 0 none.
    std::int32_t selectedRow() const;
    void selectRow(std::int32_t row);
};

} // namespace documents
