/* The exports of the utility library Utilor, bound by their plain names.
 * Texts are zero-terminated ANSI (single-byte) strings; results are 32-bit
 * codes (the 16-bit ones set only the low 16 bits); output arrays must be
 * empty (NULL) on entry and are created by the library with lower bound 0.
 * No failure leaves an export as an exception. */
#pragma once

#include "native/utilor/AutoArray.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- process and session queries ---- */

/* Running processes whose executable path ends with programName (any
 * case; "" matches every process, also those whose path is unreadable);
 * -1 when the process list cannot be read. */
UTILOR_EXPORT int32_t GetProcessCount(const char* programName);
/* 16-bit: processes of all sessions whose executable name equals
 * programName (any case); -1 when IsTerminalServicesEnabled is not 1,
 * -4 when the process list cannot be read. */
UTILOR_EXPORT int16_t TSGetProcInstances(const char* programName);
/* 16-bit: 1 when this is a terminal-server session: the session is remote
 * (SSH, XRDP, or a display on another host) or more than one user is
 * logged in on the host; else 0. */
UTILOR_EXPORT int16_t IsTerminalServicesEnabled(void);
/* 1 when the process runs as root (effective uid 0) or may write to the
 * installation's program folder (glExePf of the machine settings, never
 * the folder of a running copy); else 0, also when no folder is set. */
UTILOR_EXPORT int32_t IsUserAdministrator(void);
/* The local user accounts (uid 0 and 1000..59999 of the password
 * database): names, full names (wide strings) and account flags. Number
 * of accounts (arrays created only when above 0); -1 a target not empty or
 * an array not created. */
UTILOR_EXPORT int32_t GetLocalUsers(SAFEARRAY** names, SAFEARRAY** fullNames, SAFEARRAY** flags);

/* ---- operating-system text and visual styles ---- */

/* One line describing the system, copied without terminator: 1 written,
 * -1 length shorter than the text (nothing written), 0 no buffer, length 0
 * or version unknown. */
UTILOR_EXPORT int32_t GetOSVersionString(char* buffer, int32_t length);
/* Always 0: there is no Windows XP Home here. */
UTILOR_EXPORT int32_t IsWindowsXPHome(void);
/* 16-bit: 1 when the widget style library is present with its style
 * entry; else 0. */
UTILOR_EXPORT int16_t IsXPThemeActive(void);
/* 0 no style library, 1 library without its style entry, else the result
 * of preparing the controls (1). */
UTILOR_EXPORT int32_t InitWindowsXPStyle(void);
UTILOR_EXPORT int32_t InitCommonControlsXPStyle(void);

/* ---- byte arrays ---- */

/* length bytes at source into a new byte array: 1 copied; 0 no source or
 * length 0; -1 not created; -2 target not empty. */
UTILOR_EXPORT int32_t BufferToByteArray(const void* source, uint32_t length, SAFEARRAY** target);
/* The first length bytes of the array to target: 1 copied; 0 too short;
 * -1 no array; -2 no target. */
UTILOR_EXPORT int32_t ByteArrayToBuffer(SAFEARRAY** source, uint32_t length, void* target);
/* Elements first..last (the source's own indexes) into a new array: 1
 * copied; -1 no source or target not empty; -2 last before first; 0 index
 * outside; -3 not created. */
UTILOR_EXPORT int32_t ExtractByteArray(SAFEARRAY** source, SAFEARRAY** target, int32_t first, int32_t last);
/* The first firstLength bytes of one array and secondLength of another in
 * a new array: 1 joined; -1 a source missing; -2 target not empty; 0 a
 * source too short; -3 not created. */
UTILOR_EXPORT int32_t JoinByteArrays(SAFEARRAY** firstArray, uint32_t firstLength, SAFEARRAY** secondArray,
                                     uint32_t secondLength, SAFEARRAY** target);

/* ---- summary information of compound files ---- */

/* Sets: 1 summary information, 2 document summary information, 3 the
 * user-defined properties. ids: VT_I4 (or VT_UI4) property ids; values: a
 * VT_VARIANT array, one element per id: VT_I4, VT_BSTR, a 16-byte VT_UI1
 * array holding a system-time record in local time (year, month, weekday,
 * day, hour, minute, second, milliseconds; 16-bit each), or VT_EMPTY. */

/* 16-bit: 1 read (*values created, lower bound 0; not created for no ids);
 * 0 no path, the file missing or unreadable, its set or stream missing or
 * damaged; -1 *values not empty, no ids, unknown set or ids not readable;
 * -2 the file in use (another handle writes or denies reading); -3 the file
 * is no compound file. Narrow texts come as strings ("" as VT_EMPTY), file
 * times as local records, other types as VT_EMPTY. */
