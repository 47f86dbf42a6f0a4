// FremdeDateienPruefen: runs files that other programs wrote through the
// suite's readers and prints a Markdown table, one row per file: read whole,
// read with losses (which), or refused (with the message the user sees).
//
//   FremdeDateienPruefen <folder or file> ...
//   FremdeDateienPruefen --felder <file.vcf>   (the fields of every card)
//
// Readers by extension: .vcf the vCard reader of the contact folder, .xls the
// workbook reader (every sheet), .csv and .txt the import's text reader. A
// developer's check over collections of outside files; no test runs it.
#include "exim/TextQuelle.h"

#include "platform/base/Error.h"
#include "platform/messaging/VCard.h"
#include "platform/xls/Workbook.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs each file through the reader for its extension and reports how much of it survived. main
// collects the paths, sorts them and calls kartenDatei, mappe or text, each of which returns one
// Zeile; main prints it as a table row and counts it under its ergebnis. That text is the key of
// the closing summary, so the three functions have to spell the verdicts alike. With --felder the
// table is left out and the fields of each card are listed instead.
struct Zeile {
    std::string datei;
    std::string ergebnis;  // "ganz", "mit Verlusten", "abgelehnt"
    std::string was;
};

// Binary mode leaves line ends untouched. A file that cannot be opened gives an empty text and no
// error.
std::string lesen(const std::string& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes a text fit one Markdown table cell: a line break would end the row and a bar would end the
// cell, so they become a blank and a slash.
std::string kurz(std::string s, std::size_t n = 400)
{
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == '|')
            c = c == '|' ? '/' : ' ';
    if (s.size() > n)
        s = s.substr(0, n) + " …";
    return s;
}

// The property names of each card (unfolded, group and parameters cut
// off), to tell which of them the contact keeps no field for.
std::vector<std::map<std::string, int>> namenJeKarte(const std::string& text,
                                                    const std::vector<messaging::CardText>& karten)
{
    // One map per card, in the order of karten and also for refused cards, so that the caller can
    // use the same index for both.
    std::vector<std::map<std::string, int>> out;
    for (const auto& k : karten) {
        std::map<std::string, int> namen;
        // begin and end are offsets into text, so it has to be the very string that readVCards was
        // given.
        const std::string t = text.substr(k.begin, k.end - k.begin);
        std::istringstream in(t);
        std::string zeile;
        // Depth of nested cards: 1 is the card itself, and the properties of a card embedded in it
        // (2 and deeper) are not counted as its own.
        int tiefe = 0;
        bool weich = false;  // the line before ended in a quoted-printable soft break
        while (std::getline(in, zeile)) {
            if (!zeile.empty() && zeile.back() == '\r')
                zeile.pop_back();
            // Kept before weich is worked out anew, because this line's own end decides about the
            // next line while the previous end decides about this one.
            const bool warWeich = weich;
            std::string gross = zeile;
            std::transform(gross.begin(), gross.end(), gross.begin(), [](unsigned char c) { return char(std::toupper(c)); });
            // A closing "=" alone proves nothing, since base64 values end in it too:
            // "KEY;ENCODING=B:AAE=" is complete, whereas "NOTE;ENCODING=QUOTED-PRINTABLE:abc="
            // goes on. Continuation lines do not repeat the parameter, so warWeich carries the
            // chain on until a line ends without "=".
            weich = !zeile.empty() && zeile.back() == '=' &&
                    (warWeich || gross.substr(0, gross.find(':')).find("QUOTED-PRINTABLE") != std::string::npos);
            // The rest of a soft-broken value and folded lines, which start with a blank or tab,
            // belong to the property before them; a colon inside them must not pass for a new
            // name.
            if (warWeich || zeile.empty() || zeile[0] == ' ' || zeile[0] == '\t')
                continue;
            // "item1.TEL;TYPE=WORK:123" is cut here to "item1.TEL", and the group prefix goes
            // below, leaving "TEL".
            std::size_t e = zeile.find_first_of(":;");
            if (e == std::string::npos)
                continue;
            std::string name = zeile.substr(0, e);
            if (const std::size_t d = name.find('.'); d != std::string::npos)
                name = name.substr(d + 1);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
            // Without a colon the start is the line's length, which gives an empty value. Upper
            // case lets "begin:vcard" match as well.
            std::string wert = zeile.substr(zeile.find(':') == std::string::npos ? zeile.size() : zeile.find(':') + 1);
            std::transform(wert.begin(), wert.end(), wert.begin(), [](unsigned char c) { return char(std::toupper(c)); });
            if (name == "BEGIN" && wert == "VCARD") {
                ++tiefe;
                continue;
            }
            if (name == "END" && wert == "VCARD") {
                --tiefe;
                continue;
            }
            if (tiefe == 1)
                ++namen[name];
        }
        out.push_back(std::move(namen));
    }
    return out;
}

