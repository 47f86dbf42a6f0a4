// The print server's module state and shared routines: the one document
// state of the process (PrevoraDocState), the preview control that all
// PrevoraCls instances build on, the two saved attribute sets, the
// printer's unprintable areas, the mapping of the control's error codes,
// temporary file names, roman page numbers and the error box.
//
// One document per process: every instance shares the state below;
// ResetDocState runs at each construction and leaves DocOpen,
// LoadingDocument, SavingDocument, the error-log limit and the attribute
// sets as they are.
#pragma once

#include "printserver/PrevoraTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lang {
class YQ4AllgemCls;
}
namespace forms {
class Form;
}

namespace preview {
class PreviewControl;
}

namespace prevora {

class PrevoraCls;

struct PrevoraDocStateT {
    bool DocOpen = false;
    PREVORA_PAGETYPE PageType = TYPE_NORMAL;
    PREVORA_PAGETYPE NewPageType = TYPE_NORMAL;
    bool LayoutDirty = false;
    std::int32_t KopfHoeheDruckKopf = 0;
    std::int32_t FirstPageNumber = 1;
    bool Abgebrochen = false;
    bool UnloadAfterEndDoc = false;
    bool PreviewShown = false;
    std::string WantedDevice;
    std::int32_t TOCFirstPage = -1;
    bool LoadingDocument = false;
    bool SavingDocument = false;
    std::int32_t PrintDlgFlags = 0;
    std::int32_t PrintDlgFlagsEx = 0;
    std::int32_t InvisibleElements = OPTION_SEITE_EINRICHTEN | OPTION_DRUCKER_EINRICHTEN | OPTION_DOKUMENTSTRUKTUR;
    std::string Druckkopfname;
    std::string Druckkopfdatei;
    // Texts of the printing-in-progress window; empty keeps the control's.
    std::string AbortCaption, AbortTextPage, AbortTextDevice, AbortTextButton;
    PREVORA_FUSSZEILE FussZeile = PP_STANDARD_FUSS;
    std::string Projekt, UsDaZe, Program, Ver;
    // The job name; while it is this reset value, StartDoc names the job
    // after the document's title.
    static constexpr const char* kStandardDocName = "YQ4 Dokument";
    std::string DocName = kStandardDocName;
    // The ten header variables: placeholder and value; empty until SetKopfVars.
    std::vector<std::array<std::string, 2>> KopfVars;
    bool KopfVarsSet = false;
    // The temporary logo copies made at the start of the document: the only
    // files its end deletes (a value changed later may name a real logo).
    std::vector<std::string> LogoCopies;
    // The header drawing of the document (a drawing buffer) and whether none is loaded.
    std::vector<std::uint8_t> KopfDaten;
    bool KopfFehlt = true;
    std::vector<std::string> Deckblaetter;
    bool DeckblaetterChanged = false;
    std::string StdFont;
    PREVORA_TEXTTYPE FirstHeadingType = TT_NONE;
    bool TOCShowPageNums = true;
    bool TOCPageNumsRightAlign = true;
    PREVORA_TOCDOTLINE TOCDotLineType = DL_DOT;
    // Print settings of the client (InitStdSettings).
    bool PrintWaterMark = false;
    std::string WaterMarkText, WaterMarkPicture, WaterMarkTempFile;
    std::string ExportPath, EnableHelp = "False", ArchivPath;
    bool ShadeLegend = false, ShadeFooter = false;
    std::int32_t LegendShadeColor = 0, FooterShadeColor = 0;
    // The sheet width in 1/10 mm, measured at StartDoc.
    double PhysPageWidth = 0;
    // The remembered print choice (0 none, 1 selection, 2 page range).
    std::int32_t LastPrintKind = 0;
    std::string LastPrintPages;
    bool PrintPostponed = false;
    // The preview's ticked pages (index 0 is page 1); empty while a document is built.
    std::vector<bool> SelectedPages;
    // Printer mode with a first page from another bin.
    bool FirstPageBinPending = false;
    std::int16_t NormalPaperBin = 0;
    // The control's paper before a document on a user-defined sheet: the
    // next document without one goes back to it.
    std::int16_t PaperBeforeUserSheet = 9;
};

// The document state of this process.
PrevoraDocStateT& PrevoraDocState();

// The preview control of the process (made at first use).
preview::PreviewControl& PreviewCtl();

// The error-log limit in bytes (100000 until set).
std::int32_t& MaxErrorLogSize();

// Sets every field of the document state to its reset value, keeping
// DocOpen, LoadingDocument and SavingDocument.
void ResetDocState();

// A saved set of the control's drawing attributes.
struct AttributeSet {
    std::string fontName;
    std::string fontSize; // kept as its text
    bool bold = false, italic = false, underline = false;
    std::int32_t textColor = 0;
    std::int32_t penStyle = 0, penWidth = 0, penColor = 0, brushStyle = 0, brushColor = 0;
    std::int32_t indentLeft = 0, indentRight = 0, indentFirst = 0;
    std::int16_t textAngle = 0;
    std::int32_t currentX = 0;
};
// Slots 1 (the client's) and 2 (the page handlers'); other numbers do nothing.
void SaveAttributeSet(std::int32_t slot);
void RestoreAttributeSet(std::int32_t slot);

// The unprintable margins and measures of the preview control's printer in
// 1/10 mm (unit 1) or printer pixels at the control's resolution (other
// units) for orientation 1 portrait or 2 landscape; only the outputs given
// are filled.
struct PrinterAreas {
    std::int32_t* left = nullptr;
    std::int32_t* right = nullptr;
    std::int32_t* top = nullptr;
    std::int32_t* bottom = nullptr;
    std::int32_t* printableWidth = nullptr;
    std::int32_t* printableHeight = nullptr;
    std::int32_t* paperWidth = nullptr;
    std::int32_t* paperHeight = nullptr;
};
void GetPrinterAreas(const PrinterAreas& out, std::int32_t unit, std::int32_t orientation);

// Maps the control's error code after starting a document onto a report on
// who (3 printer not available, 4 not responding, 6 already printing,
// 7 device incapable, other non-zero unknown; 5 raises PrintingCanceled).
void ManageVSPrinterErrors(PrevoraCls& who, std::int32_t controlError);

// A new empty file with a unique name in the print server's own temporary
// folder (owner-only, made once per process): the prefix's first three
// characters (empty: "PDF", also in the caller's variable), random
// characters and ".TMP", or the given extension in its place. The file is
// created exclusively; the caller removes it. nullopt when no name can be had.
std::optional<std::string> MakeTempFileName(std::string& prefix, std::string& extension);
// The print server's temporary folder (created at first use, mode 0700,
// removed with what is left in it when the program ends).
std::string PrevoraTempFolder();

// Roman numerals in capitals; 0 or less gives "".
std::string NumberToRoman(std::int16_t number);

// The print server's general-routines object, one per process. Its help
// folder and name are the host program's, handed over at the host's start;
// before that F1 says that the help is not installed.
lang::YQ4AllgemCls& PrevoraAllgem();
// F1 of the print server's windows: the window's context help.
void PrevoraContextHelp(forms::Form& window);

// The server's error box titled "Prevora-Error".
void ShowErrorBox(std::int32_t number, const std::string& description, const std::string& source);

// The text of the error box (for ShowErrorBox and its tests).
std::string ErrorBoxText(std::int32_t number, const std::string& description, const std::string& source);

} // namespace prevora
