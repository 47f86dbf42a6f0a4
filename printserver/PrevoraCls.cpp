// PrevoraCls: document, page layout, regions, text and drawing output on
// the process's preview control, and the events raised to observers.
#include "printserver/PrevoraCls.h"

#include "platform/base/Strings.h"
#include "platform/base/Error.h"
#include "platform/base/Variant.h"
#include "platform/forms/PrintSettingsBag.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Metafile.h"
#include "platform/preview/Pdf.h"
#include "platform/preview/PreviewControl.h"
#include "platform/preview/Zdd.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraErrorLog.h"
#include "printserver/PrevoraPages.h"
#include "printserver/PrevoraFrm.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace prevora {
namespace {

// The factor between the callers' units and the control's twips: multiply on the way in, divide on
// the way out. An inch has 1440 twips and 254 tenths of a millimetre, and 1440 / 254 is about
// 5.67, so a position of 100 becomes 567 twips.
constexpr double kTwips = 5.67;

// Rounds to the nearest integer instead of truncating. In the default rounding mode a half goes to
// the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
std::int32_t round32(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

std::weak_ptr<PrevoraCls>& currentWeak()
{
    // Does not own the instance, so a lookup through it gives null once the last shared owner has
    // gone.
    static std::weak_ptr<PrevoraCls> w;
    return w;
}
// The counted reference that keeps CurrentPrevora alive.
std::shared_ptr<PrevoraCls>& currentStrong()
{
    static std::shared_ptr<PrevoraCls> s;
    return s;
}

preview::PreviewControl& ctl() { return PreviewCtl(); }

// The page handlers of the preview control (PrevoraPages.h); the ticked
// pages of the preview are cleared while a document is built.
class PageHandlers final : public preview::PreviewListener {
public:
    void onNewPage() override { PagesNewPage(); }
    void onEndPage() override { PagesEndPage(); }
    void onEndDoc() override
    {
        // The page handler runs first; the ticks are then sized from the final page count, one
        // unticked flag per page.
        PagesEndDoc();
        PrevoraDocStateT& s = PrevoraDocState();
        s.SelectedPages.assign(static_cast<std::size_t>(ctl().pageCount()), false);
    }
    void onStartDoc() override
    {
        PrevoraDocState().SelectedPages.clear();
        PagesStartDoc();
    }
};

// A function-local static, so the address handed to setListener stays valid from one document and
// one PrevoraCls instance to the next.
PageHandlers& pageHandlers()
{
    static PageHandlers h;
    return h;
}

} // namespace

// Null before the first create, after ForgetCurrentPrevora, and after the current instance has
// quit. Callers have to test the result.
std::shared_ptr<PrevoraCls> CurrentPrevora() { return currentWeak().lock(); }

// The caption the client gave the preview (StartDoc's Titel).
static std::string& windowTitle()
{
    // Lives as long as the process. StartDoc replaces it only when it gets a title, so a document
    // without one leaves the earlier caption in force.
    static std::string title;
    return title;
}

// Loads the preview window when needed and shows it (modeless unless modal).
static void showPreviewWindow(bool modal)
{
    // The caption is put on at each showing, because the window may have been loaded after
    // StartDoc stored the title.
    PrevoraFrm& w = PrevoraWindow();
    if (!windowTitle().empty())
        w.setCaption(windowTitle());
    // The preview always opens maximised.
    w.setWindowState(forms::vbMaximized);
    w.Show(modal ? forms::vbModal : forms::vbModeless);
    w.UpdatePage_N_of_X();
}

void ForgetCurrentPrevora()
{
    // The strong reference goes last: it may release the instance.
    currentWeak().reset();
    // Moving into a local empties the static pointer first, and the release happens when the
    // function ends. Code that runs during that release finds no current instance any more.
    std::shared_ptr<PrevoraCls> keep = std::move(currentStrong());
}

// Makes the new instance the current one. The strong reference keeps it alive even if the caller
// drops the returned pointer; Quit or ForgetCurrentPrevora ends that. A previous instance loses
// its strong reference here and lives on only through other owners.
std::shared_ptr<PrevoraCls> PrevoraCls::create()
{
    std::shared_ptr<PrevoraCls> p(new PrevoraCls());
    currentStrong() = p;
    currentWeak() = p;
    return p;
}

// The document state lives outside the object, shared by the whole process, so constructing an
// instance resets it for everybody. The default font is set after the reset, which therefore
// cannot overwrite it.
PrevoraCls::PrevoraCls()
{
    ResetDocState();
    PrevoraDocState().StdFont = "Arial";
    ctl().setListener(&pageHandlers());
}

PrevoraCls::~PrevoraCls() = default;

// Null and an observer already in the list are ignored, so nobody is called twice for one event.
// The list holds plain pointers and owns nothing: an observer has to unsubscribe before it is
// destroyed.
void PrevoraCls::subscribe(PrevoraEvents* events)
{
    if (events && std::find(observers_.begin(), observers_.end(), events) == observers_.end())
        observers_.push_back(events);
}

void PrevoraCls::unsubscribe(PrevoraEvents* events)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), events), observers_.end());
}

// Common path of the events: calls the observers in the order they subscribed. The try block sits
// inside the loop, so one failing handler does not keep the event from the observers after it.
void PrevoraCls::raise(const char* event, const std::function<void(PrevoraEvents&)>& call)
{
    // Working on a copy keeps the loop valid when a handler changes the list. An observer removed
    // midway still gets this event, and one added midway gets the next.
    const auto observers = observers_; // a handler may unsubscribe
    for (PrevoraEvents* o : observers) {
        try {
            call(*o);
        } catch (const std::exception& e) {
            // The event's caller goes on: the page or call completes.
            const std::string source = std::string("Event ") + event;
            // A failure inside an Error handler is only logged. Sending it through RaiseError
            // would raise Error again, call the same failing handler and never end.
            if (std::string(event) == "Error") {
                AddToErrorLog(ERROR_UNKNOWN, source, e.what());
            } else {
                // For the other events the failure is logged and also passed to the observers as
                // an Error event of its own.
                RaiseError(ERROR_UNKNOWN, source, e.what());
            }
        }
    }
}

void PrevoraCls::RaiseError(PREVORA_ERRORS code, const std::string& source, const std::string& description)
{
    // Logged before the event goes out, so the entry exists whatever the observers do, and also
    // when nobody has subscribed.
    AddToErrorLog(code, source, description);
    raise("Error", [code](PrevoraEvents& o) {
        // A fresh copy for each observer, so a handler that changes its argument does not alter
        // the code the next one sees.
        PREVORA_ERRORS c = code;
        o.Error(c);
    });
}

void PrevoraCls::RaisePreviewClosed() { raise("PreviewClosed", [](PrevoraEvents& o) { o.PreviewClosed(); }); }

// PageType is the caller's own variable, handed on by reference. A value that one observer writes
// into it is what the following observers and the caller go on with.
void PrevoraCls::RaiseEndPage(PREVORA_PAGETYPE& PageType)
{
    raise("EndPage", [&PageType](PrevoraEvents& o) { o.EndPage(PageType); });
}

void PrevoraCls::RaiseNewPage(PREVORA_PAGETYPE& PageType)
{
    raise("NewPage", [&PageType](PrevoraEvents& o) { o.NewPage(PageType); });
}

std::int32_t PrevoraCls::RaisePageSettingsChanged(std::int32_t Action)
{
    // One result shared by the observers: the last one to write it wins, and 0 comes back when
    // nobody does. The action, by contrast, is copied afresh for each.
    std::int32_t result = 0;
    raise("PageSettingsChanged", [&](PrevoraEvents& o) {
        std::int32_t a = Action;
        o.PageSettingsChanged(a, result);
    });
    return result;
}

