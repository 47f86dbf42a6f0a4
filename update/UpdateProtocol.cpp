// Form bodies, download addresses and the answer file of the update
// protocol.
#include "update/UpdateProtocol.h"

#include <algorithm>

#include "platform/base/CivilDays.h"
#include "platform/base/Strings.h"
#include "platform/ini/Profile.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace novalink {

namespace {

std::string trimmed(std::string_view s)
{
    return base::Trim(s);
}

std::string decimal(long long v)
{
    // Fixed-form number, never through the locale.
    std::string s = v < 0 ? "-" : "";
    // Negating in unsigned arithmetic also works for the smallest long long, whose positive value
    // does not fit the signed type.
    unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string digits;
    // A do loop, so that 0 gives "0" and not an empty text.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + u % 10));
        u /= 10;
    } while (u);
    return s + digits;
}

// A whole decimal number with an optional sign, within [lo, hi].
std::optional<long long> wholeNumber(std::string_view text, long long lo, long long hi)
{
    const std::string t = trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    // Reached with an empty text or a sign alone; neither is a number.
    if (i == t.size())
        return std::nullopt;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        v = v * 10 + (t[i] - '0');
        // Tested after each digit, so v cannot overflow however long the text is. One above hi is
        // let through because the sign is applied later: for the 32-bit range "-2147483648" must
        // pass here, while "2147483648" is stopped by the final range test.
        if (v > hi + 1 || v > 10000000000LL)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v < lo || v > hi)
        return std::nullopt;
    return v;
}

