// Reading the install service's configuration.
#include "setup/service/ServiceConfig.h"

#include "setup/service/SafePath.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace sertavo {

namespace {

std::string trim(const std::string& s)
{
    // The half-open range a to b shrinks from both ends; for blank text they meet and the result
    // is empty. Dropping "\r" lets files with Windows line ends work.
    std::size_t a = 0;
    std::size_t b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r'))
        --b;
    return s.substr(a, b - a);
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A whole number within [low, high]; the fallback for anything else.
int number(const std::string& text, int low, int high, int fallback)
{
    // The whole text must be digits with an optional minus: "30s", an empty value and an
    // overflowing number all give the fallback. Out-of-range values are not clamped, so 0 for a
    // low of 1 gives the fallback too.
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high)
        return fallback;
    return v;
}

} // namespace

ServiceConfig readConfig(const std::string& path)
{
    ServiceConfig c;
    // O_NONBLOCK keeps the open from hanging on a pipe, which the file type test then refuses. A
    // link as the last path component fails to open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    // Here loaded stays false and refusal empty, which tells a file that could not be opened from
    // one that was refused.
    if (fd < 0)
        return c;
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 65536) {
        ::close(fd);
        c.refusal = path + " is no configuration file";
        return c;
    }
    // unsafeReason looks at the path and its folders, while st describes the file actually opened;
    // both must pass, as the path may meanwhile name another file.
    if (std::string why = unsafeReason(path); !why.empty() || writableByOthers(st)) {
        ::close(fd);
        c.refusal = why.empty() ? path + " can be changed by others" : why;
        return c;
    }
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    ::close(fd);

    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        // The first "=" splits the line, so "Program=/opt/a=b" gives the value "/opt/a=b".
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // Keys match in any case; values keep theirs, as paths need.
        const std::string key = lower(trim(line.substr(0, eq)));
        const std::string value = trim(line.substr(eq + 1));
        if (key == "group")
            c.group = value;
        else if (key == "program" && !value.empty())
            c.programs.push_back(value);
        else if (key == "registryfolder")
            c.registryFolder = value;
        else if (key == "requesttimeout")
            c.requestTimeoutMs = number(value, 1, 600000, c.requestTimeoutMs);
        else if (key == "idletimeout")
            c.idleTimeoutMs = number(value, 1, 600000, c.idleTimeoutMs);
        else if (key == "maxconnections")
            c.maxConnections = number(value, 1, 1024, c.maxConnections);
        else if (key == "maxpercaller")
            c.maxPerCaller = number(value, 1, 1024, c.maxPerCaller);
    }
    c.loaded = true;
    return c;
}

std::string defaultConfigText(const std::string& program, const std::string& registryFolder)
{
    // Limits are left out, so readConfig keeps its defaults for them. Both arguments are inserted
    // unescaped and must not contain line breaks.
    return "# Install service Sertavo: who may have the update client started, and which.\n"
           "# Name the group whose members may ask (nobody is admitted while none is named):\n"
           "Group=\n"
           "# The permitted programs, by full path (one line each):\n"
           "Program=" + program + "\n"
           "# The settings folder the started program reads:\n"
           "RegistryFolder=" + registryFolder + "\n";
}

} // namespace sertavo
