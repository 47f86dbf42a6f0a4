// Whether this installation needs an offered file: newer by version, newer
// by date, or part of a distributable run, and then fitting the selected
// update kind. The installed stand is what the target folder's record says
// of the file (the version and date of the offer installed last, or what
// the set-up placed); only for a file without a record do its version note
// and its modification time stand in. Where offer and installed file both
// have a version, the version alone decides (an equal one is not needed,
// whatever the entry's date: that date is not signed for a versioned
// file); otherwise the entry's date against the recorded date. A file whose
// offered version lies below the installed one is never needed: an older
// signed file replayed by a server must not replace a newer one.
#pragma once

#include "update/InstalledRecord.h"
#include "update/UpdateProtocol.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace novalink {

// What the installed file at the entry's installed path is.
struct InstalledFile {
    bool exists = false;
    std::optional<std::uint64_t> version;  // high << 32 | low, when the file has a version note
    std::int64_t modified = 0;             // last write, local wall-clock seconds (wallSeconds)
    std::optional<OfferStand> recorded;    // the target folder's record of the file, when it has one
};

// The installed path: target folder and name; an archive (".ZIP" in any
// case) without its last four characters; the bare name without a folder.
std::string installedPath(const UpdateFileEntry& e);

// The decision for one entry.
bool entryNeeded(const UpdateFileEntry& e, const InstalledFile& installed, bool distributableRun,
                 bool thisPcSelected);

// Reads the installed file's state: its existence, last-write time in
// local time and its version note (by versionOf, which returns nothing for
// a file without one).
InstalledFile inspectInstalled(const std::string& path,
                               const std::function<std::optional<std::uint64_t>(const std::string&)>& versionOf);

}  // namespace novalink
