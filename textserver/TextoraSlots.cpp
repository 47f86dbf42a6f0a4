// The slot table of TextoraCls and the argument rules it carries.
#include "textserver/TextoraSlots.h"

#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"

#include <array>
#include <cctype>
#include <charconv>
#include <string>
#include <unordered_map>

namespace textserver {
namespace {

// Holds the class's members as data and answers the questions a call raises: which slot a name
// means, which arguments it takes and what stands in for a result. A caller goes from slotId to
// slotInfo, then completeArgs and invokeKindOf. Entries must stay in order without gaps, because
// position p is read from index p - 1. Get and Let of one property are separate slots in either
// order (PageHeight has Get at 39, FieldMode has it at 46), so neither number can be derived from
// the other. The parsed arguments and the name index are built from this table on first use.
constexpr std::array<SlotInfo, kSlotCount> kSlots{{
    {1, "Show", SlotKind::Method, false, "S=,L=0,B=-1", 'V'},
    {2, "NewDoc", SlotKind::Method, false, "B=0,B=-1", '-'},
    {3, "SetInsertableVars", SlotKind::Method, false, "V,I", '-'},
    {4, "AddInsertableVar", SlotKind::Method, false, "V", 'L'},
    {5, "InsertableVarsFreeExtra", SlotKind::Method, false, "", '-'},
    {6, "DeleteInsertableVars", SlotKind::Method, false, "", '-'},
    {7, "GetDocument", SlotKind::Method, true, "&A,L=3,B=-1", 'L'},
    {8, "SetDocument", SlotKind::Method, true, "A,L=3,B=-1", 'L'},
    {9, "SaveDocument", SlotKind::Method, false, "S,L=3", 'L'},
    {10, "LoadDocument", SlotKind::Method, false, "S,L=3,B=-1", 'V'},
    {11, "GetFileDialogFilters", SlotKind::Method, false, "&V?", 'S'},
    {12, "GetDocProperties", SlotKind::Method, false, "&O", 'V'},
    {13, "SetLanguage", SlotKind::Method, false, "L=0,S=", '-'},
    {14, "InitLangResArrays", SlotKind::Method, false, "S,S,S,S", '-'},
    {15, "InsertField", SlotKind::Method, false, "I", 'I'},
    {16, "Find", SlotKind::Method, true, "S,L=-1,L=16", 'L'},
    {17, "Refresh", SlotKind::Method, true, "", '-'},
    {18, "BringToTop", SlotKind::Method, false, "B=0", '-'},
    {19, "Quit", SlotKind::Method, false, "B=0,B=-1", '-'},
    {20, "SelectHeadersAndFooters", SlotKind::Method, true, "L", '-'},
    {21, "UpdateFieldValues", SlotKind::Method, true, "", '-'},
    {22, "LoadFromMemory", SlotKind::Method, true, "A,L,B=-1", 'B'},
    {23, "SaveToMemory", SlotKind::Method, true, "&A,L,B=-1", 'B'},
    {24, "IsValidTextoraFile", SlotKind::Method, false, "S", 'B'},
    {25, "ShowDocPropertiesDlg", SlotKind::Method, false, "", '-'},
    {26, "PrintDoc", SlotKind::Method, true, "B=-1,B=0", '-'},
    {27, "PrintPages", SlotKind::Method, false, "L,L,O,B=-1,B=0,S=", '-'},
    {28, "GetTmpTxControl", SlotKind::Method, true, "", 'O'},
    {29, "TableInsert", SlotKind::Method, false, "L,L,L,L=-1", 'L'},
    {30, "TableDelete", SlotKind::Method, false, "L", 'L'},
    {31, "PrintSerialLetters", SlotKind::Method, false, "L,S=,L=-1,B=0,S=,V?", 'L'},
    {32, "ApplyLabelPageSettings", SlotKind::Method, false, "", '-'},
    {33, "SetSerialLetterDataSource", SlotKind::Method, false, "S,S", 'L'},
    {34, "GetSerialLetterDataSource", SlotKind::Method, false, "S", 'S'},
    {35, "ReplaceText", SlotKind::Method, false, "S,S,B=0", 'B'},
    {36, "SetHelpFile", SlotKind::Method, false, "S,S", '-'},
    {37, "SerialReplacement", SlotKind::Method, false, "L", 'L'},
    {38, "UserMethod", SlotKind::Method, false, "O", 'L'},
    {39, "PageHeight", SlotKind::Get, false, "", 'L'},
    {40, "PageHeight", SlotKind::Let, false, "L", '-'},
    {41, "PageWidth", SlotKind::Get, false, "", 'L'},
    {42, "PageWidth", SlotKind::Let, false, "L", '-'},
    {43, "DocViewMode", SlotKind::Get, false, "", 'L'},
    {44, "DocViewMode", SlotKind::Let, false, "L", '-'},
    {45, "FieldMode", SlotKind::Let, false, "L", '-'},
    {46, "FieldMode", SlotKind::Get, false, "", 'L'},
    {47, "FieldModeEnabled", SlotKind::Let, false, "B", '-'},
    {48, "FieldModeEnabled", SlotKind::Get, false, "", 'B'},
    {49, "PredefinedVarsEnabled", SlotKind::Let, false, "B", '-'},
    {50, "PredefinedVarsEnabled", SlotKind::Get, false, "", 'B'},
    {51, "VarName", SlotKind::Let, false, "L,S", '-'},
    {52, "VarName", SlotKind::Get, false, "L", 'S'},
    {53, "VarDescription", SlotKind::Let, false, "L,S", '-'},
    {54, "VarDescription", SlotKind::Get, false, "L", 'S'},
    {55, "VarValue", SlotKind::Let, false, "L,S", '-'},
    {56, "VarValue", SlotKind::Get, false, "L", 'S'},
    {57, "VarValidDocTypes", SlotKind::Let, false, "L,L", '-'},
    {58, "VarValidDocTypes", SlotKind::Get, false, "L", 'L'},
    {59, "User", SlotKind::Let, false, "S", '-'},
    {60, "User", SlotKind::Get, false, "", 'S'},
    {61, "SaveMode", SlotKind::Let, false, "L", '-'},
    {62, "SaveMode", SlotKind::Get, false, "", 'L'},
    {63, "Modified", SlotKind::Get, false, "", 'B'},
    {64, "Modified", SlotKind::Let, false, "B", '-'},
    {65, "DefaultDir", SlotKind::Let, false, "S", '-'},
    {66, "DefaultDir", SlotKind::Get, false, "", 'S'},
    {67, "DefaultStoreFormat", SlotKind::Let, false, "L", '-'},
    {68, "DefaultStoreFormat", SlotKind::Get, false, "", 'L'},
    {69, "InvisibleMenus", SlotKind::Let, false, "L", '-'},
    {70, "InvisibleMenus", SlotKind::Get, false, "", 'L'},
    {71, "DocType", SlotKind::Let, false, "L", '-'},
    {72, "DocType", SlotKind::Get, false, "", 'L'},
    {73, "DocTypeDesc", SlotKind::Let, false, "S", '-'},
    {74, "DocTypeDesc", SlotKind::Get, false, "", 'S'},
    {75, "TemplateFile", SlotKind::Let, false, "S", '-'},
    {76, "TemplateFile", SlotKind::Get, false, "", 'S'},
    {77, "SelRTFText", SlotKind::Let, true, "S", '-'},
    {78, "SelRTFText", SlotKind::Get, true, "", 'S'},
    {79, "SelText", SlotKind::Let, true, "S", '-'},
    {80, "SelText", SlotKind::Get, true, "", 'S'},
    {81, "Text", SlotKind::Let, true, "S", '-'},
    {82, "Text", SlotKind::Get, true, "", 'S'},
    {83, "SelStart", SlotKind::Let, true, "L", '-'},
    {84, "SelStart", SlotKind::Get, true, "", 'L'},
    {85, "SelLength", SlotKind::Let, true, "L", '-'},
    {86, "SelLength", SlotKind::Get, true, "", 'L'},
    {87, "LockWindowUpdate", SlotKind::Let, true, "B", '-'},
    {88, "LockWindowUpdate", SlotKind::Get, true, "", 'B'},
    {89, "UseDocTemplate", SlotKind::Let, false, "B", '-'},
    {90, "UseDocTemplate", SlotKind::Get, false, "", 'B'},
    {91, "Visible", SlotKind::Let, true, "B", '-'},
    {92, "Visible", SlotKind::Get, false, "", 'B'},
    {93, "PageMarginLeft", SlotKind::Let, false, "L", '-'},
    {94, "PageMarginLeft", SlotKind::Get, false, "", 'L'},
    {95, "PageMarginTop", SlotKind::Let, false, "L", '-'},
    {96, "PageMarginTop", SlotKind::Get, false, "", 'L'},
    {97, "PageMarginRight", SlotKind::Let, false, "L", '-'},
    {98, "PageMarginRight", SlotKind::Get, false, "", 'L'},
    {99, "PageMarginBottom", SlotKind::Let, false, "L", '-'},
    {100, "PageMarginBottom", SlotKind::Get, false, "", 'L'},
    {101, "PageMarginHeader", SlotKind::Let, false, "L", '-'},
    {102, "PageMarginHeader", SlotKind::Get, false, "", 'L'},
    {103, "PageMarginFooter", SlotKind::Let, false, "L", '-'},
    {104, "PageMarginFooter", SlotKind::Get, false, "", 'L'},
    {105, "PageMarginHeaderFirstPage", SlotKind::Let, false, "L", '-'},
    {106, "PageMarginHeaderFirstPage", SlotKind::Get, false, "", 'L'},
    {107, "PageMarginFooterFirstPage", SlotKind::Let, false, "L", '-'},
    {108, "PageMarginFooterFirstPage", SlotKind::Get, false, "", 'L'},
    {109, "HFFirstPageDifferent", SlotKind::Let, false, "B", '-'},
    {110, "HFFirstPageDifferent", SlotKind::Get, false, "", 'B'},
    {111, "DocTitle", SlotKind::Let, false, "S", '-'},
    {112, "DocTitle", SlotKind::Get, false, "", 'S'},
    {113, "DocTheme", SlotKind::Let, false, "S", '-'},
    {114, "DocTheme", SlotKind::Get, false, "", 'S'},
    {115, "DocAuthor", SlotKind::Let, false, "S", '-'},
    {116, "DocAuthor", SlotKind::Get, false, "", 'S'},
    {117, "DocManager", SlotKind::Let, false, "S", '-'},
    {118, "DocManager", SlotKind::Get, false, "", 'S'},
    {119, "DocCompany", SlotKind::Let, false, "S", '-'},
    {120, "DocCompany", SlotKind::Get, false, "", 'S'},
    {121, "DocCategory", SlotKind::Let, false, "S", '-'},
    {122, "DocCategory", SlotKind::Get, false, "", 'S'},
    {123, "DocKeyWords", SlotKind::Let, false, "S", '-'},
    {124, "DocKeyWords", SlotKind::Get, false, "", 'S'},
    {125, "DocComment", SlotKind::Let, false, "S", '-'},
    {126, "DocComment", SlotKind::Get, false, "", 'S'},
    {127, "DocReadOnly", SlotKind::Let, false, "B", '-'},
    {128, "DocReadOnly", SlotKind::Get, false, "", 'B'},
    {129, "TextColor", SlotKind::Let, true, "L", '-'},
    {130, "TextColor", SlotKind::Get, true, "", 'L'},
    {131, "AppName", SlotKind::Let, false, "S", '-'},
    {132, "AppName", SlotKind::Get, false, "", 'S'},
    {133, "DocStoreName", SlotKind::Let, false, "S", '-'},
    {134, "DocStoreName", SlotKind::Get, false, "", 'S'},
    {135, "DocStoreFormat", SlotKind::Let, false, "L", '-'},
    {136, "DocStoreFormat", SlotKind::Get, false, "", 'L'},
    {137, "PageCount", SlotKind::Get, true, "", 'L'},
    {138, "FieldStart", SlotKind::Get, true, "I", 'L'},
    {139, "FieldEnd", SlotKind::Get, true, "I", 'L'},
    {140, "TableCellText", SlotKind::Let, false, "L,L,L,S", '-'},
    {141, "TableCellText", SlotKind::Get, false, "L,L,L", 'S'},
    {142, "TableCellAttribute", SlotKind::Let, false, "L,L,L,L,L", '-'},
    {143, "TableCellAttribute", SlotKind::Get, false, "L,L,L,L", 'L'},
    {144, "Alignment", SlotKind::Let, true, "L", '-'},
    {145, "Alignment", SlotKind::Get, true, "", 'L'},
    {146, "TableCellStart", SlotKind::Get, false, "L,L,L", 'L'},
    {147, "TableCellLength", SlotKind::Get, false, "L,L,L", 'L'},
    {148, "FormatSelection", SlotKind::Let, true, "B", '-'},
    {149, "FormatSelection", SlotKind::Get, true, "", 'B'},
    {150, "FileFilterText", SlotKind::Let, false, "I,S", '-'},
    {151, "FileFilterText", SlotKind::Get, false, "I", 'S'},
    {152, "FileFilterExtension", SlotKind::Let, false, "I,S", '-'},
    {153, "FileFilterExtension", SlotKind::Get, false, "I", 'S'},
    {154, "FileFilterEnabled", SlotKind::Let, false, "I,S", '-'},
    {155, "FileFilterEnabled", SlotKind::Get, false, "I", 'S'},
    {156, "FileFilterStoreFormat", SlotKind::Let, false, "I,S", '-'},
    {157, "FileFilterStoreFormat", SlotKind::Get, false, "I", 'S'},
    {158, "FontName", SlotKind::Let, true, "S", '-'},
    {159, "FontName", SlotKind::Get, true, "", 'S'},
    {160, "FontSize", SlotKind::Let, true, "I", '-'},
    {161, "FontSize", SlotKind::Get, true, "", 'I'},
    {162, "FontBold", SlotKind::Let, true, "B", '-'},
    {163, "FontBold", SlotKind::Get, true, "", 'B'},
    {164, "FontItalic", SlotKind::Let, true, "B", '-'},
    {165, "FontItalic", SlotKind::Get, true, "", 'B'},
    {166, "FontUnderline", SlotKind::Let, true, "B", '-'},
    {167, "FontUnderline", SlotKind::Get, true, "", 'B'},
    {168, "FontUnderlineStyle", SlotKind::Let, true, "I", '-'},
    {169, "FontUnderlineStyle", SlotKind::Get, true, "", 'I'},
    {170, "FontStrikethru", SlotKind::Let, true, "B", '-'},
    {171, "FontStrikethru", SlotKind::Get, true, "", 'B'},
    {172, "Zoom", SlotKind::Let, true, "I", '-'},
    {173, "Zoom", SlotKind::Get, true, "", 'I'},
    {174, "AdrMatchEnabled", SlotKind::Let, false, "B", '-'},
    {175, "AdrMatchEnabled", SlotKind::Get, false, "", 'B'},
    {176, "AdrMatch", SlotKind::Let, false, "S", '-'},
    {177, "AdrMatch", SlotKind::Get, false, "", 'S'},
    {178, "hwnd", SlotKind::Get, true, "", 'L'},
    {179, "AutoReplaceFieldsOnPrinting", SlotKind::Let, false, "B", '-'},
    {180, "AutoReplaceFieldsOnPrinting", SlotKind::Get, false, "", 'B'},
    {181, "ShowSaveChangesMsg", SlotKind::Let, false, "B", '-'},
    {182, "ShowSaveChangesMsg", SlotKind::Get, false, "", 'B'},
    {183, "UserProperty", SlotKind::Let, false, "L,O", '-'},
    {184, "UserProperty", SlotKind::Get, false, "L", 'O'},
}};

// One argument as the table's text declares it. With neither "?" nor "=" it is required, and
// completeArgs raises an error when it is missing.
struct ArgDecl {
    bool byRef = false;
    // The letter decides how defaultOf builds the default; the caller's own values are not checked
    // against it.
    char type = 'V';
    bool optional = false;
    bool leftOut = false;        // "?": an optional argument without a default
    // A view into the string literal in kSlots, which lives as long as the program, so the
    // declarations can be kept without copying text.
    std::string_view defaultText; // after "="
};

// Splits a slot's argument text at the commas and reads each item from left to right: an optional
// "&", the type letter, then "?" or "=" with the default. "S=,L=0,B=-1" gives three optional
// arguments with the default texts "", "0" and "-1"; an empty list gives none. Since every comma
// separates items, a default text cannot contain one.
std::vector<ArgDecl> parse(std::string_view list)
{
    std::vector<ArgDecl> out;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        // The last item has no comma behind it. Without this test npos + 1 would wrap to 0 and the
        // loop would read the same list for ever.
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        ArgDecl a;
        if (!item.empty() && item.front() == '&') {
            a.byRef = true;
            item.remove_prefix(1);
        }
        // An item without a letter counts as 'V'. The next line also tests for empty, because
        // removing a character from an empty view is undefined.
        a.type = item.empty() ? 'V' : item.front();
        item.remove_prefix(item.empty() ? 0 : 1);
        // "V?" is optional but has no default, so both flags are set; "L=3" sets only optional and
        // keeps the text "3".
        if (!item.empty() && item.front() == '?') {
            a.optional = a.leftOut = true;
        } else if (!item.empty() && item.front() == '=') {
            a.optional = true;
            // The text may be empty: "S=" means an empty string as default, which differs from
            // "S", a required argument.
            a.defaultText = item.substr(1);
        }
        out.push_back(a);
    }
    return out;
}

// Reads a decimal default with an optional minus sign, so "-1" gives -1. from_chars leaves n
// untouched when there are no digits or the value doesn't fit, and the result is then 0.
std::int32_t number(std::string_view text)
{
    std::int32_t n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

// Builds the value for an optional argument the caller left out. It doesn't test optional itself:
// completeArgs has already rejected a missing required argument.
com::Value defaultOf(const ArgDecl& a)
{
    // Such an argument stays marked as missing even after completion, as the last one of
    // PrintSerialLetters does when it is left out. This has to come before the switch, which would
    // otherwise turn it into a real value.
    if (a.leftOut)
        return com::Value::missingArg();
    switch (a.type) {
    case 'S': return com::Value(base::Variant(std::string(a.defaultText)));
    // True is written as -1 in the table. Any other text gives false, so "B=1" would not mean
    // true.
    case 'B': return com::Value(base::Variant(a.defaultText == "-1"));
    case 'I': return com::Value(base::Variant(static_cast<std::int16_t>(number(a.defaultText))));
    // Covers 'L' and each letter not named above, as a 32-bit number.
    default: return com::Value(base::Variant(number(a.defaultText)));
    }
}

} // namespace

// Finds a slot by its position, counted from 1. Anything outside 1 to kSlotCount gives null,
// including the 0 that slotId returns for an unknown name, so the two can be chained and tested
// once. The pointer leads into the static table: it stays valid and must not be freed.
const SlotInfo* slotInfo(int dispid)
{
    if (dispid < 1 || dispid > kSlotCount)
        return nullptr;
    return &kSlots[static_cast<std::size_t>(dispid - 1)];
}

namespace {

// The lookup key of a member: its name in ASCII lower case and its kind.
std::string lookupKey(std::string_view name, SlotKind kind)
{
    std::string key;
    key.reserve(name.size() + 1);
    // tolower is defined only for values an unsigned char can hold, hence the cast from a char
    // that may be negative.
    for (const char c : name)
        key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // The kind becomes the last character, so PageHeight for Get and PageHeight for Let are two
    // keys. With the name alone, the second slot of a property would be lost.
    key.push_back(static_cast<char>('0' + static_cast<int>(kind)));
    return key;
}

// Every call names its member, so the names are looked up in a table built
// once instead of a case-insensitive scan of all 184 slots per call.
const std::unordered_map<std::string, int>& slotsByName()
{
    // Built on the first call and never changed afterwards. The language guarantees that a local
    // static is initialised once, even when several threads arrive together.
    static const std::unordered_map<std::string, int> table = [] {
        std::unordered_map<std::string, int> t;
        t.reserve(kSlotCount * 2);
        // emplace keeps an existing entry, so if two slots shared a name and kind, the lower
        // position would win, just as in slotId's scan.
        for (const SlotInfo& s : kSlots)
            t.emplace(lookupKey(s.name, s.kind), s.pos);
        return t;
    }();
    return table;
}

// Tells slotId whether the index can answer for this name. An empty text counts as ASCII and is
// then simply not found.
bool isAscii(std::string_view text)
{
    // Without the cast a byte such as 0xFC would be negative where char is signed and would pass
    // as ASCII.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The argument lists of all slots, parsed once.
const std::vector<ArgDecl>& declsOf(const SlotInfo& slot)
{
    // Filled by position and not by order of reading, so the index matches the one slotInfo uses.
    // A slot without arguments gets an empty list.
    static const std::array<std::vector<ArgDecl>, kSlotCount> table = [] {
        std::array<std::vector<ArgDecl>, kSlotCount> t;
        for (const SlotInfo& s : kSlots)
            t[static_cast<std::size_t>(s.pos - 1)] = parse(s.args);
        return t;
    }();
    // There is no range check here: the slot must carry a position from the table, as those
    // returned by slotInfo do.
    return table[static_cast<std::size_t>(slot.pos - 1)];
}

} // namespace

// Returns the position of the member with this name and kind, ignoring case, or 0 when there is
// none. "pagecount" with Get gives 137, but with Let it gives 0, because PageCount has no Let
// slot.
int slotId(std::string_view name, SlotKind kind)
{
    if (isAscii(name)) {
        const auto& table = slotsByName();
        const auto it = table.find(lookupKey(name, kind));
        // For an ASCII name the index is final; a miss does not go on to the slower scan below.
        return it == table.end() ? 0 : it->second;
    }
    // The slot names are ASCII; a name beyond it is compared as the runtime
    // compares texts, so a case folding of its own still finds its member.
    for (const SlotInfo& s : kSlots)
        if (s.kind == kind && base::StrComp(s.name, name, base::vbTextCompare) == 0)
            return s.pos;
    // 0 can't be mistaken for a slot, as positions start at 1.
    return 0;
}

// Translates the table's kind into the one an automation call needs. A new kind must be added
// here, or it falls through to the last line and is called as a method.
com::InvokeKind invokeKindOf(SlotKind kind)
{
    switch (kind) {
    case SlotKind::Method: return com::InvokeKind::Method;
    case SlotKind::Get: return com::InvokeKind::PropertyGet;
    case SlotKind::Let: return com::InvokeKind::PropertyLet;
    }
    return com::InvokeKind::Method;
}

// Brings a caller's arguments into the full form the slot declares, changing the list in place.
// Afterwards it has exactly one entry per declaration: Find with only a text becomes that text, -1
// and 16. Running it again on the result changes nothing. An error over a missing argument can
// leave the list partly completed.
void completeArgs(const SlotInfo& slot, com::Args& args)
{
    const std::vector<ArgDecl>& decls = declsOf(slot);
    // Checked before anything is changed. Refresh declares no arguments, so even one raises 450.
    if (args.size() > decls.size())
        throw base::RuntimeError(450, "Falsche Anzahl an Argumenten oder ungültige Eigenschaftszuweisung",
                                 std::string(slot.name));
    for (std::size_t i = 0; i < decls.size(); ++i) {
        // One added entry is enough, since earlier rounds have filled each place before i.
        if (i >= args.size())
            args.push_back({com::Value::missingArg(), false});
        // Taken after the push_back, which may move the list's storage and would leave an earlier
        // reference dangling.
        com::Arg& a = args[i];
        // The table decides, whatever the caller set; the proxy passes false throughout and relies
        // on this.
        a.byRef = decls[i].byRef;
        // A value that was given stays as it is, without conversion to the declared type.
        if (!a.value.missing)
            continue;
        // Applies to gaps as well as to a short list: a missing second argument of Find gets -1
        // even when the third is given.
        if (!decls[i].optional)
            throw base::RuntimeError(com::errArgumentMissing, "Argument ist nicht optional", std::string(slot.name));
        a.value = defaultOf(decls[i]);
    }
}

// Gives a neutral result of the type the slot declares, without calling the member: an empty
// string, false, zero, a null object or no bytes. PageCount gets a 32-bit 0 and FontSize a 16-bit
// one.
com::Value guardValue(const SlotInfo& slot)
{
    // Has to be tested before the switch, where Find's result letter 'L' would give 0 instead of
    // -1.
    if (slot.name == "Find")
        return com::Value(base::Variant(std::int32_t{-1}));
    switch (slot.result) {
    case 'S': return com::Value(base::Variant(std::string()));
    case 'B': return com::Value(base::Variant(false));
    case 'I': return com::Value(base::Variant(std::int16_t{0}));
    case 'L': return com::Value(base::Variant(std::int32_t{0}));
    case 'O': return com::Value::ofObject(nullptr);
    case 'A': return com::Value::ofBytes({});
    // Slots marked 'V' or '-' end here with a default-constructed value.
    default: return com::Value();
    }
}

} // namespace textserver
