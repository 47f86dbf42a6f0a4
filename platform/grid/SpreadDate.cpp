// Date cells: reading a date text in any of the usual forms and writing it
// in the cell's display form (order, separator, two or four-digit year).
// A date cell holds its text in that form, so whoever reads the cell
// (GetText, a sort, the Excel export) sees what the user sees.
#include "platform/grid/Spread_p.h"

#include "platform/base/Format.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace grid {

namespace {

bool validDay(int y, int m, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

// The month of a name's first three letters (German or English), or 0.
int monthOfName(std::string_view name) {
    static const char* const names[][2] = {{"jan", "jan"}, {"feb", "feb"}, {"mär", "mar"}, {"apr", "apr"},
                                           {"mai", "may"}, {"jun", "jun"}, {"jul", "jul"}, {"aug", "aug"},
                                           {"sep", "sep"}, {"okt", "oct"}, {"nov", "nov"}, {"dez", "dec"}};
    std::string lower = base::LCase(std::string(name));
    for (int m = 0; m < 12; ++m)
        for (const char* n : names[m])
            if (lower.rfind(n, 0) == 0) return m + 1;
    return 0;
}

bool separatorChar(char c) { return c == '.' || c == '/' || c == '-' || c == ' '; }

// The day, month and year of three numbers in the text's order (the sizes
// are the numbers' digit counts), as parseDateText takes them.
bool dateOfNumbers(const int v[3], const std::size_t digits[3], int order, DateParts& date) {
    int y, m, d;
    const bool yearFirst = digits[0] == 4 || order == DateFormatYYMMDD;
    if (yearFirst) {
        y = v[0], m = v[1], d = v[2];
    } else if (order == DateFormatMMDDYY) {
        m = v[0], d = v[1], y = v[2];
    } else {
        d = v[0], m = v[1], y = v[2];
    }
    if (digits[yearFirst ? 0 : 2] <= 2) y += y < 30 ? 2000 : 1900;
    if (!validDay(y, m, d)) return false;
    date = {y, m, d};
    return true;
}

// A text of digits and separators only, the form of nearly every date cell:
// read without making strings. nullopt: the text has other characters.
std::optional<bool> parseNumericDate(const std::string& text, int order, DateParts& date) {
    int v[3] = {0, 0, 0};
    std::size_t digits[3] = {0, 0, 0};
    int parts = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (parts == 3) return false;  // a fourth part, whatever follows
            std::size_t j = i;
            int n = 0;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
                if (j - i < 4) n = n * 10 + (text[j] - '0');
                ++j;
            }
            if (j - i > 4) return false;  // too long for a date part, whatever follows
            v[parts] = n;
            digits[parts] = j - i;
            ++parts;
            i = j;
        } else if (separatorChar(c)) {
            ++i;
        } else {
            return std::nullopt;
        }
    }
    if (parts != 3) return false;
    return dateOfNumbers(v, digits, order, date);
}

// Appends n as at least width digits ("%0<width>d"), at most room
// characters of it (what the form's fixed buffers held).
void appendNumber(std::string& out, int n, int width, std::size_t room) {
    char b[16];
    std::size_t len = 0;
    if (n >= 0 && n <= 9999) {
        char r[4];
        int k = 0;
        do {
            r[k++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0);
        for (int i = k; i < width; ++i) b[len++] = '0';
        while (k > 0) b[len++] = r[--k];
    } else {
        len = static_cast<std::size_t>(std::max(0, std::snprintf(b, sizeof b, "%0*d", width, n)));
    }
    out.append(b, std::min(len, room));
}

} // namespace

