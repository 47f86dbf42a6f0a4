// INetAdrFrm: the user's internet links or e-mail addresses in a grid, an
// MDI child of the main window. Rows 1 to 3 are the fixed default rows of
// the mode, rows 4 to 50 the user's entries, stored under
// <Common>\Verknüpfungen (see INetAdr.h). The user types into the floating
// editor It, never into the grid; the editor's text always belongs to the
// grid's current cell (Col, Row).
//
// Every way of closing stores the list, except the cancel button. Nothing
// is kept between openings: each one starts from the stored entries.
#pragma once

#include "controls/entrel/Entrel.h"
#include "platform/base/Variant.h"
#include "platform/forms/Forms.h"
#include "platform/grid/Spread.h"

#include <cstdint>
#include <string>

namespace app {

class INetAdrFrm : public forms::Form {
public:
    INetAdrFrm();

    grid::Spread SS{this, "SS", {0, 0, 9270, 4385}};
    entrel::Entrel It{this, "It", {0, 0, 1050, 255}};
    // 0 cancel, 1 OK, 2 the action (open the link / write the mail).
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

    // 1 web links, 2 e-mail addresses; set before the window loads. Any
    // other value leaves caption, default rows and value stem empty.
    void setAktion(std::int16_t aktion) { mode_ = aktion; }
    std::int16_t Aktion() const noexcept { return mode_; }

    // The store's value stem ("INetLink" / "EMailAdr"), set at load.
    const std::string& WertStamm() const noexcept { return stem_; }
    // Rows a page key moves (the rows shown from the top row).
    std::int16_t SeitenZeilen() const noexcept { return pageRows_; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    // SetSSUnReDo from the current cell to (col, row).
    void moveTo(std::int32_t col, std::int32_t row);
    // SetSSUnReDo from the current cell to itself: stores and re-places.
    void rePlace();
    // SetSSUnReDo from (-1, -1): places the editor without storing.
    void placeOnly();
    // SetSSUnReDo to (-1, -1): only stores the editor's text.
    void storeOnly();
    // Sets the navigation flag; clearing it sets the editor style.
    void setNavigating(bool on);
    // Read-only in columns 1 to 3 of a row marked "X", editable otherwise.
    void editorStyle();
    void itKeyDown(std::int16_t& KeyCode, std::int16_t Shift);
    void itKeyPress(std::int16_t& KeyAscii);
    void itChange();
    void ssClick(std::int32_t col, std::int32_t row);
    void insertRow();
    void deleteRow();
    void action();
    // The window icon: the quick-menu item's picture of the main window's
    // 32 x 32 picture store.
    void symbol(const std::string& key);
    void readEntries();
    void writeEntries();

    std::int16_t mode_ = 0;
    bool loaded_ = false;      // the load has finished (false again at unload)
    bool cancelled_ = false;   // the cancel button: nothing is stored
    bool navigating_ = false;  // a move of the window's own: scrolling keeps the editor
    bool laidOut_ = false;     // the first layout has run
    bool filtering_ = false;   // itChange is rewriting the editor's text
    std::string stem_;
    std::int16_t defaultRows_ = 0;
    std::int16_t pageRows_ = 0;
    // The column table of the shared grid routines: (column, 1) the field
    // kind, (column, 2) the maximum length.
    base::Variant columns_;
};

// Opens the window of the mode (1 web links, 2 e-mail addresses) modeless
// over the main window; a window of the kind still open is unloaded first
// (which stores its list). The link group of the quick-menu panel calls it.
void ShowINetAdr(std::int16_t aktion);
// The window while one is open, else nullptr.
INetAdrFrm* OffenesINetAdrFrm();

} // namespace app
