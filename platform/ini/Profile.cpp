// Private-profile reading and writing. A file is held as its bytes and a
// list of line spans into them; a write splices new bytes into the old ones,
// so lines it does not touch keep every byte.
#include "platform/ini/Profile.h"

#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/files/CaseFold.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ini {

namespace {

enum class LineKind { Other, Section, Key };

struct Line {
    std::size_t start = 0; // first byte
    std::size_t end = 0;   // end of the text, before CR LF / LF
    std::size_t next = 0;  // first byte of the next line
    LineKind kind = LineKind::Other;
    // Section name or key, and for key lines the value, trimmed (ANSI):
    // offsets into the profile's bytes, so that parsing copies no text.
    std::size_t nameAt = 0, nameLen = 0;
    std::size_t valueAt = 0, valueLen = 0;
    bool blank = false;    // only blanks and tabs
};

struct Profile {
    std::string path;   // after the case-insensitive lookup
    bool exists = false;
    std::string bytes;
    std::vector<Line> lines;
    std::string eol = "\r\n";
};

std::string_view nameOf(const Profile& p, const Line& l) { return std::string_view(p.bytes).substr(l.nameAt, l.nameLen); }
std::string_view valueOf(const Profile& p, const Line& l)
{
    return std::string_view(p.bytes).substr(l.valueAt, l.valueLen);
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

void parse(Profile& p)
{
    const std::string& b = p.bytes;
    if (auto lf = b.find('\n'); lf != std::string::npos)
        p.eol = (lf > 0 && b[lf - 1] == '\r') ? "\r\n" : "\n";
    p.lines.reserve(std::size_t(std::count(b.begin(), b.end(), '\n')) + 1);
    // The offset of a part of the line's text in the bytes.
    auto at = [&b](std::string_view part) { return std::size_t(part.data() - b.data()); };
    std::size_t pos = 0;
    while (pos < b.size()) {
        Line line;
        line.start = pos;
        std::size_t lf = b.find('\n', pos);
        line.next = lf == std::string::npos ? b.size() : lf + 1;
        line.end = lf == std::string::npos ? b.size() : lf;
        if (line.end > line.start && b[line.end - 1] == '\r')
            --line.end;
        std::string_view text = trim(std::string_view(b).substr(line.start, line.end - line.start));
        line.blank = text.empty();
        if (!text.empty() && text.front() == '[') {
            auto close = text.find(']');
            line.kind = LineKind::Section;
            std::string_view name = trim(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            line.nameAt = name.empty() ? 0 : at(name);
            line.nameLen = name.size();
        } else if (!text.empty() && text.front() != ';') {
            auto eq = text.find('=');
            if (eq != std::string_view::npos) {
                line.kind = LineKind::Key;
                std::string_view name = trim(text.substr(0, eq)), value = trim(text.substr(eq + 1));
                line.nameAt = name.empty() ? 0 : at(name);
                line.nameLen = name.size();
                line.valueAt = value.empty() ? 0 : at(value);
                line.valueLen = value.size();
            }
        }
        p.lines.push_back(std::move(line));
        pos = p.lines.back().next;
    }
}

// Loads the file; a missing or unreadable file is an empty profile.
Profile load(const std::string& file)
{
    Profile p;
    try {
        // The handle finds the file's name in another case itself.
        files::FileHandle f(file, files::Access::Read, files::Disposition::OpenExisting);
        p.path = f.path();
        p.bytes.resize(f.length());
        p.bytes.resize(f.readAt(0, p.bytes.data(), p.bytes.size()));
        p.exists = true;
    } catch (const base::RuntimeError&) {
        // The profile functions report no errors: a file that cannot be
        // read reads as an empty one, and a write then fails on its own.
        p.path = files::resolveExistingPath(file);
        p.bytes.clear();
        p.exists = false;
    }
    parse(p);
    return p;
}

bool isAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ANSI bytes as UTF-8: ASCII stands for itself in every ANSI code page.
std::string utf8Of(std::string_view ansi) { return isAscii(ansi) ? std::string(ansi) : base::fromAnsi(ansi); }

bool sameName(std::string_view ansi, std::string_view utf8)
{
    if (isAscii(ansi))
        return files::equalsNoCase(ansi, utf8);
    return files::equalsNoCase(base::fromAnsi(ansi), utf8);
}

int findSection(const Profile& p, std::string_view section)
{
    for (std::size_t i = 0; i < p.lines.size(); ++i)
        if (p.lines[i].kind == LineKind::Section && sameName(nameOf(p, p.lines[i]), section))
            return static_cast<int>(i);
    return -1;
}

// One past the last line of the section that starts at header.
std::size_t sectionEnd(const Profile& p, int header)
{
    std::size_t i = static_cast<std::size_t>(header) + 1;
    while (i < p.lines.size() && p.lines[i].kind != LineKind::Section)
        ++i;
    return i;
}

int findKey(const Profile& p, int header, std::string_view key)
{
    const std::size_t end = sectionEnd(p, header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (p.lines[i].kind == LineKind::Key && sameName(nameOf(p, p.lines[i]), key))
            return static_cast<int>(i);
    return -1;
}

std::string unquoted(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return std::string(v.substr(1, v.size() - 2));
    return std::string(v);
}

// The first n characters of a UTF-8 text.
std::string firstChars(std::string_view s, std::size_t n)
{
    std::size_t i = 0, count = 0;
    while (i < s.size() && count < n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
        ++count;
    }
    return std::string(s.substr(0, i));
}

// Names in file order, each once: a later name equal to an earlier one
// but for case is left out. The folded names seen are kept in a hash set.
class UniqueNames {
public:
    void add(std::string name)
    {
        if (seen_.insert(files::foldCase(name)).second)
            names_.push_back(std::move(name));
    }
    std::vector<std::string> take() { return std::move(names_); }

private:
    std::unordered_set<std::string> seen_;
    std::vector<std::string> names_;
};

bool breaksLines(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

// Writes the new bytes: an existing file through a temporary file beside it
// (same permissions), a new file directly.
bool store(const Profile& p, const std::string& bytes)
{
    if (!p.exists) {
        int fd = ::open(p.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                ::close(fd);
                ::unlink(p.path.c_str());
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return ::close(fd) == 0;
    }
    struct stat st {};
    if (::stat(p.path.c_str(), &st) != 0)
        return false;
    // Disk full or an I/O error: the old file stays, the call says false.
    return files::tryWriteFileReplacing(p.path, bytes) == 0;
}

std::string splice(const std::string& b, std::size_t from, std::size_t to, const std::string& text)
{
    return b.substr(0, from) + text + b.substr(to);
}

// The bytes of a new section with its entries, appended at the end of the
// file after a blank line.
std::string appendSection(const Profile& p, std::string_view section, const std::vector<std::string>& entries)
{
    std::string out = p.bytes;
    if (!out.empty() && out.back() != '\n')
        out += p.eol;
    if (!p.lines.empty() && !p.lines.back().blank)
        out += p.eol;
    out += "[" + base::toAnsi(section) + "]" + p.eol;
    for (const auto& e : entries)
        out += base::toAnsi(e) + p.eol;
    return out;
}

// The offset after which new lines of a section go: after its last line
// that is not blank, with a line end added when that line has none.
std::size_t insertionPoint(const Profile& p, int header, std::string& prefix)
{
    std::size_t last = static_cast<std::size_t>(header);
    const std::size_t end = sectionEnd(p, header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (!p.lines[i].blank)
            last = i;
    const Line& l = p.lines[last];
    if (l.next == l.end)
        prefix = p.eol; // the file's last line had no line end
    return l.next;
}

} // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& file, std::size_t bufferSize)
{
    if (bufferSize == 0)
        return {};
    Profile p = load(file);
    int s = findSection(p, section);
    int k = s < 0 ? -1 : findKey(p, s, key);
    if (k < 0) {
        std::string_view d = defaultValue;
        while (!d.empty() && d.back() == ' ')
            d.remove_suffix(1);
        return firstChars(d, bufferSize - 1);
    }
    std::string v = unquoted(valueOf(p, p.lines[k]));
    if (v.size() > bufferSize - 1)
        v.resize(bufferSize - 1);
    return base::fromAnsi(v);
}

std::vector<std::string> GetPrivateProfileKeys(std::string_view section, const std::string& file)
{
    Profile p = load(file);
    UniqueNames keys;
    int s = findSection(p, section);
    if (s < 0)
        return {};
    const std::size_t end = sectionEnd(p, s);
    for (std::size_t i = s + 1; i < end; ++i)
        if (p.lines[i].kind == LineKind::Key)
            keys.add(utf8Of(nameOf(p, p.lines[i])));
    return keys.take();
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue, const std::string& file)
{
    std::string v = GetPrivateProfileString(section, key, "", file, 1024);
    if (v.empty())
        return defaultValue;
    std::size_t i = 0;
    bool negative = false;
    if (v[i] == '+' || v[i] == '-')
        negative = v[i++] == '-';
    unsigned base = 10;
    if (i + 1 < v.size() && v[i] == '0') {
        char c = v[i + 1];
        base = (c == 'x' || c == 'X') ? 16 : (c == 'o' || c == 'O') ? 8 : (c == 'b' || c == 'B') ? 2 : 10;
        if (base != 10)
            i += 2;
    }
    std::uint32_t n = 0;
    for (; i < v.size(); ++i) {
        char c = v[i];
        unsigned d = (c >= '0' && c <= '9') ? unsigned(c - '0')
                     : (c >= 'a' && c <= 'f') ? unsigned(c - 'a' + 10)
                     : (c >= 'A' && c <= 'F') ? unsigned(c - 'A' + 10)
                                              : 99u;
        if (d >= base)
            break;
        n = n * base + d;
    }
    if (negative)
        n = 0u - n;
    return static_cast<int>(n);
}

namespace {

std::vector<std::string> sectionEntries(const Profile& p, std::string_view section)
{
    std::vector<std::string> entries;
    int s = findSection(p, section);
    if (s < 0)
        return entries;
    const std::size_t end = sectionEnd(p, s);
    entries.reserve(end - std::size_t(s) - 1);
    std::string entry;
    for (std::size_t i = s + 1; i < end; ++i) {
        const Line& l = p.lines[i];
        if (l.kind != LineKind::Key)
            continue;
        entry.assign(nameOf(p, l)).append(1, '=').append(valueOf(p, l));
        entries.push_back(utf8Of(entry));
    }
    return entries;
}

} // namespace

std::vector<std::string> GetPrivateProfileSection(std::string_view section, const std::string& file)
{
    return sectionEntries(load(file), section);
}

std::vector<std::vector<std::string>> GetPrivateProfileSections(const std::vector<std::string_view>& sections,
                                                                const std::string& file)
{
    const Profile p = load(file);
    std::vector<std::vector<std::string>> all;
    all.reserve(sections.size());
    for (std::string_view section : sections)
        all.push_back(sectionEntries(p, section));
    return all;
}

std::vector<std::string> GetPrivateProfileSectionNames(const std::string& file)
{
    Profile p = load(file);
    UniqueNames names;
    for (const Line& l : p.lines)
        if (l.kind == LineKind::Section)
            names.add(utf8Of(nameOf(p, l)));
    return names.take();
}

bool WritePrivateProfileString(std::optional<std::string_view> section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, const std::string& file)
{
    if (!section || breaksLines(*section) || section->find(']') != std::string_view::npos)
        return false;
    if (key && (breaksLines(*key) || key->find('=') != std::string_view::npos))
        return false;
    if (value && breaksLines(*value))
        return false;
    if (file.empty())
        return false;
    Profile p = load(file);
    int s = findSection(p, *section);
    if (!key) {
        if (s < 0)
            return true;
        std::size_t end = sectionEnd(p, s);
        std::size_t to = end < p.lines.size() ? p.lines[end].start : p.bytes.size();
        return store(p, splice(p.bytes, p.lines[s].start, to, ""));
    }
    if (!value) {
        int k = s < 0 ? -1 : findKey(p, s, *key);
        if (k < 0)
            return true;
        return store(p, splice(p.bytes, p.lines[k].start, p.lines[k].next, ""));
    }
    const std::string entry = base::toAnsi(*key) + "=" + base::toAnsi(*value);
    if (s < 0)
        return store(p, appendSection(p, *section, {std::string(*key) + "=" + std::string(*value)}));
    int k = findKey(p, s, *key);
    if (k >= 0) {
        const Line& l = p.lines[k];
        std::string replacement = std::string(nameOf(p, l)) + "=" + base::toAnsi(*value);
        if (p.bytes.compare(l.start, l.end - l.start, replacement) == 0)
            return true;
        return store(p, splice(p.bytes, l.start, l.end, replacement));
    }
    std::string prefix;
    std::size_t at = insertionPoint(p, s, prefix);
    return store(p, splice(p.bytes, at, at, prefix + entry + p.eol));
}

namespace {

bool validSection(std::string_view section, const std::vector<std::string>& entries)
{
    if (breaksLines(section) || section.find(']') != std::string_view::npos)
        return false;
    for (const auto& e : entries)
        if (breaksLines(e))
            return false;
    return true;
}

// The bytes of the profile with the section's lines replaced by entries, or
// the section appended with them.
std::string sectionReplaced(const Profile& p, std::string_view section, const std::vector<std::string>& entries)
{
    int s = findSection(p, section);
    if (s < 0)
        return appendSection(p, section, entries);
    // The body runs from the line after the header to the last line that is
    // not blank; blank lines before the next section stay.
    std::string ignored;
    std::size_t bodyEnd = insertionPoint(p, s, ignored);
    std::size_t bodyStart = p.lines[s].next;
    std::string text = p.lines[s].next == p.lines[s].end ? p.eol : std::string();
    for (const auto& e : entries)
        text += base::toAnsi(e) + p.eol;
    return splice(p.bytes, bodyStart, std::max(bodyStart, bodyEnd), text);
}

} // namespace

bool WritePrivateProfileSection(std::string_view section, const std::vector<std::string>& entries,
                                const std::string& file)
{
    if (!validSection(section, entries) || file.empty())
        return false;
    const Profile p = load(file);
    return store(p, sectionReplaced(p, section, entries));
}

bool WritePrivateProfileSections(const std::vector<std::pair<std::string_view, std::vector<std::string>>>& sections,
                                 const std::string& file)
{
    if (file.empty())
        return false;
    for (const auto& [section, entries] : sections)
        if (!validSection(section, entries))
            return false;
    Profile p = load(file);
    // Each section goes into the bytes the one before it left, as the calls
    // one after the other would find them in the file.
    std::string bytes = p.bytes;
    for (const auto& [section, entries] : sections) {
        bytes = sectionReplaced(p, section, entries);
        p.bytes = bytes;
        p.lines.clear();
        parse(p);
    }
    return store(p, bytes);
}

} // namespace ini
