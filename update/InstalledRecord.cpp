// The record of the offers installed into a target folder.
#include "update/InstalledRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string_view>

namespace novalink {

namespace {

// A larger file is not read at all and counts as an empty record.
constexpr std::size_t kMaxRecordBytes = 1 << 20;

// The last two decimal digits with a leading zero: 7 gives "07".
std::string two(int v)
{
    return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
}

// Builds the form that readInstalledRecord splits at the blank, such as "05.03.2024 08:01:09". The
// year is filled from its last digit forwards and always has four digits.
std::string dateText(const EntryTime& t)
{
    std::string year;
    for (int y = t.year, i = 0; i < 4; ++i, y /= 10)
        year.insert(year.begin(), static_cast<char>('0' + y % 10));
    return two(t.day) + "." + two(t.month) + "." + year + " " + two(t.hour) + ":" + two(t.minute) + ":" +
           two(t.second);
}

// Reads "high-low", two decimal numbers of 32 bits each: "4-12" becomes (4 << 32) | 12. A missing
// half, any other character or a second dash gives nothing.
std::optional<std::uint64_t> readVersion(std::string_view text)
{
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == text.size())
        return std::nullopt;
    std::uint64_t parts[2] = {0, 0};
    std::string_view pieces[2] = {text.substr(0, dash), text.substr(dash + 1)};
    for (int i = 0; i < 2; ++i) {
        // Ten digits are the length of 4294967295; the limit keeps the sum far from overflowing 64
        // bits before the range check below.
        if (pieces[i].size() > 10)
            return std::nullopt;
        for (char c : pieces[i]) {
            if (c < '0' || c > '9')
                return std::nullopt;
            parts[i] = parts[i] * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (parts[i] > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return (parts[0] << 32) | parts[1];
}

}  // namespace

// The counterpart of readVersion: high half, dash, low half, both in decimal.
std::string versionText(std::uint64_t v)
{
    return std::to_string(v >> 32) + "-" + std::to_string(v & 0xFFFFFFFFu);
}

// The modification time as local wall-clock time; nothing for a missing path or one that is not a
// regular file.
std::optional<EntryTime> fileTime(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    std::tm local {};
    const std::time_t t = st.st_mtime;
    if (!::localtime_r(&t, &local))
        return std::nullopt;
    // tm counts years from 1900 and months from 0.
    return EntryTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

OfferStand offerOf(const UpdateFileEntry& e, bool dateSigned)
{
    OfferStand s;
    if (e.hasVersion())
        s.version = (static_cast<std::uint64_t>(e.versionHigh()) << 32) | e.versionLow();
    // Without a signed date the offer carries no date, so ageOf can judge it by version only.
    if (dateSigned)
        s.date = e.stamp;
    return s;
}

OfferStand recordedStand(const UpdateFileEntry& e)
{
    // Passes true, so the entry's date is kept whether or not it was signed.
    OfferStand s = offerOf(e, true);
    // An entry without a readable date and time records none.
    if (s.date && s.date->year == 0)
        s.date.reset();
    return s;
}

// A recorded stand takes precedence. The file's own time is used only when there is no record at
// all, not when a record merely lacks a date; note fills in a missing version in both cases.
OfferStand installedStand(const std::optional<OfferStand>& recorded, std::optional<std::uint64_t> note,
                          std::optional<EntryTime> fileTime)
{
    OfferStand s;
    if (recorded)
        s = *recorded;
    else
        s.date = fileTime;
    if (!s.version)
        s.version = note;
    return s;
}

// One lower value is enough for Older: with equal versions 4-12 on both sides, an earlier date
// still makes the offer older. Incomparable means that something is known of the installed file
// but no pair of values exists on both sides.
OfferAge ageOf(const OfferStand& offer, std::optional<std::uint64_t> noteOfOffer, const OfferStand& installed)
{
    // Nothing is known of an installed file, so no offer can be older than it.
    if (!installed.version && !installed.date)
        return OfferAge::NotOlder;
    bool compared = false;
    if (installed.version) {
        // The offer's own version and the one from its note are both tested, so a higher value in
        // one does not hide a lower value in the other.
        for (const auto& v : {offer.version, noteOfOffer}) {
            if (!v)
                continue;
            compared = true;
            if (*v < *installed.version)
                return OfferAge::Older;
        }
    }
    if (installed.date && offer.date) {
        compared = true;
        if (wallSeconds(*offer.date) < wallSeconds(*installed.date))
            return OfferAge::Older;
    }
    return compared ? OfferAge::NotOlder : OfferAge::Incomparable;
}

bool recordPlacedFiles(const std::string& folder, const std::vector<std::string>& names,
                       const std::function<std::optional<std::uint64_t>(const std::string&)>& versionOf)
{
    std::string dir = folder;
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    // The existing record is read first and only the entries of names are replaced; all others are
    // written back with it.
    auto record = readInstalledRecord(dir);
    for (const std::string& name : names) {
        const auto placed = fileTime(dir + name);
        // A name without a regular file in the folder keeps whatever entry it had.
        if (!placed)
            continue;
        OfferStand s;
        if (versionOf)
            s.version = versionOf(dir + name);
        s.date = placed;
        record[name] = s;
    }
    // writeInstalledRecord works relative to an open folder, so its temporary file and the final
    // name are sure to be in the same one.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = writeInstalledRecord(fd, record);
    ::close(fd);
    return ok;
}

// A missing, unreadable or oversized file gives an empty record. A malformed line is skipped by
// itself, and the lines after it still count.
std::map<std::string, OfferStand> readInstalledRecord(const std::string& folder)
{
    std::map<std::string, OfferStand> record;
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += kInstalledRecordName;
    // O_NONBLOCK keeps the open from waiting if the name belongs to a pipe; the check for a
    // regular file follows on the same descriptor.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return record;
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= kMaxRecordBytes) {
        text.resize(static_cast<std::size_t>(st.st_size));
        const ssize_t n = ::read(fd, text.data(), text.size());
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    ::close(fd);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        const std::size_t a = line.find('\t');
        // Without a first tab, b takes over npos from a, so the one test below covers both missing
        // tabs.
        const std::size_t b = a == std::string_view::npos ? a : line.find('\t', a + 1);
        if (b == std::string_view::npos || a == 0)
            continue;
        OfferStand s;
        const std::string_view version = line.substr(a + 1, b - a - 1);
        const std::string_view date = line.substr(b + 1);
        // An empty field is valid and leaves the version unset; a field that is filled but
        // unreadable drops the whole line.
        if (!version.empty() && !(s.version = readVersion(version)))
            continue;
        if (!date.empty()) {
            const std::size_t blank = date.find(' ');
            if (blank == std::string_view::npos || !(s.date = parseEntryTime(date.substr(0, blank), date.substr(blank + 1))))
                continue;
        }
        // If a name occurs twice, the later line wins.
        record[std::string(line.substr(0, a))] = s;
    }
    return record;
}

// One line per name with two tabs, which remain even when version or date is missing, as the
// reader needs both of them.
std::string installedRecordText(const std::map<std::string, OfferStand>& record)
{
    std::string text;
    for (const auto& [name, s] : record) {
        // Tabs and line breaks separate fields and entries, so a name containing one could not be
        // read back and is left out.
        if (name.find_first_of("\t\n\r") != std::string::npos)
            continue;
        text += name + "\t" + (s.version ? versionText(*s.version) : "") + "\t" + (s.date ? dateText(*s.date) : "") +
                "\n";
    }
    return text;
}

// Writes a complete temporary file and then renames it over the record, so a reader finds either
// the old record or the new one. On any failure the old record stays in place.
bool writeInstalledRecord(int dirFd, const std::map<std::string, OfferStand>& record)
{
    const std::string text = installedRecordText(record);
    // The process number keeps two processes writing at the same time from sharing a temporary
    // file.
    const std::string temp = std::string(kInstalledRecordName) + ".neu-" + std::to_string(::getpid());
    ::unlinkat(dirFd, temp.c_str(), 0);
    const int fd = ::openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // fsync comes before the rename, so the new content is on its way to disk before it takes over
    // the name. A short write counts as a failure.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is closed even when writing has
    // failed.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::renameat(dirFd, temp.c_str(), dirFd, kInstalledRecordName) == 0)
        return true;
    ::unlinkat(dirFd, temp.c_str(), 0);
    return false;
}

}  // namespace novalink
