/* The exports of the page-setup library Pagrel, bound by their plain names:
 * the page-setup dialog of the text server and the lookups of a printer's
 * papers. Texts are zero-terminated ANSI (single-byte) strings; sizes are
 * tenths of a millimetre; results are 32-bit codes. No failure leaves an
 * export as an exception. */
#pragma once

#include "native/utilor/AutoArray.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The page set-up a caller hands in and gets back, read and written in
 * place; little-endian, packed, 30 bytes (the text server's record has 2
 * more bytes of padding). Lengths are tenths of a millimetre.
 *
 * offset size field
 *  0     4    owner       window handle that owns the dialog (unchanged)
 *  4     4    flags       page-setup flags added to the dialog's (32: printer button off)
 *  8     2    paperWidth  in: the page; out: the paper chosen (as oriented)
 * 10     2    paperHeight
 * 12     2    marginLeft
 * 14     2    marginTop
 * 16     2    marginRight
 * 18     2    marginBottom
 * 20     2    header      distance of the header from the edge; 0 or below: 12
 * 22     2    footer      distance of the footer from the edge; 0 or below: 12
 *                         (out: the whole millimetres entered, times 10)
 * 24     2    firstPage   different first page: nonzero ticks; out 1 or 0
 * 26     2    orientation 1 portrait, 2 landscape
 * 28     2    paperNumber out: the paper number of the paper chosen
 * Nothing is written unless the result is 1. */
#pragma pack(push, 1)
typedef struct PageSetupSettings {
    int32_t owner;
    int32_t flags;
    int16_t paperWidth;
    int16_t paperHeight;
    int16_t marginLeft;
    int16_t marginTop;
    int16_t marginRight;
    int16_t marginBottom;
    int16_t header;
    int16_t footer;
    int16_t firstPage;
    int16_t orientation;
    int16_t paperNumber;
} PageSetupSettings;
#pragma pack(pop)

/* The page-setup dialog "Seite einrichten" on the printer deviceName (NULL:
 * the default printer, no paper preselected); the paper that fits the
 * record's page is preselected, else a message names the size and the
 * printer's own paper is shown. 1 when the user confirmed with OK (record
 * written), else 0 (cancel, no settings, no dialog possible: record left). */
UTILOR_EXPORT int32_t ShowPageSetupDlg(const char* deviceName, PageSetupSettings* settings);

/* The number of the printer's first paper whose width and height each lie
 * within 2 of the given ones (not swapped); 0 when none matches or the
 * printer cannot be asked. */
UTILOR_EXPORT int32_t GetPaperNumberToPaperSize(const char* deviceName, int32_t width, int32_t height);

/* The printer's paper names into a new string array (lower bound 0, the
 * names' ANSI bytes in each string) and their sizes (width, height as two
 * 32-bit integers per element) into the caller's array. mode 0: only the
 * number of papers (-1 for a printer that cannot be asked). 1 delivered;
 * 0 no device name; -1 printer unknown; -2 its information unreadable;
 * -3 names unreadable; -4 sizes unreadable; -5 names not empty (sizes left
 * alone); -6 names array not created; -7 sizes array too short or not of
 * 8-byte elements. */
UTILOR_EXPORT int32_t GetPaperNamesAndSizes(const char* deviceName, SAFEARRAY** names, int32_t mode,
                                            SAFEARRAY** sizes);

#ifdef __cplusplus
}

static_assert(sizeof(PageSetupSettings) == 30, "PageSetupSettings is 30 bytes");
static_assert(offsetof(PageSetupSettings, flags) == 4);
static_assert(offsetof(PageSetupSettings, paperWidth) == 8);
static_assert(offsetof(PageSetupSettings, marginLeft) == 12);
static_assert(offsetof(PageSetupSettings, marginBottom) == 18);
static_assert(offsetof(PageSetupSettings, header) == 20);
static_assert(offsetof(PageSetupSettings, footer) == 22);
static_assert(offsetof(PageSetupSettings, firstPage) == 24);
static_assert(offsetof(PageSetupSettings, orientation) == 26);
static_assert(offsetof(PageSetupSettings, paperNumber) == 28);
#endif
