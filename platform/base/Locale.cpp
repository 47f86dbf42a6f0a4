// The locale table and the choice of the user's locale from the environment.
#include "platform/base/Locale.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace base {

namespace {

// Keeps the built-in locales in one constant table and chooses the current one from it. A name
// comes from setLocale() or from the environment, and lookupLocale() turns it into a reference
// into the table, falling back from the exact locale to the language and then to the first entry,
// so an unknown name still yields a complete locale. currentLocale() prefers the pinned entry over
// the environment's. The table copies the constants below when it is first used, so that first use
// must come after this file's namespace-scope objects are constructed.
const std::string kNbsp = "\xC2\xA0"; // the thousands separator of several locales

using Names12 = std::array<std::string, 12>;
using Names7 = std::array<std::string, 7>;

// Index 0 is January here and Sunday in the day arrays. Each row of the table keeps this order, so
// an index means the same month or day in every locale.
const Names12 kDeMonths = {"Januar", "Februar", "März", "April", "Mai", "Juni",
                           "Juli", "August", "September", "Oktober", "November", "Dezember"};
const Names12 kDeMonthAbbr = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                              "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
const Names7 kDeDays = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
const Names7 kDeDayAbbr = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
const Names12 kEnMonths = {"January", "February", "March", "April", "May", "June",
                           "July", "August", "September", "October", "November", "December"};
const Names12 kEnMonthAbbr = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const Names7 kEnDays = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const Names7 kEnDayAbbr = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Builds one row from the values that differ between locales and fills in the shared ones itself.
// The name must have the form "xx_YY", because lookupLocale() cuts it at fixed positions. The
// order letter names the part that comes first in shortDate: 'D' for "dd.mm.yyyy", 'M' for
// "m/d/yyyy", 'Y' for "yyyy-mm-dd"; change the two together.
LocaleInfo make(std::string name, std::string dec, std::string thou, std::string dateSep,
                std::string shortDate, std::string longDate, std::string longTime, char order,
                Names12 months, Names12 monthAbbr, Names7 days, Names7 dayAbbr, int firstDay,
                bool german, std::string am = {}, std::string pm = {})
{
    LocaleInfo l;
    l.name = std::move(name);
    l.decimalSeparator = std::move(dec);
    l.thousandsSeparator = std::move(thou);
    l.dateSeparator = std::move(dateSep);
    l.timeSeparator = ":";
    l.shortDate = std::move(shortDate);
    l.longDate = std::move(longDate);
    l.longTime = std::move(longTime);
    l.shortTime = "hh:mm";
    // Both texts stay empty unless the row passes them. Only en_US does, the one row whose long
    // time contains AMPM.
    l.amText = std::move(am);
    l.pmText = std::move(pm);
    l.dateOrder = order;
    l.monthNames = std::move(months);
    l.monthAbbrevs = std::move(monthAbbr);
    l.dayNames = std::move(days);
    l.dayAbbrevs = std::move(dayAbbr);
    l.firstDayOfWeek = firstDay;
    // There are just two sets of words, so a French or Polish row also gets "True" and "False".
    l.trueText = german ? "Wahr" : "True";
    l.falseText = german ? "Falsch" : "False";
    return l;
}

// The order of the rows matters: the first row of a language answers for its unlisted countries,
// and the first row of all answers for unknown languages. A new German row placed before de_AT
// would change both.
const std::vector<LocaleInfo>& table()
{
    // Built once, on the first call, even if several threads arrive together. The vector is
    // constant afterwards, so its elements stay put and the pointers and references handed out by
    // the functions below remain valid.
    static const std::vector<LocaleInfo> locales = [] {
        std::vector<LocaleInfo> t;
        // Austria differs from the shared German names only in January, so copies are patched and
        // the constants stay as they are for de_DE and de_CH.
        Names12 atMonths = kDeMonths;
        atMonths[0] = "Jänner";
        Names12 atAbbr = kDeMonthAbbr;
        atAbbr[0] = "Jän";
        t.push_back(make("de_AT", ",", ".", ".", "dd.mm.yyyy", "dddd, dd. mmmm yyyy", "hh:mm:ss", 'D',
                         atMonths, atAbbr, kDeDays, kDeDayAbbr, 2, true));
        t.push_back(make("de_DE", ",", ".", ".", "dd.mm.yyyy", "dddd, d. mmmm yyyy", "hh:mm:ss", 'D',
                         kDeMonths, kDeMonthAbbr, kDeDays, kDeDayAbbr, 2, true));
        // Shares the German names but swaps the number signs: the point is the decimal separator
        // here, while it separates thousands in de_AT and de_DE.
        t.push_back(make("de_CH", ".", "'", ".", "dd.mm.yyyy", "dddd, d. mmmm yyyy", "hh:mm:ss", 'D',
                         kDeMonths, kDeMonthAbbr, kDeDays, kDeDayAbbr, 2, true));
        t.push_back(make("en_US", ".", ",", "/", "m/d/yyyy", "dddd, mmmm d, yyyy", "h:mm:ss AMPM", 'M',
                         kEnMonths, kEnMonthAbbr, kEnDays, kEnDayAbbr, 1, false, "AM", "PM"));
        t.push_back(make("en_GB", ".", ",", "/", "dd/mm/yyyy", "dd mmmm yyyy", "hh:mm:ss", 'D',
                         kEnMonths, kEnMonthAbbr, kEnDays, kEnDayAbbr, 2, false));
        t.push_back(make("fr_FR", ",", kNbsp, "/", "dd/mm/yyyy", "dddd d mmmm yyyy", "hh:mm:ss", 'D',
                         {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août",
                          "septembre", "octobre", "novembre", "décembre"},
                         {"janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.",
                          "oct.", "nov.", "déc."},
                         {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"},
                         {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."}, 2, false));
        t.push_back(make("it_IT", ",", ".", "/", "dd/mm/yyyy", "dddd d mmmm yyyy", "hh:mm:ss", 'D',
                         {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio",
                          "agosto", "settembre", "ottobre", "novembre", "dicembre"},
                         {"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"},
                         {"domenica", "lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato"},
                         {"dom", "lun", "mar", "mer", "gio", "ven", "sab"}, 2, false));
        t.push_back(make("cs_CZ", ",", kNbsp, ".", "d.m.yyyy", "d. mmmm yyyy", "hh:mm:ss", 'D',
                         {"leden", "únor", "březen", "duben", "květen", "červen", "červenec", "srpen",
                          "září", "říjen", "listopad", "prosinec"},
                         {"led", "úno", "bře", "dub", "kvě", "čvn", "čvc", "srp", "zář", "říj", "lis", "pro"},
                         {"neděle", "pondělí", "úterý", "středa", "čtvrtek", "pátek", "sobota"},
                         {"ne", "po", "út", "st", "čt", "pá", "so"}, 2, false));
        t.push_back(make("pl_PL", ",", kNbsp, "-", "yyyy-mm-dd", "d mmmm yyyy", "hh:mm:ss", 'Y',
                         {"styczeń", "luty", "marzec", "kwiecień", "maj", "czerwiec", "lipiec",
                          "sierpień", "wrzesień", "październik", "listopad", "grudzień"},
                         {"sty", "lut", "mar", "kwi", "maj", "cze", "lip", "sie", "wrz", "paź", "lis", "gru"},
                         {"niedziela", "poniedziałek", "wtorek", "środa", "czwartek", "piątek", "sobota"},
                         {"niedz.", "pon.", "wt.", "śr.", "czw.", "pt.", "sob."}, 2, false));
        t.push_back(make("hu_HU", ",", kNbsp, ".", "yyyy.mm.dd.", "yyyy. mmmm d.", "hh:mm:ss", 'Y',
                         {"január", "február", "március", "április", "május", "június", "július",
                          "augusztus", "szeptember", "október", "november", "december"},
                         {"jan.", "febr.", "márc.", "ápr.", "máj.", "jún.", "júl.", "aug.", "szept.",
                          "okt.", "nov.", "dec."},
                         {"vasárnap", "hétfő", "kedd", "szerda", "csütörtök", "péntek", "szombat"},
                         {"V", "H", "K", "Sze", "Cs", "P", "Szo"}, 2, false));
        t.push_back(make("ru_RU", ",", kNbsp, ".", "dd.mm.yyyy", "d mmmm yyyy", "hh:mm:ss", 'D',
                         {"январь", "февраль", "март", "апрель", "май", "июнь", "июль", "август",
                          "сентябрь", "октябрь", "ноябрь", "декабрь"},
                         {"янв", "фев", "мар", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"},
                         {"воскресенье", "понедельник", "вторник", "среда", "четверг", "пятница", "суббота"},
                         {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"}, 2, false));
        return t;
    }();
    return locales;
}

// The locale pinned by setLocale(), or null for the environment's.
std::atomic<const LocaleInfo*> pinned{nullptr};

} // namespace

// Tries language plus country first, then the language alone, then settles for the first row.
// "de-ch" finds de_CH, "en_AU" finds en_US, and "ja_JP" or an empty name ends at de_AT. The result
// refers into the table and is not owned by the caller.
const LocaleInfo& lookupLocale(std::string_view name)
{
    // "de_AT.UTF-8@euro" -> "de_AT"; "de-AT" -> "de_AT".
    std::string key(name.substr(0, name.find_first_of(".@")));
    for (char& c : key)
        if (c == '-')
            c = '_';
    const auto& t = table();
    std::string lang = key.substr(0, key.find('_'));
    // A name without a country, such as "fr", leaves this empty. No row matches it in the first
    // loop, so the language loop decides.
    std::string country = key.find('_') == std::string::npos ? std::string() : key.substr(key.find('_') + 1);
    for (const auto& l : t) {
        // Compare language case-insensitively ("DE_at" is rare but harmless).
        std::string ln = l.name.substr(0, 2), lc = l.name.substr(3);
        // The cast to unsigned char is needed because tolower and toupper are undefined for
        // negative values, which bytes above 127 become where char is signed.
        auto lower = [](std::string s) { for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c))); return s; };
        auto upper = [](std::string s) { for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c))); return s; };
        if (lower(lang) == ln && upper(country) == lc)
            return l;
    }
    // Reached only when no row has both parts. Rows are tried in table order, so "de_LU" gets
    // de_AT, not de_DE.
    for (const auto& l : t) {
        std::string ln = l.name.substr(0, 2);
        std::string lg = lang;
        for (char& c : lg)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lg == ln)
            return l;
    }
    return t.front();
}

// Returns the first usable variable in the order listed, with any encoding suffix still attached,
// since lookupLocale() strips it. One name serves numbers and dates alike: LC_NUMERIC=de_DE with
// LC_TIME=en_GB gives de_DE for both. The result is empty if none is usable.
std::string localeNameFromEnvironment()
{
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(var);
        if (value == nullptr || *value == '\0')
            continue;
        std::string v(value);
        // The neutral locales, "C.UTF-8" included, count as not set, and the search goes on. With
        // LC_ALL=C and LANG=it_IT.UTF-8 the result is "it_IT.UTF-8".
        if (v == "C" || v == "POSIX" || v.rfind("C.", 0) == 0)
            continue;
        return v;
    }
    return {};
}

// A pinned locale wins. The environment is consulted on the first call that finds none pinned, and
// later changes to the variables have no effect.
const LocaleInfo& currentLocale()
{
    if (const LocaleInfo* p = pinned.load(std::memory_order_acquire))
        return *p;
    // Read the environment once: the runtime fixes the locale at start.
    static const LocaleInfo& fromEnv = lookupLocale(localeNameFromEnvironment());
    return fromEnv;
}

// An empty name removes the pin, so currentLocale() returns to the environment's choice. An
// unknown name is not reported; it pins whatever lookupLocale() falls back to. References obtained
// earlier keep showing the former locale.
void setLocale(std::string_view name)
{
    // Only a pointer into the table is stored, so nothing has to be freed when the pin changes.
    // The release store pairs with the acquire load in currentLocale().
    pinned.store(name.empty() ? nullptr : &lookupLocale(name), std::memory_order_release);
}

} // namespace base
