// The update protocol between client and update server: the three form
// bodies sent to the CGI endpoint, the download address of a file, and the
// answer file update.txt with its file entries.
//
// Form bodies are ANSI bytes, fields "name=value" joined by "&" in a fixed
// order; values go out as they are (the four scrambled START UPDATE values
// after scrambling). The answer file is an INI file with one identification
// line in front, ended by CR LF; its values are read as the profile reader
// sees them (at most 254 characters, keys without regard to case).
//
// File entry: "lead|name|version|date|time|size|target|path|open|register|
// thispc|distributable|" - the lead is not read, each of the eleven fields
// is closed by "|".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace novalink {

// The fixed identification line of the protocol's version (a setting whose
// default this is).
inline constexpr std::string_view kDefaultIdentLine =
    "Zelm Custra Novalink Update-Protokoll 1.0 http://www.zelm-quillmarode.at";

// The CGI endpoint of a normalised server address.
std::string cgiEndpoint(std::string_view server);

// START UPDATE; the scrambled values are passed already scrambled.
std::string startUpdateBody(std::string_view versionScrambled, std::string_view productScrambled,
                            std::string_view osScrambled, std::string_view userScrambled,
                            std::string_view luStartPrg);
std::string getFileBody(std::string_view fileToGo, std::string_view sessionId, int errorCode, std::int32_t fileSize);
std::string endUpdateBody(int errorCode, std::string_view sessionId);

// The download address: the server, then the server path and the file
// name, each percent-encoded except for the "/" between path segments.
std::string downloadAddress(std::string_view server, std::string_view serverPath, std::string_view fileName);

// Field n (1 to 11) of an entry: the text between the n-th and the
// (n+1)-th "|"; nothing when the entry holds fewer than n + 1 "|".
std::optional<std::string> GetEntryField(std::string_view entry, int n);

// A truth value: True/False or Wahr/Falsch in any case, or a whole number
// (0 false, anything else true); nothing for any other text.
std::optional<bool> parseTruthValue(std::string_view text);

// A date and time in the fixed form "dd.mm.yyyy" and "hh:mm:ss".
struct EntryTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
std::optional<EntryTime> parseEntryTime(std::string_view date, std::string_view time);
// Seconds since 1970 of a local wall-clock time taken as if it were UTC;
// only differences of such values are meaningful.
std::int64_t wallSeconds(const EntryTime& t);

// A parsed file entry.
struct UpdateFileEntry {
    std::string fileName;    // trimmed; never holds "/", "\" or "..", at most 256 characters
    std::string serverPath;  // trimmed
    std::string version;     // trimmed field text, "high-low" or without "-"
    std::string date, time;  // trimmed field texts
    EntryTime stamp;         // date and time read in the fixed form
    std::int32_t size = 0;
    std::string targetKey;   // trimmed field text
    std::string targetFolder;  // the folder the key names, trimmed; set by the run
    bool openFlag = false, registerFlag = false, thisPcFlag = false, distributableFlag = false;
    bool needed = false;       // set by the run

    // The two version numbers when the version field holds "-".
    bool hasVersion() const;
    std::uint32_t versionHigh() const;
    std::uint32_t versionLow() const;
};

// Why an entry is unusable.
enum class EntryError { None, Malformed, UnsafeName };

// Parses one entry. A field that does not convert, an entry whose eleventh
// field is not closed, or a version field with "-" whose parts are no
// numbers gives Malformed; a file name that is empty, longer than 256
// characters, holds "/" or "\" or is "." or "..", or a server path with a
// ".." segment, a "\" or a leading "/" gives UnsafeName.
EntryError parseEntry(std::string_view value, UpdateFileEntry& out);

// The answer as the run reads it.
struct UpdateAnswer {
    std::int32_t chkStatus = 0;
    std::string version;
    std::int32_t updateStatus = 0;
    std::string sessionId;
    std::string totdUrl;
    std::int32_t fileCount = 0;
    std::vector<UpdateFileEntry> entries;
};

// The outcome of reading the answer, in the order of its checks.
enum class AnswerCheck {
    Ok,              // UpdateStatus -1 with entries read
    Missing,         // no update.txt (code 6)
    WrongIdent,      // first line is not the identification line (code 5)
    Unusable,        // a count, status, size or flag that does not convert (code 5)
    UnsafeEntry,     // an entry names a path outside its folder (code 10)
    NoUpdateFound,   // CHK-Status 400 (code 3)
    NoUpdate,        // UpdateStatus 1 (code 1)
    UpToDate,        // UpdateStatus 2 (code 2)
    UnknownStatus,   // any other UpdateStatus (code 5)
};

// Reads update.txt at path: the identification line, then [Common]
// CHK-Status, [Info] Version, [Common] UpdateStatus and SessionID, [Info]
// TOTDURL, [Files] FileCount and File001 up to the count. The fields read
// before a failing check are filled in.
AnswerCheck readAnswer(const std::string& path, std::string_view identLine, UpdateAnswer& out);

// The key of entry number n: "File" and n with at least three digits.
std::string entryKey(int n);

// The digital signature check's trusted comment for an entry:
// "file:<name>\ttarget:<key>\tversion:<version>", and with a date
// "\tdate:<dd.mm.yyyy> <hh:mm:ss>" after it (the entry's date and time
// fields, trimmed, joined by one blank).
std::string trustedCommentFor(std::string_view fileName, std::string_view targetKey, std::string_view version,
                              std::string_view date = {});

// How a signature's trusted comment fits an entry. The comment binds what
// decides whether an offer is newer: the version, and for an entry without
// a version ("-" missing) its date, which the comment must then carry. A
// comment with a date must carry the entry's date; one without a date keeps
// its meaning for an entry with a version.
enum class CommentFit {
    Fits,
    OtherEntry,   // another file name, target key, version or date, or a field not understood
    DateMissing,  // an entry without a version whose comment carries no date
};
CommentFit trustedCommentFits(std::string_view comment, const UpdateFileEntry& e);
// Why a comment that is OtherEntry does not fit the entry, as the sentence
// the run's log gives: "Die Signatur der Datei <name> gilt für <each field
// that differs, with the signed and the offered value>." (the file name,
// the target, the version, the date), or that its text is not understood.
std::string commentMismatch(std::string_view comment, const UpdateFileEntry& e);
// True when a fitting comment carries the entry's date (it is signed).
bool trustedCommentHasDate(std::string_view comment);

}  // namespace novalink