void PrevoraCls::RaisePrintingCanceled() { raise("PrintingCanceled", [](PrevoraEvents& o) { o.PrintingCanceled(); }); }

void PrevoraCls::RaiseAfterPrintDocumentCanceled()
{
    raise("AfterPrintDocumentCanceled", [](PrevoraEvents& o) { o.AfterPrintDocumentCanceled(); });
}

// ---------------------------------------------------------------- document

bool PrevoraCls::StartDoc(PREVORA_PREVIEWMODE& Vorschau, std::int16_t NrErsteSeite, const std::string& Titel,
                          const std::string& Ausrichtung, PREVORA_PAGETYPE PageType)
{
    // The order of the steps matters: device, orientation, print dialog and paper come first
    // because they decide the page size, then the sheet is measured, then the margins are computed
    // from it, and the control's startDoc comes last. A false return means that no document was
    // started.
    PrevoraDocStateT& s = PrevoraDocState();
    try {
        s.FirstPageNumber = NrErsteSeite;
        preview::PreviewControl& c = ctl();
        c.setListener(&pageHandlers());
        // Set before the document really exists, so the ways out below have to correct it: a
        // cancelled dialog sets it back, and the error path asks the control.
        s.DocOpen = true;
        // Clearing Abgebrochen also makes LoadDocument usable again, which returns at once while
        // that flag is set.
        s.LoadingDocument = s.SavingDocument = s.Abgebrochen = false;
        s.PageType = s.NewPageType = PageType;
        s.UnloadAfterEndDoc = false;
        // setDevice only stores the wanted name; it is looked up here, without regard to case, and
        // then cleared, so one request is handled once.
        if (!s.WantedDevice.empty()) {
            std::string found;
            for (const auto& name : c.devices()) {
                std::string a = name, b = s.WantedDevice;
                std::transform(a.begin(), a.end(), a.begin(), ::tolower);
                std::transform(b.begin(), b.end(), b.begin(), ::tolower);
                if (a == b) {
                    // Keeps the control's own spelling of the name, not the caller's, for the
                    // setDevice call.
                    found = name;
                    break;
                }
            }
            if (!found.empty()) {
                c.setDevice(found);
            } else {
                // An unknown printer is reported but does not stop the document. The chosen paper
                // size is dropped with it: -1 makes the paper step below leave the control's sheet
                // alone.
                RaiseError(ERROR_PRINTER_NAME_INVALID, "Let Device", "Drucker: " + s.WantedDevice);
                c.setDevice("");
                PaperSize_ = -1;
            }
            s.WantedDevice.clear();
        }
        // Only "Q" selects orientation 1; any other text, including the "H" that LoadDocument
        // passes, gives 0.
        c.setOrientation(Ausrichtung == "Q" ? 1 : 0);
        // Has to come before DoPageLayout, which raises the header height to the
        // KopfHoeheDruckKopf found in the shared state.
        LoadDruckKopf();
        if (Vorschau == PREV_MODE_DRUCKER) {
            // The caller's dialog flags are set aside for this one call and put back before the
            // answer is looked at.
            const std::int32_t keep = s.PrintDlgFlags;
            s.PrintDlgFlags = 12;
            const std::int32_t answer = PrintDocument(PREV_MODE_DRUCKER);
            s.PrintDlgFlags = keep;
            if (answer == 2 || answer < 0 || answer == 0) {
                // A cancelled or refused dialog starts no document.
                s.DocOpen = false;
                return false;
            }
            // Answer 5 turns the run into a preview, and since Vorschau is a reference the caller
            // learns of it. The remaining positive answers set UnloadAfterEndDoc, on which EndDoc
            // sends the finished pages to the printer and clears them.
            if (answer == 5)
                Vorschau = PREV_MODE_BILDSCHIRM;
            else
                s.UnloadAfterEndDoc = true;
        }
        if (PaperSize_ == print::userPaperSize && UserPaperWidth_ > 0) {
            // The current sheet is remembered only when it is not a user sheet itself. Otherwise
            // two label runs in a row would overwrite the normal paper, and there would be nothing
            // to go back to.
            if (c.paperSize() != print::userPaperSize)
                s.PaperBeforeUserSheet = static_cast<std::int16_t>(c.paperSize());
            c.setUserPaperSize(UserPaperWidth_, UserPaperHeight_);
        } else {
            // The sheet of an earlier document (a label run) stays with it.
            if (c.paperSize() == print::userPaperSize && PaperSize_ != print::userPaperSize)
                c.setPaperSize(s.PaperBeforeUserSheet);
            // -1 stands for no choice made: the control keeps the sheet it has.
            if (PaperSize_ != -1)
                c.setPaperSize(PaperSize_);
        }
        // Switched to the physical page just to measure the full sheet width, then back.
        // DoPageLayout needs that width, in the callers' units, to derive the right margin from a
        // minimum print width, so this has to come first.
        c.setPhysicalPage(true);
        s.PhysPageWidth = c.pageWidth() / kTwips;
        c.setPhysicalPage(false);
        // A document that names no job of its own is printed under its
        // title (the spooler's list, the PDF's file name), not the reset name.
        c.setDocName(s.DocName == PrevoraDocStateT::kStandardDocName && !base::Trim(Titel).empty() ? base::Trim(Titel)
                                                                                                 : s.DocName);
        // Font, drawing style, columns, angle and indents start afresh, so nothing set during an
        // earlier document carries over. Callers who want other values have to set them after
        // StartDoc.
        c.font = preview::FontState{s.StdFont, 10.0, false, false, false, false};
        c.draw = preview::DrawState{};
        // Outline and fill both start transparent, so shapes need a call to Style before they
        // show. HStrich sets its own.
        c.draw.penStyle = psTransparent;
        c.draw.brushStyle = bsTransparent;
        c.setColumns(1);
        c.columnSpacing = 0;
        c.textAngle = 0;
        c.indentLeft = c.indentRight = c.indentFirst = 0;
        DoPageLayout(PageType);
        s.LayoutDirty = false;
        // In the other modes the document is built without showing the window. After a dialog
        // answer of 5 the changed mode leads in here.
        if (Vorschau == PREV_MODE_BILDSCHIRM) {
            s.PreviewShown = true;
            showPreviewWindow(false);
        }
        // A window that is already loaded gets the new caption directly; one loaded later picks it
        // up in showPreviewWindow.
        if (!Titel.empty()) {
            windowTitle() = Titel;
            if (PrevoraFrm* w = LoadedPrevoraWindow())
                w->setCaption(Titel);
        }
        c.startDoc();
        return true;
    } catch (const base::RuntimeError& e) {
        // The failure may have come before or after the control opened its document, so the flag
        // is taken from the control.
        s.DocOpen = ctl().docOpen();
        ShowErrorBox(e.number(), e.description() + (e.context().empty() ? "" : " (" + e.context() + ")"),
                     "PrevoraCls::StartDoc");
        return false;
    }
}

