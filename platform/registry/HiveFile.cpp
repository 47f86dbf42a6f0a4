// Reader and writer of the REGEDIT4 hive files (layout in HiveFile_p.h).
#include "platform/registry/HiveFile_p.h"

#include "platform/base/Error.h"
#include "platform/base/HexDigit.h"
#include "platform/files/CaseFold.h"

#include <algorithm>
#include <cstdio>

namespace registry::detail {

// Keeps one hive as a tree of keys and converts it to and from text. Parsing goes line by line: a
// section line finds or creates a key, and the value lines after it go into that key; a damaged
// line ends the parse with an error, so no partial tree is returned. Writing walks the same tree
// depth first. Names match without regard to case but keep the spelling they were created with. A
// child key is held twice, owned in children and indexed in childByFolded, and both must change
// together.
KeyNode* KeyNode::child(std::string_view n) const
{
    auto it = childByFolded.find(files::foldCase(n));
    return it == childByFolded.end() ? nullptr : it->second;
}

// Node pointers stay valid while siblings are added, because a growing vector moves only the
// owning pointers, not the nodes.
KeyNode* KeyNode::childOrCreate(std::string_view n)
{
    if (KeyNode* c = child(n))
        return c;
    auto node = std::make_unique<KeyNode>();
    node->name = std::string(n);
    KeyNode* raw = node.get();
    children.push_back(std::move(node));
    childByFolded.emplace(files::foldCase(n), raw);
    return raw;
}

bool KeyNode::removeChild(std::string_view n)
{
    auto it = childByFolded.find(files::foldCase(n));
    if (it == childByFolded.end())
        return false;
    // The pointer is copied first, since erasing the index entry invalidates the iterator. The
    // search below does not test for a miss, so it relies on an indexed child being in children as
    // well.
    KeyNode* raw = it->second;
    childByFolded.erase(it);
    children.erase(std::find_if(children.begin(), children.end(), [raw](const auto& c) { return c.get() == raw; }));
    return true;
}

// Searches linearly, as values have no index like the children. The pointer lasts only until a
// value is added or removed.
Value* KeyNode::value(std::string_view n)
{
    for (auto& [name, v] : values)
        if (files::equalsNoCase(name, n))
            return &v;
    return nullptr;
}

// A value that exists keeps its position and the spelling of its name. The false for an equal
// value lets the caller skip rewriting the hive file.
bool KeyNode::setValue(std::string_view n, const Value& v)
{
    if (Value* existing = value(n)) {
        if (*existing == v)
            return false;
        *existing = v;
        return true;
    }
    values.emplace_back(std::string(n), v);
    return true;
}

bool KeyNode::removeValue(std::string_view n)
{
    auto it = std::find_if(values.begin(), values.end(), [&](const auto& p) { return files::equalsNoCase(p.first, n); });
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

std::vector<std::string> splitKeyPath(std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t next = path.find('\\', pos);
        if (next == std::string_view::npos)
            next = path.size();
        if (next > pos)
            parts.emplace_back(path.substr(pos, next - pos));
        pos = next + 1;
    }
    return parts;
}

namespace {

// ---- writing ---------------------------------------------------------------

std::string quoted(std::string_view s)
{
    std::string out = "\"";
    for (char c : s) {
        // These are the two characters that quotedText takes back out of an escape; both sides
        // must agree.
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// The file is read by lines, so such a text cannot stand in quotes. The length 3 is given because
// the NUL would otherwise end the literal.
bool quotable(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; }

// "hex:" / "hex(n):" followed by the bytes, wrapped after ",\".
std::string hexForm(const std::string& prefix, std::string_view bytes)
{
    std::string out = prefix;
    std::size_t column = out.size();
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Without the cast a byte of 0x80 or more could be a negative char and print as eight
        // digits instead of two.
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(bytes[i]));
        out += buf;
        column += 2;
        if (i + 1 < bytes.size()) {
            out += ',';
            ++column;
            // The column leaves out the value name. With the prefix "hex:" it starts at 4 and
            // grows by 3 a byte, so the first wrap follows byte 24 at 4 + 72 = 76; continued lines
            // start at 2 and wrap after 25 bytes. The last byte gets neither comma nor wrap.
            if (column >= 76) {
                out += "\\\r\n  ";
                column = 2;
            }
        }
    }
    return out;
}

// Chooses the form so that parsing gives back the same type and bytes. Text types in hex form get
// one extra NUL, which valueLine takes off again. A REG_DWORD whose data is not 4 bytes long falls
// through to the general hex(n) form.
std::string valueForm(const Value& v)
{
    char buf[32];
    switch (v.type) {
    case REG_SZ:
        if (quotable(v.data))
            return quoted(v.data);
        return hexForm("hex(1):", v.data + std::string(1, '\0'));
    case REG_EXPAND_SZ:
        return hexForm("hex(2):", v.data + std::string(1, '\0'));
    case REG_MULTI_SZ:
        return hexForm("hex(7):", v.data + std::string(1, '\0'));
    case REG_DWORD:
        if (v.data.size() == 4) {
            std::snprintf(buf, sizeof buf, "dword:%08x", v.number());
            return buf;
        }
        break;
    case REG_BINARY:
        return hexForm("hex:", v.data);
    default:
        break;
    }
    std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
    return hexForm(buf, v.data);
}

// A key below the root gets its section even without values, as an empty key would otherwise be
// lost on the next read.
void writeKey(std::string& out, const KeyNode& node, const std::string& path, bool writeSection)
{
    if (writeSection) {
        out += "[" + path + "]\r\n";
        for (const auto& [name, v] : node.values)
            out += (name.empty() ? std::string("@") : quoted(name)) + "=" + valueForm(v) + "\r\n";
        out += "\r\n";
    }
    for (const auto& c : node.children)
        writeKey(out, *c, path + "\\" + c->name, true);
}

// ---- reading ---------------------------------------------------------------

class Parser {
public:
    // Keeps a view and two references, so the text and both names must outlive the parser.
    Parser(std::string_view text, const std::string& hive, const std::string& file)
        : text_(text), hive_(hive), file_(file) {}

