// Cards of the shapes other address books write, for the tests of what a
// write-back keeps: a phone's contact sync (version 3.0, 44 lines, groups,
// a folded photo, lists, X- properties), version 4.0 with only a mobile
// number and a home address, version 2.1 with a character set and
// quoted-printable, and an LF card without VERSION.
#pragma once

#include <string>
#include <vector>

namespace messaging::test {

// Supplies tests with vCard texts as string literals and with two helpers for working on them. A
// test hands a card to a reader, a book or a server, changes the contact and compares what comes
// back. replaced derives a variant of a text by exchanging the first occurrence of a substring.
// unfoldedLines reduces a card to its content lines, so that a different fold width or line end
// does not count as a difference. The functions share no state; a call returns a fresh string or
// vector.
inline std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    // A substring that is not there yields a marker naming it, so a later comparison fails with
    // the cause in its output rather than working on an unchanged text.
    if (at == std::string::npos)
        return text + "\n<missing: " + from + ">";
    return text.replace(at, from.size(), to);
}

// The content lines of a card, line ends left off: folded lines joined,
// and so are the soft line breaks of quoted-printable values.
inline std::vector<std::string> unfoldedLines(const std::string& text)
{
    // The last element is the content line still growing; continuations are appended to it.
    std::vector<std::string> out;
    bool soft = false;  // the line before ended in a soft line break
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        // A last line without a line break runs to the end of the text; pos then passes the end
        // and the loop stops.
        if (eol == std::string::npos)
            eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        // Dropping the CR makes CR LF and LF cards compare alike.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Folding is tested before the soft break and loses its one leading blank. A blank-led
        // line at the very start has nothing to join and is kept as a line.
        if (!out.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t'))
            out.back() += line.substr(1);
        else if (soft)
            out.back() += "\n" + line;
        else
            out.push_back(line);
        // The head comes from the joined line, not the piece just read, so the third piece of a
        // soft-broken value still knows its encoding. Without a colon the whole line is the head.
        std::string head = out.back().substr(0, out.back().find(':'));
        for (char& c : head)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        // A closing = counts only under QUOTED-PRINTABLE. The photo of version21Card ends in
        // "SkZJRg==" but is BASE64, so the empty line after it stays an entry of its own.
        soft = !line.empty() && line.back() == '=' && head.find("QUOTED-PRINTABLE") != std::string::npos;
        pos = eol + 1;
    }
    return out;
}

// Similar lines compete here: mobile, work and home numbers, a fax, two addresses, two e-mails. A
// write-back has to hit the right one and leave parts Contact has no field for, such as Steiermark
// or the second ORG component.
inline std::string phoneCard()
{
    // In the LABEL line \\n is the two-character vCard escape, while \r\n ends a line. The blank
    // that opens the photo's further lines is the fold mark and has to stay.
    return "BEGIN:VCARD\r\n"
           "VERSION:3.0\r\n"
           "PRODID:-//Sony Mobile//Contacts 5.1//EN\r\n"
           "UID:4f1d8a62-7b5e-4c1a-9e2f-0a1b2c3d4e5f\r\n"
           "N:Huber;Anna;Maria;Dr.;MSc\r\n"
           "FN:Dr. Anna Maria Huber MSc\r\n"
           "NICKNAME:Anni,Annerl\r\n"
           "ORG:Alpha Bau GmbH;Bauleitung Süd\r\n"
           "TITLE:Bauleiterin\r\n"
           "ROLE:Koordination\r\n"
           "item1.EMAIL;TYPE=INTERNET;TYPE=HOME:anna.huber@privat.test\r\n"
           "item1.X-ABLabel:_$!<Home>!$_\r\n"
           "EMAIL;TYPE=INTERNET;TYPE=WORK:a.huber@alpha-bau.test\r\n"
           "TEL;TYPE=CELL:+43 664 1111111\r\n"
           "TEL;TYPE=WORK;TYPE=VOICE:+43 316 222222\r\n"
           "TEL;TYPE=HOME;TYPE=VOICE:+43 316 333333\r\n"
           "TEL;TYPE=WORK;TYPE=FAX:+43 316 222223\r\n"
           "ADR;TYPE=HOME:;;Sackstraße 5;Graz;Steiermark;8010;Österreich\r\n"
           "ADR;TYPE=WORK:;Top 3;Baustraße 1;Graz;Steiermark;8020;Österreich\r\n"
           "LABEL;TYPE=WORK:Baustraße 1\\nGraz\r\n"
           "URL:https://alpha-bau.test/alt\r\n"
           "BDAY:1980-04-12\r\n"
           "X-ANNIVERSARY:2005-06-01\r\n"
           "CATEGORIES:Baustelle,SiGe\r\n"
           "NOTE:Polier: Hr. Huber\r\n"
           "X-ANDROID-CUSTOM:vnd.android.cursor.item/relation;Max;1;;;;;;;;;;;;;\r\n"
           "X-SKYPE:anna.huber\r\n"
           "X-PHONETIC-LAST-NAME:Huber\r\n"
           "IMPP;X-SERVICE-TYPE=Jabber:xmpp:anna@chat.test\r\n"
           "GEO:47.07;15.43\r\n"
           "TZ:+01:00\r\n"
           "X-ACCOUNT-TYPE:com.google\r\n"
           "X-ACCOUNT-NAME:anna.huber@konto.test\r\n"
           "X-DAVDROID-STARRED:1\r\n"
           "SORT-STRING:Huber\r\n"
           "CLASS:PRIVATE\r\n"
           "REV:2026-12-01T10:00:00Z\r\n"
           "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKD\r\n"
           " BQNDAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/2wBDAQkJ\r\n"
           " CQwLDBgNDRgyIRwhMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMj\r\n"
           " IyMjIyMjL/wAARCAABAAEDASIAAhEBAxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAf/xAAUEAEAA\r\n"
           " AAAAAAAAAAAAAAAAAAA/8QAFAEBAAAAAAAAAAAAAAAAAAAAAP/aAAwDAQACEQMRAD8AnwB//9k=\r\n"
           "X-SIP:sip:anna@sip.test\r\n"
           "END:VCARD\r\n";
}