UTILOR_EXPORT int16_t ReadSummaryInformation(const char* path, int16_t propertySet, SAFEARRAY** ids,
                                             SAFEARRAY** values);
/* 16-bit: 1 written (nothing for no ids); 0 no path, the file not opened
 * exclusively for writing or not written; -1 no ids or values, unknown set,
 * counts differ or the arrays not readable. Strings are stored as wide
 * texts, 16-byte arrays as file times (local to universal time), anything
 * else as an empty value. A missing set is created; other properties and
 * sets stay. */
UTILOR_EXPORT int16_t WriteSummaryInformation(const char* path, int16_t propertySet, SAFEARRAY** ids,
                                              SAFEARRAY** values);

/* ---- clipboard ---- */

/* Formats: the low 16 bits of the argument (1 text, registered formats
 * from 0xC000). The text format holds ANSI text: placed bytes end at their
 * first zero, fetched text ends with its zero. */

/* The first length bytes of the array as the clipboard's only contents: 1
 * placed; 0 array shorter than length (or not bytes), format 0 or the
 * clipboard unreachable; -1 no array. */
UTILOR_EXPORT int32_t SetClipboardDataFromByteArray(int32_t format, SAFEARRAY** source, uint32_t length);
/* The clipboard's bytes of format into a new byte array: 1 copied; -1
 * format not offered or array not created; 0 clipboard unreachable, no or
 * empty data; -2 target not empty (nothing changed). */
UTILOR_EXPORT int32_t GetClipboardDataAsByteArray(int32_t format, SAFEARRAY** target);
/* Empties the clipboard: 1 done, 0 clipboard unreachable. */
UTILOR_EXPORT int32_t ClearClipboard(void);
/* length bytes at source as the clipboard's only contents: 1 placed; 0 no
 * source, length 0, format 0 or the clipboard unreachable. */
UTILOR_EXPORT int32_t SetStringClipboardData(int32_t format, const void* source, uint32_t length);

/* ---- file versions, dates and registration ---- */

/* A file's version is the version note of our programs and libraries
 * (native/utilor/VersionNote.h); other files have none. */

/* 16-bit: 1 with ms and ls set; 0 no version (missing file, no ELF file,
 * no note) or an output missing. */
UTILOR_EXPORT int16_t GetFileVersion(const char* path, uint32_t* ms, uint32_t* ls);
/* 16-bit: 1 "major.minor.build.revision" and its zero written (the first
 * length bytes cleared before); 0 no version, or length not larger than
 * the text (the buffer then cleared). */
UTILOR_EXPORT int16_t GetFileVersionString(const char* path, char* buffer, int16_t length);
/* 16-bit: 1 the first version is newer, 0 equal, -1 older; 0 when the first
 * has no version, 1 when only the second has none. */
UTILOR_EXPORT int16_t CompareFileVersion(const char* firstPath, const char* secondPath);
/* 16-bit: 1 when the version note marks the file as registering itself;
 * 0 otherwise (also for null or no version). */
UTILOR_EXPORT int16_t SupportsSelfRegister(const char* path);

/* 1 when the first version (MS x 2^32 + LS, unsigned) is larger, 0 equal,
 * -1 smaller. */
UTILOR_EXPORT int32_t CompareFileVersionByNumber(uint32_t firstMS, uint32_t firstLS, uint32_t secondMS,
                                                 uint32_t secondLS);
/* 16-bit: ".DLL"/".OCX" (any case): loaded and its DllRegisterServer
 * called: 1 done, -1 not loadable, -2 no entry, -3 the entry reported
 * failure (any result but 0). ".EXE": started with "/REGSERVER", not
 * waited for: 1. Other extensions: 1, nothing done. The current folder is
 * the file's folder during the call. */
UTILOR_EXPORT int16_t RegisterFile(const char* path);
/* 16-bit: -1 the first file's last write is older, 0 equal, 1 newer; 0
 * when the first cannot be opened, 1 when the second cannot. */
UTILOR_EXPORT int16_t CompareFileDates(const char* firstPath, const char* secondPath);
/* 16-bit: times bits 2 last access, 4 last write set to now (1, creation,
 * has no settable time here); nonzero when done, 0 no path or the file
 * cannot be opened for writing. */
UTILOR_EXPORT int16_t SetFileTimeToCurrentTime(const char* path, int32_t times);
/* 16-bit: -1 when the file cannot be opened for reading and writing
 * without sharing (read-only, locked by one of our processes, missing);
 * else 0. */
UTILOR_EXPORT int16_t IsFileWriteProtected(const char* path);

/* ---- shell and system queries ---- */

/* verb "open" or "explore": the file or folder through the desktop
 * (xdg-open); "Properties": the file manager's property sheet. The third
 * and fourth arguments and show are ignored. Nonzero when done. */