// Plain range comparisons keep the locale out of it, so bytes from 128 upwards are not taken for
// letters and get encoded.
bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string percentEncode(std::string_view s, bool keepSlash)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a negative char would index outside the hex table. A blank
    // becomes "%20", and the byte 0xE4 becomes "%E4".
    for (unsigned char c : s) {
        if (isUnreserved(c) || (keepSlash && c == '/')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string field(const std::string& name, std::string_view value)
{
    return name + "=" + std::string(value);
}

}  // namespace

// Expects a server as normaliseServer returns it, ending in a slash; none is added here.
std::string cgiEndpoint(std::string_view server)
{
    return std::string(server) + "cgi-bin/novalink_cgi.exe";
}

std::string startUpdateBody(std::string_view versionScrambled, std::string_view productScrambled,
                            std::string_view osScrambled, std::string_view userScrambled,
                            std::string_view luStartPrg)
{
    return field("CGI_AP_Aktion", "START UPDATE") + "&" + field("CGI_AP_Version", versionScrambled) + "&" +
           field("CGI_AP_Produkt", productScrambled) + "&" + field("CGI_AP_OSVersion", osScrambled) + "&" +
           field("CGI_AP_WindowsUserName", userScrambled) + "&" + field("CGI_AP_LUStartPrg", luStartPrg);
}

std::string getFileBody(std::string_view fileToGo, std::string_view sessionId, int errorCode, std::int32_t fileSize)
{
    return field("CGI_AP_Aktion", "GET FILE") + "&" + field("CGI_AP_FileToGo", fileToGo) + "&" +
           field("CGI_AP_SessionID", sessionId) + "&" + field("CGI_AP_ErrorCode", decimal(errorCode)) + "&" +
           field("CGI_AP_FileSize", decimal(fileSize));
}

std::string endUpdateBody(int errorCode, std::string_view sessionId)
{
    return field("CGI_AP_Aktion", "END UPDATE") + "&" + field("CGI_AP_ErrorCode", decimal(errorCode)) + "&" +
           field("CGI_AP_SessionID", sessionId);
}

// The path keeps its slashes as separators, while one in the file name would be encoded. Nothing
// is put between the two, so the path has to bring its closing slash: "a b/" and "x.zip" give
// "a%20b/x.zip" after the server.
std::string downloadAddress(std::string_view server, std::string_view serverPath, std::string_view fileName)
{
    return std::string(server) + percentEncode(trimmed(serverPath), true) + percentEncode(trimmed(fileName), false);
}

// Field n is the text between bar n and bar n + 1; what stands before the first bar belongs to no
// field. "|a|b|" has "a" as field 1 and "b" as field 2, while field 3 has no closing bar and gives
// nothing. "||" has an empty field 1, which differs from a missing one.
std::optional<std::string> GetEntryField(std::string_view entry, int n)
{
    if (n < 1)
        return std::nullopt;
    std::size_t at = std::string_view::npos;
    std::size_t from = 0;
    for (int i = 0; i < n; ++i) {
        at = entry.find('|', from);
        if (at == std::string_view::npos)
            return std::nullopt;
        from = at + 1;
    }
    const std::size_t close = entry.find('|', from);
    if (close == std::string_view::npos)
        return std::nullopt;
    return std::string(entry.substr(from, close - from));
}

// Accepts the English and German words in any case and whole numbers, where everything but 0 is
// true, so "-1" is true. An empty text is no truth value, and parseEntry then rejects the entry.
std::optional<bool> parseTruthValue(std::string_view text)
{
    const std::string t = base::UCase(trimmed(text));
    if (t == "TRUE" || t == "WAHR")
        return true;
    if (t == "FALSE" || t == "FALSCH")
        return false;
    if (const auto v = wholeNumber(t, -2147483648LL, 2147483647LL))
        return *v != 0;
    return std::nullopt;
}

std::optional<EntryTime> parseEntryTime(std::string_view date, std::string_view time)
{
    const std::string d = trimmed(date);
    const std::string t = trimmed(time);
    // Takes exactly n digits from position at; signs and blanks are refused, which a general
    // number parser might let through.
    auto digits = [](const std::string& s, std::size_t at, std::size_t n) -> std::optional<int> {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (i >= s.size() || s[i] < '0' || s[i] > '9')
                return std::nullopt;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    // The length tests stand before the index accesses and protect them. Only the forms
    // "DD.MM.YYYY" and "HH:MM:SS" with leading zeros pass; "1.2.2024" does not.
    if (d.size() != 10 || d[2] != '.' || d[5] != '.' || t.size() != 8 || t[2] != ':' || t[5] != ':')
        return std::nullopt;
    const auto dd = digits(d, 0, 2), mm = digits(d, 3, 2), yy = digits(d, 6, 4);
    const auto h = digits(t, 0, 2), mi = digits(t, 3, 2), s = digits(t, 6, 2);
    if (!dd || !mm || !yy || !h || !mi || !s)
        return std::nullopt;
    static const int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes the table. February stands there with 29 days, and
    // the leap year test below sorts out the rest: 29.02.2000 passes, 29.02.1900 does not.
    if (*mm < 1 || *mm > 12 || *dd < 1 || *dd > monthDays[*mm - 1] || *h > 23 || *mi > 59 || *s > 59)
        return std::nullopt;
    const bool leap = (*yy % 4 == 0 && *yy % 100 != 0) || *yy % 400 == 0;
    if (*mm == 2 && *dd == 29 && !leap)
        return std::nullopt;
    return EntryTime{*yy, *mm, *dd, *h, *mi, *s};
}

// Seconds on the wall clock without any time zone, so the results compare only with other
// wall-clock values. The day after the epoch at 01:00:00 gives 86400 + 3600 = 90000.
std::int64_t wallSeconds(const EntryTime& t)
{
    const long long days = base::epochDaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    return days * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

// The dash alone marks a version. An empty text or one like "1.2" counts as unversioned, and
// entryNeeded then goes by the date.
bool UpdateFileEntry::hasVersion() const
{
    return version.find('-') != std::string::npos;
}

// The number before the dash, 1 for "1-5". An unreadable half gives 0, but parseEntry refuses such
// versions beforehand.
std::uint32_t UpdateFileEntry::versionHigh() const
{
    const auto v = wholeNumber(version.substr(0, version.find('-')), 0, 4294967295LL);
    return v ? static_cast<std::uint32_t>(*v) : 0;
}

std::uint32_t UpdateFileEntry::versionLow() const
{
    // Without a dash, npos + 1 wraps to 0 and the whole text is read, so "7" would give 7 for both
    // halves. Ask hasVersion() first.
    const auto v = wholeNumber(version.substr(version.find('-') + 1), 0, 4294967295LL);
    return v ? static_cast<std::uint32_t>(*v) : 0;
}

// Reads one FileNNN value into out. The entry is built in a local copy and moved over at the very
// end, so out is unchanged on any error.
EntryError parseEntry(std::string_view value, UpdateFileEntry& out)
{
    // Twelve slots, so that the index equals the field number; slot 0 stays unused.
    std::optional<std::string> f[12];
    for (int n = 1; n <= 11; ++n) {
        // Each of the eleven fields needs its closing bar, the last one too. Text after that bar
        // is ignored.
        f[n] = GetEntryField(value, n);
        if (!f[n])
            return EntryError::Malformed;
    }
    UpdateFileEntry e;
    e.fileName = trimmed(*f[1]);
    e.version = trimmed(*f[2]);
    e.date = trimmed(*f[3]);
    e.time = trimmed(*f[4]);
    e.targetKey = trimmed(*f[6]);
    e.serverPath = trimmed(*f[7]);
    const auto size = wholeNumber(*f[5], -2147483648LL, 2147483647LL);
    const auto stamp = parseEntryTime(e.date, e.time);
    const auto open = parseTruthValue(*f[8]), reg = parseTruthValue(*f[9]), pc = parseTruthValue(*f[10]),
               dist = parseTruthValue(*f[11]);
    if (!size || !stamp || !open || !reg || !pc || !dist)
        return EntryError::Malformed;
    if (e.hasVersion()) {
        const std::size_t dash = e.version.find('-');
        // Both halves must be whole numbers that fit 32 bits. "1-2-3" fails because the part after
        // the first dash, "2-3", is no number.
        if (!wholeNumber(e.version.substr(0, dash), 0, 4294967295LL) ||
            !wholeNumber(e.version.substr(dash + 1), 0, 4294967295LL))
            return EntryError::Malformed;
    }
    e.size = static_cast<std::int32_t>(*size);
    e.stamp = *stamp;
    e.openFlag = *open;
    e.registerFlag = *reg;
    e.thisPcFlag = *pc;
    e.distributableFlag = *dist;

    // Names end up as paths in the download and target folders.
    const std::string& name = e.fileName;
    // An embedded NUL would end the name early once it is passed on as a C string, so a different
    // file would be meant than the one compared here.
    if (name.empty() || name.size() > 256 || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos)
        return EntryError::UnsafeName;
    if (e.serverPath.size() > 256 || e.serverPath.find('\\') != std::string::npos ||
        (!e.serverPath.empty() && e.serverPath.front() == '/'))
        return EntryError::UnsafeName;
    // Only a whole segment ".." is refused: "a/../b/" fails, "a..b/" passes.
    for (const std::string& seg : base::Split(e.serverPath, "/"))
        if (seg == "..")
            return EntryError::UnsafeName;
    out = std::move(e);
    return EntryError::None;
}

// Pads to at least three digits: 7 gives "File007", 1000 gives "File1000".
std::string entryKey(int n)
{
    std::string digits = decimal(n);
    while (digits.size() < 3)
        digits.insert(digits.begin(), '0');
    return "File" + digits;
}

// Checks the answer in stages and fills out as it goes, so after an early return only the values
// read up to then are set. Entries are appended and not cleared first; pass a fresh object.
AnswerCheck readAnswer(const std::string& path, std::string_view identLine, UpdateAnswer& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return AnswerCheck::Missing;
    std::string first;
    // The identification line runs up to the first carriage return, and binary mode keeps that
    // character in the stream. In a file with bare line feeds the whole text would be compared,
    // and the check fails.
    std::getline(in, first, '\r');
    in.close();
    if (first != identLine)
        return AnswerCheck::WrongIdent;

    auto value = [&](std::string_view section, std::string_view key) {
        return ini::GetPrivateProfileString(section, key, "", path, 255);
    };
    auto number = [&](std::string_view section, std::string_view key) {
        // The full 32-bit range, so the casts to std::int32_t further down lose nothing.
        return wholeNumber(value(section, key), -2147483648LL, 2147483647LL);
    };

    const auto chk = number("Common", "CHK-Status");
    if (!chk)
        return AnswerCheck::Unusable;
    out.chkStatus = static_cast<std::int32_t>(*chk);
    out.version = value("Info", "Version");
    // Leaves before UpdateStatus is asked for, so an answer with 400 may lack it without counting
    // as unusable.
    if (out.chkStatus == 400)
        return AnswerCheck::NoUpdateFound;
    const auto status = number("Common", "UpdateStatus");
    if (!status)
        return AnswerCheck::Unusable;
    out.updateStatus = static_cast<std::int32_t>(*status);
    out.sessionId = value("Common", "SessionID");
    out.totdUrl = value("Info", "TOTDURL");
    if (out.updateStatus == 1)
        return AnswerCheck::NoUpdate;
    if (out.updateStatus == 2)
        return AnswerCheck::UpToDate;
    // Only -1 goes on to the file list. The session and the TOTDURL are already stored, so they
    // are available for the other statuses as well.
    if (out.updateStatus != -1)
        return AnswerCheck::UnknownStatus;
    const auto count = number("Files", "FileCount");
    if (!count)
        return AnswerCheck::Unusable;
    out.fileCount = static_cast<std::int32_t>(*count);
    // A count of 0 or below skips the loop and gives Ok with no entries.
    for (int n = 1; n <= out.fileCount; ++n) {
        UpdateFileEntry e;
        // One bad entry rejects the whole answer, though the entries before it are already in
        // out.entries.
        switch (parseEntry(value("Files", entryKey(n)), e)) {
        case EntryError::None:
            break;
        case EntryError::Malformed:
            return AnswerCheck::Unusable;
        case EntryError::UnsafeName:
            return AnswerCheck::UnsafeEntry;
        }
        out.entries.push_back(std::move(e));
    }
    return AnswerCheck::Ok;
}

// Builds the comment text that trustedCommentFits compares character by character, so field names,
// order and tabs are part of the format. commentMismatch reads the same names back and must change
// along with it.
std::string trustedCommentFor(std::string_view fileName, std::string_view targetKey, std::string_view version,
                              std::string_view date)
{
    std::string c =
        "file:" + std::string(fileName) + "\ttarget:" + std::string(targetKey) + "\tversion:" + std::string(version);
    if (!date.empty())
        c += "\tdate:" + std::string(date);
    return c;
}

namespace {

// The leading tab ties the match to the start of a field, so "date:" within a file name does not
// count. Must match what trustedCommentFor writes.
constexpr std::string_view kDateField = "\tdate:";

}  // namespace

bool trustedCommentHasDate(std::string_view comment)
{
    return comment.find(kDateField) != std::string_view::npos;
}

CommentFit trustedCommentFits(std::string_view comment, const UpdateFileEntry& e)
{
    const std::string base = trustedCommentFor(e.fileName, e.targetKey, e.version);
    // Without a date the comment is enough for a versioned entry, since the version decides there.
    // For an unversioned one entryNeeded goes by the date, so its absence is reported separately.
    if (comment == base)
        return e.hasVersion() ? CommentFit::Fits : CommentFit::DateMissing;
    // The date field holds date and time joined by one blank, the same form that commentMismatch
    // compares.
    if (comment == trustedCommentFor(e.fileName, e.targetKey, e.version, e.date + " " + e.time))
        return CommentFit::Fits;
    return CommentFit::OtherEntry;
}

// Splits the comment at its tabs and puts each field that differs from the entry into one German
// sentence.
std::string commentMismatch(std::string_view comment, const UpdateFileEntry& e)
{
    const std::string vorne = "Die Signatur der Datei " + e.fileName + " ";
    // The fields in their order; each once, none unknown.
    const char* const keys[] = {"file", "target", "version", "date"};
    std::string values[4];
    bool seen[4] = {false, false, false, false};
    std::size_t at = 0;
    // The "<=" also visits an empty piece at the end, so an empty comment or a trailing tab leads
    // to the "not understood" answer instead of being passed over.
    while (at <= comment.size()) {
        const std::size_t tab = std::min(comment.find('\t', at), comment.size());
        const std::string_view field = comment.substr(at, tab - at);
        // The first colon separates name and value, so the colons of a time such as "10:20:30"
        // stay in the value.
        const std::size_t colon = field.find(':');
        int k = -1;
        for (int i = 0; i < 4 && colon != std::string_view::npos; ++i)
            if (field.substr(0, colon) == keys[i])
                k = i;
        // Catches a field without a colon, an unknown name and a repeated one.
        if (k < 0 || seen[k])
            return vorne + "trägt einen Kommentar, der nicht verstanden wird (\"" + std::string(comment) + "\").";
        seen[k] = true;
        values[k] = std::string(field.substr(colon + 1));
        at = tab + 1;
    }
    // The date may be missing, the other three fields may not.
    if (!seen[0] || !seen[1] || !seen[2])
        return vorne + "trägt einen Kommentar, der nicht verstanden wird (\"" + std::string(comment) + "\").";
    const auto oder = [](const std::string& v) { return v.empty() ? std::string("keine") : v; };
    std::vector<std::string> teile;
    if (values[0] != e.fileName)
        teile.push_back("die Datei " + values[0]);
    if (values[1] != e.targetKey)
        teile.push_back("das Ziel " + oder(values[1]) + " statt " + oder(e.targetKey));
    // Signed "1-4" against offered "1-5" gives "die Version 1-4 statt 1-5"; a signature without a
    // version gives "keine Version statt 1-5".
    if (values[2] != e.version)
        teile.push_back((values[2].empty() ? std::string("keine Version") : "die Version " + values[2]) + " statt " +
                        (e.version.empty() ? std::string("keiner") : e.version));
    const std::string datum = e.date + " " + e.time;
    if (seen[3] && values[3] != datum)
        teile.push_back("das Datum " + oder(values[3]) + " statt " + datum);
    if (teile.empty())  // every field fits: the comment differs in its form only
        return vorne + "trägt einen Kommentar, der nicht verstanden wird (\"" + std::string(comment) + "\").";
    std::string text = vorne + "gilt für ";
    // Joins the parts as a German list: the last one with " und ", those between with a comma, as
    // in "a, b und c".
    for (std::size_t i = 0; i < teile.size(); ++i)
        text += (i == 0 ? "" : i + 1 == teile.size() ? " und " : ", ") + teile[i];
    return text + ".";
}

}  // namespace novalink