    std::unique_ptr<KeyNode> run()
    {
        auto root = std::make_unique<KeyNode>();
        // Skips a UTF-8 byte order mark, which would make the header comparison fail.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = 3;
        std::string line;
        bool headerSeen = false;
        KeyNode* current = nullptr;
        while (nextLine(line)) {
            std::string_view l = trim(line);
            if (l.empty() || l.front() == ';')
                continue;
            if (!headerSeen) {
                if (l != "REGEDIT4")
                    fail("no REGEDIT4 header");
                headerSeen = true;
                continue;
            }
            if (l.front() == '[') {
                current = section(*root, l);
                continue;
            }
            if (!current)
                fail("value outside a key");
            valueLine(*current, l);
        }
        // An empty text gives an empty root, while a text of comments alone is refused.
        if (!headerSeen && !text_.empty() && trim(text_).size() > 0)
            fail("no REGEDIT4 header");
        return root;
    }

private:
    // Names the last physical line read, so an error in continued hex data points to its last
    // line.
    [[noreturn]] void fail(const std::string& what) const
    {
        throw base::RuntimeError(57, {}, "Registry " + file_ + " line " + std::to_string(lineNo_) + ": " + what);
    }

    static std::string_view trim(std::string_view s)
    {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
            s.remove_suffix(1);
        return s;
    }

    bool rawLine(std::string& out)
    {
        if (pos_ >= text_.size())
            return false;
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos)
            end = text_.size();
        out.assign(text_.substr(pos_, end - pos_));
        if (!out.empty() && out.back() == '\r')
            out.pop_back();
        // For a last line without a line feed this lands beyond the end, which the check at the
        // top takes as the end.
        pos_ = end + 1;
        ++lineNo_;
        return true;
    }

    // A logical line: hex data ending in "\" continues on the next line.
    bool nextLine(std::string& out)
    {
        if (!rawLine(out))
            return false;
        std::string more;
        while (isContinued(out)) {
            out.pop_back();
            // Data that breaks off at the end of the text keeps the bytes read so far.
            if (!rawLine(more))
                break;
            out += trim(more);
        }
        return true;
    }

    static bool isContinued(const std::string& l)
    {
        // Only hex data continues; a quoted text ending in "\" is complete
        // when its closing quote ends the line.
        return !l.empty() && l.back() == '\\' && l.find("=hex") != std::string::npos && l.find('"', l.rfind('=')) == std::string::npos;
    }

    KeyNode* section(KeyNode& root, std::string_view l)
    {
        // Searching from the right lets a key name contain a closing bracket itself.
        auto close = l.rfind(']');
        if (close == std::string_view::npos || close != l.size() - 1)
            fail("bad key line");
        std::string_view path = l.substr(1, close - 1);
        auto parts = splitKeyPath(path);
        if (parts.empty() || !files::equalsNoCase(parts.front(), hive_))
            fail("key outside " + hive_);
        KeyNode* node = &root;
        // Part 0 is the hive's name and stands for the root. A section that occurs twice leads to
        // the same node, so its values are merged.
        for (std::size_t i = 1; i < parts.size(); ++i)
            node = node->childOrCreate(parts[i]);
        return node;
    }

