// Unpacking a downloaded archive into the download folder: every member,
// each under its own name. A member whose name holds a folder ("/" or
// "\"), is "." or "..", is empty or longer than 256 characters, or a member
// that yields more bytes than the archive declares for it, refuses the
// whole archive; the members written so far are removed again.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace novalink {

// The members' names in archive order; nothing when the archive cannot be
// read or is refused. folder ends in "/".
std::optional<std::vector<std::string>> unpackArchive(const std::string& archive, const std::string& folder);

}  // namespace novalink
