// What the client last installed into a target folder: per file the
// version and the signed date of the offer it installed, so that no offer
// older than that is installed again, whatever the file's own time says.
//
// The record is the file ".novalink-stand" in the target folder, one line
// per installed file, ANSI text ended by LF:
//   <file name> TAB <version "high-low" or empty> TAB <date "dd.mm.yyyy hh:mm:ss" or empty>
// It is replaced whole (a new file renamed over it). A line that does not
// read is skipped; a file name holding a TAB or a line break is not recorded.
#pragma once

#include "update/UpdateProtocol.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace novalink {

inline constexpr const char* kInstalledRecordName = ".novalink-stand";

// The values of one offer that decide whether another is older.
struct OfferStand {
    std::optional<std::uint64_t> version;  // high << 32 | low
    std::optional<EntryTime> date;         // only when the signature carried it
};

// The offer an entry makes: its version when it has one, its date when signed.
OfferStand offerOf(const UpdateFileEntry& e, bool dateSigned);

// True when offer is older than last: by version where both have one, else
// by date where both have one.
bool olderThan(const OfferStand& offer, const OfferStand& last);

// Reads the record of folder (empty when there is none), at most 1 MB.
std::map<std::string, OfferStand> readInstalledRecord(const std::string& folder);

// Writes the record of folder through the open folder dirFd; false when it
// cannot be written.
bool writeInstalledRecord(int dirFd, const std::map<std::string, OfferStand>& record);

}  // namespace novalink
