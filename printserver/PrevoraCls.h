// PrevoraCls: the print server's automation class. Every print routine
// builds its document through it page by page, in tenths of a millimetre
// relative to a page region (header, legend, body, footer), then the
// document is previewed, printed, saved as .ZDD or written as PDF.
//
// One document per process: all instances share the document state and the
// preview control (PrevoraBas.h). Constructing an instance (create) resets
// that state (DocOpen stays) and makes it CurrentPrevora, on which the page
// events are raised whichever instance started the document; CurrentPrevora
// keeps the instance alive until a newer one takes its place or Quit.
//
// Values go into the preview control multiplied by 5.67 (twips) and come
// out divided by 5.67; whole-number results round halves to even.
//
// Errors: a bad value or a failed step is reported through RaiseError: the
// error log line first, then the Error event with one PREVORA_ERRORS code;
// the member goes on (layout reports) or keeps the old value (setters).
// Run-time failures of StartDoc and DoPageLayout show the error box.
#pragma once

#include "printserver/PrevoraEvents.h"
#include "printserver/PrevoraTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class Metafile;
}
namespace forms {
class PrintSettingsBag;
}
namespace base {
class Variant;
}

namespace prevora {

// The print dialog the server shows (ShowPrintDialog of the print-dialog
// library by default): cover-sheet names, printer name, page-range text and
// the 44-byte settings record, all in and out; returns 1 OK, 2 cancelled,
// 5 screen, a negative value when the arguments were refused.
struct PrintDialogRecord;
using PrintDialogFn = std::function<std::int32_t(const std::vector<std::string>* coverNames, std::string& printer,
                                                 std::string& pageRange, PrintDialogRecord& settings)>;

// PrintDialogSettings as the print dialog reads and writes it (44 bytes).
struct PrintDialogRecord {
    std::int16_t paperSize = 0, orientation = 0, paperBin = 0, copies = 0, duplex = 0, printQuality = 0;
    std::int16_t fromPage = 0, toPage = 0, coverBin = 0, coverIndex = 0, firstPageBin = 0;
    std::int16_t collate = 0, scale = 0, colorMode = 0, trueTypeOption = 0, pad = 0;
    std::int32_t optionFlags = 0, printDlgFlags = 0, fieldMask = 0;
};

// Replaces the print dialog (nullptr: back to the print-dialog library's).
void SetPrintDialog(PrintDialogFn dialog);

class PrevoraCls : public std::enable_shared_from_this<PrevoraCls> {
public:
    // Class_Initialize: a new instance, which becomes CurrentPrevora.
    static std::shared_ptr<PrevoraCls> create();
    ~PrevoraCls();
    PrevoraCls(const PrevoraCls&) = delete;
    PrevoraCls& operator=(const PrevoraCls&) = delete;

    // The observers of this instance's events, in subscription order.
    void subscribe(PrevoraEvents* events);
    void unsubscribe(PrevoraEvents* events);

    // ---- Document and pages
    // False when no document was started (dialog cancelled, no control).
    // Vorschau becomes PREV_MODE_BILDSCHIRM when the user chose the screen.
    bool StartDoc(PREVORA_PREVIEWMODE& Vorschau, std::int16_t NrErsteSeite = 1, const std::string& Titel = "",
                  const std::string& Ausrichtung = "H", PREVORA_PAGETYPE PageType = TYPE_NORMAL);
    void EndDoc();
    void Quit();
    void Reset(bool UnloadPrevora = false);
    void NewPage(PREVORA_PAGETYPE PageType = TYPE_NORMAL, bool ForcePageLayout = false);
    void NewColumn();
    // A (1 To 10, 1 To 2) array as ten rows of placeholder and value.
    void SetKopfVars(const std::vector<std::array<std::string, 2>>& vNewArray);
    // ---- Table of contents, index and page moves
    // Appends the contents: the headings of the pages before it (their
    // outline tags), indented by level from FirstHeadingType on, with
    // leaders and page numbers as the TOC options say. Its own heading
    // carries an outline tag of TextType (none for TT_NONE). 1 built, 0
    // without an open document.
    std::int32_t BuildTOC(PREVORA_TEXTTYPE TextType = TT_NONE, const std::string& StructureText = "Inhalt");
    // Appends an index in two columns of the words of WordListFile (one a
    // line, sorted, each once) with the pages before the index that hold
    // them, "4-6" for runs of three and more. 1 built, 0 without an open
    // document or cancelled, -1 when the file does not exist (no page).
    std::int32_t BuildIndex(const std::string& WordListFile, PREVORA_TEXTTYPE TextType = TT_NONE,
                            const std::string& StructureText = "Index");
    // After EndDoc: the contents pages to the front. 1 done; 0 while the
    // document is open, without contents or after a cancel.
    std::int32_t MoveTOCToFront();
    // After EndDoc and not cancelled: pages FirstPage..LastPage (clipped to
    // the document) to the front or the end; 1 (Integer), else Empty.
    base::Variant MovePages(std::int32_t FirstPage, std::int32_t LastPage, bool ToFront = true);
    // The cover-sheet names the print dialog offers.
    void GetDeckblätter(std::vector<std::string>& Deckblätter) const;
    void SetDeckblätter(const std::vector<std::string>& vNewBlätter);
    PREVORA_TEXTTYPE FirstHeadingType() const;
    void setFirstHeadingType(PREVORA_TEXTTYPE v);
    bool TOCShowPageNums() const;
    void setTOCShowPageNums(bool v);
    bool TOCPageNumsRightAlign() const;
    void setTOCPageNumsRightAlign(bool v);
    PREVORA_TOCDOTLINE TOCDotLineType() const;
    void setTOCDotLineType(PREVORA_TOCDOTLINE v);

