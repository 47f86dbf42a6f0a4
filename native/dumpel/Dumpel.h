/* The exports of the print-dialog library Dumpel, bound by their plain
 * names: the print dialog of the print server and the screen dumps of its
 * preview. Texts come in as ANSI (single-byte) strings and go out as wide
 * (UTF-16) strings; results are 32-bit codes. No failure leaves an export
 * as an exception. */
#pragma once

#include "native/utilor/AutoArray.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The print settings a caller hands in and gets back, read and written in
 * place; little-endian, packed, 44 bytes. "in" is what the dialog takes,
 * "out" what the field holds after result 1 or 5; after a cancel the record
 * is left as it was.
 *
 * offset size field          in / out
 *  0     2    paperSize      paper number (settings block) / chosen
 *  2     2    orientation    1 portrait, 2 landscape / chosen
 *  4     2    paperSource    bin code / chosen
 *  6     2    copies         / the copies the dialog reports
 *  8     2    duplex         / chosen
 * 10     2    printQuality   / chosen
 * 12     2    fromPage       above 0: the from page, else 1 / from page with "Seiten", else -1
 * 14     2    toPage         above 0: the to page, else 65535 / to page with "Seiten", else -1
 * 16     2    coverSource    - / bin code of the cover sheet
 * 18     2    coverIndex     - / chosen cover sheet in alphabetical order, -1 none
 * 20     2    firstPageSource- / bin code of the first page
 * 22     2    collate        / chosen
 * 24     2    scale          percent / chosen
 * 26     2    color          / chosen
 * 28     2    ttOption       / chosen
 * 30     2    padding        unchanged
 * 32     4    options        option flags (below) / bits 0x08 and 0x10 rewritten
 * 36     4    dialogFlags    flags added to the dialog's / the dialog's flags at its end
 *                            (0x1 selection, 0x2 pages, 0x10 collate ...)
 * 40     4    fields         - / field mask of the chosen settings block
 * Fields 0-10 and 22-28 apply only when a printer name is given and that
 * printer can be asked.
 *
 * Option flags: 0x08 "Deckblatt drucken" ticked; 0x10 "Andere Papierquelle"
 * ticked; 0x20 show the cover-sheet section; 0x40 show the first-page
 * section; 0x80 show the "Bildschirm" button; 0x100 the printer is fixed. */
#pragma pack(push, 1)
typedef struct PrintDialogSettings {
    int16_t paperSize;
    int16_t orientation;
    int16_t paperSource;
    int16_t copies;
    int16_t duplex;
    int16_t printQuality;
    int16_t fromPage;
    int16_t toPage;
    int16_t coverSource;
    int16_t coverIndex;
    int16_t firstPageSource;
    int16_t collate;
    int16_t scale;
    int16_t color;
    int16_t ttOption;
    int16_t padding;
    int32_t options;
    int32_t dialogFlags;
    int32_t fields;
} PrintDialogSettings;
#pragma pack(pop)

/* The print dialog "Drucken". coverNames: NULL or an array pointer (NULL:
 * no cover sheets) of ANSI strings, read from the lower bound. printerName:
 * in the ANSI device name to start with (NULL string: the default printer),
 * out replaced by the chosen device name (UTF-16). pageRange: in the ANSI
 * page-range text or NULL, out replaced by the box's text when not empty.
 * -1 settings NULL; -2 the array is not one-dimensional; -3 an element
 * cannot be read (all before any window); 2 cancelled (nothing written);
 * 1 OK; 5 the "Bildschirm" button (written as for OK); 0 no dialog could
 * be shown (nothing written). */
UTILOR_EXPORT int32_t ShowPrintDialog(SAFEARRAY** coverNames, BSTR* printerName, BSTR* pageRange,
                                      PrintDialogSettings* settings);

/* Takes a picture of the window (0: the active window) as it shows now and
 * holds it; a picture still held is freed first. Always 1. */
UTILOR_EXPORT int32_t MakeScreenDump(int32_t hwnd);
/* Draws the held picture into the window's client area at (x1, y1) with
 * the size of the normalised rectangle (from the picture's top left). 0
 * when hwnd is 0 or no picture is held, else 1. */
UTILOR_EXPORT int32_t DrawScreenDump(int32_t hwnd, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
/* Frees the held picture. Always 1. */
UTILOR_EXPORT int32_t DeleteScreenDump(void);

#ifdef __cplusplus
}

static_assert(sizeof(PrintDialogSettings) == 44, "PrintDialogSettings is 44 bytes");
static_assert(offsetof(PrintDialogSettings, copies) == 6);
static_assert(offsetof(PrintDialogSettings, fromPage) == 12);
static_assert(offsetof(PrintDialogSettings, toPage) == 14);
static_assert(offsetof(PrintDialogSettings, coverSource) == 16);
static_assert(offsetof(PrintDialogSettings, coverIndex) == 18);
static_assert(offsetof(PrintDialogSettings, firstPageSource) == 20);
static_assert(offsetof(PrintDialogSettings, collate) == 22);
static_assert(offsetof(PrintDialogSettings, ttOption) == 28);
static_assert(offsetof(PrintDialogSettings, options) == 32);
static_assert(offsetof(PrintDialogSettings, dialogFlags) == 36);
static_assert(offsetof(PrintDialogSettings, fields) == 40);
#endif
