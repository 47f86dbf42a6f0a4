// The document manager's file list as data: one entry per file of a folder
// with the cells the list shows (name without extension, size, type,
// date, attributes) and the two hidden sort keys, in the order the folder
// walk gives the files. The window puts these into its list view.
//
// Sort keys are fixed-width texts so that the list's text sort orders sizes
// numerically and dates chronologically: the size as twelve digits with
// leading zeros, the date as yyyymmddhhnnss.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace comctl {
class ImageList;
class Node;
}

namespace documents {

struct DokuListEintrag {
    std::string key;       // full path
    std::string text;      // name without its extension
    std::string size;      // display form of the size
    std::string type;      // the desktop's type name
    std::string date;      // display form of the date
    std::string attribs;   // "SRHA" letters of the set attributes
    std::string sizeKey;   // 12 digits
    std::string dateKey;   // 14 digits
};

// The name without its extension: the extension starts at the last "."
// when that dot is not the first character (".profile" and "README" stay
// whole, "a.b.c" gives "a.b").
std::string DokuListName(const std::string& name);
// Display: the size in units of 1000 bytes, halves up, grouped with the
// locale's separator, then " KB" ("1.235 KB", "0 KB"). Key: twelve digits.
std::string FormatFileSize(std::int64_t size, bool keyForm);
// Display: the short date, a blank, hours and minutes; key: 14 digits.
// A date outside the calendar (below 1 January 100) gives "" in both forms.
std::string FormatFileDate(double oleDate, bool keyForm);
// "S" system (4), "R" read-only (1), "H" hidden (2), "A" archive (32).
std::string GetAttributesText(int attributes);

// The files of folder (not its sub-folders, not hidden files) as list
// entries; a folder that cannot be read gives none.
std::vector<DokuListEintrag> DokuListeLesen(const std::string& folder);

// Pictures. The folder tree's two images, "OPEN_FOLDER" and "CLOSED_FOLDER",
// are the desktop's folder icons (drawn ones where the icon theme has none).
void OrdnerBilderLaden(comctl::ImageList& list);
// Gives a folder node one of those image keys (as its image and its tag).
void OrdnerBildSetzen(comctl::Node& node, const char* imageKey);
// Appends the desktop's icon of the file's type to list (16 x 16); the new
// picture's index, 0 when the desktop has no icon for it.
std::int32_t DateiBildAnfuegen(comctl::ImageList& list, const std::string& path);

} // namespace documents
