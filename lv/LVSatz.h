// The position record of a bill of quantities (LVSatz, 384 bytes of the
// .PLV file) with typed access to its fields, and the header fields of the
// file that this library reads and writes.
//
// The .PLV file: record n occupies bytes (n - 1) x 384 to n x 384 - 1.
// Record 1 is the engine's header (its last record number counts the last
// position record), records 2 to 40 the header block, records 41 onward one
// LVSatz each. Integers little-endian two's complement, reals IEEE doubles,
// texts single-byte ANSI, left-aligned, blank-padded, no terminator.
//
// LVSatz, offset / width / type / field:
//     0   2  text  PosArt        kind: "HG" "OG" "LG" "UG" "U1" "U2" headings,
//                                "GP" base position, "--" marker line, else
//                                an ordinary position
//     2   4  i32   -             kept as stored
//     6  14  text  OZ            position number, the sort and search key
//    20  43  text  Kurztext      short text (continued in chain "K")
//    63   1  text  PosTyp        blank, "W" or "E"
//    64   2  text  -             kept
//    66   1  text  -             kept
//    67   4  text  Einheit       unit of quantity
//    71  12  text  -             kept (71/2, 73/2, 75/2, 77/6)
//    83   7  text  LBNr          number in the standard book of position texts
//    90   6  text  Baukostenschluessel
//    96   4  -     -             kept (96/1 text, 97/2 i16, 99/1 text)
//   100   8  bits  PosFlags      64 flag bits (addon::GetBit numbering)
//   108   1  text  -             kept
//   109   8  f64   Menge
//   117   8  f64   Umlage1
//   125   8  f64   Umlage2
//   133  32  f64   MengenAnteil1..4 (8 each)
//   165  32  f64   EPAnteil1..4 (8 each); their sum is the unit price
//   197  16  f64   -             kept (197, 205)
//   213   4  text  -             kept
//   217   4  i32   KurztextFolgePtr   chain "K"
//   221   4  i32   ZusatztextPtr1     chain " "
//   225   4  i32   LangtextPtr        chain "L"
//   229   4  i32   ZweitsprachePtr    chain "Z"
//   233   4  i32   ZusatztextPtr2     chain " "
//   237   4  i32   ZusatztextPtr3     chain " "
//   241   4  i32   ETextPtr           chain "E"
//   245   4  i32   ZusatztextPtr4     chain " "
//   249   4  i32   -             kept
//   253   4  i32   LueckenwertePtr    chain "Ü" (the gap values)
//   257   4  i32   NotizPtr           chain "N"
//   261  24  i32   -             kept (6 x i32)
//   285   4  i32   UmlageSatzNr       record in the project's .PK7, <= 1 none
//   289   4  i32   DiagrammSatzNr
//   293  32  i32   -             kept (8 x i32)
//   325   4  i32   BDPtr              above 1: further data ("X" in grids)
//   329  24  i32   -             kept (6 x i32)
//   353   1  text  Markierung
//   354   2  i16   Zusatzauftrag
//   356   4  i32   -             kept
//   360  24  -     -             kept; zero bytes in a new record
//
// A chain start of 0 or 1 means no chain. Bytes that no accessor names are
// never touched: a record read, changed and written back keeps them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lv {

inline constexpr int16_t LVSatzLaenge = 384;
inline constexpr int32_t LVErsterSatz = 41;       // first position record
inline constexpr int32_t LVHoechsterSatz = 100041;  // the index's last entry

// The .PLT: chains of a position carry its OZ (14 characters) as owner key
// and 103 data characters per block; chains of the header none and 117.
inline constexpr int16_t PosTextLaenge = 103;
inline constexpr int16_t KopfTextLaenge = 117;

// PosFlags bits (addon::GetBit / addon::SetBit over the 8 bytes at 100).
inline constexpr int32_t PosFlagNichtSummiert = 12;   // PosTyp "W" or "E"
inline constexpr int32_t PosFlagJaNein = 16;          // the yes/no field
inline constexpr int32_t PosFlagStatusA = 22;         // position status,
inline constexpr int32_t PosFlagStatusB = 23;         //   two bits
inline constexpr int32_t PosFlagOhnePreise = 33;      // prices suppressed

