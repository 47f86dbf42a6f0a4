// File scrambling: every byte combined by exclusive or with the key's bytes
// in turn, marked at the end with "$#C".
#include "native/utilor/BstrText.h"
#include "native/utilor/Utilor.h"
#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kMark[3] = {'$', '#', 'C'};

bool marked(const std::vector<unsigned char>& data)
{
    return data.size() >= 4 && std::memcmp(data.data() + data.size() - 3, kMark, 3) == 0;
}

void scramble(std::vector<unsigned char>& data, std::size_t count, const char* key, std::size_t keyLength)
{
    for (std::size_t i = 0; i < count; ++i)
        data[i] = static_cast<unsigned char>(data[i] ^ static_cast<unsigned char>(key[i % keyLength]));
}

// Reads the whole file: 1, -1 cannot be opened, -2 empty, -5 not read.
int readWhole(const char* path, std::vector<unsigned char>& out)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    if (st.st_size == 0) {
        ::close(fd);
        return -2;
    }
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got == 0)
        return -5;
    out.resize(got);
    return 1;
}

bool writeAll(int fd, const unsigned char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file made exclusively (owner-only) from a mkstemp pattern; -1 on failure.
int makeTemp(std::string& pattern) { return ::mkostemp(pattern.data(), O_CLOEXEC); }

std::string tempFolder()
{
    std::error_code ec;
    const auto p = std::filesystem::temp_directory_path(ec);
    return ec ? std::string() : p.string();
}

// Puts data in path's place through a temporary file beside it, so that a
// failure keeps the file as it was: 1 when done, -4 when the temporary file
// cannot be made, writeFailure when it cannot be written, -6 when it cannot
// be finished and take the file's place.
int32_t replaceFile(const char* path, const std::vector<unsigned char>& data, int32_t writeFailure)
{
    std::optional<files::FileReplacement> file;
    try {
        file.emplace(path, "Crypt");
    } catch (const base::RuntimeError&) {
        return -4;
    }
    try {
        file->write(data.data(), data.size());
    } catch (const base::RuntimeError&) {
        return writeFailure;
    }
    try {
        file->commit();
    } catch (const base::RuntimeError&) {
        return -6;
    }
    return 1;
}

} // namespace

extern "C" {

int32_t CryptFile(const char* path, const char* key)
{
    if (!path || !key || !*key)
        return 0;
    std::vector<unsigned char> data;
    const int r = readWhole(path, data);
    if (r != 1)
        return r;
    const std::size_t n = data.size();
    data.insert(data.end(), kMark, kMark + 3);
    scramble(data, n, key, std::strlen(key));
    return replaceFile(path, data, -7);
}

int32_t EnCryptFile(const char* path, const char* key, int16_t inPlace, BSTR* resultPath)
{
    if (!path || !key || !*key)
        return 0;
    std::vector<unsigned char> data;
    const int r = readWhole(path, data);
    if (r != 1)
        return r;
    if (!marked(data)) {
        utilor::replaceString(resultPath, path);
        return 1;
    }
    data.resize(data.size() - 3);
    scramble(data, data.size(), key, std::strlen(key));
    if (inPlace) {
        const int32_t done = replaceFile(path, data, -6);
        if (done == 1)
            utilor::replaceString(resultPath, path);
        return done;
    }
    const std::string folder = tempFolder();
    if (folder.empty())
        return 0;
    std::string out = folder + "/TmpXXXXXX";
    const int fd = makeTemp(out);
    if (fd < 0)
        return 0;
    const bool ok = writeAll(fd, data.data(), data.size());
    const bool closed = ::close(fd) == 0;
    utilor::replaceString(resultPath, out);
    return ok && closed ? 1 : -6;
}

int32_t IsFileCrypted(const char* path)
{
    if (!path)
        return 0;
    std::vector<unsigned char> data;
    if (readWhole(path, data) != 1)
        return 0;
    return marked(data) ? -1 : 0;
}

} // extern "C"