    // Shows the preview (there is no preview window in this build: it marks
    // the preview shown).
    void Show(bool bModal = false);

    // ---- Text output and measurement
    void text(std::int32_t posX, const std::string& text, PREVORA_AUSRICHTUNG Ausrichtung = AUSRICHTUNG_links,
              bool FlagLF = false, std::int32_t BackGround = -1, PREVORA_TEXTTYPE TextType = TT_NONE,
              const std::string& StructureText = "");
    void Paragraph(const std::string& text, std::int32_t posX = 0);
    // Rich text (RTF; other text as plain text in the current font) from
    // posX of the left margin (no column offset), wrapped between the
    // indents and the right margin, breaking the page where it does not
    // fit; the current y moves below it. A text the RTF reader refuses is
    // reported and printed as plain text.
    void TextRTF(std::int32_t posX, const std::string& text);
    // Width and height (1/10 mm) of the text laid out as by TextRTF; 0
    // without an open document.
    double TextRTFWidth(const std::string& text);
    double TextRTFHeight(const std::string& text);
    std::string CutTxt(std::string text, std::int32_t MaxLength);
    double TextWidth(const std::string& text);
    double TextHeight(const std::string& text);
    double ParagraphHeight(const std::string& text);
    double ParagraphWidth(const std::string& text);
    void Korrektur(std::int32_t posX, const std::string& TextOriginal, const std::string& TextKorrektur,
                   PREVORA_AUSRICHTUNG Ausrichtung = AUSRICHTUNG_links, std::int32_t KorrekturFarbe = 255,
                   bool SkipIfEqual = true);
    void lf(double lAnzahl = 1.0);
    void VAbst(std::int32_t lValue);
    void SetCurrentY(std::int32_t NewYPos, PREVORA_DRUCKBEREICH Bereich = DRUCK_BEREICH_NORMAL);
    void SetCurrentX(std::int32_t NewXPos);
    bool PruefeUmbruch(std::int32_t Rest);
    std::int32_t CurrentY(PREVORA_DRUCKBEREICH Bereich = DRUCK_BEREICH_NORMAL) const;
    std::int32_t CurrentX() const;
    std::int32_t IndentLeft() const;
    void setIndentLeft(std::int32_t v);
    std::int32_t IndentRight() const;
    void setIndentRight(std::int32_t v);
    std::int32_t IndentFirst() const;
    void setIndentFirst(std::int32_t v);
    std::int32_t FontSize() const;
    std::int16_t TextAngle() const;
    void setTextAngle(std::int16_t v);
    std::int32_t TextAlign() const;
    void setTextAlign(std::int32_t v);