bool parseDateText(const std::string& raw, int order, DateParts& date) {
    if (std::optional<bool> numeric = parseNumericDate(raw, order, date)) return *numeric;
    std::string text = base::Trim(raw);
    // Split into runs of digits and of letters; anything else separates.
    std::vector<std::string> parts;
    std::vector<bool> numeric;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isdigit(c)) {
            std::size_t j = i;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
            parts.push_back(text.substr(i, j - i));
            numeric.push_back(true);
            i = j;
        } else if (std::isalpha(c) || c >= 0x80) {
            std::size_t j = i;
            while (j < text.size() && (std::isalpha(static_cast<unsigned char>(text[j])) ||
                                       static_cast<unsigned char>(text[j]) >= 0x80))
                ++j;
            parts.push_back(text.substr(i, j - i));
            numeric.push_back(false);
            i = j;
        } else if (c == '.' || c == '/' || c == '-' || c == ' ') {
            ++i;
        } else {
            return false;
        }
    }
    if (parts.size() != 3) return false;
    int v[3] = {0, 0, 0};
    int monthByName = 0, nameAt = -1;
    for (int k = 0; k < 3; ++k) {
        if (numeric[static_cast<std::size_t>(k)]) {
            if (parts[static_cast<std::size_t>(k)].size() > 4) return false;
            v[k] = std::stoi(parts[static_cast<std::size_t>(k)]);
        } else {
            if (nameAt >= 0 || !(monthByName = monthOfName(parts[static_cast<std::size_t>(k)]))) return false;
            nameAt = k;
        }
    }
    int y, m, d;
    if (nameAt == 1) {
        d = v[0], m = monthByName, y = v[2];
    } else if (nameAt >= 0) {
        return false;
    } else if (parts[0].size() == 4 || order == DateFormatYYMMDD) {
        y = v[0], m = v[1], d = v[2];
    } else if (order == DateFormatMMDDYY) {
        m = v[0], d = v[1], y = v[2];
    } else {
        d = v[0], m = v[1], y = v[2];
    }
    std::size_t yearDigits = parts[static_cast<std::size_t>(parts[0].size() == 4 || order == DateFormatYYMMDD ? 0 : 2)].size();
    if (yearDigits <= 2) y += y < 30 ? 2000 : 1900;
    if (!validDay(y, m, d)) return false;
    date = {y, m, d};
    return true;
}

std::string formatDateText(const DateParts& date, int order, const std::string& sep, bool century) {
    std::string out;
    out.reserve(12 + 2 * sep.size());
    auto year = [&] { appendNumber(out, century ? date.year : date.year % 100, century ? 4 : 2, 7); };
    auto part = [&](int n) { appendNumber(out, n, 2, 3); };
    switch (order) {
    case DateFormatDDMONYY: {
        // The locale's abbreviated month name.
        double anyDayOfMonth = 36526.0 + (date.month - 1) * 30.5 + 5;  // within the month in 2000
        part(date.day), out += sep, out += base::Format(base::Variant::date(anyDayOfMonth), "mmm"), out += sep, year();
        break;
    }
    case DateFormatMMDDYY:
        part(date.month), out += sep, part(date.day), out += sep, year();
        break;
    case DateFormatYYMMDD:
        year(), out += sep, part(date.month), out += sep, part(date.day);
        break;
    case DateFormatDDMMYY:
    default:
        part(date.day), out += sep, part(date.month), out += sep, year();
        break;
    }
    return out;
}

std::vector<DateCell> readDateTexts(const Spread::Impl& im, const Scope& s) {
    std::vector<DateCell> dates;
    const std::int32_t r1 = s.allRows ? 1 : std::max(1, s.r1);
    const std::int32_t r2 = s.allRows ? im.maxRows() : std::min(s.r2, im.maxRows());
    const std::int32_t c1 = s.allCols ? 1 : std::max(1, s.c1);
    const std::int32_t c2 = s.allCols ? im.maxCols() : std::min(s.c2, im.maxCols());
    for (std::int32_t r = r1; r <= r2; ++r) {
        const RowData& row = im.rows[static_cast<std::size_t>(r - 1)];
        for (std::int32_t c = c1; c <= c2 && c < row.text.size(); ++c) {
            const std::string text(row.text.at(c));
            if (text.empty() || im.resolve(&Fmt::type, c, r, CellTypeEdit) != CellTypeDate) continue;
            DateParts date;
            // A text that is no date stays as the user wrote it.
            if (parseDateText(text, im.resolve(&Fmt::dateFormat, c, r, kDefaultDateFormat), date))
                dates.push_back({c, r, date});
        }
    }
    return dates;
}

void writeDateTexts(Spread::Impl& im, const std::vector<DateCell>& dates) {
    for (const DateCell& d : dates) {
        if (im.resolve(&Fmt::type, d.col, d.row, CellTypeEdit) != CellTypeDate) continue;
        RowData& row = im.rows[static_cast<std::size_t>(d.row - 1)];
        std::string text = formatDateText(d.date, im.resolve(&Fmt::dateFormat, d.col, d.row, kDefaultDateFormat),
                                          im.resolve(&Fmt::dateSeparator, d.col, d.row, std::string(".")),
                                          im.resolve(&Fmt::dateCentury, d.col, d.row, true));
        // Most texts are in the display form already.
        if (row.at(d.col) != text) row.set(d.col, text);
    }
}

} // namespace grid