void PrevoraCls::DoPageLayout(PREVORA_PAGETYPE PageType)
{
    PrevoraDocStateT& s = PrevoraDocState();
    try {
        preview::PreviewControl& c = ctl();
        // The header height only ever grows here, to make room for the letterhead, and the larger
        // value stays in KopfHoehe_ for later pages. Empty and footer-only pages do not trigger
        // it.
        if (PageType != TYPE_EMPTY && PageType != TYPE_FOOTER_ONLY && KopfHoehe_ < s.KopfHoeheDruckKopf)
            KopfHoehe_ = s.KopfHoeheDruckKopf;
        std::int32_t uL = 0, uR = 0, uT = 0;
        PrinterAreas areas;
        areas.left = &uL;
        areas.right = &uR;
        areas.top = &uT;
        // The control counts orientations 0 and 1, GetPrinterAreas is called with 1 and 2, hence
        // the translation.
        GetPrinterAreas(areas, 1, c.orientation() == 1 ? 2 : 1);
        // The caller's margins count from the edge of the sheet, the control's from the printable
        // area, so the unprintable strip is taken off. With LinkerRand 200 and a strip of 40, 160
        // remain. A negative result is reported as an Error event and the layout carries on.
        double left = LinkerRand_ - uL;
        if (left < 0)
            RaiseError(ERROR_LEFTMARGIN_IN_UNPRINTABLE_AREA, "StartDoc", "");
        double right = 0;
        if (MarginMode_ == SET_RECHTENRAND) {
            right = RechterRand_ - uR;
            if (right < 0)
                RaiseError(ERROR_RIGHTMARGIN_IN_UNPRINTABLE_AREA, "StartDoc", "");
        } else {
            // In this mode the print width is fixed and the right margin is what is left over: a
            // sheet of 2100, a width of 1700, a left margin of 200 and a strip of 40 leave 160.
            right = s.PhysPageWidth - MinDruckBreite_ - LinkerRand_ - uR;
            if (right < 0)
                RaiseError(ERROR_INVALID_DRUCKBEREICH, "StartDoc", "");
        }
        double top = ObererRand_ - uT;
        if (top < 0)
            RaiseError(ERROR_TOPMARGIN_IN_UNPRINTABLE_AREA, "StartDoc", "");
        // Both sides get the mean of the two margins, which keeps the width of the body apart from
        // rounding: 160 and 100 become 130 and 130.
        if (CenterPrinting_)
            left = right = std::nearbyint((left + right) / 2);
        c.marginLeft = left * kTwips;
        c.marginRight = right * kTwips;
        c.marginHeader = top * kTwips;
        // Header, legend and gap are stacked under the top margin, and the body begins below them.
        // regionOrigin relies on the same stacking. With top 100, header 300, legend 50 and gap
        // 10, the body starts at 460 units, about 2608 twips.
        c.marginTop = (top + KopfHoehe_ + LegendenHoehe_ + AbstandNettoBereich_) * kTwips;
        c.marginFooter = FussHoehe_ * kTwips;
        c.marginBottom = (FussHoehe_ + AbstandNettoBereich_) * kTwips;
        s.LayoutDirty = false;
    } catch (const base::RuntimeError& e) {
        // Cleared on failure too, so a layout that cannot be computed does not stay marked as
        // pending.
        s.LayoutDirty = false;
        ShowErrorBox(e.number(), e.description(), "PrevoraCls.DoPageLayout");
    }
}

void PrevoraCls::EndDoc()
{
    PrevoraDocStateT& s = PrevoraDocState();
    // The control finishes the document before the page counter is refreshed and the pages are
    // counted for printing, so both see the final number.
    ctl().endDoc();
    s.DocOpen = false;
    if (PrevoraFrm* w = LoadedPrevoraWindow())
        w->UpdatePage_N_of_X();
    if (s.UnloadAfterEndDoc) {
        // Printed directly: the pages go to the printer, no preview stays.
        // With a first page from another bin, page 1 goes alone from it.
        std::vector<int> pages(static_cast<std::size_t>(ctl().pageCount()));
        // Page numbers for printPages start at 1, vector indexes at 0.
        for (std::size_t i = 0; i < pages.size(); ++i)
            pages[i] = static_cast<int>(i) + 1;
        if (s.FirstPageBinPending && !pages.empty()) {
            // Page 1 has to go out before setPaperBin switches to the normal bin. It is then taken
            // off the list so that it is not printed twice, and the pending flag is cleared so
            // that the next document does not repeat the split.
            ctl().printPages({1});
            pages.erase(pages.begin());
            ctl().setPaperBin(s.NormalPaperBin);
            s.FirstPageBinPending = false;
        }
        ctl().printPages(pages);
        ctl().clear();
        s.PreviewShown = false;
    }
}

void PrevoraCls::Quit()
{
    PrevoraDocStateT& s = PrevoraDocState();
    // Held while the window's end raises PreviewClosed and forgets this instance.
    const std::shared_ptr<PrevoraCls> self = shared_from_this();
    // Ends the document on the control directly instead of through EndDoc, so a document meant for
    // direct printing is closed here without its pages being sent out.
    if (s.DocOpen) {
        ctl().endDoc();
        s.DocOpen = false;
    }
    if (PrevoraFrm* w = LoadedPrevoraWindow())
        forms::Unload(*w);
    s.PreviewShown = false;
    // Unloading the window may already have cleared the current instance, or another one may have
    // taken its place; the references are dropped only if they still belong to this object.
    if (currentWeak().lock().get() == this) {
        currentWeak().reset();
        currentStrong().reset(); // may release this instance: nothing follows
    }
}

// Abandons the document with killDoc, so EndDoc's direct printing does not run. The argument
// merely lands in UnloadAfterEndDoc, which the next StartDoc sets to false again.
void PrevoraCls::Reset(bool UnloadPrevora)
{
    PrevoraDocStateT& s = PrevoraDocState();
    ctl().killDoc();
    s.DocOpen = false;
    s.UnloadAfterEndDoc = UnloadPrevora;
}

void PrevoraCls::NewPage(PREVORA_PAGETYPE PageType, bool ForcePageLayout)
{
    PrevoraDocStateT& s = PrevoraDocState();
    // The control's newPage takes no arguments, so the page type and the request for a new layout
    // have to be in the shared state before the call.
    s.NewPageType = PageType;
    if (ForcePageLayout)
        s.LayoutDirty = true;
    ctl().newPage();
}

void PrevoraCls::NewColumn() { ctl().newColumn(); }

// Replaces the whole list. Its length fixes the range of numbers that KopfVar and setKopfVar
// accept, and the second string of each pair is the value those two read and write.
void PrevoraCls::SetKopfVars(const std::vector<std::array<std::string, 2>>& vNewArray)
{
    PrevoraDocState().KopfVars = vNewArray;
    PrevoraDocState().KopfVarsSet = true;
}

void PrevoraCls::Show(bool bModal)
{
    // Set before the window opens, so a BringToTop call that comes while it is being shown already
    // takes effect.
    PrevoraDocState().PreviewShown = true;
    showPreviewWindow(bModal);
}

// ---------------------------------------------------------------- regions

double PrevoraCls::regionOrigin(PREVORA_DRUCKBEREICH Bereich) const
{
    // Gives the upper edge of a region in the control's units. It reads the margins left by the
    // last DoPageLayout, so changed margin settings do not count until the layout has been run
    // again.
    const preview::PreviewControl& c = ctl();
    switch (Bereich) {
    case DRUCK_BEREICH_KOPF: return c.marginHeader;
    case DRUCK_BEREICH_LEGENDE: return c.marginHeader + KopfHoehe_ * kTwips;
    // The footer is measured upwards from the lower edge: with a page height of 16838 and a footer
    // of 100 units, 567 twips, it starts at 16271.
    case DRUCK_BEREICH_FUSS: return c.pageHeight() - c.marginFooter;
    case DRUCK_BEREICH_NORMAL: return c.marginTop;
    }
    return c.marginTop; // any other number counts as the body
}

// Expects x already converted to twips. Each column further right adds one column share of the net
// width, and from column 2 on half the spacing. With a net width of 1600, two columns and a
// spacing of 113.4 twips, column 2 adds 4536 + 56.7, so x = 0 becomes 4593.
std::int32_t PrevoraCls::columnOffsetX(std::int32_t x) const
{
    const int col = ctl().currentColumn();
    const int cols = ctl().columns();
    double v = x + std::nearbyint(NettoDruckBreite() * kTwips / cols * (col - 1));
    if (col >= 2)
        v += ctl().columnSpacing / 2;
    return round32(v);
}