// With no office line in the card, a changed work number or office address needs a new line, and
// the mobile number and home address must stay.
inline std::string version4Card()
{
    // Some values hold separators themselves: the photo's data URI has a colon and a semicolon
    // after the colon that ends the property name.
    return "BEGIN:VCARD\r\n"
           "VERSION:4.0\r\n"
           "UID:urn:uuid:0b3e6d7a-1c2d-4e5f-8a9b-0c1d2e3f4a5b\r\n"
           "KIND:individual\r\n"
           "FN:Bernd Berger\r\n"
           "N:Berger;Bernd;;;\r\n"
           "ORG:Berger KG;Einkauf\r\n"
           "TEL;TYPE=cell:+49 170 5555\r\n"
           "ADR;TYPE=home;LABEL=\"Am Hang 2\\n4020 Linz\":;;Am Hang 2;Linz;Oberösterreich;4020;Österreich\r\n"
           "GENDER:M\r\n"
           "BDAY:--0412\r\n"
           "PHOTO:data:image/png;base64,iVBORw0KGgo=\r\n"
           "CATEGORIES:Lieferant\r\n"
           "X-CUSTOM;X-PARAM=1:wert\r\n"
           "END:VCARD\r\n";
}

// Has neither FN nor UID, and mixes encodings: the N value is Windows-1252 by its CHARSET, the
// address is not marked.
inline std::string version21Card()
{
    // Ending the literal after \xFC closes the hex escape, which would take in any hex digits that
    // followed. The pieces join again into one value.
    return "BEGIN:VCARD\r\n"
           "VERSION:2.1\r\n"
           "N;CHARSET=Windows-1252:M\xFC"
           "ller;Max\r\n"
           "TEL;WORK;VOICE:0316 1\r\n"
           "TEL;CELL:0664 2\r\n"
           "ADR;HOME:;;Ringweg 4;Leoben;;8700;Österreich\r\n"
           "NOTE;ENCODING=QUOTED-PRINTABLE:Alt=0D=0AZeile\r\n"
           "X-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;Maxi;1;;;;;;;;;;;;;\r\n"
           "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQ\r\n"
           " SkZJRg==\r\n"
           "\r\n"
           "END:VCARD\r\n";
}

inline std::string lfCardWithoutVersion()
{
    // The \\, is an escaped comma inside a single value, not a list separator.
    return "BEGIN:VCARD\nFN:Evo Lution\nN:Lution;Evo\nTEL;TYPE=WORK:1\nX-EVOLUTION-FILE-AS:Lution\\, Evo\nEND:VCARD\n";
}

}  // namespace messaging::test
