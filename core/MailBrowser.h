// Mail and browser helpers of the general routines: whether the desktop's
// mail helper is there, the program that opens a file type, the browser
// and mail test of the menus, starting the browser with an address and
// composing one mail with the program's signature.
#pragma once

#include <string>
#include <vector>

namespace core {

// The browser that CheckBrowserAndMail found ("" none yet).
extern std::string gBrowserPfad;

// Mail can be composed: the desktop's mail helper xdg-email is on PATH.
bool IsMAPIAvailable();

// The program that opens files of extension (with its dot: ".htm",
// ".rtf", ".csv"): the first word of the Exec line of the type's default
// desktop entry (xdg-mime query default), unquoted as desktop entries
// quote, without its options and field codes, resolved on PATH. "" when
// the type, its default entry or the program is not there.
std::string GetShellOpenProgram(const std::string& extension);

// The program of a desktop entry's Exec value: its first argument with the
// entry's escapes and quotes removed; "" for none or a field code.
std::string ExecProgramm(const std::string& exec);

// Both tests; a browser found goes to gBrowserPfad.
void CheckBrowserAndMail(bool& browser, bool& mail);

// Starts gBrowserPfad with the address as its one argument, no shell.
// Nothing without a browser, for an address that begins with "-" (it would
// be an option) or that holds control characters. True when it started.
bool StartBrowser(const std::string& address);

// The text appended to every mail body: two line breaks, text 19035, the
// product name, "V 2005." and the revision in three digits, a line break,
// text 19040 and the web address.
std::string MailSignatur();

// Opens the compose window of the mail program for address with subject,
// body (the signature appended, in place) and the first non-empty path of
// attachments. Sent: event 703 with the subject; no mail program: message
// 31330.
void EMailVersand(const std::vector<std::string>& attachments, const std::string& address,
                  const std::string& subject, std::string& body);

// The address and display name of the support mail, and the web address of
// the signature.
inline constexpr const char* kSupportMail = "office@quillmarode.at";
inline constexpr const char* kSupportName = "Zelm Custra Support";
inline constexpr const char* kSignaturWeb = "www.quillmarode.at";

} // namespace core