// Converts region coordinates to page twips in place: X counts from the left margin, Y from the
// region's upper edge. With a left margin of 907.2 twips, X1 = 100 becomes 1474. Because the
// arguments are overwritten, a second pass over the same variables would convert them twice.
void PrevoraCls::BereichToPage(std::int32_t& X1, std::int32_t& Y1, std::int32_t& X2, std::int32_t& Y2,
                               PREVORA_DRUCKBEREICH Bereich) const
{
    const preview::PreviewControl& c = ctl();
    const double origin = regionOrigin(Bereich);
    X1 = round32(c.marginLeft + X1 * kTwips);
    X2 = round32(c.marginLeft + X2 * kTwips);
    Y1 = round32(origin + Y1 * kTwips);
    Y2 = round32(origin + Y2 * kTwips);
    // Defined by exclusion, so that an unknown region number counts as the body here just as it
    // does in regionOrigin. Header, legend and footer run across the whole page and get no column
    // shift.
    const bool body = Bereich != DRUCK_BEREICH_KOPF && Bereich != DRUCK_BEREICH_LEGENDE && Bereich != DRUCK_BEREICH_FUSS;
    if (body && c.currentColumn() > 1) {
        X1 = columnOffsetX(X1);
        X2 = columnOffsetX(X2);
    }
}

// The way back, but only for the origin: the arguments must already be divided by kTwips, and the
// shift for a column beyond the first is not taken out of x.
void PrevoraCls::PageToBereich(double& x, double& y1, double& y2, PREVORA_DRUCKBEREICH Bereich) const
{
    const double origin = regionOrigin(Bereich) / kTwips;
    x -= ctl().marginLeft / kTwips;
    y1 -= origin;
    y2 -= origin;
}

// ---------------------------------------------------------------- text

void PrevoraCls::text(std::int32_t posX, const std::string& text, PREVORA_AUSRICHTUNG Ausrichtung, bool FlagLF,
                      std::int32_t BackGround, PREVORA_TEXTTYPE TextType, const std::string& StructureText)
{
    preview::PreviewControl& c = ctl();
    // Automatic breaks happen only with several columns. In a single column the caller has to look
    // ahead with PruefeUmbruch.
    if (Columns() > 1) {
        // The umlaut reaches high and the g reaches low, so the pair stands for the full height of
        // a line, whatever the actual text is.
        const double h = TextHeight("Äg");
        // An overhang of up to 2 units is tolerated: with a net height of 2400 and a line of 40,
        // the break comes once CurrentY exceeds 2362.
        if (CurrentY(DRUCK_BEREICH_NORMAL) + h - 2 > NettoDruckHöhe()) {
            if (CurrentColumn() + 1 <= Columns()) {
                setCurrentColumn(static_cast<std::int16_t>(CurrentColumn() + 1));
                // Choosing a column is followed by setting the height explicitly, so the text
                // continues at the top of the body. After the last column a page of the same type
                // begins instead.
                c.currentY = c.marginTop;
            } else {
                NewPage(PrevoraDocState().NewPageType, false);
            }
        }
    }
    std::int32_t x1 = posX, y1 = 0, x2 = posX, y2 = 0;
    // Must follow the break above, because the conversion depends on the column that is current
    // now.
    BereichToPage(x1, y1, x2, y2, DRUCK_BEREICH_NORMAL);
    double X = x1;
    const double w = c.textWidth(text);
    switch (Ausrichtung) {
    case AUSRICHTUNG_RECHTS: X = std::nearbyint(X - w); break;
    case AUSRICHTUNG_ZENTRIERT: X = std::nearbyint(X - w / 2); break;
    case AUSRICHTUNG_DEZIMAL: {
        // Puts the last comma at posX, so that amounts line up below each other: "12,50" moves
        // left by the width of "12". Text without a comma, or with its only comma in front, starts
        // at posX.
        const auto p = text.rfind(',');
        if (p != std::string::npos && p > 0)
            X = std::nearbyint(X - c.textWidth(text.substr(0, p)));
        break;
    }
    case AUSRICHTUNG_links: break;
    }
    // -1 means no background. The box is painted before the text, which it would otherwise cover,
    // and the drawing state is put back so the caller's pen and brush survive.
    if (BackGround != -1) {
        const preview::DrawState keep = c.draw;
        c.draw.penColor = c.draw.brushColor = static_cast<gfx::Color>(BackGround);
        c.draw.penStyle = psSolid;
        c.draw.brushStyle = bsSolid;
        c.drawRectangle(X, c.currentY, X + w, c.currentY + c.textHeight(text));
        c.draw = keep;
    }
    c.currentX = X;
    const bool tagged = TextType != TT_NONE;
    // Wraps the output in a tag made of the prefix, the text type, a bar and the heading.
    // outlineOf takes these tags apart again when a PDF is saved; StructureText replaces the
    // printed text there if it is given.
    if (tagged)
        c.startTag(std::string(kPdfOutlineTag) + std::to_string(static_cast<int>(TextType)) + "|" +
                   (StructureText.empty() ? text : StructureText));
    c.text(text);
    if (tagged)
        c.endTag();
    if (FlagLF)
        lf(1);
}

void PrevoraCls::Paragraph(const std::string& text, std::int32_t posX)
{
    std::int32_t x1 = posX, y1 = 0, x2 = posX, y2 = 0;
    // Only the converted X is used; the paragraph starts at the current height.
    BereichToPage(x1, y1, x2, y2, DRUCK_BEREICH_NORMAL);
    ctl().currentX = x1;
    ctl().paragraph(text);
}

std::string PrevoraCls::CutTxt(std::string text, std::int32_t MaxLength)
{
    // Trailing blanks are left out of the measurement, so they cannot cause a cut on their own.
    std::string t = text;
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    const double w = std::nearbyint(ctl().textWidth(t) / kTwips);
    if (w == 0)
        return "";
    if (w > MaxLength) {
        // Counted in characters, so that a cut never splits one.
        const std::u32string zeichen = base::toCodePoints(text);
        const std::u32string gekuerzt = base::toCodePoints(t);
        // Estimates the cut from the average character width: 20 characters measuring 400 units,
        // with 300 allowed, leave 15. The piece is not measured again, so one made of wide letters
        // can still come out a little over the limit. A negative limit gives an empty text.
        const auto n = static_cast<std::size_t>(std::max(0.0, std::nearbyint(gekuerzt.size() / w * MaxLength)));
        return base::fromCodePoints(zeichen.substr(0, std::min(n, zeichen.size())));
    }
    return t;
}

double PrevoraCls::TextWidth(const std::string& text) { return ctl().textWidth(text) / kTwips; }
double PrevoraCls::TextHeight(const std::string& text) { return ctl().textHeight(text) / kTwips; }

double PrevoraCls::ParagraphHeight(const std::string& text)
{
    // Without an open document the control is not asked, and the answer is 0.
    return PrevoraDocState().DocOpen ? ctl().paragraphHeight(text) / kTwips : 0;
}

double PrevoraCls::ParagraphWidth(const std::string& text)
{
    return PrevoraDocState().DocOpen ? ctl().paragraphWidth(text) / kTwips : 0;
}

void PrevoraCls::Korrektur(std::int32_t posX, const std::string& TextOriginal, const std::string& TextKorrektur,
                           PREVORA_AUSRICHTUNG Ausrichtung, std::int32_t KorrekturFarbe, bool SkipIfEqual)
{
    // Equal texts are printed once, without a strike and in the current colour.
    if (SkipIfEqual && TextOriginal == TextKorrektur) {
        text(posX, TextOriginal, Ausrichtung);
        return;
    }
    preview::PreviewControl& c = ctl();
    const bool keepStrike = c.font.strikeThru;
    const gfx::Color keepColor = c.draw.textColor;
    // Taken once, before the font is changed, and used both up and down, so the two moves cancel
    // out exactly.
    const std::int32_t h = round32(TextHeight("Äg"));
    c.font.strikeThru = true;
    text(posX, TextOriginal, Ausrichtung);
    c.font.strikeThru = false;
    c.draw.textColor = static_cast<gfx::Color>(KorrekturFarbe);
    // The correction goes one line above the struck-out original, in its own colour. The position
    // then returns to the original's line, so following output is not displaced.
    VAbst(-h);
    text(posX, TextKorrektur, Ausrichtung);
    VAbst(h);
    c.font.strikeThru = keepStrike;
    c.draw.textColor = keepColor;
}

