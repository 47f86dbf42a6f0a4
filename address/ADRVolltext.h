// The full-text address search: the words of a search text found in chosen
// fields of the address master file STAMM___.ADR. A new search reads the
// file itself on a channel of its own, 50 records per read, and takes the
// fields out of the block by their offsets; only the note and the contact
// persons (chains of the block file) come through the address class.
//
// Words: the search text split at blanks and points, empty words dropped,
// each upper-cased by the same table as the record text (a-z, ä ö ü), so
// that pasted lower case finds the same as typed capitals. A text without
// words, or with more than ten, finds nothing.
//
// A record is a hit when its upper-cased text holds the first word exactly
// and every word without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace address {

class ADRV3Cls;

// The fields searched, in the order of the search dialog's check boxes.
struct VolltextFelder {
    bool match = false;     // Nr
    bool name = true;       // Nam1, Nam2, Nam3
    bool plz = false;       // PLZ
    bool ort = false;       // Ort, then Str
    bool anmerkung = false; // the note (through the address class)
    bool ansprech = false;  // contact persons' names (through the address class)
};

// One hit of a new search: the fields as stored (blank-padded, UTF-8).
struct VolltextTreffer {
    std::string nr;       // 10 characters
    std::string nam1;     // 40 characters
    std::string kennPlz;  // LndKen "-" PLZ, or PLZ alone for a blank country code
    std::string ort;      // 40 characters
    std::int32_t satzNr = 0;
};

// The search words (ANSI bytes, upper-cased); empty for a text without
// words or with more than ten.
std::vector<std::string> VolltextWörter(std::string_view suchtext);

// The new search over glAdrPf + "STAMM___.ADR". adr (opened) is asked only
// when the note or the contact persons are searched. reads, when given,
// counts the block reads. A file that cannot be opened gives no hits.
std::vector<VolltextTreffer> VolltextSuche(std::string_view suchtext, const VolltextFelder& felder, ADRV3Cls* adr,
                                           std::int32_t* reads = nullptr);

// The test of a search within the results: text (UTF-8, the row's columns
// joined) holds every word without regard to case. No words: false.
bool VolltextTrifft(const std::vector<std::string>& wörter, std::string_view text);

} // namespace address
