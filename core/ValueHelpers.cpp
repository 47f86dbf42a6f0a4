// Value, date and text helpers of the shared module. The text sorts compare
// by character code, the Unicode code point of each character (the order of
// UTF-8 bytes), as the record engine compares keys.
#include "core/ValueHelpers.h"

#include "core/EngineDialogs.h"
#include "core/MainWindowLink.h"
#include "platform/addon/Addon.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <numeric>
#include <optional>
#include <utility>

namespace core {
namespace {

// The word list of G_SearchWords: positions 1 to 10 (index 0 unused) and the
// word count; no value while no list is built.
struct SearchWordList {
    std::vector<std::string> words;
    int16_t count = 0;
};
std::optional<SearchWordList> gSearchWords;

constexpr int16_t kMaxSearchWords = 10;

// True when text has the form d.m.yyyy of a real calendar day whose year
// lies before the first year the day numbers cover (the library reads
// those as no date).
bool isRealDateBefore1900(std::string_view text)
{
    const std::string t = addon::QPTrim(text);
    int part[3] = {0, 0, 0};
    size_t digits[3] = {0, 0, 0};
    size_t k = 0;
    for (char c : t) {
        if (c >= '0' && c <= '9') {
            part[k] = part[k] * 10 + (c - '0');
            if (++digits[k] > 4) return false;
        } else if ((c == '.' || c == '-' || c == '/') && k < 2) {
            ++k;
        } else {
            return false;
        }
    }
    if (k != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 || digits[2] != 4)
        return false;
    const int d = part[0], m = part[1], y = part[2];
    return y >= 1 && y < 1900 && m >= 1 && m <= 12 && d >= 1 && d <= base::daysInMonth(y, m);
}

[[noreturn]] void raiseOutOfRange(std::string_view text)
{
    throw base::RuntimeError(6, {},
                             "G_Datum2Num " + addon::QPTrim(text) + ": Datum außerhalb von "
                                 + addon::ENum2Date(G_DatumMin) + " bis " + addon::ENum2Date(G_DatumMax));
}

std::string trimKey(std::string key, std::string_view trimMode)
{
    if (trimMode == "L") return base::LTrim(key);
    if (trimMode == "R") return base::RTrim(key);
    if (trimMode == "B") return base::Trim(key);
    return key;
}

int16_t steps(int32_t last)
{
    // The logarithm is undefined for 0 and below: no steps then.
    if (last <= 0) return 0;
    return static_cast<int16_t>(base::roundHalfEven(std::log2(static_cast<double>(last))));
}

} // namespace

base::Variant G_ValTyp(std::string_view typeCode, base::Variant& value)
{
    const std::string text = addon::Compact(base::CStr(value));
    value = base::Variant(text);
    const bool numeric = base::IsNumeric(value);
    if (typeCode == "I") return base::Variant(numeric ? base::CInt(value) : int16_t(0));
    if (typeCode == "L") return base::Variant(numeric ? base::CLng(value) : int32_t(0));
    if (typeCode == "S") return base::Variant(numeric ? base::CSng(value) : 0.0f);
    if (typeCode == "D") return base::Variant(numeric ? base::CDbl(value) : 0.0);
    return base::Variant();
}

std::string G_Num2Datum(int32_t dayNumber)
{
    if (dayNumber == 0) return {};
    if (dayNumber < G_DatumMin || dayNumber > G_DatumMax) return std::string(10, ' ');
    return addon::ENum2Date(dayNumber);
}

int32_t G_Datum2Num(const base::Variant& dateText)
{
    const std::string text = dateText.isString() ? dateText.stringValue() : base::CStr(dateText);
    const int32_t day = addon::EDate2Num(text);
    if (day == addon::kNoDayNumber) {
        // The library covers no day before 1900: tell such a date from a
        // text that is no date at all.
        if (isRealDateBefore1900(text)) raiseOutOfRange(text);
        return 0;
    }
    if (day < G_DatumMin || day > G_DatumMax) raiseOutOfRange(text);
    return day;
}

std::string G_DatumHeute()
{
    const base::DateParts today = base::splitDate(base::Date());
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", today.day, today.month, today.year);
    return buf;
}

std::string G_PadLeft(const base::Variant& value, int16_t width)
{
    const std::string text = base::CStr(value);
    const long len = base::Len(text);
    if (len < width) return base::Space(width - len) + text;
    return base::Left(text, width);
}

std::string G_PadRight(const base::Variant& value, int16_t width)
{
    const std::string text = base::CStr(value);
    const long len = base::Len(text);
    if (len < width) return text + base::Space(width - len);
    return base::Left(text, width);
}

void G_ReplaceControlChars(std::string& text, int16_t replacementCode)
{
    const std::string replacement = base::Chr(replacementCode);
    // Codes 0 to 31 are single bytes in UTF-8; code 255 is the code page's
    // character at 255, found as its UTF-8 sequence.
    const std::string code255 = base::Chr(255);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 32) {
            out += replacement;
            ++i;
        } else if (text.compare(i, code255.size(), code255) == 0) {
            out += replacement;
            i += code255.size();
        } else {
            out += text[i++];
        }
    }
    text = std::move(out);
}

