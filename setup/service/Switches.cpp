// Checking the switches and display values of a request.
#include "setup/service/Switches.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace sertavo {

namespace {

// The update client's command-line switches.
constexpr std::array<std::string_view, 7> kSwitches = {"gProgName",   "gEXEName",       "gProgVersion", "LUStartPrg",
                                                       "LUUpdateArt", "StartAsService", "User"};

// Strips the blank character and nothing else: a tab or line feed stays, and is later refused as
// part of an unknown name or as a value character. Text of blanks alone gives "".
std::string trimBlanks(std::string_view s)
{
    std::size_t a = 0;
    std::size_t b = s.size();
    while (a < b && s[a] == ' ')
        ++a;
    while (b > a && s[b - 1] == ' ')
        --b;
    return std::string(s.substr(a, b - a));
}

// Takes an unsigned char because the test for bytes from 0x80 would fail on a signed char, where
// UTF-8 bytes are negative.
bool valueChar(unsigned char c)
{
    if (c >= 0x80)
        return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case ' ':
    case '.':
    case ',':
    case '_':
    case '-':
    case '+':
    case '(':
    case ')':
    case ':':
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<std::vector<std::string>> checkSwitches(const std::string& text, std::string& why)
{
    std::vector<std::string> out;
    const std::string line = trimBlanks(text);
    if (line.empty())
        return out;
    if (line[0] != '/') {
        why = "text before the first switch";
        return std::nullopt;
    }
    // Holds views into kSwitches, not into name, which is gone after its round of the loop.
    std::set<std::string_view> seen;
    std::size_t pos = 1;
    // The bound is <= so that a "/" at the very end still yields an empty piece and is refused:
    // "/User=a/" has size 8, and pos 8 gives a piece without "=".
    while (pos <= line.size()) {
        std::size_t next = line.find('/', pos);
        if (next == std::string::npos)
            next = line.size();
        const std::string_view piece(line.data() + pos, next - pos);
        // Splits at the first "=", so a second one lands in the value, where valueChar refuses it.
        const std::size_t eq = piece.find('=');
        if (eq == std::string_view::npos) {
            why = "switch without value: " + trimBlanks(piece);
            return std::nullopt;
        }
        const std::string name = trimBlanks(piece.substr(0, eq));
        const std::string value = trimBlanks(piece.substr(eq + 1));
        auto known = std::find(kSwitches.begin(), kSwitches.end(), name);
        if (known == kSwitches.end()) {
            why = "unknown switch " + name;
            return std::nullopt;
        }
        if (!seen.insert(*known).second) {
            why = "repeated switch " + name;
            return std::nullopt;
        }
        if (value.size() > 255) {
            why = "value of " + name + " longer than 255 bytes";
            return std::nullopt;
        }
        for (unsigned char c : value)
            if (!valueChar(c)) {
                why = "character not allowed in the value of " + name;
                return std::nullopt;
            }
        // Rebuilt from the checked parts, not copied from text: "/ User = a b " becomes the single
        // argument "/User=a b". An empty value stays as "/LUUpdateArt=".
        out.push_back("/" + name + "=" + value);
        pos = next + 1;
    }
    return out;
}

bool checkDisplay(const std::string& d)
{
    if (d.size() < 2 || d.size() > 16 || d[0] != ':')
        return false;
    std::size_t i = 1;
    // Moves i past a run of digits and tells whether there was at least one. This refuses ":1.",
    // where nothing follows the dot, and the final comparison with d.size() refuses ":0;id".
    auto digits = [&] {
        std::size_t start = i;
        while (i < d.size() && d[i] >= '0' && d[i] <= '9')
            ++i;
        return i > start;
    };
    if (!digits())
        return false;
    if (i == d.size())
        return true;
    if (d[i] != '.')
        return false;
    ++i;
    return digits() && i == d.size();
}

bool checkWaylandDisplay(const std::string& n)
{
    if (n.empty() || n.size() > 255 || n[0] == '.')
        return false;
    for (unsigned char c : n)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.'))
            return false;
    return true;
}

} // namespace sertavo