    // A quoted text starting at s[i] == '"'; i moves past the closing quote.
    std::string quotedText(std::string_view s, std::size_t& i)
    {
        std::string out;
        ++i;
        while (i < s.size() && s[i] != '"') {
            // A backslash before any other character is kept as it is, so a hand-written "C:\new"
            // reads as C:\new.
            if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"'))
                ++i;
            out += s[i++];
        }
        if (i >= s.size())
            fail("unterminated text");
        ++i;
        return out;
    }

    // Needs two digits per byte. For 01,ff the first round takes 0 and 1, sees the comma and adds
    // 0x01; the second skips the comma and adds 0xFF. A comma after the last byte is accepted.
    std::string hexBytes(std::string_view s)
    {
        std::string out;
        std::size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ','))
                ++i;
            if (i >= s.size())
                break;
            auto digit = [&](char c) -> int {
                const int v = base::hexDigitValue(c);
                if (v < 0)
                    fail("bad hex data");
                return v;
            };
            if (i + 1 >= s.size())
                fail("bad hex data");
            int hi = digit(s[i]), lo = digit(s[i + 1]);
            if (i + 2 < s.size() && s[i + 2] != ',' && s[i + 2] != ' ')
                fail("bad hex data");
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        return out;
    }

    // Both @ and an empty quoted name mean the default value. When a name occurs twice in a key,
    // the later line wins through setValue.
    void valueLine(KeyNode& key, std::string_view l)
    {
        std::string name;
        std::size_t i = 0;
        if (l.front() == '@') {
            i = 1;
        } else if (l.front() == '"') {
            name = quotedText(l, i);
        } else {
            fail("bad value line");
        }
        while (i < l.size() && (l[i] == ' ' || l[i] == '\t'))
            ++i;
        if (i >= l.size() || l[i] != '=')
            fail("bad value line");
        std::string_view rest = trim(l.substr(i + 1));
        Value v;
        if (!rest.empty() && rest.front() == '"') {
            std::size_t j = 0;
            v = Value::string(quotedText(rest, j));
            if (!trim(rest.substr(j)).empty())
                fail("text after the value");
        } else if (rest.substr(0, 6) == "dword:") {
            std::string_view digits = rest.substr(6);
            // Eight hex digits fill 32 bits, so the sum below cannot overflow; 2a gives 2 * 16 +
            // 10 = 42.
            if (digits.empty() || digits.size() > 8)
                fail("bad dword");
            std::uint32_t n = 0;
            for (char c : digits) {
                int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
                if (d < 0)
                    fail("bad dword");
                n = n * 16 + static_cast<std::uint32_t>(d);
            }
            v = Value::dword(n);
        } else if (rest.substr(0, 4) == "hex:") {
            v.type = REG_BINARY;
            v.data = hexBytes(rest.substr(4));
        } else if (rest.substr(0, 4) == "hex(") {
            auto close = rest.find("):");
            // The digits begin at index 4, so close == 4 means none and close > 12 means more than
            // eight. For hex(2): close is 5.
            if (close == std::string_view::npos || close == 4 || close > 12)
                fail("bad value type");
            std::uint32_t type = 0;
            for (char c : rest.substr(4, close - 4)) {
                int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
                if (d < 0)
                    fail("bad value type");
                type = type * 16 + static_cast<std::uint32_t>(d);
            }
            v.type = type;
            // For hex(7):61,00,62,00,00 this gives five bytes; dropping the last NUL below leaves
            // a and b, each with its own NUL.
            v.data = hexBytes(rest.substr(close + 2));
            // The text types end in one NUL that is not part of the data.
            if ((type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) && !v.data.empty() && v.data.back() == '\0')
                v.data.pop_back();
        } else {
            fail("bad value");
        }
        key.setValue(name, v);
    }

    std::string_view text_;
    const std::string& hive_;
    const std::string& file_;
    std::size_t pos_ = 0;
    int lineNo_ = 0;
};

} // namespace

std::unique_ptr<KeyNode> parseHive(std::string_view text, const std::string& hiveName, const std::string& fileName)
{
    return Parser(text, hiveName, fileName).run();
}

std::string serializeHive(const KeyNode& root, const std::string& hiveName)
{
    std::string out = "REGEDIT4\r\n\r\n";
    // A tree without keys and values gives just the header, which parses back to an empty root.
    writeKey(out, root, hiveName, !root.values.empty());
    return out;
}

} // namespace registry::detail