    // ---- Drawing and attributes
    void DrawLine(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                  PREVORA_DRUCKBEREICH Bereich = DRUCK_BEREICH_NORMAL);
    void DrawRectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                       PREVORA_DRUCKBEREICH Bereich = DRUCK_BEREICH_NORMAL);
    void DrawEllipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, double Start = 0,
                     double Ende = 0, PREVORA_DRUCKBEREICH Bereich = DRUCK_BEREICH_NORMAL);
    void DrawPicture(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, const std::string& Bild,
                     PREVORA_DRUCKBEREICH Bereich = DRUCK_BEREICH_NORMAL, std::int32_t Align = Stretch);
    // Does nothing.
    void DrawPictureEx(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, const std::string& Bild,
                       PREVORA_DRUCKBEREICH Bereich = DRUCK_BEREICH_NORMAL, PREVORA_PIC_ALIGN Align = Stretch);
    void DrawPolygon(const std::vector<PREVORA_POINT>& PointArray, PREVORA_DRUCKBEREICH Bereich = DRUCK_BEREICH_NORMAL);
    void DrawPolyline(const std::vector<PREVORA_POINT>& PointArray,
                      PREVORA_DRUCKBEREICH Bereich = DRUCK_BEREICH_NORMAL);
    void HStrich(std::int32_t Dicke = 1, std::int32_t Abst = 0, std::int32_t Links = 0, std::int32_t Rechts = 0,
                 PREVORA_DRUCKBEREICH Bereich = DRUCK_BEREICH_NORMAL);
    // Plays the metafile into the region's rectangle; X1..Y2 receive the page
    // coordinates in twips. Non-zero when played.
    std::int32_t PlayEnhancedMetaFile(const gfx::Metafile& hEmf, std::int32_t& X1, std::int32_t& Y1,
                                      std::int32_t& X2, std::int32_t& Y2,
                                      PREVORA_DRUCKBEREICH Bereich = DRUCK_BEREICH_NORMAL);
    void IntersectNettoDruckbereich();
    // The form FormularName of the header library FormularDatei, its
    // placeholders (column 0) replaced by the values (column 1), over the
    // region: the body exactly; from the header (or the legend) down to
    // 3 mm above the footer's end. A missing file or empty name, a form
    // that cannot be read or whose drawing is refused is reported; a
    // library that cannot be opened is reported by the reader and draws
    // nothing.
    void DrawFormular(const std::string& FormularDatei, const std::string& FormularName,
                      const std::vector<std::array<std::string, 2>>& VarArray,
                      PREVORA_DRUCKBEREICH Bereich = DRUCK_BEREICH_NORMAL);
    // A sketch (drawing bytes) at the current position between X1 and X2 of
    // the body (1/10 mm), scaled down to that width and MaxHoehe (-1: the
    // body height), on a new page when it does not fit; the current y moves
    // below it (and one line further with LFAfter). The drawing's units
    // count as the control's device pixels.
    void DrawSkizze(std::int32_t X1, std::int32_t X2, const std::vector<std::uint8_t>& Data,
                    std::int32_t MaxHoehe = -1, bool LFAfter = true, double ScaleBy = 1.0);
    void Font(std::optional<std::string> Name = {}, std::optional<double> Size = {}, std::optional<bool> Bold = {},
              std::optional<bool> Underl = {}, std::optional<bool> Italic = {}, std::optional<bool> StrikeThru = {});
    void Style(std::optional<PREVORA_BrushStyles> Fuellung = {}, std::optional<PREVORA_PenStyles> Umriss = {},
               std::optional<std::int32_t> Dicke = {});
    void Color(std::optional<std::int32_t> PenColor = {}, std::optional<std::int32_t> BrushColor = {},
               std::optional<std::int32_t> TextColor = {});
    void SaveAttributes();
    void RestoreAttributes();
    // The current page's device context (a platform/gfx canvas handle); 0
    // without an open document.
    std::int32_t hdc() const;
    std::int16_t Dpi() const;
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;

    // ---- Printing, saving, services
    void PrintDoc(bool PrintAll = false, const std::string& PrintFromTo = "", bool PrintSelection = false,
                  PREVORA_PRINTDOCFLAGS Flag = PF_VERWENDE_PARAMETER);
    void AddToErrorLog(std::int32_t ErrorNumber = -1, const std::string& Modul = "", const std::string& Description = "");
    void BringToTop(bool TopMost = false);
    // The names of all headers of the library DateiName into Koepfe; their
    // number, 0 with Koepfe untouched for none, -1 when the library cannot
    // be opened or listed.
    std::int32_t GetAllDruckKoepfe(const std::string& DateiName, std::vector<std::string>& Koepfe);
    // Reads the client's print settings (font, centring, watermark, export
    // and archive folders, shading); a missing key gives its default.
    void InitStdSettings(const forms::PrintSettingsBag& Settings);
    void LoadDocument(const std::string& FileName, bool Append = false, std::string PreviewTitle = "",
                      bool PreviewVisible = true);
    void SaveDocument(const std::string& FileName, PREVORA_DOCTYPE DocType = DOCTYPE_ZDD);
    std::string GenTempFileName(std::string Prefix = "TMP");
    std::int32_t GetUnprintableAreas(std::int32_t* UnprintableLeft, std::int32_t* UnprintableRight,
                                     std::int32_t* UnprintableTop, std::int32_t* UnprintableBottom,
                                     std::int32_t Orientation = 1);
    std::int32_t UserMethod() { return 0; }
    // A new, empty property bag for any index; setting one does nothing.
    forms::PrintSettingsBag UserProperty(std::int32_t Index) const;
    void setUserProperty(std::int32_t Index, const forms::PrintSettingsBag& bag);
    // Returns an empty Variant and fills nothing.
    base::Variant GetPictureInfos(const std::string& Bild);

    // ---- Properties
    std::int32_t MinDruckBreite() const { return MinDruckBreite_; }
    void setMinDruckBreite(std::int32_t v);
    std::int32_t PageCount() const;
    std::int32_t NettoDruckBreite() const;
    std::int32_t NettoDruckHöhe() const;
    std::int32_t LinkerRand() const { return LinkerRand_; }
    void setLinkerRand(std::int32_t v);
    std::int32_t RechterRand() const { return RechterRand_; }
    void setRechterRand(std::int32_t v);
    std::int32_t ObererRand() const { return ObererRand_; }
    void setObererRand(std::int32_t v);
    std::int32_t KopfHöhe() const { return KopfHoehe_; }
    void setKopfHöhe(std::int32_t v);
    std::int32_t LegendenHöhe() const { return LegendenHoehe_; }
    void setLegendenHöhe(std::int32_t v);
    std::int32_t FussHöhe() const { return FussHoehe_; }
    void setFussHöhe(std::int32_t v);
    std::int32_t AbstandNettoBereich() const { return AbstandNettoBereich_; }
    void setAbstandNettoBereich(std::int32_t v);
    PREVORA_MARGINMODE MarginMode() const { return MarginMode_; }
    void setMarginMode(std::int32_t v);
    std::int32_t InvisibleElements() const;
    void setInvisibleElements(std::int32_t v);
    void setPrintDlgFlags(std::int32_t v);
    void setPrintDlgFlagsEx(std::int32_t v);
    double PageWidth() const;
    double PageHeight() const;
    std::int16_t PaperSize() const;
    void setPaperSize(std::int16_t v) { PaperSize_ = v; }
    // A user-defined sheet of width x height tenths of a millimetre for the
    // next StartDoc (paper number 256). False, nothing kept, outside the
    // platform's bounds (print::userPaper).
    bool setUserPaperSize(std::int32_t width, std::int32_t height);
    std::string Druckkopfname() const;
    void setDruckkopfname(const std::string& v);
    std::string Druckkopfdatei() const;
    void setDruckkopfdatei(const std::string& v);
    // Texts of the printing-in-progress window, handed to it when the
    // preview window loads (an empty one keeps the window's own).
    std::string AbortCaption() const;
    void setAbortCaption(const std::string& v);
    std::string AbortTextPage() const;
    void setAbortTextPage(const std::string& v);
    std::string AbortTextDevice() const;
    void setAbortTextDevice(const std::string& v);
    std::string AbortTextButton() const;
    void setAbortTextButton(const std::string& v);
    PREVORA_FUSSZEILE FußZeile() const;
    void setFußZeile(PREVORA_FUSSZEILE v);
    std::string Projekt() const;
    void setProjekt(const std::string& v);
    std::string UsDaZe() const;
    void setUsDaZe(const std::string& v);
    std::string Program() const;
    void setProgram(const std::string& v);
    std::string Ver() const;
    void setVer(const std::string& v);
    bool Abgebrochen() const;
    std::string KopfVar(std::int32_t Index);
    void setKopfVar(std::int32_t Index, const std::string& v);
    std::string Device() const;
    void setDevice(const std::string& v);
    std::int32_t Orientation() const;
    std::string DocName() const;
    void setDocName(const std::string& v);
    bool Visible() const;
    void setVisible(bool v);
    PREVORA_PAGETYPE NewPageType() const;
    void setNewPageType(PREVORA_PAGETYPE v);
    std::int16_t Columns() const;
    void setColumns(std::int16_t v);
    std::int16_t ColumnSpacing() const;
    void setColumnSpacing(std::int16_t v);
    std::int16_t CurrentColumn() const;
    void setCurrentColumn(std::int16_t v);
    std::int32_t ColumnWidth() const;
    bool CenterPrinting() const { return CenterPrinting_; }
    void setCenterPrinting(bool v) { CenterPrinting_ = v; }

    // ---- Friend raisers (the preview side calls them on CurrentPrevora)
    // Writes the log line, then raises Error with code.
    void RaiseError(PREVORA_ERRORS code, const std::string& source, const std::string& description);
    void RaisePreviewClosed();
    // The page type goes by reference: a type a handler assigns is the page's.
    void RaiseEndPage(PREVORA_PAGETYPE& PageType);
    void RaiseNewPage(PREVORA_PAGETYPE& PageType);
    // Returns the client's Result.
    std::int32_t RaisePageSettingsChanged(std::int32_t Action);
    void RaisePrintingCanceled();
    void RaiseAfterPrintDocumentCanceled();

    // The conversions of region coordinates (1/10 mm) to page twips and back.
    void BereichToPage(std::int32_t& X1, std::int32_t& Y1, std::int32_t& X2, std::int32_t& Y2,
                       PREVORA_DRUCKBEREICH Bereich) const;
    // x, y1, y2 already divided by 5.67.
    void PageToBereich(double& x, double& y1, double& y2, PREVORA_DRUCKBEREICH Bereich) const;
    // Places the regions of the pages that follow (reports margins in the
    // unprintable area and goes on).
    void DoPageLayout(PREVORA_PAGETYPE PageType);

