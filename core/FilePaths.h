// Path texts and file-system routines of the shared module: splitting and
// joining paths, shortening a path for display, folder tests, changing the
// current folder with fallbacks, copying with the error dialog, listing a
// folder tree, the shell-style file operation on lists of paths (copy, move,
// delete to the trash, rename), unique names and two small numbers.
//
// Paths are POSIX paths: "/" stands where the classic paths had the
// backslash, and there are no drives. A shell path list is one text of
// paths each followed by a NUL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// ---- path texts (no file-system access) ----

// Clears folder, fileName, extension and drive. Folder (with its closing
// "/") and file name are split at the last "/" when the path holds one;
// extension: after the last "." of the whole path; baseName (only when
// given): the file name up to its first "." when that dot is not its first
// character, else left as it came. drive is always "" (no drives).
void D_SplitPath(const std::string& path, std::string& folder, std::string& fileName, std::string& extension,
                 std::string& drive, std::string* baseName = nullptr);
// Paths up to 50 characters unchanged; longer ones: the first 50 - n
// characters of the folder (n: the file name's length, at most 50), ".....",
// "/" and the whole file name.
std::string D_ShortPath(const std::string& path);
// first + "/" (unless first ends with one) + second; "" + x gives "/x".
std::string PathJoin(const std::string& first, const std::string& second);
// A non-empty path with a closing "/"; "" stays "".
std::string PathAddSlash(const std::string& path);
std::string PathJoinSlash(const std::string& first, const std::string& second);
// base joined with each part in turn; a closing "/" when addSlash.
std::string PathAppend(const std::string& base, bool addSlash, const std::vector<std::string>& parts);
// The extension with its dot when that dot is not the first character and
// stands after the last "/"; else "".
std::string GetFileExt(const std::string& path);
std::string GetPathWithoutExt(const std::string& path);
// After the last "/"; without any "/": the text before the last ".".
std::string GetFileName(const std::string& path);
// The path without GetFileName's text (keeps its closing "/"); "" when
// GetFileName is empty.
std::string GetFolderName(const std::string& path);

// ---- file system ----

// False for ""; else whether the path (one closing "/" removed) exists as
// a folder or a file.
bool D_FolderExists(const std::string& path);
// Makes folder the current folder: up to three attempts, after a failed one
// the argument becomes glExpPf (folder missing or not accessible) or the
// current folder (any other failure). On return the argument holds the
// folder that became current (or the last replacement). True only when the
// folder asked for became current, so that a caller sees a fallback.
bool D_ChDir(std::string& folder);
// Copies source onto target (replacing it). A failure shows the error
// dialog ("1101": cancel, retry, print) with the context "D_FileCopy | "
// + source; retry copies again. True when the copy succeeded.
bool D_FileCopy(const std::string& source, const std::string& target);
// The files of folder/prefix matching pattern, depth first into the
// subfolders that the pattern matches ("*.*" every one) when subfolders is
// set, as names relative to folder (prefix included) at names[1..n]
// (names[0] unused); names is left as it was when none is found. Symbolic
// links to folders are not followed. Returns n; 0 after an unexpected error
// (reported through GlobalErrorMessage).
int32_t DirectoryGetFiles(const std::string& folder, const std::string& prefix, std::vector<std::string>& names,
                          const std::string& pattern, bool subfolders);

// Shell file operations and their flags.
inline constexpr int16_t FO_MOVE = 1;
inline constexpr int16_t FO_COPY = 2;
inline constexpr int16_t FO_DELETE = 3;
inline constexpr int16_t FO_RENAME = 4;
inline constexpr int16_t FOF_MULTIDESTFILES = 1;
inline constexpr int16_t FOF_SILENT = 4;
inline constexpr int16_t FOF_NOCONFIRMATION = 16;
inline constexpr int16_t FOF_ALLOWUNDO = 64;
inline constexpr int16_t FOF_NOERRORUI = 1024;

// Runs one file operation over the shell path lists (target "" for none):
// copy and move take a folder's whole tree, a last part "*.*" (or another
// wildcard) stands for the matching entries of its folder; with several
// targets (multipleTargets, not for delete) source i goes to target i, else
// every source goes into the one target folder (or, for a single source,
// onto the target name). Delete with FOF_ALLOWUNDO moves to the trash,
// else removes. Returns 0 when every path succeeded, else the first
// failure's error number (errno); without FOF_NOERRORUI a failure is also
// shown in a message box. owner is not used.
int32_t D_ShFileOp(const std::string& sourceList, const std::string& targetList, int16_t operation, int32_t owner,
                   int16_t flags, bool multipleTargets);
// Deletes the folder (one closing "/" removed) through D_ShFileOp with the
// flags of the three switches; "" does nothing and answers true. True when
// the operation succeeded.
bool D_DeleteFolder(const std::string& folder, bool noConfirmation, bool silent, bool noErrorUI);
bool D_DeleteList(const std::string& list, bool noConfirmation, bool silent, bool noErrorUI);
// A new random GUID as 32 upper-case hex digits; "" when no random bytes
// could be had.
std::string CreateGUIDString();
double G_Sum4(double a, double b, double c, double d);
// a / b when |b| > 1E-5, else 0.
double G_Div(double a, double b);

// The shell's trash folder (freedesktop: $XDG_DATA_HOME/Trash, default
// ~/.local/share/Trash), where deleting with FOF_ALLOWUNDO puts files.
std::string TrashFolder();

} // namespace core
