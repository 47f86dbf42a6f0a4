// PersonalSatz: one record of the personnel master file Personalstamm.PPS,
// as a typed view over its 192 stored bytes.
//
// Record 1 of the file is the header (DBKopfSatz); personnel records run
// from record 2 to the header's last record number, sorted ascending by
// Nr compared byte by byte on its 8 blank-padded characters.
//
// Texts are single-byte ANSI, left-aligned and blank-padded; numbers are
// little-endian IEEE doubles. No padding between fields.
//   offset  width  field     meaning
//   0       8      Nr        personnel number, the sort key
//   8       10     (text)    carried through unchanged, never read or set
//   18      4      Betr      works
//   22      40     Name      name of the person
//   62      8      Qual      qualification
//   70      8      KVLo      f64 collective-agreement wage
//   78      8      KVMLo     f64 extra wage over the agreement
//   86      20     KsNr      cost-centre number
//   106     10     AdrMatch  match code of the person's address
//   116     76     reserve   NUL in a cleared record, carried unchanged
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lv {

inline constexpr std::int16_t PersonalSatzLaenge = 192;
inline constexpr std::int32_t PersonalErsterSatz = 2;
inline constexpr std::int16_t PersonalKeyLaenge = 8;

class PersonalSatz {
public:
    struct Feld {
        std::size_t offset;
        std::size_t breite;
    };
    static constexpr Feld Nr{0, 8}, Text10{8, 10}, Betr{18, 4}, Name{22, 40}, Qual{62, 8}, KsNr{86, 20},
        AdrMatch{106, 10}, Reserve{116, 76};
    static constexpr std::size_t offKVLo = 70, offKVMLo = 78;

    // A record of 192 NUL bytes (as a freshly created file holds).
    PersonalSatz() { bytes_.fill('\0'); }
    // The record from its stored bytes; bytes must be exactly 192 long
    // (error 5 otherwise).
    explicit PersonalSatz(std::string_view bytes);

    // The stored bytes.
    std::string bytes() const { return {bytes_.data(), bytes_.size()}; }

    // A text field, converted to UTF-8, its padding blanks included.
    std::string text(Feld f) const;
    // Stores a text field left-aligned, cut or padded with blanks to its
    // width (converted to ANSI).
    void setText(Feld f, std::string_view utf8);
    double KVLo() const;
    double KVMLo() const;
    void setKVLo(double v);
    void setKVMLo(double v);

    // Clears the record as a new person: texts blank, wages 0, reserve NUL;
    // the 10-character text field keeps its bytes.
    void init();

private:
    std::array<char, PersonalSatzLaenge> bytes_;
};

// A personnel number as the file compares it: the text in ANSI, cut or
// blank-padded to 8 characters, back in UTF-8.
std::string PersonalKey(std::string_view nr);

} // namespace lv
