// One contact as a vCard (RFC 6350 version 4.0, RFC 2426 version 3.0).
// Written with CR LF line ends, lines folded at 75 octets without splitting
// a UTF-8 character, and text values escaped (\\ \, \; \n), so no field can
// start a property of its own. Reading takes both versions and version 2.1
// as older address books (Outlook, Android, BlackBerry) write it:
// QUOTED-PRINTABLE values with their soft line breaks, CHARSET= (UTF-8,
// ISO-8859-1, Windows-1250/1251/1252), types without a parameter name
// (TEL;WORK;VOICE); inline BASE64 data (photos) is skipped. It unfolds,
// unescapes and ignores properties it does not know. Of several values of
// one field the preferred one (PREF=n, TYPE=pref) is taken, else the
// first: a work number before a mobile one, a work address before another.
// Of a NICKNAME list the first nickname is the contact's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The card original (the text of one vCard as read) with contact's
// fields written into it where they differ from what original holds:
// only those properties and, of a structured one (N, ORG, ADR, the
// NICKNAME list), only the components the contact keeps change; every
// other line, parameter and value stays byte for byte, and the card keeps
// its version and its line ends. A field emptied removes its line (a
// structured line when nothing is left in it); a field the card lacks is
// added before END:VCARD. A mobile number or a home address that the
// reader took for want of an office one stays: the office's number and
// address go into the card's office line, or a new one. When original
// holds no card that can be read, contact is written as a new card.
std::string updateVCard(std::string_view original, const Contact& contact);

// One card of a text that holds several (an address book exported into one
// file): where it stands, byte offsets into the text as given, and what it
// holds.
struct CardText {
    std::size_t begin = 0;  // its BEGIN:VCARD line
    std::size_t end = 0;    // one past its END:VCARD line and that line's break
    bool ok = false;        // read; else reason says why not
    Contact contact;
    std::string reason;
};

// Every card of text in order (a UTF-8 byte-order mark in front is
// skipped); a card without its end runs to the end of the text. Empty when
// text holds no BEGIN:VCARD.
std::vector<CardText> readVCards(std::string_view text);

// The first vCard of text; false when text holds no BEGIN:VCARD ...
// END:VCARD or its VERSION is none of 2.1, 3.0 and 4.0 (a card without
// VERSION, as Evolution wrote some, is read).
bool readVCard(std::string_view text, Contact& contact);
// The same; on false, reason says why in German ("vCard 1.0 wird nicht
// gelesen", "vCard ohne END:VCARD", "kein BEGIN:VCARD").
bool readVCard(std::string_view text, Contact& contact, std::string& reason);

}  // namespace messaging
