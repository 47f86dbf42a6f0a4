// The import text file: character set, separator, quoted fields.
#include "exim/TextQuelle.h"

#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace exim {

namespace {

// Turns a text file into records of UTF-8 fields, and builds the header line, the preview and the
// storage notes of an import on them. Data runs from fuellen(), which fills the byte buffer,
// through physisch(), which cuts lines, and naechsteZeile(), which hands out given-back lines
// first, to satz(), which splits a record. kopfLesen() has to come before lesen(), because it
// fixes the separator and the form of file that satz() works by. The header and preview functions
// open the file by name and close it again around a TextQuelle, which does not close it.
// FremdeZeichen() stands apart and works on a text alone.
constexpr std::size_t MaxSatz = 1u << 20;  // longest record read

// Where the characters of the header outside quotes give the separator.
struct TrennerFund {
    bool tab = false, semikolon = false, komma = false, strich = false;
};
// A doubled quote switches inQuote twice and so changes nothing. In "a;b" with its quotes,
// followed by TAB and c, only the TAB counts. The flags are merely gathered here; kopfLesen()
// decides which one wins.
TrennerFund trennerSuchen(const std::string& kopf)
{
    TrennerFund t;
    bool inQuote = false;
    for (char c : kopf) {
        if (c == '"')
            inQuote = !inQuote;
        else if (!inQuote)
            t.tab |= c == '\t', t.semikolon |= c == ';', t.komma |= c == ',', t.strich |= c == '|';
    }
    return t;
}

// The older rule: with ";" a field whose first and last characters are
// quotes loses them.
std::string entquoten(const std::string& f)
{
    // The length test keeps a field of one lone quote whole: its first and last character are the
    // same byte, and size() - 2 would wrap around.
    if (f.size() >= 2 && f.front() == '"' && f.back() == '"')
        return f.substr(1, f.size() - 2);
    return f;
}

} // namespace

TextQuelle::TextQuelle(std::FILE* f, std::optional<base::Charset> gewaehlt) : f_(f)
{
    // Detection runs even when a set was chosen, because only its result tells whether the file
    // has a mark. It leaves the file at its start, which the skipping below relies on.
    const base::CharsetGuess g = ZeichensatzErkennen(f_);
    zs_ = gewaehlt ? *gewaehlt : g.charset;
    // A mark of the set read is skipped; one of another set is text.
    bom_ = g.bom && g.charset == zs_;
    if (bom_) {
        // The mark takes 3 bytes in UTF-8 and 2 in UTF-16. Left in place, it would become part of
        // the first caption.
        char mark[3];
        (void)std::fread(mark, 1, zs_ == base::Charset::Utf8 ? 3 : 2, f_);
    }
}

base::CharsetGuess ZeichensatzErkennen(std::FILE* f)
{
    constexpr std::size_t Probe = 4u << 20;
    std::string s(Probe, '\0');
    s.resize(std::fread(s.data(), 1, Probe, f));
    // Only a probe that comes back short proves that the end was reached, so a file of exactly 4
    // MiB counts as cut off.
    const bool ganz = s.size() < Probe;
    // The constructor goes on to read the mark and the records from this same handle.
    std::rewind(f);
    const base::Charset vorzug =
        base::ansiCodePage() == base::CodePage::Windows1250 ? base::Charset::Windows1250 : base::Charset::Windows1252;
    return base::detectCharset(s, ganz, vorzug);
}

