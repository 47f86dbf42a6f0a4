// The text file of an import, read record by record: its character set,
// its separator and its fields, for the field-assignment window (the
// header) and the engine (header and rows).
//
// Character set: detected from the file's first 4 MiB by
// base::detectCharset (byte-order mark, UTF-16 by its NUL bytes, valid
// UTF-8, else the single-byte set whose letters read right: Windows-1252,
// Windows-1250, DOS code page 850 or Mac Roman; a tie goes to the ANSI code
// page of the store), or as the user chose it in the import window. A
// byte-order mark is no part of the header.
//
// Separator: TAB when the header holds one outside quotes, else ";" when
// it holds one, else TAB (the header is one caption). A header with a "|"
// or a "," but neither of the two is a file of another separator, which the
// import does not read (fremderTrenner(), kommaGetrennt()).
//
// Fields: a field that begins with a double quote and ends with one right
// before a separator or the record's end is quoted: it may hold the
// separator, line breaks (read as CR LF) and doubled quotes ("" is one
// quote), and its quotes are removed, in the header as in the rows and
// with either separator. A field that only begins with a quote keeps the
// older rule: with ";" a field whose first and last characters are quotes
// loses them, with TAB nothing is removed.
//
// The files this program writes (every line, the header included, ends
// with a TAB) are read exactly as before: one line a record, split at each
// TAB, nothing unquoted, so that such a file reads back byte for byte.
//
// A record longer than 1 MiB (all its lines) stops the reading there.
#pragma once

#include "platform/base/CodePage.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <optional>
#include <vector>

namespace exim {

class TextQuelle {
public:
    // Reads from f (opened for binary reading, at its start; not closed)
    // in the character set gewaehlt, or the one detected here.
    explicit TextQuelle(std::FILE* f, std::optional<base::Charset> gewaehlt = std::nullopt);
    TextQuelle(const TextQuelle&) = delete;
    TextQuelle& operator=(const TextQuelle&) = delete;

    enum class Ergebnis { Satz, Ende, ZuLang };

    // The header: its captions (quotes removed) in UTF-8. Decides the
    // separator. Ende for an empty file.
    Ergebnis kopfLesen(std::vector<std::string>& felder);
    // The next record's fields in UTF-8. zeichen: the characters the
    // record took in the file (line ends not counted).
    Ergebnis lesen(std::vector<std::string>& felder, std::int64_t& zeichen);

    base::Charset zeichensatz() const { return zs_; }
    // The file begins with the byte-order mark of its set.
    bool mitBOM() const { return bom_; }
    char trenner() const { return sep_; }
    // The header has a "|" (or else a ",") but no TAB and no ";" outside
    // quotes: that character; else '\0'.
    char fremderTrenner() const { return fremd_; }
    // The header has a "," but no TAB, ";" or "|" outside quotes.
    bool kommaGetrennt() const { return fremd_ == ','; }
    // The line number (from 1) at which the last record read began.
    std::int32_t zeilenNr() const { return zeilenNr_; }

private:
    struct Zeile {
        std::string text;
        bool ende = false;   // the line had a line end
        bool zuLang = false;
    };
    bool physisch(Zeile& z);
    std::size_t fuellen();
    bool naechsteZeile(Zeile& z);
    Ergebnis satz(std::vector<std::string>& felder, std::int64_t* zeichen);
    std::string text(const std::string& roh) const;

    std::FILE* f_;
    char buf_[65536];
    std::size_t pos_ = 0, len_ = 0;
    int halbesByte_ = -1;        // UTF-16: the first byte of a unit read last
    char32_t hoheHaelfte_ = 0;   // UTF-16: a pair's first half read last
    std::vector<Zeile> zurueck_;  // lines read ahead and given back (last first)
    base::Charset zs_ = base::Charset::Windows1252;
    bool bom_ = false;
    char sep_ = '\t';
    char fremd_ = '\0';
    bool eigeneForm_ = false;  // written by this program
    std::int32_t zeile_ = 0;     // physical lines taken
    std::int32_t zeilenNr_ = 0;
};

// The character set a text file is detected in (its first 4 MiB; the file
// is left at its start). A tie among the single-byte sets goes to the ANSI
// code page of the store.
base::CharsetGuess ZeichensatzErkennen(std::FILE* f);

// The name of a character set as the import window offers it.
std::string ZeichensatzName(base::Charset zs);
// The seven sets in the order the import window offers them.
const std::vector<base::Charset>& Zeichensaetze();

// The protocol's line naming the character set a text import used.
std::string ZeichensatzText(base::Charset zs, bool bom);

// The first line of an import text file as the field-assignment window
// takes it: its captions, quotes removed, each followed by TAB. Empty for
// a missing or empty file. komma: the file is comma-separated; fremd: the
// separator of another kind ("|", ",") or '\0'.
// zs: the character set to read it in; none: the one detected.
std::string TextKopfzeile(const std::string& datei, bool* komma = nullptr, char* fremd = nullptr,
                          std::optional<base::Charset> zs = std::nullopt);

// The first n records after the header, read in zs, for the import
// window's preview.
std::vector<std::vector<std::string>> TextVorschau(const std::string& datei, base::Charset zs, std::size_t n);

// The values of the file read in zs that the ANSI code page of the store
// cannot keep, one line each with its row, its column's caption and the
// form it will be stored in, for the user to see before anything is
// stored. Reading stops where the import would stop (a record too long or
// of another field count). Columns whose caption is empty or among ohne
// (those no field takes) are not stored and not named.
std::vector<std::string> AblageVorschau(const std::string& datei, base::Charset zs,
                                        const std::vector<std::string>& ohne = {});

// The message for a file separated by trenner: what it is separated by,
// which separators the import takes, and what to do.
std::string TrennerText(const std::string& datei, char trenner);

// The characters of a text read in Windows-1252 that make no sense there
// and are letters of Windows-1250 (central European) at the same byte: £ ³
// ¥ ¹ ¼ ¾ ª º ¯ ¿ Œ œ Ÿ where they stand in a word (a letter on each side,
// at a word's start before a small letter, at its end after a small letter
// but for the superscripts ³ ¹), so "m³", "Nº" and "5 £" pass; and the bytes
// 1252 leaves undefined, named "[Byte 8D]". Each found once, in order;
// empty when none.
std::string FremdeZeichen(const std::string& utf8);

} // namespace exim