// Takes fractions of a line too: 1.5 lines at a height of 40 move down 60 units. The height comes
// from the font set at this moment, and the sum is rounded to whole units.
void PrevoraCls::lf(double lAnzahl)
{
    VAbst(round32(TextHeight("Äg") * lAnzahl));
    ctl().currentX = 0;
}

// Relative move in the callers' units; a negative value goes up, as Korrektur uses it. Nothing is
// checked against the end of the page.
void PrevoraCls::VAbst(std::int32_t lValue) { ctl().currentY += lValue * kTwips; }

void PrevoraCls::SetCurrentY(std::int32_t NewYPos, PREVORA_DRUCKBEREICH Bereich)
{
    std::int32_t x1 = 0, y1 = NewYPos, x2 = 0, y2 = NewYPos;
    BereichToPage(x1, y1, x2, y2, Bereich);
    ctl().currentY = y1;
}

// Counts from the page's own origin and adds neither left margin nor column shift, unlike the posX
// of text and Paragraph. CurrentX reads back on the same basis.
void PrevoraCls::SetCurrentX(std::int32_t NewXPos) { ctl().currentX = NewXPos * kTwips; }

std::int32_t PrevoraCls::CurrentY(PREVORA_DRUCKBEREICH Bereich) const
{
    // PageToBereich works in the callers' units, so the twips are divided first. The result is
    // negative when the position lies above the region.
    double x = 0, y1 = std::nearbyint(ctl().currentY / kTwips), y2 = y1;
    PageToBereich(x, y1, y2, Bereich);
    return round32(y1);
}

std::int32_t PrevoraCls::CurrentX() const { return round32(ctl().currentX / kTwips); }

bool PrevoraCls::PruefeUmbruch(std::int32_t Rest)
{
    // An exact fit causes no break: with 100 units left, a Rest of 100 stays and 101 moves on.
    // True tells the caller that a break took place, for instance to repeat a table heading.
    const std::int32_t remaining = NettoDruckHöhe() - CurrentY(DRUCK_BEREICH_NORMAL);
    if (remaining >= Rest)
        return false;
    if (Columns() == 1)
        ctl().newPage();
    else
        ctl().newColumn();
    return true;
}

std::int32_t PrevoraCls::IndentLeft() const { return round32(ctl().indentLeft / kTwips); }
void PrevoraCls::setIndentLeft(std::int32_t v) { ctl().indentLeft = v * kTwips; }
std::int32_t PrevoraCls::IndentRight() const { return round32(ctl().indentRight / kTwips); }
void PrevoraCls::setIndentRight(std::int32_t v) { ctl().indentRight = v * kTwips; }
std::int32_t PrevoraCls::IndentFirst() const { return round32(ctl().indentFirst / kTwips); }
void PrevoraCls::setIndentFirst(std::int32_t v) { ctl().indentFirst = v * kTwips; }
std::int32_t PrevoraCls::FontSize() const { return round32(ctl().font.size); }
std::int16_t PrevoraCls::TextAngle() const { return static_cast<std::int16_t>(ctl().textAngle); }

void PrevoraCls::setTextAngle(std::int16_t v)
{
    // A negative angle is reported and the previous one stays.
    if (v < 0) {
        RaiseError(ERROR_INVALID_PROPERTY_VALUE, "Let TextAngle", "");
        return;
    }
    ctl().textAngle = v;
}

std::int32_t PrevoraCls::TextAlign() const { return ctl().textAlign; }
void PrevoraCls::setTextAlign(std::int32_t v) { ctl().textAlign = v; }

// ---------------------------------------------------------------- drawing

void PrevoraCls::DrawLine(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                          PREVORA_DRUCKBEREICH Bereich)
{
    // The coordinates arrive by value, so converting them in place does not touch the caller's
    // variables. DrawRectangle and DrawEllipse work the same way.
    BereichToPage(X1, Y1, X2, Y2, Bereich);
    ctl().drawLine(X1, Y1, X2, Y2);
}

void PrevoraCls::DrawRectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                               PREVORA_DRUCKBEREICH Bereich)
{
    BereichToPage(X1, Y1, X2, Y2, Bereich);
    ctl().drawRectangle(X1, Y1, X2, Y2);
}

void PrevoraCls::DrawEllipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, double Start,
                             double Ende, PREVORA_DRUCKBEREICH Bereich)
{
    BereichToPage(X1, Y1, X2, Y2, Bereich);
    ctl().drawEllipse(X1, Y1, X2, Y2, Start, Ende);
}

void PrevoraCls::DrawPicture(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                             const std::string& Bild, PREVORA_DRUCKBEREICH Bereich, std::int32_t Align)
{
    std::error_code ec;
    // The error_code form does not throw for a path that cannot be read; such a path simply counts
    // as not found, as does a folder.
    if (Bild.empty() || !std::filesystem::is_regular_file(Bild, ec)) {
        RaiseError(ERROR_PICTURE_NOT_FOUND, "DrawPicture", Bild);
        return;
    }
    BereichToPage(X1, Y1, X2, Y2, Bereich);
    try {
        ctl().drawPicture(Bild, X1, Y1, X2, Y2, Align);
    } catch (const base::RuntimeError& e) {
        // A picture that cannot be drawn becomes an Error event naming its file, and the rest of
        // the page goes on.
        RaiseError(ERROR_UNKNOWN, "DrawPicture", e.description() + "-" + Bild);
    }
}

void PrevoraCls::DrawPictureEx(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::string&,
                               PREVORA_DRUCKBEREICH, PREVORA_PIC_ALIGN)
{
}

namespace {
std::vector<gfx::Point> pagePoints(const PrevoraCls& p, const std::vector<PREVORA_POINT>& points,
                                   PREVORA_DRUCKBEREICH Bereich)
{
    std::vector<gfx::Point> out;
    for (const auto& pt : points) {
        // BereichToPage converts pairs of corners, so each point is passed as both and the second
        // result is dropped.
        std::int32_t x1 = pt.X, y1 = pt.Y, x2 = pt.X, y2 = pt.Y;
        p.BereichToPage(x1, y1, x2, y2, Bereich);
        out.push_back(gfx::Point{x1, y1});
    }
    return out;
}
} // namespace

void PrevoraCls::DrawPolygon(const std::vector<PREVORA_POINT>& PointArray, PREVORA_DRUCKBEREICH Bereich)
{
    // An empty list is reported and never reaches the control.
    if (PointArray.empty()) {
        RaiseError(ERROR_UNKNOWN, "PrevoraCls::DrawPolygon", "Die Punkteliste ist leer");
        return;
    }
    ctl().drawPolygon(pagePoints(*this, PointArray, Bereich));
}

void PrevoraCls::DrawPolyline(const std::vector<PREVORA_POINT>& PointArray, PREVORA_DRUCKBEREICH Bereich)
{
    if (PointArray.empty()) {
        RaiseError(ERROR_UNKNOWN, "PrevoraCls::DrawPolyline", "Die Punkteliste ist leer");
        return;
    }
    ctl().drawPolyline(pagePoints(*this, PointArray, Bereich));
}