// The next bytes of the file into buf_, UTF-16 read into UTF-8; 0 at the
// end.
std::size_t TextQuelle::fuellen()
{
    const bool le = zs_ == base::Charset::Utf16LE;
    // The line scanner looks for single bytes such as LF, so UTF-16 has to become UTF-8 first.
    // UTF-8 and single-byte files pass through unchanged and are decoded field by field in text().
    if (!le && zs_ != base::Charset::Utf16BE)
        return std::fread(buf_, 1, sizeof buf_, f_);
    std::size_t n = 0;
    auto schreiben = [&](char32_t c) {
        if (c < 0x80) {
            buf_[n++] = static_cast<char>(c);
        } else if (c < 0x800) {
            // For U+00E4 the two bytes are 0xC0 | 3 = 0xC3 and 0x80 | 0x24 = 0xA4.
            buf_[n++] = static_cast<char>(0xC0 | (c >> 6));
            buf_[n++] = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            buf_[n++] = static_cast<char>(0xE0 | (c >> 12));
            buf_[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            buf_[n++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            buf_[n++] = static_cast<char>(0xF0 | (c >> 18));
            buf_[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            buf_[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            buf_[n++] = static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    // A unit gives at most 3 bytes (a pair 4 for two): a third of the
    // buffer in units always fits.
    unsigned char roh[sizeof buf_ / 3 / 2 * 2];
    // A read may bring a single byte or just the first half of a pair, and so write nothing.
    // Returning 0 then would look like the end of the file to physisch(), hence another round.
    while (n == 0) {
        std::size_t m = 0;
        // A byte carried over goes in front, so that the units keep their alignment across reads.
        if (halbesByte_ >= 0)
            roh[m++] = static_cast<unsigned char>(halbesByte_);
        halbesByte_ = -1;
        const std::size_t gelesen = std::fread(roh + m, 1, sizeof roh - m, f_);
        m += gelesen;
        if (gelesen == 0) {
            // The end: a unit or a pair cut off is a character that is not there.
            if (m == 1 || hoheHaelfte_) {
                // halbesByte_ was cleared above, so with this state gone as well the next call
                // returns 0. A cut pair followed by an odd byte still gives a single U+FFFD.
                hoheHaelfte_ = 0;
                schreiben(0xFFFD);
            }
            return n;
        }
        std::size_t i = 0;
        for (; i + 1 < m; i += 2) {
            const char32_t u = le ? char32_t(roh[i] | (roh[i + 1] << 8)) : char32_t((roh[i] << 8) | roh[i + 1]);
            if (hoheHaelfte_) {
                const char32_t hoch = hoheHaelfte_;
                hoheHaelfte_ = 0;
                if (u >= 0xDC00 && u <= 0xDFFF) {
                    // The halves 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    schreiben(0x10000 + ((hoch - 0xD800) << 10) + (u - 0xDC00));
                    continue;
                }
                // The first half has no partner and becomes U+FFFD. The unit just read is still
                // handled below, as a character of its own or as the start of a new pair.
                schreiben(0xFFFD);
            }
            if (u >= 0xD800 && u <= 0xDBFF)
                hoheHaelfte_ = u;
            else
                schreiben(u >= 0xDC00 && u <= 0xDFFF ? char32_t(0xFFFD) : u);
        }
        if (i < m)
            halbesByte_ = roh[i];
    }
    return n;
}

// Decoding waits until a field is cut out, so separators and quotes are searched for in undecoded
// bytes. This works because they are plain ASCII bytes in UTF-8 and in the single-byte sets
// offered, and no UTF-8 sequence of several bytes contains one.
std::string TextQuelle::text(const std::string& roh) const
{
    return base::fromCharset(roh, zs_);
}

// One line of the file up to CR LF, LF or CR; false at the end.
bool TextQuelle::physisch(Zeile& z)
{
    z = Zeile{};
    bool etwas = false;
    for (;;) {
        if (pos_ == len_) {
            len_ = fuellen();
            pos_ = 0;
            // Bytes already gathered still make a last line, with ende left false. So "a", LF, "b"
            // gives two lines, while a file that closes with a line end gives no empty line after
            // it.
            if (len_ == 0)
                return etwas;
        }
        etwas = true;
        const char* start = buf_ + pos_;
        std::size_t n = 0;
        while (pos_ + n < len_ && start[n] != '\n' && start[n] != '\r')
            ++n;
        if (z.text.size() + n > MaxSatz) {
            // pos_ stays where it is and the rest of the line is unread, so a further call would
            // start in its middle. Readers have to stop once they get ZuLang.
            z.zuLang = true;
            return true;
        }
        z.text.append(start, n);
        pos_ += n;
        if (pos_ == len_)
            continue;
        const char c = buf_[pos_++];
        z.ende = true;
        if (c == '\r') {
            // A CR may be the last byte of the buffer with its LF in the next one. Without this
            // refill the LF would be taken as an extra empty line.
            if (pos_ == len_) {
                len_ = fuellen();
                pos_ = 0;
            }
            if (pos_ < len_ && buf_[pos_] == '\n')
                ++pos_;
        }
        return true;
    }
}

bool TextQuelle::naechsteZeile(Zeile& z)
{
    // The back of zurueck_ is the next line due. Whoever gives a line back must also lower zeile_
    // by one, because the line is counted again here.
    if (!zurueck_.empty()) {
        z = std::move(zurueck_.back());
        zurueck_.pop_back();
    } else if (!physisch(z)) {
        return false;
    }
    ++zeile_;
    return true;
}

TextQuelle::Ergebnis TextQuelle::kopfLesen(std::vector<std::string>& felder)
{
    Zeile z;
    if (!naechsteZeile(z))
        return Ergebnis::Ende;
    // The first line is only looked at: satz() takes it again, since a quoted caption may run on
    // over further lines. It is copied, not moved, because the tests below still read z.
    zurueck_.push_back(z);
    --zeile_;
    if (z.zuLang) {
        // satz() does not run in this case, so the line number is set by hand.
        zeilenNr_ = 1;
        return Ergebnis::ZuLang;
    }
    eigeneForm_ = !z.text.empty() && z.text.back() == '\t';
    if (eigeneForm_) {
        sep_ = '\t';
    } else {
        const TrennerFund t = trennerSuchen(z.text);
        // A header whose quotes do not pair up falls back to the older
        // rule: any TAB, else any ";".
        const TrennerFund roh{z.text.find('\t') != std::string::npos, z.text.find(';') != std::string::npos, false};
        // In the header Na"me;Ort the quote never closes, so t finds nothing; roh does see the ";"
        // and it becomes the separator.
        sep_ = t.tab ? '\t' : t.semikolon ? ';' : roh.tab ? '\t' : roh.semikolon ? ';' : '\t';
        // Neither TAB nor ";": a "|" or "," outside quotes names the
        // separator the file was written with ("|" first: a caption may
        // hold a comma).
        const bool keiner = !t.tab && !t.semikolon && !roh.tab && !roh.semikolon;
        // sep_ is TAB in such a file, so its header comes back as one caption and fremd_ tells the
        // caller why.
        fremd_ = !keiner ? '\0' : t.strich ? '|' : t.komma ? ',' : '\0';
    }
    return satz(felder, nullptr);
}

TextQuelle::Ergebnis TextQuelle::lesen(std::vector<std::string>& felder, std::int64_t& zeichen)
{
    return satz(felder, &zeichen);
}

TextQuelle::Ergebnis TextQuelle::satz(std::vector<std::string>& felder, std::int64_t* zeichen)
{
    felder.clear();
    Zeile z;
    if (!naechsteZeile(z))
        return Ergebnis::Ende;
    // Taken before a quoted field pulls in more lines, so that it names the line on which the
    // record begins.
    zeilenNr_ = zeile_;
    if (z.zuLang)
        return Ergebnis::ZuLang;
    std::string rec = std::move(z.text);
    bool hatEnde = z.ende;
    // The count covers the whole record, its quotes and separators included.
    std::int64_t n = 0;
    auto zaehlen = [&](const std::string& s) {
        // Characters, not bytes: UTF-8 continuation bytes do not count.
        for (unsigned char c : s)
            n += base::isSingleByte(zs_) || (c & 0xC0) != 0x80;
    };
    zaehlen(rec);
    if (eigeneForm_) {
        // Each TAB opens another field, so a line with two TABs gives three fields, the last one
        // empty when the line ends with a TAB.
        std::size_t a = 0;
        for (;;) {
            const std::size_t b = rec.find('\t', a);
            felder.push_back(text(rec.substr(a, b == std::string::npos ? std::string::npos : b - a)));
            if (b == std::string::npos)
                break;
            a = b + 1;
        }
        if (zeichen)
            *zeichen = n;
        return Ergebnis::Satz;
    }
    // At the top of each round i stands at the start of a field. An empty line still goes through
    // once and gives one empty field.
    std::size_t i = 0;
    for (;;) {
        bool genommen = false;
        if (i < rec.size() && rec[i] == '"') {
            // A quoted field: up to a quote that stands before the
            // separator or the record's end, lines joined while it is open.
            const std::size_t vorher = rec.size();
            // Joining lines changes both rec and hatEnde, so both need their old state for the
            // case that the field turns out not to be quoted.
            const bool endeVorher = hatEnde;
            std::vector<Zeile> geholt;
            std::string wert;
            std::size_t j = i + 1;
            for (;;) {
                const std::size_t q = rec.find('"', j);
                if (q == std::string::npos) {
                    Zeile weiter;
                    // With no further line to join, or a record already too long, the opening
                    // quote finds no partner and the field is read as an unquoted one below.
                    if (!hatEnde || rec.size() > MaxSatz || !naechsteZeile(weiter))
                        break;
                    // The 2 stands for the CR LF between the lines. The line is put into geholt
                    // before the loop ends, so that it is given back and not lost.
                    if (weiter.zuLang || rec.size() + weiter.text.size() + 2 > MaxSatz) {
                        geholt.push_back(std::move(weiter));
                        break;
                    }
                    wert.append(rec, j, std::string::npos);
                    wert += "\r\n";
                    // Worked out before rec grows: with rec holding a quote and a (size 2), j
                    // becomes 4, the first character of the joined line behind CR LF.
                    j = rec.size() + 2;
                    rec += "\r\n" + weiter.text;
                    hatEnde = weiter.ende;
                    geholt.push_back(std::move(weiter));
                    continue;
                }
                if (q + 1 < rec.size() && rec[q + 1] == '"') {
                    // Takes the text up to and including the first quote of the two and skips the
                    // second. For "a""b" this appends a" and sets j to 4, and the last quote then
                    // adds b, giving a"b.
                    wert.append(rec, j, q + 1 - j);
                    j = q + 2;
                    continue;
                }
                // Only a quote right before a separator or the end closes the field. In "a"b the
                // second quote is followed by b, so the loop ends with genommen false and the
                // field keeps its quotes.
                if (q + 1 == rec.size() || rec[q + 1] == sep_) {
                    wert.append(rec, j, q - j);
                    felder.push_back(text(wert));
                    i = q + 1;
                    genommen = true;
                }
                break;
            }
            // Joined lines are counted only once the field is accepted. Given back, they are
            // counted with the records they then belong to.
            if (genommen) {
                for (std::size_t k = 0; k < geholt.size(); ++k)
                    zaehlen(geholt[k].text);
            } else {
                // Only begins with a quote: the lines looked at stay for
                // the records after this one.
                rec.resize(vorher);
                // Walked from last to first, so that the line read first ends up at the back of
                // zurueck_ and comes out first again.
                for (auto it = geholt.rbegin(); it != geholt.rend(); ++it) {
                    zurueck_.push_back(std::move(*it));
                    --zeile_;
                }
                hatEnde = endeVorher;
            }
        }
        if (!genommen) {
            // After a failed quoted reading i still stands at the opening quote, which therefore
            // stays in the text unless entquoten() removes it.
            const std::size_t b = rec.find(sep_, i);
            std::string f = rec.substr(i, b == std::string::npos ? std::string::npos : b - i);
            if (sep_ == ';')
                f = entquoten(f);
            felder.push_back(text(f));
            i = b == std::string::npos ? rec.size() : b;
        }
        if (i >= rec.size())
            break;
        ++i;  // the separator
        if (i == rec.size()) {
            felder.emplace_back();  // a trailing separator: an empty last field
            break;
        }
    }
    if (zeichen)
        *zeichen = n;
    return Ergebnis::Satz;
}

const std::vector<base::Charset>& Zeichensaetze()
{
    using base::Charset;
    static const std::vector<Charset> alle = {Charset::Utf8,        Charset::Utf16LE, Charset::Utf16BE,
                                              Charset::Windows1252, Charset::Windows1250, Charset::Dos850,
                                              Charset::MacRoman};
    return alle;
}

std::string ZeichensatzName(base::Charset zs)
{
    switch (zs) {
    case base::Charset::Utf8: return "UTF-8";
    case base::Charset::Utf16LE: return "UTF-16 (Little Endian)";
    case base::Charset::Utf16BE: return "UTF-16 (Big Endian)";
    case base::Charset::Windows1252: return "Windows-1252 (westeuropäisch)";
    case base::Charset::Windows1250: return "Windows-1250 (mitteleuropäisch)";
    case base::Charset::Dos850: return "DOS (Codepage 850)";
    case base::Charset::MacRoman: return "Mac Roman";
    }
    return {};
}

std::string ZeichensatzText(base::Charset zs, bool bom)
{
    switch (zs) {
    case base::Charset::Windows1252:
        return "Zeichensatz der Datei: ANSI (Windows-1252)";
    case base::Charset::Utf8:
        return bom ? "Zeichensatz der Datei: UTF-8 (mit Byte-Order-Mark)" : "Zeichensatz der Datei: UTF-8";
    case base::Charset::Utf16LE:
    case base::Charset::Utf16BE:
        return std::string("Zeichensatz der Datei: UTF-16") + (bom ? " (mit Byte-Order-Mark)" : " (ohne Byte-Order-Mark)");
    default:
        return "Zeichensatz der Datei: " + ZeichensatzName(zs);
    }
}

std::string TrennerText(const std::string& datei, char trenner)
{
    return "Die Datei ´" + datei + "´ ist durch „" + std::string(1, trenner) +
           "“ getrennt. Der Import erwartet den Tabulator oder den Strichpunkt (;) als Trennzeichen. Speichern Sie "
           "die Datei mit Tabulator oder Strichpunkt als Feldtrenner.";
}

std::string TextKopfzeile(const std::string& datei, bool* komma, char* fremd, std::optional<base::Charset> zs)
{
    // Both results are set before the file is opened, so the caller finds defined values even when
    // it is missing.
    if (komma)
        *komma = false;
    if (fremd)
        *fremd = '\0';
    std::FILE* f = std::fopen(datei.c_str(), "rb");
    if (!f)
        return {};
    std::vector<std::string> felder;
    std::string kopf;
    {
        TextQuelle q(f, zs);
        // A first record longer than 1 MiB gives no captions.
        if (q.kopfLesen(felder) == TextQuelle::Ergebnis::Satz) {
            // The TAB stands between captions. A header Name, TAB, Ort, TAB has an empty third
            // field, so the joined line ends with a TAB again.
            for (std::size_t i = 0; i < felder.size(); ++i)
                kopf += (i ? "\t" : "") + felder[i];
            // One caption keeps a TAB, so that a ";" in it does not split it.
            if (felder.size() == 1 && !felder[0].empty())
                kopf += '\t';
        }
        if (komma)
            *komma = q.kommaGetrennt();
        if (fremd)
            *fremd = q.fremderTrenner();
    }
    std::fclose(f);
    return kopf;
}

std::vector<std::vector<std::string>> TextVorschau(const std::string& datei, base::Charset zs, std::size_t n)
{
    std::vector<std::vector<std::string>> zeilen;
    std::FILE* f = std::fopen(datei.c_str(), "rb");
    if (!f)
        return zeilen;
    {
        TextQuelle q(f, zs);
        std::vector<std::string> felder;
        std::int64_t zeichen = 0;
        // The header has to be read first, as it sets the separator. The end of the file or a
        // record too long ends the preview early with the rows gathered so far.
        if (q.kopfLesen(felder) == TextQuelle::Ergebnis::Satz)
            while (zeilen.size() < n && q.lesen(felder, zeichen) == TextQuelle::Ergebnis::Satz)
                zeilen.push_back(felder);
    }
    std::fclose(f);
    return zeilen;
}

std::vector<std::string> AblageVorschau(const std::string& datei, base::Charset zs,
                                        const std::vector<std::string>& ohne)
{
    std::vector<std::string> out;
    std::FILE* f = std::fopen(datei.c_str(), "rb");
    if (!f)
        return out;
    {
        TextQuelle q(f, zs);
        std::vector<std::string> kopf, felder;
        std::int64_t zeichen = 0;
        // A blank line is a record of one empty field, so it ends the reading in a file of two or
        // more columns.
        if (q.kopfLesen(kopf) == TextQuelle::Ergebnis::Satz)
            while (q.lesen(felder, zeichen) == TextQuelle::Ergebnis::Satz && felder.size() == kopf.size())
                for (std::size_t i = 0; i < felder.size(); ++i) {
                    const std::string spalte = base::Trim(kopf[i]);
                    if (spalte.empty() || std::find(ohne.begin(), ohne.end(), spalte) != ohne.end())
                        continue;
                    const std::string v = base::Trim(felder[i]);
                    // A value survives storage only if the way into the ANSI code page and back
                    // gives the same text. What comes back is also the form shown to the user.
                    const std::string gespeichert = base::fromAnsi(base::toAnsi(v));
                    if (gespeichert == v)
                        continue;
                    out.push_back("Zeile " + std::to_string(q.zeilenNr()) + ", " + spalte + ": ´" + v +
                                  "´ wird gespeichert als ´" + gespeichert + "´ (Zeichen, die der Zeichensatz Windows-" +
                                  std::to_string(static_cast<int>(base::ansiCodePage())) + " nicht kennt)");
                }
    }
    std::fclose(f);
    return out;
}

namespace {

// The code points of a UTF-8 text (a malformed byte as U+FFFD), with the
// byte offset of each.
std::vector<std::pair<char32_t, std::size_t>> zeichenVon(const std::string& s)
{
    std::vector<std::pair<char32_t, std::size_t>> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text gives U+FFFD for its first byte, and the loop
        // goes on with the next byte instead of reading past the end.
        if (i + n > s.size())
            n = 1;
        // The mask keeps the payload of the first byte: for 0xC3 0xA4, n is 2, 0xC3 & 0x1F is 3,
        // and (3 << 6) | 0x24 gives 0xE4.
        char32_t u = n == 1 ? (c < 0x80 ? c : 0xFFFD) : char32_t(c & (0x7F >> n));
        for (std::size_t k = 1; k < n; ++k)
            u = (u << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.emplace_back(u, i);
        i += n;
    }
    return out;
}

// Characters that 1252 gives for a letter of 1250 at the same byte.
bool fremd1250(char32_t u)
{
    switch (u) {
    case 0x00A3: case 0x00B3: case 0x00A5: case 0x00B9: case 0x00BC: case 0x00BE: case 0x00AA: case 0x00BA:
    case 0x00AF: case 0x00BF: case 0x0152: case 0x0153: case 0x0178:
        return true;
    default:
        return false;
    }
}

// The bytes 1252 leaves undefined, read as the C1 controls of their value.
bool undefiniert1252(char32_t u)
{
    return u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D;
}

bool buchstabe(char32_t u)
{
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return true;
    if (u >= 0xC0 && u <= 0x24F)
        return u != 0xD7 && u != 0xF7;
    // These count as letters too, so that two of them side by side support each other. The Polish
    // "książka" read in 1252 is "ksi¹¿ka", where ¹ needs ¿ as its right neighbour and ¿ needs ¹ as
    // its left.
    return fremd1250(u);
}

bool klein(char32_t u)
{
    return (u >= 'a' && u <= 'z') || (u >= 0xDF && u <= 0xFF && u != 0xF7);
}

} // namespace

std::string FremdeZeichen(const std::string& utf8)
{
    // For "¿ó³w", the Polish "żółw" read in 1252, ¿ counts because it starts the word before a
    // small letter and ³ because it has a letter on each side. The result is "¿³".
    const auto z = zeichenVon(utf8);
    std::string out;
    for (std::size_t i = 0; i < z.size(); ++i) {
        const char32_t u = z[i].first;
        bool fremd = undefiniert1252(u);
        if (!fremd && fremd1250(u)) {
            const bool vorne = i > 0 && buchstabe(z[i - 1].first);
            const bool hinten = i + 1 < z.size() && buchstabe(z[i + 1].first);
            // Inside a word; at its start before a small letter; at its end
            // after a small letter, but for the superscripts of "m³".
            fremd = (vorne && hinten) || (!vorne && i + 1 < z.size() && klein(z[i + 1].first)) ||
                    (vorne && !hinten && klein(z[i - 1].first) && u != 0x00B3 && u != 0x00B9);
        }
        if (!fremd)
            continue;
        const std::size_t bis = i + 1 < z.size() ? z[i + 1].second : utf8.size();
        // An undefined byte shows no character: it is named by its value.
        static const char* const ziffern = "0123456789ABCDEF";
        const std::string zeichen = undefiniert1252(u) ? std::string("[Byte ") + ziffern[u >> 4] + ziffern[u & 15] + "]"
                                                       : utf8.substr(z[i].second, bis - z[i].second);
        if (out.find(zeichen) == std::string::npos)
            out += zeichen;
    }
    return out;
}

} // namespace exim