void G_SearchWords(int16_t mode, std::string_view searchText, std::string& text, int16_t& found)
{
    switch (mode) {
    case 1: {
        gSearchWords.reset();
        SearchWordList list;
        list.words.assign(kMaxSearchWords + 1, std::string());
        G_SplitWords(searchText, list.words, list.count);
        // Ten words followed by a separator count an eleventh (empty) one.
        if (list.count > kMaxSearchWords) base::raiseError(9, "G_SearchWords: mehr als 10 Suchwörter");
        text = list.words[1];
        gSearchWords = std::move(list);
        return;
    }
    case 2: {
        if (!gSearchWords) base::raiseError(9, "G_SearchWords: keine Suchwörter");
        for (int16_t i = 1; i <= gSearchWords->count; ++i) {
            if (addon::QInstr2(1, text, gSearchWords->words[static_cast<size_t>(i)]) == 0) {
                found = base::vbFalse;
                return;
            }
        }
        found = base::vbTrue;
        return;
    }
    case 3: gSearchWords.reset(); return;
    default: return;
    }
}

void G_NormalizeRange(base::Variant& lower, base::Variant& upper)
{
    switch (base::VarType(lower)) {
    case base::vbInteger:
        if (upper < base::Variant(int16_t(1))) upper = base::Variant(int16_t(9999));
        break;
    case base::vbLong:
        if (upper < base::Variant(int16_t(1))) upper = base::Variant(int32_t(999999999));
        break;
    case base::vbDouble:
        if (upper < base::Variant(int16_t(1))) upper = base::Variant(1e16);
        break;
    case base::vbString:
        if (!upper.isNull()) {
            const long n = base::Len(base::CStr(upper));
            if (upper <= base::Variant(base::Space(n))) upper = base::Variant(base::String(n, 255));
        }
        break;
    default: break;
    }
    if (lower > upper) std::swap(lower, upper);
}

void G_SplitWords(std::string_view text, std::vector<std::string>& words, int16_t& count)
{
    // Separators are single bytes, so walking bytes keeps multi-byte
    // characters whole.
    size_t i = 1;
    bool previousIsSeparator = false;
    bool first = true;
    for (char c : text) {
        const bool separator = c == '.' || c == ' ';
        if (separator) {
            if (first || !previousIsSeparator) ++i;
        } else {
            if (i >= words.size()) base::raiseError(9, "G_SplitWords: Wort " + std::to_string(i));
            words[i] += c;
        }
        previousIsSeparator = separator;
        first = false;
    }
    if (i > 32767) base::raiseError(6, "G_SplitWords");
    count = static_cast<int16_t>(i);
}

void D_GetFileList(std::string_view pattern, std::vector<std::string>& names, int16_t& count)
{
    count = 0;
    names.clear();
    if (base::Trim(pattern).empty()) return;
    const std::string pat(pattern);
    names.assign(static_cast<size_t>(std::max(addon::FCount(pat), 0)) + 1, std::string());
    size_t n = 0;
    for (std::string name = files::Dir(pat, files::vbNormal); !name.empty(); name = files::Dir()) {
        // Dir with vbNormal lists files only: folders are skipped there.
        if (++n > 32767) base::raiseError(6, "D_GetFileList " + pat);
        if (n >= names.size()) names.resize(n + 1);   // more files than counted
        names[n] = addon::QPRTrim(name);
    }
    names.resize(n + 1);   // fewer files than counted
    count = static_cast<int16_t>(n);
    ShellSortString(names);
}

void ShellSortString(std::vector<std::string>& list)
{
    try {
        std::sort(list.begin(), list.end());
    } catch (const base::RuntimeError& e) {
        Engine_MsgBox("Error: " + std::to_string(e.number()) + ". " + e.description(), 0, "ShellSortString");
    } catch (const std::bad_alloc&) {
        Engine_MsgBox("Error: 7. " + base::errorDescription(7), 0, "ShellSortString");
    }
}

void ShellSortStringPart(std::vector<std::string>& list, int32_t& first, int32_t& last, int32_t start,
                         int16_t length, int16_t direction, std::string_view trimMode, bool ignoreCase)
{
    if (first < 0) first = 0;
    const int32_t upper = static_cast<int32_t>(list.size()) - 1;
    if (last > upper) last = upper;

    // The keys, built once and swapped along with the texts.
    std::vector<std::string> keys(list.size());
    for (int32_t j = first; j <= last; ++j) {
        std::string key = base::Mid(list[static_cast<size_t>(j)], start, length);
        if (ignoreCase) key = base::UCase(key);
        keys[static_cast<size_t>(j)] = trimKey(std::move(key), trimMode);
    }

    const int16_t stepCount = steps(last);
    StatusBar_Handler(1, 1, stepCount, Engine_ResS(15860) + "...");
    const bool descending = direction < 0;
    auto outOfOrder = [&](size_t a, size_t b) { return descending ? keys[a] < keys[b] : keys[a] > keys[b]; };

    int32_t pass = 0;
    for (int32_t gap = last / 2; gap > 0; gap /= 2) {
        StatusBar_Handler(2, ++pass, 0, {});
        int32_t limit = last - gap;
        for (;;) {
            bool swapped = false;
            int32_t lastSwap = 0;
            for (int32_t j = first; j <= limit; ++j) {
                const auto a = static_cast<size_t>(j), b = static_cast<size_t>(j + gap);
                if (outOfOrder(a, b)) {
                    std::swap(list[a], list[b]);
                    std::swap(keys[a], keys[b]);
                    swapped = true;
                    lastSwap = j;
                }
            }
            // A swap at index 0 is a swap too: the flag, not the position,
            // ends the passes.
            if (!swapped) break;
            limit = lastSwap - gap;
        }
    }
    if (stepCount > 0) StatusBar_Handler(2, stepCount, 0, {});
    StatusBar_Handler(3, 0, 0, {});
}

} // namespace core
