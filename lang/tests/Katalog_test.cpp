// The text catalogues: their reader, and the check that every text number
// the system's sources use is in the Austria catalogue.
#include "lang/tools/Katalog.h"

#include "LangTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string austriaCatalogue() { return std::string(CUSTRA_SOURCE_DIR) + "/lang/texts/Austria.txt"; }

// The text block that opens at text[open] ("(", "{" or "["), without its
// brackets; "" when it does not close.
std::string bracketed(const std::string& text, std::size_t open)
{
    // text[open] must be one of the three opening brackets. Only this kind is counted, so other
    // kinds inside the block need no matching: for "(a[1], b)" the square brackets are passed
    // over.
    const char o = text[open];
    const char c = o == '(' ? ')' : o == '{' ? '}' : ']';
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '"') {  // a string literal may hold brackets
            // Steps to the closing quote. A backslash skips the character after it, so an escaped
            // quote does not end the string early.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            continue;
        }
        if (text[i] == o) ++depth;
        // The first round of the loop counts the bracket at open itself, so depth returns to 0
        // exactly at its partner. For "(ab)" that is i = 3, and the result is two characters from
        // position 1.
        if (text[i] == c && --depth == 0) return text.substr(open + 1, i - open - 1);
    }
    return {};
}

// The parts of a list separated by commas outside brackets and strings.
std::vector<std::string> topLevelParts(const std::string& list)
{
    // Starts with one empty part, so an empty list gives one empty part rather than none, and a
    // comma at the end gives an empty last part. Callers skip these because an empty text is
    // neither a number nor a name.
    std::vector<std::string> parts(1);
    int depth = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const char ch = list[i];
        if (ch == '"') {
            // Strings are copied whole, quotes and escapes included, so their commas do not split:
            // "a, b" in quotes followed by , 2 gives two parts, not three.
            parts.back() += ch;
            for (++i; i < list.size() && list[i] != '"'; ++i) {
                parts.back() += list[i];
                if (list[i] == '\\' && i + 1 < list.size()) parts.back() += list[++i];
            }
            if (i < list.size()) parts.back() += '"';
            continue;
        }
        // One counter serves all three kinds of bracket: "f(1, 2), {3, 4}" splits only at the
        // comma where depth is 0, into "f(1, 2)" and "{3, 4}".
        if (ch == '(' || ch == '{' || ch == '[') ++depth;
        if (ch == ')' || ch == '}' || ch == ']') --depth;
        if (ch == ',' && depth == 0)
            parts.emplace_back();
        else
            parts.back() += ch;
    }
    // A part of blanks only becomes empty: the first erase then gets npos as its length and
    // removes everything, and the second has nothing left to do.
    for (auto& part : parts) {
        part.erase(0, part.find_first_not_of(" \t\r\n"));
        part.erase(part.find_last_not_of(" \t\r\n") + 1);
    }
    return parts;
}

// Digits only: a sign, a hexadecimal prefix or a digit separator makes it false, as does an empty
// text. std::stoi therefore receives plain decimal digits.
bool isNumber(const std::string& s) { return !s.empty() && std::all_of(s.begin(), s.end(), ::isdigit); }

// The numbers a text-number argument stands for in one source text: a
// literal, the alternatives of a condition (a ? 25695 : 25690), a constant
// (kTitel = 24255), the entries of a table of numbers (kTab[i]), a column of
// a table of records (kFileTypes[i].textNumber, row.tip, set[k].second) or
// the values a loop runs through (for (auto t : {24610, 24615})).
class ArgumentNumbers {
public:
    explicit ArgumentNumbers(const std::string& text) : text_(text) {}

