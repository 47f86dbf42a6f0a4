// The successor rule of number texts (see Sequence in Addon.h).
#include "platform/addon/Addon.h"

namespace addon {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

} // namespace

std::string Sequence(const std::string& nr, std::size_t width)
{
    std::string s = nr;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    if (s.empty())
        return "1";
    if (!isDigit(s.back()) && !isUpper(s.back()) && !isLower(s.back()))
        return s + "1";
    std::size_t i = s.size();
    while (i > 0) {
        char& c = s[i - 1];
        if (c == '9') {
            c = '0';
        } else if (c == 'Z') {
            c = 'A';
        } else if (c == 'z') {
            c = 'a';
        } else if (isDigit(c) || isUpper(c) || isLower(c)) {
            ++c;
            break;
        } else {
            break;  // a separator ends the run: the carry is inserted after it
        }
        --i;
        // Carry out of the run: insert the first digit or letter of its kind.
        if (i == 0 || !(isDigit(s[i - 1]) || isUpper(s[i - 1]) || isLower(s[i - 1]))) {
            char first = s[i];
            s.insert(s.begin() + std::ptrdiff_t(i), first == '0' ? '1' : first);
            break;
        }
    }
    if (width > 0 && s.size() > width)
        s.resize(width);
    return s;
}

} // namespace addon
