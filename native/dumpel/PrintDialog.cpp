// ShowPrintDialog: the print dialog on a record of the print server.
#include "native/dumpel/Dumpel.h"

#include "native/dumpel/CUserPrintDialog.h"
#include "native/utilor/BstrText.h"
#include "platform/base/CodePage.h"
#include "platform/forms/Forms.h"
#include "platform/print/Printers.h"

#include <memory>

namespace {

using dumpel::PrintDialogData;

// Option flags of the record.
constexpr int32_t optPrintCover = 0x08;
// Together with optPrintCover this is one of the two bits written back after the dialog; the show
// and fixed-printer bits are read and returned as they came.
constexpr int32_t optOtherSource = 0x10;
constexpr int32_t optShowCover = 0x20;
constexpr int32_t optShowFirstPage = 0x40;
constexpr int32_t optShowScreen = 0x80;
constexpr int32_t optPrinterFixed = 0x100;

// The field mask of a settings block that the caller's record filled.
constexpr std::uint32_t recordFields = 0xDF13;

// The record's ten settings into a settings block.
void applyRecord(const PrintDialogSettings& r, print::DeviceSettings& s)
{
    s.paperSize = r.paperSize;
    s.orientation = r.orientation;
    // The names differ here: the record's paperSource is the settings block's defaultSource, and
    // the write-back in showPrintDialog reverses the same pairs. A field added here needs its
    // counterpart there.
    s.defaultSource = r.paperSource;
    s.copies = r.copies;
    s.duplex = r.duplex;
    s.printQuality = r.printQuality;
    s.collate = r.collate;
    s.scale = r.scale;
    s.color = r.color;
    s.ttOption = r.ttOption;
    // The mask is replaced, not merged with the printer's own, so a block filled from the record
    // is recognisable by it when it comes back in record.fields.
    s.fields = recordFields;
}

// The cover names of the caller's array: false when an element cannot be read.
bool readCoverNames(const SAFEARRAY* names, std::vector<std::string>& out)
{
    // Null data is refused just for a count above 0, so an empty array passes and gives no names.
    if (names->vt != VT_BSTR || names->elementSize != sizeof(BSTR) || (names->count > 0 && !names->data))
        return false;
    const auto* strings = static_cast<const BSTR*>(names->data);
    for (uint32_t i = 0; i < names->count; ++i)
        out.push_back(base::fromAnsi(utilor::ansiOf(strings[i])));
    return true;
}

// Runs in a fixed order: check the array, fill data, show the dialog, write back. The record and
// the strings are not touched before the dialog has ended with something other than cancel, which
// keeps the results -2, -3 and 2 free of side effects.
int32_t showPrintDialog(SAFEARRAY** coverNames, BSTR* printerName, BSTR* pageRange, PrintDialogSettings& record)
{
    PrintDialogData data;
    if (coverNames && *coverNames) {
        if ((*coverNames)->dims != 1)
            return -2;
        if (!readCoverNames(*coverNames, data.coverNames))
            return -3;
    }
    // The incoming bits are copied first, because record.options is rewritten at the end.
    const int32_t options = record.options;
    data.showCover = options & optShowCover;
    data.showFirstPage = options & optShowFirstPage;
    data.printCover = options & optPrintCover;
    data.otherSource = options & optOtherSource;
    data.showScreen = options & optShowScreen;
    // The bit means "fixed", the field "choosable", hence the negation.
    data.printerChoosable = !(options & optPrinterFixed);
    data.fromPage = record.fromPage > 0 ? record.fromPage : 1;
    // The -1 that an earlier call wrote without "Seiten" counts as not given, so a returned record
    // can be handed in again: -1 becomes 1 for the from page and 65535 for the to page.
    data.toPage = record.toPage > 0 ? static_cast<uint16_t>(record.toPage) : 65535;
    // Flags are added to the dialog's defaults; a caller cannot clear a default such as
    // hidePrintToFile this way.
    data.flags |= static_cast<std::uint32_t>(record.dialogFlags);

    // The named printer, with the record's settings when it answers; else
    // the default printer and the record is not applied.
    const std::string named = printerName && *printerName ? base::fromAnsi(utilor::ansiOf(*printerName)) : "";
    if (!named.empty()) {
        if (auto caps = print::printerCapabilities(named)) {
            data.printerName = named;
            // Starting from the printer's defaults keeps its values for whatever the record has no
            // field for.
            print::DeviceSettings settings = caps->defaults;
            applyRecord(record, settings);
            data.startSettings = settings;
        }
    }
    if (pageRange && *pageRange)
        data.pageRange = base::fromAnsi(utilor::ansiOf(*pageRange));

    // The dialog keeps a reference to data, so data has to outlive it.
    auto dialog = std::make_unique<dumpel::CUserPrintDialog>(data);
    dialog->Show(forms::vbModal, forms::Screen().ActiveForm());
    forms::Unload(*dialog);
    // This return has to stay ahead of the first write to the record.
    if (data.result == dumpel::resultCancel)
        return dumpel::resultCancel;

    const print::DeviceSettings& s = data.settings;
    record.dialogFlags = static_cast<int32_t>(data.flags);
    record.paperSize = s.paperSize;
    record.orientation = s.orientation;
    record.paperSource = s.defaultSource;
    record.copies = s.copies;
    record.duplex = s.duplex;
    record.printQuality = s.printQuality;
    record.collate = s.collate;
    record.scale = s.scale;
    record.color = s.color;
    record.ttOption = s.ttOption;
    const bool pages = data.flags & dumpel::pd::pageNums;
    record.fromPage = pages ? static_cast<int16_t>(data.fromPage) : -1;
    record.toPage = pages ? static_cast<int16_t>(data.toPage) : -1;
    record.coverSource = static_cast<int16_t>(data.coverSource);
    record.coverIndex = static_cast<int16_t>(data.coverIndex);
    record.firstPageSource = static_cast<int16_t>(data.firstPageSource);
    record.fields = static_cast<int32_t>(s.fields);
    // Clears the two tick bits, then sets them from the dialog. With 0x2E0 coming in and both
    // boxes ticked the result is 0x2F8; the unknown bit 0x200 survives.
    record.options = (record.options & ~(optPrintCover | optOtherSource)) | (data.printCover ? optPrintCover : 0) |
                     (data.otherSource ? optOtherSource : 0);
    utilor::replaceString(printerName, data.printerName);
    // An empty box leaves the caller's string as it was, and a NULL pageRange with an empty box is
    // not passed on.
    if (!data.pageRange.empty())
        utilor::replaceString(pageRange, data.pageRange);
    return data.result;
}

} // namespace

// The checks that need no dialog data end here; the catch-all keeps C++ exceptions from crossing
// the C interface.
extern "C" int32_t ShowPrintDialog(SAFEARRAY** coverNames, BSTR* printerName, BSTR* pageRange,
                                   PrintDialogSettings* settings)
{
    if (!settings)
        return -1;
    try {
        return showPrintDialog(coverNames, printerName, pageRange, *settings);
    } catch (...) {
        // No dialog could be shown (no display, no printer): not printed,
        // nothing written.
        return 0;
    }
}
