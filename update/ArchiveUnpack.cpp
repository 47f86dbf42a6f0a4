// Archive members on libzip, written exclusively into the download folder.
#include "update/ArchiveUnpack.h"

#include "platform/base/ZipLibrary.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace novalink {

namespace {

// The name is appended to the folder as it stands, so a separator or ".." would lead out of it.
// Folder entries, whose names end in "/", are refused too.
bool safeMemberName(const std::string& name)
{
    return !name.empty() && name.size() <= 256 && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

std::optional<std::vector<std::string>> unpackArchive(const std::string& archive, const std::string& folder)
{
    const base::ZipLibrary& zl = base::libzip();
    int error = 0;
    // ZIP_CHECKCONS makes the opening itself fail when the archive's structures contradict each
    // other.
    zip_t* z = zl.zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z)
        return std::nullopt;
    // Also the list of files to remove again if a later member fails.
    std::vector<std::string> names;
    bool ok = true;
    const zip_int64_t count = zl.zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        zip_stat_t st;
        // libzip marks in st.valid which fields it has filled; name and size may be read only when
        // their bits are set.
        if (zl.zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            ok = false;
            break;
        }
        const std::string name = st.name;
        if (!safeMemberName(name)) {
            ok = false;
            break;
        }
        zip_file_t* f = zl.zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f) {
            ok = false;
            break;
        }
        const std::string path = folder + name;
        ::unlink(path.c_str());
        // A file left under this name has just been removed; O_EXCL then insists on creating a new
        // one and fails if something stands there again.
        const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0) {
            zl.zip_fclose(f);
            ok = false;
            break;
        }
        // Entered before the first byte is written, so a half-written file is removed as well.
        names.push_back(name);
        std::vector<char> buffer(1 << 16);
        zip_uint64_t total = 0;
        while (true) {
            const zip_int64_t n = zl.zip_fread(f, buffer.data(), buffer.size());
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            total += static_cast<zip_uint64_t>(n);
            // More than the member declares: a damaged or hostile archive.
            if (total > st.size ||
                ::write(out, buffer.data(), static_cast<std::size_t>(n)) != static_cast<ssize_t>(n)) {
                ok = false;
                break;
            }
        }
        // Catches the opposite case: a member declared with 100 bytes that yields only 60 also
        // refuses the archive.
        if (total != st.size)
            ok = false;
        ::close(out);
        zl.zip_fclose(f);
    }
    // Closes the archive without writing anything back to it.
    zl.zip_discard(z);
    if (!ok) {
        for (const std::string& n : names)
            ::unlink((folder + n).c_str());
        return std::nullopt;
    }
    return names;
}

}  // namespace novalink