    // Tries the forms from the simplest on and stops at the first that fits. An argument of no
    // known form, such as a call or a sum, adds nothing and is no error. The numbers are added to
    // into, which is never cleared here.
    void add(std::string arg, std::set<int>& into) const
    {
        arg.erase(0, arg.find_first_not_of(" \t\r\n"));
        arg.erase(arg.find_last_not_of(" \t\r\n") + 1);
        while (arg.size() > 1 && arg.front() == '(' && arg.back() == ')') arg = arg.substr(1, arg.size() - 2);
        if (isNumber(arg)) {
            into.insert(std::stoi(arg));
            return;
        }
        // Takes only numbers directly behind "?" or ":", so for "a == 3 ? 11 : 12" it finds 11 and
        // 12 but not the 3 of the condition. An alternative given by name is not followed.
        static const std::regex alternative(R"([?:]\s*(\d+)\b)");
        if (arg.find('?') != std::string::npos) {
            for (std::sregex_iterator it(arg.begin(), arg.end(), alternative), end; it != end; ++it)
                into.insert(std::stoi((*it)[1]));
            return;
        }
        // Group 1 is the name, group 2 an index behind it, group 3 a member, which may have an
        // index of its own. "kTab[i]" gives kTab with an index, "row.tip" gives row and tip, and
        // "adr[1].names[l]" gives adr with an index and names.
        static const std::regex shape(R"(^(\w+)\s*(\[[^\]]*\])?\s*(?:(?:\.|->)\s*(\w+)\s*(?:\[[^\]]*\])?)?$)");
        std::smatch m;
        if (!std::regex_match(arg, m, shape)) return;
        // These names go into later patterns without escaping. That works because the shape admits
        // only letters, digits and underscores in them; a member that did not match gives an empty
        // text.
        const std::string name = m[1], field = m[3];
        const bool indexed = m[2].matched;
        if (!indexed && field.empty()) {
            // A plain name can be a constant or a loop variable, so both searches run and their
            // results are joined. A parameter such as TxtNr1 that gets no number in this text adds
            // nothing.
            constant(name, into);
            loopValues(name, into);
            return;
        }
        fromTables(name, field, indexed, into);
    }

private:
    void constant(const std::string& name, std::set<int>& into) const
    {
        // A constant, or a variable given a number before it is passed on
        // (label = 25435); small numbers there are counters or flags, and
        // the catalogue's numbers start at 10.
        const std::regex def("\\b" + name + R"(\s*=\s*(\d+)\s*[;,])");
        // Each matching assignment in the text counts, whatever block it is in: "label = 0;",
        // "label = 25435;" and "label = 25440;" give the last two, as 0 is below the limit of 10.
        for (std::sregex_iterator it(text_.begin(), text_.end(), def), end; it != end; ++it)
            if (const int n = std::stoi((*it)[1]); n >= 10) into.insert(n);
    }

    void loopValues(const std::string& name, std::set<int>& into) const
    {
        // The part before the name accepts "::" but no single colon, so "std::int32_t t" passes
        // and the colon after the name is the one that introduces the values. Only braces holding
        // digits, commas and white space match.
        const std::regex loop(R"(for\s*\((?:[^;:)]|::)*\b)" + name + R"(\s*:\s*\{([\d\s,]+)\})");
        for (std::sregex_iterator it(text_.begin(), text_.end(), loop), end; it != end; ++it)
            for (const auto& part : topLevelParts((*it)[1]))
                if (isNumber(part)) into.insert(std::stoi(part));
    }

