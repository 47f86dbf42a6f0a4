// The scrambling key and its application. Stored values are the ANSI bytes
// of the scrambled text, each byte one character of the code page; the
// conversions at both ends keep every byte (undefined bytes of the code page
// map to C1 controls and back).
#include "core/ScrambleText.h"

#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"

namespace core {
namespace {

constexpr int kKeyLength = 511;

// Key character n (1..511): a fixed byte from 1 to 255 derived from n, never
// NUL. Changing this formula makes every stored value unreadable.
std::string scrambleKey()
{
    std::string key(kKeyLength, '\0');
    for (int n = 1; n <= kKeyLength; ++n)
        key[static_cast<std::size_t>(n - 1)] = static_cast<char>((n * 37 + 101) % 255 + 1);
    return key;
}

} // namespace

void ScrambleText(std::string& text)
{
    if (text.empty()) return;
    std::string bytes = base::toAnsi(text);
    addon::Encrypt(bytes, scrambleKey());
    text = base::fromAnsi(bytes);
}

} // namespace core
