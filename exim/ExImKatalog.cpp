// The catalogues as tables: a caption is a literal, a screen text, or a
// screen text with a literal suffix.
#include "exim/ExImKatalog.h"

#include "lang/YQ4SpracheCls.h"

#include <algorithm>

namespace exim {

namespace {

// Builds, for each data kind, two parallel lists: the captions of its fields and their format
// codes. Short helper functions make table rows, and fill resolves each row and appends to both
// lists in one step, so an index means the same field in both. KatalogBilden picks the rows by
// kind, and KatalogTitel gives the matching window title. The order of the rows is binding, since
// the import and export of LV positions select fields by index.
struct Eintrag {
    std::int32_t text;        // screen text, 0 for a literal
    // Must not be null, because caption adds it to a std::string. Rows without a suffix carry an
    // empty text.
    const char* literal;      // the literal, or the suffix after the text
    const std::string* mask;  // a mask global, or null
    // Null in rows that have a mask, so fill has to test mask before it builds a string from this.
    const char* format;       // the format code when mask is null
};

// Text number 0 selects the literal alone. The row for 6055 with suffix " 1" gives screen text
// 6055 followed by " 1", while the row for "Land" gives just "Land".
std::string caption(const Eintrag& e)
{
    if (e.text == 0)
        return e.literal;
    return lang::Sprache().ResS(e.text) + e.literal;
}

// Appends to what the catalogue already holds, so a kind can be put together from several calls
// with single entries pushed between them.
void fill(FeldKatalog& k, std::initializer_list<Eintrag> rows)
{
    for (const Eintrag& e : rows) {
        k.FeldNamen.push_back(caption(e));
        // The mask is copied here, so the catalogue keeps no pointer into the rows.
        k.FormList.push_back(e.mask ? *e.mask : std::string(e.format));
    }
}

// The format comes second in the call but last in the struct. Exchanging the two texts would
// compile and turn the format into a caption suffix.
Eintrag T(std::int32_t nr, const char* fmt, const char* suffix = "") { return {nr, suffix, nullptr, fmt}; }
// Keeps the address of the mask, not a copy. The string has to live until fill has read the row,
// as the Format globals do.
Eintrag TM(std::int32_t nr, const std::string& mask, const char* suffix = "") { return {nr, suffix, &mask, nullptr}; }
Eintrag L(const char* lit, const char* fmt) { return {0, lit, nullptr, fmt}; }
Eintrag LM(const char* lit, const std::string& mask) { return {0, lit, &mask, nullptr}; }

// The doubled backslashes are C++ escapes: the code actually stored ends in a backslash, a space
// and a backslash.
const char* const N4 = "#,0.0000;;\\ \\";
const char* const N2 = "#,0.00;;\\ \\";
const char* const N1 = "#,0.0;;\\ \\";

} // namespace

// Compares case and blanks too. 0 is a valid result, the key field, so callers must test for a
// negative value. If two screen texts are equal, the later field cannot be reached by its caption.
int FeldKatalog::indexOf(const std::string& caption) const
{
    auto it = std::find(FeldNamen.begin(), FeldNamen.end(), caption);
    return it == FeldNamen.end() ? -1 : int(it - FeldNamen.begin());
}

// Starts from an empty catalogue and adds the rows of one kind. Every caption pushed directly
// needs its format pushed with it, or all later indexes of the two lists drift apart.
FeldKatalog KatalogBilden(std::int16_t kind, std::int16_t Optionen, std::int16_t anteile)
{
    FeldKatalog k;
    switch (kind) {
    case ExImDatenArt::Lohn:
        // Four prices share screen text 6055. Their suffixes keep the captions distinct, which
        // indexOf needs to find the second to fourth.
        fill(k, {T(3360, "M14"), T(1585, "a"), T(6115, "T"), T(5360, "a"), TM(6055, FormatResPreis, " 1"),
                 TM(6055, FormatResPreis, " 2"), TM(6055, FormatResPreis, " 3"), TM(6055, FormatResPreis, " 4"),
                 T(6160, "a"), T(6165, N4), T(6170, "D"), T(6175, "0000"), L("Warengruppe", "000"),
                 L("Zuschlag 1", "00"), L("Zuschlag 2", "00"), L("Zuschlag 3", "00"), TM(6180, FormatPreis),
                 L("Anmerkung", "T")});
        break;
    case ExImDatenArt::Material:
        fill(k, {T(3360, "M14"), T(1585, "a"), T(6115, "T"), T(5360, "a"), TM(6070, FormatResPreis), T(6075, N2),
                 L("Rabattgruppe", "M4"), TM(6080, FormatResPreis), TM(6185, FormatResPreis), T(6190, N2),
                 T(6195, N4), T(6200, N4), T(6205, "a"), T(6210, N4), T(6215, "a"), T(6220, "a"), T(6165, N4),
                 T(6170, "D"), T(6175, "0000"), L("Warengruppe", "000"), L("Zuschlag 1", "00"),
                 L("Zuschlag 2", "00"), L("Zuschlag 3", "00"), TM(6180, FormatPreis), L("Anmerkung", "T")});
        break;
    case ExImDatenArt::Geraet:
        fill(k, {T(3360, "M14"), T(1585, "a"), T(6115, "T"), T(5360, "a"), TM(6090, FormatResPreis),
                 TM(6095, FormatResPreis), TM(6100, FormatResPreis), T(6225, "a"), T(6230, "a"), T(6235, "a"),
                 T(6240, N4), T(6245, N2), T(6250, "a"), T(6165, N4), T(6255, N1), L("Kostenart A+V", "0000"),
                 L("Kostenart Rep-L", "0000"), L("Kostenart Rep-M", "0000"), L("Zuschlag 1", "00"),
                 L("Zuschlag 2", "00"), L("Zuschlag 3", "00"), TM(6180, FormatPreis), L("Anmerkung", "T")});
        break;
    case ExImDatenArt::Adressen: {
        fill(k, {T(5115, "M10"), T(6105, "a"), T(6110, "a"), T(5105, "a"), T(1005, "a", " 1"), T(1005, "a", " 2"),
                 T(1005, "a", " 3"), T(3530, "a"), T(3535, "a"), T(5860, "a"), T(5855, "a"),
                 L("Länderkürzel", "a"), L("Land", "a"), T(3545, "a", " 1"), T(3545, "a", " 2"), T(3800, "a")});
        // Joins two screen texts, which a table row cannot express, so this field at index 16 is
        // pushed by hand.
        k.FeldNamen.push_back(lang::Sprache().ResS(5210) + " " + lang::Sprache().ResS(1015));
        k.FormList.push_back("a");
        fill(k, {T(3795, "a", " 1"), T(3795, "a", " 2"), T(3795, "a", " 3")});
        // Gives ten numbered fields at indexes 20 to 29, after the 16 fields of the first call,
        // the joined one and three more. The last field of the kind then stands at 30.
        for (int i = 1; i <= 10; ++i) {
            k.FeldNamen.push_back(lang::Sprache().ResS(5885) + " " + std::to_string(i));
            k.FormList.push_back("M6");
        }
        fill(k, {T(5120, "T")});
        break;
    }
    case ExImDatenArt::LVPositionen:
        // importLVPos and exportLV switch on these 36 positions. Index 12 is price share 1 through
        // k - 11, and index 19 is quantity share 1 through k - 18. A row inserted in the middle
        // would send values to the wrong fields of the record, so both switches must change with
        // it.
        fill(k, {T(5370, "M14"), T(3170, "a"), T(6115, "T"), T(6120, "a"), T(5375, "a"), T(5380, "a"),
                 T(5385, "a"), T(5470, "a"), T(5386, "a"), TM(3195, FormatMenge), T(5360, "a"), T(6280, "a"),
                 TM(6285, FormatPreis, " 1"), TM(6285, FormatPreis, " 2"), TM(6285, FormatPreis, " 3"),
                 TM(6285, FormatPreis, " 4"), TM(3205, FormatPreis), TM(6290, FormatPreis), T(6295, N4),
                 TM(6275, FormatMenge, " 1"), TM(6275, FormatMenge, " 2"), TM(6275, FormatMenge, " 3"),
                 TM(6275, FormatMenge, " 4"), TM(6265, FormatUmlage), TM(6270, FormatUmlage),
                 LM("Umlagemenge", FormatUmlage), LM("Abstimmungspreis", FormatPreis),
                 LM("Umlagepreis", FormatPreis), L("Notiz", "a"), L("LB-Nr", "M14"),
                 L("Baukostenschlüssel", "M6"), L("Markierung", "a"), L("Zusatzauftrag", "a"),
                 L("Kurztext (Zweitsprache)", "a"), L("Langtext (Zweitsprache)", "a"),
                 L("EH (Zweitsprache)", "a")});
        break;
    case ExImDatenArt::LVPreise: {
        fill(k, {L("Positionsnummer", "M14"), L("Anmerkung", "a"), L("nicht Angeboten", "a")});
        // The bits add up, so indexes from 3 on depend on them. Optionen 5 with two shares gives
        // "EP-Anteil 1" at 3, "EP-Anteil 2" at 4 and "Positionsbetrag" at 5; with Optionen 4 alone
        // the last one stands at 3.
        if (Optionen & 1) {
            // A negative count gives no share fields, and 7 gives four.
            const int n = std::clamp<int>(anteile, 0, 4);
            for (int i = 1; i <= n; ++i) {
                k.FeldNamen.push_back("EP-Anteil " + std::to_string(i));
                k.FormList.push_back(FormatPreis);
            }
        }
        if (Optionen & 2)
            fill(k, {LM("Einheitspreis", FormatPreis)});
        if (Optionen & 4)
            fill(k, {LM("Positionsbetrag", FormatPreis)});
        break;
    }
    case ExImDatenArt::Personal:
        fill(k, {L("Personalnummer", "M8"), L("Betrieb", "a"), L("Name", "a"), L("Qualifikation", "a"),
                 L("KV-Lohn", "a"), L("KV-Mehrlohn", "a"), L("Kostenstellennummer", "a"), L("Matchcode", "a")});
        break;
    case ExImDatenArt::Abrechnung:
        fill(k, {L("Positionsnummer", "M14"), L("Abrechnungsmenge", "a")});
        break;
    // An unknown kind is no error here: the catalogue stays empty, and callers can tell by
    // empty().
    default:
        break;
    }
    return k;
}

// Form_Load appends the result to the text for the direction. The cases have to match those of
// KatalogBilden, or a kind with fields would get a window without its name.
std::string KatalogTitel(std::int16_t kind)
{
    switch (kind) {
    case ExImDatenArt::Lohn: return lang::Sprache().ResS(6050);
    case ExImDatenArt::Material: return lang::Sprache().ResS(6065);
    case ExImDatenArt::Geraet: return lang::Sprache().ResS(6085);
    case ExImDatenArt::Adressen: return lang::Sprache().ResS(3915);
    case ExImDatenArt::LVPositionen: return lang::Sprache().ResS(1925);
    case ExImDatenArt::LVPreise: return " " + lang::Sprache().ResS(1930);
    // This title and the next are fixed texts and do not come from the screen texts.
    case ExImDatenArt::Personal: return "Personalstammdaten";
    case ExImDatenArt::Abrechnung: return "Abrechnungsdaten";
    default: return {};
    }
}

} // namespace exim
