// The contact-person columns of the address exchange ("Ansprechpartner 1"
// to 3): the export joins a person's salutation, first name and surname
// into one cell, the import splits such a cell back into the three fields.
#pragma once

#include <string>
#include <vector>

namespace exim::detail {

struct AnsprechpartnerName {
    std::string anrede;    // salutation with its titles ("Herr Ing.")
    std::string vorname;   // first name(s)
    std::string nachname;  // surname
    bool operator==(const AnsprechpartnerName&) const = default;
};

// The cell the export writes: the three parts joined by one blank each,
// trimmed (a missing part leaves no double blank at either end).
std::string AnsprechpartnerText(const AnsprechpartnerName& n);

// The person an imported cell names, given the person stored before (empty
// for a new address or row). A cell that reads as the stored person's join
// leaves the person exactly as stored, so a round trip through the export
// changes nothing. Another cell is split conservatively: the salutation is
// the stored one where the cell still begins with it, else the leading
// words that are salutations or titles ("Herr", "Frau", "Herrn", words
// ending in "."); the surname is the stored one where the rest still ends
// with it, else the last word; the words between are the first name. An
// empty cell empties the three fields.
AnsprechpartnerName AnsprechpartnerTeilen(const std::string& zelle, const AnsprechpartnerName& bisher);

// The export's end-message lines naming the addresses (by number) whose
// contact persons the file did not take whole: it takes three, by name
// only. Empty for none.
std::string AnsprechpartnerHinweis(const std::vector<std::string>& adressen);

} // namespace exim::detail