    // A member's position in the records declared here, with the pattern
    // that opens a table of those records (first and second of a pair).
    struct Column {
        // Position in the record counted from 0, the same count as the entries of a row in its
        // initialiser.
        int column;
        std::string tables;
    };
    std::vector<Column> columnsOf(const std::string& field) const
    {
        // Matches the innermost pair as well: for "std::vector<std::pair<int, std::int32_t>> set =
        // {" the type text runs to the last ">" and the name follows it.
        static const std::string pairs = R"((?:pair|map)\s*<[^;{]*>\s*\w+\s*(?:\[[^\]]*\])?\s*=?\s*\{)";
        if (field == "first") return {{0, pairs}};
        if (field == "second") return {{1, pairs}};
        std::vector<Column> columns;
        // Finds only records whose brace follows the name directly; a declaration without a body
        // or a record with a base class does not match.
        static const std::regex record(R"(\bstruct\s*(\w*)\s*\{)");
        for (std::sregex_iterator it(text_.begin(), text_.end(), record), end; it != end; ++it) {
            const std::string type = (*it)[1];
            // The pattern ends in the opening brace, so the last character of the match is the
            // place bracketed must start from. The other searches below use the same arithmetic.
            const std::size_t open = static_cast<std::size_t>(it->position() + it->length() - 1);
            // A table of a named record opens either as "Zeile kZ[] = {" or, for a container, as
            // "<Zeile> rows = {".
            std::string body = bracketed(text_, open);
            // A record without a name has its one table right after it.
            std::string tables = "\\b" + type + R"(\s+\w+\s*\[[^\]]*\]\s*=?\s*\{|<\s*)" + type + R"(\s*>\s*\w+\s*=?\s*\{)";
            if (type.empty()) {
                std::smatch after;
                // Adding 2 to the body's length steps over both braces, so rest starts right
                // behind the record, for example with " adr[2] = {". If no array name stands
                // there, the record has no table to read and is left out.
                const std::string rest = text_.substr(open + body.size() + 2, 200);
                if (!std::regex_search(rest, after, std::regex(R"(^\s*(\w+)\s*\[)"))) continue;
                tables = "\\b" + after[1].str() + R"(\s*\[[^\]]*\]\s*=?\s*\{)";
            }
            // Comments go before the split, because a semicolon or comma in one would be taken for
            // the end of a member and shift the columns.
            body = std::regex_replace(body, std::regex(R"(//[^\n]*)"), "");
            int column = 0;
            std::size_t from = 0;
            for (std::size_t semi; (semi = body.find(';', from)) != std::string::npos; from = semi + 1) {
                std::string decl = body.substr(from, semi - from);
                if (decl.find('(') != std::string::npos) continue;  // a member function
                // A default value is cut off so that the member's name, with its array bound if
                // any, ends the text; the pattern below looks for it there.
                decl = decl.substr(0, decl.find('='));
                decl = decl.substr(0, decl.find('{'));
                // One declaration may name several members: "std::int32_t feld, tip" makes two
                // parts, with feld in column 0 and tip in column 1.
                for (const auto& each : topLevelParts(decl)) {
                    std::smatch m;
                    if (std::regex_search(each, m, std::regex(R"((\w+)\s*(\[[^\]]*\])?\s*$)")) && m[1] == field)
                        columns.push_back({column, tables});
                    // Counts each declared member, matching or not, because a row lists its values
                    // in this order. In a record of text, extension, format and textNumber, the
                    // last one gets column 3.
                    ++column;
                }
            }
        }
        return columns;
    }

    // A table's entries (name[i]) or a column of records (name[i].field,
    // row.field: every table of the records that have that member).
    void fromTables(const std::string& name, const std::string& field, bool indexed, std::set<int>& into) const
    {
        if (field.empty()) {
            tableColumn("\\b" + name + R"(\s*(?:\[[^\]]*\])?\s*=?\s*\{)", -1, into);
            return;
        }
        // With an index the argument names its table, so just that table is read and the records
        // only supply the column. A loop variable such as row does not tell which table it runs
        // through, so the tables of each record with that member are read.
        for (const Column& c : columnsOf(field))
            tableColumn(indexed ? "\\b" + name + R"(\s*(?:\[[^\]]*\])?\s*=?\s*\{)" : c.tables, c.column, into);
    }

    // Integer entries of the initialisers that opener finds: all of a table
    // of numbers (column -1), else the entry at column of each record.
    void tableColumn(const std::string& opener, int column, std::set<int>& into) const
    {
        const std::regex table(opener);
        for (std::sregex_iterator it(text_.begin(), text_.end(), table), end; it != end; ++it) {
            // Relies on opener ending in the opening brace, as the patterns built by the callers
            // do.
            const std::size_t open = static_cast<std::size_t>(it->position() + it->length() - 1);
            for (const auto& row : topLevelParts(bracketed(text_, open))) {
                if (column < 0) {
                    if (isNumber(row)) into.insert(std::stoi(row));
                    continue;
                }
                // A row without braces of its own cannot be split into members and is passed over.
                // A row shorter than the column, with its last members left to their defaults, is
                // skipped two lines below.
                if (row.empty() || row.front() != '{') continue;
                const auto parts = topLevelParts(bracketed(row, 0));
                if (static_cast<std::size_t>(column) >= parts.size()) continue;
                const std::string& entry = parts[static_cast<std::size_t>(column)];
                // Only a bare number counts; an expression such as "R(5115) + an" adds nothing
                // from here.
                if (isNumber(entry)) into.insert(std::stoi(entry));
                // A member that is itself a table of numbers.
                if (!entry.empty() && entry.front() == '{')
                    for (const auto& n : topLevelParts(bracketed(entry, 0)))
                        if (isNumber(n)) into.insert(std::stoi(n));
            }
        }
    }

    // Only a reference: the source text must outlive this object, as it does in collectNumbers.
    const std::string& text_;
};