private:
    PrevoraCls();
    // Runs one event on every observer; an error escaping a handler is
    // logged and raised once as Error.
    void raise(const char* event, const std::function<void(PrevoraEvents&)>& call);
    bool setMargin(std::int32_t& field, std::int32_t v, const char* name);
    double regionOrigin(PREVORA_DRUCKBEREICH Bereich) const;
    std::int32_t columnOffsetX(std::int32_t x) const;
    // The width (twips) rich text gets from the current x on.
    double rtfAreaWidth() const;
    // A contents entry's leader and page number after a heading ending at
    // headingEnd (1/10 mm from the left margin).
    void DrawTOCLeader(double headingEnd, const std::string& number);
    void PrintTOCPageNumber(double headingEnd, const std::string& number);
    // One index word with the pages up to lastIndexed that hold it.
    void AddIndexEntry(const std::string& word, std::int32_t lastIndexed);
    void movePages(std::int32_t first, std::int32_t last, bool toFront);

    std::vector<PrevoraEvents*> observers_;
    std::int32_t MinDruckBreite_ = 1800;
    std::int32_t LinkerRand_ = 200;
    std::int32_t RechterRand_ = 100;
    std::int32_t ObererRand_ = 100;
    std::int32_t KopfHoehe_ = 200;
    std::int32_t LegendenHoehe_ = 100;
    std::int32_t FussHoehe_ = 80;
    std::int32_t AbstandNettoBereich_ = 50;
    std::int16_t PaperSize_ = -1;
    std::int32_t UserPaperWidth_ = 0, UserPaperHeight_ = 0;
    bool CenterPrinting_ = false;
    PREVORA_MARGINMODE MarginMode_ = SET_MINDRUCKBEREICH;
    std::string LastIndexWord_, LastIndexLetter_;
};

// Ascending page numbers as an index lists them: runs of three or more as
// "first-last", others one by one, joined by ", " (1,2,3,5,7,8: "1-3, 5, 7, 8").
std::string CompressPageList(const std::vector<std::int32_t>& pages);

// The most recently constructed instance; nullptr after Quit.
std::shared_ptr<PrevoraCls> CurrentPrevora();
// Drops CurrentPrevora (the preview window's end): no event reaches a
// client until a new instance is constructed.
void ForgetCurrentPrevora();

// The preview's print command: runs the print dialog for the preview
// (mode PREV_MODE_BILDSCHIRM) or before a document is built for the printer
// (PREV_MODE_DRUCKER), applies the choice and prints. Returns the dialog's
// result (1 print, 2 cancelled, 5 screen, negative refused, 0 error).
std::int32_t PrintDocument(std::int32_t previewMode);
// Prints a page-range text, the first page from firstPageBin when asked.
// A text the page-list syntax refuses prints nothing and is reported as
// ERROR_UNKNOWN.
void PrintPageList(const std::string& range, bool firstPageOtherBin, std::int16_t firstPageBin);

} // namespace prevora
