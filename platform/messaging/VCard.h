// One contact as a vCard (RFC 6350 version 4.0, RFC 2426 version 3.0).
// Written with CR LF line ends, lines folded at 75 octets without splitting
// a UTF-8 character, and text values escaped (\\ \, \; \n), so no field can
// start a property of its own. Reading takes both versions, unfolds,
// unescapes and ignores properties it does not know.
#pragma once

#include <string>
#include <string_view>

namespace messaging {

struct Contact {
    std::string uid;
    std::string formattedName;  // FN
    std::string familyName;     // N, first component
    std::string givenName;      // N, second component
    std::string nickname;
    std::string organization;   // ORG, first component
    std::string postOfficeBox;  // ADR;TYPE=work, first component
    std::string street;         // ADR;TYPE=work
    std::string locality;
    std::string postalCode;
    std::string country;
    std::string workPhone;
    std::string homePhone;
    std::string fax;            // work fax
    std::string email;
    std::string url;
    std::string note;
    std::string vatNumber;      // X-VAT-NUMBER
};

// The vCard of contact in version 4 (true) or 3.0; empty fields are left
// out, FN is always written (it is required).
std::string writeVCard(const Contact& contact, bool version4 = true);

// The first vCard of text (a UTF-8 byte-order mark in front is skipped);
// false when text holds no BEGIN:VCARD ... END:VCARD or its VERSION is
// neither 3.0 nor 4.0.
bool readVCard(std::string_view text, Contact& contact);
// The same; on false, reason says why in German ("vCard 2.1 wird nicht
// gelesen", a card without its end or its version).
bool readVCard(std::string_view text, Contact& contact, std::string& reason);

}  // namespace messaging
