// Printing a finished document: the print dialog, applying its choice to the
// preview control, page ranges and selections with a first page from
// another bin, the remembered choice, and PrintDoc without a dialog.
#include "printserver/PrevoraCls.h"

#include "native/dumpel/Dumpel.h"
#include "native/utilor/BstrText.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/preview/PreviewControl.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraFrm.h"

#include <cstring>

namespace prevora {
namespace {

// Puts the text's ANSI bytes, not UTF-16 units, into the BSTR and sizes it by byte count. The
// caller owns the result and has to free it, directly or through the array that holds it.
BSTR ansiString(const std::string& utf8)
{
    const std::string a = base::toAnsi(utf8);
    return SysAllocStringByteLen(a.data(), static_cast<std::uint32_t>(a.size()));
}

// The print-dialog library's dialog.
std::int32_t libraryDialog(const std::vector<std::string>* coverNames, std::string& printer, std::string& pageRange,
                           PrintDialogRecord& settings)
{
    // The record goes to ShowPrintDialog by address, so its layout is part of the call. A field
    // added or widened stops the build here instead of shifting the fields behind it at run time.
    static_assert(sizeof(PrintDialogSettings) == 44);
    // Starts zeroed, since the cover, first-page and field-mask members are not filled in before
    // the call.
    PrintDialogSettings rec{};
    rec.paperSize = settings.paperSize;
    rec.orientation = settings.orientation;
    rec.paperSource = settings.paperBin;
    rec.copies = settings.copies;
    rec.duplex = settings.duplex;
    rec.printQuality = settings.printQuality;
    rec.fromPage = settings.fromPage;
    rec.toPage = settings.toPage;
    rec.collate = settings.collate;
    rec.scale = settings.scale;
    rec.color = settings.colorMode;
    rec.ttOption = settings.trueTypeOption;
    rec.options = settings.optionFlags;
    rec.dialogFlags = settings.printDlgFlags;
    SAFEARRAY* names = nullptr;
    if (coverNames) {
        // The lower bound is 1, so coverNames[0] is element 1 for the dialog.
        names = SafeArrayCreateVector(VT_BSTR, 1, static_cast<std::uint32_t>(coverNames->size()));
        void* data = nullptr;
        if (names && SafeArrayAccessData(names, &data) == 0) {
            // The strings are stored straight into the array and belong to it from then on:
            // SafeArrayDestroy below frees them, and freeing them singly as well would be a double
            // free.
            auto* items = static_cast<BSTR*>(data);
            for (std::size_t i = 0; i < coverNames->size(); ++i)
                items[i] = ansiString((*coverNames)[i]);
            SafeArrayUnaccessData(names);
        }
    }
    BSTR printerName = ansiString(printer);
    BSTR range = ansiString(pageRange);
    // Both strings are passed by address, so the dialog can put others in their place. Whatever
    // the two variables hold afterwards is what gets read and freed.
    const std::int32_t result = ShowPrintDialog(names ? &names : nullptr, &printerName, &range, &rec);
    // With another result nothing is copied back and the caller's printer, range and settings stay
    // untouched. PrintDocument tests for the same two values, so the two places have to change
    // together.
    if (result == 1 || result == 5) {
        printer = utilor::utf8Of(printerName);
        pageRange = utilor::utf8Of(range);
        settings.paperSize = rec.paperSize;
        settings.orientation = rec.orientation;
        settings.paperBin = rec.paperSource;
        settings.copies = rec.copies;
        settings.duplex = rec.duplex;
        settings.printQuality = rec.printQuality;
        settings.fromPage = rec.fromPage;
        settings.toPage = rec.toPage;
        settings.coverBin = rec.coverSource;
        settings.coverIndex = rec.coverIndex;
        settings.firstPageBin = rec.firstPageSource;
        settings.collate = rec.collate;
        settings.scale = rec.scale;
        settings.colorMode = rec.color;
        settings.trueTypeOption = rec.ttOption;
        settings.optionFlags = rec.options;
        settings.printDlgFlags = rec.dialogFlags;
        // Tells PrintDocument which of the copied values it may apply, one bit for each setting.
        settings.fieldMask = rec.fields;
    }
    SysFreeString(printerName);
    SysFreeString(range);
    if (names)
        SafeArrayDestroy(names);
    return result;
}

// Returns a reference, so the same function serves for calling the dialog and for replacing it.
// The static inside is set up on first use, independent of the order in which other globals start.
PrintDialogFn& dialogFn()
{
    static PrintDialogFn fn = libraryDialog;
    return fn;
}

preview::PreviewControl& ctl() { return PreviewCtl(); }

void report(PREVORA_ERRORS code, const std::string& source, const std::string& description)
{
    // Without a current object there is nobody to raise the error to, and it passes silently.
    if (auto cur = CurrentPrevora())
        cur->RaiseError(code, source, description);
}

// Prints a page-list text with the control's present settings; a text
// the page-list syntax refuses prints nothing and is reported.
void printList(const std::string& list)
{
    std::vector<int> pages;
    if (!preview::parsePageList(list, ctl().pageCount(), pages)) {
        report(ERROR_UNKNOWN, "PrintPageList", "Ungültiger Seitenbereich: " + list);
        return;
    }
    ctl().printPages(pages);
}

std::vector<int> allPages()
{
    // Page numbers start at 1: a control with three pages gives 1, 2, 3, and one without pages
    // gives an empty list.
    std::vector<int> all(static_cast<std::size_t>(ctl().pageCount()));
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i) + 1;
    return all;
}

// True while the user has not stopped the print in the printing window:
// a stopped first page of a first-page-bin print stops the rest as well.
bool notStopped() { return !ctl().printCancelled(); }

// Prints pages from bin, then puts the control's bin back.
void printFromBin(const std::vector<int>& pages, std::int16_t bin)
{
    // Read before the switch, because the same bin has to come back on the normal way out and
    // after an exception. Otherwise later pages would be drawn from the first-page bin.
    const int keep = ctl().paperBin();
    ctl().setPaperBin(bin);
    try {
        ctl().printPages(pages);
    } catch (...) {
        ctl().setPaperBin(keep);
        throw;
    }
    ctl().setPaperBin(keep);
}

// While printing from the preview, a still picture of the page display
// stands in for it and the tool bar is disabled; both come back on every
// path out, an error included (then without letting events run, which may
// not throw from here).
class StillPicture {
public:
    // The window is null when no preview is loaded; each use below checks for that, so printing
    // works without one.
    StillPicture() : window_(LoadedPrevoraWindow())
    {
        if (window_)
            window_->showStillPicture();
    }
    // The normal end: the pages back, pending events run.
    void done()
    {
        // The pointer is kept, so the destructor calls hideStillPicture once more after this, then
        // with false.
        if (window_)
            window_->hideStillPicture(true);
    }
    ~StillPicture()
    {
        if (window_)
            window_->hideStillPicture(false);
    }
    // A copy's destructor would bring the page display back while the print is still running.
    StillPicture(const StillPicture&) = delete;
    StillPicture& operator=(const StillPicture&) = delete;

private:
    PrevoraFrm* window_;
};

} // namespace

