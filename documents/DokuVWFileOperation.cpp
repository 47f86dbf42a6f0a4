// The transfer bag and its bytes.
#include "documents/DokuVWFileOperation.h"

#include "core/FilePaths.h"
#include "platform/base/Strings.h"

#include <chrono>
#include <cstring>
#include <unistd.h>

namespace documents {

namespace {

// "DVWB", the format's version, the token's length and the token, the
// number of values, then per value: name length (16-bit), name, type
// (2 16-bit, 3 32-bit, 8 text) and the value (integers little-endian, a
// text as 32-bit length and bytes).
constexpr char kMagic[4] = {'D', 'V', 'W', 'B'};
// fromBytes accepts no other number, so a change to the byte order or to the value types needs a
// new one here.
constexpr std::uint8_t kLayout = 1;
constexpr std::uint8_t kInt16 = 2, kInt32 = 3, kText = 8;

// Writes the lowest n bytes of v, the lowest first, and drops what lies above them: 2880 (0x0B40)
// with n = 2 gives 40 0B.
void putLE(std::vector<std::uint8_t>& out, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A cursor over the bytes. Each read first checks that enough bytes remain; a failed read returns
// false and leaves both the position and the target as they were. The vector is held by reference
// and must outlive the reader.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& b) : b_(b) {}
    bool le(int n, std::uint32_t& v)
    {
        // pos_ never passes the end, so this difference cannot wrap, while pos_ + n could for a
        // huge length taken from the data.
        if (b_.size() - pos_ < static_cast<std::size_t>(n))
            return false;
        v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<std::uint32_t>(b_[pos_ + i]) << (8 * i);
        pos_ += n;
        return true;
    }
    bool text(std::size_t n, std::string& s)
    {
        if (b_.size() - pos_ < n)
            return false;
        s.assign(reinterpret_cast<const char*>(b_.data()) + pos_, n);
        pos_ += n;
        return true;
    }

private:
    const std::vector<std::uint8_t>& b_;
    std::size_t pos_ = 0;
};

} // namespace

const std::string& FileOperationToken()
{
    // The initialiser runs at the first call only. Bags written later must carry the same token,
    // or fromBytes would no longer know them as this process's own.
    static const std::string token = [] {
        std::string t = core::CreateGUIDString();
        if (t.empty()) {
            // No random source: the process id and the start instant.
            const auto ns = std::chrono::steady_clock::now().time_since_epoch().count();
            t = std::to_string(::getpid()) + "-" + std::to_string(ns);
        }
        return t;
    }();
    return token;
}

std::vector<std::string> SplitPathList(const std::string& list)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // The <= lets a list that ends in NUL run one more round with an empty part, which the blank
    // test drops: "a", NUL, "b", NUL gives a and b.
    while (start <= list.size()) {
        std::size_t end = list.find('\0', start);
        if (end == std::string::npos)
            end = list.size();
        std::string part = list.substr(start, end - start);
        // Trim serves only the test; the part is stored with its blanks, as they may belong to a
        // file name.
        if (!base::Trim(part).empty())
            out.push_back(part);
        start = end + 1;
    }
    return out;
}

void DokuVWFileOperation::WriteProperty(const std::string& name, Value value)
{
    for (auto& [n, v] : entries_)
        if (n == name) {
            // Replacing in place keeps the entry's position in the writing order; the new value
            // may have another type.
            v = std::move(value);
            return;
        }
    entries_.emplace_back(name, std::move(value));
}

bool DokuVWFileOperation::contains(const std::string& name) const
{
    for (const auto& e : entries_)
        if (e.first == name)
            return true;
    return false;
}

std::int16_t DokuVWFileOperation::readInt16(const std::string& name, std::int16_t def) const
{
    // The type must match exactly, nothing is converted: an "Operation" written as 16-bit reads as
    // def here.
    for (const auto& [n, v] : entries_)
        if (n == name && std::holds_alternative<std::int16_t>(v))
            return std::get<std::int16_t>(v);
    return def;
}

std::int32_t DokuVWFileOperation::readInt32(const std::string& name, std::int32_t def) const
{
    for (const auto& [n, v] : entries_)
        if (n == name && std::holds_alternative<std::int32_t>(v))
            return std::get<std::int32_t>(v);
    return def;
}