// The first argument of each call of name in text.
std::vector<std::string> firstArguments(const std::string& text, const std::string& name)
{
    std::vector<std::string> out;
    // The word boundary keeps a search for ResS from matching inside Engine_ResS, since an
    // underscore is a word character. That is why textHelpers lists both names.
    const std::regex call("\\b" + name + R"(\s*\()");
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        const std::size_t open = static_cast<std::size_t>(it->position() + it->length() - 1);
        const auto args = topLevelParts(bracketed(text, open));
        // A helper's own definition matches the pattern too, but its first argument reads like
        // "std::int32_t n", which has no form that ArgumentNumbers accepts.
        if (!args.empty()) out.push_back(args.front());
    }
    return out;
}

// Functions of a source text that hand their first (text-number) argument
// on to ResS, a helper found before or MyMsgBox: "std::string T(std::int32_t
// n) { return Sprache().ResS(n); }" and the lambdas of that form. The record
// engine reaches the texts through its own dialog link (Engine_ResS).
std::set<std::string> textHelpers(const std::string& text)
{
    std::set<std::string> helpers = {"ResS", "Engine_ResS"};
    // Group 1 is the function's or lambda's name and group 2 its first parameter, which must be of
    // an integer type. Both "std::string T(std::int32_t n) {" and "auto ist = [&](std::int32_t nr)
    // {" match.
    static const std::regex def(
        R"(\b(\w+)\s*(?:=\s*\[[^\]]*\]\s*)?\(\s*(?:const\s+)?(?:std::)?(?:int32_t|int16_t|int|long)\s+(\w+)\s*[,)=][^;{]*\{)");
    // Repeats until a pass finds nothing new, because a helper may stand before the one it calls:
    // if an() comes ahead of R(), it is recognised only in the pass after R. The set only grows
    // and the text has finitely many names, so the loop ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::sregex_iterator it(text.begin(), text.end(), def), end; it != end; ++it) {
            const std::string name = (*it)[1], param = (*it)[2];
            // "if (int n = f()) {" has the shape of a definition, so the keywords are ruled out by
            // name.
            if (helpers.count(name) || name == "if" || name == "for" || name == "while" || name == "switch") continue;
            const std::size_t open = static_cast<std::size_t>(it->position() + it->length() - 1);
            const std::string body = bracketed(text, open);
            for (const auto& h : helpers) {
                // The parameter must be handed on unchanged as the first argument; ResS(n + 1)
                // does not make a helper, as the caller's number would not be the text number.
                if (!std::regex_search(body, std::regex("\\b" + h + "\\s*\\(\\s*" + param + "\\s*[,)]"))) continue;
                helpers.insert(name);
                grew = true;
                break;
            }
        }
    }
    return helpers;
}

// Text numbers used in one source text: ResS(n), MyMsgBox(n, m) and the
// helpers that pass a number on to them for screen texts, ResP(n) and the
// legend captions' druck(n) for printer texts. A number is given as a
// literal or as one of the forms ArgumentNumbers follows.
void collectNumbers(const std::string& text, std::set<int>& screen, std::set<int>& print)
{
    // Adds to both sets without clearing them, so the numbers of many files can be gathered by
    // repeated calls.
    const ArgumentNumbers numbers(text);
    for (const auto& helper : textHelpers(text))
        for (const auto& arg : firstArguments(text, helper))
            numbers.add(arg, screen);
    for (const char* printer : {"ResP", "druck"})
        for (const auto& arg : firstArguments(text, printer))
            numbers.add(arg, print);
    // 0 in a table stands for "no text".
    screen.erase(0);
    print.erase(0);
    static const std::regex box(R"(\b(?:Engine_)?MyMsgBox\s*\()");
    for (std::sregex_iterator it(text.begin(), text.end(), box), end; it != end; ++it) {
        const std::size_t open = static_cast<std::size_t>(it->position() + it->length() - 1);
        const auto args = topLevelParts(bracketed(text, open));
        // Only title and message are text numbers; the style and the fields behind them are not.
        // MyMsgBox(0, 12345, vbOKOnly) therefore gives 12345 alone.
        for (std::size_t i = 0; i < 2 && i < args.size(); ++i) {
            std::set<int> found;
            numbers.add(args[i], found);
            for (int n : found)
                if (n > 0)  // 0 stands for "no title"
                    screen.insert(n);
        }
    }
}

bool skippedFolder(const fs::path& p)
{
    std::string name = p.filename().string();
    // rfind with position 0 tests for a prefix, so "build-debug" and ".git" are skipped too.
    // Leaving out "tests" matters because the sample calls in this very file would otherwise be
    // looked up in the catalogue.
    return name == "tests" || name == "bench" || name.rfind("build", 0) == 0 || name.rfind(".", 0) == 0;
}

