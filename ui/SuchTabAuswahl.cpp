// The search-table chooser. The .PST records (PSTSatz: letter at 0, code at
// 1 with 10 bytes, text at 11 with 40 bytes, ANSI) are read from the file
// behind the channel that DB_Open gave.
#include "ui/SuchTabAuswahl.h"

#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "core/MainWindowLink.h"
#include "core/SuchTab.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <fstream>
#include <map>

namespace ui {

// Lets the user pick one entry of a category from a project's .PST file. SuchTab_GetEntries opens
// the file through the database layer, asks for the record range of the letter, and reads those
// records directly from disk. The rows go to the array viewer as a table, and the confirmed row
// number leads back to the code and text. SuchTab_Kategorie supplies the title and draws on
// language resources for some letters and on fixed words for others.
std::string SuchTab_Kategorie(const std::string& letter)
{
    static const std::map<std::string, std::int32_t> texts = {
        {"C", 7760},  {"L", 7764},  {"A", 7765},  {"F", 3790},  {"P", 7430},  {"V", 7420},  {"S", 15170},
        {"Z", 15175}, {"T", 15145}, {"R", 15150}, {"K", 15155}, {"G", 15160}, {"D", 15165}, {"E", 15180},
        {"N", 15185}, {"W", 1590},  {"O", 23250}, {"Q", 25820}};
    static const std::map<std::string, std::string> fixed = {
        {"U", "Funktionsbereich"}, {"H", "Geschoss"},        {"B", "Besprechungskapitel"}, {"1", "Abschnitt"},
        {"2", "Unterabschnitt"},   {"3", "Horizontale Achse"}, {"4", "Vertikale Achse"},     {"5", "Raumnummer"}};
    if (auto t = texts.find(letter); t != texts.end())
        return lang::Sprache().ResS(t->second);
    if (auto f = fixed.find(letter); f != fixed.end())
        return f->second;
    // An unknown letter is no error; the chooser's title then has only its second part.
    return {};
}

void SuchTab_GetEntries(const std::string& letter, bool& chosen, std::string& code, std::string& text,
                        const std::string& base)
{
    // An empty base means the current project.
    std::string file = (base.empty() ? core::AktProjekt : base) + ".PST";
    std::int16_t channel = 0;
    std::int32_t last = 0;
    bool wasOpen = false;
    core::DB_Open(file, 102, channel, last, wasOpen);
    // The file is closed on every way out, as its opener found it.
    struct Closer {
        // The channel is held by reference and the earlier open state by value, so this object has
        // to be set up after DB_Open has filled both. It then closes on early returns and
        // exceptions alike.
        std::int16_t& ch;
        bool was;
        ~Closer() { core::DB_Close(ch, was); }
    } closer{channel, wasOpen};

    std::int32_t first = 0, lastEntry = 0;
    core::SuchTab_GetRange(letter, channel, last, first, lastEntry);
    // A first record of 0 means the letter has no entries; the caller's chosen, code and text stay
    // as they were.
    if (first == 0)
        return;
    std::string name;
    std::int16_t length = 0;
    core::DB_KanalInfo(channel, &name, &length);
    std::ifstream in(base::RTrim(name), std::ios::binary);
    // The file holds ANSI bytes, so the letter is converted before it is compared with a record's
    // first byte.
    const std::string want = base::toAnsi(letter).substr(0, 1);
    std::vector<std::pair<std::string, std::string>> rows;
    std::string record(static_cast<size_t>(length), '\0');
    for (std::int32_t n = first; n <= lastEntry; ++n) {
        // Records count from 1 and file offsets from 0: with a length of 60, record 3 starts at
        // byte 120.
        in.seekg(static_cast<std::streamoff>(n - 1) * length);
        // 51 is the least length that holds all three fields: 1 + 10 + 40 bytes.
        if (!in.read(record.data(), length) || length < 51)
            break;  // a short file: the entries read so far
        // Records of another letter inside the range are skipped, so row numbers follow the rows
        // vector and not the record numbers.
        if (record.compare(0, 1, want) != 0)
            continue;
        rows.emplace_back(base::fromAnsi(record.substr(1, 10)), base::fromAnsi(record.substr(11, 40)));
    }
    // Rows count from 1 as the viewer's row number does; column 0 exists but is left unfilled.
    base::Variant w = base::Variant::array({{1, static_cast<std::int32_t>(rows.size())}, {0, 2}});
    for (size_t i = 0; i < rows.size(); ++i) {
        w.at(static_cast<std::int32_t>(i + 1), 1) = base::Variant(rows[i].first);
        w.at(static_cast<std::int32_t>(i + 1), 2) = base::Variant(rows[i].second);
    }
    std::string title = SuchTab_Kategorie(letter) + " " + lang::Sprache().ResS(15285);
    std::int32_t row = 0;
    bool ok = false;
    ShowArrayViewer(2, title, w, row, ok);
    // The row is checked against the list before it is used as an index, and chosen is only ever
    // set to true here, so the caller must start with false.
    if (ok && row >= 1 && row <= static_cast<std::int32_t>(rows.size())) {
        code = rows[static_cast<size_t>(row - 1)].first;
        text = rows[static_cast<size_t>(row - 1)].second;
        chosen = true;
    }
}

} // namespace ui