void PrevoraCls::HStrich(std::int32_t Dicke, std::int32_t Abst, std::int32_t Links, std::int32_t Rechts,
                         PREVORA_DRUCKBEREICH Bereich)
{
    // Zero or less stands for the full width: the body's, or that of one column. This has to be
    // settled before the conversion, while Rechts is still in the callers' units.
    if (Rechts <= 0)
        Rechts = Columns() == 1 ? NettoDruckBreite() : ColumnWidth();
    VAbst(Abst);
    // The solid pen and brush and the thickness stay set after the call; later shapes use them
    // until Style is called again.
    Style(bsSolid, psSolid, Dicke);
    std::int32_t y1 = 0, y2 = 0;
    BereichToPage(Links, y1, Rechts, y2, Bereich);
    // The line lies at the current height, already moved down by Abst. The converted Y values are
    // dropped, so Bereich matters only for the horizontal position.
    const double y = ctl().currentY;
    ctl().drawLine(Links, y, Rechts, y);
}

std::int32_t PrevoraCls::PlayEnhancedMetaFile(const gfx::Metafile& hEmf, std::int32_t& X1, std::int32_t& Y1,
                                              std::int32_t& X2, std::int32_t& Y2, PREVORA_DRUCKBEREICH Bereich)
{
    // The corners are references, so the caller gets them back in page twips, also when the result
    // is 0. They have to be set afresh before the next call.
    BereichToPage(X1, Y1, X2, Y2, Bereich);
    gfx::Canvas* c = ctl().canvas();
    if (!c || hEmf.isNull())
        return 0;
    // The control's device pixels are twips (TwipsPerPixel 1).
    try {
        hEmf.play(*c, gfx::Rect{X1, Y1, X2, Y2});
    } catch (const base::RuntimeError&) {
        return 0; // a damaged picture plays what came before it; the caller sees 0
    }
    return 1;
}

void PrevoraCls::IntersectNettoDruckbereich()
{
    if (!PrevoraDocState().DocOpen)
        return;
    std::int32_t x1 = 0, y1 = 0, x2 = NettoDruckBreite(), y2 = NettoDruckHöhe();
    BereichToPage(x1, y1, x2, y2, DRUCK_BEREICH_NORMAL);
    // One pixel of the screen round the area: the page is recorded in
    // twips, and a margin of one twip is lost when the page is shown, with
    // the line of a picture's frame that lies on the area's edge.
    const int rand = std::max(1, static_cast<int>(std::lround(1440.0 / std::max(1, forms::screenDeviceCaps().dpiX))));
    if (gfx::Canvas* c = ctl().canvas())
        c->intersectClipRect(x1 - rand, y1 - rand, x2 + rand, y2 + rand);
}

// An argument left out keeps the current setting, so a caller can switch to bold without knowing
// the font's name or size.
void PrevoraCls::Font(std::optional<std::string> Name, std::optional<double> Size, std::optional<bool> Bold,
                      std::optional<bool> Underl, std::optional<bool> Italic, std::optional<bool> StrikeThru)
{
    preview::FontState& f = ctl().font;
    if (Name)
        f.name = *Name;
    if (Size)
        f.size = static_cast<float>(*Size);
    if (Bold)
        f.bold = *Bold;
    if (Underl)
        f.underline = *Underl;
    if (Italic)
        f.italic = *Italic;
    if (StrikeThru)
        f.strikeThru = *StrikeThru;
}

void PrevoraCls::Style(std::optional<PREVORA_BrushStyles> Fuellung, std::optional<PREVORA_PenStyles> Umriss,
                       std::optional<std::int32_t> Dicke)
{
    preview::DrawState& d = ctl().draw;
    if (Fuellung)
        d.brushStyle = *Fuellung;
    if (Umriss)
        d.penStyle = *Umriss;
    if (Dicke)
        d.penWidth = *Dicke * kTwips;
    // Runs on every call, even one that changes just the fill. A solid pen is at least 8 twips
    // wide: a Dicke of 1 would be 5.67 and is raised, 2 gives 11.34. After a non-solid style the
    // old width is gone, and going back to solid without a Dicke gives 8.
    if (d.penStyle > 0)
        d.penWidth = 0; // every style but solid draws one pixel wide
    else if (d.penWidth < 8)
        d.penWidth = 8;
}

void PrevoraCls::Color(std::optional<std::int32_t> PenColor, std::optional<std::int32_t> BrushColor,
                       std::optional<std::int32_t> TextColor)
{
    preview::DrawState& d = ctl().draw;
    if (PenColor)
        d.penColor = static_cast<gfx::Color>(*PenColor);
    if (BrushColor)
        d.brushColor = static_cast<gfx::Color>(*BrushColor);
    if (TextColor)
        d.textColor = static_cast<gfx::Color>(*TextColor);
}

void PrevoraCls::SaveAttributes() { SaveAttributeSet(1); }
void PrevoraCls::RestoreAttributes() { RestoreAttributeSet(1); }
std::int32_t PrevoraCls::hdc() const { return ctl().hdc(); }
std::int16_t PrevoraCls::Dpi() const { return static_cast<std::int16_t>(ctl().dpi()); }
double PrevoraCls::TwipsPerPixelX() const { return 1440.0 / ctl().dpi(); }
double PrevoraCls::TwipsPerPixelY() const { return 1440.0 / ctl().dpi(); }

// ---------------------------------------------------------------- services

void PrevoraCls::AddToErrorLog(std::int32_t ErrorNumber, const std::string& Modul, const std::string& Description)
{
    AppendErrorLog(ErrorLogPath(), ErrorNumber, Modul, Description, MaxErrorLogSize());
}

void PrevoraCls::BringToTop(bool TopMost)
{
    // Only a preview that was shown can stay in front; its place and size stay.
    if (!PrevoraDocState().PreviewShown)
        return;
    if (PrevoraFrm* w = LoadedPrevoraWindow())
        w->setTopMost(TopMost);
}

void PrevoraCls::InitStdSettings(const forms::PrintSettingsBag& Settings)
{
    PrevoraDocStateT& s = PrevoraDocState();
    // Each key carries a default, so a missing key resets its setting instead of keeping the
    // earlier value.
    auto text = [&](const char* key, const char* def) { return base::CStr(Settings.ReadProperty(key, base::Variant(def))); };
    // A Boolean key also takes the integer the main program writes.
    auto flag = [&](const char* key) { return base::CBool(Settings.ReadProperty(key, base::Variant(false))); };
    auto color = [&](const char* key) { return base::CLng(Settings.ReadProperty(key, base::Variant(std::int32_t{0}))); };
    s.StdFont = text("StdDruckFont", "Arial");
    // Kept in this object, while the remaining settings go into the shared state. Like the font
    // name above, it takes effect with the next layout or StartDoc, since nothing here marks the
    // layout as changed.
    CenterPrinting_ = flag("CenterPrinting");
    s.PrintWaterMark = flag("PrintWaterMark");
    s.WaterMarkText = text("WaterMarkText", "");
    s.WaterMarkPicture = text("WaterMarkPicture", "");
    s.ExportPath = text("ExportPath", "");
    s.EnableHelp = text("EnableHelp", "False");
    s.ArchivPath = text("ArchivPath", "");
    s.ShadeLegend = flag("ShadeLegend");
    s.ShadeFooter = flag("ShadeFooter");
    s.LegendShadeColor = color("LegendShadeColor");
    s.FooterShadeColor = color("FooterShadeColor");
}