TEST(Katalog, EveryUsedTextNumberIsInTheAustriaCatalogue)
{
    lang::katalog::Katalog katalog;
    std::string fehler;
    ASSERT_TRUE(lang::katalog::lesen(austriaCatalogue(), katalog, fehler)) << fehler;
    std::set<int> screenHave, printHave;
    for (const auto& e : katalog.bildschirm)
        screenHave.insert(e.Nr);
    for (const auto& e : katalog.druck)
        printHave.insert(e.Nr);

    std::set<int> screen, print;
    std::size_t files = 0;
    // Source folders linked into the tree are walked as well, and a folder that may not be read is
    // passed over instead of raising an error.
    auto opts = fs::directory_options::follow_directory_symlink | fs::directory_options::skip_permission_denied;
    for (auto it = fs::recursive_directory_iterator(CUSTRA_SOURCE_DIR, opts); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->is_directory() && skippedFolder(it->path())) {
            // Keeps the iterator from entering the folder; continue alone would skip only the
            // folder's own entry and still visit its content.
            it.disable_recursion_pending();
            continue;
        }
        auto ext = it->path().extension().string();
        if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // Each file is evaluated by itself, so a constant, table or helper is followed only within
        // the file that uses it.
        collectNumbers(ss.str(), screen, print);
        ++files;
    }
    // Without this check a walk that met no source file would pass, as no number could be missing.
    ASSERT_GT(files, 0u);
    std::string missing;
    // Gathers the missing numbers instead of stopping at the first, so one run shows the whole
    // list.
    for (int n : screen)
        if (!screenHave.count(n))
            missing += " " + std::to_string(n);
    std::string missingPrint;
    for (int n : print)
        if (!printHave.count(n))
            missingPrint += " " + std::to_string(n);
    EXPECT_TRUE(missing.empty()) << "screen texts missing in lang/texts/Austria.txt [RED]:" << missing;
    EXPECT_TRUE(missingPrint.empty()) << "printer texts missing in lang/texts/Austria.txt [REP]:" << missingPrint;
}

TEST(Katalog, CollectsNumbersOfEveryCallForm)
{
    std::set<int> screen, print;
    // The sample mixes blanks before brackets, qualified names and further arguments. TxtNr1 has
    // no value in the text, so the last line adds only the 5, and the 0 given as a title is left
    // out.
    collectNumbers("a = Sprache().ResS(17205) & ResS (3880, True, 1);\n"
                   "p = spr.ResP( 900 );\nB::druck(1595) + \"/\" + B::druck (65);\nMyMsgBox(0, 12345, vbOKOnly);\nMyMsgBox(11, 12, 0, x);\n"
                   "ResS(TxtNr1); MyMsgBox(TxtNr1, 5, 0);",
                   screen, print);
    EXPECT_EQ(screen, (std::set<int>{5, 11, 12, 3880, 12345, 17205}));
    EXPECT_EQ(print, (std::set<int>{65, 900, 1595}));
}