std::string DokuVWFileOperation::readString(const std::string& name, const std::string& def) const
{
    for (const auto& [n, v] : entries_)
        if (n == name && std::holds_alternative<std::string>(v))
            return std::get<std::string>(v);
    return def;
}

std::vector<std::uint8_t> DokuVWFileOperation::bytes() const
{
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    out.push_back(kLayout);
    const std::string& token = FileOperationToken();
    // The length has one byte, so a token may have at most 255 bytes; a longer one would shift
    // everything the reader takes after it.
    out.push_back(static_cast<std::uint8_t>(token.size()));
    out.insert(out.end(), token.begin(), token.end());
    putLE(out, static_cast<std::uint32_t>(entries_.size()), 4);
    for (const auto& [name, v] : entries_) {
        putLE(out, static_cast<std::uint32_t>(name.size()), 2);
        out.insert(out.end(), name.begin(), name.end());
        if (std::holds_alternative<std::int16_t>(v)) {
            out.push_back(kInt16);
            putLE(out, static_cast<std::uint16_t>(std::get<std::int16_t>(v)), 2);
        } else if (std::holds_alternative<std::int32_t>(v)) {
            out.push_back(kInt32);
            putLE(out, static_cast<std::uint32_t>(std::get<std::int32_t>(v)), 4);
        } else {
            const std::string& s = std::get<std::string>(v);
            out.push_back(kText);
            putLE(out, static_cast<std::uint32_t>(s.size()), 4);
            out.insert(out.end(), s.begin(), s.end());
        }
    }
    return out;
}

std::optional<DokuVWFileOperation> DokuVWFileOperation::fromBytes(const std::vector<std::uint8_t>& bytes,
                                                                  bool* ownToken)
{
    // Set before the first return, so that the caller finds false for rejected bytes too.
    if (ownToken)
        *ownToken = false;
    Reader r(bytes);
    std::string magic, token;
    std::uint32_t layout = 0, tokenLen = 0, count = 0;
    // The reads depend on their order: each moves the position for the next, and || stops at the
    // first that fails.
    if (!r.text(4, magic) || std::memcmp(magic.data(), kMagic, 4) != 0 || !r.le(1, layout) || layout != kLayout ||
        !r.le(1, tokenLen) || !r.text(tokenLen, token) || !r.le(4, count))
        return std::nullopt;
    DokuVWFileOperation bag;
    // The count comes from the data, so nothing is reserved by it; one that is too large ends at
    // the first read that finds no bytes.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t nameLen = 0, type = 0, v = 0;
        std::string name;
        if (!r.le(2, nameLen) || !r.text(nameLen, name) || !r.le(1, type))
            return std::nullopt;
        if (type == kInt16) {
            if (!r.le(2, v))
                return std::nullopt;
            // Through the unsigned type back to the sign: FF FF is read as 65535 and becomes -1.
            bag.WriteProperty(name, static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
        } else if (type == kInt32) {
            if (!r.le(4, v))
                return std::nullopt;
            bag.WriteProperty(name, static_cast<std::int32_t>(v));
        } else if (type == kText) {
            std::string s;
            if (!r.le(4, v) || !r.text(v, s))
                return std::nullopt;
            // A name that occurs twice keeps its first place and takes the later value, so the bag
            // can hold fewer entries than count.
            bag.WriteProperty(name, std::move(s));
        } else {
            // The length of an unknown type's value is not known, so it cannot be skipped to reach
            // the next entry.
            return std::nullopt;
        }
    }
    // A bag with another token is still returned; only the flag tells the caller that another
    // process wrote it.
    if (ownToken)
        *ownToken = !token.empty() && token == FileOperationToken();
    return bag;
}

// "/home/a", NUL, "x.txt", NUL, "y.txt" gives /home/a/x.txt and /home/a/y.txt; a single path with
// a closing NUL comes back as that path.
std::vector<std::string> ChosenFiles(const std::string& answer)
{
    const std::vector<std::string> parts = SplitPathList(answer);
    // One file: its path. Several: their folder, then their names.
    if (parts.size() <= 1 || answer.find('\0') == std::string::npos)
        return parts;
    std::string dir = parts.front();
    // Blank parts are already gone, so back() has a character to look at; the root folder "/"
    // keeps its one slash.
    if (dir.back() != '/')
        dir += '/';
    std::vector<std::string> files;
    for (std::size_t i = 1; i < parts.size(); ++i)
        files.push_back(dir + parts[i]);
    return files;
}

} // namespace documents
