// Salted one-way password hashes through libgcrypt's PBKDF2.
#include "platform/addon/Addon.h"

#include "platform/base/Error.h"

#include <gcrypt.h>
#include <sys/random.h>

namespace addon {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// The count is not stored inside the hash, so a change here makes every hash already stored fail
// to match.
constexpr unsigned long kIterations = 20000;

// Base64url without padding of a byte count divisible by 3.
std::string encode(const unsigned char* b, std::size_t n)
{
    // Three bytes give four characters: the 6 salt bytes become 8 and the 15 key bytes 20. One or
    // two bytes left over would be dropped silently.
    std::string out;
    for (std::size_t i = 0; i + 2 < n; i += 3) {
        const unsigned v = (unsigned{b[i]} << 16) | (unsigned{b[i + 1]} << 8) | b[i + 2];
        for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
    }
    return out;
}

std::string derive(std::string_view text, const std::string& salt)
{
    // Runs once, on the first derivation, because libgcrypt wants its version check and the end of
    // initialization before other calls.
    static const bool ready = [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    (void)ready;
    unsigned char key[15];
    if (gcry_kdf_derive(text.data(), text.size(), GCRY_KDF_PBKDF2, GCRY_MD_SHA256, salt.data(), salt.size(),
                        kIterations, sizeof key, key) != 0)
        base::raiseError(5, "HashPassword");
    return encode(key, sizeof key);
}

} // namespace

std::string HashPassword(std::string_view text)
{
    unsigned char raw[6];
    if (::getrandom(raw, sizeof raw, 0) != static_cast<ssize_t>(sizeof raw))
        base::raiseError(5, "HashPassword");
    const std::string salt = encode(raw, sizeof raw);
    return "H" + salt + derive(text, salt);
}

bool PasswordMatchesHash(std::string_view text, std::string_view stored)
{
    while (!stored.empty() && stored.back() == ' ') stored.remove_suffix(1);
    while (!stored.empty() && stored.front() == ' ') stored.remove_prefix(1);
    if (stored.size() != kPasswordHashLength || stored.front() != 'H')
        return false;
    // The salt goes into the derivation as its 8 characters, not decoded to 6 bytes, exactly as
    // HashPassword passes it.
    const std::string salt(stored.substr(1, 8));
    const std::string want(stored.substr(9));
    const std::string got = derive(text, salt);
    // Every character compared, whatever the first difference.
    unsigned diff = 0;
    // Both texts have 20 characters here: the length check left 29 - 9, and derive encodes 15
    // bytes.
    for (std::size_t i = 0; i < want.size(); ++i) diff |= static_cast<unsigned char>(want[i] ^ got[i]);
    return diff == 0;
}

} // namespace addon