Zeile kartenDatei(const std::string& pfad, const std::string& anzeige)
{
    const std::string text = lesen(pfad);
    const std::vector<messaging::CardText> karten = messaging::readVCards(text);
    if (karten.empty())
        return {anzeige, "abgelehnt", "kein BEGIN:VCARD"};
    // This list is the check's own and is not asked of the reader: when the contact gains or loses
    // a field, it has to be changed here too, or the losses reported are wrong.
    static const std::set<std::string> genommen = {"VERSION", "UID", "FN", "N", "NICKNAME", "ORG", "ADR", "TEL",
                                                   "EMAIL", "URL", "NOTE", "X-VAT-NUMBER"};
    // Fields of one value: a second line of them is not kept.
    static const std::set<std::string> einzeln = {"FN", "N", "NICKNAME", "ORG", "EMAIL", "URL", "NOTE", "ADR"};
    int gut = 0;
    std::map<std::string, int> abgelehnt;
    std::map<std::string, int> ohneFeld, weitere;
    const auto namen = namenJeKarte(text, karten);
    for (std::size_t i = 0; i < karten.size(); ++i) {
        // A refused card is counted by its reason only; its properties do not add to the losses.
        if (!karten[i].ok) {
            ++abgelehnt[karten[i].reason];
            continue;
        }
        ++gut;
        int tel = 0;
        for (const auto& [n, anzahl] : namen[i]) {
            // Three NOTE lines give "NOTE +2". A name outside genommen is reported as having no
            // field, so its repeats are not listed a second time. TEL is not in einzeln because it
            // has room for three values; four of them give "TEL +1" below.
            if (!genommen.count(n))
                ohneFeld[n] += anzahl;
            else if (einzeln.count(n) && anzahl > 1)
                weitere[n] += anzahl - 1;
            if (n == "TEL")
                tel = anzahl;
        }
        if (tel > 3)
            weitere["TEL"] += tel - 3;  // work, home and fax are kept
    }
    std::string was = std::to_string(karten.size()) + (karten.size() == 1 ? " Karte" : " Karten") + ", " +
                      std::to_string(gut) + " gelesen";
    for (const auto& [grund, n] : abgelehnt)
        was += "; " + std::to_string(n) + "× abgelehnt: " + grund;
    std::string verlust;
    for (const auto& [n, a] : ohneFeld)
        verlust += (verlust.empty() ? "" : ", ") + n;
    if (!verlust.empty())
        was += "; ohne Feld im Kontakt: " + verlust;
    std::string mehr;
    for (const auto& [n, a] : weitere)
        mehr += (mehr.empty() ? "" : ", ") + n + " +" + std::to_string(a);
    if (!mehr.empty())
        was += "; weitere Werte nicht übernommen: " + mehr;
    // No readable card at all means refused, whatever else was noted. Otherwise a single refused
    // card, unknown property or surplus value is enough to lose "ganz".
    const char* ergebnis = gut == 0 ? "abgelehnt" : (abgelehnt.empty() && verlust.empty() && mehr.empty()) ? "ganz"
                                                                                                         : "mit Verlusten";
    return {anzeige, ergebnis, was};
}

