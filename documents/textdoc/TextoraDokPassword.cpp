// SHA-256 (FIPS 180-4), HMAC and PBKDF2 for the document password field.
#include "documents/textdoc/TextoraDokPassword.h"

#include <cstring>
#include <random>
#include <vector>

namespace documents {

namespace {

// Turns a password into the fixed-width text field of a document and checks a password against
// such a field. Making a field runs the password and salt through pbkdf2, which repeats hmac,
// which in turn rests on Sha256 and its block step; the leading bits of the key are then written
// in this alphabet. Checking never decodes the hash: it takes the salt out of the field, builds
// the field again and compares the two. The order of the alphabet is therefore part of the stored
// format.
constexpr char alphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// "#", salt and hash must fill DocPasswordFieldWidth exactly: 1 + 8 + 21 = 30.
constexpr std::size_t saltChars = 8;
constexpr std::size_t hashChars = 21;
// The count is not stored in the field, so another value here would make every existing non-blank
// field fail to match.
constexpr std::uint32_t rounds = 20000;

constexpr std::uint32_t k[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31, since a shift by 32 is undefined for a 32-bit value; the callers
// pass constants from 2 to 25.
std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Mixes the 64 bytes at p into the running state h, in place, so blocks must be fed in message
// order.
void block(std::uint32_t h[8], const std::uint8_t* p) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = (std::uint32_t(p[4 * i]) << 24) | (std::uint32_t(p[4 * i + 1]) << 16) | (std::uint32_t(p[4 * i + 2]) << 8) |
               p[4 * i + 3];
    // Stretches the 16 message words to 64; each new word needs only earlier ones, the nearest
    // being w[i - 2].
    for (int i = 16; i < 64; ++i) {
        std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
        std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        hh = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The result is added to the previous state, not stored over it; the unsigned sums wrap modulo
    // 2^32, as the algorithm requires.
    h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
}

using Digest = std::array<std::uint8_t, 32>;

Digest hmac(std::string_view key, std::string_view message) {
    std::uint8_t k0[64] = {};
    // A key longer than one 64-byte block is replaced by its 32-byte hash; a shorter one keeps the
    // zero fill of k0.
    if (key.size() > 64) {
        Digest d = Sha256(key);
        std::memcpy(k0, d.data(), d.size());
    } else {
        std::memcpy(k0, key.data(), key.size());
    }
    std::string inner(64, '\0'), outer(64, '\0');
    for (int i = 0; i < 64; ++i) {
        inner[i] = static_cast<char>(k0[i] ^ 0x36);
        outer[i] = static_cast<char>(k0[i] ^ 0x5c);
    }
    Digest ih = Sha256(inner + std::string(message));
    return Sha256(outer + std::string(reinterpret_cast<const char*>(ih.data()), ih.size()));
}

// The first block of PBKDF2-HMAC-SHA-256.
Digest pbkdf2(std::string_view password, std::string_view salt, std::uint32_t count) {
    std::string first(salt);
    // The block number 1 as four big-endian bytes. The explicit length 4 is needed because the
    // literal would otherwise end at its first zero byte.
    first += std::string("\0\0\0\1", 4);
    Digest u = hmac(password, first);
    Digest t = u;
    // Starts at 1 because the first HMAC is already in t: a count of 20000 means 19999 more
    // passes, each hashing the previous result and folding it into t.
    for (std::uint32_t i = 1; i < count; ++i) {
        u = hmac(password, std::string_view(reinterpret_cast<const char*>(u.data()), u.size()));
        for (std::size_t j = 0; j < t.size(); ++j) t[j] ^= u[j];
    }
    return t;
}

// strchr also finds the terminating zero of the alphabet, hence the separate test for '\0'. An
// empty string passes.
bool inAlphabet(std::string_view s) {
    for (char c : s)
        if (!std::strchr(alphabet, c) || c == '\0') return false;
    return true;
}

} // namespace

std::array<std::uint8_t, 32> Sha256(std::string_view data) {
    std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::vector<std::uint8_t> m(data.begin(), data.end());
    const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    // Padding brings the length to a multiple of 64 with the bit count last: 3 bytes become 4,
    // then 56, then 64. With 56 bytes there is no room left for the count, so the padding runs to
    // 120 and the total is 128, two blocks.
    m.push_back(0x80);
    while (m.size() % 64 != 56) m.push_back(0);
    for (int i = 7; i >= 0; --i) m.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    for (std::size_t i = 0; i < m.size(); i += 64) block(h, m.data() + i);
    Digest out;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<std::uint8_t>(h[i] >> (24 - 8 * j));
    return out;
}

std::string MakeDocPasswordField(std::string_view password, std::string_view salt) {
    // An empty password is never hashed; its field is 30 blanks whatever the salt.
    if (password.empty()) return std::string(DocPasswordFieldWidth, ' ');
    Digest d = pbkdf2(password, salt, rounds);
    std::string field = "#";
    field += salt;
    // 126 bits, six at a time, from the first bytes of the key.
    for (std::size_t i = 0; i < hashChars; ++i) {
        const std::size_t bit = 6 * i;
        // Takes six bits from a 16-bit window starting at byte bit / 8. For i = 1, bit is 6, so
        // bytes 0 and 1 are shifted right by 4, leaving the last two bits of byte 0 and the first
        // four of byte 1. The last step, i = 20, starts at bit 120 and uses the top six bits of
        // byte 15.
        const unsigned v = ((d[bit / 8] << 8) | d[bit / 8 + 1]) >> (10 - bit % 8);
        field += alphabet[v & 0x3F];
    }
    return field;
}

std::string MakeDocPasswordField(std::string_view password) {
    std::random_device rd;
    std::string salt;
    // 64 divides the range of a 32-bit random value evenly, so the remainder favours no character.
    for (std::size_t i = 0; i < saltChars; ++i) salt += alphabet[rd() % 64];
    return MakeDocPasswordField(password, salt);
}

bool DocPasswordMatches(std::string_view field, std::string_view password) {
    std::string_view trimmed = field;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
    if (trimmed.empty()) return password.empty();
    // The width is tested on the untrimmed field, and a blank is not in the alphabet, so a field
    // cut short and refilled with blanks is refused before any hashing.
    if (field.size() != DocPasswordFieldWidth || field[0] != '#' || !inAlphabet(field.substr(1))) return false;
    // An empty password yields blanks here and so cannot equal a field that starts with "#".
    return MakeDocPasswordField(password, field.substr(1, saltChars)) == field;
}

} // namespace documents
