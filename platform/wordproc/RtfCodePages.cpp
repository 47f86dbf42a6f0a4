// Code-page tables made once per code page through iconv: each byte's
// character, or the mark that it opens a two-byte character.
#include "platform/wordproc/RtfCodePages_p.h"

#include "platform/base/CodePage.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace wordproc::rtfcp {

namespace {

constexpr char32_t kLead = 0xFFFFFFFF;    // the byte opens a two-byte character
constexpr char32_t kUnknown = 0xFFFD;

std::string iconvName(int cp)
{
    switch (cp) {
    case 10000: return "MACINTOSH";
    case 1361: return "JOHAB";
    default: return "CP" + std::to_string(cp);
    }
}

// One character of bytes in cp: its code point, kLead when the bytes are
// the start of a longer sequence, kUnknown when cp does not define them.
char32_t convert(iconv_t cd, const unsigned char* bytes, std::size_t n)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {static_cast<char>(bytes[0]), n > 1 ? static_cast<char>(bytes[1]) : '\0'};
    char out[16];
    char* ip = in;
    char* op = out;
    std::size_t il = n, ol = sizeof out;
    const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    if (r == static_cast<std::size_t>(-1))
        return errno == EINVAL && n == 1 ? kLead : kUnknown;
    if (sizeof out - ol < 4)
        return kUnknown;
    const auto* u = reinterpret_cast<const unsigned char*>(out);
    const char32_t c = char32_t(u[0]) | char32_t(u[1]) << 8 | char32_t(u[2]) << 16 | char32_t(u[3]) << 24;
    // A control of the C1 range stands for a byte the code page leaves open.
    return c >= 0x80 && c <= 0x9F ? kUnknown : c;
}

struct Table {
    bool known = false;
    std::array<char32_t, 256> chars{};
    std::map<char32_t, unsigned char> bytes;  // single-byte characters back to their byte
    iconv_t pairs = reinterpret_cast<iconv_t>(-1);  // for two-byte characters
};

std::mutex mutex;

Table& tableOf(int cp)
{
    static std::map<int, std::unique_ptr<Table>> tables;
    auto& t = tables[cp];
    if (t)
        return *t;
    t = std::make_unique<Table>();
    iconv_t cd = iconv_open("UTF-32LE", iconvName(cp).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        t->chars.fill(kUnknown);
        for (unsigned b = 0; b < 0x80; ++b)
            t->chars[b] = b;
        return *t;
    }
    t->known = true;
    for (unsigned b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        const char32_t c = b < 0x80 ? char32_t(b) : convert(cd, &byte, 1);
        t->chars[b] = c;
        if (c != kLead && c != kUnknown && b >= 0x80)
            t->bytes.emplace(c, byte);
    }
    t->pairs = cd;  // kept for the two-byte characters; lives as long as the program
    return *t;
}

} // namespace

int codePageOfCharset(int charset, int ansiCpg)
{
    switch (charset) {
    case 0:
    case 1: return ansiCpg;
    case 2: return 42; // symbol: bytes map to U+F0xx
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 1252;
    }
}

bool isLeadByte(unsigned char b, int cp)
{
    if (b < 0x80 || cp == 1250 || cp == 1251 || cp == 1252 || cp == 42)
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    return tableOf(cp).chars[b] == kLead;
}

char32_t decodeByte(unsigned char b, int cp)
{
    switch (cp) {
    case 42: return b < 0x20 ? char32_t(b) : char32_t(0xF000 | b);
    case 1250:
    case 1251:
    case 1252: {
        const base::CodePage table = cp == 1250   ? base::CodePage::Windows1250
                                     : cp == 1251 ? base::CodePage::Windows1251
                                                  : base::CodePage::Windows1252;
        const char32_t c = base::ansiToUnicode(b, table);
        return c >= 0x80 && c <= 0x9F ? kUnknown : c;
    }
    default: break;
    }
    if (b < 0x20)
        return b;
    std::lock_guard<std::mutex> lock(mutex);
    const char32_t c = tableOf(cp).chars[b];
    return c == kLead ? kUnknown : c;
}

char32_t decodePair(unsigned char lead, unsigned char trail, int cp)
{
    std::lock_guard<std::mutex> lock(mutex);
    Table& t = tableOf(cp);
    if (!t.known)
        return kUnknown;
    const unsigned char bytes[2] = {lead, trail};
    const char32_t c = convert(t.pairs, bytes, 2);
    return c == kLead ? kUnknown : c;
}

int encodeChar(char32_t c, int cp)
{
    switch (cp) {
    case 42: return (c & 0xFF00) == 0xF000 ? int(c & 0xFF) : (c < 0x80 ? int(c) : -1);
    case 1250: return base::unicodeToAnsi(c, base::CodePage::Windows1250);
    case 1251: return base::unicodeToAnsi(c, base::CodePage::Windows1251);
    case 1252: return base::unicodeToAnsi(c, base::CodePage::Windows1252);
    default: break;
    }
    if (c < 0x80)
        return int(c);
    std::lock_guard<std::mutex> lock(mutex);
    const Table& t = tableOf(cp);
    const auto it = t.bytes.find(c);
    return it == t.bytes.end() ? -1 : it->second;
}

} // namespace wordproc::rtfcp
