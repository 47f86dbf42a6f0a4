// One mail as the bytes that go after DATA: headers in ASCII (a subject
// with other characters as UTF-8 encoded words), a text or HTML body, and
// the attachments as base64 parts whose file names are percent-encoded.
// Lines end in CR LF; no header takes a caller's text unchecked, so no
// input can add a header line of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mail {

struct Attachment {
    std::string name;   // file name shown to the recipient
    std::string bytes;  // the file's content
};

struct MimeInput {
    std::string from;     // sender address
    std::string fromName; // sender's name shown beside it (UTF-8); empty: none
    std::string to;       // recipient address
    std::string subject;  // UTF-8
    std::string body;     // UTF-8 (or the bytes of a letter file)
    bool html = false;    // body is HTML
    std::vector<Attachment> attachments;
    std::string date;       // RFC 5322 date text
    std::string messageId;  // without angle brackets
    std::string boundary;   // multipart boundary, not found in any part
};

// True when address is a plain mail address: one "@" with text on both
// sides, printable ASCII, no blanks, no angle brackets, no line breaks.
bool isPlainAddress(std::string_view address);
// True when text holds a control character (line breaks and tabs
// included), which no header may carry.
bool hasControlCharacters(std::string_view text);

// The header value of subject: as it is when it is printable ASCII and its
// words are short, else UTF-8 encoded words (base64) folded so that no
// line passes 76 characters, the first one counted with the header's name
// and colon ("Subject: ", 9) in front. Control characters must be refused
// before.
std::string encodeSubject(std::string_view subject);
// The From header's value: the address in angle brackets, after the name
// when there is one: a quoted string when the name is printable ASCII and
// the line stays within 76 characters, else encoded words folded as in
// encodeSubject. Control characters must be refused before.
std::string encodeMailbox(std::string_view name, std::string_view address);
// Base64 in lines of 76 characters, each ended by CR LF.
std::string base64Lines(std::string_view bytes);

// The whole message. Addresses and subject must have passed the checks.
std::string buildMessage(const MimeInput& input);

}  // namespace mail
