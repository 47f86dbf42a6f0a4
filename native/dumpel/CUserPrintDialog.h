// The print dialog "Drucken" of the print server: printer with status,
// type, location and comment and its properties, print range with a
// page-range list ("1,3,5-12"), copies and collate, plus a cover-sheet
// section ("Deckblatt") and a first-page paper-source section ("Erste
// Seite"), and optionally a "Bildschirm" button that ends it with code 5.
//
// Controls sit at the positions of dialog template 1538 (dialog units of
// "MS Sans Serif" 8) and keep its ids: item(id) finds them (1 OK, 2 Cancel).
//
// The paper-source lists follow the printer chosen in the dialog: a timer
// (1 s) compares the chosen printer with the one whose sources are listed
// and reloads the lists when they differ. A printer is asked once per
// change of the choice; its answers are kept for the timer.
#pragma once

#include "platform/forms/DialogUnits.h"
#include "platform/forms/Forms.h"
#include "platform/print/Capabilities.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dumpel {

// PRINTDLG flags the dialog reads or sets.
namespace pd {
inline constexpr std::uint32_t selection = 0x1;
inline constexpr std::uint32_t pageNums = 0x2;
inline constexpr std::uint32_t noSelection = 0x4;
inline constexpr std::uint32_t noPageNums = 0x8;
inline constexpr std::uint32_t collate = 0x10;
inline constexpr std::uint32_t printTemplate = 0x4000;
inline constexpr std::uint32_t useDevModeCopiesAndCollate = 0x40000;
inline constexpr std::uint32_t hidePrintToFile = 0x100000;
} // namespace pd

// The dialog's result codes.
inline constexpr int resultOk = 1;
inline constexpr int resultCancel = 2;
inline constexpr int resultScreen = 5;

// What the dialog is set up with and what it hands back.
struct PrintDialogData {
    std::vector<std::string> coverNames; // in the caller's order
    bool showCover = true;               // the cover-sheet section
    bool showFirstPage = true;           // the first-page section
    bool printCover = false;             // "Deckblatt drucken" ticked
    bool otherSource = false;            // "Andere Papierquelle" ticked
    bool showScreen = false;             // the "Bildschirm" button
    bool printerChoosable = true;
    int result = resultOk;
    std::string pageRange;
    // The system dialog's part.
    std::uint32_t flags = pd::hidePrintToFile | pd::useDevModeCopiesAndCollate | pd::printTemplate;
    int fromPage = 1;
    int toPage = 65535;
    int minPage = 1;
    int maxPage = 65535;
    std::string printerName;          // in: the printer to start with ("" the default); out: chosen
    std::optional<print::DeviceSettings> startSettings; // the settings block of the start printer
    print::DeviceSettings settings;   // out: the settings block of the printer chosen
    // Chosen in the extra sections (only when their box is ticked).
    int coverSource = 0;
    int coverIndex = -1;
    int firstPageSource = 0;
};

class CUserPrintDialog : public forms::Form {
public:
    explicit CUserPrintDialog(PrintDialogData& data);

    // The control with the template id; an id the template lacks is a bug.
    forms::Control& item(int id) const;
    template <class T>
    T& item(int id) const { return dynamic_cast<T&>(item(id)); }

    // The device name whose paper sources the lists show ("" none yet).
    const std::string& sourcesDevice() const { return sourcesDevice_; }
    // True while the dialog initialises (typing then does not choose "Seiten").
    bool initialising() const { return initialising_; }

