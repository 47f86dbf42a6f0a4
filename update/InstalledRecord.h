// What the client or the set-up last installed into a target folder: per
// file the version and the date of the offer it installed (for the set-up:
// the file's version note and time), so that no offer older than that is
// installed again, whatever the file's own time says later.
//
// The record is the file ".novalink-stand" in the target folder, one line
// per installed file, ANSI text ended by LF:
//   <file name> TAB <version "high-low" or empty> TAB <date "dd.mm.yyyy hh:mm:ss" or empty>
// It is replaced whole (a new file renamed over it). A line that does not
// read is skipped; a file name holding a TAB or a line break is not recorded.
#pragma once

#include "update/UpdateProtocol.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace novalink {

inline constexpr const char* kInstalledRecordName = ".novalink-stand";

// The values of one offer that decide whether another is older.
struct OfferStand {
    std::optional<std::uint64_t> version;  // high << 32 | low
    std::optional<EntryTime> date;         // only when the signature carried it
};

// The offer an entry makes: its version when it has one, its date when signed.
OfferStand offerOf(const UpdateFileEntry& e, bool dateSigned);

// What the record keeps of an installed offer: its version when it has one,
// and its date (the signed date, else the entry's date and time).
OfferStand recordedStand(const UpdateFileEntry& e);

// The stand of an installed file: the record's version, else the file's
// own version note; the record's date, and only for a file without a
// record its modification time (fileTime), so that a target folder that
// holds the file without a record of it refuses what it cannot compare.
// Empty when there is no installed file (no record, no note, no time).
OfferStand installedStand(const std::optional<OfferStand>& recorded, std::optional<std::uint64_t> note,
                          std::optional<EntryTime> fileTime);

// The modification time of the regular file at path in local time;
// nothing for a missing file or one that is no regular file.
std::optional<EntryTime> fileTime(const std::string& path);

// A version as the record, the signature and the server's row write it:
// the high and the low 32 bits of the version note as decimal numbers
// joined by "-" (4.0.0.13 is "262144-13").
std::string versionText(std::uint64_t version);

enum class OfferAge {
    NotOlder,      // equal or newer by every value both have
    Older,         // below the installed version, or signed before its date
    Incomparable,  // the installed file has a stand, but no value in common with the offer
};

// Compares an offer (its signed version and date; noteOfOffer: the version
// note of the offered bytes, as signed as the rest of them) with the stand
// of the installed file. An installed file without a stand takes any offer.
OfferAge ageOf(const OfferStand& offer, std::optional<std::uint64_t> noteOfOffer, const OfferStand& installed);

// The record a set-up writes for the files it has placed in folder: per
// name the file's version note (versionOf) where it has one and the file's
// modification time (local time); entries of other files stay. False when
// the record cannot be written.
bool recordPlacedFiles(const std::string& folder, const std::vector<std::string>& names,
                       const std::function<std::optional<std::uint64_t>(const std::string&)>& versionOf);

// Reads the record of folder (empty when there is none), at most 1 MB.
std::map<std::string, OfferStand> readInstalledRecord(const std::string& folder);

// The record's text as writeInstalledRecord writes it.
std::string installedRecordText(const std::map<std::string, OfferStand>& record);

// Writes the record of folder through the open folder dirFd; false when it
// cannot be written.
bool writeInstalledRecord(int dirFd, const std::map<std::string, OfferStand>& record);

}  // namespace novalink