Zeile mappe(const std::string& pfad, const std::string& anzeige)
{
    // An error in any sheet refuses the whole workbook; what was counted in the sheets before it
    // is dropped.
    try {
        xls::WorkbookReader reader(pfad);
        std::size_t zellen = 0;     // cells with a value
        std::size_t laengster = 0;  // the longest text, in characters
        std::map<std::string, int> vermerke;
        std::string blaetter;
        for (std::size_t i = 0; i < reader.sheetNames().size(); ++i) {
            std::vector<std::string> log;
            const xls::Sheet s = reader.readSheet(i, &log);
            for (const xls::Cell& c : s.cells())
                if (c.kind != xls::CellKind::Blank) {
                    ++zellen;
                    if (c.kind == xls::CellKind::Text) {
                        std::size_t n = 0;  // characters, not bytes
                        // UTF-8 continuation bytes have the top bits 10 and are skipped: "Öl" has
                        // three bytes and counts as 2.
                        for (const unsigned char b : s.text(c))
                            n += (b & 0xC0) != 0x80;
                        laengster = std::max(laengster, n);
                    }
                }
            for (const std::string& l : log) {
                // "sheet, offset ..., RECORD: what": the what counts.
                const std::size_t p = l.rfind(": ");
                // With the place cut off, equal notes from different sheets and cells fall under
                // one key and are shown once with their number. A line without ": " is its own
                // key.
                ++vermerke[p == std::string::npos ? l : l.substr(p + 2)];
            }
        }
        std::string was = std::to_string(reader.sheetNames().size()) + " Blätter, " + std::to_string(zellen) +
                          " Zellen mit Wert, längster Text " + std::to_string(laengster) + " Zeichen";
        for (const auto& [v, n] : vermerke)
            was += "; " + std::to_string(n) + "× " + v;
        return {anzeige, vermerke.empty() ? "ganz" : "mit Verlusten", was};
    } catch (const base::RuntimeError& e) {
        std::string m = e.description();
        // The context is left out when it is only the path, since the row already names the file.
        if (!e.context().empty() && e.context() != pfad)
            m += " (" + e.context() + ")";
        return {anzeige, "abgelehnt", m};
    }
}

Zeile text(const std::string& pfad, const std::string& anzeige)
{
    // From here on each return has to close f itself.
    std::FILE* f = std::fopen(pfad.c_str(), "rb");
    if (!f)
        return {anzeige, "abgelehnt", "nicht lesbar"};
    exim::TextQuelle q(f);
    std::vector<std::string> kopf, felder;
    Zeile z{anzeige, "ganz", ""};
    const auto k = q.kopfLesen(kopf);
    // Taken after kopfLesen, which reads the first line. A raw tab could not be seen in the table,
    // so it is spelled out.
    const std::string trenner = q.trenner() == '\t' ? "TAB" : std::string(1, q.trenner());
    if (k == exim::TextQuelle::Ergebnis::Ende) {
        std::fclose(f);
        return {anzeige, "abgelehnt", "leer"};
    }
    // '\0' stands for no foreign separator. Otherwise the file is refused with the text of
    // TrennerText, before any record is read.
    if (q.fremderTrenner() != '\0') {
        std::fclose(f);
        return {anzeige, "abgelehnt", exim::TrennerText(anzeige, q.fremderTrenner())};
    }
    int saetze = 0;
    std::vector<std::string> verluste;
    std::map<std::string, int> fremd;
    bool ende = false;
    while (!ende) {
        std::int64_t zeichen = 0;
        const auto e = q.lesen(felder, zeichen);
        if (e == exim::TextQuelle::Ergebnis::Ende)
            break;
        // Each record needs as many fields as the header. The first one that differs ends the
        // reading and is not in saetze, so with four columns a record of three gives "3 statt 4
        // Felder" and the lines after it are not looked at.
        if (e == exim::TextQuelle::Ergebnis::ZuLang || felder.size() != kopf.size()) {
            verluste.push_back("Import endet in Zeile " + std::to_string(q.zeilenNr()) + " (" +
                               std::to_string(felder.size()) + " statt " + std::to_string(kopf.size()) + " Felder)");
            ende = true;
            break;
        }
        ++saetze;
        // Only files read as Windows-1252 are searched. The count goes up once per field with the
        // same finding, not once per character.
        if (q.zeichensatz() == base::Charset::Windows1252)
            for (const std::string& v : felder)
                if (const std::string x = exim::FremdeZeichen(v); !x.empty())
                    ++fremd[x];
    }
    std::fclose(f);
    z.was = exim::ZeichensatzText(q.zeichensatz(), q.mitBOM()) + ", Trenner " + trenner + ", " + std::to_string(kopf.size()) +
            " Spalten, " + std::to_string(saetze) + " Sätze";
    for (const auto& [x, n] : fremd)
        verluste.push_back(std::to_string(n) + "× Zeichen „" + x + "“ im Protokoll genannt");
    for (const std::string& v : verluste)
        z.was += "; " + v;
    // Foreign characters are in verluste too, so a file with all its records read can still be
    // "mit Verlusten".
    if (!verluste.empty())
        z.ergebnis = "mit Verlusten";
    return z;
}

} // namespace