    // The printer group.
    forms::Frame printerGroup{this, "C1075", forms::dialogUnits(8, 4, 272, 84)};
    forms::Label nameLabel{this, "C1093", forms::dialogUnits(16, 20, 44, 8)};
    forms::ComboBox printerList{this, "C1139", forms::dialogUnits(62, 18, 142, 12)};
    forms::CommandButton propertiesButton{this, "C1025", forms::dialogUnits(212, 17, 60, 14)};
    forms::Label statusLabel{this, "C1095", forms::dialogUnits(16, 36, 44, 10)};
    forms::Label statusText{this, "C1099", forms::dialogUnits(62, 36, 214, 10)};
    forms::Label typeLabel{this, "C1094", forms::dialogUnits(16, 48, 44, 10)};
    forms::Label typeText{this, "C1098", forms::dialogUnits(62, 48, 214, 10)};
    forms::Label whereLabel{this, "C1097", forms::dialogUnits(16, 60, 44, 10)};
    forms::Label whereText{this, "C1101", forms::dialogUnits(62, 60, 140, 10)};
    forms::Label commentLabel{this, "C1096", forms::dialogUnits(16, 72, 44, 10)};
    forms::Label commentText{this, "C1100", forms::dialogUnits(62, 72, 140, 10)};
    forms::CheckBox printToFile{this, "C1040", forms::dialogUnits(206, 70, 68, 12)};
    // The range group.
    forms::Frame rangeGroup{this, "C1072", forms::dialogUnits(8, 92, 144, 74)};
    forms::OptionButton allPages{this, "C1056", forms::dialogUnits(16, 106, 64, 12)};
    forms::OptionButton pages{this, "C1058", forms::dialogUnits(16, 122, 36, 12)};
    forms::OptionButton selectionOnly{this, "C1057", forms::dialogUnits(85, 106, 64, 12)};
    forms::Label fromLabel{this, "C1089", forms::dialogUnits(60, 124, 16, 8)};
    forms::TextBox fromBox{this, "C1152", forms::dialogUnits(76, 122, 26, 12)};
    forms::Label toLabel{this, "C1090", forms::dialogUnits(104, 124, 16, 8)};
    forms::TextBox toBox{this, "C1153", forms::dialogUnits(120, 122, 26, 12)};
    forms::TextBox rangeBox{this, "C1014", forms::dialogUnits(59, 122, 85, 12)};
    forms::Label rangeHint{this, "C1015", forms::dialogUnits(17, 137, 129, 25)};
    // The copies group.
    forms::Frame copiesGroup{this, "C1073", forms::dialogUnits(160, 92, 120, 74)};
    forms::Label copiesLabel{this, "C1092", forms::dialogUnits(168, 108, 68, 8)};
    forms::TextBox copiesBox{this, "C1154", forms::dialogUnits(240, 106, 32, 12)};
    forms::PictureBox collatePicture{this, "C1086", forms::dialogUnits(170, 125, 20, 20)};
    forms::CheckBox collateBox{this, "C1041", forms::dialogUnits(230, 151, 44, 12)};
    // The cover-sheet section.
    forms::Frame coverGroup{this, "C1003", forms::dialogUnits(8, 170, 272, 47)};
    forms::CheckBox coverBox{this, "C1001", forms::dialogUnits(16, 184, 77, 12)};
    forms::Label coverSourceLabel{this, "C1007", forms::dialogUnits(101, 184, 51, 12)};
    forms::ComboBox coverSourceList{this, "C1002", forms::dialogUnits(159, 184, 113, 12)};
    forms::Label coverLabel{this, "C1008", forms::dialogUnits(16, 200, 50, 12)};
    forms::ComboBox coverList{this, "C1006", forms::dialogUnits(109, 200, 163, 12)};
    // The first-page section.
    forms::Frame firstPageGroup{this, "C1009", forms::dialogUnits(8, 221, 272, 31)};
    forms::CheckBox otherSourceBox{this, "C1004", forms::dialogUnits(16, 235, 77, 12)};
    forms::Label firstSourceLabel{this, "C1010", forms::dialogUnits(102, 235, 50, 12)};
    forms::ComboBox firstSourceList{this, "C1005", forms::dialogUnits(159, 235, 113, 12)};
    // The buttons.
    forms::CommandButton screenButton{this, "C1013", forms::dialogUnits(127, 257, 48, 14)};
    forms::CommandButton okButton{this, "C1", forms::dialogUnits(180, 257, 48, 14)};
    forms::CommandButton cancelButton{this, "C2", forms::dialogUnits(232, 257, 48, 14)};
    // Reloads the paper sources when the chosen printer changed.
    forms::Timer sourceTimer{this, "Timer1000"};

protected:
    void Form_Load() override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;

private:
    void loadTexts();
    void fillPrinters();
    void printerChosen();
    bool loadPaperSources();
    void layoutSections();
    void updateEnabling();
    void paintCollate(gfx::Canvas& canvas);
    void showProperties();
    void ok();
    void close(int result);
    void takeChoices();

    PrintDialogData& data_;
    std::optional<print::PrinterCapabilities> chosen_; // the answers of the printer chosen
    std::string sourcesDevice_;
    std::vector<int> sourceCodes_;
    bool initialising_ = false;
};

// True when every character is a digit, "-" or ","; "" passes.
bool pageRangeCharactersValid(const std::string& text);

} // namespace dumpel