UTILOR_EXPORT int32_t MyShellExecute(const char* file, const char* verb, const char* ignoredParameters,
                                     const char* ignoredFolder, int32_t show);
/* 16-bit 1; buffer (256 bytes) receives the extension in upper case, a
 * blank and "File" ("File" alone without extension). */
UTILOR_EXPORT int16_t GetFileTypeDescription(const char* path, char* buffer);
/* ---- mail ---- */

/* Opens the compose window of the user's mail program (xdg-email) with one
 * recipient (address "" none; name is not shown), subject, body (ANSI
 * texts) and the non-null paths of the string array paths as attachments,
 * named by names (same bounds, or null: the files' own names). Arrays that
 * do not fit send no attachments. Attachments are copied for the mail
 * program until the program ends. 1 opened; -3 an attachment is missing;
 * -4 it cannot be read; -6 the mail program failed; 0 no mail program
 * (after the box "Die Mailsystem-DLL ist ungültig."). Errors are shown in
 * a box titled "Achtung" unless bit 2 (4) of flags is set. */
UTILOR_EXPORT int32_t SendMailEx(const char* name, const char* address, const char* subject, const char* body,
                                 SAFEARRAY** paths, SAFEARRAY** names, int32_t flags);
UTILOR_EXPORT int32_t SendMail(const char* name, const char* address, const char* subject, const char* body,
                               SAFEARRAY** paths);
/* One attachment (path "" none) shown as attachmentName. */
UTILOR_EXPORT int32_t SendMailSimple(const char* name, const char* address, const char* subject, const char* body,
                                     const char* path, const char* attachmentName);
UTILOR_EXPORT int32_t SendMailSimpleEx(const char* name, const char* address, const char* subject,
                                       const char* body, const char* path, const char* attachmentName,
                                       int32_t flags);
/* The text of a result code into buffer (ANSI, zero-terminated): 1 copied;
 * 0 when *length is below the text's length (which is stored there) or
 * buffer is null. Codes without a text give "". */
UTILOR_EXPORT int32_t GetSendMailErrorDescription(int32_t code, char* buffer, int32_t* length);

/* ---- file scrambling ---- */

/* Scrambles the file in place (each byte XOR the key's bytes in turn) and
 * appends the mark "$#C"; the file is replaced only once the whole result
 * is written. 1 done; 0 path or key null or key empty; -1 not openable;
 * -2 empty; -4 no temporary file; -5 nothing read; -6 not replaced;
 * -7 the temporary file not written. */
UTILOR_EXPORT int32_t CryptFile(const char* path, const char* key);
/* Undoes CryptFile. resultPath (freed and replaced) receives the plain
 * file: a new owner-only temporary file "Tmp..." that the caller deletes,
 * or path itself for an unmarked file or with inPlace (the source is
 * replaced once the plain content is written). 1 done; 0 path or key null,
 * key empty or no temporary folder; -1 not openable; -2 empty; -4 no output
 * file; -5 nothing read; -6 not written completely. */
UTILOR_EXPORT int32_t EnCryptFile(const char* path, const char* key, int16_t inPlace, BSTR* resultPath);
/* -1 when the file (at least 4 bytes) ends with the mark, else 0. */
UTILOR_EXPORT int32_t IsFileCrypted(const char* path);

/* 16-bit 1; text (freed and replaced, UTF-16) receives the system's text
 * of the error code (errno), "" for a code without one. */
UTILOR_EXPORT int16_t GetLastErrorMessage(uint32_t code, BSTR* text);
/* The hardware addresses of the network adapters (not loopback) as twelve
 * lower-case hex digits, ANSI bytes in each string; "" for an adapter
 * whose address cannot be read. 1 created; 0 no adapter; -1 not created;
 * -2 target not empty. */
UTILOR_EXPORT int32_t GetInstalledMACAddresses(SAFEARRAY** addresses, int32_t ignored);
/* No network resources behind local paths: always 0, outputs unchanged. */
UTILOR_EXPORT int32_t NetworkGetResourceParent(const char* path, BSTR* parent, BSTR* provider);
UTILOR_EXPORT int32_t NetworkGetFullResourcePath(const char* path, BSTR* resource, BSTR* remainder, BSTR* chain);
/* The forms runtime's folder picker owned by the window's form, starting
 * at folder (an ANSI string handle, at most 259 characters, a trailing "/"
 * removed); 1 chosen: folder replaced (UTF-16) by the chosen folder without
 * trailing "/" ("/" stays); 0 cancelled or no display: folder unchanged. */