TEST(Katalog, CollectsNumbersGivenThroughHelpersTablesAndConstants)
{
    // The sources are only scanned as text, never compiled, so they may use names that are
    // declared nowhere. Each case isolates one form, and the expected set must match exactly: a
    // surplus number fails as well as a missing one.
    struct Case {
        const char* what;
        const char* source;
        std::set<int> screen;
    } cases[] = {
        {"helper function", "std::string T(std::int32_t n) { return lang::Sprache().ResS(n); }\nx = T(24610) + T (16420);",
         {24610, 16420}},
        {"helper with more arguments",
         "std::string text(std::int32_t number, const std::string& a) {\n  return S_Ersetze(Sprache().ResS(number), a);\n}\n"
         "text(29380, x);",
         {29380}},
        {"helper of a helper", "std::string R(int n) { return ResS(n); }\nstd::string an(int k) { return R(k) + \" \"; }\nan(5115);",
         {5115}},
        {"lambda", "auto ist = [&](std::int32_t nr) { return z == s.ResS(nr); };\nist(6040);", {6040}},
        {"condition", "s.ResS(etiketten ? 25695 : 25690); MyMsgBox(0, a ? 11 : 12, 0);", {25695, 25690, 11, 12}},
        {"constant", "constexpr std::int32_t kTitel = 24255;\nResS(kTitel);", {24255}},
        {"variable set before", "std::int32_t label = 0;\nif (a) label = 25435;\nelse label = 25440;\nResS(label);",
         {25435, 25440}},
        {"table of numbers", "static const std::int32_t kTab[] = {24325, 24330,\n 24335};\nResS(kTab[i]);",
         {24325, 24330, 24335}},
        {"column of records by table",
         "struct FileTypeStart {\n  const char* text;  // shown\n  const char* extension;\n  int format;\n  std::int32_t textNumber;\n};\n"
         "constexpr FileTypeStart kFileTypes[2] = {\n {\"Word-Dokument (*.doc)\", \".doc\", MS_WORD, 24255},\n {\"a, b\", \".htm\", 2, 24260}};\n"
         "ResS(kFileTypes[i].textNumber);",
         {24255, 24260}},
        {"column of records by row", "struct Zeile { std::int32_t feld, tip; };\nconst Zeile kZ[] = {{2000, 24610}, {2003, 24625}};\n"
                                     "for (const auto& row : kZ) ResS(row.tip);",
         {24610, 24625}},
        {"member table of an unnamed record",
         "const struct {\n  std::int16_t id;\n  std::int32_t name;\n  std::string desc;\n  std::int32_t names[2];\n} adr[2] = {\n"
         "  {2000, 24610, R(5115) + an, {24400, 24405}},\n  {2001, 24615, \"x\", {24425, 24430}},\n};\n"
         "for (const auto& r : adr) ResS(r.name) + ResS(adr[1].names[l]);",
         {24610, 24615, 24400, 24405, 24425, 24430}},
        {"pair", "const std::vector<std::pair<int, std::int32_t>> set = {{1, 330}, {2, 335}};\nResS(set[k - 1].second);",
         {330, 335}},
        {"loop values", "for (std::int32_t t : {24700, 24705}) CmbAdrArt.AddItem(s.ResS(t));", {24700, 24705}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<int> screen, print;
        collectNumbers(c.source, screen, print);
        EXPECT_EQ(screen, c.screen);
        // None of the samples calls ResP or druck, so a number here would mean that a screen text
        // was counted as a printer text.
        EXPECT_TRUE(print.empty());
    }
}

TEST(Katalog, ReaderRejectsFaultyCatalogues)
{
    langtest::TempFolder tmp;
    struct Case {
        const char* name;
        std::string content;
        std::string reason;  // empty: accepted
    } cases[] = {
        {"good", "# c\n[RED]\n1\tEins \n2\t\n[REP]\n1\tP¶Q\n", ""},
        {"crlf lines", "[RED]\r\n1\tEins\r\n", ""},
        {"text before a section", "1\tEins\n", ":1: text before [RED] or [REP]"},
        {"no tab", "[RED]\n1 Eins\n", ":2: number and text must be separated by a tab"},
        {"bad number", "[RED]\nx1\tEins\n", ":2: not a text number: x1"},
        {"descending", "[RED]\n2\tZwei\n1\tEins\n", ":3: numbers must ascend: 1"},
        {"duplicate", "[RED]\n2\tZwei\n2\tZwei\n", ":3: numbers must ascend: 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = tmp.dir() + "k.txt";
        // The cases share one path, each overwriting the content of the one before.
        langtest::writeBytes(path, c.content);
        lang::katalog::Katalog k;
        std::string fehler;
        bool ok = lang::katalog::lesen(path, k, fehler);
        EXPECT_EQ(ok, c.reason.empty());
        if (!c.reason.empty()) {
            EXPECT_EQ(fehler, path + c.reason);
        }
    }
    lang::katalog::Katalog k;
    std::string fehler;
    // The second half checks the content rather than the verdict: an entry with nothing behind its
    // tab is kept with an empty text, and "¶" stays as it is, since turning it into CR LF belongs
    // to the lookup.
    langtest::writeBytes(tmp.dir() + "k.txt", "[RED]\n1\tEins \n2\t\n[REP]\n1\tP¶Q\n");
    ASSERT_TRUE(lang::katalog::lesen(tmp.dir() + "k.txt", k, fehler));
    ASSERT_EQ(k.bildschirm.size(), 2u);
    EXPECT_EQ(k.bildschirm[0].Text, "Eins ");  // trailing blank kept
    EXPECT_EQ(k.bildschirm[1].Text, "");
    ASSERT_EQ(k.druck.size(), 1u);
    EXPECT_EQ(k.druck[0].Text, "P¶Q");
}

} // namespace