// A header field of the .PLV: record, byte offset in it, width.
struct LVKopfFeld {
    int32_t satz;
    int32_t offset;
    int16_t breite;
};
inline constexpr LVKopfFeld KopfAdrAltA{2, 259, 4};    // address block "A", old layout
inline constexpr LVKopfFeld KopfAdrAltR{2, 263, 4};
inline constexpr LVKopfFeld KopfAdrAltB{2, 267, 4};
inline constexpr LVKopfFeld KopfSortiert{2, 287, 2};   // -1: records in OZ order
inline constexpr LVKopfFeld KopfProjektInfo{2, 341, 4};  // chain "i"
inline constexpr LVKopfFeld KopfArbeitscodes{4, 148, 4};  // chain "B" in the .PK7
inline constexpr LVKopfFeld KopfAdrNeuA{4, 310, 4};    // address block "A", new layout
inline constexpr LVKopfFeld KopfAdrNeuR{4, 314, 4};
inline constexpr LVKopfFeld KopfAdrNeuB{4, 318, 4};

class LVSatz {
public:
    // A new record: the defaults of GLTyp's InitLVSatz.
    LVSatz();
    // The record from its stored bytes; not 384 bytes raises error 5.
    explicit LVSatz(std::string bytes);

    const std::string& bytes() const { return b_; }

    // Texts come back as stored (UTF-8, trailing blanks kept); a written
    // text is converted to ANSI and cut or blank-padded to the field.
    std::string PosArt() const;
    void setPosArt(std::string_view v);
    std::string OZ() const;
    void setOZ(std::string_view v);
    std::string Kurztext() const;
    void setKurztext(std::string_view v);
    std::string PosTyp() const;
    void setPosTyp(std::string_view v);
    std::string Einheit() const;
    void setEinheit(std::string_view v);
    std::string LBNr() const;
    void setLBNr(std::string_view v);
    std::string Baukostenschluessel() const;
    void setBaukostenschluessel(std::string_view v);
    std::string Markierung() const;
    void setMarkierung(std::string_view v);

    // The 8 flag bytes as stored, and single bits of them.
    std::string PosFlags() const;
    void setPosFlags(std::string_view bytes8);  // not 8 bytes: error 5
    bool flag(int32_t bit) const;
    void setFlag(int32_t bit, bool on);

    double Menge() const;
    void setMenge(double v);
    double Umlage(int k) const;  // k 1 or 2, else error 9
    void setUmlage(int k, double v);
    double MengenAnteil(int k) const;  // k 1..4, else error 9
    void setMengenAnteil(int k, double v);
    double EPAnteil(int k) const;  // k 1..4, else error 9
    void setEPAnteil(int k, double v);

    int32_t KurztextFolgePtr() const;
    void setKurztextFolgePtr(int32_t v);
    int32_t ZusatztextPtr(int k) const;  // k 1..4, else error 9
    void setZusatztextPtr(int k, int32_t v);
    int32_t LangtextPtr() const;
    void setLangtextPtr(int32_t v);
    int32_t ZweitsprachePtr() const;
    void setZweitsprachePtr(int32_t v);
    int32_t ETextPtr() const;
    void setETextPtr(int32_t v);
    int32_t LueckenwertePtr() const;
    void setLueckenwertePtr(int32_t v);
    int32_t NotizPtr() const;
    void setNotizPtr(int32_t v);
    int32_t UmlageSatzNr() const;
    void setUmlageSatzNr(int32_t v);
    int32_t DiagrammSatzNr() const;
    void setDiagrammSatzNr(int32_t v);
    int32_t BDPtr() const;
    void setBDPtr(int32_t v);
    int16_t Zusatzauftrag() const;
    void setZusatzauftrag(int16_t v);

private:
    std::string b_;
};

// Record n (41 or above) of the .PLV behind channel; a record beyond the
// header's last record number, or one the file does not hold whole, raises
// error 63 naming file and record.
LVSatz LVSatzLesen(int16_t channel, int32_t n);
// Writes record n (41 or above, else error 63) through channel.
void LVSatzSchreiben(int16_t channel, int32_t n, const LVSatz& satz);

} // namespace lv