UTILOR_EXPORT int32_t ShowBrowseForFolder(int32_t owner, const char* title, BSTR* folder);
/* 16-bit 1; x and y receive the pointer of the last mouse input the forms
 * runtime got, in client pixels of window (negative left of or above it);
 * unchanged before any mouse input or for a window that does not exist. */
UTILOR_EXPORT int16_t GetMessagePosition(int32_t window, int32_t* x, int32_t* y);
/* The screen font families (sorted, each once, ANSI bytes in each string)
 * whose type has a bit of mask (1 raster, 2 device, 4 TrueType; scalable
 * fonts are TrueType): 1 created; 0 no font list; -1 target not empty; -2
 * not created. */
UTILOR_EXPORT int32_t GetSystemFonts(SAFEARRAY** fonts, int32_t mask);
/* 1-based position of the last occurrence of pattern; 0 when absent; an
 * empty pattern gives the length of text plus one. */
UTILOR_EXPORT int32_t InStrReverse(const char* text, const char* pattern);
UTILOR_EXPORT int32_t BitwiseAnd(int32_t a, int32_t b);

/* ---- balloon tool tip ---- */

/* Shows the one balloon tool tip of the process in the window parent (a
 * form or control handle of the forms runtime): a rounded box around text
 * (null: empty; line breaks start new lines) in fontName (null: empty) of
 * fontSize points, with a stem whose tip touches (x, y) in parent's client
 * pixels: stemPosition 1 top at 10 % of the width, 2 top at 90 %, 3
 * bottom at 90 %, others bottom at 10 %. 1 shown; 0 one is shown already
 * (nothing changes) or parent is no window. */
UTILOR_EXPORT int32_t ShowToolTipWindow(int32_t x, int32_t y, int16_t stemPosition, const char* text, int32_t parent,
                                        const char* fontName, int16_t fontSize);
/* 1 the tool tip closed; 0 none shown. */
UTILOR_EXPORT int32_t HideToolTipWindow(void);

/* ---- install service ---- */

/* Asks the install service to start its permitted program with the
 * switches of arguments (null or "" none), for a caller without
 * administrator rights. program names the caller's copy of that program;
 * it is handed over open, and the service starts the program of its own
 * configuration only when the copy equals it byte for byte.
 * 1 started; -3 service missing (no socket) or the caller not admitted;
 * -4 service stopped, program null, "" or unreadable, a text longer than
 * 519 bytes, or the path, display or arguments refused; -5 the start
 * refused (not the permitted program, switches outside the update
 * client's) or not answered; -2 any other socket failure. */
UTILOR_EXPORT int32_t RunElevated(const char* program, const char* arguments);

/* ---- project-detail reader ---- */

/* Fills columns 2, 3 and 4 of the list view's items with the designation,
 * trade and status read from the head of the file folder + item text +
 * extension (a "/" is put after folder when it has none), on a worker
 * thread; the list view's form is updated on the runtime's thread from
 * messages the worker posts (the calling thread must run its event loop).
 * The item texts are taken when the call starts; a result goes only to
 * an item that still has the text it was read for. 1 started; 0 folder
 * longer than 260 or extension longer than 32 characters (nothing started).
 * A reader still running is stopped and waited for first. Bytes past the
 * end of a short file count as zero, so the fields there are empty. */
UTILOR_EXPORT int32_t ReadPrjDetailV3(const char* folder, const char* extension, int32_t listView,
                                      int32_t ignored);
/* Tells a running reader to stop after its current item; does not wait.
 * Always 1. */
UTILOR_EXPORT int32_t StopReadPrjDetailV3(void);

/* Queries of an embedded object of a word-processor control's document,
 * by the control's window and the object's id: the control fills a 60-byte
 * record (request word 702 at offset 0, embed mode 16-bit at 2, then 32-bit
 * text position, x, y, width and height at 4, 8, 12, 16, 20; the rest
 * cleared) in answer to message 1235 (wParam the id, lParam the record).
 * -1 when the control does not answer (message result 0). */
UTILOR_EXPORT int32_t GetObjSizeX(int32_t window, int32_t objectId);
UTILOR_EXPORT int32_t GetObjSizeY(int32_t window, int32_t objectId);
UTILOR_EXPORT int32_t GetObjPosX(int32_t window, int32_t objectId);
UTILOR_EXPORT int32_t GetObjPosY(int32_t window, int32_t objectId);
UTILOR_EXPORT int32_t GetObjTxtPos(int32_t window, int32_t objectId);
/* The embed mode, 0 to 65535. */
UTILOR_EXPORT int32_t GetObjEmbedMode(int32_t window, int32_t objectId);
/* The control's answer to message 1290 (both parameters 0): whether the
 * input position lies in a header or footer. */
UTILOR_EXPORT int32_t IsHeaderOrFooter(int32_t window);

#ifdef __cplusplus
}
#endif