// An empty function puts the library's dialog back, so dialogFn() never holds one that cannot be
// called.
void SetPrintDialog(PrintDialogFn dialog) { dialogFn() = dialog ? std::move(dialog) : PrintDialogFn(libraryDialog); }

void PrintPageList(const std::string& range, bool firstPageOtherBin, std::int16_t firstPageBin)
{
    std::vector<int> pages;
    // The whole text is checked before the first page goes out, so a refused list prints nothing,
    // not even its valid part.
    if (!preview::parsePageList(range, ctl().pageCount(), pages)) {
        report(ERROR_UNKNOWN, "PrintPageList", "Ungültiger Seitenbereich: " + range);
        return;
    }
    if (!firstPageOtherBin) {
        ctl().printPages(pages);
        return;
    }
    // The first page of the list alone from the first-page bin, the rest as
    // one list: exactly the pages the text names ("5-5" is one page).
    if (pages.empty())
        return;
    // For "5-7" page 5 goes out alone from firstPageBin, the usual bin is put back, and 6 and 7
    // follow as one job.
    printFromBin({pages.front()}, firstPageBin);
    pages.erase(pages.begin());
    if (!pages.empty() && notStopped())
        ctl().printPages(pages);
}

// Fills a record from the control and the document state, shows the dialog, applies the choice and
// then prints, but prints only in screen mode. In the other modes it just leaves the control set
// up. The return value is the dialog's result, or 0 after a caught error; results other than 1 and
// 5 end the call before the control is changed.
std::int32_t PrintDocument(std::int32_t previewMode)
{
    PrevoraDocStateT& s = PrevoraDocState();
    try {
        s.PrintPostponed = false;
        PrintDialogRecord rec;
        rec.paperSize = static_cast<std::int16_t>(ctl().paperSize());
        // The control counts orientations from 0 and the record from 1, so 0 goes out as 1. The
        // comparison and setOrientation below take the one off again.
        rec.orientation = static_cast<std::int16_t>(ctl().orientation() + 1);
        rec.paperBin = static_cast<std::int16_t>(ctl().paperBin());
        rec.copies = static_cast<std::int16_t>(ctl().copies());
        // A reference into the control: what the loop over the further choices writes here is what
        // the next dialog starts from.
        preview::PreviewControl::PrinterChoice& choice = ctl().printerChoice;
        rec.duplex = static_cast<std::int16_t>(choice.duplex);
        rec.printQuality = static_cast<std::int16_t>(choice.printQuality);
        rec.collate = static_cast<std::int16_t>(choice.collate);
        rec.scale = static_cast<std::int16_t>(choice.scale);
        rec.colorMode = static_cast<std::int16_t>(choice.colorMode);
        rec.trueTypeOption = static_cast<std::int16_t>(choice.trueTypeOption);
        rec.optionFlags = s.PrintDlgFlagsEx;
        if (previewMode == PREV_MODE_DRUCKER && !(s.PrintDlgFlagsEx & HIDE_SCREEN_BUTTON))
            rec.optionFlags |= SHOW_SCREEN_BUTTON;
        rec.printDlgFlags = s.PrintDlgFlags;
        bool anySelected = false;
        for (bool b : s.SelectedPages)
            anySelected = anySelected || b;
        // Bit 0x1 stands for printing the selected pages, bit 0x2 for a page range. The selection
        // is offered in advance only when at least one page is marked.
        if (previewMode == PREV_MODE_BILDSCHIRM && anySelected)
            rec.printDlgFlags |= 0x1;
        std::string range = previewMode == PREV_MODE_BILDSCHIRM ? "1-" + std::to_string(ctl().pageCount()) : "";
        std::string printer = ctl().device();
        // Null rather than an empty list, so libraryDialog builds no array at all.
        const std::vector<std::string>* covers = s.Deckblaetter.empty() ? nullptr : &s.Deckblaetter;
        const std::int32_t result = dialogFn()(covers, printer, range, rec);
        if (result != 1 && result != 5)
            return result;

        bool changed = false;
        const int orientationBefore = ctl().orientation();
        // The device is switched only when the control lists the chosen name. An unknown name
        // leaves the present printer, and changed stays false.
        if (printer != ctl().device()) {
            for (const auto& name : ctl().devices())
                if (name == printer) {
                    ctl().setDevice(name);
                    changed = true;
                    break;
                }
        }
        const auto mask = rec.fieldMask;
        // A new bin does not set changed, unlike a new printer, paper size or orientation, so by
        // itself it raises no page-settings event.
        if ((mask & 0x200) && rec.paperBin != ctl().paperBin())
            ctl().setPaperBin(rec.paperBin);
        // setPaperSize stands last in the condition, so it is called only for a size that is given
        // and different, and changed follows its answer.
        if ((mask & 0x2) && rec.paperSize != ctl().paperSize() && ctl().setPaperSize(rec.paperSize))
            changed = true;
        if ((mask & 0x1) && rec.orientation - 1 != ctl().orientation()) {
            ctl().setOrientation(rec.orientation - 1);
            changed = true;
        }
        // Without the copies bit the count goes to 1, so the number from an earlier print does not
        // carry over.
        ctl().setCopies((mask & 0x100) ? rec.copies : 1);
        // The further choices, each where the dialog's settings hold it.
        struct Field {
            // Pairs a mask bit with the dialog's value and the remembered one. The target is a
            // reference, so the loop below writes into the control's choice although the array is
            // const.
            std::int32_t bit;
            std::int16_t value;
            int& target;
        } const further[] = {{0x1000, rec.duplex, choice.duplex},      {0x400, rec.printQuality, choice.printQuality},
                             {0x8000, rec.collate, choice.collate},    {0x10, rec.scale, choice.scale},
                             {0x800, rec.colorMode, choice.colorMode}, {0x4000, rec.trueTypeOption, choice.trueTypeOption}};
        for (const Field& f : further)
            if ((mask & f.bit) && f.value != f.target)
                f.target = f.value;
        // When both bins are equal there is nothing to split, and the document goes out as one
        // job.
        const bool firstOther = (rec.optionFlags & PRINT_ERSTE_SEITE_ANDERS) && rec.firstPageBin != rec.paperBin;
        if (changed) {
            auto cur = CurrentPrevora();
            const std::int32_t answer = cur ? cur->RaisePageSettingsChanged(1) : 0;
            // A nonzero answer puts the print off. The choice is kept as kind 0 for the whole
            // document, 1 for the selection or 2 for a range, and PrintDoc with
            // PF_LETZE_EINSTELLUNGEN prints it later. With 0, or without a current object,
            // printing goes on below.
            if (answer != 0) {
                s.LastPrintKind = 0;
                s.LastPrintPages.clear();
                if (rec.printDlgFlags & 0x2) {
                    // A one-character range is stored with a comma, "5" as "5,"; longer ones are
                    // stored as they are.
                    if (range.size() == 1)
                        range += ",";
                    if (!range.empty()) {
                        s.LastPrintKind = 2;
                        s.LastPrintPages = range;
                    }
                } else if (rec.printDlgFlags & 0x1) {
                    s.LastPrintKind = 1;
                    std::string list;
                    // The marks count from 0 and the list from 1: marks at 0 and 2 give "1,3,",
                    // with the closing comma kept.
                    for (std::size_t i = 0; i < s.SelectedPages.size(); ++i)
                        if (s.SelectedPages[i])
                            list += std::to_string(i + 1) + ",";
                    if (!list.empty())
                        s.LastPrintPages = list;
                }
                s.PrintPostponed = true;
                return result;
            }
        }
        // The client keeps its pages: the sheet turns as the dialog chose.
        if (ctl().orientation() != orientationBefore)
            ctl().turnPages(orientationBefore, ctl().orientation());
        if (previewMode == PREV_MODE_BILDSCHIRM) {
            StillPicture still;
            // The range bit is tested first and wins when both bits are set. The postponed branch
            // above uses the same order, so a later print covers the same pages.
            if (rec.printDlgFlags & 0x2) {
                if (!range.empty())
                    PrintPageList(range, firstOther, rec.firstPageBin);
            } else if (rec.printDlgFlags & 0x1) {
                std::vector<int> rest;
                bool first = firstOther;
                // With pages 2, 4 and 5 marked and another first bin, 2 is printed at once from
                // that bin, and 4 and 5 are collected for one job. Without another bin the three
                // are collected together.
                for (std::size_t i = 0; i < s.SelectedPages.size(); ++i) {
                    if (!s.SelectedPages[i])
                        continue;
                    if (first) {
                        printFromBin({static_cast<int>(i) + 1}, rec.firstPageBin);
                        first = false;
                    } else {
                        rest.push_back(static_cast<int>(i) + 1);
                    }
                }
                if (!rest.empty() && notStopped())
                    ctl().printPages(rest);
            } else if (firstOther) {
                printFromBin({1}, rec.firstPageBin);
                if (ctl().pageCount() > 1 && notStopped()) {
                    std::vector<int> rest = allPages();
                    rest.erase(rest.begin());
                    ctl().printPages(rest);
                }
            } else {
                ctl().printPages(allPages());
            }
            still.done();
        } else if (firstOther) {
            // Nothing is printed in this mode. The first-page bin is already set on the control,
            // the normal one is kept in NormalPaperBin, and the flag says that the change back is
            // still due.
            s.FirstPageBinPending = true;
            s.NormalPaperBin = static_cast<std::int16_t>(ctl().paperBin());
            ctl().setPaperBin(rec.firstPageBin);
        } else {
            s.FirstPageBinPending = false;
        }
        return result;
    } catch (const base::RuntimeError& e) {
        report(ERROR_UNKNOWN, "PrintDocument", e.description());
        ShowErrorBox(e.number(), e.description(), "PrintDocument");
        return 0;
    }
}

// With PF_LETZE_EINSTELLUNGEN the choice kept by PrintDocument decides and the other arguments are
// not looked at. Otherwise PrintAll and PrintFromTo act independently: with both given, the whole
// document is printed first and then the range.
void PrevoraCls::PrintDoc(bool PrintAll, const std::string& PrintFromTo, bool PrintSelection,
                          PREVORA_PRINTDOCFLAGS Flag)
{
    PrevoraDocStateT& s = PrevoraDocState();
    if (Flag == PF_LETZE_EINSTELLUNGEN) {
        if (s.LastPrintKind == 1 || s.LastPrintKind == 2) {
            // A kept selection or range without pages prints nothing; it does not fall back to the
            // whole document.
            if (!s.LastPrintPages.empty())
                printList(s.LastPrintPages);
        } else {
            ctl().printPages(allPages());
        }
        return;
    }
    if (PrintAll)
        ctl().printPages(allPages());
    if (!PrintFromTo.empty())
        printList(PrintFromTo);
}

} // namespace prevora
