// Every part is base64, so a boundary holding "_" (outside the base64
// alphabet) can never occur inside one, and lines never grow too long.
#include "platform/mail/Mime.h"

#include <utility>
#include <vector>

namespace mail {

namespace {

// The position of a character is the value of its six-bit group, 0 to 63, so the order must stay
// as it is or decoders read other bytes.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes three bytes as one 24-bit number and cuts it from the top into four six-bit groups. "Man"
// is 0x4D616E, groups 19, 22, 5 and 46, which gives "TWFu". Empty input gives an empty string.
std::string base64(std::string_view bytes)
{
    std::string out;
    // Adding 2 rounds up to whole groups: 4 bytes need 2 groups, so 8 characters, which is the
    // exact final length.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // char may be signed. Without the casts a byte from 0x80 up would turn negative and spoil
        // the groups above it.
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits. "M" alone has groups 19 and 16 and becomes "TQ==";
        // "Ma" has a third group, 4, and becomes "TWE=".
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Tabs, line breaks, DEL and the bytes of non-ASCII characters fail. Empty text passes.
bool isPrintableAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            return false;
    return true;
}

// RFC 2231 value: UTF-8, every byte outside the attribute characters as %XX.
std::string percentEncoded(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "UTF-8''";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           std::string_view("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
        // Quote, blank, percent sign and apostrophe are among the bytes that get escaped: "ä b"
        // becomes UTF-8''%C3%A4%20b. CR and LF turn into %0D and %0A, so a file name cannot end
        // its header line.
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Stops before the blank line that ends the headers; buildMessage adds it in both of its branches.
std::string textPartHeaders(bool html)
{
    return std::string("Content-Type: ") + (html ? "text/html" : "text/plain") +
           "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n";
}

}  // namespace

bool isPlainAddress(std::string_view address)
{
    const size_t at = address.find('@');
    // Refuses an "@" at the start or the end; the second search begins behind the first hit, so
    // "a@b@c" fails too.
    if (at == std::string_view::npos || at == 0 || at + 1 >= address.size() || address.find('@', at + 1) != std::string_view::npos)
        return false;
    for (const char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f || c == '<' || c == '>' || c == ',' || c == '"' || c == '(' || c == ')' ||
            c == ';' || c == ':' || c == '\\' || c == '[' || c == ']')
            return false;
    }
    return true;
}

// Bytes from 0x80 up pass, so UTF-8 text is accepted. The cast keeps them from comparing as
// negative numbers below 0x20.
bool hasControlCharacters(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

namespace {

// text as UTF-8 encoded words (base64), never splitting a UTF-8 sequence,
// on lines of at most 76 characters: the first one has used characters in
// front already, the others start with a blank. used grows to the length
// of the last line.
std::string encodedWords(std::string_view text, size_t& used)
{
    constexpr size_t kRahmen = 12;  // "=?UTF-8?B?" and "?="
    std::string out;
    size_t i = 0;
    bool erste = true;
    while (i < text.size()) {
        // Every later word on a line of its own; the first one too when the
        // header's name leaves no room for a group of four characters.
        if (!erste || used + kRahmen + 4 > 76) {
            out += "\r\n ";
            // The blank that opens the folded line already counts towards its 76 characters.
            used = 1;
        }
        erste = false;
        const size_t bytes = (76 - used - kRahmen) / 4 * 3;
        size_t end = std::min(text.size(), i + bytes);
        // text[end] would open the next word. While it is a continuation byte (10xxxxxx), the cut
        // moves back: a two-byte character at 38 and 39 takes end from 39 to 38. end > i + 1
        // leaves at least one byte in the word, even in malformed text.
        while (end < text.size() && end > i + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        const std::string word = "=?UTF-8?B?" + base64(text.substr(i, end - i)) + "?=";
        out += word;
        used += word.size();
        i = end;
    }
    return out;
}

}  // namespace

std::string encodeSubject(std::string_view subject)
{
    // A literal "=?" would be read as the start of an encoded word, so such a subject is encoded
    // although it is ASCII. 900 characters plus the header's name stay below the 998 that a mail
    // line may have.
    if (isPrintableAscii(subject) && subject.find("=?") == std::string_view::npos && subject.size() <= 900)
        return std::string(subject);
    size_t used = 9;  // "Subject: "
    return encodedWords(subject, used);
}

std::string encodeMailbox(std::string_view name, std::string_view address)
{
    const std::string angle = "<" + std::string(address) + ">";
    if (name.empty())
        return angle;
    constexpr size_t kKopf = 6;  // "From: "
    if (isPrintableAscii(name) && name.find("=?") == std::string_view::npos) {
        std::string quoted = "\"";
        for (const char c : name) {
            // A bare quote would end the quoted string and a bare backslash would swallow the next
            // character. The added backslashes count in the length test below.
            if (c == '"' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        quoted += '"';
        if (kKopf + quoted.size() + 1 + angle.size() <= 76)
            return quoted + " " + angle;
    }
    // Word by word: atoms stay as they are, other words become encoded
    // words, and neighbouring ones share one encoded text with their blank,
    // so that no decoder drops or doubles a blank between them. Lines fold
    // at the blanks between the pieces.
    auto atom = [](std::string_view w) {
        for (const char ch : w) {
            const auto c = static_cast<unsigned char>(ch);
            const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
            if (!alnum && std::string_view("!#$%&'*+-/=?^_`{|}~").find(ch) == std::string_view::npos)
                return false;
        }
        return !w.empty();
    };
    std::vector<std::pair<bool, std::string>> teile;  // encoded?, text
    size_t i = 0;
    while (i < name.size()) {
        const size_t blank = name.find(' ', i);
        const std::string_view wort = name.substr(i, blank == std::string_view::npos ? std::string_view::npos : blank - i);
        i = blank == std::string_view::npos ? name.size() : blank + 1;
        // Leading, trailing and doubled blanks yield empty words, which are dropped here.
        if (wort.empty())
            continue;
        const bool kodiert = !atom(wort);
        // "Büro Süd Team" becomes two pieces: "Büro Süd" to be encoded and the atom "Team".
        if (kodiert && !teile.empty() && teile.back().first)
            teile.back().second += " " + std::string(wort);
        else
            teile.emplace_back(kodiert, std::string(wort));
    }
    std::string out;
    size_t used = kKopf;
    for (size_t k = 0; k < teile.size(); ++k) {
        const auto& [kodiert, text] = teile[k];
        const size_t trenner = k == 0 ? 0 : 1;
        if (!kodiert) {
            // An atom is not split; if it would pass column 76 it moves whole to a new line. The
            // first piece stays beside the header's name.
            if (k > 0 && used + 1 + text.size() > 76) {
                out += "\r\n " + text;
                used = 1 + text.size();
            } else {
                out += (k > 0 ? " " : "") + text;
                used += trenner + text.size();
            }
            continue;
        }
        size_t u = used + trenner;
        const std::string w = encodedWords(text, u);
        // A result that starts with a fold brings its own blank, so another one would be doubled.
        out += (w.rfind("\r\n", 0) == 0 || k == 0 ? "" : " ") + w;
        used = u;
    }
    if (used + 1 + angle.size() <= 76)
        return out + " " + angle;
    return out + "\r\n " + angle;
}

std::string base64Lines(std::string_view bytes)
{
    const std::string all = base64(bytes);
    std::string out;
    out.reserve(all.size() + all.size() / 76 * 2 + 2);
    for (size_t i = 0; i < all.size(); i += 76) {
        // append stops at the end of the text, so the last line may be shorter. Empty input gives
        // no line at all.
        out.append(all, i, 76);
        out += "\r\n";
    }
    return out;
}

// Addresses, date, message ID and boundary go in as given, while subject, sender name and file
// names pass through their encoders. The body is the first part, and the attachments follow in
// their order.
std::string buildMessage(const MimeInput& in)
{
    std::string m;
    m += "Date: " + in.date + "\r\n";
    m += "From: " + encodeMailbox(in.fromName, in.from) + "\r\n";
    m += "To: <" + in.to + ">\r\n";
    m += "Subject: " + encodeSubject(in.subject) + "\r\n";
    m += "Message-ID: <" + in.messageId + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    if (in.attachments.empty()) {
        m += textPartHeaders(in.html);
        m += "\r\n";
        m += base64Lines(in.body);
        return m;
    }
    m += "Content-Type: multipart/mixed; boundary=\"" + in.boundary + "\"\r\n";
    m += "\r\n";
    m += "--" + in.boundary + "\r\n";
    m += textPartHeaders(in.html);
    m += "\r\n";
    m += base64Lines(in.body);
    for (const Attachment& a : in.attachments) {
        const std::string name = percentEncoded(a.name);
        // A delimiter counts only at the start of a line; the CR LF before it comes from
        // base64Lines or, for empty content, from the blank line after the headers.
        m += "--" + in.boundary + "\r\n";
        m += "Content-Type: application/octet-stream;\r\n name*=" + name + "\r\n";
        m += "Content-Disposition: attachment;\r\n filename*=" + name + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "\r\n";
        m += base64Lines(a.bytes);
    }
    m += "--" + in.boundary + "--\r\n";
    return m;
}

}  // namespace mail
