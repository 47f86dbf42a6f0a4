// The common dialogs: file open and save, colour, font, print and folder
// choice. CommonDialog is the invisible control of a form (ComDial1) with
// the classic properties; each Show... asks the backend, which shows a real
// dialog or, in tests, answers from the script.
//
// A cancelled dialog leaves the properties as they were; with CancelError
// it raises error 32755 ("Abbrechen wurde gewählt").
#pragma once

#include "platform/forms/Component.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace forms {

enum class DialogKind { Open, Save, Color, Font, Printer, Folder };

// What a dialog is asked and, on OK, what it answers (in and out).
struct DialogRequest {
    DialogKind kind = DialogKind::Open;
    std::string title;          // "" the dialog's standard title
    std::string fileName;       // open/save: preset and answer; folder: start and answer
    std::string initDir;
    // "Text (*.txt)|*.txt|Alle (*.*)|*.*": description|pattern pairs.
    std::string filter;
    std::int16_t filterIndex = 1;  // 1-based
    std::string defaultExt;
    std::int32_t flags = 0;
    OLE_COLOR color = vbBlack;
    Font font;
    // Print dialog: the printers to choose from and the choice.
    std::vector<std::string> printers;
    std::string printerName;
    std::int16_t copies = 1;
    std::int16_t fromPage = 0;
    std::int16_t toPage = 0;
    // The pages the range may name (maxPage 0: no range offered); a range
    // chosen sets flag 2 (page numbers) in flags, all pages clears it.
    std::int16_t minPage = 0;
    std::int16_t maxPage = 0;
    bool ok = false;            // set by the backend: OK pressed
    // Open dialog: an extra check box below the file list ("" none). It is
    // enabled only while the selected file has the extension
    // checkBoxExtension (any case; "" always enabled); a disabled box is
    // unchecked. The backend calls fileSelected whenever the selection
    // changes; the box's state comes back in checkBoxValue.
    std::string checkBoxCaption;
    std::string checkBoxExtension;
    bool checkBoxValue = false;
    bool checkBoxEnabled = false;
    void fileSelected(const std::string& path);
};

// File-dialog flags used by the system.
inline constexpr std::int32_t cdlOFNReadOnly = 0x1;
inline constexpr std::int32_t cdlOFNOverwritePrompt = 0x2;
inline constexpr std::int32_t cdlOFNHideReadOnly = 0x4;
inline constexpr std::int32_t cdlOFNNoChangeDir = 0x8;
// Open: several files may be chosen; more than one come back in FileName
// as their folder and their names, each after a zero byte.
inline constexpr std::int32_t cdlOFNAllowMultiselect = 0x200;
inline constexpr std::int32_t cdlOFNPathMustExist = 0x800;
inline constexpr std::int32_t cdlOFNFileMustExist = 0x1000;
inline constexpr std::int32_t cdlOFNExplorer = 0x80000;
inline constexpr std::int32_t cdlCCRGBInit = 0x1;
inline constexpr std::int32_t cdlCFBoth = 0x3;
inline constexpr std::int32_t cdlCFEffects = 0x100;
inline constexpr int cdlCancel = 32755;

// Where the print dialog takes its printer list from: platform/print's
// printers unless a provider is set (tests set a fixed list).
void setPrinterListProvider(std::function<std::vector<std::string>()> provider);
std::vector<std::string> printerList();

class CommonDialog : public Control {
public:
    CommonDialog(Parent p, std::string name, Geometry g = {});
    std::string_view TypeName() const override { return "CommonDialog"; }
    bool canFocus() const override { return false; }

    std::string DialogTitle;
    std::string FileName;   // full path of the chosen file
    std::string FileTitle;  // its name without folder (after a dialog)
    std::string InitDir;
    std::string Filter;
    std::int16_t FilterIndex = 1;
    std::string DefaultExt;
    std::int32_t Flags = 0;
    bool CancelError = false;
    OLE_COLOR Color = vbBlack;
    std::string FontName = "MS Sans Serif";
    double FontSize = 8.25;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikethru = false;
    std::string PrinterName;
    std::int16_t Copies = 1;
    std::int16_t FromPage = 0;
    std::int16_t ToPage = 0;
    // The print dialog's page bounds: its range may name Min to Max (Max
    // 0: no range offered, as with flag 8).
    std::int16_t Min = 0;
    std::int16_t Max = 0;

    // Each returns true on OK (and updates the properties), false on
    // cancel (or raises 32755 with CancelError).
    bool ShowOpen();
    bool ShowSave();
    bool ShowColor();
    bool ShowFont();
    bool ShowPrinter();

private:
    bool run(DialogKind kind);
};

// The folder picker: title, start folder; the chosen folder, or nullopt on
// cancel. owner may be nullptr.
std::optional<std::string> BrowseForFolder(Form* owner, const std::string& title, const std::string& startFolder);

// The save dialog asked for one file: title, the proposed file (folder and
// name), filter, the ending a name without one gets (without the dot),
// overwriting asked for. The chosen file, or nullopt on cancel.
std::optional<std::string> GetSaveFileName(const std::string& title, const std::string& proposal,
                                           const std::string& filter, const std::string& defaultExt);

} // namespace forms