void PrevoraCls::LoadDocument(const std::string& FileName, bool Append, std::string PreviewTitle, bool PreviewVisible)
{
    PrevoraDocStateT& s = PrevoraDocState();
    std::error_code ec;
    // Returns without a message when the file is missing, after a cancelled run, or while a
    // document is being built.
    if (!std::filesystem::exists(FileName, ec) || s.Abgebrochen || s.DocOpen)
        return;
    try {
        // Read first: a damaged file leaves the preview as it was.
        preview::Pages pages = preview::loadZdd(FileName);
        if (!Append) {
            if (PreviewTitle.empty())
                PreviewTitle = "Dokument - " + FileName;
            // StartDoc wants a variable it can write to. An empty document is opened and closed to
            // set up page, title and window; neither mode used here is the printer mode, so EndDoc
            // prints nothing.
            PREVORA_PREVIEWMODE mode = PreviewVisible ? PREV_MODE_BILDSCHIRM : PREV_MODE_BILDSCHIRM_INVISIBLE;
            if (!StartDoc(mode, 1, PreviewTitle, "H", TYPE_NORMAL))
                return;
            EndDoc();
        }
        // Raised just while the pages are handed over and lowered on the error path too, so a
        // failed load does not leave the state marked as loading.
        s.LoadingDocument = true;
        ctl().setPages(std::move(pages), Append);
        // Sized anew from the total page count, so appending also removes ticks made earlier.
        s.SelectedPages.assign(static_cast<std::size_t>(ctl().pageCount()), false);
        s.LoadingDocument = false;
        if (PrevoraFrm* w = LoadedPrevoraWindow())
            w->UpdatePage_N_of_X();
    } catch (const base::RuntimeError& e) {
        s.LoadingDocument = false;
        ShowErrorBox(e.number(), e.description(), "PrevoraCls::LoadDocument");
        AddToErrorLog(e.number(), "LoadDocument", e.description());
    }
}

namespace {
// The outline of a document from the heading tags "%PDFHdr|level|text".
std::vector<preview::OutlineEntry> outlineOf(const preview::Pages& pages)
{
    std::vector<preview::OutlineEntry> out;
    const std::string prefix = kPdfOutlineTag;
    for (std::size_t i = 0; i < pages.size(); ++i)
        for (const auto& tag : pages[i].tags) {
            // Searching backwards from position 0 tests just the start of the text, so a prefix
            // further along does not count.
            if (tag.text.rfind(prefix, 0) != 0)
                continue;
            const std::string rest = tag.text.substr(prefix.size());
            // Only the first bar separates level and heading; the heading may contain more of
            // them. "2|Kosten" gives level 2 and "Kosten". A missing level or a missing bar skips
            // the tag.
            const auto bar = rest.find('|');
            if (bar == std::string::npos || bar == 0)
                continue;
            // atoi gives 0 for text that is not a number, so the range check below drops that
            // together with levels outside 1 to 4.
            const int level = std::atoi(rest.substr(0, bar).c_str());
            if (level < 1 || level > 4)
                continue;
            out.push_back(preview::OutlineEntry{level, rest.substr(bar + 1), static_cast<int>(i) + 1, tag.box.top});
        }
    return out;
}
} // namespace

void PrevoraCls::SaveDocument(const std::string& FileName, PREVORA_DOCTYPE DocType)
{
    PrevoraDocStateT& s = PrevoraDocState();
    // A document still being built is not saved, and the caller gets no message. Call EndDoc
    // first.
    if (s.DocOpen)
        return;
    switch (DocType) {
    case DOCTYPE_PDF:
        // Errors of the PDF go back to the caller.
        preview::writePdf(ctl().pages(), FileName, ctl().docName(), outlineOf(ctl().pages()));
        return;
    case DOCTYPE_ZDD:
        // Lowered again on both ways out, success and reported failure.
        s.SavingDocument = true;
        try {
            preview::saveZdd(ctl().pages(), FileName);
        } catch (const base::RuntimeError& e) {
            // A failed save is reported, never passed over; the old file stays.
            s.SavingDocument = false;
            RaiseError(ERROR_UNKNOWN, "SaveDocument", e.description() + " (" + e.context() + ")");
            return;
        }
        s.SavingDocument = false;
        return;
    }
}

std::string PrevoraCls::GenTempFileName(std::string Prefix)
{
    std::string ext;
    // When no name can be made, the caller gets an empty string and has to test for it.
    return MakeTempFileName(Prefix, ext).value_or("");
}

base::Variant PrevoraCls::GetPictureInfos(const std::string&) { return base::Variant(); }

forms::PrintSettingsBag PrevoraCls::UserProperty(std::int32_t) const { return forms::PrintSettingsBag(); }

void PrevoraCls::setUserProperty(std::int32_t, const forms::PrintSettingsBag&) {}

std::int32_t PrevoraCls::GetUnprintableAreas(std::int32_t* UnprintableLeft, std::int32_t* UnprintableRight,
                                             std::int32_t* UnprintableTop, std::int32_t* UnprintableBottom,
                                             std::int32_t Orientation)
{
    // The results go straight to the caller's addresses. Orientation uses the numbering 1 and 2,
    // as in DoPageLayout, and the return value is 1 in every case.
    PrinterAreas a;
    a.left = UnprintableLeft;
    a.right = UnprintableRight;
    a.top = UnprintableTop;
    a.bottom = UnprintableBottom;
    GetPrinterAreas(a, 1, Orientation);
    return 1;
}

// ---------------------------------------------------------------- properties

bool PrevoraCls::setMargin(std::int32_t& field, std::int32_t v, const char* name)
{
    // Zero is allowed. A negative value is reported under the property's name and changes neither
    // the field nor the layout mark. An accepted one only marks the layout; the margins on the
    // control stay as they are until DoPageLayout runs.
    if (v < 0) {
        RaiseError(ERROR_INVALID_PROPERTY_VALUE, std::string("Let ") + name, "");
        return false;
    }
    field = v;
    PrevoraDocState().LayoutDirty = true;
    return true;
}

void PrevoraCls::setMinDruckBreite(std::int32_t v)
{
    if (v > 0)
        MinDruckBreite_ = v; // does not mark the layout
}

std::int32_t PrevoraCls::PageCount() const { return ctl().pageCount(); }

std::int32_t PrevoraCls::NettoDruckBreite() const
{
    const auto& c = ctl();
    // One unit narrower than the space between the margins: a page of 11907 twips with 1134 on
    // each side gives 1700 - 1 = 1699. The net height has no such deduction.
    return round32((c.pageWidth() - c.marginLeft - c.marginRight) / kTwips) - 1;
}

std::int32_t PrevoraCls::NettoDruckHöhe() const
{
    const auto& c = ctl();
    // marginTop and marginBottom already contain header, legend, footer and the gaps, so this is
    // the height of the body alone.
    return round32((c.pageHeight() - c.marginTop - c.marginBottom) / kTwips);
}

void PrevoraCls::setLinkerRand(std::int32_t v) { setMargin(LinkerRand_, v, "LinkerRand"); }
void PrevoraCls::setRechterRand(std::int32_t v) { setMargin(RechterRand_, v, "RechterRand"); }
void PrevoraCls::setObererRand(std::int32_t v) { setMargin(ObererRand_, v, "ObererRand"); }
void PrevoraCls::setKopfHöhe(std::int32_t v) { setMargin(KopfHoehe_, v, "KopfHöhe"); }
void PrevoraCls::setLegendenHöhe(std::int32_t v) { setMargin(LegendenHoehe_, v, "LegendenHöhe"); }
void PrevoraCls::setFussHöhe(std::int32_t v) { setMargin(FussHoehe_, v, "FussHöhe"); }
void PrevoraCls::setAbstandNettoBereich(std::int32_t v) { setMargin(AbstandNettoBereich_, v, "AbstandNettoBereich"); }

void PrevoraCls::setMarginMode(std::int32_t v)
{
    // The value is checked as a number before the cast, so MarginMode_ holds one of the two modes
    // DoPageLayout tells apart.
    if (v != SET_MINDRUCKBEREICH && v != SET_RECHTENRAND) {
        RaiseError(ERROR_INVALID_PROPERTY_VALUE, "Let MarginMode", "");
        return;
    }
    MarginMode_ = static_cast<PREVORA_MARGINMODE>(v);
    PrevoraDocState().LayoutDirty = true;
}

