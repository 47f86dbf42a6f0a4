// Every part is base64, so a boundary holding "_" (outside the base64
// alphabet) can never occur inside one, and lines never grow too long.
#include "platform/mail/Mime.h"

namespace mail {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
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

std::string textPartHeaders(bool html)
{
    return std::string("Content-Type: ") + (html ? "text/html" : "text/plain") +
           "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n";
}

}  // namespace

bool isPlainAddress(std::string_view address)
{
    const size_t at = address.find('@');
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

bool hasControlCharacters(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

std::string encodeSubject(std::string_view subject)
{
    if (isPrintableAscii(subject) && subject.find("=?") == std::string_view::npos && subject.size() <= 900)
        return std::string(subject);
    // Encoded words of at most 45 bytes (60 base64 characters), never
    // splitting a UTF-8 sequence.
    std::string out;
    size_t i = 0;
    while (i < subject.size()) {
        size_t end = std::min(subject.size(), i + 45);
        while (end < subject.size() && end > i + 1 && (static_cast<unsigned char>(subject[end]) & 0xC0) == 0x80)
            --end;
        if (!out.empty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + base64(subject.substr(i, end - i)) + "?=";
        i = end;
    }
    return out;
}

std::string base64Lines(std::string_view bytes)
{
    const std::string all = base64(bytes);
    std::string out;
    out.reserve(all.size() + all.size() / 76 * 2 + 2);
    for (size_t i = 0; i < all.size(); i += 76) {
        out.append(all, i, 76);
        out += "\r\n";
    }
    return out;
}

std::string buildMessage(const MimeInput& in)
{
    std::string m;
    m += "Date: " + in.date + "\r\n";
    m += "From: <" + in.from + ">\r\n";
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