int main(int argc, char** argv)
{
    // Needs exactly one file after the switch; with any other number of arguments "--felder"
    // itself is taken for a path.
    if (argc == 3 && std::string(argv[1]) == "--felder") {
        for (const auto& k : messaging::readVCards(lesen(argv[2]))) {
            if (!k.ok) {
                std::cout << "abgelehnt: " << k.reason << "\n\n";
                continue;
            }
            const messaging::Contact& c = k.contact;
            // Pairs each label with a pointer into c, so no text is copied. The order here is the
            // order printed, and empty fields are left out.
            const std::pair<const char*, const std::string*> felder[] = {
                {"FN", &c.formattedName}, {"Name", &c.familyName},  {"Vorname", &c.givenName}, {"Firma", &c.organization},
                {"Postfach", &c.postOfficeBox}, {"Straße", &c.street}, {"PLZ", &c.postalCode}, {"Ort", &c.locality},
                {"Land", &c.country}, {"Tel. Büro", &c.workPhone}, {"Tel. privat", &c.homePhone}, {"Fax", &c.fax},
                {"E-Mail", &c.email}, {"URL", &c.url}, {"Notiz", &c.note}};
            for (const auto& [name, wert] : felder)
                if (!wert->empty())
                    std::cout << name << ": " << *wert << "\n";
            std::cout << "\n";
        }
        return 0;
    }
    std::vector<std::pair<std::string, std::string>> dateien;  // path, shown name
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path p(argv[i]);
        // Folders are walked with their subfolders and show paths relative to the folder given. A
        // path that does not exist is not a directory, so it goes on as a file and is left to its
        // reader.
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file())
                    dateien.emplace_back(e.path().string(), std::filesystem::relative(e.path(), p).string());
        } else {
            dateien.emplace_back(p.string(), p.filename().string());
        }
    }
    // The order of a directory walk is not defined; sorting by shown name keeps the tables of two
    // runs comparable.
    std::sort(dateien.begin(), dateien.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::cout << "| Datei | Ergebnis | was |\n| --- | --- | --- |\n";
    std::map<std::string, int> summe;
    for (const auto& [pfad, anzeige] : dateien) {
        std::string ext = std::filesystem::path(pfad).extension().string();
        // "LISTE.XLS" has to reach the same reader as "liste.xls". Files with other extensions get
        // neither a row nor a place in the summary.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        Zeile z;
        if (ext == ".vcf")
            z = kartenDatei(pfad, anzeige);
        else if (ext == ".xls")
            z = mappe(pfad, anzeige);
        else if (ext == ".csv" || ext == ".txt")
            z = text(pfad, anzeige);
        else
            continue;  // no reader of this check
        ++summe[z.ergebnis];
        std::cout << "| " << z.datei << " | " << z.ergebnis << " | " << kurz(z.was) << " |\n";
    }
    std::cout << "\n";
    // Two blanks at the end of a line are a line break in Markdown.
    for (const auto& [e, n] : summe)
        std::cout << e << ": " << n << "  \n";
    // Refused files do not change the exit code; only the table tells of them.
    return 0;
}