std::int32_t PrevoraCls::InvisibleElements() const { return PrevoraDocState().InvisibleElements; }
void PrevoraCls::setInvisibleElements(std::int32_t v) { PrevoraDocState().InvisibleElements = v; }
void PrevoraCls::setPrintDlgFlags(std::int32_t v) { PrevoraDocState().PrintDlgFlags = v; }
void PrevoraCls::setPrintDlgFlagsEx(std::int32_t v) { PrevoraDocState().PrintDlgFlagsEx = v; }
double PrevoraCls::PageWidth() const { return ctl().pageWidth() / kTwips; }
double PrevoraCls::PageHeight() const { return ctl().pageHeight() / kTwips; }
bool PrevoraCls::setUserPaperSize(std::int32_t width, std::int32_t height)
{
    // Checked first, so a refused size leaves the earlier paper choice untouched. An accepted one
    // waits in the fields until the next StartDoc puts it on the control.
    if (!print::userPaper(width, height))
        return false;
    PaperSize_ = static_cast<std::int16_t>(print::userPaperSize);
    UserPaperWidth_ = width;
    UserPaperHeight_ = height;
    return true;
}

// Reads the sheet the control has now, which can differ from a size just requested until StartDoc
// applies it.
std::int16_t PrevoraCls::PaperSize() const { return static_cast<std::int16_t>(ctl().paperSize()); }
std::string PrevoraCls::Druckkopfname() const { return PrevoraDocState().Druckkopfname; }
void PrevoraCls::setDruckkopfname(const std::string& v)
{
    PrevoraDocState().Druckkopfname = v;
    // An open document takes the new header from its next page on.
    if (PrevoraDocState().DocOpen)
        LoadDruckKopf();
}
std::string PrevoraCls::Druckkopfdatei() const { return PrevoraDocState().Druckkopfdatei; }
// Only stored, even with a document open, unlike setDruckkopfname, which then reloads the header.
void PrevoraCls::setDruckkopfdatei(const std::string& v) { PrevoraDocState().Druckkopfdatei = v; }
std::string PrevoraCls::AbortCaption() const { return PrevoraDocState().AbortCaption; }
void PrevoraCls::setAbortCaption(const std::string& v) { PrevoraDocState().AbortCaption = v; }
std::string PrevoraCls::AbortTextPage() const { return PrevoraDocState().AbortTextPage; }
void PrevoraCls::setAbortTextPage(const std::string& v) { PrevoraDocState().AbortTextPage = v; }
std::string PrevoraCls::AbortTextDevice() const { return PrevoraDocState().AbortTextDevice; }
void PrevoraCls::setAbortTextDevice(const std::string& v) { PrevoraDocState().AbortTextDevice = v; }
std::string PrevoraCls::AbortTextButton() const { return PrevoraDocState().AbortTextButton; }
void PrevoraCls::setAbortTextButton(const std::string& v) { PrevoraDocState().AbortTextButton = v; }
PREVORA_FUSSZEILE PrevoraCls::FußZeile() const { return PrevoraDocState().FussZeile; }
void PrevoraCls::setFußZeile(PREVORA_FUSSZEILE v) { PrevoraDocState().FussZeile = v; }
std::string PrevoraCls::Projekt() const { return PrevoraDocState().Projekt; }
void PrevoraCls::setProjekt(const std::string& v) { PrevoraDocState().Projekt = v; }
std::string PrevoraCls::UsDaZe() const { return PrevoraDocState().UsDaZe; }
void PrevoraCls::setUsDaZe(const std::string& v) { PrevoraDocState().UsDaZe = v; }
std::string PrevoraCls::Program() const { return PrevoraDocState().Program; }
void PrevoraCls::setProgram(const std::string& v) { PrevoraDocState().Program = v; }
std::string PrevoraCls::Ver() const { return PrevoraDocState().Ver; }
void PrevoraCls::setVer(const std::string& v) { PrevoraDocState().Ver = v; }
bool PrevoraCls::Abgebrochen() const { return PrevoraDocState().Abgebrochen; }

std::string PrevoraCls::KopfVar(std::int32_t Index)
{
    auto& vars = PrevoraDocState().KopfVars;
    // Numbers start at 1: with three pairs, 1 to 3 are valid and 3 reads vars[2][1]. Anything else
    // is reported and gives an empty text.
    if (Index < 1 || Index > static_cast<std::int32_t>(vars.size())) {
        RaiseError(ERROR_INVALID_PROPERTY_VALUE, "KopfVar", "");
        return "";
    }
    return vars[static_cast<std::size_t>(Index - 1)][1];
}

void PrevoraCls::setKopfVar(std::int32_t Index, const std::string& v)
{
    auto& vars = PrevoraDocState().KopfVars;
    // Changes existing entries only; a number past the end is reported and does not extend the
    // list.
    if (Index < 1 || Index > static_cast<std::int32_t>(vars.size())) {
        RaiseError(ERROR_INVALID_PROPERTY_VALUE, "KopfVar", "");
        return;
    }
    vars[static_cast<std::size_t>(Index - 1)][1] = v;
}

std::string PrevoraCls::Device() const { return ctl().device(); }
// Merely noted until the next StartDoc, so Device still returns the old printer after this call.
void PrevoraCls::setDevice(const std::string& v) { PrevoraDocState().WantedDevice = v; }
std::int32_t PrevoraCls::Orientation() const { return ctl().orientation(); }
std::string PrevoraCls::DocName() const { return PrevoraDocState().DocName; }
void PrevoraCls::setDocName(const std::string& v) { PrevoraDocState().DocName = v; }
bool PrevoraCls::Visible() const { return PrevoraDocState().PreviewShown; }
void PrevoraCls::setVisible(bool v)
{
    // Hiding keeps the window loaded. Without a loaded window, false changes just the flag,
    // whereas true loads and shows one.
    PrevoraDocState().PreviewShown = v;
    if (v)
        showPreviewWindow(false);
    else if (PrevoraFrm* w = LoadedPrevoraWindow())
        w->Hide();
}
PREVORA_PAGETYPE PrevoraCls::NewPageType() const { return PrevoraDocState().NewPageType; }
void PrevoraCls::setNewPageType(PREVORA_PAGETYPE v) { PrevoraDocState().NewPageType = v; }

std::int16_t PrevoraCls::Columns() const
{
    // 0 without an open document, not 1; code that divides by the number has to guard against it,
    // as ColumnWidth does.
    return PrevoraDocState().DocOpen ? static_cast<std::int16_t>(ctl().columns()) : 0;
}

void PrevoraCls::setColumns(std::int16_t v)
{
    // Ignored without an open document. StartDoc goes back to one column, so the number has to be
    // set after it, for each document.
    if (PrevoraDocState().DocOpen)
        ctl().setColumns(v);
}

std::int16_t PrevoraCls::ColumnSpacing() const
{
    return PrevoraDocState().DocOpen ? static_cast<std::int16_t>(round32(ctl().columnSpacing / kTwips)) : 0;
}

void PrevoraCls::setColumnSpacing(std::int16_t v)
{
    if (PrevoraDocState().DocOpen)
        ctl().columnSpacing = v * kTwips;
}

std::int16_t PrevoraCls::CurrentColumn() const { return static_cast<std::int16_t>(ctl().currentColumn()); }
void PrevoraCls::setCurrentColumn(std::int16_t v) { ctl().setCurrentColumn(v); }

std::int32_t PrevoraCls::ColumnWidth() const
{
    const int cols = std::max<int>(1, Columns());
    // The gaps between the columns are taken off before dividing: a net width of 1600, two columns
    // and a spacing of 100 give 750 each.
    return round32((NettoDruckBreite() - ColumnSpacing() * (cols - 1)) / static_cast<double>(cols));
}

} // namespace prevora
